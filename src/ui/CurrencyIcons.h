#pragma once
// How the interface shows each currency: the engine's icon shape and the colour it is drawn in
// (gold coins, green gems, blue coins), for any image that stands for a currency.

#include <optional>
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

// The interface's widgets name a currency's icon "coin", "gem" or "bluecoin": its look, else none.
constexpr std::optional<CurrencyIcon> CurrencyIconNamed(std::string_view name) {
    if (name == "coin") return IconOf(PickupKind::Coin);
    if (name == "gem") return IconOf(PickupKind::Gem);
    if (name == "bluecoin") return IconOf(PickupKind::BlueCoin);
    return std::nullopt;
}

// Draws `img` as the named sprite; a currency's name becomes its shape, and its colour where the
// caller left the image white.
template <class Image>
void SetIconSprite(Image& img, std::string_view name) {
    const std::optional<CurrencyIcon> currency = CurrencyIconNamed(name);
    img.sprite = std::string(currency ? currency->sprite : name);
    if (currency && img.color() == eng::Color::White()) img.SetColor(currency->color);
}

}  // namespace game
