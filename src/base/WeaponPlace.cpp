/*
 * Runs the offer on a pedestal: it displays a weapon while the player can still get it, then
 * either unlocks it or lends it after an advert. The flags isAvailable and isEquip hold the state
 * together: available means on offer, while equipped and not available means a trial is running. A
 * trial goes from BtnEquip through a short delay to EquipWeapon and ends in EndTrial, when a fight
 * starts at a higher level or the place is disabled. The weapon to give back is also stored, so
 * that Start can return it after an interrupted run.
 */
#include "base/WeaponPlace.h"

#include "core/ExtensionMethods.h"
#include "core/FightControl.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Widgets.h"
#include "store/StoreWeapons.h"
#include "store/WeaponInfo.h"
#include "ui/Tutorial.h"

namespace game {

namespace {

// A stored weapon that is no hand weapon reads as `fallback`.
WeaponType HandWeaponOr(int stored, WeaponType fallback) {
    // The range is tested before the cast, so a stored -1 or a number past the last type gives the
    // fallback.
    if (stored < 0 || stored >= kWeaponTypeCount || WeaponType(stored) == WeaponType::DroneWeapons) return fallback;
    return WeaponType(stored);
}

WeaponType HeroWeapon() { return HandWeaponOr(keys::CurrentWeapon.Get(), WeaponType::Rifle); }

void ForgetTrial(const WeaponPlace& p) {
    // Both keys go in one group, so a stop midway does not leave a trial's level without its
    // weapon or the reverse.
    eng::AtomicWrite group(eng::Prefs::Store());
    eng::Prefs::DeleteKey(p.TrialOldKey().key());
    eng::Prefs::DeleteKey(p.TrialLevelKey().key());
    eng::Prefs::Save();
}

void Show(const eng::Handle<eng::Object>& h, bool on) {
    if (eng::Object* o = h.get()) o->SetActive(on);
}

}  // namespace

void WeaponPlace::HideModels() {
    for (auto& m : weapons)
        if (eng::Object* o = m.get()) o->SetActive(false);
}

void WeaponPlace::ShowWeapon() {
    HideModels();
    if (!isAvailable) return;
    StoreWeapons* store = StoreWeapons::instance();
    // EndTrial and OnSelectWeapon set isAvailable to true without asking the store and rely on
    // this check to take it back. The models are already hidden here, so an owned weapon leaves
    // the pedestal empty.
    if (store->IsUnlockWeapon(weaponType)) {
        isAvailable = false;
        return;
    }
    if (size_t(weaponType) < weapons.size()) Show(weapons[size_t(weaponType)], true);
    if (eng::ui::Text* t = txtWeaponName.get()) t->SetText(std::string(ToString(weaponType)));
    if (const WeaponInfo* w = store->GetWeaponInfo(weaponType)) {
        if (eng::ui::Text* t = txtFireDamage.get()) t->SetText(std::to_string(w->Damage()));
        if (eng::ui::Text* t = txtFireRate.get()) t->SetText(std::to_string(w->FireRate()));
        if (eng::ui::Text* t = txtUnlockCost.get()) t->SetText(std::to_string(w->UnlockCost));
    }
}

void WeaponPlace::Start() {
    // A trial the program was stopped in: its level is played again, so the previous weapon is back.
    if (const int old = TrialOldKey().Get(); old >= 0) {
        // The weapon is put back before the record is deleted: if the program stops in between,
        // the next start does it again.
        StoreWeapons::instance()->EquipForceWeapon(HandWeaponOr(old, WeaponType::Rifle), true);
        ForgetTrial(*this);
        eng::Log::Info("EquipOld");
    }
    ShowWeapon();
    ExtensionMethods::Wait(
        *this,
        [this] {
            if (isTutorial && !Tutorial::instance()->IsTutorial6_UnlockNewWeapon()) Show(tutorialArrow, true);
        },
        0.1f);
}

void WeaponPlace::OnEnable() {
    listening_.Add(FightControl::FightStart, this, &WeaponPlace::OnFightStart);
    listening_.Add(StoreWeapons::OnSelectWeapon, this, &WeaponPlace::OnSelectWeapon);
    ShowWeapon();
}

void WeaponPlace::OnDisable() {
    // Listening stops first, so the equip inside EndTrial does not come back to this place through
    // OnSelectWeapon.
    listening_.Clear();
    trialPending_ = false;
    popupOpen_ = false;
    if (isEquip && !isAvailable) {
        EndTrial();
        eng::Log::Info("EquipOld");
    }
}

bool WeaponPlace::PopupShown() const { return popupOpen_ && gameObject().activeInHierarchy(); }

void WeaponPlace::ShowPopupAdBtn() {
    popupOpen_ = true;
    Show(btnPopUp, true);
    Show(btnPopUpPanel, true);
    if (isTutorial && !Tutorial::instance()->IsTutorial6_UnlockNewWeapon()) {
        Tutorial::instance()->FinishTutorial_6_NewWeapon();
        Show(tutorialArrow, false);
    }
}

void WeaponPlace::HidePopupAdBtn() {
    popupOpen_ = false;
    Show(btnPopUp, false);
    Show(btnPopUpPanel, false);
}

void WeaponPlace::BtnUnlock() {
    if (!PopupShown() || !isAvailable || trialPending_) return;
    // The offer closes only when the store reports success; otherwise it stays open.
    if (StoreWeapons::instance()->UnlockWeapon(weaponType)) HidePopupAdBtn();
}

void WeaponPlace::BtnEquip() {
    if (!PopupShown() || !isAvailable || trialPending_) return;
    RewardControl* r = StaticObjs::instance()->uiReward.get();
    // A trial is paid for by an advert that was shown.
    if (!r || !r->ShowReward(RewardType::Upgrade, 0)) return;
    // Until the delay ends both buttons are refused, so one advert starts one trial even if the
    // hero steps off and on again within that second.
    trialPending_ = true;
    HidePopupAdBtn();
    ExtensionMethods::Wait(
        *this,
        [this] {
            trialPending_ = false;
            // This must be set before EquipWeapon, because OnSelectWeapon ignores a selection only
            // while isEquip is true and isAvailable false. Otherwise the trial's own equip would
            // count as an ordinary choice.
            isEquip = true;
            EquipWeapon();
        },
        kTrialDelay);
}

void WeaponPlace::EquipWeapon() {
    if (!isAvailable) return;
    isAvailable = false;
    HideModels();
    // The held weapon must be read before the forced equip replaces it. The record is written
    // before that equip too, so a stop right after it still finds what to give back.
    oldweapon = HeroWeapon();
    currentLevel = GameManager::instance()->CurrentLevelTotal();
    {
        eng::AtomicWrite group(eng::Prefs::Store());
        TrialOldKey().Set(int(oldweapon));
        TrialLevelKey().Set(currentLevel);
    }
    StoreWeapons::instance()->EquipForceWeapon(weaponType, true);
    ExtensionMethods::Wait(
        *this, [this] { isEquip = true; }, kEquipSettle);
}

void WeaponPlace::EndTrial() {
    isEquip = false;
    isAvailable = true;
    ForgetTrial(*this);
    StoreWeapons::instance()->EquipForceWeapon(oldweapon, true);
    ShowWeapon();
}

void WeaponPlace::OnFightStart(bool) {
    if (!isEquip || isAvailable) return;
    const int now = GameManager::instance()->CurrentLevelTotal();
    eng::Log::Info("zz " + std::to_string(currentLevel) + "__ " + std::to_string(now));
    // A trial begun at total level 7 survives every fight started at 7, so the level can be
    // replayed with the weapon; a fight started at 8 ends it.
    if (now > currentLevel) EndTrial();
}

void WeaponPlace::OnSelectWeapon() {
    if (isEquip && !isAvailable) return;  // the trial's own equip
    // Holding another weapon reopens the offer, and ShowWeapon withdraws it again if this one is
    // owned. Holding this weapon empties the pedestal.
    if (HeroWeapon() != weaponType) {
        isAvailable = true;
        ShowWeapon();
    } else {
        isAvailable = false;
        HideModels();
        isEquip = false;
    }
}

}  // namespace game
