#pragma once
// Who caused a hit on a zombie: the zombie's damage depends on it.

#include <string_view>

namespace game {

enum class BulletProvider { Player = 0, Guard = 1, Drone = 2, Ai = 3, Traps = 4 };

constexpr std::string_view ToString(BulletProvider b) {
    switch (b) {
        case BulletProvider::Player:
            return "Player";
        case BulletProvider::Guard:
            return "Guard";
        case BulletProvider::Drone:
            return "Drone";
        case BulletProvider::Ai:
            return "Ai";
        case BulletProvider::Traps:
            return "Traps";
    }
    return "Unknown";
}

}  // namespace game
