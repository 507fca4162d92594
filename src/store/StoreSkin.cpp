#include "store/StoreSkin.h"

#include "core/Invariant.h"

namespace game {

namespace {
// Failures of event subscribers must not stop the skin change.
template <class E>
void RaiseGuarded(E& e) {
    try {
        e.Raise();
    } catch (...) {
        Ignored("StoreSkin.RaiseGuarded");
    }
}
}  // namespace

void StoreSkin::SelectTank() {
    oldSkin = CurrentSkin();
    SetCurrentSkin(kTankSkin);
    RaiseGuarded(OnSelectTank);
    RaiseGuarded(OnCharacterChange);
}

void StoreSkin::UnSelectTank() {
    if (oldSkin == -1) return;
    SetCurrentSkin(oldSkin);
    RaiseGuarded(OnUnSelectTank);
    RaiseGuarded(OnCharacterChange);
}

}  // namespace game
