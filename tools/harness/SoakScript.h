#pragma once
// A long game as a script for the program's driver: level after level of fights, won by the debug
// kill or fought out by the hero's auto-aim while the stick walks it about, with retries, revives,
// weapon changes, world changes and visits to the bonus and endless arenas in between. It plays as
// the interface lets a player: the stick is pushed once for the tutorial, the arenas are fought to
// their result cards and left through them, and revive is pressed where the failed screen would
// be (refused when the hero still stands). The same seed gives the same script.
//
// The script comes in chunks: a prologue, then one chunk a level. Each chunk ends with a `state`
// line, the only one it prints, so that whoever feeds the chunks knows when the program has played
// one (and can look at its memory there). The script follows the player's place (world, map, level,
// level total, bonus due) as the game should move it on, and checks it after every win, retry,
// world change and bonus visit; a failed check ends the run with status 1.

#include <cstdint>
#include <string>
#include <vector>

namespace harness {

struct SoakChunk {
    std::string script;
    int level = 0;  // the levels won when the chunk is done (0 for the prologue)
};

// `revives` counts the revive button's presses; the game refuses those made while the hero stands.
struct SoakMix {
    int retries = 0, revives = 0, worldChanges = 0, bonusVisits = 0, endlessVisits = 0, foughtOut = 0,
        weaponChanges = 0, stickMoves = 0;
};

// The chunks of a soak of `levels` won levels, and what they hold.
std::vector<SoakChunk> MakeSoak(uint32_t seed, int levels, SoakMix* mix = nullptr);

}  // namespace harness
