#include <gtest/gtest.h>

#include <cmath>

#include "platform/log/Log.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Services.h"
#include "platform/ui/UiSystem.h"
#include "support/ServicesFixture.h"

namespace {

using namespace eng;
using namespace eng::ui;

class UiTest : public testing_support::ServicesTest {
protected:
    UiSystem& ui = *UiSystem::Of(engine);
    Object& canvasObj = CreateCanvas(scene, "Canvas");
    Canvas& canvas = *canvasObj.GetComponent<Canvas>();

    void Screen(int w, int h) {
        RenderWorld::Of(engine).screenWidth = w;
        RenderWorld::Of(engine).screenHeight = h;
    }
    Object& Widget(const char* name, Transform* parent, Vec2 anchor, Vec2 size, Vec2 offset = {}) {
        return CreateWidget(scene, name, parent ? parent : &canvasObj.transform(), anchor, size, offset);
    }
    Button& ButtonAt(const char* name, Transform* parent, Vec2 anchor, Vec2 size, Vec2 offset = {}) {
        Object& o = Widget(name, parent, anchor, size, offset);
        o.AddComponent<Image>();
        return o.AddComponent<Button>();
    }
    Vec2 Center(Component& c) { return ui.ScreenCenterOf(*c.GetComponent<RectTransform>()); }
};

TEST_F(UiTest, AnchorsPlaceWidgetsAtTheSameSpotsOnAnyScreen) {
    // One reference size and two windows of other shapes.
    Object& corner = Widget("Corner", nullptr, {1, 1}, {100, 50}, {-10, -10});
    Object& bar = Widget("Bar", nullptr, {0.5f, 0}, {0, 40});
    auto* barRt = bar.GetComponent<RectTransform>();
    barRt->anchorMin = {0, 0};
    barRt->anchorMax = {1, 0};
    barRt->pivot = {0.5f, 0};
    barRt->sizeDelta = {-40, 40};
    for (auto [w, h] : {std::pair{1280, 720}, {1920, 1080}, {800, 800}}) {
        Screen(w, h);
        Rect cr = canvas.CanvasRect();
        Rect c = corner.GetComponent<RectTransform>()->CanvasBounds();
        EXPECT_NEAR(c.xMax(), cr.xMax() - 10, 1e-3) << w << "x" << h;
        EXPECT_NEAR(c.yMax(), cr.yMax() - 10, 1e-3);
        EXPECT_NEAR(c.width, 100, 1e-3);
        Rect b = barRt->CanvasBounds();
        EXPECT_NEAR(b.xMin(), cr.xMin() + 20, 1e-3);
        EXPECT_NEAR(b.width, cr.width - 40, 1e-3);
        EXPECT_NEAR(b.yMin(), cr.yMin(), 1e-3);
    }
    // The canvas scales with the window: a 1920x1080 screen is 1.5 pixels per unit.
    Screen(1920, 1080);
    EXPECT_NEAR(canvas.CurrentScale(), 1.5f, 1e-5);
}

TEST_F(UiTest, StretchPivotScaleAndRotationComposeAroundThePivot) {
    Object& panel = Widget("Panel", nullptr, {0.5f, 0.5f}, {400, 200});
    auto* prt = panel.GetComponent<RectTransform>();
    Object& inner = Widget("Inner", &panel.transform(), {0.5f, 0.5f}, {0, 0});
    auto* irt = inner.GetComponent<RectTransform>();
    irt->Stretch(10, 20, 30, 40);
    Rect r = irt->CanvasBounds();
    EXPECT_NEAR(r.xMin(), -200 + 10, 1e-3);
    EXPECT_NEAR(r.xMax(), 200 - 30, 1e-3);
    EXPECT_NEAR(r.yMin(), -100 + 20, 1e-3);
    EXPECT_NEAR(r.yMax(), 100 - 40, 1e-3);

    panel.transform().SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_NEAR(prt->CanvasBounds().width, 200, 1e-3);
    panel.transform().SetLocalScale({1, 1, 1});
    panel.transform().SetLocalEulerAngles({0, 0, 90});
    Rect rot = prt->CanvasBounds();
    EXPECT_NEAR(rot.width, 200, 1e-2);
    EXPECT_NEAR(rot.height, 400, 1e-2);
    // The inner pivot sits (-10, -10) from the panel's; turned a quarter left that is (10, -10).
    EXPECT_NEAR(irt->PositionIn(canvas).x, 10, 1e-2);
    EXPECT_NEAR(irt->PositionIn(canvas).y, -10, 1e-2);
}

// The drawer draws a turned image upright on its centre and turns its vertices back by the angle it
// takes from the draw list's quad: an arrow turned a quarter right points down.
TEST_F(UiTest, ATurnedImageComesApartIntoItsUprightRectangleAndItsAngle) {
    Screen(1280, 720);
    Object& arrow = Widget("Arrow", nullptr, {0.5f, 0.5f}, {80, 40}, {100, 50});
    arrow.AddComponent<Image>().sprite = "arrow";
    const struct {
        float degrees;
        float expectRadians;
    } cases[] = {{0, 0}, {30, 30 * kDeg2Rad}, {90, kPi / 2}, {-90, -kPi / 2}, {135, 135 * kDeg2Rad}};
    for (const auto& c : cases) {
        arrow.transform().SetLocalEulerAngles({0, 0, c.degrees});
        ui.Build();
        ASSERT_EQ(ui.drawList().size(), 1u);
        const DrawItem& it = ui.drawList()[0];
        UprightQuad up;
        ASSERT_TRUE(Unrotate(it.quad, up)) << c.degrees;
        EXPECT_NEAR(up.radians, c.expectRadians, 1e-4) << c.degrees;
        // The canvas is the screen's size here: the centre is the widget's place on screen.
        EXPECT_NEAR(up.center.x, 640 + 100, 1e-2) << c.degrees;
        EXPECT_NEAR(up.center.y, 360 + 50, 1e-2) << c.degrees;
        EXPECT_NEAR(up.quad[1].x - up.quad[0].x, 80, 1e-2) << c.degrees;
        EXPECT_NEAR(up.quad[3].y - up.quad[0].y, 40, 1e-2) << c.degrees;
        // Turning the upright corners back by the angle gives the drawn corners again.
        for (int i = 0; i < 4; ++i) {
            Vec2 d = up.quad[i] - up.center;
            Vec2 back{up.center.x + std::cos(up.radians) * d.x - std::sin(up.radians) * d.y,
                      up.center.y + std::sin(up.radians) * d.x + std::cos(up.radians) * d.y};
            EXPECT_NEAR(back.x, it.quad[i].x, 1e-2) << c.degrees << " corner " << i;
            EXPECT_NEAR(back.y, it.quad[i].y, 1e-2) << c.degrees << " corner " << i;
        }
    }
    // The tip of an arrow turned a quarter right (its right edge's middle) is below its centre.
    arrow.transform().SetLocalEulerAngles({0, 0, -90});
    ui.Build();
    const DrawItem& down = ui.drawList()[0];
    Vec2 tip = (down.quad[1] + down.quad[2]) * 0.5f;
    EXPECT_NEAR(tip.x, 740, 1e-2);
    EXPECT_NEAR(tip.y, 410 - 40, 1e-2);

    // A mirrored quad or one of no size has no turn to take apart.
    UprightQuad up;
    Vec2 mirrored[4] = {{10, 0}, {0, 0}, {0, 10}, {10, 10}};
    EXPECT_FALSE(Unrotate(mirrored, up));
    Vec2 flat[4] = {{0, 0}, {0, 0}, {0, 10}, {0, 10}};
    EXPECT_FALSE(Unrotate(flat, up));
}

TEST_F(UiTest, ClickingAButtonCallsItsBoundOperationWithItsArguments) {
    std::vector<std::string> calls;
    engine.bindings().Bind("UiManager.BtnFloatReward", [&](int coins) { calls.push_back(std::to_string(coins)); });
    Button& b = ButtonAt("BtnFloat", nullptr, {0.5f, 0.5f}, {200, 80});
    b.operation = "UiManager.BtnFloatReward";
    b.arguments = {"256"};
    int clicks = 0;
    b.onClick.Add([&] { ++clicks; });

    EXPECT_TRUE(ui.ClickAt(Center(b)));
    EXPECT_EQ(calls, std::vector<std::string>{"256"});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ui.ClickAt(Center(b) + Vec2{300, 0}));  // beside it
    EXPECT_EQ(clicks, 1);

    // A click through the input queue, as the window delivers it, does the same.
    auto* in = engine.Find<InputSystem>();
    in->Push(InputEvent::Down(Center(b)));
    in->Push(InputEvent::Up(Center(b)));
    Frames(1);
    EXPECT_EQ(clicks, 2);
}

// Without the layout of every frame, a press through the input queue lays out first: a button shown
// since the last layout takes it, and one hidden since does not.
TEST_F(UiTest, WithoutTheLayoutOfEveryFrameAPressStillFindsWhatIsShownNow) {
    ui.buildEachFrame = false;
    Frames(1);
    Button& b = ButtonAt("BtnLate", nullptr, {0.5f, 0.5f}, {200, 80});
    int clicks = 0;
    b.onClick.Add([&] { ++clicks; });
    auto* in = engine.Find<InputSystem>();
    const Vec2 at = Center(b);
    in->Push(InputEvent::Down(at));
    in->Push(InputEvent::Up(at));
    Frames(1);
    EXPECT_EQ(clicks, 1);
    b.gameObject().SetActive(false);
    in->Push(InputEvent::Down(at));
    in->Push(InputEvent::Up(at));
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, HiddenDisabledOrBlockedButtonsDoNothing) {
    int clicks = 0;
    Object& panel = Widget("Panel", nullptr, {0.5f, 0.5f}, {400, 400});
    Button& b = ButtonAt("Btn", &panel.transform(), {0.5f, 0.5f}, {100, 100});
    b.onClick.Add([&] { ++clicks; });
    Vec2 at = Center(b);
    struct Case {
        const char* what;
        std::function<void()> block, unblock;
    } cases[] = {
        {"parent hidden", [&] { panel.SetActive(false); }, [&] { panel.SetActive(true); }},
        {"not interactable", [&] { b.interactable = false; }, [&] { b.interactable = true; }},
        {"component disabled", [&] { b.SetEnabled(false); }, [&] { b.SetEnabled(true); }},
        {"group not interactable", [&] { panel.AddComponent<CanvasGroup>().interactable = false; },
         [&] { scene.DestroyImmediate(panel.GetComponent<CanvasGroup>()); }},
    };
    for (auto& c : cases) {
        c.block();
        EXPECT_FALSE(ui.ClickAt(at)) << c.what;
        EXPECT_FALSE(Click(b)) << c.what;
        c.unblock();
        EXPECT_TRUE(ui.ClickAt(at)) << c.what;
    }
    EXPECT_EQ(clicks, int(std::size(cases)));
}

TEST_F(UiTest, AFailingOperationIsLoggedNotThrown) {
    LogCapture log;
    Button& b = ButtonAt("Btn", nullptr, {0.5f, 0.5f}, {100, 100});
    b.operation = "Nobody.Knows";
    EXPECT_TRUE(Click(b));
    EXPECT_TRUE(log.Contains("unknown operation 'Nobody.Knows'"));
    engine.bindings().Bind("Shop.BtnGemPacks", [](int) {});
    b.operation = "Shop.BtnGemPacks";
    b.arguments = {"many"};
    EXPECT_TRUE(Click(b));
    EXPECT_TRUE(log.Contains("is not an integer"));
}

TEST_F(UiTest, TheHigherCanvasTakesThePressAndDrawsOnTop) {
    int low = 0, high = 0;
    Button& under = ButtonAt("Under", nullptr, {0.5f, 0.5f}, {200, 200});
    under.onClick.Add([&] { ++low; });
    Object& popup = CreateCanvas(scene, "Popup", 10);
    Button& over = ButtonAt("Over", &popup.transform(), {0.5f, 0.5f}, {100, 100});
    over.onClick.Add([&] { ++high; });
    EXPECT_TRUE(ui.ClickAt(Center(over)));
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
    ASSERT_GE(ui.drawList().size(), 2u);
    EXPECT_EQ(ui.drawList().back().owner, over.GetComponent<Image>());

    // Lowering the popup's order hands the press to the button under it.
    popup.GetComponent<Canvas>()->sortingOrder = -1;
    EXPECT_TRUE(ui.ClickAt(Center(over)));
    EXPECT_EQ(low, 1);

    // A nested canvas with its own order lifts a button above its later siblings.
    popup.GetComponent<Canvas>()->sortingOrder = 10;
    Object& a = Widget("A", &popup.transform(), {0.5f, 0.5f}, {50, 50});
    auto& lifted = a.AddComponent<Canvas>();
    a.AddComponent<Image>();
    lifted.overrideSorting = true;
    lifted.sortingOrder = 20;
    Widget("B", &popup.transform(), {0.5f, 0.5f}, {50, 50}).AddComponent<Image>();
    ui.Build();
    EXPECT_EQ(ui.drawList().back().owner, a.GetComponent<Image>());
}

TEST_F(UiTest, ClippedPartsNeitherDrawOutsideNorTakePresses) {
    Button& b = ButtonAt("Btn", nullptr, {0.5f, 0.5f}, {200, 100});
    Image& img = *b.GetComponent<Image>();
    // Clip to the right half of the button, in canvas space.
    img.SetClipRect({0, -50, 100, 100});
    Vec2 c = Center(b);
    EXPECT_FALSE(ui.ClickAt(c + Vec2{-50, 0}));
    EXPECT_TRUE(ui.ClickAt(c + Vec2{50, 0}));
    ui.Build();
    const DrawItem& item = ui.drawList().at(0);
    ASSERT_TRUE(item.clipped);
    EXPECT_NEAR(item.clip.xMin(), 640, 1e-3);
    img.DisableClipping();
    EXPECT_TRUE(ui.ClickAt(c + Vec2{-50, 0}));

    // A mask clips its children the same way.
    Object& window = Widget("Window", nullptr, {0.5f, 0.5f}, {100, 100}, {300, 0});
    window.AddComponent<RectMask>();
    Button& inside = ButtonAt("Inside", &window.transform(), {0.5f, 0.5f}, {300, 50});
    Vec2 ic = Center(inside);
    EXPECT_TRUE(ui.ClickAt(ic));
    EXPECT_FALSE(ui.ClickAt(ic + Vec2{100, 0}));
}

TEST_F(UiTest, DraggingInAScrollViewScrollsInsteadOfClicking) {
    Object& view = Widget("Scroll", nullptr, {0.5f, 0.5f}, {300, 300});
    view.AddComponent<Image>();
    auto& scroll = view.AddComponent<ScrollRect>();
    Object& content = Widget("Content", &view.transform(), {0.5f, 1}, {300, 1200});
    scroll.content = content.GetComponent<RectTransform>();
    int clicks = 0;
    Button& item = ButtonAt("Item", &content.transform(), {0.5f, 1}, {280, 100}, {0, -60});
    item.onClick.Add([&] { ++clicks; });

    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1, 1e-4);  // starts at the top
    scroll.SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.25f, 1e-4);
    scroll.SetVerticalNormalizedPosition(1);

    auto* in = engine.Find<InputSystem>();
    Vec2 p = Center(item);
    ui.Build();
    in->Push(InputEvent::Down(p));
    in->Push(InputEvent::Move(p + Vec2{0, 150}));
    in->Push(InputEvent::Up(p + Vec2{0, 150}));
    Frames(1);
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1 - 150.0f / 900.0f, 0.02f);
    EXPECT_EQ(in->Joystick().magnitude(), 0);  // the interface had the pointer, not the joystick

    // The wheel scrolls and the content never leaves its range.
    scroll.StopMovement();
    for (int i = 0; i < 100; ++i) ui.Wheel(Center(scroll), {0, -1});
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0, 1e-4);
}

TEST_F(UiTest, CarouselReportsTheCentredPanelWhenItComesToRest) {
    Object& view = Widget("Chars", nullptr, {0.5f, 0.5f}, {400, 300});
    view.AddComponent<Image>();
    auto& car = view.AddComponent<Carousel>();
    Object& content = Widget("Content", &view.transform(), {0.5f, 0.5f}, {400, 300});
    car.content = content.GetComponent<RectTransform>();
    for (int i = 0; i < 5; ++i) Widget("Panel", &content.transform(), {0.5f, 0.5f}, {380, 280});
    std::vector<std::pair<int, int>> rests;
    car.onPanelCentered.Add([&](int cur, int prev) { rests.push_back({cur, prev}); });

    car.GoToPanel(3);
    Frames(1);
    EXPECT_TRUE(rests.empty());  // still moving
    Frames(60);
    EXPECT_EQ(rests, (std::vector<std::pair<int, int>>{{3, 0}}));
    EXPECT_EQ(car.CurrentPanel(), 3);
    // Panel 3 now sits in the middle of the window.
    EXPECT_NEAR(content.transform().GetChild(3)->gameObject().GetComponent<RectTransform>()->CanvasBounds().center().x,
                0, 0.5f);

    car.GoToPanel(3);   // already there: no report
    car.GoToPanel(99);  // clamped to the last
    Frames(60);
    EXPECT_EQ(rests.back(), (std::pair<int, int>{4, 3}));
    EXPECT_EQ(rests.size(), 2u);

    // A quick swipe to the right pages back one panel.
    auto* in = engine.Find<InputSystem>();
    Vec2 c = Center(car);
    ui.Build();
    in->Push(InputEvent::Down(c));
    Frames(1);
    in->Push(InputEvent::Move(c + Vec2{60, 0}));
    Frames(1);
    in->Push(InputEvent::Up(c + Vec2{60, 0}));
    Frames(60);
    EXPECT_EQ(rests.back(), (std::pair<int, int>{3, 4}));
}

TEST_F(UiTest, SliderClampsNotifiesOnChangeAndFollowsThePress) {
    Object& o = Widget("Volume", nullptr, {0.5f, 0.5f}, {200, 20});
    auto& s = o.AddComponent<Slider>();
    s.minValue = 0;
    s.maxValue = 10;
    s.wholeNumbers = true;
    std::vector<float> seen;
    s.onValueChanged.Add([&](float v) { seen.push_back(v); });
    s.SetValue(3.4f);
    s.SetValue(3.2f);  // rounds to the same: no event
    s.SetValue(42);
    s.SetValue(std::nanf(""));
    EXPECT_EQ(seen, (std::vector<float>{3, 10, 0}));
    s.SetValueWithoutNotify(5);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0.5f);

    // Pressing three quarters along sets the value there.
    Vec2 c = Center(s);
    ui.Build();
    ui.PointerDown(c + Vec2{50, 0});
    ui.PointerUp(c + Vec2{50, 0});
    EXPECT_FLOAT_EQ(s.value(), 8);  // 7.5 rounded to even
}

}  // namespace
