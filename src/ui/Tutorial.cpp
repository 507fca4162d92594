/*
 * Leads a new player through the first actions, showing hints in turn and saving each finished
 * step under its own flag. Start brings back hints from the saved flags, Update watches for the
 * first tap and the joystick push, and the other steps advance when outside code calls their
 * finishing methods or a fight ends. Delayed callbacks change hints and may freeze the hero for a
 * while. Calling a finishing method again for a saved step does nothing.
 */
#include "ui/Tutorial.h"

#include "core/ExtensionMethods.h"
#include "core/FightControl.h"
#include "core/HeroControl.h"
#include "core/StaticObjs.h"
#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "ui/UiManager.h"

namespace game {

namespace {

void Show(const Tutorial::ObjectRef& o, bool on) {
    if (o) o->SetActive(on);
}
bool Fighting() {
    FightControl* fm = StaticObjs::Exists() ? StaticObjs::instance()->fightManager.get() : nullptr;
    return fm && fm->isFight;
}

}  // namespace

std::string Tutorial::CurrentStep() const {
    // The flags are tested in tutorial order, so an earlier unfinished step is reported even when
    // a later one is already saved.
    if (!IsTutorialDragTextComplete()) return "drag";
    if (!IsTutorialFingerComplete()) return "finger";
    if (!IsTutorialBtnFightComplete()) return "fightButton";
    if (!IsTutorial3_BuildComplete()) return "build";
    if (!IsTutorial4_UpgradeSpot()) return "upgradeSpot";
    if (!IsTutorial5_UpgradeGun()) return "upgradeGun";
    if (!IsTutorial6_UnlockNewWeapon()) return "newWeapon";
    return "";
}

void Tutorial::OnEnable() { FightControl::FightEnd.Add(this, &Tutorial::OnFightEnd); }
void Tutorial::OnDisable() {
    FightControl::FightEnd.Remove(this, &Tutorial::OnFightEnd);
    buildHint_ = 0;  // its routine stops with the object
}

void Tutorial::FightButton(bool show) {
    // Through the interface, so its own record of the button follows.
    if (UiManager::Exists()) {
        // Shown the interface's way (with its label, never during a fight); hidden without counting
        // as the player's first start.
        if (show)
            UiManager::instance()->HideShowBtnStartFight(true);
        else
            UiManager::instance()->StartBtnForce(false);
    } else
        Show(tut_1_fightBtn, show);
}

void Tutorial::Freeze(bool on) {
    // Recorded even when there is no hero to stop, so HeroFrozen tells what the tutorial last
    // asked for.
    frozen_ = on;
    if (HeroControl* hero = StaticObjs::Exists() ? StaticObjs::instance()->playerMovement.get() : nullptr)
        hero->SetMove(!on);
}

void Tutorial::Start() {
    if (!IsTutorialDragTextComplete()) {
        Show(tutObj_0_text, true);
        FightButton(false);
        isTutorial_0 = true;
    } else if (!IsTutorialFingerComplete()) {
        Show(tutObj_1_Finger, true);
        FightButton(false);
    }
    // The objects that finishing step 4 shows and hides are not saved themselves, so their state
    // is set again from its flag.
    if (IsTutorial4_UpgradeSpot()) {
        for (auto& h : tutObj_4B_NewRoomBuild) Show(h, true);
        Show(tutObj_4C_NewRoomBuild, false);
    }
}

void Tutorial::Update() {
    eng::Engine* e = eng::Engine::CurrentOrNull();
    eng::InputSystem* input = e ? e->Find<eng::InputSystem>() : nullptr;
    if (!input) return;
    // The tap only swaps the text for the finger and saves nothing: a player who leaves before
    // pushing the joystick sees the text again at the next start.
    if (isTutorial_0 && (!canvas || canvas->activeInHierarchy()) && input->PointerPressed()) {
        Show(tutObj_0_text, false);
        Show(tutObj_1_Finger, true);
        FightButton(false);
        isTutorial_0 = false;
    }
    // The finger's step: the joystick pushed (a drag or the keys, the gamepad, a script's stick).
    if (!IsTutorialFingerComplete() && input->Joystick().magnitude() > 0.1f) FinishTutorial_1_Finger();
}

void Tutorial::FinishTutorial_1_Finger() {
    // Update calls this on each frame while the stick is pushed past 0.1, so one held push
    // finishes two steps: the first call saves the text step and returns, and the next frame's
    // call saves the finger step.
    if (!IsTutorialDragTextComplete()) {
        Show(tutObj_0_text, false);
        isTutorial_0 = false;
        keys::IsTutorialDragTextComplete.Set(true);
        return;
    }
    if (IsTutorialFingerComplete()) return;
    keys::IsTutorialFinger.Set(true);
    ExtensionMethods::Wait(
        *this, [this] { Show(tutObj_1_Finger, false); }, 1.5f);
    ExtensionMethods::Wait(
        *this,
        [this] {
            // The player may have got into a fight during the 1.65 s wait, and a hint for starting
            // one would then be out of place.
            if (Fighting()) return;
            FightButton(true);
            Show(tutObj_2_BtnFight, true);
        },
        1.65f);
}

void Tutorial::FinishTutorial_2_BtnFight() {
    if (!IsTutorialBtnFightComplete()) keys::IsTutorialBtnFightComplete.Set(true);
}

void Tutorial::OnFightEnd(bool) {
    // After the first win (and after each lost attempt at level 2): the build hint, while the
    // building step is still to do.
    if (keys::CurrentWorld.Get() != 1 || keys::CurrentLevel.Get() != 2 || IsTutorial3_BuildComplete()) return;
    // A hint still pending is replaced, so two fights ending close together do not run two chains
    // of waits.
    if (buildHint_) StopCoroutine(buildHint_);
    buildHint_ = ExtensionMethods::Wait(
        *this,
        [this] {
            Show(tutObj_3_Build, true);
            if (tutObj_3_Build && tutObj_3_Build->transform().childCount() > 0)
                tutObj_3_Build->transform().GetChild(0)->gameObject().SetActive(true);
            Freeze(true);
            FightButton(false);
            // The id passes from the 1 s wait to this 1.75 s one, so HoldsFightButton stays true
            // until the hint is gone, about 2.75 s after the fight ends.
            buildHint_ = ExtensionMethods::Wait(
                *this,
                [this] {
                    // Cleared before the start button is asked for below, since HoldsFightButton
                    // is true as long as this is set.
                    buildHint_ = 0;
                    if (tutObj_3_Build && tutObj_3_Build->transform().childCount() > 0)
                        tutObj_3_Build->transform().GetChild(0)->gameObject().SetActive(false);
                    Freeze(false);
                    // The hero is free again, and so is the way to the next fight.
                    if (UiManager::Exists()) UiManager::instance()->HideShowBtnStartFight(true);
                },
                1.75f);
        },
        1);
}

void Tutorial::FinishTutorial_3_Build() {
    if (IsTutorial3_BuildComplete()) return;
    keys::IsTutorial3_BuildComplete.Set(true);
    Show(tutObj_3_Build, false);
    Show(tut_4_UpgradeSpot, true);
}

void Tutorial::FinishTutorial_4_UpgradeSpot() {
    if (IsTutorial4_UpgradeSpot()) return;
    keys::IsTutorial4_UpgradeSpot.Set(true);
    Show(tut_4_UpgradeSpot, false);
    for (auto& h : tutObj_4B_NewRoomBuild) Show(h, true);
    Show(tutObj_4C_NewRoomBuild, false);
    ExtensionMethods::Wait(
        *this,
        [this] {
            // Only an upgrade the player can pay for holds the hero at the station.
            if (IsTutorial5_UpgradeGun() || !canBuyDamageUpgrade || !canBuyDamageUpgrade()) return;
            Show(tutObj_5_UpgradeGun, true);
            Freeze(true);
        },
        0.25f);
}

void Tutorial::FinishTutorial_5_UpgradeGun() {
    if (IsTutorial5_UpgradeGun()) return;
    keys::IsTutorial5_UpgradeGun.Set(true);
    Show(tutObj_5_UpgradeGun, false);
    FightButton(true);
    Show(tutObj_2_BtnFight, true);
    // The upgrade can be bought without the step 5 hint ever having held the hero, so movement is
    // given back only if the tutorial took it.
    if (frozen_) Freeze(false);
}

void Tutorial::FinishTutorial_6_NewWeapon() {
    if (IsTutorial6_UnlockNewWeapon()) return;
    keys::IsTutorial6_UnlockNewWeapon.Set(true);
    Show(tutObj_7_AnotherBuild, true);
}

}  // namespace game
