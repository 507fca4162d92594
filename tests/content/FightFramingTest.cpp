// The follow camera over a fight on every world map and on the two screen shapes the game is played
// on (16:9 and a 9:19.5 phone held upright): every door with the ground in front of it, where its
// zombies stand, is on screen with a margin, clear of the interface's bands and of the map buttons.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <tuple>

#include "combat/FightManager.h"
#include "combat/ZombieDoor.h"
#include "content/Game.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"
#include "ui/UiManager.h"

using namespace game;

namespace {

// A screen size in pixels, taken as one of the two parameters of the test below. It is a plain
// aggregate, so the list at the end can write Shape{1280, 720}.
struct Shape {
    int w, h;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Shape. Without it a failing case would print the raw bytes of the struct instead of 540x1170.
void PrintTo(const Shape& s, std::ostream* os) { *os << s.w << "x" << s.h; }

class FightFramingTest : public testing_support::EngineTest,
                         public testing::WithParamInterface<std::tuple<int, Shape>> {
protected:
    // Sets the screen size and the saved progress first and installs the game last, so that the
    // game is built with them already in place. The second that follows lets the new scene run
    // before the fight is started.
    void Start(int map, int w, int h) {
        eng::RenderWorld::Of(engine).screenWidth = w;
        eng::RenderWorld::Of(engine).screenHeight = h;
        auto& store = engine.store();
        store.SetInt("CurrentWorld", map);
        store.SetInt("CurrentWorldIndex", map);
        store.SetInt("CurrentLevel", 8);  // the store and partner buttons show in the right column
        // Map 1 gives 28 and map 5 gives 108.
        store.SetInt("CurrentLevelTotal", 8 + 20 * map);
        store.SetInt("IsTutorialDragTextComplete", 1);
        store.SetInt("IsTutorialFinger", 1);
        ASSERT_TRUE(content::InstallGame(engine, {}));
        Seconds(1);
    }
};

TEST_P(FightFramingTest, EveryDoorAndItsZombiesAreOnScreen) {
    const int map = std::get<0>(GetParam());
    const Shape s = std::get<1>(GetParam());
    {
        {
            Start(map, s.w, s.h);
            FightManager* fight = FightManager::Current();
            ASSERT_NE(fight, nullptr);
            fight->StartFight();
            Seconds(4);  // the framing settles
            // Still running after four seconds, so the camera is judged during a fight and not
            // after it.
            ASSERT_TRUE(fight->isFight);
            const eng::Camera* cam = eng::RenderWorld::Of(engine).MainCamera();
            ASSERT_NE(cam, nullptr);
            // The map buttons' column, in screen pixels, when it shows.
            float columnLeft = float(s.w);
            // columnLeft starts at the screen's width and shrinks to the leftmost visible button,
            // so without a visible column the whole width counts as free.
            if (eng::Object* column = UiManager::instance()->panelStore.get(); column && column->activeInHierarchy())
                for (int i = 0; i < column->transform().childCount(); ++i) {
                    eng::Object& b = column->transform().GetChild(i)->gameObject();
                    if (!b.activeInHierarchy()) continue;
                    auto* rt = b.GetComponent<eng::ui::RectTransform>();
                    const float scale = rt->rootCanvas()->CurrentScale();
                    const eng::ui::Rect canvas = rt->rootCanvas()->CanvasRect();
                    // Canvas units become pixels by measuring from the canvas's own left edge and
                    // multiplying by its scale: 400 units in at scale 1.5 is pixel 600.
                    columnLeft = std::min(columnLeft, (rt->CanvasBounds().xMin() - canvas.xMin()) * scale);
                }
            // 25.6 pixels on a screen 1280 wide, 10.8 on one 540 wide.
            const float margin = 0.02f * float(s.w);
            auto doors = fight->transform().parent()->gameObject().GetComponentsInChildren<ZombieDoor>();
            ASSERT_FALSE(doors.empty());
            // The base's walls: a square around the place's middle through the farthest door.
            const eng::Vec3 middle = fight->transform().parent()->position();
            float half = 0;
            for (ZombieDoor* d : doors) {
                const eng::Vec3 q = d->transform().position() - middle;
                // A door at (10, 0, -3) from the middle gives 10; the largest such value over the
                // doors is half the square's side.
                half = std::max({half, std::fabs(q.x), std::fabs(q.z)});
            }
            for (float sx : {-half, half})
                for (float sz : {-half, half}) {
                    const eng::Vec3 at = cam->WorldToScreenPoint(middle + eng::Vec3{sx, 0, sz});
                    // Screen y grows upwards, so 0.08 is the limit at the bottom and 0.85 the one
                    // at the top: pixels 57.6 to 612 on a screen 720 high.
                    EXPECT_TRUE(at.x >= margin && at.x <= columnLeft - margin && at.y >= 0.08f * float(s.h) &&
                                at.y <= 0.85f * float(s.h))
                        << "the base's corner " << sx << "," << sz << " is off screen at " << at.x << "," << at.y;
                }
            for (ZombieDoor* d : doors) {
                const eng::Vec3 p = d->transform().position();
                // Nine points, 3 units apart, cover a 6 by 6 square of ground centred on the door.
                for (float dx : {-3.0f, 0.0f, 3.0f})
                    for (float dz : {-3.0f, 0.0f, 3.0f}) {
                        const eng::Vec3 at = cam->WorldToScreenPoint(p + eng::Vec3{dx, 0, dz});
                        // A point behind the camera can still give an x and y that look on screen,
                        // so the depth is checked as well.
                        EXPECT_GT(at.z, 0) << d->gameObject().name();
                        EXPECT_GE(at.x, margin) << d->gameObject().name() << " off the left edge";
                        EXPECT_LE(at.x, columnLeft - margin) << d->gameObject().name() << " under the right side";
                        EXPECT_GE(at.y, 0.08f * float(s.h)) << d->gameObject().name() << " under the bottom band";
                        EXPECT_LE(at.y, 0.85f * float(s.h)) << d->gameObject().name() << " under the top band";
                    }
            }
        }
    }
}

// Range leaves out its end, so maps 1 to 5 meet three shapes, which makes 15 cases.
INSTANTIATE_TEST_SUITE_P(MapsAndShapes, FightFramingTest,
                         testing::Combine(testing::Range(1, 6), testing::Values(Shape{1280, 720}, Shape{540, 1170}, Shape{720, 1280})),
                         [](const auto& info) {
                             // Gives names such as Map1_1280x720. GoogleTest wants them unique and
                             // made of letters, digits and underscores.
                             const Shape s = std::get<1>(info.param);
                             return "Map" + std::to_string(std::get<0>(info.param)) + "_" + std::to_string(s.w) +
                                    "x" + std::to_string(s.h);
                         });

}  // namespace
