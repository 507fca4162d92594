// The weapon store's table (data/weapons.json): the shipped file loads with every hand weapon once,
// and a malformed entry is refused with the file, the place and the reason.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "content/DataPath.h"
#include "content/DataReader.h"
#include "content/GameData.h"
#include "content/WeaponData.h"

using namespace content;
using nlohmann::json;

namespace {

// The weapon table is tested as shipped, then with one change at a time, then as a broken or
// absent file in a copied data folder. Shipped gives the parsed JSON that the altered cases copy,
// so each refusal is due to its own change. ParseWeapons throws DataError with the full message,
// whereas LoadWeaponDesigns and LoadGameData return false and hand back the text.
json Shipped() { return ParseText(ReadDataFile(DataDir(), "weapons.json"), "weapons.json"); }

TEST(WeaponData, TheShippedTableHoldsEveryHandWeaponOnceWithTheRifleOwned) {
    std::vector<game::WeaponDesign> weapons;
    std::string error;
    ASSERT_TRUE(LoadWeaponDesigns(DataDir(), weapons, error)) << error;
    // Together with the parser's refusal of repeated and missing types, twelve entries mean each
    // hand weapon is there exactly once.
    ASSERT_EQ(weapons.size(), 12u);
    for (const game::WeaponDesign& w : weapons) {
        EXPECT_NE(w.type, game::WeaponType::DroneWeapons);
        if (w.type != game::WeaponType::Rifle) continue;
        EXPECT_TRUE(w.unlockRateDefault && w.visibleDefault);
        EXPECT_EQ(w.UpgradeCost, 100) << "100, 400, 1000";
    }
}

TEST(WeaponData, AMalformedEntryIsRefusedWithItsPlaceAndReason) {
    const json shipped = Shipped();
    struct Case {
        const char* pointer;
        json value;
        bool erase;
        std::string message;
    };
    // Some cases break a rule between entries: a second Rifle at index 2 is reported as a repeat,
    // not as the loss of the type it replaced, and column 0 for weapon 5 collides with the weapon
    // already in row 1. The minimum differs by field too: UnlockCost may be 0, but UpgradeCost
    // starts at 1.
    const Case cases[] = {
        {"/weapons/1/type", "Spoon", false, "weapons.json: weapons[1].type: 'Spoon' is not a hand weapon"},
        {"/weapons/1/type", "DroneWeapons", false,
         "weapons.json: weapons[1].type: 'DroneWeapons' is not a hand weapon"},
        {"/weapons/2/type", "Rifle", false, "weapons.json: weapons[2].type: 'Rifle' is listed twice"},
        {"/weapons/11", nullptr, true, "weapons.json: weapons: 'LightSaber' is missing"},
        {"/weapons/3/UnlockCost", -5, false,
         "weapons.json: weapons[3].UnlockCost: -5 is not a whole number from 0 to 1000000"},
        {"/weapons/3/UpgradeCost", 0, false,
         "weapons.json: weapons[3].UpgradeCost: 0 is not a whole number from 1 to 1000000"},
        {"/weapons/3/GoldenCost", 2.5, false,
         "weapons.json: weapons[3].GoldenCost: 2.5 is not a whole number from 0 to 1000000"},
        {"/weapons/4/isVip", "yes", false, "weapons.json: weapons[4].isVip: \"yes\" is not true or false"},
        {"/weapons/4/damageDefault", nullptr, true, "weapons.json: weapons[4]: 'damageDefault' is missing"},
        {"/weapons/5/rowId", 4, false, "weapons.json: weapons[5].rowId: 4 is not a whole number from 0 to 3"},
        {"/weapons/5/colId", 0, false, "weapons.json: weapons[5].colId: row 1, column 0 already holds a weapon"},
        {"/weapons/6/unlockRateDefault", true, false,
         "weapons.json: weapons[6].unlockRateDefault: an unlocked weapon must be visible"},
        {"/weapons/0/unlockRateDefault", false, false,
         "weapons.json: weapons[0].unlockRateDefault: the Rifle is carried from the start and must be unlocked"},
        {"/weapons/0/price", 3, false, "weapons.json: weapons[0].price: is not a known member"},
        {"/weapons/0/tagLine_1", 7, false, "weapons.json: weapons[0].tagLine_1: 7 is not a text"},
        {"/weapons", json::object(), false, "weapons.json: weapons: {} is not a list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        json doc = shipped;
        json::json_pointer at(c.pointer);
        // "/weapons/11" has a list as parent and is erased by number; "/weapons/4/damageDefault"
        // has an object and is erased by name.
        if (c.erase && doc[at.parent_pointer()].is_array())
            doc[at.parent_pointer()].erase(std::stoul(at.back()));
        else if (c.erase)
            doc[at.parent_pointer()].erase(at.back());
        else
            doc[at] = c.value;
        std::vector<game::WeaponDesign> out;
        try {
            ParseWeapons(doc, "weapons.json", out);
            ADD_FAILURE() << "accepted";
        } catch (const DataError& e) {
            // The whole message is compared, so rewording one in the parser means changing it here
            // as well.
            EXPECT_EQ(e.message, c.message);
        }
    }
}

TEST(WeaponData, ABrokenFileStopsTheGameDataLoadAndIsNamed) {
    namespace fs = std::filesystem;
    // The folder's name differs from the store test's, so the two can run in one process without
    // sharing files.
    fs::path dir = fs::temp_directory_path() / ("gatehold-weapons-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(DataDir(), dir, fs::copy_options::recursive);
    { std::ofstream(dir / "weapons.json") << "{\"weapons\": [}"; }
    GameData data;
    std::string error;
    EXPECT_FALSE(LoadGameData(dir.string(), data, error));
    // Only the beginning is fixed: the file's name and the line where the unclosed list breaks the
    // syntax.
    EXPECT_EQ(error.rfind("weapons.json: line 1", 0), 0u) << error;
    fs::remove(dir / "weapons.json");
    EXPECT_FALSE(LoadGameData(dir.string(), data, error));
    // An absent file must stop the load just like a broken one, with no fallback to built-in
    // weapons.
    EXPECT_EQ(error.rfind("weapons.json: cannot be read", 0), 0u) << error;
    fs::remove_all(dir);
}

}  // namespace
