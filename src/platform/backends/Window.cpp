#include "platform/backends/Window.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/Engine.h"
#include "platform/ads/Ads.h"
#include "platform/audio/Audio.h"
#include "platform/backends/DevConsole.h"
#include "platform/backends/GlRenderer.h"
#include "platform/backends/MixerAudio.h"
#include "platform/backends/UiDrawer.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Services.h"
#include "platform/ui/UiSystem.h"

namespace eng {
namespace {

Key KeyOf(SDL_Scancode s) {
    switch (s) {
        case SDL_SCANCODE_W:
            return Key::W;
        case SDL_SCANCODE_A:
            return Key::A;
        case SDL_SCANCODE_S:
            return Key::S;
        case SDL_SCANCODE_D:
            return Key::D;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
            return Key::Enter;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_F1:
            return Key::F1;
        case SDL_SCANCODE_F2:
            return Key::F2;
        case SDL_SCANCODE_F3:
            return Key::F3;
        case SDL_SCANCODE_F12:
            return Key::F12;
        case SDL_SCANCODE_GRAVE:
            return Key::Backquote;
        default:
            return Key::Unknown;
    }
}

// Rumbles the first connected gamepad.
class GamepadRumble : public Rumbler {
public:
    SDL_GameController* pad = nullptr;
    bool Connected() const override { return pad != nullptr; }
    bool Rumble(float low, float high, float seconds) override {
        if (!pad) return false;
        return SDL_GameControllerRumble(pad, Uint16(low * 0xFFFF), Uint16(high * 0xFFFF), Uint32(seconds * 1000)) == 0;
    }
};

struct Sdl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool imgui = false;
    ~Sdl() {
        if (imgui) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext();
        }
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }
};

}  // namespace

int RunWindowed(Engine& engine, const WindowConfig& cfg) {
    engine.MakeCurrent();
    bool screenshot = !cfg.screenshotPath.empty();
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);

    Sdl sdl;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Error(std::string("Window: SDL could not start: ") + SDL_GetError());
        return 2;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (cfg.resizable && !screenshot ? SDL_WINDOW_RESIZABLE : 0);
    sdl.window = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cfg.width,
                                  cfg.height, flags);
    if (!sdl.window) {
        Log::Error(std::string("Window: no window: ") + SDL_GetError());
        return 2;
    }
    sdl.gl = SDL_GL_CreateContext(sdl.window);
    if (!sdl.gl) {
        Log::Error(std::string("Window: no OpenGL 3.3 context: ") + SDL_GetError());
        return 2;
    }
    SDL_GL_MakeCurrent(sdl.window, sdl.gl);
    bool vsync = cfg.vsync && !screenshot && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync) SDL_GL_SetSwapInterval(0);

    gl::GlRenderer renderer;
    std::string error;
    if (!renderer.Init(error)) {
        Log::Error("Window: the renderer's shaders did not build: " + error);
        return 2;
    }

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the game
    ImGui::StyleColorsDark();
    imgui::Fonts fonts;
    fonts.Load();
    ImGui_ImplSDL2_InitForOpenGL(sdl.window, sdl.gl);
    ImGui_ImplOpenGL3_Init("#version 330");
    sdl.imgui = true;

    // Services: the mixer for sound (silence when it will not open), the gamepad for haptics.
    InstallServices(engine, {std::make_unique<MixerAudio>()});
    auto* input = engine.Find<InputSystem>();
    auto* ui = ui::UiSystem::Of(engine);
    auto* ads = engine.Find<AdsService>();
    auto* haptics = engine.Find<HapticsService>();
    auto rumbleOwned = std::make_unique<GamepadRumble>();
    GamepadRumble* rumble = rumbleOwned.get();
    haptics->SetRumbler(std::move(rumbleOwned));
    auto* audioService = engine.Find<AudioService>();
    // One line for the player; with the log echoed its own warning (with the reason) is that line.
    if (audioService && !audioService->HasDevice() && !Log::StderrEcho())
        std::fprintf(stderr, "no sound device: the game runs silently\n");
    if (auto* audio = audioService; audio && audio->HasDevice()) {
        auto t0 = std::chrono::steady_clock::now();
        std::vector<AudioClipRef> clips;
        for (auto& n : AudioClip::Names()) clips.push_back(AudioClip::Named(n));
        audio->Preload(clips);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        Log::Info("Audio: " + std::to_string(clips.size()) + " clips synthesised in " + std::to_string(int(ms)) +
                  " ms");
    }
    RenderWorld& world = RenderWorld::Of(engine);
    imgui::UiDrawer drawer(fonts);
    imgui::DevConsole console;
    console.open = cfg.showConsole;
    console.stateJson = cfg.stateJson;
    FrameDescription frame;

    Log::Info(std::string("Window: video driver '") + SDL_GetCurrentVideoDriver() + "', OpenGL " +
              renderer.Description());

    int exitCode = 0;
    int frameNo = 0;
    auto last = std::chrono::steady_clock::now();
    SDL_GameController* pad = nullptr;
    bool focused = true;
    // Where the pointer was last seen by an event, in window coordinates.
    bool pointerSeen = false;
    ImVec2 pointerAt{};
    while (true) {
        // Window events to input; what ImGui's own windows take stays with them.
        SDL_Event e;
        bool wantMouse = io.WantCaptureMouse, wantKeys = io.WantCaptureKeyboard;
        int dw = 0, dh = 0, ww = 0, wh = 0;
        SDL_GL_GetDrawableSize(sdl.window, &dw, &dh);
        SDL_GetWindowSize(sdl.window, &ww, &wh);
        float sx = ww > 0 ? float(dw) / float(ww) : 1, sy = wh > 0 ? float(dh) / float(wh) : 1;
        auto pointer = [&](int x, int y) { return Vec2{float(x) * sx, float(dh) - float(y) * sy}; };
        bool adShowing = ads->CurrentShow().active;
        while (SDL_PollEvent(&e)) {
            ImGui_ImplSDL2_ProcessEvent(&e);
            if (e.type == SDL_MOUSEMOTION) {
                pointerSeen = true;
                pointerAt = {float(e.motion.x), float(e.motion.y)};
            } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
                pointerSeen = true;
                pointerAt = {float(e.button.x), float(e.button.y)};
            }
            switch (e.type) {
                case SDL_QUIT:
                    input->Push(InputEvent::Of(InputEvent::Type::Quit));
                    break;
                case SDL_WINDOWEVENT:
                    if (screenshot) break;  // a picture run keeps going whatever the window manager does
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        focused = false;
                        input->Push(InputEvent::Of(InputEvent::Type::FocusLost));
                    } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                        focused = true;
                        input->Push(InputEvent::Of(InputEvent::Type::FocusGained));
                    } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                        input->Push(InputEvent::Of(InputEvent::Type::Quit));
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT && !wantMouse && !adShowing)
                        input->Push(InputEvent::Down(pointer(e.button.x, e.button.y)));
                    break;
                case SDL_MOUSEBUTTONUP:
                    // Always delivered, so a press never stays stuck down.
                    if (e.button.button == SDL_BUTTON_LEFT)
                        input->Push(InputEvent::Up(pointer(e.button.x, e.button.y)));
                    break;
                case SDL_MOUSEMOTION:
                    input->Push(InputEvent::Move(pointer(e.motion.x, e.motion.y)));
                    break;
                case SDL_MOUSEWHEEL:
                    if (!wantMouse && !adShowing) {
                        int mx = 0, my = 0;
                        SDL_GetMouseState(&mx, &my);
                        input->Push(InputEvent::WheelAt(pointer(mx, my), {float(e.wheel.x), float(e.wheel.y)}));
                    }
                    break;
                case SDL_KEYDOWN: {
                    Key k = KeyOf(e.key.keysym.scancode);
                    if ((k == Key::F1 || k == Key::Backquote) && !e.key.repeat) {
                        console.open = !console.open;
                        break;
                    }
                    if (!wantKeys && !adShowing && !e.key.repeat && k != Key::Unknown)
                        input->Push(InputEvent::KeyPress(k));
                    break;
                }
                case SDL_KEYUP: {
                    Key k = KeyOf(e.key.keysym.scancode);
                    if (k != Key::Unknown) input->Push(InputEvent::KeyRelease(k));
                    break;
                }
                case SDL_CONTROLLERDEVICEADDED:
                    if (!pad) {
                        pad = SDL_GameControllerOpen(e.cdevice.which);
                        rumble->pad = pad;
                        if (pad) input->Push(InputEvent::Of(InputEvent::Type::GamepadConnected));
                    }
                    break;
                case SDL_CONTROLLERDEVICEREMOVED:
                    if (pad && SDL_GameControllerGetJoystick(pad) &&
                        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == e.cdevice.which) {
                        SDL_GameControllerClose(pad);
                        pad = nullptr;
                        rumble->pad = nullptr;
                        input->Push(InputEvent::Of(InputEvent::Type::GamepadDisconnected));
                    }
                    break;
                case SDL_CONTROLLERAXISMOTION:
                    if (pad &&
                        (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)) {
                        float x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
                        float y = -SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
                        input->Push(InputEvent::Stick({x, y}));
                    }
                    break;
                default:
                    break;
            }
        }

        world.screenWidth = dw;
        world.screenHeight = dh;

        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        // The backend reads the pointer only while the window has the keyboard or mouse focus: a
        // press that brings the window forward would reach the console with no position.
        if (pointerSeen && !ImGui::IsMousePosValid(&io.MousePos)) io.MousePos = pointerAt;
        ImGui::NewFrame();

        auto now = std::chrono::steady_clock::now();
        double dt = screenshot || cfg.fixedStep ? 1.0 / 60.0 : std::chrono::duration<double>(now - last).count();
        last = now;
        using Clock = std::chrono::steady_clock;
        auto seconds = [](Clock::time_point a, Clock::time_point b) {
            return std::chrono::duration<double>(b - a).count();
        };
        FrameTiming timing;
        engine.Step(dt);
        auto tUpdate = Clock::now();

        world.Describe(frame);
        renderer.Draw(frame, dw, dh);
        if (cfg.onFrame) renderer.Finish();
        auto tScene = Clock::now();
        drawer.Draw(*ui, float(dh));
        drawer.DrawAds(*ads, float(dw) / sx, float(dh) / sy);
        console.Draw(engine);
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        if (cfg.onFrame) renderer.Finish();
        auto tUi = Clock::now();
        timing.update = seconds(now, tUpdate);
        timing.shapesHanded = renderer.cullCount().handed;
        timing.shapesDrawn = renderer.cullCount().drawn;
        timing.scene = seconds(tUpdate, tScene);
        timing.ui = seconds(tScene, tUi);

        ++frameNo;
        if (screenshot && frameNo >= std::max(1, cfg.screenshotFrames)) {
            std::vector<uint8_t> px = renderer.ReadPixels(dw, dh);
            if (!stbi_write_png(cfg.screenshotPath.c_str(), dw, dh, 4, px.data(), dw * 4)) {
                Log::Error("Window: could not write the screenshot to " + cfg.screenshotPath);
                exitCode = 1;
            } else {
                Log::Info("Window: screenshot written to " + cfg.screenshotPath);
            }
            engine.Quit();
            break;
        }
        SDL_GL_SwapWindow(sdl.window);
        if (cfg.onFrame) {
            renderer.Finish();
            timing.total = seconds(now, Clock::now());
            cfg.onFrame(timing);
        }
        if (cfg.maxFrames > 0 && frameNo >= cfg.maxFrames) engine.RequestQuit();

        if (engine.QuitRequested()) {
            engine.Quit();
            break;
        }

        // Keep the game's frame rate when the display does not pace us; idle gently when unfocused.
        int fps = engine.time().targetFrameRate;
        if (!focused) fps = 20;
        if (!screenshot && fps > 0 && (!vsync || !focused)) {
            auto frameEnd = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(frameEnd);
        }
    }
    if (pad) SDL_GameControllerClose(pad);
    rumble->pad = nullptr;
    haptics->SetRumbler(nullptr);
    // The mixer goes with the window; the engine may go on headless.
    if (auto* audio = engine.Find<AudioService>()) audio->SetBackend(std::make_unique<SilentAudio>());
    return exitCode;
}

}  // namespace eng
