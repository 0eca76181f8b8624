/*
 * Produces each listed file's bytes in memory, compares them with what is on disk and writes only
 * those that differ, so an up-to-date file keeps its modification time. A failure is reported and
 * counted, and the loop goes on to the next file. The returned summary counts every file once, as
 * written, unchanged or failed.
 */
#include "GeneratedFileWriter.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "FlacFile.h"
#include "Platform/Gfx/ImageEncode.h"
#include "WavFile.h"

namespace DataGen {

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes MakeContent(const GeneratedFile& file) {
  if (const MakeTexture* texture = std::get_if<MakeTexture>(&file.make))
    return Platform::EncodeImageFile(file.name, (*texture)());
  if (const MakeFileBytes* bytes = std::get_if<MakeFileBytes>(&file.make)) return (*bytes)();
  const PcmSound sound = std::get<MakeSound>(file.make)();
  // A sound whose name does not end in .flac, in lower case, is encoded as WAV.
  return file.name.ends_with(".flac") ? EncodeFlac(sound) : EncodeWav(sound);
}

bool HasContent(const std::filesystem::path& path, const Bytes& content) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened counts as different, so it goes on to be written.
  if (!in) return false;
  const Bytes existing{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return existing == content;
}

bool WriteContent(const std::filesystem::path& path, const Bytes& content) {
  std::error_code error;
  // An error here is not looked at: without the folder the stream fails to open, and the result
  // below is false.
  std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(content.data()),
            static_cast<std::streamsize>(content.size()));
  // Closing flushes the buffer, so a write that fails only then still shows in the stream's state.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

std::filesystem::path OutputPathFor(const std::filesystem::path& folder, std::string_view name) {
  std::string relative(name);
  // Names may use backslashes between folders; a forward slash separates folders on every
  // platform.
  std::replace(relative.begin(), relative.end(), '\\', '/');
  return folder / relative;
}

WriteSummary WriteGeneratedFiles(const std::filesystem::path& folder,
                                 std::span<const GeneratedFile> files, std::ostream& errors) {
  WriteSummary summary;
  for (const GeneratedFile& file : files) {
    const std::filesystem::path path = OutputPathFor(folder, file.name);
    const Bytes content = MakeContent(file);
    if (content.empty()) {
      errors << "cannot encode " << file.name << " (unknown extension or empty image)\n";
      ++summary.failed;
    } else if (HasContent(path, content)) {
      ++summary.unchanged;
    } else if (WriteContent(path, content)) {
      ++summary.written;
    } else {
      errors << "cannot write " << path.string() << "\n";
      ++summary.failed;
    }
  }
  return summary;
}

}  // namespace DataGen
