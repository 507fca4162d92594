// The head-up interface's top bar on the screen shapes the game is played on: the counters, the
// settings button and the level bar side by side, none over another and none off the screen, and
// the level dots clipped to their bar wherever the strip has slid.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/FightManager.h"
#include "content/Game.h"
#include "core/StaticObjs.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"
#include "ui/UiManager.h"

namespace {

class HudLayoutTest : public testing_support::EngineTest {
protected:
    void Start(int world, int level) {
        auto& store = engine.store();
        store.SetInt("CurrentWorld", world);
        store.SetInt("CurrentWorldIndex", world);
        store.SetInt("CurrentLevel", level);
        store.SetInt("CurrentLevelTotal", level + 40);
        store.SetInt("IsTutorialDragTextComplete", 1);
        store.SetInt("IsTutorialFinger", 1);
        ASSERT_TRUE(content::InstallGame(engine, {}));
        Seconds(1);
    }
    void Screen(int w, int h) {
        eng::RenderWorld::Of(engine).screenWidth = w;
        eng::RenderWorld::Of(engine).screenHeight = h;
    }
    eng::ui::RectTransform* Rect(const std::string& name) {
        eng::Object* o = scene.Find(name);
        return o ? o->GetComponent<eng::ui::RectTransform>() : nullptr;
    }
};

TEST_F(HudLayoutTest, TopBarWidgetsNeitherOverlapNorLeaveTheScreen) {
    Start(3, 12);
    struct Shape {
        int w, h;
    };
    const Shape shapes[] = {{540, 1170}, {720, 1280}, {1080, 2340}, {1280, 720}, {1920, 1080}};
    const std::vector<std::string> names = {"Coins", "Gems", "Money", "BlueCoins", "btnSettings", "panelLevels"};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Screen(s.w, s.h);
        std::vector<eng::ui::Rect> rects;
        for (const std::string& n : names) {
            eng::ui::RectTransform* r = Rect(n);
            ASSERT_NE(r, nullptr) << n;
            ASSERT_TRUE(r->gameObject().activeInHierarchy()) << n << " shows in world 3";
            rects.push_back(r->CanvasBounds());
        }
        const eng::ui::Rect canvas = Rect("Hud")->rootCanvas()->CanvasRect();
        for (size_t i = 0; i < rects.size(); ++i) {
            const eng::ui::Rect& a = rects[i];
            EXPECT_TRUE(a.xMin() >= canvas.xMin() && a.xMax() <= canvas.xMax() && a.yMax() <= canvas.yMax())
                << names[i] << " runs off the screen";
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const eng::ui::Rect o = eng::ui::Rect::Intersect(a, rects[j]);
                EXPECT_TRUE(o.width <= 0 || o.height <= 0) << names[i] << " overlaps " << names[j];
            }
        }
    }
}

TEST_F(HudLayoutTest, LevelDotsStayInsideTheirBarWhereverTheStripSlides) {
    Screen(540, 1170);
    Start(3, 12);  // the strip has slid left by 53 - 18 x 12
    eng::ui::RectTransform* bar = Rect("barNormal");
    eng::ui::RectTransform* window = Rect("LevelDots");
    eng::ui::RectTransform* strip = Rect("panelImgsLvl");
    ASSERT_TRUE(bar && window && strip);
    EXPECT_FLOAT_EQ(strip->anchoredPosition().x, 53 - 18 * 12);
    ASSERT_TRUE(window->gameObject().GetComponent<eng::ui::RectMask>()) << "the window clips the dots";
    EXPECT_TRUE(strip->transform().IsChildOf(window->transform())) << "the strip slides inside the window";
    const eng::ui::Rect b = bar->CanvasBounds(), w = window->CanvasBounds();
    EXPECT_TRUE(w.xMin() >= b.xMin() && w.xMax() <= b.xMax() && w.yMin() >= b.yMin() && w.yMax() <= b.yMax());
    // The current level's dot is inside the window, where the player sees it.
    eng::ui::RectTransform* current = Rect("Lvl12");
    ASSERT_NE(current, nullptr);
    const eng::ui::Rect d = current->CanvasBounds();
    EXPECT_TRUE(d.xMin() >= w.xMin() && d.xMax() <= w.xMax());
}

// During a fight on a screen held upright the map buttons shrink to their icons, leaving the fight
// its width; they get their words back when it ends, and keep them on a wide screen.
TEST_F(HudLayoutTest, MapButtonsShrinkToTheirIconsDuringAnUprightFight) {
    for (auto [w, h] : {std::pair{540, 1170}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        TearDown();
        Screen(w, h);
        Start(3, 12);
        const bool upright = w < h;
        eng::Object* store = scene.Find("btnStore");
        ASSERT_TRUE(store && store->activeInHierarchy());
        eng::Object* label = store->transform().Find("Label") ? &store->transform().Find("Label")->gameObject() : nullptr;
        eng::Object* icon = store->transform().Find("Icon") ? &store->transform().Find("Icon")->gameObject() : nullptr;
        ASSERT_TRUE(label && icon);
        auto width = [&] { return store->GetComponent<eng::ui::RectTransform>()->CanvasBounds().width; };
        EXPECT_TRUE(label->activeInHierarchy()) << "between fights the buttons say what they are";
        const float full = width();
        game::FightManager* fight = game::FightManager::Current();
        fight->StartFight();
        Frames(3);
        ASSERT_TRUE(fight->isFight);
        EXPECT_EQ(label->activeInHierarchy(), !upright);
        EXPECT_TRUE(icon->activeInHierarchy());
        if (upright) {
            EXPECT_LT(width(), full * 0.5f);
            // The icon stands in the middle of the narrow button.
            const eng::ui::Rect b = store->GetComponent<eng::ui::RectTransform>()->CanvasBounds();
            const eng::ui::Rect i = icon->GetComponent<eng::ui::RectTransform>()->CanvasBounds();
            EXPECT_NEAR(i.center().x, b.center().x, 1.0f);
        } else {
            EXPECT_FLOAT_EQ(width(), full);
        }
        fight->StopFight(true);
        Seconds(3);  // the victory, then the map's interface again
        ASSERT_TRUE(store->activeInHierarchy());
        EXPECT_TRUE(label->activeInHierarchy());
        EXPECT_FLOAT_EQ(width(), full);
    }
}

// The finger hint sweeps over the floor where the areas' cost signs stand: nothing is drawn over
// its words anywhere along the sweep while the hero walks, on either screen shape.
TEST_F(HudLayoutTest, NothingDrawsOverTheFingerHintsWords) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{540, 1170}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        TearDown();
        engine.store().SetInt("IsTutorialDragTextComplete", 1);  // moved once: the finger is next
        engine.store().SetInt("IsTutorialFinger", 0);
        Screen(w, h);
        ASSERT_TRUE(content::InstallGame(engine, {}));
        Frames(2);
        eng::Object* finger = scene.Find("tutObj_1_Finger");
        ASSERT_TRUE(finger && finger->activeInHierarchy());
        eng::ui::UiSystem* ui = eng::ui::UiSystem::Of(engine);
        ASSERT_NE(ui, nullptr);
        eng::Object* hero = game::StaticObjs::instance()->player.get();
        ASSERT_NE(hero, nullptr);
        const eng::Vec3 start = hero->transform().position();
        // The hero walks south under the sweep: the signs of the first areas rise into it.
        for (int frame = 0; frame < 160; frame += 10) {
            hero->transform().SetPosition(start + eng::Vec3{0, 0, -0.5f * float(frame / 10)});
            Frames(10);
            if (game::UiManager::instance()->storeOpen) break;  // walked onto the skin store's spot
            ui->Build();
            const auto& items = ui->drawList();
            size_t words = items.size();
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i].text && items[i].text->text() == "Drag to move") words = i;
            ASSERT_LT(words, items.size()) << "the hint's words are drawn";
            auto box = [](const eng::ui::DrawItem& d) {
                eng::Vec2 lo = d.quad[0], hi = d.quad[0];
                for (const eng::Vec2& q : d.quad) {
                    lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
                    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
                }
                return eng::ui::Rect::MinMax(lo, hi);
            };
            const eng::ui::Rect hint = box(items[words]);
            for (size_t i = words + 1; i < items.size(); ++i) {
                const eng::ui::Rect o = eng::ui::Rect::Intersect(hint, box(items[i]));
                const eng::Object* by = items[i].owner ? &items[i].owner->gameObject() : nullptr;
                EXPECT_TRUE(o.width <= 0 || o.height <= 0 || items[i].color.a <= 0)
                    << "drawn over the hint by " << (by ? by->name() : "?");
            }
        }
    }
}

}  // namespace
