#pragma once
// The endless arena's count-down: four big labels ("3", "2", "1", "FIGHT!") in the middle of the
// screen, on a canvas of their own, all hidden. The arena's fight controller shows them one after
// the other, 0.57 s each, before the hero may move and the first wave comes.

#include <vector>

#include "platform/scene/Scene.h"

namespace content {

std::vector<eng::Handle<eng::Object>> BuildEndlessCountStart(eng::Scene& scene);

}  // namespace content
