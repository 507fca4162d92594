#pragma once
// A health the game's flow refills (the tank fills the hero's). HealthSys is the one
// implementation.

#include "platform/scene/Object.h"

namespace game {

class HealthControl : public eng::Component {
public:
    virtual void FullHealth() = 0;
};

}  // namespace game
