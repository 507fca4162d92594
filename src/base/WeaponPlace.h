#pragma once
// A pedestal of the base showing a weapon the player does not own yet. Standing on it opens an offer:
// unlock the weapon for its price in the weapon store, or try it for the current level after an
// advert. A trial is saved, so a program stopped during the trial's level gives the previous weapon
// back when it starts again.

#include <string>
#include <vector>

#include "core/SavedKeys.h"
#include "core/WeaponType.h"
#include "platform/events/Event.h"
#include "platform/scene/Object.h"

namespace eng::ui {
class Text;
}

namespace game {

class WeaponPlace : public eng::Component {
public:
    static constexpr float kTrialDelay = 1;
    static constexpr float kEquipSettle = 0.15f;

    // ---- set in the scene ----
    WeaponType weaponType = WeaponType::ShotGun;
    std::vector<eng::Handle<eng::Object>> weapons;  // display models, by WeaponType
    eng::Handle<eng::Object> btnPopUp, btnPopUpPanel;
    bool isTutorial = false;
    eng::Handle<eng::Object> tutorialArrow;
    eng::Handle<eng::ui::Text> txtFireDamage, txtFireRate, txtUnlockCost, txtWeaponName;

    // ---- run time ----
    bool isAvailable = true;  // the place still offers its weapon
    WeaponType oldweapon = WeaponType::Rifle;
    int currentLevel = 0;  // total level at which the trial began
    bool isEquip = false;  // a trial is running

    // The hero stepped on the place / off it.
    void ShowPopupAdBtn();
    void HidePopupAdBtn();
    bool PopupShown() const;
    // The offer's buttons: nothing unless the offer is shown.
    void BtnUnlock();
    void BtnEquip();

    // "WeaponPlaceTrialOld" / "WeaponPlaceTrialLevel" + the place's name: the weapon before a running
    // trial and the total level it began at (absent: no trial).
    SavedInt TrialOldKey() const { return {ComposeKey("WeaponPlaceTrialOld", gameObject().name()), -1}; }
    SavedInt TrialLevelKey() const { return {ComposeKey("WeaponPlaceTrialLevel", gameObject().name()), -1}; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "WeaponPlace"; }

private:
    void ShowWeapon();
    void HideModels();
    void EquipWeapon();
    void EndTrial();
    void OnFightStart(bool);
    void OnSelectWeapon();

    bool popupOpen_ = false;
    bool trialPending_ = false;  // the advert is showing; the trial starts a second later
    eng::Subscriptions listening_;
};

}  // namespace game
