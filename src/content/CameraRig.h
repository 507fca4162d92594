#pragma once
// The game scene's cameras and sun: a follow camera on whichever hero is current and an overview
// camera over the base, switched by the camera rig.

#include "platform/scene/Scene.h"

namespace content {

// Builds the rig under `parent` (none: a root of its own). Returns the rig's root object.
eng::Object& BuildCameraRig(eng::Scene& scene, eng::Transform* parent = nullptr);

}  // namespace content
