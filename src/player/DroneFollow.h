#pragma once
// The companion drone: follows the hero and shoots the target its finder hands it. For now only the
// target; flight and firing come with the drone.

#include "platform/scene/Object.h"

namespace game {

class DroneFollow : public eng::Component {
public:
    void SetTarget(eng::Transform* t) { target = t ? eng::Handle<eng::Object>(&t->gameObject()) : nullptr; }
    eng::Handle<eng::Object> target;
    std::string_view TypeName() const override { return "DroneFollow"; }
};

}  // namespace game
