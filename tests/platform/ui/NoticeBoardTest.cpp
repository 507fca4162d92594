// The notice board: what it is shown is drawn over every other canvas, each notice for its seconds
// of real time (a paused game clears them too), the newest few at once.

#include <gtest/gtest.h>

#include "platform/ui/Notices.h"
#include "platform/ui/UiSystem.h"
#include "support/ServicesFixture.h"

using namespace eng;
using namespace eng::ui;

namespace {

class NoticeBoardTest : public testing_support::ServicesTest {
protected:
    NoticeBoard& board = *NoticeBoard::Of(engine);
    UiSystem& ui = *UiSystem::Of(engine);

    // The texts drawn this frame, in drawing order.
    std::vector<std::string> Drawn() {
        std::vector<std::string> out;
        for (auto& item : ui.drawList())
            if (item.kind == DrawItem::Kind::Text && item.text) out.push_back(item.text->text());
        return out;
    }
};

TEST_F(NoticeBoardTest, ShowsOverTheGameForItsSecondsOfRealTime) {
    Object& game = CreateCanvas(scene, "Hud", 100);
    Object& label = CreateWidget(scene, "Coins", &game.transform());
    label.AddComponent<Text>().SetText("123");
    Frames(1);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"123"})) << "no board until there is something to say";

    board.Show("first", 1);
    engine.time().timeScale = 0;  // paused
    Frames(1);
    board.Show("second", 2);
    Frames(1);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"123", "first\nsecond"}));
    EXPECT_EQ(ui.drawList().back().sortingOrder, NoticeBoard::kSortingOrder);
    Frames(60);
    EXPECT_EQ(board.Lines(), (std::vector<std::string>{"second"}));
    Frames(60);
    EXPECT_TRUE(board.Lines().empty());
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"123"}));
}

TEST_F(NoticeBoardTest, KeepsTheNewestLinesAndTakesNoPress) {
    for (int i = 1; i <= 6; ++i) board.Show("notice " + std::to_string(i));
    Frames(1);
    EXPECT_EQ(board.Lines(), (std::vector<std::string>{"notice 3", "notice 4", "notice 5", "notice 6"}));
    Vec2 centre = ui.ScreenCenterOf(*scene.Find("Panel")->GetComponent<RectTransform>());
    EXPECT_EQ(ui.Raycast(centre), nullptr);
}

}  // namespace
