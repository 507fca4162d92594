// The skin store: the carousel's panels and the skins they show, buying characters with gems, the
// colour buttons, the VIP character, the buttons that act only on the shown screen, and the tank
// skin with the skin to go back to.

#include <gtest/gtest.h>

#include "store/StoreFixture.h"

using namespace game;
using store_test::StoreTest;

namespace {

// Runs the skin store through its buttons and grants, and checks the worn skin, the unlocks, the
// gems and the saved keys. Skins 0 to 12 are characters, 13 to 25 are colours of the default
// character 12, and 26 is the tank. Paging the carousel matters because coming to rest on an owned
// character wears it, while a locked one only shows its details. Three counters on the store's
// static events show whether a change was announced once, or not at all.
class SkinStore : public StoreTest {
protected:
    void SetUp() override {
        // The managers are built before the handlers are added, so announcements made while they
        // wake are not counted.
        StoreTest::SetUp();
        changes = StoreSkin::OnCharacterChange.Add([this] { ++characterChanges; });
        tankOn = StoreSkin::OnSelectTank.Add([this] { ++tankSelects; });
        tankOff = StoreSkin::OnUnSelectTank.Add([this] { ++tankUnselects; });
    }
    void TearDown() override {
        // These events are static and the handlers hold this fixture, so they must go before it is
        // destroyed.
        StoreSkin::OnCharacterChange.Remove(changes);
        StoreSkin::OnSelectTank.Remove(tankOn);
        StoreSkin::OnUnSelectTank.Remove(tankOff);
        StoreTest::TearDown();
    }
    // Opens the store and pages the carousel to `panel`.
    void OpenOn(int panel) {
        // Must come before the paging: BtnNext and BtnBack do nothing while the store is closed,
        // and the loops below would then never end.
        skins->BtnOpenStore();
        while (skins->carouselPanel < panel) skins->BtnNext();
        while (skins->carouselPanel > panel) skins->BtnBack();
    }
    uint64_t changes = 0, tankOn = 0, tankOff = 0;
    int characterChanges = 0, tankSelects = 0, tankUnselects = 0;
};

TEST_F(SkinStore, AFreshInstallWearsTheDefaultOnPanelZeroWithNothingToBuy) {
    EXPECT_EQ(skins->CurrentSkin(), 12);
    for (int i = 0; i < StoreSkin::kSkins; ++i) EXPECT_EQ(skins->IsUnlocked(i), i == 12) << "skin " << i;
    skins->BtnOpenStore();
    EXPECT_TRUE(skins->storeShown);
    EXPECT_TRUE(ui->storeOpen) << "the store covers the map";
    EXPECT_EQ(skins->carouselPanel, 0);
    EXPECT_FALSE(skins->btnUnlockShown);
    EXPECT_FALSE(skins->btnUnlockVIPShown);
    EXPECT_EQ(skins->txtSkinDetail, StoreSkin::Skins()[12].skinDetail);
}

TEST(SkinPanels, EachPanelShowsItsCharacterAndEachSkinItsPanel) {
    struct Case {
        int panel, skin;
    };
    // Panel 0 shows the default, skin 12, and each later panel shows the skin one below its own
    // number: panel 4 shows skin 3, and panel 12 shows skin 11.
    for (Case c : {Case{0, 12}, Case{1, 0}, Case{2, 1}, Case{4, 3}, Case{9, 8}, Case{12, 11}}) {
        EXPECT_EQ(StoreSkin::PanelSkin(c.panel), c.skin) << "panel " << c.panel;
        EXPECT_EQ(StoreSkin::SkinPanel(c.skin), c.panel) << "skin " << c.skin;
    }
    // Colours have no panel of their own; they share panel 0 with the default character they
    // belong to.
    for (int colour = 13; colour < 26; ++colour) EXPECT_EQ(StoreSkin::SkinPanel(colour), 0);
    EXPECT_EQ(StoreSkin::PanelSkin(-1), 12);
    EXPECT_EQ(StoreSkin::PanelSkin(13), 12);
}

TEST_F(SkinStore, BuyingACharacterTakesExactly500GemsAndWearsIt) {
    struct Case {
        int gems;
        bool bought;
    };
    for (Case c : {Case{499, false}, Case{500, true}, Case{1200, true}}) {
        SCOPED_TRACE(c.gems);
        // The cases share one store, so the unlock, the worn skin and the advert panel left by the
        // case before are reset here.
        keys::SkinInfoUnlock(StoreSkin::Skins()[3].name, false).Set(false);
        keys::CurrentSkin.Set(12);
        ui->OpenCloseAdGemsPanel(false);
        SetGems(c.gems);
        OpenOn(4);  // skin 3
        ASSERT_TRUE(skins->btnUnlockShown);
        skins->BtnBuySkin();
        EXPECT_EQ(skins->IsUnlocked(3), c.bought);
        EXPECT_EQ(Gems(), c.bought ? c.gems - 500 : c.gems);
        EXPECT_EQ(skins->CurrentSkin(), c.bought ? 3 : 12);
        EXPECT_EQ(ui->adGemsPanelShown, !c.bought) << "too few gems offers gems for an advert";
        EXPECT_EQ(skins->btnUnlockShown, !c.bought);
        skins->BtnCloseStore();
    }
}

TEST_F(SkinStore, AnOwnedSkinOrTheDefaultPanelIsNeverChargedFor) {
    SetGems(2000);
    OpenOn(4);
    skins->BtnBuySkin();
    ASSERT_EQ(Gems(), 1500);
    skins->BtnBuySkin();  // a second press on the bought character
    // Forces the button on, so the refusal has to come from the ownership check and not from the
    // button's state.
    skins->btnUnlockShown = true;
    skins->BtnBuySkin();  // even with the button left showing
    EXPECT_EQ(Gems(), 1500);
    // Panel 0 shows the default character: no index below the table, nothing to buy.
    skins->BtnBack();
    skins->BtnBack();
    skins->BtnBack();
    skins->BtnBack();
    ASSERT_EQ(skins->carouselPanel, 0);
    skins->btnUnlockShown = true;
    skins->BtnBuySkin();
    EXPECT_EQ(Gems(), 1500);
    // Skin 3 was worn from the purchase until paging came to rest on panel 0, where the owned
    // default took its place.
    EXPECT_EQ(skins->CurrentSkin(), 12);
}

TEST_F(SkinStore, TheVipCharacterIsOfferedThroughTheVipPackOnly) {
    SetGems(5000);
    // Panel 1 shows skin 0, the VIP character.
    OpenOn(1);
    EXPECT_TRUE(skins->btnUnlockVIPShown);
    EXPECT_FALSE(skins->btnUnlockShown);
    skins->BtnBuySkin();
    EXPECT_EQ(Gems(), 5000);
    EXPECT_FALSE(skins->IsUnlocked(0));
    skins->BtnBuySkinVIP();
    EXPECT_FALSE(skins->storeShown);
    EXPECT_TRUE(packs->vipPanelShown);
}

TEST_F(SkinStore, ButtonsDoNothingWhileTheStoreIsClosed) {
    // Plenty of gems and an unlocked colour make sure that the closed store is the only reason
    // left for the presses to fail.
    SetGems(5000);
    skins->UnlockColorSkin(2);
    skins->BtnNext();
    skins->BtnCharSelect(15);
    skins->btnUnlockShown = true;
    skins->BtnBuySkin();
    EXPECT_EQ(skins->carouselPanel, 0);
    EXPECT_EQ(skins->CurrentSkin(), 12);
    EXPECT_EQ(Gems(), 5000);
    skins->BtnCloseStore();
    EXPECT_FALSE(ui->storeOpen);
}

TEST_F(SkinStore, AColourButtonSelectsTheColourAndScrollsToTheDefaultCharacter) {
    // Colours count from 0 here, so the skin is 13 + 2 = 15.
    skins->UnlockColorSkin(2);  // C3, skin 15
    EXPECT_EQ(skins->CurrentSkin(), 12) << "unlocking never selects";
    // Starts away from panel 0 so that the button has to scroll. Panel 0's own skin is 12, and the
    // end of that scroll must not put it on over the chosen 15.
    OpenOn(5);
    characterChanges = 0;
    skins->BtnCharSelect(15);
    EXPECT_EQ(skins->CurrentSkin(), 15) << "the scroll's end keeps the colour";
    EXPECT_EQ(skins->carouselPanel, 0);
    EXPECT_FALSE(skins->btnUnlockShown);
    EXPECT_EQ(characterChanges, 1);
    // A locked colour, an out-of-range button: nothing.
    skins->BtnCharSelect(16);
    // 26 is the tank, the first number past the colours, and no button may select it.
    skins->BtnCharSelect(26);
    skins->BtnCharSelect(-1);
    EXPECT_EQ(skins->CurrentSkin(), 15);
    // Reopening on the colour keeps it.
    skins->BtnCloseStore();
    skins->BtnOpenStore();
    EXPECT_EQ(skins->CurrentSkin(), 15);
}

TEST_F(SkinStore, ALockedCharacterButtonOnlyShowsItsDescription) {
    skins->BtnOpenStore();
    skins->BtnCharSelect(7);
    EXPECT_EQ(skins->carouselPanel, 8);
    EXPECT_EQ(skins->CurrentSkin(), 12);
    EXPECT_EQ(skins->txtSkinDetail, StoreSkin::Skins()[7].skinDetail);
    EXPECT_TRUE(skins->btnUnlockShown);
}

TEST_F(SkinStore, ShopGrantsUnlockTheirCharactersWithoutSelecting) {
    skins->ShopGoldenman();
    skins->ShopCyborg();
    skins->ShopMonkey();
    skins->ShopCharactersPack();
    for (int i = 0; i < StoreSkin::kCharacters; ++i) {
        // Skin 12 is owned from the start; the others come from the four grants, with 3 from the
        // Cyborg and 8 from the Monkey.
        const bool granted = i == 0 || i == 2 || i == 3 || i == 4 || i == 5 || i == 8 || i == 12;
        EXPECT_EQ(skins->IsUnlocked(i), granted) << "skin " << i;
    }
    EXPECT_EQ(skins->CurrentSkin(), 12);
    // The name is part of the saved key, so renaming the entry would lose the unlocks players
    // already have.
    EXPECT_EQ(keys::SkinInfoUnlock("BtnSkin_Monkey", false).Get(), true) << "stored under the button's name";
}

TEST_F(SkinStore, TheTankGivesBackTheSkinWornBeforeIt) {
    skins->UnlockColorSkin(0);
    skins->BtnOpenStore();
    // Selecting needs the store open, hence the opening and closing around this press.
    skins->BtnCharSelect(13);
    skins->BtnCloseStore();
    skins->SelectTank();
    EXPECT_EQ(skins->CurrentSkin(), 26);
    EXPECT_EQ(skins->GetOldSkin(), 13);
    // Were the old skin copied again here, it would become 26 and leaving the tank would lead back
    // into it.
    skins->SelectTank();  // in it already: the skin to go back to is kept
    EXPECT_EQ(skins->GetOldSkin(), 13);
    EXPECT_EQ(tankSelects, 1);
    skins->UnSelectTank();
    EXPECT_EQ(skins->CurrentSkin(), 13);
    skins->UnSelectTank();  // out of it already
    EXPECT_EQ(tankUnselects, 1);
    EXPECT_EQ(skins->CurrentSkin(), 13);
}

TEST_F(SkinStore, ChoosingASkinInTheTankLeavesTheTankFirst) {
    skins->ShopCyborg();
    skins->SelectTank();
    // The tank is left first, which gives back skin 12, and then skin 3 goes on; in the other
    // order the old skin would replace the chosen one.
    OpenOn(4);  // the Cyborg, owned: resting on it selects it
    EXPECT_EQ(tankUnselects, 1);
    EXPECT_EQ(skins->CurrentSkin(), 3);
}

TEST_F(SkinStore, ClosingTheSceneInTheTankStoresTheSkinWornBefore) {
    skins->ShopMonkey();
    keys::CurrentSkin.Set(8);
    skins->SelectTank();
    // Deactivating the managers stands for the scene closing. The saved key must then hold 8 and
    // not the tank's 26.
    managers->SetActive(false);
    EXPECT_EQ(keys::CurrentSkin.Get(), 8);
}

TEST_F(SkinStore, NoSkinNumberIsEverStored) {
    // -1 and 27 are the nearest numbers outside 0 to 26.
    for (int bad : {-1, 27, 1000}) {
        broken.clear();
        skins->SetCurrentSkin(bad);
        EXPECT_EQ(keys::CurrentSkin.Get(), 12) << bad;
        // Each refused number reports exactly one broken invariant, which the fixture's handler
        // records; clearing the list on each pass keeps the count per number.
        EXPECT_EQ(broken.size(), 1u) << bad;
    }
    // SelectSkin is another way to the saved key, so it has to refuse bad numbers too.
    skins->SelectSkin(-1);
    skins->SelectSkin(40);
    EXPECT_EQ(keys::CurrentSkin.Get(), 12);
}

// A saved skin that is the tank or no skin at all: the game starts on the default.
class StoredSkinAtStart : public SkinStore, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void BeforeBuild() override { keys::CurrentSkin.Set(GetParam().first); }
};

TEST_P(StoredSkinAtStart, StartsOnAValidSkin) {
    EXPECT_EQ(keys::CurrentSkin.Get(), GetParam().second);
    EXPECT_EQ(skins->CurrentSkin(), GetParam().second);
    // Nothing was worn before a tank in this run, so leaving it must not write any skin over the
    // saved one.
    skins->UnSelectTank();
    EXPECT_EQ(keys::CurrentSkin.Get(), GetParam().second) << "no old skin after a restart";
}

// The tank and the numbers outside the table become 12. 5 and 20 are kept although nothing here
// unlocks them: the start checks the number, not the ownership.
INSTANTIATE_TEST_SUITE_P(Saves, StoredSkinAtStart,
                         ::testing::Values(std::pair{26, 12}, std::pair{-1, 12}, std::pair{99, 12}, std::pair{5, 5},
                                           std::pair{20, 20}, std::pair{12, 12}));

}  // namespace
