/*
 * Plays looping and one-shot tweens on interface and scene objects: a pulsing button, a widget
 * following a curve, and a configurable animation of position, rotation, scale, text or colour.
 * Each component starts its tween when enabled and kills it when disabled, so none goes on running
 * for a hidden object. TweenAnimation also records the starting look in Awake and puts it back in
 * OnDisable, which lets each enabling start from the same state. Callbacks that outlive a call
 * hold handles and test them before use.
 */
#include "ui/Animations.h"

#include <algorithm>
#include <cmath>

#include "platform/random/Random.h"
#include "platform/render/Shape.h"
#include "platform/ui/Widgets.h"

namespace game {

using eng::Vec2;
using eng::tween::Ease;

void ActionBtnAnim::OnEnable() { Beat(); }

// One round: rest at 0.76 for 2.5 seconds, then 12 passes of 0.095 seconds between 0.76 and 1.02,
// about 1.14 seconds in all. An even number of passes ends back at 0.76, so the next round starts
// without a jump. The scale is set outright, so the object's own scale is lost.
void ActionBtnAnim::Beat() {
    transform().SetLocalScale({0.76f, 0.76f, 0.76f});
    eng::Handle<eng::Object> self = &gameObject();
    tw = eng::tween::Scale(transform(), 1.02f, 0.095f)
             .SetDelay(2.5f)
             .SetEase(Ease::InOutSine)
             .SetLoops(12, eng::tween::LoopType::Yoyo)
             .OnComplete([this, self] {
                 // `self` is tested first because `this` is gone once the object is destroyed. An
                 // inactive object ends the chain here, and OnEnable starts a new one.
                 if (self && self->activeInHierarchy()) Beat();
             });
}

void ActionBtnAnim::OnDisable() { tw.Kill(); }

// A Catmull-Rom curve that goes through every point. Each stretch gets an equal share of `t`,
// whatever its length, so long stretches are crossed faster. With 5 points, t = 0.6 gives f = 2.4:
// stretch 2, 0.4 of the way from p[2] to p[3].
Vec2 DoPath::PointAt(const std::vector<Vec2>& p, float t) {
    if (p.empty()) return {};
    if (p.size() == 1) return p[0];
    t = std::clamp(t, 0.0f, 1.0f);
    const float f = t * float(p.size() - 1);
    // At t = 1, f equals the last index, which has no point after it. The cap keeps the last
    // stretch, with u = 1, and that gives exactly the last point.
    const size_t i = std::min(size_t(f), p.size() - 2);
    const float u = f - float(i);
    // The end stretches lack a neighbour on one side, so the end point is used twice in its place.
    const Vec2 p0 = p[i == 0 ? 0 : i - 1], p1 = p[i], p2 = p[i + 1], p3 = p[std::min(i + 2, p.size() - 1)];
    const float u2 = u * u, u3 = u2 * u;
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

void DoPath::OnEnable() {
    auto* rect = GetComponent<eng::ui::RectTransform>();
    if (!rect || pos.size() < 2) return;
    eng::Handle<eng::ui::RectTransform> r = rect;
    // A copy for the tween to own: changes to `pos` take effect at the next enable, not in the
    // middle of a run.
    std::vector<Vec2> points = pos;
    rect->SetAnchoredPosition(points.front());
    // Repeats without end on unscaled time, so it keeps moving while the game is paused by time
    // scale. Each lap starts again at the first point, so the widget jumps there unless the path
    // ends where it began.
    tw = eng::tween::Float(0.0f, 1.0f, duration,
                           [r, points](float t) {
                               if (r) r->SetAnchoredPosition(PointAt(points, t));
                           })
             .SetEase(Ease::Linear)
             .SetUnscaled(true)
             .SetLoops(-1, eng::tween::LoopType::Restart)
             .SetTarget(*rect);
}

void DoPath::OnDisable() { tw.Kill(); }

// ---------------------------------------------------------------- TweenAnimation

void TweenAnimation::Awake() {
    if (!enabled()) return;
    // Set only past the enabled check, so that OnEnable can call Awake again for a component that
    // was disabled the first time.
    awoken_ = true;
    eng::Transform& tr = transform();
    if (isScaleZeroOnAwake) tr.SetLocalScale({0, 0, 0});
    if (isScaleYZeroOnAwake) {
        eng::Vec3 s = tr.localScale();
        tr.SetLocalScale({s.x, 0, s.z});
    }
    // Taken after the zeroing above, so a scale zeroed on awake is also what OnDisable puts back.
    pos = isLocal ? tr.localPosition() : tr.position();
    rotation = isLocal ? tr.localEulerAngles() : tr.eulerAngles();
    scale = tr.localScale();
    // -1 means no random range. The drawn value replaces the field, so it is drawn once and then
    // kept for every later run.
    if (durationMax != -1) duration = eng::Random::Range(duration, durationMax);
    if (waitMax != -1) wait = eng::Random::Range(wait, waitMax);
    // One non-zero axis makes all three draw: an axis left at 0 here is drawn between its target
    // and 0, not kept at its target.
    if (!(targetRandom == eng::Vec3{}))
        target = {eng::Random::Range(target.x, targetRandom.x), eng::Random::Range(target.y, targetRandom.y),
                  eng::Random::Range(target.z, targetRandom.z)};
    if (auto* img = GetComponent<eng::ui::Image>()) {
        ImageAlpha = img->color().a;
        ImageFill = img->fillAmount();
        ImgColor = img->color();
    }
    if (auto* txt = GetComponent<eng::ui::Text>()) fullText_ = txt->text();
}

// Builds the tween for AnimationType, then applies ease, time, wait and loops to it in one place.
// A type whose component is missing returns early and nothing starts.
void TweenAnimation::SetTween() {
    if (!enabled()) return;
    namespace tw = eng::tween;
    eng::Transform& tr = transform();
    eng::Object& o = gameObject();
    switch (AnimationType) {
        case DoAnimationType::Move:
            if (isToFrom) {
                eng::Vec3 back = tr.localPosition();
                tr.SetLocalPosition(target);
                target = back;
            }
            t = isLocal ? tw::LocalMove(tr, target, duration) : tw::Move(tr, target, duration);
            break;
        case DoAnimationType::Rotate:
            // isQuaternion counts only together with isLocal; a world rotation goes by the angles.
            if (isLocal && isQuaternion)
                t = tw::LocalRotateQuaternion(tr, eng::Quat::Euler(target), duration);
            else if (isLocal)
                t = tw::LocalRotate(tr, target, duration, rotateMode);
            else
                t = tw::Rotate(tr, target, duration, rotateMode);
            break;
        case DoAnimationType::Scale: t = tw::Scale(tr, target, duration); break;
        case DoAnimationType::Jump:
            t = isLocal ? tw::LocalJump(tr, target, jumpPower, 1, duration) : tw::Jump(tr, target, jumpPower, 1, duration);
            break;
        case DoAnimationType::Text: {
            auto* txt = GetComponent<eng::ui::Text>();
            if (!txt) return;
            // Always the whole words: a typing cut short by a disable is not the text to type next.
            eng::Handle<eng::ui::Text> ref = txt;
            txt->SetText("");
            t = tw::Text(
                    [ref](const std::string& s) {
                        if (ref) ref->SetText(s);
                    },
                    fullText_, duration, {.richText = true, .scramble = false})
                    .SetTarget(*txt);
            break;
        }
        case DoAnimationType::TextFade:
        case DoAnimationType::ImageFade:
        case DoAnimationType::ImageColor: {
            // The three cases differ only in the graphic they act on and in the goal: color1 for
            // ImageColor, the alpha float1 for the two fades.
            eng::ui::Graphic* g = AnimationType == DoAnimationType::TextFade
                                      ? static_cast<eng::ui::Graphic*>(GetComponent<eng::ui::Text>())
                                      : GetComponent<eng::ui::Image>();
            if (!g) return;
            eng::Handle<eng::ui::Graphic> ref = g;
            auto get = [ref] { return ref ? ref->color() : eng::Color(); };
            auto set = [ref](eng::Color c) {
                if (ref) ref->SetColor(c);
            };
            t = (AnimationType == DoAnimationType::ImageColor ? tw::ColorTo(get, set, color1, duration)
                                                               : tw::Fade(get, set, float1, duration))
                    .SetTarget(*g);
            break;
        }
        case DoAnimationType::SpriteFade:
        case DoAnimationType::SpriteColor: {
            auto* shape = GetComponent<eng::ShapeRenderer>();
            if (!shape) return;
            eng::Handle<eng::ShapeRenderer> ref = shape;
            auto get = [ref] { return ref ? ref->color : eng::Color(); };
            auto set = [ref](eng::Color c) {
                if (ref) ref->color = c;
            };
            t = (AnimationType == DoAnimationType::SpriteColor ? tw::ColorTo(get, set, color1, duration)
                                                                : tw::Fade(get, set, float1, duration))
                    .SetTarget(*shape);
            break;
        }
        // The three RectTransform types run on unscaled time and in local space, whatever
        // isUnScaledTime and isLocal say.
        case DoAnimationType::RectTransformMove:
            t = tw::LocalMove(tr, target, duration).SetUnscaled(true);
            break;
        case DoAnimationType::RectTransformRotate:
            t = tw::LocalRotate(tr, target, duration, tw::RotateMode::Fast).SetUnscaled(true);
            break;
        case DoAnimationType::RectTransformScale: t = tw::Scale(tr, target, duration).SetUnscaled(true); break;
        case DoAnimationType::ImageFill: {
            auto* img = GetComponent<eng::ui::Image>();
            if (!img) return;
            eng::Handle<eng::ui::Image> ref = img;
            t = tw::FillAmount([ref] { return ref ? ref->fillAmount() : 0.0f; },
                               [ref](float f) {
                                   if (ref) ref->SetFillAmount(f);
                               },
                               float1, duration)
                    .SetTarget(*img);
            break;
        }
    }
    (void)o;
    t.SetEase(easeType);
    if (isUnScaledTime) t.SetUnscaled(true);
    // Inside a sequence the wait is part of each loop; as a delay it comes once. With wait 1,
    // duration 0.5 and 3 loops that is 4.5 seconds against 2.5.
    if (isWaitEveryLoopStep) {
        sequence = tw::NewSequence();
        sequence.AppendInterval(wait).Append(t).SetLoops(Loops, loopType);
        if (isUnScaledTime) sequence.SetUnscaled(true);
    } else {
        t.SetLoops(Loops, loopType).SetDelay(wait);
    }
}

void TweenAnimation::Pause() {
    sequence.Pause();
    t.Pause();
}

void TweenAnimation::Resume() {
    sequence.Play();
    t.Play();
}

void TweenAnimation::Kill() {
    sequence.Kill();
    t.Kill();
}

void TweenAnimation::Reset() {
    target = transform().localPosition();
    if (AnimationType == DoAnimationType::TextFade)
        if (auto* txt = GetComponent<eng::ui::Text>()) {
            eng::Color c = txt->color();
            c.a = 1;
            txt->SetColor(c);
        }
}

void TweenAnimation::Restart() {
    Kill();
    transform().SetLocalPosition({0, 0, 0});
    if (AnimationType == DoAnimationType::TextFade)
        if (auto* txt = GetComponent<eng::ui::Text>()) {
            // A fade starts from the present alpha, so after a finished fade to 0 a new one would
            // have nothing to show without this.
            eng::Color c = txt->color();
            c.a = 1;
            txt->SetColor(c);
        }
    SetTween();
}

void TweenAnimation::RotateLoopWithDelay() {
    t = eng::tween::Rotate(transform(), target, duration, rotateMode)
            .SetEase(easeType)
            .SetLoops(Loops, loopType)
            .SetDelay(wait)
            .OnComplete([this] { RotateLoopWithDelay(); });
}

void TweenAnimation::OnEnable() {
    if (!awoken_) Awake();
    // An earlier tween must be stopped before a new one starts, or both would write to the same
    // object.
    Pause();
    Kill();
    t = {};
    sequence = {};
    if (gameObject().activeInHierarchy()) SetTween();
}

void TweenAnimation::OnDisable() {
    // While the program quits, the object is left as it is.
    if (quitting) return;
    Pause();
    // Stopped before the values go back, so that the tween can't overwrite them.
    Kill();
    t = {};
    sequence = {};
    eng::Transform& tr = transform();
    if (isLocal) {
        tr.SetLocalPosition(pos);
        tr.SetLocalEulerAngles(rotation);
    } else {
        tr.SetPosition(pos);
        tr.SetEulerAngles(rotation);
    }
    tr.SetLocalScale(scale);
    if (auto* img = GetComponent<eng::ui::Image>()) {
        // Only the value this type animates is restored, so a colour set by other code survives
        // the other types.
        if (AnimationType == DoAnimationType::ImageFade) {
            eng::Color c = img->color();
            c.a = ImageAlpha;
            img->SetColor(c);
        } else if (AnimationType == DoAnimationType::ImageFill) {
            img->SetFillAmount(ImageFill);
        } else if (AnimationType == DoAnimationType::ImageColor) {
            img->SetColor(ImgColor);
        }
    }
    if (AnimationType == DoAnimationType::Text)
        if (auto* txt = GetComponent<eng::ui::Text>()) txt->SetText(fullText_);
}

}  // namespace game
