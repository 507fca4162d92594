#pragma once
// Pauses the game while its window is not in front: losing the focus sets the time scale to 0 and
// pauses the audio; regaining it restores the time scale the game had and resumes the audio.

#include "platform/Engine.h"

namespace eng {

class InputSystem;

class FocusPause {
public:
    FocusPause(Engine& engine, InputSystem& input);
    ~FocusPause();
    FocusPause(const FocusPause&) = delete;
    FocusPause& operator=(const FocusPause&) = delete;

    bool Paused() const { return paused_; }
    void OnFocus(bool focused);

private:
    Engine& engine_;
    InputSystem& input_;
    uint64_t listener_ = 0;
    bool paused_ = false;
    float savedScale_ = 1;
};

}  // namespace eng
