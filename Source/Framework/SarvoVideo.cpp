#include "Framework/SarvoVideo.h"

#include <chrono>
#include <cmath>
#include <cstring>

#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"
#include "Platform/Audio/AudioDevice.h"
#include "Platform/Files/ReadOnlyFile.h"
#include "Platform/Gfx/GfxTexture.h"
#include "Platform/Media/AudioDecoder.h"
#include "Platform/Media/MusicStream.h"
#include "Platform/Media/VideoDecoder.h"

std::uint32_t NextPowerOfTwo(std::uint32_t n) {
  std::uint32_t power = 1;
  while (power < n && power < 0x80000000u) power <<= 1;
  return power < n ? 0 : power;
}

namespace {

// A frame is due this much before its time, so that rounding in clock readings never holds a
// frame back by a whole frame.
constexpr double kFrameTimeSlack = 1e-6;

// The file's sound track on the program's sound output, streamed through a second opening of the
// file; none when the file has no track that decodes or there is no sound device: the video plays
// on without sound.
std::unique_ptr<Platform::MusicStream> OpenSoundTrack(const std::string& fileName) {
  try {
    std::optional<Platform::ReadOnlyFile> file = Platform::ReadOnlyFile::Open(fileName);
    if (!file) return nullptr;
    return std::make_unique<Platform::MusicStream>(
        Platform::AudioDevice::Shared(),
        std::make_unique<Platform::AudioDecoder>(std::move(*file)));
  } catch (const std::exception&) {
    return nullptr;
  }
}

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The frame texture's format: the decoder's texel order, which GL takes without converting.
constexpr Platform::GfxFormat kFrameFormat = Platform::GfxFormat::A8B8G8R8;

// Texels equal to the key (packed ARGB) become transparent black, as a color-keyed image load
// makes them; true when any did.
bool ApplyColorKey(std::uint8_t* texels, int pitch, int width, int height, std::uint32_t key) {
  std::uint8_t keyTexel[4];
  Platform::GfxWriteTexel(kFrameFormat, key, keyTexel);
  bool keyed = false;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = texels + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int x = 0; x < width; ++x) {
      if (std::memcmp(row + x * 4, keyTexel, 4) != 0) continue;
      std::memset(row + x * 4, 0, 4);
      keyed = true;
    }
  }
  return keyed;
}

}  // namespace

TSarvoVideo::TSarvoVideo(Platform::Form* owner)
    : TSarvoComponent(owner, TSarvoComponentKind::Video),
      quad_(std::make_unique<TSarvoRenderer>()),
      clock_(SteadySeconds) {
  RepackColors();
}

TSarvoVideo::~TSarvoVideo() = default;

void TSarvoVideo::Notification(TSarvoComponent* component, TSarvoOperation operation) {
  TSarvoComponent::Notification(component, operation);
  FollowScreen(component, operation);
}

int TSarvoVideo::Width() const {
  return static_cast<int>(RoundValue(corners_[1].u - corners_[0].u));
}

int TSarvoVideo::Height() const {
  return static_cast<int>(RoundValue(corners_[2].v - corners_[1].v));
}

void TSarvoVideo::SetX(float x) {
  const float shift = x - corners_[0].u;
  for (TSarvoTexCoord& corner : corners_) corner.u += shift;
}

void TSarvoVideo::SetY(float y) {
  const float shift = y - corners_[0].v;
  for (TSarvoTexCoord& corner : corners_) corner.v += shift;
}

void TSarvoVideo::SetWidth(int width) {
  corners_[1].u = corners_[0].u + static_cast<float>(width);
  corners_[2].u = corners_[0].u + static_cast<float>(width);
}

void TSarvoVideo::SetHeight(int height) {
  corners_[2].v = corners_[0].v + static_cast<float>(height);
  corners_[3].v = corners_[0].v + static_cast<float>(height);
}

void TSarvoVideo::SetRed(int value) {
  red_ = value;
  RepackColors();
}

void TSarvoVideo::SetGreen(int value) {
  green_ = value;
  RepackColors();
}

void TSarvoVideo::SetBlue(int value) {
  blue_ = value;
  RepackColors();
}

void TSarvoVideo::SetAlpha(int value) {
  alpha_ = value;
  RepackColors();
}

void TSarvoVideo::RepackColors() {
  const auto low = [](int value) { return static_cast<std::uint8_t>(value & 0xFF); };
  cornerColors_.fill(PackARGB(low(red_), low(green_), low(blue_), low(alpha_)));
}

std::uint32_t TSarvoVideo::ColorKey() const {
  return Transparent ? (ColorAlphaToARGB(TransparentColor, 0) | 0xFF000000u) : 0;
}

void TSarvoVideo::Open(const std::string& fileName) {
  std::unique_ptr<Platform::VideoDecoder> decoder;
  try {
    std::optional<Platform::ReadOnlyFile> file = Platform::ReadOnlyFile::Open(fileName);
    if (!file) throw Platform::MediaError("the file cannot be read");
    decoder = std::make_unique<Platform::VideoDecoder>(std::move(*file));
  } catch (const std::exception&) {
    throw ESarvoVideoError("Error loading video: " + fileName);
  }
  decoder_ = std::move(decoder);
  sound_.reset();  // the track of the stream before stops first
  if (PlayAudio) sound_ = OpenSoundTrack(fileName);
  videoWidth_ = decoder_->Width();
  videoHeight_ = decoder_->Height();
  shareX_ = static_cast<float>(videoWidth_) /
            static_cast<float>(NextPowerOfTwo(static_cast<std::uint32_t>(videoWidth_)));
  shareY_ = static_cast<float>(videoHeight_) /
            static_cast<float>(NextPowerOfTwo(static_cast<std::uint32_t>(videoHeight_)));
  frameTexture_.reset();  // the new stream may have another size
  frameConverted_ = false;
  textureRefused_ = false;
  uploadedFrames_ = 0;
  playing_ = false;
  stoppedAt_ = 0;
  opened_ = true;
}

void TSarvoVideo::Play() {
  if (!opened_ || playing_) return;
  startedAt_ = clock_() - stoppedAt_;
  playing_ = true;
  if (sound_) sound_->PlayFrom(stoppedAt_);
}

void TSarvoVideo::Stop() {
  if (!opened_ || !playing_) return;
  stoppedAt_ = Position();
  playing_ = false;
  if (sound_) sound_->Stop();
}

double TSarvoVideo::Position() const { return playing_ ? clock_() - startedAt_ : stoppedAt_; }

void TSarvoVideo::SetClock(TVideoClock clock) {
  const double position = Position();
  clock_ = std::move(clock);
  if (playing_) startedAt_ = clock_() - position;
}

double TSarvoVideo::FrameTime() const { return decoder_ ? decoder_->FrameTime() : -1; }

std::int64_t TSarvoVideo::DecodedFrames() const { return decoder_ ? decoder_->DecodedFrames() : 0; }

bool TSarvoVideo::SoundPlaying() const { return sound_ && sound_->Running(); }

double TSarvoVideo::SoundPosition() const { return sound_ ? sound_->Position() : 0; }

bool TSarvoVideo::CatchUp() {
  bool changed = false;
  double position = Position() + kFrameTimeSlack;
  for (;;) {
    if (decoder_->HasNextFrame()) {
      if (decoder_->NextFrameTime() > position) break;
      decoder_->Advance();
      changed = true;
      continue;
    }
    // The stream has ended; its last frame lasts one frame time.
    const double length = std::max(decoder_->FrameTime(), 0.0) + decoder_->FrameDuration();
    if (position < length) break;
    if (!Looped || !playing_) {
      Stop();
      break;
    }
    const double loops = std::floor(position / length);
    startedAt_ += loops * length;
    position -= loops * length;
    decoder_->Rewind();
    if (!decoder_->HasNextFrame()) {  // a stream that cannot start again stops on its frame
      Stop();
      break;
    }
    if (sound_) sound_->PlayFrom(Position());
  }
  return changed;
}

void TSarvoVideo::UpdateFrame() {
  if (!opened_) return;
  if (CatchUp()) frameConverted_ = false;
  if (!frameConverted_ && EnsureFrameTexture()) ConvertFrame();
}

bool TSarvoVideo::EnsureFrameTexture() {
  if (frameTexture_) return true;
  Platform::GfxDevice* device = SarvoScreen() != nullptr ? SarvoScreen()->Device() : nullptr;
  if (device == nullptr || textureRefused_) return false;
  Platform::GfxResult result = Platform::GfxResult::Ok;
  frameTexture_ = device->CreateTexture(static_cast<std::uint32_t>(videoWidth_),
                                        static_cast<std::uint32_t>(videoHeight_), 1, 0,
                                        kFrameFormat, Platform::GfxPool::Managed, result);
  if (frameTexture_) return true;
  // Shown once per stream: later updates keep the stream stopped on its last frame.
  textureRefused_ = true;
  Platform::ShowMessageBox("Error", "Error creating video texture", Platform::MessageKind::Error,
                           Platform::MessageButtons::Ok);
  Stop();
  return false;
}

void TSarvoVideo::ConvertFrame() {
  Platform::GfxLockedRect locked;
  if (!Platform::GfxSucceeded(frameTexture_->LockRect(0, locked, nullptr, 0))) return;
  auto* texels = static_cast<std::uint8_t*>(locked.bits);
  // The frame's own alpha and the color key are the only sources of texels short of full alpha;
  // vouching for the others spares the upload a look at every texel.
  bool opaque = false;
  if (decoder_->ConvertFrame(texels, locked.pitch)) {
    opaque = !decoder_->FrameHasAlpha();
    if (Transparent && ApplyColorKey(texels, locked.pitch, videoWidth_, videoHeight_, ColorKey())) {
      opaque = false;
    }
    frameConverted_ = true;
    ++uploadedFrames_;
  }
  frameTexture_->UnlockRect(
      0, opaque ? Platform::GfxLevelAlpha::AllOpaque : Platform::GfxLevelAlpha::Unknown);
}

void TSarvoVideo::InitResources() {
  TSarvoScreen* screen = SarvoScreen();
  if (screen == nullptr || !quad_) return;
  quad_->SetScreen(screen);
  quad_->Initialize();
  if (opened_ && EnsureFrameTexture()) ConvertFrame();
}

void TSarvoVideo::ReleaseResources() {
  frameTexture_.reset();
  frameConverted_ = false;
}
