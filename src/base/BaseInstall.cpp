/*
 * Wires the base's managers into the engine so that the interface, scripts and state readers can
 * reach them. InstallBase adds the manager components, gives UiManager the callbacks that charge,
 * pay and request adverts, then registers the named operations and the state sections. The
 * registered lambdas capture nothing and look up managers and the shown map when they run, so no
 * pointer from install time goes stale in them. Operations raise a BindingError when the map,
 * object or name they need is missing, while the sections that describe the map return an empty
 * list or object instead.
 */
#include "base/BaseInstall.h"

#include <nlohmann/json.hpp>

#include "base/ChestBonusManager.h"
#include "base/Guard.h"
#include "base/InGameOperationObject.h"
#include "base/MoneyManager.h"
#include "base/Operation.h"
#include "base/PiggyBank.h"
#include "base/ResourceManager.h"
#include "base/UiReward.h"
#include "base/UnlockArea.h"
#include "base/UpgradeGun.h"
#include "base/WeaponPlace.h"
#include "core/SavedKeys.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/ads/Ads.h"
#include "store/PacksManager.h"
#include "platform/Engine.h"
#include "platform/bindings/StateReport.h"
#include "ui/UiManager.h"

namespace game {

using nlohmann::json;

namespace {

// Throws instead of returning null, so bound operations can use the result directly. The state
// sections repeat the lookup by hand because having no map is a normal answer for them, not an
// error.
eng::Object& ActivePlace() {
    GameManager* gm = GameManager::Exists() ? GameManager::instance() : nullptr;
    eng::Object* place = gm ? gm->ActivePlace() : nullptr;
    if (!place) throw eng::BindingError("no map is shown");
    return *place;
}

// Null when StaticObjs does not exist, when its handle is empty, or when the reward control it
// holds is not a UiReward. The "ads" section relies on the null; operations go through Reward(),
// which turns it into an error.
UiReward* TheReward() {
    return StaticObjs::Exists() ? dynamic_cast<UiReward*>(StaticObjs::instance()->uiReward.get()) : nullptr;
}

UiReward& Reward() {
    UiReward* r = TheReward();
    if (!r) throw eng::BindingError("the game has no reward screen");
    return *r;
}

// Accepts either the type's name or its number as exact text, so "01" matches nothing. The loop
// runs from 0 to BlueCoin, so a type added after BlueCoin would not be found until this bound is
// moved.
RewardType RewardNamed(const std::string& s) {
    for (int t = 0; t <= int(RewardType::BlueCoin); ++t)
        if (ToString(RewardType(t)) == s || s == std::to_string(t)) return RewardType(t);
    throw eng::BindingError("'" + s + "' is not a reward type (LevelCompleteCoinsBonus, Upgrade, AdGem, BlueCoin)");
}

const char* StationName(UpgradeGun::UpgradeTypes t) {
    switch (t) {
        case UpgradeGun::UpgradeTypes::Guns:
            return "Guns";
        case UpgradeGun::UpgradeTypes::Health:
            return "Health";
        case UpgradeGun::UpgradeTypes::DoorsAndTraps:
            return "DoorsAndTraps";
    }
    return "NaN";
}

// One flat object: the panel's own fields first, then an entry for each track under the track's
// name. The price is the one for the current level, cut to an int, and it is still asked for when
// the level has reached the maximum.
json Upgrades() {
    UpgradeGun* up = UpgradeGun::instance();
    json j{{"panel", up->PanelShown()}, {"station", StationName(up->upgradeType)}, {"adContentId", up->adContentId}};
    for (int i = 0; i < kUpgradeTrackCount; ++i) {
        const UpgradeTrack t = UpgradeTrack(i);
        j[std::string(ToString(t))] = json{{"level", up->Level(t)},
                                           {"max", up->MaxLevel(t)},
                                           {"price", int(UpgradeGun::Price(t, up->Level(t)))}};
    }
    return j;
}

// Reaches the scene through the GameManager's own object, so with no GameManager the bank counts
// as missing too.
PiggyBank& Piggy() {
    GameManager* gm = GameManager::Exists() ? GameManager::instance() : nullptr;
    PiggyBank* p = gm ? gm->gameObject().scene().FindObjectOfType<PiggyBank>(true) : nullptr;
    if (!p) throw eng::BindingError("the game has no piggy bank");
    return *p;
}

json Position(const eng::Transform& t) {
    eng::Vec3 p = t.position();
    return json::array({p.x, p.y, p.z});
}

}  // namespace

// Lets the FindInActivePlace template in the header reach the file-local lookup, with the same
// error when no map is shown.
eng::Object& FindActivePlace() { return ActivePlace(); }

static void InstallBaseBindings(eng::Engine& engine) {
    eng::Bindings& b = engine.bindings();
    b.Bind(
        "UnlockArea.BtnPopUPBuild",
        [](std::string name) { FindInActivePlace<UnlockArea>(name, "area").BtnPopUPBuild(); }, "string area");
    b.Bind(
        "UiReward.ShowReward",
        [](std::string type, int amount) {
            // Checked before the reward screen is looked up, so a negative amount is reported even
            // when there is no screen. Zero is let through.
            if (amount < 0) throw eng::BindingError("argument 2 '" + std::to_string(amount) + "' is below 0");
            return Reward().ShowReward(RewardNamed(type), amount);
        },
        "RewardType type, int amount");
    b.Bind(
        "UpgradeGun.ShowPanel",
        [](std::string type) {
            // Takes a station's name or its number. The number also picks the spot: "1" matches at
            // t = 1 and so looks for a HealthUpgrade spot. The spot choice below depends on the
            // order of UpgradeTypes, so reordering that enum means changing it too.
            for (int t = 0; t <= int(UpgradeGun::UpgradeTypes::DoorsAndTraps); ++t)
                if (type == StationName(UpgradeGun::UpgradeTypes(t)) || type == std::to_string(t)) {
                    // As stepping on it opens it: only while the hero stands on that station's spot.
                    const OperationType spot = t == 0 ? OperationType::GunUpgrade
                                               : t == 1 ? OperationType::HealthUpgrade
                                                        : OperationType::DoorsTrapsUpgrade;
                    // A highlighted spot is the sign that the hero stands on it. Spots of another
                    // type, or without an InGameOperationObject, are passed over, and the first
                    // match opens the panel.
                    for (Operation* op : FindActivePlace().GetComponentsInChildren<Operation>())
                        if (auto* look = op->GetComponent<InGameOperationObject>();
                            op->type == spot && look && look->highlighted)
                            return UpgradeGun::instance()->ShowPanel(UpgradeGun::UpgradeTypes(t));
                    // The station is known but the hero is not on its spot: the call does nothing
                    // and raises no error. Only an unknown station name reaches the throw below.
                    return;
                }
            throw eng::BindingError("'" + type + "' is not a station (Guns, Health, DoorsAndTraps)");
        },
        "UpgradeTypes type");
    b.Bind("UpgradeGun.HidePanel", [] { UpgradeGun::instance()->HidePanel(); });
    b.Bind("UpgradeGun.UpgradeDamage", [] { UpgradeGun::instance()->UpgradeDamage(); });
    b.Bind("UpgradeGun.UpgradeFireRate", [] { UpgradeGun::instance()->UpgradeFireRate(); });
    b.Bind(
        "Guard.UpgradeGuard",
        [](std::string post) {
            // A guard is found by its saved-level key, not by its object's name: the key built
            // from `post` must equal the guard's own. The argument is therefore the post name that
            // the save uses.
            for (Guard* g : FindActivePlace().GetComponentsInChildren<Guard>())
                if (g->LevelKey().key() == keys::CurrentLevelGuard(post).key()) return g->UpgradeGuard();
            throw eng::BindingError("no guard at a post named '" + post + "' on the shown map");
        },
        "string post");
    b.Bind("PiggyBank.ShowPanel", [] { Piggy().ShowPanel(); });
    b.Bind("PiggyBank.ShowPanelInGame", [] { Piggy().ShowPanelInGame(); });
    b.Bind("PiggyBank.HidePanel", [] { Piggy().HidePanel(); });
    b.Bind("PiggyBank.ClaimGems", [] { Piggy().ClaimGems(); });
    b.Bind(
        "WeaponPlace.BtnUnlock", [](std::string name) { FindInActivePlace<WeaponPlace>(name, "weapon place").BtnUnlock(); },
        "string place");
    b.Bind(
        "WeaponPlace.BtnEquip", [](std::string name) { FindInActivePlace<WeaponPlace>(name, "weapon place").BtnEquip(); },
        "string place");
    // Has no effect until the reward panel is visible, since CloseChest returns early before that;
    // a script has to wait for "rewardShown" in the "chest" section.
    b.Bind("ChestBonusManager.CloseChest", [] { ChestBonusManager::instance()->CloseChest(); });
}

// Registers each section as a function, so its values are read when the section is evaluated and
// not at install.
static void InstallBaseState(eng::Engine& engine) {
    eng::StateReport& s = engine.stateReport();
    s.Set("spots", [] {
        json list = json::array();
        GameManager* gm = GameManager::Exists() ? GameManager::instance() : nullptr;
        eng::Object* place = gm ? gm->ActivePlace() : nullptr;
        if (!place) return list;
        for (Operation* op : place->GetComponentsInChildren<Operation>()) {
            json j{{"name", op->gameObject().name()},
                   {"kind", ToString(op->type)},
                   {"position", Position(op->transform())}};
            // "shown" and "highlighted" exist only for spots with this component, so a reader must
            // allow for missing keys. A spot whose visual object is gone reports "shown" as false.
            if (auto* look = op->GetComponent<InGameOperationObject>()) {
                const eng::Object* v = look->operationObjs.get();
                j["shown"] = v && v->activeInHierarchy();
                j["highlighted"] = look->highlighted;
            }
            // Present only for spots that belong to an area. "cost" is costBuild, the same value
            // the "areas" section gives as "left", not the designCost.
            if (UnlockArea* a = op->unlockArea.get()) {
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
        GameManager* gm = GameManager::Exists() ? GameManager::instance() : nullptr;
        eng::Object* place = gm ? gm->ActivePlace() : nullptr;
        if (!place) return all;
        // Passing true brings in areas that are not active, which is why each entry carries its
        // own "shown". Entries are keyed by object name, so of two areas with the same name the
        // later one replaces the earlier.
        for (UnlockArea* a : place->GetComponentsInChildren<UnlockArea>(true))
            all[a->gameObject().name()] = json{{"designCost", a->designCost},
                                               {"left", a->costBuild},
                                               {"built", a->isBuilt()},
                                               {"shown", a->gameObject().activeInHierarchy()},
                                               {"paying", a->isBuilding},
                                               {"popUp", a->isPopUpUnlock},
                                               {"popUpShown", a->PopUpShown()},
                                               {"nextBlocksShown", a->NextBlocksShown()}};
        return all;
    });
    s.Set("upgrades", [] { return Upgrades(); });
    s.Set("weaponPlaces", [] {
        json list = json::array();
        GameManager* gm = GameManager::Exists() ? GameManager::instance() : nullptr;
        eng::Object* place = gm ? gm->ActivePlace() : nullptr;
        if (!place) return list;
        // "trial" is derived: a weapon that is equipped while not yet available is on trial, and
        // it turns false once the weapon becomes available.
        for (WeaponPlace* w : place->GetComponentsInChildren<WeaponPlace>())
            list.push_back(json{{"name", w->gameObject().name()},
                                {"weapon", ToString(w->weaponType)},
                                {"available", w->isAvailable},
                                {"popup", w->PopupShown()},
                                {"trial", w->isEquip && !w->isAvailable}});
        return list;
    });
    // The gem total comes from the saved key, so it is right even when no bank is in the scene;
    // "panel" then stays false. "full" uses >=, so it also holds for a total above the capacity.
    s.Set("piggy", [] {
        const int total = keys::TotGemsPiggy.Get();
        bool panel = false;
        if (GameManager::Exists())
            if (PiggyBank* p = GameManager::instance()->gameObject().scene().FindObjectOfType<PiggyBank>(true))
                panel = p->PanelShown();
        return json{{"gems", total},
                    {"old", PacksManager::instance()->GetOldPiggyGems()},
                    {"full", total >= PiggyBank::kCapacity},
                    {"panel", panel}};
    });
    // Each value falls back to false or 0 when the reward screen or the advert service is absent,
    // so this section can be read before either exists. "loaded" concerns the rewarded advert
    // only, while "showing" and "banner" come from the service.
    s.Set("ads", [] {
        json j;
        UiReward* r = TheReward();
        eng::AdsService* ads = eng::Ads::Service();
        j["loaded"] = r && r->_rewardedAd && r->_rewardedAd->CanShowAd();
        j["showing"] = ads && ads->CurrentShow().active;
        j["counting"] = r ? r->Running() : 0;
        j["banner"] = ads && ads->VisibleBanner() != nullptr;
        return j;
    });
    s.Set("chest", [] {
        ChestBonusManager* c = ChestBonusManager::instance();
        // The amounts are rolled when the chest opens, so they can be read here before the panel
        // shows them, and they return to 0 once the chest is closed.
        return json{{"open", c->isOpen}, {"rewardShown", c->RewardShown()}, {"coins", c->coins}, {"gems", c->gems}};
    });
}

void InstallBase(eng::Engine& engine, eng::Object& managers) {
    managers.AddComponent<UpgradeGun>();
    managers.AddComponent<ResourceManager>();
    managers.AddComponent<MoneyManager>();
    // What the interface's buttons charge and pay.
    UiManager::Links& links = UiManager::LinksIn(engine.scene());
    // Each link fetches the ResourceManager when called, so the interface needs no direct
    // dependence on it.
    links.buyWithGem = [](int cost) { return ResourceManager::instance()->BuyWithGem(cost); };
    links.gems = [] { return ResourceManager::instance()->CurrentGem(); };
    links.levelCoins = [] { return ResourceManager::instance()->GetCurrentLevelCoins(); };
    links.pay = [](UiRewardKind kind, int amount) {
        ResourceManager* r = ResourceManager::instance();
        switch (kind) {
            // An upgrade reward has no currency to credit, so paying it adds nothing here. The
            // level bonus goes through AddRewardCoin, not the AddCoin that the chest uses.
            case UiRewardKind::Upgrade: break;
            case UiRewardKind::LevelCompleteCoinsBonus: r->AddRewardCoin(amount); break;
            case UiRewardKind::BlueCoin: r->AddBlueCoin(amount); break;
            case UiRewardKind::AdGem: r->AddGem(amount); break;
        }
    };
    managers.AddComponent<ChestBonusManager>();
    UiReward& reward = managers.AddComponent<UiReward>();
    // StaticObjs must already be on `managers` at this point. Without this assignment, TheReward()
    // finds no reward screen through it and the advert request below returns false.
    if (StaticObjs* so = managers.GetComponent<StaticObjs>()) so->uiReward = &reward;
    // The interface's advert offers are shown by the rewarded-advert service, which pays them.
    UiManager::rewardRequest = [](UiRewardKind kind, int amount) {
        // The base type RewardControl is enough here, so unlike TheReward() no cast is made. False
        // tells the interface that no advert could be requested.
        RewardControl* r = StaticObjs::Exists() ? StaticObjs::instance()->uiReward.get() : nullptr;
        if (!r) return false;
        RewardType type = RewardType::Upgrade;
        // Mapped case by case instead of cast, so the interface's enum and the game's may differ
        // in order. A new kind needs a case here and in links.pay above; otherwise it would be
        // requested as Upgrade.
        switch (kind) {
            case UiRewardKind::Upgrade: type = RewardType::Upgrade; break;
            case UiRewardKind::LevelCompleteCoinsBonus: type = RewardType::LevelCompleteCoinsBonus; break;
            case UiRewardKind::BlueCoin: type = RewardType::BlueCoin; break;
            case UiRewardKind::AdGem: type = RewardType::AdGem; break;
        }
        return r->ShowReward(type, amount);
    };
    InstallBaseBindings(engine);
    InstallBaseState(engine);
    eng::StateReport& s = engine.stateReport();
    // "money" comes from MoneyManager and the other currencies from ResourceManager. "piggyGems"
    // reads the same saved key as "gems" in the "piggy" section, so the two agree.
    s.Set("balances", [] {
        ResourceManager* r = ResourceManager::instance();
        return json{{"coins", r->CurrentCoin()},
                    {"gems", r->CurrentGem()},
                    {"blueCoins", r->CurrentBlueCoin()},
                    {"money", MoneyManager::instance()->CurrentMoney()},
                    {"levelCoins", r->GetCurrentLevelCoins()},
                    {"piggyGems", keys::TotGemsPiggy.Get()}};
    });
}

}  // namespace game
