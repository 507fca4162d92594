/*
 * Keeps coins, gems and blue coins through one pair of helpers: Spend takes and Earn adds, and
 * both write the stored balance and then show it through the interface method they are given.
 * Coins added by AddCoin during a fight also go into currentLevelCoin, a tally that the fight
 * events open and close.
 */
#include "base/ResourceManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/FightControl.h"
#include "flow/GameManager.h"
#include "ui/BrioGameEvents.h"
#include "ui/UiManager.h"

namespace game {

namespace {

using ShowBalance = void (UiManager::*)(int);

// Takes `cost` from the balance stored under `key` and shows what is left; false, with nothing
// taken, when the balance is short.
bool Spend(const SavedInt& key, int cost, ShowBalance show) {
    int balance = key.Get();
    // Checked before the write, so a purchase cannot push the balance below zero: 100 pays a cost
    // of 100 and leaves 0, while 99 is refused untouched.
    if (balance < cost) return false;
    key.Set(balance - cost);
    (UiManager::instance()->*show)(key.Get());
    return true;
}

// Adds `amount` to the balance stored under `key` and shows the new balance. A balance stays within
// the stored integer's range: past its largest value it stays there instead of wrapping negative.
void Earn(const SavedInt& key, int amount, ShowBalance show) {
    // Summed in 64 bits because the 32-bit sum could overflow before the clamp sees it: 2147483600
    // + 100 gives 2147483700, stored as 2147483647.
    const int64_t sum = int64_t(key.Get()) + amount;
    key.Set(
        int32_t(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
    (UiManager::instance()->*show)(key.Get());
}

}  // namespace

// A refusal gives a failure haptic here; the gem and blue coin purchases just return false.
bool ResourceManager::BuyWithCoin(int cost) {
    if (Spend(keys::CurrentCoin, cost, &UiManager::SetCoins)) return true;
    BrioGameEvents::instance()->Haptic(HapticKind::Failure);
    return false;
}

// The tally and the balance are separate: outside a fight the coins still reach the balance, but
// the tally ignores them.
void ResourceManager::AddCoin(int w) {
    AddCurrentLevelCoins(w);
    Earn(keys::CurrentCoin, w, &UiManager::SetCoins);
}

// Pays the same balance as AddCoin but leaves the level's tally alone, so a reward is not counted
// as coins earned in the fight.
void ResourceManager::AddRewardCoin(int w) { Earn(keys::CurrentCoin, w, &UiManager::SetCoins); }

void ResourceManager::AddCurrentLevelCoins(int c) {
    if (isFightStart)
        currentLevelCoin = int(std::clamp<int64_t>(int64_t(currentLevelCoin) + c, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

bool ResourceManager::BuyWithGem(int cost) { return Spend(keys::CurrentGem, cost, &UiManager::SetGems); }

void ResourceManager::AddGem(int s) { Earn(keys::CurrentGem, s, &UiManager::SetGems); }

bool ResourceManager::BuyWithBlueCoin(int cost) { return Spend(keys::CurrentBlueCoin, cost, &UiManager::SetBlueCoins); }

void ResourceManager::AddBlueCoin(int s) { Earn(keys::CurrentBlueCoin, s, &UiManager::SetBlueCoins); }

void ResourceManager::ClearResources() {
    SetCurrentGem(0);
    SetCurrentCoin(0);
    SetCurrentBlueCoin(0);
}

void ResourceManager::SetTestResource() {
    // Reached from Start and from the OnTestResources event, so the flag is checked here for both.
    if (!isTesting) return;
    SetCurrentCoin(kTestAmount);
    SetCurrentGem(kTestAmount);
    SetCurrentBlueCoin(kTestAmount);
}

void ResourceManager::Start() {
    // Comes before the balances are shown, so the interface starts with the test amounts when
    // testing is on.
    SetTestResource();
    UiManager* ui = UiManager::instance();
    ui->SetCoins(CurrentCoin());
    ui->SetGems(CurrentGem());
    ui->SetBlueCoins(CurrentBlueCoin());
}

void ResourceManager::OnEnable() {
    Use();
    listening_.Add(FightControl::FightStart, this, &ResourceManager::OnFightStart);
    listening_.Add(FightControl::FightEnd, this, &ResourceManager::OnFightEnd);
    listening_.Add(GameManager::OnTestResources, this, &ResourceManager::SetTestResource);
}

void ResourceManager::OnDisable() {
    Leave();
    listening_.Clear();
}

void ResourceManager::OnDestroy() { Leave(); }

void ResourceManager::OnFightStart(bool) {
    // Reset at the start and not at the end, so the level's coins can still be read after the
    // fight is over.
    currentLevelCoin = 0;
    isFightStart = true;
}

void ResourceManager::OnFightEnd(bool) { isFightStart = false; }

}  // namespace game
