// The weapon store: the upgrade price rule and its cap at level 3, unlock and golden paid once, the
// popup's buttons only while their popup is open, the blue-coin weapons, the world reveals, the
// weapon-place unlock of VIP weapons, the first-visit hints, the shop's grants and stored values
// outside their tables.

#include <gtest/gtest.h>

#include "core/RewardControl.h"
#include "store/BtnStoreSkinWeapons.h"
#include "store/StoreFixture.h"
#include "store/WeaponInfo.h"

using namespace game;
using store_test::StoreTest;

namespace {

// An advert service whose readiness the test sets; counts the adverts shown.
class FakeReward : public RewardControl {
public:
    bool ready = false;
    int shown = 0;
    // Both arguments are ignored. A request made while no advert is ready returns false and leaves
    // shown alone, so shown counts only adverts that could pay for something.
    bool ShowReward(RewardType, int) override {
        if (ready) ++shown;
        return ready;
    }
    bool IsRewardReady() override { return ready; }
    std::string_view TypeName() const override { return "FakeReward"; }
};

class WeaponStore : public StoreTest {
protected:
    // Writes the key that marks the hints as finished, so presses open popups straight away. An
    // override that still wants this must call it, as WeaponStoreInWorldThree does;
    // WeaponStoreFirstVisit does not, and the key stays unwritten.
    void BeforeBuild() override {
        if (tutorialDone) keys::IsWeaponTutorialFinish.Set(true);
    }
    // The base goes first, and two frames pass before the listeners are added. The ids that Add
    // returns are kept because TearDown needs them to remove the same listeners.
    void SetUp() override {
        StoreTest::SetUp();
        Frames(2);
        upgrades = BtnStoreSkinWeapons::OnUpgradeWeapon.Add([this] { ++upgraded; });
        unlocks = BtnStoreSkinWeapons::OnUnlockWeapon.Add([this] { ++unlocked; });
    }
    // Both events are static and outlive the fixture, while the listeners capture this. Left in
    // place, they would write to a destroyed fixture when a later test upgrades or unlocks a
    // weapon.
    void TearDown() override {
        BtnStoreSkinWeapons::OnUpgradeWeapon.Remove(upgrades);
        BtnStoreSkinWeapons::OnUnlockWeapon.Remove(unlocks);
        StoreTest::TearDown();
    }
    WeaponInfo& Entry(WeaponType t) {
        WeaponInfo* w = weapons->GetWeaponInfo(t);
        EXPECT_NE(w, nullptr) << ToString(t);
        return *w;
    }
    BtnStoreSkinWeapons& Btn(WeaponType t) { return *weapons->ButtonOf(t); }
    // An empty string means the store accepted the call; other text is the reason for refusing.
    // ASSERT_EQ leaves only this helper on failure, not the test that called it. The frames give
    // the first hint time to appear.
    void Open() {
        ASSERT_EQ(weapons->BtnOpenStore(), "");
        Frames(15);
    }
    std::string Press(WeaponType t) {
        std::string why = weapons->OnBtnClick(Entry(t));
        Frames(1);
        return why;
    }
    // An empty handle counts as not shown. Since activeInHierarchy is false when a parent is
    // inactive, a button inside a closed popup is not shown either, whatever its own flag says.
    static bool Shown(const eng::Handle<eng::Object>& o) { return o && o->activeInHierarchy(); }

    bool tutorialDone = true;
    uint64_t upgrades = 0, unlocks = 0;
    int upgraded = 0, unlocked = 0;
};

TEST_F(WeaponStore, UpgradePriceFollowsTheLevelAndAStoredLevelOutsideItsRangeReadsAsTheNearestEnd) {
    WeaponInfo& w = Entry(WeaponType::Rifle);
    struct Case {
        int base, stored, level, price;
    };
    // With base b the next upgrade costs b at level 0, 2b + 200 at level 1 and 6b + 400 at level
    // 2, so a base of 150 gives 500 and then 1300. At level 3 nothing is left to buy and the price
    // reads as the plain base. The last two rows store 9 and -4, which read as 3 and 0 and take
    // the prices of those levels.
    const Case cases[] = {{100, 0, 0, 100}, {100, 1, 1, 400},  {100, 2, 2, 1000}, {100, 3, 3, 100},
                          {150, 1, 1, 500}, {150, 2, 2, 1300}, {100, 9, 3, 100},  {100, -4, 0, 100}};
    for (const Case& c : cases) {
        w.UpgradeCost = c.base;
        // Writing the key directly goes round the upgrade button, which stops at level 3, so
        // levels that no purchase stores can be tried. Level and price must follow the stored
        // value at each call.
        keys::WeaponInfoLevel("Rifle").Set(c.stored);
        EXPECT_EQ(w.CurrentLevel(), c.level) << "stored " << c.stored;
        EXPECT_EQ(w.GetUpgradeCost(), c.price) << "base " << c.base << ", stored " << c.stored;
    }
}

TEST_F(WeaponStore, AWeaponIsBoughtUpgradedThreeTimesMadeGoldenAndEachIsPaidOnce) {
    WeaponInfo& gun = Entry(WeaponType::ShotGun);
    BtnStoreSkinWeapons& btn = Btn(WeaponType::ShotGun);
    ASSERT_TRUE(gun.isVisible());
    ASSERT_FALSE(gun.isUnlock());
    ASSERT_TRUE(gun.isUpgradeWithCoins);
    EXPECT_EQ(btn.BtnUnlock(), "the weapon store is not shown");
    Open();
    EXPECT_EQ(btn.BtnUnlock(), "no weapon's popup is open");
    EXPECT_EQ(Press(WeaponType::ShotGun), "");
    EXPECT_TRUE(btn.isOpenPanel);
    EXPECT_TRUE(Shown(btn.btnUnlock));
    EXPECT_FALSE(Shown(btn.btnUpgrade));

    SetGems(gun.UnlockCost - 1);
    EXPECT_EQ(btn.BtnUnlock(), "too few gems");
    EXPECT_TRUE(ui->adGemsPanelShown) << "the gems offer opens";
    EXPECT_EQ(Gems(), gun.UnlockCost - 1);
    // Covers the unlock and the golden version with 5 gems over. GoldenCost + 5 must be left after
    // the unlock and exactly 5 after the golden purchase further down, so a second charge at
    // either step would show.
    SetGems(gun.UnlockCost + gun.GoldenCost + 5);
    EXPECT_EQ(btn.BtnUnlock(), "");
    EXPECT_EQ(btn.BtnUnlock(), "the weapon is already unlocked");
    EXPECT_EQ(Gems(), gun.GoldenCost + 5) << "charged once";
    EXPECT_TRUE(gun.isUnlock());
    EXPECT_EQ(unlocked, 1);
    EXPECT_EQ(weapons->EquippedWeapon(), WeaponType::ShotGun);
    EXPECT_FALSE(Shown(btn.btnUnlock));
    EXPECT_TRUE(Shown(btn.btnUpgrade));
    EXPECT_TRUE(Shown(btn.btnGolden));
    EXPECT_FALSE(Shown(btn.btnEquip)) << "reopened in its equipped form";

    // Read at level 0, before any upgrade, because the loop expects each level to add one to both
    // values.
    const int damage = gun.Damage(), rate = gun.FireRate();
    // The prices at levels 0, 1 and 2. Together they are 9 times the base plus 600, and the 7
    // coins added on top must be what remains after three upgrades.
    const int prices[] = {gun.UpgradeCost, 2 * gun.UpgradeCost + 200, 6 * gun.UpgradeCost + 400};
    money->SetCurrentCoin(prices[0] + prices[1] + prices[2] + 7);
    for (int level = 1; level <= 3; ++level) {
        EXPECT_EQ(btn.BtnUpgrade(), "") << "to level " << level;
        EXPECT_EQ(gun.CurrentLevel(), level);
        EXPECT_EQ(gun.Damage(), damage + level);
        EXPECT_EQ(gun.FireRate(), rate + level);
    }
    EXPECT_EQ(money->CurrentCoin(), 7);
    EXPECT_EQ(upgraded, 3);
    EXPECT_FALSE(Shown(btn.btnUpgrade)) << "no upgrade offered at level 3";
    // With this many coins the refusal can only come from the level cap, not from the price, which
    // at level 3 reads as the base again.
    money->SetCurrentCoin(100000);
    EXPECT_EQ(btn.BtnUpgrade(), "the weapon is at its last level");
    EXPECT_EQ(gun.CurrentLevel(), 3);
    EXPECT_EQ(money->CurrentCoin(), 100000);
    EXPECT_FALSE(weapons->infoBox->isUpgradeAvailableDamage);
    EXPECT_FALSE(weapons->infoBox->isUpgradeAvailableFireRate);

    EXPECT_EQ(btn.BtnGolden(), "");
    EXPECT_EQ(btn.BtnGolden(), "the weapon is already golden");
    EXPECT_EQ(Gems(), 5);
    EXPECT_TRUE(weapons->IsGolden(WeaponType::ShotGun));
    EXPECT_FALSE(Shown(btn.btnGolden));
    EXPECT_TRUE(Shown(btn.panelBgs[0])) << "a popup with nothing left to offer";
    EXPECT_EQ(btn.BtnEquip(), "the weapon is already equipped");
}

TEST_F(WeaponStore, GoldenWithTooFewGemsOffersGemsAndChargesNothing) {
    WeaponInfo& rifle = Entry(WeaponType::Rifle);
    Open();
    Press(WeaponType::Rifle);
    SetGems(rifle.GoldenCost - 1);
    EXPECT_EQ(Btn(WeaponType::Rifle).BtnGolden(), "too few gems");
    EXPECT_TRUE(ui->adGemsPanelShown);
    EXPECT_EQ(Gems(), rifle.GoldenCost - 1);
    EXPECT_FALSE(rifle.isGolden());
}

TEST_F(WeaponStore, ABlueCoinWeaponIsNotUpgradedWithCoinsAndItsPriceReadsByTheCoins) {
    weapons->OnWorldFinish(2);
    WeaponInfo& uzi = Entry(WeaponType::Uzi);
    ASSERT_FALSE(uzi.isUpgradeWithCoins);
    uzi.SetIsUnlock(true);
    // Ordinary coins are plentiful and blue coins one short, so the two balances disagree: the
    // payment must be refused for the blue coins, while upgradePriceShort looks at the ordinary
    // ones and stays false.
    money->SetCurrentCoin(100000);
    money->SetCurrentBlueCoin(uzi.GetUpgradeCost() - 1);
    Open();
    Press(WeaponType::Uzi);
    BtnStoreSkinWeapons& btn = Btn(WeaponType::Uzi);
    EXPECT_FALSE(btn.upgradePriceShort) << "white: the coins would pay";
    EXPECT_EQ(btn.BtnUpgrade(), "too few blue coins");
    EXPECT_EQ(uzi.CurrentLevel(), 0);
    EXPECT_EQ(money->CurrentCoin(), 100000);
    money->SetCurrentBlueCoin(uzi.GetUpgradeCost());
    EXPECT_EQ(btn.BtnUpgrade(), "");
    EXPECT_EQ(money->CurrentBlueCoin(), 0);
    EXPECT_EQ(money->CurrentCoin(), 100000);
    EXPECT_EQ(uzi.CurrentLevel(), 1);

    money->SetCurrentCoin(0);
    // Closing and reopening the popup makes it work out the price colour again, now for a balance
    // of 0.
    btn.HidePanel();
    btn.OpenEquipPanel(true);
    EXPECT_TRUE(btn.upgradePriceShort) << "red with too few coins";
}

TEST_F(WeaponStore, WorldsRevealTheirWeaponsLocked) {
    struct Case {
        int world;
        std::vector<WeaponType> revealed;
    };
    const Case cases[] = {{1, {}},
                          {2, {WeaponType::Uzi, WeaponType::Pistol}},
                          {3, {WeaponType::RocketLauncher}},
                          {4, {WeaponType::Katana}},
                          {5, {WeaponType::Hammer}},
                          {6, {WeaponType::Banana}},
                          {7, {}}};
    // The weapons that must still be invisible. Each case takes its revealed weapons out and what
    // remains is checked again, so a reveal one world too early is caught. Laser, Flame and
    // LightSaber are in no case and must stay hidden to the end.
    std::vector<WeaponType> hidden = {WeaponType::Uzi,    WeaponType::Pistol, WeaponType::RocketLauncher,
                                      WeaponType::Katana, WeaponType::Hammer, WeaponType::Banana,
                                      WeaponType::Laser,  WeaponType::Flame,  WeaponType::LightSaber};
    for (WeaponType t : hidden) ASSERT_FALSE(Entry(t).isVisible()) << ToString(t) << " on a fresh install";
    for (const Case& c : cases) {
        UiManager::worldFinished.Raise(c.world);
        for (WeaponType t : c.revealed) {
            EXPECT_TRUE(Entry(t).isVisible()) << ToString(t) << " in world " << c.world;
            EXPECT_FALSE(Entry(t).isUnlock()) << ToString(t) << " in world " << c.world;
            std::erase(hidden, t);
        }
        for (WeaponType t : hidden) EXPECT_FALSE(Entry(t).isVisible()) << ToString(t) << " in world " << c.world;
    }
}

TEST_F(WeaponStore, AWorldReachedAtOnceRevealsTheWeaponsOfTheWorldsBeforeIt) {
    // No events for worlds 2 and 3 come first, so the reveal has to cover the worlds up to the
    // given one and not just world 4's Katana.
    UiManager::worldFinished.Raise(4);
    for (WeaponType t : {WeaponType::Uzi, WeaponType::Pistol, WeaponType::RocketLauncher, WeaponType::Katana})
        EXPECT_TRUE(Entry(t).isVisible()) << ToString(t);
    EXPECT_FALSE(Entry(WeaponType::Hammer).isVisible());
}

class WeaponStoreInWorldThree : public WeaponStore {
protected:
    void BeforeBuild() override {
        // The base call keeps the hints finished. No worldFinished event is raised in this
        // fixture's test, so the reveal must come from the stored world.
        WeaponStore::BeforeBuild();
        keys::CurrentWorld.Set(3);
    }
};

TEST_F(WeaponStoreInWorldThree, AStartInALaterWorldRevealsItsWeapons) {
    for (WeaponType t : {WeaponType::Uzi, WeaponType::Pistol, WeaponType::RocketLauncher})
        EXPECT_TRUE(Entry(t).isVisible()) << ToString(t);
    EXPECT_FALSE(Entry(WeaponType::Katana).isVisible());
    EXPECT_FALSE(Entry(WeaponType::Uzi).isUnlock());
}

TEST_F(WeaponStore, APlaceUnlocksAVipWeaponForAnAdvertAndRefusesWeaponsItCannotSell) {
    auto& reward = managers->AddComponent<FakeReward>();
    StaticObjs::instance()->uiReward = &reward;
    WeaponInfo& quad = Entry(WeaponType::Quad);
    ASSERT_TRUE(quad.isVip);
    ASSERT_TRUE(quad.isVisible());
    SetGems(10000);
    EXPECT_FALSE(weapons->UnlockWeapon(WeaponType::Quad)) << "no advert ready";
    EXPECT_FALSE(quad.isUnlock());
    reward.ready = true;
    EXPECT_TRUE(weapons->UnlockWeapon(WeaponType::Quad));
    EXPECT_FALSE(weapons->UnlockWeapon(WeaponType::Quad)) << "owned: no second advert";
    EXPECT_EQ(reward.shown, 1);
    EXPECT_EQ(Gems(), 10000) << "no gems for a VIP weapon";
    EXPECT_TRUE(quad.isUnlock());
    EXPECT_EQ(weapons->EquippedWeapon(), WeaponType::Quad);
    EXPECT_EQ(unlocked, 1);

    weapons->ShopLasergun();
    // A weapon already owned is refused anyway, as the Quad was above. Taking the unlock back
    // rules that out as the cause.
    Entry(WeaponType::Laser).SetIsUnlock(false);
    EXPECT_FALSE(weapons->UnlockWeapon(WeaponType::Laser)) << "no place sells the laser";
    EXPECT_FALSE(weapons->UnlockWeapon(WeaponType::DroneWeapons));
    EXPECT_EQ(reward.shown, 1);
    EXPECT_EQ(Gems(), 10000);

    // In the store's own popup the VIP mark plays no part: the unlock costs its gems.
    keys::WeaponInfoUnlock("Quad", false).Set(false);
    Open();
    Press(WeaponType::Quad);
    EXPECT_EQ(Btn(WeaponType::Quad).BtnUnlock(), "");
    EXPECT_EQ(Gems(), 10000 - quad.UnlockCost);
    EXPECT_EQ(reward.shown, 1);
}

TEST_F(WeaponStore, PressesOpenOnePopupAtATimeAndAHiddenWeaponShakes) {
    EXPECT_EQ(Press(WeaponType::Rifle), "the weapon store is not shown");
    Open();
    EXPECT_EQ(Press(WeaponType::Rifle), "");
    EXPECT_EQ(Press(WeaponType::Rifle), "its popup is already open");
    EXPECT_TRUE(Btn(WeaponType::Rifle).isOpenPanel);
    Press(WeaponType::ShotGun);
    EXPECT_FALSE(Btn(WeaponType::Rifle).isOpenPanel);
    EXPECT_TRUE(Btn(WeaponType::ShotGun).isOpenPanel);
    // Each row lowers the scroll by a quarter: row 0 gives 1 and row 2 gives 0.5. The position
    // follows the weapon whose popup was just opened.
    EXPECT_FLOAT_EQ(weapons->scrollPosition, 1 - 0.25f * float(Entry(WeaponType::ShotGun).rowId));

    BtnStoreSkinWeapons& hidden = Btn(WeaponType::Laser);
    eng::Transform& face = hidden.face->transform();
    // Has to be read before the press, since the shake moves the face. Half a second later the
    // tween is over and the position must be back at this value.
    const float x = face.localPosition().x;
    Press(WeaponType::Laser);
    EXPECT_FALSE(hidden.isOpenPanel);
    EXPECT_EQ(hidden.shakes, 1);
    EXPECT_TRUE(hidden.twShakeInvisible.IsActive());
    EXPECT_EQ(hidden.BtnUnlock(), "no weapon's popup is open");
    Seconds(0.5);
    EXPECT_FLOAT_EQ(face.localPosition().x, x) << "the shake ends where it began";
    EXPECT_FALSE(hidden.twShakeInvisible.IsActive());

    EXPECT_EQ(weapons->BtnCloseStore(), "");
    EXPECT_EQ(weapons->BtnCloseStore(), "the weapon store is not shown");
    EXPECT_FALSE(ui->storeOpen);
}

class WeaponStoreFirstVisit : public WeaponStore {
protected:
    void BeforeBuild() override { tutorialDone = false; }
};

TEST_F(WeaponStoreFirstVisit, ThreePressesWalkThroughTheHintsAndTheFourthOpensAPopup) {
    // Gives the index of the first hint that is shown, or -1 when none is. The presses below
    // should move it from 0 to 1, to 2 and then to -1.
    auto hint = [this] {
        for (size_t i = 0; i < 3; ++i)
            if (Shown(weapons->tut[i])) return int(i);
        return -1;
    };
    Open();
    EXPECT_EQ(hint(), 0);
    Press(WeaponType::Rifle);
    EXPECT_EQ(hint(), 1);
    EXPECT_FALSE(Btn(WeaponType::Rifle).isOpenPanel);
    Press(WeaponType::Rifle);
    EXPECT_EQ(hint(), 2);
    Press(WeaponType::Rifle);
    EXPECT_EQ(hint(), -1);
    EXPECT_TRUE(weapons->IsWeaponTutorialFinish());
    EXPECT_FALSE(Btn(WeaponType::Rifle).isOpenPanel) << "the third press only finishes the hints";
    Press(WeaponType::Rifle);
    EXPECT_TRUE(Btn(WeaponType::Rifle).isOpenPanel);
    weapons->BtnCloseStore();
    Open();
    EXPECT_EQ(hint(), -1) << "the hints never return";
}

TEST_F(WeaponStoreFirstVisit, AStoreClosedBeforeItsFirstHintShowsNone) {
    // Opened and closed with no frame between, so the first hint has had no time to appear. In the
    // half second that follows, a hint that outlived the close would move tutTotStep off 0.
    weapons->BtnOpenStore();
    weapons->BtnCloseStore();
    Seconds(0.5);
    EXPECT_EQ(weapons->tutTotStep, 0);
}

TEST_F(WeaponStore, ShopGrantsUnlockWithoutEquippingAndAStoredWeaponOutsideTheTableReadsAsTheRifle) {
    int announced = 0;
    // The event is static and the listener refers to a local, so it must be removed before the
    // test ends. A grant that also equipped its weapon would be counted here.
    const uint64_t id = StoreWeapons::OnSelectWeapon.Add([&] { ++announced; });
    weapons->ShopWeaponsPack();
    for (WeaponType t : {WeaponType::Hammer, WeaponType::LightSaber, WeaponType::Flame}) {
        EXPECT_TRUE(Entry(t).isVisible()) << ToString(t);
        EXPECT_TRUE(Entry(t).isUnlock()) << ToString(t);
    }
    EXPECT_TRUE(weapons->ShopIsUnlockFlame());
    EXPECT_FALSE(weapons->ShopIsUnlockLaserGun());
    EXPECT_EQ(weapons->EquippedWeapon(), WeaponType::Rifle);
    EXPECT_EQ(announced, 0);
    StoreWeapons::OnSelectWeapon.Remove(id);

    // A negative value, the drone weapons, 13 and 99 must not be used as they stand:
    // EquippedWeapon answers with the rifle for each of them.
    for (int stored : {-1, int(WeaponType::DroneWeapons), 13, 99}) {
        keys::CurrentWeapon.Set(stored);
        EXPECT_EQ(weapons->EquippedWeapon(), WeaponType::Rifle) << stored;
    }
    keys::CurrentWeapon.Set(99);
    Open();
    EXPECT_TRUE(Shown(Btn(WeaponType::Rifle).selectImg));
    EXPECT_EQ(weapons->infoBox->weaponName, "Rifle");
}

TEST_F(WeaponStore, TheInfoBoxSpacesTheNameAndHidesTheKillsRowWhileNoneAreCounted) {
    EXPECT_EQ(InfoBoxWeapons::SpacedName("RocketLauncher"), "Rocket Launcher");
    EXPECT_EQ(InfoBoxWeapons::SpacedName("SubmachineGun"), "Submachine Gun");
    EXPECT_EQ(InfoBoxWeapons::SpacedName(""), "");
    InfoBoxWeapons& box = *weapons->infoBox;
    Open();
    Press(WeaponType::ShotGun);
    EXPECT_EQ(box.weaponName, "Shot Gun");
    EXPECT_EQ(box.totalKills, "");
    EXPECT_FALSE(Shown(box.killsRow));
    EXPECT_FALSE(box.isUpgradeAvailableDamage) << "locked";
    // Stored while the store is open; the press on the rifle fills the box again and picks up the
    // new count. With nothing counted, as for the shotgun, the text is empty rather than 0.
    keys::WeaponInfoTotalKills("Rifle").Set(42);
    Press(WeaponType::Rifle);
    EXPECT_EQ(box.totalKills, "42");
    EXPECT_TRUE(Shown(box.killsRow));
    EXPECT_TRUE(box.isUpgradeAvailableDamage);
}

}  // namespace
