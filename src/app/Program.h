#pragma once
// The program's shape, shared by the windowed and headless runs: set up the engine (seed, save,
// game), run, shut down.

#include "app/Autoplay.h"
#include "app/Options.h"

namespace eng {
class Engine;
}

namespace app {

// Seeds the random numbers, opens the save and installs the game. False (after printing why)
// when the save cannot be opened.
bool SetupEngine(eng::Engine& engine, const Options& options);

// The autoplay player's settings from the command line.
AutoplaySettings AutoplayFrom(const Options& options);

// Runs headless: the autoplay player when asked for, the script when given, else --frames frames. Returns the exit status.
int RunHeadless(eng::Engine& engine, const Options& options);

// Ends the run: the game gets its quit callbacks and the save is written and closed. A headless run
// that stopped on a bad line (`stoppedOnBadInput`) only makes durable what was already flushed, so
// nothing is written after that point.
void Shutdown(eng::Engine& engine, bool stoppedOnBadInput);

}  // namespace app
