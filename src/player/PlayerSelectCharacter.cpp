#include "player/PlayerSelectCharacter.h"

#include "player/WeaponsManager.h"
#include "store/StoreWeapons.h"

namespace game {

namespace {
// Shows the holder when `on`, and of its children only the one named after the weapon.
void ShowFor(eng::Object* holder, bool on, WeaponType w) {
    if (!holder) return;
    holder->SetActive(on);
    if (!on) return;
    for (eng::Transform* c : holder->transform().children())
        c->gameObject().SetActive(c->gameObject().name() == ToString(w));
}
}  // namespace

void PlayerSelectCharacter::UpdateHandObjects() {
    if (isAi || isStore) return;
    WeaponType w = WeaponsManager::instance()->CurrentWeapon();
    ShowFor(swordObjs.get(), w == WeaponType::Katana || w == WeaponType::LightSaber, w);
    ShowFor(throwObj.get(), w == WeaponType::Hammer || w == WeaponType::Banana, w);
}

void PlayerSelectCharacter::OnEnable() {
    UpdateHandObjects();
    listening_.Add(StoreWeapons::OnSelectWeapon, this, &PlayerSelectCharacter::UpdateHandObjects);
}

void PlayerSelectCharacter::OnDisable() { listening_.Clear(); }

}  // namespace game
