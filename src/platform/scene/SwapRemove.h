#pragma once
// Lists of owned records that each know their index in the list (the scene's objects, the physics
// and navigation services' records), so one leaves in constant time however many come and go.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

// Takes the record at `i` out of `list`: the last record moves into its place and is told its new
// index through `index`. The order of the others is not kept. Returns the record taken out.
template <class T>
std::unique_ptr<T> SwapRemove(std::vector<std::unique_ptr<T>>& list, size_t i, size_t T::*index) {
    if (i + 1 != list.size()) {
        std::swap(list[i], list.back());
        list[i].get()->*index = i;
    }
    std::unique_ptr<T> out = std::move(list.back());
    list.pop_back();
    return out;
}

}  // namespace eng
