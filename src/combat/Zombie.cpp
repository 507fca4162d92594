/*
 * Drives one zombie from spawn to removal. OnEnable resets it through OnInit and Alive, then
 * Update steers it: on a map with the navigation agent, to its door and later to its target, in
 * the endless mode by moving the transform itself. Hit rolls a damage number and passes it to the
 * health component; at zero, Dead reports the kill to the current FightManager, hides the body,
 * drops pickups and schedules the removal. The event handlers talk to Update through flags such as
 * isStoreOpen, playerDead and isMove, which decide how much of a frame runs.
 */
#include "combat/Zombie.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/UpgradeGun.h"
#include "combat/EndlessLevel.h"
#include "combat/FightManager.h"
#include "combat/HealthSys.h"
#include "combat/ZombieDoor.h"
#include "core/ExtensionMethods.h"
#include "core/Invariant.h"
#include "core/Layers.h"
#include "core/PoolManager.h"
#include "core/StaticObjs.h"
#include "core/ZombieKinds.h"
#include "flow/GameManager.h"
#include "platform/anim/BakedAnimator.h"
#include "platform/log/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/render/Shape.h"
#include "platform/tween/Tween.h"
#include "store/Shop.h"
#include "ui/UiManager.h"

namespace game {

namespace {

// A uniform integer with both ends included, as the game's ranges are written.
int Between(eng::Rng& rng, int a, int b) { return rng.Range(a, b + 1); }
int Between(int a, int b) { return Between(eng::Random::Generator(), a, b); }

// Degrees around the vertical axis, measured from +z towards +x: {1, 0, 0} gives 90.
float YawOf(eng::Vec3 dir) { return std::atan2(dir.x, dir.z) * eng::kRad2Deg; }

}  // namespace

int Zombie::BossHealth(int world) {
    const ZombieKind& boss = ZombieKinds::Get()[ZombieType::Boss];
    // The inner max keeps the upper bound from falling below 1, as std::clamp needs ordered
    // bounds. If healthWorlds were 5, world 8 would give the health of world 5.
    return boss.healthPerWorld * std::clamp(world, 1, std::max(1, boss.healthWorlds));
}

// A later rule replaces the number of an earlier one, so their order is their priority: ordinary
// roll, weapon, drone or guard, endless mode, partner. At L = 3 a roll of 40 becomes 50 and a
// sword does 139. Replaced rolls are still drawn from rng, so adding or dropping one shifts the
// results a given seed produces.
int Zombie::Damage(BulletProvider provider, WeaponType weapon, bool isSword, float L, bool endless, int endlessDamage,
                   eng::Rng& rng) {
    int d = Between(rng, 35, 44);
    if (isSword)
        d = int(125.0f + (L - 1.0f) * 7.0f);
    else
        d = int(float(d) + (L - 1.0f) * 5.0f);
    switch (weapon) {
        case WeaponType::RocketLauncher:
            d = Between(rng, 11, 36);
            break;
        case WeaponType::Flame:
            d = Between(rng, 11, 16);
            break;
        case WeaponType::Laser:
            d = Between(rng, 7, 10);
            break;
        default:
            break;
    }
    if (provider == BulletProvider::Drone) d = Between(rng, 3, 8);
    if (provider == BulletProvider::Guard) d = int(float(Between(rng, 1, 6)) + (L - 1.0f));
    if (endless) {
        d = Between(rng, 45, 64);
        // The drone ignores the power-ups and the partner's rule.
        if (provider == BulletProvider::Drone) return Between(rng, 7, 16);
        // At endlessDamage 1 nothing is added; at 3 a roll of 50 becomes 60.
        d = d + 5 * endlessDamage - 5;
    }
    // Comes last so that the partner's own range holds in the endless mode too.
    if (provider == BulletProvider::Ai) d = int(float(Between(rng, 7, 16)) + (L - 1.0f));
    return d;
}

HealthSys* Zombie::Health() const { return health_.get(); }

// Child 0 is the living body and child 1 the ragdoll. Both getters return null when the child is
// absent, so callers must test the result.
eng::Object* Zombie::Body() const {
    auto& t = const_cast<Zombie*>(this)->transform();
    return t.childCount() > 0 ? &t.GetChild(0)->gameObject() : nullptr;
}

eng::Object* Zombie::Ragdoll() const {
    auto& t = const_cast<Zombie*>(this)->transform();
    return t.childCount() > 1 ? &t.GetChild(1)->gameObject() : nullptr;
}

// ---------------------------------------------------------------- coming alive

void Zombie::Awake() {
    health_ = GetComponent<HealthSys>();
    capsule_ = GetComponent<eng::CapsuleCollider>();
    // The trigger box is the blast area of a Red zombie. Other boxes are ignored, and of several
    // triggers the last one is kept.
    for (auto* box : gameObject().GetComponents<eng::BoxCollider>())
        if (box->isTrigger) blastBox_ = box;
    // Recorded before OnInit changes the agent's speed. OnInit starts from this value each time,
    // so the bonuses don't pile up when the zombie is enabled again. A value of 0 or more that is
    // already set is kept.
    if (defaultSpeedOnInit < 0 && agent) defaultSpeedOnInit = agent->speed;
}

void Zombie::Listen() {
    if (!listening_.Empty()) return;
    listening_.Add(HeroControl::playerDie, this, &Zombie::OnPlayerDie);
    listening_.Add(GameManager::OnPlayerRevive, this, &Zombie::OnPlayerRevive);
    listening_.Add(UiManager::onStoreOpen, this, &Zombie::OnStoreOpen);
    listening_.Add(UiManager::onStoreClose, this, &Zombie::OnStoreClose);
}

void Zombie::OnEnable() {
    if (corReturnPool) StopCoroutine(corReturnPool);
    corReturnPool = 0;
    // Must come before the store check: Alive clears isStoreOpen, and OnStoreClose applies the
    // defaultSpeed worked out here.
    OnInit();
    Listen();
    if (UiManager::instance()->storeOpen) {
        isStoreOpen = true;
        if (anim) anim->Pause();
    } else {
        OnStoreClose();
    }
    ResumeAgent();
}

void Zombie::OnDisable() {
    if (corReturnPool) StopCoroutine(corReturnPool);
    corReturnPool = 0;
    listening_.Clear();
}

// Brings a used zombie back to its starting state, with the body shown and the ragdoll hidden. The
// agent is enabled before its stop flag is cleared, because the flag is touched only on an active
// agent. isEndlessMode is cleared as well; OnInit sets it again where it applies and switches the
// agent back off.
void Zombie::Alive() {
    isInPool = false;
    if (blastBox_) blastBox_->SetEnabled(false);
    if (fxExplode) fxExplode->SetActive(false);
    SetAgentEnabled(true);
    if (agent && agent->isActiveAndEnabled()) agent->SetIsStopped(false);
    isStoreOpen = isFreezeSlow = playerDead = isAttack = isEndlessMode = IsDead = false;
    playerDis = 0;
    isMove = isTargetDoor = true;
    if (fxDead) fxDead->SetActive(false);
    if (laserCollider) laserCollider->SetActive(true);
    if (capsule_) capsule_->SetEnabled(true);
    if (eng::Object* body = Body()) body->SetActive(true);
    if (eng::Object* rag = Ragdoll()) rag->SetActive(false);
    if (anim) anim->RestartAnim();
}

void Zombie::OnInit() {
    if (!isIntro) Alive();
    StaticObjs* so = StaticObjs::instance();
    GameManager* gm = GameManager::instance();
    target = defaultTarget = so->player;
    if (agent) agent->speed = defaultSpeedOnInit;

    const KindInfo& kind = Kind(type);
    float animSpeed = kind.animSpeed;
    float s = eng::Random::Range(kind.scaleMin, kind.scaleMax);
    transform().SetLocalScale({s, s, s});
    if (type == ZombieType::Boss)
        if (HealthSys* h = Health()) h->SetHealth(BossHealth(gm->CurrentWorld()));
    if (anim) anim->speed = animSpeed;
    animDefaultSpeed = animSpeed;

    float speed = agent ? agent->speed : 0.0f;
    int world = gm->CurrentWorld();
    // World 3 adds 3.0 to 3.81; worlds past 11 add no more than world 11.
    if (world > 1 && !gm->isEndless) speed += eng::Random::Range(1.0f, 1.27f) * float(std::clamp(world, 0, 11));
    FightManager* fm = FightManager::Current();
    // This term takes 0.25 off in wave 0 and adds 2 in wave 9.
    if (fm && fm->isBonusLevel) speed += float(fm->bonusLevelWaveNo - 1) * 0.25f;
    // The endless term takes about 0.5 off in wave 0, is nil in wave 1 and stops growing at wave
    // 17, with 16 times the roll. The agent goes off because Update moves the transform directly
    // in this mode and the two would compete for the position.
    if (gm->isEndless) {
        int wave = fm ? fm->endlessLevelWaveNo : 0;
        speed += eng::Random::Range(0.47f, 0.57f) * float(std::clamp(wave, 0, 17) - 1);
        isEndlessMode = true;
        SetAgentEnabled(false);
    }
    if (agent) agent->speed = speed;
    // Needs the target set at the top, as the spawn point is chosen around it.
    if (isEndlessMode) EndlessModeSpawn();
    defaultSpeed = speed;
    freezeSpeed = speed / 3.0f;

    if (gm->isAiPlayer && Between(0, 4) == 2)
        if (eng::Object* ai = so->aiPlayer.get(); ai && ai->transform().childCount() > 0) {
            followAiPlayer = true;
            target = &ai->transform().GetChild(0)->gameObject();
        }
    // A zombie enabled after the hero fell has missed the playerDie event, so it reads the state
    // here.
    if (HeroControl* pm = so->playerMovement.get(); pm && pm->isDead) playerDead = true;
}

void Zombie::Start() {
    if (type != ZombieType::Red || !mesh) return;
    // The Red kind blinks for as long as it lives.
    eng::Handle<eng::ShapeRenderer> r = mesh;
    mesh->material();
    // The lambdas hold a handle and check it, so a step that comes after the mesh is gone reads
    // white and writes nothing.
    eng::tween::ColorTo([r] { return r ? r->material().color : eng::Color::White(); },
                        [r](eng::Color c) {
                            if (r) r->material().color = c;
                        },
                        colRedBlink, 0.25f)
        .SetEase(eng::tween::Ease::InOutSine)
        .SetLoops(-1, eng::tween::LoopType::Restart)
        .SetTarget(*mesh);
}

// ---------------------------------------------------------------- every frame

void Zombie::Update() {
    if (IsDead) return;
    if (isStoreOpen) {
        // The agent moves by itself, so returning early would not hold the zombie; its speed has
        // to be 0 as well.
        if (agent) agent->speed = 0;
        return;
    }
    GameManager* gm = GameManager::instance();
    StaticObjs* so = StaticObjs::instance();
    if (followAiPlayer && !so->aiPlayer) {
        target = defaultTarget;
        followAiPlayer = false;
    }
    float dt = eng::Time::deltaTime();
    eng::Transform& t = transform();
    if (!gm->isIntroCompleted()) {
        // The intro's zombies back away from the bridge.
        t.Translate(t.forward() * (-11.0f * dt), eng::Space::Self);
        return;
    }
    eng::Object* tgt = target.get();
    if (isEndlessMode && isMove && tgt) playerDis = eng::Vec3::Distance(t.position(), tgt->transform().position());

    // Keeps a recent position for JumpBack to land on. On a map it is not renewed while the agent
    // is off.
    if (++lastPosTim > kLastPosFrames && (isEndlessMode || (agent && agent->enabled()))) {
        lastPosTim = 0;
        lastPos = t.position();
    }
    // Set again every frame, so a freeze takes effect or ends as soon as isFreezeSlow changes.
    if (!gm->isEndless && agent) agent->speed = isFreezeSlow ? freezeSpeed : defaultSpeed;

    if (!isEndlessMode) {
        if (isMove) {
            if (agent && agent->isActiveAndEnabled()) {
                // Starting from the zombie's own position makes it stand still when its gate or
                // target is gone, rather than run to the origin.
                eng::Vec3 goal = t.position();
                if (!isTargetDoor) {
                    if (tgt) goal = tgt->transform().position();
                } else if (eng::Object* gate = doorTarget.get()) {
                    eng::Vec3 g = gate->transform().position();
                    goal = {g.x, 0, g.z};
                }
                // Asking again for the same point would only make the agent plan again.
                eng::Vec3 d = agent->destination() - goal;
                // The limit is 0.1 units on the ground, squared: a goal that moved 0.05 gives
                // 0.0025 and keeps the path, one that moved 0.2 gives 0.04 and asks for a new one.
                if (!agent->hasPath() || d.x * d.x + d.z * d.z > 0.01f) agent->SetDestination(goal);
            } else {
                eng::Log::Error("No " + gameObject().name());
            }
        }
        if (agent && agent->isActiveAndEnabled()) {
            eng::Vec3 v = agent->velocity();
            if (v.Length() > 0.1f) {
                float vy = YawOf(v);
                float cy = t.eulerAngles().y;
                float yaw = vy + (cy - vy) * std::min(1.0f, 2599.0f * dt);
                t.SetRotation(eng::Quat::Euler(0, yaw, 0));
            }
        }
    } else if (isMove && tgt) {
        eng::Vec3 goal = tgt->transform().position();
        // Taking its own height keeps the step horizontal, so the zombie neither climbs nor sinks
        // towards the target.
        goal.y = t.position().y;
        t.SetPosition(eng::Vec3::MoveTowards(t.position(), goal, defaultSpeed * dt));
        FaceYaw(goal);
        // A zombie left too far behind is placed anew around its target instead of running the
        // whole way.
        if (playerDis > kEndlessStrayDistance) EndlessModeSpawn();
    }

    if (!playerDead) return;
    // Around the fallen hero.
    if (!isEndlessMode) {
        eng::NavMeshAgent* a = agent.get();
        // The isMove test lets the stop happen once per death of the hero: isMove is cleared
        // below, and OnPlayerRevive sets it again.
        bool stop =
            a && a->isActiveAndEnabled() && a->velocity().Length() <= 1.25f && a->remainingDistance() > 0.01f && isMove;
        if (!stop) return;
        PlayClip(2);
        // The hero may be revived during the wait, so the callback checks playerDead again before
        // it changes the clip.
        ExtensionMethods::Wait(
            *this,
            [this] {
                if (playerDead) PlayClip(4);
            },
            5.0f);
    } else {
        if (!(playerDis < kEndlessStrayDistance && isMove)) return;
        if (playerDis < 3) {
            PlayClip(2);
        } else {
            ExtensionMethods::Wait(
                *this,
                [this] {
                    if (playerDead) PlayClip(4);
                },
                0.5f);
        }
    }
    isMove = false;
    if (tgt) eng::tween::LookAt(t, tgt->transform().position(), 0.5f, true);
    if (!isEndlessMode && agent && agent->isActiveAndEnabled()) agent->SetIsStopped(true);
}

void Zombie::FaceYaw(eng::Vec3 point) {
    eng::Vec3 d = point - transform().position();
    d.y = 0;
    // A point straight above or below gives no direction, so the zombie keeps its heading.
    if (d.LengthSquared() < 1e-8f) return;
    transform().SetRotation(eng::Quat::Euler(0, YawOf(d), 0));
}

// Each later draw overrides the earlier ones. The strip at z -45 to -35 comes up in 1/4 of the
// calls, the one at z 85 to 93 in 3/16, and the first two areas share the rest at 9/32 each. The
// offsets count from the target, or from the origin without one, and the height is kept.
void Zombie::EndlessModeSpawn() {
    float x = eng::Random::Range(13.0f, 21.0f);
    float z = eng::Random::Range(-23.0f, -17.0f);
    if (Between(0, 1) == 1) {
        z = eng::Random::Range(-17.0f, 55.0f);
        x = -x;
    }
    if (Between(0, 3) == 2) {
        z = eng::Random::Range(85.0f, 93.0f);
        x = eng::Random::Range(-13.0f, 21.0f);
    }
    if (Between(7, 10) == 9) {
        z = eng::Random::Range(-45.0f, -35.0f);
        x = eng::Random::Range(-5.0f, 5.0f);
    }
    eng::Vec3 around = target ? target->transform().position() : eng::Vec3{};
    eng::Vec3 p = transform().position();
    transform().SetPosition({around.x + x, p.y, around.z + z});
}

// ---------------------------------------------------------------- orders from doors and weapons

void Zombie::SetTarget(eng::Object* t, eng::Object* gate) {
    if (t) {
        doorTarget = gate;
        isTargetDoor = true;
    } else {
        doorTarget.Reset();
        isTargetDoor = false;
        if (anim) anim->speed = animDefaultSpeed;
    }
}

void Zombie::HitDoor(eng::Object& doorObj) {
    FaceYaw(doorObj.transform().position());
    PlayClip(0);
    if (anim) anim->speed = 1;
}

void Zombie::AnimRun() { PlayClip(1); }

// The agent is off during the jump, as it would pull against the tween. The completion holds a
// handle because the zombie may be destroyed within the half second.
void Zombie::JumpBack() {
    SetAgentEnabled(false);
    eng::Handle<Zombie> self(this);
    eng::tween::Jump(transform(), lastPos, 1.7f, 1, 0.5f).OnComplete([self] {
        if (self) self->SetAgentEnabled(true);
    });
}

void Zombie::FreezeSlow() {
    // A second freeze must not pass: it would save the freeze material as the default, and the
    // zombie would keep it after thawing. It does not prolong the first one either.
    if (isFreezeSlow) return;
    isFreezeSlow = true;
    if (mesh) {
        mattDefault = mesh->sharedMaterial;
        mesh->SetSharedMaterial(mattFreeze);
    }
    ExtensionMethods::Wait(
        *this,
        [this] {
            isFreezeSlow = false;
            if (mesh) mesh->SetSharedMaterial(mattDefault);
        },
        kFreezeSeconds);
}

void Zombie::Hit(BulletProvider bulletProvider, WeaponType weaponType, bool isSword) {
    if (IsDead) return;
    bool endless = GameManager::instance()->isEndless;
    int endlessDamage = endless ? EndlessLevel::instance()->CurrDamage : 1;
    int d = Damage(bulletProvider, weaponType, isSword, UpgradeGun::instance()->GetCurrentLevelDamage(), endless,
                   endlessDamage, eng::Random::Generator());
    HealthSys* h = Health();
    if (!h) return;
    if (h->TakeDamage(d) <= 0) Dead(bulletProvider, weaponType, false);
}

// ---------------------------------------------------------------- death

void Zombie::Dead(BulletProvider bulletProvider, WeaponType weaponType, bool isExplode) {
    // Keeps later calls from counting and rewarding the same kill again.
    if (IsDead) return;
    GameManager* gm = GameManager::instance();
    OnZombieKill.Raise(bulletProvider, weaponType, type, gm->isBonusLevel());
    FightManager* fm = FightManager::Current();
    // Asked while this zombie is still registered, since the answer compares it with what is left
    // in the registry; RemoveEnemy must therefore come later.
    bool last = fm ? fm->OnEnemyDead() : false;

    IsDead = true;
    if (fxDead) fxDead->SetActive(true);
    if (laserCollider) laserCollider->SetActive(false);
    SetAgentEnabled(false);
    if (capsule_) capsule_->SetEnabled(false);
    if (eng::Object* body = Body()) body->SetActive(false);
    eng::Object* rag = Ragdoll();
    if (rag) rag->SetActive(true);

    // A Red zombie leaves no ragdoll. For kRedBlastSeconds its trigger box is on and OnTriggerStay
    // hits the zombies it touches, which can set off further Red ones.
    if (type == ZombieType::Red) {
        if (blastBox_) blastBox_->SetEnabled(true);
        isAttack = true;
        ExtensionMethods::Wait(
            *this,
            [this] {
                isAttack = false;
                if (blastBox_) blastBox_->SetEnabled(false);
            },
            kRedBlastSeconds);
        if (rag) rag->SetActive(false);
        if (fxExplode) fxExplode->SetActive(true);
    } else {
        eng::Vec3 n = transform().forward();
        if (rag && rag->transform().childCount() > 0) {
            eng::Object& root = rag->transform().GetChild(0)->gameObject();
            if (isExplode)
                ExtensionMethods::RagDollForce(root, {-255 * n.x, 65, 45 * n.z}, {255 * n.x, 77, 55 * n.z});
            else
                ExtensionMethods::RagDollForce(root, {-5 * n.x, 7, -5 * n.z}, {-21 * n.x, 15, -21 * n.z});
        }
        // The intro's zombies stay where they fell and stay counted.
        if (!gm->isIntroCompleted()) return;
    }

    DropRewards(last);
    if (glow) ExtensionMethods::FxStopAllChild(glow.get(), *this, 0, true, 0.25f);
    if (fm) fm->RemoveEnemy(&gameObject());
    if (gameObject().activeInHierarchy()) {
        corReturnPool = StartCoroutine(ReturnToPool(isExplode));
    } else {
        // Killed while still hidden behind its door: nothing can run on it, so it goes now.
        gameObject().scene().Destroy(&gameObject());
    }
}

// The last kill reads its own drop entry, and a maximum of 0 or less means no drop. The single
// copy returns before DropPool, so neither the VIP doubling nor the endless mode's change of kind
// applies to it.
void Zombie::DropRewards(bool last) {
    const Drop& drop = last ? Kind(type).onLast : Kind(type).onKill;
    if (drop.max <= 0) return;
    if (drop.singleCopy) {
        if (!coinBonus) return;
        // The copy comes from the coin pool, which takes it back once collected: a new object each
        // kill would leave the pool one object larger after every kill, for as long as the game runs.
        BulletsPool* pool = PoolManager::instance()->coinCoin.get();
        eng::Object& c = pool ? *pool->GetBullet(false, true)
                              : gameObject().scene().Instantiate(coinBonus, transform().position(), coinBonus.rotation);
        c.transform().SetPositionAndRotation(transform().position(), coinBonus.rotation);
        c.SetActive(true);
        return;
    }
    int n = Between(drop.min, drop.max);
    if (gameObject().activeInHierarchy()) {
        StartCoroutine(CoinsInstantiate(n, drop.kind));
    } else {
        // No routine runs on a hidden zombie: its pickups come out at once.
        int count = n;
        PickupKind kind = drop.kind;
        BulletsPool* pool = DropPool(count, kind);
        for (int i = 0; i < count && pool; ++i) PlacePickup(*pool);
    }
}

// Changes both arguments before it picks the pool. The doubling looks at the kind asked for: with
// VIP, 3 gems become 6 pickups, and in the endless mode one draw then makes the whole drop gems,
// with a chance of 1 in 6, or blue coins.
BulletsPool* Zombie::DropPool(int& coins, PickupKind& obj) const {
    if (obj == PickupKind::Gem && Shop::instance()->IsBuyVIP()) coins *= 2;
    if (GameManager::instance()->isEndless) obj = Between(1, 6) == 3 ? PickupKind::Gem : PickupKind::BlueCoin;
    PoolManager* pools = PoolManager::instance();
    switch (obj) {
        case PickupKind::Gem:
            return pools->coinGem.get();
        case PickupKind::Coin:
            return pools->coinCoin.get();
        default:
            return pools->coinBlue.get();
    }
}

void Zombie::PlacePickup(BulletsPool& pool) {
    eng::Object* p = pool.GetBullet(true, true);
    p->transform().SetPositionAndRotation(transform().position(), eng::Quat::Identity());
}

// Runs on the dead zombie and spends 0.025 s per pickup, so 20 of them take 0.5 s; kRemoveDelay
// has to outlast the largest drop.
eng::Routine Zombie::CoinsInstantiate(int coins, PickupKind obj) {
    BulletsPool* pool = DropPool(coins, obj);
    for (int i = 0; i < coins; ++i) {
        if (pool) PlacePickup(*pool);
        co_await eng::WaitForSeconds(0.025f);
    }
}

eng::Routine Zombie::ReturnToPool(bool) {
    co_await eng::WaitForSeconds(kRemoveDelay);
    // A zombie brought back to life during the wait is left alone.
    if (IsDead) gameObject().scene().Destroy(&gameObject());
    corReturnPool = 0;
}

// Hit ignores the dead, so a zombie in the blast is struck on each call until it dies or isAttack
// is cleared. Outside the endless mode each blow costs the rocket's 11 to 36.
void Zombie::OnTriggerStay(eng::Collider& other) {
    if (!isAttack) return;
    try {
        if (!IsZombie(other.gameObject())) return;
        if (Zombie* z = other.gameObject().GetComponent<Zombie>(); z && z != this)
            z->Hit(BulletProvider::Traps, WeaponType::RocketLauncher, false);
    } catch (...) {
        Ignored("Zombie.OnTriggerStay");
    }
}

// ---------------------------------------------------------------- the hero and the stores

void Zombie::OnPlayerDie() { playerDead = true; }

// Undoes the halt around the fallen hero by setting isMove and clearing the agent's stop flag.
// Clip 0 resumes for a zombie that still has a door, clip 1 for one that has none.
void Zombie::OnPlayerRevive(bool) {
    playerDead = false;
    isMove = true;
    PlayClip(doorTarget ? 0 : 1);
    ResumeAgent();
    target = defaultTarget = StaticObjs::instance()->player;
}

void Zombie::OnStoreOpen() {
    isStoreOpen = true;
    if (anim) anim->Pause();
}

// Gives back the speed that Update held at 0 while the store was open. On a map, a freeze still
// running is applied again by the next Update.
void Zombie::OnStoreClose() {
    isStoreOpen = false;
    if (anim) anim->RestartAnim();
    if (agent) agent->speed = defaultSpeed;
    ResumeAgent();
    target = defaultTarget = StaticObjs::instance()->player;
}

void Zombie::PlayClip(int index) {
    if (anim) anim->Play(index);
}

void Zombie::SetAgentEnabled(bool on) {
    if (agent) agent->SetEnabled(on);
}

// An agent that is off is skipped, which is the usual case in the endless mode.
void Zombie::ResumeAgent() {
    try {
        if (agent && agent->isActiveAndEnabled()) agent->SetIsStopped(false);
    } catch (...) {
        Ignored("Zombie.ResumeAgent");
    }
}

}  // namespace game
