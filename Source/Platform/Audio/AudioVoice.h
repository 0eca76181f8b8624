// One whole sound in memory played through one OpenAL source: 8- or 16-bit PCM, mono or stereo,
// unpositioned, with gain, looping and playback frequency.
// Depends on AudioDevice (the shared output must be open while a voice lives).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "Platform/Audio/AudioDevice.h"

namespace Platform {

struct PcmFormat {
  int channels = 1;
  int bitsPerSample = 16;  // 8 (unsigned) or 16 (signed little-endian)
  unsigned sampleRate = 22050;
};

class AudioVoice {
 public:
  // Copies the samples into an OpenAL buffer; raises AudioError for a format OpenAL cannot play,
  // samples it refuses, or when every source the output has is taken.
  AudioVoice(std::shared_ptr<AudioDevice> output, const PcmFormat& format,
             std::span<const std::uint8_t> samples);
  ~AudioVoice();
  AudioVoice(const AudioVoice&) = delete;
  AudioVoice& operator=(const AudioVoice&) = delete;

  // Starts from the beginning.
  void Play(bool looped);
  void Stop();
  bool IsPlaying() const;
  void SetGain(float gain);
  // The playback frequency; the sound's own rate plays it as recorded.
  void SetFrequency(unsigned samplesPerSecond);
  unsigned Frequency() const { return frequency_; }
  unsigned SampleRate() const { return sampleRate_; }
  // The bytes of samples the buffer holds.
  std::size_t SampleBytes() const { return sampleBytes_; }

 private:
  std::shared_ptr<AudioDevice> output_;
  unsigned buffer_ = 0;
  unsigned source_ = 0;
  unsigned sampleRate_;
  unsigned frequency_;
  std::size_t sampleBytes_ = 0;
};

}  // namespace Platform
