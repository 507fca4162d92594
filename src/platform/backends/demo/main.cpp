// The window's test scene: shapes of every kind and a panel of widgets, in a window or as a PNG.
//   gatehold_window_demo [--screenshot FILE] [--frames N] [--shapes N] [--width W] [--height H] [--console]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Engine.h"
#include "platform/backends/Window.h"
#include "platform/backends/demo/DemoScene.h"
#include "platform/log/Log.h"
#include "platform/ui/Services.h"
#include "platform/ui/UiSystem.h"

// A bad option exits with 2, the code RunWindowed also gives for no window. Otherwise the process
// returns what RunWindowed does, or 0 after a dump of the interface.
int main(int argc, char** argv) {
    eng::WindowConfig cfg;
    cfg.title = "Gatehold window demo";
    eng::demo::DemoOptions opts;
    bool dumpUi = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on past the value, so the loop does not read it as an option. Whatever follows
        // is taken: in "--screenshot --console" the file is named --console.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        auto number = [&]() {
            std::string v = next();
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            // Text such as 12x fails because end stops at the x. A number too large for a long
            // comes back as the largest long, still above 100000, so the cast to int below cannot
            // overflow.
            if (!end || *end || n < 0 || n > 100000) {
                std::fprintf(stderr, "%s wants a whole number, got '%s'\n", a.c_str(), v.c_str());
                std::exit(2);
            }
            return int(n);
        };
        if (a == "--screenshot")
            cfg.screenshotPath = next();
        else if (a == "--frames")
            cfg.screenshotFrames = number();
        else if (a == "--shapes")
            opts.extraShapes = number();
        else if (a == "--width")
            cfg.width = std::max(64, number());
        else if (a == "--height")
            cfg.height = std::max(64, number());
        else if (a == "--console")
            cfg.showConsole = true;
        else if (a == "--no-fog")
            opts.fog = false;
        else if (a == "--dump-ui")
            dumpUi = true;
        else {
            std::fprintf(stderr, "unknown option '%s'\n", a.c_str());
            return 2;
        }
    }
    // A screenshot without a frame count, or with 0, gets three frames, as there must be a last
    // one to write.
    if (!cfg.screenshotPath.empty() && cfg.screenshotFrames <= 0) cfg.screenshotFrames = 3;
    eng::Log::SetStderrEcho(true);
    eng::Engine engine;
    eng::InstallHeadlessServices(engine);
    eng::demo::BuildDemoScene(engine, opts);
    if (dumpUi) {
        // What the interface would draw, headless: one line per item.
        engine.StepFrames(1);
        // quad[0] and quad[2] are opposite corners; for a turned item such as the meter's needle
        // they are not its bounding box.
        for (const auto& it : eng::ui::UiSystem::Of(engine)->drawList())
            std::printf("%-16s %s (%.0f,%.0f)-(%.0f,%.0f) alpha %.2f%s\n",
                        it.owner ? it.owner->gameObject().name().c_str() : "-",
                        it.kind == eng::ui::DrawItem::Kind::Text ? "text " : "image", it.quad[0].x, it.quad[0].y,
                        it.quad[2].x, it.quad[2].y, it.color.a, it.clipped ? " clipped" : "");
        return 0;
    }
    // The engine is captured by reference, which holds good because it outlives the RunWindowed
    // call.
    cfg.stateJson = [&engine] {
        return "{\"frame\": " + std::to_string(engine.time().frameCount) +
               ", \"objects\": " + std::to_string(engine.scene().ObjectCount()) + "}";
    };
    return eng::RunWindowed(engine, cfg);
}
