/*
 * Passes a sound through the platform's media writer, giving back an empty result as soon as a
 * step fails.
 */
#include "FlacFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "Platform/Media/MediaWriter.h"

namespace DataGen {

std::vector<std::uint8_t> EncodeFlac(const PcmSound& sound) {
  Platform::MediaWriter writer;
  if (!writer.Create("flac", avcodec_find_encoder(AV_CODEC_ID_FLAC))) return {};
  AVCodecContext* codec = writer.Codec();
  // The codec's settings must be complete before Open, because FFmpeg fixes them when it opens an
  // encoder. The time base makes one tick last one sample.
  codec->sample_fmt = AV_SAMPLE_FMT_S16;
  codec->sample_rate = sound.sampleRate;
  codec->ch_layout = AV_CHANNEL_LAYOUT_MONO;
  codec->time_base = AVRational{1, sound.sampleRate};
  if (!writer.Open() || !writer.SendSamples(sound.samples)) return {};
  return writer.Finish();
}

}  // namespace DataGen
