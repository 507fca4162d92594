/*
 * Reads the weapon table from JSON and checks it strictly before anything reaches the caller.
 * LoadWeaponDesigns loads the file and turns exceptions into false and a message, while
 * ParseWeapons walks the list and stops at the first fault. Each entry is checked by itself and
 * against the earlier ones, and a last pass looks for weapons that were not listed. Both functions
 * fill a local list first, so the caller's list keeps its old content on failure.
 */
#include "content/WeaponData.h"

#include <array>
#include <exception>

#include <nlohmann/json.hpp>

#include "content/DataReader.h"
#include "core/WeaponType.h"

namespace content {

using nlohmann::json;
using namespace data;

namespace {

// Only a JSON true or false passes; 0, 1 or the text "true" is refused.
bool Flag(const json& j, const At& at) {
    if (!j.is_boolean()) at.Fail(Shown(j) + " is not true or false");
    return j.get<bool>();
}

// Compares the text with the name of each weapon type, so the spelling in the file must match
// ToString exactly. The drone's entry is skipped, which makes its name as unknown as a misspelt
// one.
game::WeaponType HandWeapon(const json& j, const At& at) {
    const std::string name = Text(j, at, 32);
    for (int t = 0; t < game::kWeaponTypeCount; ++t)
        if (game::WeaponType(t) != game::WeaponType::DroneWeapons && game::ToString(game::WeaponType(t)) == name)
            return game::WeaponType(t);
    at.Fail(Quoted(name) + " is not a hand weapon");
}

std::string TagLine(const json& obj, std::string_view member, const At& at) {
    auto it = obj.find(member);
    // A tag line may be left out and then is empty; a null or a number in its place is still an
    // error.
    if (it == obj.end()) return "";
    if (!it->is_string()) (at / member).Fail(Shown(*it) + " is not a text");
    const std::string& s = it->get_ref<const std::string&>();
    // The limit counts bytes, not letters: 31 letters of two bytes each make 62 and are refused.
    if (s.size() > 60) (at / member).Fail("is longer than 60 characters");
    // Without the cast, the bytes of non-English UTF-8 letters could be negative and pass for
    // control characters.
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20) (at / member).Fail(Quoted(s) + " holds a control character");
    return s;
}

}  // namespace

void ParseWeapons(const json& doc, const std::string& file, std::vector<game::WeaponDesign>& out) {
    At root{file, ""};
    ObjectWithOnly(doc, root, {"weapons"});
    const json& list = Member(doc, "weapons", root);
    At listAt = root / "weapons";
    if (!list.is_array()) listAt.Fail(Shown(list) + " is not a list");
    std::vector<game::WeaponDesign> weapons;
    // Both tables start all false: one marks the weapon types met so far, the other the taken
    // cells of the grid.
    std::array<bool, game::kWeaponTypeCount> seen{};
    std::array<std::array<bool, kWeaponGridColumns>, kWeaponGridRows> cells{};
    for (size_t i = 0; i < list.size(); ++i) {
        At at = listAt[i];
        const json& e = list[i];
        ObjectWithOnly(
            e, at,
            {"type", "tagLine_1", "tagLine_2", "UnlockCost", "UpgradeCost", "GoldenCost", "isVip", "isUpgradeWithCoins",
             "damageDefault", "fireRateDefault", "unlockRateDefault", "visibleDefault", "rowId", "colId"});
        game::WeaponDesign w;
        w.type = HandWeapon(Member(e, "type", at), at / "type");
        if (seen[size_t(w.type)]) (at / "type").Fail("'" + std::string(game::ToString(w.type)) + "' is listed twice");
        seen[size_t(w.type)] = true;
        w.tagLine_1 = TagLine(e, "tagLine_1", at);
        w.tagLine_2 = TagLine(e, "tagLine_2", at);
        w.UnlockCost = Whole(Member(e, "UnlockCost", at), at / "UnlockCost", 0, kMaxWeaponPrice);
        // Unlike the other two prices, the upgrade price may not be 0.
        w.UpgradeCost = Whole(Member(e, "UpgradeCost", at), at / "UpgradeCost", 1, kMaxWeaponPrice);
        w.GoldenCost = Whole(Member(e, "GoldenCost", at), at / "GoldenCost", 0, kMaxWeaponPrice);
        w.isVip = Flag(Member(e, "isVip", at), at / "isVip");
        w.isUpgradeWithCoins = Flag(Member(e, "isUpgradeWithCoins", at), at / "isUpgradeWithCoins");
        w.damageDefault = Whole(Member(e, "damageDefault", at), at / "damageDefault", 0, 100000);
        w.fireRateDefault = Whole(Member(e, "fireRateDefault", at), at / "fireRateDefault", 0, 100000);
        // The file holds true or false, but the design keeps these defaults as 1 or 0.
        w.unlockRateDefault = Flag(Member(e, "unlockRateDefault", at), at / "unlockRateDefault") ? 1 : 0;
        w.visibleDefault = Flag(Member(e, "visibleDefault", at), at / "visibleDefault") ? 1 : 0;
        if (w.unlockRateDefault && !w.visibleDefault)
            (at / "unlockRateDefault").Fail("an unlocked weapon must be visible");
        // Rows run from 0 to 3 and columns from 0 to 2, which also keeps the cell lookup below
        // within its bounds.
        w.rowId = Whole(Member(e, "rowId", at), at / "rowId", 0, kWeaponGridRows - 1);
        w.colId = Whole(Member(e, "colId", at), at / "colId", 0, kWeaponGridColumns - 1);
        if (cells[size_t(w.rowId)][size_t(w.colId)])
            (at / "colId")
                .Fail("row " + std::to_string(w.rowId) + ", column " + std::to_string(w.colId) +
                      " already holds a weapon");
        cells[size_t(w.rowId)][size_t(w.colId)] = true;
        if (w.type == game::WeaponType::Rifle && !w.unlockRateDefault)
            (at / "unlockRateDefault").Fail("the Rifle is carried from the start and must be unlocked");
        weapons.push_back(std::move(w));
    }
    // Duplicates were refused above, so after this pass each hand weapon is present exactly once.
    for (int t = 0; t < game::kWeaponTypeCount; ++t)
        if (game::WeaponType(t) != game::WeaponType::DroneWeapons && !seen[size_t(t)])
            listAt.Fail("'" + std::string(game::ToString(game::WeaponType(t))) + "' is missing");
    out = std::move(weapons);
}

bool LoadWeaponDesigns(const std::string& dataDir, std::vector<game::WeaponDesign>& out, std::string& error) {
    try {
        std::vector<game::WeaponDesign> weapons;
        LoadDataFile(dataDir, "weapons.json", [&](const json& doc) { ParseWeapons(doc, "weapons.json", weapons); });
        out = std::move(weapons);
        return true;
    } catch (const DataError& e) {
        // A DataError already names the file and the place, so its message is passed on unchanged;
        // other exceptions get the file name put in front.
        error = e.message;
        return false;
    } catch (const std::exception& e) {
        error = std::string("weapons.json: ") + e.what();
        return false;
    }
}

}  // namespace content
