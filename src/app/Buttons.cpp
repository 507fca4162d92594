/*
 * Finds the button a player could press now, by object name or by the operation it calls, and
 * clicks it. The two press functions run the matching search first, so a hidden or disabled button
 * yields false and gets no click.
 */
#include "app/Buttons.h"

#include "platform/Engine.h"
#include "platform/ui/Controls.h"

namespace app {

eng::ui::Button* PressableByName(eng::Engine& engine, std::string_view name, std::string* why) {
    // Filled in before the search, so `why` has meaning only when the result is null.
    if (why) *why = "no button is named '" + std::string(name) + "'";
    for (eng::ui::Button* b : engine.scene().FindObjectsOfType<eng::ui::Button>(true)) {
        if (b->gameObject().name() != name) continue;
        if (!b->isActiveAndEnabled()) {
            if (why) *why = "button '" + std::string(name) + "' is hidden";
            // Keeps looking, since a later button of the same name may be pressable; otherwise the
            // last one rejected gives the reason.
            continue;
        }
        if (!b->IsInteractable()) {
            if (why) *why = "button '" + std::string(name) + "' is disabled";
            continue;
        }
        return b;
    }
    return nullptr;
}

eng::ui::Button* PressableByOperation(eng::Engine& engine, std::string_view operation, std::string_view argument) {
    for (eng::ui::Button* b : engine.scene().FindObjectsOfType<eng::ui::Button>(false)) {
        if (b->operation != operation || !b->isActiveAndEnabled() || !b->IsInteractable()) continue;
        if (!argument.empty() && (b->arguments.empty() || b->arguments.front() != argument)) continue;
        return b;
    }
    return nullptr;
}

bool PressName(eng::Engine& engine, std::string_view name) {
    eng::ui::Button* b = PressableByName(engine, name);
    return b && b->Press();
}

bool PressOperation(eng::Engine& engine, std::string_view operation, std::string_view argument) {
    eng::ui::Button* b = PressableByOperation(engine, operation, argument);
    return b && b->Press();
}

}  // namespace app
