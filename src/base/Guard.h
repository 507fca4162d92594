#pragma once
// A guard of the base: shoots the target its finder hands it, and is hired up level by level from
// its spot (price 65 × world × level, up to a maximum by world). Its level is stored under the name
// of its third ancestor object and reset by a new world; its gun's levels follow the guard's level,
// so they reset with it. Each level changes the guard's helmet.

#include <string>
#include <vector>

#include "core/FiringControl.h"
#include "core/SavedKeys.h"
#include "platform/events/Event.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/scene/Object.h"

namespace eng {
class ShapeRenderer;
namespace ui {
class Image;
class Text;
class Button;
}  // namespace ui
}  // namespace eng

namespace game {

class Guard : public eng::Component {
public:
    static constexpr float kPriceStep = 65;
    static constexpr int kHelmetLevels = 6;

    // ---- set in the scene ----
    eng::Handle<FiringControl> weapons;   // the guard's firing component
    eng::Handle<eng::Object> spawnPoint;  // its muzzle, turned to look at the target
    eng::Color colorAvailable = eng::Color::Rgb8(60, 130, 220);
    eng::Color colorMax = eng::Color::Rgb8(110, 110, 120);
    eng::Color colorHighlightSpot = eng::Color::Rgb8(120, 200, 255);
    eng::Color colorNormalSpot = eng::Color::White();
    eng::Handle<eng::ui::Image> imgSpot;
    eng::Handle<eng::ui::Text> txtCurrentLevelGuard;  // the level number shown at the guard
    eng::Handle<eng::Object> panelMain;
    eng::Handle<eng::ui::Image> panelUpgrade;
    eng::Handle<eng::Object> panelCoinsObj, maxLevelTxt;
    eng::Handle<eng::ui::Text> txtCurrentLevel, txtCost;
    eng::Handle<eng::Object> guardCharacter;  // its grandparent pops on an upgrade
    eng::Handle<eng::ShapeRenderer> helmet;
    std::vector<eng::MaterialRef> mattHelmet;  // by level − 1
    std::vector<eng::Handle<eng::Object>> objUpgrade;  // shown while the guard can still be upgraded

    // ---- run time ----
    bool isTarget = false;
    eng::Handle<eng::Object> target;

    // From the finder: a target starts the guard shooting, none stops it.
    void SetTarget(eng::Transform* t);

    // "CurrentLevelGuard" + the name of the parent of the parent's parent.
    SavedInt LevelKey() const;
    // The stored level, read within 1..the maximum any world allows (a damaged save reads so too).
    int CurrentLevel() const;
    void SetCurrentLevel(int v) const { LevelKey().Set(v); }

    // Highest level in the current world, and the price of the next level.
    static int MaxLevelFor(int world);
    static float CostFor(int world, int level);
    int GetMaxLevel() const;
    float GetCostUpgrade() const;
    bool AtMax() const { return CurrentLevel() >= GetMaxLevel(); }

    // The hero stepped on the guard's spot / off it.
    void ShowPanel();
    void HidePanel();
    bool PanelShown() const { return panelOpen_; }
    // The panel's buy button: nothing unless the panel is shown.
    void UpgradeGuard();

    // Registers the level key for the next world's reset and shows the guard's level.
    void OnEnable() override;
    void OnDisable() override;
    // While it has a target: the guard turns to it about the vertical axis, the muzzle looks
    // straight at it.
    void Update() override;
    std::string_view TypeName() const override { return "Guard"; }

private:
    void ApplyLevel();
    void ShowUpgradeObjs(bool on);
    void OnStoreOpen() { HidePanel(); }

    bool panelOpen_ = false;
    bool popping_ = false;
    eng::Subscriptions listening_;
};

}  // namespace game
