/*
 * Plays local adverts from a timed queue: requests and shows post closures, and PreUpdate runs
 * those that are due, by time and then by order of posting. PreUpdate also watches the countdown
 * of the one advert in show_ and gives its reward. RewardedAd and BannerView hold the state and
 * events, while the service they point to does the timing, so neither may be loaded or shown once
 * the service is gone. The queue has no lock, so calls belong on the main thread.
 */
#include "platform/ads/Ads.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/bindings/Bindings.h"

namespace eng {

// ---- settings ----

std::optional<std::string> AdSettings::Parse(std::string_view text) {
    // Items are read into a copy that replaces the settings only after the last one passes. Keys
    // not named keep their present values, and a repeated key takes its last value.
    AdSettings s = *this;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t comma = text.find(',', pos);
        std::string_view item =
            text.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        // Going one past the end stops the loop after the last item. For "fill=never,load=2" (17
        // characters) pos goes 0, 11, 18. Empty items, as from a trailing comma, are skipped.
        pos = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (item.empty()) continue;
        // The first '=' splits the item, so a value may contain more of them. Spaces around it are
        // kept: "fill = never" fails with the unknown key "fill ".
        size_t eq = item.find('=');
        if (eq == std::string_view::npos) return "advert setting '" + std::string(item) + "' has no '=value'";
        std::string key(item.substr(0, eq));
        std::string value(item.substr(eq + 1));
        float f = 0;
        // Leaves the parsed number in f and returns no value on success, so each caller reads f
        // only after checking for an error. Infinity and NaN are refused as well as values below
        // the minimum.
        auto number = [&](float min, const char* what) -> std::optional<std::string> {
            if (!Bindings::ParseFloat(value, f) || !std::isfinite(f) || f < min)
                return key + " must be " + what + ", got '" + value + "'";
            return std::nullopt;
        };
        if (key == "fill") {
            if (value == "always") {
                s.fill = AdFill::Always;
            } else if (value == "never") {
                s.fill = AdFill::Never;
            } else if (Bindings::ParseFloat(value, f) && f >= 0 && f <= 1) {
                // "fill=0.3" arrives here. 0 and 1 are accepted too, but stay probabilities and
                // still use up a random draw at each load.
                s.fill = AdFill::Probability;
                s.fillProbability = f;
            } else {
                return "fill must be always, never or a probability from 0 to 1, got '" + value + "'";
            }
        } else if (key == "load") {
            if (auto e = number(0, "a number of seconds of at least 0")) return e;
            s.loadSeconds = f;
        } else if (key == "show") {
            if (auto e = number(0, "a number of seconds of at least 0")) return e;
            s.showSeconds = f;
        } else if (key == "autoclose") {
            bool b = false;
            if (!Bindings::ParseBool(value, b)) return "autoclose must be true or false, got '" + value + "'";
            s.autoClose = b;
        } else if (key == "rewarded" || key == "banner") {
            if (value.empty()) return key + " unit identifier is empty";
            (key == "rewarded" ? s.rewardedUnitId : s.bannerUnitId) = value;
        } else if (key == "seed") {
            int v = 0;
            if (!Bindings::ParseInt(value, v)) return "seed must be an integer, got '" + value + "'";
            // A negative seed wraps round to a large unsigned one. The running generator does not
            // change here; Configure restarts it from the seed.
            s.seed = uint64_t(v);
        } else {
            return "unknown advert setting '" + key + "' (fill, load, show, autoclose, rewarded, banner, seed)";
        }
    }
    *this = s;
    return std::nullopt;
}

// ---- service ----

AdsService::AdsService(Engine& engine, AdSettings s) : settings(std::move(s)), engine_(engine), rng_(settings.seed) {}

double AdsService::Now() const { return engine_.time().unscaledTime; }

// The rising order number settles ties, so closures posted for the same time run in the order they
// were posted.
void AdsService::Post(double at, std::function<void()> fn) { queue_.push_back({at, order_++, std::move(fn)}); }

bool AdsService::Fills() {
    switch (settings.fill) {
        case AdFill::Always:
            return true;
        case AdFill::Never:
            return false;
        case AdFill::Probability:
            // Each call takes one number from the seeded generator, so an extra call would shift
            // the outcome of every later load in a repeatable run.
            return rng_.Value01() < settings.fillProbability;
    }
    return false;
}

// initialized_ turns true when the queue next runs, not during this call. Loading does not check
// it.
void AdsService::Initialize(std::function<void()> onComplete) {
    Post(Now(), [this, cb = std::move(onComplete)] {
        initialized_ = true;
        if (cb) cb();
    });
}

// The service keeps only a weak pointer: the caller must hold the banner or it disappears. Expired
// entries are cleared out here, at each new banner.
std::shared_ptr<BannerView> AdsService::CreateBanner(const std::string& unitId, AdSize size, AdPosition position) {
    auto b = std::make_shared<BannerView>(*this, unitId, size, position);
    std::erase_if(banners_, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
    banners_.push_back(b);
    return b;
}

void BannerView::LoadAd(const AdRequest&) {
    AdsService& s = *service_;
    std::weak_ptr<BannerView> self = weak_from_this();
    bool known = unitId_ == s.settings.bannerUnitId;
    double at = s.Now() + (known ? s.settings.loadSeconds : 0);
    // The weak pointer lets a banner be dropped while its load is waiting, and one destroyed
    // meanwhile raises no event. Capturing s by reference works because the service owns the queue
    // that holds this closure.
    s.Post(at, [self, known, &s] {
        auto b = self.lock();
        if (!b || b->destroyed_) return;
        if (!known) {
            b->OnBannerAdLoadFailed.Raise({1, "Ad unit '" + b->unitId_ + "' is not known"});
        } else if (s.Fills()) {
            b->loaded_ = true;
            b->OnBannerAdLoaded.Raise();
        } else {
            b->OnBannerAdLoadFailed.Raise({3, "No fill"});
        }
    });
}

void BannerView::Destroy() {
    destroyed_ = true;
    loaded_ = false;
}

// The earliest created banner wins when several are visible. The returned pointer does not keep
// the banner alive, so use it at once and do not store it.
const BannerView* AdsService::VisibleBanner() const {
    for (auto& w : banners_)
        if (auto b = w.lock(); b && b->visible()) return b.get();
    return nullptr;
}

void AdsService::LoadRewarded(const std::string& unitId, RewardedAd::LoadCallback done) {
    bool known = unitId == settings.rewardedUnitId;
    // An unknown unit fails at the next PreUpdate, without the load time.
    double at = Now() + (known ? settings.loadSeconds : 0);
    uint64_t n = ++loads_;
    Post(at, [this, unitId, known, n, done = std::move(done)] {
        // Without a callback nothing is decided, so no random draw is used. Otherwise the fill
        // setting is read now, at delivery, and not when the load was asked for.
        if (!done) return;
        if (!known) {
            done(nullptr, AdError{1, "Ad unit '" + unitId + "' is not known"});
        } else if (Fills()) {
            ResponseInfo info{"{ adapter: local, unit: " + unitId + ", load: " + std::to_string(n) + " }"};
            done(std::make_shared<RewardedAd>(*this, unitId, std::move(info)), std::nullopt);
        } else {
            done(nullptr, AdError{3, "No fill"});
        }
    });
}

void RewardedAd::Load(const std::string& unitId, const AdRequest&, LoadCallback done) {
    AdsService* s = Ads::Service();
    if (!s) {
        // With no service there is no queue to wait in, so this error reaches the callback before
        // Load returns.
        if (done) done(nullptr, AdError{0, "The advert service is not running"});
        return;
    }
    s->LoadRewarded(unitId, std::move(done));
}

void RewardedAd::Show(std::function<void(AdReward)> onReward) { service_->StartShow(*this, std::move(onReward)); }

void RewardedAd::Destroy() { destroyed_ = true; }

void AdsService::StartShow(RewardedAd& ad, std::function<void(AdReward)> onReward) {
    // The shown advert is kept alive until its last event: the game may destroy it (to load the
    // next one) while it is still on screen.
    std::shared_ptr<RewardedAd> keep = ad.shared_from_this();
    auto fail = [&](std::string why) {
        // The closure copies the advert and the reason because it runs after StartShow has
        // returned and its locals are gone.
        Post(Now(), [keep, why] { keep->OnAdFullScreenContentFailed.Raise({2, why}); });
    };
    if (ad.destroyed_) return fail("The ad has been destroyed");
    if (ad.shown_) return fail("The ad has already been shown");
    if (show_) return fail("Another ad is showing");
    // Set for good: an advert closed early cannot be shown again, and the game has to load
    // another.
    ad.shown_ = true;
    show_ = Show{keep, Now(), std::move(onReward)};
    // These three share one time, so the order of posting alone makes them arrive as opened,
    // impression, paid.
    Post(Now(), [keep] { keep->OnAdFullScreenContentOpened.Raise(); });
    Post(Now(), [keep] { keep->OnAdImpressionRecorded.Raise(); });
    Post(Now(), [keep, v = AdValue{settings.paidValueMicros, settings.currencyCode}] { keep->OnAdPaid.Raise(v); });
}

AdsService::Showing AdsService::CurrentShow() const {
    Showing s;
    if (!show_) return s;
    s.active = true;
    // With showSeconds 5 and a start at 12, the answer at 14 is 3. It stays at 0 after the
    // countdown, as the advert remains until it is closed.
    s.secondsLeft = std::max(0.0, double(settings.showSeconds) - (Now() - show_->startedAt));
    s.rewarded = show_->rewarded;
    if (auto a = show_->ad.lock()) s.unitId = a->unitId();
    return s;
}

void AdsService::CloseCurrent() {
    if (!show_ || show_->closing) return;
    show_->closing = true;
    std::shared_ptr<RewardedAd> keep = show_->ad.lock();
    // The reward callback lives in show_, so closing before the countdown ends drops it unpaid.
    // The place is free at once, and another advert may be shown before the closed event arrives.
    show_.reset();
    if (keep) Post(Now(), [keep] { keep->OnAdFullScreenContentClosed.Raise(); });
}

// A click only raises its event; the countdown goes on and the advert stays open.
void AdsService::ClickCurrent() {
    if (!show_) return;
    if (auto keep = show_->ad.lock()) Post(Now(), [keep] { keep->OnAdClicked.Raise(); });
}

void AdsService::PreUpdate(float) {
    double now = Now();
    if (!queue_.empty()) {
        // Only what is due now; what these callbacks post waits for a later frame.
        std::vector<Timed> due, later;
        for (auto& t : queue_) (t.at <= now + 1e-9 ? due : later).push_back(std::move(t));
        // The swap comes before any callback runs, so whatever they post goes into queue_ and not
        // into the list being walked.
        queue_.swap(later);
        std::sort(due.begin(), due.end(),
                  [](const Timed& a, const Timed& b) { return a.at != b.at ? a.at < b.at : a.order < b.order; });
        for (auto& t : due) t.fn();
    }
    if (show_ && !show_->rewarded && now - show_->startedAt >= settings.showSeconds) {
        // Marked before the callback so that the reward is given once, even though the advert may
        // stay open for many more frames.
        show_->rewarded = true;
        // A copy, because the callback may close the advert, and that destroys the function held
        // in show_ while it is still running. For the same reason show_ is tested again
        // afterwards.
        auto cb = show_->onReward;
        if (cb) cb(AdReward{settings.rewardType, settings.rewardAmount});
        if (show_ && settings.autoClose) CloseCurrent();
    }
}

// Null when no engine is current or it has no advert service. Ads::Initialize then drops its
// callback without running it.
AdsService* Ads::Service() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->Find<AdsService>() : nullptr;
}

void Ads::Initialize(std::function<void()> onComplete) {
    if (auto* s = Service()) s->Initialize(std::move(onComplete));
}

// Gives null without a service, so the caller has to check before loading the banner.
std::shared_ptr<BannerView> Ads::CreateBanner(const std::string& unitId, AdSize size, AdPosition position) {
    auto* s = Service();
    return s ? s->CreateBanner(unitId, size, position) : nullptr;
}

}  // namespace eng
