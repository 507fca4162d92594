#pragma once
// A widget that stands over a point of the world (a spot's cost and fill bar): each frame it moves
// to where the camera sees its target, and shows its body only while the target is shown and in
// front of the camera (and, with fightOnly, while a fight runs; with shownWith, while that object shows).

#include "platform/scene/Object.h"

namespace content {

class WorldLabel : public eng::Component {
public:
    eng::Handle<eng::Object> target;
    eng::Handle<eng::Object> body;  // the shown part; this object stays active to keep following
    eng::Vec3 offset{0, 1.2f, 0};   // above the target
    bool fightOnly = false;         // shown only while the current fight controller fights
    eng::Handle<eng::Object> shownWith;  // when set, shown only while that object is shown

    void LateUpdate() override;
    std::string_view TypeName() const override { return "WorldLabel"; }
};

}  // namespace content
