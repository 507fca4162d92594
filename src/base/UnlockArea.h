#pragma once
// An area of the base that the hero builds by paying coins on its spot: its stored state, whether
// it is built and the coins still to pay, both under keys named after the area's object, registered
// for the next world's reset each time the area is enabled. Standing on the spot records the
// builder; no coins are drained and the built look does not change.

#include "core/SavedKeys.h"
#include "platform/events/Event.h"
#include "platform/scene/Object.h"

namespace game {

class UnlockArea : public eng::Component {
public:
    int costBuild = 100;  // designer cost

    bool isBuilt() const { return keys::Built(gameObject().name()).Get(); }
    void SetIsBuilt(bool v) const { keys::Built(gameObject().name()).Set(v); }
    // Coins still to pay; -1 until the area first stores its designer cost.
    int buildCostCurrent() const { return keys::BuiltCost(gameObject().name()).Get(); }
    void SetBuildCostCurrent(int v) const { keys::BuiltCost(gameObject().name()).Set(v); }

    static inline eng::Event<> OnUnlockRoom;

    // The hero stepped on the area's spot (p: the hero) / off it: who is building.
    bool isBuilding = false;
    eng::Handle<eng::Object> builder;
    void StartBuilding(eng::Transform& p) {
        isBuilding = true;
        builder = &p.gameObject();
    }
    void CancelBuilding() {
        isBuilding = false;
        builder = nullptr;
    }

    void OnEnable() override;
    std::string_view TypeName() const override { return "UnlockArea"; }
};

}  // namespace game
