// Each currency is shown by an icon the engine draws, and no two currencies look alike.

#include <gtest/gtest.h>

#include "ui/CurrencyIcons.h"

namespace {

TEST(CurrencyIcons, EachCurrencyHasADrawnIconOfItsOwnLook) {
    const game::PickupKind kinds[] = {game::PickupKind::Coin, game::PickupKind::Gem, game::PickupKind::BlueCoin};
    for (size_t i = 0; i < std::size(kinds); ++i) {
        game::CurrencyIcon a = game::IconOf(kinds[i]);
        EXPECT_TRUE(a.sprite == "disc" || a.sprite == "crystal") << a.sprite << " is not an engine icon";
        for (size_t j = i + 1; j < std::size(kinds); ++j) {
            game::CurrencyIcon b = game::IconOf(kinds[j]);
            EXPECT_FALSE(a.sprite == b.sprite && a.color == b.color) << i << " and " << j << " look alike";
        }
    }
}

}  // namespace
