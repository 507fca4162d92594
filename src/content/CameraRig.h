#pragma once
// The game scene's cameras and sun: a follow camera on whichever hero is current and an overview
// camera over the base, switched by the camera rig.

#include <string_view>

#include "platform/scene/Scene.h"

namespace content {

// Switches between the follow camera on the hero and the overview camera over the whole base;
// exactly one of the two objects is active.
class CameraRig : public eng::Component {
public:
    eng::Handle<eng::Object> followCamera;
    eng::Handle<eng::Object> overviewCamera;

    void ShowFollow() { Show(false); }
    void ShowOverview() { Show(true); }
    bool IsOverview() const { return overview_; }
    void Show(bool overview);
    std::string_view TypeName() const override { return "CameraRig"; }

private:
    bool overview_ = false;
};

// Builds the rig under `parent` (none: a root of its own). Returns the rig's root object.
eng::Object& BuildCameraRig(eng::Scene& scene, eng::Transform* parent = nullptr);

}  // namespace content
