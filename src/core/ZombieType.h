#pragma once
// Zombie kinds: the vocabulary of the level tables.

#include <string_view>

namespace game {

enum class ZombieType { Normal = 0, Big = 1, Boss = 2, YellowCoin = 3, LightGreen = 4, Gem = 5, Red = 6, Pink = 7 };

inline constexpr ZombieType kAllZombieTypes[] = {ZombieType::Normal,     ZombieType::Big,        ZombieType::Boss,
                                                 ZombieType::YellowCoin, ZombieType::LightGreen, ZombieType::Gem,
                                                 ZombieType::Red,        ZombieType::Pink};

constexpr std::string_view ToString(ZombieType t) {
    switch (t) {
        case ZombieType::Normal:
            return "Normal";
        case ZombieType::Big:
            return "Big";
        case ZombieType::Boss:
            return "Boss";
        case ZombieType::YellowCoin:
            return "YellowCoin";
        case ZombieType::LightGreen:
            return "LightGreen";
        case ZombieType::Gem:
            return "Gem";
        case ZombieType::Red:
            return "Red";
        case ZombieType::Pink:
            return "Pink";
    }
    return "Unknown";
}

// One spawn entry of a fight; every entry the fight builds has count 1.
struct ZombieObj {
    int count = 1;
    ZombieType zType = ZombieType::Normal;
    bool operator==(const ZombieObj&) const = default;
};

// Zombie counts of one level (or one wave of an arena), as the designer sets them.
struct ZombiesLevel {
    int normal = 0;
    int big = 0;
    int boss = 0;
    int yellowCoin = 0;
    int lightGreen = 0;
    int Gem = 0;
    int Red = 0;
    int Pink = 0;
};

}  // namespace game
