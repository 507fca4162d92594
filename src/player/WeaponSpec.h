#pragma once
// The levels of a guard's or the drone's gun, stored under the designer's id: a damage level and a
// fire-rate level, both rising by one when the guard is upgraded.

#include <optional>
#include <string>

#include "core/SavedKeys.h"
#include "platform/scene/Object.h"

namespace game {

class WeaponSpec : public eng::Component {
public:
    // ---- set in the scene: the key suffix of this gun's levels ----
    std::string id = "-1";

    float CurrentLevelDamage() const { return Keys().damage.Get(); }
    void SetCurrentLevelDamage(float v) const { Keys().damage.Set(v); }
    float CurrentLevelFireRate() const { return Keys().fireRate.Get(); }
    void SetCurrentLevelFireRate(float v) const { Keys().fireRate.Set(v); }

    float GetCurrentLevelDamage() const { return CurrentLevelDamage(); }
    // The guard's interval: 0.25 s at level 1, 0.01 s less per level.
    float GetCurrentLevelFireRate() const { return 0.25f - (CurrentLevelFireRate() - 1) / 100.0f; }

    // Both levels + 1, saved.
    void UpgradeLevel();

    void Start() override;
    std::string_view TypeName() const override { return "WeaponSpec"; }

private:
    struct LevelKeys {
        std::string forId;
        SavedFloat damage, fireRate;
    };
    // The composed keys, made again only when the id changes: a guard reads its rate every shot.
    const LevelKeys& Keys() const {
        if (!keys_ || keys_->forId != id)
            keys_.emplace(LevelKeys{id, keys::WeaponLevelDamage(id), keys::WeaponLevelFireRate(id)});
        return *keys_;
    }
    mutable std::optional<LevelKeys> keys_;
};

}  // namespace game
