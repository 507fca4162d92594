// Subscriptions: the listener holds its registration, and every way it lets go (clear, replace,
// destruction, the holder disabled or destroyed in a scene) leaves the event without it.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/events/Event.h"
#include "support/EngineFixture.h"

namespace {

using eng::Event;
using eng::Subscription;
using eng::Subscriptions;

// Adds up the values raised instead of counting calls, so a total shows both how many
// registrations heard an event and which raise they heard.
struct Counter {
    int heard = 0;
    void Hear(int n) { heard += n; }
};

// Holds one listener through a single Subscription and one through a list, lets both go in the way
// under test, then raises again. The events and the counter are declared outside the inner block,
// so they outlive both holders.
TEST(Subscription, EveryWayOfLettingGoRemovesTheListener) {
    enum class End { Reset, Destroyed, ReplacedByAnother, MovedFromThenDestroyed };
    for (End end : {End::Reset, End::Destroyed, End::ReplacedByAnother, End::MovedFromThenDestroyed}) {
        SCOPED_TRACE(int(end));
        Event<int> ev, other;
        Counter c;
        {
            // Wrapped in optional so that a case can destroy the holder at a chosen moment while
            // the event is still there to be inspected.
            std::optional<Subscription> s(std::in_place, ev, &c, &Counter::Hear);
            std::optional<Subscriptions> list(std::in_place);
            list->Add(ev, &c, &Counter::Hear);
            ev.Raise(1);
            // Two registrations of the same method each add 1.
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
                // Assigning over the holder drops its registration with ev and leaves it
                // registered with other, until the inner block ends.
                case End::ReplacedByAnother:
                    *s = Subscription(other, &c, &Counter::Hear);
                    list->Clear();
                    break;
                case End::MovedFromThenDestroyed: {
                    // The registration now belongs to taken, so destroying the emptied s must not
                    // remove it. It goes when taken leaves this case's braces, before the raise
                    // below.
                    Subscription taken = std::move(*s);
                    s.reset();
                    EXPECT_EQ(ev.ListenerCount(), 2u) << "moving keeps the one registration";
                    list->Clear();
                    break;
                }
            }
            // A listener left behind would lift the total to 12, and two would make it 22.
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
            // Removes both registrations, including the one whose listener is running at this
            // moment, so the event must cope with losing a record in use.
            subs.Clear();
        }
        void Second(int) { ++heard; }
    } self;
    // First has to be added before Second: listeners are called in the order of adding, and the
    // test needs Second still waiting when the list is cleared.
    self.subs.Add(ev, &self, &Self::First);
    self.subs.Add(ev, &self, &Self::Second);
    ev.Raise(0);
    EXPECT_EQ(self.heard, 1);
    ev.Raise(0);
    EXPECT_EQ(self.heard, 1);
}

TEST(Subscription, AListenerThatThrowsLeavesTheEventWhole) {
    Event<int> ev;
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    uint64_t thrower = ev.Add([](int) { throw std::runtime_error("listener failed"); });
    // The lambda holds its own share of the value. Once held is reset below, that share is the
    // last one, so watch expires exactly when the event destroys the listener.
    uint64_t keeper = ev.Add([held](int n) { *held += n; });
    held.reset();
    // The throw leaves Raise early. If the event still took itself to be raising afterwards, the
    // removals below could be put off and the captured value kept alive.
    EXPECT_THROW(ev.Raise(1), std::runtime_error);
    ev.Remove(thrower);
    ev.Remove(keeper);
    EXPECT_EQ(ev.ListenerCount(), 0u);
    EXPECT_TRUE(watch.expired()) << "a removed listener lets go of what it holds after a failed raise";
    int heard = 0;
    ev.Add([&](int n) { heard += n; });
    ev.Raise(2);
    EXPECT_EQ(heard, 2);
}

TEST(Subscription, ForgettingLeavesTheRegistrationToTheEventsOwner) {
    Counter c;
    // Declared outside the block so that it outlives the event. Without Forget, its destructor
    // would try to unregister from an event that is gone.
    Subscriptions subs;
    {
        Event<int> ev;
        subs.Add(ev, &c, &Counter::Hear);
        subs.Forget();
        EXPECT_TRUE(subs.Empty());
        EXPECT_EQ(ev.ListenerCount(), 1u);
    }  // the event goes first: nothing of the list touches it any more
}

// Removed listeners' records are spares for the next ones: what is reused must hear in the order
// of adding, never twice, and the listeners left must keep their order. Holders of more
// subscriptions than the few kept in place let go of all of them.
TEST(Subscription, RecordsOfRemovedListenersServeTheNextOnesInOrder) {
    Event<int> ev;
    std::vector<int> order;
    struct Tag {
        std::vector<int>* order;
        int id;
        void Hear(int) { order->push_back(id); }
    };
    // Filled completely before any address is taken, because growth of the vector would move the
    // tags and leave the listeners with dangling pointers.
    std::vector<Tag> tags;
    for (int i = 0; i < 12; ++i) tags.push_back({&order, i});
    // The first round creates the records; the later rounds run on those it released, so faults of
    // reuse would show from the second round on.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Subscriptions many;  // past the ones kept in place
        for (int i = 0; i < 12; ++i) many.Add(ev, &tags[size_t(i)], &Tag::Hear);
        // A second registration for a tag already in the list. It hears in its own place, after
        // 11, which is why 5 appears twice in the expected order.
        std::optional<Subscription> middle(std::in_place, ev, &tags[5], &Tag::Hear);
        uint64_t loose = ev.Add([&](int) { order.push_back(100); });
        EXPECT_EQ(ev.ListenerCount(), 14u);
        order.clear();
        ev.Raise(0);
        std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 5, 100};
        EXPECT_EQ(order, all);
        // Must remove just its own registration: the earlier one for the same object and method
        // keeps its place between 4 and 6.
        middle.reset();
        ev.Remove(loose);
        order.clear();
        ev.Raise(0);
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
        many.Clear();
        EXPECT_TRUE(many.Empty());
        EXPECT_EQ(ev.ListenerCount(), 0u);
        order.clear();
        ev.Raise(0);
        EXPECT_TRUE(order.empty()) << "a spare record still hears";
    }
}

TEST(Subscription, AListenerRemovedAndOneAddedDuringARaiseTakeEffectFromTheNextRaise) {
    Event<int> ev;
    std::vector<int> order;
    // Captured by reference, since the id is known only after the first listener has been added.
    uint64_t second = 0;
    ev.Add([&](int) {
        order.push_back(1);
        ev.Remove(second);  // its record becomes a spare once the raise ends
        ev.Add([&](int) { order.push_back(3); });
    });
    second = ev.Add([&](int) { order.push_back(2); });
    ev.Raise(0);
    EXPECT_EQ(order, (std::vector<int>{1})) << "removed during the raise: not called; added: not yet";
    order.clear();
    // The first listener now removes an id that is already gone, which must not hit another
    // listener, and adds one more that stays silent in this raise. That leaves a single 3.
    ev.Raise(0);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

// A component that listens while enabled, as the game's components do.
struct Listener : eng::Component {
    // Static, so the event outlives the component and can still be asked for its listeners after
    // the object is destroyed.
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
    // The count is shared by all instances and would otherwise carry over when the test is
    // repeated in one process.
    Listener::heard = 0;
    eng::Object& o = scene.CreateObject("Listener");
    o.AddComponent<Listener>();
    Frames(1);
    Listener::Shout.Raise(0);
    EXPECT_EQ(Listener::heard, 1);
    // Takes effect at once: the count is checked with no frame in between, unlike the destruction
    // below, which needs one.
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
