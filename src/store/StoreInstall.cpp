#include "store/StoreInstall.h"

#include "platform/scene/Object.h"
#include "store/PacksManager.h"
#include "store/Shop.h"
#include "store/StoreWeapons.h"

namespace game {

void InstallStore(eng::Object& managers) {
    managers.AddComponent<Shop>();
    managers.AddComponent<PacksManager>();
    managers.AddComponent<StoreWeapons>();
}

}  // namespace game
