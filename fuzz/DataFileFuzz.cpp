// Fuzz target: one data file's text, read and checked as every kind of file in data/ (the zombie
// table, the stores' tables, each map, both arenas, the mission tables). A file is loaded or refused
// with a DataError that names the file, the place and the reason in a few hundred characters;
// anything else (a crash, another exception, a longer message) is a fault.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "content/GameData.h"
#include "content/WeaponData.h"
#include "missions/MissionTables.h"

namespace {

constexpr size_t kLongestMessage = 400;

void CheckMessage(const content::DataError& e, const std::string& file) {
    const std::string& m = e.message;
    bool named = m.rfind(file + ": ", 0) == 0 && m.size() > file.size() + 2;
    if (!named || m.size() > kLongestMessage) {
        std::fprintf(stderr, "bad data error for %s (%zu bytes): %.600s\n", file.c_str(), m.size(), m.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    {
        game::MissionTables tables;
        std::string error;
        if (!game::ParseMissionTables(std::string(text), "missions.json", tables, error))
            CheckMessage(content::DataError{error}, "missions.json");
    }
    nlohmann::json doc;
    try {
        doc = content::ParseText(text, "maps/world1.json");
    } catch (const content::DataError& e) {
        CheckMessage(e, "maps/world1.json");
        return 0;
    }
    try {
        game::ZombieKinds zombies;
        content::ParseZombies(doc, "zombies.json", zombies);
    } catch (const content::DataError& e) {
        CheckMessage(e, "zombies.json");
    }
    try {
        std::vector<game::WeaponDesign> weapons;
        content::ParseWeapons(doc, "weapons.json", weapons);
    } catch (const content::DataError& e) {
        CheckMessage(e, "weapons.json");
    }
    try {
        game::StoreTables stores;
        content::ParseStores(doc, "stores.json", stores);
    } catch (const content::DataError& e) {
        CheckMessage(e, "stores.json");
    }
    struct Place {
        const char* file;
        content::PlaceKind kind;
        int map;
    };
    static const Place places[] = {{"maps/world1.json", content::PlaceKind::Map, 1},
                                   {"maps/world2.json", content::PlaceKind::Map, 2},
                                   {"maps/world3.json", content::PlaceKind::Map, 3},
                                   {"maps/world4.json", content::PlaceKind::Map, 4},
                                   {"maps/world5.json", content::PlaceKind::Map, 5},
                                   {"arenas/bonus.json", content::PlaceKind::BonusArena, 0},
                                   {"arenas/endless.json", content::PlaceKind::EndlessArena, 0}};
    for (const Place& p : places) {
        try {
            content::PlaceData out;
            content::ParsePlace(doc, p.file, p.kind, p.map, out);
        } catch (const content::DataError& e) {
            CheckMessage(e, p.file);
        }
    }
    return 0;
}
