/*
 * Builds the loading screen: a camera, a canvas with a stretched panel, and the title and loading
 * text on it. The SceneLoader on the canvas receives the panel and the text.
 */
#include "content/StartupScene.h"

#include "core/SceneLoader.h"
#include "platform/render/Camera.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"

namespace content {

void BuildStartupScene(eng::Scene& scene) {
    namespace ui = eng::ui;
    eng::Object& camera = scene.CreateObject("StartupCamera");
    camera.AddComponent<eng::Camera>().backgroundColor = eng::Color::Rgb8(22, 26, 34);
    eng::Object& canvas = ui::CreateCanvas(scene, "StartupCanvas", 20);
    eng::Object& panel = scene.CreateObject("LoadingPanel", &canvas.transform());
    panel.AddComponent<ui::RectTransform>().Stretch();
    // The same colour as the camera's background, so the two match wherever the panel does not
    // cover.
    panel.AddComponent<ui::Image>().SetColor(eng::Color::Rgb8(22, 26, 34));
    eng::Object& title = ui::CreateWidget(scene, "Title", &panel.transform(), {0.5f, 0.5f}, {700, 120}, {0, 60});
    auto& t = title.AddComponent<ui::Text>();
    t.SetText("GATEHOLD");
    t.fontSize = 96;
    t.bold = true;
    t.SetColor(eng::Color::Rgb8(255, 170, 40));
    eng::Object& text = ui::CreateWidget(scene, "LoadingText", &panel.transform(), {0.5f, 0.5f}, {300, 40}, {0, -60});
    auto& lt = text.AddComponent<ui::Text>();
    lt.SetText("Loading...");
    lt.fontSize = 28;
    // Added last because it takes pointers to the panel and text made above.
    canvas.AddComponentWith<game::SceneLoader>([&](game::SceneLoader& l) {
        l.loadingPanel = &panel;
        l.loadingText = &lt;
    });
}

}  // namespace content
