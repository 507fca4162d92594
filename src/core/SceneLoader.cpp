/*
 * Loads scenes, either directly after a short delay or behind a loading panel. The panel's routine
 * starts the load with activation held back, steps a displayed value beside the real progress, and
 * releases the scene once both reach 0.9.
 */
#include "core/SceneLoader.h"

#include <algorithm>
#include <cmath>

#include "core/ExtensionMethods.h"
#include "platform/Engine.h"
#include "platform/scene/SceneManager.h"

namespace game {

void SceneLoader::OnEnable() {
    ExtensionMethods::Wait(*this, [] { eng::SceneManager::Of(eng::Engine::Current()).LoadSceneAsync(kGameSceneIndex); },
                           0.3f);
}

void SceneLoader::LoadLevel(int levelName) { StartCoroutine(LoadingScreen(levelName)); }

eng::Routine SceneLoader::LoadingScreen(int index) {
    if (auto* panel = loadingPanel.get()) panel->SetActive(true);
    co_await eng::WaitForSeconds(0.3f);
    auto op = eng::SceneManager::Of(eng::Engine::Current()).LoadSceneAsync(index);
    if (!op) co_return;
    // Held back so a fast load does not replace the scene while the bar is still climbing.
    op->allowSceneActivation = false;
    float p = 0;
    auto show = [this](float value, int percent) {
        if (auto* bar = loadingBar.get()) bar->SetValue(value);
        if (auto* text = loadingText.get()) text->SetText(std::to_string(percent) + "%");
    };
    while (op->progress < 0.9f || p < 0.9f) {
        show(p, int(std::nearbyint(p * 100)));  // halves to even
        // The cap makes the bar wait at 90 % when the load is slower.
        p = std::min(p + 0.01f, 0.9f);
        co_await eng::WaitForSeconds(0.02f);
    }
    op->allowSceneActivation = true;
    show(1, 100);
    while (!op->isDone) co_await eng::NextFrame();
}

}  // namespace game
