/*
 * Synthesises the game's clips and registers each by name with its length and a pointer to its
 * recipe. A recipe makes a Buffer of the clip's length, layers tones and noise into it and returns
 * it through Finish. Effects are short lists of layers, while the four songs place notes on a time
 * grid worked out from their Song's tempo. The recipes share no changing state, and noise seeds
 * are constants or come from loop counters. A clip's length is written both in its recipe and in
 * RegisterGameSounds, so the two must be changed together.
 */
#include "ui/GameSounds.h"

#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"
#include "platform/math/Math.h"

namespace game {

namespace {
using eng::kPi;
using eng::PcmData;
using namespace eng::synth;

// The game has no sound files: every clip is synthesised from one of these recipes.

// ---- effects: short, distinct, soft at the edges ----

PcmData Btn() {  // a light tick
    Buffer b(0.06f);
    AddTone(b, {.dur = 0.05f, .f0 = 1400, .f1 = 1100, .amp = 0.6f, .attack = 0.001f, .release = 0.01f});
    // A quieter layer an octave above the first, gone 0.02 s sooner, brightens only the start of
    // the tick.
    AddTone(b, {.dur = 0.03f, .f0 = 2800, .f1 = 2600, .amp = 0.15f, .attack = 0.001f, .release = 0.01f});
    return Finish(b, 0.7f);
}

PcmData Coin() {  // two bright steps up
    Buffer b(0.22f);
    AddTone(b, {.dur = 0.07f, .f0 = Midi(83), .f1 = Midi(83), .amp = 0.5f, .wave = Wave::Square, .release = 0.01f});
    // The second step starts 0.01 s before the first ends, which covers the first one's release,
    // and it ends exactly at the buffer's 0.22 s.
    AddTone(b, {.start = 0.06f, .dur = 0.16f, .f0 = Midi(88), .f1 = Midi(88), .amp = 0.5f, .wave = Wave::Square});
    return Finish(b, 0.6f);
}

PcmData CollectMoney() {  // three coins in a row
    Buffer b(0.36f);
    // Notes start 0.09 s apart but last 0.14 s, so neighbours overlap. The last runs from 0.18 to
    // 0.32 s, inside the 0.36 s buffer.
    for (int i = 0; i < 3; ++i)
        AddTone(b, {.start = 0.09f * float(i),
                    .dur = 0.14f,
                    .f0 = Midi(84.0f + 4.0f * float(i)),
                    .f1 = Midi(84.0f + 4.0f * float(i)),
                    .amp = 0.45f,
                    .wave = Wave::Square});
    return Finish(b, 0.6f);
}

// The noise burst shared by the shots, knocks and hits. Its cutoff ends at 0.3 of where it starts,
// for example 5000 down to 1500, so the burst grows duller as it dies.
Noise Crack(float start, float dur, float cutoff, float amp, uint32_t seed) {
    return {.start = start, .dur = dur, .amp = amp, .cutoff = cutoff, .cutoff1 = cutoff * 0.3f, .seed = seed};
}

PcmData Rifle() {  // a short crack with a body
    Buffer b(0.12f);
    AddNoise(b, Crack(0, 0.1f, 5000, 0.8f, 11));
    AddTone(b, {.dur = 0.08f, .f0 = 180, .f1 = 70, .amp = 0.6f, .attack = 0.001f});
    return Finish(b, 0.8f);
}

PcmData RifleLoop() {  // automatic fire, 12 shots a second; the loop is 8 shots
    // The length is exactly eight shot intervals, so the first shot of the next round falls 1/12 s
    // after the last one of this round. Changing the rate or the number of shots means changing
    // this length, the loop below and the registered length.
    Buffer b(8.0f / 12.0f, true);
    for (int i = 0; i < 8; ++i) {
        float t = float(i) / 12.0f;
        // The cutoff cycles through 4500, 4800 and 5100 and the seed differs per shot, so the
        // eight shots do not sound like one sample repeated. The last burst ends at about 0.65 s,
        // before the loop's 0.67 s.
        AddNoise(b, Crack(t, 0.07f, 4500 + 300.0f * float(i % 3), 0.7f, 20u + uint32_t(i)));
        AddTone(b, {.start = t, .dur = 0.06f, .f0 = 170, .f1 = 70, .amp = 0.5f, .attack = 0.001f});
    }
    return Finish(b, 0.8f);
}

PcmData FlameLoop() {  // a steady roar that breathes
    // Noise does not repeat by itself: make it longer and fade its tail into its head.
    const float length = 1.2f, fade = 0.15f;
    Buffer raw(length + fade);
    // Both layers hold a flat level, with no attack or release, because a fade here would be heard
    // as a dip at the loop's seam.
    AddNoise(raw,
             {.dur = length + fade, .amp = 0.6f, .cutoff = 900, .attack = 0, .release = 0, .sustain = true, .seed = 7});
    AddNoise(
        raw,
        {.dur = length + fade, .amp = 0.25f, .cutoff = 2500, .attack = 0, .release = 0, .sustain = true, .seed = 8});
    Buffer b(length, true);
    // n is the loop's length in samples and f the length of the crossfade, both at the buffer's
    // own rate.
    size_t n = b.s.size(), f = size_t(fade * float(b.rate));
    for (size_t i = 0; i < n; ++i) b.s[i] = raw.s[i];
    // The size test guards the read of raw.s[n + i], since rounding seconds to samples may leave
    // the tail a little shorter than f.
    for (size_t i = 0; i < f && n + i < raw.s.size(); ++i) {
        float w = float(i) / float(f);
        // At i = 0 the weight is 0, so the loop opens with raw.s[n], the very sample that follows
        // its last one, raw.s[n - 1], and the seam is continuous. By the end of the fade the head
        // is back to its own noise.
        b.s[i] = raw.s[i] * w + raw.s[n + i] * (1 - w);
    }
    // A slow swell, whole cycles over the loop so the seam does not show.
    for (size_t i = 0; i < n; ++i) b.s[i] *= 0.8f + 0.2f * std::sin(2 * kPi * 2.0f * float(i) / float(n));
    return Finish(b, 0.7f);
}

PcmData ShootGun() {  // a heavy blast
    Buffer b(0.3f);
    AddNoise(b, Crack(0, 0.25f, 3500, 0.9f, 31));
    AddTone(b, {.dur = 0.2f, .f0 = 110, .f1 = 45, .amp = 0.8f, .attack = 0.001f});
    return Finish(b, 0.85f);
}

PcmData ShootPistol() {
    Buffer b(0.09f);
    AddNoise(b, Crack(0, 0.07f, 6500, 0.7f, 41));
    AddTone(b, {.dur = 0.05f, .f0 = 260, .f1 = 120, .amp = 0.4f, .attack = 0.001f});
    return Finish(b, 0.75f);
}

PcmData ShootLaser() {  // a falling zap
    Buffer b(0.2f);
    AddTone(b, {.dur = 0.18f, .f0 = 1600, .f1 = 320, .amp = 0.5f, .wave = Wave::Saw, .attack = 0.002f});
    // A sine 10 Hz above the saw at both ends of the fall, so the two drift against each other and
    // thicken the zap.
    AddTone(b, {.dur = 0.18f, .f0 = 1610, .f1 = 330, .amp = 0.3f, .wave = Wave::Sine, .attack = 0.002f});
    return Finish(b, 0.6f);
}

PcmData ShootRocket() {  // a rising whoosh
    Buffer b(0.45f);
    // The cutoff rises here, from 400 to 3000, where Crack's falls; this gives the whoosh its
    // lift.
    AddNoise(b, {.dur = 0.45f,
                 .amp = 0.8f,
                 .cutoff = 400,
                 .cutoff1 = 3000,
                 .attack = 0.05f,
                 .release = 0.15f,
                 .sustain = true,
                 .seed = 51});
    AddTone(b, {.dur = 0.12f, .f0 = 120, .f1 = 60, .amp = 0.5f, .attack = 0.001f});
    return Finish(b, 0.7f);
}

PcmData ShootTail() {  // a soft pop
    Buffer b(0.1f);
    AddTone(b, {.dur = 0.09f, .f0 = 420, .f1 = 200, .amp = 0.6f, .attack = 0.001f});
    AddNoise(b, Crack(0, 0.03f, 3000, 0.2f, 61));
    return Finish(b, 0.6f);
}

PcmData Explosion() {  // a deep boom that rolls off
    Buffer b(0.9f);
    AddNoise(b, {.dur = 0.85f, .amp = 1.0f, .cutoff = 1400, .cutoff1 = 150, .attack = 0.002f, .seed = 71});
    AddTone(b, {.dur = 0.7f, .f0 = 75, .f1 = 28, .amp = 0.9f, .attack = 0.002f});
    return Finish(b, 0.9f);
}

PcmData FightStart() {  // a horn call rising over three notes
    Buffer b(0.75f);
    float notes[] = {57, 62, 69};
    // Notes start every 0.15 s. The last is held for 0.45 s and has the vibrato, ending at 0.3 +
    // 0.45 = 0.75 s, the buffer's length.
    for (int i = 0; i < 3; ++i) {
        float f = Midi(notes[i]);
        float dur = i == 2 ? 0.45f : 0.16f;
        Tone t{.start = 0.15f * float(i),
               .dur = dur,
               .f0 = f,
               .f1 = f,
               .amp = 0.4f,
               .wave = Wave::Saw,
               .attack = 0.02f,
               .release = 0.08f,
               .sustain = true,
               .vibrato = i == 2 ? 0.15f : 0};
        AddTone(b, t);
        // The same tone is reused a fifth higher and quieter, so timing and envelope match the
        // note it doubles.
        t.f0 = t.f1 = f * 1.5f, t.amp = 0.15f;
        AddTone(b, t);
    }
    return Finish(b, 0.7f);
}

PcmData Injured() {  // a falling grunt
    Buffer b(0.25f);
    AddTone(b, {.dur = 0.22f, .f0 = 330, .f1 = 150, .amp = 0.6f, .wave = Wave::Square, .attack = 0.004f});
    AddNoise(b, Crack(0, 0.06f, 1500, 0.25f, 81));
    return Finish(b, 0.65f);
}

// The pitch sinks by a fifth of its value, for example from 190 to 152 Hz, which makes a short
// thump rather than a note.
Tone Knock(float start, float f) {
    return {.start = start, .dur = 0.12f, .f0 = f, .f1 = f * 0.8f, .amp = 0.7f, .attack = 0.001f};
}

PcmData Door() {  // two knocks on wood
    Buffer b(0.3f);
    AddTone(b, Knock(0, 190));
    AddNoise(b, Crack(0, 0.03f, 2500, 0.3f, 91));
    AddTone(b, Knock(0.13f, 170));
    AddNoise(b, Crack(0.13f, 0.03f, 2500, 0.3f, 92));
    return Finish(b, 0.7f);
}

PcmData DoorBroken() {  // splintering wood and a thud
    Buffer b(0.5f);
    AddNoise(b, {.dur = 0.45f, .amp = 0.9f, .cutoff = 2200, .cutoff1 = 300, .attack = 0.001f, .seed = 101});
    AddTone(b, {.dur = 0.3f, .f0 = 95, .f1 = 50, .amp = 0.8f, .attack = 0.001f});
    AddTone(b, Knock(0.08f, 140));
    return Finish(b, 0.8f);
}

PcmData DoorRepairAll() {  // three quick knocks and a chime
    Buffer b(0.8f);
    // The knocks fall in pitch, 200, 185 and 170 Hz. The third ends at 0.18 + 0.12 = 0.3 s, just
    // where the chord begins.
    for (int i = 0; i < 3; ++i) AddTone(b, Knock(0.09f * float(i), 200 - 15.0f * float(i)));
    float chord[] = {72, 76, 79};
    for (float n : chord)
        AddTone(b, {.start = 0.3f, .dur = 0.5f, .f0 = Midi(n), .f1 = Midi(n), .amp = 0.25f, .wave = Wave::Triangle});
    return Finish(b, 0.7f);
}

PcmData Victory() {  // a bright arpeggio to the octave
    Buffer b(1.0f);
    float notes[] = {60, 64, 67, 72};
    for (int i = 0; i < 4; ++i) {
        float d = i == 3 ? 0.6f : 0.22f;
        AddTone(b, {.start = 0.11f * float(i),
                    .dur = d,
                    .f0 = Midi(notes[i]),
                    .f1 = Midi(notes[i]),
                    .amp = 0.45f,
                    .wave = Wave::Triangle});
        // Twelve semitones up is the octave; this faint copy adds brightness to each note.
        AddTone(
            b,
            {.start = 0.11f * float(i), .dur = d, .f0 = Midi(notes[i] + 12), .f1 = Midi(notes[i] + 12), .amp = 0.1f});
    }
    return Finish(b, 0.65f);
}

PcmData UnlockArea() {  // a sweep up and a sparkle
    Buffer b(0.6f);
    AddTone(b, {.dur = 0.3f,
                .f0 = 300,
                .f1 = 900,
                .amp = 0.4f,
                .wave = Wave::Triangle,
                .attack = 0.01f,
                .release = 0.05f,
                .sustain = true});
    // The sparkle enters at 0.25 s, while the 0.3 s sweep is still sounding, so no gap opens
    // between them.
    float notes[] = {79, 84, 88};
    for (int i = 0; i < 3; ++i)
        AddTone(
            b,
            {.start = 0.25f + 0.07f * float(i), .dur = 0.25f, .f0 = Midi(notes[i]), .f1 = Midi(notes[i]), .amp = 0.3f});
    return Finish(b, 0.65f);
}

// ---- music: seamless loops of four bars ----

struct Song {
    // Beats per minute. The same number is repeated in the song's registration, where it sets the
    // registered length.
    float bpm;
    std::vector<std::vector<float>> chords;  // one per bar, MIDI notes of the chord
    float bars() const { return float(chords.size()); }
    float beat() const { return 60.0f / bpm; }
    // Four beats a bar: at 100 bpm a beat is 0.6 s, so four bars last 9.6 s.
    float seconds() const { return bars() * 4 * beat(); }
};

// Holds each bar's chord for the whole bar. amp applies to each note, so chords with more notes
// add up louder.
void Pads(Buffer& b, const Song& s, float amp, Wave w) {
    for (size_t bar = 0; bar < s.chords.size(); ++bar)
        for (float n : s.chords[bar])
            AddTone(b, {.start = float(bar) * 4 * s.beat(),
                        .dur = 4 * s.beat(),
                        .f0 = Midi(n),
                        .f1 = Midi(n),
                        .amp = amp,
                        .wave = w,
                        .attack = 0.25f,
                        .release = 0.4f,
                        .sustain = true,
                        .vibrato = 0.05f});
}

void Kick(Buffer& b, float t, float amp) {
    AddTone(b, {.start = t, .dur = 0.22f, .f0 = 120, .f1 = 42, .amp = amp, .attack = 0.001f});
}
// Noise for the rattle plus a short tone at half its level for the drum's body.
void Snare(Buffer& b, float t, float amp, uint32_t seed) {
    AddNoise(b,
             {.start = t, .dur = 0.16f, .amp = amp, .cutoff = 5000, .cutoff1 = 2000, .attack = 0.001f, .seed = seed});
    AddTone(b, {.start = t, .dur = 0.08f, .f0 = 220, .f1 = 160, .amp = amp * 0.5f, .attack = 0.001f});
}
void Hat(Buffer& b, float t, float amp, uint32_t seed) {
    AddNoise(b, {.start = t, .dur = 0.04f, .amp = amp, .cutoff = 9000, .attack = 0.001f, .seed = seed});
}

PcmData BgNormal() {  // easy-going, major, mid tempo
    Song s{100, {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}}};
    Buffer b(s.seconds(), true);
    Pads(b, s, 0.06f, Wave::Triangle);
    // The four here must match the number of chords, since s.chords is indexed without a check;
    // the other songs count their bars the same way.
    for (int bar = 0; bar < 4; ++bar) {
        const auto& c = s.chords[size_t(bar)];
        for (int beat = 0; beat < 4; ++beat) {
            float t = (float(bar) * 4 + float(beat)) * s.beat();
            AddTone(b, {.start = t,
                        .dur = s.beat() * 0.9f,
                        .f0 = Midi(c[0] - 24),
                        .f1 = Midi(c[0] - 24),
                        .amp = 0.22f,
                        .wave = Wave::Triangle,
                        .attack = 0.01f});
            for (int half = 0; half < 2; ++half) {
                // Steps through the three chord notes in eighths, an octave up. The index runs 0,
                // 1, 2, 0, 1, 2, 0, 1 and starts again at the root with each bar.
                float n = c[size_t((beat * 2 + half) % 3)] + 12;
                AddTone(b, {.start = t + float(half) * s.beat() / 2,
                            .dur = 0.35f,
                            .f0 = Midi(n),
                            .f1 = Midi(n),
                            .amp = 0.07f,
                            .wave = Wave::Sine,
                            .attack = 0.003f});
            }
            // The hat falls halfway between beats, against the bass on the beat.
            Hat(b, t + s.beat() / 2, 0.03f, uint32_t(bar * 8 + beat));
        }
    }
    return Finish(b, 0.55f);
}

PcmData BgMainMenu() {  // slow and warm, for the store screens
    Song s{80, {{53, 57, 60, 64}, {52, 55, 59, 62}, {50, 53, 57, 60}, {48, 52, 55, 59}}};
    Buffer b(s.seconds(), true);
    Pads(b, s, 0.05f, Wave::Sine);
    for (int bar = 0; bar < 4; ++bar) {
        const auto& c = s.chords[size_t(bar)];
        for (int beat = 0; beat < 4; ++beat) {
            float t = (float(bar) * 4 + float(beat)) * s.beat();
            // One chord note per beat, so each chord of this song needs four notes; a three-note
            // chord would be read past its end on the last beat.
            float n = c[size_t(beat)] + 12;
            AddTone(b, {.start = t, .dur = 0.9f, .f0 = Midi(n), .f1 = Midi(n), .amp = 0.08f, .wave = Wave::Triangle});
            // One bass note, an octave below the chord's lowest, is held through the bar.
            if (beat == 0)
                AddTone(b, {.start = t,
                            .dur = 4 * s.beat(),
                            .f0 = Midi(c[0] - 12),
                            .f1 = Midi(c[0] - 12),
                            .amp = 0.12f,
                            .attack = 0.05f,
                            .release = 0.3f,
                            .sustain = true});
        }
    }
    return Finish(b, 0.5f);
}

PcmData BgFight() {  // driving, minor, drums
    Song s{140, {{57, 60, 64}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}};
    Buffer b(s.seconds(), true);
    Pads(b, s, 0.035f, Wave::Saw);
    for (int bar = 0; bar < 4; ++bar) {
        const auto& c = s.chords[size_t(bar)];
        for (int eighth = 0; eighth < 8; ++eighth) {
            // The grid is in eighths, half a beat each: about 0.21 s at 140 bpm.
            float t = (float(bar) * 8 + float(eighth)) * s.beat() / 2;
            // The bass stays two octaves below the root and jumps up one octave on the fourth and
            // eighth eighths.
            float n = c[0] - 24 + (eighth % 4 == 3 ? 12 : 0);
            AddTone(b, {.start = t,
                        .dur = s.beat() / 2 * 0.8f,
                        .f0 = Midi(n),
                        .f1 = Midi(n),
                        .amp = 0.16f,
                        .wave = Wave::Saw,
                        .attack = 0.003f});
            Hat(b, t, eighth % 2 ? 0.04f : 0.025f, uint32_t(100 + bar * 8 + eighth));
            // Kick on beats one and three, snare on two and four.
            if (eighth % 4 == 0) Kick(b, t, 0.5f);
            if (eighth % 4 == 2) Snare(b, t, 0.22f, uint32_t(200 + bar * 8 + eighth));
        }
        // A short accent on the chord's top note, an octave up, marks the start of each bar.
        AddTone(b, {.start = float(bar) * 4 * s.beat(),
                    .dur = 0.3f,
                    .f0 = Midi(c[2] + 12),
                    .f1 = Midi(c[2] + 12),
                    .amp = 0.08f,
                    .wave = Wave::Square});
    }
    return Finish(b, 0.6f);
}

PcmData BgBossFight() {  // lower, faster, heavier
    Song s{150, {{50, 53, 57}, {50, 53, 57}, {46, 50, 53}, {45, 49, 52}}};
    Buffer b(s.seconds(), true);
    Pads(b, s, 0.04f, Wave::Saw);
    for (int bar = 0; bar < 4; ++bar) {
        const auto& c = s.chords[size_t(bar)];
        for (int six = 0; six < 16; ++six) {
            // The grid is in sixteenths, a quarter of a beat each: 0.1 s at 150 bpm.
            float t = (float(bar) * 16 + float(six)) * s.beat() / 4;
            float n = c[0] - 24;
            AddTone(b, {.start = t,
                        .dur = s.beat() / 4 * 0.7f,
                        .f0 = Midi(n),
                        .f1 = Midi(n),
                        .amp = 0.13f,
                        .wave = Wave::Saw,
                        .attack = 0.002f});
            // Kick on all four beats, snare on the second and fourth, and hats on the odd
            // sixteenths between the bass's stronger places.
            if (six % 4 == 0) Kick(b, t, 0.55f);
            if (six % 8 == 4) Snare(b, t, 0.25f, uint32_t(300 + bar * 16 + six));
            if (six % 2 == 1) Hat(b, t, 0.03f, uint32_t(400 + bar * 16 + six));
        }
        // A tom fill on the last beat of every bar.
        for (int k = 0; k < 3; ++k)
            AddTone(b, {.start = (float(bar) * 4 + 3 + float(k) / 3) * s.beat(),
                        .dur = 0.18f,
                        .f0 = 160 - 30.0f * float(k),
                        .f1 = 90 - 15.0f * float(k),
                        .amp = 0.3f,
                        .attack = 0.001f});
    }
    return Finish(b, 0.6f);
}

// Gives the length of four bars of four beats, 16 beats in all, and must agree with
// Song::seconds(): 150 bpm gives 6.4 s both ways. A song with another number of bars would need
// its own length.
float SongSeconds(float bpm) { return 16 * 60.0f / bpm; }

}  // namespace

// Each length must equal the one its recipe gives to Buffer, as nothing here compares them.
void RegisterGameSounds() {
    eng::AudioClip::Register("Btn", 0.06f, &Btn);
    eng::AudioClip::Register("Coin", 0.22f, &Coin);
    eng::AudioClip::Register("CollectMoney", 0.36f, &CollectMoney);
    eng::AudioClip::Register("Rifle", 0.12f, &Rifle);
    eng::AudioClip::Register("RifleLoop", 8.0f / 12.0f, &RifleLoop);
    eng::AudioClip::Register("FlameLoop", 1.2f, &FlameLoop);
    eng::AudioClip::Register("ShootGun", 0.3f, &ShootGun);
    eng::AudioClip::Register("ShootPistol", 0.09f, &ShootPistol);
    eng::AudioClip::Register("ShootLaser", 0.2f, &ShootLaser);
    eng::AudioClip::Register("ShootRocket", 0.45f, &ShootRocket);
    eng::AudioClip::Register("ShootTail", 0.1f, &ShootTail);
    eng::AudioClip::Register("Explosion", 0.9f, &Explosion);
    eng::AudioClip::Register("FightStart", 0.75f, &FightStart);
    eng::AudioClip::Register("Injured", 0.25f, &Injured);
    eng::AudioClip::Register("Door", 0.3f, &Door);
    eng::AudioClip::Register("DoorBroken", 0.5f, &DoorBroken);
    eng::AudioClip::Register("DoorRepairAll", 0.8f, &DoorRepairAll);
    eng::AudioClip::Register("Victory", 1.0f, &Victory);
    eng::AudioClip::Register("UnlockArea", 0.6f, &UnlockArea);
    // The tempos repeat the bpm of each recipe's Song: 100, 80, 140 and 150.
    eng::AudioClip::Register("bg_Normal", SongSeconds(100), &BgNormal);
    eng::AudioClip::Register("bg_MainMenu", SongSeconds(80), &BgMainMenu);
    eng::AudioClip::Register("bg_Fight", SongSeconds(140), &BgFight);
    eng::AudioClip::Register("bg_BossFight", SongSeconds(150), &BgBossFight);
}

}  // namespace game
