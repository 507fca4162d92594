#pragma once
// The templates of weapons and what they fire: the pooled bullet (bullet, rocket and quad missile
// looks), the ejected shell, the explosion and the large explosion, the drone's grenade, a
// shooter's gun (spawn point with its shotgun muzzles and quad tubes, shell point, muzzle flash),
// the hero's laser beam and flame, the drone's freeze breeze, the sword's slash volume and the
// thrown weapons. Programmer art: bullets are glowing yellow darts, rockets green with an orange
// trail, missiles red, blasts orange spheres, the beam a red line.

#include <string>

#include "core/WeaponType.h"
#include "platform/math/Math.h"
#include "platform/scene/Scene.h"

namespace game {
class PlayerSelectCharacter;
class PlayerSelectWeapon;
class PoolManager;
class StaticObjs;
class WeaponsAction;
}  // namespace game

namespace content {

// A bullet: no collider (its volume is swept, see Bullet); looks 0 bullet, 1 rocket (child 0 its
// body, child 1 its trail), 2 quad missile.
eng::Prefab BulletPrefab();
// An ejected shell: no collider, it only shows.
eng::Prefab ShellPrefab();
// The blast: a sphere trigger (radius 3, the large one 5.5) and its flash.
eng::Prefab ExplosionPrefab(bool large);
// The drone's grenade: a small dynamic ball that bounces on the floor.
eng::Prefab GrenadePrefab();

// The weapons' shared objects, made once per game scene:
//   - the bullet and shell pools under `poolsParent`, handed to `pools`;
//   - the explosion, large explosion and grenade templates, handed to `registry`;
//   - the one laser, flame and freeze breeze of the scene under `weaponsParent`: each follows the
//     muzzle of the shooter that uses it (the hero's, the drone's) and registers itself;
//   - bullets touch only zombies (their layer ignores every other).
void InstallWeapons(eng::Scene& scene, eng::Transform* poolsParent, eng::Transform* weaponsParent,
                    game::PoolManager& pools, game::StaticObjs& registry);

enum class Shooter { Hero, Ai, Guard, Drone };

struct GunSpec {
    Shooter shooter = Shooter::Hero;
    eng::Vec3 muzzle{0.3f, 1.3f, 0.75f};  // the spawn point on the shooter, local
    std::string specId;                   // guards and the drone: their WeaponSpec's id
    eng::Color color = eng::Color::Rgb8(60, 60, 66);
};

struct Gun {
    game::WeaponsAction* weapons = nullptr;
    eng::Object* spawnPoint = nullptr;
    eng::Object* shellPoint = nullptr;
    eng::Object* muzzleFlash = nullptr;
};

// Gives `shooter` its gun: a WeaponsAction on the shooter (and a WeaponSpec for a guard or the
// drone), the spawn point with children 0-5 (shotgun muzzles fanned out) and 6-9 (quad tubes),
// the shell point and the muzzle flash.
Gun BuildGun(eng::Object& shooter, const GunSpec& spec);

// The hero's slash: a volume in front of the hero with SwordAttack, hidden until a slash shows it.
eng::Object& BuildSlash(eng::Object& parent);

// A throwing weapon (Hammer or Banana) as held in the hand: its look, a sleeping mesh collider, a
// kinematic body, ThrowObjWeapon and a sleeping ThrowExplodeObj. The thrown copy is made from the
// same template (ThrowObjWeapon wakes its collider, body and blast). Sized for the thrown scale.
eng::Prefab ThrownWeaponPrefab(game::WeaponType weapon);

// The blade and throwing weapons in the right hand, given to the character holder: its sword
// objects (a katana and a light saber) and its throw object (a hammer and a banana), hidden until
// the hero holds one of them.
void BuildHandWeapons(eng::Object& rightHand, game::PlayerSelectCharacter& character);

// The hero's (or the partner's) two weapon holders: the left hand's guns, each with its muzzle
// (rifle long with a stock, pistol small, shotgun a double barrel, uzi short and boxy, rocket
// launcher a tube, quad four barrels, laser and flame with their emitter) and the muzzle flash
// shown there; the right hand's blades and throwing weapons from BuildHandWeapons; both sharing the
// golden finish and the body's firing component.
struct WeaponHolders {
    game::PlayerSelectWeapon* left = nullptr;
    game::PlayerSelectWeapon* right = nullptr;
};
WeaponHolders BuildWeaponHolders(eng::Object& leftHand, eng::Object& rightHand, game::PlayerSelectCharacter& character,
                                 game::WeaponsAction* weapons);

// The layer bullets live on.
int BulletLayer();

}  // namespace content
