#pragma once
// Achievements: one-time goals with a lasting counter. Each table entry has a panel in the
// achievements tab with a bar, a claim button once the goal is met and a claimed mark afterwards.
// The counts and the claimed flags are stored under the panel's object name and never reset.

#include <vector>

#include "core/SavedKeys.h"
#include "missions/RewardView.h"
#include "platform/math/Math.h"
#include "platform/scene/Object.h"
#include "platform/ui/Widgets.h"

namespace game {

class PanelAchievement : public eng::Component {
public:
    // ---- designer ----
    eng::Handle<eng::ui::Text> txtHeading, txtSliderProgress;
    eng::Handle<eng::Object> btnClaim, btnClaimed;
    eng::Handle<eng::ui::Image> sliderProgress;  // filled 0..1
    eng::Vec3 sizeSliderNormal{1, 1, 1}, sizeSliderClaim{0.7f, 0.7f, 1};
    RewardView reward;

    // ---- run time ----
    Missions achievement;  // copied from the table before every use

    int AchievementValue() const { return valueKey_.For(gameObject().name()).Get(); }
    void SetAchievementValue(int v) const { valueKey_.For(gameObject().name()).Set(v); }
    bool isAchieved() const { return achievedKey_.For(gameObject().name()).Get(); }
    void SetIsAchieved(bool v) const { achievedKey_.For(gameObject().name()).Set(v); }

    // Counts one deed; values never pass the target.
    void SetAchievementValue();
    void ShowPanel(int target, int current);
    void SetSliderValue(int target, int current);
    // The claim button: pays once, only with the goal met. True when it paid.
    bool BtnGetBonus();
    // Goal met and not yet claimed.
    bool CheckIsNotify() const;

    void OnEnable() override;
    std::string_view TypeName() const override { return "PanelAchievement"; }

private:
    ComposedSaved<int32_t> valueKey_{&keys::CurrentAchievementValue};
    ComposedSaved<bool> achievedKey_{&keys::isAchievedAchievement};
};

class Achievements : public eng::Component {
public:
    std::vector<Missions> achievements;                            // designer table
    std::vector<eng::Handle<PanelAchievement>> panelAchievements;  // one per entry, same order

    // Copies entry i of the table into panel i.
    void SetAchievements();
    bool CheckIsNotify();
    const std::vector<eng::Handle<PanelAchievement>>& GetPanelAchievements();
    // The panel of that object name, or none.
    PanelAchievement* Find(std::string_view name) const;

    std::string_view TypeName() const override { return "Achievements"; }
};

}  // namespace game
