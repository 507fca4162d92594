// The drone store: drone power revealing, unlocking and levelling its weapons, the power threshold
// of 0, the stored drone weapon outside the five, and equipping through the open popup only.

#include <gtest/gtest.h>

#include "store/StoreFixture.h"

using namespace game;
using store_test::StoreTest;

namespace {

// Presses the drone store's buttons through its methods and reads the outcome from the shared
// weapon table, the saved weapon key and the store's own fields. The managers come from StoreTest,
// and a counter on the static announcement event tells a real change of weapon from a refused or
// repeated press. Upgrades are what unlock a weapon, so the equip test upgrades one before its
// popup can open.
class DroneStore : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        announced = StoreDrone::OnSelectDroneWeapon.Add([this] { ++announcements; });
    }
    void TearDown() override {
        // The event is static while the handler captures this fixture, so a handler left behind
        // would run on a destroyed object in a later test.
        StoreDrone::OnSelectDroneWeapon.Remove(announced);
        StoreTest::TearDown();
    }
    // Indexes by the weapon's number with no range check here, so pass only real weapons.
    static const DroneWeaponInfo& Entry(DroneWeaponType t) { return StoreDrone::Weapons()[size_t(t)]; }
    uint64_t announced = 0;
    int announcements = 0;
};

TEST_F(DroneStore, PowerRevealsUnlocksAndLevelsOneLevelAtATime) {
    const DroneWeaponInfo& freeze = Entry(DroneWeaponType::FreezeThrower);
    const int max = freeze.droneMaxPowerPerLevel;
    // With a threshold of 1 the first +1 would already gain a level and the next bonus would be
    // -1.
    ASSERT_GT(max, 1);
    ASSERT_FALSE(freeze.isVisible());
    struct Step {
        int bonus;
        int level, power;
    };
    // The first power makes it visible and unlocked at level 0; reaching the threshold gains one
    // level and the power above it is lost; level 3 takes no more.
    const Step steps[] = {{1, 0, 1},   {max - 2, 0, max - 1}, {1, 1, 0}, {3 * max, 2, 0}, {max - 1, 2, max - 1},
                          {max, 3, 0}, {max, 3, 0},           {0, 3, 0}};
    // The steps build on one entry, so their order matters. With a threshold of 10: +1 and +8 give
    // 9, +1 gives level 1, +30 gives level 2 only, +9 gives 9, and +10 makes 19, which is level 3
    // with power 0.
    for (const Step& s : steps) {
        drone->UpgradeDrone(DroneWeaponType::FreezeThrower, s.bonus);
        EXPECT_TRUE(freeze.isVisible());
        EXPECT_TRUE(freeze.isUnlock());
        EXPECT_EQ(freeze.CurrentLevel(), s.level) << "after +" << s.bonus;
        EXPECT_EQ(freeze.DroneCurrentPower(), s.power) << "after +" << s.bonus;
    }
    EXPECT_EQ(Entry(DroneWeaponType::LaserBlaster).isVisible(), false) << "other entries untouched";
}

TEST_F(DroneStore, NoPowerOrAnUnknownWeaponChangesNothing) {
    drone->UpgradeDrone(DroneWeaponType::GrenadeLauncher, 0);
    drone->UpgradeDrone(DroneWeaponType::GrenadeLauncher, -5);
    drone->UpgradeDrone(DroneWeaponType(7), 5);
    drone->UpgradeDrone(DroneWeaponType(-1), 5);
    const DroneWeaponInfo& g = Entry(DroneWeaponType::GrenadeLauncher);
    EXPECT_FALSE(g.isVisible());
    EXPECT_EQ(g.DroneCurrentPower(), 0);
}

TEST_F(DroneStore, AThresholdOfZeroNeverLevelsAndShowsAnEmptyBar) {
    const DroneWeaponInfo zero{DroneWeaponType::MagneticShield, "", false, false, 0};
    for (int i = 0; i < 5; ++i) zero.UpgradeWeapon(2);
    EXPECT_EQ(zero.CurrentLevel(), 0);
    EXPECT_EQ(zero.DroneCurrentPower(), 10);
    // Power over threshold would be 10 / 0 here, so the bar must not come from a plain division.
    EXPECT_EQ(zero.PowerFill(), 0.0f);
    EXPECT_TRUE(zero.isUnlock());
}

TEST_F(DroneStore, EquippingGoesThroughTheOpenPopupOfAnUnlockedWeapon) {
    drone->BtnEquipDrone(1);  // store closed
    EXPECT_EQ(drone->CurrentDroneWeapon(), DroneWeaponType::SubmachineGun);
    drone->BtnOpenStore();
    EXPECT_TRUE(ui->storeOpen);
    drone->OnBtnClick(1);  // hidden: shaken, no popup
    EXPECT_EQ(drone->shakes, 1);
    EXPECT_EQ(drone->lastBtn, -1);
    drone->BtnEquipDrone(1);
    EXPECT_EQ(drone->CurrentDroneWeapon(), DroneWeaponType::SubmachineGun);

    // One point of power unlocks weapon 1, so its button can now open a popup.
    drone->UpgradeDrone(DroneWeaponType::FreezeThrower, 1);
    drone->OnBtnClick(0);
    EXPECT_TRUE(drone->popupIsEquipped) << "the equipped weapon's popup offers no equip";
    drone->BtnEquipDrone(1);  // not its popup
    EXPECT_EQ(drone->CurrentDroneWeapon(), DroneWeaponType::SubmachineGun);
    drone->OnBtnClick(1);
    EXPECT_FALSE(drone->popupIsEquipped);
    announcements = 0;
    drone->BtnEquipDrone(1);
    EXPECT_EQ(drone->CurrentDroneWeapon(), DroneWeaponType::FreezeThrower);
    EXPECT_EQ(keys::CurrentDroneWeapon.Get(), 1);
    EXPECT_EQ(drone->selected, 1);
    EXPECT_EQ(announcements, 1);
    drone->BtnEquipDrone(1);  // a second press
    EXPECT_EQ(announcements, 1);

    drone->BtnCloseStore();
    EXPECT_FALSE(ui->storeOpen);
    // 0.2 s falls short of the delay and the further 0.1 s passes it, so the two checks bracket
    // 0.25 s.
    Seconds(0.2);
    EXPECT_EQ(announcements, 1);
    Seconds(0.1);
    EXPECT_EQ(announcements, 2) << "the drone hears of its weapon 0.25 s after the store closes";
}

class StoredDroneWeapon : public DroneStore, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // Written before the managers wake, so the store meets the number as a saved value.
    void BeforeBuild() override { keys::CurrentDroneWeapon.Set(GetParam().first); }
};

TEST_P(StoredDroneWeapon, OutsideTheFiveFallsBackToTheSubmachineGun) {
    EXPECT_EQ(int(drone->CurrentDroneWeapon()), GetParam().second);
    // The saved key is corrected too, so 99 does not come back at the next start.
    EXPECT_EQ(keys::CurrentDroneWeapon.Get(), GetParam().second);
    EXPECT_EQ(drone->selected, GetParam().second);
}

// -1 and 5 lie just outside the valid 0 to 4; 4 and 2 must survive unchanged.
INSTANTIATE_TEST_SUITE_P(Saves, StoredDroneWeapon,
                         ::testing::Values(std::pair{-1, 0}, std::pair{5, 0}, std::pair{99, 0}, std::pair{4, 4},
                                           std::pair{2, 2}));

}  // namespace
