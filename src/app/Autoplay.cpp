#include "app/Autoplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ostream>
#include <set>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/Operation.h"
#include "base/ResourceManager.h"
#include "base/WeaponPlace.h"
#include "combat/EndlessLevel.h"
#include "combat/FightManager.h"
#include "combat/Zombie.h"
#include "combat/ZombieDoor.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/Engine.h"
#include "platform/ads/Ads.h"
#include "platform/bindings/StateReport.h"
#include "platform/input/Input.h"
#include "platform/loop/Time.h"
#include "platform/nav/Navigation.h"
#include "platform/random/Random.h"
#include "platform/ui/Controls.h"

namespace app {
namespace {

using json = nlohmann::json;
using eng::Vec2;
using eng::Vec3;

constexpr int kDecideEvery = 15;        // frames between the quarter-second decisions
constexpr float kArrived = 0.3f;        // on a spot: this near its centre
constexpr float kCornerReached = 0.2f;  // a path corner passed
constexpr double kRepath = 0.25;        // seconds between path queries
constexpr float kDanger = 4.5f;         // a zombie this near makes the hero step away
constexpr float kRingShare = 0.55f;     // the ring's radius, as a share of the doors' distance
constexpr int kRingPoints = 16;
constexpr double kGoalGiveUp = 25;      // seconds of walking to a spot before another is chosen
constexpr int kBonusGems = 10;
constexpr double kReviveWait = 4;         // seconds a revive may take (its advert, then 1 s)
constexpr double kButtonsAgain = 5;       // seconds between looks over the scene for its buttons
constexpr double kSpotsBack = 3.2;       // seconds after a fight before the spots are there again          // the bonus offer's gem price

float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

Vec3 JsonVec(const json& j) {
    if (!j.is_array() || j.size() < 3) return {};
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

template <class T>
T Get(const json& j, const char* path, T fallback) {
    try {
        json::json_pointer p(path);
        if (!j.contains(p)) return fallback;
        return j.at(p).get<T>();
    } catch (const std::exception&) {
        return fallback;
    }
}

bool ButtonShown(const json& st, const char* name) { return Get<bool>(st, (std::string("/ui/buttons/") + name).c_str(), false); }

// A shopping goal between fights: a spot to stand on and what to press there.
struct Goal {
    std::string what;       // for the log of a give-up: "area Room_2", "damage"
    std::string spot;       // the spot's object name
    Vec3 at{};
    std::string operation;  // the panel button pressed on arrival; empty for an area, paid by standing
    std::string argument;
    std::string area;       // an area paid by standing on its spot
    std::string station;    // an upgrade: the station whose panel must be the one shown
};

}  // namespace

struct Autoplay::Impl {
    eng::Engine& engine;
    std::ostream& out;
    AutoplaySettings settings;
    Counters counters;

    long frame = 0;
    int status = 0;
    bool finished = false, summarised = false;
    std::chrono::steady_clock::time_point wallStart = std::chrono::steady_clock::now();
    double gameStart = 0;

    // The stick this frame.
    Vec2 stick{};
    // The walk in progress.
    std::vector<Vec3> corners;
    double nextPath = -1;
    Vec3 pathGoal{};
    Vec3 lastCheckAt{};
    double nextStuckCheck = 0, sidestepUntil = -1;
    float side = 1;

    // Between fights.
    std::optional<Goal> goal;
    double goalSince = 0;
    double goalPressedAt = -1;
    std::set<std::string> refused;  // spots, and buys ("spot what"), given up on for this level
    struct Bought {
        std::string what;
        int coins, gems;  // the balances before the press
    };
    std::optional<Bought> bought;  // the last buy pressed, checked at the next decision
    double calmSince = 0;           // the last time a fight ran
    bool piggyTried = false;
    int walkOffTry = 0;             // which free point the hero walks off the spots to
    double walkOffNext = -1;        // the piggy bank opened this level
    double reviveWait = -1;         // a revive asked for: the failed screen is left alone until then
    bool endlessFirstDone = false, endlessFinalDue = false, endlessEntered = false, campaignEnded = false;

    // The level being played.
    int world = 0, map = 0, level = 0, total = 0;
    int attempts = 0, deaths = 0, lost = 0;
    double fightTime = 0, fightStartedAt = -1;
    int coinsAtStart = 0, gemsAtStart = 0, gained = 0, spent = 0, lastCoins = -1;
    bool wasFighting = false, heroWasDead = false, inBonus = false;
    int endlessWaveSeen = 0;
    double endlessStart = 0;

    // In the fight.
    Vec3 centre{};
    float ring = 2.5f;
    std::vector<Vec3> popUpSpots;  // spots that open a screen over the fight: kept off
    std::vector<Vec3> doorsAt;     // where the zombies come in
    std::optional<Vec3> fleeTo;

    Impl(eng::Engine& e, std::ostream& o, AutoplaySettings s) : engine(e), out(o), settings(s) {
        gameStart = engine.time().time;
    }

    double Now() const { return engine.time().time; }
    game::GameManager* Manager() const {
        return game::GameManager::Exists() ? game::GameManager::instance() : nullptr;
    }
    game::FightControl* Fight() const { return game::StaticObjs::instance()->fightManager.get(); }
    game::HeroControl* Hero() const { return game::StaticObjs::instance()->playerMovement.get(); }
    eng::Object* HeroObject() const { return game::StaticObjs::instance()->player.get(); }
    bool AdvertReady(const json& st) const { return Get<bool>(st, "/ads/loaded", false); }

    // ---- buttons, as a click ----

    // The buttons a player sees this decision: shown and enabled (one look over the scene).
    std::vector<eng::Handle<eng::ui::Button>> shown;
    std::vector<eng::Handle<eng::ui::Button>> every;  // all the scene's buttons, gathered every few seconds
    double everyAt = -1;
    void LookAtButtons() {
        if (every.empty() || Now() - everyAt > kButtonsAgain || Now() < everyAt) {
            every.clear();
            for (eng::ui::Button* b : engine.scene().FindObjectsOfType<eng::ui::Button>(true)) every.emplace_back(b);
            everyAt = Now();
        }
        shown.clear();
        for (const auto& h : every)
            if (eng::ui::Button* b = h.get(); b && b->isActiveAndEnabled() && b->IsInteractable()) shown.push_back(h);
    }

    bool Click(eng::ui::Button* b) {
        // Still as it was seen: a press earlier in the decision may have hidden it.
        if (!b || !b->isActiveAndEnabled() || !b->IsInteractable() || !b->Press()) return false;
        ++counters.presses;
        return true;
    }
    bool Press(std::string_view operation, std::string_view argument = {}) {
        for (const auto& h : shown) {
            eng::ui::Button* b = h.get();
            if (!b || b->operation != operation) continue;
            if (!argument.empty() && (b->arguments.empty() || b->arguments.front() != argument)) continue;
            if (Click(b)) return true;
        }
        return false;
    }
    bool Showing(std::string_view name) const {
        for (const auto& h : shown)
            if (eng::ui::Button* b = h.get(); b && b->gameObject().name() == name) return true;
        return false;
    }
    bool PressNamed(std::string_view name) {
        for (const auto& h : shown)
            if (eng::ui::Button* b = h.get(); b && b->gameObject().name() == name && Click(b)) return true;
        return false;
    }

    // ---- the stick ----

    // Steers along the nav mesh towards `to`; true once there.
    bool SteerTo(Vec3 to, float arrive = kArrived) {
        eng::Object* hero = HeroObject();
        if (!hero) return false;
        const Vec3 at = hero->transform().position();
        const float left = Flat(at, to);
        if (left <= arrive) {
            stick = {};
            return true;
        }
        if (Now() >= nextPath || Flat(pathGoal, to) > 0.5f) {
            corners = eng::NavMesh::CalculatePath(at, to);
            nextPath = Now() + kRepath;
            pathGoal = to;
        }
        Vec3 aim = to;
        for (size_t i = 1; i < corners.size(); ++i)
            if (Flat(at, corners[i]) > kCornerReached) {
                aim = corners[i];
                break;
            }
        Vec2 dir{aim.x - at.x, aim.z - at.z};
        const float len = dir.Length();
        if (len > 1e-4f) dir = dir * (1.0f / len);
        // Held up by a body the nav mesh does not know: round it a moment, one side, then the other.
        if (Now() >= nextStuckCheck) {
            if (Flat(at, lastCheckAt) < 0.05f) {
                sidestepUntil = Now() + 0.4;
                side = -side;
            }
            lastCheckAt = at;
            nextStuckCheck = Now() + 0.5;
        }
        if (Now() < sidestepUntil) dir = Vec2{-dir.y * side, dir.x * side} * 0.8f + dir * 0.6f;
        stick = dir * std::clamp(left / 1.2f, 0.35f, 1.0f);
        return false;
    }

    // ---- bookkeeping ----

    void NoteBalances() {
        auto* rm = game::ResourceManager::Exists() ? game::ResourceManager::instance() : nullptr;
        if (!rm) return;
        const int coins = rm->CurrentCoin();
        if (lastCoins >= 0) {
            if (coins > lastCoins) gained += coins - lastCoins;
            if (coins < lastCoins) spent += lastCoins - coins;
        }
        lastCoins = coins;
    }

    // Where the level is played; read as its first fight starts (between a world's last win and
    // the change to the next world, the counters already name the next level).
    void ReadPlace() {
        game::GameManager* gm = Manager();
        world = gm->CurrentWorld();
        map = gm->CurrentWorldIndex();
        level = gm->CurrentLevel();
    }

    void BeginLevel() {
        game::GameManager* gm = Manager();
        ReadPlace();
        total = gm->CurrentLevelTotal();
        attempts = deaths = lost = 0;
        fightTime = 0;
        gained = spent = 0;
        auto* rm = game::ResourceManager::instance();
        coinsAtStart = rm->CurrentCoin();
        gemsAtStart = rm->CurrentGem();
        refused.clear();
        piggyTried = false;
    }

    void LevelLine(const char* result) {
        auto* rm = game::ResourceManager::instance();
        out << fmt::format("autoplay: world {} map {} level {}{}: {} in {:.1f} s ({} attempt{}, {} death{}), coins {} "
                           "(+{} -{}), gems {}",
                           world, map, level, inBonus ? " (the bonus level)" : "", result, fightTime, attempts,
                           attempts == 1 ? "" : "s", deaths, deaths == 1 ? "" : "s", rm->CurrentCoin(), gained, spent,
                           rm->CurrentGem())
            << std::endl;
    }

    void BonusLine() {
        auto* fm = dynamic_cast<game::FightManager*>(Fight());
        const bool won = Manager()->CurrentLevelTotal() > total;
        out << fmt::format("autoplay: world {} map {} level {}: bonus level {} after {} wave{}", world, map, level,
                           won ? "won" : "lost", fm ? fm->bonusLevelWaveNo + 1 : 0,
                           fm && fm->bonusLevelWaveNo == 0 ? "" : "s")
            << std::endl;
        if (won) ++counters.bonusWon;
    }

    void Fail(const std::string& why) {
        out << "autoplay: " << why << std::endl;
        status = 1;
        finished = true;
    }

    void CountTried(bool won) {
        ++counters.levelsTried;
        if (won) ++counters.levelsWon;
        if (settings.levels > 0 && counters.levelsTried >= settings.levels) finished = true;
    }

    // The campaign's end: the fifth map finished (the game goes on in world 6 on map 4).
    bool CampaignDone() const { return settings.levels == 0 && Manager() && Manager()->CurrentWorld() > 5; }

    // ---- one frame ----

    void Tick() {
        if (finished) return;
        ++frame;
        game::GameManager* gm = Manager();
        if (!gm || !game::StaticObjs::Exists()) {
            Push();
            return;
        }
        if (total == 0) BeginLevel();
        NoteBalances();
        game::FightControl* fight = Fight();
        const bool fighting = fight && fight->isFight;
        game::HeroControl* hero = Hero();
        const bool heroDead = hero && hero->isDead;
        if (fighting && !wasFighting) {
            fightStartedAt = Now();
            inBonus = fight->isBonusLevel;
            if (!fight->isEndless && attempts++ == 0) ReadPlace();
            fleeTo.reset();
            FindCentre();
        }
        const bool endless = fight && fight->isEndless;
        if (fighting) calmSince = Now();
        if (fighting && !endless) fightTime += engine.time().deltaTime;
        if (heroDead && !heroWasDead && fighting && !endless) ++deaths;
        if (wasFighting && !fighting && inBonus) BonusLine();
        heroWasDead = heroDead;
        wasFighting = fighting;

        // A level won moves the level total on.
        if (gm->CurrentLevelTotal() > total) {
            LevelLine("won");
            CountTried(true);
            inBonus = false;
            BeginLevel();
            if (finished) return Push();
        }
        // The fifth map finished (the new world is built a moment after the win): the final endless run.
        if (CampaignDone() && !campaignEnded) campaignEnded = endlessFinalDue = true;
        if (lost >= settings.attemptsPerLevel && !fighting) {
            LevelLine("given up");
            CountTried(false);
            return Fail(fmt::format("world {} map {} level {} could not be won in {} attempts", world, map, level,
                                    settings.attemptsPerLevel));
        }
        if (fighting && fightStartedAt >= 0 && Now() - fightStartedAt > settings.stuckSeconds && !fight->isEndless) {
            const json st = eng::BuildState(engine);
            std::string where;
            for (const Near& z : LivingZombies()) where += fmt::format(" ({:.1f}, {:.1f})", z.at.x, z.at.z);
            return Fail(fmt::format("world {} map {} level {}: the fight has not ended after {:.0f} s (seed {}); fight {}, "
                                    "zombies {}, living at{}, hero {}, weapons {}, doors {}",
                                    world, map, level, settings.stuckSeconds, eng::Random::CurrentSeed(),
                                    st["fight"].dump(), st["zombies"].dump(), where, st["hero"].dump(), st["weapons"].dump(), st["doors"].dump()));
        }
        if (!fighting && Now() - calmSince > settings.stuckSeconds) {
            const json st = eng::BuildState(engine);
            return Fail(fmt::format("world {} map {} level {}: no fight started in {:.0f} s (seed {}); ui {}, hero {}, "
                                    "goal {}, progress {}, place {}",
                                    world, map, level, settings.stuckSeconds, eng::Random::CurrentSeed(),
                                    st["ui"].dump(), st["hero"].dump(), goal ? goal->what : "none", st["progress"].dump(), st["place"].dump()));
        }

        CloseAdvertCard();
        if (fighting && !heroDead && !(fight->isEndless && EndlessPanelOpen())) FightSteer();
        if (frame % kDecideEvery == 0) Decide(fighting, heroDead);
        Push();
    }

    void Push() {
        if (auto* input = engine.Find<eng::InputSystem>()) input->Push(eng::InputEvent::Stick(stick));
    }

    // An advert on screen is closed from its card once it has paid (or at once when it cannot).
    void CloseAdvertCard() {
        eng::AdsService* ads = engine.Find<eng::AdsService>();
        if (!ads) return;
        eng::AdsService::Showing s = ads->CurrentShow();
        if (s.active && s.rewarded) ads->CloseCurrent();
    }

    bool EndlessPanelOpen() const {
        game::EndlessLevel* e = game::EndlessLevel::Exists() ? game::EndlessLevel::instance() : nullptr;
        return e && e->IsPanelOpen();
    }

    // ---- the fight ----

    void FindCentre() {
        eng::Object* place = Manager()->ActivePlace();
        eng::Object* hero = HeroObject();
        std::vector<Vec3> doors;
        popUpSpots.clear();
        if (place) {
            for (game::ZombieDoor* d : place->GetComponentsInChildren<game::ZombieDoor>())
                doors.push_back(d->transform().position());
            for (game::Operation* op : place->GetComponentsInChildren<game::Operation>())
                if (op->type == game::OperationType::StoreOpen || op->type == game::OperationType::PanelPremiumPack ||
                    op->type == game::OperationType::PanelVIPPack)
                    popUpSpots.push_back(op->transform().position());
        }
        doorsAt = doors;
        if (doors.empty()) {
            centre = hero ? hero->transform().position() : Vec3{};
            ring = 3;
            return;
        }
        // The base stands in the middle of its place.
        centre = place->transform().position();
        float mean = 0;
        for (const Vec3& d : doors) mean += Flat(d, centre);
        mean /= float(doors.size());
        ring = std::clamp(mean * kRingShare, 1.5f, 6.0f);
    }

    // The living zombies, each as where it stands and how far its body reaches past a normal one's
    // (the boss is two and a half times as large).
    struct Near {
        Vec3 at;
        float reach;
    };
    std::vector<Near> LivingZombies() const {
        std::vector<Near> at;
        auto* fm = dynamic_cast<game::FightManager*>(Fight());
        if (!fm) return at;
        for (const eng::Handle<eng::Object>& h : fm->currentEnemiesWave) {
            eng::Object* o = h.get();
            if (!o || !o->activeInHierarchy()) continue;
            game::Zombie* z = o->GetComponent<game::Zombie>();
            if (!z || z->IsDead) continue;
            at.push_back({o->transform().position(), std::max(0.0f, (o->transform().lossyScale().x - 1) * 0.6f)});
        }
        return at;
    }

    // Whether `p` lies within `reach` of the straight way from `a` to `b`.
    static bool NearWay(Vec3 a, Vec3 b, Vec3 p, float reach) {
        Vec2 ab{b.x - a.x, b.z - a.z}, ap{p.x - a.x, p.z - a.z};
        const float l2 = ab.x * ab.x + ab.y * ab.y;
        const float t = l2 > 1e-6f ? std::clamp((ap.x * ab.x + ap.y * ab.y) / l2, 0.0f, 1.0f) : 0;
        const float dx = a.x + ab.x * t - p.x, dz = a.z + ab.y * t - p.z;
        return dx * dx + dz * dz < reach * reach;
    }

    void FightSteer() {
        eng::Object* hero = HeroObject();
        if (!hero) return;
        if (frame % 3 != 0 && !fleeTo) return;  // keeps last frame's stick
        const Vec3 at = hero->transform().position();
        const std::vector<Near> zombies = LivingZombies();
        auto nearest = [&](Vec3 p) {
            float best = 1e9f;
            for (const Near& z : zombies) best = std::min(best, Flat(p, z.at) - z.reach);
            return best;
        };
        const float near = nearest(at);
        if (!fleeTo && near > kDanger) {
            stick = {};
            return;
        }
        if (frame % 3 == 0) {
            // The ring point farthest from the zombies, not past one of them, not too far to walk.
            std::optional<Vec3> best;
            float bestScore = -1e9f;
            // Two rings and the middle.
            for (int i = 0; i <= 2 * kRingPoints; ++i) {
                Vec3 c = centre;
                if (i < 2 * kRingPoints) {
                    const float a = float(i % kRingPoints) * 6.2831853f / kRingPoints;
                    const float r = i < kRingPoints ? ring : ring * 0.55f;
                    c = centre + Vec3{std::cos(a) * r, 0, std::sin(a) * r};
                }
                float score = std::min(nearest(c), 8.0f) - 0.25f * Flat(at, c);
                const Vec2 way{c.x - at.x, c.z - at.z};
                const float wayLength = way.Length();
                for (const Near& z : zombies) {
                    if (NearWay(at, c, z.at, 1.2f + z.reach)) score -= 8;  // a zombie on the way there
                    // Away from a zombie near the hero, not towards it.
                    const Vec2 to{z.at.x - at.x, z.at.z - at.z};
                    const float d = to.Length();
                    if (d < 6 && d > 1e-3f && wayLength > 1e-3f)
                        score -= 4 * std::max(0.0f, (way.x * to.x + way.y * to.y) / (wayLength * d));
                }
                for (const Vec3& p : popUpSpots)
                    if (NearWay(at, c, p, 1.1f)) score -= 4;
                for (const Vec3& d : doorsAt)
                    if (Flat(c, d) < 2.0f) score -= 2;  // the zombies come in there
                if (score > bestScore) bestScore = score, best = c;
            }
            if (!fleeTo || !best || Flat(*best, *fleeTo) > 0.75f) fleeTo = best;
        }
        if (!fleeTo || SteerTo(*fleeTo, 0.4f)) {
            fleeTo.reset();
            stick = {};
        }
    }

    // ---- the quarter-second decisions ----

    // The sections of the state the decisions read.
    json ReadState() const {
        static constexpr const char* kSections[] = {"ads",    "areas",  "balances", "endless", "guards",
                                                    "piggy",  "place",  "progress", "spots",   "ui",
                                                    "upgrades"};
        json st = json::object();
        for (const char* name : kSections) st[name] = engine.stateReport().Part(name);
        return st;
    }

    void Decide(bool fighting, bool heroDead) {
        game::GameManager* gm = Manager();
        LookAtButtons();
        // A fight on a map with the hero up: only a screen a spot opened over it is closed.
        if (fighting && !heroDead && !Fight()->isBonusLevel && !Fight()->isEndless) {
            if (Press("PacksManager.ClosePremiumPackPanel") || Press("PacksManager.CloseVIPPanel") ||
                Press("StoreSkin.BtnCloseStore"))
                return;
            if (!Showing("BtnRetryLevel") && !Showing("BtnPlayerRevive")) return;
        }
        const json st = ReadState();
        if (Get<bool>(st, "/progress/placeChanging", false)) {
            stick = {};
            goal.reset();
            return;
        }
        const bool ready = AdvertReady(st);
        const std::string place = Get<std::string>(st, "/place/kind", "map");

        // A fallen hero.
        if (heroDead || ButtonShown(st, "BtnPlayerRevive") || ButtonShown(st, "BtnRetryLevel")) {
            stick = {};
            // A revive asked for comes a second after its advert: nothing else is pressed meanwhile.
            if (Now() < reviveWait) return;
            if (ready && Press("UiManager.BtnPlayerRevive")) {
                ++counters.revives;
                reviveWait = Now() + kReviveWait;
                return;
            }
            if (Press("UiManager.BtnRetryLevel")) {
                ++counters.retries;
                ++lost;
                return;
            }
        }
        if (place == "endless") return DecideEndless(st, ready);
        if (place == "bonus") {
            PressNamed("BtnArenaContinue");
            return;
        }
        // A screen a spot opened over the fight is closed.
        if (Press("PacksManager.ClosePremiumPackPanel") || Press("PacksManager.CloseVIPPanel") ||
            Press("StoreSkin.BtnCloseStore"))
            return;
        if (fighting) return;

        // What covers the map.
        if (Press("ChestBonusManager.CloseChest")) return;
        if (ready && Press("BonusMeter.GetBonus")) return;
        if (ready && Press("UiManager.OpenChestBoxWithAd")) return;
        if (Press("UiManager.BtnTodayOfferClose")) return;
        if (ready && Press("UiManager.BtnAdGem")) return;
        if (Press("UiManager.BtnAdGemNoThanks")) return;
        if (ready && Press("UiManager.BtnFloatReward")) return;
        if (Press("PiggyBank.ClaimGems")) return;
        if (Press("PiggyBank.HidePanel")) return;
        if (Press("PacksManager.ClosePremiumPackPanel")) return;
        if (Press("PacksManager.CloseVIPPanel")) return;
        if (Press("StoreSkin.BtnCloseStore")) return;
        if (Press("UiManager.BtnBonusLvlFirstTime")) return;
        if (ready && Press("UiManager.BtnBonusLvlWithAd")) return;
        if (Get<int>(st, "/balances/gems", 0) >= kBonusGems && Press("UiManager.BtnBonusLvlWithGem")) return;
        if (Press("UiManager.BtnBonusLvlNoBonus")) return;
        if (Get<bool>(st, "/ui/storeOpen", false) || Get<bool>(st, "/ui/tutorialFrozen", false)) {
            stick = {};
            return;
        }
        // The piggy bank, when full, opened once a level (its claim may wait for more).
        if (!piggyTried && Get<bool>(st, "/piggy/full", false) && Press("PiggyBank.ShowPanel")) {
            piggyTried = true;
            return;
        }

        // Shopping, once the spots are back (they shrink away in a fight and return 2.7 s after it).
        if (Now() - calmSince < kSpotsBack) {
            stick = {};
            return;
        }
        if (Shop(st)) return;
        stick = {};
        // The endless mode, when its play button shows.
        const bool endlessWanted = (!endlessFirstDone || endlessFinalDue) && !gm->isBonusLevel();
        if (endlessWanted && Press("UiManager.BtnEndlessPlay")) {
            endlessEntered = true;
            endlessStart = Now();
            endlessWaveSeen = 0;
            return;
        }
        if (endlessWanted && Press("UiManager.BtnEndless")) return;
        if (!endlessWanted && Press("UiManager.BtnEndlessClose")) return;
        if (CampaignDone() && !endlessFinalDue) {
            finished = true;
            return;
        }
        if (CampaignDone() && endlessFinalDue && !endlessEntered && ButtonShown(st, "btnStartFight")) {
            // The final run needs the entry, there with the start button; without one the campaign ends.
            if (!ButtonShown(st, "BtnEndless")) {
                endlessFinalDue = false;
                finished = true;
                return;
            }
        }
        if (Press("UiManager.BtnStartFight")) return;
        // No start button: the first move brings it up, and a panel the hero stands in hides it;
        // the hero walks off the spots.
        if (!ButtonShown(st, "btnStartFight") && Now() - calmSince > 1) WalkOff(st);
    }

    void DecideEndless(const json& st, bool ready) {
        if (Now() < reviveWait) return;
        if (ready && Press("FightManager.RevivePlayer")) {
            ++counters.revives;
            reviveWait = Now() + kReviveWait;
            return;
        }
        const int wave = Get<int>(st, "/endless/wave", 0) + 1;
        endlessWaveSeen = std::max(endlessWaveSeen, wave);
        if (Get<bool>(st, "/endless/panel/open", false)) {
            if (wave >= settings.endlessWaves && Press("EndlessLevel.End")) return;
            // The power furthest from its cap, damage first.
            static constexpr const char* kOrder[] = {"Damage", "FireRate", "Health", "Speed"};
            const char* pick = nullptr;
            float share = 2;
            for (const char* p : kOrder) {
                const float lv = Get<float>(st, (std::string("/endless/levels/") + p).c_str(), 1);
                const float cap = Get<float>(st, (std::string("/endless/caps/") + p).c_str(), 1);
                if (lv >= cap || !Offered(st, p, ready)) continue;
                if (lv / cap < share) share = lv / cap, pick = p;
            }
            if (pick && Press("EndlessLevel.SetPower", pick)) return;
            if (Offered(st, "Revive", ready) && Press("EndlessLevel.SetPower", "Revive")) return;
            Press("EndlessLevel.End");
            return;
        }
        if (PressNamed("BtnArenaContinue")) {
            ++counters.endlessRuns;
            counters.bestEndlessWave = std::max(counters.bestEndlessWave, endlessWaveSeen);
            out << fmt::format("autoplay: endless run: {} wave{} in {:.1f} s", endlessWaveSeen,
                               endlessWaveSeen == 1 ? "" : "s", Now() - endlessStart)
                << std::endl;
            if (endlessFinalDue) {
                endlessFinalDue = false;
                finished = true;
            }
            endlessFirstDone = true;
            endlessEntered = false;
        }
    }
    // A power-up card on the panel that can be taken now (an advert card only with an advert ready).
    static bool Offered(const json& st, std::string_view choice, bool ready) {
        for (const json& c : Get<json>(st, "/endless/panel/choices", json::array()))
            if (c.value("choice", "") == choice) return ready || !c.value("advert", false);
        return false;
    }

    // Walks to a free floor point near the base's middle, away from every spot; a point it cannot
    // reach (something the nav mesh does not know stands there) is given up for the next after 4 s.
    void WalkOff(const json& st) {
        eng::Object* place = Manager()->ActivePlace();
        eng::Object* hero = HeroObject();
        if (!place || !hero) return;
        if (Now() >= walkOffNext) {
            walkOffNext = Now() + 4;
            ++walkOffTry;
        }
        const Vec3 mid = place->transform().position(), at = hero->transform().position();
        std::vector<Vec3> free;
        for (float r : {1.5f, 3.0f, 4.5f})
            for (int i = 0; i < 12; ++i) {
                const float a = float(i) * 6.2831853f / 12;
                const Vec3 c = mid + Vec3{std::cos(a) * r, 0, std::sin(a) * r};
                bool clear = true;
                for (const json& sp : st["spots"])
                    if (Flat(c, JsonVec(sp["position"])) < 1.6f) clear = false;
                if (clear) free.push_back(c);
            }
        if (free.empty()) {
            stick = Vec2{0, 0.6f};
            return;
        }
        std::sort(free.begin(), free.end(), [&](Vec3 a, Vec3 b) { return Flat(a, at) < Flat(b, at); });
        SteerTo(free[size_t(walkOffTry) % free.size()], 0.4f);
    }

    // ---- shopping between fights ----

    const json* SpotOfKind(const json& st, const std::string& kind) const {
        for (const json& s : st["spots"])
            if (s.value("kind", "") == kind && s.value("shown", false)) return &s;
        return nullptr;
    }

    std::optional<Goal> ChooseGoal(const json& st) {
        const int coins = Get<int>(st, "/balances/coins", 0);
        const int gems = Get<int>(st, "/balances/gems", 0);
        // 1. The cheapest area on show that can be paid in full.
        std::optional<Goal> best;
        int bestCost = 1 << 30;
        for (const json& s : st["spots"]) {
            if (s.value("kind", "") != "build" || !s.value("shown", false) || s.value("built", true)) continue;
            const std::string area = s.value("area", "");
            const json& a = st["areas"][area];
            if (a.value("popUp", false)) continue;
            const int left = a.value("left", 1 << 30);
            if (left > coins || left >= bestCost || refused.count(s.value("name", ""))) continue;
            bestCost = left;
            best = Goal{"area " + area, s.value("name", ""), JsonVec(s["position"]), "", "", area};
        }
        if (best) return best;
        // 2. Damage, fire rate, health: the cheapest; 3. a guard; 4. doors, traps, speed.
        struct Track {
            const char* key;
            const char* spotKind;
            const char* operation;
            const char* station;
        };
        static constexpr Track kFirst[] = {{"damage", "GunUpgrade", "UpgradeGun.UpgradeDamage", "Guns"},
                                           {"fireRate", "GunUpgrade", "UpgradeGun.UpgradeFireRate", "Guns"},
                                           {"health", "HealthUpgrade", "UpgradeGun.UpgradeDamage", "Health"}};
        static constexpr Track kLater[] = {{"doors", "DoorsTrapsUpgrade", "UpgradeGun.UpgradeDamage", "DoorsAndTraps"},
                                           {"traps", "DoorsTrapsUpgrade", "UpgradeGun.UpgradeFireRate", "DoorsAndTraps"},
                                           {"speed", "HealthUpgrade", "UpgradeGun.UpgradeFireRate", "Health"}};
        auto cheapest = [&](const auto& tracks) -> std::optional<Goal> {
            std::optional<Goal> pick;
            int pickCost = 1 << 30;
            for (const Track& t : tracks) {
                const json& u = st["upgrades"][t.key];
                if (!u.is_object()) continue;
                const int price = u.value("price", 1 << 30);
                if (u.value("level", 99.0) >= u.value("max", 0) || price > coins || price >= pickCost) continue;
                // The fire rate is sold in world 1 once the damage has gone up.
                if (std::string(t.key) == "fireRate" && Get<int>(st, "/progress/world", 1) == 1 &&
                    Get<double>(st, "/upgrades/damage/level", 1) <= 1)
                    continue;
                const json* spot = SpotOfKind(st, t.spotKind);
                if (!spot || refused.count(spot->value("name", "")) ||
                    refused.count(spot->value("name", "") + " " + t.key))
                    continue;
                pickCost = price;
                pick = Goal{t.key, spot->value("name", ""), JsonVec((*spot)["position"]), t.operation, "", "", t.station};
            }
            return pick;
        };
        if (auto g = cheapest(kFirst)) return g;
        for (const json& g : st["guards"]) {
            const int price = g.value("price", 1 << 30);
            if (g.value("level", 99) >= g.value("max", 0) || price > coins) continue;
            const std::string post = g.value("post", "");
            for (const json& s : st["spots"])
                if (s.value("name", "") == "Operation_" + post && s.value("shown", false) &&
                    !refused.count(s.value("name", "")) && !refused.count(s.value("name", "") + " guard " + post))
                    return Goal{"guard " + post, s.value("name", ""), JsonVec(s["position"]), "Guard.UpgradeGuard", post, ""};
        }
        if (auto g = cheapest(kLater)) return g;
        // 5. A weapon with gems.
        eng::Object* place = Manager()->ActivePlace();
        if (place && gems > 0)
            for (game::WeaponPlace* w : place->GetComponentsInChildren<game::WeaponPlace>()) {
                // A blade strikes only what touches the hero and the shotgun's pellets spread far
                // apart, and this player keeps the zombies away.
                if (!w->isAvailable || w->weaponType == game::WeaponType::Katana ||
                    w->weaponType == game::WeaponType::LightSaber || w->weaponType == game::WeaponType::ShotGun)
                    continue;
                int cost = 1 << 30;
                if (eng::ui::Text* t = w->txtUnlockCost.get()) {
                    try {
                        cost = std::stoi(t->text());
                    } catch (const std::exception&) {
                        continue;
                    }
                }
                const std::string name = w->gameObject().name();
                if (cost > gems || refused.count("Operation_" + name) || refused.count("Operation_" + name + " weapon " + name))
                    continue;
                for (const json& s : st["spots"])
                    if (s.value("name", "") == "Operation_" + name && s.value("shown", false))
                        return Goal{"weapon " + name, s.value("name", ""), JsonVec(s["position"]), "WeaponPlace.BtnUnlock",
                                    name, ""};
            }
        return std::nullopt;
    }

    // True while shopping goes on.
    bool Shop(const json& st) {
        if (bought) {
            if (Get<int>(st, "/balances/coins", 0) >= bought->coins && Get<int>(st, "/balances/gems", 0) >= bought->gems)
                refused.insert(bought->what);
            bought.reset();
        }
        if (!goal) {
            goal = ChooseGoal(st);
            if (!goal) return false;
            goalSince = Now();
            goalPressedAt = -1;
            corners.clear();
            nextPath = -1;
        }
        if (Now() - goalSince > kGoalGiveUp) {
            refused.insert(goal->spot);
            goal.reset();
            stick = {};
            return true;
        }
        eng::Object* hero = HeroObject();
        if (!hero) return false;
        // A panel opens as the hero steps onto its spot, before its centre.
        const bool panelHere = goal->station.empty() ||
                               (Get<bool>(st, "/upgrades/panel", false) &&
                                Get<std::string>(st, "/upgrades/station", "") == goal->station);
        if (!goal->operation.empty() && panelHere && Press(goal->operation, goal->argument)) {
            stick = {};
            // A buy that took nothing is not tried again this level.
            bought = Bought{goal->spot + " " + goal->what, Get<int>(st, "/balances/coins", 0),
                            Get<int>(st, "/balances/gems", 0)};
            goal.reset();
            return true;
        }
        const bool paying = !goal->area.empty() && st["areas"][goal->area].value("paying", false);
        if (!paying && !SteerTo(goal->at)) return true;
        stick = {};
        if (!goal->area.empty()) {
            // Paid by standing on it: until built, or the coins are out.
            const json& a = st["areas"][goal->area];
            const bool built = a.value("built", false);
            if (built || Get<int>(st, "/balances/coins", 0) <= 0 || Now() - goalSince > kGoalGiveUp - 1) {
                goal.reset();
                return !built ? false : true;
            }
            return true;
        }
        // The panel pops in a moment after the hero arrives.
        if (goalPressedAt < 0) goalPressedAt = Now();
        if (Now() - goalPressedAt > 2) {
            refused.insert(goal->spot);
            goal.reset();
        }
        return true;
    }
};

Autoplay::Autoplay(eng::Engine& engine, std::ostream& out, AutoplaySettings settings)
    : impl_(std::make_unique<Impl>(engine, out, settings)) {}
Autoplay::~Autoplay() = default;

void Autoplay::Tick() { impl_->Tick(); }
bool Autoplay::Finished() const { return impl_->finished; }
int Autoplay::Status() const { return impl_->status; }
const Autoplay::Counters& Autoplay::counters() const { return impl_->counters; }

void Autoplay::Summary() {
    Impl& m = *impl_;
    if (m.summarised) return;
    m.summarised = true;
    const double game = m.engine.time().time - m.gameStart;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m.wallStart).count();
    m.out << fmt::format("autoplay: {} level{} tried, {} won ({} bonus), {} endless run{} (best wave {}), game time "
                         "{:.1f} s, wall-clock {:.1f} s, {:.0f} game-seconds per wall-second",
                         m.counters.levelsTried, m.counters.levelsTried == 1 ? "" : "s", m.counters.levelsWon,
                         m.counters.bonusWon, m.counters.endlessRuns, m.counters.endlessRuns == 1 ? "" : "s",
                         m.counters.bestEndlessWave, game, wall, wall > 0 ? game / wall : 0.0)
          << std::endl;
}

int Autoplay::RunHeadless() {
    Impl& m = *impl_;
    while (!m.finished && !m.engine.QuitRequested()) {
        Tick();
        m.engine.Step(m.settings.frameSeconds);
    }
    Summary();
    return m.status;
}

}  // namespace app
