#pragma once
// A coin, gem or blue-coin pickup that comes out of a dead zombie: it jumps out beside where it
// appeared, then flies to the point 3 above the hero and is collected within 3 of the hero, or when
// it reaches that point (so float rounding never leaves it hovering). Collected, it pays its one unit
// once, tells the fight's counters and goes back to its pool.

#include "platform/scene/Object.h"

namespace game {

class CoinBonus : public eng::Component {
public:
    static constexpr float kCollectDistance = 3;
    static constexpr float kAboveHero = 3;
    static constexpr float kSpread = 0.5f;
    static constexpr float kJumpPowerMin = 3.5f, kJumpPowerMax = 5;
    static constexpr float kJumpSecondsMin = 0.75f, kJumpSecondsMax = 1.15f;

    float moveSpeed = 5;
    bool isGem = false;
    bool isBlueCoin = false;  // neither: a coin
    eng::Handle<eng::Object> player;
    bool moveTowardPlayer = false;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    std::string_view TypeName() const override { return "CoinBonus"; }

private:
    void Collect();
    bool collected_ = false;
};

}  // namespace game
