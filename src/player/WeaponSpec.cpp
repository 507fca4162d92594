#include "player/WeaponSpec.h"

#include "platform/log/Log.h"

namespace game {

void WeaponSpec::UpgradeLevel() {
    SetCurrentLevelDamage(CurrentLevelDamage() + 1);
    SetCurrentLevelFireRate(CurrentLevelFireRate() + 1);
}

void WeaponSpec::Start() {
    // A gun left without its id still works, on the levels stored under "-1".
    if (id == "-1") eng::Log::Error("ID Error! " + gameObject().name());
}

}  // namespace game
