// The program tells the player about the save: the store's notices on the terminal, one line each,
// and on the notice board; the state's `save` section with the opening and the write failures.

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "app/SaveReport.h"
#include "platform/Engine.h"
#include "platform/bindings/StateReport.h"
#include "platform/store/FaultyDisk.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/StoreTestSupport.h"
#include "platform/ui/Notices.h"
#include "platform/ui/Services.h"

namespace {

using store_test::FaultyDisk;

class SaveReport : public ::testing::Test {
protected:
    // The order of these members matters: path is built from dir, and disk from path.
    store_test::TempDir dir;
    std::string path = dir.File("save.db");
    FaultyDisk disk{path};
    std::ostringstream terminal;

    // Lines printed so far, each checked to be one line.
    std::vector<std::string> Printed() {
        // Reads the whole terminal text from the beginning on each call, so indices stay fixed:
        // printed[0] remains the opening notice after later lines arrive.
        std::vector<std::string> lines;
        std::istringstream in(terminal.str());
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    static bool AnyContains(const std::vector<std::string>& lines, const std::string& text) {
        for (auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(SaveReport, ARestoredSaveAndFailedWritesAreSaidOnTheTerminalTheBoardAndInTheState) {
    // Each pass opens the store, writes and closes it again at the end of the scope, so no store
    // holds the file when it is overwritten below.
    for (int32_t coins : {100, 200}) {
        eng::SqliteStore s(path);
        s.SetInt("CurrentCoin", coins);
    }
    store_test::WriteBytes(path, "not a save");
    eng::Engine engine;
    // The short retry time lets failed writes be tried again within the test's run.
    engine.SetStore(std::make_unique<eng::SqliteStore>(path, eng::SqliteStore::Options{.retrySeconds = 0.01}));
    eng::InstallHeadlessServices(engine);
    app::InstallSaveReport(engine, terminal);

    auto printed = Printed();
    ASSERT_EQ(printed.size(), 1u) << terminal.str();
    EXPECT_NE(printed[0].find("restored from its backup " + path + ".bak1"), std::string::npos) << printed[0];
    auto& board = *eng::ui::NoticeBoard::Of(engine);
    engine.StepFrames(1);
    EXPECT_EQ(board.Lines(), printed);
    auto state = eng::BuildState(engine)["save"];
    EXPECT_EQ(state["opening"], "restored");
    EXPECT_EQ(state["notice"], printed[0]);
    EXPECT_EQ(state["writeFailures"], 0);

    disk[FaultyDisk::kJournal].writes = true;
    eng::Prefs::SetInt("CurrentCoin", 250);
    eng::Prefs::Save();
    // The failure may not show at once after Save, so the state is polled. With 2 ms of sleep per
    // pass, 500 passes wait at least a second before giving up.
    for (int i = 0; i < 500 && eng::BuildState(engine)["save"]["writeFailures"] == 0; ++i) {
        engine.StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Further frames let the notice reach the terminal and the board before both are read.
    engine.StepFrames(2);
    state = eng::BuildState(engine)["save"];
    EXPECT_GE(state["writeFailures"], 1);
    EXPECT_EQ(state["unsaved"], 1);
    EXPECT_EQ(state["lastError"], "disk I/O error");
    printed = Printed();
    // The failure count may already be above 1 through retries, yet only one more line may have
    // been printed.
    ASSERT_EQ(printed.size(), 2u) << terminal.str();
    EXPECT_NE(printed[1].find("A write to the save failed (disk I/O error)"), std::string::npos) << printed[1];
    EXPECT_TRUE(AnyContains(board.Lines(), "A write to the save failed"));

    engine.Quit();  // the disk still refuses: the write is lost, and said so
    // No frame is stepped after Quit, so the last notices are fetched by a direct call.
    app::ReportSaveNotices(engine, terminal);
    printed = Printed();
    EXPECT_TRUE(AnyContains(printed, "1 writes could not be saved to " + path + ": disk I/O error")) << terminal.str();
}

}  // namespace
