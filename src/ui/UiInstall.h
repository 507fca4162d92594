#pragma once
// The interface installs itself: the head-up interface with its UiManager, the bound operations of
// every button and the "sound" and "ui" sections of the state. The sound manager is made by the
// scene builder with its audio sources and clips. The layers above fill UiManager's links.

namespace eng {
class Engine;
class Object;
}  // namespace eng

namespace game {

void InstallUi(eng::Engine& engine, eng::Object& managers);

}  // namespace game
