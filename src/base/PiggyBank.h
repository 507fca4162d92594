#pragma once
// The piggy bank's panel: the gems saved from levels (up to 300, kept in the store under
// "TotGemsPiggy"), a bar filling towards the full bank, and the claim button, which pays the whole
// total once the bank is full. The deposits themselves go through PacksManager.AddPiggyBank.

#include <array>

#include "core/SavedKeys.h"
#include "platform/scene/Object.h"

namespace eng::ui {
class Text;
class Slider;
class Button;
}  // namespace eng::ui

namespace game {

class PiggyBank : public eng::Component {
public:
    static constexpr int kCapacity = 300;
    static constexpr float kClaimDelay = 1;
    static constexpr float kFillSeconds = 1.27f;

    // ---- set in the scene ----
    eng::Handle<eng::Object> panel;  // the panel this component fills
    eng::Handle<eng::ui::Text> txtTotGems;
    eng::Handle<eng::ui::Slider> sliderGems;
    eng::Handle<eng::ui::Button> btnClaim;
    std::array<eng::Handle<eng::Object>, 2> txtPiggyBank;  // [0] while filling, [1] when full

    int TotGemsPiggy() const { return keys::TotGemsPiggy.Get(); }
    // A deposit of a level's gems, the total kept within 0..300.
    void SetGems(int gems);
    int GetOldGems() const;

    // The shop's piggy button / the interface after a won level (the bar moves from the old total).
    void ShowPanel();
    void ShowPanelInGame();
    void HidePanel();
    bool PanelShown() const;
    // Pays the whole total once the bank is full, while the panel is shown. The total is taken and
    // emptied at the press, in one write with the gems it pays, so a second press or a kill finds
    // nothing to pay twice and loses nothing.
    void ClaimGems();

    std::string_view TypeName() const override { return "PiggyBank"; }

private:
    void Refresh(float sliderFrom);
};

}  // namespace game
