#pragma once
// The windowed game loop: an SDL2 window with an OpenGL 3.3 context, the scene drawn by the
// renderer, the interface and developer console by Dear ImGui, sound by the SDL mixer, gamepad
// rumble for haptics. Same engine and frame as the headless loop; only input comes from the window.
//
//   initialise the window, GL, ImGui and the services' backends
//   loop: window events -> input; engine.Step(real frame time); draw; swap; keep the frame rate
//   focus lost: time scale 0 and audio paused (restored when the focus comes back)
//   window closed: engine.Quit() (the save is written), return 0
//
// With no display (no DISPLAY or WAYLAND_DISPLAY) SDL's offscreen driver is used, which still makes
// a GL context, so screenshots work on a machine without an X server.

#include <functional>
#include <string>

namespace eng {

class Engine;

// Where one frame's time went, in seconds (GL work finished before each stop of the clock).
struct FrameTiming {
    double update = 0;  // the engine's frame
    double scene = 0;   // describing and drawing the 3D scene
    double ui = 0;      // the interface, advert card and console
    double total = 0;   // the whole frame, swap included
    size_t shapesHanded = 0;  // scene shapes handed to the renderer
    size_t shapesDrawn = 0;   // ... and kept by its view-volume culling
};

struct WindowConfig {
    int width = 1280;
    int height = 720;
    std::string title = "Gatehold";
    // Render `screenshotFrames` frames at a fixed 1/60 s, write the last as a PNG and return.
    std::string screenshotPath;
    int screenshotFrames = 0;
    // The live state shown in the developer console, as JSON.
    std::function<std::string()> stateJson;
    bool vsync = true;
    // Step the game a fixed 1/60 s a frame, as headless runs do (a recorded session replays exactly).
    bool fixedStep = false;
    bool resizable = true;
    bool showConsole = false;  // open the developer console at start
    // Benchmarks: stop after this many frames (0 runs until the window closes), and hear of each one.
    int maxFrames = 0;
    std::function<void(const FrameTiming&)> onFrame;
};

// Exit codes: 0 done, 1 the PNG could not be written, 2 no window or GL context.
int RunWindowed(Engine& engine, const WindowConfig& cfg);

}  // namespace eng
