#pragma once
// A guard of the base: shoots the target its finder hands it, and keeps its upgrade level in the
// store under the name of its third ancestor object. For now the target and the level; the guard's
// upgrades and firing come with the base.

#include <string>

#include "core/SavedKeys.h"
#include "platform/scene/Object.h"

namespace game {

class Guard : public eng::Component {
public:
    void SetTarget(eng::Transform* t) { target = t ? eng::Handle<eng::Object>(&t->gameObject()) : nullptr; }
    eng::Handle<eng::Object> target;

    // "CurrentLevelGuard" + the name of the parent of the parent's parent.
    SavedInt LevelKey() const;
    int CurrentLevel() const { return LevelKey().Get(); }
    void SetCurrentLevel(int v) const { LevelKey().Set(v); }

    // The hero stepped on the guard's spot / off it. For now only the state; the panel comes
    // with the base.
    bool panelShown = false;
    void ShowPanel() { panelShown = true; }
    void HidePanel() { panelShown = false; }

    // Registers the level key for the next world's reset.
    void OnEnable() override;
    std::string_view TypeName() const override { return "Guard"; }
};

}  // namespace game
