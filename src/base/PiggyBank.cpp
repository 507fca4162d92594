/*
 * Shows the piggy bank's total and pays it out when full. PacksManager takes the deposits and
 * remembers the old total, while the current total is read from the store at each refresh. Refresh
 * gets the bar's position separately, so the bar can start at the old total while the text already
 * shows the new one.
 */
#include "base/PiggyBank.h"

#include <algorithm>

#include "base/ResourceManager.h"
#include "core/ExtensionMethods.h"
#include "core/StaticObjs.h"
#include "platform/Engine.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "store/PacksManager.h"

namespace game {

void PiggyBank::SetGems(int gems) { PacksManager::instance()->AddPiggyBank(gems); }

int PiggyBank::GetOldGems() const { return PacksManager::instance()->GetOldPiggyGems(); }

bool PiggyBank::PanelShown() const {
    const eng::Object* p = panel.get();
    // Without a panel of its own, the component's object decides. A hidden parent counts as not
    // shown.
    return p ? p->activeInHierarchy() : gameObject().activeInHierarchy();
}

void PiggyBank::Refresh(float sliderFrom) {
    const int total = TotGemsPiggy();
    // 299 still shows the filling text and locks the claim button; 300 switches both.
    const bool full = total >= kCapacity;
    if (eng::ui::Text* t = txtTotGems.get()) t->SetText(std::to_string(total) + "/" + std::to_string(kCapacity));
    if (eng::ui::Slider* s = sliderGems.get()) {
        s->minValue = 0;
        s->maxValue = float(kCapacity);
        s->SetValue(sliderFrom);
    }
    if (eng::ui::Button* b = btnClaim.get()) b->interactable = full;
    if (eng::Object* o = txtPiggyBank[0].get()) o->SetActive(!full);
    if (eng::Object* o = txtPiggyBank[1].get()) o->SetActive(full);
}

void PiggyBank::ShowPanel() {
    if (eng::Object* p = panel.get()) p->SetActive(true);
    Refresh(float(TotGemsPiggy()));
}

void PiggyBank::ShowPanelInGame() {
    if (eng::Object* p = panel.get()) p->SetActive(true);
    // With 120 before the level and 145 now, the text reads 145/300 at once and the bar moves from
    // 120 to 145 in 1.27 s.
    Refresh(float(GetOldGems()));
    if (eng::ui::Slider* s = sliderGems.get()) {
        eng::Handle<eng::ui::Slider> h(s);
        // Both callbacks go through a handle, so a slider destroyed during the fill is left alone.
        auto get = [h] { return h ? h->value() : 0.0f; };
        auto set = [h](float v) {
            if (eng::ui::Slider* sl = h.get()) sl->SetValue(v);
        };
        eng::tween::To<float>(get, set, float(TotGemsPiggy()), kFillSeconds)
            .SetEase(eng::tween::Ease::Linear)
            .SetTarget(*s);
    }
}

void PiggyBank::HidePanel() {
    if (eng::Object* p = panel.get()) p->SetActive(false);
}

void PiggyBank::ClaimGems() {
    if (!PanelShown()) return;
    const int total = TotGemsPiggy();
    if (total < kCapacity) return;
    if (RewardControl* r = StaticObjs::instance()->uiReward.get()) r->ShowReward(RewardType::Upgrade, 0);
    {
        // The inner braces end the write group once both balances are set, before the lines below
        // run.
        eng::AtomicWrite group(eng::Prefs::Store());
        keys::TotGemsPiggy.Set(0);
        ResourceManager::instance()->AddGem(total);
    }
    // Otherwise the next in-game panel would start its bar from gems already paid out.
    PacksManager::instance()->oldPiggyGems = 0;
    // The total is read afresh after a second, so a deposit made since the press shows too; the
    // call below empties the panel at once.
    ExtensionMethods::Wait(
        *this, [this] { Refresh(float(TotGemsPiggy())); }, kClaimDelay);
    Refresh(float(TotGemsPiggy()));
}

}  // namespace game
