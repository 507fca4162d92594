#pragma once
// The autoplay player: plays the campaign as a person would, through a person's inputs only — the
// stick, the interface's shown and enabled buttons pressed as a click, and the spots it walks onto.
// It reads the game state (what `state` reports, the hero's and the zombies' positions) to decide.
//
// Its policy, checked every quarter second (the fight steering every frame):
// - a fallen hero: revive when an advert is ready, else retry; in the endless arena, revive with an
//   advert, else let the run end and leave through the result card;
// - a screen over the map: take what is free (the chest's reward, the piggy bank when full), watch
//   an advert for what it offers only when one is ready, close the rest; the bonus offer: the free
//   first time, else an advert when ready, else 10 gems when they are there, else the normal level;
// - between fights: spend coins in this order: the cheapest area on show that can be paid in full,
//   then the cheapest of the damage, fire-rate and health upgrades, then a guard, then the door,
//   trap and speed upgrades; then a weapon place's gun (never a blade or the shotgun) with gems; each by walking onto its spot
//   and pressing its panel's button; then the endless mode, once when first offered and once at the
//   end of the campaign; then the start button;
// - in a fight: stand still (auto-aim fires) while no zombie is near, else step to the point of a
//   ring around the base's middle farthest from the nearest zombies;
// - in the endless arena: at each wave's power-up panel the power furthest from its cap (damage
//   first); the run is ended from the panel at `endlessWaves`.
// One line per level, a line per arena visit, and a summary line at the end.

#include <iosfwd>
#include <memory>

namespace eng {
class Engine;
}

namespace app {

struct AutoplaySettings {
    int levels = 0;                 // levels to try (won or given up); 0: the campaign, maps 1 to 5
    int endlessWaves = 20;          // an endless run is ended from its panel after this many waves
    int attemptsPerLevel = 8;       // a level lost this many times is given up, and the run fails
    double stuckSeconds = 600;      // game time with no fight started, or one fight, before giving up
    double frameSeconds = 1.0 / 60.0;
};

class Autoplay {
public:
    Autoplay(eng::Engine& engine, std::ostream& out, AutoplaySettings settings);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // One frame's inputs, given before the engine steps the frame.
    void Tick();
    bool Finished() const;
    // 0 every level tried was won; 1 a level could not be won or the game got stuck.
    int Status() const;
    // Prints the summary line (once).
    void Summary();

    // Runs headless to the end: ticks and steps. Returns Status().
    int RunHeadless();

    struct Counters {
        int levelsTried = 0, levelsWon = 0, bonusWon = 0, endlessRuns = 0, bestEndlessWave = 0;
        int presses = 0, revives = 0, retries = 0;
    };
    const Counters& counters() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace app
