// Broken invariants are reported, never swallowed: each reaches the log and the invariant handler
// with where it happened, the default handler stops a debug build, and the game goes on after the
// failures its rules let pass.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Invariant.h"
#include "core/ZombieKinds.h"
#include "store/StoreSkin.h"
#include "support/EngineFixture.h"

namespace {

// Records the reports instead of stopping, for the length of a test.
class Reported : public ::testing::Test {
protected:
    // Static because Record, as a static function, has no fixture to write to. The list therefore
    // outlives a test, and SetUp empties it.
    static inline std::vector<std::string> lines;
    static void Record(std::string_view line) { lines.emplace_back(line); }
    game::InvariantHandler previous = nullptr;
    void SetUp() override {
        lines.clear();
        // The handler is not part of the fixture: the one found here is put back in TearDown, or
        // later tests would report into this list.
        previous = game::SetInvariantHandler(&Record);
    }
    void TearDown() override { game::SetInvariantHandler(previous); }
};

// Has no what() to quote, so its report falls back to a fixed text.
struct NotAStdException {};

TEST_F(Reported, AnIgnoredFailureNamesWhereAndWhat) {
    struct Case {
        const char* name;
        void (*raise)();
        const char* line;
    } cases[] = {
        {"std exception", [] { throw std::runtime_error("no pool for Big"); },
         "ZombieDoor.zombiesInstantiate: no pool for Big (ignored)"},
        {"other type", [] { throw NotAStdException{}; },
         "ZombieDoor.zombiesInstantiate: an exception of unknown type (ignored)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        eng::LogCapture log;
        try {
            c.raise();
        } catch (...) {
            // Ignored is given the place alone and takes the message from the exception being
            // handled, so it has to be called inside the catch block.
            game::Ignored("ZombieDoor.zombiesInstantiate");
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.line);
        EXPECT_TRUE(log.Contains(c.line)) << "the report is logged as well";
    }
}

TEST_F(Reported, RestoringTheDefaultHandlerStopsReportingHere) {
    game::SetInvariantHandler(nullptr);
    EXPECT_DEBUG_DEATH(game::Broken("Where", "what went wrong"), "broken invariant: Where: what went wrong");
    // In a debug build the statement above runs in a child process, whose records would not show
    // here; in a release build it runs in this process, and the empty list then shows that Record
    // is no longer called.
    EXPECT_TRUE(lines.empty());
}

TEST(Invariants, TheDefaultHandlerStopsADebugBuild) {
    EXPECT_DEBUG_DEATH(
        {
            try {
                throw std::runtime_error("no pool for Big");
            } catch (...) {
                game::Ignored("ZombieDoor.zombiesInstantiate");
            }
        },
        "broken invariant: ZombieDoor.zombiesInstantiate: no pool for Big \\(ignored\\)");
}

TEST(Invariants, TheZombieTableIsNotReadBeforeItIsInstalled) {
    // If the table was installed earlier in this process, the read would succeed and there would
    // be nothing to check.
    if (game::ZombieKinds::Installed()) GTEST_SKIP() << "a table is installed in this process";
    EXPECT_DEBUG_DEATH(game::ZombieKinds::Get(), "zombie kinds are read before data/zombies.json is installed");
}

// A listener that throws while the tank is selected is reported, and the skin change completes.
class SkinChange : public testing_support::EngineTest {
protected:
    static inline std::vector<std::string> lines;
    static void Record(std::string_view line) { lines.emplace_back(line); }
    // Installed with the fields and put back in the destructor, so reports are recorded during
    // SetUp and TearDown as well.
    game::InvariantHandler previous = game::SetInvariantHandler(&Record);
    ~SkinChange() override { game::SetInvariantHandler(previous); }
};

TEST_F(SkinChange, AFailingListenerIsReportedAndTheChangeCompletes) {
    lines.clear();
    game::StoreSkin& store = scene.CreateObject("StoreSkin").AddComponent<game::StoreSkin>();
    store.SetCurrentSkin(3);
    int changes = 0;
    // The events are static and the second listener refers to the local `changes`, so both
    // listeners are removed again before the test returns.
    uint64_t bad = game::StoreSkin::OnSelectTank.Add([] { throw std::runtime_error("hero missing"); });
    uint64_t good = game::StoreSkin::OnCharacterChange.Add([&] { ++changes; });
    store.SelectTank();
    game::StoreSkin::OnSelectTank.Remove(bad);
    game::StoreSkin::OnCharacterChange.Remove(good);
    EXPECT_EQ(store.CurrentSkin(), game::StoreSkin::kTankSkin);
    EXPECT_EQ(changes, 1) << "the next event is still raised";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "StoreSkin.SelectTank: hero missing (ignored)");
    // Goes back to skin 3, the one worn when the tank was selected.
    store.UnSelectTank();
    EXPECT_EQ(store.CurrentSkin(), 3);
}

}  // namespace
