#pragma once
// A guard of the base: shoots the target its finder hands it, and keeps its upgrade level in the
// store under the name of its third ancestor object. It has no upgrades of its own; its panel is a
// shown state.

#include <string>

#include "core/FiringControl.h"
#include "core/SavedKeys.h"
#include "platform/scene/Object.h"

namespace game {

class FiringControl;

class Guard : public eng::Component {
public:
    // ---- set in the scene ----
    eng::Handle<FiringControl> weapons;   // the guard's firing component
    eng::Handle<eng::Object> spawnPoint;  // its muzzle, turned to look at the target

    bool isTarget = false;
    eng::Handle<eng::Object> target;

    // From the finder: a target starts the guard shooting, none stops it.
    void SetTarget(eng::Transform* t);

    // "CurrentLevelGuard" + the name of the parent of the parent's parent.
    SavedInt LevelKey() const;
    int CurrentLevel() const { return LevelKey().Get(); }
    void SetCurrentLevel(int v) const { LevelKey().Set(v); }

    // The hero stepped on the guard's spot / off it: the panel's shown state.
    bool panelShown = false;
    void ShowPanel() { panelShown = true; }
    void HidePanel() { panelShown = false; }

    // Registers the level key for the next world's reset.
    void OnEnable() override;
    // While it has a target: the guard turns to it about the vertical axis, the muzzle looks
    // straight at it.
    void Update() override;
    std::string_view TypeName() const override { return "Guard"; }
};

}  // namespace game
