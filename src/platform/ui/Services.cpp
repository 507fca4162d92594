/*
 * Looks up each presentation service on the engine and adds it where absent, so one already
 * installed keeps its place. The focus pause is built on the input system, so input is found or
 * made before it. Options affect only audio and adverts, and can still reach services that already
 * exist.
 */
#include "platform/ui/Services.h"

#include "platform/ads/Ads.h"
#include "platform/audio/Audio.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/FocusPause.h"
#include "platform/input/Input.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Notices.h"
#include "platform/ui/UiSystem.h"

namespace eng {

void InstallServices(Engine& engine, ServiceOptions options) {
    RenderWorld::Of(engine);
    // Input first in the frame, so every update reads this frame's state; adverts deliver right
    // after it; the interface lays out after the frame's updates (its PostUpdate).
    auto* input = engine.Find<InputSystem>();
    if (!input) input = &engine.Add(std::make_unique<InputSystem>(engine), -100);
    if (!engine.Find<FocusPause>()) engine.Add(std::make_unique<FocusPause>(engine, *input));
    if (!engine.Find<ui::UiSystem>()) engine.Add(std::make_unique<ui::UiSystem>(engine), 100);
    if (!engine.Find<ui::NoticeBoard>()) engine.Add(std::make_unique<ui::NoticeBoard>(engine), 90);
    // A given backend is moved into the service, whether that is old or new. With none given, an
    // existing service keeps its backend and only a new one starts silent.
    if (auto* audio = engine.Find<AudioService>()) {
        if (options.audio) audio->SetBackend(std::move(options.audio));
    } else {
        std::unique_ptr<AudioBackend> b = options.audio ? std::move(options.audio) : std::make_unique<SilentAudio>();
        engine.Add(std::make_unique<AudioService>(engine, std::move(b)), -90);
    }
    if (!engine.Find<HapticsService>()) engine.Add(std::make_unique<HapticsService>(engine), -80);
    if (auto* ads = engine.Find<AdsService>()) {
        if (options.ads) ads->Configure(*options.ads);
    } else {
        engine.Add(std::make_unique<AdsService>(engine, options.ads ? *options.ads : AdSettings{}), -70);
    }
}

}  // namespace eng
