#pragma once
// The settings screen's switches for sound effects, music and vibration. Of each pair exactly one
// button shows: the one that switches the feature to its other state.

#include "platform/scene/Object.h"

namespace game {

class SettingsPanel : public eng::Component {
public:
    eng::Handle<eng::Object> btnSoundOn, btnSoundOff, btnBGSoundOn, btnBGSoundOff, btnVibrationOn, btnVibrationOff;

    void SetButtons();
    // Each acts only while its own button shows; false when it did nothing.
    bool BtnSoundOn();
    bool BtnSoundOff();
    bool BtnBGSoundOn();
    bool BtnBGSoundOff();
    bool BtnVibrationOn();
    bool BtnVibrationOff();

    void OnEnable() override { SetButtons(); }
    std::string_view TypeName() const override { return "SettingsPanel"; }
};

}  // namespace game
