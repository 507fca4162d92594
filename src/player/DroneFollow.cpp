#include "player/DroneFollow.h"

#include "core/StaticObjs.h"

namespace game {

void DroneFollow::FireGrenade() {
    eng::Object* at = grenadeSpawnPoint ? grenadeSpawnPoint.get() : &gameObject();
    eng::Object* aim = spawnPoint ? spawnPoint.get() : &gameObject();
    StaticObjs::instance()->InstantiateGrenade(at->transform().position(), aim->transform().rotation());
}

}  // namespace game
