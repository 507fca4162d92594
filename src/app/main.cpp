// Gatehold: initialise, run (a window, or headless), shut down.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/BalanceReport.h"
#include "app/Options.h"
#include "app/Program.h"
#include "platform/Engine.h"

#ifdef GATEHOLD_HAS_WINDOW
#include <fstream>

#include "app/SessionRecorder.h"
#include "platform/backends/Window.h"
#include "platform/bindings/StateReport.h"
#include "platform/random/Random.h"
#include "platform/render/RenderWorld.h"
#endif

int main(int argc, char** argv) {
    app::Options options;
    switch (app::ParseOptions(argc, argv, options)) {
        case app::ParseOutcome::ExitOk:
            return 0;
        case app::ParseOutcome::ExitError:
            return 2;
        case app::ParseOutcome::Run:
            break;
    }
    // A window with nowhere to show would run unseen at full load; a screenshot renders offscreen.
    // Unless a window was asked for, the autoplay player plays headless instead: three levels on a
    // throw-away save, unless told how many and where.
    if (!options.headless && options.screenshotPath.empty() && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        if (options.window || !options.recordPath.empty()) {
            std::cerr << "no display to open the window on: run with --headless (with --script FILE or --frames N)\n";
            return 2;
        }
        if (!options.autoplay) options.autoplayLevels = 3;
        const int n = options.autoplayLevels;
        std::cerr << "no display to open the window on: the autoplay player plays "
                  << (n > 0 ? std::to_string(n) + (n == 1 ? " level" : " levels") : std::string("the campaign"))
                  << " headless (--window insists on a window; --headless --script FILE runs a script)" << std::endl;
        options.headless = options.autoplay = true;
        if (options.savePath.empty()) options.fresh = true;
        // Its balance report goes beside the throw-away save, in the temporary folder.
        if (options.reportDir.empty()) {
            std::error_code ec;
            const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
            if (!ec) options.reportDir = (tmp / "gatehold-autoplay").string();
        }
    }
    // The report's folder is made and checked before anything runs.
    if (!options.reportDir.empty()) {
        std::string why;
        if (!app::PrepareReportDir(options.reportDir, why)) {
            std::cerr << why << "\n";
            return 2;
        }
    }
    eng::Engine engine;
    if (!app::SetupEngine(engine, options)) return 2;
    std::unique_ptr<app::BalanceRecorder> balance;
    if (!options.reportDir.empty()) balance = std::make_unique<app::BalanceRecorder>(engine);
    // The report of a run that ended with `status`; one that cannot be written fails the run.
    auto report = [&](int status) {
        if (!balance) return status;
        balance->Finish();
        std::string why;
        if (!app::WriteBalanceReport(options.reportDir, balance->rows(), why)) {
            std::cerr << why << "\n";
            return status == 0 ? 2 : status;
        }
        const std::filesystem::path dir(options.reportDir);
        std::cerr << "the balance report: " << (dir / "balance.csv").string() << " and "
                  << (dir / "balance.png").string() << std::endl;
        return status;
    };
    int status = 0;
    if (options.headless) {
        status = app::RunHeadless(engine, options);
    } else {
#ifdef GATEHOLD_HAS_WINDOW
        // A screenshot may be set up by a script first: it runs headless, then the window draws on.
        if (!options.scriptPath.empty()) {
            // Set up for the window's shape: the interface and the fight camera frame for it.
            eng::RenderWorld::Of(engine).screenWidth = options.width;
            eng::RenderWorld::Of(engine).screenHeight = options.height;
            status = app::RunHeadless(engine, options);
            if (status != 0) {
                const bool badInput = status == 2;
                status = report(status);
                app::Shutdown(engine, badInput);
                return status;
            }
        }
        eng::WindowConfig cfg;
        cfg.width = options.width;
        cfg.height = options.height;
        cfg.screenshotPath = options.screenshotPath;
        cfg.screenshotFrames = options.screenshotPath.empty() ? 0 : options.frames;
        cfg.showConsole = options.debug;
        // The autoplay player gives each frame's inputs; the window steps fixed frames, as headless.
        std::unique_ptr<app::Autoplay> autoplay;
        if (options.autoplay) {
            autoplay = std::make_unique<app::Autoplay>(engine, std::cout, app::AutoplayFrom(options));
            cfg.fixedStep = true;
            cfg.onFrame = [&engine, &autoplay](const eng::FrameTiming&) {
                autoplay->Tick();
                if (autoplay->Finished()) engine.RequestQuit();
            };
        }
        cfg.stateJson = [&engine] { return eng::BuildState(engine).dump(); };
        std::unique_ptr<std::ofstream> recordFile;
        std::unique_ptr<app::SessionRecorder> recorder;
        if (!options.recordPath.empty()) {
            recordFile = std::make_unique<std::ofstream>(options.recordPath);
            if (!*recordFile) {
                std::cerr << "cannot write the recording '" << options.recordPath << "'\n";
                report(2);
                app::Shutdown(engine, false);
                return 2;
            }
            const std::string how = std::string("gatehold --headless --seed ") + std::to_string(eng::Random::CurrentSeed()) +
                                    (options.fresh ? " --fresh" : " --save COPY_OF_THE_SAVE") + " --script " +
                                    options.recordPath;
            recorder = std::make_unique<app::SessionRecorder>(engine, *recordFile, eng::Random::CurrentSeed(), how);
            cfg.fixedStep = true;
        }
        status = eng::RunWindowed(engine, cfg);
        recorder.reset();
        if (autoplay) {
            autoplay->Summary();
            if (status == 0) status = autoplay->Status();
        }
#else
        std::cerr << "this build has no window; run with --headless\n";
        status = 2;
#endif
    }
    const bool badInput = options.headless && status == 2;
    status = report(status);
    app::Shutdown(engine, badInput);
    return status;
}
