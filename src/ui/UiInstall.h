#pragma once
// The interface installs itself: UiManager, its bound operations ("UiManager.BtnRetryLevel",
// "UiManager.BtnPlayerRevive") and the "sound" section of the state. The sound manager is made by
// the scene builder with its audio sources and clips.

namespace eng {
class Engine;
class Object;
}  // namespace eng

namespace game {

void InstallUi(eng::Engine& engine, eng::Object& managers);

}  // namespace game
