/*
 * Draws a developer window with four tabs: the engine's bound operations, the published state, the
 * saved keys and the settings of some services. Draw runs each frame while the window is open and
 * calls the method of the shown tab, which reads its values afresh from the engine. In the
 * operations tab a press splits the typed arguments, calls the binding and compares a Snapshot
 * from before with one from after, so the result can tell whether anything changed. The wanted
 * tab, the typed arguments and the last result stay in the object between frames.
 */
#include "platform/backends/DevConsole.h"

#include <imgui.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>
#include <vector>

#include "platform/Engine.h"
#include "platform/ads/Ads.h"
#include "platform/audio/Audio.h"
#include "platform/haptics/Haptics.h"

namespace eng::imgui {
namespace {

// Splits "a b 'c d'" into arguments; quotes keep spaces.
std::vector<std::string> SplitArgs(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    // `any` marks that an argument has begun even if it holds no text yet, so a pair of quotes
    // yields an empty argument: a 'b c' '' gives three, the last one empty. An unclosed quote runs
    // to the end of the text.
    bool quoted = false, any = false;
    for (char ch : s) {
        if (ch == '\'' || ch == '"') {
            quoted = !quoted;
            any = true;
        } else if (ch == ' ' && !quoted) {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += ch;
            any = true;
        }
    }
    if (any) out.push_back(cur);
    return out;
}

void Tree(const nlohmann::json& j) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::string key = j.is_object() ? it.key() : std::to_string(std::distance(j.begin(), it));
        if (it->is_structured()) {
            // TreePop may only follow a TreeNode that returned true. A closed node is not
            // descended into, so its children cost nothing.
            if (ImGui::TreeNode(key.c_str())) {
                Tree(*it);
                ImGui::TreePop();
            }
        } else {
            ImGui::Text("%s: %s", key.c_str(), it->dump().c_str());
        }
    }
}

}  // namespace

// Everything a call can change that a person can see: the published state and the saved keys.
std::string DevConsole::Snapshot(Engine& engine) const {
    // The text is only compared, before a call against after it, so its layout is free as long as
    // equal contents print alike.
    std::ostringstream os;
    if (stateJson) os << stateJson();
    KeyValueStore& store = engine.store();
    for (const std::string& k : store.Keys()) {
        auto v = store.Find(k);
        if (!v) continue;
        os << '\n' << k << '=';
        std::visit([&](const auto& x) { os << x; }, *v);
    }
    return os.str();
}

void DevConsole::Draw(Engine& engine) {
    if (!open) return;
    ImGui::SetNextWindowSize({560, 580}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowPos({20, 20}, ImGuiCond_FirstUseEver);
    // Opaque, so its text reads over a busy fight.
    ImGui::SetNextWindowBgAlpha(0.97f);
    if (!ImGui::Begin("Developer console", &open)) {
        // ImGui wants an End for every Begin, also when Begin returns false for a collapsed
        // window.
        ImGui::End();
        return;
    }
    TimeState& t = engine.time();
    ImGui::Text("frame %llu   %.1f fps   time %.2f s", static_cast<unsigned long long>(t.frameCount),
                t.unscaledDeltaTime > 0 ? 1.0f / t.unscaledDeltaTime : 0.0f, t.time);
    ImGui::SliderFloat("time scale", &t.timeScale, 0, 4, "%.2f");

    static const char* const kTabs[] = {"Operations", "State", "Saved", "Services"};
    if (ImGui::BeginTabBar("tabs")) {
        for (int i = 0; i < 4; ++i) {
            const ImGuiTabItemFlags flags = wantedTab_ == i ? ImGuiTabItemFlags_SetSelected : 0;
            const bool shown = ImGui::BeginTabItem(kTabs[i], nullptr, flags);
            // A tab is chosen by a press or by a release over it, so a press the window took to come
            // forward (or that came before the window knew where the pointer was) is not lost.
            if (ImGui::IsItemHovered() && (ImGui::IsMouseClicked(0) || ImGui::IsMouseReleased(0))) wantedTab_ = i;
            if (!shown) continue;
            // The request stands until its tab is really shown. A press on State while Operations
            // shows sets it to 1; the next frame passes SetSelected for tab 1, and once that tab
            // is drawn the request returns to -1, leaving ImGui free to switch by itself.
            if (wantedTab_ == i || wantedTab_ < 0) wantedTab_ = -1;
            tab_ = i;
            switch (i) {
                case 0:
                    DrawOperations(engine);
                    break;
                case 1:
                    DrawState();
                    break;
                case 2:
                    DrawSaved(engine);
                    break;
                default:
                    DrawServices(engine);
                    break;
            }
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    ImGui::End();
}

void DevConsole::DrawOperations(Engine& engine) {
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGui::InputTextWithHint("##filter", "filter the operations by name", filterBuf_, sizeof filterBuf_);
    // The result has a place of its own, two lines high, so the buttons below never move when one
    // appears.
    ImGui::BeginChild("result", ImVec2(0, ImGui::GetTextLineHeightWithSpacing() * 2), false);
    // This is drawn before the buttons are handled, so the outcome of a call shows from the next
    // frame on.
    if (lastCall_.empty()) {
        ImGui::TextDisabled("the result of a call shows here");
    } else {
        const ImVec4 colour = lastOutcome_ == CallOutcome::Done         ? ImVec4(0.55f, 0.9f, 0.55f, 1)
                              : lastOutcome_ == CallOutcome::DidNothing ? ImVec4(1, 0.8f, 0.35f, 1)
                                                                        : ImVec4(1, 0.45f, 0.4f, 1);
        ImGui::PushStyleColor(ImGuiCol_Text, colour);
        ImGui::TextWrapped("%s: %s", lastCall_.c_str(), lastResult_.c_str());
        ImGui::PopStyleColor();
    }
    ImGui::EndChild();
    ImGui::Separator();
    ImGui::BeginChild("ops");
    const std::string filter = filterBuf_;
    for (const std::string& name : engine.bindings().Names()) {
        if (!filter.empty() && name.find(filter) == std::string::npos) continue;
        // Every row's field has the same label, ##args; the name pushed here keeps their ImGui ids
        // apart.
        ImGui::PushID(name.c_str());
        const std::string usage = engine.bindings().Usage(name);
        if (ImGui::Button(name.c_str())) {
            std::vector<std::string> a = SplitArgs(args_[name]);
            // Must be taken before the call, or there is nothing to compare with. Both snapshots
            // print the whole state and store, so they are made only on a press.
            const std::string before = Snapshot(engine);
            CallResult r = engine.bindings().Call(name, Bindings::Args(a));
            CallSummary summary = SummariseCall(r, Snapshot(engine) != before);
            lastCall_ = name;
            lastOutcome_ = summary.outcome;
            lastResult_ = std::move(summary.text);
        }
        if (!usage.empty()) {
            // The arguments' field takes the rest of the line; what it wants is written in it.
            ImGui::SameLine();
            ImGui::SetNextItemWidth(-FLT_MIN);
            std::string& arg = args_[name];
            char buf[256] = {};
            // InputText edits a plain char array, so the string goes in with at most 255
            // characters, leaving the zeroed last byte as the end mark, and is copied back only in
            // a frame that changed it.
            arg.copy(buf, std::min(arg.size(), sizeof buf - 1));
            if (ImGui::InputTextWithHint("##args", usage.c_str(), buf, sizeof buf)) arg = buf;
            // The hint inside the field vanishes once something is typed; the tooltip still shows
            // it.
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", usage.c_str());
        }
        ImGui::PopID();
    }
    ImGui::EndChild();
}

void DevConsole::DrawState() {
    if (stateJson) {
        std::string text = stateJson();
        // The last argument turns exceptions off: text that does not parse gives a discarded value
        // and is then shown as it stands.
        auto j = nlohmann::json::parse(text, nullptr, false);
        ImGui::BeginChild("state");
        if (j.is_discarded())
            ImGui::TextWrapped("%s", text.c_str());
        else
            Tree(j);
        ImGui::EndChild();
    } else {
        ImGui::TextUnformatted("No state is published.");
    }
}

void DevConsole::DrawSaved(Engine& engine) {
    ImGui::BeginChild("saved");
    KeyValueStore& store = engine.store();
    for (const std::string& k : store.Keys()) {
        auto v = store.Find(k);
        if (!v) continue;
        std::ostringstream os;
        std::visit([&](const auto& x) { os << x; }, *v);
        ImGui::Text("%s = %s", k.c_str(), os.str().c_str());
    }
    ImGui::EndChild();
}

void DevConsole::DrawServices(Engine& engine) {
    if (auto* ads = engine.Find<AdsService>()) {
        ImGui::TextUnformatted("Adverts");
        int fill = int(ads->settings.fill);
        ImGui::RadioButton("always", &fill, 0);
        ImGui::SameLine();
        ImGui::RadioButton("never", &fill, 1);
        ImGui::SameLine();
        ImGui::RadioButton("probability", &fill, 2);
        // The radio numbers 0 to 2 are cast straight back, so they must stay in step with the
        // values of AdFill.
        ads->settings.fill = AdFill(fill);
        if (fill == 2) ImGui::SliderFloat("fill probability", &ads->settings.fillProbability, 0, 1);
        ImGui::SliderFloat("load seconds", &ads->settings.loadSeconds, 0, 10);
        ImGui::SliderFloat("show seconds", &ads->settings.showSeconds, 0, 30);
        ImGui::Checkbox("close by itself", &ads->settings.autoClose);
    }
    if (auto* audio = engine.Find<AudioService>()) {
        ImGui::Separator();
        ImGui::Text("Audio: %s", audio->backend().Name());
        float v = audio->MasterVolume();
        // Goes through the setter so that voices already sounding change at once.
        if (ImGui::SliderFloat("master volume", &v, 0, 1)) audio->SetMasterVolume(v);
    }
    if (auto* h = engine.Find<HapticsService>()) {
        ImGui::Separator();
        ImGui::Text("Haptic pulses so far: %zu", h->record().size());
        if (!h->record().empty()) ImGui::Text("last: %s", std::string(ToString(h->record().back().kind)).c_str());
    }
}

}  // namespace eng::imgui
