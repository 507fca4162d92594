#pragma once
// The game's physics layers and the one test of whether an object is a zombie's body. Zombies sit
// on 6 and their laser colliders on 12, as the fight and the weapons expect; the rest only need to
// be apart.

#include <string_view>

namespace eng {
class Object;
}

namespace game::layers {

inline constexpr int Default = 0;
inline constexpr int Zombie = 6;
inline constexpr int Player = 7;
inline constexpr int Ground = 8;
inline constexpr int Wall = 9;
inline constexpr int Door = 10;
inline constexpr int Pickup = 11;
inline constexpr int LaserTarget = 12;
inline constexpr int Ragdoll = 13;
inline constexpr int Bullet = 14;
inline constexpr int Thrown = 15;  // a thrown hammer or banana: floors, walls and zombies, not the hero

struct Named {
    int layer;
    std::string_view name;
};
inline constexpr Named kAll[] = {
    {Default, "Default"}, {Zombie, "Zombie"}, {Player, "Player"}, {Ground, "Ground"},
    {Wall, "Wall"},       {Door, "Door"},     {Pickup, "Pickup"}, {LaserTarget, "LaserTarget"},
    {Ragdoll, "Ragdoll"}, {Bullet, "Bullet"}, {Thrown, "Thrown"}};

// Gives every layer its name (once per run is enough; again is harmless).
void RegisterLayerNames();

}  // namespace game::layers

namespace game {

// The tag every zombie's root object carries.
inline constexpr std::string_view kZombieTag = "Zombie";

// Whether an object is a zombie's body: the root of a zombie, on the zombie layer and tagged so.
// Its laser collider and ragdoll parts are not.
bool IsZombie(const eng::Object& o);

}  // namespace game
