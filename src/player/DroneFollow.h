#pragma once
// The companion drone. It hovers over the hero with the weapon chosen in the drone store, flies
// over the target its nearest-enemy finder hands it and fires through its own WeaponsAction,
// returns to the hero when it strays too far from it, tilts its wings as it flies and, with the
// magnetic shield, stays over the hero and keeps the hero's shield up instead of firing.
//
// States: following the hero -> attacking a target (flying over it) -> returning (goingToplayer,
// targets refused) -> following. A display drone (isFreezeMovement, in a store) only shows its gun.

#include <array>
#include <vector>

#include "platform/events/Event.h"
#include "platform/math/Math.h"
#include "platform/scene/Object.h"
#include "platform/tween/Tween.h"
#include "store/StoreDrone.h"

namespace game {

class WeaponsAction;
class PlayerMovements;

class DroneFollow : public eng::Component {
public:
    static constexpr float kHoverHeight = 6.5f;
    static constexpr int kShieldRaiseAfter = 96;       // frames of the shield counter
    static constexpr float kShieldLowerDelay = 0.15f;  // switching away from the shield lowers it this late
    static constexpr float kBobHeight = 0.5f;          // the body bobs this far down and back
    static constexpr int kWingWait = 35;               // frames between wing tilts in a fight

    // ---- set by the designer ----
    int shieldTime = 55;  // frame counter of the hero's shield (the hero sets it back when it breaks)
    float MinDistance = 35;
    float MaxDistance = 10;
    float Speed = 7;
    float lookAtSpeed = 7;
    eng::Vec3 offSet{};
    eng::Handle<WeaponsAction> weapons;
    eng::Handle<eng::Object> spawnPoint;  // the gun's muzzle; aimed at the target
    std::array<eng::Handle<eng::Object>, 2> wings;
    bool isFreezeMovement = false;
    std::vector<eng::Handle<eng::Object>> guns;  // one gun model per drone weapon
    eng::Handle<eng::Object> freezeBreeze;
    eng::Handle<eng::Object> grenadeSpawnPoint;
    eng::Handle<eng::Object> body;  // the part that bobs (the drone itself when none)

    // ---- run time ----
    eng::Handle<eng::Object> target;
    bool isTarget = false;
    bool goingToplayer = false;
    eng::Vec3 follow{};
    eng::Vec3 oldPosition{};
    eng::Quat oldRot = eng::Quat::Identity();
    float currentSpeed = 0;
    eng::tween::Tween TwWings, TwWings2, TwUpDown;
    int wingTime = 0;
    bool isStoreOpen = false;

    // The drone weapon in use (the store's, clamped to the five).
    DroneWeaponType Weapon() const;
    // Ignored while returning to the hero. With a target: attack it; without: stop firing.
    void SetTarget(eng::Transform* t);
    // A grenade from StaticObjs at the grenade point, turned as the muzzle.
    void FireGrenade();
    // Faces t, keeping only the yaw.
    void LookAtTransform(const eng::Transform& t);
    void SetWings();
    void WingRotate(float angle);
    // The hero (player of StaticObjs).
    eng::Object* player() const;
    int GrenadesThrown() const { return grenades_; }
    int ShieldsRaised() const { return shieldsRaised_; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    std::string_view TypeName() const override { return "DroneFollow"; }

private:
    void ApplyWeapon();
    void OnSelectDroneWeapon();
    void OnStoreOpen() { isStoreOpen = true; }
    void OnStoreClose() { isStoreOpen = false; }
    PlayerMovements* Hero() const;
    bool HasTarget() const { return isTarget && target; }
    int grenades_ = 0;
    int shieldsRaised_ = 0;
    eng::Subscriptions listening_;
};

}  // namespace game
