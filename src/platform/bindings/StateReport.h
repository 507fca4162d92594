#pragma once
// The live description of the game as one JSON object: the script driver's `state` line and the
// developer console read it. The engine puts in frame, time and timeScale; game modules add their
// own sections by name.

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

class StateReport {
public:
    using Section = std::function<nlohmann::json()>;
    // Adds or replaces a top-level member, computed each time the state is built.
    void Set(std::string name, Section section) { sections_[std::move(name)] = std::move(section); }
    void Remove(const std::string& name) { sections_.erase(name); }
    // One section alone (null when there is none), for a reader that needs only a few.
    nlohmann::json Part(const std::string& name) const {
        auto it = sections_.find(name);
        if (it == sections_.end()) return nullptr;
        try {
            return it->second();
        } catch (const std::exception& e) {
            return std::string("error: ") + e.what();
        }
    }
    // Members in name order after the engine's own (frame, time, timeScale).
    nlohmann::ordered_json Build(uint64_t frame, double time, float timeScale) const {
        nlohmann::ordered_json j;
        j["frame"] = frame;
        j["time"] = time;
        j["timeScale"] = timeScale;
        for (auto& [name, fn] : sections_) {
            try {
                j[name] = fn();
            } catch (const std::exception& e) {
                j[name] = std::string("error: ") + e.what();
            }
        }
        return j;
    }

private:
    std::map<std::string, Section> sections_;
};

class Engine;
// The engine's whole state: frame, time, timeScale, then every section.
nlohmann::ordered_json BuildState(Engine& engine);

}  // namespace eng
