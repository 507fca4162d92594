#pragma once
// Interface widgets as scene objects. A widget is an object with a RectTransform under a Canvas;
// what it shows or does comes from its other components (Image, Text, Button, Slider ...).
// Showing and hiding a widget is activating its object, exactly as the game's interface code does.
//
// Layout (canvas units, y up). A root canvas covers the screen; its units are pixels divided by its
// scale factor, so the interface keeps its proportions in any window. A child's rectangle is placed
// in its parent's: its anchors are fractions of the parent's rectangle, `sizeDelta` is added to the
// anchored span, and the transform's local position is the offset of its pivot from its anchor
// point (the "anchored position"). The transform's local scale (x, y) and rotation about z apply
// around the pivot. A rectangle's own local space has its origin at its pivot; so has a canvas's.
//
// Every value the game animates has a plain getter and setter (colour, alpha, fill amount, text,
// slider value, scroll position), so tweens reach them.

#include <string>
#include <string_view>
#include <vector>

#include "platform/events/Event.h"
#include "platform/math/Math.h"
#include "platform/scene/Object.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/RichText.h"

namespace eng::ui {

class Canvas;

// What a component is to the layout; one dynamic cast per component finds it.
enum class PartKind : uint8_t { Rect, Canvas, Group, Mask, Image, Text, Button, Slider, Scroll, Carousel, Joystick };

class UiPart : public Component {
public:
    virtual PartKind kind() const = 0;
    // Pointer dragging, for the parts that scroll or slide.
    virtual bool WantsDrag() const { return false; }
    virtual void OnDragBegin(Vec2 /*canvasPoint*/) {}
    virtual void OnDrag(Vec2 /*canvasDelta*/, Vec2 /*canvasPoint*/) {}
    virtual void OnDragEnd(Vec2 /*canvasVelocity*/) {}
    virtual void OnWheel(Vec2 /*canvasDelta*/) {}
};

class RectTransform : public UiPart {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    PartKind kind() const override { return PartKind::Rect; }
    std::string_view TypeName() const override { return "RectTransform"; }

    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    void SetAnchors(Vec2 min, Vec2 max) { anchorMin = min, anchorMax = max; }
    // Stretches over the parent with margins (left, bottom, right, top), pivot unchanged.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // Fixed size anchored at one point of the parent (e.g. {0.5, 1} the top centre), pivot there too.
    void Place(Vec2 anchor, Vec2 size, Vec2 offset = {});

    // The rectangle in its own local space (origin at the pivot), from the current layout.
    Rect rect() const;
    Vec2 size() const { return rect().size(); }
    // From this rectangle's local space to its root canvas's local space.
    Affine2 LocalToCanvas() const;
    // This rectangle's pivot in the local space of `canvas` (its root canvas or a nested one).
    Vec2 PositionIn(const Canvas& canvas) const;
    // The axis-aligned bounds in the root canvas's local space.
    Rect CanvasBounds() const { return LocalToCanvas().Bounds(rect()); }
    Canvas* rootCanvas() const;
    RectTransform* parentRect() const;

    // Placement of a child in a parent rectangle: its own rectangle and its transform to the parent.
    static void Place(const Rect& parentRect, const RectTransform& child, Rect& rectOut, Affine2& toParentOut);
};

enum class ScaleMode : uint8_t { ConstantPixelSize, ScaleWithScreenSize };

// A drawing layer. A root canvas (no canvas above it) covers the screen; a nested canvas with
// `overrideSorting` draws in its own layer. Layers draw in increasing sorting order (then in the
// order they were found), so a higher order covers a lower one and takes pointer presses first.
class Canvas : public UiPart {
public:
    int sortingOrder = 0;
    bool overrideSorting = false;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;  // 0 follows the width, 1 the height
    float scaleFactor = 1;            // with ConstantPixelSize

    PartKind kind() const override { return PartKind::Canvas; }
    std::string_view TypeName() const override { return "Canvas"; }
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Pixels per canvas unit for a screen of that size (a root canvas).
    float ScaleFor(float screenWidth, float screenHeight) const;
    float CurrentScale() const;
    // The root canvas's rectangle in its local space: centred on the origin, the screen's size.
    Rect CanvasRect() const;
    void OnEnable() override;
    void OnDisable() override;
};

// Fades and blocks a whole branch: alpha multiplies everything below; with `interactable` false no
// button below can be pressed; with `blocksRaycasts` false nothing below takes the pointer.
class CanvasGroup : public UiPart {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    float GetAlpha() const { return alpha; }
    void SetAlpha(float a) { alpha = mathf::Clamp01(a); }
    PartKind kind() const override { return PartKind::Group; }
    std::string_view TypeName() const override { return "CanvasGroup"; }
};

// Clips everything below it to its own rectangle (the window of a scroll view, a store grid).
class RectMask : public UiPart {
public:
    PartKind kind() const override { return PartKind::Mask; }
    std::string_view TypeName() const override { return "RectMask"; }
};

// Something drawn: a colour and, optionally, a clip rectangle of its own.
class Graphic : public UiPart {
public:
    bool raycastTarget = true;  // takes pointer presses

    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    float alpha() const { return color_.a; }
    void SetAlpha(float a) { color_.a = mathf::Clamp01(a); }

    // Clips this graphic to a rectangle in its root canvas's local space, on top of any mask.
    void SetClipRect(const Rect& canvasRect) {
        clip_ = canvasRect;
        clipping_ = true;
    }
    void DisableClipping() { clipping_ = false; }
    bool clipping() const { return clipping_; }
    const Rect& clipRect() const { return clip_; }

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }

protected:
    Color color_ = Color::White();

private:
    Rect clip_;
    bool clipping_ = false;
};

enum class ImageType : uint8_t { Simple, Filled };
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
enum FillOrigin : uint8_t { kFillLeft = 0, kFillBottom = 0, kFillRight = 1, kFillTop = 2, kFillRadialLeft = 3 };

// A coloured shape: a rounded panel, or one of the built-in icons named by `sprite` ("disc",
// "crystal", "star", "lock", "heart", "skull", "circle", "ring", "arrow", "check", "cross", "play",
// "gear", "cart", "piggy", "chest", "shield", "bolt", "trophy", "hand"). The disc and the crystal
// take their colour from the image's; the others are tinted by it. An unknown or empty sprite
// draws the panel.
class Image : public Graphic {
public:
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float cornerRadius = 8;      // canvas units, for panels
    bool preserveAspect = true;  // icons keep their shape

    float fillAmount() const { return fill_; }
    void SetFillAmount(float f) { fill_ = mathf::Clamp01(f); }
    void SetSprite(std::string s) { sprite = std::move(s); }

    PartKind kind() const override { return PartKind::Image; }
    std::string_view TypeName() const override { return "Image"; }

private:
    float fill_ = 1;
};

enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }  // labels never block the pointer unless asked

    float fontSize = 28;  // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    bool wrap = true;
    float outlineWidth = 2;  // canvas units; a dark edge keeps text readable over the 3D view
    Color outlineColor = Color(0, 0, 0, 0.6f);

    const std::string& text() const { return text_; }
    void SetText(std::string t) {
        if (t == text_) return;
        text_ = std::move(t);
        parsed_ = false;
    }
    bool richText() const { return rich_; }
    void SetRichText(bool on) {
        rich_ = on;
        parsed_ = false;
    }
    // The text split into styled runs (one plain run when rich text is off).
    const std::vector<TextRun>& runs() const;

    PartKind kind() const override { return PartKind::Text; }
    std::string_view TypeName() const override { return "Text"; }

private:
    std::string text_;
    bool rich_ = true;
    mutable bool parsed_ = false;
    mutable std::vector<TextRun> runs_;
};

// Creates a widget object (an object with a RectTransform) under `parent`.
Object& CreateWidget(Scene& scene, std::string name, Transform* parent, Vec2 anchor = {0.5f, 0.5f},
                     Vec2 size = {100, 100}, Vec2 offset = {});
// Creates a root canvas object.
Object& CreateCanvas(Scene& scene, std::string name, int sortingOrder = 0);

}  // namespace eng::ui
