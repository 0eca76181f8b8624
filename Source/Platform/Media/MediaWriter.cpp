#include "Platform/Media/MediaWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstring>

#include "Platform/Media/MemorySeek.h"

namespace Platform {

namespace {
constexpr int kIoBufferBytes = 32768;
}

MediaWriter::~MediaWriter() {
  av_packet_free(&packet_);
  avcodec_free_context(&codec_);
  avformat_free_context(format_);
  if (io_) av_freep(&io_->buffer);
  avio_context_free(&io_);
}

int MediaWriter::Write(void* opaque, std::uint8_t* from, int size) {
  auto& out = *static_cast<MediaWriter*>(opaque);
  if (out.bytes_.size() < out.at_ + static_cast<std::size_t>(size))
    out.bytes_.resize(out.at_ + static_cast<std::size_t>(size));
  std::memcpy(out.bytes_.data() + out.at_, from, static_cast<std::size_t>(size));
  out.at_ += static_cast<std::size_t>(size);
  return size;
}

std::int64_t MediaWriter::Seek(void* opaque, std::int64_t offset, int whence) {
  auto& out = *static_cast<MediaWriter*>(opaque);
  const std::int64_t target =
      MemorySeek(static_cast<std::int64_t>(out.at_), static_cast<std::int64_t>(out.bytes_.size()),
                 offset, whence, true);
  if (target >= 0 && (whence & AVSEEK_SIZE) == 0) out.at_ = static_cast<std::size_t>(target);
  return target;
}

bool MediaWriter::Create(const char* muxer, const AVCodec* codec) {
  if (!codec || avformat_alloc_output_context2(&format_, nullptr, muxer, nullptr) < 0)
    return false;
  format_->flags |= AVFMT_FLAG_BITEXACT;
  codec_ = avcodec_alloc_context3(codec);
  packet_ = av_packet_alloc();
  if (!codec_ || !packet_) return false;
  codec_->flags |= AV_CODEC_FLAG_BITEXACT;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
  io_ = avio_alloc_context(buffer, kIoBufferBytes, 1, this, nullptr, &MediaWriter::Write,
                           &MediaWriter::Seek);
  if (!io_) {
    av_free(buffer);
    return false;
  }
  format_->pb = io_;
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;
  return true;
}

bool MediaWriter::Open() {
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVStream* stream = avformat_new_stream(format_, nullptr);
  if (!stream || avcodec_open2(codec_, codec_->codec, nullptr) < 0 ||
      avcodec_parameters_from_context(stream->codecpar, codec_) < 0)
    return false;
  stream->time_base = codec_->time_base;
  return avformat_write_header(format_, nullptr) >= 0;
}

bool MediaWriter::Send(const AVFrame* frame) {
  if (avcodec_send_frame(codec_, frame) < 0) return false;
  for (;;) {
    const int received = avcodec_receive_packet(codec_, packet_);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
    if (received < 0) return false;
    packet_->stream_index = 0;
    av_packet_rescale_ts(packet_, codec_->time_base, format_->streams[0]->time_base);
    if (av_write_frame(format_, packet_) < 0) return false;
  }
}

std::vector<std::uint8_t> MediaWriter::Finish() {
  if (!Send(nullptr) || av_write_trailer(format_) < 0) return {};
  avio_flush(io_);
  return std::move(bytes_);
}

}  // namespace Platform
