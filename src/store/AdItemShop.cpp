/*
 * Counts confirmed adverts until `adQuantity` is reached: with 3 needed, successive calls give
 * false, false, true.
 */
#include "store/AdItemShop.h"

namespace game {

bool AdItemShop::AdShow(const std::function<bool()>& requestAdvert) {
    if (!requestAdvert || !requestAdvert()) return false;
    ++currentAdShown;
    if (adQuantity < 2 || currentAdShown >= adQuantity) {
        currentAdShown = 0;
        return true;
    }
    return false;
}

}  // namespace game
