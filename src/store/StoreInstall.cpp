/*
 * Puts the shop, the packs, the drone store and the weapon store on the managers object, registers
 * their buttons as named bindings and publishes their state as one JSON report called "stores". A
 * binding looks its store up when it is called, not when it is registered, so names can be
 * registered before the component exists. A store that is absent at the call raises BindingError.
 * Weapon store buttons also answer with the reason when they did nothing, while the skin, drone
 * and shop buttons return no result. InstallStore at the end sets the order of all this.
 */
#include "store/StoreInstall.h"

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/SavedKeys.h"
#include "platform/Engine.h"
#include "platform/bindings/StateReport.h"
#include "platform/scene/Object.h"
#include "platform/ui/Controls.h"
#include "store/BtnStoreSkinWeapons.h"
#include "store/PacksManager.h"
#include "store/Shop.h"
#include "store/StoreDrone.h"
#include "store/StoreScreens.h"
#include "store/StoreSkin.h"
#include "store/StoreWeapons.h"
#include "store/WeaponInfo.h"
#include "store/WeaponStoreScreen.h"

namespace game {

using nlohmann::json;

namespace {

// Exists is asked before instance, so a call made too early ends in a BindingError with a readable
// message. InstallStore adds no StoreSkin itself, which makes this check matter here. Drones,
// Weapons, Packs and TheShop follow the same pattern.
StoreSkin& Skins() {
    if (!StoreSkin::Exists()) throw eng::BindingError("the skin store is not built");
    return *StoreSkin::instance();
}

json SkinState() {
    StoreSkin& s = Skins();
    // Holds the indices of the unlocked skins, not one flag per skin: with only skins 0 and 4
    // unlocked it is [0, 4].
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

// The lambdas capture nothing and call Skins() on each use, so no pointer to the store is kept
// between calls. The ranges in the help texts are information for the caller; ids and colours are
// handed to the store as given.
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

// Turns a bad id into an error the caller sees. UpgradeDrone would return silently for the same
// id, and a mistyped grant would then look like a success.
int DroneWeaponArg(int id) {
    if (!StoreDrone::IsDroneWeapon(id)) throw eng::BindingError("drone weapon " + std::to_string(id) + " is not 0-4");
    return id;
}

// Visible, unlocked, level and power are read from the saved keys at the time of the report, so a
// grant shows up in the next one. "popup" is -1 while no popup is open, and "current" is the
// number after the fallback to SubmachineGun, not the raw stored value.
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
    // The id goes in without DroneWeaponArg: OnBtnClick and BtnEquipDrone both return on an id
    // outside 0-4, so a bad press has no effect and raises no error.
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

StoreWeapons& Weapons() {
    if (!StoreWeapons::Exists()) throw eng::BindingError("the weapon store is not built");
    return *StoreWeapons::instance();
}

// A weapon named or numbered as WeaponType; DroneWeapons and unknown names are refused.
WeaponInfo& WeaponArg(const std::string& arg) {
    // Stays -1 when the text is neither a number nor a known name, which the range test below then
    // refuses. A number is tried first, so "3" is taken as type 3 and the names are compared only
    // if parsing fails.
    int v = -1;
    if (!eng::Bindings::ParseInt(arg, v))
        for (int t = 0; t < kWeaponTypeCount; ++t)
            if (ToString(WeaponType(t)) == arg) v = t;
    // The drone entry has to be excluded by itself, because its value lies inside the range: "10"
    // and "DroneWeapons" both pass the first two tests and are stopped by the third.
    if (v < 0 || v >= kWeaponTypeCount || WeaponType(v) == WeaponType::DroneWeapons)
        throw eng::BindingError("'" + arg + "' is not a hand weapon (a WeaponType name or 0-12 but 10)");
    // A valid type can still lack an entry in the store, so the pointer is checked before it
    // becomes a reference.
    WeaponInfo* w = Weapons().GetWeaponInfo(WeaponType(v));
    if (!w) throw eng::BindingError("the weapon store has no entry for " + std::string(ToString(WeaponType(v))));
    return *w;
}

// The weapon store's methods return an empty string when they acted and a reason when they did
// not. Empty becomes no result, while "no weapon's popup is open" becomes "did nothing: no
// weapon's popup is open". A refused press is thus an answer, not an exception; exceptions are
// kept for bad arguments and absent stores.
std::optional<std::string> Outcome(const std::string& why) {
    if (why.empty()) return std::nullopt;
    return "did nothing: " + why;
}

// The open popup's button, as a press on it: refused while no popup is open.
void BindPopupButton(eng::Bindings& b, const std::string& name, std::string (BtnStoreSkinWeapons::*fn)()) {
    // The member pointer is captured by value because the lambda is kept by the bindings and runs
    // long after this function has returned.
    b.Register("BtnStoreSkinWeapons." + name, [fn](eng::Bindings::Args args) -> std::optional<std::string> {
        if (!args.empty()) throw eng::BindingError("takes no arguments");
        StoreWeapons& s = Weapons();
        if (!s.storeShown) return Outcome("the weapon store is not shown");
        WeaponInfo* w = s.lastBtn.get();
        // A null weapon and a weapon without the button component both end as a null btn, so the
        // one test below covers both.
        BtnStoreSkinWeapons* btn = w ? w->gameObject().GetComponent<BtnStoreSkinWeapons>() : nullptr;
        if (!btn) return Outcome("no weapon's popup is open");
        return Outcome((btn->*fn)());
    });
}

void BindWeaponStore(eng::Bindings& b) {
    // The outer lambda may hold b by reference because it is used only inside this function. The
    // inner one is stored, so it copies fn; capturing that by reference would leave it dangling.
    auto plain = [&b](const std::string& name, std::string (StoreWeapons::*fn)()) {
        b.Register("StoreWeapons." + name, [fn](eng::Bindings::Args args) -> std::optional<std::string> {
            if (!args.empty()) throw eng::BindingError("takes no arguments");
            return Outcome((Weapons().*fn)());
        });
    };
    plain("BtnOpenStore", &StoreWeapons::BtnOpenStore);
    plain("BtnCloseStore", &StoreWeapons::BtnCloseStore);
    plain("BtnOpenSkinStore", &StoreWeapons::BtnOpenSkinStore);
    plain("BtnOpenDroneStore", &StoreWeapons::BtnOpenDroneStore);
    b.Register(
        "StoreWeapons.OnBtnClick",
        [](eng::Bindings::Args args) -> std::optional<std::string> {
            // The count is checked before args[0] is read. WeaponArg then throws on a bad name
            // before the store is touched.
            if (args.size() != 1) throw eng::BindingError("takes 1 argument, got " + std::to_string(args.size()));
            return Outcome(Weapons().OnBtnClick(WeaponArg(args[0])));
        },
        "weapon (a WeaponType name or number)");
    BindPopupButton(b, "BtnUnlock", &BtnStoreSkinWeapons::BtnUnlock);
    BindPopupButton(b, "BtnUpgrade", &BtnStoreSkinWeapons::BtnUpgrade);
    BindPopupButton(b, "BtnGolden", &BtnStoreSkinWeapons::BtnGolden);
    BindPopupButton(b, "BtnEquip", &BtnStoreSkinWeapons::BtnEquip);
}

// Reports the weapons as an object keyed by weapon name, unlike the drone report, which is an
// array. Popup and info are null when there is nothing to show, so a reader must test for null
// before looking inside them.
json WeaponStoreState() {
    StoreWeapons& s = Weapons();
    json weapons = json::object();
    for (const auto& e : s.entries) {
        const WeaponInfo* w = e.get();
        // An entry is a handle that may be empty; such an entry is left out of the report.
        if (!w) continue;
        const BtnStoreSkinWeapons* btn = w->gameObject().GetComponent<BtnStoreSkinWeapons>();
        weapons[std::string(w->Name())] = json{{"visible", w->isVisible()},
                                               {"unlocked", w->isUnlock()},
                                               {"level", w->CurrentLevel()},
                                               {"golden", w->isGolden()},
                                               {"equipped", w->type == s.EquippedWeapon()},
                                               {"damage", w->Damage()},
                                               {"fireRate", w->FireRate()},
                                               {"upgradeCost", w->GetUpgradeCost()},
                                               {"shakes", btn ? btn->shakes : 0}};
    }
    json popup = nullptr;
    if (const WeaponInfo* w = s.lastBtn.get()) {
        const BtnStoreSkinWeapons* btn = w->gameObject().GetComponent<BtnStoreSkinWeapons>();
        // Looks at activeInHierarchy, so a button that is active itself but sits under an inactive
        // parent is not listed as shown.
        auto shown = [](const eng::Handle<eng::Object>& o) { return o && o->activeInHierarchy(); };
        json buttons = json::array();
        // The buttons are listed only while the panel is open. A weapon can be in lastBtn with its
        // panel closed, and the report then has "open" false and an empty list.
        if (btn && btn->isOpenPanel) {
            if (shown(btn->btnUnlock)) buttons.push_back("unlock");
            if (shown(btn->btnUpgrade)) buttons.push_back("upgrade");
            if (shown(btn->btnGolden)) buttons.push_back("golden");
            if (shown(btn->btnEquip)) buttons.push_back("equip");
        }
        popup = json{{"weapon", w->Name()},
                     {"open", btn && btn->isOpenPanel},
                     {"buttons", buttons},
                     {"upgradePriceShort", btn && btn->upgradePriceShort}};
    }
    json info = nullptr;
    if (const InfoBoxWeapons* box = s.infoBox.get())
        info = json{{"name", box->weaponName},
                    {"kills", box->totalKills},
                    {"damage", box->damage},
                    {"fireRate", box->fireRate},
                    {"upgradeMarks", box->isUpgradeAvailableDamage}};
    // Ends as the index of the last active hint, or -1 when none is: with hints 1 and 3 both
    // active it is 3. This one uses activeSelf, so a hint counts even under an inactive parent.
    int hint = -1;
    for (size_t i = 0; i < s.tut.size(); ++i)
        if (s.tut[i] && s.tut[i]->activeSelf()) hint = int(i);
    // The scroll position comes from the live control when there is one, and from the store's own
    // scrollPosition field otherwise.
    return json{{"shown", s.storeShown},
                {"equipped", ToString(s.EquippedWeapon())},
                {"popup", popup},
                {"info", info},
                {"scroll", s.scroll ? s.scroll->verticalNormalizedPosition() : s.scrollPosition},
                {"tutorial", json{{"step", s.tutTotStep}, {"hint", hint}, {"finished", s.IsWeaponTutorialFinish()}}},
                {"weapons", weapons}};
}

PacksManager& Packs() {
    if (!PacksManager::Exists()) throw eng::BindingError("the packs are not built");
    return *PacksManager::instance();
}

Shop& TheShop() {
    if (!Shop::Exists()) throw eng::BindingError("the shop is not built");
    return *Shop::instance();
}

// Pairs the adverts watched so far with the number needed, so 2 of 5 reads as shown 2, needed 5.
json Counter(const AdItemShop& a) { return json{{"shown", a.currentAdShown}, {"needed", a.adQuantity}}; }

// Needs both the shop and the packs manager, since the panel flags and pending grants live in the
// manager and the offers and flags in the shop. If either is absent the call throws.
json ShopState() {
    Shop& s = TheShop();
    PacksManager& p = Packs();
    // The names must stay in the order of Shop::Pack, as the loop below uses one index for the
    // names and for both arrays. A pack added to the enum needs a name here too, or the loop would
    // read past the end of this list.
    static constexpr const char* kPackNames[] = {"vip", "premium", "monkey", "weapons", "characters", "removeAds"};
    json packs = json::object();
    for (size_t i = 0; i < size_t(Shop::kPacks); ++i)
        packs[kPackNames[i]] = json{{"offer", s.offerShown[i]}, {"bought", s.boughtShown[i]}};
    json gems = json::array();
    for (const AdItemShop& a : s.gemPurchaseBtns) gems.push_back(Counter(a));
    // The VIP and Premium advert counters appear twice because the shop and the packs manager hold
    // separate ones: "vip" is the shop's and "vipPopup" the manager's. "deals" has no entry for
    // the coins, which have no shown flag.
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

// The Shop buttons act only while the shop panel is shown, so a caller runs
// PacksManager.BtnOpenShop first. Two bound names differ from their methods: Shop.BuyGems calls
// BtnGemPacks and Shop.BtnDeal calls BtnDailyDeals.
void BindShop(eng::Bindings& b) {
    b.Bind("PacksManager.BtnOpenShop", [] { Packs().BtnOpenShop(); });
    b.Bind("PacksManager.BtnCloseShop", [] { Packs().BtnCloseShop(); });
    b.Bind("PacksManager.OpenPremiumPackPanel", [] { Packs().OpenPremiumPackPanel(); });
    b.Bind("PacksManager.ClosePremiumPackPanel", [] { Packs().ClosePremiumPackPanel(); });
    // Both arguments are fixed to false, so a caller of this binding cannot choose them.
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

// Expects the scene behind managers to be ready, since the screens are built into it here. The
// designs are only passed through to the weapon screen.
void InstallStore(eng::Engine& engine, eng::Object& managers, const std::vector<WeaponDesign>& weapons) {
    managers.AddComponent<Shop>();
    managers.AddComponent<PacksManager>();
    managers.AddComponent<StoreDrone>();
    BindSkinStore(engine.bindings());
    BindDroneStore(engine.bindings());
    BindShop(engine.bindings());
    BindWeaponStore(engine.bindings());
    BuildStoreScreens(managers.scene());
    // The lambda runs when a report is asked for, not here, so StoreWeapons may be added after it.
    // The four parts are built together: one absent store throws and no "stores" report comes out.
    engine.stateReport().Set("stores", [] {
        return json{
            {"skins", SkinState()}, {"drone", DroneState()}, {"shop", ShopState()}, {"weapons", WeaponStoreState()}};
    });
    // The component comes before its screen because BuildWeaponStoreScreen takes a reference to
    // it.
    StoreWeapons& store = managers.AddComponent<StoreWeapons>();
    BuildWeaponStoreScreen(managers.scene(), store, weapons);
}

}  // namespace game
