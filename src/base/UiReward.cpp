/*
 * Keeps a rewarded advert at hand and turns each showing into a payment. LoadRewardedAd fills
 * _rewardedAd when its answer arrives, ShowReward checks and shows that advert, and the Count
 * routine then pays through ResourceManager. The advert's own events and any failed readiness
 * check start the next load, so loads can overlap; loadSerial_ decides which answer is kept.
 */
#include "base/UiReward.h"

#include <fmt/format.h>

#include "base/ResourceManager.h"
#include "core/ExtensionMethods.h"
#include "platform/log/Log.h"
#include "platform/ui/Widgets.h"

namespace game {

void UiReward::Awake() {
    eng::Ads::Initialize([] {});
    RequestBanner();
    LoadRewardedAd();
}

void UiReward::RequestBanner() {
    bannerView = eng::Ads::CreateBanner(bannerUnitId, eng::AdSize::SmartBanner, eng::AdPosition::Bottom);
    // Held weakly, so the delayed call does not keep a replaced banner alive; if the banner is
    // gone by then, nothing is loaded.
    std::weak_ptr<eng::BannerView> banner = bannerView;
    ExtensionMethods::Wait(
        *this,
        [banner] {
            if (auto b = banner.lock()) b->LoadAd(eng::AdRequest{});
        },
        kBannerDelay);
}

void UiReward::LoadRewardedAd() {
    // The held advert is given up before the new one is requested, so IsRewardReady is false until
    // the answer arrives.
    if (_rewardedAd) {
        _rewardedAd->Destroy();
        _rewardedAd.reset();
    }
    eng::Log::Info("Loading the rewarded ad.");
    // If load 2 starts while load 1 is still pending, answer 1 finds loadSerial_ at 2 and its
    // advert is destroyed instead of replacing the newer one.
    const uint64_t serial = ++loadSerial_;
    eng::Handle<UiReward> self(this);
    eng::RewardedAd::Load(_adUnitId, eng::AdRequest{},
                          [self, serial](std::shared_ptr<eng::RewardedAd> ad, std::optional<eng::AdError> error) {
                              UiReward* r = self.get();
                              // A failed load leaves _rewardedAd empty and starts no retry here;
                              // the next IsRewardReady call does that.
                              if (!ad || error) {
                                  eng::Log::Error("Rewarded ad failed to load an ad with error : " +
                                                  (error ? error->ToString() : std::string("no advert")));
                                  return;
                              }
                              // The component is gone, or a newer load replaced this one.
                              if (!r || serial != r->loadSerial_) {
                                  ad->Destroy();
                                  return;
                              }
                              eng::Log::Info("Rewarded ad loaded with response : " + ad->GetResponseInfo().ToString());
                              r->_rewardedAd = ad;
                              r->RegisterEventHandlers(ad);
                          });
}

void UiReward::RegisterEventHandlers(const std::shared_ptr<eng::RewardedAd>& ad) {
    // The handlers hold a handle, not a bare this, because an advert's event may arrive after the
    // component is gone.
    eng::Handle<UiReward> self(this);
    auto reload = [self] {
        if (UiReward* r = self.get()) r->LoadRewardedAd();
    };
    ad->OnAdPaid.Add([reload](eng::AdValue v) {
        reload();
        eng::Log::Info(fmt::format("Rewarded ad paid {0} {1}.", v.value, v.currencyCode));
    });
    ad->OnAdImpressionRecorded.Add([] { eng::Log::Info("Rewarded ad recorded an impression."); });
    ad->OnAdClicked.Add([reload] {
        reload();
        eng::Log::Info("Rewarded ad was clicked.");
    });
    ad->OnAdFullScreenContentOpened.Add([] { eng::Log::Info("Rewarded ad full screen content opened."); });
    ad->OnAdFullScreenContentClosed.Add([reload] {
        reload();
        eng::Log::Info("Rewarded ad full screen content closed.");
    });
    ad->OnAdFullScreenContentFailed.Add([reload](eng::AdError e) {
        reload();
        eng::Log::Error("Rewarded ad failed to open full screen content with error : " + e.ToString());
    });
}

bool UiReward::IsRewardReady() {
    if (_rewardedAd && _rewardedAd->CanShowAd()) return true;
    LoadRewardedAd();
    return false;
}

bool UiReward::ShowReward(RewardType rType, int coins) {
    if (!IsRewardReady()) return false;
    // These two fields only record the latest showing. Count gets its own copies as parameters,
    // which is what keeps overlapping showings apart.
    rewardType = rType;
    bonusCoins = coins;
    // Shown now, so the next readiness check finds no advert until another is loaded.
    if (!ShowRewardedAd()) return false;
    StartCoroutine(Count(rType, coins));
    return true;
}

bool UiReward::ShowRewardedAd() {
    if (_rewardedAd && _rewardedAd->CanShowAd()) {
        // The callback only logs; the payment itself comes from Count.
        _rewardedAd->Show([](eng::AdReward r) {
            eng::Log::Info(fmt::format("Rewarded ad rewarded the user. Type: {0}, amount: {1}.", r.type, r.amount));
        });
        return true;
    }
    LoadRewardedAd();
    return false;
}

eng::Routine UiReward::Count(RewardType type, int amount) {
    ++running_;
    if (eng::Object* p = countPanel.get()) p->SetActive(true);
    int c = 0;
    auto show = [this](int v) {
        if (eng::ui::Text* t = txtCount.get()) t->SetText(std::to_string(v));
    };
    show(c);
    co_await eng::WaitForEndOfFrame();
    // Starting from 0 the loop runs once: it shows 0, lowers c to -1 and waits one second. The
    // wait is in real time, so a changed game speed does not stretch it.
    while (c >= 0) {
        show(c);
        c -= 1;
        co_await eng::WaitForSecondsRealtime(1);
    }
    --running_;
    ++paidShowings;
    // With two countdowns overlapping, the first to end finds running_ at 1 and leaves the panel
    // up for the other.
    if (eng::Object* p = countPanel.get(); p && running_ == 0) p->SetActive(false);
    ResourceManager* rm = ResourceManager::instance();
    switch (type) {
        case RewardType::LevelCompleteCoinsBonus:
            rm->AddRewardCoin(amount);
            break;
        case RewardType::AdGem:
            rm->AddGem(amount);
            break;
        case RewardType::BlueCoin:
            rm->AddBlueCoin(amount);
            break;
        // Nothing is paid here: the callers that pass Upgrade carry out the effect themselves.
        case RewardType::Upgrade:
            break;
    }
}

}  // namespace game
