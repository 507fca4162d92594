#pragma once
// What is drawn: each visible thing of the scene is one or more simple shapes with a colour and a
// material. Programmer art, but the hero, every zombie kind, doors, areas, bullets and pickups are
// told apart by shape, size and colour. Shapes join the renderer while their component is active
// and enabled, so hiding an object hides its shapes.
//
// Every shape is centred on its object (plus `offset`), sized by `size` and then by the object's
// transform: a box, a sphere and a cylinder of `size` 1 fit the unit cube; a capsule is size.x
// wide and size.y tall with round caps; a plane is size.x by
// size.z, flat in X-Z, facing up.

#include <cstdint>

#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/scene/Object.h"

namespace eng {

enum class ShapeKind : uint8_t { Box, Cylinder, Capsule, Sphere, Plane };
inline constexpr int kShapeKindCount = 5;

class ShapeRenderer : public Component {
public:
    ShapeKind shape = ShapeKind::Box;
    Vec3 size{1, 1, 1};
    Vec3 offset{};
    Color color = Color::White();  // multiplied with the material's colour
    MaterialRef sharedMaterial;    // none: plain white

    // This renderer's own material: copied from the shared one the first time it is asked for, so
    // changing it leaves the other renderers alone.
    Material& material();
    void SetSharedMaterial(MaterialRef m) {
        sharedMaterial = std::move(m);
        ownMaterial_ = false;
    }

    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "ShapeRenderer"; }

    int renderIndex = -1;  // place in the render world's list; kept by the render world

private:
    bool ownMaterial_ = false;
};

// A straight line between two points (a laser beam, an aim line), drawn as a thin lit bar.
class LineRenderer : public Component {
public:
    Vec3 start{};
    Vec3 end{0, 0, 1};
    float width = 0.1f;
    bool useWorldSpace = true;  // else the points are in this object's local space
    Color color = Color::White();
    MaterialRef sharedMaterial;

    void SetPosition(int index, Vec3 p) { (index == 0 ? start : end) = p; }
    Vec3 GetPosition(int index) const { return index == 0 ? start : end; }

    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "LineRenderer"; }

    int renderIndex = -1;
};

}  // namespace eng
