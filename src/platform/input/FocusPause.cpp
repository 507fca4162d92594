/*
 * Turns the input system's focus events into one pause and one resume, remembering the time scale
 * in between; the input system must outlive this object.
 */
#include "platform/input/FocusPause.h"

#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"

namespace eng {

FocusPause::FocusPause(Engine& engine, InputSystem& input) : engine_(engine), input_(input) {
    listener_ = input_.focusChanged.Add([this](bool f) { OnFocus(f); });
}

FocusPause::~FocusPause() { input_.focusChanged.Remove(listener_); }

void FocusPause::OnFocus(bool focused) {
    auto* audio = engine_.Find<AudioService>();
    // A second loss while paused would save the zeroed scale, and the game would then resume at 0.
    if (!focused && !paused_) {
        paused_ = true;
        savedScale_ = engine_.time().timeScale;
        engine_.time().timeScale = 0;
        if (audio) audio->SetPaused(true);
        Log::Info("Focus lost: game paused");
    } else if (focused && paused_) {
        paused_ = false;
        engine_.time().timeScale = savedScale_;
        if (audio) audio->SetPaused(false);
        Log::Info("Focus regained: game resumed");
    }
}

}  // namespace eng
