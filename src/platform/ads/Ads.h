#pragma once
// A local rewarded-video and banner advert service with the operations the game's reward screen
// relies on: initialise, create and load a banner, load a rewarded advert for a unit identifier,
// ask whether it can be shown, show it with a reward callback, destroy it, and the advert's events
// (paid, impression recorded, clicked, full-screen content opened, closed and failed).
//
// No network: settings choose the fill (always, never, or a probability), how long a load takes and
// how long an advert plays, so every reward path can be exercised. Every callback and event is
// delivered on the main thread, from the frame's updates (PreUpdate), never from inside the call
// that caused it. Time is real (unscaled) time, so adverts run while the game is paused.
//
// Showing: the advert covers the screen with a countdown of `showSeconds`. Events come in this
// order: opened, impression recorded, paid; when the countdown ends the reward callback runs; then
// closed, when the player presses close (or at once with `autoClose`). Closing before the end of
// the countdown gives no reward. Pressing the card itself counts as a click.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.h"
#include "platform/events/Event.h"
#include "platform/random/Random.h"

namespace eng {

enum class AdFill : uint8_t { Always, Never, Probability };

struct AdSettings {
    AdFill fill = AdFill::Always;
    float fillProbability = 0.5f;  // with AdFill::Probability
    float loadSeconds = 1.0f;
    float showSeconds = 5.0f;
    bool autoClose = false;  // close by itself when the countdown ends (scripts, tests)
    std::string rewardedUnitId = "gatehold-rewarded";
    std::string bannerUnitId = "gatehold-banner";
    int64_t paidValueMicros = 120;
    std::string currencyCode = "USD";
    std::string rewardType = "Reward";
    double rewardAmount = 1;
    uint64_t seed = 7;

    // Reads "fill=always|never|0.3,load=1.5,show=5,autoclose=1,rewarded=ID,banner=ID".
    // On an error the settings are left as they were and the reason is returned.
    std::optional<std::string> Parse(std::string_view text);
};

struct AdRequest {};

struct AdError {
    int code = 0;
    std::string message;
    std::string ToString() const { return "Code " + std::to_string(code) + ": " + message; }
};

struct AdValue {
    int64_t value = 0;  // micros of the currency
    std::string currencyCode;
};

struct AdReward {
    std::string type;
    double amount = 0;
};

struct ResponseInfo {
    std::string text;
    std::string ToString() const { return text; }
};

class AdsService;

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;
    // Loads an advert for the unit; the callback gets the advert, or no advert and an error.
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback done);

    bool CanShowAd() const { return !destroyed_ && !shown_; }
    void Show(std::function<void(AdReward)> onReward);
    void Destroy();
    bool destroyed() const { return destroyed_; }
    ResponseInfo GetResponseInfo() const { return response_; }
    const std::string& unitId() const { return unitId_; }

    Event<AdValue> OnAdPaid;
    Event<> OnAdImpressionRecorded;
    Event<> OnAdClicked;
    Event<> OnAdFullScreenContentOpened;
    Event<> OnAdFullScreenContentClosed;
    Event<AdError> OnAdFullScreenContentFailed;

    RewardedAd(AdsService& service, std::string unitId, ResponseInfo info)
        : service_(&service), unitId_(std::move(unitId)), response_(std::move(info)) {}

private:
    friend class AdsService;
    AdsService* service_;
    std::string unitId_;
    ResponseInfo response_;
    bool shown_ = false;
    bool destroyed_ = false;
};

enum class AdPosition : uint8_t { Bottom, Top };
enum class AdSize : uint8_t { SmartBanner, Banner };

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    // Made through AdsService::CreateBanner (or Ads::CreateBanner).
    BannerView(AdsService& service, std::string unitId, AdSize size, AdPosition position)
        : service_(&service), unitId_(std::move(unitId)), size_(size), position_(position) {}
    void LoadAd(const AdRequest& request);
    void Show() { visible_ = true; }
    void Hide() { visible_ = false; }
    void Destroy();

    bool loaded() const { return loaded_ && !destroyed_; }
    bool visible() const { return visible_ && loaded(); }
    AdPosition position() const { return position_; }
    AdSize size() const { return size_; }
    const std::string& unitId() const { return unitId_; }

    Event<> OnBannerAdLoaded;
    Event<AdError> OnBannerAdLoadFailed;

private:
    friend class AdsService;
    AdsService* service_;
    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false;
    bool visible_ = true;
    bool destroyed_ = false;
};

class AdsService : public System {
public:
    explicit AdsService(Engine& engine, AdSettings settings = {});

    AdSettings settings;
    // New settings, and the fill draws restart from their seed.
    void Configure(AdSettings s) {
        settings = std::move(s);
        rng_.Seed(settings.seed);
    }

    void Initialize(std::function<void()> onComplete);
    bool initialized() const { return initialized_; }
    std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position);
    void LoadRewarded(const std::string& unitId, RewardedAd::LoadCallback done);

    // The advert on screen, for drawing its card.
    struct Showing {
        bool active = false;
        double secondsLeft = 0;  // of the countdown
        bool rewarded = false;   // the countdown ended
        std::string unitId;
    };
    Showing CurrentShow() const;
    // The player pressed the card's close button / the card itself.
    void CloseCurrent();
    void ClickCurrent();
    // The banner on screen, if any.
    const BannerView* VisibleBanner() const;

    void PreUpdate(float) override;

private:
    friend class RewardedAd;
    friend class BannerView;
    double Now() const;
    bool Fills();
    void Post(double at, std::function<void()> fn);
    void StartShow(RewardedAd& ad, std::function<void(AdReward)> onReward);

    Engine& engine_;
    Rng rng_;
    bool initialized_ = false;
    struct Timed {
        double at;
        uint64_t order;
        std::function<void()> fn;
    };
    std::vector<Timed> queue_;
    uint64_t order_ = 0;
    uint64_t loads_ = 0;
    struct Show {
        std::weak_ptr<RewardedAd> ad;
        double startedAt = 0;
        std::function<void(AdReward)> onReward;
        bool rewarded = false;
        bool closing = false;
    };
    std::optional<Show> show_;
    std::vector<std::weak_ptr<BannerView>> banners_;
};

// Static access for the game.
struct Ads {
    static AdsService* Service();
    static void Initialize(std::function<void()> onComplete);
    static std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position);
};

}  // namespace eng
