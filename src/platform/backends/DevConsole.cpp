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

bool InputString(const char* label, std::string& s, size_t cap = 256) {
    std::vector<char> buf(cap, 0);
    s.copy(buf.data(), std::min(s.size(), cap - 1));
    bool changed = ImGui::InputText(label, buf.data(), cap);
    if (changed) s = buf.data();
    return changed;
}

void Tree(const nlohmann::json& j) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::string key = j.is_object() ? it.key() : std::to_string(std::distance(j.begin(), it));
        if (it->is_structured()) {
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

void DevConsole::Draw(Engine& engine) {
    if (!open) return;
    ImGui::SetNextWindowSize({520, 560}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowPos({20, 20}, ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Developer console", &open)) {
        ImGui::End();
        return;
    }
    TimeState& t = engine.time();
    ImGui::Text("frame %llu   %.1f fps   time %.2f s", static_cast<unsigned long long>(t.frameCount),
                t.unscaledDeltaTime > 0 ? 1.0f / t.unscaledDeltaTime : 0.0f, t.time);
    ImGui::SliderFloat("time scale", &t.timeScale, 0, 4, "%.2f");

    if (ImGui::BeginTabBar("tabs")) {
        if (ImGui::BeginTabItem("Operations")) {
            InputString("filter", filter_);
            // The result has a place of its own, two lines high, so the buttons below never move
            // when one appears.
            ImGui::BeginChild("result", ImVec2(0, ImGui::GetTextLineHeightWithSpacing() * 2), false);
            if (lastCall_.empty())
                ImGui::TextDisabled("the result of a call shows here");
            else
                ImGui::TextWrapped("%s -> %s", lastCall_.c_str(), lastResult_.c_str());
            ImGui::EndChild();
            ImGui::BeginChild("ops");
            for (const std::string& name : engine.bindings().Names()) {
                if (!filter_.empty() && name.find(filter_) == std::string::npos) continue;
                ImGui::PushID(name.c_str());
                std::string usage = engine.bindings().Usage(name);
                if (ImGui::Button(name.c_str())) {
                    std::vector<std::string> a = SplitArgs(args_[name]);
                    CallResult r = engine.bindings().Call(name, Bindings::Args(a));
                    lastCall_ = name;
                    lastResult_ = r.ok ? (r.value ? *r.value : "done") : "error: " + r.error;
                }
                if (!usage.empty()) {
                    ImGui::SameLine();
                    ImGui::SetNextItemWidth(200);
                    InputString(usage.c_str(), args_[name]);
                }
                ImGui::PopID();
            }
            ImGui::EndChild();
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("State")) {
            if (stateJson) {
                std::string text = stateJson();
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
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Saved")) {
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
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Services")) {
            if (auto* ads = engine.Find<AdsService>()) {
                ImGui::TextUnformatted("Adverts");
                int fill = int(ads->settings.fill);
                ImGui::RadioButton("always", &fill, 0);
                ImGui::SameLine();
                ImGui::RadioButton("never", &fill, 1);
                ImGui::SameLine();
                ImGui::RadioButton("probability", &fill, 2);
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
                if (ImGui::SliderFloat("master volume", &v, 0, 1)) audio->SetMasterVolume(v);
            }
            if (auto* h = engine.Find<HapticsService>()) {
                ImGui::Separator();
                ImGui::Text("Haptic pulses so far: %zu", h->record().size());
                if (!h->record().empty())
                    ImGui::Text("last: %s", std::string(ToString(h->record().back().kind)).c_str());
            }
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    ImGui::End();
}

}  // namespace eng::imgui
