/*
 * Reads PCM wave files and plays each through a voice on the shared output, working out volume,
 * speed and when a sound is too far away to run. A TDirectSound3D makes itself the live component;
 * sounds find it through one pointer and take the output, master volume, listener position and
 * remaining sample memory from it. It must therefore exist before the first sound is made. Each
 * sound enters the component's list when constructed and leaves it when destroyed. Moving a sound
 * runs the distance test, which stops or restarts its voice.
 */
#include "Engine/Vantor3DSoundEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>

#include "Platform/Files/ReadOnlyFile.h"

namespace {

constexpr const char* kNotAWave = "Only .wav files can be used as DX sounds";
constexpr std::size_t kFormatRecordBytes = 18;
constexpr std::size_t kPcmFormatBytes = 16;
constexpr std::uint16_t kPcmTag = 1;
// Real files carry a handful of chunks before their samples; a file of endless empty chunks
// would otherwise cost a read for every eight bytes.
constexpr int kMaxChunksBeforeData = 1000;

// Does not own the component. Null while none exists, so code that can run after the component is
// gone must test it first.
TDirectSound3D* liveComponent = nullptr;

// Reads up to four bytes, lowest first, by starting at the highest: the bytes 44 AC (hex) give AC,
// then AC44, which is 44100. The caller makes sure that the bytes are there.
std::uint32_t Little(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
  return value;
}

// The array of five is four letters and the closing zero, which is left out of the comparison.
bool HasTag(std::span<const std::uint8_t> bytes, std::size_t at, const char (&tag)[5]) {
  return std::memcmp(bytes.data() + at, tag, 4) == 0;
}

// A chunk's tag as the log shows it: bytes that are no printable characters become '?'.
std::string TagText(std::span<const std::uint8_t> header) {
  std::string tag;
  for (std::size_t i = 0; i < 4; ++i)
    tag += header[i] >= 0x20 && header[i] < 0x7F ? static_cast<char>(header[i]) : '?';
  return "\"" + tag + "\"";
}

// The message is the same for each broken file; the cause says what was wrong with this one.
[[noreturn]] void NotAWave(std::string cause) { throw EDXSoundError(kNotAWave, std::move(cause)); }

// Fills `to` from the offset, which the caller has checked against the file's size.
void ReadExactly(const Platform::ReadOnlyFile& file, std::uint64_t offset,
                 std::span<std::uint8_t> to) {
  if (file.ReadAt(offset, to) != static_cast<std::int64_t>(to.size()))
    NotAWave("the file cannot be read");
}

Platform::PcmFormat CheckedFormat(std::span<const std::uint8_t> record, bool sound3D) {
  Platform::PcmFormat format;
  format.channels = static_cast<int>(Little(record, 2, 2));
  format.sampleRate = Little(record, 4, 4);
  format.bitsPerSample = static_cast<int>(Little(record, 14, 2));
  // Comes before the general test, so a stereo file gets its own message and not the one about
  // formats.
  if (sound3D && format.channels != 1)
    throw EDXSoundError("3D sounds cannot be stereo",
                        std::to_string(format.channels) + " channels; a 3D sound must be mono");
  const std::uint32_t tag = Little(record, 0, 2);
  const bool playable = tag == kPcmTag &&
                        (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
                        (format.channels == 1 || format.channels == 2) && format.sampleRate > 0;
  if (!playable)
    NotAWave("format tag " + std::to_string(tag) + ", " + std::to_string(format.bitsPerSample) +
             " bits, " + std::to_string(format.channels) + " channels, " +
             std::to_string(format.sampleRate) +
             " samples per second: only 8- or 16-bit PCM in one or two channels plays");
  return format;
}

// Runs in the sound's initializer list, before its constructor body, so throwing here without a
// component lets that body use the pointer unchecked. The file is read as a 3D sound and must be
// mono.
Platform::AudioVoice MakeVoice(const std::filesystem::path& waveFile) {
  if (!liveComponent) throw Platform::AudioError("No sound output");
  const TWaveSound wave = ReadWaveFile(waveFile, true, liveComponent->SampleBytesLeft());
  return Platform::AudioVoice(liveComponent->Output(), wave.format, wave.samples);
}

}  // namespace

// Every size is checked against what is left of the file before it is read or allocated.
TWaveSound ReadWaveFile(const std::filesystem::path& path, bool sound3D,
                        std::uint64_t maxSampleBytes) {
  const std::optional<Platform::ReadOnlyFile> file = Platform::ReadOnlyFile::Open(path);
  if (!file) NotAWave("the file cannot be read");
  const std::uint64_t fileSize = file->Size();
  if (fileSize == 0) NotAWave("the file is empty");
  std::uint8_t header[12];
  if (fileSize < sizeof header) NotAWave("the file is shorter than a RIFF/WAVE header");
  ReadExactly(*file, 0, header);
  if (!HasTag(header, 0, "RIFF") || !HasTag(header, 8, "WAVE"))
    NotAWave("the file does not begin with a RIFF/WAVE header");
  std::uint8_t record[kFormatRecordBytes] = {};
  bool formatRead = false;
  // Start of the next chunk, never past the end of the file, so the unsigned subtractions below
  // cannot wrap. With a 16-byte "fmt " chunk first, it goes from 12 to 12 + 8 + 16 = 36.
  std::uint64_t at = sizeof header;
  // The bound is inclusive: a thousand other chunks may pass, and the next one may still be the
  // data.
  for (int chunk = 0; chunk <= kMaxChunksBeforeData; ++chunk) {
    if (fileSize - at < 8) NotAWave("the file ends before a \"data\" chunk");
    std::uint8_t chunkHeader[8];
    ReadExactly(*file, at, chunkHeader);
    const std::uint64_t size = Little(chunkHeader, 4, 4);
    const std::uint64_t body = at + 8;
    if (size > fileSize - body)
      NotAWave("the chunk " + TagText(chunkHeader) + " declares " + std::to_string(size) +
               " bytes, but the file holds " + std::to_string(fileSize - body) + " after it");
    if (HasTag(chunkHeader, 0, "data")) {
      if (!formatRead) NotAWave("the \"data\" chunk comes before any \"fmt \" chunk");
      TWaveSound wave;
      // The format is judged only once the samples are found, so a later "fmt " chunk replaces an
      // earlier one.
      wave.format = CheckedFormat(record, sound3D);
      // Tested before the resize, so that a file over the budget costs no allocation.
      if (size > maxSampleBytes)
        NotAWave(std::to_string(size) + " bytes of samples would take the sounds past the " +
                 std::to_string(TDirectSound3D::kSampleMemoryBudget >> 20) +
                 " MB they may hold together");
      wave.samples.resize(static_cast<std::size_t>(size));
      ReadExactly(*file, body, wave.samples);
      return wave;
    }
    if (HasTag(chunkHeader, 0, "fmt ")) {
      // A longer chunk (an extensible format) keeps only the record; the rest is skipped.
      if (size < kPcmFormatBytes)
        NotAWave("the \"fmt \" chunk holds " + std::to_string(size) + " bytes, fewer than 16");
      ReadExactly(*file, body, std::span(record, std::min<std::uint64_t>(size, sizeof record)));
      formatRead = true;
    }
    // Chunks are padded to an even length: 5 bytes take up 6, while 16 stay 16. The data chunk
    // returns earlier and needs no pad byte.
    const std::uint64_t padded = size + (size & 1);
    if (padded > fileSize - body)
      NotAWave("the chunk " + TagText(chunkHeader) + " lacks its pad byte at the end of the file");
    at = body + padded;
  }
  NotAWave("more than " + std::to_string(kMaxChunksBeforeData) +
           " chunks come before the \"data\" chunk");
}

// Turns a linear level into hundredths of a decibel on a logarithmic curve: 0 gives -10000, 9
// gives -5000 and 99 gives 0. The level must be above -1, or there is no logarithm to convert;
// levels over 99 come out positive, and the callers turn those away.
int DXVolumeOfLevel(float level) {
  return static_cast<int>(std::nearbyint(std::log(level + 1.0f) * 2171.4724f)) - 10000;
}

TDirectSound3D::TDirectSound3D() : output_(Platform::AudioDevice::Shared()) {
  liveComponent = this;
}

TDirectSound3D::~TDirectSound3D() {
  // A component made later may have taken the pointer over; destroying the older one must not
  // clear it.
  if (liveComponent == this) liveComponent = nullptr;
}

TDirectSound3D* TDirectSound3D::Live() { return liveComponent; }

std::uint64_t TDirectSound3D::SampleBytesLeft() const {
  std::uint64_t held = 0;
  for (const TDXSoundLoop3D* sound : sounds_) held += sound->voice_.SampleBytes();
  // Stops at 0, because the unsigned difference would wrap to a huge allowance if the sounds held
  // more than the budget.
  return held < kSampleMemoryBudget ? kSampleMemoryBudget - held : 0;
}

void TDirectSound3D::SetMasterVolume(std::uint8_t volume) {
  masterVolume_ = volume;
  const int level = DXVolumeOfLevel(static_cast<float>(volume));
  if (level < -10000 || level > 0) return;  // outside the output's range: unchanged
  primaryVolume_ = level;
  // Each voice holds the product of master and own gain, so a new master volume has to be applied
  // to every sound.
  for (TDXSoundLoop3D* sound : sounds_) sound->ApplyGain();
}

TDXSoundLoop3D::TDXSoundLoop3D(const std::filesystem::path& waveFile, float minDistance,
                               float maxDistance, std::uint32_t priority)
    : voice_(MakeVoice(waveFile)),
      baseFrequency_(voice_.SampleRate()),
      priority_(priority),
      minDistance_(minDistance),
      cullDistanceSquared_(maxDistance * maxDistance) {
  // Joins the list only after the voice was made, so a file that fails to load leaves no pointer
  // behind.
  liveComponent->sounds_.push_back(this);
  ApplyGain();
}

TDXSoundLoop3D::~TDXSoundLoop3D() {
  // The component may be destroyed first, and its list with it; then there is nothing to leave.
  if (!liveComponent) return;
  std::erase(liveComponent->sounds_, this);
}

// The master and the buffer volume add up in decibels, so their gains multiply.
void TDXSoundLoop3D::ApplyGain() {
  // Without a component the master counts as 0 hundredths, and the sound's own volume alone
  // decides.
  const int master = liveComponent ? liveComponent->PrimaryVolume() : 0;
  voice_.SetGain(Platform::GainOfHundredthsOfDecibel(master) *
                 Platform::GainOfHundredthsOfDecibel(volume_));
}

void TDXSoundLoop3D::Play() {
  playing_ = true;
  looped_ = false;
  culled_ = false;
  voice_.Play(false);
}

// The distance test calls this on each move within range. A voice that is still running is left
// alone, so it neither starts over nor changes from one-shot to looped.
void TDXSoundLoop3D::PlayLooped() {
  playing_ = true;
  if (voice_.IsPlaying()) return;
  looped_ = true;
  culled_ = false;
  voice_.Play(true);
}

void TDXSoundLoop3D::Stop() {
  voice_.Stop();
  // With this cleared, later moves do not start the sound again.
  playing_ = false;
}

void TDXSoundLoop3D::SetVolume(float level) {
  const float scaled = level * 99.0f;
  if (!(scaled > -1.0f)) return;  // no logarithm: the volume stays
  const int volume = DXVolumeOfLevel(scaled);
  if (volume < -10000 || volume > 0) return;
  volume_ = volume;
  ApplyGain();
}

void TDXSoundLoop3D::SetSpeed(float factor) {
  // Works from the file's own rate, not the current one, so repeated calls do not add up: at 22050
  // a factor of 2 gives 44100 each time.
  const double wanted = std::nearbyint(static_cast<double>(baseFrequency_) * factor);
  // Clamped while still a double, since converting a negative or too large value to unsigned is
  // undefined.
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
  // Compares squares to avoid a root. The limit itself is already too far: with a maximum of
  // 10000, an offset of (6000, 8000, 0) gives exactly 100000000 and is cut off.
  if (dx * dx + dy * dy + dz * dz >= cullDistanceSquared_) {
    // Stops the voice directly and not through Stop(), so playing_ stays true and a later move
    // into range can bring the sound back.
    voice_.Stop();
    culled_ = true;
  } else {
    PlayLooped();
  }
}
