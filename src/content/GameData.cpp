/*
 * Turns the JSON data files into checked structures. Each parser walks its document with an `At`,
 * which carries the file and the path to the current value, so a bad value throws an error that
 * names its place. Loading catches what is thrown and turns it into false and a message. The Load
 * functions fill a local object and hand it to the caller only after the last check, so a failed
 * load leaves the caller's data as it was. The Install functions load once, keep the result for
 * the life of the program and abort on failure.
 */
#include "content/GameData.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>

#include <nlohmann/json.hpp>

#include "content/DataPath.h"
#include "content/WeaponData.h"
#include "core/WeaponType.h"
#include "platform/log/Log.h"
#include "store/StoreWeapons.h"

namespace content {

using nlohmann::json;
using namespace data;

namespace {

// Upper limit for each single count in a level; 500 is accepted and 501 is refused.
constexpr int kMaxZombiesOfAKind = 500;

// A value that is not a string and a string that is not one of the four names both end in Fail,
// which must throw, since nothing is returned after it.
WallSide Side(const json& j, const At& at) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s == "north") return WallSide::North;
        if (s == "south") return WallSide::South;
        if (s == "east") return WallSide::East;
        if (s == "west") return WallSide::West;
    }
    at.Fail(Shown(j) + " is not north, south, east or west");
}

// The reverse of Side, used to name the wall in error messages.
const char* SideName(WallSide s) {
    switch (s) {
        case WallSide::North:
            return "north";
        case WallSide::South:
            return "south";
        case WallSide::East:
            return "east";
        case WallSide::West:
            return "west";
    }
    return "?";
}

// Reads one level or wave. The table kZombieCounts drives both the accepted keys and the fields
// that are filled, so a new row there is enough to make a new kind readable here.
game::ZombiesLevel Level(const json& j, const At& at) {
    static constexpr auto kKeys = [] {
        std::array<std::string_view, std::size(game::kZombieCounts)> keys{};
        for (size_t i = 0; i < keys.size(); ++i) keys[i] = game::kZombieCounts[i].key;
        return keys;
    }();
    ObjectWithOnly(j, at, kKeys);
    game::ZombiesLevel l;
    int sent = 0;
    for (const game::ZombieCount& c : game::kZombieCounts) {
        auto it = j.find(c.key);
        // A kind that is left out counts as 0, so a level lists just the kinds it uses.
        int n = it == j.end() ? 0 : Whole(*it, at / c.key, 0, kMaxZombiesOfAKind);
        // `member` is a pointer to a field of ZombiesLevel, which lets one loop fill a different
        // field for each row.
        l.*c.member = n;
        // Kinds not marked as sent are stored but not counted: a level of 5 Gem and nothing else
        // has a sum of 0 and is refused.
        if (c.sent) sent += n;
    }
    // A fight is won one second after its last kill, so a level with nobody to kill never ends.
    if (sent == 0) at.Fail("sends no zombie (Gem is never sent), so the level could never be won");
    return l;
}

}  // namespace

// ParsePlace demands exactly this many table entries for a map, so changing a number here means
// changing that map's file too. Numbers outside 1 to 5 give 0.
int LevelsOfMap(int map) {
    if (map == 1) return 10;
    if (map >= 2 && map <= 4) return 20;
    if (map == 5) return 30;
    return 0;
}

// Map 1 needs 2 doors and maps 2 to 5 need 3. The endless arena needs none, which is what allows
// it to have no base. `kind` and `mapNumber` must be filled in before the call.
int MinimumDoors(const PlaceData& place) {
    switch (place.kind) {
        case PlaceKind::Map:
            return place.mapNumber >= 2 ? 3 : 2;
        case PlaceKind::BonusArena:
            return 2;
        case PlaceKind::EndlessArena:
            return 0;
    }
    return 0;
}

// Reads what a zombie leaves behind. A pickup that is not a string equals none of the three names
// and so ends in the same failure as an unknown name.
static game::ZombieDrop Drop(const json& j, const At& at) {
    ObjectWithOnly(j, at, {"pickup", "min", "max", "single"});
    game::ZombieDrop d;
    const json& pickup = Member(j, "pickup", at);
    if (pickup == "coin")
        d.kind = game::PickupKind::Coin;
    else if (pickup == "gem")
        d.kind = game::PickupKind::Gem;
    else if (pickup == "blueCoin")
        d.kind = game::PickupKind::BlueCoin;
    else
        (at / "pickup").Fail(Shown(pickup) + " is not coin, gem or blueCoin");
    d.min = Whole(Member(j, "min", at), at / "min", 0, 100);
    d.max = Whole(Member(j, "max", at), at / "max", 0, 100);
    // Equal bounds are allowed and fix the amount: min 2 and max 2 is 2. With min 3 and max 2 the
    // range would be empty, so it is refused.
    if (d.max < d.min) (at / "max").Fail("is less than min");
    if (auto it = j.find("single"); it != j.end()) {
        if (!it->is_boolean()) (at / "single").Fail(Shown(*it) + " is not true or false");
        d.singleCopy = it->get<bool>();
    }
    return d;
}

// Fills one entry of `out` per zombie type and requires all of them to be in the file. Entries are
// written as they are read, so a failure halfway leaves the earlier ones changed; the callers here
// pass a local object for that reason.
void ParseZombies(const json& doc, const std::string& file, game::ZombieKinds& out) {
    At root{file, ""};
    // These names must match what ToString gives for the types in kAllZombieTypes: a type missing
    // here would be demanded by Member below and yet refused as an unknown key.
    ObjectWithOnly(doc, root, {"Normal", "Big", "Boss", "YellowCoin", "LightGreen", "Gem", "Red", "Pink"});
    for (game::ZombieType t : game::kAllZombieTypes) {
        std::string name(game::ToString(t));
        const json& k = Member(doc, name, root);
        At at = root / name;
        // Only the boss may carry the two per-world health keys; on another kind they are refused
        // instead of being silently ignored.
        const bool boss = t == game::ZombieType::Boss;
        if (boss)
            ObjectWithOnly(k, at, {"spawned", "speed", "health", "healthPerWorld", "healthWorlds", "animSpeed", "scale",
                                   "color", "kill", "last"});
        else
            ObjectWithOnly(k, at, {"spawned", "speed", "health", "animSpeed", "scale", "color", "kill", "last"});
        game::ZombieKind kind;
        kind.type = t;
        if (auto it = k.find("spawned"); it != k.end()) {
            if (!it->is_boolean()) (at / "spawned").Fail(Shown(*it) + " is not true or false");
            kind.spawned = it->get<bool>();
        }
        // Speed, health and colour are required only for a kind that is spawned. For the others
        // these keys may still stand in the file, but they are not read and the defaults stay.
        if (kind.spawned) {
            kind.speed = Number(Member(k, "speed", at), at / "speed", 0.1, 20);
            kind.health = Whole(Member(k, "health", at), at / "health", 1, 1000000);
            if (boss) {
                kind.healthPerWorld = Whole(Member(k, "healthPerWorld", at), at / "healthPerWorld", 1, 1000000);
                kind.healthWorlds = Whole(Member(k, "healthWorlds", at), at / "healthWorlds", 1, 11);
            }
            const json& c = Member(k, "color", at);
            if (!c.is_array() || c.size() != 3) (at / "color").Fail(Shown(c) + " is not a colour [r, g, b]");
            // The range check comes before the narrowing to 8 bits; without it 256 would wrap to
            // 0.
            kind.color = eng::Color::Rgb8(uint8_t(Whole(c[0], (at / "color")[0], 0, 255)),
                                          uint8_t(Whole(c[1], (at / "color")[1], 0, 255)),
                                          uint8_t(Whole(c[2], (at / "color")[2], 0, 255)));
        }
        // From here on the values are required of every kind, spawned or not.
        kind.animSpeed = Number(Member(k, "animSpeed", at), at / "animSpeed", 0.05, 10);
        const json& s = Member(k, "scale", at);
        if (!s.is_array() || s.size() != 2) (at / "scale").Fail(Shown(s) + " is not a size range [min, max]");
        eng::Vec2 scale{Number(s[0], (at / "scale")[0], 0, 10), Number(s[1], (at / "scale")[1], 0, 10)};
        if (scale.y < scale.x) (at / "scale").Fail("the largest size is less than the smallest");
        // The smallest size is not above the largest at this point, so testing it alone covers the
        // whole range. A kind that is not spawned may have size 0.
        if (kind.spawned && scale.x <= 0) (at / "scale").Fail("a spawned kind needs a size above 0");
        kind.scaleMin = scale.x;
        kind.scaleMax = scale.y;
        kind.onKill = Drop(Member(k, "kill", at), at / "kill");
        kind.onLast = Drop(Member(k, "last", at), at / "last");
        // The type's enum value is the index, so the array needs a slot for each type.
        out.kinds[size_t(t)] = kind;
    }
}

// Reads a map or an arena. The order of the sections matters: the floor limits the base, the base
// limits the doors, and both give the inner bounds that areas, guards, spots, weapon places, traps
// and the hero are tested against. Everything goes into a local `p`, and `out` is assigned in the
// last step.
void ParsePlace(const json& doc, const std::string& file, PlaceKind kind, int mapNumber, PlaceData& out) {
    At root{file, ""};
    ObjectWithOnly(doc, root,
                   {"name", "floor", "base", "doors", "areas", "guards", "spots", "weaponPlaces", "traps", "drone",
                    "hero", "zombiesPerlevel"});
    PlaceData p;
    p.file = file;
    p.kind = kind;
    p.mapNumber = mapNumber;
    p.name = Text(Member(doc, "name", root), root / "name", 64);

    const json& floor = Member(doc, "floor", root);
    ObjectWithOnly(floor, root / "floor", {"size"});
    p.floorSize = Pair(Member(floor, "size", root / "floor"), root / "floor" / "size", 10, 400);

    if (auto it = doc.find("base"); it != doc.end()) {
        At at = root / "base";
        ObjectWithOnly(*it, at, {"size", "wallHeight", "wallThickness"});
        p.hasBase = true;
        p.baseSize = Pair(Member(*it, "size", at), at / "size", 6, 200);
        // On a floor 60 wide the base may be at most 56 wide, which leaves 2 units on either side.
        if (p.baseSize.x > p.floorSize.x - 4 || p.baseSize.y > p.floorSize.y - 4)
            (at / "size").Fail("the base must fit on the floor with 2 units to spare on each side");
        // Optional members that are absent keep the defaults of PlaceData; the thickness is used
        // below even when the file does not give it.
        if (auto h = it->find("wallHeight"); h != it->end()) p.wallHeight = Number(*h, at / "wallHeight", 0.5, 10);
        if (auto t = it->find("wallThickness"); t != it->end())
            p.wallThickness = Number(*t, at / "wallThickness", 0.1, 3);
    } else if (kind != PlaceKind::EndlessArena) {
        // Only the endless arena may go without a base.
        root.Fail("'base' is missing");
    }

    const json& doors = Member(doc, "doors", root);
    if (!doors.is_array()) (root / "doors").Fail(Shown(doors) + " is not a list");
    // Door names are compared only with each other; they do not enter `placeNames` further down,
    // so a door may share its name with an area.
    std::set<std::string> names;
    std::set<int> bonusIndices;
    for (size_t i = 0; i < doors.size(); ++i) {
        At at = (root / "doors")[i];
        const json& d = doors[i];
        ObjectWithOnly(d, at,
                       {"name", "side", "offset", "gateWidth", "spawnDepth", "spawnPoints", "bonusLvlDoorIndex"});
        // A place without a base must therefore have an empty door list, though the list itself is
        // still required.
        if (!p.hasBase) at.Fail("a door needs a base to stand in");
        DoorData door;
        door.name = Text(Member(d, "name", at), at / "name", 64);
        if (!names.insert(door.name).second) (at / "name").Fail("'" + door.name + "' is the name of another door");
        door.side = Side(Member(d, "side", at), at / "side");
        door.offset = Number(Member(d, "offset", at), at / "offset", -200, 200);
        if (auto v = d.find("gateWidth"); v != d.end()) door.gateWidth = Number(*v, at / "gateWidth", 1, 8);
        if (auto v = d.find("spawnDepth"); v != d.end()) door.spawnDepth = Number(*v, at / "spawnDepth", 2, 30);
        if (auto v = d.find("spawnPoints"); v != d.end()) door.spawnPoints = Whole(*v, at / "spawnPoints", 1, 8);
        if (auto v = d.find("bonusLvlDoorIndex"); v != d.end())
            door.bonusLvlDoorIndex = Whole(*v, at / "bonusLvlDoorIndex", 0, 15);

        // North and south walls run along x, east and west walls along y. For a north door in a 30
        // by 20 base on a 50 by 40 floor, `wallHalf` is 15, `across` is 10 and `floorHalf` is 20.
        bool northSouth = door.side == WallSide::North || door.side == WallSide::South;
        float wallHalf = (northSouth ? p.baseSize.x : p.baseSize.y) * 0.5f;
        float across = (northSouth ? p.baseSize.y : p.baseSize.x) * 0.5f;
        float floorHalf = (northSouth ? p.floorSize.y : p.floorSize.x) * 0.5f;
        // The gate must stay clear of the corners. With `wallHalf` 15, walls 0.5 thick and a gate
        // 4 wide, the largest offset is 12.5, since 12.5 + 2 = 14.5.
        if (std::fabs(door.offset) + door.gateWidth * 0.5f > wallHalf - p.wallThickness)
            (at / "offset").Fail("the gate leaves the " + std::string(SideName(door.side)) + " wall");
        // The spawn depth is measured outward from the wall and must end half a unit before the
        // floor does: with `across` 10 and `floorHalf` 20 it may be at most 9.5.
        if (across + door.spawnDepth > floorHalf - 0.5f) (at / "spawnDepth").Fail("zombies would appear off the floor");
        // `p.doors` holds only the doors before this one, so each pair is tested once. Gates on
        // the same wall need half a unit between them: widths 4 and 2 need centres at least 3.5
        // apart.
        for (const DoorData& other : p.doors)
            if (other.side == door.side &&
                std::fabs(other.offset - door.offset) < (other.gateWidth + door.gateWidth) * 0.5f + 0.5f)
                at.Fail("its gate overlaps the gate of '" + other.name + "'");
        // Two doors that both leave the index out share the default and clash here, so in a bonus
        // arena at most one door can omit it.
        if (kind == PlaceKind::BonusArena && !bonusIndices.insert(door.bonusLvlDoorIndex).second)
            (at / "bonusLvlDoorIndex").Fail("another door takes the same batch of a wave");
        p.doors.push_back(door);
    }
    if (int(p.doors.size()) < MinimumDoors(p))
        (root / "doors")
            .Fail("needs at least " + std::to_string(MinimumDoors(p)) + " doors, has " +
                  std::to_string(p.doors.size()));
    // This has to wait until the number of doors is known. Together with the uniqueness test
    // above, three doors that state their index must use 0, 1 and 2 in some order.
    if (kind == PlaceKind::BonusArena)
        for (size_t i = 0; i < p.doors.size(); ++i)
            if (p.doors[i].bonusLvlDoorIndex >= int(p.doors.size()))
                ((root / "doors")[i] / "bonusLvlDoorIndex").Fail("is not below the number of doors");

    // Areas and guard posts stand inside the base; every name is its own, as the store keys use them.
    eng::Vec2 inside = p.hasBase ? p.baseSize * 0.5f - eng::Vec2(p.wallThickness, p.wallThickness) : p.floorSize * 0.5f;
    // Tests a rectangle given by its centre and half size. In a 30 by 20 base with walls 0.5 thick
    // the limits are 14.5 and 9.5, so a centre at x = 13 with half width 2 reaches 15 and fails.
    // The error is reported at `where`, the member that holds the position.
    auto insideBase = [&](eng::Vec2 at, eng::Vec2 half, const At& where) {
        if (!p.hasBase) where.Fail("needs a base to stand in");
        if (std::fabs(at.x) + half.x > inside.x || std::fabs(at.y) + half.y > inside.y)
            where.Fail("is not inside the base");
    };
    // Shared by areas, their named blocks, guards, weapon places and traps, so a guard cannot take
    // the name of an area.
    std::set<std::string> placeNames;
    if (auto it = doc.find("areas"); it != doc.end()) {
        if (!it->is_array()) (root / "areas").Fail(Shown(*it) + " is not a list");
        for (size_t i = 0; i < it->size(); ++i) {
            At at = (root / "areas")[i];
            const json& a = (*it)[i];
            ObjectWithOnly(a, at,
                           {"name", "cost", "position", "size", "spot", "kind", "hiddenInNewWorld", "blocks",
                            "nextBlocks", "reveals"});
            AreaData area;
            area.name = Text(Member(a, "name", at), at / "name", 64);
            if (!placeNames.insert(area.name).second) (at / "name").Fail("'" + area.name + "' is taken");
            area.cost = Whole(Member(a, "cost", at), at / "cost", 1, 1000000);
            area.position = Pair(Member(a, "position", at), at / "position", -200, 200);
            if (auto sz = a.find("size"); sz != a.end()) area.size = Pair(*sz, at / "size", 0.5, 50);
            insideBase(area.position, area.size * 0.5f, at / "position");
            // Without a spot of its own the area uses its centre.
            area.spot = area.position;
            if (auto sp = a.find("spot"); sp != a.end()) {
                area.spot = Pair(*sp, at / "spot", -200, 200);
                insideBase(area.spot, {0.75f, 0.75f}, at / "spot");
            }
            if (auto k = a.find("kind"); k != a.end()) {
                // Inside this block the string hides the function's parameter `kind`, so the kind
                // of the place cannot be tested here.
                std::string kind = Text(*k, at / "kind", 16);
                if (kind == "build")
                    area.kind = AreaKind::Build;
                else if (kind == "chest")
                    area.kind = AreaKind::Chest;
                else if (kind == "chestDrone")
                    area.kind = AreaKind::ChestDrone;
                else if (kind == "tank")
                    area.kind = AreaKind::Tank;
                else
                    (at / "kind").Fail("'" + kind + "' is not build, chest, chestDrone or tank");
            }
            if (auto h = a.find("hiddenInNewWorld"); h != a.end()) {
                if (!h->is_boolean()) (at / "hiddenInNewWorld").Fail(Shown(*h) + " is not true or false");
                area.hiddenInNewWorld = h->get<bool>();
            }
            // Reads either of the area's two block lists; a missing list is simply empty. `origin`
            // is used only for the bounds test, while the stored position stays as it is in the
            // file.
            auto blocks = [&](const char* member, std::vector<BlockData>& into, bool named, eng::Vec2 origin) {
                auto b = a.find(member);
                if (b == a.end()) return;
                if (!b->is_array()) (at / member).Fail(Shown(*b) + " is not a list");
                for (size_t k = 0; k < b->size(); ++k) {
                    At bat = (at / member)[k];
                    const json& e = (*b)[k];
                    if (named)
                        ObjectWithOnly(e, bat, {"name", "position", "size"});
                    else
                        ObjectWithOnly(e, bat, {"position", "size"});
                    BlockData block;
                    if (named) {
                        block.name = Text(Member(e, "name", bat), bat / "name", 64);
                        if (!placeNames.insert(block.name).second) (bat / "name").Fail("'" + block.name + "' is taken");
                    } else {
                        // Built from the area's name and the index, so the second block of "Shed"
                        // becomes "Shed_Block_1". These names are not entered in `placeNames`.
                        block.name = area.name + "_Block_" + std::to_string(k);
                    }
                    block.position = Pair(Member(e, "position", bat), bat / "position", -200, 200);
                    block.size = Triple(Member(e, "size", bat), bat / "size", 50);
                    if (block.size.x < 0.1f || block.size.y < 0.1f || block.size.z < 0.1f)
                        (bat / "size").Fail("is thinner than 0.1");
                    // Size y is the height, so the footprint on the ground is made of x and z.
                    insideBase(origin + block.position, {block.size.x * 0.5f, block.size.z * 0.5f}, bat / "position");
                    into.push_back(block);
                }
            };
            // Positions in "blocks" are relative to the area, while those in "nextBlocks" are
            // measured from the middle of the place. With the area at (5, 3), a block at (1, 0) is
            // tested at (6, 3); a next block has to say (6, 3) itself.
            blocks("blocks", area.blocks, false, area.position);
            blocks("nextBlocks", area.nextBlocks, true, {});
            if (auto r = a.find("reveals"); r != a.end()) {
                if (!r->is_array()) (at / "reveals").Fail(Shown(*r) + " is not a list");
                for (size_t k = 0; k < r->size(); ++k) area.reveals.push_back(Text((*r)[k], (at / "reveals")[k], 64));
            }
            p.areas.push_back(area);
        }
        // A second pass, because an area may reveal one that stands later in the list.
        for (size_t i = 0; i < p.areas.size(); ++i)
            for (size_t k = 0; k < p.areas[i].reveals.size(); ++k) {
                const std::string& name = p.areas[i].reveals[k];
                bool found = false;
                // Comparing addresses rules out the area itself, so one that reveals its own name
                // is refused.
                for (const AreaData& other : p.areas) found = found || (other.name == name && &other != &p.areas[i]);
                if (!found) ((root / "areas")[i] / "reveals")[k].Fail("'" + name + "' is not another area of the map");
            }
    }
    if (auto it = doc.find("guards"); it != doc.end()) {
        if (!it->is_array()) (root / "guards").Fail(Shown(*it) + " is not a list");
        for (size_t i = 0; i < it->size(); ++i) {
            At at = (root / "guards")[i];
            const json& g = (*it)[i];
            ObjectWithOnly(g, at, {"name", "position", "spot"});
            GuardData guard;
            guard.name = Text(Member(g, "name", at), at / "name", 64);
            if (!placeNames.insert(guard.name).second) (at / "name").Fail("'" + guard.name + "' is taken");
            guard.position = Pair(Member(g, "position", at), at / "position", -200, 200);
            insideBase(guard.position, {0.5f, 0.5f}, at / "position");
            // The default spot is 2 units from the guard along y, and it is tested like a given
            // one. With a limit of 9.5, a guard at y = -9 is accepted but its default spot at -11
            // is not, so such a guard needs a spot of its own in the file.
            guard.spot = guard.position + eng::Vec2(0, -2);
            if (auto sp = g.find("spot"); sp != g.end()) guard.spot = Pair(*sp, at / "spot", -200, 200);
            insideBase(guard.spot, {0.75f, 0.75f}, at / "spot");
            p.guards.push_back(guard);
        }
    }
    if (auto it = doc.find("spots"); it != doc.end()) {
        if (!it->is_array()) (root / "spots").Fail(Shown(*it) + " is not a list");
        // The accepted kinds. The loop below refuses a second spot of the same kind, so a place
        // has at most one of each.
        static const char* const kinds[] = {"GunUpgrade", "HealthUpgrade",    "DoorsTrapsUpgrade",
                                            "StoreOpen",  "PanelPremiumPack", "PanelVIPPack"};
        for (size_t i = 0; i < it->size(); ++i) {
            At at = (root / "spots")[i];
            const json& e = (*it)[i];
            ObjectWithOnly(e, at, {"kind", "position"});
            SpotData spot;
            spot.kind = Text(Member(e, "kind", at), at / "kind", 32);
            if (std::find(std::begin(kinds), std::end(kinds), spot.kind) == std::end(kinds))
                (at / "kind")
                    .Fail("'" + spot.kind +
                          "' is not GunUpgrade, HealthUpgrade, DoorsTrapsUpgrade, StoreOpen, PanelPremiumPack "
                          "or PanelVIPPack");
            for (const SpotData& other : p.spots)
                if (other.kind == spot.kind) (at / "kind").Fail("the map has a " + spot.kind + " spot already");
            spot.position = Pair(Member(e, "position", at), at / "position", -200, 200);
            insideBase(spot.position, {0.75f, 0.75f}, at / "position");
            p.spots.push_back(spot);
        }
    }
    if (auto it = doc.find("weaponPlaces"); it != doc.end()) {
        if (!it->is_array()) (root / "weaponPlaces").Fail(Shown(*it) + " is not a list");
        for (size_t i = 0; i < it->size(); ++i) {
            At at = (root / "weaponPlaces")[i];
            const json& e = (*it)[i];
            ObjectWithOnly(e, at, {"name", "weapon", "position"});
            WeaponPlaceData place;
            place.name = Text(Member(e, "name", at), at / "name", 64);
            if (!placeNames.insert(place.name).second) (at / "name").Fail("'" + place.name + "' is taken");
            place.weapon = Text(Member(e, "weapon", at), at / "weapon", 32);
            // Only the kinds the weapon store lets a place unlock: any other would be offered and
            // never sold.
            bool sellable = false;
            // Searches the weapon types for one that has this name and can be unlocked from a
            // place. An unknown name and a weapon that cannot be unlocked this way fail with the
            // same message.
            for (int w = 0; w < game::kWeaponTypeCount; ++w)
                sellable = sellable || (game::ToString(game::WeaponType(w)) == place.weapon &&
                                        game::StoreWeapons::UnlockableFromPlace(game::WeaponType(w)));
            if (!sellable) (at / "weapon").Fail("'" + place.weapon + "' is not a weapon a place can offer");
            place.position = Pair(Member(e, "position", at), at / "position", -200, 200);
            insideBase(place.position, {0.75f, 0.75f}, at / "position");
            p.weaponPlaces.push_back(place);
        }
    }

    if (auto it = doc.find("traps"); it != doc.end()) {
        if (!it->is_array()) (root / "traps").Fail(Shown(*it) + " is not a list");
        for (size_t i = 0; i < it->size(); ++i) {
            At at = (root / "traps")[i];
            const json& t = (*it)[i];
            ObjectWithOnly(t, at, {"name", "position"});
            TrapData trap;
            trap.name = Text(Member(t, "name", at), at / "name", 64);
            if (!placeNames.insert(trap.name).second) (at / "name").Fail("'" + trap.name + "' is taken");
            trap.position = Pair(Member(t, "position", at), at / "position", -200, 200);
            // A trap's position is its centre, and the whole square of kTrapSize must lie inside
            // the walls.
            insideBase(trap.position, eng::Vec2(kTrapSize, kTrapSize) * 0.5f, at / "position");
            p.traps.push_back(trap);
        }
    }

    if (auto it = doc.find("drone"); it != doc.end()) {
        if (!it->is_boolean()) (root / "drone").Fail(Shown(*it) + " is not true or false");
        p.hasDrone = it->get<bool>();
    }

    const json& hero = Member(doc, "hero", root);
    ObjectWithOnly(hero, root / "hero", {"position"});
    At heroAt = root / "hero" / "position";
    p.heroPosition = Triple(Member(hero, "position", root / "hero"), heroAt, 1000);
    // The hero is tested as a point on x and z, with no margin; the height y is only held to the
    // general limit of Triple. Without a base the limits are those of the floor.
    if (std::fabs(p.heroPosition.x) > inside.x || std::fabs(p.heroPosition.z) > inside.y)
        heroAt.Fail(p.hasBase ? "the hero must stand inside the base" : "the hero must stand on the floor");

    const json& table = Member(doc, "zombiesPerlevel", root);
    At tableAt = root / "zombiesPerlevel";
    if (!table.is_array()) tableAt.Fail(Shown(table) + " is not a list");
    if (kind == PlaceKind::Map) {
        // A map's table must match its level count exactly, so both a short and a long table are
        // refused. Arenas only have a minimum of 10 and may hold more.
        int want = LevelsOfMap(mapNumber);
        if (int(table.size()) != want)
            tableAt.Fail("map " + std::to_string(mapNumber) + " has " + std::to_string(want) +
                         " levels, the table holds " + std::to_string(table.size()) + " entries");
    } else if (table.size() < 10) {
        tableAt.Fail("an arena needs at least 10 waves, the table holds " + std::to_string(table.size()));
    }
    // Level refuses an entry that sends nobody, so this holds for every wave of an arena as well
    // as for every level of a map.
    for (size_t i = 0; i < table.size(); ++i) p.zombiesPerlevel.push_back(Level(table[i], tableAt[i]));
    // Reached only when nothing has thrown, so `out` never holds half a place.
    out = std::move(p);
}

namespace {

// Runs one load; false with the reason in `error` when it throws.
template <class Load>
bool Loading(std::string& error, Load&& load) {
    // DataError is caught first because its text already names the place. Other standard
    // exceptions have no such place and get the "data: " prefix.
    try {
        load();
        return true;
    } catch (const DataError& e) {
        error = e.message;
        return false;
    } catch (const std::exception& e) {
        error = std::string("data: ") + e.what();
        return false;
    }
}

}  // namespace

// Reads the files one after another and stops at the first failure, so `error` holds one problem
// at a time. On success `error` is not touched.
bool LoadGameData(const std::string& dataDir, GameData& out, std::string& error) {
    return Loading(error, [&] {
        GameData data;
        LoadDataFile(dataDir, "zombies.json",
                     [&](const json& doc) { ParseZombies(doc, "zombies.json", data.zombies); });
        LoadDataFile(dataDir, "stores.json", [&](const json& doc) { ParseStores(doc, "stores.json", data.stores); });
        for (int m = 1; m <= 5; ++m) {
            // Map m goes to index m - 1: world1.json fills maps[0] and world5.json fills maps[4].
            std::string file = "maps/world" + std::to_string(m) + ".json";
            LoadDataFile(dataDir, file,
                         [&](const json& doc) { ParsePlace(doc, file, PlaceKind::Map, m, data.maps[size_t(m - 1)]); });
        }
        // Arenas have no map number and pass 0; their wave count is checked by the minimum in
        // ParsePlace, not by LevelsOfMap.
        LoadDataFile(dataDir, "arenas/bonus.json", [&](const json& doc) {
            ParsePlace(doc, "arenas/bonus.json", PlaceKind::BonusArena, 0, data.bonus);
        });
        LoadDataFile(dataDir, "arenas/endless.json", [&](const json& doc) {
            ParsePlace(doc, "arenas/endless.json", PlaceKind::EndlessArena, 0, data.endless);
        });
        LoadDataFile(dataDir, "weapons.json", [&](const json& doc) { ParseWeapons(doc, "weapons.json", data.weapons); });
        // The only write to `out`, made after all the files have passed.
        out = std::move(data);
    });
}

// Loads the zombie table alone, with the same parser and checks as the full load, for callers that
// need no maps or stores.
bool LoadZombieKinds(const std::string& dataDir, game::ZombieKinds& out, std::string& error) {
    return Loading(error, [&] {
        game::ZombieKinds kinds;
        LoadDataFile(dataDir, "zombies.json", [&](const json& doc) { ParseZombies(doc, "zombies.json", kinds); });
        out = kinds;
    });
}

// The static is filled on the first call only, so the file is read once and the returned reference
// stays valid. Install runs on every call, so calling this again puts the shipped kinds back after
// another table was installed.
const game::ZombieKinds& InstallShippedZombieKinds() {
    static const game::ZombieKinds shipped = [] {
        game::ZombieKinds kinds;
        std::string error;
        if (!LoadZombieKinds(DataDir(), kinds, error)) {
            eng::Log::Error("data: " + error);
            // The function returns a reference and has no way to report failure, so it logs the
            // reason and ends the program.
            std::abort();
        }
        return kinds;
    }();
    game::ZombieKinds::Install(shipped);
    return shipped;
}

// Loads the store tables alone; as in LoadZombieKinds, `out` changes only when the whole file has
// passed.
bool LoadStoreTables(const std::string& dataDir, game::StoreTables& out, std::string& error) {
    return Loading(error, [&] {
        game::StoreTables tables;
        LoadDataFile(dataDir, "stores.json", [&](const json& doc) { ParseStores(doc, "stores.json", tables); });
        out = std::move(tables);
    });
}

// Works like InstallShippedZombieKinds: one read, kept until the program ends, and a fresh Install
// on each call.
const game::StoreTables& InstallShippedStoreTables() {
    static const game::StoreTables shipped = [] {
        game::StoreTables tables;
        std::string error;
        if (!LoadStoreTables(DataDir(), tables, error)) {
            eng::Log::Error("data: " + error);
            std::abort();
        }
        return tables;
    }();
    game::StoreTables::Install(shipped);
    return shipped;
}

}  // namespace content
