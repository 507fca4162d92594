#pragma once
// The game's flow installs itself: GameManager's bound operations ("GameManager.StartBonusLevel" ...)
// and the "progress" and "place" sections of the state. GameManager itself is made first of all by
// the scene builder, since the other managers ask it for the progress when they wake.

namespace eng {
class Engine;
}

namespace game {

void InstallFlow(eng::Engine& engine);

}  // namespace game
