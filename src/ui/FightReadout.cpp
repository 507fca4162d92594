#include "ui/FightReadout.h"

#include <algorithm>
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
    if (links.heroHealth) {
        auto [now, max] = links.heroHealth();
        float fill = max > 0 ? std::clamp(float(now) / float(max), 0.0f, 1.0f) : 0.0f;
        if (imgHealthFill) {
            imgHealthFill->SetFillAmount(fill);
            // Green while healthy, amber when hurt, red when close to falling.
            imgHealthFill->SetColor(fill > 0.6f   ? eng::Color::Rgb8(80, 200, 90)
                                    : fill > 0.3f ? eng::Color::Rgb8(240, 180, 40)
                                                  : eng::Color::Rgb8(225, 60, 50));
        }
        if (txtHealth) txtHealth->SetText(std::to_string(std::max(now, 0)));
    }
    FightControl* fm = StaticObjs::Exists() ? StaticObjs::instance()->fightManager.get() : nullptr;
    const bool fighting = fm && fm->isFight && links.zombiesLeft;
    if (zombiesLeft && zombiesLeft->activeSelf() != fighting) zombiesLeft->SetActive(fighting);
    const bool heroShown = fm && fm->isFight;
    if (healthBar && healthBar->activeSelf() != heroShown) healthBar->SetActive(heroShown);
    if (fighting && txtZombiesLeft) {
        // The text is made anew only when the count changes.
        const int n = links.zombiesLeft();
        if (n != shownZombies_ || shownIn_ != txtZombiesLeft.get()) {
            txtZombiesLeft->SetText(ZombiesText(n));
            shownZombies_ = n;
            shownIn_ = txtZombiesLeft.get();
        }
    }
}

}  // namespace game
