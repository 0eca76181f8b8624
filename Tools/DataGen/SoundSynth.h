// Building blocks of the generated sounds: mono 16-bit PCM made from a function of time,
// deterministic white noise and envelopes.
// Depends on nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace DataGen {

struct PcmSound {
  int sampleRate = 22050;
  std::vector<std::int16_t> samples;  // mono
};

// seconds of sound whose value at time t (seconds) is sample(t), in [-1, 1] (clamped).
PcmSound SynthesizeSound(float seconds, int sampleRate,
                         const std::function<float(float t)>& sample);

// Reproducible white noise in [-1, 1]: the same sequence for the same seed.
class NoiseSource {
 public:
  explicit NoiseSource(std::uint32_t seed) : state_(seed) {}
  float Next();

 private:
  std::uint32_t state_;
};

// 1 at t = 0 falling by e every timeConstant seconds.
float ExponentialDecay(float t, float timeConstant);

}  // namespace DataGen
