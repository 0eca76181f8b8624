#include "Platform/Media/VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <memory>

#include "Platform/Media/MediaWriter.h"

namespace Platform {

namespace {
constexpr int kKeyFrameInterval = 12;
constexpr int kQuantizer = 3;  // fine enough that edges stay sharp
}  // namespace

std::vector<std::uint8_t> EncodeVideo(const VideoFrames& frames) {
  if (frames.width <= 0 || frames.height <= 0 || frames.width % 2 != 0 ||
      frames.height % 2 != 0 || frames.framesPerSecond <= 0 || !frames.draw)
    return {};
  MediaWriter writer;
  if (!writer.Create("avi", avcodec_find_encoder(AV_CODEC_ID_MPEG4))) return {};
  AVCodecContext* codec = writer.Codec();
  codec->width = frames.width;
  codec->height = frames.height;
  codec->pix_fmt = AV_PIX_FMT_YUV420P;
  codec->time_base = AVRational{1, frames.framesPerSecond};
  codec->framerate = AVRational{frames.framesPerSecond, 1};
  codec->gop_size = kKeyFrameInterval;
  codec->max_b_frames = 0;
  codec->thread_count = 1;
  codec->flags |= AV_CODEC_FLAG_QSCALE;
  codec->global_quality = FF_QP2LAMBDA * kQuantizer;
  if (!writer.Open()) return {};

  std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(),
                                                     [](AVFrame* f) { av_frame_free(&f); });
  std::unique_ptr<SwsContext, void (*)(SwsContext*)> converter(
      sws_getContext(frames.width, frames.height, AV_PIX_FMT_RGBA, frames.width, frames.height,
                     AV_PIX_FMT_YUV420P, SWS_BILINEAR | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr,
                     nullptr, nullptr),
      sws_freeContext);
  if (!frame || !converter) return {};
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = frames.width;
  frame->height = frames.height;
  if (av_frame_get_buffer(frame.get(), 0) < 0) return {};

  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(frames.width) * frames.height * 4);
  for (int index = 0; index < frames.frameCount; ++index) {
    frames.draw(index, rgba);
    if (av_frame_make_writable(frame.get()) < 0) return {};
    const std::uint8_t* source[1] = {rgba.data()};
    const int sourcePitch[1] = {frames.width * 4};
    sws_scale(converter.get(), source, sourcePitch, 0, frames.height, frame->data,
              frame->linesize);
    frame->pts = index;
    frame->quality = codec->global_quality;
    if (!writer.Send(frame.get())) return {};
  }
  return writer.Finish();
}

}  // namespace Platform
