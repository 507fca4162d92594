/*
 * Keeps a short queue of timed messages and mirrors it into one text widget. Show and PreUpdate
 * change the queue, and Refresh rebuilds the text from it whenever a message is added or runs out.
 * The widgets are built by the first Refresh that has something to show, then reused.
 */
#include "platform/ui/Notices.h"

#include "platform/ui/Widgets.h"

namespace eng::ui {

namespace {
constexpr float kWidth = 1100;  // canvas units of the 1280x720 reference screen
// Refresh sizes the panel from this: two notices take 14 + 2 * 34 * 2 = 150 units of height.
constexpr float kLineHeight = 34;
constexpr float kPadding = 14;
}  // namespace

void NoticeBoard::Show(std::string text, float seconds) {
    entries_.push_back({std::move(text), seconds});
    // Entries arrive one at a time, so dropping the single oldest one is enough to restore the
    // limit.
    if (entries_.size() > kMaxLines) entries_.erase(entries_.begin());
    Refresh();
}

std::vector<std::string> NoticeBoard::Lines() const {
    std::vector<std::string> out;
    for (auto& e : entries_) out.push_back(e.text);
    return out;
}

void NoticeBoard::PreUpdate(float) {
    if (entries_.empty()) return;
    float dt = engine_.time().unscaledDeltaTime;
    size_t before = entries_.size();
    // A notice shown with zero or negative seconds goes at the next update.
    std::erase_if(entries_, [dt](Entry& e) { return (e.left -= dt) <= 0; });
    if (entries_.size() != before) Refresh();
}

void NoticeBoard::Refresh() {
    if (!canvas_) {
        if (entries_.empty()) return;
        Scene& scene = engine_.scene();
        Object& root = CreateCanvas(scene, "NoticeBoard", kSortingOrder);
        Object& panel = CreateWidget(scene, "Panel", &root.transform(), {0.5f, 1}, {kWidth, kLineHeight}, {0, -16});
        auto& image = panel.AddComponent<Image>();
        image.SetColor(Color(0.08f, 0.08f, 0.1f, 0.88f));
        image.cornerRadius = 10;
        image.raycastTarget = false;  // a notice never takes a press meant for the game
        Object& label = CreateWidget(scene, "Text", &panel.transform());
        label.GetComponent<RectTransform>()->Stretch(kPadding, kPadding / 2, kPadding, kPadding / 2);
        auto& text = label.AddComponent<Text>();
        text.SetRichText(false);  // paths and errors are shown as they are
        text.fontSize = 22;
        text.wrap = true;
        text.SetColor(Color(1, 0.92f, 0.7f, 1));
        canvas_ = Handle<Object>(root);
        panel_ = Handle<RectTransform>(panel.GetComponent<RectTransform>());
        text_ = Handle<Text>(text);
    }
    if (!panel_ || !text_) return;
    // An empty board is hidden, not destroyed, so the next notice finds its widgets ready.
    canvas_->SetActive(!entries_.empty());
    std::string lines;
    for (auto& e : entries_) lines += (lines.empty() ? "" : "\n") + e.text;
    text_->SetText(lines);
    // Long lines wrap to a second row; give each notice room for two.
    panel_->sizeDelta = {kWidth, kPadding + 2 * kLineHeight * float(entries_.size())};
}

}  // namespace eng::ui
