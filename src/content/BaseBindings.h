#pragma once
// The base's bound operations (the buttons of its panels, pressed by a player or a script) and its
// sections of the state line: spots, upgrades, guards, piggy bank, chest, adverts.

#include <string>

#include "platform/bindings/Bindings.h"
#include "platform/scene/Object.h"

namespace eng {
class Engine;
}

namespace content {

void InstallBaseBindings(eng::Engine& engine);
void InstallBaseState(eng::Engine& engine);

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

}  // namespace content
