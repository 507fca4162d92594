// Gatehold: initialise, run (a window, or headless), shut down.

#include <iostream>

#include "app/Options.h"
#include "app/Program.h"
#include "platform/Engine.h"

#ifdef GATEHOLD_HAS_WINDOW
// window backends: see platform/backends
#endif

int main(int argc, char** argv) {
    app::Options options;
    switch (app::ParseOptions(argc, argv, options)) {
        case app::ParseOutcome::ExitOk: return 0;
        case app::ParseOutcome::ExitError: return 2;
        case app::ParseOutcome::Run: break;
    }
    eng::Engine engine;
    if (!app::SetupEngine(engine, options)) return 2;
    int status = 0;
    if (options.headless) {
        status = app::RunHeadless(engine, options);
    } else {
#ifdef GATEHOLD_HAS_WINDOW
        status = 2;  // the window arrives with the backends
        std::cerr << "the window is not built yet; run with --headless\n";
#else
        std::cerr << "this build has no window; run with --headless\n";
        status = 2;
#endif
    }
    app::Shutdown(engine, status);
    return status;
}
