#include "ui/BrioGameEvents.h"

namespace game {

void BrioGameEvents::Start() {}

}  // namespace game
