// The fight controller: the zombie list and its deal to the doors, the registry, the win one second
// after the last kill, the bonus waves, the endless waves and spawner, game over and results.

#include <gtest/gtest.h>
#include <algorithm>
#include <map>

#include "CombatScene.h"
#include "combat/EndlessLevel.h"
#include "core/SavedKeys.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Widgets.h"
#include "player/PlayerMovements.h"

namespace {

using combat_test::CombatTest;
using game::FightManager;
using game::ZombieObj;
using game::ZombiesLevel;
using game::ZombieType;

int CountOf(const FightManager::ZombieBatch& list, ZombieType t) {
    return int(std::count_if(list.begin(), list.end(), [t](const ZombieObj& z) { return z.zType == t; }));
}

// The bonus and endless result panel's counters, on a canvas of their own, and the gameplay panel
// that the result replaces.
struct ResultPanel {
    eng::Object* gameplay;
    eng::ui::Text *waves, *kills, *coins, *gems;
};
ResultPanel AddResultPanel(eng::Scene& scene, FightManager& f) {
    eng::Object& canvas = eng::ui::CreateCanvas(scene, "ResultCanvas");
    auto text = [&](const char* name) {
        return &eng::ui::CreateWidget(scene, name, &canvas.transform()).AddComponent<eng::ui::Text>();
    };
    ResultPanel p{&scene.CreateObject("Gameplay"), text("Waves"), text("Kills"), text("Coins"), text("Gems")};
    f.panelBonusGameplayStates = p.gameplay;
    f.txtBonusResWaveNo = p.waves;
    f.txtBonusResTotKills = p.kills;
    f.txtBonusResTotCoins = p.coins;
    f.txtBonusResTotGems = p.gems;
    return p;
}

TEST(FightZombieList, OneSingleEntryPerZombieInTheKindsOrderAndGemNeverDealt) {
    ZombiesLevel l;
    l.normal = 2, l.big = 1, l.boss = 1, l.yellowCoin = 1, l.lightGreen = 2, l.Gem = 4, l.Red = 1, l.Pink = 1;
    auto list = FightManager::GenerateZombieList(l);
    std::vector<ZombieType> order;
    for (auto& z : list) {
        EXPECT_EQ(z.count, 1);
        order.push_back(z.zType);
    }
    std::vector<ZombieType> expected{ZombieType::Big,    ZombieType::LightGreen, ZombieType::LightGreen,
                                     ZombieType::Normal, ZombieType::Normal,     ZombieType::YellowCoin,
                                     ZombieType::Boss,   ZombieType::Red,        ZombieType::Pink};
    EXPECT_EQ(order, expected);

    ZombiesLevel odd;
    odd.normal = -3, odd.big = 0, odd.Gem = 9, odd.Pink = 2;
    auto few = FightManager::GenerateZombieList(odd);
    EXPECT_EQ(few.size(), 2u);
    EXPECT_EQ(CountOf(few, ZombieType::Pink), 2);
}

TEST(FightDeal, EveryZombieReachesSomeDoorInRunsOfZeroToSix) {
    // 3 normal and 2 big over two doors, many seeds: all five are dealt, each batch keeps the
    // list's order, and a run never exceeds six.
    ZombiesLevel l;
    l.normal = 3, l.big = 2;
    auto list = FightManager::GenerateZombieList(l);
    std::map<size_t, int> sizesSeen;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        eng::Rng rng(seed);
        FightManager::ZombieBatches batches(2);
        FightManager::Deal(list, batches, nullptr, rng);
        ASSERT_EQ(batches[0].size() + batches[1].size(), 5u) << "seed " << seed;
        EXPECT_EQ(CountOf(batches[0], ZombieType::Big) + CountOf(batches[1], ZombieType::Big), 2);
        ++sizesSeen[batches[0].size()];
    }
    // Door 0 gets anything from nothing to all five over the seeds.
    EXPECT_TRUE(sizesSeen.count(0) && sizesSeen.count(5));

    // A long list over one door: the runs wrap back to it until all are dealt.
    ZombiesLevel many;
    many.normal = 40;
    auto big = FightManager::GenerateZombieList(many);
    eng::Rng rng(7);
    FightManager::ZombieBatches one(1);
    FightManager::Deal(big, one, nullptr, rng);
    EXPECT_EQ(one[0].size(), 40u);
}

TEST(FightDeal, RunsAreDrawnEvenlyFromZeroToSixInOrderAndALaterWaveMirrorsTheDeal) {
    // Twenty zombies of mixed kinds over fifty doors: the first turn round deals them all, so each
    // batch holds one run and the batches, door after door, are the list in its order. The doors
    // already hold an earlier wave's zombie, as zList does when a later bonus wave is dealt.
    const ZombieType kinds[] = {ZombieType::Big, ZombieType::Normal, ZombieType::Red, ZombieType::LightGreen,
                                ZombieType::Pink};
    FightManager::ZombieBatch list;
    for (int i = 0; i < 20; ++i) list.push_back(ZombieObj{1, kinds[i % 5]});
    const ZombieObj earlier{1, ZombieType::Boss};
    std::map<size_t, int> firstRun;
    for (uint64_t seed = 1; seed <= 700; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        eng::Rng rng(seed);
        FightManager::ZombieBatches batches(50, FightManager::ZombieBatch{earlier}), wave(50);
        FightManager::Deal(list, batches, &wave, rng);
        FightManager::ZombieBatch dealt;
        for (size_t d = 0; d < 50; ++d) {
            ASSERT_LE(wave[d].size(), 6u) << "door " << d;
            FightManager::ZombieBatch expected{earlier};
            expected.insert(expected.end(), wave[d].begin(), wave[d].end());
            ASSERT_EQ(batches[d], expected) << "door " << d << ": the wave mirrors what the door got";
            dealt.insert(dealt.end(), wave[d].begin(), wave[d].end());
        }
        ASSERT_EQ(dealt, list);
        ++firstRun[wave[0].size()];
    }
    // Door 0's run is the first draw: each of 0 to 6 about a seventh of the time (100 of 700).
    for (size_t n = 0; n <= 6; ++n) EXPECT_GT(firstRun[n], 60) << "a first run of " << n;
    EXPECT_EQ(firstRun.size(), 7u);

    eng::Rng rng(1);
    FightManager::ZombieBatches none;
    FightManager::Deal(list, none, nullptr, rng);  // no door: nothing dealt, and no endless loop
    EXPECT_TRUE(none.empty());
}

class FightTest : public CombatTest {};

TEST_F(FightTest, DoorsRegisterAtTheStartAndEachTakesTheNextDealtBatch) {
    Build({.levels = {Normals(9)}, .doors = 2});
    Frames(2);
    fight->StartFight();
    EXPECT_TRUE(fight->isFight);
    EXPECT_EQ(fight->currentDoors, 2);
    Frames(1);
    EXPECT_EQ(fight->currentEnemies, 9);
    ASSERT_EQ(fight->zList.size(), 2u);
    EXPECT_EQ(fight->zList[0].size() + fight->zList[1].size(), 9u);
    Seconds(0.4);
    EXPECT_EQ(fight->doorIndex, 2);
    // Registered while still hidden, before they walk out.
    Seconds(0.8);
    EXPECT_EQ(int(fight->currentEnemiesWave.size()), 9);
    Seconds(5);
    EXPECT_EQ(int(LiveZombies().size()), 9);
    for (auto* z : LiveZombies()) {
        EXPECT_TRUE(z->IsInDoor());
        ASSERT_TRUE(z->door);
        EXPECT_EQ(z->DoorId, game::ZombieDoor::IdOf(z->door->gameObject()));
    }
    // A door that asks beyond the dealt batches gets nothing.
    EXPECT_TRUE(fight->GetCurrentZombies().empty());
}

TEST_F(FightTest, TheFightIsWonOneSecondAfterTheLastKillAndTheLevelAdvances) {
    Build({.levels = {Normals(3), Normals(4)}, .doors = 2});
    Frames(2);
    int ends = 0, wins = 0;
    uint64_t l = FightManager::FightEnd.Add([&](bool won) {
        ++ends;
        wins += won;
        EXPECT_TRUE(fight->isFight);  // handlers still see the fight running
    });
    StartAndLetOut();
    auto live = LiveZombies();
    ASSERT_EQ(live.size(), 3u);
    live[0]->Dead(game::BulletProvider::Player, game::WeaponType::Rifle, false);
    EXPECT_NEAR(fight->GetLevelProgress(), 1.0f / 3.0f, 1e-5);
    live[1]->Dead(game::BulletProvider::Player, game::WeaponType::Rifle, false);
    Seconds(2);
    EXPECT_TRUE(fight->isFight);
    live[2]->Dead(game::BulletProvider::Player, game::WeaponType::Rifle, false);
    EXPECT_TRUE(fight->currentEnemiesWave.empty());
    Seconds(0.9);
    EXPECT_TRUE(fight->isFight);
    Seconds(0.2);
    EXPECT_FALSE(fight->isFight);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(game::keys::CurrentLevel.Get(), 2);
    EXPECT_EQ(game::keys::CurrentLevelTotal.Get(), 2);
    FightManager::FightEnd.Remove(l);
}

TEST_F(FightTest, ANewZombieRegisteredWithinTheSecondPutsTheWinOff) {
    Build({.levels = {Normals(1)}, .doors = 1});
    Frames(2);
    StartAndLetOut();
    auto live = LiveZombies();
    ASSERT_EQ(live.size(), 1u);
    live[0]->Dead(game::BulletProvider::Player, game::WeaponType::Rifle, false);
    Seconds(0.5);
    game::Zombie& late = Spawn(ZombieType::Normal);
    Seconds(1.0);
    EXPECT_TRUE(fight->isFight);
    late.Dead(game::BulletProvider::Player, game::WeaponType::Rifle, false);
    Seconds(1.1);
    EXPECT_FALSE(fight->isFight);
}

TEST_F(FightTest, RemovingAnUnregisteredZombieChangesNothingAndProgressCountsTheDyingOne) {
    Build({.levels = {Normals(4)}, .doors = 1});
    Frames(2);
    StartAndLetOut();
    ASSERT_EQ(fight->currentEnemiesWave.size(), 4u);
    eng::Object& stranger = scene.CreateObject("ZombieStranger");
    fight->RemoveEnemy(&stranger);
    fight->RemoveEnemy(nullptr);
    EXPECT_EQ(fight->currentEnemiesWave.size(), 4u);
    // Adding the same zombie twice and removing it once leaves one entry.
    eng::Object* first = fight->currentEnemiesWave[0].get();
    fight->AddEnemy(first);
    fight->RemoveEnemy(first);
    EXPECT_EQ(fight->currentEnemiesWave.size(), 4u);
    EXPECT_EQ(std::count(fight->currentEnemiesWave.begin(), fight->currentEnemiesWave.end(), first), 1);
}

TEST_F(FightTest, KillAllBlowsUpEveryRegisteredZombieAndTheFightIsWon) {
    Build({.levels = {Normals(8)}, .doors = 2});
    Frames(2);
    int kills = 0;
    uint64_t l = game::Zombie::OnZombieKill.Add([&](game::BulletProvider b, game::WeaponType w, ZombieType, bool) {
        EXPECT_EQ(b, game::BulletProvider::Traps);
        EXPECT_EQ(w, game::WeaponType::RocketLauncher);
        ++kills;
    });
    // Some still hidden behind their doors: they never come out.
    fight->StartFight();
    Seconds(1.2);
    fight->KillAllEnemies();
    EXPECT_EQ(kills, 8);
    EXPECT_TRUE(fight->currentEnemiesWave.empty());
    Seconds(1.1);
    EXPECT_FALSE(fight->isFight);
    Seconds(6);
    EXPECT_TRUE(AllZombies().empty());
    game::Zombie::OnZombieKill.Remove(l);
}

TEST_F(FightTest, AFightStartedAfterAKillAllKeepsItsZombiesAndIsWon) {
    Build({.levels = {Normals(3), Normals(2)}, .doors = 1});
    Frames(2);
    StartAndLetOut();
    fight->KillAllEnemies();
    Seconds(1.1);
    ASSERT_FALSE(fight->isFight);
    ASSERT_EQ(game::keys::CurrentLevel.Get(), 2);

    // Two seconds after the kill-all the next fight starts; its 7 s mark passes during it.
    Seconds(0.9);
    StartAndLetOut();
    ASSERT_EQ(LiveZombies().size(), 2u);
    Seconds(2.5);
    EXPECT_EQ(fight->currentEnemiesWave.size(), 2u) << "the kill-all's clear leaves this fight's zombies";
    KillAll();
    Seconds(1.1);
    EXPECT_FALSE(fight->isFight);
    EXPECT_EQ(game::keys::CurrentLevel.Get(), 3) << "the second fight is won";
}

TEST_F(FightTest, ClearingDestroysTheDeadAndForceClearingEveryActiveZombie) {
    Build({.levels = {Normals(4)}, .doors = 1});
    Frames(2);
    StartAndLetOut();
    auto live = LiveZombies();
    ASSERT_EQ(live.size(), 4u);
    // Dead but still registered (as the intro's zombies stay).
    live[0]->IsDead = true;
    fight->ClearZombieCurrentArray(false);
    Frames(1);
    EXPECT_TRUE(fight->currentEnemiesWave.empty());
    EXPECT_EQ(AllZombies().size(), 3u);  // the living stay in the scene
    fight->ClearZombieCurrentArray(true);
    Frames(1);
    EXPECT_TRUE(AllZombies().empty());
    // Once Quit is set nothing is cleared any more.
    game::Zombie& z = Spawn(ZombieType::Normal);
    fight->Quit();
    fight->ClearZombieCurrentArray(true);
    Frames(1);
    EXPECT_EQ(AllZombies().size(), 1u);
    EXPECT_FALSE(z.IsDead);
}

TEST_F(FightTest, TheLevelsGemsReachThePiggyBankAfterAFailedFightToo) {
    Build({.levels = {Normals(2)}, .doors = 1});
    Frames(2);
    StartAndLetOut();
    fight->CurrentLvlTotGems = 5;
    gm->LevelRetry();  // the retry: the fight stops as failed
    EXPECT_FALSE(fight->isFight);
    EXPECT_TRUE(AllZombies().empty() || LiveZombies().empty());
    Seconds(2.1);
    EXPECT_EQ(game::keys::TotGemsPiggy.Get(), 0);
    fight->StartFight();  // the player tries again at once
    Seconds(0.3);
    EXPECT_EQ(game::keys::TotGemsPiggy.Get(), 5);
    EXPECT_EQ(game::keys::CurrentLevel.Get(), 1);
}

TEST_F(FightTest, TheLastZombiesGemsReachThePiggyBankUpToTheMark) {
    Build({.levels = {Normals(1)}, .doors = 1});
    Frames(2);
    StartAndLetOut();
    const int gemsBefore = game::keys::CurrentGem.Get();
    auto live = LiveZombies();
    ASSERT_EQ(live.size(), 1u);
    // The last zombie drops its gems; they are picked up about when the win comes, 1 s later.
    live[0]->Dead(game::BulletProvider::Player, game::WeaponType::Rifle, false);
    Seconds(1.1);
    ASSERT_FALSE(fight->isFight);
    Seconds(2.237 - 0.2);  // 0.1 s before the mark
    const int picked = game::keys::CurrentGem.Get() - gemsBefore;
    ASSERT_GE(picked, 3);
    EXPECT_EQ(game::keys::TotGemsPiggy.Get(), 0) << "paid at the mark, not before";
    Seconds(0.15);
    EXPECT_EQ(game::keys::TotGemsPiggy.Get(), picked) << "every gem of the level";

    // A gem picked up after the mark belongs to no level.
    eng::Object* gem = pools->coinGem->GetBullet(true, true);
    gem->transform().SetPosition({0, 0, 0});
    Seconds(1.5);
    EXPECT_EQ(game::keys::CurrentGem.Get() - gemsBefore, picked + 1);
    EXPECT_EQ(game::keys::TotGemsPiggy.Get(), picked);
}

TEST_F(FightTest, ThePiggyBankHoldsAtMostThreeHundredGems) {
    Build({.levels = {Normals(1)}, .doors = 1});
    Frames(2);
    game::keys::TotGemsPiggy.Set(298);
    StartAndLetOut();
    fight->CurrentLvlTotGems = 5;
    fight->StopFight(false);
    Seconds(2.3);
    EXPECT_EQ(game::keys::TotGemsPiggy.Get(), 300);
}

TEST_F(FightTest, AFailedFightLetsNoHiddenZombieLooseAfterwards) {
    Build({.levels = {Normals(12)}, .doors = 1});
    Frames(2);
    fight->StartFight();
    Seconds(1.5);  // a few are out, most still hidden
    int out = int(LiveZombies().size());
    ASSERT_LT(out, 12);
    fight->StopFightAfterFail();
    Seconds(6);
    EXPECT_EQ(int(LiveZombies().size()), out);
    for (auto* z : AllZombies()) EXPECT_TRUE(z->gameObject().activeSelf());
}

TEST_F(FightTest, ABossLevelShowsItsDecorationAndTheEnemyFog) {
    std::vector<ZombiesLevel> levels(10, Normals(1));
    Build({.levels = levels, .doors = 1});
    eng::Object& env = scene.CreateObject("BossEnv");
    fight->bossEnv = &env;
    Frames(2);
    EXPECT_FALSE(env.activeSelf());
    game::keys::CurrentLevel.Set(10);
    fight->StartFight();
    EXPECT_TRUE(env.activeSelf());
    EXPECT_TRUE(eng::RenderSettings::fog());
    fight->StopFight(false);
    EXPECT_FALSE(env.activeSelf());
    EXPECT_FALSE(eng::RenderSettings::fog());
    game::keys::CurrentLevel.Set(9);
    fight->StartFight();
    EXPECT_FALSE(env.activeSelf());
    EXPECT_FALSE(eng::RenderSettings::fog());
}

TEST_F(FightTest, ALevelMissingFromTheTableEndsItsFightAsFailedAndSaysSo) {
    Build({.levels = {Normals(2)}, .doors = 2});
    Frames(2);
    game::keys::CurrentLevel.Set(7);
    std::vector<bool> ends;
    uint64_t l = FightManager::FightEnd.Add([&](bool won) { ends.push_back(won); });
    eng::LogCapture log;
    fight->StartFight();
    Frames(1);
    FightManager::FightEnd.Remove(l);
    EXPECT_FALSE(fight->isFight) << "no zombie would ever come to end it";
    EXPECT_EQ(ends, std::vector<bool>{false});
    EXPECT_EQ(game::keys::CurrentLevel.Get(), 7) << "the level does not advance";
    EXPECT_TRUE(log.Contains("no zombie table entry for level 7"));
    Seconds(2);
    EXPECT_TRUE(AllZombies().empty());
    // A level the table has is fought as usual afterwards.
    game::keys::CurrentLevel.Set(1);
    StartAndLetOut();
    EXPECT_EQ(LiveZombies().size(), 2u);
    EXPECT_TRUE(fight->isFight);
}

TEST_F(FightTest, ABonusWaveMissingFromTheTableEndsTheFightWithItsResult) {
    // The arena's table holds only its first wave: the second has nothing to deal.
    Build({.levels = {Normals(3)}, .doors = 2, .isBonusLevel = true});
    Frames(2);
    eng::Object& result = scene.CreateObject("Result");
    result.SetActive(false);
    fight->panelBonusGameResult = &result;
    StartAndLetOut(3);
    auto live = LiveZombies();
    ASSERT_EQ(live.size(), 3u);
    eng::LogCapture log;
    live[0]->Dead(game::BulletProvider::Player, game::WeaponType::Rifle, false);
    live[1]->Dead(game::BulletProvider::Player, game::WeaponType::Rifle, false);
    Frames(2);
    EXPECT_TRUE(log.Contains("no zombie table entry for wave 1"));
    EXPECT_FALSE(fight->isFight) << "no zombie would ever come to end it";
    EXPECT_TRUE(result.activeSelf()) << "its result leads out of the arena";
    EXPECT_EQ(game::keys::CurrentLevel.Get(), 1);
}

class BonusWaveTest : public CombatTest {
protected:
    void SetUp() override {
        std::vector<ZombiesLevel> waves(10, Normals(3));
        Build({.levels = waves, .doors = 2, .isBonusLevel = true});
        Frames(2);
        heard = FightManager::OnStartBonusLevelWave.Add([this](const FightManager::ZombieBatches& w) {
            ++waves_;
            size_t n = 0;
            for (auto& b : w) n += b.size();
            lastWaveSize = n;
        });
    }
    void TearDown() override { FightManager::OnStartBonusLevelWave.Remove(heard); }
    uint64_t heard = 0;
    int waves_ = 0;
    size_t lastWaveSize = 0;
};

TEST_F(BonusWaveTest, TheNextWaveComesWhenTwoThirdsOfTheWaveAreDead) {
    StartAndLetOut(3);
    // The gates stand open for the whole bonus fight.
    for (auto* d : doorList) EXPECT_TRUE(d->isBroken);
    auto live = LiveZombies();
    ASSERT_EQ(live.size(), 3u);
    live[0]->Dead(game::BulletProvider::Player, game::WeaponType::Rifle, false);
    EXPECT_EQ(fight->bonusLevelWaveNo, 0);  // 1.5 x 1 < 3
    live[1]->Dead(game::BulletProvider::Player, game::WeaponType::Rifle, false);
    EXPECT_EQ(fight->bonusLevelWaveNo, 1);  // 1.5 x 2 >= 3
    EXPECT_EQ(fight->currentEnemyDead, 0);
    EXPECT_EQ(fight->bonusLvlKills, 2);
    Frames(1);  // dealt on the next frame
    EXPECT_EQ(fight->bonusEnemyCount, 3);
    EXPECT_EQ(waves_, 0);
    Seconds(0.12);
    EXPECT_EQ(waves_, 1);
    EXPECT_EQ(lastWaveSize, 3u);
    Seconds(3);
    EXPECT_EQ(LiveZombies().size(), 4u);  // the one left of wave 1 and wave 2's three
    EXPECT_TRUE(fight->isFight);
}

TEST_F(BonusWaveTest, TheTenthWaveEndsTheFightWithItsResult) {
    eng::Object& result = scene.CreateObject("Result");
    result.SetActive(false);
    fight->panelBonusGameResult = &result;
    StartAndLetOut(3);
    fight->bonusLevelWaveNo = FightManager::kBonusLastWave;
    auto live = LiveZombies();
    ASSERT_EQ(live.size(), 3u);
    live[0]->Dead(game::BulletProvider::Player, game::WeaponType::Rifle, false);
    live[1]->Dead(game::BulletProvider::Player, game::WeaponType::Rifle, false);
    Seconds(1.5);
    EXPECT_TRUE(fight->isFight);  // two registered when the second died
    live[2]->Dead(game::BulletProvider::Player, game::WeaponType::Rifle, false);
    Seconds(0.9);
    EXPECT_TRUE(fight->isFight);
    Seconds(0.2);
    EXPECT_FALSE(fight->isFight);
    EXPECT_TRUE(result.activeSelf());
    EXPECT_EQ(fight->bonusLvlKills, 3);
    EXPECT_EQ(game::keys::CurrentLevel.Get(), 2);  // a won bonus fight advances the level
}

TEST_F(BonusWaveTest, TheResultCountsTheRunsKillsAndTheWavesSurvived) {
    ResultPanel panel = AddResultPanel(scene, *fight);
    StartAndLetOut(3);
    fight->bonusLevelWaveNo = FightManager::kBonusLastWave;
    for (auto* z : LiveZombies()) z->Dead(game::BulletProvider::Player, game::WeaponType::Rifle, false);
    Seconds(1.2);
    ASSERT_FALSE(fight->isFight);
    EXPECT_FALSE(panel.gameplay->activeSelf());
    EXPECT_EQ(panel.waves->text(), "10 Waves Survived");
    EXPECT_EQ(panel.kills->text(), "3");
    // Its coins and gems depend on which drops have landed by then; the endless result checks them.
    EXPECT_FALSE(panel.coins->text().empty());
    EXPECT_FALSE(panel.gems->text().empty());
}

class EndlessTest : public CombatTest {
protected:
    void SetUp() override {
        std::vector<ZombiesLevel> waves;
        for (int i = 0; i < 10; ++i) waves.push_back(Normals(i + 1));
        Build({.levels = waves, .doors = 0, .isEndless = true});
        for (int i = 0; i < 4; ++i) {
            eng::Object& img = scene.CreateObject("Count" + std::to_string(i));
            countdown.push_back(&img);
            fight->countStart.emplace_back(&img);
        }
        eng::Object& canvas = eng::ui::CreateCanvas(scene, "EndlessCanvas");
        eng::Object& t = eng::ui::CreateWidget(scene, "Upgrade", &canvas.transform());
        upgrade = &t.AddComponent<eng::ui::Text>();
        fight->txtEndlessUpgrade = upgrade;
        gm->isEndless = true;
        Frames(2);
    }
    std::vector<eng::Object*> countdown;
    eng::ui::Text* upgrade = nullptr;
};

TEST_F(EndlessTest, TheCountDownThenOneZombieAtATimeAndThePanelWhenTheWaveIsDead) {
    auto* pm = static_cast<game::PlayerMovements*>(so->playerMovement.get());
    ASSERT_TRUE(pm);
    EXPECT_FALSE(pm->isMove);  // held until the count-down ends
    fight->StartFight();
    EXPECT_TRUE(countdown[0]->activeSelf());
    Seconds(0.6);
    EXPECT_FALSE(countdown[0]->activeSelf());
    EXPECT_TRUE(countdown[1]->activeSelf());
    Seconds(1.2);
    EXPECT_TRUE(countdown[3]->activeSelf());
    Seconds(0.6);
    for (auto* c : countdown) EXPECT_FALSE(c->activeSelf());
    EXPECT_TRUE(pm->isMove);
    EXPECT_TRUE(LiveZombies().empty());
    Seconds(1.2);
    EXPECT_EQ(fight->bonusEnemyCount, 1);
    ASSERT_EQ(LiveZombies().size(), 1u);
    game::Zombie* z = LiveZombies()[0];
    EXPECT_TRUE(z->EndlessMode());
    EXPECT_FALSE(z->IsInDoor());
    EXPECT_EQ(fight->currentEnemiesWave.size(), 1u);
    // Endless kills never report a last zombie and never win the fight.
    EXPECT_FALSE(fight->OnEnemyDead());
    EXPECT_EQ(upgrade->text(), "Wave 1 Complete");
    Seconds(2);
    EXPECT_TRUE(fight->isFight);
}

TEST_F(EndlessTest, WavesFollowTheTableThenRepeatFiveToNineWithTheEnemyFogEveryFifth) {
    fight->StartFight();
    struct Step {
        int tableIndex;  // bonusLevelWaveNo after the step
        int shown;       // endlessLevelWaveNo after the step
        bool enemyFog;
    };
    const Step steps[] = {{1, 1, false},  {2, 2, false},  {3, 3, false},  {4, 4, true},  {5, 5, false},
                          {6, 6, false},  {7, 7, false},  {8, 8, false},  {9, 9, true},  {5, 10, false},
                          {6, 11, false}, {7, 12, false}, {8, 13, false}, {9, 14, true}, {5, 15, false}};
    for (const Step& s : steps) {
        fight->EndlessWaveStartAgain();
        EXPECT_EQ(fight->bonusLevelWaveNo, s.tableIndex) << "shown wave " << s.shown + 1;
        EXPECT_EQ(fight->endlessLevelWaveNo, s.shown);
        EXPECT_EQ(fight->currentEnemyDead, 0);
        EXPECT_TRUE(eng::RenderSettings::fog());
        EXPECT_EQ(eng::RenderSettings::fogColor() == so->fogColorEnemy, s.enemyFog) << "shown wave " << s.shown + 1;
    }
}

// A second run starts at the first wave for everything that reads it as the arena shows or hears its
// start (the state, the interface, a recorder), not at the wave the last run ended on.
TEST_F(EndlessTest, ASecondRunStartsFromTheFirstWaveForThoseWhoHearItsStart) {
    fight->StartFight();
    Seconds(3);
    for (int i = 0; i < 6; ++i) fight->EndlessWaveStartAgain();
    fight->EndlessGameover(false);
    ASSERT_FALSE(fight->isFight);
    int heardWave = -1;
    // The arena is left and entered again: its count is back at the first wave before any start.
    fight->gameObject().SetActive(false);
    fight->gameObject().SetActive(true);
    EXPECT_EQ(fight->endlessLevelWaveNo, 0) << "entering the arena again";
    const uint64_t id = game::FightManager::FightStart.Add([&](bool) { heardWave = fight->endlessLevelWaveNo; });
    fight->isResultEndless = false;
    fight->StartFight();
    game::FightManager::FightStart.Remove(id);
    EXPECT_EQ(heardWave, 0);
    EXPECT_EQ(fight->endlessLevelWaveNo, 0);
}

TEST_F(EndlessTest, GameOverShowsTheReviveOfferThenTheResultUnlessTheHeroRevives) {
    eng::Object& offer = scene.CreateObject("Offer");
    offer.SetActive(false);
    fight->panelEndlessGameOver = &offer;
    fight->StartFight();
    Seconds(3);
    fight->EndlessGameover(true);
    EXPECT_TRUE(offer.activeSelf());
    Seconds(3.0);
    EXPECT_TRUE(fight->isFight);
    Seconds(0.2);
    EXPECT_FALSE(offer.activeSelf());
    EXPECT_TRUE(fight->isResultEndless);
    EXPECT_FALSE(fight->isFight);
    EXPECT_TRUE(AllZombies().empty() || LiveZombies().empty());
    EXPECT_EQ(game::keys::CurrentLevel.Get(), 1);  // the endless mode never moves the level

    fight->isResultEndless = false;
    fight->StartFight();
    Seconds(3);
    fight->EndlessGameover(true);
    Seconds(1);
    fight->RevivePlayer();
    EXPECT_FALSE(offer.activeSelf());
    Seconds(3);
    EXPECT_FALSE(fight->isResultEndless);
    EXPECT_TRUE(fight->isFight);
}

TEST_F(EndlessTest, TheResultCountsTheWavesShownToThePlayer) {
    ResultPanel panel = AddResultPanel(scene, *fight);
    fight->StartFight();
    Seconds(3);
    fight->EndlessWaveStartAgain();
    fight->EndlessWaveStartAgain();
    fight->bonusLvlKills = 12;
    fight->bonusLvlCoins = 40;
    fight->bonusLvlGems = 7;
    fight->EndlessGameover(false);  // no revive offer: the result at once
    EXPECT_TRUE(fight->isResultEndless);
    EXPECT_FALSE(panel.gameplay->activeSelf());
    EXPECT_EQ(panel.waves->text(), "3 Waves Survived");
    EXPECT_EQ(panel.kills->text(), "12");
    EXPECT_EQ(panel.coins->text(), "40");
    EXPECT_EQ(panel.gems->text(), "7");
}

// An endless wave that deals nothing (an empty entry, or none at all) is complete at once: its
// panel comes and the next wave can be called, instead of a wave no kill would ever finish.
TEST_F(EndlessTest, AWaveThatDealsNoZombieIsCompleteAtOnce) {
    struct Case {
        const char* what;
        bool truncate;  // else wave 1's entry is empty
    };
    const std::vector<ZombiesLevel> table = fight->zombiesPerlevel;  // wave n deals n + 1
    for (const Case& c : {Case{"an empty entry", false}, Case{"no entry", true}}) {
        SCOPED_TRACE(c.what);
        fight->zombiesPerlevel = table;
        if (c.truncate)
            fight->zombiesPerlevel.resize(1);
        else
            fight->zombiesPerlevel[1] = ZombiesLevel{};
        fight->StartFight();
        Seconds(3);
        ASSERT_EQ(fight->bonusEnemyCount, 1);
        eng::LogCapture log;
        fight->EndlessWaveStartAgain();
        Seconds(0.6);
        EXPECT_TRUE(log.Contains("endless wave 1 deals no zombie; the wave is complete"));
        EXPECT_EQ(upgrade->text(), "Wave 2 Complete");
        EXPECT_TRUE(fight->isFight);
        EXPECT_EQ(fight->bonusEnemyCount, 0);
        fight->zombiesPerlevel = table;
        fight->EndlessWaveStartAgain();
        Seconds(1.5);
        EXPECT_EQ(fight->bonusEnemyCount, 3) << "the next wave comes as usual";
        fight->EndlessGameover(false);
        fight->isResultEndless = false;
        Frames(2);
    }
}

}  // namespace
