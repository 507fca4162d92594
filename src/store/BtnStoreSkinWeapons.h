#pragma once
// A button of the weapon store's grid, on the same object as its WeaponInfo: its plate, icon,
// golden badge, padlock, price tag and level stars; the selection frame; and the action popup that
// opens on it with the unlock, upgrade, golden and equip buttons. It plays the shake of a press on
// a hidden weapon and the punch of an opened popup. Missing widgets are skipped, so the logic runs
// without a screen.

#include <array>
#include <string>

#include "platform/events/Event.h"
#include "platform/math/Math.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Object.h"
#include "platform/tween/Tween.h"
#include "store/InfoBoxWeapons.h"

namespace eng::ui {
class Canvas;
class Image;
}  // namespace eng::ui

namespace game {

class WeaponInfo;

// The store a button belongs to.
enum class BtnType { StoreWeapon = 0, StoreSkin = 1, StoreDrone = 2 };

class BtnStoreSkinWeapons : public eng::Component {
public:
    static constexpr float kShakeDistance = 35;
    static constexpr float kShakeDuration = 0.075f;
    static constexpr int kShakeLoops = 4;
    static constexpr float kPunchDuration = 0.225f;
    static constexpr int kPunchVibrato = 5;
    static constexpr float kPunchElasticity = 0.35f;
    static constexpr float kTweenClearDelay = 0.1f;
    inline static const eng::Color kIconLocked{0.5f, 0.5f, 0.5f, 1};

    // ---- set in the scene ----
    int rowId = 0, colId = 0, btnId = 0;
    BtnType btnType = BtnType::StoreWeapon;
    LevelStars stars;
    eng::Handle<eng::Object> face;  // what the shake and the punch move; the button itself when none
    eng::Handle<eng::ui::Image> imgBtn, imgBtnIcon, imgGolden;  // imgGolden: the icon's badge
    eng::Handle<eng::Object> selectImg, iconUnlock, iconUnVisible;
    eng::Color btnColorNormal = eng::Color::White(), btnColorUnVisible{0.35f, 0.35f, 0.4f, 1};
    eng::Handle<eng::ui::Text> txtCostUnlock;
    eng::Handle<eng::Object> priceTag;  // txtCostUnlock's parent
    eng::Handle<eng::ui::Canvas> canvasPopup, canvasBtn;
    int sortingBase = 0;  // added to the layers' sorting orders (the screen's own layer)
    eng::Handle<eng::Object> panelEquip;
    eng::Handle<eng::ui::Text> txtBtnUnlockCost, txtBtnUpgradeCost, txtBtnGoldenCost;
    eng::Handle<eng::Object> btnUnlock, btnUpgrade, btnGolden, btnEquip;
    std::array<eng::Handle<eng::Object>, 3> panelBgs;

    // ---- run-time state ----
    eng::tween::Tween twShakeInvisible, twScaleBtn;
    bool isOpenPanel = false;
    bool popupEquipped = false;      // the open popup was opened for the equipped weapon
    bool upgradePriceShort = false;  // the popup's upgrade price shows red
    int shakes = 0, punches = 0;     // feedback played since the scene loaded

    // A weapon was upgraded, or unlocked, in the store (or unlocked for a weapon place).
    static inline eng::Event<> OnUpgradeWeapon;
    static inline eng::Event<> OnUnlockWeapon;

    WeaponInfo* Info() const;

    void ShowBtn();
    void SetAndShowStars(LevelStars& s) const;
    void Select(InfoBoxWeapons& box);
    void UnSelect();
    void SetAndShowWeaponInfoBox(InfoBoxWeapons& box) const;
    void OpenEquipPanel(bool isEquip);
    void HidePanel();

    // ---- the popup's buttons; each returns "" when it acted, else why it did nothing ----
    std::string BtnUnlock();
    std::string BtnUpgrade();
    std::string BtnGolden();
    std::string BtnEquip();

    // Unlock on behalf of a weapon place: a VIP weapon for an advert, any other for its gems.
    bool UnlockWeapon();
    // The steps after a paid unlock or upgrade: equip, mark, refresh, reopen the popup equipped.
    void UnlockWeapon(const WeaponInfo& w);
    void Upgrad(const WeaponInfo& w);

    void ShakeErrorInVisible();
    void ScaleBtn();

    void Start() override;
    void OnEnable() override;
    std::string_view TypeName() const override { return "BtnStoreSkinWeapons"; }

private:
    // The popup's buttons act only while this popup is open on a visible weapon of a shown store.
    std::string PopupRefusal() const;
    void AfterAction(const WeaponInfo& w);
    bool twShakeClearing_ = false, twScaleClearing_ = false;  // a handle's clearing is due
};

}  // namespace game
