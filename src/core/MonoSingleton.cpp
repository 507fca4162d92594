/*
 * Asks the engine afresh on each call, keeping no scene or run id between calls.
 */
#include "core/MonoSingleton.h"

#include "platform/Engine.h"

namespace game::singleton {

eng::Scene* CurrentScene() {
    eng::Engine* engine = eng::Engine::CurrentOrNull();
    return engine ? &engine->scene() : nullptr;
}

uint64_t CurrentRunId() { return eng::Engine::CurrentRunId(); }

}  // namespace game::singleton
