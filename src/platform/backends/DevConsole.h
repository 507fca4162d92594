#pragma once
// The developer console (F1 or the key under Escape): every bound operation as a button, the live
// state of the game, the saved keys, the advert settings and the time scale. It stays in the
// product as the tool for testing and tuning.

#include <functional>
#include <map>
#include <string>

#include "platform/bindings/Bindings.h"

namespace eng {
class Engine;
namespace imgui {

class DevConsole {
public:
    bool open = false;
    std::function<std::string()> stateJson;

    void Draw(Engine& engine);

    // The tab shown (0 operations, 1 state, 2 saved keys, 3 services).
    int tab() const { return tab_; }

private:
    void DrawOperations(Engine& engine);
    void DrawState();
    void DrawSaved(Engine& engine);
    void DrawServices(Engine& engine);
    std::string Snapshot(Engine& engine) const;

    std::map<std::string, std::string> args_;
    char filterBuf_[128] = {};
    std::string lastCall_;
    std::string lastResult_;
    CallOutcome lastOutcome_ = CallOutcome::Done;
    int tab_ = 0;
    int wantedTab_ = -1;  // a tab chosen, selected from the next frame
};

}  // namespace imgui
}  // namespace eng
