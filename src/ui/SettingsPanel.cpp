/*
 * Switches sound effects, music and vibration with paired buttons. A handler first checks that its
 * button is on screen, has the saved switch changed, then lets SetButtons read the saved values
 * again to choose the buttons shown. Music goes through SoundManager, which also starts or stops
 * the track.
 */
#include "ui/SettingsPanel.h"

#include "core/SavedKeys.h"
#include "ui/SoundManager.h"

namespace game {

namespace {
void Show(const eng::Handle<eng::Object>& o, bool on) {
    if (o) o->SetActive(on);
}
// A button that is active itself but sits under a hidden parent does not count, so its handler
// does nothing while the panel is closed.
bool Shown(const eng::Handle<eng::Object>& o) { return o && o->activeInHierarchy(); }
}  // namespace

void SettingsPanel::SetButtons() {
    bool sound = keys::IsSound.Get(), music = keys::IsBGSound.Get(), vib = keys::IsHaptic.Get();
    Show(btnSoundOff, sound);
    Show(btnSoundOn, !sound);
    Show(btnBGSoundOff, music);
    Show(btnBGSoundOn, !music);
    Show(btnVibrationOff, vib);
    Show(btnVibrationOn, !vib);
}

bool SettingsPanel::BtnSoundOn() {
    if (!Shown(btnSoundOn)) return false;
    keys::IsSound.Set(true);
    SetButtons();
    return true;
}

bool SettingsPanel::BtnSoundOff() {
    if (!Shown(btnSoundOff)) return false;
    keys::IsSound.Set(false);
    SetButtons();
    return true;
}

bool SettingsPanel::BtnBGSoundOn() {
    if (!Shown(btnBGSoundOn)) return false;
    if (SoundManager::Exists()) SoundManager::instance()->BGSoundOn();
    SetButtons();
    return true;
}

bool SettingsPanel::BtnBGSoundOff() {
    if (!Shown(btnBGSoundOff)) return false;
    if (SoundManager::Exists()) SoundManager::instance()->BGSoundOff();
    SetButtons();
    return true;
}

bool SettingsPanel::BtnVibrationOn() {
    if (!Shown(btnVibrationOn)) return false;
    keys::IsHaptic.Set(true);
    SetButtons();
    return true;
}

bool SettingsPanel::BtnVibrationOff() {
    if (!Shown(btnVibrationOff)) return false;
    keys::IsHaptic.Set(false);
    SetButtons();
    return true;
}

}  // namespace game
