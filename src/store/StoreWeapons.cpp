#include "store/StoreWeapons.h"

#include "core/Purse.h"
#include "core/StaticObjs.h"
#include "platform/log/Log.h"
#include "store/WeaponInfo.h"

namespace game {

void StoreWeapons::SelectedWeapon() { RaiseReported(OnSelectWeapon, "StoreWeapons.SelectedWeapon"); }

WeaponInfo* StoreWeapons::GetWeaponInfo(WeaponType t) const {
    if (t == WeaponType::DroneWeapons) return nullptr;
    for (const auto& e : entries)
        if (WeaponInfo* w = e.get(); w && w->type == t) return w;
    return nullptr;
}

bool StoreWeapons::IsUnlockWeapon(WeaponType t) const {
    const WeaponInfo* w = GetWeaponInfo(t);
    return w && w->isUnlock();
}

bool StoreWeapons::IsGolden(WeaponType t) const {
    const WeaponInfo* w = GetWeaponInfo(t);
    return w && w->isGolden();
}

bool StoreWeapons::UnlockWeapon(WeaponType t) {
    if (!UnlockableFromPlace(t)) return false;
    WeaponInfo* w = GetWeaponInfo(t);
    // Nothing is charged for an entry the store does not show or already owns.
    if (!w || !w->isVisible() || w->isUnlock()) return false;
    if (w->isVip) {
        RewardControl* r = StaticObjs::instance()->uiReward.get();
        if (!r || !r->ShowReward(RewardType::Upgrade, 0)) return false;
    } else {
        Purse* purse = Purse::Current();
        if (!purse || !purse->CanBuyWithGem(w->UnlockCost) || !purse->BuyWithGem(w->UnlockCost)) return false;
    }
    w->SetIsUnlock(true);
    EquipForceWeapon(t, true);
    OnUnlockWeapon.Raise();
    return true;
}

void StoreWeapons::EquipForceWeapon(WeaponType t, bool fireEvent) {
    eng::Log::Info("EquipOld2");
    keys::CurrentWeapon.Set(int(t));
    if (fireEvent) SelectedWeapon();
}

}  // namespace game
