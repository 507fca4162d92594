#include "content/OverheadBar.h"

#include <string>

#include "combat/HealthSys.h"
#include "content/UiKit.h"
#include "content/WorldLabel.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"

namespace content {

namespace ui = eng::ui;
using eng::Color;

namespace {

constexpr eng::Vec2 kBarSize{96, 14};
constexpr eng::Vec2 kBossBarSize{150, 16};
const Color kBossFill = Color::Rgb8(220, 50, 60);
const Color kHeroFill = Color::Rgb8(80, 210, 90);
const Color kAiFill = Color::Rgb8(60, 200, 235);

// Keeps the fill's colour to the health it shows: the hero's green turns amber, then red.
class BarTint : public eng::Component {
public:
    eng::Handle<ui::Image> fill;
    bool isAi = false;
    void LateUpdate() override {
        ui::Image* f = fill.get();
        if (!f) return;
        const float a = f->fillAmount();
        f->SetColor(isAi ? kAiFill
                    : a > 0.6f ? kHeroFill
                    : a > 0.3f ? Color::Rgb8(240, 180, 40)
                               : Color::Rgb8(230, 60, 50));
    }
    std::string_view TypeName() const override { return "BarTint"; }
};

}  // namespace

eng::Object& BuildWorldBarsCanvas(eng::Scene& scene, eng::Transform* parent) {
    // Below the game interface (10), so panels and screens cover the bars.
    eng::Object& canvas = ui::CreateCanvas(scene, kWorldBarsCanvas, 5);
    if (parent) canvas.transform().SetParent(parent, false);
    return canvas;
}

int OverheadBar::HitsForLevel(int level) {
    static constexpr int kHits[6] = {2, 3, 4, 5, 6, 8};
    return level >= 1 && level <= 6 ? kHits[level - 1] : 2;
}

void OverheadBar::Awake() {
    auto* health = GetComponent<game::HealthSys>();
    eng::Object* canvas = gameObject().scene().Find(kWorldBarsCanvas);
    if (!health || !canvas || widget_) return;
    eng::Scene& scene = gameObject().scene();
    const std::string name = isBoss ? "BossHealthBar" : isAi ? "AiHealthBar" : "HeroHealthBar";
    const eng::Vec2 size = isBoss ? kBossBarSize : kBarSize;
    eng::Object& holder = ui::CreateWidget(scene, name, &canvas->transform(), {0.5f, 0.5f}, size);
    eng::Object& body = ui::CreateWidget(scene, "Body", &holder.transform(), {0.5f, 0.5f}, size);
    // The bar: a dark track and the fill, shown and hidden by the health component.
    eng::Object& bar = ui::CreateWidget(scene, "Bar", &body.transform(), {0.5f, 0.5f}, size);
    ui::Image& back = bar.AddComponent<ui::Image>();
    back.SetColor(Color(0.05f, 0.05f, 0.07f, 0.85f));
    back.cornerRadius = size.y * 0.5f;
    back.raycastTarget = false;
    ui::Image& fill = uikit::Panel(scene, bar.transform(), "Fill", {0.5f, 0.5f}, size - eng::Vec2{4, 4}, {},
                                   isBoss ? kBossFill : kHeroFill, 5);
    fill.type = ui::ImageType::Filled;
    fill.fillMethod = ui::FillMethod::Horizontal;
    fill.fillOrigin = ui::kFillLeft;
    fill.raycastTarget = false;
    holder.AddComponentWith<WorldLabel>([&](WorldLabel& l) {
        l.target = &gameObject();
        l.body = &body;
        l.offset = {0, isBoss ? kBossBarHeight : kOverheadBarHeight, 0};
        l.fightOnly = true;
    });
    health->imgHealthBar = &fill;
    widget_ = &holder;
    if (isBoss) {
        // Shown by the first hit, gone 1.3 s after the last.
        bar.SetActive(false);
        return;
    }
    // One frame per health level: thin marks between the hits the body can take.
    std::vector<eng::Handle<eng::Object>> frames;
    for (int level = 1; level <= 6; ++level) {
        eng::Object& frame = ui::CreateWidget(scene, "Frame" + std::to_string(level), &bar.transform(),
                                              {0.5f, 0.5f}, kBarSize);
        const int hits = HitsForLevel(level);
        for (int i = 1; i < hits; ++i) {
            const float x = kBarSize.x * (float(i) / float(hits) - 0.5f);
            uikit::Panel(scene, frame.transform(), "Mark" + std::to_string(i), {0.5f, 0.5f}, {2, kBarSize.y - 4},
                         {x, 0}, Color(0.05f, 0.05f, 0.07f, 0.9f), 0)
                .raycastTarget = false;
        }
        frame.SetActive(false);
        frames.emplace_back(&frame);
    }
    holder.AddComponentWith<BarTint>([&](BarTint& t) {
        t.fill = &fill;
        t.isAi = isAi;
    });
    health->playerHealthBars = frames;
    // Over a hero body the bar stays for the whole fight; it goes when the body falls.
    health->autoHideBar = false;
}

void OverheadBar::OnDestroy() {
    if (eng::Object* w = widget_.get()) gameObject().scene().Destroy(w);
}

}  // namespace content
