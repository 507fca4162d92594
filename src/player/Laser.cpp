/*
 * Each frame the ray is cast from the hero, while the visible line starts at this object, so aim
 * and drawing have separate origins. Update alone deals the damage and decides whether the impact
 * and muzzle effects show. Awake registers the object and then hides it, and enabling it starts
 * the beam.
 */
#include "player/Laser.h"

#include "combat/Zombie.h"
#include "core/StaticObjs.h"
#include "platform/physics/Physics.h"
#include "platform/render/Shape.h"

namespace game {

void Laser::Register() { StaticObjs::instance()->laser = &gameObject(); }

void Laser::ShowFx(bool on) {
    if (eng::Object* o = fxImpact.get()) o->SetActive(on);
    if (eng::Object* o = fxMuzzle.get()) o->SetActive(on);
}

void Laser::Awake() {
    Register();
    gameObject().SetActive(false);
}

void Laser::OnEnable() {
    if (eng::LineRenderer* l = ln.get()) {
        l->SetPosition(0, transform().position());
        l->SetPosition(1, transform().forward() * kRange);
    }
    ShowFx(false);
    Register();
}

void Laser::Update() {
    eng::LineRenderer* l = ln.get();
    const eng::Vec3 own = transform().position();
    if (l) l->SetPosition(0, own);
    // Cleared before any early return, so a hit from an earlier frame is never reported as
    // current.
    lastHit.Reset();

    eng::Object* hero = StaticObjs::instance()->player.get();
    if (!hero) return;
    const eng::Transform& ht = hero->transform();
    eng::RaycastHit hit;
    Zombie* z = nullptr;
    if (eng::Physics::Raycast(ht.position() + eng::Vec3::Up(), ht.forward(), hit, kRange,
                              eng::LayerMask::Of(kLaserLayer))) {
        eng::Transform* parent = hit.collider->transform().parent();
        // The zombie's laser collider sits under its body; the zombie is the body above it.
        if (parent) z = parent->gameObject().GetComponentInParent<Zombie>();
        if (z && !IsZombie(z->gameObject())) z = nullptr;
    }
    if (z) {
        z->Hit(BulletProvider::Player, WeaponType::Laser, false);
        lastHit = &z->gameObject();
        // The end point keeps the beam's own height to draw the line level: a hit at (4, 1.2, 9)
        // with the beam at height 1.5 ends at (4, 1.5, 9).
        const eng::Vec3 end{hit.point.x, own.y, hit.point.z};
        if (l) l->SetPosition(1, end);
        if (eng::Object* o = fxImpact.get()) o->transform().SetPosition(end);
        ShowFx(true);
    } else {
        ShowFx(false);
        // Both ends at the same point give a line of no length.
        if (l) l->SetPosition(1, own);
    }
}

void Laser::OnDisable() { gameObject().SetActive(false); }

}  // namespace game
