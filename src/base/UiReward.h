#pragma once
// The rewarded adverts of the game: keeps one advert loaded, answers whether one is ready, shows it
// and, one frame and one real second after the show, pays the kinds it owns (coins, gems, blue
// coins). Also places the banner at the bottom of the screen. Reached through StaticObjs::uiReward.
//
// Each showing pays its own kind and amount, and only when the advert was really shown: a second
// showing inside the second neither overwrites the first one's reward nor is paid twice.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ads/Ads.h"
#include "platform/loop/Routine.h"
#include "core/RewardControl.h"
#include "platform/scene/Object.h"

namespace eng::ui {
class Text;
}

namespace game {

class UiReward : public RewardControl {
public:
    static constexpr float kBannerDelay = 11;  // game seconds before the banner loads

    // ---- set in the scene ----
    eng::Handle<eng::ui::Text> txtCount;
    eng::Handle<eng::Object> countPanel;  // shown while a countdown runs
    std::string _adUnitId = "gatehold-rewarded";
    std::string bannerUnitId = "gatehold-banner";

    // ---- run time ----
    RewardType rewardType = RewardType::Upgrade;  // of the latest showing
    int bonusCoins = 0;
    std::shared_ptr<eng::BannerView> bannerView;
    std::shared_ptr<eng::RewardedAd> _rewardedAd;
    int paidShowings = 0;  // showings whose countdown has ended

    // Shows an advert if one is ready and pays `coins` of `rType` about a second later. False,
    // with a new load started and nothing paid, when none is ready.
    bool ShowReward(RewardType rType, int coins) override;
    bool IsRewardReady() override;
    void LoadRewardedAd();
    // Shows the held advert; false (and a new load) when it cannot be shown.
    bool ShowRewardedAd();
    void RegisterEventHandlers(const std::shared_ptr<eng::RewardedAd>& ad);
    void RequestBanner();

    // Countdowns running now.
    int Running() const { return running_; }

    void Awake() override;
    std::string_view TypeName() const override { return "UiReward"; }

private:
    eng::Routine Count(RewardType type, int amount);
    uint64_t loadSerial_ = 0;  // answers to an older load are dropped
    int running_ = 0;
};

}  // namespace game
