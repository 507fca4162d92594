/*
 * Offers power-ups between endless waves, keeps the four levels they raise, and moves the endless
 * floor after its target. A panel opens with two free choices and gets a third after a short
 * delay; taking one raises its level, hides the panel and asks the current FightManager for the
 * next wave. Delayed callbacks remember the generation_ they were started under and do nothing
 * once it has moved on. isChoiceMade closes the panel to further choices even while it is still on
 * the screen.
 */
#include "combat/EndlessLevel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "combat/FightManager.h"
#include "core/ExtensionMethods.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/ui/Widgets.h"
#include "ui/UiManager.h"

namespace game {

namespace {

// The advert marker of a choice panel (and of its button, which is the panel itself).
eng::Object* AdMarker(eng::Object* panel) {
    if (!panel) return nullptr;
    eng::Transform* t = panel->transform().Find("AdMarker");
    return t ? &t->gameObject() : nullptr;
}

// Shown on the screen: a store covering the panel hides its canvas, and with it the panel.
bool Shown(const eng::Handle<eng::Object>& o) { return o && o->activeInHierarchy(); }

}  // namespace

std::optional<EndlessChoice> ParseEndlessChoice(std::string_view text) {
    // Compares with the text ToString gives for each choice, so the two stay in step when a choice
    // is added. Text that matches none gives nullopt.
    for (int i = 0; i < kEndlessChoiceCount; ++i)
        if (ToString(EndlessChoice(i)) == text) return EndlessChoice(i);
    return std::nullopt;
}

// The first two entries of a row are offered at once, the third later by OfferDelayed. An index
// outside the table is clamped, so -1 gives the first row.
std::array<EndlessChoice, 3> EndlessLevel::LayoutChoices(int layoutIndex) {
    using C = EndlessChoice;
    // Revive may stand only in the third place: ShowPanelLayout hands the first two to
    // SetAndActivePanel, which reads a choice as a PowerUpType.
    static constexpr std::array<std::array<C, 3>, kLayoutCount> kLayouts = {{
        {C::FireRate, C::Damage, C::Health},
        {C::Health, C::Damage, C::FireRate},
        {C::Health, C::Damage, C::Speed},
        {C::Speed, C::Health, C::FireRate},
        {C::Health, C::Speed, C::Revive},
        {C::Damage, C::FireRate, C::Revive},
    }};
    return kLayouts[size_t(std::clamp(layoutIndex, 0, kLayoutCount - 1))];
}

// ---------------------------------------------------------------- lifecycle

void EndlessLevel::OnEnable() {
    InitLevel();
    listening_.Add(UiManager::onStoreOpen, this, &EndlessLevel::OnStoreOpen);
    listening_.Add(UiManager::onStoreClose, this, &EndlessLevel::OnStoreClose);
}

// Pairs with the subscriptions of OnEnable; without it, enabling the component again would add the
// handlers a second time.
void EndlessLevel::OnDisable() { listening_.Clear(); }

// Closes a panel left on the screen after the endless fight has ended or another controller has
// taken over.
void EndlessLevel::Update() {
    if (!IsPanelShown()) return;
    FightManager* fm = FightManager::Current();
    if (fm && fm->isEndless && fm->isFight) return;
    // Both marks are needed: isChoiceMade refuses further choices, and the new generation stops a
    // pending offer or advert callback.
    isChoiceMade = true;
    ++generation_;
    HidePanel();
}

// Only the canvas is switched, so mainPanel keeps its own active flag and reappears when the store
// closes. Until then the panel does not count as shown, and Choose refuses everything.
void EndlessLevel::OnStoreOpen() {
    if (canvas) canvas->SetActive(false);
}
void EndlessLevel::OnStoreClose() {
    if (canvas) canvas->SetActive(true);
}

void EndlessLevel::InitLevel() {
    currHealth = currSpeed = currFireRate = CurrDamage = 1;
    // Drops the callbacks still waiting from an earlier run.
    ++generation_;
    isChoiceMade = false;
    countPanelsUpgradeEndless = 0;
    isAd_.fill(false);
    if (mainPanel) mainPanel->SetActive(false);
    SetCanvasOrder(0);
}

// ---------------------------------------------------------------- levels

int& EndlessLevel::LevelRef(PowerUpType type) {
    // Damage leaves the switch and is returned below it, so that every path returns a reference.
    switch (type) {
        case PowerUpType::Health:
            return currHealth;
        case PowerUpType::Speed:
            return currSpeed;
        case PowerUpType::FireRate:
            return currFireRate;
        case PowerUpType::Damage:
            break;
    }
    return CurrDamage;
}

// The reference is only read here, so casting the const away changes nothing.
int EndlessLevel::Level(PowerUpType type) const { return const_cast<EndlessLevel*>(this)->LevelRef(type); }

int EndlessLevel::Cap(PowerUpType type) const {
    switch (type) {
        case PowerUpType::Health:
            return currHealthMAx;
        case PowerUpType::Speed:
            return currSpeedMax;
        case PowerUpType::FireRate:
            return currFireRateMax;
        case PowerUpType::Damage:
            break;
    }
    return CurrDamageMax;
}

// ---------------------------------------------------------------- the panel

eng::Object* EndlessLevel::PanelOf(EndlessChoice choice) const {
    switch (choice) {
        case EndlessChoice::Health:
            return panelHealth.get();
        case EndlessChoice::Speed:
            return panelSpeed.get();
        case EndlessChoice::FireRate:
            return panelFireRate.get();
        case EndlessChoice::Damage:
            return panelDamage.get();
        case EndlessChoice::Revive:
            return panelRevive.get();
    }
    return nullptr;
}

void EndlessLevel::SetCanvasOrder(int order) {
    if (!canvas) return;
    if (auto* c = canvas->GetComponent<eng::ui::Canvas>()) c->sortingOrder = order;
}

bool EndlessLevel::IsPanelShown() const { return Shown(mainPanel); }
// Differs from IsPanelShown after an advert choice: the panel stays visible until the advert delay
// is over but takes no more choices.
bool EndlessLevel::IsPanelOpen() const { return IsPanelShown() && !isChoiceMade; }

// A choice at its cap has its panel inactive and so is not offered, even when the layout names it.
bool EndlessLevel::IsOffered(EndlessChoice choice) const {
    eng::Object* p = PanelOf(choice);
    return IsPanelOpen() && p && p->activeSelf();
}

bool EndlessLevel::IsAdvertChoice(EndlessChoice choice) const { return IsOffered(choice) && isAd_[size_t(choice)]; }

void EndlessLevel::ShowPanel() { ShowPanelLayout(eng::Random::Range(0, kLayoutCount)); }

void EndlessLevel::ShowPanelLayout(int layoutIndex) {
    layout = std::clamp(layoutIndex, 0, kLayoutCount - 1);
    // The delayed offer below carries this number and is void once another panel, a reset or a
    // close has raised it.
    int generation = ++generation_;
    isChoiceMade = false;
    isAd_.fill(false);
    ExtensionMethods::SetActiveAll(endlessGlow, false);
    SetCanvasOrder(kCanvasOrderShown);
    // With the store open the canvas stays hidden; OnStoreClose shows it.
    if (canvas && !UiManager::instance()->storeOpen) canvas->SetActive(true);
    if (mainPanel) mainPanel->SetActive(true);
    // A layout turns on only its own choices, so those left from the previous panel must go first.
    for (int i = 0; i < kEndlessChoiceCount; ++i)
        if (eng::Object* p = PanelOf(EndlessChoice(i))) p->SetActive(false);
    countPanelsUpgradeEndless = 0;

    std::array<EndlessChoice, 3> choices = LayoutChoices(layout);
    // Offered in call order; each free choice moves to the front, so the second ends up first.
    SetAndActivePanel(choices[0], false);
    SetAndActivePanel(choices[1], false);
    // Centres the two free choices for now; OfferDelayed arranges the row again with the third.
    ArrangeChoices();
    ExtensionMethods::Wait(
        *this, [this, generation] { OfferDelayed(generation); }, kDelayedChoiceDelay);
}

void EndlessLevel::OfferDelayed(int generation) {
    // A choice taken in the first tenth of a second, or a newer panel, leaves nothing to add.
    if (generation != generation_ || !IsPanelOpen()) return;
    // Still the layout this offer was started for, since ShowPanelLayout raises generation_
    // whenever it sets a layout.
    EndlessChoice third = LayoutChoices(layout)[2];
    if (third == EndlessChoice::Revive)
        ShowRevive();
    else
        SetAndActivePanel(third, true);
    // Every power-up offered here reached its cap: the revive choice lets the run go on.
    if (countPanelsUpgradeEndless == 0 && !IsOffered(EndlessChoice::Revive)) {
        eng::Log::Info("EndlessLevel: every power-up offered is at its cap; the revive choice goes on");
        ShowRevive();
    }
    ArrangeChoices();
}

void EndlessLevel::SetAndActivePanel(EndlessChoice choice, bool isAd) {
    eng::Object* panel = PanelOf(choice);
    if (!panel) return;
    // Holds only while both enums give the four power-ups the same numbers. Revive has no
    // PowerUpType and goes through ShowRevive.
    PowerUpType type = PowerUpType(int(choice));
    eng::ui::Text* text = nullptr;
    switch (type) {
        case PowerUpType::Health:
            text = txtHealth.get();
            break;
        case PowerUpType::Speed:
            text = txtSpeed.get();
            break;
        case PowerUpType::FireRate:
            text = txtFireRate.get();
            break;
        case PowerUpType::Damage:
            text = txtFireDamage.get();
            break;
    }
    if (text) text->SetText("Level " + std::to_string(Level(type)));
    if (auto* img = panel->GetComponent<eng::ui::Image>()) img->SetColor(isAd ? colAdPanel : colNormalPanel);
    if (eng::Object* marker = AdMarker(panel)) marker->SetActive(isAd);
    if (isAd) {
        panel->transform().SetAsLastSibling();
        // The count does not include this panel yet, so the glow needs both free choices to be on
        // offer.
        if (countPanelsUpgradeEndless > 1) ExtensionMethods::SetActiveAll(endlessGlow, true);
    } else {
        panel->transform().SetAsFirstSibling();
    }
    isAd_[size_t(choice)] = isAd;
    // A capped power-up stays hidden and uncounted. With a cap of 6, level 5 is still offered and
    // level 6 is not.
    if (Level(type) >= Cap(type)) {
        panel->SetActive(false);
        return;
    }
    panel->SetActive(true);
    ++countPanelsUpgradeEndless;
}

// Revive is never an advert and is not added to countPanelsUpgradeEndless, which counts power-ups
// only.
void EndlessLevel::ShowRevive() {
    eng::Object* panel = PanelOf(EndlessChoice::Revive);
    if (!panel) return;
    if (eng::Object* marker = AdMarker(panel)) marker->SetActive(false);
    isAd_[size_t(EndlessChoice::Revive)] = false;
    panel->transform().SetAsLastSibling();
    if (countPanelsUpgradeEndless > 1) ExtensionMethods::SetActiveAll(endlessGlow, true);
    panel->SetActive(true);
}

// Centres the active panels as a row, in sibling order, which is the order SetAsFirstSibling and
// SetAsLastSibling gave them.
void EndlessLevel::ArrangeChoices() {
    eng::Object* any = panelHealth ? panelHealth.get() : panelRevive.get();
    if (!any || !any->transform().parent()) return;
    eng::Transform* row = any->transform().parent();
    std::vector<eng::ui::RectTransform*> shown;
    for (int i = 0; i < row->childCount(); ++i) {
        eng::Object& o = row->GetChild(i)->gameObject();
        if (!o.activeSelf()) continue;
        if (auto* r = o.GetComponent<eng::ui::RectTransform>()) shown.push_back(r);
    }
    const float gap = 24;
    float total = 0;
    for (auto* r : shown) total += r->sizeDelta.x;
    // The size is unsigned, so an empty row must not reach the subtraction.
    total += gap * float(shown.empty() ? 0 : shown.size() - 1);
    // Three panels 200 wide make 600 + 2 * 24 = 648, so x starts at -324 and the panels land at
    // -224, 0 and 224.
    float x = -total * 0.5f;
    for (auto* r : shown) {
        r->SetAnchoredPosition({x + r->sizeDelta.x * 0.5f, r->anchoredPosition().y});
        x += r->sizeDelta.x + gap;
    }
}

// Touches neither isChoiceMade nor generation_; callers set what they need before hiding.
void EndlessLevel::HidePanel() {
    SetCanvasOrder(0);
    if (mainPanel) mainPanel->SetActive(false);
    ExtensionMethods::SetActiveAll(endlessGlow, false);
}

void EndlessLevel::StartNextWave() {
    // Checked again here because the fight may have ended during the advert delay.
    if (FightManager* fm = FightManager::Current(); fm && fm->isEndless && fm->isFight) fm->EndlessWaveStartAgain();
}

bool EndlessLevel::Choose(EndlessChoice choice) {
    if (!IsOffered(choice)) return false;
    isChoiceMade = true;
    ++choicesMade;
    const bool revive = choice == EndlessChoice::Revive;
    // A revive raises the event with Damage, while levelUp leaves all levels as they are.
    const PowerUpType type = revive ? PowerUpType::Damage : PowerUpType(int(choice));
    auto raise = [type] {
        // An exception from a listener must not escape, as the choice has already been carried
        // out.
        try {
            OnEndlessLevelPowerup.Raise(type);
        } catch (...) {
        }
    };
    auto levelUp = [this, revive, type] {
        if (revive) return;
        int& level = LevelRef(type);
        level = std::min(level + 1, Cap(type));
    };
    // An advert choice gets its level at once, but the panel stays up and the next wave waits for
    // kAdvertCloseDelay.
    if (isAd_[size_t(choice)]) {
        SetCanvasOrder(0);
        ++advertsRequested;
        levelUp();
        int generation = generation_;
        ExtensionMethods::Wait(
            *this,
            [this, generation] {
                // The panel was closed or reopened meanwhile, so this choice must not start a wave
                // any more.
                if (generation != generation_) return;
                HidePanel();
                StartNextWave();
            },
            kAdvertCloseDelay);
    } else {
        HidePanel();
        // Raised before the wave starts and before the event, so listeners already read the new
        // level.
        levelUp();
        StartNextWave();
    }
    raise();
    return true;
}

// Goes on to the next wave with the levels unchanged and without raising the event.
bool EndlessLevel::NextWaveWithoutChoice() {
    if (!IsPanelOpen()) return false;
    isChoiceMade = true;
    ++generation_;
    HidePanel();
    StartNextWave();
    return true;
}

bool EndlessLevel::End() {
    if (!IsPanelOpen()) return false;
    isChoiceMade = true;
    ++generation_;
    HidePanel();
    // False skips the revive offer, so the result follows at once.
    if (FightManager* fm = FightManager::Current(); fm && fm->isEndless && fm->isFight) fm->EndlessGameover(false);
    return true;
}

// ---------------------------------------------------------------- the floor

eng::Vec3 EndlessPlain::GridPoint(eng::Vec3 p, float snap, float y) {
    // Written this way round so that NaN is caught along with zero and negative steps. With a step
    // of 10, x = 14 gives 10 and 16 gives 20, while 15 and 25 both give 20.
    if (!(snap > 0)) return {p.x, y, p.z};
    // nearbyint rounds halves to even in the default rounding mode.
    return {std::nearbyint(p.x / snap) * snap, y, std::nearbyint(p.z / snap) * snap};
}

void EndlessPlain::Update() {
    eng::Object* t = target.get();
    if (!t) return;
    eng::Vec3 here = transform().position();
    eng::Vec3 to = GridPoint(t->transform().position(), snap, here.y);
    // At normal speed the factor is 1 and the floor jumps to its grid point; at a time scale of
    // 0.1 it covers half the way each update, and at 0 it stays put.
    float f = std::clamp(eng::Time::timeScale() * 5.0f, 0.0f, 1.0f);
    transform().SetPosition(eng::Vec3::Lerp(here, to, f));
}

}  // namespace game
