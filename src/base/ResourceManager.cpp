#include "base/ResourceManager.h"

#include "combat/FightManager.h"
#include "ui/BrioGameEvents.h"
#include "ui/UiManager.h"

namespace game {

bool ResourceManager::BuyWithCoin(int cost) {
    int balance = CurrentCoin();
    if (balance < cost) {
        BrioGameEvents::instance()->Haptic(HapticKind::Failure);
        return false;
    }
    SetCurrentCoin(balance - cost);
    UiManager::instance()->SetCoins(CurrentCoin());
    return true;
}

void ResourceManager::AddCoin(int w) {
    SetCurrentCoin(CurrentCoin() + w);
    if (isFightStart) currentLevelCoin += w;
    UiManager::instance()->SetCoins(CurrentCoin());
}

void ResourceManager::AddCurrentLevelCoins(int c) {
    if (isFightStart) currentLevelCoin += c;
}

bool ResourceManager::BuyWithGem(int cost) {
    int balance = CurrentGem();
    if (balance < cost) return false;
    SetCurrentGem(balance - cost);
    UiManager::instance()->SetGems(CurrentGem());
    return true;
}

void ResourceManager::AddGem(int s) {
    SetCurrentGem(CurrentGem() + s);
    UiManager::instance()->SetGems(CurrentGem());
}

bool ResourceManager::BuyWithBlueCoin(int cost) {
    int balance = CurrentBlueCoin();
    if (balance < cost) return false;
    SetCurrentBlueCoin(balance - cost);
    UiManager::instance()->SetBlueCoins(CurrentBlueCoin());
    return true;
}

void ResourceManager::AddBlueCoin(int s) {
    SetCurrentBlueCoin(CurrentBlueCoin() + s);
    UiManager::instance()->SetBlueCoins(CurrentBlueCoin());
}

void ResourceManager::ClearResources() {
    SetCurrentGem(0);
    SetCurrentCoin(0);
    SetCurrentBlueCoin(0);
}

void ResourceManager::SetTestResource() {
    if (!isTesting) return;
    SetCurrentCoin(kTestAmount);
    SetCurrentGem(kTestAmount);
    SetCurrentBlueCoin(kTestAmount);
}

void ResourceManager::Start() {
    SetTestResource();
    UiManager* ui = UiManager::instance();
    ui->SetCoins(CurrentCoin());
    ui->SetGems(CurrentGem());
    ui->SetBlueCoins(CurrentBlueCoin());
}

void ResourceManager::OnEnable() {
    FightManager::FightStart.Add(this, &ResourceManager::OnFightStart);
    FightManager::FightEnd.Add(this, &ResourceManager::OnFightEnd);
}

void ResourceManager::OnDisable() {
    FightManager::FightStart.Remove(this, &ResourceManager::OnFightStart);
    FightManager::FightEnd.Remove(this, &ResourceManager::OnFightEnd);
}

void ResourceManager::OnFightStart(bool) {
    currentLevelCoin = 0;
    isFightStart = true;
}

void ResourceManager::OnFightEnd(bool) { isFightStart = false; }

}  // namespace game
