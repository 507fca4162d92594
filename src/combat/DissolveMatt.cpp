#include "combat/DissolveMatt.h"

#include "core/ExtensionMethods.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "platform/render/Shape.h"

namespace game {

eng::Transform* DissolveMatt::RagdollRoot() const {
    eng::Transform& t = transform();
    if (t.childCount() == 0 || t.GetChild(0)->childCount() == 0) return nullptr;
    return t.GetChild(0)->GetChild(0);
}

void DissolveMatt::Awake() {
    if (eng::Transform* root = RagdollRoot()) {
        ragDollPos = root->localPosition();
        ragDollRot = root->localRotation();
    }
}

void DissolveMatt::OnEnable() {
    if (c) StopCoroutine(c);
    c = StartCoroutine(Dissolve());
    if (eng::Transform* root = RagdollRoot()) {
        if (auto* rb = root->gameObject().GetComponent<eng::Rigidbody>()) ExtensionMethods::ZeroVelocity(*rb);
        root->SetLocalPosition(ragDollPos);
        root->SetLocalRotation(ragDollRot);
    }
}

void DissolveMatt::OnDisable() {
    if (mm) mm->SetFloat("_Dissolve", 0);
    dissolve_.Kill();
    if (c) StopCoroutine(c);
    c = 0;
}

eng::Routine DissolveMatt::Dissolve() {
    if (mm) mm->SetFloat("_Dissolve", 0);
    co_await eng::WaitForSeconds(kStartDelay);
    eng::ShapeRenderer* r = renderer.get();
    if (r && !mm) {
        mm = r->sharedMaterial ? r->sharedMaterial->Clone() : std::make_shared<eng::Material>("Dissolve");
        r->SetSharedMaterial(mm);
    }
    if (mm) {
        mm->SetFloat("_NoiseScale", float(eng::Random::Range(27, 127)));
        eng::MaterialRef m = mm;
        dissolve_ = eng::tween::Float(0, 1, kDissolveSeconds, [m](float v) {
                        m->SetFloat("_Dissolve", v);
                    }).SetEase(eng::tween::Ease::OutQuint);
        // Killed with the renderer.
        if (r) dissolve_.SetTarget(*r);
    }
    co_await eng::WaitForSeconds(kHideAfter);
    c = 0;
    gameObject().SetActive(false);
}

}  // namespace game
