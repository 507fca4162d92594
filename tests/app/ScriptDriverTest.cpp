/*
 * Feeds short scripts to the driver and checks the exit status, the printed text and what the
 * engine holds afterwards. The fixture keeps one engine for a whole test and makes a new driver
 * for each run, so frames, stored keys and bound operations carry over from one run to the next.
 * Status 0 means the script ran through, 1 that an expectation or a write to the store failed, and
 * 2 that a line could not be read or carried out. The tokenizer is also tested alone, without an
 * engine.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/ScriptDriver.h"
#include "platform/Engine.h"
#include "platform/bindings/StateReport.h"
#include "platform/log/Log.h"
#include "platform/store/MemoryStore.h"

namespace {

// Runs a script against a fresh engine with one bound operation, collecting what it prints.
class Script : public ::testing::Test {
protected:
    eng::Engine engine;
    int presses = 0;
    void SetUp() override {
        // Three bindings cover a call without arguments or result, one with integers and one with
        // a float.
        engine.bindings().Bind("Test.Press", [this] { ++presses; });
        engine.bindings().Bind("Test.Add", [](int a, int b) { return a + b; });
        engine.bindings().Bind("Test.Half", [](float v) { return v / 2; });
    }
    // Returns the driver's status. The output is collected afresh for each run and replaces what
    // printed held, so a test can compare it whole.
    int Run(const std::string& text, std::string* printed = nullptr) {
        std::istringstream in(text);
        std::ostringstream out;
        app::ScriptDriver driver(engine, out);
        int status = driver.Run(in);
        if (printed) *printed = out.str();
        return status;
    }
};

TEST_F(Script, StepsWaitsCallsAndPrints) {
    std::string out;
    // The script mixes a full-line comment, a trailing comment and a quoted value with a space.
    // The calls should print 2 + 40 = 42 and 5 / 2 = 2.5, and a missing key prints a marker
    // instead of failing the run.
    int status =
        Run("# a comment line\n"
            "step 3   # three frames\n"
            "wait 0.5\n"
            "call Test.Press\n"
            "call Test.Add 2 40\n"
            "call Test.Half 5\n"
            "kv set CurrentMoney f 2.5\n"
            "kv set Name s \"two words\"\n"
            "kv get CurrentMoney\n"
            "kv get Name\n"
            "kv get Missing\n"
            "state\n",
            &out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(engine.time().frameCount, 33u) << "0.5 s at 1/60 s is 30 whole frames";
    EXPECT_NE(out.find("= 42\n"), std::string::npos);
    EXPECT_NE(out.find("= 2.5\n"), std::string::npos);
    EXPECT_NE(out.find("CurrentMoney = 2.5\n"), std::string::npos);
    EXPECT_NE(out.find("Name = two words\n"), std::string::npos);
    EXPECT_NE(out.find("Missing = <absent>\n"), std::string::npos);
    EXPECT_NE(out.find("{\"frame\":33,"), std::string::npos) << out;
}

TEST_F(Script, WaitRoundsUpToWholeFramesOfGameTime) {
    engine.time().timeScale = 0.5f;
    // At half speed a frame of 1/60 s advances game time by 1/120 s, so 0.1 s takes 0.1 * 120 = 12
    // frames.
    EXPECT_EQ(Run("wait 0.1\n"), 0);
    EXPECT_EQ(engine.time().frameCount, 12u) << "0.1 s at half speed needs 0.2 s of frames";
}

TEST_F(Script, ExpectationsPassAndFailWithLineExpectedAndFound) {
    std::string out;
    EXPECT_EQ(Run("kv set CurrentCoin i 7\n"
                  "expect kv CurrentCoin == 7\n"
                  "expect kv CurrentCoin >= 7\n"
                  "expect kv Other == <absent>\n"
                  "step 2\n"
                  "expect state /frame == 2\n"
                  "expect state /timeScale == 1\n"
                  "expect state /nothing == <absent>\n",
                  &out),
              0)
        << out;
    EXPECT_EQ(Run("kv set CurrentCoin i 7\n\nexpect kv CurrentCoin < 7\nstep 100\n", &out), 1);
    EXPECT_EQ(out, "line 3: expected CurrentCoin < 7, found 7\n");
    EXPECT_EQ(engine.time().frameCount, 2u) << "the run stops at the failed check";
}

TEST_F(Script, StatePointersIntoArraysFindWhatIsThereAndNothingPastIt) {
    // The array has one element, so only index 0 exists. In JSON pointers `-` means the place
    // after the last element and `01` is no valid index because of its leading zero; both must
    // read as absent, as must a number too large for an index.
    engine.stateReport().Set("doors", [] { return nlohmann::json::array({nlohmann::json{{"name", "Door_1"}}}); });
    std::string out;
    EXPECT_EQ(Run("expect state /doors/0/name == Door_1\n"
                  "expect state /doors/1 == <absent>\n"
                  "expect state /doors/- == <absent>\n"
                  "expect state /doors/01 == <absent>\n"
                  "expect state /doors/99999999999999999999999 == <absent>\n",
                  &out),
              0)
        << out;
    // This index is 2^64, which would wrap to 0 in 64 bits and find Door_1; the message must say
    // absent instead.
    EXPECT_EQ(Run("expect state /doors/18446744073709551616/name == x\n", &out), 1);
    EXPECT_EQ(out, "line 1: expected /doors/18446744073709551616/name == x, found <absent>\n");
}

struct BadLine {
    const char* script;
    const char* message;
};

TEST_F(Script, BadLinesStopTheRunWithStatusTwoAndWriteNothingMore) {
    // The rows with doubled signs guard against a number reader that strips a leading plus and
    // then accepts a second sign: `+-5` must not become -5. In the `wait soon` row the first line
    // is valid, so the error has to carry line number 2.
    const BadLine cases[] = {
        {"jump 3\n", "line 1: unknown command 'jump'"},
        {"step\n", "line 1: usage: step N"},
        {"step -1\n", "line 1: '-1' is not a frame count"},
        {"step 1\nwait soon\n", "line 2: 'soon' is not a number of seconds"},
        {"call Nope.Nothing\n", "line 1: unknown operation 'Nope.Nothing'"},
        {"call Test.Add 1\n", "line 1: Test.Add: takes 2 argument(s), got 1"},
        {"call Test.Add 1 x\n", "line 1: Test.Add: argument 2 'x' is not an integer"},
        {"kv set K q 1\n", "line 1: kind 'q' is not i, f or s"},
        {"kv set K i 1.5\n", "line 1: '1.5' is not a 32-bit integer"},
        {"kv set K i 99999999999\n", "line 1: '99999999999' is not a 32-bit integer"},
        {"expect kv K ~ 1\n", "line 1: '~' is not one of == != < <= > >="},
        {"expect state frame == 1\n", "line 1: 'frame' is not a JSON pointer (e.g. /fight/running)"},
        {"log maybe\n", "line 1: usage: log on|off"},
        {"kv set K s \"open\n", "line 1: unterminated quote"},
        {"kv set K i +-5\n", "line 1: '+-5' is not a 32-bit integer"},
        {"kv set K f +-5\n", "line 1: '+-5' is not a number"},
        {"kv set K i +\n", "line 1: '+' is not a 32-bit integer"},
        {"call Test.Add ++1 2\n", "line 1: Test.Add: argument 1 '++1' is not an integer"},
        {"wait +-0\n", "line 1: '+-0' is not a number of seconds"},
    };
    for (const auto& c : cases) {
        std::string out;
        // A valid write is appended to each script; if the run went on after the bad line, the key
        // After would appear in the store.
        EXPECT_EQ(Run(std::string(c.script) + "kv set After i 1\n", &out), 2) << c.script;
        EXPECT_EQ(out, std::string(c.message) + "\n") << c.script;
        EXPECT_FALSE(engine.store().HasKey("After")) << c.script;
        // One engine serves all the rows, so a K written by any earlier row would still be found
        // here.
        EXPECT_FALSE(engine.store().HasKey("K")) << c.script;
    }
}

// A store whose disk refuses every write.
class RefusingStore : public eng::MemoryStore {
public:
    // Only the sync fails. Setting and reading values is inherited from the memory store and works
    // as usual.
    bool Sync() override { return false; }
    // lastError is the text expected in brackets in the driver's message.
    eng::SaveHealth Health() const override { return {.failedWrites = 1, .unsaved = 1, .lastError = "disk is full"}; }
};

TEST_F(Script, AWriteTheDiskRefusesFailsTheRunNamingTheKey) {
    const struct {
        const char* script;
        const char* printed;
    } cases[] = {
        {"kv set CurrentCoin i 7\nstep 5\n",
         "line 1: kv set CurrentCoin: the write could not be saved (disk is full)\n"},
        {"step 1\nkv del CurrentGem\nstep 5\n",
         "line 2: kv del CurrentGem: the write could not be saved (disk is full)\n"},
    };
    // Installed once for both rows, so the coin value set by the first is still there for the
    // check after the loop.
    engine.SetStore(std::make_unique<RefusingStore>());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        uint64_t frames = engine.time().frameCount;
        std::string out;
        EXPECT_EQ(Run(c.script, &out), 1);
        EXPECT_EQ(out, c.printed);
        // The one frame allowed is the `step 1` of the second script; running `step 5` in either
        // would exceed it.
        EXPECT_LE(engine.time().frameCount, frames + 1) << "the run stops at the refused write";
    }
    EXPECT_EQ(engine.store().GetInt("CurrentCoin"), 7) << "the game keeps the value in memory";
}

TEST_F(Script, ALineIsAtMost4096Characters) {
    std::string out;
    // The hash and 4095 letters make exactly 4096 characters, the longest line accepted. The same
    // script shows that a single leading plus is allowed in an integer.
    EXPECT_EQ(Run("#" + std::string(4095, 'x') + "\nkv set K i +7\nexpect kv K == 7\n", &out), 0) << out;
    // One character more is refused even though the line is a comment, and the line after it is
    // not run.
    EXPECT_EQ(Run("step 1\n#" + std::string(4096, 'x') + "\nkv set After i 1\n", &out), 2);
    EXPECT_EQ(out, "line 2: longer than 4096 characters\n");
    // A line that never ends, as /dev/zero gives.
    EXPECT_EQ(Run(std::string(1 << 20, '\0'), &out), 2);
    EXPECT_EQ(out, "line 1: longer than 4096 characters\n");
    EXPECT_FALSE(engine.store().HasKey("After"));
}

TEST_F(Script, LogEchoAndQuit) {
    std::string out;
    EXPECT_EQ(Run("log on\ncall Test.Log\n", &out), 2);  // unknown: shows the echo does not hide errors
    // Bound only now, because the run above needed the operation to be unknown.
    engine.bindings().Bind("Test.Log", [] { eng::Log::Info("hello from the game"); });
    EXPECT_EQ(Run("log on\ncall Test.Log\nlog off\ncall Test.Log\nquit\nstep 10\n", &out), 0);
    // Comparing the whole output shows that the second call, made after `log off`, echoed nothing.
    EXPECT_EQ(out, "log: hello from the game\n");
}

TEST(Tokenize, QuotesEscapesAndComments) {
    std::vector<std::string> w;
    std::string err;
    // The escaped quotes stay inside the word without their backslashes, and the hash starts a
    // comment because it stands outside the quotes.
    ASSERT_TRUE(app::ScriptDriver::Tokenize(R"(kv set K s "a \"b\" c" # note)", w, err));
    EXPECT_EQ(w, (std::vector<std::string>{"kv", "set", "K", "s", "a \"b\" c"}));
    ASSERT_TRUE(app::ScriptDriver::Tokenize("  # only a comment", w, err));
    // The vector still held five words from the call above, so Tokenize has to clear it even when
    // the line has none.
    EXPECT_TRUE(w.empty());
    // An unclosed quote is the failing case; the driver reports it as a bad line.
    EXPECT_FALSE(app::ScriptDriver::Tokenize("call \"x", w, err));
}

}  // namespace
