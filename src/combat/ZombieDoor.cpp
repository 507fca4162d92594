/*
 * Runs one zombie gate through a fight: it spawns zombies hidden, lets them out one by one, loses
 * planks as the gate is hit, and puts the planks back on repair. Events drive it: a fight start or
 * bonus wave starts the zombiesInstantiate routine, and a fight end clears the lists that routine
 * walks, which ends it. Two lists track the zombies, those spawned and those already let out, so
 * disabling the door can send both groups after the hero. Gate state rests on currentHealth,
 * brokenPlanks, isBroken and repairActive; HitGate wears them down and DoorRepair resets them
 * together.
 */
#include "combat/ZombieDoor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/UpgradeGun.h"
#include "combat/Zombie.h"
#include "core/ExtensionMethods.h"
#include "core/Layers.h"
#include "core/PoolManager.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/log/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "platform/render/Shape.h"
#include "platform/tween/Tween.h"
#include "ui/BrioGameEvents.h"
#include "ui/SoundManager.h"
#include "ui/UiManager.h"

namespace game {

namespace {

void Show(const eng::Handle<eng::Object>& o, bool on) {
    if (eng::Object* obj = o.get()) obj->SetActive(on);
}

// Gives null for a collider that is no zombie, and also when the object passes the test but has no
// Zombie component, so callers check the result before use.
Zombie* ZombieOf(eng::Collider& other) {
    eng::Object& o = other.gameObject();
    if (!IsZombie(o)) return nullptr;
    return o.GetComponent<Zombie>();
}

}  // namespace

// Levels 2 to 6 give level + 13, so level 4 gives 17. Other levels, including the -1 that
// DoorLevel returns for an unusable value, give 0.
int ZombieDoor::GateHealthForLevel(int doorLevel) {
    switch (doorLevel) {
        case 2:
            return 15;
        case 3:
            return 16;
        case 4:
            return 17;
        case 5:
            return 18;
        case 6:
            return 19;
        default:
            return 0;
    }
}

int ZombieDoor::DoorLevel() {
    // A float level compared with whole values: 2.5 is no level at all.
    float f = UpgradeGun::instance()->CurrentLevelDoors();
    // The range test comes before the cast because converting a float that does not fit an int is
    // undefined. NaN and infinity are turned away first for the same reason.
    if (!std::isfinite(f) || f != std::floor(f) || f < -1e6f || f > 1e6f) return -1;
    return int(f);
}

// Packs the slot version into the high 32 bits and the index into the low ones: version 3, index 7
// gives 0x0000000300000007. A slot reused under a new version therefore gives a different id.
uint64_t ZombieDoor::IdOf(const eng::Object& o) {
    eng::Slots::Id id = o.SlotId();
    return (uint64_t(id.version) << 32) | id.index;
}

FightManager* ZombieDoor::Fight() const { return FightManager::Current(); }

// Returns a pointer into zombieTemplates, so it holds as long as that list is not changed. Null
// means the kind lies past the end of the list or its entry is empty.
const eng::Prefab* ZombieDoor::GetCurrentZombie(ZombieType type) const {
    size_t i = size_t(type);
    if (i >= zombieTemplates.size() || !zombieTemplates[i]) return nullptr;
    return &zombieTemplates[i];
}

// ---------------------------------------------------------------- lifecycle

void ZombieDoor::Listen() {
    // Subscribing again while still subscribed would run each handler twice per event, so a filled
    // list is left alone. OnDisable empties it, which lets the next OnEnable subscribe anew.
    if (!listening_.Empty()) return;
    listening_.Add(FightManager::FightStart, this, &ZombieDoor::OnFightStart);
    listening_.Add(FightManager::FightEnd, this, &ZombieDoor::OnFightEnd);
    listening_.Add(FightManager::OnStartBonusLevelWave, this, &ZombieDoor::OnStartBonusLevelWave);
    listening_.Add(HeroControl::gateRepair, this, &ZombieDoor::OnGateRepair);
    listening_.Add(UiManager::onDoorRepairByGem, this, &ZombieDoor::OnDoorRepairByGem);
    listening_.Add(UpgradeGun::OnDoorsUpgrade, this, &ZombieDoor::OnDoorsUpgrade);
}

void ZombieDoor::Start() {
    StaticObjs* so = StaticObjs::instance();
    zombieTemplates = so->zombies;
    if (eng::Object* f = floor.get())
        if (auto* r = f->GetComponent<eng::ShapeRenderer>()) r->SetEnabled(false);
    // Runs a moment after Start, when OnEnable has already repaired the gate. The loop ends by
    // itself, since each HitGate takes at least 1 health and sets isBroken at zero or below.
    ExtensionMethods::Wait(
        *this,
        [this] {
            if (GameManager::instance()->isIntroCompleted()) return;
            // The opening scene shows every door smashed; the intro's end repairs them.
            Show(block, false);
            while (!isBroken) HitGate();
        },
        0.1f);
}

void ZombieDoor::OnEnable() {
    Listen();
    currentHealth = GateHealth();
    SetDoorLevelDesigns();
    // DoorRepair returns at once unless this flag is set, and clears it again when done. Passing
    // true keeps the repair silent and skips the check for all doors being repaired.
    repairActive = true;
    DoorRepair(true);
}

void ZombieDoor::OnDisable() {
    // A deactivated object's routines have stopped with it.
    if (!gameObject().activeInHierarchy()) corZombiesInstantiate = 0;
    if (isQuit) return;
    FightManager* fm = Fight();
    try {
        // The id is still set here when the object is active and just this component was switched
        // off; the routine then has to be stopped by hand.
        if ((!fm || !fm->isFight) && corZombiesInstantiate) {
            StopCoroutine(corZombiesInstantiate);
            corZombiesInstantiate = 0;
        }
        if (fm && fm->isFight && !fm->isBonusLevel) {
            // Its zombies, hidden or out, go straight for the hero.
            uint64_t me = IdOf(gameObject());
            for (auto& h : zombies) {
                eng::Object* z = h.get();
                if (!z) continue;
                bool out = std::find(zombiesOut.begin(), zombiesOut.end(), h) != zombiesOut.end();
                if (!out) {
                    // A hidden zombie has no DoorId from this door yet, as the id is written when
                    // it is let out, so membership of the list is the test here. The dead ones
                    // stay hidden.
                    if (Zombie* zc = z->GetComponent<Zombie>(); zc && zc->IsDead) continue;
                    z->SetActive(true);
                    Release(*z);
                }
            }
            for (auto& h : zombiesOut) {
                eng::Object* z = h.get();
                if (!z) continue;
                Zombie* zc = z->GetComponent<Zombie>();
                // DoorId names the door that last let the zombie out. One that now carries another
                // door's id is left to that door.
                if (zc && !zc->IsDead && zc->DoorId == me) Release(*z);
            }
        }
        if (fm && fm->isBonusLevel) fm->ClearZombieCurrentArray(true);
    } catch (...) {
    }
    zombies.clear();
    zombiesOut.clear();
    listening_.Clear();
}

// With a null target the zombie gives up the gate and chases the hero. AnimRun comes first to take
// it out of the gate blow.
void ZombieDoor::Release(eng::Object& z) {
    if (Zombie* zc = z.GetComponent<Zombie>()) {
        zc->AnimRun();
        zc->SetTarget(nullptr, &gameObject());
    }
}

// ---------------------------------------------------------------- events

void ZombieDoor::OnFightStart(bool) {
    FightManager* fm = Fight();
    // A routine left from before is stopped so that two of them never fill and walk the same
    // lists.
    if (corZombiesInstantiate) StopCoroutine(corZombiesInstantiate);
    corZombiesInstantiate = StartCoroutine(zombiesInstantiate(true, {}));
    repairActive = false;
    Show(repairIcon, false);
    if (fm && fm->isBonusLevel) {
        // Bonus-level zombies walk straight in.
        currentHealth = -1;
        isBroken = true;
        SetObstacle(false);
    }
}

void ZombieDoor::OnFightEnd(bool) {
    if (brokenPlanks > 0) {
        repairActive = true;
        Show(repairIcon, true);
    }
    // Those still hidden would never come out once the lists are forgotten: they go.
    for (auto& h : zombies)
        if (eng::Object* z = h.get(); z && !z->activeSelf()) gameObject().scene().Destroy(z);
    zombies.clear();
    zombiesOut.clear();
}

void ZombieDoor::OnStartBonusLevelWave(const FightManager::ZombieBatches& list) {
    if (corZombiesInstantiate) {
        StopCoroutine(corZombiesInstantiate);
        corZombiesInstantiate = 0;
        // The stopped routine would have woken these zombies, and the lists are about to be
        // forgotten, so the living ones still hidden are let out now, all at once.
        for (auto& h : zombies) {
            eng::Object* z = h.get();
            if (!z || z->activeSelf()) continue;
            if (Zombie* zc = z->GetComponent<Zombie>(); zc && !zc->IsDead) z->SetActive(true);
        }
    }
    zombies.clear();
    zombiesOut.clear();
    corZombiesInstantiate = StartCoroutine(zombiesInstantiate(false, list));
}

void ZombieDoor::OnGateRepair() {
    repairActive = true;
    DoorRepair(false);
}

void ZombieDoor::OnDoorRepairByGem() {
    repairActive = true;
    DoorRepair(true);
}

void ZombieDoor::OnDoorsUpgrade() {
    int level = DoorLevel();
    // Below level 2 GateHealthForLevel has no value but 0, so the gate keeps what it has.
    if (level < 2 || level > kDoorLevels) return;
    // Set before DoorRepair, which refills currentHealth from the gate's full health.
    SetGateHealth(GateHealthForLevel(level));
    repairActive = true;
    DoorRepair(false);
    SetDoorLevelDesigns();
}

// ---------------------------------------------------------------- spawning

eng::Routine ZombieDoor::zombiesInstantiate(bool isRegisterDoor, FightManager::ZombieBatches bonuslvlZ) {
    // Held as a handle and tested again after the waits, since the manager may be gone by the time
    // the routine resumes.
    eng::Handle<FightManager> fm = Fight();
    FightManager::ZombieBatch batch;
    if (isRegisterDoor) {
        if (fm) fm->RegisterDoor();
        co_await eng::WaitForSeconds(FightManager::kDoorAskDelay);
        if (fm) batch = fm->GetCurrentZombies();
    } else if (bonusLvlDoorIndex >= 0 && bonusLvlDoorIndex < int(bonuslvlZ.size())) {
        batch = bonuslvlZ[size_t(bonusLvlDoorIndex)];
    }
    bool bonus = GameManager::instance()->isBonusLevel();
    co_await eng::WaitForSeconds(bonus ? eng::Random::Range(0.17f, 0.19f) : eng::Random::Range(0.27f, 0.5f));

    eng::Scene& scene = gameObject().scene();
    PoolManager* pools = PoolManager::instance();
    for (const ZombieObj& entry : batch) {
        BulletsPool* pool = pools->GetZombie(entry.zType);
        const eng::Prefab* templ = GetCurrentZombie(entry.zType);
        if (!pool) continue;
        eng::Vec3 at = transform().position();
        if (!zombieSpawnPoints.empty()) {
            int i = eng::Random::Range(0, int(zombieSpawnPoints.size()));
            if (eng::Object* p = zombieSpawnPoints[size_t(i)].get()) at = p->transform().position();
        }
        eng::Object* z;
        {
            // Made asleep: it wakes when the door lets it out.
            eng::Scene::BuildScope asleep(scene);
            z = pool->GetBullet(false, true);
        }
        // The spawn point supplies x and z, while the height comes from the kind's template, or 0
        // when there is none.
        z->transform().SetPosition({at.x, templ ? templ->position.y : 0.0f, at.z});
        z->transform().SetLocalRotation(eng::Quat::Euler(0, 180, 0));
        if (Zombie* zc = z->GetComponent<Zombie>()) {
            zc->door = this;
            zc->type = entry.zType;
            // Sends it to the gate first; OnTriggerStay or Release later swaps this target for the
            // hero.
            zc->SetTarget(&gameObject(), gateObstacle.get());
        }
        zombies.emplace_back(z);
        if (fm) fm->AddEnemy(z);
        co_await eng::NextFrame();
    }
    co_await eng::WaitForSeconds(0.17f);

    uint64_t me = IdOf(gameObject());
    // By index: a fight end clears the lists while this runs, and the letting out ends there.
    for (size_t i = 0; i < zombies.size(); ++i) {
        try {
            // Looked up afresh through the handle, because the zombie may have been destroyed
            // during the wait before this turn.
            eng::Object* z = zombies[i].get();
            if (!z) continue;
            Zombie* zc = z->GetComponent<Zombie>();
            if (zc && zc->IsDead) {
                // Killed while hidden (the kill-all): it never comes out.
                scene.Destroy(z);
                continue;
            }
            z->SetActive(true);
            zombiesOut.emplace_back(z);
            if (zc) zc->DoorId = me;
            if (fm && fm->isBonusLevel && !fm->isFight) {
                fm->ClearZombieCurrentArray(true);
                eng::Log::Info("CCC");
            }
        } catch (...) {
        }
        co_await eng::WaitForSeconds(bonus ? eng::Random::Range(0.25f, 0.35f) : eng::Random::Range(0.25f, 0.45f));
    }
    corZombiesInstantiate = 0;
}

// ---------------------------------------------------------------- the gate

void ZombieDoor::SetObstacle(bool on) {
    if (eng::Object* g = gateObstacle.get())
        if (auto* ob = g->GetComponent<eng::NavMeshObstacle>()) ob->SetEnabled(on);
}

void ZombieDoor::HitGate() {
    if (isBroken) return;
    // From world 3 on a blow costs 2. A gate of 15 then goes 15, 13, ... 1, -1 and breaks on the
    // eighth blow, against fifteen in world 1; the odd total is why the break test is <= 0 and not
    // == 0.
    currentHealth -= GameManager::instance()->CurrentWorld() > 2 ? 2 : 1;
    float full = float(GateHealth());
    auto shown = [this](int i) {
        eng::Object* p = i < int(gatesWood.size()) ? gatesWood[size_t(i)].get() : nullptr;
        return p && p->activeSelf();
    };
    float h = float(currentHealth);
    // The else chain drops at most one plank per blow, in order. Once plank 0 is hidden its branch
    // fails the shown test, and the next plank gets its turn on a later blow if health is low
    // enough.
    if (full * kBreakShares[0] >= h && shown(0)) {
        brokenPlanks = 1;
        DoorParticlesInstantiate(0);
        UiManager::instance()->isDoorBroken = true;
    } else if (full * kBreakShares[1] >= h && shown(1)) {
        brokenPlanks = 2;
        DoorParticlesInstantiate(1);
    } else if (full * kBreakShares[2] >= h && shown(2)) {
        brokenPlanks = 3;
        DoorParticlesInstantiate(2);
    }
    if (currentHealth <= 0) {
        isBroken = true;
        SetObstacle(false);
    }
}

void ZombieDoor::SpawnDebris(eng::Object& place) {
    if (!debrisPiece) return;
    eng::Transform& at = place.transform();
    eng::Object& piece = gameObject().scene().Instantiate(debrisPiece, at.position(), at.rotation());
    piece.SetActive(true);
    if (auto* rb = piece.GetComponent<eng::Rigidbody>()) {
        // Flips the throw direction for doors that face the other way, so the pieces fly to the
        // same side relative to the doorway.
        eng::Vec3 dir = isDoorInverse ? piece.transform().forward() : -piece.transform().forward();
        rb->AddForce(dir * float(eng::Random::Range(455, 999)), eng::ForceMode::Force);
        rb->AddTorque(
            {eng::Random::Range(15.0f, 99.0f), eng::Random::Range(15.0f, 99.0f), eng::Random::Range(15.0f, 99.0f)});
    }
    // The piece lies for 3 to 5 seconds before it shrinks, so the callback keeps a handle and does
    // nothing if the piece has been destroyed meanwhile.
    eng::Handle<eng::Object> h(&piece);
    eng::tween::Scale(piece.transform(), 0.0f, 0.75f)
        .SetDelay(eng::Random::Range(3.0f, 5.0f))
        .SetEase(eng::tween::Ease::OutQuint)
        .OnComplete([h] {
            if (eng::Object* o = h.get()) eng::Destroy(o);
        });
}

// Hides the plank and throws up to two pieces, placed at the holder's first two children: the
// first at once, the second 0.01 seconds later.
void ZombieDoor::DoorParticlesInstantiate(int index) {
    if (index < 0 || index >= int(gatesWood.size())) return;
    Show(gatesWood[size_t(index)], false);
    eng::Object* holder = index < int(gateParticle.size()) ? gateParticle[size_t(index)].get() : nullptr;
    if (!holder) return;
    try {
        if (holder->transform().childCount() > 0) SpawnDebris(holder->transform().GetChild(0)->gameObject());
    } catch (...) {
    }
    eng::Handle<eng::Object> hh(holder);
    ExtensionMethods::Wait(
        *this,
        [this, hh] {
            eng::Object* ho = hh.get();
            if (ho && ho->transform().childCount() > 1) SpawnDebris(ho->transform().GetChild(1)->gameObject());
            if (eng::Random::Range(0, 4) == 2) SoundManager::instance()->DoorBroken();
        },
        0.01f);
}

// ---------------------------------------------------------------- repair and looks

void ZombieDoor::DoorRepair(bool isFromBtn) {
    if (!repairActive) return;
    Show(block, true);
    // The scales are stored before the tweens below first shrink a plank to zero. Reading them
    // again during a repair would record a half-grown plank as full size. A missing plank gets a
    // scale of one to keep the indices aligned.
    if (plankScales_.size() != gatesWood.size()) {
        plankScales_.clear();
        for (auto& p : gatesWood) plankScales_.push_back(p ? p->transform().localScale() : eng::Vec3::One());
    }
    if (brokenPlanks > 0) {
        for (auto& p : gatesWood) Show(p, true);
        // The last plank broken comes back first.
        static constexpr float kDelays[3][3] = {{0, 0, 0}, {0.11f, 0, 0}, {0.27f, 0.11f, 0}};
        // n picks the row of kDelays, which has three because HitGate sets brokenPlanks to 3 at
        // most. With two planks broken, plank 1 grows at once and plank 0 after 0.11 seconds.
        int n = std::min(brokenPlanks, int(gatesWood.size()));
        for (int i = 0; i < n; ++i) {
            eng::Object* plank = gatesWood[size_t(i)].get();
            if (!plank) continue;
            eng::Transform& t = plank->transform();
            // A tween left from an earlier repair would keep writing the scale against the new
            // one.
            eng::tween::Kill(t);
            t.SetLocalScale(eng::Vec3::Zero());
            eng::tween::Scale(t, plankScales_[size_t(i)], 0.17f)
                .SetDelay(kDelays[n - 1][i])
                .SetEase(eng::tween::Ease::OutBack)
                .OnStart([isFromBtn] {
                    if (!isFromBtn) SoundManager::instance()->DoorRepair();
                    BrioGameEvents::instance()->Haptic(HapticKind::SoftImpact);
                });
        }
    }
    currentHealth = GateHealth();
    // Cleared before the search over all doors below, so this door does not count itself as
    // broken.
    brokenPlanks = 0;
    isBroken = false;
    repairActive = false;
    Show(repairIcon, false);
    SetObstacle(true);
    OnDoorRepair.Raise();
    if (!isFromBtn) {
        bool anyBroken = false;
        for (ZombieDoor* d : gameObject().scene().FindObjectsOfType<ZombieDoor>())
            if (d->brokenPlanks > 0) anyBroken = true;
        if (!anyBroken) UiManager::instance()->AllDoorsRepaired();
    }
}

void ZombieDoor::SetDoorLevelDesigns() {
    for (auto& d : doorLevelsDesign) Show(d, false);
    int level = DoorLevel();
    // Level 1 shows entry 0. A level of -1 or one past the list shows no design at all.
    if (level >= 1 && level <= int(doorLevelsDesign.size())) Show(doorLevelsDesign[size_t(level - 1)], true);
}

// ---------------------------------------------------------------- contacts

void ZombieDoor::OnTriggerEnter(eng::Collider& other) {
    // An intact gate is attacked on entry; a broken one is handled by OnTriggerStay.
    if (isBroken) return;
    if (Zombie* z = ZombieOf(other); z && !z->IsDead) z->HitDoor(gameObject());
}

// Uses the stay event because zombies already at the gate when it breaks get no new enter event.
// They are released here, as are those that walk in later.
void ZombieDoor::OnTriggerStay(eng::Collider& other) {
    if (!isBroken) return;
    if (Zombie* z = ZombieOf(other); z && !z->IsDead) {
        z->AnimRun();
        z->SetTarget(nullptr, &gameObject());
    }
}

}  // namespace game
