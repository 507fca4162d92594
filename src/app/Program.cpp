#include "app/Program.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/Autoplay.h"
#include "app/SaveReport.h"
#include "app/ScriptDriver.h"
#include "content/Game.h"
#include "platform/Engine.h"
#include "platform/ads/Ads.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/store/SaveStore.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/Services.h"
#include "platform/ui/UiSystem.h"

namespace app {

// A window a player opens shows the loading screen first; scripts and their screenshots, headless
// runs and recorded sessions (whose replay starts in the game scene) start in the game scene.
bool StartsOnLoadingScreen(const Options& o) { return !o.headless && o.scriptPath.empty() && o.recordPath.empty(); }

bool SetupEngine(eng::Engine& engine, const Options& o) {
    if (o.debug) eng::Log::SetStderrEcho(true);
    uint64_t seed = o.seed ? *o.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    eng::Random::InitState(seed);
    try {
        if (o.fresh)
            engine.SetStore(eng::OpenFreshStore());
        else
            engine.SetStore(eng::OpenSaveStore(o.savePath.empty() ? eng::DefaultSavePath() : o.savePath));
    } catch (const eng::SaveStoreError& e) {
        std::cerr << "cannot open the save: " << e.what() << "\n";
        return false;
    }
    // The headless services; a window swaps in its own audio and rumble.
    eng::InstallHeadlessServices(engine);
    if (!o.adsFill.empty())
        if (auto* ads = engine.Find<eng::AdsService>()) ads->settings.Parse("fill=" + o.adsFill);
    InstallSaveReport(engine, std::cerr);
    // Bad designer data is reported by the loader (file, place, reason); show it even when the
    // log is not echoed.
    eng::LogCapture capture;
    if (!content::InstallGame(engine, content::GameSettings{o.debug, o.headless, StartsOnLoadingScreen(o)})) {
        if (!eng::Log::StderrEcho())
            for (auto& line : capture.lines)
                if (line.level == eng::LogLevel::Error) std::cerr << line.text << "\n";
        std::cerr << "the game data could not be loaded\n";
        return false;
    }
    return true;
}

AutoplaySettings AutoplayFrom(const Options& o) {
    AutoplaySettings s;
    s.levels = o.autoplayLevels;
    return s;
}

int RunHeadless(eng::Engine& engine, const Options& o) {
    if (o.autoplay) {
        // The player presses buttons directly and draws nothing: the interface is laid out only
        // for a pointer event.
        if (auto* ui = eng::ui::UiSystem::Of(engine)) ui->buildEachFrame = false;
        Autoplay player(engine, std::cout, AutoplayFrom(o));
        return player.RunHeadless();
    }
    if (!o.scriptPath.empty()) {
        ScriptDriver driver(engine, std::cout);
        if (o.scriptPath == "-") return driver.Run(std::cin);
        // A folder opens as a stream that reads nothing, which would pass as an empty script.
        std::error_code ec;
        if (std::filesystem::is_directory(o.scriptPath, ec)) {
            std::cerr << "cannot open script '" << o.scriptPath << "': it is a folder\n";
            return 2;
        }
        std::ifstream in(o.scriptPath);
        if (!in) {
            std::cerr << "cannot open script '" << o.scriptPath << "'\n";
            return 2;
        }
        return driver.Run(in);
    }
    if (o.frames < 0) {
        std::cerr << "--headless needs --script FILE or --frames N\n";
        return 2;
    }
    engine.StepFrames(o.frames);
    return 0;
}

void Shutdown(eng::Engine& engine, bool stoppedOnBadInput) {
    if (stoppedOnBadInput)
        engine.store().Sync();
    else
        engine.Quit();
    ReportSaveNotices(engine, std::cerr);
}

}  // namespace app
