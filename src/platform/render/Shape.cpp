#include "platform/render/Shape.h"

#include "platform/Engine.h"
#include "platform/render/RenderWorld.h"

namespace eng {
namespace {
// The render world of the engine that owns the component's scene; none for a bare scene.
RenderWorld* WorldOf(const Component& c) {
    Engine* e = c.gameObject().scene().engine();
    return e ? &RenderWorld::Of(*e) : nullptr;
}
}  // namespace

Material& ShapeRenderer::material() {
    if (!ownMaterial_) {
        sharedMaterial = sharedMaterial ? sharedMaterial->Clone() : std::make_shared<Material>("Default (Instance)");
        ownMaterial_ = true;
    }
    return *sharedMaterial;
}

void ShapeRenderer::OnEnable() {
    if (auto* w = WorldOf(*this)) w->Add(*this);
}
void ShapeRenderer::OnDisable() {
    if (auto* w = WorldOf(*this)) w->Remove(*this);
}
void LineRenderer::OnEnable() {
    if (auto* w = WorldOf(*this)) w->Add(*this);
}
void LineRenderer::OnDisable() {
    if (auto* w = WorldOf(*this)) w->Remove(*this);
}

}  // namespace eng
