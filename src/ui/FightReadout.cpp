/*
 * Shows the zombie counter only while a fight runs and the interface has a zombiesLeft callback to
 * ask, and rewrites its text only when needed.
 */
#include "ui/FightReadout.h"

#include <string>

#include "core/FightControl.h"
#include "core/StaticObjs.h"
#include "platform/ui/Widgets.h"
#include "ui/UiManager.h"

namespace game {

std::string FightReadout::ZombiesText(int n) { return std::to_string(n) + (n == 1 ? " zombie left" : " zombies left"); }

void FightReadout::Update() {
    if (!UiManager::Exists()) return;
    const UiManager::Links& links = UiManager::instance()->links;
    FightControl* fm = StaticObjs::Exists() ? StaticObjs::instance()->fightManager.get() : nullptr;
    const bool fighting = fm && fm->isFight && links.zombiesLeft;
    if (zombiesLeft && zombiesLeft->activeSelf() != fighting) zombiesLeft->SetActive(fighting);
    if (fighting && txtZombiesLeft) {
        // The text is made anew only when the count changes.
        const int n = links.zombiesLeft();
        // The text widget is compared as well as the count, so a newly assigned widget gets its
        // text even when the number is unchanged.
        if (n != shownZombies_ || shownIn_ != txtZombiesLeft.get()) {
            txtZombiesLeft->SetText(ZombiesText(n));
            shownZombies_ = n;
            shownIn_ = txtZombiesLeft.get();
        }
    }
}

}  // namespace game
