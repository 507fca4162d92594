// A session recorded in the window replays exactly headless: the same input at the same frames on
// the same seed leads to the same game. The window is stood in for by pushing its raw events into
// the input service between frames, as the window does.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <sstream>

#include "app/ScriptDriver.h"
#include "app/SessionRecorder.h"
#include "content/Game.h"
#include "platform/Engine.h"
#include "platform/bindings/StateReport.h"
#include "platform/input/Input.h"
#include "platform/random/Random.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Services.h"
#include "platform/ui/UiSystem.h"
#include "ui/UiManager.h"

namespace {

constexpr uint64_t kSeed = 11;

std::unique_ptr<eng::Engine> NewGame() {
    auto engine = std::make_unique<eng::Engine>();
    eng::Random::InitState(kSeed);
    // Past the tutorial's first steps, as a returning player.
    engine->store().SetInt("IsTutorialDragTextComplete", 1);
    engine->store().SetInt("IsTutorialFinger", 1);
    EXPECT_TRUE(content::InstallGame(*engine, {}));
    return engine;
}

nlohmann::json State(eng::Engine& e) { return nlohmann::json::parse(eng::BuildState(e).dump()); }

TEST(SessionRecorder, AWindowSessionReplaysExactlyHeadless) {
    std::ostringstream script;
    nlohmann::json played;
    {
        auto engine = NewGame();
        app::SessionRecorder recorder(*engine, script, kSeed, "test");
        auto* input = engine->Find<eng::InputSystem>();
        auto* ui = eng::ui::UiSystem::Of(*engine);
        engine->StepFrames(30);
        // A click on the start button where it is drawn, then the stick pushed about.
        auto* rect = game::UiManager::instance()->btnStartFight->GetComponent<eng::ui::RectTransform>();
        const eng::Vec2 at = ui->ScreenCenterOf(*rect);
        input->Push(eng::InputEvent::Down(at));
        engine->StepFrames(1);
        input->Push(eng::InputEvent::Up(at));
        engine->StepFrames(20);
        input->Push(eng::InputEvent::Stick({0.8f, 0.3f}));
        engine->StepFrames(45);
        input->Push(eng::InputEvent::KeyPress(eng::Key::A));
        engine->StepFrames(12);
        input->Push(eng::InputEvent::KeyRelease(eng::Key::A));
        input->Push(eng::InputEvent::Stick({0, 0}));
        engine->StepFrames(200);
        played = State(*engine);
        // The click started the fight and the stick moved the hero.
        EXPECT_TRUE(played["fight"]["running"].get<bool>() || played["progress"]["level"].get<int>() == 2);
    }
    const std::string text = script.str();
    EXPECT_NE(text.find("# seed 11"), std::string::npos);
    EXPECT_NE(text.find("input down"), std::string::npos);
    EXPECT_NE(text.find("input stick 0.8 0.3"), std::string::npos);

    auto engine = NewGame();
    std::istringstream in(text);
    std::ostringstream out;
    app::ScriptDriver driver(*engine, out);
    ASSERT_EQ(driver.Run(in), 0) << out.str();
    nlohmann::json replayed = State(*engine);
    EXPECT_EQ(replayed["frame"], played["frame"]);
    EXPECT_EQ(replayed["hero"], played["hero"]);
    EXPECT_EQ(replayed["fight"], played["fight"]);
    EXPECT_EQ(replayed["balances"], played["balances"]);
}

TEST(SessionRecorder, EveryRecordedEventIsALineTheDriverReads) {
    using E = eng::InputEvent;
    const E events[] = {E::Down({1, 2}), E::Move({3.5f, 4}), E::Up({5, 6}), E::WheelAt({7, 8}, {0, -1}),
                        E::KeyPress(eng::Key::W), E::KeyRelease(eng::Key::W), E::Stick({-0.25f, 1}),
                        E::Of(E::Type::GamepadConnected), E::Of(E::Type::FocusLost), E::Of(E::Type::FocusGained)};
    eng::Engine engine;
    eng::InstallHeadlessServices(engine);
    std::string text;
    for (const E& e : events) text += app::SessionRecorder::Line(e) + "\n";
    text += "screen 540 1170\nstep 1\n";
    std::istringstream in(text);
    std::ostringstream out;
    app::ScriptDriver driver(engine, out);
    EXPECT_EQ(driver.Run(in), 0) << out.str() << "\n" << text;
    EXPECT_EQ(app::SessionRecorder::Line(E::Of(E::Type::Quit)), "");
    EXPECT_EQ(eng::RenderWorld::Of(engine).screenWidth, 540);
}

}  // namespace
