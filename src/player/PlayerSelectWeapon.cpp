/*
 * Chooses which weapon model one hand shows and keeps its finish and muzzle effect in step.
 * SelectWeapon first clears the holder, then returns early for a store copy, the tank and the hand
 * that does not carry the weapon; otherwise it registers the muzzle effect and calls Show, which
 * applies the finish before activating the model. Awake copies the body's flags from the firing
 * component before OnEnable makes the first selection. Store events repeat the selection for the
 * hero but not for the partner.
 */
#include "player/PlayerSelectWeapon.h"

#include "core/StaticObjs.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/render/Shape.h"
#include "player/WeaponsAction.h"
#include "player/WeaponsManager.h"
#include "store/StoreSkin.h"
#include "store/StoreWeapons.h"

namespace game {

bool PlayerSelectWeapon::IsHandWeapon(WeaponType w) {
    return w == WeaponType::Katana || w == WeaponType::LightSaber || w == WeaponType::Hammer || w == WeaponType::Banana;
}

int PlayerSelectWeapon::ModelIndex(WeaponType w, bool rightHand) {
    if (w == WeaponType::DroneWeapons) return -1;
    // A gun's index is its own enum value, so the left hand's weapons list has to follow the order
    // of WeaponType.
    if (!rightHand) return IsHandWeapon(w) ? -1 : int(w);
    switch (w) {
        case WeaponType::Katana:
            return 5;
        case WeaponType::LightSaber:
            return 9;
        case WeaponType::Hammer:
            return 10;
        case WeaponType::Banana:
            return 11;
        default:
            return -1;
    }
}

eng::Object* PlayerSelectWeapon::ShownModel() const {
    if (shown_ < 0 || shown_ >= int(weapons.size())) return nullptr;
    return weapons[size_t(shown_)].get();
}

void PlayerSelectWeapon::HideAll() {
    for (const auto& h : weapons)
        if (eng::Object* o = h.get(); o && o->activeSelf()) o->SetActive(false);
    if (eng::Object* fx = fxMuzzle.get(); fx && fx->activeSelf()) fx->SetActive(false);
    shown_ = -1;
    shownGolden_ = false;
}

void PlayerSelectWeapon::RegisterMuzzle() {
    // Callers get here only after the check on the hand, since each holder of the body writes the
    // same field and the other hand would otherwise replace the effect.
    if (WeaponsAction* w = weaponAction.get()) w->fxRifleMuzzle = fxMuzzle;
}

void PlayerSelectWeapon::Finish(int index, bool golden) {
    if (!plainTaken_) {
        // Every model's own look, taken once, before any finish covers it; the emitters of the
        // Flame and the Laser keep theirs.
        plainTaken_ = true;
        for (int i = 0; i < int(weapons.size()); ++i) {
            eng::Object* o = weapons[size_t(i)].get();
            if (!o) continue;
            // Right-hand indices such as 5 for Katana are fixed numbers, not enum values, so that
            // hand is kept out of the emitter test.
            const bool emitter = !isRightHand && (i == int(WeaponType::Flame) || i == int(WeaponType::Laser)) &&
                                 o->transform().childCount() > 0;
            eng::Transform* skip = emitter ? o->transform().GetChild(0) : nullptr;
            // Inactive children are included, because HideAll has switched the models off by the
            // time this runs.
            for (eng::ShapeRenderer* r : o->GetComponentsInChildren<eng::ShapeRenderer>(true)) {
                if (skip && (&r->transform() == skip || r->transform().IsChildOf(*skip))) continue;
                plain_.push_back({r, r->sharedMaterial, i});
            }
        }
    }
    // Without a golden material the model falls back to its plain look, and shownGolden_ then
    // reports false.
    if (!mattGolden) golden = false;
    for (Plain& p : plain_)
        if (eng::ShapeRenderer* r = p.shape.get(); r && p.model == index)
            r->SetSharedMaterial(golden ? mattGolden : p.material);
    shownGolden_ = golden;
}

void PlayerSelectWeapon::Show(int index, WeaponType w, bool golden) {
    // Each early return leaves shown_ at the -1 set by HideAll, so a missing model reads as an
    // empty hand.
    if (index < 0 || index >= int(weapons.size())) return;
    eng::Object* model = weapons[size_t(index)].get();
    if (!model) return;
    Finish(index, golden);
    model->SetActive(true);
    if (w == WeaponType::Flame || w == WeaponType::Laser)
        if (model->transform().childCount() > 0) model->transform().GetChild(0)->gameObject().SetActive(true);
    if (eng::Object* fx = fxMuzzle.get(); fx && index < int(muzzles.size()))
        fx->transform().SetLocalPosition(muzzles[size_t(index)]);
    shown_ = index;
}

void PlayerSelectWeapon::SelectWeapon() {
    HideAll();
    if (isStore) return;
    if (isAi) {
        if (isRightHand) return;
        RegisterMuzzle();
        AiWeaponType = WeaponType(eng::Random::Range(0, 5));  // Rifle, ShotGun, Uzi, Pistol, RocketLauncher
        StaticObjs::instance()->AiWeapon = AiWeaponType;
        // A redraw after the firing component took its weapon: the gun in the hand is the one it fires.
        if (WeaponsAction* fire = weaponAction.get()) fire->currentWeapon = AiWeaponType;
        Show(ModelIndex(AiWeaponType, false), AiWeaponType, false);
        return;
    }
    // The tank has no character model, so no hand to hold a weapon.
    if (StoreSkin::Exists() && StoreSkin::instance()->CurrentSkin() == StoreSkin::kTankSkin) return;
    const WeaponType w = WeaponsManager::instance()->CurrentWeapon();
    // Exactly one hand passes: with the Hammer the left holder returns here and the right one
    // shows index 10.
    if (IsHandWeapon(w) != isRightHand) return;
    RegisterMuzzle();
    const bool golden = StoreWeapons::Exists() && StoreWeapons::instance()->IsGolden(w);
    Show(ModelIndex(w, isRightHand), w, golden);
}

void PlayerSelectWeapon::OnSelectWeapon() {
    // Selecting again would draw a new random weapon for the partner, so the hero's store events
    // must not reach it.
    if (!isAi) SelectWeapon();
}

void PlayerSelectWeapon::Awake() {
    if (!weaponAction) weaponAction = GetComponentInParent<WeaponsAction>();
    WeaponsAction* w = weaponAction.get();
    eng::Log::Trace(std::string("weapon holder ") + gameObject().name() + ": " +
                    (w ? w->gameObject().name() : std::string("no firing component")));
    if (w) {
        isAi = w->IsAi;
        isStore = w->isStore;
    }
}

void PlayerSelectWeapon::Start() {
    // The flag is read again here, so a body marked as a store copy after Awake still gets its
    // holders emptied.
    if (WeaponsAction* w = weaponAction.get(); w && w->isStore) {
        isStore = true;
        SelectWeapon();
    }
}

void PlayerSelectWeapon::OnEnable() {
    SelectWeapon();
    listening_.Add(StoreWeapons::OnSelectWeapon, this, &PlayerSelectWeapon::OnSelectWeapon);
    listening_.Add(StoreSkin::OnCharacterChange, this, &PlayerSelectWeapon::OnSelectWeapon);
}

void PlayerSelectWeapon::OnDisable() { listening_.Clear(); }

}  // namespace game
