/*
 * Encodes frames and muxes the packets into a growing byte vector that stands in for a file. The
 * calls go in order: Create, any AddStream, the caller's settings on each codec context, Open,
 * then Send or SendSamples, and Finish. Packets pass from an encoder through the muxer and its I/O
 * buffer to Write, which stores them at at_, while Seek moves at_ when the muxer goes back to
 * patch earlier bytes.
 */
#include "Platform/Media/MediaWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstring>

#include "Platform/Media/MemorySeek.h"

namespace Platform {

namespace {
constexpr int kIoBufferBytes = 32768;
constexpr int kSamplesPerFrame = 4096;  // for encoders that take frames of any size
}  // namespace

// Each of these frees accepts null, so a writer whose Create or Open stopped halfway is released
// the same way.
MediaWriter::~MediaWriter() {
  av_frame_free(&samples_);
  av_packet_free(&packet_);
  for (Stream& stream : streams_) avcodec_free_context(&stream.codec);
  avformat_free_context(format_);
  if (io_) av_freep(&io_->buffer);
  avio_context_free(&io_);
}

int MediaWriter::Write(void* opaque, std::uint8_t* from, int size) {
  auto& out = *static_cast<MediaWriter*>(opaque);
  // Grows only when the write passes the end: 8 bytes at offset 4 of a 100-byte image overwrite in
  // place and leave the size at 100. After a seek past the end, the resize fills the gap with
  // zeros.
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
  if (!codec || avformat_alloc_output_context2(&format_, nullptr, muxer, nullptr) < 0) return false;
  format_->flags |= AVFMT_FLAG_BITEXACT;
  packet_ = av_packet_alloc();
  if (AddStream(codec) < 0 || !packet_) return false;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
  io_ = avio_alloc_context(buffer, kIoBufferBytes, 1, this, nullptr, &MediaWriter::Write,
                           &MediaWriter::Seek);
  // Without a context nothing else owns the buffer, so it is freed here; afterwards the destructor
  // reaches it through io_.
  if (!io_) {
    av_free(buffer);
    return false;
  }
  format_->pb = io_;
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;
  return true;
}

int MediaWriter::AddStream(const AVCodec* codec) {
  AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
  if (!context) return -1;
  context->flags |= AV_CODEC_FLAG_BITEXACT;
  // Open adds the muxer's streams in this same order, so one index serves both streams_ and
  // format_->streams.
  streams_.push_back(Stream{context});
  return static_cast<int>(streams_.size()) - 1;
}

bool MediaWriter::Open() {
  for (Stream& own : streams_) {
    AVCodecContext* codec = own.codec;
    // Has to be set before avcodec_open2, since the encoder prepares its headers while opening.
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVStream* stream = avformat_new_stream(format_, nullptr);
    if (!stream || avcodec_open2(codec, codec->codec, nullptr) < 0 ||
        avcodec_parameters_from_context(stream->codecpar, codec) < 0)
      return false;
    // Only a wish: writing the header may replace it with a time base the container prefers, which
    // is why Send rescales to the stream's own value.
    stream->time_base = codec->time_base;
  }
  return avformat_write_header(format_, nullptr) >= 0;
}

bool MediaWriter::Send(const AVFrame* frame, int stream) {
  AVCodecContext* codec = streams_[static_cast<std::size_t>(stream)].codec;
  if (avcodec_send_frame(codec, frame) < 0) return false;
  // One frame may yield no packet or several, so the encoder is drained each time. EAGAIN means it
  // wants more input, AVERROR_EOF that a flush is complete.
  for (;;) {
    const int received = avcodec_receive_packet(codec, packet_);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
    if (received < 0) return false;
    packet_->stream_index = stream;
    // With a codec time base of 1/44100 and a stream time base of 1/1000, time 4410 becomes 100.
    av_packet_rescale_ts(packet_, codec->time_base, format_->streams[stream]->time_base);
    // Takes over the packet's data and leaves packet_ blank, ready for the next receive.
    if (av_interleaved_write_frame(format_, packet_) < 0) return false;
  }
}

bool MediaWriter::SendSamples(std::span<const std::int16_t> interleaved, int stream) {
  Stream& own = streams_[static_cast<std::size_t>(stream)];
  const AVCodecContext* codec = own.codec;
  const auto channels = static_cast<std::size_t>(codec->ch_layout.nb_channels);
  // The encoder sets frame_size while opening, so Open must come first.
  const auto frameSize =
      static_cast<std::size_t>(codec->frame_size > 0 ? codec->frame_size : kSamplesPerFrame);
  if (!samples_ && !(samples_ = av_frame_alloc())) return false;
  // Counts in samples per channel: 10000 of them in frames of 4096 go out as 4096, 4096 and 1808.
  for (std::size_t at = 0; at < interleaved.size() / channels; at += frameSize) {
    const std::size_t count = std::min(frameSize, interleaved.size() / channels - at);
    // The encoder may still hold a reference to the last frame's buffer, so each round lets go of
    // it and gets a new one instead of overwriting it.
    av_frame_unref(samples_);
    samples_->format = codec->sample_fmt;
    samples_->sample_rate = codec->sample_rate;
    samples_->nb_samples = static_cast<int>(count);
    // Times are counted in samples, so the codec's time base has to be one over its sample rate.
    samples_->pts = own.samplesSent;
    // The buffer's size follows from the format, sample count and channel layout, so all three are
    // set before it is requested.
    if (av_channel_layout_copy(&samples_->ch_layout, &codec->ch_layout) < 0 ||
        av_frame_get_buffer(samples_, 0) < 0)
      return false;
    std::memcpy(samples_->data[0], interleaved.data() + at * channels,
                count * channels * sizeof(std::int16_t));
    own.samplesSent += static_cast<std::int64_t>(count);
    if (!Send(samples_, stream)) return false;
  }
  return true;
}

std::vector<std::uint8_t> MediaWriter::Finish() {
  // A null frame makes the encoder give up the packets it holds back; they must be written before
  // the trailer.
  for (std::size_t stream = 0; stream < streams_.size(); ++stream)
    if (!Send(nullptr, static_cast<int>(stream))) return {};
  if (av_write_trailer(format_) < 0) return {};
  // Bytes still in the I/O buffer reach bytes_ only through Write, so the flush precedes the move.
  // The move takes the image out of the object, so one writer makes one file.
  avio_flush(io_);
  return std::move(bytes_);
}

}  // namespace Platform
