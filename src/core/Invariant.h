#pragma once
// Broken invariants: faults of the code that the game reports and then survives. Each is logged
// with where it happened and handed to the invariant handler, which stops a debug build; a release
// build goes on. A test that provokes one on purpose puts its own handler in place to check the
// report instead of stopping.
//
//     try { scene.Destroy(o); } catch (...) { Ignored("FightManager.ClearZombieCurrentArray"); }
//     RaiseReported(OnSelectWeapon, "StoreWeapons.SelectedWeapon");

#include <string_view>
#include <utility>

namespace game {

// Called with the logged line ("where: what"). The default handler prints the line as
// "broken invariant: <line>" to stderr and aborts in debug builds, and does nothing in release.
using InvariantHandler = void (*)(std::string_view line);

// Puts `handler` in place and returns the one it replaces; nullptr restores the default.
InvariantHandler SetInvariantHandler(InvariantHandler handler) noexcept;

// Reports a broken invariant that the caller goes on after.
void Broken(std::string_view where, std::string_view what) noexcept;

// Only inside a catch block: reports the exception being handled as a broken invariant, where the
// game's rules let it go on (a listener that throws while an event is raised, an object that
// cannot be destroyed while a fight is cleared).
void Ignored(std::string_view where) noexcept;

// Raises `event`; a listener that throws is reported as ignored at `where`, and the raise ends there.
template <class Event, class... Args>
void RaiseReported(Event& event, std::string_view where, Args&&... args) noexcept {
    try {
        event.Raise(std::forward<Args>(args)...);
    } catch (...) {
        Ignored(where);
    }
}

}  // namespace game
