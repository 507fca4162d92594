#pragma once
// The blade's hit volume, shared by the katana and the light saber: a zombie entering it takes a
// sword hit, whose damage follows the sword rule of the zombie.

#include "platform/scene/Object.h"

namespace eng {
class Collider;
}

namespace game {

class SwordAttack : public eng::Component {
public:
    void OnTriggerEnter(eng::Collider& other) override;
    std::string_view TypeName() const override { return "SwordAttack"; }
};

}  // namespace game
