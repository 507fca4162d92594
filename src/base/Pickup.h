#pragma once
// A coin, gem or blue-coin pickup that comes out of a dead zombie. It is collected a moment after it
// appears, where it is: it pays its one unit, tells the fight's counters and goes back to its pool
// (it neither jumps nor flies to the hero).

#include "platform/scene/Object.h"

namespace game {

class CoinBonus : public eng::Component {
public:
    static constexpr float kCollectDelay = 1.0f;

    float moveSpeed = 5;
    bool isGem = false;
    bool isBlueCoin = false;  // neither: a coin
    eng::Handle<eng::Object> player;
    bool moveTowardPlayer = false;

    void OnEnable() override;
    std::string_view TypeName() const override { return "CoinBonus"; }

private:
    void Collect();
};

}  // namespace game
