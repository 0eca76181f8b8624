/*
 * Decodes the audio stream of a media file with FFmpeg and hands it out as interleaved 16-bit
 * stereo at one fixed rate, whatever the source holds. The constructor opens the decoder and
 * resampler and decodes the first samples, so a file without usable sound fails there with a
 * MediaError. After that Read drains a queue of converted samples and calls DecodeMore whenever it
 * runs empty. Seek moves the file position and discards everything decoded or buffered before it.
 */
#include "Platform/Media/AudioDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "Platform/Media/MediaInput.h"
#include "Platform/Media/StreamDecoding.h"

namespace Platform {

namespace {
// What decoding the next samples may read; a stream that needs more is junk, and ends there.
constexpr std::uint64_t kDecodeReadAllowance = 16ull << 20;
// No recording is made faster; the resampler's filters for a rate of billions per second, which a
// few header bytes can claim, would take gigabytes.
constexpr int kMaxSampleRate = 384000;
}  // namespace

// The format context is borrowed from input, which must be declared first and is not freed here.
// FFmpeg's free functions accept null, so this destructor also cleans up when the AudioDecoder
// constructor throws halfway.
struct AudioDecoder::State {
  explicit State(ReadOnlyFile file) : input(std::move(file)), format(input.Format()) {}
  MediaInput input;
  AVFormatContext* format;
  AVCodecContext* codec = nullptr;
  SwrContext* resampler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  bool ended = false;
  std::deque<std::int16_t> pending;  // converted samples not yet read

  ~State() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&resampler);
    avcodec_free_context(&codec);
  }
};

AudioDecoder::AudioDecoder(ReadOnlyFile file) : state_(std::make_unique<State>(std::move(file))) {
  State& s = *state_;
  s.codec = OpenStreamDecoder(s.format, AVMEDIA_TYPE_AUDIO, "audio", s.stream);
  if (s.codec->sample_rate <= 0 || s.codec->sample_rate > kMaxSampleRate)
    throw MediaError("the audio's rate of " + std::to_string(s.codec->sample_rate) +
                     " samples per second is out of range");
  // Some streams give only a channel count, without speaker positions. The resampler needs
  // positions to mix down to stereo, so the usual layout for that count is assumed; two channels
  // become left and right.
  if (s.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&s.codec->ch_layout, s.codec->ch_layout.nb_channels);
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  if (swr_alloc_set_opts2(&s.resampler, &stereo, AV_SAMPLE_FMT_S16, kSampleRate,
                          &s.codec->ch_layout, s.codec->sample_fmt, s.codec->sample_rate, 0,
                          nullptr) < 0 ||
      swr_init(s.resampler) < 0)
    throw MediaError("the audio cannot be converted");
  s.packet = av_packet_alloc();
  s.frame = av_frame_alloc();
  // A stream that yields no sound at all is as good as undecodable.
  if (!DecodeMore()) throw MediaError("the audio cannot be decoded");
}

AudioDecoder::~AudioDecoder() = default;

// Answers true once at least one converted frame was added to pending, and false only when the
// stream has ended. It takes frames out of the decoder first and feeds it a packet only when it
// asks for one.
bool AudioDecoder::DecodeMore() {
  State& s = *state_;
  s.input.AllowReads(kDecodeReadAllowance);
  while (!s.ended) {
    const int received = avcodec_receive_frame(s.codec, s.frame);
    if (received == 0) {
      // This is an upper bound that counts samples still held in the resampler, so only the frames
      // really converted are copied to pending.
      const int capacity = swr_get_out_samples(s.resampler, s.frame->nb_samples);
      std::vector<std::int16_t> converted(static_cast<std::size_t>(capacity) * kChannels);
      auto* out = reinterpret_cast<std::uint8_t*>(converted.data());
      const int frames = swr_convert(s.resampler, &out, capacity,
                                     const_cast<const std::uint8_t**>(s.frame->extended_data),
                                     s.frame->nb_samples);
      av_frame_unref(s.frame);
      if (frames > 0) {
        s.pending.insert(s.pending.end(), converted.begin(),
                         converted.begin() + static_cast<std::ptrdiff_t>(frames) * kChannels);
        return true;
      }
      // The resampler may keep a short first frame to fill its filter and give nothing back yet;
      // that is no end, so decoding goes on.
      continue;
    }
    if (received == AVERROR_EOF) {
      s.ended = true;
      break;
    }
    if (received != AVERROR(EAGAIN)) {
      s.ended = true;  // a broken stream ends where it breaks
      break;
    }
    // The decoder wants input: the next packet of the audio stream, or the end.
    SendNextPacket(s.format, s.stream, s.codec, s.packet);
  }
  return false;
}

std::size_t AudioDecoder::Read(std::span<std::int16_t> out) {
  State& s = *state_;
  // Rounded down to whole frames: room for 7 stereo samples takes 6, so left and right never swap
  // between reads.
  const std::size_t wanted = out.size() / kChannels * kChannels;
  std::size_t written = 0;
  while (written < wanted) {
    // At the end of the stream the loop stops with what it has, so a short count, down to 0, tells
    // the caller that the sound is over.
    if (s.pending.empty() && !DecodeMore()) break;
    const std::size_t count = std::min(wanted - written, s.pending.size());
    std::copy_n(s.pending.begin(), count, out.begin() + static_cast<std::ptrdiff_t>(written));
    s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<std::ptrdiff_t>(count));
    written += count;
  }
  // The result counts frames, not samples: 6 stereo samples are 3.
  return written / kChannels;
}

void AudioDecoder::Seek(double seconds) {
  State& s = *state_;
  const AVStream* stream = s.format->streams[s.stream];
  // Seconds become the stream's own units: 1.5 s at a time base of 1/1000 is 1500.
  const auto timestamp = static_cast<std::int64_t>(seconds / av_q2d(stream->time_base));
  s.input.AllowReads(kDecodeReadAllowance);
  // The backward flag picks a point at or before the time, so sound may start slightly early but
  // the requested moment is not skipped.
  av_seek_frame(s.format, s.stream, std::max<std::int64_t>(timestamp, 0), AVSEEK_FLAG_BACKWARD);
  // The decoder, the resampler and the queue each hold sound from the old position, so all three
  // are emptied. The flush also lets a decoder that reached its end take packets again, as
  // clearing ended does for DecodeMore.
  avcodec_flush_buffers(s.codec);
  swr_init(s.resampler);
  s.pending.clear();
  s.ended = false;
}

double AudioDecoder::Duration() const {
  const State& s = *state_;
  const AVStream* stream = s.format->streams[s.stream];
  // The stream's own length is preferred; the container's, in microseconds, is the fallback, so
  // 2500000 gives 2.5. A result of 0 can mean that neither is known.
  if (stream->duration != AV_NOPTS_VALUE)
    return static_cast<double>(stream->duration) * av_q2d(stream->time_base);
  if (s.format->duration != AV_NOPTS_VALUE)
    return static_cast<double>(s.format->duration) / AV_TIME_BASE;
  return 0.0;
}

}  // namespace Platform
