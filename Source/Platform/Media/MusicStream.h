// Plays a decoded audio stream through one OpenAL source, refilled by a thread of its own, so the
// music goes on while the main thread is busy (a map load). Play starts from the beginning, or
// from a given time; Stop halts and rewinds; the position counts what has been heard.
// Depends on AudioDecoder and Platform/Audio's shared output.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "Platform/Audio/AudioDevice.h"
#include "Platform/Media/AudioDecoder.h"

namespace Platform {

class MusicStream {
 public:
  MusicStream(std::shared_ptr<AudioDevice> output, std::unique_ptr<AudioDecoder> decoder);
  ~MusicStream();
  MusicStream(const MusicStream&) = delete;
  MusicStream& operator=(const MusicStream&) = delete;

  void Play() { PlayFrom(0); }
  // Starts playing from a time in seconds.
  void PlayFrom(double seconds);
  void Stop();
  // Moves to a time in seconds; a running stream goes on from there.
  void SetPosition(double seconds);
  double Position() const;
  // The file's length; a file that does not say takes the length heard once it has ended.
  double Duration() const;
  bool Running() const;
  void SetGain(float gain);
  // Linear gains of the left and the right channel, applied as the samples are queued.
  void SetChannelGains(float left, float right);

 private:
  static constexpr int kBufferCount = 4;
  static constexpr std::size_t kBufferFrames = 4096;

  void Feed();                        // the refill thread
  void QueueBuffer(unsigned buffer);  // with the lock held
  void Restart(double seconds);       // with the lock held
  void StartRun();                    // with the lock held: fills the queue and plays
  void RecycleProcessed();            // with the lock held

  std::shared_ptr<AudioDevice> output_;
  std::unique_ptr<AudioDecoder> decoder_;
  unsigned source_ = 0;
  unsigned buffers_[kBufferCount] = {};
  // The queue as a ring: which buffer each slot holds and how many frames it carries.
  unsigned queuedBuffers_[kBufferCount] = {};
  std::size_t queuedFrames_[kBufferCount] = {};
  int queueStart_ = 0;  // the oldest queued slot
  int queued_ = 0;

  mutable std::mutex lock_;
  std::condition_variable wake_;
  bool quit_ = false;
  bool running_ = false;
  bool decoderEnded_ = false;
  std::uint64_t startFrame_ = 0;   // where the current run began
  std::uint64_t heardFrames_ = 0;  // frames of buffers the source has finished in this run
  double endedLength_ = 0;         // the length heard when the file gave none
  float leftGain_ = 1, rightGain_ = 1;
  std::thread feeder_;
};

}  // namespace Platform
