#pragma once
// How the save stands, told to the player and to scripts: the store's notices (a restored save, a
// write that failed, writes that could not be saved) go to the terminal, one line each, and to the
// window's notice board; the state gets a `save` section with the opening and the write failures.

#include <iosfwd>

namespace eng {
class Engine;
}

namespace app {

// Adds the `save` state section and a frame step that reports the store's new notices; reports
// those of the opening at once.
void InstallSaveReport(eng::Engine& engine, std::ostream& terminal);
// Reports what the store has to say now; called once more after the store has closed.
void ReportSaveNotices(eng::Engine& engine, std::ostream& terminal);

}  // namespace app
