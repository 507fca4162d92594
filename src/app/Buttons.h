#pragma once
// The interface's buttons as a player sees them: only a shown, enabled button can be pressed, and a
// press is the same click the script driver's `press` makes.

#include <string>
#include <string_view>

namespace eng {
class Engine;
namespace ui {
class Button;
}
}  // namespace eng

namespace app {

// The shown, enabled button of that object name; else none, with `why` (if given) saying why not.
eng::ui::Button* PressableByName(eng::Engine& engine, std::string_view name, std::string* why = nullptr);
// The shown, enabled button that calls `operation` (with `argument` first, when one is given).
eng::ui::Button* PressableByOperation(eng::Engine& engine, std::string_view operation, std::string_view argument = {});

// Clicks it; false when no such button can be pressed now.
bool PressName(eng::Engine& engine, std::string_view name);
bool PressOperation(eng::Engine& engine, std::string_view operation, std::string_view argument = {});

}  // namespace app
