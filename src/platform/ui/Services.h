#pragma once
// Installs the presentation services on an engine: the render world, input (with the focus pause),
// the interface system and its notice board, audio, haptics and adverts. The game finds them the same way whether the
// program runs in a window or headless; the window later swaps in its own audio backend and
// gamepad rumble (see backends/Window.h).

#include <memory>

#include "platform/Engine.h"
#include "platform/audio/AudioBackend.h"

namespace eng {

struct AdSettings;

struct ServiceOptions {
    std::unique_ptr<AudioBackend> audio;  // none: silence
    const AdSettings* ads = nullptr;      // none: the defaults
};

// Adds whatever of the services is missing; safe to call twice.
void InstallServices(Engine& engine, ServiceOptions options);
// The headless set: silent audio that keeps time, haptics that only record, local adverts.
inline void InstallHeadlessServices(Engine& engine) { InstallServices(engine, {}); }

}  // namespace eng
