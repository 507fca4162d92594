#include "store/StoreInstall.h"

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/bindings/StateReport.h"
#include "platform/scene/Object.h"
#include "store/PacksManager.h"
#include "store/Shop.h"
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

}  // namespace

void InstallStore(eng::Engine& engine, eng::Object& managers) {
    managers.AddComponent<Shop>();
    managers.AddComponent<PacksManager>();
    BindSkinStore(engine.bindings());
    engine.stateReport().Set("stores", [] { return json{{"skins", SkinState()}}; });
}

}  // namespace game
