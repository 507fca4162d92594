/*
 * Builds the four count-down labels as hidden widgets stacked on one spot of a new canvas and
 * returns handles to them in showing order, so a caller steps through the list by index and
 * switches one on at a time.
 */
#include "content/EndlessCountdown.h"

#include "platform/ui/Widgets.h"

namespace content {

std::vector<eng::Handle<eng::Object>> BuildEndlessCountStart(eng::Scene& scene) {
    static const char* const kSteps[4] = {"3", "2", "1", "FIGHT!"};
    eng::Object& canvas = eng::ui::CreateCanvas(scene, "EndlessCountStart", 5);
    std::vector<eng::Handle<eng::Object>> images;
    for (int i = 0; i < 4; ++i) {
        eng::Object& o = eng::ui::CreateWidget(scene, "CountStart_" + std::to_string(i), &canvas.transform(),
                                               {0.5f, 0.5f}, {520, 200}, {0, 60});
        auto& t = o.AddComponent<eng::ui::Text>();
        t.SetText(kSteps[i]);
        // The word is longer than a digit, so it gets a smaller size in the same 520-unit box.
        t.fontSize = i < 3 ? 150 : 110;
        t.bold = true;
        t.outlineWidth = 5;
        t.SetColor(i < 3 ? eng::Color::Rgb8(255, 236, 120) : eng::Color::Rgb8(255, 120, 70));
        o.SetActive(false);
        images.emplace_back(&o);
    }
    return images;
}

}  // namespace content
