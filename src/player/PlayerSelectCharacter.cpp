/*
 * Builds a character's look from simple shapes and keeps the held blade or throwing object in step
 * with the equipped weapon. Enabling runs OnCharacterChange once, which dresses the model and then
 * refreshes the hand objects; after that, subscriptions repeat the work: a weapon change touches
 * only the hand objects, a skin change touches both. Disabling drops the subscriptions, so the
 * next enable reads the current selection afresh.
 */
#include "player/PlayerSelectCharacter.h"

#include "player/WeaponsManager.h"
#include "store/StoreScreens.h"
#include "store/StoreSkin.h"
#include "store/StoreWeapons.h"

namespace game {

namespace {
// Shows the holder when `on`, and of its children only the one named after the weapon.
void ShowFor(eng::Object* holder, bool on, WeaponType w) {
    if (!holder) return;
    holder->SetActive(on);
    // The children keep their own active flags while the holder is hidden, and the next call that
    // shows it sets them again.
    if (!on) return;
    for (eng::Transform* c : holder->transform().children())
        c->gameObject().SetActive(c->gameObject().name() == ToString(w));
}
}  // namespace

void PlayerSelectCharacter::UpdateHandObjects() {
    if (isAi || isStore) return;
    WeaponType w = WeaponsManager::instance()->CurrentWeapon();
    // The tank has no character model to carry them.
    const bool tank = StoreSkin::Exists() && StoreSkin::instance()->CurrentSkin() == StoreSkin::kTankSkin;
    ShowFor(swordObjs.get(), !tank && (w == WeaponType::Katana || w == WeaponType::LightSaber), w);
    ShowFor(throwObj.get(), !tank && (w == WeaponType::Hammer || w == WeaponType::Banana), w);
}

void PlayerSelectCharacter::ShowSkin(int skin) {
    if (!StoreSkin::IsSkin(skin)) return;
    shownSkin = skin;
    const FigureLook look = LookOfSkin(skin);
    // The figures are drawn for a default of 94 x 104 with a head of 58: the model keeps those ratios.
    const float wide = look.bodyWidth / 94.0f, tall = look.bodyHeight / 104.0f, head = look.headSize / 58.0f;
    // Height of the suit's top, on which the head and the mark are stacked; 1.5 is used when there
    // is no suit shape.
    float top = 1.5f;
    if (eng::ShapeRenderer* suit = suitShape.get()) {
        suit->size = {0.8f * wide, 1.5f * tall, 0.8f * wide};
        suit->offset = {0, 0.75f * tall, 0};
        suit->material().color = look.body;
        top = 1.5f * tall;
    }
    const float headSize = 0.5f * head;
    if (eng::ShapeRenderer* h = headShape.get()) {
        h->size = {headSize, headSize, headSize};
        // With default proportions the head is 0.5 wide and centred at 1.5 + 0.22 = 1.72, so its
        // lower edge at 1.47 sinks slightly into the suit and leaves no gap.
        h->offset = {0, top + headSize * 0.44f, 0};
        h->material().color = look.head;
    }
    if (eng::ShapeRenderer* m = markShape.get()) {
        const bool hasMark = look.accessory[0] != 0;
        if (m->gameObject().activeSelf() != hasMark) m->gameObject().SetActive(hasMark);
        m->size = {headSize * 0.9f, headSize * 0.25f, headSize * 0.9f};
        m->offset = {0, top + headSize * 0.95f, 0};
        m->material().color = look.accessoryColor;
    }
}

void PlayerSelectCharacter::OnCharacterChange() {
    if (StoreSkin::Exists()) ShowSkin(StoreSkin::instance()->CurrentSkin());
    UpdateHandObjects();
}

void PlayerSelectCharacter::OnEnable() {
    OnCharacterChange();
    listening_.Add(StoreWeapons::OnSelectWeapon, this, &PlayerSelectCharacter::UpdateHandObjects);
    listening_.Add(StoreSkin::OnCharacterChange, this, &PlayerSelectCharacter::OnCharacterChange);
}

void PlayerSelectCharacter::OnDisable() { listening_.Clear(); }

}  // namespace game
