#pragma once
// The skin store: thirteen characters and thirteen colour variants of the default character, shown
// as a snapping carousel of figures (one panel per character) and a row of skin buttons. It owns the
// selected skin (`CurrentSkin`), which decides how the hero looks, and stands in for the tank: while
// the hero drives it the selected skin is the tank's number.
//
// Skin numbers: 0 to 12 the characters (12 the default), 13 to 25 the colours C1 to C13, 26 the
// tank. Carousel panel 0 shows skin 12, panel k (1 to 12) skin k - 1.

#include <array>
#include <string>
#include <string_view>

#include "core/MonoSingleton.h"
#include "core/SavedKeys.h"
#include "platform/events/Event.h"
#include "platform/math/Math.h"

namespace game {

enum class SKinType { skin = 0, color = 1 };

// The shop pack that grants a character, if any.
enum class SkinPack { None, Vip, Premium, Monkey, Characters };

// One skin button: what it unlocks and how it looks. Its unlock state is stored under its object's
// name ("isUnlockSkinInfo" + name).
struct SkinInfo {
    SKinType skinType = SKinType::skin;
    std::string name;        // the button's scene object
    std::string skinDetail;  // shown under the carousel
    int unlockDefault = 0;   // non-zero: unlocked before anything was stored
    eng::Color skinColor;    // body colour of the character, or the colour variant's swatch
    int cost = 0;            // gems for a character on sale; colours and the VIP character have none
    bool isVip = false;      // the VIP character: offered through the VIP pack instead of for gems
    SkinPack pack = SkinPack::None;

    bool isUnlock() const { return keys::SkinInfoUnlock(name, unlockDefault != 0).Get(); }
    void SetUnlock(bool v) const { keys::SkinInfoUnlock(name, unlockDefault != 0).Set(v); }
};

class StoreSkin : public MonoSingleton<StoreSkin> {
public:
    static constexpr int kCharacters = 13;
    static constexpr int kColors = 13;
    static constexpr int kSkins = kCharacters + kColors;  // the skins with a button
    static constexpr int kDefaultSkin = 12;
    static constexpr int kTankSkin = 26;
    static constexpr int kPanels = kCharacters;

    // The designer's skin buttons, by skin number (data/stores.json).
    static const std::array<SkinInfo, kSkins>& Skins();
    static bool IsSkin(int id) { return id >= 0 && id < kSkins; }
    // Gems for skin `id` (0 when it is not on sale), and whether it is the VIP character.
    static int SkinCost(int id) { return IsSkin(id) ? Skins()[size_t(id)].cost : 0; }
    static bool IsVipSkin(int id) { return IsSkin(id) && Skins()[size_t(id)].isVip; }
    // The skin a carousel panel shows, and the panel that shows a skin (colours: panel 0).
    static int PanelSkin(int panel) { return panel <= 0 || panel >= kPanels ? kDefaultSkin : panel - 1; }
    static int SkinPanel(int skin) { return skin >= 0 && skin < kDefaultSkin ? skin + 1 : 0; }

    // The stored skin; a stored value that is no skin number reads as the default.
    int CurrentSkin() const;
    // Stores a skin number (0 to 26); anything else is refused and reported.
    void SetCurrentSkin(int v) const;
    int GetOldSkin() const { return oldSkin; }
    bool IsUnlocked(int id) const { return IsSkin(id) && Skins()[size_t(id)].isUnlock(); }

    static inline eng::Event<> OnCharacterChange;
    static inline eng::Event<> OnSelectTank;
    static inline eng::Event<> OnUnSelectTank;
    // A skin was chosen while the hero is in the tank: the game's flow leaves the tank
    // (TankDestroy of GameManager), which gives the old skin back through UnSelectTank.
    static inline eng::Event<> OnLeaveTank;

    // ---- the screen ----
    bool storeShown = false;  // mainStore
    bool btnUnlockShown = false;
    bool btnUnlockVIPShown = false;
    std::string txtSkinDetail;
    int carouselPanel = 0;  // the panel the carousel is centred on
    int currentId = 0;      // the centred panel when the carousel last came to rest
    bool onBtnPanel = false;
    std::string figureTrigger;  // the trigger the centred figure was last sent ("" for none)

    void BtnOpenStore();
    void BtnCloseStore();
    // The carousel came to rest.
    void EndScroll();
    // The carousel's widget came to rest on `panel` after a drag: the end of scrolling when it is
    // another panel than the store's.
    void CarouselCameToRest(int panel);
    void BtnNext();
    void BtnBack();
    // A skin button was pressed (skin number `id`).
    void BtnCharSelect(int id);
    void GotoChar(int id);
    void SelectSkin(int id);
    void SelectedSkin();
    void SetAnims(int panel);
    // Buys the character of the centred panel for its price in gems; only while its buy button
    // shows, and never for a character already owned.
    void BtnBuySkin();
    void SkinUnlock();
    // Offers the VIP pack for the VIP character; reopens this store when the pop-up closes.
    void BtnBuySkinVIP();

    // ---- grants (unlocking never selects) ----
    // Colour `color` (0 for C1 ... 12 for C13).
    void UnlockColorSkin(int color);
    // The characters of each shop pack.
    void ShopGoldenman() { UnlockPack(SkinPack::Vip); }
    void ShopCyborg() { UnlockPack(SkinPack::Premium); }
    void ShopMonkey() { UnlockPack(SkinPack::Monkey); }
    void ShopCharactersPack() { UnlockPack(SkinPack::Characters); }

    // Puts the hero in the tank skin, remembering the skin to give back; nothing while in it.
    void SelectTank();
    // Gives back the skin worn before the tank; nothing when not in the tank.
    void UnSelectTank();

    int oldSkin = -1;

    void Awake() override;
    void OnDisable() override;
    void OnApplicationQuit() override;
    std::string_view TypeName() const override { return "StoreSkin"; }

private:
    void Unlock(int id) const;
    void UnlockPack(SkinPack pack) const;
    void StoreSkinWornBeforeTank() const;
    void GoToPanel(int panel);
};

}  // namespace game
