#include "core/Invariant.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/log/Log.h"

namespace game {

namespace {

void StopInDebug([[maybe_unused]] std::string_view line) {
#ifndef NDEBUG
    std::fprintf(stderr, "broken invariant: %.*s\n", int(line.size()), line.data());
    std::abort();
#endif
}

InvariantHandler& Handler() {
    static InvariantHandler h = &StopInDebug;
    return h;
}

// The message of the exception being handled.
std::string WhatIsHandled() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}

}  // namespace

InvariantHandler SetInvariantHandler(InvariantHandler handler) noexcept {
    InvariantHandler previous = Handler();
    Handler() = handler ? handler : &StopInDebug;
    return previous;
}

void Broken(std::string_view where, std::string_view what) noexcept {
    std::string line;
    try {
        line = std::string(where) + ": " + std::string(what);
        eng::Log::Error(line);
    } catch (...) {
        // Out of memory or a failing log sink: the handler still hears of it, with the place alone.
        line.clear();
        line.append(where);
    }
    Handler()(line);
}

void Ignored(std::string_view where) noexcept {
    std::string what;
    try {
        what = WhatIsHandled() + " (ignored)";
    } catch (...) {
        // Copying the message failed (out of memory): the place is reported all the same.
        what.clear();
    }
    Broken(where, what);
}

}  // namespace game
