#include "FlacFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstring>
#include <memory>

#include "Platform/Media/MemorySeek.h"

namespace DataGen {

namespace {

constexpr int kIoBufferBytes = 32768;

// A seekable output in memory: the FLAC writer goes back to the stream header at the end to
// fill in the length and the checksum.
struct MemoryOutput {
  std::vector<std::uint8_t> bytes;
  std::size_t at = 0;

  static int Write(void* opaque, std::uint8_t* from, int size) {
    auto& out = *static_cast<MemoryOutput*>(opaque);
    if (out.bytes.size() < out.at + static_cast<std::size_t>(size))
      out.bytes.resize(out.at + static_cast<std::size_t>(size));
    std::memcpy(out.bytes.data() + out.at, from, static_cast<std::size_t>(size));
    out.at += static_cast<std::size_t>(size);
    return size;
  }

  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
    auto& out = *static_cast<MemoryOutput*>(opaque);
    const std::int64_t target = Platform::MemorySeek(static_cast<std::int64_t>(out.at),
                                                     static_cast<std::int64_t>(out.bytes.size()),
                                                     offset, whence, true);
    if (target >= 0 && (whence & AVSEEK_SIZE) == 0) out.at = static_cast<std::size_t>(target);
    return target;
  }
};

struct Encoder {
  MemoryOutput output;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  ~Encoder() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avformat_free_context(format);
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }

  // Hands one frame (or the end, for none) to the encoder and writes what comes out.
  bool Send(const AVFrame* input) {
    if (avcodec_send_frame(codec, input) < 0) return false;
    for (;;) {
      const int received = avcodec_receive_packet(codec, packet);
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
      if (received < 0) return false;
      packet->stream_index = 0;
      av_packet_rescale_ts(packet, codec->time_base, format->streams[0]->time_base);
      if (av_write_frame(format, packet) < 0) return false;
    }
  }
};

bool OpenOutput(Encoder& e) {
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
  e.io = avio_alloc_context(buffer, kIoBufferBytes, 1, &e.output, nullptr, &MemoryOutput::Write,
                            &MemoryOutput::Seek);
  if (!e.io) {
    av_free(buffer);
    return false;
  }
  e.format->pb = e.io;
  e.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeFlac(const PcmSound& sound) {
  const AVCodec* flac = avcodec_find_encoder(AV_CODEC_ID_FLAC);
  Encoder e;
  if (!flac || avformat_alloc_output_context2(&e.format, nullptr, "flac", nullptr) < 0) return {};
  e.format->flags |= AVFMT_FLAG_BITEXACT;
  AVStream* stream = avformat_new_stream(e.format, nullptr);
  e.codec = avcodec_alloc_context3(flac);
  if (!stream || !e.codec) return {};
  e.codec->sample_fmt = AV_SAMPLE_FMT_S16;
  e.codec->sample_rate = sound.sampleRate;
  e.codec->ch_layout = AV_CHANNEL_LAYOUT_MONO;
  e.codec->time_base = AVRational{1, sound.sampleRate};
  e.codec->flags |= AV_CODEC_FLAG_BITEXACT;
  if (avcodec_open2(e.codec, flac, nullptr) < 0 ||
      avcodec_parameters_from_context(stream->codecpar, e.codec) < 0 ||
      !OpenOutput(e) || avformat_write_header(e.format, nullptr) < 0)
    return {};

  e.frame = av_frame_alloc();
  e.packet = av_packet_alloc();
  const int frameSize = e.codec->frame_size > 0 ? e.codec->frame_size : 4096;
  for (std::size_t at = 0; at < sound.samples.size(); at += static_cast<std::size_t>(frameSize)) {
    const int count = static_cast<int>(
        std::min<std::size_t>(static_cast<std::size_t>(frameSize), sound.samples.size() - at));
    av_frame_unref(e.frame);
    e.frame->format = AV_SAMPLE_FMT_S16;
    e.frame->sample_rate = sound.sampleRate;
    e.frame->nb_samples = count;
    e.frame->pts = static_cast<std::int64_t>(at);
    av_channel_layout_copy(&e.frame->ch_layout, &e.codec->ch_layout);
    if (av_frame_get_buffer(e.frame, 0) < 0) return {};
    std::memcpy(e.frame->data[0], sound.samples.data() + at,
                static_cast<std::size_t>(count) * sizeof(std::int16_t));
    if (!e.Send(e.frame)) return {};
  }
  if (!e.Send(nullptr) || av_write_trailer(e.format) < 0) return {};

  avio_flush(e.io);
  return std::move(e.output.bytes);
}

}  // namespace DataGen
