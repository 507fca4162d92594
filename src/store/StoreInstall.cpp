#include "store/StoreInstall.h"

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/bindings/StateReport.h"
#include "platform/scene/Object.h"
#include "store/PacksManager.h"
#include "store/Shop.h"
#include "store/StoreDrone.h"
#include "store/StoreScreens.h"
#include "store/StoreSkin.h"
#include "store/StoreWeapons.h"

namespace game {

using nlohmann::json;

namespace {

StoreSkin& Skins() {
    if (!StoreSkin::Exists()) throw eng::BindingError("the skin store is not built");
    return *StoreSkin::instance();
}

json SkinState() {
    StoreSkin& s = Skins();
    json unlocked = json::array();
    for (int i = 0; i < StoreSkin::kSkins; ++i)
        if (s.IsUnlocked(i)) unlocked.push_back(i);
    return json{{"shown", s.storeShown},
                {"current", s.CurrentSkin()},
                {"oldSkin", s.GetOldSkin()},
                {"unlocked", unlocked},
                {"panel", s.carouselPanel},
                {"btnUnlock", s.btnUnlockShown},
                {"btnUnlockVIP", s.btnUnlockVIPShown},
                {"detail", s.txtSkinDetail}};
}

void BindSkinStore(eng::Bindings& b) {
    b.Bind("StoreSkin.BtnOpenStore", [] { Skins().BtnOpenStore(); });
    b.Bind("StoreSkin.BtnCloseStore", [] { Skins().BtnCloseStore(); });
    b.Bind("StoreSkin.BtnNext", [] { Skins().BtnNext(); });
    b.Bind("StoreSkin.BtnBack", [] { Skins().BtnBack(); });
    b.Bind(
        "StoreSkin.BtnCharSelect", [](int id) { Skins().BtnCharSelect(id); }, "int skin (0-25)");
    b.Bind("StoreSkin.BtnBuySkin", [] { Skins().BtnBuySkin(); });
    b.Bind("StoreSkin.BtnBuySkinVIP", [] { Skins().BtnBuySkinVIP(); });
    // The grant a mission, an achievement or a daily reward pays.
    b.Bind(
        "StoreSkin.UnlockColorSkin", [](int color) { Skins().UnlockColorSkin(color); },
        "int colour (0 = C1 ... 12 = C13)");
}

StoreDrone& Drones() {
    if (!StoreDrone::Exists()) throw eng::BindingError("the drone store is not built");
    return *StoreDrone::instance();
}

int DroneWeaponArg(int id) {
    if (!StoreDrone::IsDroneWeapon(id)) throw eng::BindingError("drone weapon " + std::to_string(id) + " is not 0-4");
    return id;
}

json DroneState() {
    StoreDrone& d = Drones();
    json weapons = json::array();
    for (const DroneWeaponInfo& w : StoreDrone::Weapons())
        weapons.push_back(json{{"name", w.name()},
                               {"visible", w.isVisible()},
                               {"unlocked", w.isUnlock()},
                               {"level", w.CurrentLevel()},
                               {"power", w.DroneCurrentPower()},
                               {"maxPower", w.droneMaxPowerPerLevel}});
    return json{{"shown", d.storeShown},
                {"current", int(d.CurrentDroneWeapon())},
                {"popup", d.lastBtn},
                {"popupEquipped", d.popupIsEquipped},
                {"weapons", weapons}};
}

void BindDroneStore(eng::Bindings& b) {
    b.Bind("StoreDrone.BtnOpenStore", [] { Drones().BtnOpenStore(); });
    b.Bind("StoreDrone.BtnCloseStore", [] { Drones().BtnCloseStore(); });
    b.Bind(
        "StoreDrone.OnBtnClick", [](int id) { Drones().OnBtnClick(id); }, "int drone weapon (0-4)");
    b.Bind(
        "StoreDrone.BtnEquipDrone", [](int id) { Drones().BtnEquipDrone(id); }, "int drone weapon (0-4)");
    // The grant a mission, an achievement or a daily reward pays.
    b.Bind(
        "StoreDrone.UpgradeDrone",
        [](int id, int bonus) { Drones().UpgradeDrone(DroneWeaponType(DroneWeaponArg(id)), bonus); },
        "int drone weapon (0-4), int power");
}

PacksManager& Packs() {
    if (!PacksManager::Exists()) throw eng::BindingError("the packs are not built");
    return *PacksManager::instance();
}

Shop& TheShop() {
    if (!Shop::Exists()) throw eng::BindingError("the shop is not built");
    return *Shop::instance();
}

json Counter(const AdItemShop& a) { return json{{"shown", a.currentAdShown}, {"needed", a.adQuantity}}; }

json ShopState() {
    Shop& s = TheShop();
    PacksManager& p = Packs();
    static constexpr const char* kPackNames[] = {"vip", "premium", "monkey", "weapons", "characters", "removeAds"};
    json packs = json::object();
    for (size_t i = 0; i < size_t(Shop::kPacks); ++i)
        packs[kPackNames[i]] = json{{"offer", s.offerShown[i]}, {"bought", s.boughtShown[i]}};
    json gems = json::array();
    for (const AdItemShop& a : s.gemPurchaseBtns) gems.push_back(Counter(a));
    return json{{"shown", p.shopShown},
                {"premiumShown", p.premiumPanelShown},
                {"vipShown", p.vipPanelShown},
                {"piggyShown", p.piggyPanelShown},
                {"mainLight", p.mainLightOn},
                {"flags", json{{"IsAdsRemove", s.IsAdsRemove()},
                               {"IsBuyRemoveAds", s.IsBuyRemoveAds()},
                               {"IsBuyVIP", s.IsBuyVIP()},
                               {"IsBuyPremiumPack", s.IsBuyPremiumPack()},
                               {"IsBuyMonkeyPack", s.IsBuyMonkeyPack()},
                               {"IsBuyWeaponsPack", s.IsBuyWeaponsPack()},
                               {"IsBuyCharactersPack", s.IsBuyCharactersPack()}}},
                {"packs", packs},
                {"adverts", json{{"vip", Counter(s.vipPackBtns)},
                                 {"premium", Counter(s.premiumPackBtns)},
                                 {"weapons", Counter(s.weaponPackBtns)},
                                 {"characters", Counter(s.characterPackBtns)},
                                 {"vipPopup", Counter(p.vipPackBtns)},
                                 {"premiumPopup", Counter(p.premiumPackBtns)},
                                 {"gems", gems}}},
                {"deals", json{{"laserGun", s.dealLaserGunShown}, {"flameThrower", s.dealFlameThrowerShown}}},
                {"dealSecondsLeft", s.DealSecondsLeft()},
                {"txtDailyTimer", s.txtDailyTimer},
                {"successFeedbacks", s.successFeedbacks},
                {"pendingGrants", p.PendingGrants()}};
}

void BindShop(eng::Bindings& b) {
    b.Bind("PacksManager.BtnOpenShop", [] { Packs().BtnOpenShop(); });
    b.Bind("PacksManager.BtnCloseShop", [] { Packs().BtnCloseShop(); });
    b.Bind("PacksManager.OpenPremiumPackPanel", [] { Packs().OpenPremiumPackPanel(); });
    b.Bind("PacksManager.ClosePremiumPackPanel", [] { Packs().ClosePremiumPackPanel(); });
    b.Bind("PacksManager.OpenVIPPanel", [] { Packs().OpenVIPPanel(false, false); });
    b.Bind("PacksManager.CloseVIPPanel", [] { Packs().CloseVIPPanel(); });
    b.Bind("PacksManager.BtnOpenPiggyBank", [] { Packs().BtnOpenPiggyBank(); });
    b.Bind("PacksManager.BtnClosePiggyBank", [] { Packs().BtnClosePiggyBank(); });
    b.Bind("PacksManager.BtnPremium", [] { Packs().BtnPremium(); });
    b.Bind("PacksManager.BtnVip", [] { Packs().BtnVip(); });
    b.Bind("Shop.BtnVIP", [] { TheShop().BtnVIP(); });
    b.Bind("Shop.BtnPremium", [] { TheShop().BtnPremium(); });
    b.Bind("Shop.BtnMonkeyPack", [] { TheShop().BtnMonkeyPack(); });
    b.Bind("Shop.BtnWeaponPack", [] { TheShop().BtnWeaponPack(); });
    b.Bind("Shop.BtnCharacterPack", [] { TheShop().BtnCharacterPack(); });
    b.Bind(
        "Shop.BuyGems", [](int id) { TheShop().BtnGemPacks(id); }, "int gem pack (0-5, -1 the free gems)");
    b.Bind(
        "Shop.BtnDeal", [](int id) { TheShop().BtnDailyDeals(id); },
        "int deal (0 laser gun, 1 coins, 2 flame thrower)");
    b.Bind("Shop.BtnNoAds", [] { TheShop().BtnNoAds(); });
}

}  // namespace

void InstallStore(eng::Engine& engine, eng::Object& managers) {
    managers.AddComponent<Shop>();
    managers.AddComponent<PacksManager>();
    managers.AddComponent<StoreDrone>();
    BindSkinStore(engine.bindings());
    BindDroneStore(engine.bindings());
    BindShop(engine.bindings());
    BuildStoreScreens(managers.scene());
    engine.stateReport().Set("stores", [] {
        return json{{"skins", SkinState()}, {"drone", DroneState()}, {"shop", ShopState()}};
    });
    managers.AddComponent<StoreWeapons>();
}

}  // namespace game
