/*
 * Opens the default OpenAL device with one current context, shares it among holders through a weak
 * pointer, and converts volume levels to linear gains.
 */
#include "Platform/Audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cmath>
#include <mutex>

namespace Platform {

struct AudioDevice::Handles {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
};

AudioDevice::AudioDevice() : handles_(std::make_unique<Handles>()) {
  handles_->device = alcOpenDevice(nullptr);
  if (!handles_->device) throw AudioError("No sound output device");
  handles_->context = alcCreateContext(handles_->device, nullptr);
  if (!handles_->context || !alcMakeContextCurrent(handles_->context)) {
    // The destructor does not run when the constructor throws, so whatever was opened is released
    // here.
    if (handles_->context) alcDestroyContext(handles_->context);
    alcCloseDevice(handles_->device);
    throw AudioError("The sound output device refused a context");
  }
  // Sounds are heard unpositioned: no distance attenuation anywhere.
  alDistanceModel(AL_NONE);
}

AudioDevice::~AudioDevice() {
  // A context cannot be destroyed while current, and the device closes only after its contexts are
  // gone.
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(handles_->context);
  alcCloseDevice(handles_->device);
}

int AudioDevice::VoiceLimit() const {
  ALCint mono = 0;
  ALCint stereo = 0;
  alcGetIntegerv(handles_->device, ALC_MONO_SOURCES, 1, &mono);
  alcGetIntegerv(handles_->device, ALC_STEREO_SOURCES, 1, &stereo);
  return mono + stereo;
}

std::shared_ptr<AudioDevice> AudioDevice::Shared() {
  static std::mutex guard;
  // Keeps no device open itself: the last holder's release closes it, and a later call opens a new
  // one.
  static std::weak_ptr<AudioDevice> shared;
  const std::lock_guard<std::mutex> lock(guard);
  std::shared_ptr<AudioDevice> device = shared.lock();
  if (!device) {
    device.reset(new AudioDevice());
    shared = device;
  }
  return device;
}

float GainOfHundredthsOfDecibel(int level) {
  // 2000 units make a factor of ten: 0 gives 1.0, -2000 gives 0.1; the floor gives exact silence
  // instead of 0.00001.
  if (level <= -10000) return 0.0f;
  return std::pow(10.0f, static_cast<float>(level) / 2000.0f);
}

}  // namespace Platform
