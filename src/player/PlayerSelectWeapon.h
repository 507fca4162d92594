#pragma once
// One weapon holder of a hero model: the left hand holds the guns, the right hand the blades and
// the throwing weapons. It shows the model of the weapon the body carries (the hero's equipped one,
// the AI partner's own draw), with the golden finish the weapon store gave it, and hands its muzzle
// effect to the body's firing component. A store copy's holders stay empty, and so do the hero's
// while the hero drives the tank.
//
// Model index: a gun's WeaponType value in the left hand; Katana 5, LightSaber 9, Hammer 10 and
// Banana 11 in the right hand. The golden finish covers every shape of a model but the emitter of
// the Flame and the Laser (their first child, shown with them).

#include <utility>
#include <vector>

#include "core/WeaponType.h"
#include "platform/events/Event.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/scene/Object.h"

namespace eng {
class ShapeRenderer;
}

namespace game {

class WeaponsAction;

class PlayerSelectWeapon : public eng::Component {
public:
    // ---- set in the scene ----
    bool isRightHand = false;
    std::vector<eng::Handle<eng::Object>> weapons;  // by model index; empty where this hand holds none
    // Where each model's muzzle is, in this holder's space, by model index; the muzzle effect moves
    // there when the model shows. Missing entries leave it where it is.
    std::vector<eng::Vec3> muzzles;
    eng::Handle<eng::Object> fxMuzzle;
    eng::Handle<WeaponsAction> weaponAction;  // when not set, the nearest ancestor's
    eng::MaterialRef mattGolden;

    // ---- run time ----
    bool isStore = false;
    bool isAi = false;
    WeaponType AiWeaponType = WeaponType::Rifle;

    // The model index of `w` in a hand; -1 when that hand does not hold it.
    static int ModelIndex(WeaponType w, bool rightHand);
    static bool IsHandWeapon(WeaponType w);  // blades and throwing weapons
    // The model shown now, if any.
    eng::Object* ShownModel() const;
    bool IsShownGolden() const { return shownGolden_; }

    void SelectWeapon();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "PlayerSelectWeapon"; }

private:
    void HideAll();
    void Show(int index, WeaponType w, bool golden);
    void RegisterMuzzle();
    void Finish(int index, bool golden);
    void OnSelectWeapon();

    struct Plain {
        eng::Handle<eng::ShapeRenderer> shape;
        eng::MaterialRef material;
        int model;
    };
    std::vector<Plain> plain_;  // each model mesh's own material, for undoing the golden finish
    bool plainTaken_ = false;
    int shown_ = -1;
    bool shownGolden_ = false;
    eng::Subscriptions listening_;
};

}  // namespace game
