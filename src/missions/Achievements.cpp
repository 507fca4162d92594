/*
 * Drives the achievement panels: a deed raises a stored counter, the panel is redrawn from it, and
 * a claim sets a stored flag and pays the bonus. The goal itself comes from `achievement`, which
 * SetAchievements copies in by position; Achievements::CheckIsNotify and GetPanelAchievements make
 * that copy first, while Find returns a panel as it stands.
 */
#include "missions/Achievements.h"

#include "missions/Notices.h"

namespace game {

void PanelAchievement::SetSliderValue(int target, int current) {
    if (auto* t = txtSliderProgress.get()) t->SetText(std::to_string(current) + " / " + std::to_string(target));
    // The cast comes before the division, so 3 of 4 fills 0.75 of the bar instead of the 0 of an
    // integer division; a target of 0 leaves it empty.
    if (auto* bar = sliderProgress.get()) bar->SetFillAmount(target > 0 ? float(current) / float(target) : 0);
}

void PanelAchievement::SetAchievementValue() {
    int target = achievement.targetValue;
    // At the target nothing more is written: with a target of 5, a sixth deed leaves 5 stored and
    // only redraws the panel and refreshes the notice.
    if (AchievementValue() < target) {
        SetAchievementValue(AchievementValue() + 1);
        SetSliderValue(target, AchievementValue());
    }
    ShowPanel(target, AchievementValue());
    if (AchievementValue() >= target) NotifyInGameManager::instance()->ShowNotifyTasks();
}

void PanelAchievement::ShowPanel(int target, int current) {
    if (auto* t = txtHeading.get(); t && t->text() != achievement.heading) t->SetText(achievement.heading);
    SetSliderValue(target, current);
    reward.Show(achievement);
    SetSliderValue(achievement.targetValue, AchievementValue());
    bool full = achievement.targetValue > 0 && AchievementValue() >= achievement.targetValue;
    if (auto* bar = sliderProgress.get()) bar->transform().SetLocalScale(full ? sizeSliderClaim : sizeSliderNormal);
    bool achieved = isAchieved();
    if (btnClaim) btnClaim->SetActive(full && !achieved);
    if (btnClaimed) btnClaimed->SetActive(achieved);
}

bool PanelAchievement::CheckIsNotify() const { return !isAchieved() && AchievementValue() >= achievement.targetValue; }

bool PanelAchievement::BtnGetBonus() {
    if (isAchieved() || AchievementValue() < achievement.targetValue) return false;
    // The flag is stored before the grant, so a second press finds isAchieved() true and pays
    // nothing.
    SetIsAchieved(true);
    GrantBonus(achievement);
    ShowPanel(achievement.targetValue, AchievementValue());
    NotifyInGameManager::instance()->ShowNotifyTasks();
    return true;
}

void PanelAchievement::OnEnable() { ShowPanel(achievement.targetValue, AchievementValue()); }

void Achievements::SetAchievements() {
    // The shorter list sets the limit, so a surplus entry or panel is left out.
    for (size_t i = 0; i < achievements.size() && i < panelAchievements.size(); ++i)
        if (PanelAchievement* p = panelAchievements[i].get()) p->achievement = achievements[i];
}

bool Achievements::CheckIsNotify() {
    SetAchievements();
    for (auto& p : panelAchievements)
        if (p && p->CheckIsNotify()) return true;
    return false;
}

const std::vector<eng::Handle<PanelAchievement>>& Achievements::GetPanelAchievements() {
    SetAchievements();
    return panelAchievements;
}

PanelAchievement* Achievements::Find(std::string_view name) const {
    for (auto& p : panelAchievements)
        if (p && p->gameObject().name() == name) return p.get();
    return nullptr;
}

}  // namespace game
