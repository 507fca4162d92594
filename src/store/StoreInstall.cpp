#include "store/StoreInstall.h"

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/bindings/StateReport.h"
#include "platform/scene/Object.h"
#include "store/PacksManager.h"
#include "store/Shop.h"
#include "store/StoreDrone.h"
#include "store/StoreSkin.h"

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
    b.Bind("StoreSkin.BtnCharSelect", [](int id) { Skins().BtnCharSelect(id); }, "int skin (0-25)");
    b.Bind("StoreSkin.BtnBuySkin", [] { Skins().BtnBuySkin(); });
    b.Bind("StoreSkin.BtnBuySkinVIP", [] { Skins().BtnBuySkinVIP(); });
    // The grant a mission, an achievement or a daily reward pays.
    b.Bind("StoreSkin.UnlockColorSkin", [](int color) { Skins().UnlockColorSkin(color); }, "int colour (0 = C1 ... 12 = C13)");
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
    b.Bind("StoreDrone.OnBtnClick", [](int id) { Drones().OnBtnClick(id); }, "int drone weapon (0-4)");
    b.Bind("StoreDrone.BtnEquipDrone", [](int id) { Drones().BtnEquipDrone(id); }, "int drone weapon (0-4)");
    // The grant a mission, an achievement or a daily reward pays.
    b.Bind(
        "StoreDrone.UpgradeDrone",
        [](int id, int bonus) { Drones().UpgradeDrone(DroneWeaponType(DroneWeaponArg(id)), bonus); },
        "int drone weapon (0-4), int power");
}

}  // namespace

void InstallStore(eng::Engine& engine, eng::Object& managers) {
    managers.AddComponent<Shop>();
    managers.AddComponent<PacksManager>();
    managers.AddComponent<StoreDrone>();
    BindSkinStore(engine.bindings());
    BindDroneStore(engine.bindings());
    engine.stateReport().Set("stores", [] { return json{{"skins", SkinState()}, {"drone", DroneState()}}; });
}

}  // namespace game
