// Unlocking a weapon from a weapon place through the weapon store: what may be unlocked, what is
// refused before any gem is charged, and the VIP weapons bought with an advert instead.

#include <gtest/gtest.h>

#include "base/ResourceManager.h"
#include "base/UiReward.h"
#include "core/SavedKeys.h"
#include "core/StaticObjs.h"
#include "platform/ads/Ads.h"
#include "platform/ui/Services.h"
#include "store/StoreWeapons.h"
#include "store/WeaponInfo.h"
#include "support/EngineFixture.h"
#include "ui/UiManager.h"

using namespace game;

namespace {

// Exercises UnlockWeapon on a store with four entries that differ in cost, visibility and VIP
// flag, and compares the result with the gems left, the weapon in hand and the unlocked state.
// Ordinary weapons are paid in gems, VIP ones with an advert. The store is filled in SetUp and
// keeps its unlocks for the length of a test, so the order of steps within a test matters.
class StoreUnlock : public testing_support::EngineTest {
protected:
    void SetUp() override {
        eng::InstallHeadlessServices(engine);
        // Lets a shown advert finish by itself, as nobody is there to close it.
        eng::Ads::Service()->settings.autoClose = true;
        eng::Scene::BuildScope build(scene);
        eng::Object& m = scene.CreateObject("Managers");
        m.AddComponent<UiManager>();
        so = &m.AddComponent<StaticObjs>();
        res = &m.AddComponent<ResourceManager>();
        so->uiReward = &m.AddComponent<UiReward>();
        store = &m.AddComponent<StoreWeapons>();
        // Makes a child object carrying a WeaponInfo and adds it to the store's list, so the store
        // has to exist before this is called.
        auto entry = [&](WeaponType t, int cost, bool visible, bool vip) {
            eng::Object& o = scene.CreateObject("Entry_" + std::string(ToString(t)), &m.transform());
            store->entries.push_back(&o.AddComponentWith<WeaponInfo>([&](WeaponInfo& w) {
                w.type = t;
                w.UnlockCost = cost;
                w.visibleDefault = visible;
                w.isVip = vip;
            }));
        };
        entry(WeaponType::ShotGun, 60, true, false);
        entry(WeaponType::Uzi, 90, false, false);  // not shown in the store yet
        entry(WeaponType::Katana, 120, true, true);
        entry(WeaponType::Laser, 250, true, false);
    }
    StaticObjs* so = nullptr;
    ResourceManager* res = nullptr;
    StoreWeapons* store = nullptr;
};

TEST_F(StoreUnlock, AWeaponPlaceUnlocksOnlyWhatItMayAndChargesOnlyForIt) {
    struct Case {
        const char* what;
        WeaponType type;
        int gems;
        bool unlocked;
        int gemsAfter;
    };
    // The cases run in order on one store: the first pays 60 of 100 gems for the ShotGun, and the
    // second counts on it being owned already. The Laser is refused with 1000 gems against a cost
    // of 250, so price is not the reason.
    const Case cases[] = {
        {"a shown entry, gems enough", WeaponType::ShotGun, 100, true, 40},
        {"already owned: nothing charged again", WeaponType::ShotGun, 100, false, 100},
        {"an entry the store does not show", WeaponType::Uzi, 100, false, 100},
        {"a kind no place may unlock", WeaponType::Laser, 1000, false, 1000},
        {"no entry at all", WeaponType::Quad, 1000, false, 1000},
        {"one gem short", WeaponType::Katana, 0, false, 0},
    };
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        res->SetCurrentGem(c.gems);
        const int weaponBefore = keys::CurrentWeapon.Get();
        EXPECT_EQ(store->UnlockWeapon(c.type), c.unlocked);
        EXPECT_EQ(res->CurrentGem(), c.gemsAfter);
        // A successful unlock also puts the new weapon in hand; a refusal leaves the former one
        // there.
        EXPECT_EQ(keys::CurrentWeapon.Get(), c.unlocked ? int(c.type) : weaponBefore);
    }
    EXPECT_TRUE(store->IsUnlockWeapon(WeaponType::ShotGun));
    EXPECT_FALSE(store->IsUnlockWeapon(WeaponType::Uzi));
    EXPECT_EQ(store->GetWeaponInfo(WeaponType::DroneWeapons), nullptr);
}

TEST_F(StoreUnlock, AVipWeaponIsUnlockedForAShownAdvertAndNoGems) {
    eng::Ads::Service()->settings.fill = eng::AdFill::Never;
    res->SetCurrentGem(500);
    Seconds(2);
    EXPECT_FALSE(store->UnlockWeapon(WeaponType::Katana)) << "no advert ready";
    eng::Ads::Service()->settings.fill = eng::AdFill::Always;
    Seconds(3);
    EXPECT_TRUE(store->UnlockWeapon(WeaponType::Katana));
    // 500 gems would have covered the entry's cost of 120, so the unchanged count shows that
    // neither the failed nor the successful try fell back on gems.
    EXPECT_EQ(res->CurrentGem(), 500);
    EXPECT_TRUE(store->IsUnlockWeapon(WeaponType::Katana));
}

}  // namespace
