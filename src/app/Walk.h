#pragma once
// The script driver's `walk NAME`: steers the hero with the stick a player holds, along the nav
// mesh, onto a named object of the shown map (a spot, an area, a door, a guard post, a weapon
// place) until it stands there.

#include <string>

namespace eng {
class Engine;
}

namespace app {

struct WalkOutcome {
    bool arrived = false;
    std::string message;  // on failure: where the hero is and why
};

// Steps the engine by `frameSeconds` until the hero stands on the object or `limitSeconds` of game
// time have passed. The stick is let go at the end.
WalkOutcome WalkOnto(eng::Engine& engine, const std::string& name, double frameSeconds, double limitSeconds = 30);

}  // namespace app
