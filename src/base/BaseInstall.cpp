#include "base/BaseInstall.h"

#include <nlohmann/json.hpp>

#include "base/MoneyManager.h"
#include "base/ResourceManager.h"
#include "base/UpgradeGun.h"
#include "core/SavedKeys.h"
#include "platform/Engine.h"
#include "platform/bindings/StateReport.h"

namespace game {

using nlohmann::json;

void InstallBase(eng::Engine& engine, eng::Object& managers) {
    managers.AddComponent<UpgradeGun>();
    managers.AddComponent<ResourceManager>();
    managers.AddComponent<MoneyManager>();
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
