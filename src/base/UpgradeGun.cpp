/*
 * Runs the upgrade panel, which sells two tracks side by side for coins or, in some cases, for an
 * advert. ShowPanel works out the left and then the right column from the saved level, the price
 * table and the coin balance, and Draw puts each on screen. A button goes through Buy, which
 * settles the payment, and Apply, which saves the raised level and redraws. upgradeType,
 * adContentId and panelOpen_ link these steps, so ShowPanel has to come before a purchase.
 */
#include "base/UpgradeGun.h"

#include <algorithm>
#include <cmath>

#include "base/ResourceManager.h"
#include "core/FightControl.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"
#include "ui/BrioGameEvents.h"
#include "ui/Tutorial.h"
#include "ui/UiManager.h"

namespace game {

namespace {

constexpr float kShrinkSeconds = 0.15f;

// Prices by the track's current level, from level 1; a level outside a table costs its last entry.
constexpr float kDamage[] = {10,  40,  65,   90,   125,  155,  195,  225,  255,  285,  315,  425,  515,
                             725, 870, 1070, 1270, 1350, 1500, 1735, 1890, 2100, 2700, 5500, 9977, 55};
constexpr float kFireRate[] = {30, 70, 107, 187, 222, 400, 600, 900, 1200, 2500, 65};
constexpr float kHealth[] = {85, 175, 255, 325, 425, 925, 545};
constexpr float kSpeed[] = {600, 900, 1300, 1700, 2500, 5500, 745};
constexpr float kDoors[] = {650, 950, 1350, 1750, 2550, 4550, 745};
constexpr float kTraps[] = {400, 700, 1100, 1450, 2100, 3300, 650};

// For damage, level 1 costs 10 and level 25 costs 9977, while 0, 2.5 or 26 fall to the last entry,
// 55. The test is written as !(level >= 1) so that a NaN is also caught before the cast to int.
template <size_t N>
float FromTable(const float (&table)[N], float level) {
    // The listed levels are whole numbers 1..N-1; anything else takes the "other" price.
    if (!(level >= 1) || level != std::floor(level) || level > float(N - 1)) return table[N - 1];
    return table[int(level) - 1];
}

// Maxima by world 1..5: damage, fire rate, and the four others.
constexpr int kMaxDamage[] = {5, 13, 15, 21, 25};
constexpr int kMaxFireRate[] = {3, 6, 7, 9, 10};
// World 5's maxima (25, 10 and 6) are the last levels listed in the price tables. Raising one
// means adding a price before the table's closing entry, or the new levels would cost that entry.
constexpr int kMaxOther[] = {2, 2, 3, 5, 6};

// Level and SetLevel both go through this mapping, so a track is read from and written to the same
// key.
const SavedFloat& KeyOf(UpgradeTrack t) {
    switch (t) {
        case UpgradeTrack::Damage:
            return keys::CurrentLevelDamage;
        case UpgradeTrack::FireRate:
            return keys::CurrentLevelFireRate;
        case UpgradeTrack::Health:
            return keys::CurrentLevelHealth;
        case UpgradeTrack::Speed:
            return keys::CurrentLevelSpeed;
        case UpgradeTrack::Doors:
            return keys::CurrentLevelDoors;
        case UpgradeTrack::Traps:
            return keys::CurrentLevelTraps;
    }
    return keys::CurrentLevelDamage;
}

const eng::Color kRed(1, 0, 0, 1);

}  // namespace

std::string_view ToString(UpgradeTrack t) {
    switch (t) {
        case UpgradeTrack::Damage:
            return "damage";
        case UpgradeTrack::FireRate:
            return "fireRate";
        case UpgradeTrack::Health:
            return "health";
        case UpgradeTrack::Speed:
            return "speed";
        case UpgradeTrack::Doors:
            return "doors";
        case UpgradeTrack::Traps:
            return "traps";
    }
    return "unknown";
}

int UpgradeGun::MaxLevel(UpgradeTrack t, int world) {
    // Worlds outside 1 to 5 use the nearest end: world 0 reads index 0 and world 7 reads index 4.
    const int w = std::clamp(world, 1, 5) - 1;
    switch (t) {
        case UpgradeTrack::Damage:
            return kMaxDamage[w];
        case UpgradeTrack::FireRate:
            return kMaxFireRate[w];
        default:
            return kMaxOther[w];
    }
}

float UpgradeGun::Price(UpgradeTrack t, float level) {
    switch (t) {
        case UpgradeTrack::Damage:
            return FromTable(kDamage, level);
        case UpgradeTrack::FireRate:
            return FromTable(kFireRate, level);
        case UpgradeTrack::Health:
            return FromTable(kHealth, level);
        case UpgradeTrack::Speed:
            return FromTable(kSpeed, level);
        case UpgradeTrack::Doors:
            return FromTable(kDoors, level);
        case UpgradeTrack::Traps:
            return FromTable(kTraps, level);
    }
    return 0;
}

// Together with RightTrack this fixes the panel's pairs: health with speed, doors with traps, and
// damage with fire rate for any other type. Drawing and buying both use it, so a button buys the
// track shown above it.
UpgradeTrack UpgradeGun::LeftTrack(UpgradeTypes type) {
    switch (type) {
        case UpgradeTypes::Health:
            return UpgradeTrack::Health;
        case UpgradeTypes::DoorsAndTraps:
            return UpgradeTrack::Doors;
        default:
            return UpgradeTrack::Damage;
    }
}

UpgradeTrack UpgradeGun::RightTrack(UpgradeTypes type) {
    switch (type) {
        case UpgradeTypes::Health:
            return UpgradeTrack::Speed;
        case UpgradeTypes::DoorsAndTraps:
            return UpgradeTrack::Traps;
        default:
            return UpgradeTrack::FireRate;
    }
}

const char* UpgradeGun::Heading(UpgradeTrack t) {
    switch (t) {
        case UpgradeTrack::Damage:
            return "Damage";
        case UpgradeTrack::FireRate:
            return "Fire Rate";
        case UpgradeTrack::Health:
            return "Health";
        case UpgradeTrack::Speed:
            return "Speed";
        case UpgradeTrack::Doors:
            return "Barricades";
        case UpgradeTrack::Traps:
            return "Traps";
    }
    return "NaN";
}

float UpgradeGun::Level(UpgradeTrack t) const {
    // A damaged save (not a number) reads as the first level; any other level goes to its readers
    // as stored, since each of them has its own rule for levels outside its table.
    const float v = KeyOf(t).Get();
    return std::isfinite(v) ? v : 1.0f;
}

void UpgradeGun::SetLevel(UpgradeTrack t, float v) const { KeyOf(t).Set(v); }

int UpgradeGun::MaxLevel(UpgradeTrack t) const { return MaxLevel(t, GameManager::instance()->CurrentWorld()); }

bool UpgradeGun::AdvertsAllowed() {
    GameManager* gm = GameManager::instance();
    const int world = gm->CurrentWorld();
    // World 1 offers adverts from level 4 on, later worlds at any level, and a world below 1 not
    // at all.
    return world > 1 || (world == 1 && gm->CurrentLevel() > 3);
}

// Takes a snapshot of one column without changing anything. adFree says that the other column has
// not claimed the advert.
UpgradeGun::ColumnState UpgradeGun::Work(UpgradeTrack t, bool adFree) const {
    ColumnState s;
    s.track = t;
    const float level = Level(t);
    s.level = int(level);
    s.price = int(Price(t, level));
    s.atMax = AtMax(t);
    s.affordable = ResourceManager::instance()->CanBuyWithCoin(s.price);
    // Relies on the fields set just above. At damage level 2 with 30 coins, the price of 40 is out
    // of reach, so the advert is offered if it is allowed and still free.
    s.adOffered = !s.atMax && !s.affordable && adFree && AdvertsAllowed();
    return s;
}

void UpgradeGun::Draw(const Column& c, const ColumnState& s, int stationIndex) const {
    auto show = [](const eng::Handle<eng::Object>& h, bool on) {
        if (eng::Object* o = h.get()) o->SetActive(on);
    };
    // Exactly one of the three is shown: the maximum text, the advert or the coin price. The
    // advert cannot clash with the maximum because Work offers none there.
    show(c.coinsObj, !s.atMax && !s.adOffered);
    show(c.maxLevelTxt, s.atMax);
    show(c.adContent, s.adOffered);
    if (eng::ui::Image* p = c.panel.get())
        p->SetColor(s.atMax ? colorMax : s.adOffered ? colorAdAvailable : colorAvailable);
    if (eng::ui::Text* t = c.txtCurrentLevel.get()) t->SetText("Level " + std::to_string(s.level));
    if (eng::ui::Text* t = c.txtCost.get()) {
        t->SetText(std::to_string(s.price));
        t->SetColor(s.affordable ? eng::Color::White() : kRed);
    }
    if (eng::ui::Text* t = c.heading.get()) t->SetText(Heading(s.track));
    // Icons are matched by position to the number of the UpgradeTypes value, so their order in the
    // scene must follow that enum.
    for (size_t i = 0; i < c.icons.size(); ++i)
        if (eng::ui::Image* img = c.icons[i].get()) img->gameObject().SetActive(int(i) == stationIndex);
}

void UpgradeGun::ShowPanel(UpgradeTypes type) {
    // No panel opens during a fight. Apply also calls this method to redraw after a purchase.
    if (FightControl* fm = StaticObjs::instance()->fightManager.get(); fm && fm->isFight) return;
    upgradeType = type;
    adContentId = -1;
    UiManager::instance()->HideShowBtnStartFight(false);
    panelOpen_ = true;
    if (eng::Object* p = panelMain.get()) {
        // Stops a shrink that is still running; its completion would otherwise hide the panel just
        // opened.
        eng::tween::Kill(p->transform());
        p->transform().SetLocalScale({1, 1, 1});
        p->SetActive(true);
    }
    // The left column is worked out first and has first claim, so at most one column offers the
    // advert. adContentId records which: 1 for left, 2 for right, -1 for neither.
    leftState = Work(LeftTrack(type), true);
    if (leftState.adOffered) adContentId = 1;
    rightState = Work(RightTrack(type), adContentId == -1);
    if (rightState.adOffered) adContentId = 2;
    Draw(left, leftState, int(type));
    Draw(right, rightState, int(type));
}

void UpgradeGun::HidePanel() {
    if (FightControl* fm = StaticObjs::instance()->fightManager.get(); fm && fm->isFight) return;
    // A second call on a closed panel stops here and does not bring the start button back again.
    if (!panelOpen_) return;
    UiManager::instance()->HideShowBtnStartFight(true);
    Shrink();
}

void UpgradeGun::Shrink() {
    // Cleared at once rather than when the animation ends, so Buy refuses presses while the panel
    // is shrinking.
    panelOpen_ = false;
    eng::Object* p = panelMain.get();
    if (!p || !p->activeSelf()) return;
    eng::Handle<eng::Object> h(p);
    eng::tween::Scale(p->transform(), 0.0f, kShrinkSeconds).SetEase(eng::tween::Ease::OutQuint).OnComplete([h] {
        if (eng::Object* o = h.get()) o->SetActive(false);
    });
}

// Unlike HidePanel, this closes the panel without showing the start-fight button.
void UpgradeGun::OnStoreOpen() { Shrink(); }

// Buys whichever track the left column holds: damage, health or doors.
void UpgradeGun::UpgradeDamage() { Buy(true); }

void UpgradeGun::UpgradeFireRate() {
    if (!panelOpen_) return;
    // In world 1 the right-hand button does nothing until damage has been raised past level 1.
    if (GameManager::instance()->CurrentWorld() == 1 && CurrentLevelDamage() <= 1) return;
    Buy(false);
}

void UpgradeGun::Buy(bool isLeft) {
    // A store over the panel hides it from the player.
    if (!panelOpen_ || UiManager::instance()->storeOpen) return;
    const UpgradeTrack track = isLeft ? LeftTrack(upgradeType) : RightTrack(upgradeType);
    // Level and price are read afresh from the save, not from the drawn column. A stored level
    // below 1 cannot be upgraded.
    if (AtMax(track) || Level(track) < 1) return;
    const int price = int(Price(track, Level(track)));
    // A column drawn with the advert offer is paid by advert only, even if the balance has grown
    // since; the next ShowPanel decides again.
    if (adContentId != (isLeft ? 1 : 2)) {
        if (ResourceManager::instance()->BuyWithCoin(price)) Apply(track);
        return;
    }
    RewardControl* reward = StaticObjs::instance()->uiReward.get();
    // The upgrade follows as soon as the advert is shown, without waiting for the countdown, which
    // pays nothing for this type. If no advert is ready the level stays as it is and the panel
    // stays open.
    if (reward && reward->ShowReward(RewardType::Upgrade, 0)) {
        Apply(track);
        HidePanel();
    }
}

void UpgradeGun::Apply(UpgradeTrack t) {
    BrioGameEvents::instance()->Haptic(HapticKind::Selection);
    // The level is saved before the redraw and the events, so ShowPanel and the listeners read the
    // new one.
    SetLevel(t, Level(t) + 1);
    ShowPanel(upgradeType);
    switch (t) {
        case UpgradeTrack::Damage:
            OnDamageUpgrade.Raise();
            Tutorial::instance()->FinishTutorial_5_UpgradeGun();
            break;
        case UpgradeTrack::Health:
            OnHealthUpgrade.Raise();
            break;
        case UpgradeTrack::Doors:
            OnDoorsUpgrade.Raise();
            break;
        case UpgradeTrack::Speed:
            OnSpeedUpgrade.Raise();
            break;
        case UpgradeTrack::Traps:
            OnTrapsUpgrade.Raise();
            break;
        // Fire rate raises no event, so a change that depends on it has to read the saved level.
        case UpgradeTrack::FireRate:
            break;
    }
}

void UpgradeGun::OnEnable() {
    listening_.Add(UiManager::onStoreOpen, this, &UpgradeGun::OnStoreOpen);
    listening_.Add(FightControl::FightStart, this, &UpgradeGun::OnFight);
    listening_.Add(FightControl::FightEnd, this, &UpgradeGun::OnFight);
}

// Drops all the subscriptions together; without this, enabling the component again would add them
// a second time.
void UpgradeGun::OnDisable() { listening_.Clear(); }

}  // namespace game
