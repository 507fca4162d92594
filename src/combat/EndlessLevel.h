#pragma once
// The endless mode's power-ups: the four run-only power levels other components read while the
// endless arena runs, and the panel offered after every wave (two free choices and, a moment
// later, an advert choice or the revive choice). One choice per panel: the first press closes the
// offer, later presses and calls made while no panel is shown do nothing.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "core/MonoSingleton.h"
#include "platform/events/Event.h"
#include "platform/math/Math.h"
#include "platform/scene/Object.h"

namespace eng::ui {
class Text;
}

namespace game {

enum class PowerUpType { Health = 0, Speed = 1, FireRate = 2, Damage = 3 };

constexpr std::string_view ToString(PowerUpType t) {
    switch (t) {
        case PowerUpType::Health:
            return "Health";
        case PowerUpType::Speed:
            return "Speed";
        case PowerUpType::FireRate:
            return "FireRate";
        case PowerUpType::Damage:
            return "Damage";
    }
    return "Unknown";
}

// A place on the panel: one of the four power-ups, or the revive choice (no level changes).
enum class EndlessChoice { Health = 0, Speed = 1, FireRate = 2, Damage = 3, Revive = 4 };
inline constexpr int kEndlessChoiceCount = 5;
constexpr std::string_view ToString(EndlessChoice c) {
    return c == EndlessChoice::Revive ? "Revive" : ToString(PowerUpType(int(c)));
}
// "Health", "Speed", "FireRate", "Damage" or "Revive"; none for anything else.
std::optional<EndlessChoice> ParseEndlessChoice(std::string_view text);

class EndlessLevel : public MonoSingleton<EndlessLevel> {
public:
    static constexpr int kLayoutCount = 6;
    static constexpr int kCanvasOrderShown = 17;
    static constexpr float kDelayedChoiceDelay = 0.1f;  // the third choice comes this long after the others
    static constexpr float kAdvertCloseDelay = 1.0f;    // an advert choice closes the panel this long after

    // ---- power levels, back to 1 each time the component is enabled ----
    int currHealth = 1;
    int currSpeed = 1;
    int currFireRate = 1;
    int CurrDamage = 1;
    int currHealthMAx = 6;
    int currSpeedMax = 6;
    int currFireRateMax = 10;
    int CurrDamageMax = 25;

    // ---- set by the designer ----
    eng::Handle<eng::Object> canvas;  // carries the panel's Canvas
    eng::Handle<eng::Object> mainPanel;
    eng::Handle<eng::Object> panelFireRate, panelDamage, panelHealth, panelSpeed, panelRevive;
    eng::Handle<eng::ui::Text> txtFireRate, txtFireDamage, txtHealth, txtSpeed;
    eng::Color colNormalPanel = eng::Color::Rgb8(58, 120, 200);
    eng::Color colAdPanel = eng::Color::Rgb8(226, 150, 40);
    std::vector<eng::Handle<eng::Object>> endlessGlow;

    // ---- run time ----
    int countPanelsUpgradeEndless = 0;  // choices offered on the current panel
    int layout = -1;                    // the layout of the current panel, -1 before any
    bool isChoiceMade = false;          // the current panel's one choice was taken
    int advertsRequested = 0;           // rewarded adverts asked for by advert choices
    int choicesMade = 0;                // choices taken since the component was enabled

    // Raised after every choice with its type (Damage for the revive choice).
    static inline eng::Event<PowerUpType> OnEndlessLevelPowerup;

    // The four levels = 1; the panel hidden.
    void InitLevel();
    // Opens the power-up panel after an endless wave with a random layout 0 to 5.
    void ShowPanel();
    // The same with a given layout (tests, scripts).
    void ShowPanelLayout(int layoutIndex);
    // Takes a choice shown on the open panel. False, and nothing happens, when the panel is not
    // shown, a choice was already made on it, or this choice is not offered.
    bool Choose(EndlessChoice choice);
    bool OnBtnHealth() { return Choose(EndlessChoice::Health); }
    bool OnBtnSpeed() { return Choose(EndlessChoice::Speed); }
    bool OnBtnFireRate() { return Choose(EndlessChoice::FireRate); }
    bool OnBtnDamage() { return Choose(EndlessChoice::Damage); }
    bool OnBtnRevive() { return Choose(EndlessChoice::Revive); }
    void HidePanel();
    // Closes the open panel without a power-up and starts the next wave, as the console's "next
    // wave" does. False, and nothing happens, unless the panel is open.
    bool NextWaveWithoutChoice();
    // Ends the endless run without a revive offer; only while the panel is shown and no choice
    // was made on it. False when it did nothing.
    bool End();

    // The panel is shown and still waits for its choice.
    bool IsPanelOpen() const;
    bool IsPanelShown() const;
    // The choice's panel is shown (offered on the open panel), and whether as an advert choice.
    bool IsOffered(EndlessChoice choice) const;
    bool IsAdvertChoice(EndlessChoice choice) const;
    // The level and cap of a power-up.
    int Level(PowerUpType type) const;
    int Cap(PowerUpType type) const;

    // The choices of each layout: two free ones, then the delayed one (an advert choice, or the
    // revive choice).
    static std::array<EndlessChoice, 3> LayoutChoices(int layoutIndex);

    void OnEnable() override;
    void OnDisable() override;
    // A panel left open when the endless run stops (the arena left, the run ended) closes.
    void Update() override;
    std::string_view TypeName() const override { return "EndlessLevel"; }

private:
    eng::Object* PanelOf(EndlessChoice choice) const;
    int& LevelRef(PowerUpType type);
    // Offers a power-up's panel as a free or advert choice, unless its level reached its cap.
    void SetAndActivePanel(EndlessChoice choice, bool isAd);
    void ShowRevive();
    void OfferDelayed(int generation);
    // Lays the shown choices side by side in their sibling order.
    void ArrangeChoices();
    void SetCanvasOrder(int order);
    void StartNextWave();
    void OnStoreOpen();
    void OnStoreClose();

    int generation_ = 0;  // a new panel makes the delayed offers of an older one stale
    std::array<bool, kEndlessChoiceCount> isAd_{};
    eng::Subscriptions listening_;
};

// Moves its object under the target onto the nearest point of a `snap` grid (halves to even),
// keeping its own height, by the fraction clamp(time scale x 5, 0, 1) each frame: the endless
// arena's floor that seems to have no end.
class EndlessPlain : public eng::Component {
public:
    eng::Handle<eng::Object> target;
    float snap = 10;

    // The grid point under `p` (x and z), with the height y.
    static eng::Vec3 GridPoint(eng::Vec3 p, float snap, float y);
    void Update() override;
    std::string_view TypeName() const override { return "EndlessPlain"; }
};

}  // namespace game
