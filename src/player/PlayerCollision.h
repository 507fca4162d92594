#pragma once
// The hero's (and the AI partner's) contacts, next to its trigger volume: zombies touching the body
// hurt it, at most once per 0.85 s whatever their number, and can kill it; walking onto an
// interaction spot opens or starts that spot's action and walking off closes it; the intro's bomb
// sets off the intro's climax. A raised shield throws zombies back instead, then breaks. After a
// revive the hero cannot be hurt for 1 s.
//
// The body has a solid collider (walls stop it) besides the trigger volume, so a spot can be
// touched by both at once: each other collider counts as entered at its first contact and as left
// at its last, and the spot's action runs once.

#include <vector>

#include "core/HeroControl.h"
#include "platform/events/Event.h"
#include "platform/scene/Object.h"

namespace eng {
class Collider;
}

namespace game {

class PlayerMovements;
class HealthSys;
class Operation;

class PlayerCollision : public eng::Component {
public:
    static constexpr float kHitCooldown = 0.85f;  // seconds between two hits on one body
    static constexpr float kReviveGrace = 1.0f;   // unhurt this long after a revive
    static constexpr float kShieldBreak = 1.0f;   // the shield drops this long after its first bounce
    static constexpr int kZombieHit = 50;         // asked of HealthSys, which scales it by the health level

    // ---- events ----
    static constexpr eng::Event<>& playerDie = HeroControl::playerDie;  // the hero died
    static inline eng::Event<> AIDie;                                   // the AI partner died

    // ---- set in the scene ----
    bool isAi = false;

    // ---- run time ----
    bool refresh = false;  // hit cooldown: no zombie can hurt this body while set
    bool isDead = false;
    int shieldTotJump = 0;  // 1 while the shield is about to break after its first bounce

    // 1 s of invulnerability, then alive (not for the partner).
    void Revive();

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerStay(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
    std::string_view TypeName() const override { return "PlayerCollision"; }

private:
    PlayerMovements* Movement() const;
    void OperationEnter(Operation& op);
    void OperationLeave(Operation& op);
    void IntroBomb(eng::Object& bomb);
    void OnPlayerRevive(bool isExplosion);
    // Counts the overlaps of one other collider; true at its first contact / its last.
    // Sets the hit cooldown for `seconds`, cleared when the longest pending hold ends.
    void HoldRefresh(float seconds, bool alsoAlive);
    bool FirstContact(eng::Collider& other);
    bool LastContact(eng::Collider& other);

    struct Touch {
        eng::Handle<eng::Collider> other;
        int count;
    };
    std::vector<Touch> touching_;
    double refreshUntil_ = 0;  // scaled time at which the cooldown may end
    eng::Subscriptions listening_;
};

}  // namespace game
