#pragma once
// The particle looks of the fight's effects: the blast of a rocket, missile, grenade or thrown
// weapon; the flame thrower's fire and the drone's freeze breeze; the laser's sparks at its impact
// and its muzzle; the muzzle flash of the guns. Each is a child object with a ParticleRenderer whose
// particles spread, fade and are gone soon after the effect ends.

#include "platform/render/Particles.h"

namespace content {

// Fire, smoke and sparks flung from a blast of `radius` once, when its object shows.
void AddBlastParticles(eng::Object& blast, float radius, bool large);
// A steady stream along the object's forward that reaches `reach`: fire, or frost for the freeze.
eng::ParticleRenderer& AddStreamParticles(eng::Object& emitter, float reach, bool frost);
// Sparks thrown back from a beam's impact while it shows.
eng::ParticleRenderer& AddImpactSparks(eng::Object& impact);
// A short spray of sparks out of a muzzle while the flash shows (a burst each time it shows).
eng::ParticleRenderer& AddMuzzleSparks(eng::Object& muzzle, eng::Color color);

}  // namespace content
