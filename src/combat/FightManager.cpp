/*
 * Runs a fight from its start to its result for map levels, the bonus arena and the endless arena.
 * Map and bonus fights shuffle a table entry's zombies into batches that the doors collect, while
 * endless waves are spawned one zombie at a time by a coroutine. Zombies on the field are held in
 * currentEnemiesWave, and each death reported to OnEnemyDead may bring the next wave, the power-up
 * panel or the end of the fight. isFight spans the time from StartFight to StopFight or
 * ShowResult, and work put off to a later frame must allow for its having changed.
 */
#include "combat/FightManager.h"

#include <algorithm>
#include <string>

#include "combat/EndlessLevel.h"
#include "combat/EndlessZombies.h"
#include "combat/Zombie.h"
#include "core/ExtensionMethods.h"
#include "core/Invariant.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/log/Log.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"
#include "store/PacksManager.h"
#include "ui/SoundManager.h"
#include "ui/UiManager.h"

namespace game {

// The cast is unchecked, so this slot must hold nothing but a FightManager. Null stays null, and
// callers test for it.
FightManager* FightManager::Current() { return static_cast<FightManager*>(StaticObjs::instance()->fightManager.get()); }

namespace {

void Show(const eng::Handle<eng::Object>& o, bool on) {
    if (eng::Object* obj = o.get()) obj->SetActive(on);
}

void Write(const eng::Handle<eng::ui::Text>& t, std::string text) {
    if (eng::ui::Text* txt = t.get()) txt->SetText(std::move(text));
}

// Wave numbers count from 0 inside and from 1 on the screen: index 0 reads "Wave 1".
std::string WaveText(int waveIndex) { return "Wave " + std::to_string(waveIndex + 1); }

}  // namespace

// ---------------------------------------------------------------- lifecycle

void FightManager::OnEnable() {
    // The controller enabled last becomes the one that Current returns.
    StaticObjs::instance()->fightManager = this;
    CurrentLvlTotGems = 0;
    isResultEndless = false;
    // Both arenas share these two panels: the running figures are shown and the result of an
    // earlier run is hidden.
    if (isBonusLevel || isEndless) {
        Show(panelBonusGameplayStates, true);
        Show(panelBonusGameResult, false);
    }
    if (isEndless) {
        // The wave fill is emptied, and the count with it: the last run's waves are not this one's.
        endlessLevelWaveNo = 0;
        if (auto* img = imgFillEndlessWaves.get()) img->SetFillAmount(0);
        // The count-down lets the hero move again.
        if (auto* pm = StaticObjs::instance()->playerMovement.get()) pm->SetMove(false);
    }
    if (isBonusLevel) {
        listening_.Add(UiManager::onStoreOpen, this, &FightManager::OnStoreOpen);
        listening_.Add(UiManager::onStoreClose, this, &FightManager::OnStoreClose);
    }
    for (auto& c : countStart) Show(c, false);
    listening_.Add(GameManager::OnWorldFinish, this, &FightManager::OnWorldFinish);
}

void FightManager::OnDisable() {
    listening_.Clear();
    if (!isQuit) ClearZombieCurrentArray(true);
}

void FightManager::Start() {
    // Not forced: it destroys only registered zombies that are dead, and empties the registry.
    ClearZombieCurrentArray(false);
    if (!isEndless) {
        GameManager::instance()->SetFog(false, false);
        Show(bossEnv, false);
    }
}

void FightManager::OnWorldFinish(int) { ClearZombieCurrentArray(true); }

void FightManager::OnStoreOpen() { Show(canvas, false); }
void FightManager::OnStoreClose() { Show(canvas, true); }

// ---------------------------------------------------------------- the fight

void FightManager::StartFight() {
    GameManager* gm = GameManager::instance();
    if (gm->IsPlaceChanging()) {
        // The start-fight button is hidden then: the zombies of a fight started now would be
        // cleared by the change.
        eng::Log::Warning("FightManager " + gameObject().name() +
                          ": no fight starts while the world changes or an arena is entered or left");
        return;
    }
    if (isFight) {
        // The doors would take a second deal into the same registry, and one win would end both.
        eng::Log::Warning("FightManager " + gameObject().name() + ": a fight is already running");
        return;
    }
    // All the counters are reset before FightStart is raised; a reset after it would wipe out the
    // doors that registered during the raise.
    CurrentLvlTotGems = 0;
    doorIndex = 0;
    currentEnemies = 0;
    bonusLevelWaveNo = 0;
    currentEnemyDead = 0;
    currentDoors = 0;
    isFight = true;

    // A new endless run counts its waves from the first; its start already reads so.
    if (isEndless) endlessLevelWaveNo = 0;

    // The doors register themselves while this is raised.
    FightStart.Raise(true);
    gm->OnLevelStart();

    if (isEndless) {
        // A spawner still running from an earlier run would add its zombies to this one.
        if (endlessZombieIns) StopCoroutine(endlessZombieIns);
        endlessZombieIns = StartCoroutine(WaveSpawnEndless());
    } else {
        // Put off to the end of the frame, when the doors have registered and currentDoors is
        // final.
        ExtensionMethods::WaitEndFrame(*this, [this] { ManageZombiesCountFromDoors(); });
        if (IsBossLevel()) {
            Show(bossEnv, true);
            gm->SetFog(false, true);
            SoundManager::instance()->BGBossFight();
        } else {
            gm->SetFog(false, false);
            Show(bossEnv, false);
            SoundManager::instance()->BGFight();
        }
    }

    if (!isBonusLevel) {
        SoundManager::instance()->FightStart();
    } else {
        // Runs before the deal put off above, so the first wave starts from empty batches.
        // ShowResult can end a bonus fight without StopFight, which would have cleared them.
        zList.clear();
        bonusLvlCoins = bonusLvlGems = bonusLvlKills = 0;
        UiManager::instance()->ActiveDeActivePanelsOnBonusLevel(false);
        SetBonusLevelUI(0, 0);
    }
}

bool FightManager::IsBossLevel() const {
    if (isBonusLevel || isEndless) return false;
    int level = GameManager::instance()->CurrentLevel();
    return level == 10 || level == 20 || level == 30;
}

const ZombiesLevel* FightManager::CurrentLevelEntry() const {
    // Levels count from 1 and waves from 0, so level 1 and wave 0 both read the first entry. An
    // endless run uses the repeating table index, not the wave number it shows.
    int index = (isBonusLevel || isEndless) ? bonusLevelWaveNo : GameManager::instance()->CurrentLevel() - 1;
    if (index < 0 || index >= int(zombiesPerlevel.size())) return nullptr;
    return &zombiesPerlevel[size_t(index)];
}

FightManager::ZombieBatch FightManager::GenerateZombieList(const ZombiesLevel& level) {
    // The list comes out grouped by kind, one element per zombie, so callers shuffle it before
    // use. Kinds not marked as sent are left out.
    ZombieBatch list;
    auto add = [&](int count, ZombieType type) {
        for (int i = 0; i < count; ++i) list.push_back(ZombieObj{1, type});
    };
    for (const ZombieCount& c : kZombieCounts)
        if (c.sent) add(level.*c.member, c.type);
    return list;
}

void FightManager::Deal(const ZombieBatch& list, ZombieBatches& batches, ZombieBatches* wave, eng::Rng& rng) {
    // Without a door there is nowhere to deal to, and the step to the next door would divide by
    // zero.
    if (batches.empty()) return;
    size_t door = 0, next = 0;
    while (next < list.size()) {
        // Doors get runs of random length, and a run of 0 passes a door over. Five zombies, two
        // doors and runs of 2, 0 and 3 give the first door all five.
        int run = rng.Range(0, kMaxRun + 1);
        for (int i = 0; i < run && next < list.size(); ++i, ++next) {
            batches[door].push_back(list[next]);
            // The same zombie goes to the same door in both lists; wave holds this deal alone,
            // while batches may still hold earlier ones.
            if (wave && door < wave->size()) (*wave)[door].push_back(list[next]);
        }
        door = (door + 1) % batches.size();
    }
}

void FightManager::ManageZombiesCountFromDoors() {
    // The fight may have ended between the request and this call.
    if (!isFight) return;
    const ZombiesLevel* entry = CurrentLevelEntry();
    if (!entry) {
        // No zombie would ever come and no kill would ever end the fight, so it ends at once: as
        // failed on a map (the level does not advance), with its result in the bonus arena (whose
        // result panel leads out of it).
        eng::Log::Error("FightManager " + gameObject().name() + ": no zombie table entry for " +
                        ((isBonusLevel || isEndless)
                             ? "wave " + std::to_string(bonusLevelWaveNo)
                             : "level " + std::to_string(GameManager::instance()->CurrentLevel())) +
                        "; the fight ends");
        if (isBonusLevel)
            ShowResult();
        else
            StopFight(false);
        return;
    }
    ZombieBatch list = GenerateZombieList(*entry);
    ExtensionMethods::Random(list);
    // currentEnemies is the base of the level progress, bonusEnemyCount that of the wave's kill
    // count.
    bonusEnemyCount = currentEnemies = int(list.size());

    // Doors fetch the first deal through GetCurrentZombies; later bonus waves are sent to them
    // with OnStartBonusLevelWave.
    bool laterBonusWave = isBonusLevel && bonusLevelWaveNo > 0;
    ZombieBatches wave;
    if (laterBonusWave) {
        // One empty batch per door. zList keeps its batches from the first wave, and Deal appends
        // to them.
        wave.assign(size_t(currentDoors), {});
    } else {
        for (int i = 0; i < currentDoors; ++i) zList.emplace_back();
    }
    Deal(list, zList, laterBonusWave ? &wave : nullptr, eng::Random::Generator());

    if (laterBonusWave) {
        ExtensionMethods::Wait(
            *this,
            [this, wave = std::move(wave)] {
                OnStartBonusLevelWave.Raise(wave);
                // Reset once more, because kills made during the delay were of zombies from the
                // wave before.
                currentEnemyDead = 0;
            },
            kBonusWaveDelay);
    }
}

FightManager::ZombieBatch FightManager::GetCurrentZombies() {
    // A door asking beyond the dealt batches (it registered late) gets nothing.
    if (doorIndex < 0 || doorIndex >= int(zList.size())) {
        ++doorIndex;
        return {};
    }
    // Each call hands out the next batch, so a door must ask once per deal; a second call would
    // take another door's zombies.
    return zList[size_t(doorIndex++)];
}

// Duplicates are not looked for: an object added twice counts twice and has to be removed twice.
void FightManager::AddEnemy(eng::Object* e) {
    if (e) currentEnemiesWave.emplace_back(e);
}

void FightManager::RemoveEnemy(eng::Object* e) {
    auto it = std::find_if(currentEnemiesWave.begin(), currentEnemiesWave.end(),
                           [e](const eng::Handle<eng::Object>& h) { return h.get() == e; });
    // Erases the first match only; an object that was never registered changes nothing.
    if (it != currentEnemiesWave.end()) currentEnemiesWave.erase(it);
}

// Can be lower than the size of the registry, which also holds dead zombies until they are
// removed.
int FightManager::LiveEnemies() const {
    int n = 0;
    for (auto& h : currentEnemiesWave)
        if (eng::Object* o = h.get())
            if (Zombie* z = o->GetComponent<Zombie>(); z && !z->IsDead) ++n;
    return n;
}

float FightManager::GetLevelProgress() const {
    if (currentEnemies <= 0) return 0;
    // With 10 zombies dealt and 4 still registered this gives 1 - 4/10 = 0.6.
    return 1.0f - float(currentEnemiesWave.size()) / float(currentEnemies);
}

// Called while the dying zombie is still registered. That is why a size below 2 means it is the
// last one, which is also what the result tells the caller; endless fights always return false.
bool FightManager::OnEnemyDead() {
    if (!isFight) return false;
    ++currentEnemyDead;
    if (isBonusLevel) {
        ++bonusLvlKills;
        WriteBonusTexts();
    }
    if (isEndless) {
        ++bonusLvlKills;
        EndlessStats();
        // The test is for equality, so a wave finishes once even if further deaths are reported
        // after its last kill.
        if (currentEnemyDead == bonusEnemyCount) EndlessWaveFinish();
        return false;
    }

    // By then the dying zombie has left the registry.
    ExtensionMethods::Wait(
        *this,
        [this] {
            // Several deaths close together each start such a wait; the first to find the registry
            // empty ends the fight, and the others then see isFight false.
            if (currentEnemiesWave.empty() && !isBonusLevel && isFight) StopFight(true);
        },
        kWinDelay);

    if (isBonusLevel) {
        if (bonusLevelWaveNo >= kBonusLastWave && currentEnemiesWave.size() < 2) {
            ExtensionMethods::Wait(
                *this,
                [this] {
                    // StopFight must come first: ShowResult clears isFight, after which StopFight
                    // would return without completing the level or raising FightEnd.
                    StopFight(true);
                    ShowResult();
                },
                kWinDelay);
        } else if (bonusLevelWaveNo <= kBonusLastWave - 1 && 1.5f * float(currentEnemyDead) >= float(bonusEnemyCount)) {
            // Two thirds of the wave are down: the next wave comes.
            doorIndex = 0;
            // In a wave of 10 the seventh kill gets here (1.5 * 7 = 10.5) and the sixth does not
            // (9). Zombies left over stay registered and fight on beside the next wave.
            ++bonusLevelWaveNo;
            // Without this reset the very next kill would pass the test again and skip a wave.
            currentEnemyDead = 0;
            WriteBonusTexts();
            ExtensionMethods::Wait(
                *this,
                [this] {
                    if (isFight) ManageZombiesCountFromDoors();
                },
                0);
        }
    } else {
        GameManager::instance()->SetLevelProgress(GetLevelProgress());
    }
    return currentEnemiesWave.size() < 2;
}

void FightManager::StopFight(bool isSuccess) {
    // Makes a second call harmless, so overlapping waits cannot complete a level twice.
    if (!isFight) return;
    // An endless run may end with zombies still alive, and the unforced clear below destroys only
    // dead ones.
    if (isEndless) ClearZombieCurrentArray(true);
    if (!isBonusLevel && !isEndless) {
        // Held by the pack manager, which outlives this map (a world change deactivates it 1 s
        // after the win). The last zombie's gems are still on their way: those picked up before
        // the deposit is paid count too (CoinBonus).
        PacksManager::instance()->OpenPiggyDeposit(CurrentLvlTotGems, kPiggyBankDelay);
        CurrentLvlTotGems = 0;
    }
    zList.clear();
    ClearZombieCurrentArray(false);
    currentDoors = 0;
    doorIndex = 0;
    if (isSuccess) {
        // The level is completed before FightEnd is raised, so listeners find it already done.
        GameManager::instance()->OnLevelCompleted();
        FightEnd.Raise(true);
    } else {
        FightEnd.Raise(false);
    }
    // Cleared only after the raise, so a StartFight called by a FightEnd listener is still refused
    // as already running.
    isFight = false;
    GameManager::instance()->SetFog(false, false);
    Show(bossEnv, false);
    SoundManager::instance()->BGNormal();
}

void FightManager::ClearZombieCurrentArray(bool isForceClear) {
    if (isQuit) return;
    eng::Scene& scene = gameObject().scene();
    if (isForceClear) {
        // Goes through the scene and not the registry, so zombies that were never registered go
        // too.
        for (Zombie* z : scene.FindObjectsOfType<Zombie>()) {
            // Caught one by one, so that a failure on one zombie does not keep the rest from being
            // destroyed.
            try {
                scene.Destroy(&z->gameObject());
            } catch (...) {
                Ignored("FightManager.ClearZombieCurrentArray");
            }
        }
    }
    for (auto& h : currentEnemiesWave) {
        try {
            if (eng::Object* o = h.get())
                if (Zombie* z = o->GetComponent<Zombie>(); z && z->IsDead) scene.Destroy(o);
        } catch (...) {
            Ignored("FightManager.ClearZombieCurrentArray");
        }
    }
    // Emptied in every case. After an unforced clear, living zombies stay in the scene but no
    // longer count towards the fight.
    currentEnemiesWave = {};
}

void FightManager::KillAllEnemies() {
    // Dead() takes each zombie out of the registry, so walk a copy.
    std::vector<eng::Handle<eng::Object>> killed = currentEnemiesWave;
    for (const auto& h : killed)
        if (eng::Object* o = h.get())
            if (Zombie* z = o->GetComponent<Zombie>()) z->Dead(BulletProvider::Traps, WeaponType::RocketLauncher, true);
    // Only what was registered now leaves the registry later: a fight started in between keeps
    // its own zombies.
    ExtensionMethods::Wait(
        *this,
        [this, killed = std::move(killed)] {
            eng::Scene& scene = gameObject().scene();
            for (const auto& h : killed) {
                eng::Object* o = h.get();
                if (!o) continue;
                RemoveEnemy(o);
                // Only zombies still dead after the delay are destroyed; one that is alive by then
                // merely leaves the registry.
                if (Zombie* z = o->GetComponent<Zombie>(); z && z->IsDead) scene.Destroy(o);
            }
        },
        kKillAllClearDelay);
}

// Dead zombies still visible are left alone, so a body on the screen does not vanish at once.
void FightManager::DestroyHiddenDead() {
    eng::Scene& scene = gameObject().scene();
    for (Zombie* z : scene.FindObjectsOfType<Zombie>(true))
        if (z->IsDead && !z->gameObject().activeInHierarchy()) scene.Destroy(&z->gameObject());
}

void FightManager::AddAi() {
    if (!AiPlayer) return;
    eng::Object& ai = gameObject().scene().Instantiate(AiPlayer, AiPlayer.position, AiPlayer.rotation);
    ai.SetActive(true);
    // The slot holds the latest one; an earlier instance is not destroyed here.
    StaticObjs::instance()->aiPlayer = &ai;
}

// ---------------------------------------------------------------- bonus arena

void FightManager::WriteBonusTexts() {
    Write(txtBonusTotCoins, std::to_string(bonusLvlCoins));
    Write(txtBonusTotGems, std::to_string(bonusLvlGems));
    Write(txtBonusTotKills, std::to_string(bonusLvlKills));
    // The endless number is separate because its table index goes back to 5 after the tenth wave.
    Write(txtBonusWaveNo, WaveText(isEndless ? endlessLevelWaveNo : bonusLevelWaveNo));
}

// Adds to the totals instead of setting them. StartFight passes zeros just to have the texts
// written.
void FightManager::SetBonusLevelUI(int coins, int gems) {
    bonusLvlCoins += coins;
    bonusLvlGems += gems;
    WriteBonusTexts();
}

void FightManager::SetEndlessLevelUI(int blueCoin, int gems) {
    bonusLvlCoins += blueCoin;
    bonusLvlGems += gems;
    WriteBonusTexts();
}

void FightManager::ShowBonusResultPanel(int wavesSurvived) {
    Show(panelBonusGameplayStates, false);
    Show(panelBonusGameResult, true);
    Write(txtBonusResTotCoins, std::to_string(bonusLvlCoins));
    Write(txtBonusResTotGems, std::to_string(bonusLvlGems));
    Write(txtBonusResTotKills, std::to_string(bonusLvlKills));
    Write(txtBonusResWaveNo, std::to_string(wavesSurvived) + " Waves Survived");
}

void FightManager::ShowResult() {
    SoundManager::instance()->Mute();
    ShowBonusResultPanel(bonusLevelWaveNo + 1);
    // Needed for a bonus wave without a table entry, which comes here without StopFight.
    isFight = false;
    UiManager::instance()->ShowRewardMeterBonusLevel(bonusLvlCoins, false);
    ClearZombieCurrentArray(true);
    UiManager::instance()->PanelEndlessBonusLevelResults();
}

void FightManager::EndBonusLevel() {
    ClearZombieCurrentArray(true);
    UiManager* ui = UiManager::instance();
    ui->HideRewardMeterBonusLevel();
    // Undoes the Mute of ShowResult.
    SoundManager::instance()->UnMute();
    ui->ActiveDeActivePanelsOnBonusLevel(true);
    GameManager::instance()->EndBonusLevel();
}

// ---------------------------------------------------------------- endless arena

eng::Routine FightManager::WaveSpawnEndless() {
    // True only for the first wave of a run, since the repeating waves go back to 5 and never to
    // 0.
    if (bonusLevelWaveNo == 0) {
        // The count-down: each image 0.57 s, then the hero may move.
        Show(countStart.empty() ? eng::Handle<eng::Object>() : countStart[0], true);
        // Each image replaces the one before it. Four images take 4 * 0.57 = 2.28 s, the last one
        // being hidden after the loop.
        for (size_t i = 1; i < countStart.size(); ++i) {
            co_await eng::WaitForSeconds(0.57f);
            Show(countStart[i - 1], false);
            Show(countStart[i], true);
        }
        co_await eng::WaitForSeconds(0.57f);
        if (!countStart.empty()) Show(countStart.back(), false);
        if (auto* pm = StaticObjs::instance()->playerMovement.get()) pm->SetMove(true);
        co_await eng::WaitForSeconds(0.5f);
    } else {
        co_await eng::WaitForSeconds(0.5f);
    }

    ZombieBatch list;
    // An index past the table leaves the list empty, which is handled the same way as an entry
    // without zombies.
    if (const ZombiesLevel* entry = CurrentLevelEntry()) list = GenerateZombieList(*entry);
    if (list.empty()) {
        // No kill would ever finish this wave: it is complete at once.
        eng::Log::Error("FightManager " + gameObject().name() + ": endless wave " + std::to_string(bonusLevelWaveNo) +
                        " deals no zombie; the wave is complete");
        bonusEnemyCount = 0;
        // Cleared before the wave finishes, so that nothing later tries to stop this routine,
        // which is about to end.
        endlessZombieIns = 0;
        EndlessWaveFinish();
        co_return;
    }
    ExtensionMethods::Random(list);
    // Set to the full count before the first zombie appears; counting them as they spawn would let
    // an early kill finish the wave.
    bonusEnemyCount = int(list.size());
    EndlessStats();
    co_await eng::WaitForSeconds(0.5f);

    for (const ZombieObj& z : list) {
        InstantiateZombie(z);
        // Spreads the spawning out: 20 zombies take between 5 and 9 seconds.
        co_await eng::WaitForSeconds(eng::Random::Range(0.25f, 0.45f));
    }
    endlessZombieIns = 0;
}

void FightManager::EndlessStats() {
    if (auto* img = imgFillEndlessWaves.get()) {
        // Three kills out of twelve fill the bar to 0.25; the test avoids dividing by zero when
        // the wave is empty.
        float to = bonusEnemyCount > 0 ? float(currentEnemyDead) / float(bonusEnemyCount) : 0.0f;
        // The tween holds a handle, not the pointer, so both of its callbacks can tell when the
        // image is gone.
        eng::Handle<eng::ui::Image> h(img);
        eng::tween::FillAmount([h] { return h ? h->fillAmount() : 0.0f; },
                               [h](float v) {
                                   if (h) h->SetFillAmount(v);
                               },
                               to, 0.15f)
            .SetEase(eng::tween::Ease::OutSine)
            .SetTarget(*img);
    }
    Write(txtBonusWaveNo, WaveText(endlessLevelWaveNo));
}

void FightManager::EndlessWaveFinish() {
    Write(txtEndlessUpgrade, WaveText(endlessLevelWaveNo) + " Complete");
    EndlessLevel::instance()->ShowPanel();
}

// Called once the power-up panel is done with. The table index runs from 0 to 9 and then through 5
// to 9 again, so after "Wave 10" comes "Wave 11" with the entry at index 5.
void FightManager::EndlessWaveStartAgain() {
    switch (bonusLevelWaveNo) {
        case 0:
        case 2:
        case 7:
        case 8:
            UiManager::instance()->SetFloatTank(true);
            doorIndex = 0;
            ++bonusLevelWaveNo;
            ++endlessLevelWaveNo;
            break;
        case 1:
        case 3:
        case 4:
        case 5:
        case 6:
            doorIndex = 0;
            ++bonusLevelWaveNo;
            ++endlessLevelWaveNo;
            break;
        default:
            // After the first ten, waves 5 to 9 of the table repeat while the shown number counts on.
            bonusLevelWaveNo = 5;
            ++endlessLevelWaveNo;
            break;
    }
    // OnEnemyDead compares this with the wave's size for equality, so kills carried over would
    // finish the next wave too early.
    currentEnemyDead = 0;
    // Only one spawner may run, or two waves would mix under a single count.
    if (endlessZombieIns) StopCoroutine(endlessZombieIns);
    endlessZombieIns = StartCoroutine(WaveSpawnEndless());
    // Every fifth shown wave: index 4 is "Wave 5", index 9 is "Wave 10".
    bool enemyFog = (endlessLevelWaveNo + 1) % 5 == 0;
    GameManager::instance()->SetFog(!enemyFog, true);
}

eng::Routine FightManager::EndlessGameoverRoutine(bool isRevive) {
    // The time the player has to accept the revive; RevivePlayer stops the routine within it, and
    // otherwise the result follows.
    if (isRevive) co_await eng::WaitForSeconds(3.1f);
    Show(panelEndlessGameOver, false);
    corEndlessGameover = 0;
    ShowResultEndless();
}

void FightManager::EndlessGameover(bool isRevive) {
    if (isRevive) Show(panelEndlessGameOver, true);
    // A repeated call starts the wait afresh, so that two routines cannot both show a result.
    if (corEndlessGameover) StopCoroutine(corEndlessGameover);
    corEndlessGameover = 0;
    uint64_t id = StartCoroutine(EndlessGameoverRoutine(isRevive));
    // A routine that ended at once (no revive offer) leaves no handle.
    if (isRevive) corEndlessGameover = id;
}

// Only the pending result is called off; the fight, its zombies and its counts go on as they were.
void FightManager::RevivePlayer() {
    if (corEndlessGameover) StopCoroutine(corEndlessGameover);
    corEndlessGameover = 0;
    Show(panelEndlessGameOver, false);
    UiManager::instance()->BtnPlayerRevive();
}

void FightManager::ShowResultEndless() {
    UiManager* ui = UiManager::instance();
    ui->ShowRewardMeterBonusLevel(bonusLvlCoins, true);
    // Set before StopFight, so it can already be read while FightEnd is raised.
    isResultEndless = true;
    // An endless run always ends as a success, and its remaining zombies are removed here.
    StopFight(true);
    // StopFight leaves the wave number and the totals alone, so they can still be shown. A run
    // that ends at index 6 reads "7 Waves Survived".
    ShowBonusResultPanel(endlessLevelWaveNo + 1);
    ui->PanelEndlessBonusLevelResults();
}

// Leaves the arena after the result; unlike EndBonusLevel it has no sound to restore, as
// ShowResultEndless mutes nothing.
void FightManager::EndEndlesslevel() {
    ClearZombieCurrentArray(true);
    UiManager* ui = UiManager::instance();
    ui->HideRewardMeterBonusLevel();
    isResultEndless = false;
    ui->ActiveDeActivePanelsOnBonusLevel(true);
    GameManager::instance()->EndEndlessLevel();
}

}  // namespace game
