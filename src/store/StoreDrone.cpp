/*
 * Keeps the equipped drone weapon and the drone weapons' power and levels in the saved keys, and
 * runs the drone store screen on top of them. Power comes in through UpgradeDrone and is written
 * by UpgradeWeapon. Equipping takes two presses: OnBtnClick opens an entry's popup, then
 * BtnEquipDrone acts on that same entry, stores it and announces it through OnSelectDroneWeapon.
 */
#include "store/StoreDrone.h"

#include "core/ExtensionMethods.h"
#include "platform/log/Log.h"
#include "store/StoreTables.h"
#include "ui/UiManager.h"

namespace game {

namespace {
constexpr float kAnnounceDelay = 0.25f;  // after closing, the drone hears of its weapon
}

const std::array<DroneWeaponInfo, kDroneWeaponTypeCount>& StoreDrone::Weapons() { return StoreTables::Get().drone; }

void DroneWeaponInfo::UpgradeWeapon(int dronePowerAdd) const {
    if (CurrentLevel() >= kMaxLevel) return;
    if (!isVisible()) {
        SetVisible(true);
        SetUnlock(true);
    }
    const int power = DroneCurrentPower() + dronePowerAdd;
    // A call gains one level at most and drops the surplus: with a threshold of 100, 90 stored and
    // 50 added, the level goes up by one and the power becomes 0, not 40.
    if (droneMaxPowerPerLevel > 0 && power >= droneMaxPowerPerLevel) {
        keys::WeaponInfoLevel(name()).Set(CurrentLevel() + 1);
        keys::DroneCurrentPower(name()).Set(0);
        return;
    }
    keys::DroneCurrentPower(name()).Set(power);
}

float DroneWeaponInfo::PowerFill() const {
    if (droneMaxPowerPerLevel <= 0) return 0;
    // The casts come before the division, as 30 / 120 in whole numbers would give 0 instead of
    // 0.25.
    const float f = float(DroneCurrentPower()) / float(droneMaxPowerPerLevel);
    return f < 0 ? 0 : f > 1 ? 1 : f;
}

DroneWeaponType StoreDrone::CurrentDroneWeapon() const {
    const int v = keys::CurrentDroneWeapon.Get();
    return IsDroneWeapon(v) ? DroneWeaponType(v) : DroneWeaponType::SubmachineGun;
}

void StoreDrone::SetCurrentDroneWeapon(DroneWeaponType w) const {
    if (!IsDroneWeapon(int(w))) {
        Broken("StoreDrone.SetCurrentDroneWeapon", "drone weapon " + std::to_string(int(w)) + " is none of the five");
        return;
    }
    keys::CurrentDroneWeapon.Set(int(w));
}

void StoreDrone::OnEnable() {
    const int stored = keys::CurrentDroneWeapon.Get();
    if (!IsDroneWeapon(stored)) {
        eng::Log::Warning("StoreDrone: stored drone weapon " + std::to_string(stored) +
                          " is none of the five, SubmachineGun is used");
        keys::CurrentDroneWeapon.Set(int(DroneWeaponType::SubmachineGun));
    }
    HideAllPanels();
    SelectedWeapon();
}

void StoreDrone::BtnOpenStore() {
    if (storeShown) return;
    try {
        UiManager::instance()->OnOpenStore(false);
        // Set after OnOpenStore, so a throw there leaves the store closed and the button can be
        // pressed again.
        storeShown = true;
        HideAllPanels();
        SelectedWeapon();
    } catch (...) {
        Ignored("StoreDrone.BtnOpenStore");
    }
}

void StoreDrone::BtnCloseStore() {
    if (!storeShown) return;
    storeShown = false;
    HideAllPanels();
    UiManager::instance()->OnCloseStore(false);
    ExtensionMethods::Wait(
        *this, [] { RaiseReported(OnSelectDroneWeapon, "StoreDrone.BtnCloseStore"); }, kAnnounceDelay);
}

void StoreDrone::SelectedWeapon() {
    UnSelectAll();
    const DroneWeaponInfo& w = Weapons()[size_t(CurrentDroneWeapon())];
    selected = int(w.droneWeaponType);
    infoBoxText = std::string(w.name()) + ": " + w.tagLine;
    RaiseReported(OnSelectDroneWeapon, "StoreDrone.SelectedWeapon");
}

void StoreDrone::OnBtnClick(int id) {
    // Pressing the entry whose popup is open returns before HideAllPanels, so that popup stays;
    // pressing a hidden entry closes whichever popup was open.
    if (!storeShown || !IsDroneWeapon(id) || lastBtn == id) return;
    HideAllPanels();
    const DroneWeaponInfo& w = Weapons()[size_t(id)];
    if (!w.isVisible()) {
        ++shakes;
        return;
    }
    lastBtn = id;
    infoBoxText = std::string(w.name()) + ": " + w.tagLine;
    popupIsEquipped = w.droneWeaponType == CurrentDroneWeapon();
}

void StoreDrone::BtnEquipDrone(int id) {
    if (!storeShown || !IsDroneWeapon(id) || lastBtn != id || popupIsEquipped) return;
    const DroneWeaponInfo& w = Weapons()[size_t(id)];
    if (!w.isVisible() || !w.isUnlock()) return;
    // Stored first, because SelectedWeapon reads the choice back from the saved key. It leaves
    // popupIsEquipped alone, so that is set afterwards.
    SetCurrentDroneWeapon(w.droneWeaponType);
    SelectedWeapon();
    popupIsEquipped = true;
}

void StoreDrone::UpgradeDrone(DroneWeaponType droneWeapon, int bonus) {
    // A bonus of 0 has to stop here, since UpgradeWeapon would still reveal and unlock a hidden
    // entry.
    if (!IsDroneWeapon(int(droneWeapon)) || bonus <= 0) return;
    Weapons()[size_t(droneWeapon)].UpgradeWeapon(bonus);
}

}  // namespace game
