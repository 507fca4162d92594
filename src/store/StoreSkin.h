#pragma once
// The skin store as the rest of the game uses it: the selected skin and the tank skin switched on
// and off. The store's screen, prices and previews come with the stores.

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

    // Opens the skin store (also from the store spot of the base); the screen is this state only.
    bool storeShown = false;
    void BtnOpenStore() { storeShown = true; }

    std::string_view TypeName() const override { return "StoreSkin"; }
};

}  // namespace game
