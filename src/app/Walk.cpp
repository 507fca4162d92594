#include "app/Walk.h"

#include <cmath>

#include <fmt/format.h>

#include "content/BaseContent.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "platform/loop/Time.h"
#include "platform/nav/Navigation.h"
#include "store/PacksManager.h"
#include "store/StoreSkin.h"

namespace app {

namespace {

constexpr float kArrived = 0.3f;  // from the object's centre, on the floor
constexpr float kCornerReached = 0.2f;
constexpr float kSlowDown = 1.2f;  // the stick eases off this close to the goal
constexpr float kMinStick = 0.35f;
constexpr double kRepath = 0.25;      // seconds between path queries
constexpr double kStuckCheck = 0.5;   // seconds between progress checks
constexpr float kStuckMoved = 0.05f;  // less than this in a check: something the mesh does not know
constexpr double kSidestep = 0.4;     // seconds of steering past it

eng::Object* FindIn(eng::Object& place, const std::string& name) {
    eng::Object* found = nullptr;
    auto visit = [&](auto&& self, eng::Transform& t) -> void {
        if (found) return;
        if (t.gameObject().name() == name && t.gameObject().activeInHierarchy()) {
            found = &t.gameObject();
            return;
        }
        for (eng::Transform* c : t.children()) self(self, *c);
    };
    visit(visit, place.transform());
    return found;
}

float FlatDistance(eng::Vec3 a, eng::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A pop-up that a spot on the way opened (the skin store, the Premium or VIP pack) covers the map
// and holds the hero: closed with its own button, as a player passing by would.
// `goal` names the walk's own target, whose pop-up stays.
void CloseWhatOpenedOnTheWay(eng::Engine& engine, const std::string& goal) {
    auto aimed = [&goal](const char* part) { return goal.find(part) != std::string::npos; };
    const bool skins = game::StoreSkin::Exists() && game::StoreSkin::instance()->storeShown;
    game::PacksManager* packs = game::PacksManager::Exists() ? game::PacksManager::instance() : nullptr;
    if (skins && !aimed("StoreOpen")) engine.bindings().Call("StoreSkin.BtnCloseStore");
    if (packs && packs->premiumPanelShown && !aimed("PremiumPack"))
        engine.bindings().Call("PacksManager.ClosePremiumPackPanel");
    if (packs && packs->vipPanelShown && !aimed("VIPPack")) engine.bindings().Call("PacksManager.CloseVIPPanel");
}

}  // namespace

WalkOutcome WalkOnto(eng::Engine& engine, const std::string& name, double frameSeconds, double limitSeconds) {
    WalkOutcome out;
    game::GameManager* gm = game::GameManager::Exists() ? game::GameManager::instance() : nullptr;
    eng::Object* place = gm ? gm->ActivePlace() : nullptr;
    if (!place) {
        out.message = "walk " + name + ": no map is shown";
        return out;
    }
    // A spot first: an area, a guard post or a weapon place is walked onto through its own spot, a
    // door through its repair spot.
    eng::Object* target = nullptr;
    for (const std::string& candidate : {content::SpotName(name), content::SpotName("DoorFill_" + name), name})
        if ((target = FindIn(*place, candidate))) break;
    if (!target) {
        out.message = "walk " + name + ": nothing of that name is shown on the map";
        return out;
    }
    eng::InputSystem* input = engine.Find<eng::InputSystem>();
    if (!input) {
        out.message = "walk " + name + ": the game has no input";
        return out;
    }
    // Walking onto a pop-up's own spot is meant to open it: the walk ends when it shows. A pop-up
    // left open is closed first, as a player would before walking on.
    const bool aimsAtPopUp = name.find("Pack") != std::string::npos || name.find("StoreOpen") != std::string::npos;
    auto popUpShown = [&name] {
        game::PacksManager* packs = game::PacksManager::Exists() ? game::PacksManager::instance() : nullptr;
        if (name.find("PremiumPack") != std::string::npos) return packs && packs->premiumPanelShown;
        if (name.find("VIPPack") != std::string::npos) return packs && packs->vipPanelShown;
        if (name.find("StoreOpen") != std::string::npos)
            return game::StoreSkin::Exists() && game::StoreSkin::instance()->storeShown;
        return false;
    };
    CloseWhatOpenedOnTheWay(engine, "");
    eng::Handle<eng::Object> goal(target);
    const double endAt = engine.time().time + limitSeconds;
    double nextPath = -1;
    std::vector<eng::Vec3> corners;
    eng::Vec3 heroAt{};
    eng::Vec3 lastCheckAt{};
    double nextCheck = engine.time().time + kStuckCheck, sidestepUntil = -1;
    float side = 1;
    while (true) {
        eng::Object* hero = game::StaticObjs::instance()->player.get();
        if (!hero || !goal) {
            out.message = "walk " + name + (hero ? ": the object went away" : ": there is no hero");
            break;
        }
        heroAt = hero->transform().position();
        const eng::Vec3 to = goal->transform().position();
        const float left = FlatDistance(heroAt, to);
        if (left <= kArrived || (aimsAtPopUp && popUpShown())) {
            out.arrived = true;
            break;
        }
        if (engine.time().time >= endAt || engine.QuitRequested()) {
            out.message = fmt::format("walk {}: the hero is at ({:.2f}, {:.2f}), {:.2f} from it after {:g} s", name,
                                      heroAt.x, heroAt.z, left, limitSeconds);
            break;
        }
        if (engine.time().time >= nextPath) {
            corners = eng::NavMesh::CalculatePath(heroAt, to);
            nextPath = engine.time().time + kRepath;
        }
        // The first corner after the path's start not yet reached; straight at the object when the
        // mesh knows no way.
        eng::Vec3 aim = to;
        for (size_t i = 1; i < corners.size(); ++i)
            if (FlatDistance(heroAt, corners[i]) > kCornerReached) {
                aim = corners[i];
                break;
            }
        eng::Vec2 dir{aim.x - heroAt.x, aim.z - heroAt.z};
        const float len = dir.Length();
        if (len > 1e-4f) dir = dir * (1.0f / len);
        // Held up by a body the nav mesh does not know (a fallen zombie): steer round it a moment,
        // one side, then the other.
        if (engine.time().time >= nextCheck) {
            if (FlatDistance(heroAt, lastCheckAt) < kStuckMoved) {
                sidestepUntil = engine.time().time + kSidestep;
                side = -side;
            }
            lastCheckAt = heroAt;
            nextCheck = engine.time().time + kStuckCheck;
        }
        if (engine.time().time < sidestepUntil) dir = eng::Vec2{-dir.y * side, dir.x * side} * 0.8f + dir * 0.6f;
        CloseWhatOpenedOnTheWay(engine, name);
        const float strength = std::clamp(left / kSlowDown, kMinStick, 1.0f);
        input->Push(eng::InputEvent::Stick(dir * strength));
        engine.Step(frameSeconds);
    }
    input->Push(eng::InputEvent::Stick({0, 0}));
    engine.Step(frameSeconds);
    return out;
}

}  // namespace app
