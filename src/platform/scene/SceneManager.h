#pragma once
// Scenes by index: a scene is a builder that fills the engine's scene with objects. Loading
// replaces every object (except those kept across loads) with the new scene's, at the start of a
// frame's update so no callback of the old scene is running. Asynchronous loads report progress
// and can hold back activation, as a loading screen needs.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace eng {

class SceneManager : public System {
public:
    using Builder = std::function<void(Scene&)>;

    struct AsyncLoad {
        int index = -1;
        float progress = 0;  // reaches 0.9 when loaded, 1 once active
        bool allowSceneActivation = true;
        bool isDone = false;
    };

    // The engine's scene manager, added on first use.
    static SceneManager& Of(Engine& engine);

    void Register(int index, std::string name, Builder build);
    bool Has(int index) const;
    int ActiveSceneIndex() const { return active_; }
    const std::string& ActiveSceneName() const;

    // Loads at the start of the next frame's update.
    void LoadScene(int index);
    std::shared_ptr<AsyncLoad> LoadSceneAsync(int index);
    // Builds a scene now; only outside component callbacks (program start, tests).
    void LoadSceneNow(int index);

    // Keeps the object's root across loads (the program's own services).
    void DontDestroyOnLoad(Object& o);

    void PreUpdate(float dt) override;

private:
    struct Entry {
        int index;
        std::string name;
        Builder build;
    };
    const Entry* FindEntry(int index) const;
    void Activate(const Entry& e);

    Engine* engine_ = nullptr;
    std::vector<Entry> scenes_;
    std::vector<std::shared_ptr<AsyncLoad>> pending_;
    std::vector<Handle<Object>> kept_;
    int active_ = -1;
};

}  // namespace eng
