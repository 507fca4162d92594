#pragma once
// A pedestal of the base offering a locked weapon to buy or to try for one level, as far as the
// hero's contacts use it: whether it is on offer and its pop-up shown while the hero stands on it.
// It has no prices or weapon model.

#include "platform/scene/Object.h"

namespace game {

class WeaponPlace : public eng::Component {
public:
    bool isAvailable = true;  // the weapon is still locked, so the place offers it
    bool popupShown = false;

    // The hero stepped on the place / off it.
    void ShowPopupAdBtn() { popupShown = true; }
    void HidePopupAdBtn() { popupShown = false; }

    std::string_view TypeName() const override { return "WeaponPlace"; }
};

}  // namespace game
