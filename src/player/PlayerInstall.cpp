/*
 * Adds the weapons manager to the managers object, gives the interface its two links to the hero,
 * binds the stick operation and registers six sections of the state report. The section builders
 * hold no state of their own: they find the hero, tank and drone through StaticObjs, and the
 * guards and traps through the game manager's active place. What is absent shows as a false flag,
 * a null, a zero, an empty list or a missing key, so a reader of the report has to allow for
 * those.
 */
#include "player/PlayerInstall.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "base/Guard.h"
#include "combat/HealthSys.h"
#include "combat/Zombie.h"
#include "core/PoolManager.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/Engine.h"
#include "platform/bindings/StateReport.h"
#include "platform/input/Input.h"
#include "player/Bullet.h"
#include "player/DroneFollow.h"
#include "player/Explosion.h"
#include "player/PlayerMovements.h"
#include "player/Trap.h"
#include "player/WeaponsAction.h"
#include "player/WeaponsManager.h"
#include "ui/UiManager.h"

namespace game {

using nlohmann::json;

namespace {

// The hero: where it is, its health, whether it is dead, moving or shielded, its target and
// weapon, and the AI partner's body.
json HeroState() {
    StaticObjs* so = StaticObjs::instance();
    auto where = [](const eng::Object& o) {
        eng::Vec3 p = o.transform().position();
        return json::array({p.x, p.y, p.z});
    };
    eng::Object* hero = so->player.get();
    // Without a hero the section is this one key. Below, the health, movement, weapon and partner
    // keys are added as their source is found, so a missing key means a missing component or
    // manager, not a zero.
    if (!hero) return json{{"registered", false}};
    json j{{"registered", true}, {"name", hero->name()}, {"position", where(*hero)}};
    if (auto* h = hero->GetComponent<HealthSys>()) {
        j["health"] = h->GetCurrentHealth();
        j["maxHealth"] = h->maxHealth;
    }
    // The downcast holds because PlayerMovements::OnEnable stores itself in this handle.
    if (auto* pm = static_cast<PlayerMovements*>(so->playerMovement.get())) {
        j["dead"] = pm->isDead;
        j["moving"] = pm->isMove;
        j["shield"] = pm->isShield;
        // The target counts while isTarget is set and its object still exists; otherwise the name
        // is null and targetDistance is left out.
        eng::Object* t = pm->isTarget ? pm->target.get() : nullptr;
        j["target"] = t ? json(t->name()) : json(nullptr);
        if (t) j["targetDistance"] = eng::Vec3::Distance(t->transform().position(), hero->transform().position());
    }
    if (WeaponsManager::Exists()) j["weapon"] = std::string(ToString(WeaponsManager::instance()->CurrentWeapon()));
    // The registered partner object is a holder; the body with the health and movement components
    // is its first child, hence the child count check before GetChild(0).
    if (eng::Object* ai = so->aiPlayer.get(); ai && ai->transform().childCount() > 0) {
        eng::Object& body = ai->transform().GetChild(0)->gameObject();
        json a{{"position", where(body)}};
        if (auto* h = body.GetComponent<HealthSys>()) a["health"] = h->GetCurrentHealth();
        if (auto* m = body.GetComponent<PlayerMovements>()) a["dead"] = m->isDead;
        j["ai"] = std::move(a);
    }
    return j;
}

// The hero's weapon, a lent one, the hero's gun firing or not, bullets in flight and in the pool,
// explosions in the scene.
json WeaponsState() {
    json j;
    if (!WeaponsManager::Exists()) return json{{"manager", false}};
    WeaponsManager* wm = WeaponsManager::instance();
    j["weapon"] = std::string(ToString(wm->CurrentWeapon()));
    // -1 stands for no lent weapon and becomes null; another value is passed on as the level.
    int lent = wm->BonusWeaponLvlNo();
    j["lentAtLevel"] = lent == -1 ? json(nullptr) : json(lent);
    StaticObjs* so = StaticObjs::instance();
    eng::Object* hero = so->player.get();
    WeaponsAction* gun = hero ? hero->GetComponent<WeaponsAction>() : nullptr;
    j["firing"] = gun ? gun->IsShooting() : false;
    int flying = 0, shells = 0;
    eng::Engine& engine = eng::Engine::Current();
    // Both kinds are Bullet components, told apart by isFxShell; the conditional picks which
    // counter to raise. Five of them, two with the flag, give bulletsInFlight 3 and shells 2.
    for (Bullet* b : engine.scene().FindObjectsOfType<Bullet>()) (b->isFxShell ? shells : flying) += 1;
    j["bulletsInFlight"] = flying;
    j["shells"] = shells;
    PoolManager* pm = PoolManager::Exists() ? PoolManager::instance() : nullptr;
    if (pm && pm->riflePool) {
        j["bulletsPooled"] = pm->riflePool->PooledCount();
        j["bulletsMade"] = pm->riflePool->CreatedCount();
    }
    j["explosions"] = engine.scene().FindObjectsOfType<Explosion>().size();
    j["laser"] = so->laser && so->laser->activeInHierarchy();
    j["flame"] = so->flame && so->flame->activeInHierarchy();
    return j;
}

// The tank: whether one is registered, shown, and the shells the hero fired from it.
json TankState() {
    StaticObjs* so = StaticObjs::instance();
    Tank* tank = so->tank.get();
    json j{{"registered", tank != nullptr}};
    j["isTank"] = GameManager::Exists() && GameManager::instance()->isTank;
    // Judged by the tank's first child, not the tank object itself, so a registered tank can still
    // report shown as false.
    bool shown = false;
    if (tank && tank->transform().childCount() > 0)
        shown = tank->transform().GetChild(0)->gameObject().activeInHierarchy();
    j["shown"] = shown;
    eng::Object* hero = so->player.get();
    WeaponsAction* gun = hero ? hero->GetComponent<WeaponsAction>() : nullptr;
    j["shells"] = gun ? gun->TankShellsFired() : 0;
    return j;
}

// The guards of the place shown now: their post, whether they have a target, the rounds fired.
json GuardsState() {
    json list = json::array();
    GameManager* gm = GameManager::Exists() ? GameManager::instance() : nullptr;
    eng::Object* place = gm ? gm->ActivePlace() : nullptr;
    if (!place) return list;
    for (Guard* g : place->GetComponentsInChildren<Guard>()) {
        const eng::Transform* post = &g->transform();
        // Climbs three parents from the guard: parent, grandparent, then the post. A shallower
        // hierarchy ends the loop at null and gives an empty name.
        for (int i = 0; i < 3 && post; ++i) post = post->parent();
        // Null when the guard's weapon is not a WeaponsAction or is not set; rounds then reads 0.
        auto* w = dynamic_cast<WeaponsAction*>(g->weapons.get());
        list.push_back(json{{"post", post ? post->gameObject().name() : std::string()},
                            {"target", g->isTarget},
                            {"rounds", w ? w->RoundsFired() : 0},
                            {"level", g->CurrentLevel()},
                            {"max", g->GetMaxLevel()},
                            {"price", int(g->GetCostUpgrade())},
                            {"panel", g->PanelShown()}});
    }
    return list;
}

// The drone: its weapon, where it is, its target, whether it is returning, its shield counter,
// the grenades it threw and the shields it raised.
json DroneState() {
    StaticObjs* so = StaticObjs::instance();
    DroneFollow* d = so->drone.get();
    // An inactive drone is reported just like a missing one.
    if (!d || !d->gameObject().activeInHierarchy()) return json{{"registered", false}};
    eng::Vec3 p = d->transform().position();
    eng::Object* t = d->isTarget ? d->target.get() : nullptr;
    json j{{"registered", true},
           {"weapon", std::string(ToString(d->Weapon()))},
           {"position", json::array({p.x, p.y, p.z})},
           {"target", t ? json(t->name()) : json(nullptr)},
           {"returning", d->goingToplayer},
           {"shieldTime", d->shieldTime},
           {"shieldsRaised", d->ShieldsRaised()},
           {"grenades", d->GrenadesThrown()}};
    auto* pm = static_cast<PlayerMovements*>(so->playerMovement.get());
    j["heroShield"] = pm ? pm->isShield : false;
    WeaponsAction* w = d->weapons.get();
    j["firing"] = w ? w->IsShooting() : false;
    j["rounds"] = w ? w->RoundsFired() : 0;
    j["breeze"] = so->droneFreezeBreezeObj && so->droneFreezeBreezeObj->activeInHierarchy();
    int frozen = 0;
    for (Zombie* z : eng::Engine::Current().scene().FindObjectsOfType<Zombie>()) frozen += z->isFreezeSlow;
    j["frozenZombies"] = frozen;
    return j;
}

// The spike traps of the place shown now: ready or not, the strike's phase, the recharge left.
json TrapsState() {
    json list = json::array();
    GameManager* gm = GameManager::Exists() ? GameManager::instance() : nullptr;
    eng::Object* place = gm ? gm->ActivePlace() : nullptr;
    if (!place) return list;
    // Searches below the active place, so traps that hang elsewhere in the scene stay out of the
    // list.
    for (Trap* t : place->GetComponentsInChildren<Trap>()) {
        list.push_back(json{{"name", t->gameObject().name()},
                            {"ready", t->IsReady()},
                            {"phase", t->Phase()},
                            {"rechargeLeft", t->RechargeLeft()},
                            {"strikes", t->Strikes()}});
    }
    return list;
}

}  // namespace

// The bound lambda keeps a reference to the engine, which must therefore outlive the binding.
void BindHeroInput(eng::Engine& engine) {
    engine.bindings().Bind(
        "Input.Stick",
        [&engine](float x, float y) {
            // NaN needs the isfinite test, because comparing it with 1 is false and would let it
            // through. The axes are checked one by one: (1, 1) passes although its length is about
            // 1.41, while (1.2, 0) throws.
            if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1 || std::fabs(y) > 1)
                throw eng::BindingError("the stick's axes go from -1 to 1");
            // Looked up at call time, so the binding can be made before an input service exists.
            eng::InputSystem* input = engine.Find<eng::InputSystem>();
            if (!input) throw eng::BindingError("no input service");
            input->Push(eng::InputEvent::Stick({x, y}));
        },
        "float x, float y");
}

void InstallPlayer(eng::Engine& engine, eng::Object& managers) {
    managers.AddComponent<WeaponsManager>();
    // The interface's bonus-weapon offer hands the hero the hammer.
    UiManager::LinksIn(engine.scene()).heroHealth = [] {
        // Looked up afresh at each call, since the hero can appear or be replaced after
        // installation. Without a hero or its health the pair is (0, 0), so a caller must not
        // divide by the maximum unchecked.
        eng::Object* hero = StaticObjs::Exists() ? StaticObjs::instance()->player.get() : nullptr;
        HealthSys* h = hero ? hero->GetComponent<HealthSys>() : nullptr;
        return h ? std::pair{h->GetCurrentHealth(), h->maxHealth} : std::pair{0, 0};
    };
    UiManager::LinksIn(engine.scene()).bonusWeapon = [] {
        if (WeaponsManager::Exists()) WeaponsManager::instance()->SetBonusWeapon(WeaponType::Hammer);
    };
    BindHeroInput(engine);
    WeaponsManager::RegisterBindings(engine);
    eng::StateReport& s = engine.stateReport();
    // The report is given functions, not results, so a section shows the game as it is when its
    // function runs.
    s.Set("hero", [] { return HeroState(); });
    s.Set("weapons", [] { return WeaponsState(); });
    s.Set("tank", [] { return TankState(); });
    s.Set("guards", [] { return GuardsState(); });
    s.Set("traps", [] { return TrapsState(); });
    s.Set("drone", [] { return DroneState(); });
}

}  // namespace game
