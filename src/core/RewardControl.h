#pragma once
// The rewarded adverts as every layer sees them: whether one is ready, and showing one for a reward
// kind and amount. UiReward (in the base, beside the currencies it pays) is the one implementation;
// the scene registry holds it (`uiReward` of StaticObjs).

#include <string_view>

#include "platform/scene/Object.h"

namespace game {

enum class RewardType {
    LevelCompleteCoinsBonus = 0,  // pays that many coins
    Upgrade = 1,                  // pays nothing: the caller grants its own reward
    AdGem = 2,                    // gems
    BlueCoin = 3,                 // blue coins
};

constexpr std::string_view ToString(RewardType t) {
    switch (t) {
        case RewardType::LevelCompleteCoinsBonus:
            return "LevelCompleteCoinsBonus";
        case RewardType::Upgrade:
            return "Upgrade";
        case RewardType::AdGem:
            return "AdGem";
        case RewardType::BlueCoin:
            return "BlueCoin";
    }
    return "Unknown";
}

class RewardControl : public eng::Component {
public:
    // Shows an advert if one is ready and pays `coins` of `rType` about a second later. False,
    // with a new load started and nothing paid, when none is ready.
    virtual bool ShowReward(RewardType rType, int coins) = 0;
    // An advert is loaded and can be shown; when not, a new load starts.
    virtual bool IsRewardReady() = 0;
};

}  // namespace game
