// The designer data: the shipped files load and hold the levels the game needs, and every kind of
// malformed file is refused with the file, the place in it and the reason.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "content/DataPath.h"
#include "content/GameData.h"

using namespace content;
using nlohmann::json;

namespace {

// Counts the zombies a level sends. Gem is left out, in line with the parser's own rule, tested
// below, that Gem is never sent and a level holding nothing else is refused.
int Total(const game::ZombiesLevel& l) {
    return l.normal + l.big + l.boss + l.yellowCoin + l.lightGreen + l.Red + l.Pink;
}

// Loads the real data folder, so an edit to the shipped files that drops a level or a door fails
// here.
TEST(ShippedData, LoadsWithATableEntryPerLevelAndEnoughDoors) {
    GameData data;
    std::string error;
    ASSERT_TRUE(LoadGameData(DataDir(), data, error)) << error;
    // Indexed from 0 while maps are numbered from 1: map 1 has 10 levels and map 5 has 30.
    const int levels[5] = {10, 20, 20, 20, 30};
    for (int m = 0; m < 5; ++m) {
        const PlaceData& map = data.maps[size_t(m)];
        SCOPED_TRACE(map.file);
        EXPECT_EQ(int(map.zombiesPerlevel.size()), levels[m]);
        EXPECT_GE(int(map.doors.size()), m == 0 ? 2 : 3);
        EXPECT_LE(std::max(map.floorSize.x, map.floorSize.y), 60.0f) << "maps stay small";
    }
    EXPECT_GE(data.bonus.zombiesPerlevel.size(), 10u);
    EXPECT_GE(data.endless.zombiesPerlevel.size(), 10u);
    EXPECT_GE(data.bonus.doors.size(), 2u);
    for (game::ZombieType t : game::kAllZombieTypes) {
        // Gem is not a kind that is spawned, and its entry has no speed to check.
        if (t == game::ZombieType::Gem) continue;
        EXPECT_GT(data.Zombie(t).speed, 0) << game::ToString(t);
        EXPECT_GT(data.Zombie(t).health, 0) << game::ToString(t);
    }
}

// Guards the shape of the difficulty curve and not its exact numbers, so the tables can be tuned
// as long as these rules hold.
TEST(ShippedData, EachMapStartsWithAHandfulOfNormalsAndBringsBossesAtTenTwentyThirty) {
    GameData data;
    std::string error;
    ASSERT_TRUE(LoadGameData(DataDir(), data, error)) << error;
    const game::ZombiesLevel& first = data.maps[0].zombiesPerlevel[0];
    EXPECT_EQ(Total(first), first.normal) << "map 1 level 1 is normals only";
    EXPECT_LE(first.normal, 6);
    for (const PlaceData& map : data.maps) {
        SCOPED_TRACE(map.file);
        const auto& t = map.zombiesPerlevel;
        EXPECT_EQ(t[0].boss, 0);
        EXPECT_EQ(t[0].big, 0) << "the first level of a map has no big zombies";
        for (size_t i = 0; i < t.size(); ++i) {
            // Index 9 is level 10, and (9 + 1) % 10 is 0. The comparison below works both ways: a
            // boss is required on these levels and refused on the others.
            bool bossLevel = (i + 1) % 10 == 0;
            EXPECT_EQ(t[i].boss > 0, bossLevel) << "level " << i + 1;
            // Boss levels are skipped, and so is the level right after one (i = 10 is level 11),
            // because the count may fall there. Elsewhere a level may have at most one zombie
            // fewer than the one before: 12 after 13 passes, 11 after 13 fails.
            if (i > 0 && !bossLevel && (i % 10) != 0) {
                EXPECT_GE(Total(t[i]) + 1, Total(t[i - 1])) << "the curve is steady at level " << i + 1;
            }
        }
        EXPECT_GT(Total(t.back()), 2 * Total(t[0]));
    }
}

// A valid map 2 to mutate.
json ValidMap() {
    // Parsed afresh on each call, so a test may change its copy freely. The sizes matter to the
    // cases below: the floor reaches 24 from the centre and the base 10, and three doors is the
    // least that map 2 accepts.
    return json::parse(R"({
      "name": "World_2",
      "floor": {"size": [48, 48]},
      "base": {"size": [20, 20], "wallHeight": 2.5, "wallThickness": 0.6},
      "doors": [
        {"name": "Door_North", "side": "north", "offset": 0},
        {"name": "Door_East", "side": "east", "offset": 0},
        {"name": "Door_West", "side": "west", "offset": 2}
      ],
      "hero": {"position": [0, 0, 0]},
      "zombiesPerlevel": [)" +
                       [] {
                           std::string s;
                           // Twenty entries, the level count of map 2, with 3 normals in the first
                           // and 22 in the last. The comma goes before each entry but the first.
                           for (int i = 0; i < 20; ++i)
                               s += std::string(i ? "," : "") + "{\"normal\": " + std::to_string(i + 3) + "}";
                           return s;
                       }() +
                       "]}");
}

// Returns the parser's message, or an empty text when the document is accepted. Only DataError is
// caught, so another exception escaping from the parser fails the test instead of passing for a
// refusal.
std::string ErrorOf(const json& doc, PlaceKind kind = PlaceKind::Map, int map = 2) {
    try {
        PlaceData p;
        ParsePlace(doc, "maps/world2.json", kind, map, p);
        return "";
    } catch (const DataError& e) {
        return e.message;
    }
}

TEST(PlaceFile, ValidMapParses) {
    PlaceData p;
    ParsePlace(ValidMap(), "maps/world2.json", PlaceKind::Map, 2, p);
    EXPECT_EQ(p.name, "World_2");
    ASSERT_EQ(p.doors.size(), 3u);
    EXPECT_EQ(p.doors[1].side, WallSide::East);
    EXPECT_FLOAT_EQ(p.doors[2].offset, 2);
    // The document gives no gateWidth, so the 3 can only come from the parser.
    EXPECT_FLOAT_EQ(p.doors[0].gateWidth, 3) << "defaults apply";
    EXPECT_EQ(p.zombiesPerlevel[19].normal, 22);
}

// Each case changes one member of a valid map, so the message expected can only be caused by that
// change.
TEST(PlaceFile, MalformedValuesAreRefusedWithTheirPlaceAndReason) {
    struct Case {
        const char* pointer;  // JSON pointer of the member to change
        json value;           // null with remove = true deletes it
        bool remove;
        const char* expected;
    };
    // The numbers follow from ValidMap. A gate 3 wide at offset 9 reaches 10.5, past the wall's
    // end at 10. A spawn depth of 20 beyond a wall at 10 passes the floor's edge at 24. The hero
    // at 15 is outside the base. A trap at 9 is refused although the base reaches 10, and so is a
    // base of 46 on a floor of 48, so fitting exactly is not the limit.
    const Case cases[] = {
        {"/name", "", false, "maps/world2.json: name: is empty"},
        {"/name", 7, false, "maps/world2.json: name: 7 is not a text"},
        {"/floor/size", json::array({48}), false, "floor.size: [48] is not a pair [x, z]"},
        {"/floor/size/0", "wide", false, "floor.size[0]: \"wide\" is not a number"},
        {"/floor/size/1", 1e9, false, "floor.size[1]: 1000000000.0 is not from 10 to 400"},
        {"/base", nullptr, true, "maps/world2.json: 'base' is missing"},
        {"/base/size", json::array({46, 20}), false, "base.size: the base must fit on the floor"},
        {"/base/colour", "red", false, "base.colour: is not a known member"},
        {"/doors/0/side", "nort", false, "doors[0].side: \"nort\" is not north, south, east or west"},
        {"/doors/1/offset", 9, false, "doors[1].offset: the gate leaves the east wall"},
        {"/doors/2/name", "Door_North", false, "doors[2].name: 'Door_North' is the name of another door"},
        {"/doors/2/spawnDepth", 20, false, "doors[2].spawnDepth: zombies would appear off the floor"},
        {"/doors/2/spawnPoints", 2.5, false, "doors[2].spawnPoints: 2.5 is not a whole number from 1 to 8"},
        {"/doors/2", nullptr, true, "doors: needs at least 3 doors, has 2"},
        {"/doors", json::object(), false, "doors: {} is not a list"},
        {"/hero/position", json::array({15, 0, 0}), false, "hero.position: the hero must stand inside the base"},
        {"/traps", json::array({json{{"name", "Trap_1"}, {"position", json::array({9, 0})}}}), false,
         "traps[0].position: is not inside the base"},
        {"/traps",
         json::array({json{{"name", "Trap_1"}, {"position", json::array({0, 3})}},
                      json{{"name", "Trap_1"}, {"position", json::array({0, -3})}}}),
         false, "traps[1].name: 'Trap_1' is taken"},
        {"/traps", json::object(), false, "traps: {} is not a list"},
        {"/zombiesPerlevel/19", nullptr, true, "zombiesPerlevel: map 2 has 20 levels, the table holds 19 entries"},
        {"/zombiesPerlevel/3/normal", -2, false, "zombiesPerlevel[3].normal: -2 is not a whole number from 0 to 500"},
        {"/zombiesPerlevel/3/normal", 501, false, "zombiesPerlevel[3].normal: 501 is not a whole number"},
        {"/zombiesPerlevel/4", json{{"normal", 0}, {"Gem", 4}}, false,
         "zombiesPerlevel[4]: sends no zombie (Gem is never sent), so the level could never be won"},
        {"/zombiesPerlevel/5", json{{"Normal", 3}}, false, "zombiesPerlevel[5].Normal: is not a known member"},
        {"/zombiesPerlevel/6", "ten", false, "zombiesPerlevel[6]: \"ten\" is not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        // A new copy each time, so that no change carries over to the next case.
        json doc = ValidMap();
        json::json_pointer ptr(c.pointer);
        if (c.remove) {
            // An array element has to be erased by its index and an object member by its key:
            // /doors/2 erases index 2 of /doors, /base erases the key base. Erasing by key returns
            // a count and by index nothing, so the cast to void gives both branches the same type.
            doc[ptr.parent_pointer()].is_array() ? doc[ptr.parent_pointer()].erase(size_t(std::stoul(ptr.back())))
                                                 : void(doc[ptr.parent_pointer()].erase(ptr.back()));
        } else {
            // Assigning through a pointer adds the member when it does not exist, which is how
            // /base/colour and /traps get in.
            doc[ptr] = c.value;
        }
        std::string error = ErrorOf(doc);
        // Many expected texts leave out the file name, so they are searched for anywhere in the
        // message.
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
        // rfind with position 0 can match only at the start, so this is a test for a prefix.
        EXPECT_EQ(error.rfind("maps/world2.json: ", 0), 0u) << "every error names its file: " << error;
    }
}

TEST(PlaceFile, BadBaseContentIsRefusedWithItsPlaceAndReason) {
    // Adds the optional lists to the valid map: areas, guards, spots and weapon places. The first
    // area reveals the second, which gives the reference check something to resolve.
    json base = ValidMap();
    base["areas"] = json::parse(R"([
        {"name": "Room_1", "cost": 25, "position": [-5, -5], "size": [4, 4], "spot": [-2, -5],
         "nextBlocks": [{"name": "Fence", "position": [-5, -2.5], "size": [3, 1, 0.3]}], "reveals": ["Room_2"]},
        {"name": "Room_2", "cost": 120, "position": [5, -5], "size": [4, 4], "spot": [2, -5], "hiddenInNewWorld": true},
        {"name": "Chest_1", "cost": 150, "position": [-4, 2], "size": [2, 2], "kind": "chest"}
    ])");
    base["guards"] = json::parse(R"([{"name": "GuardPost_1", "position": [5, 5], "spot": [5, 3]}])");
    base["spots"] = json::parse(R"([{"kind": "GunUpgrade", "position": [-2.5, 4]}])");
    base["weaponPlaces"] = json::parse(R"([{"name": "WeaponPlace_1", "weapon": "ShotGun", "position": [-4, -2]}])");
    // If this failed, the cases below could report a mistake of the base document instead of their
    // own change.
    ASSERT_EQ(ErrorOf(base), "") << "the base itself is valid";
    struct Case {
        const char* pointer;
        json value;
        const char* expected;
    };
    // Renaming the second area to Room_1 also leaves the first area's reveals pointing at nothing,
    // and the duplicate name is what gets reported. The guard case shows that guards and areas
    // share one set of names. Rifle is refused with the same message as the unknown Laser.
    const Case cases[] = {
        {"/areas/0/cost", 0, "areas[0].cost: 0 is not a whole number from 1"},
        {"/areas/1/name", "Room_1", "areas[1].name: 'Room_1' is taken"},
        {"/areas/2/kind", "crate", "areas[2].kind: 'crate' is not build, chest, chestDrone or tank"},
        {"/areas/0/reveals/0", "Room_9", "areas[0].reveals[0]: 'Room_9' is not another area of the map"},
        {"/spots/0/kind", "GunUpgrades", "spots[0].kind: 'GunUpgrades' is not GunUpgrade"},
        {"/weaponPlaces/0/weapon", "Laser", "weaponPlaces[0].weapon: 'Laser' is not a weapon a place can offer"},
        {"/weaponPlaces/0/weapon", "Rifle", "weaponPlaces[0].weapon: 'Rifle' is not a weapon a place can offer"},
        {"/guards/0/name", "Room_1", "guards[0].name: 'Room_1' is taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        json doc = base;
        doc[json::json_pointer(c.pointer)] = c.value;
        const std::string error = ErrorOf(doc);
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
    }
}

TEST(PlaceFile, DoorRulesFollowThePlace) {
    json doc = ValidMap();
    // Leaves two doors, too few for map 2 but enough for map 1. That is why the map 1 check
    // further down gets as far as the level table.
    doc["doors"].erase(2);
    EXPECT_NE(ErrorOf(doc, PlaceKind::Map, 2), "") << "map 2 needs three doors";
    // Entries are dropped from the back until five remain, half of the ten that map 1 needs.
    for (auto& z : doc["zombiesPerlevel"]) z = json{{"normal", 2}};
    while (doc["zombiesPerlevel"].size() > 5) doc["zombiesPerlevel"].erase(doc["zombiesPerlevel"].size() - 1);
    std::string shortTable = ErrorOf(doc, PlaceKind::Map, 1);
    EXPECT_NE(shortTable.find("map 1 has 10 levels, the table holds 5 entries"), std::string::npos) << shortTable;

    json bonus = ValidMap();
    // In the bonus arena each door takes a batch by index. Two doors with index 1 clash, and with
    // three doors the index 7 is out of range, since 0 to 2 are the valid ones.
    bonus["doors"][0]["bonusLvlDoorIndex"] = 1;
    bonus["doors"][1]["bonusLvlDoorIndex"] = 1;
    EXPECT_NE(ErrorOf(bonus, PlaceKind::BonusArena).find("another door takes the same batch"), std::string::npos);
    bonus["doors"][1]["bonusLvlDoorIndex"] = 7;
    EXPECT_NE(ErrorOf(bonus, PlaceKind::BonusArena).find("is not below the number of doors"), std::string::npos);

    json endless = ValidMap();
    // Starts with no base and an empty door list, both of which a map would be refused for, and
    // keeps the 20 waves so that the document is otherwise complete.
    endless.erase("base");
    endless["doors"] = json::array();
    EXPECT_EQ(ErrorOf(endless, PlaceKind::EndlessArena), "") << "the endless arena needs neither base nor doors";
    // Nine waves are one short of the least allowed.
    while (endless["zombiesPerlevel"].size() > 9)
        endless["zombiesPerlevel"].erase(endless["zombiesPerlevel"].size() - 1);
    EXPECT_NE(ErrorOf(endless, PlaceKind::EndlessArena).find("at least 10 waves"), std::string::npos);
}

TEST(DataText, SyntaxErrorsGiveLineAndColumn) {
    try {
        ParseText("{\n  \"name\": \"World_1\",\n  \"floor\": {\"size\": [44, 44]\n}", "maps/world1.json");
        FAIL() << "parsed";
    } catch (const DataError& e) {
        EXPECT_EQ(e.message.rfind("maps/world1.json: line 4, column 2: not valid JSON", 0), 0u) << e.message;
    }
    // An empty text is not a JSON document, and the bytes 0xFF and 0xFE never occur in valid
    // UTF-8.
    EXPECT_THROW(ParseText("", "zombies.json"), DataError);
    EXPECT_THROW(ParseText("\xff\xfe", "zombies.json"), DataError);
}

TEST(DataText, NestingIsBoundedBeforeAnythingIsBuilt) {
    // Far deeper than the 32 levels allowed, so a reader that only looked at the depth after
    // building the value would first have to build 100000 levels.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    try {
        ParseText("{\"name\":\n  " + deep + "}", "maps/world1.json");
        FAIL() << "parsed";
    } catch (const DataError& e) {
        EXPECT_EQ(e.message, "maps/world1.json: line 2, column 34: nested deeper than 32 levels");
    }
    // With the object around them, 31 brackets make exactly 32 levels, the last depth accepted.
    std::string ok = std::string(31, '[') + std::string(31, ']');
    EXPECT_NO_THROW(ParseText("{\"a\": " + ok + "}", "zombies.json")) << "32 levels are allowed";
    // The depth count has to know when it is inside a quoted text, or this valid document would be
    // refused.
    EXPECT_NO_THROW(ParseText("{\"a\": \"" + deep + "\"}", "zombies.json")) << "brackets in a text do not nest";
}

// A double ends near 1.8e308. Larger numbers are refused with their place in the text, and the
// place is the number's first character, sign included.
TEST(DataText, NumbersTooLargeForADoubleNameTheirPlace) {
    struct Case {
        const char* text;
        const char* expected;  // empty: parses
    };
    // 0.01e311 equals 1e309, so the size is judged by the value and not by the exponent alone.
    // 1e-400 is accepted although it is too small for a double, and the 30-digit integer is
    // accepted because it fits a double's range. The first case counts two spaces, seven
    // characters of "speed" with its quotes, a colon and a space, hence column 12.
    const Case cases[] = {
        {"{\"Boss\": {\n  \"speed\": 1e400}}", "zombies.json: line 2, column 12: the number 1e400 is too large"},
        {"[1, -2.5E+309]", "zombies.json: line 1, column 5: the number -2.5E+309 is too large"},
        {"[\"1e400\", 0.01e311]", "zombies.json: line 1, column 11: the number 0.01e311 is too large"},
        {"[1e-400, 1e308, 123456789012345678901234567890]", ""},
        {"[1e400 x]", "zombies.json: line 1, column 2: the number 1e400 is too large"},  // the first fault wins
        {"[x, 1e400]", "zombies.json: line 1, column 2: not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        try {
            ParseText(c.text, "zombies.json");
        } catch (const DataError& e) {
            error = e.message;
        }
        // An empty expectation means the text must parse. Otherwise only the start is compared,
        // since a syntax error may add more after it.
        if (*c.expected == 0)
            EXPECT_EQ(error, "");
        else
            EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
}

// Messages quote the offending value, so a huge name or value must be cut short. The first half
// checks values already built in memory, the second half raw text.
TEST(DataText, ErrorsQuoteOnlyAShortPieceOfTheFile) {
    const std::string huge(100000, 'x');
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += '[';
    json deepValue;  // built in memory, where no reader bounds the nesting
    // Each turn wraps the value so far in one more array. Moving it in avoids copying all the
    // levels already built on every turn.
    for (int i = 0; i < 100000; ++i) deepValue = json::array({std::move(deepValue)});
    json unknownMember = ValidMap();
    unknownMember[huge] = 1;
    json longName = ValidMap();
    longName["doors"][0]["name"] = huge;
    json deepName = ValidMap();
    // Moved for the same reason: a copy would walk through all 100000 levels.
    deepName["name"] = std::move(deepValue);
    json controlName = ValidMap();
    // The expected message shows these two control characters as \n and \x01, so it stays on one
    // line.
    controlName["name"] = "Wor\nld\x01";
    const std::pair<std::string, std::string> cases[] = {
        {ErrorOf(unknownMember), "maps/world2.json: 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...': is not a known member"},
        {ErrorOf(longName), "maps/world2.json: doors[0].name: is longer than 64 characters"},
        {ErrorOf(deepName), "maps/world2.json: name: [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[... is not a text"},
        {ErrorOf(controlName), "maps/world2.json: name: 'Wor\\nld\\x01' holds a character a name cannot have"},
    };
    // Compared whole, so a longer quote or extra words would fail.
    for (const auto& [error, expected] : cases) EXPECT_EQ(error, expected);
    // Three ways to fail on the first line: a control character at the end of a very long name, a
    // long bare word, and brackets nested too deep.
    for (const std::string& text : {"{\"name\": \"" + huge + "\x01\"}", "{\"name\": " + huge + "}", deep + huge}) {
        try {
            ParseText(text, "maps/world2.json");
            ADD_FAILURE() << "parsed";
        } catch (const DataError& e) {
            // The limit covers the whole message, file name and place included. Even a failure
            // here prints no more than 300 characters.
            EXPECT_LT(e.message.size(), 300u) << e.message.substr(0, 300);
            EXPECT_EQ(e.message.rfind("maps/world2.json: line 1, column ", 0), 0u) << e.message.substr(0, 300);
        }
    }
}

TEST(ZombieFile, TheShippedTableHoldsEveryKindByItsType) {
    game::ZombieKinds kinds;
    std::string error;
    ASSERT_TRUE(LoadZombieKinds(DataDir(), kinds, error)) << error;
    for (game::ZombieType t : game::kAllZombieTypes) {
        const game::ZombieKind& k = kinds[t];
        SCOPED_TRACE(game::ToString(t));
        // Looking a kind up by its type must give the entry of that type, so an entry stored in
        // the wrong slot is caught.
        EXPECT_EQ(k.type, t);
        EXPECT_EQ(k.spawned, t != game::ZombieType::Gem);
        EXPECT_LE(k.scaleMin, k.scaleMax);
        EXPECT_LE(k.onKill.min, k.onKill.max);
        if (k.spawned) {
            // A zero in speed, health or smallest size makes the product zero, so one check covers
            // the three.
            EXPECT_GT(k.speed * float(k.health) * k.scaleMin, 0);
        }
    }
    // A normal zombie pays one large coin; the boss pays gems either way.
    EXPECT_TRUE(kinds[game::ZombieType::Normal].onKill.singleCopy);
    EXPECT_EQ(kinds[game::ZombieType::Boss].onKill.kind, game::PickupKind::Gem);
}

TEST(ZombieFile, MalformedKindsAreRefusedWithTheirPlaceAndReason) {
    // Read directly as JSON and not through the loader, because the cases need a document they can
    // change before ParseZombies sees it.
    std::ifstream in(DataDir() + "/zombies.json");
    const json shipped = json::parse(in);
    struct Case {
        std::string pointer;  // the member changed; erased when `value` is null and `erase` is set
        json value;
        bool erase;
        std::string message;
    };
    // These cases lean on the shipped values. Setting the kill max of Red to 2 is an error only
    // while its min is above 2, so a change to zombies.json may call for a change here. Marking
    // Gem as spawned makes speed compulsory, which its entry lacks. healthWorlds is accepted for
    // Boss but is an unknown member for Normal.
    const Case cases[] = {
        {"/Red", nullptr, true, "zombies.json: 'Red' is missing"},
        {"/Ghost", json::object(), false, "zombies.json: Ghost: is not a known member"},
        {"/Boss/speed", 0, false, "zombies.json: Boss.speed: 0 is not from 0.1 to 20"},
        {"/Normal/health", "lots", false,
         "zombies.json: Normal.health: \"lots\" is not a whole number from 1 to 1000000"},
        {"/Big/scale", json::array({1.5, 1.2}), false,
         "zombies.json: Big.scale: the largest size is less than the smallest"},
        {"/Big/scale", json::array({1}), false, "zombies.json: Big.scale: [1] is not a size range [min, max]"},
        {"/Pink/color/1", 300, false, "zombies.json: Pink.color[1]: 300 is not a whole number from 0 to 255"},
        {"/Red/kill/pickup", "ruby", false, "zombies.json: Red.kill.pickup: \"ruby\" is not coin, gem or blueCoin"},
        {"/Red/kill/max", 2, false, "zombies.json: Red.kill.max: is less than min"},
        {"/Normal/last", nullptr, true, "zombies.json: Normal: 'last' is missing"},
        {"/Gem/spawned", true, false, "zombies.json: Gem: 'speed' is missing"},
        {"/LightGreen/animSpeed", -1, false, "zombies.json: LightGreen.animSpeed: -1 is not from 0.05 to 10"},
        {"/Boss/healthPerWorld", nullptr, true, "zombies.json: Boss: 'healthPerWorld' is missing"},
        {"/Boss/healthWorlds", 0, false, "zombies.json: Boss.healthWorlds: 0 is not a whole number from 1 to 11"},
        {"/Normal/healthWorlds", 3, false, "zombies.json: Normal.healthWorlds: is not a known member"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        json doc = shipped;
        json::json_pointer at(c.pointer);
        // The erased members here have objects as parents, so erasing by key is enough and no
        // index is needed.
        if (c.erase)
            doc[at.parent_pointer()].erase(at.back());
        else
            doc[at] = c.value;
        game::ZombieKinds out;
        try {
            ParseZombies(doc, "zombies.json", out);
            // Records the failure and goes on, so one accepted case does not hide the results of
            // the others.
            ADD_FAILURE() << "accepted";
        } catch (const DataError& e) {
            EXPECT_EQ(e.message, c.message);
        }
    }
}

TEST(DataFolder, AMissingOrBrokenFileStopsTheLoadAndNamesIt) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    // What an earlier run with the same id may have left is removed before the copy.
    fs::path dir = fs::temp_directory_path() / ("gatehold-data-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(DataDir(), dir, fs::copy_options::recursive);
    GameData data;
    std::string error;
    // The untouched copy has to load first. This also fills data, which the check after the failed
    // load depends on.
    ASSERT_TRUE(LoadGameData(dir.string(), data, error)) << error;

    { std::ofstream(dir / "maps" / "world3.json") << "{\"name\": \"World_3\","; }
    // The text stops after a comma, so the object is never closed.
    EXPECT_FALSE(LoadGameData(dir.string(), data, error));
    EXPECT_EQ(error.rfind("maps/world3.json: line 1", 0), 0u) << error;
    // A failed load must not empty what the caller already holds: map 1 still has its ten levels
    // from the load above.
    EXPECT_EQ(data.maps[0].zombiesPerlevel.size(), 10u) << "what was loaded before is kept";

    { std::ofstream(dir / "maps" / "world3.json") << "{\"name\": 1e999}"; }
    EXPECT_FALSE(LoadGameData(dir.string(), data, error));
    // The number starts after {"name": and a space, nine characters, so in column 10.
    EXPECT_EQ(error, "maps/world3.json: line 1, column 10: the number 1e999 is too large");

    // world3.json is put back in the same step, leaving the missing arena as the one thing wrong.
    // Otherwise the result would depend on which file is read first.
    fs::remove(dir / "arenas" / "endless.json");
    fs::copy(fs::path(DataDir()) / "maps" / "world3.json", dir / "maps" / "world3.json",
             fs::copy_options::overwrite_existing);
    EXPECT_FALSE(LoadGameData(dir.string(), data, error));
    EXPECT_EQ(error.rfind("arenas/endless.json: cannot be read", 0), 0u) << error;
    fs::remove_all(dir);
}

TEST(DataFolder, AnyOtherFailureStillNamesTheFile) {
    // Runs a check of the caller's on one data file. Only DataError is caught, so these
    // expectations also prove that other exceptions leave LoadDataFile as a DataError.
    auto errorOf = [](const std::string& file, const std::function<void(const json&)>& check) {
        try {
            LoadDataFile(DataDir(), file, check);
            return std::string();
        } catch (const DataError& e) {
            return e.message;
        }
    };
    EXPECT_EQ(errorOf("zombies.json", [](const json&) { throw std::runtime_error("out of memory"); }),
              "zombies.json: out of memory");
    // Normal is an object, so asking it for element 0 makes the JSON library throw its own
    // exception. Only the file name in front is compared, because the rest is the library's
    // wording.
    EXPECT_EQ(errorOf("zombies.json", [](const json& doc) { (void)doc.at("Normal").at(0); }).rfind("zombies.json: ", 0),
              0u);
    // A folder can exist and still not be a data file, so it gets its own message.
    EXPECT_EQ(errorOf("maps", [](const json&) {}), "maps: is a folder in " + DataDir());
}

}  // namespace
