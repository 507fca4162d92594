/*
 * Gives every layer in kAll its name in the engine's LayerMask table.
 */
#include "content/Layers.h"

#include <string>

#include "platform/physics/Physics.h"

namespace content::layers {

void RegisterLayerNames() {
    for (const Named& n : kAll) eng::LayerMask::SetLayerName(n.layer, std::string(n.name));
}

}  // namespace content::layers
