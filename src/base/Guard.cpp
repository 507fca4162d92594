/*
 * Aims a guard at the target it is handed and sells its level-ups at the spot. The stored level is
 * the one source: the price, the helmet, the level texts and the gun's levels are worked out from
 * it, so a new level shows only after ApplyLevel has run. UpgradeGuard pays, raises the level and
 * goes back through ShowPanel, which fills the panel for the next level or closes it again when
 * the world's maximum is reached.
 */
#include "base/Guard.h"

#include <algorithm>

#include "base/ResourceManager.h"
#include "flow/GameManager.h"
#include "platform/render/Shape.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"
#include "ui/BrioGameEvents.h"
#include "ui/UiManager.h"

namespace game {

namespace {

constexpr float kShrinkSeconds = 0.15f;
constexpr float kPopSeconds = 0.5f;
const eng::Color kRed(1, 0, 0, 1);

}  // namespace

// Climbs at most three parents. With fewer ancestors the name is empty, and guards whose third
// ancestors have the same name share one stored level, so renaming that object in the scene makes
// the guard read another key.
SavedInt Guard::LevelKey() const {
    const eng::Transform* t = &transform();
    for (int i = 0; i < 3 && t; ++i) t = t->parent();
    return keys::CurrentLevelGuard(t ? std::string_view(t->gameObject().name()) : std::string_view());
}

// The clamp also keeps `level - 1` usable as an index: a stored 0 reads as 1 (index 0), a stored 9
// as 6 (index 5).
int Guard::CurrentLevel() const { return std::clamp(LevelKey().Get(), 1, kHelmetLevels); }

// World 1 allows level 2, world 3 level 4, and world 5 and later level 6, which is kHelmetLevels.
// A world below 1 gets 3.
int Guard::MaxLevelFor(int world) {
    if (world < 1) return 3;
    return std::min(world, 5) + 1;
}

// Hiring up from level 2 in world 3 costs 65 × 3 × 2 = 390.
float Guard::CostFor(int world, int level) { return kPriceStep * float(world) * float(level); }

int Guard::GetMaxLevel() const { return MaxLevelFor(GameManager::instance()->CurrentWorld()); }

float Guard::GetCostUpgrade() const { return CostFor(GameManager::instance()->CurrentWorld(), CurrentLevel()); }

// The target is held by handle, so one destroyed later reads as null in Update and the guard just
// stops turning. The gun is told to stop by a call with null.
void Guard::SetTarget(eng::Transform* t) {
    target = t ? eng::Handle<eng::Object>(&t->gameObject()) : eng::Handle<eng::Object>();
    isTarget = t != nullptr;
    if (FiringControl* w = weapons.get()) {
        if (isTarget)
            w->StartShoot();
        else
            w->EndShoot();
    }
}

void Guard::Update() {
    eng::Object* t = isTarget ? target.get() : nullptr;
    if (!t) return;
    const eng::Vec3 aim = t->transform().position();
    eng::Transform& self = transform();
    const eng::Vec3 from = self.position();
    // Dropping the height keeps the guard upright. A target straight above or below leaves a zero
    // vector, which gives no direction to face, so the last rotation stays.
    if (eng::Vec3 flat{aim.x - from.x, 0, aim.z - from.z}; flat.LengthSquared() > 1e-8f)
        self.SetRotation(eng::Quat::LookRotation(flat));
    if (eng::Object* sp = spawnPoint.get()) {
        // At the target's chest, so the shot meets its body.
        eng::Vec3 chest = aim + eng::Vec3{0, 1, 0};
        if ((chest - sp->transform().position()).LengthSquared() > 1e-8f) sp->transform().LookAt(chest);
    }
}

void Guard::ShowUpgradeObjs(bool on) {
    for (auto& h : objUpgrade)
        if (eng::Object* o = h.get()) o->SetActive(on);
}

void Guard::ApplyLevel() {
    const int level = CurrentLevel();
    if (eng::ui::Text* t = txtCurrentLevelGuard.get()) t->SetText(std::to_string(level));
    // With fewer materials than levels the helmet keeps the one it has.
    if (eng::ShapeRenderer* h = helmet.get(); h && size_t(level - 1) < mattHelmet.size())
        h->SetSharedMaterial(mattHelmet[size_t(level - 1)]);
    // The gun's levels are the guard's: they reset with it in a new world instead of piling up.
    if (FiringControl* w = weapons.get()) w->SetLevels(level);
}

void Guard::OnEnable() {
    GameManager::instance()->unlockAreasKeys.Add(LevelKey().key());
    listening_.Add(UiManager::onStoreOpen, this, &Guard::OnStoreOpen);
    ShowUpgradeObjs(!AtMax());
    ApplyLevel();
}

// Undoes the subscription of OnEnable, so a guard that is enabled again does not listen twice.
void Guard::OnDisable() {
    listening_.Clear();
    panelOpen_ = false;
}

void Guard::ShowPanel() {
    ApplyLevel();
    panelOpen_ = true;
    if (eng::Object* p = panelMain.get()) {
        // A shrink from HidePanel may still be running. Left alive, it would go on scaling the
        // panel down and then switch off the panel just opened.
        eng::tween::Kill(p->transform());
        p->transform().SetLocalScale({1, 1, 1});
        p->SetActive(true);
    }
    if (eng::ui::Image* spot = imgSpot.get()) spot->SetColor(colorHighlightSpot);
    const bool atMax = AtMax();
    if (eng::Object* o = panelCoinsObj.get()) o->SetActive(!atMax);
    if (eng::Object* o = maxLevelTxt.get()) o->SetActive(atMax);
    if (eng::ui::Image* p = panelUpgrade.get()) p->SetColor(atMax ? colorMax : colorAvailable);
    if (eng::ui::Text* t = txtCurrentLevel.get()) t->SetText("Level " + std::to_string(CurrentLevel()));
    if (eng::ui::Text* t = txtCost.get()) {
        // Cut to a whole number just as in UpgradeGuard, so the price shown is the price charged.
        const int price = int(GetCostUpgrade());
        t->SetText(std::to_string(price));
        t->SetColor(ResourceManager::instance()->CanBuyWithCoin(price) ? eng::Color::White() : kRed);
    }
    // Runs after the maximum look is set, so the panel shows it while it shrinks. HidePanel also
    // clears panelOpen_, which turns the buy button off.
    if (atMax) {
        HidePanel();
        ShowUpgradeObjs(false);
    }
}

void Guard::HidePanel() {
    // Cleared before the shrink starts, so a press during those 0.15 s buys nothing.
    panelOpen_ = false;
    if (eng::ui::Image* spot = imgSpot.get()) spot->SetColor(colorNormalSpot);
    eng::Object* p = panelMain.get();
    if (!p || !p->activeSelf()) return;
    eng::Handle<eng::Object> h(p);
    eng::tween::Scale(p->transform(), 0.0f, kShrinkSeconds).SetEase(eng::tween::Ease::OutQuint).OnComplete([h] {
        if (eng::Object* o = h.get()) o->SetActive(false);
    });
}

void Guard::UpgradeGuard() {
    if (!panelOpen_ || UiManager::instance()->storeOpen) return;
    if (AtMax()) {
        HidePanel();
        ShowUpgradeObjs(false);
        return;
    }
    // The price is read before the level goes up: in world 2, level 1 pays 130 and the panel then
    // shows 260. On a refusal the level stays as it is.
    if (!ResourceManager::instance()->BuyWithCoin(int(GetCostUpgrade()))) return;
    BrioGameEvents::instance()->Haptic(HapticKind::Selection);
    SetCurrentLevel(CurrentLevel() + 1);
    ApplyLevel();
    eng::Object* model = guardCharacter.get();
    eng::Transform* pop = model ? model->transform().parent() : nullptr;
    pop = pop ? pop->parent() : nullptr;
    // During a pop the local scale is somewhere between zero and full. A second upgrade that took
    // it as the goal would leave the model at the wrong size, so it skips the pop.
    if (pop && !popping_) {
        popping_ = true;
        const eng::Vec3 scale = pop->localScale();
        pop->SetLocalScale({0, 0, 0});
        eng::tween::Scale(*pop, scale, kPopSeconds).SetEase(eng::tween::Ease::OutBack).OnComplete([this] {
            popping_ = false;
        });
    }
    ShowPanel();
}

}  // namespace game
