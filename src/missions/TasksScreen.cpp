/*
 * Builds the tasks screen in code and ties it to the components that run it. BuildTasksScreen
 * first creates the managers and fills them from the mission tables, then lays out the canvas, the
 * tasks button, the window and its three tabs, storing widgets in the fields that the managers and
 * panels use. Small helpers make single widgets, and the row builders combine them into missions,
 * days and achievements. Buttons name their operation as text with string arguments, so a renamed
 * operation has to be changed here too. The window and its tabs end up inactive, waiting for
 * TasksManager to show them.
 */
#include "missions/TasksScreen.h"

#include <string>
#include <utility>

#include "missions/GameStats.h"
#include "missions/Notices.h"
#include "missions/TasksManager.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Controls.h"
#include "ui/CurrencyIcons.h"
#include "ui/UiManager.h"

namespace game {

using eng::Color;
using eng::Object;
using eng::Transform;
using eng::Vec2;
namespace ui = eng::ui;

namespace {

const Color kWindow = Color::Rgb8(28, 34, 52, 245);
const Color kRow = Color::Rgb8(48, 58, 86);
const Color kRowVip = Color::Rgb8(74, 56, 96);
const Color kTab = Color::Rgb8(60, 72, 104);
const Color kClaim = Color::Rgb8(70, 170, 80);
const Color kGold = Color::Rgb8(250, 200, 60);
const Color kBadge = Color::Rgb8(225, 50, 50);

// Anchors run from {0, 0} at the bottom left of the parent to {1, 1} at the top right, and offsets
// count right and up. A row hung from the top edge therefore needs a negative y.
Object& Widget(eng::Scene& s, const std::string& name, Transform& parent, Vec2 anchor, Vec2 size, Vec2 offset = {}) {
    return ui::CreateWidget(s, name, &parent, anchor, size, offset);
}

// raycastTarget keeps its default here; callers that want pure decoration switch it off on the
// returned image.
ui::Image& Panel(Object& o, Color c, float radius = 12) {
    auto& img = o.AddComponent<ui::Image>();
    img.SetColor(c);
    img.cornerRadius = radius;
    return img;
}

ui::Text& Label(eng::Scene& s, Transform& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset,
                const std::string& text, float fontSize, ui::TextAnchor align = ui::TextAnchor::MiddleCenter) {
    Object& o = Widget(s, name, parent, anchor, size, offset);
    auto& t = o.AddComponent<ui::Text>();
    t.SetText(text);
    t.fontSize = fontSize;
    t.alignment = align;
    return t;
}

ui::Image& Icon(eng::Scene& s, Transform& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset,
                const std::string& sprite, Color c = Color::White()) {
    Object& o = Widget(s, name, parent, anchor, size, offset);
    auto& img = o.AddComponent<ui::Image>();
    img.sprite = sprite;
    img.SetColor(c);
    // Icons often lie on buttons, so they must let the press through to the widget beneath.
    img.raycastTarget = false;
    return img;
}

// A button bound to an operation, with a label (and an icon left of it when given).
Object& Button(eng::Scene& s, Transform& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset,
               const std::string& text, Color c, const std::string& operation, std::vector<std::string> args = {},
               const std::string& sprite = "") {
    Object& o = Widget(s, name, parent, anchor, size, offset);
    Panel(o, c, 14);
    auto& b = o.AddComponent<ui::Button>();
    b.operation = operation;
    b.arguments = std::move(args);
    // Without text the sprite stands alone in the middle at 60% of the button's height, as on the
    // window's close button; such a caller has to pass a sprite.
    if (text.empty()) {
        Icon(s, o.transform(), "Icon", {0.5f, 0.5f}, {size.y * 0.6f, size.y * 0.6f}, {}, sprite);
        return o;
    }
    // The icon on the left, the label centred in the room right of it.
    float left = 0;
    if (!sprite.empty()) {
        Icon(s, o.transform(), "Icon", {0, 0.5f}, {size.y * 0.6f, size.y * 0.6f}, {size.y * 0.2f, 0}, sprite);
        left = size.y * 0.85f;
    }
    // A tab of 286 by 70 with a sprite has a 42 wide icon at offset 14, a label starting at 59.5
    // and 7 spare on the right, which leaves 219.5 for the text. Without a sprite the label starts
    // at 0.
    float width = size.x - left - size.y * 0.1f;
    Label(s, o.transform(), "Label", {0, 0.5f}, {width, size.y}, {left, 0}, text, std::min(28.0f, size.y * 0.5f)).bold =
        true;
    return o;
}

// A red dot with "!" at a corner of a button.
Object& Badge(eng::Scene& s, Transform& parent, Vec2 anchor, Vec2 offset) {
    Object& b = Widget(s, "Notify", parent, anchor, {34, 34}, offset);
    auto& img = b.AddComponent<ui::Image>();
    img.sprite = "circle";
    img.SetColor(kBadge);
    // The badge overlaps the corner of its button and must not swallow presses there.
    img.raycastTarget = false;
    Label(s, b.transform(), "Mark", {0.5f, 0.5f}, {34, 34}, {}, "!", 24).bold = true;
    // Starts hidden; the notify component that receives the badge has to switch it on.
    b.SetActive(false);
    return b;
}

// The twenty reward icons in RewardIconIndex order (coin, gem, five drone weapons, thirteen
// colours) and the amount text, in a box of `size` at `offset` of its parent.
RewardView RewardIcons(eng::Scene& s, Transform& parent, Vec2 anchor, float iconSize, Vec2 offset, Vec2 amountOffset) {
    // Both colour lists are read by enum value, so their order has to follow DroneWeaponType and
    // ColorType.
    static const Color droneTints[kDroneWeaponTypeCount] = {Color::Rgb8(200, 200, 210), Color::Rgb8(120, 210, 250),
                                                            Color::Rgb8(160, 120, 250), Color::Rgb8(120, 200, 90),
                                                            Color::Rgb8(250, 90, 90)};
    static const Color colours[kColorTypeCount] = {
        Color::Rgb8(230, 60, 60),  Color::Rgb8(240, 140, 40), Color::Rgb8(245, 215, 50),  Color::Rgb8(140, 210, 60),
        Color::Rgb8(50, 180, 90),  Color::Rgb8(40, 190, 180), Color::Rgb8(60, 150, 230),  Color::Rgb8(70, 80, 220),
        Color::Rgb8(140, 70, 220), Color::Rgb8(220, 80, 200), Color::Rgb8(250, 150, 190), Color::Rgb8(150, 100, 60),
        Color::Rgb8(235, 235, 235)};
    RewardView v;
    Object& box = Widget(s, "Reward", parent, anchor, {iconSize, iconSize}, offset);
    Vec2 c{0.5f, 0.5f}, sz{iconSize, iconSize};
    // The order of the push_back calls is what gives each icon its index: coin 0, gem 1, drone
    // weapons 2 to 6, colours 7 to 19. The third colour, k = 2, lands on 2 + 5 + 2 = 9. A kind
    // inserted in the middle would shift all the later ones.
    for (auto [name, kind] : {std::pair{"IcoCoin", PickupKind::Coin}, std::pair{"IcoGem", PickupKind::Gem}}) {
        const CurrencyIcon look = IconOf(kind);
        v.ico.push_back(&Icon(s, box.transform(), name, c, sz, {}, std::string(look.sprite), look.color).gameObject());
    }
    for (int d = 0; d < kDroneWeaponTypeCount; ++d)
        v.ico.push_back(&Icon(s, box.transform(), "IcoDrone" + std::string(ToString(DroneWeaponType(d))), c, sz, {},
                              "bolt", droneTints[d])
                             .gameObject());
    for (int k = 0; k < kColorTypeCount; ++k)
        v.ico.push_back(&Icon(s, box.transform(), "IcoColor" + ToString(ColorType(k)), c, sz, {}, "circle", colours[k])
                             .gameObject());
    // The icons share one spot, so all start hidden and whoever fills the view shows the one that
    // applies. The amount text is not hidden with them.
    for (auto& i : v.ico) i->SetActive(false);
    v.txtBonus = &Label(s, box.transform(), "TxtBonus", {0.5f, 0.5f}, {110, 36}, amountOffset, "X0", 26);
    v.txtBonus->bold = true;
    return v;
}

// A progress bar: a dark track, a green fill from the left and the "current / target" text on it.
ui::Image& Bar(eng::Scene& s, Transform& parent, Vec2 anchor, Vec2 size, Vec2 offset, eng::Handle<ui::Text>& text) {
    // Two results are needed: the fill image is returned and the text goes out through the `text`
    // handle, so a caller can store both in its panel.
    Object& track = Widget(s, "Bar", parent, anchor, size, offset);
    Panel(track, Color::Rgb8(18, 22, 34), size.y * 0.5f).raycastTarget = false;
    Object& fillObj = Widget(s, "Fill", track.transform(), {0.5f, 0.5f}, size);
    auto& fill = Panel(fillObj, Color::Rgb8(90, 200, 90), size.y * 0.5f);
    // The fill keeps the full size of the track and is cut off by its fill amount: 0.25 on a 520
    // wide bar shows the left 130.
    fill.type = ui::ImageType::Filled;
    fill.fillMethod = ui::FillMethod::Horizontal;
    fill.fillOrigin = ui::kFillLeft;
    fill.raycastTarget = false;
    fill.SetFillAmount(0);
    text = &Label(s, track.transform(), "TxtProgress", {0.5f, 0.5f}, size, {}, "0 / 0", size.y * 0.7f);
    return fill;
}

// One row holds three layers of the same size: the mission, the countdown and the finished face.
// Countdown and finished face start hidden, and the panel gets a handle to each layer so that it
// can switch between them.
PanelDailyMission& MissionRow(eng::Scene& s, Transform& parent, int panelId) {
    const Vec2 size{960, 128};
    // Rows are 128 high and placed every 140, so the offsets are -10, -150 and -290 with gaps of
    // 12. The object name counts from 1, panelId from 0.
    Object& row = Widget(s, "PanelDailyMission_" + std::to_string(panelId + 1), parent, {0.5f, 1}, size,
                         {0, -10 - 140.0f * float(panelId)});
    Panel(row, kRow, 16).raycastTarget = false;
    auto& p = row.AddComponent<PanelDailyMission>();
    p.panelId = panelId;

    Object& main = Widget(s, "Main", row.transform(), {0.5f, 0.5f}, size);
    p.panelMain = &main;
    p.txtHeading =
        &Label(s, main.transform(), "TxtHeading", {0, 1}, {560, 50}, {24, -8}, "", 28, ui::TextAnchor::MiddleLeft);
    p.sliderProgress = &Bar(s, main.transform(), {0, 0}, {520, 34}, {24, 22}, p.txtSliderProgress);
    p.reward = RewardIcons(s, main.transform(), {1, 0.5f}, 64, {-330, 10}, {0, -44});
    // The argument is the zero-based panelId as text; TasksManager::BtnClaim uses it as an index
    // into panelMissions.
    p.btnClaim = &Button(s, main.transform(), "BtnClaim", {1, 0.5f}, {200, 76}, {-24, 0}, "Claim", kClaim,
                         "TasksManager.BtnClaim", {std::to_string(panelId)});
    p.btnClaim->SetActive(false);

    Object& timer = Widget(s, "Timer", row.transform(), {0.5f, 0.5f}, size);
    Label(s, timer.transform(), "TxtNext", {0, 0.5f}, {420, 50}, {24, 0}, "Next mission in", 28,
          ui::TextAnchor::MiddleLeft);
    p.txtTimer = &Label(s, timer.transform(), "TxtTimer", {1, 0.5f}, {360, 60}, {-40, 0}, "00 : 59 : 00", 40,
                        ui::TextAnchor::MiddleRight);
    p.txtTimer->bold = true;
    Icon(s, timer.transform(), "Clock", {0.5f, 0.5f}, {60, 60}, {20, 0}, "ring", kGold);
    timer.SetActive(false);
    p.panelTimer = &timer;

    Object& done = Widget(s, "Done", row.transform(), {0.5f, 0.5f}, size);
    Icon(s, done.transform(), "Check", {0, 0.5f}, {60, 60}, {30, 0}, "check", kClaim);
    Label(s, done.transform(), "TxtDone", {0, 0.5f}, {700, 50}, {110, 0}, "Every mission of this row is done", 28,
          ui::TextAnchor::MiddleLeft);
    done.SetActive(false);
    p.panelDone = &done;
    return p;
}

void MissionsTab(eng::Scene& s, Object& tab, TasksManager& tm) {
    // Slot i must hold the row whose panelId is i, because claims and saved mission indices go by
    // that number. The third row ends 418 below the tab's top and the info text begins at 422, so
    // a fourth row would not fit.
    for (int i = 0; i < kDailyMissionPanels; ++i) tm.panelMissions[size_t(i)] = &MissionRow(s, tab.transform(), i);
    // The 59 minutes are plain text, so a change to the waiting time has to be repeated here.
    Label(s, tab.transform(), "TxtInfo", {0.5f, 0}, {940, 36}, {0, 88},
          "Fill a bar to claim its reward; the next mission comes 59 minutes later", 24);
    Object& skip =
        Button(s, tab.transform(), "BtnDailyMissionNewMission", {0.5f, 0}, {420, 70}, {0, 10}, "New missions now",
               Color::Rgb8(200, 120, 40), "TasksManager.BtnNewDailyMissions", {}, "play");
    // SetDailyNewMissionShowBtn shows it once a panel is waiting.
    skip.SetActive(false);
    tm.btnDailyMissionNewMission = &skip;
}

// Builds one day's panel for the normal or the VIP column. Claim button, claimed mark and lock
// share the right end of the panel; the first two start hidden and the lock does not, so a day
// looks locked until its state is applied.
PanelDailyReward& DayPanel(eng::Scene& s, Transform& row, DailyReward& dr, int day, bool vip) {
    // At 360 wide, the centres at -140 and 235 put the columns at -320 to 40 and 55 to 415, a gap
    // of 15.
    const Vec2 size{360, 104};
    Object& o = Widget(s, (vip ? "VipDay" : "Day") + std::to_string(day + 1), row, {vip ? 0.5f : 0.5f, 0.5f}, size,
                       {vip ? 235.0f : -140.0f, 0});
    Panel(o, vip ? kRowVip : kRow, 14).raycastTarget = false;
    auto& p = o.AddComponent<PanelDailyReward>();
    // The panel keeps a handle back to the calendar that lists it.
    p.calendar = &dr;
    p.isVIP = vip;
    p.panelId = day;
    if (vip) Label(s, o.transform(), "TxtVip", {0, 1}, {70, 30}, {10, -4}, "VIP", 22).SetColor(kGold);
    p.view = RewardIcons(s, o.transform(), {0, 0.5f}, 56, {78, 8}, {0, -40});
    // The two columns claim through different operations. Both pass the zero-based day, while the
    // object's name shows day + 1.
    p.btnClaim = &Button(s, o.transform(), "BtnClaim", {1, 0.5f}, {170, 68}, {-16, 0}, "Claim", kClaim,
                         vip ? "DailyReward.BtnClaimRewardVIP" : "DailyReward.BtnClaimReward", {std::to_string(day)});
    Object& check = Widget(s, "Claimed", o.transform(), {1, 0.5f}, {170, 68}, {-16, 0});
    Icon(s, check.transform(), "Check", {0, 0.5f}, {44, 44}, {6, 0}, "check", kClaim);
    Label(s, check.transform(), "Txt", {1, 0.5f}, {120, 40}, {0, 0}, "Claimed", 24);
    p.panelCheck = &check;
    p.imgLock =
        &Icon(s, o.transform(), "Lock", {1, 0.5f}, {54, 54}, {-70, 0}, "lock", Color(1, 1, 1, 0.8f)).gameObject();
    check.SetActive(false);
    p.btnClaim->SetActive(false);
    return p;
}

// Fills the lists of `dr` as well as the tab, so it must run once per calendar; a second run would
// append every day again.
void RewardTab(eng::Scene& s, Object& tab, TasksManager& tm, DailyReward& dr) {
    // The 16 hours are fixed text too and have to be kept in step with the calendar's real waiting
    // time.
    Label(s, tab.transform(), "TxtInfo", {0.5f, 1}, {940, 40}, {0, -4},
          "One reward a day: the next one opens 16 hours after a claim", 24);
    const float rowH = 118;
    Object& view = Widget(s, "Scroll", tab.transform(), {0.5f, 0}, {960, 470}, {0, 8});
    Panel(view, Color(1, 1, 1, 0.05f), 12);
    auto& scroll = view.AddComponent<ui::ScrollRect>();
    // Seven days make the content 7 * 118 + 12 = 838 high in a view of 470, leaving 368 to scroll.
    // It is anchored at the bottom, where day 1 sits.
    Object& content = Widget(s, "Content", view.transform(), {0.5f, 0}, {960, rowH * kDaysInWeek + 12});
    scroll.content = content.GetComponent<ui::RectTransform>();
    // Day 1 at the bottom, day 7 at the top: opening the tab scrolls up towards the day that is due.
    for (int d = 0; d < kDaysInWeek; ++d) {
        Object& row = Widget(s, "Row" + std::to_string(d + 1), content.transform(), {0.5f, 0}, {940, rowH - 8},
                             {0, 10 + rowH * float(d)});
        Label(s, row.transform(), "TxtDay", {0, 0.5f}, {150, 50}, {40, 0}, "Day " + std::to_string(d + 1), 30,
              ui::TextAnchor::MiddleLeft)
            .bold = true;
        // One panel of each kind is added per day in day order, so the position in either list
        // equals the panel's panelId.
        dr.panelDailyRewards.push_back(&DayPanel(s, row.transform(), dr, d, false));
        dr.panelDailyRewardsVIP.push_back(&DayPanel(s, row.transform(), dr, d, true));
    }
    // Starts beside day 1: 10 for the margin plus half the row pitch, less half the marker's own
    // 36, gives y = 51.
    Object& marker = Widget(s, "PanelNextDay", content.transform(), {0, 0}, {36, 36}, {8, 10 + rowH * 0.5f - 18});
    Icon(s, marker.transform(), "Arrow", {0.5f, 0.5f}, {36, 36}, {}, "arrow", kGold);
    dr.panelNextDay = marker.GetComponent<ui::RectTransform>();
    // BtnShowDailyReward scrolls through this handle; without it the tab would open without the
    // scroll movement.
    tm.scrollDailyReward = &scroll;
}

// Makes one row per entry of a.achievements, so that list has to be filled before the call. An
// empty list gives an empty tab.
void AchievementsTab(eng::Scene& s, Object& tab, Achievements& a) {
    const float rowH = 128;
    Object& view = Widget(s, "Scroll", tab.transform(), {0.5f, 0.5f}, {980, 470});
    auto& scroll = view.AddComponent<ui::ScrollRect>();
    float height = rowH * float(a.achievements.size()) + 10;
    // The content is never shorter than the view: three rows need 394 and are raised to 470, while
    // ten take their full 1290.
    Object& content = Widget(s, "Content", view.transform(), {0.5f, 1}, {980, std::max(height, 470.0f)});
    scroll.content = content.GetComponent<ui::RectTransform>();
    for (size_t i = 0; i < a.achievements.size(); ++i) {
        const Vec2 size{950, rowH - 10};
        // The same string names the row and is the argument of its claim button, so both must
        // change together, and the number keeps it unique among the rows.
        std::string name = "Achievement_" + std::to_string(i + 1);
        Object& row = Widget(s, name, content.transform(), {0.5f, 1}, size, {0, -6 - rowH * float(i)});
        Panel(row, kRow, 16).raycastTarget = false;
        auto& p = row.AddComponent<PanelAchievement>();
        // TasksManager compares this achievement's missionType with each deed, so the panel cannot
        // count anything until it is set.
        p.achievement = a.achievements[i];
        Icon(s, row.transform(), "Trophy", {0, 0.5f}, {56, 56}, {40, 0}, "trophy", kGold);
        p.txtHeading =
            &Label(s, row.transform(), "TxtHeading", {0, 1}, {500, 48}, {112, -6}, "", 28, ui::TextAnchor::MiddleLeft);
        p.sliderProgress = &Bar(s, row.transform(), {0, 0}, {450, 32}, {112, 20}, p.txtSliderProgress);
        p.reward = RewardIcons(s, row.transform(), {1, 0.5f}, 60, {-320, 8}, {0, -42});
        p.btnClaim = &Button(s, row.transform(), "BtnClaim", {1, 0.5f}, {200, 72}, {-20, 0}, "Claim", kClaim,
                             "PanelAchievement.BtnGetBonus", {name});
        p.btnClaim->SetActive(false);
        // Lies exactly where the claim button is, so no more than one of the two should be
        // visible; both start hidden.
        Object& claimed = Widget(s, "Claimed", row.transform(), {1, 0.5f}, {200, 72}, {-20, 0});
        Icon(s, claimed.transform(), "Check", {0, 0.5f}, {48, 48}, {8, 0}, "check", kClaim);
        Label(s, claimed.transform(), "Txt", {1, 0.5f}, {140, 40}, {0, 0}, "Claimed", 26);
        claimed.SetActive(false);
        p.btnClaimed = &claimed;
        a.panelAchievements.push_back(&p);
    }
    // Position 1 is the top, so the list opens at its first achievement. It is set last, once the
    // content and all its rows exist.
    scroll.SetVerticalNormalizedPosition(1);
}

}  // namespace

// Call this after UiManager has its BtnTasks, if the map interface's own button is to be used; the
// choice is made once, during the build.
TasksScreen BuildTasksScreen(eng::Scene& s, const MissionTables& tables) {
    eng::Scene::BuildScope build(s);
    TasksScreen out;
    Object& managers = s.CreateObject("Missions");
    out.managers = &managers;
    auto& daily = managers.AddComponentWith<DailyTasks>([&](DailyTasks& d) { d.missions = tables.dailyMissions; });
    // AchievementsTab later creates its rows from this list, so it is filled here, ahead of any
    // layout.
    auto& achievements =
        managers.AddComponentWith<Achievements>([&](Achievements& a) { a.achievements = tables.achievements; });
    auto& reward = managers.AddComponentWith<DailyReward>([&](DailyReward& r) {
        r.rewards = tables.rewards;
        r.rewardsVip = tables.rewardsVip;
    });
    auto& tm = managers.AddComponent<TasksManager>();
    managers.AddComponent<GameStats>();
    auto& notify = managers.AddComponent<NotifyInGameManager>();
    tm.dailyTasks = &daily;
    tm.achievements = &achievements;
    tm.dailyReward = &reward;

    Object& canvas = ui::CreateCanvas(s, "TasksCanvas", 30);
    out.canvas = &canvas;
    Transform& ct = canvas.transform();

    // The tasks button: the map interface's own where there is one (it shows and hides it with the
    // other map buttons), else one on the left edge of this canvas.
    Object* interfaceButton = UiManager::Exists() ? UiManager::instance()->BtnTasks.get() : nullptr;
    // An interface object without a Button component cannot be pressed, so it is treated like a
    // missing one and a separate button is built.
    ui::Button* press = interfaceButton ? interfaceButton->GetComponent<ui::Button>() : nullptr;
    Object& btnTasks = press ? *interfaceButton
                             : Button(s, ct, "BtnTasks", {0, 0.5f}, {176, 84}, {20, 40}, "Tasks",
                                      Color::Rgb8(60, 90, 160), "TasksManager.BtnShowDailyMissions", {}, "trophy");
    // The borrowed button may carry another operation and arguments, so both are replaced. The
    // flag makes RefreshTasksButton leave its visibility to the interface.
    if (press) {
        press->operation = "TasksManager.BtnShowDailyMissions";
        press->arguments.clear();
        tm.buttonShownByInterface = true;
    }
    // The badge hangs on whichever button was chosen, so it appears and disappears with it.
    notify.notifyTaskBtn = &Badge(s, btnTasks.transform(), {1, 1}, {10, 10});
    tm.btnTasks = &btnTasks;

    // The screen: a dimmed backdrop, the window, its tabs and the close button.
    Object& screen = Widget(s, "PanelTasks", ct, {0.5f, 0.5f}, {100, 100});
    // Replaces the nominal 100 by 100 size so that the backdrop covers the whole canvas.
    screen.GetComponent<ui::RectTransform>()->Stretch();
    Panel(screen, Color(0, 0, 0, 0.55f), 0);
    tm.panelTasks = &screen;
    Object& window = Widget(s, "Window", screen.transform(), {0.5f, 0.5f}, {1040, 660});
    Panel(window, kWindow, 22);
    Transform& wt = window.transform();
    Button(s, wt, "BtnClose", {1, 1}, {64, 64}, {-14, -14}, "", Color::Rgb8(170, 60, 60), "TasksManager.BtnCloseTasks",
           {}, "cross");

    Object& tabs = Widget(s, "Tabs", wt, {0.5f, 1}, {900, 76}, {-40, -16});
    // Lives on the tab bar, inside the window, and receives the three tab badges in the loop
    // below.
    auto& tabBadges = tabs.AddComponent<NotifyTabTasks>();
    struct TabSpec {
        const char* name;
        const char* text;
        const char* operation;
        const char* sprite;
    };
    // specs, badges and mains are parallel: 0 is missions, 1 is reward, 2 is achievements. The
    // order also decides the object names in the loop and which tab builder gets which page.
    const TabSpec specs[3] = {{"TabDailyMissions", "Daily missions", "TasksManager.BtnShowDailyMissions", "star"},
                              {"TabDailyReward", "Daily reward", "TasksManager.BtnShowDailyReward", "chest"},
                              {"TabAchievements", "Achievements", "TasksManager.BtnShowAchievements", "trophy"}};
    // Pointers to the handles let the loop store each new badge straight into its own field.
    eng::Handle<Object>* badges[3] = {&tabBadges.notifyDailyMissionTab, &tabBadges.notifyDailyRewardTab,
                                      &tabBadges.notifyAchievementsTab};
    Object* mains[3];
    for (int i = 0; i < 3; ++i) {
        // Tabs are 286 wide at a pitch of 300, so the third ends at 886 within the bar's 900.
        Object& tab = Button(s, tabs.transform(), specs[i].name, {0, 0.5f}, {286, 70}, {300.0f * float(i), 0},
                             specs[i].text, kTab, specs[i].operation, {}, specs[i].sprite);
        *badges[i] = &Badge(s, tab.transform(), {1, 1}, {8, 8});
        // The tab's screen, under the tabs; its underline marks the tab it belongs to.
        Object& main = Widget(s,
                              i == 0   ? "MainDailyTasks"
                              : i == 1 ? "MainDailyReward"
                                       : "MainAchievements",
                              wt, {0.5f, 0}, {1000, 546}, {0, 16});
        // As a child of the page it shows and hides with it, with no code of its own. The bar
        // starts 30 from the window's left edge and the page 20, hence the extra 10; the lift of 8
        // places the line just under the tab. Moving either the bar or the page means adjusting
        // both numbers.
        Object& underline = Widget(s, "Selected", main.transform(), {0, 1}, {286, 8}, {10 + 300.0f * float(i), 8});
        Panel(underline, kGold, 4).raycastTarget = false;
        // All three pages start inactive, so that the page ShowTab turns on is the one ShownTab
        // reports.
        main.SetActive(false);
        mains[i] = &main;
    }
    tm.mainDailyTasks = mains[0];
    tm.mainDailyReward = mains[1];
    tm.mainAchievements = mains[2];
    // The tab builders write into the managers, so these must exist by now. Inactive pages can
    // still be given children.
    MissionsTab(s, *mains[0], tm);
    RewardTab(s, *mains[1], tm, reward);
    AchievementsTab(s, *mains[2], achievements);
    // With the window hidden ShownTab gives "none", so the first press on the tasks button counts
    // as opening the screen.
    screen.SetActive(false);
    return out;
}

}  // namespace game
