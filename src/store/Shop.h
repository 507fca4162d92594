#pragma once
// The shop's stored pack flags, as the rest of the game reads them. The shop's panel, packs and
// prices come with the stores.

#include "core/MonoSingleton.h"
#include "core/SavedKeys.h"

namespace game {

class Shop : public MonoSingleton<Shop> {
public:
    bool IsBuyVIP() const { return keys::IsBuyVIP.Get(); }
    void SetIsBuyVIP(bool v) const { keys::IsBuyVIP.Set(v); }
    bool IsBuyRemoveAds() const { return keys::IsBuyRemoveAds.Get(); }
    std::string_view TypeName() const override { return "Shop"; }
};

}  // namespace game
