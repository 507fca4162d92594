/*
 * Reads a script line by line, splits each line into words and dispatches on the first word to a
 * handler that acts on the engine. A handler returns normally or throws Failure, which Run
 * catches, prints and turns into the exit status, so the first failure ends the script. `step` and
 * `wait` advance the engine by dt_ a frame, while `input` just pushes events, so a script has to
 * step afterwards for frames to run. The line number counted in Run goes into the failure messages
 * of all handlers.
 */
#include "app/ScriptDriver.h"

#include "app/ScriptClock.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <variant>

#include <nlohmann/json.hpp>

#include "app/Buttons.h"
#include "app/Walk.h"
#include "platform/Engine.h"
#include "platform/ads/Ads.h"
#include "platform/bindings/StateReport.h"
#include "platform/log/Log.h"
#include "platform/input/Input.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Controls.h"

namespace app {
namespace {

// Printed for a missing key or path, and also recognised as the VALUE of `expect`, where it tests
// presence instead of content.
constexpr const char* kAbsent = "<absent>";
constexpr long kMaxFramesPerCommand = 60L * 60 * 60 * 24;  // a day of frames: a typo, not a plan
constexpr long kPausedFrameLimit = 600;                    // `wait` gives up after 10 s of paused time
constexpr size_t kMaxLineBytes = 4096;                     // a script line is short; /dev/zero never ends one

enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

// Leaves `op` untouched when the text matches no operator, so callers must test the result before
// using it.
bool ParseOp(const std::string& s, Op& op) {
    static const std::pair<const char*, Op> ops[] = {{"==", Op::Eq}, {"!=", Op::Ne}, {"<", Op::Lt},
                                                     {"<=", Op::Le}, {">", Op::Gt},  {">=", Op::Ge}};
    for (auto& [text, o] : ops)
        if (s == text) {
            op = o;
            return true;
        }
    return false;
}

// Strings are ordered character by character, not as numbers: "10" < "9" holds for texts.
template <class T>
bool Compare(const T& a, Op op, const T& b) {
    switch (op) {
        case Op::Eq:
            return a == b;
        case Op::Ne:
            return !(a == b);
        case Op::Lt:
            return a < b;
        case Op::Le:
            return a <= b;
        case Op::Gt:
            return a > b;
        case Op::Ge:
            return a >= b;
    }
    return false;
}

// Accepts the text when from_chars consumes all of it and the value is finite, so "", "5s", "inf"
// and "1e999" fail.
bool ParseDouble(const std::string& s, double& out) {
    const char* b = s.data();
    // from_chars rejects a leading plus, so one is skipped, but not before a minus: "+-5" stays
    // invalid.
    if (s.size() > 1 && *b == '+' && b[1] != '-') ++b;
    auto [p, ec] = std::from_chars(b, s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Unlike ParseDouble, this takes no leading plus: "+5" fails, as do "5.0" and a number too large
// for long.
bool ParseLong(const std::string& s, long& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// The last line relies on a value that is neither int32_t nor float being a std::string; std::get
// throws for anything else.
std::string FormatStored(const eng::StoredValue& v) {
    if (auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return eng::Bindings::FormatFloat(*f);
    return std::get<std::string>(v);
}

// End is returned when nothing at all was read, so an empty line is still a Line and gets counted,
// and a last line without a newline is kept.
enum class LineRead { Line, End, TooLong };

// Reads up to the next newline, at most kMaxLineBytes.
LineRead ReadLine(std::istream& in, std::string& line) {
    line.clear();
    char c;
    bool any = false;
    while (in.get(c)) {
        any = true;
        if (c == '\n') return LineRead::Line;
        // Tested before appending, so exactly 4096 characters pass and a 4097th, unless it is the
        // newline, gives TooLong.
        if (line.size() == kMaxLineBytes) return LineRead::TooLong;
        line += c;
    }
    return any ? LineRead::Line : LineRead::End;
}

}  // namespace

// Creating the clock here puts the script's UTC time in force before the first command runs, and
// it lasts until the driver is destroyed.
ScriptDriver::ScriptDriver(eng::Engine& engine, std::ostream& out, double frameSeconds)
    : engine_(engine), out_(out), dt_(frameSeconds), clock_(std::make_unique<ScriptClock>(engine)) {}

// The sink's lambda captures `this` and writes to out_, so it has to be removed before the driver
// goes. Zero in logSink_ stands for no sink.
ScriptDriver::~ScriptDriver() {
    if (logSink_) eng::Log::RemoveSink(logSink_);
}

const char* ScriptDriver::CommandHelp() {
    return "Script commands (one a line, '#' starts a comment):\n"
           "  step N                         advance N frames\n"
           "  wait S                         advance S seconds of game time (whole frames, rounded up)\n"
           "  call NAME [ARG ...]            invoke a bound operation; a result prints as '= VALUE'\n"
           "  press NAME                     press a shown interface button by its object name, as a click\n"
           "  input down|move|up X Y         a raw pointer event for the next frame (screen pixels, y up)\n"
           "  input wheel X Y DX DY | keydown N | keyup N | stick X Y | pad on|off | focus on|off\n"
           "  screen W H                     the screen size the interface is laid out for (pixels)\n"
           "  kv get KEY                     print 'KEY = VALUE' or 'KEY = <absent>'\n"
           "  kv set KEY i|f|s VALUE         write a key (flushed)\n"
           "  kv del KEY                     delete a key (flushed)\n"
           "  state                          print the game state as one line of JSON\n"
           "  log on|off                     echo log lines to standard output as 'log: TEXT'\n"
           "  expect kv KEY OP VALUE         check a saved value (OP: == != < <= > >=; VALUE may be <absent>)\n"
           "  expect state PATH OP VALUE     check a value of the state by JSON pointer, e.g. /fight/running\n"
           "  walk NAME                      steer the hero onto a spot, area, door or weapon place (fails after 30 "
           "s)\n"
           "  ads fill always|never|P        how often the local advert service fills (P: 0..1)\n"
           "  ads load S                     seconds an advert takes to load\n"
           "  quit                           end the run (also at end of input)\n"
           "  clock set ISO-8601-TIME        set the UTC clock, e.g. 2026-12-24T10:00:00Z\n"
           "  clock advance S                move the UTC clock S seconds (it moves with game time otherwise)\n"
           "Exit status: 0 done, 1 an expectation failed or a kv write could not be saved, 2 a bad line.\n";
}

bool ScriptDriver::Tokenize(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0, n = line.size();
    while (i < n) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Reached at the start of a word, so a '#' further in is kept: a#b is one word.
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                char d = line[i++];
                // Before any other character the backslash is kept as it is, so "a\n" in quotes
                // gives three characters, not a line break.
                if (d == '\\' && i < n && (line[i] == '"' || line[i] == '\\')) {
                    word += line[i++];
                } else if (d == '"') {
                    closed = true;
                    break;
                } else {
                    word += d;
                }
            }
            if (!closed) {
                error = "unterminated quote";
                return false;
            }
        } else {
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        // A closing quote ends the word even without a space after it: "a"b gives two words. Empty
        // quotes add an empty word, so `kv set k s ""` still has its five words.
        words.push_back(std::move(word));
    }
    return true;
}

// Throws instead of returning, so the code after a failed check can use the parsed value without
// testing again.
void ScriptDriver::Bad(const std::string& reason) { throw Failure{2, "line " + std::to_string(line_) + ": " + reason}; }

// The status stays 0 unless a Failure arrives; any other exception passes through to the caller.
int ScriptDriver::Run(std::istream& in) {
    std::string text;
    std::vector<std::string> words;
    int status = 0;
    LineRead read;
    // quit_ is tested first, so no line after `quit` is taken from the stream.
    while (!quit_ && (read = ReadLine(in, text)) != LineRead::End) {
        // Counted before the line is parsed, blank and comment lines included, so messages give
        // the line's place in the script, starting at 1.
        ++line_;
        std::string error;
        try {
            if (read == LineRead::TooLong) Bad("longer than " + std::to_string(kMaxLineBytes) + " characters");
            if (!Tokenize(text, words, error)) Bad(error);
            if (words.empty()) continue;
            Execute(words);
        } catch (const Failure& f) {
            out_ << f.message << std::endl;
            status = f.status;
            break;
        }
    }
    out_.flush();
    return status;
}

void ScriptDriver::Execute(const std::vector<std::string>& w) {
    const std::string& cmd = w[0];
    // n counts the command word too, so `step N` needs 2.
    auto needArgs = [&](size_t n, const char* usage) {
        if (w.size() != n) Bad(std::string("usage: ") + usage);
    };
    if (cmd == "step") {
        needArgs(2, "step N");
        long n;
        if (!ParseLong(w[1], n) || n < 0 || n > kMaxFramesPerCommand) Bad("'" + w[1] + "' is not a frame count");
        StepFrames(n);
    } else if (cmd == "wait") {
        needArgs(2, "wait S");
        double s;
        // The frame limit expressed at 60 frames a second: 5184000 / 60 allows up to 86400
        // seconds, whatever dt_ is.
        if (!ParseDouble(w[1], s) || s < 0 || s > double(kMaxFramesPerCommand) / 60.0)
            Bad("'" + w[1] + "' is not a number of seconds");
        WaitSeconds(s);
    } else if (cmd == "call") {
        if (w.size() < 2) Bad("usage: call NAME [ARG ...]");
        std::vector<std::string> args(w.begin() + 2, w.end());
        // Asked before the call, so an unknown name gets its own message and nothing is invoked.
        if (!engine_.bindings().Has(w[1])) Bad("unknown operation '" + w[1] + "'");
        eng::CallResult r = engine_.bindings().Call(w[1], eng::Bindings::Args(args));
        if (!r.ok) Bad(r.error);
        if (r.value) out_ << "= " << *r.value << "\n";
    } else if (cmd == "input") {
        Input(w);
    } else if (cmd == "screen") {
        needArgs(3, "screen W H");
        long sw, sh;
        if (!ParseLong(w[1], sw) || !ParseLong(w[2], sh) || sw < 1 || sh < 1 || sw > 16384 || sh > 16384)
            Bad("'" + w[1] + " " + w[2] + "' is not a screen size");
        // Both sizes have been checked by now, so a bad height does not leave a new width behind.
        eng::RenderWorld& world = eng::RenderWorld::Of(engine_);
        world.screenWidth = int(sw);
        world.screenHeight = int(sh);
    } else if (cmd == "press") {
        needArgs(2, "press NAME");
        Press(w[1]);
    } else if (cmd == "kv") {
        Kv(w);
    } else if (cmd == "state") {
        needArgs(1, "state");
        out_ << eng::BuildState(engine_).dump() << "\n";
    } else if (cmd == "log") {
        needArgs(2, "log on|off");
        if (w[1] == "on") {
            // A second `log on` keeps the sink it has; adding another would echo lines twice and
            // lose the first one's id.
            if (!logSink_)
                logSink_ =
                    eng::Log::AddSink([this](eng::LogLevel, std::string_view t) { out_ << "log: " << t << "\n"; });
        } else if (w[1] == "off") {
            if (logSink_) eng::Log::RemoveSink(logSink_);
            // Zeroed so that neither a repeated `log off` nor the destructor removes the same sink
            // again.
            logSink_ = 0;
        } else {
            Bad("usage: log on|off");
        }
    } else if (cmd == "expect") {
        Expect(w);
    } else if (cmd == "clock") {
        if (auto reason = clock_->Command(w)) Bad(*reason);
    } else if (cmd == "walk") {
        needArgs(2, "walk NAME");
        WalkOutcome w2 = WalkOnto(engine_, w[1], dt_);
        // Failing to arrive counts as a failed check, not a bad line, hence status 1.
        if (!w2.arrived) throw Failure{1, "line " + std::to_string(line_) + ": " + w2.message};
    } else if (cmd == "ads") {
        Ads(w);
    } else if (cmd == "quit") {
        needArgs(1, "quit");
        quit_ = true;
    } else {
        Bad("unknown command '" + cmd + "'");
    }
}

// Stops early without an error once the engine reports a quit request, so fewer frames than asked
// may run; the script then goes on with its next line.
void ScriptDriver::StepFrames(long frames) {
    for (long i = 0; i < frames && !engine_.QuitRequested(); ++i) engine_.Step(dt_);
}

// Steps whole frames until game time reaches the target. The margin of 1e-9 absorbs rounding in
// the summed frame times: a sum that lands a hair under the target would otherwise cost one more
// frame.
void ScriptDriver::WaitSeconds(double seconds) {
    // Game time follows the time scale, which the game itself may change while we wait.
    const double target = engine_.time().time + seconds - 1e-9;
    long paused = 0;
    while (engine_.time().time < target && !engine_.QuitRequested()) {
        engine_.Step(dt_);
        // Counts paused frames in a row: one running frame resets it to 0. While the scale stays
        // at 0 the target is never reached, so this count is what ends the loop.
        paused = engine_.time().timeScale <= 0 ? paused + 1 : 0;
        if (paused >= kPausedFrameLimit) Bad("game time is paused (time scale 0); use step");
    }
}

void ScriptDriver::Input(const std::vector<std::string>& w) {
    using E = eng::InputEvent;
    auto* input = engine_.Find<eng::InputSystem>();
    if (!input) Bad("no input service");
    // A missing word is reported as '' instead of being read past the end of w.
    auto num = [&](size_t i) {
        float v;
        if (i >= w.size() || !eng::Bindings::ParseFloat(w[i], v)) Bad("input " + w[1] + ": '" + (i < w.size() ? w[i] : std::string()) + "' is not a number");
        return v;
    };
    // The count includes `input` and the kind, so `input down X Y` needs 4. It is called before
    // num in each branch, so a wrong word count shows the usage text.
    auto want = [&](size_t n, const char* usage) {
        if (w.size() != n) Bad(std::string("usage: input ") + usage);
    };
    if (w.size() < 2) Bad("usage: input down|move|up|wheel|keydown|keyup|stick|pad|focus ...");
    const std::string& kind = w[1];
    if (kind == "down" || kind == "move" || kind == "up") {
        want(4, "down|move|up X Y");
        eng::Vec2 p{num(2), num(3)};
        input->Push(kind == "down" ? E::Down(p) : kind == "move" ? E::Move(p) : E::Up(p));
    } else if (kind == "wheel") {
        want(6, "wheel X Y DX DY");
        input->Push(E::WheelAt({num(2), num(3)}, {num(4), num(5)}));
    } else if (kind == "keydown" || kind == "keyup") {
        want(3, "keydown|keyup N");
        long k;
        // Key 0 and eng::Key::Count are both refused, so the casts below get a number from 1 to
        // Count - 1.
        if (!ParseLong(w[2], k) || k <= 0 || k >= long(eng::Key::Count)) Bad("'" + w[2] + "' is not a key number");
        input->Push(kind == "keydown" ? E::KeyPress(eng::Key(k)) : E::KeyRelease(eng::Key(k)));
    } else if (kind == "stick") {
        want(4, "stick X Y");
        float x = num(2), y = num(3);
        // Finiteness is tested on its own because comparisons with NaN are false, so a NaN would
        // slip past the limits of 1.
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1 || std::fabs(y) > 1)
            Bad("the stick's axes go from -1 to 1");
        input->Push(E::Stick({x, y}));
    } else if (kind == "pad" || kind == "focus") {
        want(3, "pad|focus on|off");
        // Checked here because any word other than "on" would otherwise count as off.
        if (w[2] != "on" && w[2] != "off") Bad("usage: input " + kind + " on|off");
        const bool on = w[2] == "on";
        if (kind == "pad")
            input->Push(E::Of(on ? E::Type::GamepadConnected : E::Type::GamepadDisconnected));
        else
            input->Push(E::Of(on ? E::Type::FocusGained : E::Type::FocusLost));
    } else {
        Bad("unknown input '" + kind + "'");
    }
}

void ScriptDriver::Press(const std::string& name) {
    // Of the buttons with that name, the one a player could press; else why none can be.
    std::string why;
    // Both steps must succeed: a button is found and its Press() returns true. Anything else ends
    // the run with status 1, as a failed check.
    if (eng::ui::Button* b = PressableByName(engine_, name, &why); b && b->Press()) return;
    throw Failure{1, "line " + std::to_string(line_) + ": press: " + why};
}

void ScriptDriver::Ads(const std::vector<std::string>& w) {
    if (w.size() != 3) Bad("usage: ads fill always|never|P | ads load S");
    eng::AdsService* ads = engine_.Find<eng::AdsService>();
    if (!ads) Bad("the game has no advert service");
    if (w[1] == "fill") {
        // The word is passed on as "fill=always" or the like, so the settings' own parser decides
        // what is valid and words the error.
        if (auto error = ads->settings.Parse("fill=" + w[2])) Bad(*error);
    } else if (w[1] == "load") {
        double s;
        if (!ParseDouble(w[2], s) || s < 0 || s > 3600) Bad("'" + w[2] + "' is not a number of seconds from 0 to 3600");
        ads->settings.loadSeconds = float(s);
    } else {
        Bad("usage: ads fill always|never|P | ads load S");
    }
}

void ScriptDriver::Kv(const std::vector<std::string>& w) {
    auto& store = engine_.store();
    if (w.size() < 2) Bad("usage: kv get|set|del KEY ...");
    const std::string& sub = w[1];
    if (sub == "get") {
        if (w.size() != 3) Bad("usage: kv get KEY");
        auto v = store.Find(w[2]);
        out_ << w[2] << " = " << (v ? FormatStored(*v) : kAbsent) << "\n";
    } else if (sub == "set") {
        if (w.size() != 5) Bad("usage: kv set KEY i|f|s VALUE");
        // The kind decides how `expect kv` compares the key later: i and f as numbers, s as text.
        const std::string &key = w[2], &kind = w[3], &value = w[4];
        if (kind == "i") {
            int v;
            // A value is parsed before the store is touched, so a bad one leaves the key as it
            // was.
            if (!eng::Bindings::ParseInt(value, v)) Bad("'" + value + "' is not a 32-bit integer");
            store.SetInt(key, v);
        } else if (kind == "f") {
            float v;
            if (!eng::Bindings::ParseFloat(value, v)) Bad("'" + value + "' is not a number");
            store.SetFloat(key, v);
        } else if (kind == "s") {
            store.SetString(key, value);
        } else {
            Bad("kind '" + kind + "' is not i, f or s");
        }
        // Reached after a value was stored; for an unknown kind or a bad value Bad has already
        // thrown.
        Durable("set", key);
    } else if (sub == "del") {
        if (w.size() != 3) Bad("usage: kv del KEY");
        store.DeleteKey(w[2]);
        Durable("del", w[2]);
    } else {
        Bad("usage: kv get|set|del KEY ...");
    }
}

// Pushes the write through without waiting for a frame step: Flush and EndFrame are called here,
// then the result of Sync decides between returning and failing.
void ScriptDriver::Durable(const char* what, const std::string& key) {
    auto& store = engine_.store();
    store.Flush();
    store.EndFrame();
    if (store.Sync()) return;
    // The value stays in memory and the store tries again; the script must not go on as if saved.
    throw Failure{1, "line " + std::to_string(line_) + ": kv " + what + " " + key + ": the write could not be saved (" +
                         store.Health().lastError + ")"};
}

void ScriptDriver::Expect(const std::vector<std::string>& w) {
    // Exactly five words, so a VALUE with spaces in it must be quoted.
    if (w.size() != 5 || (w[1] != "kv" && w[1] != "state"))
        Bad("usage: expect kv KEY OP VALUE | expect state PATH OP VALUE");
    Op op;
    if (!ParseOp(w[3], op)) Bad("'" + w[3] + "' is not one of == != < <= > >=");
    const std::string& expected = w[4];
    auto fail = [&](const std::string& found) {
        throw Failure{1, "line " + std::to_string(line_) + ": expected " + w[2] + " " + w[3] + " " + expected +
                             ", found " + found};
    };
    // `== <absent>` passes when the value is missing and `!= <absent>` when it is present; an
    // ordering operator makes the line a bad one, with status 2.
    auto absentCheck = [&](bool present, const std::string& foundText) {
        // "<absent>" compares by presence only.
        if (op != Op::Eq && op != Op::Ne) Bad("<absent> can only be compared with == or !=");
        bool ok = (op == Op::Eq) ? !present : present;
        if (!ok) fail(foundText);
    };

    if (w[1] == "kv") {
        auto v = engine_.store().Find(w[2]);
        std::string found = v ? FormatStored(*v) : kAbsent;
        // Handled before the missing-key case below, because here a missing key can satisfy ==.
        if (expected == kAbsent) return absentCheck(bool(v), found);
        if (!v) {
            // A missing key differs from whatever value is expected, so != passes and the other
            // operators fail.
            if (op != Op::Ne) fail(found);
            return;
        }
        if (std::holds_alternative<std::string>(*v)) {
            if (!Compare(std::get<std::string>(*v), op, expected)) fail(found);
            return;
        }
        double want;
        if (!ParseDouble(expected, want)) Bad("'" + expected + "' is not a number (the key holds a number)");
        // A double holds each int32_t and each float exactly, so widening does not change the
        // stored value.
        double have = std::holds_alternative<int32_t>(*v) ? double(std::get<int32_t>(*v)) : double(std::get<float>(*v));
        // A float key compares as the float the expected text reads as.
        if (std::holds_alternative<float>(*v)) want = double(float(want));
        // A stored 0.1f widens to about 0.100000001, so `== 0.1` holds because the expected number
        // went through float as well.
        if (!Compare(have, op, want)) fail(found);
        return;
    }

    // Declared outside the try because it is used after it. A path that is not empty and lacks the
    // leading slash makes the constructor throw.
    nlohmann::json::json_pointer ptr;
    try {
        ptr = nlohmann::json::json_pointer(w[2]);
    } catch (const std::exception&) {
        Bad("'" + w[2] + "' is not a JSON pointer (e.g. /fight/running)");
    }
    // Built anew for this command, so the check sees the state as it is at this line of the
    // script.
    nlohmann::json state = eng::BuildState(engine_);
    // An array index too large for any array ("/doors/99999999999999999999") makes the JSON library
    // throw instead of answering; it addresses nothing.
    bool present = false;
    try {
        present = state.contains(ptr);
    } catch (const nlohmann::json::exception&) {
    }
    // dump() gives JSON text, so a string is reported with its quotes.
    std::string found = present ? state.at(ptr).dump() : kAbsent;
    if (expected == kAbsent) return absentCheck(present, found);
    if (!present) {
        if (op != Op::Ne) fail(found);
        return;
    }
    const nlohmann::json& have = state.at(ptr);
    // With exceptions turned off, text that is not JSON comes back as discarded. So 3 becomes a
    // number and true a boolean, while the word "\"3\"" in a script, whose outer quotes the
    // tokenizer strips, becomes the text 3.
    nlohmann::json want = nlohmann::json::parse(expected, nullptr, false);
    if (want.is_discarded()) want = expected;  // a bare word is a text
    // Numbers meet as doubles, so a 3 in the state equals an expected 3.0.
    if (have.is_number() && want.is_number()) {
        if (!Compare(have.get<double>(), op, want.get<double>())) fail(found);
    } else if (have.is_boolean() && want.is_boolean()) {
        if (op != Op::Eq && op != Op::Ne) Bad("true/false can only be compared with == or !=");
        if (!Compare(have.get<bool>(), op, want.get<bool>())) fail(found);
    } else if (have.is_string() && want.is_string()) {
        if (!Compare(have.get<std::string>(), op, want.get<std::string>())) fail(found);
    } else {
        // Different kinds are simply unequal, and have no order.
        if (op != Op::Ne) fail(found);
    }
}

}  // namespace app
