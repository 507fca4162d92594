#pragma once
// A firing component as a guard drives it: start shooting at the target it has, stop, and the levels
// of its gun. WeaponsAction is the one implementation.

#include "platform/scene/Object.h"

namespace game {

class FiringControl : public eng::Component {
public:
    virtual void StartShoot() = 0;
    virtual void EndShoot() = 0;
    // Sets the gun's damage and fire-rate levels to `level` (a guard's gun follows its guard's level).
    virtual void SetLevels(int level) = 0;
};

}  // namespace game
