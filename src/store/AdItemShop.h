#pragma once
// The advert counter of an offer paid by watching adverts: how many of the adverts it needs have
// been watched. The count lives only while the scene lives.

#include <functional>
#include <string>

namespace game {

struct AdItemShop {
    int adQuantity = 1;      // adverts needed (designer)
    int currentAdShown = 0;  // watched towards the offer

    // One advert towards the offer. `requestAdvert` shows it and is false when none was ready
    // (nothing changes). True when this advert earned the offer: the count starts again at 0.
    bool AdShow(const std::function<bool()>& requestAdvert);
    // The progress text ("2 / 3"); hidden for an offer of a single advert.
    bool txtAdShown() const { return adQuantity >= 2; }
    std::string txtAd() const { return std::to_string(currentAdShown) + " / " + std::to_string(adQuantity); }
};

}  // namespace game
