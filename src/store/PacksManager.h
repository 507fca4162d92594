#pragma once
// The shop's pack manager, as the fight uses it: the gems picked up in a level go to the piggy bank.
// The packs themselves come with the stores.

#include "core/MonoSingleton.h"
#include "core/SavedKeys.h"

namespace game {

class PacksManager : public MonoSingleton<PacksManager> {
public:
    // Adds the gems of a level to the piggy bank's saved total.
    void AddPiggyBank(int gems) const { keys::TotGemsPiggy.Set(keys::TotGemsPiggy.Get() + gems); }

    // The pack pop-ups opened from the base's spots: whether they are shown.
    bool premiumPanelShown = false;
    bool vipPanelShown = false;
    void OpenPremiumPackPanel() { premiumPanelShown = true; }
    void OpenVIPPanel(bool isFromReward, bool isFromSkin) {
        (void)isFromReward;
        (void)isFromSkin;
        vipPanelShown = true;
    }
    std::string_view TypeName() const override { return "PacksManager"; }
};

}  // namespace game
