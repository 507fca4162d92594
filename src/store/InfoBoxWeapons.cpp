/*
 * Copies eight values into the box's fields and its widgets, so the fields hold what is shown even
 * where a widget is missing. The caller fills the returned stars itself, and SpacedName makes a
 * weapon's name readable before it is passed in.
 */
#include "store/InfoBoxWeapons.h"

#include <cctype>

#include "platform/ui/Widgets.h"

namespace game {

namespace {

void Show(const eng::Handle<eng::Object>& o, bool on) {
    if (eng::Object* obj = o.get(); obj && obj->activeSelf() != on) obj->SetActive(on);
}

void SetText(const eng::Handle<eng::ui::Text>& t, const std::string& s) {
    if (eng::ui::Text* text = t.get()) text->SetText(s);
}

}  // namespace

LevelStars& InfoBoxWeapons::SetAndShowPanel(const std::string& name, const std::string& kills, const std::string& dmg,
                                            const std::string& rate, const std::string& tag1, const std::string& tag2,
                                            bool upDamage, bool upFireRate) {
    weaponName = name;
    totalKills = kills;
    damage = dmg;
    fireRate = rate;
    tagLine_1 = tag1;
    tagLine_2 = tag2;
    isUpgradeAvailableDamage = upDamage;
    isUpgradeAvailableFireRate = upFireRate;
    SetText(txtWeaponName, name);
    SetText(txtTotalKills, kills);
    Show(killsRow, !kills.empty());
    SetText(txtDamage, dmg);
    SetText(txtFireRate, rate);
    SetText(txtTagLine_1, tag1);
    SetText(txtTagLine_2, tag2);
    Show(UpgradeAvailableDamage, upDamage);
    Show(UpgradeAvailableFireRate, upFireRate);
    return stars;
}

std::string InfoBoxWeapons::SpacedName(std::string_view name) {
    std::string out;
    for (char c : name) {
        // isupper needs a value in the unsigned char range; a negative plain char would be
        // undefined.
        if (std::isupper(static_cast<unsigned char>(c))) out += ' ';
        out += c;
    }
    // A name's opening capital has gained a space too: "LightSaber" is " Light Saber" here and
    // loses its first character. An empty name stays empty.
    const size_t first = out.find_first_not_of(' ');
    return first == std::string::npos ? "" : out.substr(first);
}

}  // namespace game
