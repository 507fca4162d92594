/*
 * Names the layers from the kAll table, and recognises a zombie's root by requiring both its layer
 * and its tag.
 */
#include "core/Layers.h"

#include <string>

#include "platform/physics/Physics.h"
#include "platform/scene/Object.h"

namespace game::layers {

void RegisterLayerNames() {
    for (const Named& n : kAll) eng::LayerMask::SetLayerName(n.layer, std::string(n.name));
}

}  // namespace game::layers

namespace game {

bool IsZombie(const eng::Object& o) { return o.layer() == layers::Zombie && o.CompareTag(kZombieTag); }

}  // namespace game
