#pragma once
// The bonus chest screen: the chest opens over a few seconds of effects, then shows its reward
// (15 to 22 gems, 501 to 576 coins times the world), which the close button pays. The reward is
// rolled when the chest opens, so closing early never loses it; the close acts only while the
// reward panel is shown, so it pays once.

#include <vector>

#include "core/MonoSingleton.h"
#include "platform/scene/Handle.h"

namespace eng::ui {
class Text;
}

namespace game {

class ChestBonusManager : public MonoSingleton<ChestBonusManager> {
public:
    static constexpr int kGemsMin = 15, kGemsMax = 22;
    static constexpr int kCoinsMin = 501, kCoinsMax = 576;  // times the world
    static constexpr float kCoinFxAt = 1.6f, kCoinFxStopAt = 1.75f, kGemFxAt = 2.5f, kRewardAt = 5.35f;

    // ---- set in the scene ----
    eng::Handle<eng::Object> mainObj, mainUi, fxCoins, fxGem, Bg1, Bg2, chestBox, panelGem;
    std::vector<eng::Handle<eng::Object>> objsDeactiveDrone;
    eng::Handle<eng::Object> objsActiveDrone;
    eng::Handle<eng::ui::Text> txtPanelGem_Gems, txtPanelGem_Coins;

    // ---- run time: the pending reward ----
    int coins = 0;
    int gems = 0;
    bool isOpen = false;

    void OpenChest(bool isDrone);
    // The reward panel's close button.
    void CloseChest();
    bool RewardShown() const;

    std::string_view TypeName() const override { return "ChestBonusManager"; }

private:
    void Show(const eng::Handle<eng::Object>& o, bool on);
};

}  // namespace game
