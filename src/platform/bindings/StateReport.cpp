/*
 * Feeds the engine's current clock values to its StateReport and returns the finished JSON.
 */
#include "platform/bindings/StateReport.h"

#include "platform/Engine.h"

namespace eng {
nlohmann::ordered_json BuildState(Engine& engine) {
    const TimeState& t = engine.time();
    return engine.stateReport().Build(t.frameCount, t.time, t.timeScale);
}
}  // namespace eng
