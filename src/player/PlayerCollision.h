#pragma once
// The hero's contacts, as the fight and the zombies hear of them: the hero's death event. Hits by
// zombies, the shield and the pickups come with the hero.

#include "platform/events/Event.h"
#include "platform/scene/Object.h"

namespace game {

class PlayerCollision : public eng::Component {
public:
    bool isAi = false;
    bool isDead = false;

    // Raised when the hero dies.
    static inline eng::Event<> playerDie;

    std::string_view TypeName() const override { return "PlayerCollision"; }
};

}  // namespace game
