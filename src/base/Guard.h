#pragma once
// A guard of the base: shoots the target its finder hands it. For now only the target; the guard's
// levels, upgrades and firing come with the base.

#include "platform/scene/Object.h"

namespace game {

class Guard : public eng::Component {
public:
    void SetTarget(eng::Transform* t) { target = t ? eng::Handle<eng::Object>(&t->gameObject()) : nullptr; }
    eng::Handle<eng::Object> target;
    std::string_view TypeName() const override { return "Guard"; }
};

}  // namespace game
