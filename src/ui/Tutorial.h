#pragma once
// The first levels' tutorial: move with the joystick, start a fight, build an area with the coins
// won, step on the gun upgrade spot, buy a damage upgrade, fight again and visit a weapon place.
// It does not drive the game: what performs each action calls its finishing method. Each step
// completes once and is saved, so its hint never comes back. Some steps freeze the hero while a
// hint must be read; the hero is frozen only when it can do what the hint asks, and the start
// button comes back whenever the tutorial releases the hero.

#include <functional>
#include <vector>

#include "core/MonoSingleton.h"
#include "core/SavedKeys.h"

namespace game {

class Tutorial : public MonoSingleton<Tutorial> {
public:
    using ObjectRef = eng::Handle<eng::Object>;

    // ---- hints, set in the scene ----
    ObjectRef tutObj_0_text;      // "drag to move"
    ObjectRef tutObj_1_Finger;    // the finger over the joystick
    ObjectRef tutObj_2_BtnFight;  // the hint at the start button
    ObjectRef tutObj_3_Build;     // the hint at the build spot; child 0 its message
    ObjectRef tut_1_fightBtn;     // the start button as the tutorial shows and hides it
    ObjectRef tut_4_UpgradeSpot;
    std::vector<ObjectRef> tutObj_4B_NewRoomBuild;
    ObjectRef tutObj_4C_NewRoomBuild;
    ObjectRef tutObj_5_UpgradeGun;
    ObjectRef tutObj_7_AnotherBuild;
    ObjectRef canvas;
    ObjectRef GetCanvas() const { return canvas; }

    // Whether the damage upgrade the hint asks for can be bought now (set by the base). Unset, it
    // cannot, and the hero is not frozen for it.
    std::function<bool()> canBuyDamageUpgrade;

    bool isTutorial_0 = false;  // waiting for the first tap

    // ---- the saved steps ----
    bool IsTutorialDragTextComplete() const { return keys::IsTutorialDragTextComplete.Get(); }
    bool IsTutorialFingerComplete() const { return keys::IsTutorialFinger.Get(); }
    bool IsTutorialBtnFightComplete() const { return keys::IsTutorialBtnFightComplete.Get(); }
    bool IsTutorial3_BuildComplete() const { return keys::IsTutorial3_BuildComplete.Get(); }
    bool IsTutorial4_UpgradeSpot() const { return keys::IsTutorial4_UpgradeSpot.Get(); }
    bool IsTutorial5_UpgradeGun() const { return keys::IsTutorial5_UpgradeGun.Get(); }
    bool IsTutorial6_UnlockNewWeapon() const { return keys::IsTutorial6_UnlockNewWeapon.Get(); }
    // The name of the first step not yet complete, "" when all are.
    std::string CurrentStep() const;

    // ---- finishing calls ----
    void FinishTutorial_1_Finger();     // the joystick was pushed
    void FinishTutorial_2_BtnFight();   // the start button was hidden (a fight starts or a panel opens)
    void FinishTutorial_3_Build();      // the tutorial area was built
    void FinishTutorial_4_UpgradeSpot();  // the hero reached the gun upgrade spot for the first time
    void FinishTutorial_5_UpgradeGun();   // a damage upgrade was bought
    void FinishTutorial_6_NewWeapon();    // the hero stepped on the tutorial weapon place

    // True while the tutorial holds the hero still.
    bool HeroFrozen() const { return frozen_; }
    // The build hint after a fight is pending or holds the hero: the start button waits for it.
    bool HoldsFightButton() const { return buildHint_ != 0; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    std::string_view TypeName() const override { return "Tutorial"; }

private:
    void OnFightEnd(bool isWin);
    void Freeze(bool on);
    void FightButton(bool show);
    bool fingerReleasePending_ = false;
    bool frozen_ = false;
    uint64_t buildHint_ = 0;
};

}  // namespace game
