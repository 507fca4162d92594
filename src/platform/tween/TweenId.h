#pragma once
// What a tween handle holds: the tween's slot in its manager. A class that only keeps a tween to
// ask about or kill later can hold this without the whole tween interface.

#include <cstdint>

namespace eng::tween::detail {

struct TweenId {
    uint32_t index = 0, version = 0, owner = 0;  // owner 0 is never a manager: a default handle is inert
    bool operator==(const TweenId&) const = default;
};

}  // namespace eng::tween::detail
