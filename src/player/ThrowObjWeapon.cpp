/*
 * Turns the throw event of the hand animation into a flying copy while the held object stays in
 * place, hidden for a moment. OnThrowObj builds the copy from the template inside a scope that
 * keeps it asleep, swaps its held behaviour for the thrown one, and pushes it once the scope has
 * closed. ShowMesh hides the hand's weapon and a timer brings it back.
 */
#include "player/ThrowObjWeapon.h"

#include "core/ExtensionMethods.h"
#include "core/StaticObjs.h"
#include "platform/physics/Physics.h"
#include "platform/render/Shape.h"
#include "player/AnimEvents.h"
#include "player/ThrowExplodeObj.h"
#include "ui/UiManager.h"

namespace game {

void ThrowObjWeapon::ShowMesh(bool on) {
    // The whole held look (head, handle, stem) leaves the hand with the throw.
    if (eng::ShapeRenderer* m = meshWeapon.get()) m->SetEnabled(on);
    for (eng::ShapeRenderer* r : gameObject().GetComponentsInChildren<eng::ShapeRenderer>(true)) r->SetEnabled(on);
}

void ThrowObjWeapon::OnEnable() {
    // Also undoes a throw's hiding when the object was disabled before the timer ran.
    ShowMesh(true);
    listening_.Add(AnimEvents::OnThrowObj, this, &ThrowObjWeapon::OnThrowObj);
}

void ThrowObjWeapon::OnDisable() { listening_.Clear(); }

void ThrowObjWeapon::OnThrowObj() {
    if (UiManager::instance()->storeOpen || !heldTemplate) return;
    eng::Scene& scene = gameObject().scene();
    const eng::Transform& held = transform();
    eng::Object* copy = nullptr;
    {
        // The copy is made asleep, so it wakes as a thrown weapon and never as a held one.
        eng::Scene::BuildScope asleep(scene);
        copy = &scene.Instantiate(heldTemplate, held.position(), held.rotation());
        if (auto* self = copy->GetComponent<ThrowObjWeapon>()) {
            if (auto* m = self->meshWeapon.get()) m->SetEnabled(true);
            // The copy must not keep this component, or it would listen for the throw event too
            // and throw copies of its own.
            scene.DestroyImmediate(self);
        }
        if (auto* c = copy->GetComponent<eng::MeshCollider>()) c->SetEnabled(true);
        if (auto* rb = copy->GetComponent<eng::Rigidbody>()) rb->SetKinematic(false);
        if (auto* e = copy->GetComponent<ThrowExplodeObj>()) e->SetEnabled(true);
        copy->transform().SetLocalScale(eng::Vec3::One() * kThrownScale);
    }
    lastThrown = copy;
    if (auto* rb = copy->GetComponent<eng::Rigidbody>()) {
        eng::Object* hero = StaticObjs::instance()->player.get();
        // Without a registered hero the held object's own forward gives the direction.
        eng::Vec3 fwd = hero ? hero->transform().forward() : held.forward();
        rb->AddForce(fwd.Normalized() * kThrowForce, eng::ForceMode::Force);
        rb->AddTorque(fwd * kThrowTorque, eng::ForceMode::Force);
    }
    ShowMesh(false);
    ExtensionMethods::Wait(
        *this, [this] { ShowMesh(true); }, kShowAgain);
}

}  // namespace game
