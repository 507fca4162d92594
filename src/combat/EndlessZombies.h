#pragma once
// The endless waves' zombies: one of the entry's kind from its pool, heading for the hero,
// registered with the current fight controller.

#include "core/ZombieType.h"

namespace eng {
class Object;
}

namespace game {

eng::Object* InstantiateZombie(const ZombieObj& entry);

}  // namespace game
