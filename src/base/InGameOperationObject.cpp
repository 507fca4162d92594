/*
 * Sets a spot's look from two sources: the player's contacts tint the mark, and the fight's events
 * shrink or grow the visuals. Growing waits first, and a new fight can begin in that time, so the
 * fight is checked again after the wait and once more after the growth. growWait_ holds the
 * pending wait, or 0 when there is none.
 */
#include "base/InGameOperationObject.h"

#include "core/FightControl.h"
#include "core/ExtensionMethods.h"
#include "core/StaticObjs.h"
#include "platform/physics/Physics.h"
#include "platform/render/Shape.h"
#include "platform/tween/Tween.h"
#include "ui/BrioGameEvents.h"

namespace game {

namespace {

// No StaticObjs or no fight manager counts as no fight.
bool FightRunning() {
    FightControl* fm = StaticObjs::Exists() ? StaticObjs::instance()->fightManager.get() : nullptr;
    return fm && fm->isFight;
}

bool IsPlayer(const eng::Collider& other) {
    // The hero's body and its contact volume both touch the spot; one of them is enough.
    return ExtensionMethods::IsNameStartWith(other, "Player");
}

}  // namespace

void InGameOperationObject::Tint(eng::Color c) {
    if (eng::ShapeRenderer* s = imgHighlight.get()) s->color = c;
}

void InGameOperationObject::OnTriggerEnter(eng::Collider& other) {
    if (!IsPlayer(other)) return;
    // The player touches with more than one collider, so the haptic fires only when the spot was
    // not yet highlighted.
    if (!highlighted) BrioGameEvents::instance()->Haptic(HapticKind::Selection);
    highlighted = true;
    Tint(colHighLight);
}

void InGameOperationObject::OnTriggerExit(eng::Collider& other) {
    if (!IsPlayer(other)) return;
    highlighted = false;
    Tint(eng::Color::White());
}

void InGameOperationObject::Shrink() {
    eng::Object* o = operationObjs.get();
    if (!o) return;
    eng::Handle<eng::Object> h(o);
    eng::tween::Scale(o->transform(), 0.0f, kShrinkSeconds).SetEase(eng::tween::Ease::OutQuint).OnComplete([h] {
        if (eng::Object* obj = h.get()) obj->SetActive(false);
    });
}

void InGameOperationObject::OnFightStart(bool) {
    // Drops a growth that is still waiting, so the visuals do not come back during the fight.
    if (growWait_) {
        StopCoroutine(growWait_);
        growWait_ = 0;
    }
    Shrink();
}

void InGameOperationObject::OnFightEnd(bool) {
    // A second end event restarts the delay instead of leaving two growths pending.
    if (growWait_) StopCoroutine(growWait_);
    growWait_ = ExtensionMethods::Wait(
        *this,
        [this] {
            growWait_ = 0;
            eng::Object* o = operationObjs.get();
            if (!o || !gameObject().activeInHierarchy() || FightRunning()) return;
            // Shrink left the object switched off, so it is switched on before it can be seen
            // growing.
            o->SetActive(true);
            highlighted = false;
            Tint(eng::Color::White());
            eng::Handle<InGameOperationObject> self(this);
            eng::tween::Scale(o->transform(), 1.0f, kGrowSeconds)
                .SetEase(eng::tween::Ease::OutQuint)
                .OnComplete([self] {
                    // A fight that starts within the 0.75 s of growth shrinks the visuals while
                    // this tween still pulls them to full size, so they are shrunk again once it
                    // ends.
                    if (InGameOperationObject* s = self.get(); s && FightRunning()) s->Shrink();
                });
        },
        kGrowDelay);
}

void InGameOperationObject::OnEnable() {
    listening_.Add(FightControl::FightStart, this, &InGameOperationObject::OnFightStart);
    listening_.Add(FightControl::FightEnd, this, &InGameOperationObject::OnFightEnd);
    // Events sent before this object was enabled were not heard, so the fight's state is read
    // shortly after. Outside a fight the growth begins after about 0.01 + 2.7 = 2.71 s.
    ExtensionMethods::Wait(
        *this,
        [this] {
            if (FightRunning())
                OnFightStart(true);
            else
                OnFightEnd(true);
        },
        0.01f);
}

void InGameOperationObject::OnDisable() {
    listening_.Clear();
    growWait_ = 0;
    highlighted = false;
}

}  // namespace game
