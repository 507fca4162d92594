#pragma once
// The pickups a zombie drops and the pools hold: coins, gems and blue coins.

namespace game {

enum class PickupKind { Coin, Gem, BlueCoin };

}  // namespace game
