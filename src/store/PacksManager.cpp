#include "store/PacksManager.h"

#include <algorithm>

#include "core/ExtensionMethods.h"

namespace game {

void PacksManager::AddPiggyBank(int gems) {
    oldPiggyGems = keys::TotGemsPiggy.Get();
    const int64_t total = int64_t(keys::TotGemsPiggy.Get()) + gems;
    keys::TotGemsPiggy.Set(int(std::clamp<int64_t>(total, 0, kPiggyCapacity)));
}

void PacksManager::OpenPiggyDeposit(int gems, float delay) {
    const uint64_t id = nextDeposit_++;
    deposits_.push_back(Deposit{id, gems});
    ExtensionMethods::Wait(
        *this,
        [this, id] {
            auto it = std::find_if(deposits_.begin(), deposits_.end(), [id](const Deposit& d) { return d.id == id; });
            if (it == deposits_.end()) return;
            const int paid = it->gems;
            deposits_.erase(it);
            AddPiggyBank(paid);
        },
        delay);
}

bool PacksManager::AddToPiggyDeposit(int gems) {
    if (deposits_.empty()) return false;
    deposits_.back().gems += gems;
    return true;
}

}  // namespace game
