#pragma once
// How the interface shows each currency: the engine's icon shape and the colour it is drawn in
// (gold coins, green gems, blue coins), for any image that stands for a currency.

#include <string_view>

#include "core/PickupKind.h"
#include "platform/math/Math.h"

namespace game {

struct CurrencyIcon {
    std::string_view sprite;
    eng::Color color;
};

constexpr CurrencyIcon IconOf(PickupKind kind) {
    switch (kind) {
        case PickupKind::Gem:
            return {"crystal", eng::Color::Rgb8(40, 200, 120)};
        case PickupKind::BlueCoin:
            return {"disc", eng::Color::Rgb8(80, 160, 255)};
        case PickupKind::Coin:
            break;
    }
    return {"disc", eng::Color::Rgb8(250, 200, 50)};
}

}  // namespace game
