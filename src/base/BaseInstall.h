#pragma once
// The base installs itself: the upgrade station, the currencies (ResourceManager), the money
// counter (MoneyManager), the bonus chest and the rewarded adverts; the bound operations of the
// base's panels; and the "balances", "spots", "areas", "upgrades", "guards", "piggy", "chest" and
// "ads" sections of the state.

#include <string>

#include "platform/bindings/Bindings.h"
#include "platform/scene/Object.h"

namespace eng {
class Engine;
class Object;
}  // namespace eng

namespace game {

void InstallBase(eng::Engine& engine, eng::Object& managers);

// The map or arena shown now; a binding error when there is none.
eng::Object& FindActivePlace();

// The component of kind T on the object named `name` in the shown map; a binding error naming the
// `what` and the name otherwise.
template <class T>
T& FindInActivePlace(const std::string& name, const char* what) {
    for (T* c : FindActivePlace().GetComponentsInChildren<T>())
        if (c->gameObject().name() == name) return *c;
    throw eng::BindingError(std::string("no ") + what + " named '" + name + "' on the shown map");
}

}  // namespace game
