#include "harness/SoakScript.h"

#include <random>

#include <fmt/format.h>

namespace harness {
namespace {

constexpr const char* kWeapons[] = {"Rifle", "ShotGun", "Uzi",   "Pistol",     "RocketLauncher", "Katana",
                                    "Quad",  "Laser",   "Flame", "LightSaber", "Hammer",         "Banana"};

// The player's place as the game moves it on: map 1 has 10 levels, maps 2 to 4 have 20 and map 5
// has 30; finishing a map starts the next world on the next map (after map 5, map 4 again). The
// bonus level is due after a win that reaches level 5, 15 or 25 outside world 1.
struct Progress {
    int world = 1, map = 1, level = 1, total = 1;
    bool bonusDue = false;

    static int LastLevel(int map) { return map == 1 ? 10 : map <= 4 ? 20 : 30; }

    void Won() {
        ++level;
        ++total;
        bonusDue = (level == 5 || level == 15 || level == 25) && world > 1;
        if (level > LastLevel(map)) {
            bonusDue = false;
            world = map == 5 ? std::min(world + 1, 11) : world + 1;
            map = map == 5 ? 4 : map + 1;
            level = 1;
        }
    }
    // The debug step to the next world; refused in world 1 up to level total 3. From map 5 it goes
    // back to map 1 in the same world.
    bool NextWorld() {
        if (world == 1 && total <= 3) return false;
        if (map == 5) {
            map = 1;
        } else {
            ++world;
            ++map;
        }
        level = 1;
        return true;
    }
};

class Writer {
public:
    Writer(uint32_t seed, SoakMix& mix) : rng_(seed), mix_(mix) {}

    bool Chance(int percent) { return int(rng_() % 100) < percent; }
    double Between(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

    void Line(const std::string& s) { out_ += s + "\n"; }
    void Wait(double s) { Line(fmt::format("wait {:.2f}", s)); }

    // The hero walks for `seconds` in stretches of random directions, then the stick is let go.
    void Walk(double seconds) {
        while (seconds > 0) {
            double d = std::min(seconds, Between(0.3, 2.5));
            Line(fmt::format("call Input.Stick {:.2f} {:.2f}", Between(-1, 1), Between(-1, 1)));
            Wait(d);
            seconds -= d;
            ++mix_.stickMoves;
        }
        Line("call Input.Stick 0 0");
    }
    // Game time passes, half the time with the hero walking.
    void Pass(double seconds) {
        if (Chance(50))
            Walk(seconds);
        else
            Wait(seconds);
    }

    // What may cover the map: the offers it shows between fights (the chest of the day, gems for an
    // advert) and the pop-ups the hero's stick moves walk it onto (the VIP and Premium packs, the
    // skin store). The debug kill waits while something covers the map, so they are closed, as a
    // player would, before a fight starts and before the kill. Each close does nothing when its
    // panel is not shown.
    void CloseOffers() {
        Line("call UiManager.BtnTodayOfferClose");
        Line("call UiManager.BtnAdGemNoThanks");
        Line("call PacksManager.CloseVIPPanel");
        Line("call PacksManager.ClosePremiumPackPanel");
        Line("call StoreSkin.BtnCloseStore");
    }

    void ChangeWeapon() {
        Line(fmt::format("call WeaponsManager.SetCurrentWeapon {}", kWeapons[rng_() % std::size(kWeapons)]));
        ++mix_.weaponChanges;
    }

    // A fight begun and given up: the retry stops it and keeps the level. It comes within 2.5 s,
    // before the hero can win by itself: the first zombies leave their doors about 1.5 s after the
    // start, and the six of a world's first level fall within some 5 s. The revive press acts only
    // if the hero came into the fight fallen (see Win).
    void Retry() {
        CloseOffers();
        Line("call FightManager.StartFight");
        Pass(Between(1, 2.5));
        if (Chance(30)) {
            Line("call UiManager.BtnPlayerRevive");
            ++mix_.revives;
        }
        Line("call GameManager.LevelRetry");
        Wait(1.5);
        Line("expect state /fight/running == false");
        ExpectPlace();
        ++mix_.retries;
    }

    // The arenas' result card shows its continue button; the player leaves through it.
    void LeaveArena() {
        Line("expect state /ui/buttons/BtnArenaContinue == true");
        Line("press BtnArenaContinue");
        Wait(1);
        Line("expect state /place/kind == map");
    }

    // An arena fought for `seconds` in short rounds: the hero fights a moment, then the debug kill
    // takes what has come through the doors. The rounds are short because two hits fell the hero,
    // and a fallen hero ends the arena at its result before its waves are out.
    void ArenaRounds(double seconds) {
        while (seconds > 0) {
            double d = Between(0.3, 0.9);
            Pass(d);
            Line("call FightManager.KillAllEnemies");
            Wait(0.2);
            seconds -= d + 0.2;
        }
    }

    // The bonus level, played when it is due (the start button offers it instead of the fight). Its
    // ten waves come one after another as two thirds of each fall; rounds long enough for all of
    // them (some 30 s) win it and bring up the result (a round after the result finds no zombie
    // and does nothing).
    void BonusVisit() {
        Line("call GameManager.StartBonusLevel");
        Line("expect state /place/kind == bonus");
        ArenaRounds(45);
        Wait(2);  // the result comes a second after the last wave's kills
        Line("expect state /fight/running == false");
        LeaveArena();
        progress_.Won();  // a bonus fight won takes the place of its level
        ExpectPlace();
        ++mix_.bonusVisits;
    }

    // The endless arena: after its count-down, waves fought out by rounds, each answered at the
    // power-up panel with a choice (refused, and the panel left open, when that choice is not
    // among the offered), and the run ended at the panel, which shows its result.
    void EndlessVisit() {
        constexpr const char* kChoices[] = {"Health", "Speed", "FireRate", "Damage", "Revive"};
        Line("call GameManager.StartEndless");
        Wait(1.5);  // the arena is built half a second after the call and its fight starts half a second later
        Line("expect state /place/kind == endless");
        Wait(2);
        int waves = 1 + int(rng_() % 3);
        for (int wave = 0; wave < waves; ++wave) {
            ArenaRounds(wave == 0 ? 10 : 12);
            Wait(1);
            Line("expect state /endless/panel/open == true");
            if (wave + 1 < waves) {
                Line(fmt::format("call EndlessLevel.SetPower {}", kChoices[rng_() % std::size(kChoices)]));
                Wait(0.5);
            }
        }
        Line("call EndlessLevel.End");
        Wait(1);
        LeaveArena();
        Line("expect state /progress/isEndless == false");
        ++mix_.endlessVisits;
    }

    void NextWorld() {
        Line("call GameManager.DebugNextWorld");
        // The new world is built 1 to 1.75 s later and its start button shows 3 s after that; the
        // start acts only once it shows.
        Wait(5.5);
        if (progress_.NextWorld()) ExpectPlace();
        ++mix_.worldChanges;
    }

    void ExpectPlace() {
        Line(fmt::format("expect state /progress/world == {}", progress_.world));
        Line(fmt::format("expect state /progress/map == {}", progress_.map));
        Line(fmt::format("expect state /progress/level == {}", progress_.level));
        Line(fmt::format("expect state /progress/totalLevel == {}", progress_.total));
        Line(fmt::format("expect state /progress/bonusDue == {}", progress_.bonusDue));
    }

    // A level won: by the debug kill after a short fight, or fought out by the hero for a while
    // (it may win by itself, or fall and be revived) before the debug kill ends what is left.
    void Win() {
        CloseOffers();
        Line("call FightManager.StartFight");
        if (Chance(25)) {
            // The revive button acts only if the hero has fallen and the failed screen shows; the
            // revive follows a second later.
            Pass(Between(8, 30));
            Line("call UiManager.BtnPlayerRevive");
            ++mix_.revives;
            ++mix_.foughtOut;
            Wait(1.5);
        } else {
            Pass(Between(1.5, 4));
        }
        CloseOffers();
        Line("call GameManager.DebugKillThemAll");
        Wait(1.2);
        Line("expect state /fight/running == false");
        progress_.Won();
        Wait(7);  // the debug kill clears the registry 7 s after it; a new world is ready by then
        ExpectPlace();
        // A hero that fell in the fight's last seconds lies on the failed screen: revive it before
        // the next fight. (Fallen less than the failed screen's 3 s before the win, it gets no
        // failed screen and comes into the next fight fallen.)
        Line("call UiManager.BtnPlayerRevive");
        Wait(1.5);
    }

    const Progress& progress() const { return progress_; }

    std::string Take() {
        std::string s;
        s.swap(out_);
        return s;
    }

private:
    std::mt19937 rng_;
    SoakMix& mix_;
    Progress progress_;
    std::string out_;
};

}  // namespace

std::vector<SoakChunk> MakeSoak(uint32_t seed, int levels, SoakMix* mixOut) {
    SoakMix mix;
    Writer w(seed, mix);
    std::vector<SoakChunk> chunks;
    w.Line(fmt::format("# A soak of {} levels, seed {}.", levels, seed));
    w.Line("step 1");
    w.Line("expect state /progress/totalLevel == 1");
    // A fresh save starts with the tutorial, which waits for the hero's first move.
    w.Line("expect state /ui/tutorial == drag");
    w.Line("call Input.Stick 0.00 1.00");
    w.Wait(1);
    w.Line("call Input.Stick 0 0");
    w.Wait(0.5);
    w.Line("expect state /ui/tutorial != drag");
    w.Line("state");
    chunks.push_back({w.Take(), 0});
    for (int won = 0; won < levels; ++won) {
        w.Line(fmt::format("# level {} of the soak", won + 1));
        if (w.Chance(10)) w.ChangeWeapon();
        if (w.Chance(5)) w.EndlessVisit();
        // Not from map 5: the game's debug step from there back to map 1 leaves the hero where it
        // stood on map 5, and the next fight on map 1 never ends (no zombie reaches the fight's
        // list, so neither the hero nor the debug kill can finish it).
        if (w.progress().map != 5 && w.Chance(4)) w.NextWorld();
        if (w.progress().bonusDue) w.BonusVisit();
        if (w.Chance(15)) w.Retry();
        w.Win();
        w.Line("state");
        chunks.push_back({w.Take(), won + 1});
    }
    if (mixOut) *mixOut = mix;
    return chunks;
}

}  // namespace harness
