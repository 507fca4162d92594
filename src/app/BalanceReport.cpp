/*
 * Records how a campaign run goes and writes it out as a CSV table and a chart. The recorder
 * listens for fights, deaths and revives, and after each frame compares balances and levels with
 * the last reading to find what was earned, spent or bought. Changes are credited to the open row,
 * or kept in `pending_` until a row opens. A row stays open after its fight ends, until a fight at
 * another place in the campaign starts or `Finish` is called, so purchases made between two levels
 * belong to the level before them. `WriteBalanceReport` takes the finished rows.
 */
#include "app/BalanceReport.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/BalancePlot.h"
#include "base/Guard.h"
#include "base/UnlockArea.h"
#include "base/UpgradeGun.h"
#include "combat/FightManager.h"
#include "core/FightControl.h"
#include "core/HeroControl.h"
#include "core/SavedKeys.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "player/PlayerCollision.h"
#include "store/StoreWeapons.h"
#include "store/WeaponInfo.h"

namespace app {

namespace {

using game::UpgradeTrack;

game::GameManager* Manager() { return game::GameManager::Exists() ? game::GameManager::instance() : nullptr; }

game::FightManager* CurrentFight() {
    return game::StaticObjs::Exists() ? game::FightManager::Current() : nullptr;
}

// The map being played, when it is the place shown (not an arena, not between places).
eng::Object* ShownMap() {
    game::GameManager* gm = Manager();
    if (!gm) return nullptr;
    eng::Object* place = gm->ActivePlace();
    const int index = gm->CurrentWorldIndex();
    // World numbers start at 1 and the list at 0, so world 1 is `worldsLvl[0]`. A number outside
    // the list gives null instead of an access past its end.
    if (!place || index < 1 || index > int(gm->worldsLvl.size())) return nullptr;
    return gm->worldsLvl[size_t(index - 1)].get() == place ? place : nullptr;
}

// The hero lies fallen (also where its fall raises no death, in the bonus arena).
bool HeroFallen() {
    if (!game::StaticObjs::Exists()) return false;
    eng::Object* hero = game::StaticObjs::instance()->player.get();
    const game::PlayerCollision* body = hero ? hero->GetComponent<game::PlayerCollision>() : nullptr;
    return body && body->isDead;
}

// Indexed by the value of `UpgradeTrack` in `TrackPrice` and by position in `Sample`, so the order
// here has to be that of the enum. A reordering would not fail to compile but would report the
// wrong prices.
const std::array<const game::SavedFloat*, 6>& TrackKeys() {
    namespace keys = game::keys;
    static const std::array<const game::SavedFloat*, 6> k{&keys::CurrentLevelDamage,  &keys::CurrentLevelFireRate,
                                                          &keys::CurrentLevelHealth,  &keys::CurrentLevelSpeed,
                                                          &keys::CurrentLevelDoors,   &keys::CurrentLevelTraps};
    return k;
}

// The next level's price of a station track, none at the world's maximum.
std::optional<int> TrackPrice(UpgradeTrack t, int world) {
    float level = TrackKeys()[size_t(t)]->Get();
    // A saved level that is NaN or infinite is priced as level 1, so that no such number reaches
    // the price calculation.
    if (!std::isfinite(level)) level = 1;
    if (level >= float(game::UpgradeGun::MaxLevel(t, world))) return std::nullopt;
    return int(game::UpgradeGun::Price(t, level));
}

// Counted in 64 bits: balances are plain 32-bit numbers, and a save may hold any of them.
void Flow(int before, int now, int64_t& in, int64_t& out) {
    const int64_t change = int64_t(now) - int64_t(before);
    if (change > 0) in += change;
    if (change < 0) out -= change;
}

}  // namespace

// A new field in `Tally` has to be added here, in `Empty` and in `Credit`; left out of one of
// them, it would be lost on the way to a row.
BalanceRecorder::Tally& BalanceRecorder::Tally::operator+=(const Tally& o) {
    coinsIn += o.coinsIn;
    coinsOut += o.coinsOut;
    gemsIn += o.gemsIn;
    gemsOut += o.gemsOut;
    blueIn += o.blueIn;
    blueOut += o.blueOut;
    upgrades += o.upgrades;
    guards += o.guards;
    weapons += o.weapons;
    deaths += o.deaths;
    return *this;
}

bool BalanceRecorder::Tally::Empty() const {
    return !coinsIn && !coinsOut && !gemsIn && !gemsOut && !blueIn && !blueOut && !upgrades && !guards && !weapons &&
           !deaths;
}

void BalanceRecorder::Credit(BalanceRow& r, const Tally& t) {
    r.coins.earned += t.coinsIn;
    r.coins.spent += t.coinsOut;
    r.gems.earned += t.gemsIn;
    r.gems.spent += t.gemsOut;
    r.blueCoins.earned += t.blueIn;
    r.blueCoins.spent += t.blueOut;
    r.upgradesBought += t.upgrades;
    r.guardsHired += t.guards;
    r.weaponsUnlocked += t.weapons;
    r.heroDeaths += t.deaths;
}

namespace {

}  // namespace

// The events and the engine hold on to this object, so the engine has to live until `Finish` or
// the destructor has taken it out again.
BalanceRecorder::BalanceRecorder(eng::Engine& engine) : engine_(engine) {
    listening_.Add(game::FightControl::FightStart, this, &BalanceRecorder::OnFightStart);
    listening_.Add(game::FightControl::FightEnd, this, &BalanceRecorder::OnFightEnd);
    listening_.Add(game::HeroControl::playerDie, this, &BalanceRecorder::OnPlayerDie);
    listening_.Add(game::GameManager::OnPlayerRevive, this, &BalanceRecorder::OnPlayerRevive);
    engine_.AddSystem(*this, 1000);
}

// `Finish` has already removed the system, so it is not removed a second time.
BalanceRecorder::~BalanceRecorder() {
    if (!finished_) engine_.RemoveSystem(*this);
}

void BalanceRecorder::PostUpdate(float) {
    // The balances and levels every frame; the scene's guards, weapons and prices a few times a
    // second, and at every fight's start and end.
    const bool scan = ++frames_ % kScanFrames == 0;
    Sample(scan);
    if (attemptOpen_) {
        // The bonus arena has no death: when the hero falls its result shows, with no fight end.
        game::FightManager* f = attemptFight_.get();
        // Catches attempts that stop without a FightEnd event, whether the fight object is gone or
        // just no longer fighting. The time since the start is still credited, through
        // `EndAttempt`.
        if (!f || !f->isFight) {
            // Goes through the event's own handler, so the death is counted and the flag set; the
            // flag also keeps a death already reported by the event from counting twice.
            if (!diedInAttempt_ && HeroFallen()) OnPlayerDie();
            EndAttempt(diedInAttempt_ ? "lost" : "unfinished");
        }
    }
    if (scan) RefreshPrices();
}

// The last reading has to come before the row is closed, because `CloseRow` copies the stored
// balances and prices. A second call does nothing.
void BalanceRecorder::Finish() {
    if (finished_) return;
    Sample(true);
    RefreshPrices();
    if (attemptOpen_) EndAttempt("unfinished");
    // A run that bought or earned without ever fighting: a row at the level it stands at.
    if (!open_ && !pending_.Empty()) {
        OpenRow(Position());
        open_->result = "unplayed";
    }
    CloseRow();
    listening_.Clear();
    engine_.RemoveSystem(*this);
    finished_ = true;
}

int BalanceRecorder::UnlockedWeapons() const {
    if (!game::StoreWeapons::Exists()) return 0;
    int n = 0;
    for (const auto& e : game::StoreWeapons::instance()->entries)
        if (const game::WeaponInfo* w = e.get()) n += w->isUnlock() ? 1 : 0;
    return n;
}

// Finds changes by comparing the game's saved values with those of the last call, and then stores
// the new ones. `scan` adds the guards and weapons, which have to be looked up in the scene and
// the store.
void BalanceRecorder::Sample(bool scan) {
    namespace keys = game::keys;
    // The first reading is the baseline: what the run starts from (a save, a script's set-up before
    // its first frame) is neither earned nor spent.
    const bool baseline = !sampled_;
    sampled_ = true;
    Tally t;
    const int coins = keys::CurrentCoin.Get(), gems = keys::CurrentGem.Get(), blue = keys::CurrentBlueCoin.Get();
    Flow(coins_, coins, t.coinsIn, t.coinsOut);
    Flow(gems_, gems, t.gemsIn, t.gemsOut);
    Flow(blue_, blue, t.blueIn, t.blueOut);
    coins_ = coins;
    gems_ = gems;
    blue_ = blue;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        const float level = TrackKeys()[i]->Get();
        if (!std::isfinite(level)) continue;
        // Only rises count as purchases. A level that drops is stored without a credit, so later
        // purchases are counted from the lower level.
        if (level > tracks_[i]) t.upgrades += int(std::lround(level - tracks_[i]));
        tracks_[i] = level;
    }
    if (game::GameManager* gm = Manager(); gm && (scan || baseline))
        if (eng::Object* place = gm->ActivePlace())
            for (game::Guard* g : place->GetComponentsInChildren<game::Guard>(true)) {
                const int level = g->CurrentLevel();
                // A guard seen for the first time only has its level noted, since it was not
                // necessarily bought just now. If it is first seen at 1 and later at 3, 2 are
                // credited. The save key identifies it, so its level is remembered when the place
                // changes.
                auto [it, isNew] = guardLevels_.try_emplace(g->LevelKey().key(), level);
                if (!isNew && level > it->second) t.guards += level - it->second;
                it->second = level;
            }
    if (scan || baseline) {
        const int weapons = UnlockedWeapons();
        if (weapons > weapons_) t.weapons = weapons - weapons_;
        weapons_ = weapons;
    }

    // Returns only after all stored values are filled in; otherwise the next frame would count the
    // whole starting balance as earned.
    if (baseline) return;
    if (open_)
        Credit(*open_, t);
    else
        pending_ += t;
}

// Without a campaign map on show the last prices are kept, so a row closed from an arena still
// carries the prices last seen on the map.
void BalanceRecorder::RefreshPrices() {
    eng::Object* map = ShownMap();
    if (!map) return;
    const int world = game::keys::CurrentWorld.Get();
    NextPrices p;
    p.damage = TrackPrice(UpgradeTrack::Damage, world);
    p.fireRate = TrackPrice(UpgradeTrack::FireRate, world);
    p.health = TrackPrice(UpgradeTrack::Health, world);
    for (game::Guard* g : map->GetComponentsInChildren<game::Guard>()) {
        if (g->AtMax()) continue;
        const int cost = int(g->GetCostUpgrade());
        // The cheapest guard below its maximum is taken; with none left the price stays empty,
        // which breaks the chart's line.
        if (!p.guard || cost < *p.guard) p.guard = cost;
    }
    // Areas not yet revealed are inactive and not offered; pop-up purchases (chests, the tank) are
    // not part of the base.
    for (game::UnlockArea* a : map->GetComponentsInChildren<game::UnlockArea>()) {
        if (a->isPopUpUnlock || a->isBuilt()) continue;
        if (!p.areaCost || a->costBuild < *p.areaCost) {
            p.areaCost = a->costBuild;
            p.area = a->gameObject().name();
        }
    }
    prices_ = std::move(p);
}

// Describes the place in the campaign as an empty row, used both to open a row and to recognise a
// retry. The kinds are tested in order, so an endless fight is never labelled bonus or boss.
// Without a game manager the numbers keep their defaults.
BalanceRow BalanceRecorder::Position() const {
    game::FightManager* f = CurrentFight();
    game::GameManager* gm = Manager();
    BalanceRow key;
    if (f && f->isEndless)
        key.kind = "endless";
    else if (f && f->isBonusLevel)
        key.kind = "bonus";
    else if (f && gm && f->IsBossLevel())
        key.kind = "boss";
    else
        key.kind = "level";
    if (gm) {
        key.world = gm->CurrentWorld();
        key.map = gm->CurrentWorldIndex();
        key.level = gm->CurrentLevel();
        key.totalLevel = gm->CurrentLevelTotal();
        if (eng::Object* place = gm->ActivePlace()) key.place = place->name();
    }
    return key;
}

// Closes the previous row first, then hands the new one everything gathered while no row was open
// and empties that tally, so nothing is credited twice.
void BalanceRecorder::OpenRow(BalanceRow key) {
    CloseRow();
    open_ = std::move(key);
    Credit(*open_, pending_);
    pending_ = Tally{};
}

void BalanceRecorder::OnFightStart(bool) {
    // Must come before a new row is opened: whatever was bought since the last frame still belongs
    // to the level before.
    Sample(true);
    // What the closing row's player faced, up to this moment (on the map; an arena keeps the last).
    RefreshPrices();
    BalanceRow key = Position();
    // A retry continues the open row and raises its attempts. A row already won is not continued,
    // so replaying the same level opens a new one, and so does each endless run.
    const bool sameLevel = open_ && open_->result != "won" && key.kind != "endless" && open_->kind == key.kind &&
                           open_->world == key.world && open_->map == key.map && open_->level == key.level &&
                           open_->totalLevel == key.totalLevel;
    // An attempt still running is ended before `OpenRow` can replace the row, so its time goes to
    // the row it was fought in.
    if (attemptOpen_) EndAttempt("unfinished");
    if (!sameLevel) OpenRow(std::move(key));
    ++open_->attempts;
    open_->result = "unfinished";
    attemptOpen_ = true;
    diedInAttempt_ = false;
    attemptStart_ = engine_.time().time;
    attemptFight_ = CurrentFight();
}

void BalanceRecorder::OnFightEnd(bool won) {
    Sample(true);
    if (!attemptOpen_) return;
    game::FightManager* f = attemptFight_.get();
    // An endless run is "over" whatever the event says, as it has no win to reach.
    EndAttempt(f && f->isEndless ? "over" : won ? "won" : "lost");
}

void BalanceRecorder::EndAttempt(const char* result) {
    attemptOpen_ = false;
    if (!open_) return;
    BalanceRow& r = *open_;
    // Added, not set: the row's time is the sum over all its attempts. It runs on the engine's
    // clock.
    r.fightSeconds += engine_.time().time - attemptStart_;
    r.result = result;
    if (game::FightManager* f = attemptFight_.get()) {
        // The wave number plus one is reported, so 4 becomes 5 waves. If the fight object is
        // already gone, the row keeps the count it had.
        if (f->isEndless)
            r.waves = f->endlessLevelWaveNo + 1;
        else if (f->isBonusLevel)
            r.waves = f->bonusLevelWaveNo + 1;
    }
    attemptFight_ = nullptr;
}

void BalanceRecorder::OnPlayerDie() {
    if (attemptOpen_) diedInAttempt_ = true;
    if (open_)
        ++open_->heroDeaths;
    else
        ++pending_.deaths;
}

void BalanceRecorder::OnPlayerRevive(bool isExplosion) {
    // A retry revives the hero without the blast; only the revive offer's comes with it.
    if (isExplosion && open_) ++open_->revives;
}

// The balances come from the last `Sample` and the prices from the last `RefreshPrices`, so
// callers bring both up to date first. Without an open row it does nothing, which lets `OpenRow`
// and `Finish` call it freely.
void BalanceRecorder::CloseRow() {
    if (!open_) return;
    BalanceRow& r = *open_;
    r.coins.after = coins_;
    r.gems.after = gems_;
    r.blueCoins.after = blue_;
    r.next = prices_;
    rows_.push_back(std::move(r));
    open_.reset();
}

// ---- the table ----

std::string CsvField(const std::string& text) {
    // Quotes only where needed: separators, quotes, line breaks, or a space at either end, which
    // some readers would trim. Inner quotes are doubled, so a"b becomes "a""b".
    const bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

namespace {

// A missing price becomes an empty cell, distinct from a price of 0.
std::string Opt(const std::optional<int>& v) { return v ? std::to_string(*v) : std::string(); }

}  // namespace

void WriteBalanceCsv(std::ostream& out, const std::vector<BalanceRow>& rows) {
    out << "row,kind,place,world,map,level,total_level,result,attempts,fight_seconds,hero_deaths,revives,waves,"
           "coins_earned,coins_spent,coins_after,gems_earned,gems_spent,gems_after,"
           "blue_coins_earned,blue_coins_spent,blue_coins_after,upgrades_bought,guards_hired,weapons_unlocked,"
           "next_area,next_area_cost,next_damage_price,next_fire_rate_price,next_health_price,next_guard_price\r\n";
    int n = 0;
    for (const BalanceRow& r : rows) {
        // The order has to match the header above, since nothing checks the two against each
        // other. Waves stay empty for ordinary and boss levels, which do not record them.
        const std::vector<std::string> fields{
            std::to_string(++n),
            CsvField(r.kind),
            CsvField(r.place),
            std::to_string(r.world),
            std::to_string(r.map),
            std::to_string(r.level),
            std::to_string(r.totalLevel),
            CsvField(r.result),
            std::to_string(r.attempts),
            fmt::format("{:.2f}", r.fightSeconds),
            std::to_string(r.heroDeaths),
            std::to_string(r.revives),
            r.kind == "bonus" || r.kind == "endless" ? std::to_string(r.waves) : std::string(),
            std::to_string(r.coins.earned),
            std::to_string(r.coins.spent),
            std::to_string(r.coins.after),
            std::to_string(r.gems.earned),
            std::to_string(r.gems.spent),
            std::to_string(r.gems.after),
            std::to_string(r.blueCoins.earned),
            std::to_string(r.blueCoins.spent),
            std::to_string(r.blueCoins.after),
            std::to_string(r.upgradesBought),
            std::to_string(r.guardsHired),
            std::to_string(r.weaponsUnlocked),
            CsvField(r.next.area),
            Opt(r.next.areaCost),
            Opt(r.next.damage),
            Opt(r.next.fireRate),
            Opt(r.next.health),
            Opt(r.next.guard),
        };
        for (size_t i = 0; i < fields.size(); ++i) out << (i ? "," : "") << fields[i];
        out << "\r\n";
    }
}

// ---- the folder ----

bool PrepareReportDir(const std::string& dir, std::string& why) {
    namespace fs = std::filesystem;
    const fs::path path(dir);
    std::error_code ec;
    // The overload with an error code does not throw; a path that does not exist yet is a normal
    // answer here and leads to its creation below.
    const fs::file_status st = fs::status(path, ec);
    if (fs::exists(st) && !fs::is_directory(st)) {
        why = "cannot write the report in '" + dir + "': it is not a folder";
        return false;
    }
    if (!fs::exists(st)) {
        fs::create_directories(path, ec);
        if (ec) {
            why = "cannot create the report folder '" + dir + "': " + ec.message();
            return false;
        }
    }
    for (const char* name : {"balance.csv", "balance.png"})
        if (fs::is_directory(path / name, ec)) {
            why = "cannot write the report in '" + dir + "': its " + name + " is a folder";
            return false;
        }
    // A file made and removed again: the folder takes new files.
    const fs::path probe = path / ".balance-report-probe";
    {
        std::ofstream f(probe, std::ios::binary);
        if (!f || !(f << "probe") || !f.flush()) {
            why = "cannot write in the report folder '" + dir + "': " + std::error_code(errno, std::generic_category()).message();
            return false;
        }
    }
    fs::remove(probe, ec);
    return true;
}

// Writes the table first and the chart second, replacing earlier ones, so a failure with the
// picture still leaves the table in the folder.
bool WriteBalanceReport(const std::string& dir, const std::vector<BalanceRow>& rows, std::string& why) {
    namespace fs = std::filesystem;
    if (!PrepareReportDir(dir, why)) return false;
    const fs::path csv = fs::path(dir) / "balance.csv";
    {
        std::ofstream f(csv, std::ios::binary | std::ios::trunc);
        if (f) WriteBalanceCsv(f, rows);
        // The flush pushes out buffered data, so a full disk shows up here and not unnoticed when
        // the stream closes.
        if (!f || !f.flush()) {
            why = "cannot write '" + csv.string() + "'";
            return false;
        }
    }
    const fs::path png = fs::path(dir) / "balance.png";
    if (!WritePng(DrawBalanceChart(rows), png.string())) {
        why = "cannot write '" + png.string() + "'";
        return false;
    }
    return true;
}

}  // namespace app
