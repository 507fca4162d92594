#pragma once
// The hero as the layers under the player see it: the fight stops and starts its moves, its health
// kills it, zombies ask whether it is dead, doors hear the intro repair them. PlayerMovements is the one
// implementation; the scene registry holds the hero's (`playerMovement` of StaticObjs).

#include "platform/events/Event.h"
#include "platform/scene/Object.h"

namespace game {

class HeroControl : public eng::Component {
public:
    bool isDead = false;

    // ---- events ----
    static inline eng::Event<> gateRepair;  // the end of the intro: the doors repair themselves
    static inline eng::Event<> playerDie;   // the hero died (raised by PlayerCollision)

    // ---- operations ----
    virtual void SetMove(bool val) = 0;
    virtual void Dead() = 0;
};

}  // namespace game
