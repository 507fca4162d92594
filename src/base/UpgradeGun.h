#pragma once
// The three upgrade stations of the base and the six upgrade tracks they sell: gun damage and fire
// rate, hero health and speed, barricades (doors) and traps. The levels are global, saved, and
// capped by the current world; a track the player cannot afford may be offered for an advert.
//
// The panel has two columns: the left sells damage, health or barricades, the right fire rate, speed
// or traps, by the station shown. Its buy buttons act only while the panel is shown.

#include <array>
#include <string>
#include <vector>

#include "core/MonoSingleton.h"
#include "core/SavedKeys.h"
#include "platform/events/Event.h"
#include "platform/math/Math.h"
#include "platform/scene/Handle.h"

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

namespace game {

enum class UpgradeTrack { Damage = 0, FireRate, Health, Speed, Doors, Traps };
inline constexpr int kUpgradeTrackCount = 6;
std::string_view ToString(UpgradeTrack t);

class UpgradeGun : public MonoSingleton<UpgradeGun> {
public:
    enum class UpgradeTypes { Guns = 0, Health = 1, DoorsAndTraps = 2 };

    // One column of the panel, as built in the scene.
    struct Column {
        eng::Handle<eng::ui::Text> heading;
        std::vector<eng::Handle<eng::ui::Image>> icons;  // one per station, by its index
        eng::Handle<eng::ui::Image> panel;               // the column's coloured block
        eng::Handle<eng::Object> coinsObj;               // the price group
        eng::Handle<eng::Object> maxLevelTxt;            // the maximum label
        eng::Handle<eng::ui::Text> txtCurrentLevel;
        eng::Handle<eng::ui::Text> txtCost;
        eng::Handle<eng::Object> adContent;              // the advert offer
    };

    // What a column shows, worked out from the levels, the balance and the world.
    struct ColumnState {
        UpgradeTrack track = UpgradeTrack::Damage;
        int level = 1;
        int price = 0;
        bool atMax = false;
        bool affordable = false;
        bool adOffered = false;
    };

    // ---- set in the scene ----
    eng::Color colorAvailable = eng::Color::Rgb8(70, 170, 80);
    eng::Color colorMax = eng::Color::Rgb8(110, 110, 120);
    eng::Color colorAdAvailable = eng::Color::Rgb8(150, 80, 200);
    eng::Handle<eng::Object> panelMain;
    Column left, right;

    // ---- run time ----
    UpgradeTypes upgradeType = UpgradeTypes::Guns;
    int adContentId = -1;  // which column offers an advert: -1 none, 1 left, 2 right
    ColumnState leftState, rightState;

    static inline eng::Event<> OnDamageUpgrade;
    static inline eng::Event<> OnHealthUpgrade;
    static inline eng::Event<> OnSpeedUpgrade;
    static inline eng::Event<> OnDoorsUpgrade;
    static inline eng::Event<> OnTrapsUpgrade;

    // ---- the tables ----
    // Highest level of a track in a world (worlds below 1 as world 1, above 5 as world 5).
    static int MaxLevel(UpgradeTrack t, int world);
    // Coins for the level after `level` of the track.
    static float Price(UpgradeTrack t, float level);
    static UpgradeTrack LeftTrack(UpgradeTypes type);
    static UpgradeTrack RightTrack(UpgradeTypes type);
    static const char* Heading(UpgradeTrack t);

    // ---- levels, read from the store on every get ----
    float Level(UpgradeTrack t) const;
    void SetLevel(UpgradeTrack t, float v) const;
    int MaxLevel(UpgradeTrack t) const;
    bool AtMax(UpgradeTrack t) const { return Level(t) >= float(MaxLevel(t)); }

    float CurrentLevelDamage() const { return Level(UpgradeTrack::Damage); }
    void SetCurrentLevelDamage(float v) const { SetLevel(UpgradeTrack::Damage, v); }
    float CurrentLevelFireRate() const { return Level(UpgradeTrack::FireRate); }
    void SetCurrentLevelFireRate(float v) const { SetLevel(UpgradeTrack::FireRate, v); }
    float CurrentLevelHealth() const { return Level(UpgradeTrack::Health); }
    void SetCurrentLevelHealth(float v) const { SetLevel(UpgradeTrack::Health, v); }
    float CurrentLevelSpeed() const { return Level(UpgradeTrack::Speed); }
    void SetCurrentLevelSpeed(float v) const { SetLevel(UpgradeTrack::Speed, v); }
    float CurrentLevelDoors() const { return Level(UpgradeTrack::Doors); }
    void SetCurrentLevelDoors(float v) const { SetLevel(UpgradeTrack::Doors, v); }
    float CurrentLevelTraps() const { return Level(UpgradeTrack::Traps); }
    void SetCurrentLevelTraps(float v) const { SetLevel(UpgradeTrack::Traps, v); }

    float GetCurrentLevelDamage() const { return CurrentLevelDamage(); }
    float GetCurrentLevelFireRate() const { return CurrentLevelFireRate(); }
    float GetCurrentLevelHealth() const { return CurrentLevelHealth(); }
    float GetCurrentLevelSpeed() const { return CurrentLevelSpeed(); }
    float GetCurrentLevelDoors() const { return CurrentLevelDoors(); }
    float GetCurrentLevelTraps() const { return CurrentLevelTraps(); }
    int GetMaxLevelDamage() const { return MaxLevel(UpgradeTrack::Damage); }
    int GetMaxLevelFireRate() const { return MaxLevel(UpgradeTrack::FireRate); }
    int GetMaxLevelHealth() const { return MaxLevel(UpgradeTrack::Health); }
    int GetMaxLevelSpeed() const { return MaxLevel(UpgradeTrack::Speed); }
    int GetMaxLevelDoors() const { return MaxLevel(UpgradeTrack::Doors); }
    int GetMaxLevelTraps() const { return MaxLevel(UpgradeTrack::Traps); }
    float GetCostUpgradeDamage() const { return Price(UpgradeTrack::Damage, CurrentLevelDamage()); }
    float GetCostUpgradeFireRate() const { return Price(UpgradeTrack::FireRate, CurrentLevelFireRate()); }
    float GetCostUpgradeHealth() const { return Price(UpgradeTrack::Health, CurrentLevelHealth()); }
    float GetCostUpgradeSpeed() const { return Price(UpgradeTrack::Speed, CurrentLevelSpeed()); }
    float GetCostUpgradeDoors() const { return Price(UpgradeTrack::Doors, CurrentLevelDoors()); }
    float GetCostUpgradeTraps() const { return Price(UpgradeTrack::Traps, CurrentLevelTraps()); }

    // ---- the panel ----
    // The hero stepped on a station (and after every upgrade): nothing during a fight.
    void ShowPanel(UpgradeTypes type);
    // The hero stepped off: nothing during a fight.
    void HidePanel();
    bool PanelShown() const { return panelOpen_; }
    // Whether an advert may replace a price the player cannot pay at this point of the game.
    static bool AdvertsAllowed();

    // The left and right buy buttons; nothing unless the panel is shown.
    void UpgradeDamage();
    void UpgradeFireRate();

    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "UpgradeGun"; }

private:
    ColumnState Work(UpgradeTrack t, bool adFree) const;
    void Draw(const Column& c, const ColumnState& s, int stationIndex) const;
    void Buy(bool isLeft);
    void Apply(UpgradeTrack t);
    void Shrink();
    void OnStoreOpen();
    void OnFight(bool) {}

    bool panelOpen_ = false;
    eng::Subscriptions listening_;
};

}  // namespace game
