#pragma once
// The interface system: lays out every shown canvas once a frame (after the frame's updates and
// tweens), produces the list of what to draw in screen pixels, and routes the pointer to widgets.
// Data only: the Dear ImGui drawer in backends/ draws the list; tests read it and press buttons
// through it headless.
//
// Pointer routing: a press lands on the topmost shown graphic that takes the pointer (raycast
// target) under it, inside its clip. From there the nearest interactable button or slider above it
// is pressed, and the nearest scroll view, carousel or slider above it may be dragged. A button
// clicks when the pointer is released over it without having dragged; moving further than
// `dragThreshold` pixels turns the press into a drag of the scroll view instead. A press on a
// graphic belongs to the interface, so the joystick does not steer from it.

#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"

namespace eng::ui {

struct DrawItem {
    enum class Kind : uint8_t { Image, Text };
    Kind kind = Kind::Image;
    Vec2 quad[4];  // screen pixels, y up: bottom-left, bottom-right, top-right, top-left
    Color color;   // with every alpha above applied
    bool clipped = false;
    Rect clip;        // screen pixels
    float scale = 1;  // screen pixels per local unit
    // Image
    const std::string* sprite = nullptr;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    float cornerRadius = 0;  // pixels
    bool preserveAspect = false;
    // Text
    const Text* text = nullptr;
    // Pointer
    const UiPart* owner = nullptr;  // the graphic or control it belongs to
    bool raycast = false;
    int sortingOrder = 0;
};

class UiSystem : public System, public PointerTarget {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;

    void PostUpdate(float) override {
        if (buildEachFrame) Build();
    }

    // Lays out and lists everything shown, in drawing order.
    void Build();
    const std::vector<DrawItem>& drawList() const { return items_; }

    // The topmost widget taking the pointer at a screen point, from the last build.
    const UiPart* Raycast(Vec2 screen) const;
    // Presses and releases at a screen point now (scripts, tests), after a fresh layout.
    // True when a button was clicked.
    bool ClickAt(Vec2 screen);
    // The centre of a widget on the screen, from a fresh layout (to click it by position).
    Vec2 ScreenCenterOf(const RectTransform& rt);

    // PointerTarget
    bool PointerDown(Vec2 screen) override;
    void PointerMove(Vec2 screen) override;
    void PointerUp(Vec2 screen) override;
    void Wheel(Vec2 screen, Vec2 notches) override;
    bool JoystickAllowedAt(Vec2 screen, float& radiusPixels) override;

    // The button under a press in progress (drawn pressed).
    const Button* PressedButton() const { return pressedButton_.get(); }

    float dragThreshold = 10;  // pixels
    // Off where nothing draws the list (the autoplayed run): a pointer event then lays out first.
    bool buildEachFrame = true;

    void Register(Canvas& c);
    void Unregister(Canvas& c);
    void Register(VirtualJoystick& j);
    void Unregister(VirtualJoystick& j);
    void JoystickAwoken() { joystickSeen_ = true; }

    static UiSystem* Of(Engine& e) { return e.Find<UiSystem>(); }
    float screenWidth() const;
    float screenHeight() const;

private:
    struct Ctx;
    struct Layer {
        int order;
        int seq;
        std::vector<DrawItem> items;
    };
    // The next layer of this frame's build; layers are kept from frame to frame with their item
    // lists' room, so a steady interface builds without the heap.
    int NewLayer(int order);
    void Visit(Object& obj, RectTransform* rt, const Ctx& ctx, int layer);
    void Emit(const Ctx& ctx, int layer, DrawItem item);
    void EmitJoystick();
    float CanvasScaleOf(const UiPart& part) const;
    Vec2 ToCanvas(const UiPart& part, Vec2 screen) const;
    Button* ButtonAt(Vec2 screen) const;

    Engine& engine_;
    std::vector<Canvas*> canvases_;
    std::vector<VirtualJoystick*> joysticks_;
    bool joystickSeen_ = false;
    std::vector<Layer> layers_;
    size_t layersUsed_ = 0;
    std::vector<std::pair<Canvas*, int>> roots_;  // the root canvases of a build, by drawing order
    std::vector<DrawItem> items_;

    Handle<Button> pressedButton_;
    Handle<UiPart> dragTarget_;
    Handle<UiPart> pressedOwner_;
    bool dragging_ = false;
    bool lastClicked_ = false;
    Vec2 downPos_{}, lastPos_{};
    Vec2 moveAccum_{};  // pointer movement since the last build
    Vec2 velocity_{};   // screen pixels per second
};

}  // namespace eng::ui
