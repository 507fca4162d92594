#include "flow/GameManager.h"

#include <algorithm>

#include "core/ExtensionMethods.h"
#include "core/FightControl.h"
#include "core/HealthControl.h"
#include "core/StaticObjs.h"
#include "platform/Engine.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/random/Random.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Shape.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Controls.h"
#include "store/StoreSkin.h"
#include "ui/BrioGameEvents.h"
#include "ui/SoundManager.h"
#include "ui/UiManager.h"

namespace game {

namespace {

bool IsBonusOfferLevel(int level) { return level == 5 || level == 15 || level == 25; }

FightControl* CurrentFight() { return StaticObjs::instance()->fightManager.get(); }

// The fight controller of an arena object, or the current one when the arena carries none.
FightControl* FightOf(const eng::Handle<eng::Object>& place) {
    if (place)
        if (auto* fm = place->GetComponentInChildren<FightControl>()) return fm;
    return CurrentFight();
}

}  // namespace

// ---- stored progress ----

void GameManager::SetCurrentWorld(int value) {
    OnWorldFinish.Raise(value);
    UiManager::worldFinished.Raise(value);
    keys::CurrentWorld.Set(value);
}

int GameManager::CurrentWorldIndex() const {
    int stored = keys::CurrentWorldIndex.Get();
    if (stored >= 1 && stored <= kMapCount) return stored;
    // An old or edited save: the maps are looked up by this index, so it must not leave 1..5.
    static uint64_t loggedRun = 0;
    static int loggedValue = 0;
    if (loggedRun != eng::Engine::CurrentRunId() || loggedValue != stored) {
        loggedRun = eng::Engine::CurrentRunId();
        loggedValue = stored;
        eng::Log::Warning("CurrentWorldIndex " + std::to_string(stored) + " is not a map (1 to 5); map 1 is used");
    }
    return 1;
}

int GameManager::LastLevelOfMap(int map) {
    if (map == 1) return 10;
    if (map >= 2 && map <= 4) return 20;
    if (map == 5) return 30;
    return 0;
}

int GameManager::LastWorldOnMap(int map) { return map == kMapCount ? 12 : 11; }

// ---- start-up ----

void GameManager::Awake() {
    MonoSingleton<GameManager>::Awake();
    eng::Time::SetTargetFrameRate(60);
    SetIsIntroCompleted(true);
    if (isTesting) {
        SetCurrentWorld(testingWorldNo);
        SetCurrentWorldIndex(testingWorldNo);
        SetIsIntroCompleted(true);
    }
    if (logo)
        if (eng::Transform* panel = logo->transform().parent()) panel->gameObject().SetActive(false);
    if (btnDebugNextWorld) btnDebugNextWorld->SetActive(isDebug);
    if (btnDebugKIllAll) btnDebugKIllAll->SetActive(isDebug);
    ExtensionMethods::Wait(
        *this,
        [this] {
            if (logo2) eng::Destroy(logo2.get());
        },
        3);
}

void GameManager::OnEnable() {
    listening_.Add(UiManager::onRevive, this, &GameManager::Playerrevive);
    listening_.Add(UiManager::onRetry, this, &GameManager::LevelRetry);
    listening_.Add(StoreSkin::OnLeaveTank, this, &GameManager::OnLeaveTank);
    TankDestroy();
    eng::tween::SetTweensCapacity(777, 100);
}

void GameManager::OnDisable() { listening_.Clear(); }

void GameManager::Start() {
    SetFog(false, false);
    if (logo)
        if (eng::Transform* panel = logo->transform().parent()) panel->gameObject().SetActive(false);
    int stored = keys::CurrentWorldIndex.Get();
    if (stored < 1 || stored > kMapCount) {
        eng::Log::Warning("CurrentWorldIndex " + std::to_string(stored) + " is not a map (1 to 5); map 1 is used");
        SetCurrentWorldIndex(1);
    }
    if (CurrentWorldIndex() > 1 && ActivePlace() != Map(CurrentWorldIndex())) {
        DeactivateAllMaps();
        ActivateMap(CurrentWorldIndex());
    }
    if (isTesting) SetCurrentLevel(testingLevelNo);
    RepairStoredWorld();
    RepairStoredLevel();
    // Every button of the interface, shown or not, clicks and pulses when pressed.
    ExtensionMethods::Wait(
        *this,
        [this] {
            for (eng::ui::Button* b : gameObject().scene().FindObjectsOfType<eng::ui::Button>(true))
                b->onClick.Add([] {
                    SoundManager::instance()->UIBtn();
                    BrioGameEvents::instance()->Haptic(HapticKind::Selection);
                });
        },
        3);
}

// A win stores the next level at once but runs its world change a second or more later; a program
// that ended in between left the level past the map's last, which no fight table has. The change is
// carried out now; a level below 1 (an edited save) starts the map again.
void GameManager::RepairStoredLevel() {
    const int map = CurrentWorldIndex();
    const int level = CurrentLevel();
    const int last = LastLevelOfMap(map);
    if (level < 1) {
        eng::Log::Warning("CurrentLevel " + std::to_string(level) + " is below 1; level 1 is used");
        SetCurrentLevel(1);
    } else if (level > last) {
        eng::Log::Warning("CurrentLevel " + std::to_string(level) + " is past map " + std::to_string(map) +
                          "'s last level " + std::to_string(last) + "; the world change is carried out");
        NextWorld(false);
    }
}

// Prices, rewards and the gates' blows are counted by the world: a counter below 1 made guard levels
// free and coin offers negative. Below 1 the map's first world is used, above the map's last world
// that one. No world was finished, so nothing is raised.
void GameManager::RepairStoredWorld() {
    const int map = CurrentWorldIndex();
    const int world = CurrentWorld();
    int repaired = world;
    if (world < 1) repaired = map;
    if (world > LastWorldOnMap(map)) repaired = LastWorldOnMap(map);
    if (repaired == world) return;
    eng::Log::Warning("CurrentWorld " + std::to_string(world) + " cannot be shown on map " + std::to_string(map) +
                      "; world " + std::to_string(repaired) + " is used");
    keys::CurrentWorld.Set(repaired);
}

// ---- maps ----

eng::Object* GameManager::Map(int index) const {
    if (index < 1 || index > int(worldsLvl.size())) return nullptr;
    return worldsLvl[size_t(index - 1)].get();
}

void GameManager::DeactivateAllMaps() {
    for (auto& m : worldsLvl)
        if (m) m->SetActive(false);
}

void GameManager::ActivateMap(int index) {
    if (eng::Object* m = Map(index)) m->SetActive(true);
}

eng::Object* GameManager::ActivePlace() const {
    for (auto& m : worldsLvl)
        if (m && m->activeSelf()) return m.get();
    if (bonusLvl && bonusLvl->activeSelf()) return bonusLvl.get();
    if (endlessLvl && endlessLvl->activeSelf()) return endlessLvl.get();
    return nullptr;
}

void GameManager::ClearZombies(bool isForceClear) {
    if (FightControl* fm = CurrentFight()) fm->ClearZombieCurrentArray(isForceClear);
}

// ---- levels ----

void GameManager::OnLevelStart() { UiManager::instance()->FightLevelStart(); }

void GameManager::SetLevelProgress(float p) { UiManager::instance()->LevelProgress(p); }

void GameManager::OnLevelCompleted() {
    ClearMemory();
    if (!isEndless) {
        SetCurrentLevel(CurrentLevel() + 1);
        SetCurrentLevelTotal(CurrentLevelTotal() + 1);
        SetIsBonusLevel(IsBonusOfferLevel(CurrentLevel()) && CurrentWorld() > 1);
    }
    if (isDebug && CurrentWorld() == 1 && CurrentLevelTotal() == 5) OnTestResources.Raise();
    OnLevelFinish.Raise();
    // The map buttons follow the new level (the interface sits below the flow and cannot listen).
    UiManager::instance()->SetStartingBtns();
    SoundManager::instance()->Victory();
    NextWorld(false);
}

void GameManager::OnLevelFailed() {}

void GameManager::LevelRetry() {
    ClearZombies(true);
    if (FightControl* fm = CurrentFight()) fm->StopFightAfterFail();
    Playerrevive(false);
}

void GameManager::Playerrevive(bool isExplosion) { OnPlayerRevive.Raise(isExplosion); }

// ---- worlds ----

void GameManager::ScheduleWorldChange(float delay, std::function<void()> change) {
    ClearZombies(true);
    UiManager::instance()->HideShowBtnStartFight(false);
    isWorldChanging_ = true;
    UiManager::instance()->placeChanging = IsPlaceChanging();
    ExtensionMethods::Wait(
        *this,
        [change = std::move(change)] {
            // The counters, the map and the forgotten areas reach the save together: a program
            // killed between them started a world further on, or on the new map at the old level.
            eng::AtomicWrite group(eng::Prefs::Store());
            change();
        },
        delay);
}

void GameManager::NextWorld(bool isDebugStep) {
    const int map = CurrentWorldIndex();
    const int level = CurrentLevel();
    if (level > 10 && map == 1) {
        ScheduleWorldChange(1, [this] {
            DeactivateAllMaps();
            RemoveAiPlayer();
            SetCurrentWorld(CurrentWorld() + 1);
            SetCurrentWorldIndex(CurrentWorldIndex() + 1);
            SetCurrentLevel(1);
            CleanAndActiveNewWorld();
        });
    } else if (level > 20 && map >= 2 && map <= 4) {
        ScheduleWorldChange(1.75f, [this] {
            DeactivateAllMaps();
            SetCurrentWorld(CurrentWorld() + 1);
            SetCurrentWorldIndex(CurrentWorldIndex() + 1);
            SetCurrentLevel(1);
            RemoveAiPlayer();
            CleanAndActiveNewWorld();
        });
    } else if (level > 30 && map == 5 && !isDebugStep) {
        ScheduleWorldChange(1.75f, [this] {
            DeactivateAllMaps();
            SetCurrentWorld(CurrentWorld() + 1);
            SetCurrentWorld(std::clamp(CurrentWorld(), 1, 11));
            SetCurrentWorldIndex(4);
            SetCurrentLevel(1);
            RemoveAiPlayer();
            CleanAndActiveNewWorld();
        });
    } else if (level > 20 && map == 5 && isDebugStep) {
        ScheduleWorldChange(1.75f, [this] {
            DeactivateAllMaps();
            SetCurrentWorldIndex(1);
            SetCurrentLevel(1);
            RemoveAiPlayer();
            CleanAndActiveNewWorld();
        });
    }
}

void GameManager::CleanAndActiveNewWorld() {
    if (isTank) TankDestroy();
    unlockAreasKeys.DeleteAll();
    IsNewWorld = true;
    ExtensionMethods::Wait(
        *this, [this] { IsNewWorld = false; }, 0.15f);
    UiManager* ui = UiManager::instance();
    ui->RepairBtnOff();
    ClearZombies(true);
    ExtensionMethods::WaitEndFrame(*this, [this] {
        UiManager::instance()->Blinker();
        ActivateMap(CurrentWorldIndex());
        ClearZombies(true);
    });
    ui->HideShowBtnStartFight(false);
    ExtensionMethods::Wait(
        *this,
        [this] {
            ClearZombies(true);
            isWorldChanging_ = false;
            UiManager::instance()->placeChanging = IsPlaceChanging();
            UiManager::instance()->HideShowBtnStartFight(true);
        },
        3);
}

// ---- bonus arena ----

// An arena entered while the world changes would have its fight refused and the new map shown
// beside it.
bool GameManager::RefuseArenaEntry(const char* what) const {
    if (IsPlaceChanging()) {
        eng::Log::Warning(std::string("GameManager: ") + what +
                          " does not start while the world changes or an arena is entered or left");
        return true;
    }
    // The map's controller, hidden mid-fight, would lose its zombies and never end that fight.
    if (FightControl* fm = CurrentFight(); fm && fm->isFight) {
        eng::Log::Warning(std::string("GameManager: ") + what + " does not start during a fight");
        return true;
    }
    return false;
}

void GameManager::StartBonusLevel() {
    if (RefuseArenaEntry("the bonus level")) return;
    if (isTank) TankDestroy();
    DeactivateAllMaps();
    if (bonusLvl) bonusLvl->SetActive(true);
    RemoveAiPlayer();
    UiManager* ui = UiManager::instance();
    ui->HideShowBtnStartFight(false);
    ui->Blinker();
    ExtensionMethods::Wait(
        *this,
        [this] {
            if (FightControl* fm = FightOf(bonusLvl)) fm->StartFight();
        },
        0.5f);
}

void GameManager::EndBonusLevel() {
    if (isTank) TankDestroy();
    SetIsBonusLevel(false);
    if (bonusLvl) bonusLvl->SetActive(false);
    ActivateMap(CurrentWorldIndex());
    RemoveAiPlayer();
    isArenaReturning_ = true;
    UiManager::instance()->placeChanging = IsPlaceChanging();
    ExtensionMethods::Wait(
        *this, [this] { ReturnAfterArena(); }, 0.15f);
}

void GameManager::ReturnAfterArena() {
    isArenaReturning_ = false;
    UiManager::instance()->placeChanging = IsPlaceChanging();
    UiManager* ui = UiManager::instance();
    ui->ActiveUiAfterFight(false);
    ui->SetStartingBtns();
    ui->HideShowBtnStartFight(true);
    ClearMemory();
    if (HeroControl* pm = StaticObjs::instance()->playerMovement.get()) pm->SetMove(true);
}

// ---- endless arena ----

void GameManager::StartEndless() {
    if (RefuseArenaEntry("the endless mode")) return;
    if (isTank) TankDestroy();
    UiManager* ui = UiManager::instance();
    ui->BtnEndlessClose();
    ui->Blinker();
    // The map stays shown for half a second: a fight or a world change begun on it meanwhile would
    // be left under the arena, and the map's fight would run as an endless one.
    isEndlessEntering_ = true;
    ui->placeChanging = IsPlaceChanging();
    ExtensionMethods::Wait(
        *this,
        [this] {
            isEndlessEntering_ = false;
            UiManager::instance()->placeChanging = IsPlaceChanging();
            isEndless = true;
            endlessWorldRandomId = eng::Random::Range(0, 3);
            SetFog(true, true);
            for (auto& env : envEndless)
                if (env) env->SetActive(false);
            if (endlessWorldRandomId < int(envEndless.size()) && envEndless[size_t(endlessWorldRandomId)])
                envEndless[size_t(endlessWorldRandomId)]->SetActive(true);
            if (endlessFloor && endlessWorldRandomId < int(mattFloorEndless.size()))
                endlessFloor->SetSharedMaterial(mattFloorEndless[size_t(endlessWorldRandomId)]);
            DeactivateAllMaps();
            if (endlessLvl) endlessLvl->SetActive(true);
            RemoveAiPlayer();
            UiManager::instance()->HideShowBtnStartFight(false);
            ExtensionMethods::Wait(
                *this,
                [this] {
                    if (FightControl* fm = FightOf(endlessLvl)) fm->StartFight();
                },
                0.5f);
        },
        0.5f);
}

void GameManager::EndEndlessLevel() {
    if (isTank) TankDestroy();
    isEndless = false;
    if (endlessLvl) endlessLvl->SetActive(false);
    ActivateMap(CurrentWorldIndex());
    RemoveAiPlayer();
    SetFog(false, false);
    isArenaReturning_ = true;
    UiManager::instance()->placeChanging = IsPlaceChanging();
    ExtensionMethods::Wait(
        *this, [this] { ReturnAfterArena(); }, 0.15f);
}

// ---- fog ----

void GameManager::SetFog(bool endless, bool isFog) {
    eng::RenderSettings::SetFog(isFog);
    StaticObjs* so = StaticObjs::instance();
    eng::Vec2 startEnd;
    if (!endless) {
        if (isFog) eng::RenderSettings::SetFogColor(so->fogColorEnemy);
        startEnd = so->fogStartEndEnemy;
    } else {
        if (isFog) {
            switch (endlessWorldRandomId) {
                case 0:
                    eng::RenderSettings::SetFogColor(so->fogColorEndlessWorld_1);
                    break;
                case 1:
                    eng::RenderSettings::SetFogColor(so->fogColorEndlessWinter);
                    break;
                default:
                    eng::RenderSettings::SetFogColor(so->fogColorEndlessWorld_3);
                    break;
            }
        }
        startEnd = so->fogStartEndEndlessWinter;
    }
    eng::RenderSettings::SetFogStartDistance(startEnd.x);
    eng::RenderSettings::SetFogEndDistance(startEnd.y);
}

// ---- tank and AI partner ----

void GameManager::TankSelect() {
    if (isTank) return;  // already in it: no second heal, the skin to go back to is kept
    isTank = true;
    StoreSkin::instance()->SelectTank();
    if (eng::Object* hero = StaticObjs::instance()->player.get())
        if (auto* health = hero->GetComponent<HealthControl>()) health->FullHealth();
    UiManager::instance()->Blinker();
}

void GameManager::OnLeaveTank() {
    if (isTank) TankDestroy();
}

void GameManager::TankDestroy() {
    isTank = false;
    StoreSkin::instance()->UnSelectTank();
}

void GameManager::RemoveAiPlayer() {
    if (!isAiPlayer) return;
    if (eng::Object* ai = StaticObjs::instance()->aiPlayer.get()) OnAiPlayerDead(ai, 0);
}

void GameManager::OnAiPlayerDead(eng::Object* ai, float t) {
    eng::Handle<eng::Object> partner(ai);
    ExtensionMethods::Wait(
        *this,
        [this, partner] {
            isAiPlayer = false;
            UiManager::instance()->AiBtnSet(false);
            if (partner) eng::Destroy(partner.get());
        },
        t);
}

// ---- decorations and memory ----

int GameManager::GetRandomIndex(const std::string& categoryName, int childCount, const std::string& objName) {
    int index = ExtensionMethods::GetRandomIndexChild(this, categoryName, childCount);
    if (isLastLevelFail)
        if (auto last = ExtensionMethods::GetLastLevelChildIndex(this, objName)) index = *last;
    ExtensionMethods::RandomChildRegister(this, objName, index);
    return index;
}

void GameManager::ClearMemory() {
    if (!IsBonusOfferLevel(CurrentLevel())) return;
    // There is no collector to run; what the scene holds and no longer needs is the zombies that
    // died hidden (killed behind their doors): their own removal, a routine, never started there.
    ExtensionMethods::Wait(
        *this,
        [this] {
            ++memoryClears_;
            if (FightControl* fight = StaticObjs::instance()->fightManager.get()) fight->DestroyHiddenDead();
        },
        1);
}

// ---- debug controls ----

void GameManager::DebugNextWorld() {
    FightControl* fm = CurrentFight();
    if (fm && (fm->isBonusLevel || fm->isEndless || fm->isFight)) return;
    if (isEndless || UiManager::instance()->storeOpen) return;
    if (CurrentWorld() == 1 && CurrentLevelTotal() <= 3) return;
    // A change already under way would be followed by this one: a world skipped.
    if (IsPlaceChanging()) return;
    if (btnDebugNextWorld) {
        btnDebugNextWorld->SetActive(false);
        ExtensionMethods::Wait(
            *this,
            [this] {
                if (btnDebugNextWorld) btnDebugNextWorld->SetActive(true);
            },
            0.35f);
    }
    SetCurrentLevel(99);
    NextWorld(true);
}

void GameManager::DebugKillThemAll() {
    FightControl* fm = CurrentFight();
    if (!fm || fm->isBonusLevel || fm->isEndless || isEndless) return;
    if (UiManager::instance()->storeOpen) return;
    if (!fm->isFight) return;
    fm->KillAllEnemies();
}

}  // namespace game
