// Fuzz target: a script run by the script driver against an engine with no game, a handful of
// bound operations of every argument kind, a state with lists and nested members as the game's
// has, and a budget of frames. A run ends with status 0, 1 or 2,
// and a bad line is reported as "line N: REASON"; anything else (a crash, an escaping exception,
// another status) is a fault.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "app/ScriptDriver.h"
#include "platform/Engine.h"
#include "platform/bindings/StateReport.h"

namespace {

// Ends the run after a few thousand frames, so `step 5000000` costs what `step 2000` does.
class FrameBudget : public eng::System {
public:
    explicit FrameBudget(eng::Engine& engine) : engine_(engine) {}
    void EndFrame() override {
        if (++frames_ >= 2000) engine_.RequestQuit();
    }

private:
    eng::Engine& engine_;
    int frames_ = 0;
};

[[noreturn]] void Fault(const char* what, const std::string& printed) {
    std::fprintf(stderr, "%s; printed:\n%.2000s\n", what, printed.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    eng::Engine engine;
    engine.Add(std::make_unique<FrameBudget>(engine));
    int presses = 0;
    engine.bindings().Bind("Fuzz.Press", [&presses] { ++presses; });
    engine.bindings().Bind("Fuzz.Add", [](int a, int b) { return int(unsigned(a) + unsigned(b)); });
    engine.bindings().Bind("Fuzz.Half", [](float v) { return v / 2; });
    engine.bindings().Bind("Fuzz.Flag", [](bool b) { return !b; });
    engine.bindings().Bind("Fuzz.Name", [](std::string s) { return s + "!"; });

    using nlohmann::json;
    engine.stateReport().Set("doors", [] {
        return json::array({json{{"name", "Door_1"}, {"broken", false}}, json{{"name", "Door_2"}, {"health", 12.5}}});
    });
    engine.stateReport().Set("hero", [] { return json{{"position", json::array({1.0, 0.0, -2.5})}}; });

    std::istringstream in(std::string(reinterpret_cast<const char*>(bytes), size));
    std::ostringstream out;
    int status;
    {
        app::ScriptDriver driver(engine, out);
        status = driver.Run(in);
    }
    const std::string printed = out.str();
    if (status != 0 && status != 1 && status != 2) Fault("unknown exit status", printed);
    if (status != 0) {
        // The run's last line says which line stopped it.
        size_t start = printed.rfind('\n', printed.size() >= 2 ? printed.size() - 2 : 0);
        start = start == std::string::npos ? 0 : start + 1;
        if (printed.compare(start, 5, "line ") != 0) Fault("a stopped run does not name its line", printed);
    }
    return 0;
}
