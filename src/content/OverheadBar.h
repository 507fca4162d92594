#pragma once
// The health bar over a body (the hero, the AI partner, the boss): a widget on the "WorldBars"
// canvas that follows the body's head on screen while a fight runs. Its fill image becomes the
// body's HealthSys bar, which fills it with the health left and hides it when the body falls. Over
// a hero body it stays for the whole fight and its frames mark one segment per hit the body can
// take at its health level; over the boss it shows with each hit and goes 1.3 s after the last.

#include "platform/scene/Object.h"

namespace content {

inline constexpr const char* kWorldBarsCanvas = "WorldBars";
inline constexpr float kOverheadBarHeight = 2.9f;  // above the body's feet
inline constexpr float kBossBarHeight = 5.4f;

// The canvas the bars stand on, under the game interface (made once by the scene builder).
eng::Object& BuildWorldBarsCanvas(eng::Scene& scene, eng::Transform* parent);

class OverheadBar : public eng::Component {
public:
    bool isAi = false;
    bool isBoss = false;

    // The widget built for this body (none before Awake or without the canvas).
    eng::Object* widget() const { return widget_.get(); }
    // The number of hits a frame marks for a health level (1..6); the partner shows level 2's.
    static int HitsForLevel(int level);

    void Awake() override;
    void OnDestroy() override;
    std::string_view TypeName() const override { return "OverheadBar"; }

private:
    eng::Handle<eng::Object> widget_;
};

}  // namespace content
