#pragma once
// The player's place in the game: which world is played, which of the five maps is shown, which
// level comes next, and whether the bonus arena or the endless arena is running. Switches between
// the maps and the arenas, advances levels and worlds when a fight is won, resets the base at the
// start of each world, and holds the flags of the two aids (the AI partner and the tank).

#include <functional>
#include <string>
#include <vector>

#include "core/MonoSingleton.h"
#include "core/SavedKeys.h"
#include "platform/events/Event.h"
#include "platform/render/Material.h"
#include "platform/scene/Handle.h"

namespace eng {
class ShapeRenderer;
}

namespace game {

class GameManager : public MonoSingleton<GameManager> {
public:
    static constexpr int kMapCount = 5;

    // ---- stored progress (read from the store on every get, written and flushed on every set) ----
    int CurrentWorld() const { return keys::CurrentWorld.Get(); }
    // Raises OnWorldFinish with the new value, then stores it.
    void SetCurrentWorld(int value);
    // The map in use, 1 to 5. A stored value outside that range (an old or edited save) reads as 1.
    int CurrentWorldIndex() const;
    void SetCurrentWorldIndex(int value) { keys::CurrentWorldIndex.Set(value); }
    int CurrentLevel() const { return keys::CurrentLevel.Get(); }
    void SetCurrentLevel(int value) { keys::CurrentLevel.Set(value); }
    int CurrentLevelTotal() const { return keys::CurrentLevelTotal.Get(); }
    void SetCurrentLevelTotal(int value) { keys::CurrentLevelTotal.Set(value); }
    // The bonus level is offered before the next fight.
    bool isBonusLevel() const { return keys::isBonusLevel.Get(); }
    void SetIsBonusLevel(bool value) { keys::isBonusLevel.Set(value); }
    bool isIntroCompleted() const { return keys::isIntroCompleted.Get(); }
    void SetIsIntroCompleted(bool value) { keys::isIntroCompleted.Set(value); }

    // ---- set by the designer ----
    std::vector<eng::Handle<eng::Object>> worldsLvl;  // the five maps; map n is element n - 1
    eng::Handle<eng::Object> bonusLvl;
    eng::Handle<eng::Object> endlessLvl;
    std::vector<eng::Handle<eng::Object>> envEndless;  // the three looks of the endless arena
    std::vector<eng::MaterialRef> mattFloorEndless;    // the floor of each look, same order
    eng::Handle<eng::ShapeRenderer> endlessFloor;
    eng::Handle<eng::Object> logo;  // the logo image; its parent is the logo panel
    eng::Handle<eng::Object> logo2;
    eng::Handle<eng::Object> btnDebugNextWorld, btnDebugKIllAll;
    bool isDebug = false;
    bool isTesting = false;
    int testingWorldNo = 1;
    int testingLevelNo = 1;
    bool isLastLevelFail = false;

    // ---- run time ----
    bool isAiPlayer = false;
    bool isTank = true;  // until enabled: the game never starts in the tank
    bool isEndless = false;
    WorldResetKeys unlockAreasKeys;  // stored keys to delete at the next world
    int endlessWorldRandomId = 0;
    bool IsNewWorld = false;  // true for 0.15 s after a new world starts

    // ---- events ----
    static inline eng::Event<> OnLevelFinish;
    static inline eng::Event<> OnTestResources;     // debug: the test balances are due (world 1, level 5)
    static inline eng::Event<int> OnWorldFinish;    // the new CurrentWorld
    static inline eng::Event<bool> OnPlayerRevive;  // isExplosion

    // ---- operations ----
    void OnLevelStart();
    void SetLevelProgress(float p);
    void OnLevelCompleted();
    void OnLevelFailed();
    void LevelRetry();
    void Playerrevive(bool isExplosion);
    void NextWorld(bool isDebug);
    void CleanAndActiveNewWorld();
    // Both arena entries are refused, with a log line, while IsPlaceChanging() or during a fight.
    void StartBonusLevel();
    void EndBonusLevel();
    void StartEndless();
    void EndEndlessLevel();
    void SetFog(bool isEndless, bool isFog);
    void TankSelect();
    void TankDestroy();
    // A skin was chosen in the store while in the tank.
    void OnLeaveTank();
    void RemoveAiPlayer();
    void OnAiPlayerDead(eng::Object* ai, float t);
    int GetRandomIndex(const std::string& categoryName, int childCount, const std::string& objName);
    void ClearMemory();
    void DebugNextWorld();
    void DebugKillThemAll();

    // The last level of a map (10, 20 or 30); 0 for a map outside 1..5.
    static int LastLevelOfMap(int map);
    // The highest world counter a map can show: 12 on map 5 (the counter is capped to 11 on the way
    // to map 4 and counts one more on map 5), 11 elsewhere.
    static int LastWorldOnMap(int map);
    // The map or arena object active now, if any.
    eng::Object* ActivePlace() const;
    // A world change (from the win that starts it to its three-second clear), the way into the
    // endless arena (until the arena is shown) or a return from an arena (until the map's interface
    // is back) is under way: no fight may start.
    bool IsPlaceChanging() const { return isWorldChanging_ || isEndlessEntering_ || isArenaReturning_; }
    // How many times ClearMemory's delayed step ran (it destroys the zombies that died hidden).
    int memoryClears() const { return memoryClears_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    std::string_view TypeName() const override { return "GameManager"; }

private:
    eng::Subscriptions listening_;
    eng::Object* Map(int index) const;  // map `index` (1..5), or none
    void DeactivateAllMaps();
    void ActivateMap(int index);
    void ClearZombies(bool isForceClear);
    void ReturnAfterArena();
    // True, with a log line naming `what`, while a place change is under way or a fight runs.
    bool RefuseArenaEntry(const char* what) const;
    // Clears the zombies, hides the start-fight button and runs `change` after `delay`; the change
    // counts as under way until CleanAndActiveNewWorld's last clear.
    void ScheduleWorldChange(float delay, std::function<void()> change);
    // A stored level outside the map's levels, from a save written before its world change ran.
    void RepairStoredLevel();
    // A stored world counter outside what the maps can show (an old or edited save).
    void RepairStoredWorld();
    int memoryClears_ = 0;
    bool isWorldChanging_ = false;
    bool isArenaReturning_ = false;
    bool isEndlessEntering_ = false;
};

}  // namespace game
