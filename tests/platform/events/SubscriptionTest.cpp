// Subscriptions: the listener holds its registration, and every way it lets go (clear, replace,
// destruction, the holder disabled or destroyed in a scene) leaves the event without it.

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "platform/events/Event.h"
#include "support/EngineFixture.h"

namespace {

using eng::Event;
using eng::Subscription;
using eng::Subscriptions;

struct Counter {
    int heard = 0;
    void Hear(int n) { heard += n; }
};

TEST(Subscription, EveryWayOfLettingGoRemovesTheListener) {
    enum class End { Reset, Destroyed, ReplacedByAnother, MovedFromThenDestroyed };
    for (End end : {End::Reset, End::Destroyed, End::ReplacedByAnother, End::MovedFromThenDestroyed}) {
        SCOPED_TRACE(int(end));
        Event<int> ev, other;
        Counter c;
        {
            std::optional<Subscription> s(std::in_place, ev, &c, &Counter::Hear);
            std::optional<Subscriptions> list(std::in_place);
            list->Add(ev, &c, &Counter::Hear);
            ev.Raise(1);
            EXPECT_EQ(c.heard, 2);
            EXPECT_EQ(ev.ListenerCount(), 2u);
            switch (end) {
                case End::Reset:
                    s->Reset();
                    list->Clear();
                    break;
                case End::Destroyed:
                    s.reset();
                    list.reset();
                    break;
                case End::ReplacedByAnother:
                    *s = Subscription(other, &c, &Counter::Hear);
                    list->Clear();
                    break;
                case End::MovedFromThenDestroyed: {
                    Subscription taken = std::move(*s);
                    s.reset();
                    EXPECT_EQ(ev.ListenerCount(), 2u) << "moving keeps the one registration";
                    list->Clear();
                    break;
                }
            }
            ev.Raise(10);
            EXPECT_EQ(c.heard, 2) << "nothing hears the event after letting go";
            EXPECT_EQ(ev.ListenerCount(), 0u);
        }
        EXPECT_EQ(ev.ListenerCount(), 0u);
        EXPECT_EQ(other.ListenerCount(), 0u) << "the replacement went with its holder";
    }
}

TEST(Subscription, ClearingWhileTheEventRaisesStopsTheRestOfThatRaise) {
    Event<int> ev;
    struct Self {
        Subscriptions subs;
        int heard = 0;
        void First(int) {
            ++heard;
            subs.Clear();
        }
        void Second(int) { ++heard; }
    } self;
    self.subs.Add(ev, &self, &Self::First);
    self.subs.Add(ev, &self, &Self::Second);
    ev.Raise(0);
    EXPECT_EQ(self.heard, 1);
    ev.Raise(0);
    EXPECT_EQ(self.heard, 1);
}

TEST(Subscription, ForgettingLeavesTheRegistrationToTheEventsOwner) {
    Counter c;
    Subscriptions subs;
    {
        Event<int> ev;
        subs.Add(ev, &c, &Counter::Hear);
        subs.Forget();
        EXPECT_TRUE(subs.Empty());
        EXPECT_EQ(ev.ListenerCount(), 1u);
    }  // the event goes first: nothing of the list touches it any more
}

// A component that listens while enabled, as the game's components do.
struct Listener : eng::Component {
    static inline Event<int> Shout;
    static inline int heard = 0;
    Subscriptions listening_;
    void OnEnable() override { listening_.Add(Shout, this, &Listener::Hear); }
    void OnDisable() override { listening_.Clear(); }
    void Hear(int) { ++heard; }
    std::string_view TypeName() const override { return "Listener"; }
};

class ListeningComponent : public testing_support::EngineTest {};

TEST_F(ListeningComponent, HearsWhileEnabledAndLeavesNothingWhenDisabledOrDestroyed) {
    Listener::heard = 0;
    eng::Object& o = scene.CreateObject("Listener");
    o.AddComponent<Listener>();
    Frames(1);
    Listener::Shout.Raise(0);
    EXPECT_EQ(Listener::heard, 1);
    o.SetActive(false);
    EXPECT_EQ(Listener::Shout.ListenerCount(), 0u);
    Listener::Shout.Raise(0);
    EXPECT_EQ(Listener::heard, 1);
    o.SetActive(true);
    Listener::Shout.Raise(0);
    EXPECT_EQ(Listener::heard, 2);
    scene.Destroy(&o);
    Frames(1);
    EXPECT_EQ(Listener::Shout.ListenerCount(), 0u);
    Listener::Shout.Raise(0);
    EXPECT_EQ(Listener::heard, 2);
}

}  // namespace
