#pragma once
// The swinging-needle multiplier offered after a fight: the needle's angle picks x2, x2.5 or x3 of
// the coins won, and pressing the button asks for a rewarded advert that pays that many. Left
// alone it hides itself after 7 s.

#include "platform/scene/Object.h"
#include "platform/tween/Tween.h"

namespace eng::ui {
class Text;
class Image;
}  // namespace eng::ui

namespace game {

class BonusMeter : public eng::Component {
public:
    eng::Handle<eng::Object> pin;  // the needle, swung by its own animation
    eng::Handle<eng::ui::Text> txtTotCoins;
    eng::Handle<eng::ui::Image> imgFillTime;
    eng::Handle<eng::Object> blueCoin;
    bool isBlueCoin = false;
    int currentCoins = 10;
    float currentBonus = 2;

    // The multiplier for a needle angle (degrees about z, any range); `current` when a ≤ -80.
    static float BonusForAngle(float degrees, float current);
    // The whole amount the text shows and the button pays.
    int Amount() const;

    void ShowMeter(int coins, bool isBlue);
    void HideMeter();
    // The meter's button: pays only while the meter shows, once.
    bool GetBonus();
    bool Shown() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    std::string_view TypeName() const override { return "BonusMeter"; }

private:
    eng::tween::Tween timer_;
};

// Swings the needle it sits on from side to side for as long as it is shown.
class NeedleSwing : public eng::Component {
public:
    float amplitude = 88;  // degrees each side
    float halfPeriod = 0.7f;
    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "NeedleSwing"; }

private:
    eng::tween::Tween swing_;
};

}  // namespace game
