#pragma once
// The endless mode's power-up panel, drawn with the interface widgets: a dimmed backdrop, the
// wave's title, a row of choice cards (health, speed, fire rate, damage and the revive choice),
// each a button bound to "EndlessLevel.SetPower" with its choice, an "AD" marker on each card for
// the advert choice, a glow behind the row, and an end-run button bound to "EndlessLevel.End".

#include "platform/scene/Scene.h"

namespace eng::ui {
class Text;
}
namespace game {
class EndlessLevel;
}

namespace content {

// Builds the panel's canvas and hands its parts to `endless`. Returns the title text, which the
// endless arena's fight controller writes ("Wave N Complete").
eng::ui::Text& BuildEndlessPanel(eng::Scene& scene, game::EndlessLevel& endless);

}  // namespace content
