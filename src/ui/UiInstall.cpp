/*
 * Adds the interface manager to the given object, then registers calls and a state section that
 * look their singletons up each time they run.
 */
#include "ui/UiInstall.h"

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/bindings/StateReport.h"
#include "ui/SoundManager.h"
#include "ui/UiManager.h"

namespace game {

using nlohmann::json;

void InstallUi(eng::Engine& engine, eng::Object& managers) {
    managers.AddComponent<UiManager>();
    eng::Bindings& b = engine.bindings();
    b.Bind("UiManager.BtnRetryLevel", [] { UiManager::instance()->BtnRetryLevel(); });
    b.Bind("UiManager.BtnPlayerRevive", [] { UiManager::instance()->BtnPlayerRevive(); });
    eng::StateReport& s = engine.stateReport();
    // Evaluated when the state is read, so the sound manager must exist by then.
    s.Set("sound", [] {
        SoundManager* sm = SoundManager::instance();
        return json{{"music", sm->CurrentTrack()}, {"effects", sm->IsSound()}, {"musicOn", sm->IsBGSound()}};
    });
}

}  // namespace game
