/*
 * Turns live input into a script that ScriptDriver can run: a pushed event becomes an `input`
 * line, preceded by a `step` for the frames passed since the last one. CatchUp writes those steps
 * and moves framesWritten_ forward, so no frame is counted twice. The constructor hooks the input
 * system's onPush; the destructor unhooks it, then writes the trailing frames. Engine and stream
 * must outlive the recorder.
 */
#include "app/SessionRecorder.h"

#include "platform/Engine.h"
#include "platform/bindings/Bindings.h"
#include "platform/render/RenderWorld.h"

namespace app {

namespace {
std::string F(float v) { return eng::Bindings::FormatFloat(v); }
}  // namespace

SessionRecorder::SessionRecorder(eng::Engine& engine, std::ostream& out, uint64_t seed, const std::string& how)
    : engine_(engine), out_(out) {
    out_ << "# A session recorded in the window. Replay: " << how << "\n";
    out_ << "# seed " << seed << "\n";
    // Frames run before the recording began are left out, since counting starts here.
    framesWritten_ = engine_.time().frameCount;
    if (auto* input = engine_.Find<eng::InputSystem>()) input->onPush = [this](const eng::InputEvent& e) { Hear(e); };
    out_.flush();
}

SessionRecorder::~SessionRecorder() {
    if (auto* input = engine_.Find<eng::InputSystem>()) input->onPush = nullptr;
    CatchUp();
    out_.flush();
}

std::string SessionRecorder::Line(const eng::InputEvent& e) {
    using T = eng::InputEvent::Type;
    const std::string at = F(e.position.x) + " " + F(e.position.y);
    switch (e.type) {
        case T::PointerDown: return "input down " + at;
        case T::PointerMove: return "input move " + at;
        case T::PointerUp: return "input up " + at;
        case T::Wheel: return "input wheel " + at + " " + F(e.delta.x) + " " + F(e.delta.y);
        case T::KeyDown: return "input keydown " + std::to_string(int(e.key));
        case T::KeyUp: return "input keyup " + std::to_string(int(e.key));
        case T::StickMove: return "input stick " + F(e.delta.x) + " " + F(e.delta.y);
        case T::GamepadConnected: return "input pad on";
        case T::GamepadDisconnected: return "input pad off";
        case T::FocusLost: return "input focus off";
        case T::FocusGained: return "input focus on";
        // The empty text makes Hear skip the event without writing its frames yet.
        case T::Quit: return "";
    }
    return "";
}

void SessionRecorder::CatchUp() {
    const uint64_t now = engine_.time().frameCount;
    if (now > framesWritten_) out_ << "step " << (now - framesWritten_) << "\n";
    framesWritten_ = now;
}

void SessionRecorder::Hear(const eng::InputEvent& e) {
    std::string line = Line(e);
    if (line.empty()) return;
    // Must come before the event's line: with 10 frames written and the engine at 25, `step 15`
    // goes first.
    CatchUp();
    // Pointer places are screen pixels: the replay lays the interface out for the same screen.
    const eng::RenderWorld& world = eng::RenderWorld::Of(engine_);
    if (world.screenWidth != screenW_ || world.screenHeight != screenH_) {
        screenW_ = world.screenWidth;
        screenH_ = world.screenHeight;
        out_ << "screen " << screenW_ << " " << screenH_ << "\n";
    }
    out_ << line << "\n";
    // Flushed at each event, so lines already heard do not wait in the stream's buffer.
    out_.flush();
}

}  // namespace app
