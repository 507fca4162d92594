/*
 * Runs the advert service through loading, showing, closing and failing, with frames of 1/60 s as
 * the clock. A test asks for an advert with Load, runs frames until the callback has stored the
 * answer in the fixture, hooks Listen to that advert and then shows it. Events and rewards are
 * logged as text in one shared list, so a single comparison checks both their order and their
 * contents. Listeners belong to one advert object, so a newly loaded advert is silent until Listen
 * is called on it. The settings parser is tested at the end without any engine.
 */
#include <gtest/gtest.h>

#include "platform/ads/Ads.h"
#include "platform/ui/Services.h"
#include "support/ServicesFixture.h"

namespace {

using namespace eng;

class AdsTest : public testing_support::ServicesTest {
protected:
    // A reference to the engine's own service, so a change to ads.settings in a test applies to
    // the loads and shows that follow.
    AdsService& ads = *engine.Find<AdsService>();
    std::vector<std::string> events;
    std::shared_ptr<RewardedAd> ad;
    std::optional<AdError> loadError;
    bool answered = false;

    // At 60 frames a second a load takes 30 frames and a show 120. The tests' waits of 20, 40, 150
    // and 200 frames are chosen around these two numbers, so change them together.
    AdsTest() {
        ads.settings.loadSeconds = 0.5f;
        ads.settings.showSeconds = 2;
    }
    // Only the answered flag is cleared here. The advert and the error of the previous load stay
    // in place until the callback overwrites both, so run frames before reading either.
    void Load(const std::string& unit) {
        answered = false;
        RewardedAd::Load(unit, AdRequest{}, [this](std::shared_ptr<RewardedAd> a, std::optional<AdError> e) {
            answered = true;
            ad = std::move(a);
            loadError = std::move(e);
        });
    }
    // The reward is not among these events: it arrives through the callback given to Show, and a
    // test that cares about its place in the order must log it there.
    void Listen(RewardedAd& a) {
        a.OnAdFullScreenContentOpened.Add([this] { events.push_back("opened"); });
        a.OnAdImpressionRecorded.Add([this] { events.push_back("impression"); });
        a.OnAdPaid.Add(
            [this](AdValue v) { events.push_back("paid " + std::to_string(v.value) + " " + v.currencyCode); });
        a.OnAdClicked.Add([this] { events.push_back("clicked"); });
        a.OnAdFullScreenContentClosed.Add([this] { events.push_back("closed"); });
        a.OnAdFullScreenContentFailed.Add([this](AdError e) { events.push_back("failed: " + e.message); });
    }
    bool Ready() const { return ad && ad->CanShowAd(); }
};

TEST_F(AdsTest, WithFillAlwaysAShownAdvertDeliversItsEventsInOrder) {
    ads.settings.autoClose = true;
    Load(ads.settings.rewardedUnitId);
    EXPECT_FALSE(answered);  // never inside the call
    Frames(20);
    EXPECT_FALSE(answered);  // 0.33 s of a 0.5 s load
    Frames(20);
    ASSERT_TRUE(answered);
    ASSERT_TRUE(Ready());
    EXPECT_FALSE(loadError);
    EXPECT_FALSE(ad->GetResponseInfo().ToString().empty());
    Listen(*ad);

    ad->Show([this](AdReward r) { events.push_back("reward " + r.type); });
    // Show returns before any event is delivered, yet the advert already counts as used.
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(ad->CanShowAd());
    Frames(2);
    EXPECT_TRUE(ads.CurrentShow().active);
    // Of the two frames run, one has been counted off the show: 2 - 1/60 is about 1.983 s. The
    // tolerance of 0.02 is a little more than one frame.
    EXPECT_NEAR(ads.CurrentShow().secondsLeft, 2 - 1 / 60.0, 0.02);
    // 152 frames in all are about 2.53 s, past the 2 s show, so the reward and the automatic close
    // have both happened.
    Frames(150);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 120 USD", "reward Reward", "closed"}));
    EXPECT_FALSE(ads.CurrentShow().active);

    // Shown once: a second show fails, and says why.
    events.clear();
    // The listeners from the first show are still attached, so the refusal reaches the same list.
    ad->Show({});
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"failed: The ad has already been shown"}));
}

TEST_F(AdsTest, WithFillNeverNoAdvertIsEverReady) {
    ads.settings.fill = AdFill::Never;
    for (int i = 0; i < 3; ++i) {
        Load(ads.settings.rewardedUnitId);
        Frames(40);
        ASSERT_TRUE(answered);
        EXPECT_FALSE(Ready());
        ASSERT_TRUE(loadError);
        EXPECT_EQ(loadError->message, "No fill");
    }
    // A wrong unit is answered within one frame, without the 0.5 s load. The loop above left a "No
    // fill" error behind, so it is the message, not the mere presence of an error, that proves
    // this answer is new.
    Load("some-other-unit");
    Frames(1);
    ASSERT_TRUE(loadError);
    EXPECT_NE(loadError->message.find("some-other-unit"), std::string::npos);
}

TEST_F(AdsTest, FillByProbabilityIsRepeatableForASeed) {
    // Configure replaces all the settings and must also start the random sequence over, or the
    // second run with seed 3 would continue the first one and differ from it. With a load time of
    // 0, one frame is enough for each answer.
    auto run = [this](uint64_t seed) {
        AdSettings s;
        s.fill = AdFill::Probability;
        s.fillProbability = 0.3f;
        s.loadSeconds = 0;
        s.seed = seed;
        ads.Configure(s);
        std::string pattern;
        for (int i = 0; i < 200; ++i) {
            Load(ads.settings.rewardedUnitId);
            Frames(1);
            pattern += Ready() ? '1' : '0';
        }
        return pattern;
    };
    std::string a = run(3), b = run(3), c = run(4);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    auto filled = std::count(a.begin(), a.end(), '1');
    // 200 loads at 0.3 give 60 fills on average, with a standard deviation of about 6.5. The
    // bounds lie 25 to either side, so another seed or generator would rarely fall outside them.
    EXPECT_GT(filled, 35);
    EXPECT_LT(filled, 85);
}

TEST_F(AdsTest, ClosingBeforeTheEndGivesNoRewardAndClicksAreReported) {
    Load(ads.settings.rewardedUnitId);
    Frames(40);
    ASSERT_TRUE(Ready());
    Listen(*ad);
    int rewards = 0;
    ad->Show([&](AdReward) { ++rewards; });
    // 30 frames are 0.5 s of the 2 s show, so the close below comes well before the reward is due.
    Frames(30);
    ads.ClickCurrent();
    ads.CloseCurrent();
    // Runs past the time at which the full show would have ended, so a reward timer that survived
    // the close would be caught.
    Frames(200);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 120 USD", "clicked", "closed"}));

    // Without autoClose the card waits for the player after the reward.
    Load(ads.settings.rewardedUnitId);
    Frames(40);
    ad->Show([&](AdReward) { ++rewards; });
    Frames(200);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(ads.CurrentShow().active);
    EXPECT_TRUE(ads.CurrentShow().rewarded);
    ads.CloseCurrent();
    EXPECT_FALSE(ads.CurrentShow().active);
}

TEST_F(AdsTest, TheShownAdvertKeepsDeliveringAfterTheGameDestroysIt) {
    // The reward screen loads the next advert (destroying this one) when the paid event comes.
    ads.settings.autoClose = true;
    Load(ads.settings.rewardedUnitId);
    Frames(40);
    Listen(*ad);
    // Added after Listen, so the event is logged and the advert is then destroyed from inside its
    // own event. The close must still be reported, because a game waiting for it would otherwise
    // never resume.
    ad->OnAdPaid.Add([this](AdValue) { ad->Destroy(); });
    ad->Show({});
    Frames(200);
    EXPECT_EQ(events.back(), "closed");
}

TEST_F(AdsTest, BannersLoadByTheirOwnUnitAndShowWhenLoaded) {
    bool initialised = false;
    Ads::Initialize([&] { initialised = true; });
    EXPECT_FALSE(initialised);
    Frames(1);
    EXPECT_TRUE(initialised);
    auto banner = Ads::CreateBanner(ads.settings.bannerUnitId, AdSize::SmartBanner, AdPosition::Bottom);
    // Counted instead of flagged, so a second loaded event for one request would fail the test.
    int loaded = 0;
    banner->OnBannerAdLoaded.Add([&] { ++loaded; });
    banner->LoadAd({});
    EXPECT_EQ(ads.VisibleBanner(), nullptr);
    Frames(40);
    EXPECT_EQ(loaded, 1);
    // A banner needs no Show call: it becomes the visible one as soon as it has loaded.
    EXPECT_EQ(ads.VisibleBanner(), banner.get());
    banner->Hide();
    EXPECT_EQ(ads.VisibleBanner(), nullptr);

    auto wrong = Ads::CreateBanner("nope", AdSize::Banner, AdPosition::Top);
    std::string error;
    wrong->OnBannerAdLoadFailed.Add([&](AdError e) { error = e.message; });
    wrong->LoadAd({});
    Frames(1);
    EXPECT_NE(error.find("nope"), std::string::npos);
}

TEST(AdSettings, ParseAcceptsEachSettingAndRejectsBadInputWithoutChangingAnything) {
    AdSettings s;
    // Parse returns an error text or nothing, so EXPECT_FALSE here means that the text was
    // accepted. The space after the first comma is deliberate and must be tolerated.
    EXPECT_FALSE(s.Parse("fill=never, load=2.5,show=7,autoclose=1,rewarded=r1,banner=b1,seed=9"));
    EXPECT_EQ(s.fill, AdFill::Never);
    EXPECT_FLOAT_EQ(s.loadSeconds, 2.5f);
    EXPECT_FLOAT_EQ(s.showSeconds, 7);
    EXPECT_TRUE(s.autoClose);
    EXPECT_EQ(s.rewardedUnitId, "r1");
    EXPECT_EQ(s.bannerUnitId, "b1");
    EXPECT_EQ(s.seed, 9u);
    // A number for fill selects the probability mode and stores the chance as well.
    EXPECT_FALSE(s.Parse("fill=0.25"));
    EXPECT_EQ(s.fill, AdFill::Probability);
    EXPECT_FLOAT_EQ(s.fillProbability, 0.25f);
    EXPECT_FALSE(s.Parse(""));

    struct Bad {
        const char* text;
        const char* says;
    } bad[] = {
        {"fill=sometimes", "fill must be"},
        {"fill=1.5", "fill must be"},
        {"load=-1", "load must be"},
        {"show=abc", "show must be"},
        {"autoclose=maybe", "autoclose"},
        {"colour=red", "unknown advert setting"},
        {"fill", "no '=value'"},
        {"load=1,fill=x", "fill must be"},
        {"rewarded=", "empty"},
    };
    // Each bad text must leave the settings as they were. In "load=1,fill=x" the first part is
    // valid, but load must stay at 2.5 because the second part is refused, so nothing may be
    // applied until the whole text has been read.
    for (auto& b : bad) {
        AdSettings before = s;
        auto err = s.Parse(b.text);
        ASSERT_TRUE(err) << b.text;
        EXPECT_NE(err->find(b.says), std::string::npos) << *err;
        EXPECT_FLOAT_EQ(s.loadSeconds, before.loadSeconds) << b.text;
        EXPECT_EQ(s.fill, before.fill) << b.text;
    }
}

}  // namespace
