#pragma once
// A holder that lets scene content reach the hero's movement component; it has no behaviour.

#include "platform/scene/Object.h"

namespace game {

class PlayerMovements;

class PlayerManager : public eng::Component {
public:
    eng::Handle<PlayerMovements> player;
    std::string_view TypeName() const override { return "PlayerManager"; }
};

}  // namespace game
