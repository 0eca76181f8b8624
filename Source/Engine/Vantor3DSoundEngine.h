// The engine's thin layer over the sound output: the component that owns the output and the
// master volume, and one whole-file sound per WAV file with volume, playback speed, looping and
// the distance test that silences a sound beyond its range and restarts it within.
// Depends on Platform/Audio (OpenAL Soft) and the engine's vector type.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Vantor3DUtils.h"
#include "Platform/Audio/AudioVoice.h"

// A sound file that cannot be played, not a WAV file or a stereo file for a 3D sound, with what
// exactly is wrong with it for the log.
class EDXSoundError : public std::runtime_error {
 public:
  EDXSoundError(const std::string& message, std::string cause)
      : std::runtime_error(message), cause_(std::move(cause)) {}
  const std::string& Cause() const { return cause_; }

 private:
  std::string cause_;
};

// A WAV file's format and its samples.
struct TWaveSound {
  Platform::PcmFormat format;
  std::vector<std::uint8_t> samples;
};

// Reads a WAV file: the "fmt " chunk, any chunks before "data", and the data chunk's samples.
// Only chunk headers, the format and the samples are read, and every size is checked against the
// file's own before anything is allocated. A file that is no WAV, whose chunks run past its end,
// that lacks "fmt ", holds no 8- or 16-bit PCM or more than maxSampleBytes of samples raises
// "Only .wav files can be used as DX sounds"; for a 3D sound a channel count other than 1 raises
// "3D sounds cannot be stereo".
TWaveSound ReadWaveFile(const std::filesystem::path& path, bool sound3D,
                        std::uint64_t maxSampleBytes);

// A level on the scale 0 to 99 in hundredths of a decibel: the integer nearest to
// ln(level + 1) × 2171.4724, minus 10000 (99 gives 0, 0 gives -10000).
int DXVolumeOfLevel(float level);

class TDXSoundLoop3D;

class TDirectSound3D {
 public:
  // The samples all live sounds may hold together; a sound that would take them past it is
  // refused, so a few small files that declare huge sounds cannot take gigabytes.
  static constexpr std::uint64_t kSampleMemoryBudget = 128ull << 20;

  // Opens the shared output; raises Platform::AudioError when there is none.
  TDirectSound3D();
  ~TDirectSound3D();
  TDirectSound3D(const TDirectSound3D&) = delete;
  TDirectSound3D& operator=(const TDirectSound3D&) = delete;

  // The live component, through which sounds reach the listener and the master volume.
  static TDirectSound3D* Live();

  void SetMasterVolume(std::uint8_t volume);
  std::uint8_t MasterVolume() const { return masterVolume_; }
  // The master volume in hundredths of a decibel.
  int PrimaryVolume() const { return primaryVolume_; }
  void SetDopplerFactor(float factor) { dopplerFactor_ = factor; }
  float DopplerFactor() const { return dopplerFactor_; }
  const TVector3& ListenerPosition() const { return listenerPosition_; }
  const std::shared_ptr<Platform::AudioDevice>& Output() const { return output_; }
  // What is left of the sample memory budget.
  std::uint64_t SampleBytesLeft() const;

 private:
  friend class TDXSoundLoop3D;
  std::shared_ptr<Platform::AudioDevice> output_;
  std::vector<TDXSoundLoop3D*> sounds_;  // live sounds, to follow the master volume
  std::uint8_t masterVolume_ = 99;
  int primaryVolume_ = 0;
  float dopplerFactor_ = 1.0f;
  TVector3 listenerPosition_{0, 0, 0};
};

class TDXSpeedAlterableSound {
 public:
  virtual ~TDXSpeedAlterableSound() = default;
  virtual void SetSpeed(float factor) = 0;
};

class TDXSoundLoop3D : public TDXSpeedAlterableSound {
 public:
  // A 3D sound from a WAV file (ReadWaveFile, within what is left of the sample budget); needs
  // the live component. Raises EDXSoundError for a file that cannot be played and
  // Platform::AudioError when the output refuses it.
  TDXSoundLoop3D(const std::filesystem::path& waveFile, float minDistance, float maxDistance,
                 std::uint32_t priority);
  ~TDXSoundLoop3D() override;

  void Play();
  void PlayLooped();
  void Stop();
  void SetVolume(float level);
  void SetSpeed(float factor) override;
  void SetPosition(const TVector3& position, const TVector3& velocity);
  void SetPositionValues(float x, float y, float z, float vx, float vy, float vz);

  // The buffer volume in hundredths of a decibel.
  int Volume() const { return volume_; }
  std::uint32_t BaseFrequency() const { return baseFrequency_; }
  std::uint32_t Frequency() const { return voice_.Frequency(); }
  bool Playing() const { return playing_; }
  // Whether the output is playing the sound right now.
  bool IsBufferPlaying() const { return voice_.IsPlaying(); }
  float MinDistance() const { return minDistance_; }
  float MaxDistanceSquared() const { return cullDistanceSquared_; }

 private:
  friend class TDirectSound3D;
  void ApplyGain();
  void RunDistanceTest(const TVector3& position);

  Platform::AudioVoice voice_;
  std::uint32_t baseFrequency_;
  std::uint32_t priority_;
  float minDistance_;
  float cullDistanceSquared_;
  int volume_ = 0;
  bool playing_ = false;
  bool looped_ = false;  // the last start was looped
  bool culled_ = false;  // stopped by the distance test
  TVector3 position_{0, 0, 0};
  TVector3 velocity_{0, 0, 0};
};
