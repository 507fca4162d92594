#pragma once
// A small game for the missions and rewards: the managers they pay into and talk to (currencies,
// interface, stores, haptics), the tasks screen built from a table the test chooses, and a fake UTC
// clock the test moves.

#include <gtest/gtest.h>

#include "base/ResourceManager.h"
#include "combat/Zombie.h"
#include "core/StaticObjs.h"
#include "missions/MissionsInstall.h"
#include "missions/Notices.h"
#include "missions/TasksManager.h"
#include "platform/bindings/StateReport.h"
#include "platform/clock/Clock.h"
#include "platform/haptics/Haptics.h"
#include "platform/ui/Services.h"
#include "platform/ui/UiSystem.h"
#include "store/PacksManager.h"
#include "store/Shop.h"
#include "store/StoreSkin.h"
#include "support/EngineFixture.h"
#include "ui/BrioGameEvents.h"
#include "ui/SoundManager.h"
#include "ui/UiManager.h"

namespace testing_support {

inline game::Missions Mission(game::MissionType type, int target, bool reusable = false, int coins = 10) {
    game::Missions m;
    m.heading = std::string(game::ToString(type)) + " " + std::to_string(target);
    m.missionType = type;
    m.targetValue = target;
    m.isReuseable = reusable;
    m.bonus = game::BonusType::Coin;
    m.totBonus = coins;
    return m;
}

inline game::Reward Coins(int n) {
    game::Reward r;
    r.bonus = game::BonusType::Coin;
    r.totBonus = n;
    return r;
}

// Two weeks of coin rewards: day d of week w pays 100 w + d + 1 (VIP: 1000 more).
inline game::MissionTables SmallTables() {
    using game::MissionType;
    game::MissionTables t;
    t.dailyMissions = {Mission(MissionType::Kill, 3, false, 100),       Mission(MissionType::RepairDoor, 2, false, 20),
                       Mission(MissionType::LevelFinish, 1, false, 30), Mission(MissionType::KillBigZombie, 1, true, 40),
                       Mission(MissionType::killsInArena, 1, true, 50), Mission(MissionType::UnlockRoom, 1, true, 60)};
    t.achievements = {Mission(MissionType::Kill, 5, false, 500), Mission(MissionType::KillWithDrone, 2, false, 700),
                      Mission(MissionType::KillBigZombie, 1, false, 900)};
    for (int w = 0; w < 2; ++w)
        for (int d = 0; d < game::kDaysInWeek; ++d) {
            t.rewards.push_back(Coins(100 * w + d + 1));
            t.rewardsVip.push_back(Coins(1000 + 100 * w + d + 1));
        }
    return t;
}

class MissionsTest : public EngineTest {
protected:
    eng::FakeClock clock{*eng::DateTime::Parse("2026-12-24T10:00:00.000000Z")};

    MissionsTest() { eng::InstallHeadlessServices(engine); }

    // Builds the scene with `tables` and runs its first frames.
    void Build(const game::MissionTables& tables = SmallTables()) {
        {
            eng::Scene::BuildScope build(scene);
            eng::Object& m = scene.CreateObject("Managers");
            m.AddComponent<game::StaticObjs>();
            m.AddComponent<game::BrioGameEvents>();
            m.AddComponent<game::SoundManager>();
            m.AddComponent<game::UiManager>();
            m.AddComponent<game::ResourceManager>();
            m.AddComponent<game::Shop>();
            m.AddComponent<game::PacksManager>();
            m.AddComponent<game::StoreSkin>();
            m.AddComponent<game::StoreDrone>();
        }
        game::InstallMissions(engine, tables);
        Frames(2);
    }

    game::TasksManager& tm() { return *game::TasksManager::instance(); }
    game::PanelDailyMission& panel(int i) { return *tm().panelMissions[size_t(i)]; }
    game::DailyReward& calendar() { return *tm().dailyReward; }
    int coins() { return game::ResourceManager::instance()->CurrentCoin(); }
    nlohmann::json State() { return eng::BuildState(engine); }
    eng::CallResult Call(std::string_view name, std::initializer_list<std::string> args = {}) {
        return engine.bindings().Call(name, args);
    }
    bool Pressed(std::string_view name, std::initializer_list<std::string> args = {}) {
        eng::CallResult r = Call(name, args);
        EXPECT_TRUE(r.ok) << r.error;
        return r.value && *r.value == "true";
    }
    // Presses a widget's button by clicking the middle of it on the screen, as a player would.
    bool Click(eng::Object& button) {
        auto* ui = eng::ui::UiSystem::Of(engine);
        auto* rt = button.GetComponent<eng::ui::RectTransform>();
        return ui && rt && ui->ClickAt(ui->ScreenCenterOf(*rt));
    }
    void Kill(game::ZombieType type = game::ZombieType::Normal, bool arena = false,
              game::BulletProvider bp = game::BulletProvider::Player) {
        game::Zombie::OnZombieKill.Raise(bp, game::WeaponType::Rifle, type, arena);
    }
};

}  // namespace testing_support
