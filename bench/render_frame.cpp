// A drawn frame at 1280x720: about 2,000 shapes and a screen of widgets, through the real window,
// renderer and interface drawer. A timed run that prints its figures (GL work is finished before
// each reading, so the times are what the frame costs, not what was queued).
//
//   xvfb-run -s "-screen 0 1280x720x24" ./bench/bench_render_frame [frames] [shapes] [mix|boxes]
//   (or with no X server: SDL_VIDEODRIVER=offscreen ./bench/bench_render_frame)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/backends/Window.h"
#include "platform/backends/demo/DemoScene.h"
#include "platform/log/Log.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Services.h"
#include "platform/ui/UiSystem.h"

namespace {
// The one-minute load average: other work on the machine moves these figures a lot.
double LoadAverage() {
    double load = -1;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = -1;
        std::fclose(f);
    }
    return load;
}

struct Stats {
    double median, p90, mean;
};
Stats Of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    return {v[v.size() / 2] * 1000, v[v.size() * 9 / 10] * 1000, sum / double(v.size()) * 1000};
}
}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 600;
    int shapes = argc > 2 ? std::max(0, std::atoi(argv[2])) : 2000;
    bool boxes = argc > 3 && std::string(argv[3]) == "boxes";  // every scattered shape a box
    const int warmup = 30;

    eng::Engine engine;
    eng::InstallHeadlessServices(engine);
    // The demo base has about a hundred shapes of its own; scatter the rest.
    eng::demo::BuildDemoScene(engine, {.extraShapes = 0, .fog = true, .widgets = true});
    int own = int(eng::RenderWorld::Of(engine).ShapeCount());
    engine.scene().Clear();
    eng::demo::BuildDemoScene(
        engine, {.extraShapes = std::max(0, shapes - own), .boxesOnly = boxes, .fog = true, .widgets = true});

    const double loadBefore = LoadAverage();
    std::vector<double> total, update, scene, ui;
    eng::WindowConfig cfg;
    cfg.width = 1280;
    cfg.height = 720;
    cfg.vsync = false;
    cfg.maxFrames = frames + warmup;
    int seen = 0;
    cfg.onFrame = [&](const eng::FrameTiming& t) {
        if (seen++ < warmup) return;
        total.push_back(t.total);
        update.push_back(t.update);
        scene.push_back(t.scene);
        ui.push_back(t.ui);
    };
    int rc = eng::RunWindowed(engine, cfg);
    if (rc != 0 || total.empty()) {
        std::fprintf(stderr, "no frames were drawn (exit %d)\n", rc);
        return 1;
    }
    size_t widgets = eng::ui::UiSystem::Of(engine)->drawList().size();
    std::printf("frames %zu at 1280x720, %zu shapes, %zu interface items\n", total.size(),
                eng::RenderWorld::Of(engine).ShapeCount(), widgets);
    std::printf("%-8s %9s %9s %9s\n", "part", "median", "p90", "mean");
    auto row = [](const char* name, const std::vector<double>& v) {
        Stats s = Of(v);
        std::printf("%-8s %7.2f ms %6.2f ms %6.2f ms\n", name, s.median, s.p90, s.mean);
    };
    row("frame", total);
    row("update", update);
    row("scene", scene);
    row("ui", ui);
    std::printf("load average %.2f at the start, %.2f at the end (this run adds to it)\n", loadBefore, LoadAverage());
    return 0;
}
