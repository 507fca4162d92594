#pragma once
// The designer data of data/: the table of zombie kinds, the stores' tables, and the layout and
// level table of every map and arena. Loading checks everything; an error names the file, the place in it
// and the reason, and nothing is built from a file that failed.

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "content/DataReader.h"
#include "core/ZombieKinds.h"
#include "core/ZombieType.h"
#include "platform/math/Math.h"
#include "store/WeaponInfo.h"
#include "store/StoreTables.h"

namespace content {

enum class PlaceKind { Map, BonusArena, EndlessArena };

enum class WallSide { North, South, East, West };

struct DoorData {
    std::string name;
    WallSide side = WallSide::North;
    float offset = 0;  // along the wall, from its middle
    float gateWidth = 3;
    float spawnDepth = 7;
    int spawnPoints = 3;
    int bonusLvlDoorIndex = 0;
};

// A box of a built area or of a block it reveals: where (x, z; inside an area, from its centre)
// and how large (w, h, d). Boxes block the hero and the zombies' paths once shown.
struct BlockData {
    std::string name;
    eng::Vec2 position{};
    eng::Vec3 size{1, 1, 1};
};

// How an area is bought: paid coin by coin on its spot, or at once through a pop-up (a chest, the
// drone chest, the tank).
enum class AreaKind { Build, Chest, ChestDrone, Tank };

// An area of the base to build with coins (its stored state is named after it).
struct AreaData {
    std::string name;
    int cost = 100;
    eng::Vec2 position{};  // x, z inside the base
    eng::Vec2 size{3, 3};
    eng::Vec2 spot{};  // where its spot lies; the area's centre unless given
    AreaKind kind = AreaKind::Build;
    bool hiddenInNewWorld = false;      // hidden while locked in a freshly started world
    std::vector<BlockData> blocks;      // what stands once built
    std::vector<BlockData> nextBlocks;  // revealed with it (positions in the base)
    std::vector<std::string> reveals;   // other areas of the map revealed with it
};

// A guard post inside the base (its stored level is named after the post), with its upgrade spot.
struct GuardData {
    std::string name;
    eng::Vec2 position{};
    eng::Vec2 spot{};  // 2 units south of the post unless given
};

// A spot that opens a panel: the three upgrade stations, the skin store and the pack pop-ups.
struct SpotData {
    std::string kind;  // an OperationType name: GunUpgrade, HealthUpgrade, DoorsTrapsUpgrade, StoreOpen,
                       // PanelPremiumPack, PanelVIPPack
    eng::Vec2 position{};
};

// A pedestal offering a weapon the player does not own yet.
struct WeaponPlaceData {
    std::string name;
    std::string weapon;  // a WeaponType name
    eng::Vec2 position{};
};

// A spike trap on the base's floor, kTrapSize units square.
inline constexpr float kTrapSize = 2.4f;
struct TrapData {
    std::string name;
    eng::Vec2 position{};  // x, z inside the base
};

struct PlaceData {
    std::string file;  // as named in errors, e.g. "maps/world1.json"
    PlaceKind kind = PlaceKind::Map;
    int mapNumber = 0;  // 1..5 for maps
    std::string name;
    eng::Vec2 floorSize{40, 40};
    bool hasBase = false;
    eng::Vec2 baseSize{18, 18};
    float wallHeight = 2.5f;
    float wallThickness = 0.6f;
    std::vector<DoorData> doors;
    std::vector<AreaData> areas;
    std::vector<GuardData> guards;
    std::vector<TrapData> traps;
    bool hasDrone = true;  // the companion drone hovers over this place's hero
    std::vector<SpotData> spots;
    std::vector<WeaponPlaceData> weaponPlaces;
    eng::Vec3 heroPosition{};
    std::vector<game::ZombiesLevel> zombiesPerlevel;
};

struct GameData {
    game::ZombieKinds zombies;
    game::StoreTables stores;
    std::array<PlaceData, 5> maps;
    PlaceData bonus;
    PlaceData endless;
    std::vector<game::WeaponDesign> weapons;  // weapons.json, the weapon store's entries
    const game::ZombieKind& Zombie(game::ZombieType t) const { return zombies[t]; }
};

// The number of levels a map's table must hold (10, 20, 20, 20, 30).
int LevelsOfMap(int map);
// At least this many doors: 2 on map 1 and in the bonus arena, 3 from map 2; none in the endless arena.
int MinimumDoors(const PlaceData& place);

// Parsers of one document; they throw DataError naming `file` and the place inside it.
void ParseZombies(const nlohmann::json& doc, const std::string& file, game::ZombieKinds& out);
void ParsePlace(const nlohmann::json& doc, const std::string& file, PlaceKind kind, int mapNumber, PlaceData& out);
void ParseStores(const nlohmann::json& doc, const std::string& file, game::StoreTables& out);

// Loads every file of the data folder. False with the reason in `error`.
bool LoadGameData(const std::string& dataDir, GameData& out, std::string& error);
// Loads zombies.json of the data folder alone. False with the reason in `error`.
bool LoadZombieKinds(const std::string& dataDir, game::ZombieKinds& out, std::string& error);
// The shipped table (DataDir()'s zombies.json), loaded once and installed as the one in use; for
// scenes built without the rest of the data (tests, benchmarks). A bad file is a fatal error.
const game::ZombieKinds& InstallShippedZombieKinds();
// Loads stores.json of the data folder alone. False with the reason in `error`.
bool LoadStoreTables(const std::string& dataDir, game::StoreTables& out, std::string& error);
// The shipped stores.json, loaded once and installed as the tables in use; for scenes built without
// the rest of the data. A bad file is a fatal error.
const game::StoreTables& InstallShippedStoreTables();

}  // namespace content
