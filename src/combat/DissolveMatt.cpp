#include "combat/DissolveMatt.h"

#include <vector>

#include "core/ExtensionMethods.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "platform/render/Shape.h"

namespace game {
namespace {

// The bodies' own copies of their materials. A copy nobody else holds any more (its body is gone)
// is made over for the next body, so dying zombies, each a new copy of its template, stop asking
// the heap once as many have dissolved at once as ever before.
std::vector<eng::MaterialRef>& DissolveCopies() {
    static std::vector<eng::MaterialRef> copies;
    return copies;
}

}  // namespace

eng::MaterialRef DissolveMatt::OwnCopy(const eng::Material* shared) {
    std::vector<eng::MaterialRef>& copies = DissolveCopies();
    for (eng::MaterialRef& m : copies)
        if (m.use_count() == 1) {
            if (shared) {
                *m = *shared;
                m->name += " (Instance)";
            } else {
                *m = eng::Material("Dissolve");
            }
            return m;
        }
    copies.push_back(shared ? shared->Clone() : std::make_shared<eng::Material>("Dissolve"));
    return copies.back();
}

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
        mm = OwnCopy(r->sharedMaterial.get());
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
