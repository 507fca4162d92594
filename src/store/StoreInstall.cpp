#include "store/StoreInstall.h"

#include "platform/scene/Object.h"
#include "store/PacksManager.h"
#include "store/Shop.h"

namespace game {

void InstallStore(eng::Object& managers) {
    managers.AddComponent<Shop>();
    managers.AddComponent<PacksManager>();
}

}  // namespace game
