// The fuzz build of the script driver has no game scene to walk in (the game's code is not built
// with the fuzzing instrumentation): `walk` ends the run as a walk that cannot arrive.

#include "app/Walk.h"

namespace app {

WalkOutcome WalkOnto(eng::Engine&, const std::string& name, double, double) {
    return {false, "walk " + name + ": no map is shown"};
}

}  // namespace app
