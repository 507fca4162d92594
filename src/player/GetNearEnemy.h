#pragma once
// The nearest-enemy finder of every shooter (the hero, the AI partner, each guard and the drone):
// during a fight it looks for the nearest living zombie within the shooter's range and hands it to
// the shooter, which starts or stops firing.

#include <cstdint>
#include <span>

#include "core/WeaponType.h"
#include "platform/events/Event.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Object.h"

namespace game {

class PlayerMovements;
class Guard;
class DroneFollow;

class GetNearEnemy : public eng::Component {
public:
    // ---- set in the scene ----
    eng::Handle<PlayerMovements> playerMovements;
    eng::Handle<Guard> guard;
    eng::Handle<DroneFollow> drone;
    bool isGuard = false;
    bool isDrone = false;
    bool isAi = false;  // none of the three: the hero

    // ---- run time ----
    uint64_t CheckEnemy = 0;  // the running search
    bool isQuit = false;

    // Squared search ranges (a target must be strictly nearer).
    static constexpr float kRangeDefault = 599;  // AI partner, guard, hero with the rifle and most weapons
    static constexpr float kRangeDrone = 899;
    static constexpr float kRangeHammer = 699;  // hero with the hammer or the banana
    static constexpr float kRangeFlame = 157;   // hero with the flame thrower
    static float HeroRange(WeaponType weapon);
    // This shooter's squared range; the hero's follows the weapon selected now.
    float SquaredRange() const;

    void StartFight();
    void StopFight();
    void SetTargetToWeapon(eng::Transform* t);
    // The nearest active, living zombie of the list within range of `senderObj`; of equally near
    // ones the first in the list wins.
    eng::Transform* GetClosestEnemy(std::span<const eng::Handle<eng::Object>> enemies,
                                    const eng::Transform& senderObj) const;
    void Quit() { isQuit = true; }

    // The transform searched from: the drone's, else the guard's, else the movement component's.
    eng::Transform* Origin() const;
    eng::Transform* LastTarget() const { return lastTarget_.get() ? &lastTarget_->transform() : nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "GetNearEnemy"; }

private:
    eng::Subscriptions listening_;
    eng::Routine CheckNearEnemy();
    void OnFightStart(bool start);
    void OnFightEnd(bool won);
    void OnPlayerDie();
    void OnPlayerRevive(bool isExplosion);
    void StopSearch();

    eng::Handle<eng::Object> lastTarget_;
};

}  // namespace game
