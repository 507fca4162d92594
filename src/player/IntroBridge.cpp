/*
 * Two bridge models are swapped, either silently at scene start or together with a physics blast.
 * ExplodeBridge gathers the bodies in range, pushes each one and leaves a delayed tween to shrink
 * and destroy it.
 */
#include "player/IntroBridge.h"

#include <algorithm>

#include "core/ExtensionMethods.h"
#include "flow/GameManager.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"

namespace game {

namespace {
void Show(const eng::Handle<eng::Object>& o, bool on) {
    if (eng::Object* obj = o.get()) obj->SetActive(on);
}
bool StartsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }
}  // namespace

void IntroBridge::Start() {
    // Once the intro is completed, the scene opens with the broken bridge and no blast.
    if (!GameManager::instance()->isIntroCompleted()) return;
    Show(fullBridge, false);
    Show(halfBridge, true);
}

void IntroBridge::ExplodeBridge() {
    Show(fullBridge, false);
    Show(halfBridge, true);
    if (!rocks.empty())
        if (eng::Rigidbody* first = rocks.front().get())
            if (eng::Transform* parent = first->transform().parent()) parent->gameObject().SetActive(true);
    const eng::Vec3 at = explosionPos ? explosionPos->transform().position() : transform().position();
    std::vector<eng::Collider*> hits;
    eng::Physics::OverlapSphere(at, exRadious, hits, eng::LayerMask{kBlastMask});
    std::vector<eng::Rigidbody*> thrown;
    for (eng::Collider* c : hits) {
        eng::Rigidbody* rb = c ? c->attachedRigidbody() : nullptr;
        if (!rb) continue;
        const std::string& name = rb->gameObject().name();
        // The name tested is that of the rigidbody's object, not of the collider's, so a limb
        // collider counts under its body's name.
        if (!StartsWith(name, "Zombie") && !StartsWith(name, "Cube")) continue;
        // A body with several colliders is thrown once.
        if (std::find(thrown.begin(), thrown.end(), rb) != thrown.end()) continue;
        thrown.push_back(rb);
        rb->AddExplosionForce(exForce, at, exRadious, exUpward);
        eng::Transform& t = rb->transform();
        // The tween ends 6 s after the blast, 5 s of delay and 1 s of shrinking. The body may be
        // destroyed by other code before then, so a handle is kept instead of a pointer.
        eng::Handle<eng::Object> obj(&rb->gameObject());
        eng::tween::Scale(t, eng::Vec3::Zero(), kShrinkSeconds).SetDelay(kShrinkDelay).OnComplete([obj] {
            if (eng::Object* o = obj.get()) eng::Destroy(o);
        });
    }
}

}  // namespace game
