#pragma once
// The stores' designer tables, loaded from data/stores.json when the game (or a test) builds its
// scene: the skin buttons (characters, colours, prices, the VIP character, the packs that grant
// them), the drone weapons with their power per level, and how many adverts each offer of the shop
// and of the pack pop-ups needs.

#include <array>

#include "store/Shop.h"
#include "store/StoreDrone.h"
#include "store/StoreSkin.h"

namespace game {

// Adverts each offer needs (each at least 1).
struct OfferAdverts {
    int vipPack = 1, premiumPack = 1, weaponPack = 1, characterPack = 1;
    std::array<int, Shop::kGemPacks> gemPacks{1, 1, 1, 1, 1, 1};
    int popupVipPack = 1, popupPremiumPack = 1;  // the pop-ups of PacksManager
};

class StoreTables {
public:
    std::array<SkinInfo, StoreSkin::kSkins> skins{};
    std::array<DroneWeaponInfo, kDroneWeaponTypeCount> drone{};
    OfferAdverts adverts;

    // The tables in use. Reading them before they are installed is a fault of the caller:
    // reported as a broken invariant (a debug build stops) and answered with empty tables.
    static const StoreTables& Get();
    static void Install(const StoreTables& tables);
    static bool Installed();
};

}  // namespace game
