#include "base/Pickup.h"

#include "base/ResourceManager.h"
#include "core/ExtensionMethods.h"
#include "core/FightControl.h"
#include "core/PoolManager.h"
#include "core/StaticObjs.h"
#include "flow/GameManager.h"
#include "store/PacksManager.h"

namespace game {

void CoinBonus::OnEnable() {
    moveTowardPlayer = false;
    player = StaticObjs::instance()->player;
    ExtensionMethods::Wait(
        *this, [this] { Collect(); }, kCollectDelay);
}

void CoinBonus::Collect() {
    ResourceManager* rm = ResourceManager::instance();
    if (isGem)
        rm->AddGem(1);
    else if (isBlueCoin)
        rm->AddBlueCoin(1);
    else
        rm->AddCoin(1);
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
    PoolManager* pools = PoolManager::instance();
    BulletsPool* pool = isGem ? pools->coinGem.get() : isBlueCoin ? pools->coinBlue.get() : pools->coinCoin.get();
    eng::Handle<eng::Object> self(&gameObject());
    eng::Handle<BulletsPool> home(pool);
    ExtensionMethods::WaitEndFrame(*this, [self, home] {
        if (!self) return;
        if (BulletsPool* p = home.get())
            p->ReturnToPool(self.get());
        else
            self->SetActive(false);
    });
}

}  // namespace game
