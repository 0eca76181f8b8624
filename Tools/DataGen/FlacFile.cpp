#include "FlacFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstring>
#include <memory>

#include "Platform/Media/MediaWriter.h"

namespace DataGen {

std::vector<std::uint8_t> EncodeFlac(const PcmSound& sound) {
  Platform::MediaWriter writer;
  if (!writer.Create("flac", avcodec_find_encoder(AV_CODEC_ID_FLAC))) return {};
  AVCodecContext* codec = writer.Codec();
  codec->sample_fmt = AV_SAMPLE_FMT_S16;
  codec->sample_rate = sound.sampleRate;
  codec->ch_layout = AV_CHANNEL_LAYOUT_MONO;
  codec->time_base = AVRational{1, sound.sampleRate};
  if (!writer.Open()) return {};

  std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(),
                                                     [](AVFrame* f) { av_frame_free(&f); });
  if (!frame) return {};
  const int frameSize = codec->frame_size > 0 ? codec->frame_size : 4096;
  for (std::size_t at = 0; at < sound.samples.size(); at += static_cast<std::size_t>(frameSize)) {
    const int count = static_cast<int>(
        std::min<std::size_t>(static_cast<std::size_t>(frameSize), sound.samples.size() - at));
    av_frame_unref(frame.get());
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = sound.sampleRate;
    frame->nb_samples = count;
    frame->pts = static_cast<std::int64_t>(at);
    av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
    if (av_frame_get_buffer(frame.get(), 0) < 0) return {};
    std::memcpy(frame->data[0], sound.samples.data() + at,
                static_cast<std::size_t>(count) * sizeof(std::int16_t));
    if (!writer.Send(frame.get())) return {};
  }
  return writer.Finish();
}

}  // namespace DataGen
