// The process's one sound output on OpenAL Soft: the default playback device and its context,
// shared by everything that plays (sound buffers and music streams) and closed with its last
// user. Gains here are linear; the conversion from hundredths of a decibel is here too.
// Depends on OpenAL Soft.
#pragma once

#include <memory>
#include <stdexcept>

namespace Platform {

// An output that could not be opened or a buffer the output refused.
class AudioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AudioDevice {
 public:
  // The playback frequencies a sound may be set to, in samples per second.
  static constexpr unsigned kMinFrequency = 100;
  static constexpr unsigned kMaxFrequency = 200000;

  // The shared output, opened on first use; raises AudioError when there is no device.
  static std::shared_ptr<AudioDevice> Shared();

  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // How many sources (sound buffers and music streams together) the output plays at once.
  int VoiceLimit() const;

 private:
  AudioDevice();
  struct Handles;
  std::unique_ptr<Handles> handles_;
};

// A level in hundredths of a decibel (0 full, -10000 and below silent) as a linear gain.
float GainOfHundredthsOfDecibel(int level);

}  // namespace Platform
