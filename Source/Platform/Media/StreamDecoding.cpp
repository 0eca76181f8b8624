/*
 * Opens FFmpeg decoders and feeds them packets from one chosen stream. VideoDecoder, for example,
 * takes frames from the opened codec and calls SendNextPacket whenever the codec answers EAGAIN,
 * until a false answer tells it that the flush has gone out.
 */
#include "Platform/Media/StreamDecoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <string>

#include "Platform/Media/MediaError.h"

namespace Platform {

AVCodecContext* OpenStreamDecoder(AVFormatContext* format, AVMediaType type, const char* kind,
                                  int& stream) {
  const AVCodec* decoder = nullptr;
  stream = av_find_best_stream(format, type, -1, -1, &decoder, 0);
  if (stream < 0 || !decoder) throw MediaError(std::string("no ") + kind + " stream");
  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  if (!codec) throw MediaError("out of memory");
  // Decoding stays on the calling thread, as everything else in a frame does.
  codec->thread_count = 1;
  if (avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0 ||
      avcodec_open2(codec, decoder, nullptr) < 0) {
    // Nothing else owns the context yet, so throwing without this would leak it.
    avcodec_free_context(&codec);
    throw MediaError(std::string("the ") + kind + " cannot be decoded");
  }
  return codec;
}

bool SendNextPacket(AVFormatContext* format, int stream, AVCodecContext* codec, AVPacket* packet) {
  int read;
  while ((read = av_read_frame(format, packet)) >= 0 && packet->stream_index != stream)
    av_packet_unref(packet);
  if (read < 0) {
    // The null packet starts draining, so frames the codec still holds come out before its end. A
    // read error takes this path too.
    avcodec_send_packet(codec, nullptr);
    return false;
  }
  avcodec_send_packet(codec, packet);
  av_packet_unref(packet);
  return true;
}

}  // namespace Platform
