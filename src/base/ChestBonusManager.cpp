/*
 * Runs the bonus chest from opening to payout. OpenChest hides the main interface, rolls the gems
 * and coins at once and queues timed steps that play the effects and show the reward panel.
 * CloseChest works only once that panel is visible; it brings the interface back, credits
 * ResourceManager and zeroes the amounts. isOpen stays set throughout, so a second chest cannot
 * start before the first is closed.
 */
#include "base/ChestBonusManager.h"

#include "base/ResourceManager.h"
#include "core/ExtensionMethods.h"
#include "flow/GameManager.h"
#include "platform/random/Random.h"
#include "platform/ui/Widgets.h"
#include "ui/UiManager.h"

namespace game {

void ChestBonusManager::Show(const eng::Handle<eng::Object>& o, bool on) {
    if (eng::Object* obj = o.get()) obj->SetActive(on);
}

bool ChestBonusManager::RewardShown() const {
    const eng::Object* p = panelGem.get();
    return isOpen && p && p->activeInHierarchy();
}

void ChestBonusManager::OpenChest(bool isDrone) {
    if (isOpen) return;  // one chest at a time
    isOpen = true;
    UiManager::instance()->OnOpenStore(false);
    Show(panelGem, false);
    Show(chestBox, true);
    Show(Bg1, true);
    Show(Bg2, false);
    Show(mainObj, true);
    Show(mainUi, false);
    Show(fxCoins, false);
    Show(fxGem, false);
    // Rolled now, shown when the panel appears.
    gems = eng::Random::Range(kGemsMin, kGemsMax + 1);
    // Coins grow with the world number, held to at least 1: a roll of r pays 3r in world 3 and
    // still r in world 0.
    coins = eng::Random::Range(kCoinsMin, kCoinsMax + 1) * std::max(1, GameManager::instance()->CurrentWorld());
    ExtensionMethods::Wait(
        *this, [this] { ExtensionMethods::FxPlayAllChild(fxCoins.get()); }, kCoinFxAt);
    ExtensionMethods::Wait(
        *this,
        [this] {
            if (eng::Object* fx = fxCoins.get()) ExtensionMethods::FxStopAllChild(fx, *this, 9, true, 0.25f);
        },
        kCoinFxStopAt);
    ExtensionMethods::Wait(
        *this, [this] { ExtensionMethods::FxPlayAllChild(fxGem.get()); }, kGemFxAt);
    ExtensionMethods::Wait(
        *this,
        [this, isDrone] {
            Show(chestBox, false);
            Show(Bg1, false);
            Show(Bg2, true);
            Show(panelGem, true);
            ExtensionMethods::SetActiveAll(objsDeactiveDrone, !isDrone);
            Show(objsActiveDrone, isDrone);
            if (eng::ui::Text* t = txtPanelGem_Gems.get()) t->SetText(std::to_string(gems));
            if (eng::ui::Text* t = txtPanelGem_Coins.get()) t->SetText(std::to_string(coins));
        },
        kRewardAt);
}

// Clearing isOpen makes RewardShown() false, so a repeated call returns at the guard and the
// reward is paid once.
void ChestBonusManager::CloseChest() {
    if (!RewardShown()) return;
    isOpen = false;
    UiManager::instance()->OnCloseStore(false);
    Show(panelGem, false);
    Show(mainObj, false);
    Show(mainUi, true);
    ResourceManager* rm = ResourceManager::instance();
    rm->AddGem(gems);
    rm->AddCoin(coins);
    gems = 0;
    coins = 0;
}

}  // namespace game
