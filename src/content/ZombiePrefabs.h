#pragma once
// The zombie template, built from a kind of the zombie table, and the pickup templates their drops are made of.
//
// A zombie copy: root named "Zombie<Kind>", tag "Zombie", layer 6, with Zombie, HealthSys, a
// capsule collider, a kinematic body and a nav agent; child 0 "Body" (shapes, the clip player,
// AnimZombie, the laser collider child on layer 12, glow); child 1 "Ragdoll" (hidden; DissolveMatt,
// and under its first child the dynamic bodies); fx objects for death and, on the Red kind, the
// explosion with a box trigger on the root as its volume.

#include "combat/Zombie.h"
#include "core/ZombieKinds.h"
#include "platform/anim/BakedAnimator.h"
#include "platform/scene/Scene.h"

namespace content {

// The clips every zombie plays: 0 gate blow (with the "HitAnim" event), 1 run, 2 and 4 around the
// fallen hero (3 is an idle in between).
eng::AnimClipSet ZombieClips();

// A pickup template (coin, gem or blue coin) for the pools and the zombies' drops.
eng::Prefab PickupPrefab(game::PickupKind kind);

// The template of one kind of the zombie table, dropping PickupPrefab copies.
eng::Prefab ZombiePrefab(const game::ZombieKind& kind);

}  // namespace content
