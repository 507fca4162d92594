#pragma once
// The shop's pack manager, as the fight and the piggy bank use it: the gems picked up in a level go
// to the piggy bank's saved total. It holds no packs.

#include <cstdint>
#include <utility>
#include <vector>

#include "core/MonoSingleton.h"
#include "core/SavedKeys.h"

namespace game {

class PacksManager : public MonoSingleton<PacksManager> {
public:
    static constexpr int kPiggyCapacity = 300;

    // Adds the gems of a level to the piggy bank's saved total, kept within 0..300; the total before
    // is kept for the panel's bar (GetOldPiggyGems).
    void AddPiggyBank(int gems);
    int GetOldPiggyGems() const { return oldPiggyGems; }
    int oldPiggyGems = 0;

    // A stopped level fight's gems, paid into the piggy bank `delay` seconds later. The last
    // zombie's gems are still flying to the hero at the stop: until the deposit is paid, gems
    // picked up outside a fight are added to it (AddToPiggyDeposit).
    void OpenPiggyDeposit(int gems, float delay);
    // Adds to the newest unpaid deposit; false when none is open.
    bool AddToPiggyDeposit(int gems);

    // The pack pop-ups opened from the base's spots. Only whether they are shown.
    bool premiumPanelShown = false;
    bool vipPanelShown = false;
    void OpenPremiumPackPanel() { premiumPanelShown = true; }
    void OpenVIPPanel(bool isFromReward, bool isFromSkin) {
        (void)isFromReward;
        (void)isFromSkin;
        vipPanelShown = true;
    }
    std::string_view TypeName() const override { return "PacksManager"; }

private:
    struct Deposit {
        uint64_t id;
        int gems;
    };
    std::vector<Deposit> deposits_;  // unpaid, oldest first
    uint64_t nextDeposit_ = 1;
};

}  // namespace game
