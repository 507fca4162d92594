/*
 * Registers the base's operations and its state sections with the engine under fixed names. The
 * registered functions look up the shown map and the managers when they are called, so they hold
 * no pointers that a change of map could leave stale. The two groups treat a missing object
 * differently: the lookups behind an operation throw a BindingError with a readable message, while
 * the sections for spots, areas and adverts report empty or default values, so a report can be
 * taken before any map is shown.
 */
#include "content/BaseBindings.h"

#include <nlohmann/json.hpp>

#include "base/ChestBonusManager.h"
#include "base/Operation.h"
#include "base/UnlockArea.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/Engine.h"
#include "platform/ads/Ads.h"
#include "platform/bindings/StateReport.h"
#include "store/UiReward.h"

namespace content {

using nlohmann::json;

namespace {

// Exists is tested before instance is asked for, and a manager without a shown place ends in the
// same error as no manager at all.
eng::Object& ActivePlace() {
    game::GameManager* gm = game::GameManager::Exists() ? game::GameManager::instance() : nullptr;
    eng::Object* place = gm ? gm->ActivePlace() : nullptr;
    if (!place) throw eng::BindingError("no map is shown");
    return *place;
}

game::UiReward& Reward() {
    game::UiReward* r = game::StaticObjs::Exists() ? game::StaticObjs::instance()->uiReward.get() : nullptr;
    if (!r) throw eng::BindingError("the game has no reward screen");
    return *r;
}

// Accepts either the type's name or its number written as text, so \"0\" picks the first type,
// while \"00\" matches nothing and throws. The scan ends at BlueCoin, so a type added after it
// stays unreachable until the bound and the message are extended.
game::RewardType RewardNamed(const std::string& s) {
    for (int t = 0; t <= int(game::RewardType::BlueCoin); ++t)
        if (game::ToString(game::RewardType(t)) == s || s == std::to_string(t)) return game::RewardType(t);
    throw eng::BindingError("'" + s + "' is not a reward type (LevelCompleteCoinsBonus, Upgrade, AdGem, BlueCoin)");
}

json Position(const eng::Transform& t) {
    eng::Vec3 p = t.position();
    return json::array({p.x, p.y, p.z});
}

}  // namespace

void InstallBaseBindings(eng::Engine& engine) {
    eng::Bindings& b = engine.bindings();
    b.Bind(
        "UnlockArea.BtnPopUPBuild",
        [](std::string name) { FindInActivePlace<game::UnlockArea>(name, "area").BtnPopUPBuild(); }, "string area");
    b.Bind(
        "UiReward.ShowReward",
        [](std::string type, int amount) {
            // Zero is allowed; a negative amount is refused before the type's name is looked at.
            if (amount < 0) throw eng::BindingError("argument 2 '" + std::to_string(amount) + "' is below 0");
            return Reward().ShowReward(RewardNamed(type), amount);
        },
        "RewardType type, int amount");
    b.Bind("ChestBonusManager.CloseChest", [] { game::ChestBonusManager::instance()->CloseChest(); });
}

void InstallBaseState(eng::Engine& engine) {
    eng::StateReport& s = engine.stateReport();
    s.Set("spots", [] {
        json list = json::array();
        game::GameManager* gm = game::GameManager::Exists() ? game::GameManager::instance() : nullptr;
        eng::Object* place = gm ? gm->ActivePlace() : nullptr;
        // Without a map this is an empty array, and the areas section gives an empty object, so
        // the JSON kind stays the same for whoever reads it.
        if (!place) return list;
        for (game::Operation* op : place->GetComponentsInChildren<game::Operation>()) {
            json j{{"name", op->gameObject().name()},
                   {"kind", game::ToString(op->type)},
                   {"position", Position(op->transform())}};
            // The four area keys appear only on spots linked to an area; a reader must not expect
            // them on a station or a door's spot.
            if (game::UnlockArea* a = op->unlockArea.get()) {
                j["area"] = a->gameObject().name();
                j["cost"] = a->costBuild;
                j["built"] = a->isBuilt();
                j["paying"] = a->isBuilding;
            }
            list.push_back(std::move(j));
        }
        return list;
    });
    s.Set("areas", [] {
        json all = json::object();
        game::GameManager* gm = game::GameManager::Exists() ? game::GameManager::instance() : nullptr;
        eng::Object* place = gm ? gm->ActivePlace() : nullptr;
        if (!place) return all;
        // Passing true takes in hidden areas as well, which is why an entry says whether it is
        // shown. Entries are keyed by object name, so of two areas sharing a name the later one
        // would replace the earlier.
        for (game::UnlockArea* a : place->GetComponentsInChildren<game::UnlockArea>(true))
            all[a->gameObject().name()] = json{{"designCost", a->designCost},
                                               {"left", a->costBuild},
                                               {"built", a->isBuilt()},
                                               {"shown", a->gameObject().activeInHierarchy()},
                                               {"paying", a->isBuilding},
                                               {"popUp", a->isPopUpUnlock},
                                               {"nextBlocksShown", a->NextBlocksShown()}};
        return all;
    });
    s.Set("ads", [] {
        json j;
        game::UiReward* r = game::StaticObjs::Exists() ? game::StaticObjs::instance()->uiReward.get() : nullptr;
        eng::AdsService* ads = eng::Ads::Service();
        // False when any link of the chain is missing: no reward screen, no advert object, or one
        // that cannot be shown yet.
        j["loaded"] = r && r->_rewardedAd && r->_rewardedAd->CanShowAd();
        j["showing"] = ads && ads->CurrentShow().active;
        j["counting"] = r ? r->Running() : 0;
        j["banner"] = ads && ads->VisibleBanner() != nullptr;
        return j;
    });
    s.Set("chest", [] {
        game::ChestBonusManager* c = game::ChestBonusManager::instance();
        return json{{"open", c->isOpen}, {"rewardShown", c->RewardShown()}, {"coins", c->coins}, {"gems", c->gems}};
    });
}

// ActivePlace has internal linkage, so the header's FindInActivePlace template reaches it through
// this function.
eng::Object& FindActivePlace() { return ActivePlace(); }

}  // namespace content
