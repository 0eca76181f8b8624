// The video component: plays a video file and keeps its current frame in one texture on the
// screen's device. The frame texture has the video's own size and is made once; each new video
// frame, decoded ahead on the video decoder's own thread, is converted into it (libswscale,
// through Platform/Media) and reaches GL as one sub-image update. Frames follow a playback
// clock, so a frame is decoded once however often UpdateFrame runs. The on-screen rectangle,
// corner colors, scale, center and rotation are kept for the component's users; nothing draws
// with them. With PlayAudio, the file's sound track plays beside the picture through the
// program's sound output, fed by a music stream's own thread and kept at the playback position.
// Depends on the screen component, the 2D quad, the graphics device's textures and
// Platform/Media's video decoder, audio decoder and music stream.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "Framework/SarvoComponent.h"
#include "Framework/SarvoPrimitives.h"

namespace Platform {
class GfxTexture;
class MusicStream;
class VideoDecoder;
}  // namespace Platform

// Raised by TSarvoVideo::Open for a file that cannot be read or holds no video that decodes.
class ESarvoVideoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The smallest power of two that is at least n, starting from 1 (0 and 1 give 1, 640 gives 1024).
std::uint32_t NextPowerOfTwo(std::uint32_t n);

class TSarvoVideo : public TSarvoComponent {
 public:
  // Seconds on a clock that runs on while the program runs.
  using TVideoClock = std::function<double()>;

  explicit TSarvoVideo(Platform::Form* owner);
  ~TSarvoVideo() override;

  // Published properties that are plain fields.
  std::uint32_t TransparentColor = 0;  // class-library color: red in the low byte
  bool Transparent = false;
  std::string Filename;  // stored only; Open takes its own name
  float ScaleX = 1;
  float ScaleY = 1;
  float CenterX = 0;
  float CenterY = 0;
  float Rotation = 0;
  bool Looped = false;
  // Read by Open: the file's sound track plays with the picture, at full volume. A file without
  // one, a track that does not decode or no sound device leaves the video silent.
  bool PlayAudio = false;

  // The on-screen rectangle: corners top left, top right, bottom right, bottom left.
  float X() const { return corners_[0].u; }
  float Y() const { return corners_[0].v; }
  int Width() const;
  int Height() const;
  void SetX(float x);
  void SetY(float y);
  void SetWidth(int width);
  void SetHeight(int height);

  int Red() const { return red_; }
  int Green() const { return green_; }
  int Blue() const { return blue_; }
  int Alpha() const { return alpha_; }
  void SetRed(int value);
  void SetGreen(int value);
  void SetBlue(int value);
  void SetAlpha(int value);
  // All four corners carry the same color.
  std::uint32_t CornerColor(int corner) const { return cornerColors_[corner]; }

  // Opens the file (a path of this system), which then streams as it plays, replacing any stream
  // opened before.
  // Playback does not start. Raises ESarvoVideoError "Error loading video: " and the name.
  // With PlayAudio, the sound track is opened too, and replaces the one opened before.
  void Open(const std::string& fileName);
  // The sound starts at the playback position.
  void Play();
  // The stream stays open; Play goes on from where it stopped. The sound stops.
  void Stop();
  // Shows the frame due at the playback position: decodes up to it and converts the newest
  // frame into the frame texture. Nothing before Open.
  void UpdateFrame();
  // After the screen's device is made or reset: prepares the 2D quad and makes the frame texture
  // again with the frame shown. Before the device is released or reset: frees the frame texture,
  // so that it never outlives its device.
  void InitResources();
  void ReleaseResources();

  // The texture a stage shows; none before the first frame and without a device.
  Platform::GfxTexture* FrameTexture() const { return frameTexture_.get(); }
  bool Opened() const { return opened_; }
  bool Playing() const { return playing_; }
  int VideoWidth() const { return videoWidth_; }
  int VideoHeight() const { return videoHeight_; }
  // The part of a power-of-two texture that the frame would cover (1.0 before the first Open).
  float ShareX() const { return shareX_; }
  float ShareY() const { return shareY_; }
  // The ARGB value whose texels become transparent black; 0 (none) without Transparent.
  std::uint32_t ColorKey() const;
  // Seconds into the stream of the frame shown; -1 before the first frame.
  double FrameTime() const;
  // Frames the decoder has decoded since the last Open.
  std::int64_t DecodedFrames() const;
  // Whether the last Open opened a sound track that plays with the picture; whether it is
  // playing; seconds into it of what has been heard (0 without one).
  bool HasSound() const { return sound_ != nullptr; }
  bool SoundPlaying() const;
  double SoundPosition() const;
  // Frames converted into the frame texture since the last Open.
  std::int64_t UploadedFrames() const { return uploadedFrames_; }

  // The clock playback follows; the system's steady clock unless replaced. Replacing it keeps the
  // playback position.
  void SetClock(TVideoClock clock);
  // Seconds of playback since the start of the stream (loops included).
  double Position() const;

  const TSarvoRenderer& Quad() const { return *quad_; }

 protected:
  void Notification(TSarvoComponent* component, TSarvoOperation operation) override;
  void ScreenDeviceReady() override { InitResources(); }
  void ScreenDeviceReleasing() override { ReleaseResources(); }

 private:
  void RepackColors();
  // Moves the decoder to the frame due at the playback position, and the sound to the start with
  // the picture when a looped stream starts again; true when the frame changed.
  bool CatchUp();
  // Makes the frame texture when there is none and a device to make it on; false without one.
  bool EnsureFrameTexture();
  void ConvertFrame();

  std::unique_ptr<TSarvoRenderer> quad_;
  std::array<TSarvoTexCoord, 4> corners_{};  // as points (u is x, v is y)
  std::array<std::uint32_t, 4> cornerColors_{};
  int red_ = 255;
  int green_ = 255;
  int blue_ = 255;
  int alpha_ = 255;
  float shareX_ = 1;
  float shareY_ = 1;
  std::unique_ptr<Platform::VideoDecoder> decoder_;
  std::unique_ptr<Platform::MusicStream> sound_;  // none without PlayAudio or a track that plays
  std::unique_ptr<Platform::GfxTexture> frameTexture_;
  bool frameConverted_ = false;  // the texture holds the frame shown
  bool textureRefused_ = false;  // the device refused the frame texture for this stream
  bool opened_ = false;
  bool playing_ = false;
  int videoWidth_ = 0;
  int videoHeight_ = 0;
  TVideoClock clock_;
  double startedAt_ = 0;  // clock reading at playback position 0 while playing
  double stoppedAt_ = 0;  // the playback position while stopped
  std::int64_t uploadedFrames_ = 0;
};
