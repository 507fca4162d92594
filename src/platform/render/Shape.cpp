/*
 * Shape and line renderers put themselves in the render world when enabled and leave it when
 * disabled, and a component whose scene has no engine is skipped.
 */
#include "platform/render/Shape.h"

#include "platform/Engine.h"
#include "platform/render/RenderWorld.h"

namespace eng {
Material& ShapeRenderer::material() {
    if (!ownMaterial_) {
        // Cloned once, so later calls return the same copy until SetSharedMaterial clears the
        // flag.
        sharedMaterial = sharedMaterial ? sharedMaterial->Clone() : std::make_shared<Material>("Default (Instance)");
        ownMaterial_ = true;
    }
    return *sharedMaterial;
}

void ShapeRenderer::OnEnable() {
    if (auto* w = RenderWorld::Of(*this)) w->Add(*this);
}
void ShapeRenderer::OnDisable() {
    if (auto* w = RenderWorld::Of(*this)) w->Remove(*this);
}
void LineRenderer::OnEnable() {
    if (auto* w = RenderWorld::Of(*this)) w->Add(*this);
}
void LineRenderer::OnDisable() {
    if (auto* w = RenderWorld::Of(*this)) w->Remove(*this);
}

}  // namespace eng
