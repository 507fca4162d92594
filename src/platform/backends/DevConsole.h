#pragma once
// The developer console (F1 or the key under Escape): every bound operation as a button, the live
// state of the game, the saved keys, the advert settings and the time scale. It stays in the
// product as the tool for testing and tuning.

#include <functional>
#include <map>
#include <string>

namespace eng {
class Engine;
namespace imgui {

class DevConsole {
public:
    bool open = false;
    std::function<std::string()> stateJson;

    void Draw(Engine& engine);

private:
    std::map<std::string, std::string> args_;
    std::string filter_;
    std::string lastCall_;
    std::string lastResult_;
};

}  // namespace imgui
}  // namespace eng
