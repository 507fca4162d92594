/*
 * Creates particle effects by adding child objects with a ParticleRenderer and filling in its
 * settings; whatever is not set keeps the renderer's default. A blast layers three such children,
 * while the other effects use one and return it so the caller can go on adjusting it. The end
 * colours have zero alpha, so particles fade out instead of popping away.
 */
#include "content/EffectParticles.h"

#include "content/PrefabParts.h"

namespace content {

using eng::Color;
using eng::ParticleRenderer;

namespace {

ParticleRenderer& Particles(eng::Object& parent, const char* name) {
    return Child(parent, name).AddComponent<ParticleRenderer>();
}

}  // namespace

// The large flag changes only particle counts and the fire and spark colours, from orange to blue.
// Reach follows from radius, which scales the speeds and, for fire and smoke, the sizes.
void AddBlastParticles(eng::Object& blast, float radius, bool large) {
    // Fire: a ball of flames that rushes out to the blast's edge and burns out.
    ParticleRenderer& fire = Particles(blast, "FxFire");
    fire.burst = large ? 70 : 45;
    fire.lifetime = 0.55f;
    fire.speed = radius * 3.2f;
    fire.drag = 4;
    fire.startSize = radius * 0.42f;
    fire.endSize = radius * 0.12f;
    fire.startColor = large ? Color::Rgb8(200, 230, 255, 235) : Color::Rgb8(255, 220, 90, 235);
    fire.endColor = large ? Color::Rgb8(60, 110, 230, 0) : Color::Rgb8(200, 50, 20, 0);
    // Smoke: slower, darker puffs that rise and thin out.
    ParticleRenderer& smoke = Particles(blast, "FxSmoke");
    smoke.burst = large ? 24 : 16;
    smoke.lifetime = 1.3f;
    smoke.speed = radius * 1.2f;
    smoke.drag = 2.5f;
    // Negative gravity lifts the smoke; the sparks below use a positive value to fall.
    smoke.gravity = -1.5f;
    smoke.startSize = radius * 0.3f;
    // Larger than the start size, unlike fire and sparks, so the puffs swell as they fade: radius
    // 4 gives 1.2 growing to 2.2.
    smoke.endSize = radius * 0.55f;
    smoke.startColor = Color(0.25f, 0.24f, 0.23f, 0.55f);
    smoke.endColor = Color(0.35f, 0.35f, 0.35f, 0);
    smoke.glow = 0;
    // Sparks: small, fast, falling.
    ParticleRenderer& sparks = Particles(blast, "FxSparks");
    sparks.burst = large ? 40 : 26;
    sparks.lifetime = 0.7f;
    // The fastest of the three layers: at radius 4 sparks start at 22, fire at 12.8 and smoke at
    // 4.8.
    sparks.speed = radius * 5.5f;
    sparks.drag = 1.5f;
    sparks.gravity = 14;
    sparks.startSize = 0.22f;
    sparks.endSize = 0.04f;
    sparks.startColor = large ? Color::Rgb8(230, 245, 255) : Color::Rgb8(255, 240, 160);
    sparks.endColor = large ? Color::Rgb8(120, 170, 255, 0) : Color::Rgb8(255, 120, 30, 0);
}

ParticleRenderer& AddStreamParticles(eng::Object& emitter, float reach, bool frost) {
    ParticleRenderer& p = Particles(emitter, frost ? "FxFrost" : "FxFire");
    p.rate = 90;
    p.lifetime = 0.75f;
    p.lifetimeSpread = 0.35f;
    // The 0.75 is the lifetime set above, and the two must change together. A reach of 6 gives a
    // speed of 9.2, which would cover 6.9 in that time; the extra 15 percent makes up for drag.
    p.speed = reach / 0.75f * 1.15f;
    p.speedSpread = 0.3f;
    p.drag = 0.3f;
    p.spreadDegrees = 9;
    p.gravity = frost ? 0.5f : -2.5f;  // fire rises, frost sinks a little
    p.startSize = 0.35f;
    p.endSize = frost ? 1.5f : 1.8f;
    p.startColor = frost ? Color::Rgb8(235, 250, 255, 230) : Color::Rgb8(255, 235, 120, 235);
    p.endColor = frost ? Color::Rgb8(120, 190, 255, 0) : Color::Rgb8(210, 40, 20, 0);
    return p;
}

ParticleRenderer& AddImpactSparks(eng::Object& impact) {
    ParticleRenderer& p = Particles(impact, "FxSparks");
    // A burst of 8 marks the hit at once, and the rate keeps sparks coming for as long as the
    // effect runs.
    p.rate = 90;
    p.burst = 8;
    p.lifetime = 0.35f;
    p.speed = 8;
    p.spreadDegrees = 180;
    p.gravity = 12;
    p.startSize = 0.3f;
    p.endSize = 0.03f;
    p.startColor = Color::Rgb8(255, 220, 200);
    p.endColor = Color::Rgb8(255, 50, 40, 0);
    return p;
}

ParticleRenderer& AddMuzzleSparks(eng::Object& muzzle, Color color) {
    ParticleRenderer& p = Particles(muzzle, "FxSparks");
    p.burst = 8;
    p.rate = 40;
    p.lifetime = 0.14f;
    p.speed = 9;
    p.spreadDegrees = 22;
    p.startSize = 0.2f;
    p.endSize = 0.02f;
    p.startColor = color;
    // Takes more from blue than from green, so any tint shifts towards red as it fades: (1, 0.8,
    // 0.5) ends as (1, 0.4, 0.1).
    p.endColor = Color(color.r, color.g * 0.5f, color.b * 0.2f, 0);
    return p;
}

}  // namespace content
