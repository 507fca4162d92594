/*
 * Carries a pickup from the place it appeared to the hero and pays it out. OnEnable clears the
 * state and starts the jump, the jump's end sets moveTowardPlayer, and Update then flies it a step
 * each frame until Collect pays and sends it back to its pool. Objects are used again, so OnEnable
 * must reset whatever the last use left behind.
 */
#include "base/Pickup.h"

#include "base/ResourceManager.h"
#include "core/ExtensionMethods.h"
#include "core/FightControl.h"
#include "core/PoolManager.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "platform/loop/Time.h"
#include "platform/random/Random.h"
#include "platform/tween/Tween.h"
#include "store/PacksManager.h"
#include "ui/SoundManager.h"

namespace game {

void CoinBonus::OnEnable() {
    moveTowardPlayer = false;
    collected_ = false;
    player = StaticObjs::instance()->player;
    // Reading the position at the end of the frame lets a place set just after enabling still
    // count.
    ExtensionMethods::WaitEndFrame(*this, [this] {
        eng::Transform& t = transform();
        const eng::Vec3 at = t.position();
        // From x = 4 it lands between 3.5 and 4.5, at height 0 whatever height it appeared at.
        const eng::Vec3 to{at.x + eng::Random::Range(-kSpread, kSpread), 0, at.z + eng::Random::Range(-kSpread, kSpread)};
        eng::Handle<CoinBonus> self(this);
        eng::tween::Jump(t, to, eng::Random::Range(kJumpPowerMin, kJumpPowerMax), 1,
                         eng::Random::Range(kJumpSecondsMin, kJumpSecondsMax))
            .SetEase(eng::tween::Ease::InOutSine)
            .OnComplete([self] {
                if (CoinBonus* c = self.get()) c->moveTowardPlayer = true;
            });
    });
}

void CoinBonus::OnDisable() { moveTowardPlayer = false; }

void CoinBonus::Update() {
    if (!moveTowardPlayer || collected_) return;
    eng::Object* hero = player.get();
    if (!hero) {
        // No hero to fly to: collected where it landed.
        Collect();
        return;
    }
    const eng::Vec3 heroAt = hero->transform().position();
    const eng::Vec3 goal = heroAt + eng::Vec3{0, kAboveHero, 0};
    eng::Transform& t = transform();
    // At speed 5 a frame of 0.02 s moves it 0.1. The last step stops on the goal itself, so the
    // equality test below can succeed.
    const eng::Vec3 next = eng::Vec3::MoveTowards(t.position(), goal, moveSpeed * eng::Time::deltaTime());
    t.SetPosition(next);
    if (eng::Vec3::Distance(next, heroAt) <= kCollectDistance || next == goal) Collect();
}

void CoinBonus::Collect() {
    // The pickup stays active until the end of the frame; the flag keeps it from paying again
    // meanwhile.
    if (collected_) return;
    collected_ = true;
    moveTowardPlayer = false;
    ResourceManager* rm = ResourceManager::instance();
    if (isGem)
        rm->AddGem(1);
    else if (isBlueCoin)
        rm->AddBlueCoin(1);
    else
        rm->AddCoin(1);
    // The first matching case wins. In a bonus level whatever is not a gem counts as a coin, blue
    // coins too. A coin in an ordinary fight needs no case here, as AddCoin has already counted it
    // for the level.
    if (FightControl* fm = StaticObjs::instance()->fightManager.get()) {
        if (fm->isBonusLevel)
            fm->SetBonusLevelUI(isGem ? 0 : 1, isGem ? 1 : 0);
        else if (GameManager::instance()->isEndless)
            fm->SetEndlessLevelUI(isBlueCoin ? 1 : 0, isGem ? 1 : 0);
        else if (isGem && fm->isFight)
            fm->CurrentLvlTotGems += 1;
        else if (isGem)
            PacksManager::instance()->AddToPiggyDeposit(1);  // the last zombie's, after the stop
    }
    SoundManager::instance()->Coin();
    PoolManager* pools = PoolManager::instance();
    // Gem is tested before blue coin, as in the payment, so the object goes to the pool of the
    // kind it paid.
    BulletsPool* pool = isGem ? pools->coinGem.get() : isBlueCoin ? pools->coinBlue.get() : pools->coinCoin.get();
    eng::Handle<eng::Object> self(&gameObject());
    eng::Handle<BulletsPool> home(pool);
    ExtensionMethods::WaitEndFrame(*this, [self, home] {
        // The pickup or its pool may be gone by then, so both are held by handle; without a pool
        // the pickup is just switched off.
        if (!self) return;
        if (BulletsPool* p = home.get())
            p->ReturnToPool(self.get());
        else
            self->SetActive(false);
    });
}

}  // namespace game
