#pragma once
// The campaign balance report: a recorder that watches a running game (a script, a window session,
// an autoplayed run) and keeps one row per level played, and the writers of its table (CSV) and of
// its picture (PNG). The recorder only reads the game: its events and its state.
//
// Row boundaries: a row opens at the first fight of a level and stays open until the first fight of
// another level (or the end of the run), so it holds the level's fights and the shopping after them.
// A failed attempt retried belongs to the same row; each bonus level and each endless run is a row
// of its own. The prices of the next purchases are those the player faces when the row closes.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/events/Event.h"
#include "platform/scene/Handle.h"

namespace game {
class FightManager;
}

namespace app {

// What flowed in and out of one currency during a row, and the balance when it closed.
struct CurrencyFlow {
    int64_t earned = 0;
    int64_t spent = 0;
    int after = 0;
};

// The purchases ahead of the player, read from the current map; none at a track's maximum, or when
// nothing of that kind is left to buy.
struct NextPrices {
    std::string area;  // the cheapest area still to build
    std::optional<int> areaCost;
    std::optional<int> damage, fireRate, health;
    std::optional<int> guard;  // the cheapest guard level still to hire
};

struct BalanceRow {
    std::string kind;   // "level", "boss", "bonus" or "endless"
    std::string place;  // the map's or arena's object name
    int world = 0, map = 0, level = 0, totalLevel = 0;
    // "won"; "lost" (the last attempt failed); "over" (an endless run that reached its result);
    // "unfinished" (the run ended during the level's fight); "unplayed" (a run that bought or earned
    // but never fought).
    std::string result = "unfinished";
    int attempts = 0;
    double fightSeconds = 0;  // game seconds of every attempt's fight
    int heroDeaths = 0;
    int revives = 0;
    int waves = 0;  // bonus and endless: the waves reached; 0 on a map
    CurrencyFlow coins, gems, blueCoins;
    int upgradesBought = 0;  // station levels bought
    int guardsHired = 0;     // guard levels hired
    int weaponsUnlocked = 0;
    NextPrices next;
};

class BalanceRecorder : public eng::System {
public:
    // Starts listening and joins the engine's frame. The balances, levels and guards at the end of
    // the first frame (or at a fight started before it) are the baseline.
    explicit BalanceRecorder(eng::Engine& engine);
    ~BalanceRecorder() override;
    BalanceRecorder(const BalanceRecorder&) = delete;
    BalanceRecorder& operator=(const BalanceRecorder&) = delete;

    // Closes the open row (a fight still running ends it as unfinished) and stops listening.
    // Call it before the engine quits; a second call does nothing.
    void Finish();
    const std::vector<BalanceRow>& rows() const { return rows_; }

    void PostUpdate(float dt) override;

private:
    // What changed between two readings, or before the first row.
    struct Tally {
        int64_t coinsIn = 0, coinsOut = 0, gemsIn = 0, gemsOut = 0, blueIn = 0, blueOut = 0;
        int upgrades = 0, guards = 0, weapons = 0, deaths = 0;
        Tally& operator+=(const Tally& o);
        bool Empty() const;
    };
    static void Credit(BalanceRow& r, const Tally& t);
    void OnFightStart(bool);
    void OnFightEnd(bool won);
    void OnPlayerDie();
    void OnPlayerRevive(bool isExplosion);
    // Reads the balances and the station's levels (with `scan`, also the guards of the place shown
    // and the weapon store), and counts what changed since the last reading into the open row
    // (before the first row, into `pending_`).
    void Sample(bool scan);
    // The prices ahead, while the current map is the place shown.
    void RefreshPrices();
    // Ends the open fight: its time joins the row, `result` becomes the row's result.
    void EndAttempt(const char* result);
    // The kind, place and level the game stands at.
    BalanceRow Position() const;
    // Closes the open row and opens `key`, which takes what was counted before any row.
    void OpenRow(BalanceRow key);
    void CloseRow();
    int UnlockedWeapons() const;

    eng::Engine& engine_;
    eng::Subscriptions listening_;
    std::vector<BalanceRow> rows_;
    std::optional<BalanceRow> open_;
    Tally pending_;
    bool attemptOpen_ = false;
    bool diedInAttempt_ = false;
    double attemptStart_ = 0;
    eng::Handle<game::FightManager> attemptFight_;
    int coins_ = 0, gems_ = 0, blue_ = 0;
    std::array<float, 6> tracks_{};
    std::map<std::string, int> guardLevels_;
    int weapons_ = 0;
    NextPrices prices_;
    static constexpr uint64_t kScanFrames = 15;
    uint64_t frames_ = 0;
    bool sampled_ = false;
    bool finished_ = false;
};

// A CSV field as RFC 4180 writes it: quoted (inner quotes doubled) when it holds a comma, a quote,
// a line break or leading or trailing spaces; as it is otherwise.
std::string CsvField(const std::string& text);
// The header and one line per row, each line ending in CRLF.
void WriteBalanceCsv(std::ostream& out, const std::vector<BalanceRow>& rows);

// Creates `dir` when missing and checks that a file can be written in it. False, with the reason in
// `why` (naming the folder), when it cannot.
bool PrepareReportDir(const std::string& dir, std::string& why);
// Writes DIR/balance.csv and DIR/balance.png. False, with the reason in `why`, when one cannot be
// written.
bool WriteBalanceReport(const std::string& dir, const std::vector<BalanceRow>& rows, std::string& why);

}  // namespace app
