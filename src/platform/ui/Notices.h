#pragma once
// Short messages for the player over everything else: a dark panel at the top of the screen with
// one line per notice, each shown for a few seconds of real time (so a paused game still clears
// them). Whoever has something to say calls Show; the board owns its canvas, made on first use.

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/scene/Handle.h"

namespace eng::ui {

class Text;
class RectTransform;

class NoticeBoard : public System {
public:
    static constexpr int kSortingOrder = 30000;  // above every game canvas
    static constexpr size_t kMaxLines = 4;       // the newest; older ones leave early

    explicit NoticeBoard(Engine& engine) : engine_(engine) {}
    static NoticeBoard* Of(Engine& e) { return e.Find<NoticeBoard>(); }

    void Show(std::string text, float seconds = 8);
    // The lines on the board now, oldest first.
    std::vector<std::string> Lines() const;

    // Counts down in unscaled time and lays the panel out for this frame.
    void PreUpdate(float) override;

private:
    struct Entry {
        std::string text;
        float left;
    };
    void Refresh();

    Engine& engine_;
    std::vector<Entry> entries_;
    Handle<Object> canvas_;
    Handle<RectTransform> panel_;
    Handle<Text> text_;
};

}  // namespace eng::ui
