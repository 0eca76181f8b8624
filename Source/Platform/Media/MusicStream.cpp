/*
 * Keeps an OpenAL source supplied with decoded samples through a ring of four buffers. PlayFrom,
 * Stop and SetPosition rebuild the queue on the caller's thread; the feeder thread then wakes at
 * short intervals, refills the buffers the source has finished and notices the end. One mutex
 * guards the decoder, the ring and the counters. The position is the run's first frame, plus the
 * frames of finished buffers, plus the source's offset into what is still queued.
 */
#include "Platform/Media/MusicStream.h"

#include <AL/al.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <vector>

namespace Platform {

namespace {

// A full queue holds 4 × 4096 frames, about 0.37 seconds, so many wakes fit in before it runs dry.
constexpr auto kRefillInterval = std::chrono::milliseconds(10);

}  // namespace

MusicStream::MusicStream(std::shared_ptr<AudioDevice> output, std::unique_ptr<AudioDecoder> decoder)
    : output_(std::move(output)), decoder_(std::move(decoder)) {
  // Clears an error left by earlier calls, so the check below sees only those made here.
  alGetError();
  alGenSources(1, &source_);
  alGenBuffers(kBufferCount, buffers_);
  alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(kBufferCount, buffers_);
    alDeleteSources(1, &source_);
    throw AudioError("The sound output refused a music stream");
  }
  // Started last, since the thread uses the source and buffers, and a constructor that throws must
  // leave no thread running.
  feeder_ = std::thread([this] { Feed(); });
}

MusicStream::~MusicStream() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    quit_ = true;
  }
  wake_.notify_all();
  // The feeder has to be gone before the source and buffers it uses are deleted.
  feeder_.join();
  alSourceStop(source_);
  // OpenAL refuses to delete a buffer still attached to a source, so the queue is detached first.
  alSourcei(source_, AL_BUFFER, 0);
  alDeleteSources(1, &source_);
  alDeleteBuffers(kBufferCount, buffers_);
}

void MusicStream::PlayFrom(double seconds) {
  const std::lock_guard<std::mutex> hold(lock_);
  Restart(std::max(seconds, 0.0));
  StartRun();
}

void MusicStream::Stop() {
  const std::lock_guard<std::mutex> hold(lock_);
  running_ = false;
  Restart(0);
}

void MusicStream::SetPosition(double seconds) {
  const std::lock_guard<std::mutex> hold(lock_);
  // A stream that has reached its end no longer counts as running, so moving it stays silent until
  // the next PlayFrom.
  const bool wasRunning = running_;
  Restart(std::max(seconds, 0.0));
  if (wasRunning) StartRun();
}

void MusicStream::StartRun() {
  running_ = true;
  for (int i = 0; i < kBufferCount && !decoderEnded_; ++i) QueueBuffer(buffers_[i]);
  alSourcePlay(source_);
  wake_.notify_all();
}

// Drops whatever is queued and has the decoder go on from the given time.
void MusicStream::Restart(double seconds) {
  // Stopping comes first because OpenAL does not let the buffer of a playing source be changed;
  // setting it to 0 then drops the whole queue, and the ring is emptied to match.
  alSourceStop(source_);
  alSourcei(source_, AL_BUFFER, 0);
  queueStart_ = 0;
  queued_ = 0;
  decoder_->Seek(seconds);
  decoderEnded_ = false;
  // 1.5 seconds becomes frame 66150.
  startFrame_ = static_cast<std::uint64_t>(std::llround(seconds * AudioDecoder::kSampleRate));
  heardFrames_ = 0;
}

void MusicStream::QueueBuffer(unsigned buffer) {
  std::vector<std::int16_t> samples(kBufferFrames * AudioDecoder::kChannels);
  const std::size_t frames = decoder_->Read(samples);
  // The buffer stays out of the queue, which then shrinks until Feed finds it empty.
  if (frames == 0) {
    decoderEnded_ = true;
    return;
  }
  if (leftGain_ != 1 || rightGain_ != 1) {
    for (std::size_t i = 0; i < frames * 2; ++i) {
      const float gain = i % 2 == 0 ? leftGain_ : rightGain_;
      samples[i] = static_cast<std::int16_t>(std::lround(static_cast<float>(samples[i]) * gain));
    }
  }
  alBufferData(buffer, AL_FORMAT_STEREO16, samples.data(),
               static_cast<ALsizei>(frames * AudioDecoder::kChannels * sizeof(std::int16_t)),
               AudioDecoder::kSampleRate);
  alSourceQueueBuffers(source_, 1, &buffer);
  // The first free slot, wrapping round: with queueStart_ 3 and 2 queued, it is slot 1.
  const int slot = (queueStart_ + queued_) % kBufferCount;
  queuedBuffers_[slot] = buffer;
  queuedFrames_[slot] = frames;
  ++queued_;
}

void MusicStream::RecycleProcessed() {
  ALint processed = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0 && queued_ > 0; --processed) {
    unsigned buffer = 0;
    alSourceUnqueueBuffers(source_, 1, &buffer);
    // OpenAL returns buffers in the order they were queued, so the oldest slot's count belongs to
    // this one. The slot must be released before QueueBuffer, which needs a free one when the ring
    // was full.
    heardFrames_ += queuedFrames_[queueStart_];
    queueStart_ = (queueStart_ + 1) % kBufferCount;
    --queued_;
    if (!decoderEnded_) QueueBuffer(buffer);
  }
}

void MusicStream::Feed() {
  // Held through each pass, decoding included, and released only inside wait_for, so a caller's
  // method may wait for a decode.
  std::unique_lock<std::mutex> hold(lock_);
  while (!quit_) {
    if (running_) {
      try {
        RecycleProcessed();
      } catch (const std::exception&) {
        decoderEnded_ = true;  // no memory for the next samples: the song ends with what is queued
      }
      ALint state = AL_STOPPED;
      alGetSourcei(source_, AL_SOURCE_STATE, &state);
      if (queued_ == 0 && decoderEnded_) {
        running_ = false;  // the end: everything queued has been heard
        // A run begun at frame 44100 that played 88200 more gives a length of 3 seconds.
        endedLength_ = static_cast<double>(startFrame_ + heardFrames_) / AudioDecoder::kSampleRate;
      } else if (state != AL_PLAYING && queued_ > 0) {
        alSourcePlay(source_);  // the queue ran dry while the decoder was slow
      }
    }
    wake_.wait_for(hold, kRefillInterval);
  }
}

double MusicStream::Position() const {
  const std::lock_guard<std::mutex> hold(lock_);
  // At the end the position is the whole length, even where the decoder gave a little less.
  if (!running_ && decoderEnded_ && queued_ == 0)
    return std::max(static_cast<double>(startFrame_ + heardFrames_) / AudioDecoder::kSampleRate,
                    decoder_->Duration());
  // The offset counts from the start of the oldest buffer still queued, including finished ones
  // not yet recycled, so nothing is counted twice: 8192 heard frames and an offset of 1000 make
  // frame 9192.
  ALint offset = 0;
  if (running_) alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
  return static_cast<double>(startFrame_ + heardFrames_ + static_cast<std::uint64_t>(offset)) /
         AudioDecoder::kSampleRate;
}

double MusicStream::Duration() const {
  const std::lock_guard<std::mutex> hold(lock_);
  const double known = decoder_->Duration();
  // Stays 0 for a file without a length until a run has reached its end.
  return known > 0 ? known : endedLength_;
}

bool MusicStream::Running() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return running_;
}

// Takes no lock, as it changes no state shared with the feeder; the source applies the gain to
// buffers already queued too.
void MusicStream::SetGain(float gain) { alSourcef(source_, AL_GAIN, gain); }

// Buffers already queued keep their old gains, so a change is heard only once they have played, up
// to about 0.37 seconds later.
void MusicStream::SetChannelGains(float left, float right) {
  const std::lock_guard<std::mutex> hold(lock_);
  leftGain_ = left;
  rightGain_ = right;
}

}  // namespace Platform
