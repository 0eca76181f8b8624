// The race map's 640 x 480 billboard video played into its frame texture by the video component
// (decode, conversion into the texture's texels, the upload to GL), against FFmpeg decoding the
// same file alone in the same process with the same decoder settings. Each iteration runs the
// whole video both ways; the counters give milliseconds per frame of each and their ratio.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <chrono>
#include <memory>
#include <string>

#include "Framework/SarvoScreen.h"
#include "Framework/SarvoVideo.h"
#include "Platform/App/Application.h"
#include "Platform/Files/FileText.h"
#include "Platform/Gfx/GfxTexture.h"
#include "Platform/Media/MediaInput.h"

namespace {

const std::string kVideoFile = std::string(ZINDAR_RUN_DIR) + "Videos/Billboard.avi";

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Every frame of the file decoded by FFmpeg alone, one thread, nothing done with the frames;
// answers the frames decoded.
int DecodeWithFFmpeg(const std::string& bytes) {
  Platform::MediaInput input(bytes);
  AVFormatContext* format = input.Format();
  const AVCodec* decoder = nullptr;
  const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  codec->thread_count = 1;
  avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
  avcodec_open2(codec, decoder, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  int frames = 0;
  bool flushed = false;
  for (;;) {
    const int received = avcodec_receive_frame(codec, frame);
    if (received == 0) {
      ++frames;
      av_frame_unref(frame);
      continue;
    }
    if (received != AVERROR(EAGAIN) || flushed) break;
    if (av_read_frame(format, packet) < 0) {
      avcodec_send_packet(codec, nullptr);
      flushed = true;
    } else {
      if (packet->stream_index == stream) avcodec_send_packet(codec, packet);
      av_packet_unref(packet);
    }
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  return frames;
}

void VideoIntoTextureAgainstFFmpegDecode(benchmark::State& state) {
  const std::optional<std::string> bytes = Platform::ReadWholeFile(kVideoFile);
  if (!bytes) {
    state.SkipWithError("the generated billboard video is missing");
    return;
  }
  Platform::Form form("video bench", 64, 48);
  TSarvoScreen screen(&form, Platform::GfxSystem::Create());
  screen.Width = 64;
  screen.Height = 48;
  screen.Initialize();
  double decodeSeconds = 0, playSeconds = 0;
  std::int64_t decodeFrames = 0, playFrames = 0;
  for (auto _ : state) {
    const double decodeStart = Seconds();
    decodeFrames += DecodeWithFFmpeg(*bytes);
    const double playStart = Seconds();
    decodeSeconds += playStart - decodeStart;

    // The component reads the file itself; the clock moves one video frame per update, and
    // asking the texture for its GL name sends the changed texels to GL.
    TSarvoVideo video(&form);
    double clock = 0;
    video.SetClock([&clock] { return clock; });
    video.Open(kVideoFile);
    video.Play();
    const double frameTime = 1.0 / 25;
    while (video.Playing()) {
      video.UpdateFrame();
      if (Platform::GfxTexture* texture = video.FrameTexture()) benchmark::DoNotOptimize(texture->GlName());
      clock += frameTime;
    }
    playFrames += video.UploadedFrames();
    playSeconds += Seconds() - playStart;
  }
  const double decodeMs = decodeSeconds * 1000 / static_cast<double>(decodeFrames);
  const double playMs = playSeconds * 1000 / static_cast<double>(playFrames);
  state.counters["ffmpeg_decode_ms_per_frame"] = decodeMs;
  state.counters["into_texture_ms_per_frame"] = playMs;
  state.counters["ratio"] = playMs / decodeMs;
  state.counters["frames"] = static_cast<double>(playFrames / state.iterations());
}

BENCHMARK(VideoIntoTextureAgainstFFmpegDecode)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
