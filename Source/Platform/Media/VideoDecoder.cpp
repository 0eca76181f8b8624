#include "Platform/Media/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Media/MediaInput.h"
#include "Platform/Media/StreamDecoding.h"

namespace Platform {

namespace {
constexpr double kDefaultFrameDuration = 1.0 / 25;
// A stream that yields no frame after this many packets in a row is taken as ended, so a
// broken file cannot keep a frame busy for long.
constexpr int kMaxPacketsPerFrame = 512;
// Frames wider or taller than this are refused: a frame texture of that size would take hundreds
// of megabytes.
constexpr int kMaxSide = 4096;
// libswscale writes a row of texels in blocks of up to this many, so a row of any other width
// runs on past its end, and the last row past the caller's buffer.
constexpr int kConversionBlock = 16;
// What one frame's decode may read: two uncompressed frames of eight bytes a texel, and this
// much besides; a stream that needs more is junk, and ends there.
constexpr std::uint64_t kFrameReadSlack = 8ull << 20;
}  // namespace

// A decoded frame and its time; `decoded` is false when the stream ended before it.
struct VideoDecoder::Slot {
  AVFrame* frame = nullptr;
  bool decoded = false;
  double time = 0;
};

struct VideoDecoder::State {
  explicit State(ReadOnlyFile file) : input(std::move(file)), format(input.Format()) {}
  ~State() {
    sws_freeContext(scaler);
    av_frame_free(&shown);
    av_frame_free(&ahead.frame);
    av_frame_free(&following.frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
  }

  // Seconds from the stream's start of a decoded frame.
  double TimeOf(const AVFrame* frame) const {
    const AVStream* s = format->streams[stream];
    std::int64_t stamp = frame->best_effort_timestamp;
    if (stamp == AV_NOPTS_VALUE) return lastTime + frameDuration;
    if (s->start_time != AV_NOPTS_VALUE) stamp -= s->start_time;
    return static_cast<double>(stamp) * av_q2d(s->time_base);
  }

  // Held by the decoding thread while a decode is in flight and by the caller's thread
  // otherwise; the mutex below hands them over.
  MediaInput input;
  AVFormatContext* format;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  Slot following;  // the frame after the frame ahead
  int stream = -1;
  bool flushed = false;                      // the decoder has been told the stream ended
  double lastTime = -kDefaultFrameDuration;  // the time of the last frame decoded
  std::int64_t decoded = 0;

  // The caller's thread alone (the size and frame duration do not change after opening).
  SwsContext* scaler = nullptr;
  std::vector<std::uint8_t> paddedRows;  // rows of whole blocks, for widths of part of one
  AVFrame* shown = nullptr;
  Slot ahead;
  bool hasShown = false;
  double shownTime = -1;
  int width = 0;
  int height = 0;
  double frameDuration = kDefaultFrameDuration;
  std::uint64_t frameReadAllowance = kFrameReadSlack;

  std::mutex mutex;
  std::condition_variable decodeGiven;  // to the decoding thread
  std::condition_variable decodeDone;   // to the caller's thread
  bool decoding = false;                // a decode has been given and is not done
  bool quitting = false;
  std::thread decoder;
};

VideoDecoder::VideoDecoder(ReadOnlyFile file) : state_(std::make_unique<State>(std::move(file))) {
  State& s = *state_;
  s.codec = OpenStreamDecoder(s.format, AVMEDIA_TYPE_VIDEO, "video", s.stream);
  AVStream* stream = s.format->streams[s.stream];
  if (s.codec->width <= 0 || s.codec->height <= 0) throw MediaError("the video has no size");
  if (s.codec->width > kMaxSide || s.codec->height > kMaxSide)
    throw MediaError("the video is too large");
  s.width = s.codec->width;
  s.height = s.codec->height;
  s.frameReadAllowance = kFrameReadSlack + 2 * 8 * static_cast<std::uint64_t>(s.width) *
                                               static_cast<std::uint64_t>(s.height);
  const AVRational rate = av_guess_frame_rate(s.format, stream, nullptr);
  if (rate.num > 0 && rate.den > 0) s.frameDuration = av_q2d(av_inv_q(rate));
  s.packet = av_packet_alloc();
  s.shown = av_frame_alloc();
  s.ahead.frame = av_frame_alloc();
  s.following.frame = av_frame_alloc();
  if (!s.packet || !s.shown || !s.ahead.frame || !s.following.frame)
    throw MediaError("out of memory");
  if (!DecodeInto(s.ahead)) throw MediaError("the video cannot be decoded");
  s.decoder = std::thread([this] { RunDecodingThread(); });
  StartDecodingFollowing();
}

VideoDecoder::~VideoDecoder() {
  State& s = *state_;
  {
    const std::lock_guard<std::mutex> hold(s.mutex);
    s.quitting = true;
  }
  s.decodeGiven.notify_one();
  // The thread finishes a decode in flight before it sees the quit.
  s.decoder.join();
}

int VideoDecoder::Width() const { return state_->width; }
int VideoDecoder::Height() const { return state_->height; }
double VideoDecoder::FrameDuration() const { return state_->frameDuration; }
bool VideoDecoder::HasNextFrame() const { return state_->ahead.decoded; }
double VideoDecoder::NextFrameTime() const { return state_->ahead.time; }
double VideoDecoder::FrameTime() const { return state_->shownTime; }

std::int64_t VideoDecoder::DecodedFrames() const {
  WaitForDecode();
  return state_->decoded;
}

void VideoDecoder::RunDecodingThread() {
  State& s = *state_;
  std::unique_lock<std::mutex> hold(s.mutex);
  for (;;) {
    s.decodeGiven.wait(hold, [&s] { return s.decoding || s.quitting; });
    if (!s.decoding) return;
    hold.unlock();
    // FFmpeg's calls throw nothing: a decode that fails or meets the end leaves the slot without
    // a frame, and the stream ends after the frame ahead.
    DecodeInto(s.following);
    hold.lock();
    s.decoding = false;
    s.decodeDone.notify_one();
  }
}

void VideoDecoder::StartDecodingFollowing() {
  State& s = *state_;
  {
    const std::lock_guard<std::mutex> hold(s.mutex);
    s.decoding = true;
  }
  s.decodeGiven.notify_one();
}

void VideoDecoder::WaitForDecode() const {
  State& s = *state_;
  std::unique_lock<std::mutex> hold(s.mutex);
  s.decodeDone.wait(hold, [&s] { return !s.decoding; });
}

bool VideoDecoder::DecodeInto(Slot& slot) {
  State& s = *state_;
  slot.decoded = false;
  av_frame_unref(slot.frame);
  s.input.AllowReads(s.frameReadAllowance);
  int packets = 0;
  for (;;) {
    const int received = avcodec_receive_frame(s.codec, slot.frame);
    if (received == 0) {
      slot.time = s.TimeOf(slot.frame);
      s.lastTime = slot.time;
      slot.decoded = true;
      ++s.decoded;
      return true;
    }
    // The end, or a decoder that has broken down: the stream ends here.
    if (received != AVERROR(EAGAIN) || s.flushed || ++packets > kMaxPacketsPerFrame) return false;
    if (!SendNextPacket(s.format, s.stream, s.codec, s.packet)) s.flushed = true;
  }
}

bool VideoDecoder::Advance() {
  State& s = *state_;
  if (!s.ahead.decoded) return false;  // nothing is in flight once the stream has ended
  WaitForDecode();
  // The frame ahead is shown, the following one comes ahead, and the frame shown before is
  // decoded into next.
  AVFrame* free = s.shown;
  s.shown = s.ahead.frame;
  s.shownTime = s.ahead.time;
  s.hasShown = true;
  s.ahead = s.following;
  s.following = Slot{free};
  if (s.ahead.decoded) StartDecodingFollowing();
  return true;
}

// The first frame is decoded on the caller's thread: its caller asks about the frame ahead at
// once (whether the stream can start again), so handing that decode over would only add a wait.
void VideoDecoder::Rewind() {
  WaitForDecode();
  State& s = *state_;
  const AVStream* stream = s.format->streams[s.stream];
  const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  s.input.AllowReads(s.frameReadAllowance);
  av_seek_frame(s.format, s.stream, start, AVSEEK_FLAG_BACKWARD);
  avcodec_flush_buffers(s.codec);
  s.flushed = false;
  s.lastTime = -s.frameDuration;
  s.following.decoded = false;
  if (DecodeInto(s.ahead)) StartDecodingFollowing();
}

bool VideoDecoder::ConvertFrame(std::uint8_t* texels, int pitch) {
  State& s = *state_;
  if (!s.hasShown) return false;
  const AVFrame* frame = s.shown;
  // The conversion context follows the frame, whose size or layout a stream may change midway;
  // the output keeps the size the video opened with.
  s.scaler = sws_getCachedContext(s.scaler, frame->width, frame->height,
                                  static_cast<AVPixelFormat>(frame->format), Width(), Height(),
                                  AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!s.scaler) return false;
  const int rowBytes = Width() * 4;
  const bool wholeBlocks = Width() % kConversionBlock == 0;
  const int convertedPitch =
      wholeBlocks ? pitch : (Width() / kConversionBlock + 1) * kConversionBlock * 4;
  if (!wholeBlocks)
    s.paddedRows.resize(static_cast<std::size_t>(convertedPitch) *
                        static_cast<std::size_t>(Height()));
  std::uint8_t* planes[4] = {wholeBlocks ? texels : s.paddedRows.data(), nullptr, nullptr, nullptr};
  const int pitches[4] = {convertedPitch, 0, 0, 0};
  sws_scale(s.scaler, frame->data, frame->linesize, 0, frame->height, planes, pitches);
  if (!wholeBlocks) {
    for (int y = 0; y < Height(); ++y)
      std::memcpy(texels + static_cast<std::ptrdiff_t>(y) * pitch,
                  s.paddedRows.data() + static_cast<std::ptrdiff_t>(y) * convertedPitch,
                  static_cast<std::size_t>(rowBytes));
  }
  return true;
}

bool VideoDecoder::FrameHasAlpha() const {
  const State& s = *state_;
  if (!s.hasShown) return false;
  const AVPixFmtDescriptor* layout =
      av_pix_fmt_desc_get(static_cast<AVPixelFormat>(s.shown->format));
  return layout == nullptr || (layout->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
}

}  // namespace Platform
