// The race map's 640 x 480 billboard video played into its frame texture by the video component
// (decode, conversion into the texture's texels, the upload to GL), against FFmpeg decoding the
// same file alone in the same process with the same decoder settings, both looping over the file.
// Each iteration runs 100 frames (the whole video) both ways, over five repetitions (the median
// is the figure to read on a shared machine). Counters, per frame:
// - ffmpeg_decode_ms_per_frame: wall time of the plain decode (one thread, so about its CPU time);
// - into_texture_ms_per_frame: wall time of the component's updates; the video decoder decodes on
//   a thread of its own, so this overlaps decoding with conversion and upload only when the
//   process has a second core (pinned to one core it is about the total CPU time below);
// - ratio: the two wall times, ours over FFmpeg's;
// - into_texture_thread_cpu_ms_per_frame: CPU time of the thread that runs the updates (the game
//   thread: waiting for the decoder, conversion, upload), the decode itself not included;
// - into_texture_total_cpu_ms_per_frame: CPU time of the whole process during the updates: the
//   game thread, the decoder's thread, and any thread of the GL driver;
// - uploads_per_frame: frame texture conversions per video frame (1 when none is repeated).
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "Framework/SarvoScreen.h"
#include "Framework/SarvoVideo.h"
#include "Platform/App/Application.h"
#include "Platform/Files/ReadOnlyFile.h"
#include "Platform/Gfx/GfxTexture.h"
#include "Platform/Media/MediaInput.h"
#include "Support/ThreadCpuTime.h"

namespace {

const std::string kVideoFile = std::string(ZINDAR_RUN_DIR) + "Videos/Billboard.avi";

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The file decoded by FFmpeg alone, one thread, nothing done with the frames, starting again
// at the end of the stream as a looped video does.
class PlainDecoder {
 public:
  explicit PlainDecoder(Platform::ReadOnlyFile file)
      : input_(std::move(file)), format_(input_.Format()) {
    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    codec_ = avcodec_alloc_context3(decoder);
    codec_->thread_count = 1;
    avcodec_parameters_to_context(codec_, format_->streams[stream_]->codecpar);
    avcodec_open2(codec_, decoder, nullptr);
  }
  ~PlainDecoder() {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
  }

  void DecodeFrame() {
    for (;;) {
      const int received = avcodec_receive_frame(codec_, frame_);
      if (received == 0) {
        av_frame_unref(frame_);
        return;
      }
      if (received != AVERROR(EAGAIN) || flushed_) {
        av_seek_frame(format_, stream_, 0, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec_);
        flushed_ = false;
      } else if (av_read_frame(format_, packet_) < 0) {
        avcodec_send_packet(codec_, nullptr);
        flushed_ = true;
      } else {
        if (packet_->stream_index == stream_) avcodec_send_packet(codec_, packet_);
        av_packet_unref(packet_);
      }
    }
  }

 private:
  Platform::MediaInput input_;
  AVFormatContext* format_;
  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = av_packet_alloc();
  AVFrame* frame_ = av_frame_alloc();
  int stream_ = -1;
  bool flushed_ = false;
};

void VideoIntoTextureAgainstFFmpegDecode(benchmark::State& state) {
  std::optional<Platform::ReadOnlyFile> file = Platform::ReadOnlyFile::Open(kVideoFile);
  if (!file) {
    state.SkipWithError("the generated billboard video is missing");
    return;
  }
  Platform::Form form("video bench", 64, 48);
  TSarvoScreen screen(&form, Platform::GfxSystem::Create());
  screen.Width = 64;
  screen.Height = 48;
  screen.Initialize();
  PlainDecoder plain(std::move(*file));
  // The component plays the file looped; its clock moves one video frame per update, and asking
  // the texture for its GL name sends the changed texels to GL.
  TSarvoVideo video(&form);
  double clock = 0;
  video.SetClock([&clock] { return clock; });
  video.Open(kVideoFile);
  video.Looped = true;
  video.Play();
  const double frameTime = 1.0 / 25;
  constexpr int kFramesPerIteration = 100;
  double decodeSeconds = 0, playSeconds = 0, playThreadCpu = 0, playProcessCpu = 0;
  const std::int64_t uploadedBefore = video.UploadedFrames();
  for (auto _ : state) {
    const double decodeStart = Seconds();
    for (int frame = 0; frame < kFramesPerIteration; ++frame) plain.DecodeFrame();
    const double playStart = Seconds();
    const double threadCpuStart = ZindarBench::ThreadCpuSeconds();
    const double processCpuStart = ZindarBench::ProcessCpuSeconds();
    decodeSeconds += playStart - decodeStart;
    for (int frame = 0; frame < kFramesPerIteration; ++frame) {
      video.UpdateFrame();
      benchmark::DoNotOptimize(video.FrameTexture()->GlName());
      clock += frameTime;
    }
    playSeconds += Seconds() - playStart;
    playThreadCpu += ZindarBench::ThreadCpuSeconds() - threadCpuStart;
    playProcessCpu += ZindarBench::ProcessCpuSeconds() - processCpuStart;
  }
  const double frames = static_cast<double>(state.iterations()) * kFramesPerIteration;
  const double decodeMs = decodeSeconds * 1000 / frames;
  const double playMs = playSeconds * 1000 / frames;
  state.counters["ffmpeg_decode_ms_per_frame"] = decodeMs;
  state.counters["into_texture_ms_per_frame"] = playMs;
  state.counters["ratio"] = playMs / decodeMs;
  state.counters["into_texture_thread_cpu_ms_per_frame"] = playThreadCpu * 1000 / frames;
  state.counters["into_texture_total_cpu_ms_per_frame"] = playProcessCpu * 1000 / frames;
  state.counters["uploads_per_frame"] =
      static_cast<double>(video.UploadedFrames() - uploadedBefore) / frames;
}

BENCHMARK(VideoIntoTextureAgainstFFmpegDecode)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
