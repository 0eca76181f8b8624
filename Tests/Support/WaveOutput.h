// Sends a test program's sound output to OpenAL Soft's wave-file writer instead of the null
// output, so that tests can measure what was played. Install it before the program first touches
// OpenAL (from a static initializer): the library reads its drivers and its configuration once.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ZindarTest {

class WaveOutput {
 public:
  // 16-bit stereo at 44100 samples per second, into a file of this process's own folder.
  static bool Install() {
    const std::filesystem::path folder = Folder();
    std::filesystem::create_directories(folder);
    std::ofstream config(folder / "alsoft.conf");
    config << "[general]\nsample-type=int16\nchannels=stereo\nfrequency=44100\n"
           << "[wave]\nfile=" << File().string() << "\n";
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", (folder / "alsoft.conf").c_str(), 1);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Folder(), ignored);
    });
    return true;
  }

  static std::filesystem::path File() { return Folder() / "output.wav"; }

  // The samples written so far (both channels interleaved), read from the file's "data" chunk
  // up to the end of the file, since the writer fills in the chunk size only when it closes.
  static std::vector<std::int16_t> Samples() {
    std::ifstream in(File(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t data = bytes.find("data");
    std::vector<std::int16_t> samples;
    if (data == std::string::npos) return samples;
    for (std::size_t at = data + 8; at + 1 < bytes.size(); at += 2) {
      samples.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                                  static_cast<std::uint8_t>(bytes[at + 1]) << 8));
    }
    return samples;
  }

  static int Peak() {
    int peak = 0;
    for (const std::int16_t sample : Samples()) peak = std::max(peak, std::abs(int(sample)));
    return peak;
  }

 private:
  static std::filesystem::path Folder() {
    return std::filesystem::temp_directory_path() / ("zindar-wave-" + std::to_string(getpid()));
  }
};

}  // namespace ZindarTest
