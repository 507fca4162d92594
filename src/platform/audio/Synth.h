#pragma once
// A small synthesiser for the clips: oscillators, noise, envelopes and a one-pole filter
// writing into a float buffer, then normalised to 16 bits. Loops write their note tails around
// the end of the buffer, so the seam is seamless.

#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace eng::synth {

enum class Wave { Sine, Triangle, Square, Saw };

struct Buffer {
    explicit Buffer(float seconds, bool loop = false, int rate = 44100);
    std::vector<float> s;
    int rate;
    bool loop;
    float seconds() const { return float(s.size()) / float(rate); }
    void Add(long index, float v);
};

// A tone from f0 to f1 Hz (exponential glide), with attack and exponential decay to silence at
// the end of `dur`; `sustain` 1 holds the level and fades only over the last `release` seconds.
struct Tone {
    float start = 0, dur = 0.1f;
    float f0 = 440, f1 = 440;
    float amp = 0.5f;
    Wave wave = Wave::Sine;
    float attack = 0.005f;
    float release = 0.05f;
    bool sustain = false;
    float vibrato = 0;  // depth in semitones at 5.5 Hz
};
void AddTone(Buffer& b, const Tone& t);

// Noise through a low-pass at `cutoff` Hz (sweeping to cutoff1), shaped like a tone.
struct Noise {
    float start = 0, dur = 0.1f;
    float amp = 0.5f;
    float cutoff = 4000, cutoff1 = -1;
    float attack = 0.002f;
    float release = 0.05f;
    bool sustain = false;
    uint32_t seed = 1;
};
void AddNoise(Buffer& b, const Noise& n);

float Midi(float note);  // frequency of a MIDI note number (69 = A 440)
// Scales to `peak` and converts to 16 bits; a one-shot ends with a 3 ms fade.
PcmData Finish(Buffer& b, float peak);

}  // namespace eng::synth
