#pragma once
// A firing component as a guard drives it: start shooting at the target it has, stop. WeaponsAction
// is the one implementation.

#include "platform/scene/Object.h"

namespace game {

class FiringControl : public eng::Component {
public:
    virtual void StartShoot() = 0;
    virtual void EndShoot() = 0;
};

}  // namespace game
