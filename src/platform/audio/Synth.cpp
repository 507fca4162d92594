/*
 * Renders tones and filtered noise into a float buffer and turns the result into 16-bit samples.
 * AddTone and AddNoise walk their note sample by sample, shape it with Envelope and mix it in
 * through Buffer::Add, so notes can overlap and be added in any order. The sums may pass 1 on the
 * way, because Finish comes last and scales the whole buffer by its loudest sample. A note running
 * past the end wraps round in a loop and is cut off in a one-shot.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Math.h"

namespace eng::synth {

Buffer::Buffer(float seconds, bool loop_, int rate_)
    : s(size_t(std::max(1.0f, seconds * float(rate_)))), rate(rate_), loop(loop_) {}

void Buffer::Add(long i, float v) {
    long n = long(s.size());
    if (loop) {
        // A C++ remainder keeps its sign: with n = 100, index 250 lands on 50, while -3 stays -3
        // and needs n added to reach 97.
        i %= n;
        if (i < 0) i += n;
    } else if (i < 0 || i >= n) {
        return;
    }
    s[size_t(i)] += v;
}

float Midi(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

namespace {
float Osc(Wave w, float phase) {  // phase in cycles
    float p = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine:
            return std::sin(2 * kPi * p);
        case Wave::Triangle:
            return 4 * std::fabs(p - 0.5f) - 1;
        case Wave::Square:
            // Softened square: fewer harsh harmonics than a hard edge.
            return std::tanh(4 * std::sin(2 * kPi * p));
        case Wave::Saw: {
            float saw = 2 * p - 1;
            return 0.7f * saw + 0.3f * std::sin(2 * kPi * p);
        }
    }
    return 0;
}

float Envelope(float t, float dur, float attack, float release, bool sustain) {
    if (t < 0 || t >= dur) return 0;
    float a = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
    if (sustain) {
        float r = release > 0 ? std::min(1.0f, (dur - t) / release) : 1.0f;
        return a * r;
    }
    // Exponential decay reaching about -60 dB at the end, with a short fade to avoid a click.
    float d = std::exp(-6.9f * t / dur);
    float tail = release > 0 ? std::min(1.0f, (dur - t) / release) : 1.0f;
    return a * d * tail;
}
}  // namespace

void AddTone(Buffer& b, const Tone& t) {
    long i0 = long(t.start * float(b.rate));
    long n = long(t.dur * float(b.rate));
    double phase = 0;
    float ratio = t.f1 / t.f0;
    for (long k = 0; k < n; ++k) {
        float tt = float(k) / float(b.rate);
        // Equal times give equal pitch steps: a glide from 220 to 880 Hz passes 440 halfway.
        float f = t.f0 * std::pow(ratio, tt / t.dur);
        if (t.vibrato > 0) f *= std::pow(2.0f, t.vibrato * std::sin(2 * kPi * 5.5f * tt) / 12.0f);
        phase += f / float(b.rate);
        b.Add(i0 + k, t.amp * Envelope(tt, t.dur, t.attack, t.release, t.sustain) * Osc(t.wave, float(phase)));
    }
}

void AddNoise(Buffer& b, const Noise& nz) {
    long i0 = long(nz.start * float(b.rate));
    long n = long(nz.dur * float(b.rate));
    // The added 1 turns seed 0 into state 1; an xorshift at 0 would stay there and give no noise.
    uint32_t x = nz.seed * 2654435761u + 1;
    float y = 0;
    float c1 = nz.cutoff1 > 0 ? nz.cutoff1 : nz.cutoff;
    for (long k = 0; k < n; ++k) {
        float tt = float(k) / float(b.rate);
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        float white = float(x) / 2147483648.0f - 1.0f;
        float cut = nz.cutoff + (c1 - nz.cutoff) * (tt / nz.dur);
        // The share of the gap to the new sample that the filter closes in one step: 4000 Hz at a
        // rate of 44100 gives about 0.43, and a lower cutoff gives less.
        float alpha = 1 - std::exp(-2 * kPi * cut / float(b.rate));
        y += alpha * (white - y);
        b.Add(i0 + k, nz.amp * Envelope(tt, nz.dur, nz.attack, nz.release, nz.sustain) * y * 1.6f);
    }
}

PcmData Finish(Buffer& b, float peak) {
    // The small floor keeps a silent buffer from dividing by zero.
    float m = 1e-6f;
    for (float v : b.s) m = std::max(m, std::fabs(v));
    float g = peak / m;
    PcmData out;
    out.sampleRate = b.rate;
    out.samples.resize(b.s.size());
    for (size_t i = 0; i < b.s.size(); ++i) {
        float v = std::clamp(b.s[i] * g, -1.0f, 1.0f);
        out.samples[i] = int16_t(std::lround(v * 32767.0f));
    }
    if (!b.loop && !out.samples.empty()) {
        // One-shots end in silence: fade the last 3 ms.
        size_t fade = std::min<size_t>(out.samples.size(), size_t(b.rate) * 3 / 1000);
        // k counts back from the last sample, which becomes 0; at 44100 Hz the fade covers 132
        // samples.
        for (size_t k = 0; k < fade; ++k) {
            size_t i = out.samples.size() - 1 - k;
            out.samples[i] = int16_t(float(out.samples[i]) * float(k) / float(fade));
        }
    }
    return out;
}

}  // namespace eng::synth
