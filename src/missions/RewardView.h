#pragma once
// The reward corner of a mission, achievement or day panel: the amount ("X" + amount, hidden for a
// colour) and one icon of twenty (coin, gem, the five drone weapons, the thirteen colours).

#include <vector>

#include "missions/Missions.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Object.h"
#include "platform/ui/Widgets.h"

namespace game {

struct RewardView {
    eng::Handle<eng::ui::Text> txtBonus;
    std::vector<eng::Handle<eng::Object>> ico;  // kRewardIconCount, in RewardIconIndex order

    void Show(BonusType bonus, int totBonus, DroneWeaponType droneWeapon, ColorType colorId) const {
        if (eng::ui::Text* t = txtBonus.get()) {
            t->SetText("X" + std::to_string(totBonus));
            t->gameObject().SetActive(bonus != BonusType::Color);
        }
        for (auto& i : ico)
            if (i) i->SetActive(false);
        size_t shown = size_t(RewardIconIndex(bonus, droneWeapon, colorId));
        if (shown < ico.size() && ico[shown]) ico[shown]->SetActive(true);
    }
    void Show(const Missions& m) const { Show(m.bonus, m.totBonus, m.droneWeapon, m.colorId); }
    void Show(const Reward& r) const { Show(r.bonus, r.totBonus, r.droneWeapon, r.colorId); }
};

}  // namespace game
