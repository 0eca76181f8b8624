/*
 * Samples a function of time into 16-bit PCM and supplies the noise and decay such functions
 * combine. Samples are requested once each in rising time order, which keeps a stateful
 * NoiseSource reproducible.
 */
#include "SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace DataGen {

PcmSound SynthesizeSound(float seconds, int sampleRate,
                         const std::function<float(float t)>& sample) {
  PcmSound sound;
  sound.sampleRate = sampleRate;
  const auto count =
      static_cast<std::size_t>(std::lround(seconds * static_cast<float>(sampleRate)));
  sound.samples.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const float value =
        std::clamp(sample(static_cast<float>(i) / static_cast<float>(sampleRate)), -1.0f, 1.0f);
    sound.samples.push_back(static_cast<std::int16_t>(std::lround(value * 32767.0f)));
  }
  return sound;
}

float NoiseSource::Next() {
  // xorshift32: never reaches zero from a non-zero state.
  if (state_ == 0) state_ = 0x6D2B79F5u;
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The upper 24 bits divided by 2^23 span 0 to just under 2, so the result reaches -1 but never
  // 1.
  return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

float ExponentialDecay(float t, float timeConstant) { return std::exp(-t / timeConstant); }

}  // namespace DataGen
