#pragma once
// The managers the stores work with: the interface, sound, currencies, the registry, the skin store,
// the drone store, the shop, the packs and the weapon store with its screen and the shipped entries. Saved values a test starts from are written in
// BeforeBuild, before the managers wake.

#include <string>
#include <vector>

#include "base/ResourceManager.h"
#include "content/DataPath.h"
#include "content/WeaponData.h"
#include "core/Invariant.h"
#include "core/StaticObjs.h"
#include "platform/ui/Services.h"
#include "store/PacksManager.h"
#include "store/Shop.h"
#include "store/StoreDrone.h"
#include "store/StoreSkin.h"
#include "store/StoreWeapons.h"
#include "store/WeaponStoreScreen.h"
#include "support/EngineFixture.h"
#include "ui/SoundManager.h"
#include "ui/UiManager.h"

namespace store_test {

class StoreTest : public testing_support::EngineTest {
protected:
    virtual void BeforeBuild() {}

    void SetUp() override {
        eng::InstallHeadlessServices(engine);
        BeforeBuild();
        eng::Scene::BuildScope build(scene);
        managers = &scene.CreateObject("Managers");
        managers->AddComponent<game::StaticObjs>();
        ui = &managers->AddComponent<game::UiManager>();
        managers->AddComponent<game::SoundManager>();
        money = &managers->AddComponent<game::ResourceManager>();
        skins = &managers->AddComponent<game::StoreSkin>();
        drone = &managers->AddComponent<game::StoreDrone>();
        shop = &managers->AddComponent<game::Shop>();
        packs = &managers->AddComponent<game::PacksManager>();
        weapons = &managers->AddComponent<game::StoreWeapons>();
        std::string error;
        if (!content::LoadWeaponDesigns(content::DataDir(), designs, error)) ADD_FAILURE() << error;
        game::BuildWeaponStoreScreen(scene, *weapons, designs);
        previousHandler = game::SetInvariantHandler(&RecordBroken);
        broken.clear();
    }
    void TearDown() override {
        game::SetInvariantHandler(previousHandler);
        EngineTest::TearDown();
    }

    int Gems() const { return money->CurrentGem(); }
    void SetGems(int n) const { money->SetCurrentGem(n); }

    eng::Object* managers = nullptr;
    game::UiManager* ui = nullptr;
    game::ResourceManager* money = nullptr;
    game::StoreSkin* skins = nullptr;
    game::StoreDrone* drone = nullptr;
    game::Shop* shop = nullptr;
    game::PacksManager* packs = nullptr;
    game::StoreWeapons* weapons = nullptr;
    std::vector<game::WeaponDesign> designs;

    static inline std::vector<std::string> broken;
    static void RecordBroken(std::string_view line) { broken.emplace_back(line); }

private:
    game::InvariantHandler previousHandler = nullptr;
};

}  // namespace store_test
