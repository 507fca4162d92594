#pragma once
// The weapon store's information box (name, level stars, damage and fire rate with the marks of an
// upgrade still possible, kills, two tag lines), and the three level stars a box or a weapon button
// shows.

#include <array>
#include <string>
#include <string_view>

#include "platform/scene/Handle.h"
#include "platform/scene/Object.h"

namespace eng::ui {
class Text;
}

namespace game {

// Three level stars, each with its filled mark.
struct LevelStars {
    std::array<eng::Handle<eng::Object>, 3> star, fill;
};

// The information box of the weapon store: name, kills, damage, fire rate, two tag lines, the
// marks of an upgrade still possible and the level stars.
class InfoBoxWeapons : public eng::Component {
public:
    // ---- set in the scene ----
    LevelStars stars;
    eng::Handle<eng::ui::Text> txtWeaponName, txtTotalKills, txtDamage, txtFireRate, txtTagLine_1, txtTagLine_2;
    eng::Handle<eng::Object> killsRow;  // txtTotalKills' parent
    eng::Handle<eng::Object> UpgradeAvailableDamage, UpgradeAvailableFireRate;

    // ---- what it shows ----
    std::string weaponName, totalKills, damage, fireRate, tagLine_1, tagLine_2;
    bool isUpgradeAvailableDamage = false, isUpgradeAvailableFireRate = false;

    // Fills the box; an empty kill count hides the kills row. Returns the box's stars.
    LevelStars& SetAndShowPanel(const std::string& weaponName, const std::string& totalKills, const std::string& damage,
                                const std::string& fireRate, const std::string& tagLine_1, const std::string& tagLine_2,
                                bool isUpgradeAvailableDamage, bool isUpgradeAvailableFireRate);

    // "RocketLauncher" as "Rocket Launcher": a space before every capital, leading spaces removed.
    static std::string SpacedName(std::string_view name);

    std::string_view TypeName() const override { return "InfoBoxWeapons"; }
};

}  // namespace game
