#include "ui/UiInstall.h"

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/bindings/StateReport.h"
#include "ui/Hud.h"
#include "ui/SoundManager.h"
#include "ui/UiBindings.h"
#include "ui/UiManager.h"

namespace game {

using nlohmann::json;

void InstallUi(eng::Engine& engine, eng::Object& managers) {
    BuildHud(engine.scene(), &managers.transform());
    InstallUiBindings(engine);
    eng::StateReport& s = engine.stateReport();
    s.Set("sound", [] {
        SoundManager* sm = SoundManager::instance();
        return json{{"music", sm->CurrentTrack()}, {"effects", sm->IsSound()}, {"musicOn", sm->IsBGSound()}};
    });
    s.Set("ui", [&engine] { return UiState(engine); });
}

}  // namespace game
