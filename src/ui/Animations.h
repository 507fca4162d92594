#pragma once
// Fixed-purpose interface animations: the pulse that draws the eye to an action button, and the
// tutorial finger that sweeps along a path over the joystick's place. Each owns one running tween.

#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Object.h"
#include "platform/tween/Tween.h"

namespace game {

// Every few seconds the button swells a little, a dozen quick beats, then waits and beats again.
class ActionBtnAnim : public eng::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "ActionBtnAnim"; }

private:
    void Beat();
    eng::tween::Tween tw;
};

// Moves its widget through the waypoints (anchored positions) in order on a smooth curve, 1.5 s a
// round in real time, round after round, while it is shown.
class DoPath : public eng::Component {
public:
    std::vector<eng::Vec2> pos;
    float duration = 1.5f;

    // The point of the curve through the waypoints at t (0..1): Catmull-Rom, ends held.
    static eng::Vec2 PointAt(const std::vector<eng::Vec2>& points, float t);

    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "DoPath"; }

private:
    eng::tween::Tween tw;
};

}  // namespace game

namespace game {

// What a TweenAnimation animates.
enum class DoAnimationType {
    Move = 0,
    Rotate = 1,
    Scale = 2,
    Jump = 3,
    Text = 4,
    TextFade = 5,
    SpriteFade = 6,
    SpriteColor = 7,
    RectTransformMove = 8,
    RectTransformRotate = 9,
    RectTransformScale = 10,
    ImageFade = 11,
    ImageColor = 12,
    ImageFill = 13,
};

// An animation a designer attaches to a prop or a widget without code: the kind, the target and the
// timing are fields. Every enable starts it afresh; a disable puts the object back as it was
// (position, rotation, scale, an image's alpha, colour or fill, and a typed text's full words).
class TweenAnimation : public eng::Component {
public:
    DoAnimationType AnimationType = DoAnimationType::Move;
    eng::Vec3 target{};
    eng::Vec3 targetRandom{};  // not zero: the other corner of the box the target is drawn from
    float float1 = 0;          // end alpha of a fade, end fill of a fill
    eng::Color color1 = eng::Color(0, 0, 0, 0);
    float duration = 2;
    float durationMax = -1;
    float jumpPower = 2;
    eng::tween::Ease easeType = eng::tween::Ease::Linear;
    bool isToFrom = false;
    bool isLocal = false;
    int Loops = -1;
    float wait = 0;
    float waitMax = -1;
    eng::tween::LoopType loopType = eng::tween::LoopType::Yoyo;
    eng::tween::RotateMode rotateMode = eng::tween::RotateMode::LocalAxisAdd;
    bool isQuaternion = false;
    bool isWaitEveryLoopStep = false;
    bool isUnScaledTime = false;
    bool isScaleZeroOnAwake = false;
    bool isScaleYZeroOnAwake = false;

    void SetTween();
    void Pause();
    void Resume();
    void Kill();
    void Reset();
    void Restart();
    void RotateLoopWithDelay();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationQuit() override { quitting = true; }
    std::string_view TypeName() const override { return "TweenAnimation"; }

private:
    eng::tween::Tween t;
    eng::tween::Sequence sequence;
    eng::Vec3 pos{}, rotation{}, scale{1, 1, 1};
    float ImageAlpha = 1, ImageFill = 1;
    eng::Color ImgColor = eng::Color::White();
    std::string fullText_;  // a typed text's whole words, whatever the typing reached
    bool awoken_ = false;
    bool quitting = false;
};

}  // namespace game
