#include "Platform/Media/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <utility>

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
}  // namespace

struct VideoDecoder::State {
  explicit State(std::string fileBytes) : input(std::move(fileBytes)), format(input.Format()) {}
  ~State() {
    sws_freeContext(scaler);
    av_frame_free(&shown);
    av_frame_free(&ahead);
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

  MediaInput input;
  AVFormatContext* format;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* ahead = nullptr;
  AVFrame* shown = nullptr;
  int stream = -1;
  double frameDuration = kDefaultFrameDuration;
  bool hasAhead = false;
  bool hasShown = false;
  bool flushed = false;  // the decoder has been told the stream ended
  double aheadTime = 0;
  double shownTime = -1;
  double lastTime = -kDefaultFrameDuration;  // the time of the last frame decoded
  std::int64_t decoded = 0;
};

VideoDecoder::VideoDecoder(std::string fileBytes)
    : state_(std::make_unique<State>(std::move(fileBytes))) {
  State& s = *state_;
  s.codec = OpenStreamDecoder(s.format, AVMEDIA_TYPE_VIDEO, "video", s.stream);
  AVStream* stream = s.format->streams[s.stream];
  if (s.codec->width <= 0 || s.codec->height <= 0) throw MediaError("the video has no size");
  if (s.codec->width > kMaxSide || s.codec->height > kMaxSide)
    throw MediaError("the video is too large");
  const AVRational rate = av_guess_frame_rate(s.format, stream, nullptr);
  if (rate.num > 0 && rate.den > 0) s.frameDuration = av_q2d(av_inv_q(rate));
  s.packet = av_packet_alloc();
  s.ahead = av_frame_alloc();
  s.shown = av_frame_alloc();
  if (!s.packet || !s.ahead || !s.shown) throw MediaError("out of memory");
  if (!DecodeAhead()) throw MediaError("the video cannot be decoded");
}

VideoDecoder::~VideoDecoder() = default;

int VideoDecoder::Width() const { return state_->codec->width; }
int VideoDecoder::Height() const { return state_->codec->height; }
double VideoDecoder::FrameDuration() const { return state_->frameDuration; }
bool VideoDecoder::HasNextFrame() const { return state_->hasAhead; }
double VideoDecoder::NextFrameTime() const { return state_->aheadTime; }
double VideoDecoder::FrameTime() const { return state_->shownTime; }
std::int64_t VideoDecoder::DecodedFrames() const { return state_->decoded; }

bool VideoDecoder::DecodeAhead() {
  State& s = *state_;
  s.hasAhead = false;
  int packets = 0;
  for (;;) {
    const int received = avcodec_receive_frame(s.codec, s.ahead);
    if (received == 0) {
      s.aheadTime = s.TimeOf(s.ahead);
      s.lastTime = s.aheadTime;
      s.hasAhead = true;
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
  if (!s.hasAhead) return false;
  std::swap(s.shown, s.ahead);
  av_frame_unref(s.ahead);
  s.shownTime = s.aheadTime;
  s.hasShown = true;
  DecodeAhead();
  return true;
}

void VideoDecoder::Rewind() {
  State& s = *state_;
  const AVStream* stream = s.format->streams[s.stream];
  const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  av_seek_frame(s.format, s.stream, start, AVSEEK_FLAG_BACKWARD);
  avcodec_flush_buffers(s.codec);
  s.flushed = false;
  s.lastTime = -s.frameDuration;
  av_frame_unref(s.ahead);
  DecodeAhead();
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
  std::uint8_t* planes[4] = {texels, nullptr, nullptr, nullptr};
  const int pitches[4] = {pitch, 0, 0, 0};
  sws_scale(s.scaler, frame->data, frame->linesize, 0, frame->height, planes, pitches);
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
