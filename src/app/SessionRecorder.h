#pragma once
// Writes what a player does in a window as a driver script: every raw input event (pointer, wheel,
// keys, stick, gamepad, focus) at the frame it reaches the game, the frames between, the screen
// size and the seed. The window steps a fixed 1/60 s a frame while recording, so the script
// replays the session exactly headless (on the save it started from; --fresh for a fresh one).

#include <cstdint>
#include <ostream>
#include <string>

#include "platform/input/Input.h"

namespace eng {
class Engine;
}

namespace app {

class SessionRecorder {
public:
    // Listens to the engine's input from now on; `how` says in the script's head how to replay it.
    SessionRecorder(eng::Engine& engine, std::ostream& out, uint64_t seed, const std::string& how);
    // Writes the frames after the last event.
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // The script line of an event; empty for one that is not replayed (the window's close).
    static std::string Line(const eng::InputEvent& e);

private:
    void Hear(const eng::InputEvent& e);
    void CatchUp();
    eng::Engine& engine_;
    std::ostream& out_;
    uint64_t framesWritten_ = 0;
    int screenW_ = 0, screenH_ = 0;
};

}  // namespace app
