/*
 * Builds a small game scene in SetUp and keeps pointers to its parts for the tests. Two hooks let
 * a derived fixture change it: BeforeBuild runs before the first object is made, Configure while
 * the GameManager is being set up, after its places are filled in. One BuildScope covers the whole
 * construction, so the components wake with their references in place. After that, tests compare
 * Fight, CurrentFight and ActiveMap to see which place the game has moved to.
 */
#pragma once
// A game scene reduced to what the progression touches: the managers, five maps and the two arenas,
// each with its own fight controller (and no doors, so a fight deals nothing until a test adds some).

#include <array>

#include "combat/FightManager.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/ui/Services.h"
#include "store/StoreSkin.h"
#include "support/EngineFixture.h"
#include "ui/SoundManager.h"
#include "ui/UiManager.h"

namespace flow_test {

class FlowTest : public testing_support::EngineTest {
protected:
    // Stored progress to start from, written before the scene wakes.
    virtual void BeforeBuild() {}

    void SetUp() override {
        eng::InstallHeadlessServices(engine);
        BeforeBuild();
        eng::Scene::BuildScope build(scene);
        eng::Object& managers = scene.CreateObject("Managers");
        registry = &managers.AddComponent<game::StaticObjs>();
        ui = &managers.AddComponent<game::UiManager>();
        managers.AddComponent<game::StoreSkin>();
        managers.AddComponent<game::SoundManager>();
        eng::Object& root = scene.CreateObject("Game");
        for (int i = 0; i < 5; ++i) {
            // The level counts come to 10, 20, 20, 20 and 30 for maps 1 to 5, which match the last
            // levels the progression tests use.
            maps[size_t(i)] =
                MakePlace("World_" + std::to_string(i + 1), root, false, false, 10 + (i > 0) * 10 + (i == 4) * 10);
            // Map 1 is shown here whatever the save says; the stored map is shown once the game
            // has started.
            maps[size_t(i)]->SetActive(i == 0);
        }
        bonus = MakePlace("BonusLevel", root, true, false, 10);
        bonus->SetActive(false);
        endless = MakePlace("EndlessLevel", root, false, true, 10);
        endless->SetActive(false);
        for (int i = 0; i < 3; ++i) {
            eng::Object& look = scene.CreateObject("EndlessLook_" + std::to_string(i), &endless->transform());
            looks[size_t(i)] = &look;
        }
        gm = &managers.AddComponentWith<game::GameManager>([&](game::GameManager& g) {
            for (auto* m : maps) g.worldsLvl.push_back(m);
            g.bonusLvl = bonus;
            g.endlessLvl = endless;
            for (auto* l : looks) g.envEndless.push_back(l);
            Configure(g);
        });
    }
    virtual void Configure(game::GameManager&) {}

    eng::Object* MakePlace(const std::string& name, eng::Object& parent, bool isBonus, bool isEndless, int levels) {
        eng::Object& place = scene.CreateObject(name, &parent.transform());
        eng::Object& fight = scene.CreateObject("FightManager", &place.transform());
        fight.AddComponentWith<game::FightManager>([&](game::FightManager& f) {
            f.isBonusLevel = isBonus;
            f.isEndless = isEndless;
            f.zombiesPerlevel.assign(size_t(levels), game::ZombiesLevel{});
        });
        return &place;
    }

    game::FightManager* Fight(eng::Object* place) const {
        // `true` includes inactive objects, without which the controller of a hidden map would not
        // be found.
        return place->GetComponentInChildren<game::FightManager>(true);
    }
    game::FightManager* CurrentFight() const { return game::FightManager::Current(); }
    int ActiveMap() const {
        int active = 0;
        // The first map found gives its number; a second one turns the result into -1, which a
        // third leaves as it is, since -1 counts as true as well.
        for (int i = 0; i < 5; ++i)
            if (maps[size_t(i)]->activeSelf()) active = active ? -1 : i + 1;
        return active;  // -1 when more than one is shown
    }

    game::GameManager* gm = nullptr;
    game::StaticObjs* registry = nullptr;
    game::UiManager* ui = nullptr;
    std::array<eng::Object*, 5> maps{};
    std::array<eng::Object*, 3> looks{};
    eng::Object* bonus = nullptr;
    eng::Object* endless = nullptr;
};

}  // namespace flow_test
