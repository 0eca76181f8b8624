/*
 * Copies one PCM sound into an OpenAL buffer, ties that buffer to a source of its own, and
 * afterwards steers only the source. The constructor either ends with both objects made or deletes
 * what it has made and throws, because the destructor does not run after a throwing constructor.
 * The voice holds a share of the output, and members are released after the destructor's body, so
 * the device outlasts both deletions.
 */
#include "Platform/Audio/AudioVoice.h"

#include <AL/al.h>

#include <climits>
#include <string>

namespace Platform {

namespace {

ALenum OpenAlFormat(const PcmFormat& format) {
  if (format.channels == 1 && format.bitsPerSample == 8) return AL_FORMAT_MONO8;
  if (format.channels == 1 && format.bitsPerSample == 16) return AL_FORMAT_MONO16;
  if (format.channels == 2 && format.bitsPerSample == 8) return AL_FORMAT_STEREO8;
  if (format.channels == 2 && format.bitsPerSample == 16) return AL_FORMAT_STEREO16;
  return AL_NONE;
}

}  // namespace

AudioVoice::AudioVoice(std::shared_ptr<AudioDevice> output, const PcmFormat& format,
                       std::span<const std::uint8_t> samples)
    : output_(std::move(output)), sampleRate_(format.sampleRate), frequency_(format.sampleRate) {
  const ALenum alFormat = OpenAlFormat(format);
  // Bytes of one frame, a sample for each channel: 16-bit stereo gives 2 * 2 = 4, so 1003 bytes of
  // samples are cut to 1000.
  const auto frameBytes = static_cast<std::size_t>(format.channels * (format.bitsPerSample / 8));
  if (alFormat == AL_NONE || format.sampleRate == 0) throw AudioError("Unsupported sound format");
  // OpenAL takes whole frames only.
  const std::size_t usable = frameBytes ? samples.size() / frameBytes * frameBytes : 0;
  if (usable > static_cast<std::size_t>(INT_MAX)) throw AudioError("The sound is too long");
  // Reading the error also clears it; one left by an earlier call would otherwise be blamed on the
  // calls below.
  alGetError();
  alGenBuffers(1, &buffer_);
  alBufferData(buffer_, alFormat, samples.data(), static_cast<ALsizei>(usable),
               static_cast<ALsizei>(format.sampleRate));
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer_);
    throw AudioError("The sound output refused the sound's samples");
  }
  alGenSources(1, &source_);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer_);
    throw AudioError("The sound output has no voice left: it plays " +
                     std::to_string(output_->VoiceLimit()) + " sounds and songs at most");
  }
  alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_));
  alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteSources(1, &source_);
    alDeleteBuffers(1, &buffer_);
    throw AudioError("The sound output refused a sound buffer");
  }
  sampleBytes_ = usable;
}

AudioVoice::~AudioVoice() {
  // The source goes first, since OpenAL refuses to delete a buffer that is still attached to a
  // source.
  alDeleteSources(1, &source_);
  alDeleteBuffers(1, &buffer_);
}

void AudioVoice::Play(bool looped) {
  alSourceStop(source_);
  alSourceRewind(source_);
  alSourcei(source_, AL_LOOPING, looped ? AL_TRUE : AL_FALSE);
  alSourcePlay(source_);
}

void AudioVoice::Stop() { alSourceStop(source_); }

bool AudioVoice::IsPlaying() const {
  ALint state = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void AudioVoice::SetGain(float gain) { alSourcef(source_, AL_GAIN, gain); }

void AudioVoice::SetFrequency(unsigned samplesPerSecond) {
  frequency_ = samplesPerSecond;
  // Pitch is a ratio to the recorded rate: a 22050 sound set to 44100 gets 2.0 and lasts half as
  // long. The constructor refuses a rate of 0, so the division is defined.
  alSourcef(source_, AL_PITCH,
            static_cast<float>(samplesPerSecond) / static_cast<float>(sampleRate_));
}

}  // namespace Platform
