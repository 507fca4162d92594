#include "store/StoreSkin.h"

#include "core/Invariant.h"

namespace game {

// A listener that fails does not stop the skin change: it is reported and the next event is raised.
void StoreSkin::SelectTank() {
    oldSkin = CurrentSkin();
    SetCurrentSkin(kTankSkin);
    RaiseReported(OnSelectTank, "StoreSkin.SelectTank");
    RaiseReported(OnCharacterChange, "StoreSkin.SelectTank");
}

void StoreSkin::UnSelectTank() {
    if (oldSkin == -1) return;
    SetCurrentSkin(oldSkin);
    RaiseReported(OnUnSelectTank, "StoreSkin.UnSelectTank");
    RaiseReported(OnCharacterChange, "StoreSkin.UnSelectTank");
}

}  // namespace game
