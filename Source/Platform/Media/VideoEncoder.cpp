/*
 * Builds an AVI in memory from RGBA frames that a callback draws and optional PCM samples.
 * EncodeVideo checks its input, sets up the MPEG-4 codec and, if there is sound, a second stream
 * on one MediaWriter, and opens it once both are configured. Each round of the loop then draws a
 * frame, converts it to YUV 4:2:0, and sends it followed by the stretch of sound that plays during
 * it. A step that fails ends the work with an empty result, so no partial file reaches the caller.
 */
#include "Platform/Media/VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <memory>
#include <span>

#include "Platform/Media/MediaWriter.h"

namespace Platform {

namespace {
// At 25 frames per second this puts at most 12 / 25 = 0.48 seconds between key frames, which
// bounds how much a reader decodes after a seek.
constexpr int kKeyFrameInterval = 12;
constexpr int kQuantizer = 3;  // fine enough that edges stay sharp
// Adds the PCM sound track as stream 1; false when the encoder is missing or refuses it.
bool AddSoundTrack(MediaWriter& writer, const VideoFrames& frames) {
  // The remainder test refuses sound that ends inside a sample group: 7 samples in 2 channels
  // leave 1 over.
  if (frames.soundRate <= 0 || (frames.soundChannels != 1 && frames.soundChannels != 2) ||
      frames.sound.size() % static_cast<std::size_t>(frames.soundChannels) != 0)
    return false;
  const int stream = writer.AddStream(avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE));
  if (stream < 0) return false;
  AVCodecContext* codec = writer.Codec(stream);
  codec->sample_fmt = AV_SAMPLE_FMT_S16;
  codec->sample_rate = frames.soundRate;
  av_channel_layout_default(&codec->ch_layout, frames.soundChannels);
  codec->time_base = AVRational{1, frames.soundRate};
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeVideo(const VideoFrames& frames) {
  // YUV 4:2:0 keeps one colour sample for each block of 2 by 2 texels, hence the even sizes.
  if (frames.width <= 0 || frames.height <= 0 || frames.width % 2 != 0 || frames.height % 2 != 0 ||
      frames.framesPerSecond <= 0 || !frames.draw)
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
  // The encoder takes quality in lambda units, so the quantizer is scaled; the QSCALE flag makes
  // it hold that quantizer rather than aim for a bit rate.
  codec->global_quality = FF_QP2LAMBDA * kQuantizer;
  const bool withSound = !frames.sound.empty();
  if ((withSound && !AddSoundTrack(writer, frames)) || !writer.Open()) return {};
  // The sound track's samples (per channel) before a frame's start; after the last frame, all.
  const std::span<const std::int16_t> sound(frames.sound);
  const auto channels = static_cast<std::size_t>(std::max(frames.soundChannels, 1));
  // Each boundary is computed from the start of the track, so rounding never adds up: at 44100 Hz
  // and 24 frames per second, frames 1 and 2 start at samples 1837 and 3675, giving pieces of 1837
  // and 1838.
  const auto soundBefore = [&](int index) {
    const std::size_t length = sound.size() / channels;
    if (index >= frames.frameCount) return length;
    return std::min(length, static_cast<std::size_t>(static_cast<std::int64_t>(index) *
                                                     frames.soundRate / frames.framesPerSecond));
  };
  const auto sendSoundOf = [&](int index) {
    const std::size_t from = soundBefore(index), to = soundBefore(index + 1);
    // An empty piece counts as sent, which lets the sound end before the video does.
    return from == to ||
           writer.SendSamples(sound.subspan(from * channels, (to - from) * channels), 1);
  };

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
    // The encoder may still hold a reference to the last frame's buffer; without this call the
    // conversion could overwrite a picture in use.
    if (av_frame_make_writable(frame.get()) < 0) return {};
    const std::uint8_t* source[1] = {rgba.data()};
    const int sourcePitch[1] = {frames.width * 4};
    sws_scale(converter.get(), source, sourcePitch, 0, frames.height, frame->data, frame->linesize);
    frame->pts = index;
    frame->quality = codec->global_quality;
    if (!writer.Send(frame.get()) || !sendSoundOf(index)) return {};
  }
  return writer.Finish();
}

}  // namespace Platform
