/*
 * Plays one-shot and looping 3D sounds from WAV images under one master volume. Sounds find the
 * output, the master volume and the listener through the file-wide liveComponent, so a
 * TDirectSound3D must exist before a sound is constructed. The constructor parses the image, opens
 * a voice and joins the component's list, through which SetMasterVolume reapplies the gains. Later
 * position updates drive the distance test, which stops and restarts the voice by the playing,
 * looped and culled flags.
 */
#include "Engine/Vantor3DSoundEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr const char* kNotAWave = "Only .wav files can be used as DX sounds";
constexpr std::size_t kFormatRecordBytes = 18;
constexpr std::size_t kPcmFormatBytes = 16;
constexpr std::uint16_t kPcmTag = 1;

TDirectSound3D* liveComponent = nullptr;

// Builds the value from the last byte down, so the first byte is the lowest: 44 AC 00 00 gives
// 0xAC44, or 44100. There is no range check; the caller makes sure the bytes exist.
std::uint32_t Little(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
  return value;
}

bool HasTag(std::span<const std::uint8_t> bytes, std::size_t at, const char (&tag)[5]) {
  return std::memcmp(bytes.data() + at, tag, 4) == 0;
}

Platform::AudioVoice MakeVoice(std::span<const std::uint8_t> waveFile) {
  if (!liveComponent) throw Platform::AudioError("No sound output");
  const TWaveFileData wave = ReadWaveData(waveFile, true);
  return Platform::AudioVoice(liveComponent->Output(), wave.format, wave.samples);
}

}  // namespace

// Every size is checked against what is left of the file, so no chunk is read past its end.
TWaveFileData ReadWaveData(std::span<const std::uint8_t> file, bool sound3D) {
  if (file.size() < 12 || !HasTag(file, 0, "RIFF") || !HasTag(file, 8, "WAVE"))
    throw EDXSoundError(kNotAWave);
  std::uint8_t record[kFormatRecordBytes] = {};
  bool formatRead = false;
  std::size_t at = 12;
  for (;;) {
    // The position never passes the end, because the size and padding checks below come before
    // each advance, so this unsigned subtraction cannot wrap. A file without a data chunk ends
    // here.
    if (file.size() - at < 8) throw EDXSoundError(kNotAWave);
    const std::size_t size = Little(file, at + 4, 4);
    const std::size_t body = at + 8;
    if (size > file.size() - body) throw EDXSoundError(kNotAWave);
    if (HasTag(file, at, "data")) {
      if (!formatRead) throw EDXSoundError(kNotAWave);
      TWaveFileData wave;
      wave.format.channels = static_cast<int>(Little(record, 2, 2));
      wave.format.sampleRate = Little(record, 4, 4);
      wave.format.bitsPerSample = static_cast<int>(Little(record, 14, 2));
      if (sound3D && wave.format.channels != 1)
        throw EDXSoundError("3D sounds cannot be stereo");
      const bool playable = Little(record, 0, 2) == kPcmTag &&
                            (wave.format.bitsPerSample == 8 || wave.format.bitsPerSample == 16) &&
                            (wave.format.channels == 1 || wave.format.channels == 2) &&
                            wave.format.sampleRate > 0;
      if (!playable) throw EDXSoundError(kNotAWave);
      // A view into the caller's bytes, not a copy, so they must outlive its use.
      wave.samples = file.subspan(body, size);
      return wave;
    }
    if (HasTag(file, at, "fmt ")) {
      // A longer chunk (an extensible format) keeps only the record; the rest is skipped.
      if (size < kPcmFormatBytes) throw EDXSoundError(kNotAWave);
      std::memcpy(record, file.data() + body, std::min(size, kFormatRecordBytes));
      formatRead = true;
    }
    // RIFF chunks are padded to even lengths: 5 bytes take up 6.
    const std::size_t padded = size + (size & 1);
    if (padded > file.size() - body) throw EDXSoundError(kNotAWave);
    at = body + padded;
  }
}

// Needs a level above -1, where the logarithm is finite. Level 9 gives ln(10) × 2171.4724 = 5000,
// so -5000; level 100 gives 22, which the callers reject as above 0.
int DXVolumeOfLevel(float level) {
  return static_cast<int>(std::nearbyint(std::log(level + 1.0f) * 2171.4724f)) - 10000;
}

TDirectSound3D::TDirectSound3D() : output_(Platform::AudioDevice::Shared()) {
  liveComponent = this;
}

TDirectSound3D::~TDirectSound3D() {
  // A newer component may have taken over, and then it stays live.
  if (liveComponent == this) liveComponent = nullptr;
}

TDirectSound3D* TDirectSound3D::Live() { return liveComponent; }

void TDirectSound3D::SetMasterVolume(std::uint8_t volume) {
  masterVolume_ = volume;
  const int level = DXVolumeOfLevel(static_cast<float>(volume));
  if (level < -10000 || level > 0) return;  // outside the output's range: unchanged
  primaryVolume_ = level;
  for (TDXSoundLoop3D* sound : sounds_) sound->ApplyGain();
}

TDXSoundLoop3D::TDXSoundLoop3D(std::span<const std::uint8_t> waveFile, float minDistance,
                               float maxDistance, std::uint32_t priority)
    : voice_(MakeVoice(waveFile)),
      baseFrequency_(voice_.SampleRate()),
      priority_(priority),
      minDistance_(minDistance),
      cullDistanceSquared_(maxDistance * maxDistance) {
  liveComponent->sounds_.push_back(this);
  ApplyGain();
}

TDXSoundLoop3D::~TDXSoundLoop3D() {
  if (!liveComponent) return;
  std::erase(liveComponent->sounds_, this);
}

// The master and the buffer volume add up in decibels, so their gains multiply.
void TDXSoundLoop3D::ApplyGain() {
  const int master = liveComponent ? liveComponent->PrimaryVolume() : 0;
  voice_.SetGain(Platform::GainOfHundredthsOfDecibel(master) *
                 Platform::GainOfHundredthsOfDecibel(volume_));
}

void TDXSoundLoop3D::Play() {
  playing_ = true;
  // With both flags clear, the distance test can tell a one-shot that ran out from one it silenced
  // itself.
  looped_ = false;
  culled_ = false;
  voice_.Play(false);
}

void TDXSoundLoop3D::PlayLooped() {
  playing_ = true;
  // A voice already sounding goes on undisturbed, and a one-shot stays one, as looped_ is not
  // touched.
  if (voice_.IsPlaying()) return;
  looped_ = true;
  culled_ = false;
  voice_.Play(true);
}

void TDXSoundLoop3D::Stop() {
  voice_.Stop();
  playing_ = false;
}

void TDXSoundLoop3D::SetVolume(float level) {
  // Maps 0 to 1 onto 0 to 99: 0.5 becomes 49.5, which ends as -1484. The negated test below also
  // turns away NaN.
  const float scaled = level * 99.0f;
  if (!(scaled > -1.0f)) return;  // no logarithm: the volume stays
  const int volume = DXVolumeOfLevel(scaled);
  if (volume < -10000 || volume > 0) return;
  volume_ = volume;
  ApplyGain();
}

void TDXSoundLoop3D::SetSpeed(float factor) {
  // Works from the file's own rate, so calls do not build up: at 22050 a factor of 2 asks for
  // 44100, and a later 1 returns to 22050.
  const double wanted = std::nearbyint(static_cast<double>(baseFrequency_) * factor);
  const double clamped =
      std::clamp(wanted, static_cast<double>(Platform::AudioDevice::kMinFrequency),
                 static_cast<double>(Platform::AudioDevice::kMaxFrequency));
  voice_.SetFrequency(static_cast<unsigned>(clamped));
}

void TDXSoundLoop3D::SetPosition(const TVector3& position, const TVector3& velocity) {
  position_ = position;
  velocity_ = velocity;
  RunDistanceTest(position);
}

void TDXSoundLoop3D::SetPositionValues(float x, float y, float z, float vx, float vy, float vz) {
  SetPosition(TVector3{x, y, z}, TVector3{vx, vy, vz});
}

void TDXSoundLoop3D::RunDistanceTest(const TVector3& position) {
  if (!playing_) return;
  // A one-shot sound that ran to its end is over; moving it must not start it again.
  if (!looped_ && !culled_ && !voice_.IsPlaying()) {
    playing_ = false;
    return;
  }
  const TVector3 listener = liveComponent ? liveComponent->ListenerPosition() : TVector3{0, 0, 0};
  const float dx = position.x - listener.x;
  const float dy = position.y - listener.y;
  const float dz = position.z - listener.z;
  // Squares are compared to save the root: a maximum of 100 is stored as 10000, and an offset of
  // (60, 80, 0) just reaches it and is silenced. playing_ stays true, so a later move into range
  // can restart the sound.
  if (dx * dx + dy * dy + dz * dz >= cullDistanceSquared_) {
    voice_.Stop();
    culled_ = true;
  } else {
    PlayLooped();
  }
}
