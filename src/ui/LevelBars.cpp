/*
 * Shows the player's place in the game with two bars: a strip of level dots and world icons
 * between fights, and a filling bar during one. LevelBars changes one for the other through a
 * single tween, so a new swap first kills the running one. Each bar refreshes itself when enabled
 * from the saved level counters and the callbacks in UiManager's links, and falls back to defaults
 * while the manager or a callback is missing.
 */
#include "ui/LevelBars.h"

#include <algorithm>

#include "core/ExtensionMethods.h"
#include "core/SavedKeys.h"
#include "core/StaticObjs.h"
#include "ui/UiManager.h"
#include "platform/ui/Widgets.h"

namespace game {

using eng::tween::Ease;

// ---------------------------------------------------------------- the in-fight bar

void LevelBarAction::LevelProgress(float p) {
    // The tween outlives this call, so its callbacks hold a handle and test it each time, in case
    // the image is destroyed meanwhile.
    eng::ui::Image* fill = imgLevelFill.get();
    if (!fill) return;
    eng::Handle<eng::ui::Image> ref = fill;
    eng::tween::FillAmount([ref] { return ref ? ref->fillAmount() : 0.0f; },
                           [ref](float f) {
                               if (ref) ref->SetFillAmount(f);
                           },
                           p, 0.1f)
        .SetEase(Ease::Linear)
        .SetTarget(*fill);
}

void LevelBarAction::OnEnable() {
    // The interface is built around its bars, so UiManager may not exist yet.
    float progress = 0;
    if (UiManager::Exists() && UiManager::instance()->links.levelProgress)
        progress = UiManager::instance()->links.levelProgress();
    if (imgLevelFill) imgLevelFill->SetFillAmount(FillOnShow(progress));
    int total = keys::CurrentLevelTotal.Get();
    if (txtCurrentLevel) txtCurrentLevel->SetText(std::to_string(total));
    if (txtNextLevel) txtNextLevel->SetText(std::to_string(total + 1));
}

// ---------------------------------------------------------------- the world strip

float LevelBarNormal::StripX(int world, int level) {
    // Past level 5 in later worlds each level moves the strip 18 units further left: level 6 gives
    // -55, level 15 gives -217, and higher levels stay at -217.
    if (world > 1 && level > 5) return 53.0f - 18.0f * float(std::min(level, 15));
    if (world == 1 && level == 10) return 3;
    return 9;
}

int LevelBarNormal::NextWorldIconIndex(int worldIndex, bool isDebug) {
    if (worldIndex > 4 && isDebug) return 1;
    // World indexes count from 1 and icons from 0, so the index itself already points at the
    // following world: world 2 gives icon 2, the third in the list. From 5 on a fixed icon stands
    // in.
    return worldIndex < 5 ? worldIndex : 3;
}

// An index up to 1 gives 10 levels, 2 to 4 give 20, and 5 or more give 30.
int LevelBarNormal::LevelsOfMap(int worldIndex) { return worldIndex <= 1 ? 10 : worldIndex >= 5 ? 30 : 20; }

void LevelBarNormal::NewLevelStart() {
    const int world = keys::CurrentWorld.Get(), L = keys::CurrentLevel.Get();
    // Back to the resting place first, because the strip is moved below only for the levels that
    // need another one.
    if (panelImgsLvl) panelImgsLvl->transform().SetLocalPosition({9, 0, 0});
    int map = 1;
    if (UiManager::Exists() && UiManager::instance()->links.worldIndex) map = UiManager::instance()->links.worldIndex();
    const int levels = LevelsOfMap(map);
    for (size_t k = 0; k < allLevelImgs.size(); ++k) {
        eng::ui::Image* dot = allLevelImgs[k].get();
        if (!dot) continue;
        int i = int(k);
        // One dot per level of this world.
        dot->gameObject().SetActive(i < levels);
        // L counts from 1 and i from 0: at level 3, dot 2 is the current one and about 1.31 times
        // larger, dots 0 and 1 take colorNonSelected, and later dots take colorLevelNext.
        float scale = i == L - 1 ? 0.17f : 0.13f;
        dot->transform().SetLocalScale({scale / 0.13f, scale / 0.13f, 1});
        dot->SetColor(i == L - 1 ? colorSelected : i > L - 1 ? colorLevelNext : colorNonSelected);
    }
    if (panelImgsLvl && ((world > 1 && L > 5) || (world == 1 && L == 10)))
        panelImgsLvl->transform().SetLocalPosition({StripX(world, L), 0, 0});
    if (txtLevelNo) txtLevelNo->SetText("Level " + std::to_string(keys::CurrentLevelTotal.Get()));
    ExtensionMethods::Wait(
        *this, [this] { SetWorldIcon(); }, 0.5f);
}

void LevelBarNormal::SetWorldIcon() {
    if (!UiManager::Exists()) return;
    const UiManager::Links& links = UiManager::instance()->links;
    int i = links.worldIndex ? links.worldIndex() : 1;
    bool isDebug = links.isDebug && links.isDebug();
    // Must come before the clamp below: with no icons its upper bound would be -1, less than its
    // lower bound.
    if (worldIcons.empty()) return;
    auto icon = [&](int index) { return worldIcons[size_t(std::clamp(index, 0, int(worldIcons.size()) - 1))]; };
    if (currWorldIcon) currWorldIcon->SetSprite(icon(i - 1));
    if (nextWorldIcon) nextWorldIcon->SetSprite(icon(NextWorldIconIndex(i, isDebug)));
}

void LevelBarNormal::OnEnable() {
    NewLevelStart();
    ExtensionMethods::Wait(
        *this, [this] { SetWorldIcon(); }, 0.5f);
    UiManager::worldFinished.Add(this, &LevelBarNormal::OnWorldFinish);
}

void LevelBarNormal::OnDisable() { UiManager::worldFinished.Remove(this, &LevelBarNormal::OnWorldFinish); }

void LevelBarNormal::OnWorldFinish(int) {
    ExtensionMethods::Wait(
        *this, [this] { SetWorldIcon(); }, 0.5f);
}

// ---------------------------------------------------------------- the swap

void LevelBars::Start() {
    if (barAction && !levelProgressBar) levelProgressBar = barAction->GetComponent<LevelBarAction>();
}

namespace {
// Scales `from` to nothing, then shows `to` in its place.
eng::tween::Tween Swap(eng::Object* from, eng::Object* to) {
    if (!from) {
        if (to) to->SetActive(true);
        return {};
    }
    eng::Handle<eng::Object> a = from, b = to;
    return eng::tween::Scale(from->transform(), 0.0f, 0.25f).SetEase(Ease::OutQuint).OnComplete([a, b] {
        if (b) {
            // A swap killed midway can leave this bar partly shrunk, so its full size is restored
            // before it shows.
            b->transform().SetLocalScale({1, 1, 1});
            b->SetActive(true);
        }
        if (a) {
            a->SetActive(false);
            a->transform().SetLocalScale({1, 1, 1});
        }
    });
}
}  // namespace

void LevelBars::StartAction() {
    swap_.Kill();
    swap_ = Swap(barNormal.get(), barAction.get());
}

void LevelBars::EndAction() {
    swap_.Kill();
    swap_ = Swap(barAction.get(), barNormal.get());
}

void LevelBars::HideAll() {
    // A swap still running would switch a bar on again when it completes.
    swap_.Kill();
    for (auto* o : {barNormal.get(), barAction.get()})
        if (o) {
            o->SetActive(false);
            o->transform().SetLocalScale({1, 1, 1});
        }
}

void LevelBars::ShowAll() {
    for (auto* o : {barNormal.get(), barAction.get()})
        if (o) o->SetActive(true);
}

void LevelBars::LevelProgress(float p) {
    if (LevelBarAction* bar = levelProgressBar.get()) bar->LevelProgress(p);
}

bool LevelBars::InAction() const {
    // A swap changes the active flags only once the old bar has shrunk, so for 0.25 s after
    // StartAction or EndAction this still gives the earlier answer.
    return barAction && barAction->activeSelf() && !(barNormal && barNormal->activeSelf());
}

}  // namespace game
