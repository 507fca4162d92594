#include "base/BaseInstall.h"

#include <nlohmann/json.hpp>

#include "base/MoneyManager.h"
#include "base/ResourceManager.h"
#include "base/UpgradeGun.h"
#include "core/SavedKeys.h"
#include "platform/Engine.h"
#include "platform/bindings/StateReport.h"
#include "ui/UiManager.h"

namespace game {

using nlohmann::json;

void InstallBase(eng::Engine& engine, eng::Object& managers) {
    managers.AddComponent<UpgradeGun>();
    managers.AddComponent<ResourceManager>();
    managers.AddComponent<MoneyManager>();
    // What the interface's buttons charge and pay.
    UiManager::Links& links = UiManager::LinksIn(engine.scene());
    links.buyWithGem = [](int cost) { return ResourceManager::instance()->BuyWithGem(cost); };
    links.gems = [] { return ResourceManager::instance()->CurrentGem(); };
    links.levelCoins = [] { return ResourceManager::instance()->GetCurrentLevelCoins(); };
    links.pay = [](UiRewardKind kind, int amount) {
        ResourceManager* r = ResourceManager::instance();
        switch (kind) {
            case UiRewardKind::Upgrade: break;
            case UiRewardKind::LevelCompleteCoinsBonus: r->AddCoin(amount); break;
            case UiRewardKind::BlueCoin: r->AddBlueCoin(amount); break;
            case UiRewardKind::AdGem: r->AddGem(amount); break;
        }
    };
    eng::StateReport& s = engine.stateReport();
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
