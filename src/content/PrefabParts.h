#pragma once
// The two pieces every prefab builder is made of: a named child object at a local position, and a
// primitive shape drawn on an object with a shared material and a tint.

#include <string>
#include <utility>

#include "platform/render/Shape.h"
#include "platform/scene/Scene.h"

namespace content {

inline eng::Object& Child(eng::Object& parent, std::string name, eng::Vec3 localPos = {}) {
    eng::Object& o = parent.scene().CreateObject(std::move(name), &parent.transform());
    o.transform().SetLocalPosition(localPos);
    return o;
}

inline eng::ShapeRenderer& Shape(eng::Object& o, eng::ShapeKind kind, eng::Vec3 size, const eng::MaterialRef& m,
                                 eng::Vec3 offset = {}, eng::Color tint = eng::Color::White()) {
    auto& r = o.AddComponent<eng::ShapeRenderer>();
    r.shape = kind;
    r.size = size;
    r.offset = offset;
    r.color = tint;
    r.SetSharedMaterial(m);
    return r;
}

}  // namespace content
