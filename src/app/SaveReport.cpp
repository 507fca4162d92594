/*
 * Drains the store's pending notices to the terminal and, when the engine has one, to the notice
 * board. Installing adds a `save` section whose callback asks the store for its health at each
 * call, and a system that drains again in PreUpdate. Engine and stream are held by reference, so
 * both must outlive that system.
 */
#include "app/SaveReport.h"

#include <ostream>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/bindings/StateReport.h"
#include "platform/ui/Notices.h"

namespace app {
namespace {

class SaveNotices : public eng::System {
public:
    SaveNotices(eng::Engine& engine, std::ostream& terminal) : engine_(engine), terminal_(terminal) {}
    void PreUpdate(float) override { ReportSaveNotices(engine_, terminal_); }

private:
    eng::Engine& engine_;
    std::ostream& terminal_;
};

}  // namespace

void ReportSaveNotices(eng::Engine& engine, std::ostream& terminal) {
    auto* board = eng::ui::NoticeBoard::Of(engine);
    for (auto& line : engine.store().TakeNotices()) {
        terminal << line << std::endl;
        // Without a notice board the line still reaches the terminal.
        if (board) board->Show(line);
    }
}

void InstallSaveReport(eng::Engine& engine, std::ostream& terminal) {
    engine.stateReport().Set("save", [&engine] {
        eng::SaveHealth h = engine.store().Health();
        return nlohmann::json{{"opening", h.opening},
                              {"notice", h.openNotice},
                              {"writeFailures", h.failedWrites},
                              {"unsaved", h.unsaved},
                              {"lastError", h.lastError}};
    });
    // Before the input and the game: a notice shows from the frame after it was raised.
    engine.Add(std::make_unique<SaveNotices>(engine, terminal), -200);
    ReportSaveNotices(engine, terminal);
}

}  // namespace app
