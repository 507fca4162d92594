#pragma once
// The skin store as the rest of the game uses it: the selected skin and the tank skin switched on
// and off. The store's screen, prices and previews come with the stores.

#include <string>

#include "core/MonoSingleton.h"
#include "core/SavedKeys.h"
#include "platform/events/Event.h"

namespace game {

class StoreSkin : public MonoSingleton<StoreSkin> {
public:
    static constexpr int kTankSkin = 26;

    int CurrentSkin() const { return keys::CurrentSkin.Get(); }
    void SetCurrentSkin(int v) const { keys::CurrentSkin.Set(v); }

    static inline eng::Event<> OnCharacterChange;
    static inline eng::Event<> OnSelectTank;
    static inline eng::Event<> OnUnSelectTank;

    // Puts the hero in the tank skin, remembering the skin to give back.
    void SelectTank();
    // Gives back the skin worn before the tank; nothing when no tank was selected.
    void UnSelectTank();

    int oldSkin = -1;

    // The colour skins are skins 13 to 25; their buttons are named "Skin" + the skin number, and
    // their unlock flags are stored under those names.
    static constexpr int kFirstColorSkin = 13;
    static std::string SkinObjectName(int skin) { return "Skin" + std::to_string(skin); }
    bool IsSkinUnlocked(int skin) const { return keys::SkinInfoUnlock(SkinObjectName(skin), false).Get(); }
    // A reward: unlocks colour skin `colorId` (0 to 12) without selecting it.
    void UnlockColorSkin(int colorId) const {
        if (colorId < 0 || colorId > 12) return;
        keys::SkinInfoUnlock(SkinObjectName(kFirstColorSkin + colorId), false).Set(true);
    }

    // Opens the skin store (also from the store spot of the base); the screen is this state only.
    bool storeShown = false;
    void BtnOpenStore() { storeShown = true; }

    std::string_view TypeName() const override { return "StoreSkin"; }
};

}  // namespace game
