// The stores' screens in the game scene: each shows exactly while its store's screen is, and its
// buttons reach the store's operations as a player's presses would, refusals included.

#include <gtest/gtest.h>

#include "base/ResourceManager.h"
#include "content/Game.h"
#include "platform/ui/Controls.h"
#include "store/PacksManager.h"
#include "store/Shop.h"
#include "store/StoreDrone.h"
#include "store/StoreSkin.h"
#include "support/EngineFixture.h"

using namespace game;

namespace {

// Installs the whole game and works the store screens by widget name, pressing buttons and then
// reading both the stores and what is shown. A store call or a press changes the store's state,
// and the tests run at least one frame before reading visibility, so that the widgets can follow.
// Waits of 60 or 70 frames leave time for a carousel to settle or a purchase to finish.
class StoreScreens : public testing_support::EngineTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(content::InstallGame(engine, {}));
        Frames(1);
    }
    // The widget of that name, shown or not.
    eng::Object& Widget(std::string_view name) {
        // The true argument includes inactive objects; without it a hidden widget would be
        // reported as missing instead of hidden.
        for (eng::ui::RectTransform* r : scene.FindObjectsOfType<eng::ui::RectTransform>(true))
            if (r->gameObject().name() == name) return r->gameObject();
        ADD_FAILURE() << "no widget " << name;
        // A reference has to be returned even after the failure is recorded, so an empty object
        // stands in and the test runs on.
        return scene.CreateObject("missing");
    }
    bool Press(const char* name) {
        auto* b = Widget(name).GetComponent<eng::ui::Button>();
        // False covers both a widget without a button and a click that the button refuses, as it
        // does while hidden.
        return b && eng::ui::Click(*b);
    }
    // Also false when only a parent is hidden, so a closed screen hides its buttons whatever their
    // own state.
    bool Shown(const char* name) { return Widget(name).activeInHierarchy(); }
};

TEST_F(StoreScreens, TheSkinScreenBuysAndSelectsThroughItsButtons) {
    ResourceManager::instance()->SetCurrentGem(600);
    EXPECT_FALSE(Shown("StoreSkinScreen"));
    EXPECT_FALSE(Press("StoreSkinBuy")) << "a hidden button cannot be pressed";
    StoreSkin::instance()->BtnOpenStore();
    Frames(1);
    EXPECT_TRUE(Shown("StoreSkinScreen"));
    EXPECT_FALSE(Shown("StoreSkinBuy")) << "the default character is owned";
    // Buttons are numbered by skin, not by panel: skin 4 sits on panel 5, so one press of Back
    // below lands on panel 4, which shows skin 3.
    EXPECT_TRUE(Press("StoreSkinBtn_4"));
    Frames(1);
    EXPECT_TRUE(Shown("StoreSkinBuy"));
    EXPECT_TRUE(Shown("StoreSkinBtn_4Lock"));
    EXPECT_TRUE(Press("StoreSkinBuy"));
    Frames(1);
    // The price is 500, so 600 gems leave 100.
    EXPECT_EQ(ResourceManager::instance()->CurrentGem(), 100);
    EXPECT_EQ(StoreSkin::instance()->CurrentSkin(), 4);
    EXPECT_FALSE(Shown("StoreSkinBuy"));
    EXPECT_FALSE(Shown("StoreSkinBtn_4Lock"));
    EXPECT_TRUE(Shown("StoreSkinBtn_4Frame"));
    // The arrows page the carousel, whose widget follows and comes to rest on the same panel.
    EXPECT_TRUE(Press("StoreSkinBack"));
    Frames(60);
    EXPECT_EQ(StoreSkin::instance()->carouselPanel, 4);
    EXPECT_EQ(Widget("StoreSkinCarousel").GetComponent<eng::ui::Carousel>()->CurrentPanel(), 4);
    EXPECT_EQ(StoreSkin::instance()->CurrentSkin(), 4) << "skin 3 is locked: the worn skin stays";
    EXPECT_TRUE(StoreSkin::instance()->btnUnlockShown);
    EXPECT_TRUE(Press("StoreSkinClose"));
    Frames(1);
    EXPECT_FALSE(Shown("StoreSkinScreen"));
}

TEST_F(StoreScreens, ADragOfTheCarouselToAnotherPanelIsTheStoresEndOfScrolling) {
    // Grants skin 8, the character on panel 9; without it, coming to rest there would leave the
    // worn skin alone.
    StoreSkin::instance()->ShopMonkey();
    StoreSkin::instance()->BtnOpenStore();
    Frames(1);
    auto* carousel = Widget("StoreSkinCarousel").GetComponent<eng::ui::Carousel>();
    // Moves the widget itself and not the store, so the store can learn of panel 9 only from the
    // widget coming to rest.
    carousel->GoToPanel(9);  // as a drag that comes to rest there
    Frames(60);
    EXPECT_EQ(StoreSkin::instance()->carouselPanel, 9);
    EXPECT_EQ(StoreSkin::instance()->CurrentSkin(), 8) << "an owned character on the panel at rest is worn";
}

TEST_F(StoreScreens, TheDroneAndShopScreensFollowTheirStores) {
    // Unlocks weapon 4 first, since the button of a hidden weapon opens no popup.
    StoreDrone::instance()->UpgradeDrone(DroneWeaponType::LaserBlaster, 1);
    StoreDrone::instance()->BtnOpenStore();
    Frames(1);
    EXPECT_TRUE(Shown("StoreDroneScreen"));
    EXPECT_FALSE(Shown("StoreDronePopup"));
    EXPECT_TRUE(Press("StoreDroneBtn_4"));
    Frames(1);
    EXPECT_TRUE(Shown("StoreDronePopup"));
    EXPECT_TRUE(Press("StoreDroneEquip"));
    Frames(1);
    EXPECT_EQ(StoreDrone::instance()->CurrentDroneWeapon(), DroneWeaponType::LaserBlaster);
    EXPECT_FALSE(Shown("StoreDroneEquip"));
    EXPECT_TRUE(Press("StoreDroneClose"));

    PacksManager::instance()->BtnOpenShop();
    Frames(1);
    EXPECT_TRUE(Shown("ShopScreen"));
    EXPECT_TRUE(Press("ShopPack_MonkeyBtn"));
    Frames(70);
    EXPECT_TRUE(Shop::instance()->IsBuyMonkeyPack());
    EXPECT_FALSE(Shown("ShopPack_MonkeyBtn"));
    EXPECT_TRUE(Shown("ShopPack_MonkeyBought"));
    EXPECT_TRUE(Press("ShopGems_0Btn"));
    // Read with no frame after the press, so the gems must arrive within the press itself.
    EXPECT_EQ(ResourceManager::instance()->CurrentGem(), 100);
    EXPECT_TRUE(Press("ShopClose"));
    Frames(1);
    EXPECT_FALSE(Shown("ShopScreen"));
}

}  // namespace
