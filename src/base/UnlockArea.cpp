/*
 * Sells areas of the base for coins and keeps the cost left in the save as it falls. OnEnable
 * loads the saved state, Start fixes the cost that the pay rate and the bar are measured from, and
 * StartBuilding either opens a pop-up panel or runs BuildingArea, which moves coins through
 * PayCoins frame by frame until the cost is gone. Each completed purchase ends in Build, which
 * saves the built flag and lets SetLockUnlockStateObjs switch the objects by it. costBuild mirrors
 * the saved cost left, and routine_ holds the running payment.
 */
#include "base/UnlockArea.h"

#include <algorithm>

#include "base/ChestBonusManager.h"
#include "base/ResourceManager.h"
#include "core/ExtensionMethods.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/random/Random.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"
#include "ui/BrioGameEvents.h"
#include "ui/SoundManager.h"
#include "ui/Tutorial.h"
#include "ui/UiManager.h"

namespace game {

namespace {

constexpr float kHideNextDelay = 0.25f;
constexpr float kPopSeconds = 0.25f;
constexpr float kPopJumpPower = 2;
constexpr float kPopJumpSeconds = 0.3f;
constexpr float kPopSettle = 0.31f;
constexpr float kCoinGrow = 0.21f;
constexpr float kCoinJumpPower = 5;
constexpr float kCoinJumpSeconds = 0.5f;
constexpr float kCoinSpread = 0.7f;
constexpr float kCoinSpinSeconds = 0.35f;
constexpr float kChestDelay = 1;

void ShowAll(const std::vector<eng::Handle<eng::Object>>& objs, bool on) { ExtensionMethods::SetActiveAll(objs, on); }

}  // namespace

// A cost of 6000 gives 100 coins a frame; 30 divides to 0 and is raised to 1, so payment still
// advances; 60000000 would give 1000000 and is cut to 250000.
int UnlockArea::CoinsPerFrame(int startCost) { return std::clamp(startCost / kFramesOfPayment, 1, kMaxCoinsPerFrame); }

// With 25 left of 100 the bar stands at 0.75. A start cost of nothing counts as full, which also
// avoids dividing by zero.
float UnlockArea::FillFor(int remaining, int startCost) {
    if (startCost <= 0) return 1;
    return std::clamp(1.0f - float(remaining) / float(startCost), 0.0f, 1.0f);
}

// Blocks that no longer exist are skipped, and an empty list counts as shown.
bool UnlockArea::NextBlocksShown() const {
    for (const auto& b : nextBlocks)
        if (const eng::Object* o = b.get(); o && !o->activeSelf()) return false;
    return true;
}

void UnlockArea::Awake() {
    // Has to happen before OnEnable, which may overwrite costBuild with the saved cost left.
    if (designCost == 0) designCost = costBuild;
}

void UnlockArea::OnEnable() {
    GameManager* gm = GameManager::instance();
    gm->unlockAreasKeys.Add(keys::Built(gameObject().name()).key());
    gm->unlockAreasKeys.Add(keys::BuiltCost(gameObject().name()).key());
    // -1 means nothing was stored yet. The state is set before the cost is saved, because
    // SetLockUnlockStateObjs uses that same -1 to recognise a first run.
    if (buildCostCurrent() == -1) {
        SetLockUnlockStateObjs();
        SetBuildCostCurrent(costBuild);
    } else {
        costBuild = buildCostCurrent();
        SetLockUnlockStateObjs();
    }
}

void UnlockArea::OnDisable() {
    // The routine stops with the object; every coin it paid is already saved with the cost left.
    isBuilding = false;
    routine_ = 0;
}

void UnlockArea::Start() {
    // costBuild may already be a saved remainder: with 400 left to pay, the pay rate is worked out
    // from 400, giving 6 coins a frame.
    startBuildCost = costBuild;
    ShowCost(costBuild);
}

void UnlockArea::ShowCost(int cost) {
    if (eng::ui::Text* t = txtCost.get()) t->SetText(std::to_string(cost));
    if (eng::ui::Text* t = txtCostPopUp.get()) t->SetText(std::to_string(cost));
}

void UnlockArea::SetLockUnlockStateObjs() {
    // Drops a hide still waiting from an earlier call, so at most one is pending and hideNext_
    // names it.
    if (hideNext_) {
        StopCoroutine(hideNext_);
        hideNext_ = 0;
    }
    if (isBuilt()) {
        ShowAll(lockStateObjs, false);
        ShowAll(buildObjs, false);
        ShowAll(unLockStateObjs, true);
        ShowAll(nextBlocks, true);
        if (eng::Object* p = popUpPanel.get()) p->SetActive(false);
        return;
    }
    ShowAll(unLockStateObjs, false);
    ShowAll(lockStateObjs, true);
    ShowAll(buildObjs, true);
    // The area may be built during this short wait, so the callback checks again before hiding
    // blocks that Build has just revealed.
    hideNext_ = ExtensionMethods::Wait(
        *this,
        [this] {
            hideNext_ = 0;
            if (!isBuilt()) ShowAll(nextBlocks, false);
        },
        kHideNextDelay);
    if (eng::Object* p = popUpPanel.get()) p->SetActive(false);
    // Switching the object off also ends the set-up here; OnEnable still stores the first cost
    // afterwards.
    if (GameManager::instance()->IsNewWorld && defaultRoomId == 0) {
        gameObject().SetActive(false);
        return;
    }
    // On a first run before Start, startBuildCost is still 0 and nothing is saved. Going on would
    // replace the designer's costBuild with that 0.
    if (isPopUpUnlock || (startBuildCost == 0 && buildCostCurrent() == -1)) return;
    int saved = buildCostCurrent();
    costBuild = saved >= 0 ? saved : startBuildCost;
    ShowCost(costBuild);
    if (eng::ui::Image* fill = imgFill.get()) fill->SetFillAmount(FillFor(costBuild, startBuildCost));
}

void UnlockArea::StartBuilding(eng::Transform& p) {
    if (isBuilt()) return;
    // Remembered for FlyCoin, which launches its coins from the hero's position.
    player = &p.gameObject();
    ResourceManager* rm = ResourceManager::instance();
    // Stepping on a pop-up area's spot spends nothing unless it is the drone chest, which is
    // bought at once. For the rest only the panel opens, with the price in red when the balance is
    // too small.
    if (isPopUpUnlock) {
        if (isChestDrone) {
            BtnPopUPBuild();
            return;
        }
        if (eng::ui::Text* t = txtCostPopUp.get())
            t->SetColor(rm->CanBuyWithCoin(costBuild) ? eng::Color::White() : eng::Color(1, 0, 0, 1));
        if (eng::Object* panel = popUpPanel.get()) panel->SetActive(true);
            return;
    }
    // A cost of nothing (a designer slip or an edited save) builds at once.
    if (costBuild <= 0) {
        SetBuildCostCurrent(0);
        Build();
        return;
    }
    // With an empty balance no routine starts, so the failure pulse that ends a payment run dry is
    // not played either.
    if (rm->CurrentCoin() <= 0) return;
    GameManager* gm = GameManager::instance();
    // Blocks only the gradual payment; pop-up areas and areas with no cost have been dealt with
    // above.
    if (gm->CurrentWorld() == 1 && gm->CurrentLevelTotal() == 1) return;
    // One routine per area: stepping back on while the last one winds down replaces it.
    if (routine_) StopCoroutine(routine_);
    // Set before the routine starts, because BuildingArea's loops run only while it is true.
    isBuilding = true;
    routine_ = StartCoroutine(BuildingArea());
}

void UnlockArea::CancelBuilding() {
    if (isPopUpUnlock) {
        if (eng::Object* panel = popUpPanel.get()) panel->SetActive(false);
        return;
    }
    isBuilding = false;
    // Any value from kWindowSeconds (3) up also ends the inner payment loop.
    counter = 17;
    if (routine_) {
        StopCoroutine(routine_);
        routine_ = 0;
    }
    if (!isBuilt()) SetBuildCostCurrent(costBuild);
    eng::Log::Info("St");
}

bool UnlockArea::PopUpShown() const {
    const eng::Object* panel = popUpPanel.get();
    return panel && panel->activeInHierarchy();
}

int UnlockArea::PayCoins(int n) {
    // The coins and the cost they pay reach the disk together or not at all.
    ResourceManager* rm = ResourceManager::instance();
    // Asked for 100 with 40 coins in the balance and 250 left to pay, it takes 40 and leaves 210.
    const int k = std::min({n, rm->CurrentCoin(), costBuild});
    if (k <= 0) return 0;
    // The group lives until the function returns, so it spans both the balance write in
    // BuyWithCoin and the cost write below. Moving either one out would break the pairing.
    eng::AtomicWrite group(eng::Prefs::Store());
    if (!rm->BuyWithCoin(k)) return 0;
    costBuild -= k;
    SetBuildCostCurrent(costBuild);
    return k;
}

// Pays until the area is built, the balance runs dry or isBuilding is cleared. The outer loop only
// opens a new window every three seconds of game time, which resets the limit on flying coins; the
// payment itself carries on across windows.
eng::Routine UnlockArea::BuildingArea() {
    while (isBuilding) {
        counter = 0;
        coinsFlown = 0;
        while (isBuilding && counter < kWindowSeconds) {
            counter += eng::Time::deltaTime();
            if (costBuild <= 0) {
                Build();
                routine_ = 0;
                co_return;
            }
            // Up to a start cost of 60 one coin is paid every second frame, so 60 coins take about
            // 120 frames. Above that there is a payment each frame: 6000 goes at 100 a frame, in
            // about 60 frames.
            const bool slow = startBuildCost <= kFramesOfPayment;
            // A frame's coins are one saved group, however many: the balance and the cost left move
            // together, and a fast payment costs one write a frame instead of one a coin.
            const int n = slow ? 1 : CoinsPerFrame(startBuildCost);
            const int paid = PayCoins(n);
            if (paid > 0) {
                ShowCost(costBuild);
                // Past the limit coins are still paid, they just no longer fly.
                if (coinsFlown < kMaxFlyingCoinsPerWindow) {
                    ++coinsFlown;
                    FlyCoin();
                }
                if (eng::ui::Image* fill = imgFill.get()) fill->SetFillAmount(FillFor(costBuild, startBuildCost));
                if (costBuild <= 0) {
                    Build();
                    routine_ = 0;
                    co_return;
                }
            }
            // A last payment smaller than n has already returned through Build, so a shortfall
            // here means that the balance is empty.
            if (paid < n) {
                // Ran dry: the refused coin plays the failure pulse; what was paid stays saved.
                ResourceManager::instance()->BuyWithCoin(1);
                isBuilding = false;
                routine_ = 0;
                co_return;
            }
            if (slow) co_await eng::NextFrame();
            co_await eng::NextFrame();
        }
    }
    routine_ = 0;
}

// Only for show, since the coins are already paid. The coin is placed under the landing point's
// parent, so the landing point's local position and scale can serve as its targets.
void UnlockArea::FlyCoin() {
    eng::Object* landing = coinObj.get();
    eng::Object* hero = player.get();
    if (!landing || !hero || !coinTemplate) return;
    eng::Transform& lt = landing->transform();
    eng::Object& coin =
        gameObject().scene().Instantiate(coinTemplate, hero->transform().position(), lt.rotation(), lt.parent());
    eng::Transform& ct = coin.transform();
    ct.SetLocalScale({0, 0, 0});
    coin.SetActive(true);
    eng::tween::Scale(ct, lt.localScale(), kCoinGrow).SetEase(eng::tween::Ease::OutQuint);
    eng::Vec3 to = lt.localPosition() + eng::Vec3{eng::Random::Range(-kCoinSpread, kCoinSpread), 0,
                                                  eng::Random::Range(-kCoinSpread, kCoinSpread)};
    eng::Handle<eng::Object> self(&coin);
    // The coin is held by handle in case it is removed in mid-flight. After landing it stays for
    // one to two seconds.
    eng::tween::LocalJump(ct, to, kCoinJumpPower, 1, kCoinJumpSeconds).OnComplete([self] {
        if (eng::Object* c = self.get()) c->scene().Destroy(c, eng::Random::Range(1.0f, 2.0f));
    });
    ct.SetLocalEulerAngles({0, 0, 90});
    // Three added half turns make 540 degrees in 1.05 seconds. That outlasts the half-second jump
    // but ends before the coin is destroyed.
    eng::tween::LocalRotate(ct, {0, 180, 0}, kCoinSpinSeconds, eng::tween::RotateMode::LocalAxisAdd)
        .SetLoops(3, eng::tween::LoopType::Incremental)
        .SetEase(eng::tween::Ease::Linear);
}

void UnlockArea::BtnPopUPBuild() {
    if (isBuilt()) return;
    // The drone chest has no panel; every other pop-up area is bought only from its shown panel.
    if (!isChestDrone && !PopUpShown()) return;
    // The whole cost is taken at once, and if the balance is too small nothing is built. The
    // purchase is complete before any advert below, so an advert that is not ready does not undo
    // it.
    if (!ResourceManager::instance()->BuyWithCoin(costBuild)) return;
    Build();
    if (isTank) {
        // The tank area's offer: its advert, then the tank a second later.
        if (RewardControl* r = StaticObjs::instance()->uiReward.get()) r->ShowReward(RewardType::Upgrade, 0);
        ExtensionMethods::Wait(
            *this, [] { GameManager::instance()->TankSelect(); }, 1);
    } else if (isChestDrone) {
        ChestBonusManager::instance()->OpenChest(true);
    } else if (isChest) {
        if (RewardControl* r = StaticObjs::instance()->uiReward.get()) r->ShowReward(RewardType::Upgrade, 0);
        // The wait belongs to the chest manager, so it does not depend on this area staying
        // active.
        ExtensionMethods::Wait(
            *ChestBonusManager::instance(), [] { ChestBonusManager::instance()->OpenChest(false); }, kChestDelay);
    }
}

void UnlockArea::PopIn(eng::Object& o) {
    eng::Transform& t = o.transform();
    // Read before the scale is zeroed, as these are the values the object returns to. Call this
    // only on an object at rest, or a half-grown scale would become its final one.
    const eng::Vec3 scale = t.localScale(), position = t.localPosition();
    t.SetLocalScale({0, 0, 0});
    eng::tween::Scale(t, scale, kPopSeconds).SetEase(eng::tween::Ease::OutBack);
    eng::tween::LocalJump(t, position, kPopJumpPower, 1, kPopJumpSeconds);
    eng::Handle<eng::Object> h(&o);
    // At 0.31 seconds both tweens (0.25 and 0.3) are over, and the exact scale and position are
    // written back.
    ExtensionMethods::Wait(
        *this,
        [h, scale, position] {
            if (eng::Object* obj = h.get()) {
                obj->transform().SetLocalScale(scale);
                obj->transform().SetLocalPosition(position);
            }
        },
        kPopSettle);
}

void UnlockArea::Build() {
    // Saved first, because SetLockUnlockStateObjs reads this flag to choose the built branch,
    // which also activates the next blocks that are popped in below.
    SetIsBuilt(true);
    isBuilding = false;
    if (routine_) {
        // Build() may run inside the routine itself; it ends right after.
        routine_ = 0;
    }
    SetLockUnlockStateObjs();
    PopIn(gameObject());
    for (auto& b : nextBlocks)
        if (eng::Object* o = b.get()) PopIn(*o);
    if (isTutorialBuild) Tutorial::instance()->FinishTutorial_3_Build();
    BrioGameEvents::instance()->Haptic(HapticKind::Success);
    // Chests and pop-up areas do not count as rooms, so listeners hear only of areas paid for on
    // the spot.
    if (!isPopUpUnlock && !isChest) OnUnlockRoom.Raise();
    SoundManager::instance()->Unlock();
}

}  // namespace game
