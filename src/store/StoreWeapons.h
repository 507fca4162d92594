#pragma once
// The weapon store: twelve hand weapons in a scrolling grid, revealed by the world reached or by a
// shop pack, unlocked with gems, upgraded three times with coins or blue coins, made golden with
// gems and equipped; an information box describes the pressed weapon and a popup on its button
// offers what applies to it. The first visit walks through three hints. The rest of the game
// reaches the entries through the queries here (unlocked, golden, the entry itself), the unlock on
// behalf of a weapon place, the forced equip and the shop's grants.

#include <array>
#include <string>
#include <vector>

#include "core/Invariant.h"
#include "core/MonoSingleton.h"
#include "core/WeaponType.h"
#include "platform/events/Event.h"
#include "platform/scene/Handle.h"

namespace eng {
class Object;
namespace ui {
class Canvas;
class ScrollRect;
}  // namespace ui
}  // namespace eng

namespace game {

class WeaponInfo;
class InfoBoxWeapons;
class BtnStoreSkinWeapons;

class StoreWeapons : public MonoSingleton<StoreWeapons> {
public:
    static constexpr float kTutorialDelay = 0.17f;    // after opening, the next hint
    static constexpr float kFirstSelectDelay = 0.1f;  // after starting, the equipped weapon is marked

    // ---- set in the scene ----
    std::vector<eng::Handle<WeaponInfo>> entries;  // the twelve, in the store's order
    eng::Handle<InfoBoxWeapons> infoBox;
    eng::Handle<eng::ui::ScrollRect> scroll;
    eng::Handle<eng::Object> mainStore;
    std::array<eng::Handle<eng::ui::Canvas>, 3> canTut;  // canTut_1 .. canTut_3
    std::array<eng::Handle<eng::Object>, 3> tut;         // tut_1 .. tut_3
    int sortingBase = 0;                                 // added to the hints' sorting orders (the screen's own layer)

    // ---- run-time state ----
    bool storeShown = false;  // mainStore shown
    int tutTotStep = 0;
    eng::Handle<WeaponInfo> lastBtn;  // entry whose popup is open
    float scrollPosition = 1;         // the vertical position last asked of the grid

    // The equipped weapon (CurrentWeapon of WeaponsManager) may have changed.
    static inline eng::Event<> OnSelectWeapon;

    bool IsWeaponTutorialFinish() const;

    // ---- the screen's buttons; each returns "" when it acted, else why it did nothing ----
    std::string BtnOpenStore();
    std::string BtnCloseStore();
    // A weapon button was pressed.
    std::string OnBtnClick(WeaponInfo& btn);
    // The tabs to the skin and drone stores: close this store, open that one.
    std::string BtnOpenSkinStore();
    std::string BtnOpenDroneStore();

    // Marks the equipped weapon's button, fills the information box, announces the weapon.
    void SelectedWeapon();
    void UnSelectAll();
    void HideAllPanels();
    void ShowTutorial();

    // The equipped weapon as stored; a stored value that is no hand weapon reads as the Rifle.
    WeaponType EquippedWeapon() const;
    // Equips from the store's own buttons (no log line, no announcement).
    void Equip(WeaponType t) const;

    // ---- queries and operations of other parts ----
    // The weapon's entry; none for DroneWeapons or a weapon without one.
    WeaponInfo* GetWeaponInfo(WeaponType t) const;
    BtnStoreSkinWeapons* ButtonOf(WeaponType t) const;
    bool IsUnlockWeapon(WeaponType t) const;
    bool IsGolden(WeaponType t) const;
    // Whether a weapon place may unlock this kind at all.
    static constexpr bool UnlockableFromPlace(WeaponType t) {
        switch (t) {
            case WeaponType::ShotGun:
            case WeaponType::Uzi:
            case WeaponType::Pistol:
            case WeaponType::RocketLauncher:
            case WeaponType::Katana:
            case WeaponType::Quad:
            case WeaponType::Hammer:
                return true;
            default:
                return false;
        }
    }
    // Unlocks from a weapon place: a VIP weapon for an advert, any other for its gem price. Refused,
    // before anything is charged, for a kind a place may not unlock, an entry that is missing, not
    // shown in the store or already unlocked; false when the advert or the gems are missing.
    bool UnlockWeapon(WeaponType t);
    // Pays a place's unlock: an advert for a VIP weapon, else its gem price (the gems offer opens
    // when they are short). False when nothing was paid.
    static bool PayPlaceUnlock(const WeaponInfo& w);
    // Sets the equipped weapon ("EquipOld2" in the log) and, with `fireEvent`, announces it.
    void EquipForceWeapon(WeaponType t, bool fireEvent);

    // The worlds reveal weapons: 2 the Uzi and the Pistol, 3 the rocket launcher, 4 the katana,
    // 5 the hammer, 6 the banana. Reaching a world reveals those of every world up to it, so a
    // world skipped (or a save made before) leaves nothing hidden. Revealed weapons are still locked.
    void OnWorldFinish(int id);
    static constexpr int kLastRevealWorld = 6;

    // The shop's grants: visible and unlocked, never equipped, no event.
    void ShopGrant(WeaponType t);
    void ShopWeaponsPack();
    void ShopBanana() { ShopGrant(WeaponType::Banana); }
    void ShopLasergun() { ShopGrant(WeaponType::Laser); }
    void ShopFlame() { ShopGrant(WeaponType::Flame); }
    bool ShopIsUnlockLaserGun() const { return IsUnlockWeapon(WeaponType::Laser); }
    bool ShopIsUnlockFlame() const { return IsUnlockWeapon(WeaponType::Flame); }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "StoreWeapons"; }

private:
    void ScrollTo(float position);
    void RevealUpTo(int world);
    void RevealWorld(int id);
    eng::Subscriptions listening_;
};

}  // namespace game
