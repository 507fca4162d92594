/*
 * A repeating coroutine picks the closest zombie of the current wave and passes it, or null, to
 * whichever shooter the flags select. Fight, death and revive events start and stop that coroutine
 * through StartFight and StopFight. The id in CheckEnemy keeps it to one search at a time, and the
 * subscriptions last from OnEnable to OnDisable.
 */
#include "player/GetNearEnemy.h"

#include "base/Guard.h"
#include "combat/FightManager.h"
#include "combat/Zombie.h"
#include "core/ExtensionMethods.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "player/DroneFollow.h"
#include "player/PlayerCollision.h"
#include "player/PlayerMovements.h"
#include "player/WeaponsManager.h"

namespace game {

float GetNearEnemy::HeroRange(WeaponType weapon) {
    switch (weapon) {
        case WeaponType::Hammer:
        case WeaponType::Banana:
            return kRangeHammer;
        case WeaponType::Flame:
            return kRangeFlame;
        default:
            return kRangeDefault;
    }
}

float GetNearEnemy::SquaredRange() const {
    if (isAi) return kRangeDefault;
    if (isDrone) return kRangeDrone;
    if (isGuard) return kRangeDefault;
    return HeroRange(WeaponsManager::instance()->CurrentWeapon());
}

eng::Transform* GetNearEnemy::Origin() const {
    if (isDrone) return drone ? &drone->transform() : nullptr;
    if (isGuard) return guard ? &guard->transform() : nullptr;
    // The AI partner has no branch of its own here: like the hero, it searches from its movement
    // component.
    return playerMovements ? &playerMovements->transform() : nullptr;
}

eng::Transform* GetNearEnemy::GetClosestEnemy(std::span<const eng::Handle<eng::Object>> enemies,
                                              const eng::Transform& senderObj) const {
    // Starting from the limit makes one comparison serve both as range test and as nearest test.
    // With 599, squared distances of 600, 400 and 400 reject the first, take the second and leave
    // the third, since equal is not nearer.
    float best = SquaredRange();
    eng::Transform* taken = nullptr;
    const eng::Vec3 from = senderObj.position();
    for (const auto& h : enemies) {
        eng::Object* e = h.get();
        if (!e || !e->activeInHierarchy()) continue;
        if (const Zombie* z = e->GetComponent<Zombie>(); z && z->IsDead) continue;
        float d = (e->transform().position() - from).LengthSquared();
        if (d < best) {
            best = d;
            taken = &e->transform();
        }
    }
    return taken;
}

void GetNearEnemy::SetTargetToWeapon(eng::Transform* t) {
    lastTarget_ = t ? eng::Handle<eng::Object>(&t->gameObject()) : eng::Handle<eng::Object>();
    if (isGuard) {
        if (guard) guard->SetTarget(t);
    } else if (isDrone) {
        if (drone) drone->SetTarget(t);
    } else if (playerMovements) {
        playerMovements->SetTarget(t);
    }
}

eng::Routine GetNearEnemy::CheckNearEnemy() {
    for (;;) {
        eng::Transform* origin = Origin();
        FightManager* fm = FightManager::Current();
        eng::Transform* t = nullptr;
        if (origin && fm) t = GetClosestEnemy(fm->currentEnemiesWave, *origin);
        if (t) {
            // The target is sent again on every pass, even when unchanged. A pass with a target
            // waits 0.35 s in all, one without 0.3 s, so a target that dies can stay set for about
            // that long.
            SetTargetToWeapon(t);
            co_await eng::WaitForSeconds(0.05f);
            co_await eng::WaitForSeconds(0.3f);
        } else {
            SetTargetToWeapon(nullptr);
            co_await eng::WaitForSeconds(0.3f);
        }
    }
}

void GetNearEnemy::StopSearch() {
    if (CheckEnemy) StopCoroutine(CheckEnemy);
    CheckEnemy = 0;
}

void GetNearEnemy::StartFight() {
    try {
        // Stopping first keeps a repeated fight start from leaving two searches running.
        StopSearch();
        if (gameObject().activeInHierarchy()) CheckEnemy = StartCoroutine(CheckNearEnemy());
    } catch (...) {
        // A search that cannot start leaves the shooter idle; the next fight start tries again.
    }
}

void GetNearEnemy::StopFight() {
    try {
        StopSearch();
    } catch (...) {
    }
    if (gameObject().activeInHierarchy())
        ExtensionMethods::Wait(
            *this, [this] { SetTargetToWeapon(nullptr); }, 0.17f);
}

void GetNearEnemy::OnFightStart(bool) { StartFight(); }
void GetNearEnemy::OnFightEnd(bool) { StopFight(); }
void GetNearEnemy::OnPlayerDie() { StopFight(); }

void GetNearEnemy::OnPlayerRevive(bool) {
    StopFight();
    // StopFight clears the target after 0.17 s, so a restart at 0.5 s comes late enough for its
    // new target not to be wiped. The fight is checked again then because it may have ended
    // meanwhile.
    if (gameObject().activeInHierarchy())
        ExtensionMethods::Wait(
            *this,
            [this] {
                FightManager* fm = FightManager::Current();
                if (fm && fm->isFight) StartFight();
            },
            0.5f);
}

void GetNearEnemy::OnEnable() {
    listening_.Add(FightManager::FightStart, this, &GetNearEnemy::OnFightStart);
    listening_.Add(FightManager::FightEnd, this, &GetNearEnemy::OnFightEnd);
    listening_.Add(PlayerCollision::playerDie, this, &GetNearEnemy::OnPlayerDie);
    listening_.Add(GameManager::OnPlayerRevive, this, &GetNearEnemy::OnPlayerRevive);
    // These shooters can be enabled in mid-fight, after FightStart was raised, so they join here.
    // The hero waits for an event.
    if (isGuard || isDrone || isAi) {
        FightManager* fm = FightManager::Current();
        if (fm && fm->isFight) StartFight();
    }
}

void GetNearEnemy::OnDisable() {
    // Listeners hold this component, so they go even after Quit(); only the clean-up is skipped.
    listening_.Clear();
    if (isQuit) return;
    StopSearch();
    SetTargetToWeapon(nullptr);
}

}  // namespace game
