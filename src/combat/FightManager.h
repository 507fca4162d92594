#pragma once
// One fight: starts and stops it, builds the list of zombies it sends from the level table, deals
// that list out to the doors, keeps the registry of living zombies, reports the level's progress,
// decides when the fight is won, and runs the waves of the bonus arena and of the endless arena.
//
// Every world map, the bonus arena and the endless arena carries its own FightManager (a plain
// component, not a singleton); the one enabled last is the current one (`fightManager` of
// StaticObjs). Doors spawn the zombies; zombies report their death here.

#include <cstdint>
#include <vector>

#include "core/FightControl.h"
#include "core/ZombieType.h"
#include "platform/events/Event.h"
#include "platform/loop/Routine.h"
#include "platform/random/Random.h"
#include "platform/scene/Scene.h"

namespace eng::ui {
class Text;
class Image;
}  // namespace eng::ui

namespace game {

class IntroBridge;

class FightManager : public FightControl {
public:
    using ZombieBatch = std::vector<ZombieObj>;
    using ZombieBatches = std::vector<ZombieBatch>;

    static constexpr float kDoorAskDelay = 0.37f;     // a door asks for its batch this long after the start
    static constexpr float kWinDelay = 1.0f;          // the win comes this long after the last kill
    static constexpr float kBonusWaveDelay = 0.1f;    // a later bonus wave reaches the doors after this
    static constexpr float kPiggyBankDelay = 2.237f;  // the level's gems go to the piggy bank after this
    static constexpr int kBonusLastWave = 9;          // the bonus arena's tenth wave
    static constexpr int kMaxRun = 6;                 // a door gets 0 to 6 zombies per turn of the deal

    // The kill-all's zombies leave the registry this long after it.
    static constexpr float kKillAllClearDelay = 7.0f;

    // ---- set by the designer (and isBonusLevel, isEndless of FightControl) ----
    std::vector<ZombiesLevel> zombiesPerlevel;         // by CurrentLevel - 1 on a map, by bonusLevelWaveNo in an arena
    eng::Handle<eng::Object> bossEnv;                  // shown during boss levels (optional)
    eng::Prefab AiPlayer;                              // template of the AI partner
    eng::Handle<eng::Object> canvas;                   // the arena's own interface
    std::vector<eng::Handle<eng::Object>> countStart;  // the four count-down images of the endless start
    eng::Handle<IntroBridge> introBridge;
    eng::Handle<eng::Object> panelBonusGameplayStates;
    eng::Handle<eng::Object> panelBonusGameResult;
    eng::Handle<eng::ui::Text> txtBonusWaveNo, txtBonusTotKills, txtBonusTotCoins, txtBonusTotGems;
    eng::Handle<eng::ui::Text> txtBonusResWaveNo, txtBonusResTotKills, txtBonusResTotCoins, txtBonusResTotGems;
    eng::Handle<eng::ui::Image> imgFillEndlessWaves;
    eng::Handle<eng::Object> panelEndlessGameOver;
    eng::Handle<eng::ui::Text> txtEndlessUpgrade;

    // ---- run time (and isFight, CurrentLvlTotGems of FightControl) ----
    std::vector<eng::Handle<eng::Object>> currentEnemiesWave;  // zombies of this fight not yet cleared
    int currentEnemies = 0;      // zombies dealt for the fight (or the current bonus wave)
    int currentEnemyDead = 0;    // killed in the fight or the current wave
    int bonusEnemyCount = 0;     // size of the current wave's list
    int bonusLevelWaveNo = 0;    // wave index in the arenas; selects the zombiesPerlevel entry
    int endlessLevelWaveNo = 0;  // the endless wave shown to the player, from 0
    int currentDoors = 0;        // doors registered for this fight
    int doorIndex = 0;           // next batch to hand to a door
    ZombieBatches zList;         // one batch per registered door
    int bonusLvlCoins = 0, bonusLvlGems = 0, bonusLvlKills = 0;
    bool isResultEndless = false;
    bool isQuit = false;
    uint64_t endlessZombieIns = 0;    // the endless spawner routine
    uint64_t corEndlessGameover = 0;  // the endless game-over wait

    // ---- events (and FightStart, FightEnd of FightControl) ----
    // A later bonus wave: one batch per door, by the door's bonusLvlDoorIndex.
    static inline eng::Event<const ZombieBatches&> OnStartBonusLevelWave;

    // ---- operations ----
    // The current fight controller, if one is enabled.
    static FightManager* Current();

    // Refused, with a log line, while the world changes or an arena is left (GameManager).
    void StartFight() override;
    void StopFight(bool isSuccess);
    void StopFightAfterFail() override { StopFight(false); }
    void RegisterDoor() { ++currentDoors; }
    // The next dealt batch, in the order doors ask; empty when every batch was handed out.
    ZombieBatch GetCurrentZombies();
    void AddEnemy(eng::Object* e);
    // Removes the first registry entry equal to e; nothing when it is not registered.
    void RemoveEnemy(eng::Object* e);
    // Counts a kill; true when the dying zombie is the last registered one (never in the endless arena).
    bool OnEnemyDead();
    // 1 - registry size / zombies dealt (0 before anything was dealt).
    float GetLevelProgress() const;
    // Every registered zombie dies as blown up by a trap rocket; 7 s later what was registered at
    // the call (and only that) leaves the registry.
    void KillAllEnemies() override;
    void ClearZombieCurrentArray(bool isForceClear) override;
    void DestroyHiddenDead() override;
    void AddAi();
    void SetBonusLevelUI(int coins, int gems) override;
    void SetEndlessLevelUI(int blueCoin, int gems) override;
    void EndBonusLevel();
    void EndEndlesslevel();
    void EndlessWaveStartAgain();
    void EndlessGameover(bool isRevive);
    void RevivePlayer();
    void Quit() { isQuit = true; }
    // The bonus arena's result, shown instead of the hero's death (PlayerCollision) and after its
    // last wave.
    void ShowResult();

    // The level entry's zombies as single entries, in the order big, lightGreen, normal,
    // yellowCoin, boss, Red, Pink (Gem is never dealt; counts of 0 or less add nothing).
    static ZombieBatch GenerateZombieList(const ZombiesLevel& level);
    // Deals `list` to the batches: from batch 0, each turn a run of 0..6 (drawn from `rng`) goes to
    // the current batch, then the next, wrapping. Each zombie is appended to batches[door] and,
    // when given, to (*wave)[door]. Nothing is dealt when there are no batches.
    static void Deal(const ZombieBatch& list, ZombieBatches& batches, ZombieBatches* wave, eng::Rng& rng);
    // The table entry for the current level or wave; none when the table has no such entry.
    const ZombiesLevel* CurrentLevelEntry() const;
    bool IsBossLevel() const;
    // How many registered zombies are still alive.
    int LiveEnemies() const;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    std::string_view TypeName() const override { return "FightManager"; }

private:
    void ManageZombiesCountFromDoors();
    void ShowResultEndless();
    // The bonus and endless levels' result panel: the run's coins, gems and kills, and its waves.
    void ShowBonusResultPanel(int wavesSurvived);
    void EndlessWaveFinish();
    void EndlessStats();
    void WriteBonusTexts();
    eng::Routine WaveSpawnEndless();
    eng::Routine EndlessGameoverRoutine(bool isRevive);
    void OnWorldFinish(int world);
    void OnStoreOpen();
    void OnStoreClose();
    eng::Subscriptions listening_;
};

}  // namespace game
