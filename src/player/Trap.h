#pragma once
// A spike trap on the ground. A zombie stepping into its volume sets off a strike: 0.3 s later
// the spikes shoot up and, for 0.15 s, hurt every zombie on the trap on every physics step; then
// the trap recharges (its bar filling) for a time set by the trap upgrade level, and its spikes go
// back down, armed again. A zombie entering during a strike or a recharge starts nothing.

#include <vector>

#include "platform/loop/Routine.h"
#include "platform/scene/Object.h"

namespace eng {
class Collider;
}

namespace game {

class Trap : public eng::Component {
public:
    static constexpr float kArmingDelay = 0.3f;     // from the step onto the trap to the strike
    static constexpr float kStrikeSeconds = 0.15f;  // the spikes hurt this long
    static constexpr float kSpikeDown = -2.6f;      // local height of the armed spikes
    static constexpr float kSpikeUp = 1.2f;         // local height of the striking spikes
    static constexpr float kMinLevel = 1, kMaxLevel = 6;

    // ---- set by the designer ----
    std::vector<eng::Handle<eng::Object>> Spikes;
    // The recharge bar's fill: its local x scale is the fill; its parent is the whole bar.
    eng::Handle<eng::Object> imgLoadingForNew;
    eng::Handle<eng::Object> fxExplode;

    // ---- run time ----
    uint64_t SpikePush = 0;  // the strike routine, 0 when armed
    bool isAttack = false;   // the spikes hurt now

    // Recharge time for a trap level, the level clamped to the upgrade table's 1 to 6:
    // 2.5 s at level 1, 0.25 s less per level, 1.25 s at level 6.
    static float RechargeTime(float trapLevel);

    // Armed: no strike under way.
    bool IsReady() const { return SpikePush == 0; }
    // The strike's phase: "armed", "arming", "striking" or "recharging".
    const char* Phase() const;
    // Seconds of recharge left (0 unless recharging).
    float RechargeLeft() const;
    float Fill() const { return fill_; }
    int Strikes() const { return strikes_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerStay(eng::Collider& other) override;
    std::string_view TypeName() const override { return "Trap"; }

private:
    enum class Stage { Armed, Arming, Striking, Recharging };
    eng::Routine AttackSpike();
    void MoveSpikes(float height, float seconds);
    void SetFill(float f);
    void ShowBar(bool on);
    Stage stage_ = Stage::Armed;
    float fill_ = 0;
    float rechargeEnd_ = 0;  // scaled time at which the recharge ends
    int strikes_ = 0;
};

}  // namespace game
