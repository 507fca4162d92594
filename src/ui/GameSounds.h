#pragma once
// The game's sounds: every effect and music track, synthesised from a recipe and registered with
// the audio clips under the name the game plays it by ("Coin", "Explosion", "bg_Fight" ...).

namespace game {

// Registers every clip of the game; a second call changes nothing.
void RegisterGameSounds();

}  // namespace game
