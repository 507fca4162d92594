#pragma once
// Zombie kinds: the vocabulary of the level tables.

#include <iterator>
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

// The counts of a level entry, one per kind: its member, its key in the level tables, and whether
// the fight sends it (Gem is counted in the tables but never sent). In the order the fight deals
// the kinds, so the fight, the data loader and the tests read this one list.
struct ZombieCount {
    ZombieType type;
    int ZombiesLevel::*member;
    std::string_view key;
    bool sent;
};
inline constexpr ZombieCount kZombieCounts[] = {
    {ZombieType::Big, &ZombiesLevel::big, "big", true},
    {ZombieType::LightGreen, &ZombiesLevel::lightGreen, "lightGreen", true},
    {ZombieType::Normal, &ZombiesLevel::normal, "normal", true},
    {ZombieType::YellowCoin, &ZombiesLevel::yellowCoin, "yellowCoin", true},
    {ZombieType::Boss, &ZombiesLevel::boss, "boss", true},
    {ZombieType::Red, &ZombiesLevel::Red, "Red", true},
    {ZombieType::Pink, &ZombiesLevel::Pink, "Pink", true},
    {ZombieType::Gem, &ZombiesLevel::Gem, "Gem", false},
};
static_assert(std::size(kZombieCounts) == std::size(kAllZombieTypes), "every kind has its count");

}  // namespace game
