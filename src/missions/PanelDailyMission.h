#pragma once
// One daily mission panel of the tasks screen: the mission's title, a bar filling towards the
// target, the reward and, once full, the claim button. After a claim the panel waits 59 minutes
// (its end stored, so it outlasts a restart) with a countdown on its wait face, then shows the next
// mission of its sequence. With nothing left in its sequence it shows its finished face.

#include <string>
#include <vector>

#include "core/SavedKeys.h"
#include "missions/RewardView.h"
#include "platform/clock/Clock.h"
#include "platform/loop/Routine.h"
#include "platform/math/Math.h"
#include "platform/scene/Object.h"
#include "platform/ui/Widgets.h"

namespace game {

class PanelDailyMission : public eng::Component {
public:
    static constexpr double kWaitSeconds = 59 * 60;

    // ---- designer ----
    bool isUnlock = true;            // the panel counts deeds
    bool isMissionComplete = false;  // the panel only shows its progress
    int panelId = 0;                 // 0, 1 or 2
    eng::Handle<eng::ui::Text> txtHeading, txtSliderProgress, txtTimer;
    RewardView reward;
    eng::Handle<eng::Object> btnClaim;
    eng::Handle<eng::ui::Image> sliderProgress;  // filled 0..1
    eng::Vec3 sizeSliderNormal{1, 1, 1}, sizeSliderClaim{0.7f, 0.7f, 1};
    eng::Handle<eng::Object> panelMain, panelTimer, panelDone;

    // ---- run time ----
    bool isMissionSet = false;
    int MissionId = -1;
    Missions mission;

    // Stored under the panel's object name.
    int StoredValue() const { return valueKey_.For(gameObject().name()).Get(); }
    void SetStoredValue(int v) const { valueKey_.For(gameObject().name()).Set(v); }
    const SavedText& WaitEndKey() const { return waitEndKey_.For(gameObject().name()); }
    // The end of the wait, or nothing when none is stored.
    std::optional<eng::DateTime> WaitEnd() const;

    // Counts one deed of the panel's mission.
    void SetMissionValue();
    void ShowPanel(int target, int current);
    void SetSliderValue(int target, int current);
    // Loads entry `missionId` of the table (or the finished face when it is -1) and shows it.
    void LoadMission(const Missions* entry, int missionId);
    void InitPanel();
    void InitNewMission();
    // The claim button: pays only with a mission set, no wait running and the target reached.
    // True when it paid.
    bool BtnClaim();
    bool IsDelay() const;
    bool CanClaim() const;
    bool CheckIsNotify() const { return CanClaim(); }
    void StartDelay();
    void NewMission();
    // Ends a running wait at once (the advert skip); nothing when not waiting.
    void NewMissionAndTimeSet();
    void UnLockPanel() { isUnlock = true; }
    void LockPanel() { isUnlock = false; }
    bool IsFinished() const { return !isMissionSet; }
    float BarValue() const { return barValue_; }
    // The countdown as shown: "00 : MM : SS".
    static std::string FormatWait(double secondsLeft);

    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "PanelDailyMission"; }

private:
    eng::Routine DelayTimer();
    void StopTimer();
    void ShowFace(bool waiting);
    uint64_t cTimer_ = 0;
    float barValue_ = 0;
    ComposedSaved<int32_t> valueKey_{&keys::CurrentDailyMissionValue};
    ComposedSaved<std::string> waitEndKey_{&keys::TimeAfterCompleteMission};
};

}  // namespace game
