// At 120 beats a minute a beat is half a second and each chord holds one bar of four beats; the
// eight bars play the progression twice. Every note dies away inside its own step, so the end
// runs into the start without a click.
#include "MusicSynth.h"

#include <cmath>

namespace DataGen {

namespace {

constexpr float kTwoPi = 2 * 3.14159265f;
constexpr float kBeat = 0.5f;
constexpr int kBars = 8;
constexpr int kSampleRate = 22050;

// MIDI note numbers: each chord's root for the bass and its three tones for the arpeggio.
struct Chord {
  int root;
  int tones[3];
};
constexpr Chord kProgression[4] = {
    {45, {57, 60, 64}},  // A minor
    {41, {57, 60, 65}},  // F major
    {48, {55, 60, 64}},  // C major
    {43, {55, 59, 62}},  // G major
};

float Hertz(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

// A few harmonics, softer as they rise: a round, slightly buzzy tone.
float Harmonics(float hertz, float t, int count) {
  float value = 0;
  for (int k = 1; k <= count; ++k)
    value += std::sin(kTwoPi * hertz * static_cast<float>(k) * t) / static_cast<float>(k);
  return value;
}

// The time since the start of the current step of the given length, and the step's number.
float InStep(float t, float step, int& index) {
  index = static_cast<int>(t / step);
  return t - static_cast<float>(index) * step;
}

}  // namespace

PcmSound ThemeMusic() {
  NoiseSource noise(909);
  return SynthesizeSound(kBars * 4 * kBeat, kSampleRate, [&noise](float t) {
    const float white = noise.Next();
    int bar = 0;
    InStep(t, 4 * kBeat, bar);
    const Chord& chord = kProgression[bar % 4];

    int eighth = 0;
    const float inEighth = InStep(t, kBeat / 2, eighth);
    const int bassNote = chord.root + (eighth % 4 == 3 ? 12 : 0);
    const float bass = 0.30f * Harmonics(Hertz(bassNote), inEighth, 4) *
                       ExponentialDecay(inEighth, 0.09f) * std::min(1.0f, inEighth / 0.004f);

    int sixteenth = 0;
    const float inSixteenth = InStep(t, kBeat / 4, sixteenth);
    const int arpNote = chord.tones[sixteenth % 3] + 12 * (sixteenth % 8 >= 4 ? 1 : 0);
    const float arp = 0.12f * Harmonics(Hertz(arpNote), inSixteenth, 3) *
                      ExponentialDecay(inSixteenth, 0.05f) * std::min(1.0f, inSixteenth / 0.003f);

    int beat = 0;
    const float inBar = InStep(t, 4 * kBeat, beat);
    const float swell = std::sin(3.14159265f * inBar / (4 * kBeat));
    float pad = 0;
    for (const int tone : chord.tones) pad += std::sin(kTwoPi * Hertz(tone - 12) * t);
    pad *= 0.05f * swell;

    const float inBeat = InStep(t, kBeat, beat);
    const bool backBeat = beat % 2 == 1;
    // The kick's pitch falls from 140 to 50 Hz as it dies away.
    const float kickHertz = 50 + 90 * ExponentialDecay(inBeat, 0.03f);
    const float kick =
        backBeat ? 0.0f
                 : 0.55f * std::sin(kTwoPi * kickHertz * inBeat) * ExponentialDecay(inBeat, 0.12f);
    const float snare = backBeat ? 0.28f * white * ExponentialDecay(inBeat, 0.06f) : 0.0f;
    const float hat = 0.06f * white * ExponentialDecay(inEighth, 0.012f);
    return 0.65f * (bass + arp + pad + kick + snare + hat);  // headroom for the peaks
  });
}

}  // namespace DataGen
