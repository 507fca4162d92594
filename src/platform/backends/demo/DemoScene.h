#pragma once
// A test scene for the window: a small base with the hero, every zombie kind, doors and planks,
// areas locked and built, spots, bullets, pickups and an explosion, under a panel of every kind of
// widget. Used to look at the renderer without the game (gatehold_window_demo) and by the frame
// benchmark, which adds many more shapes.

namespace eng {
class Engine;
namespace demo {

struct DemoOptions {
    int extraShapes = 0;     // boxes, spheres, capsules and cylinders scattered over the ground
    bool boxesOnly = false;  // the scattered shapes all boxes
    bool fog = true;
    bool widgets = true;
};

void BuildDemoScene(Engine& engine, const DemoOptions& options = {});

}  // namespace demo
}  // namespace eng
