#pragma once
// The start-up scene's loader: moves the player into the game scene.

#include "platform/loop/Routine.h"
#include "platform/scene/Object.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"

namespace game {

inline constexpr int kStartupSceneIndex = 0;
inline constexpr int kGameSceneIndex = 1;

class SceneLoader : public eng::Component {
public:
    eng::Handle<eng::Object> loadingPanel;
    eng::Handle<eng::ui::Slider> loadingBar;
    eng::Handle<eng::ui::Text> loadingText;

    // 0.3 s after the start-up scene shows, the game scene loads in the background and replaces it.
    void OnEnable() override;
    // Loads a scene behind the loading screen: the bar climbs to 90 % at least as slowly as one
    // percent every 0.02 s, then jumps to 100 % as the scene activates.
    void LoadLevel(int levelName);

private:
    eng::Routine LoadingScreen(int index);
};

}  // namespace game
