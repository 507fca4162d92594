// stores.json: the shipped tables hold the skins, drone weapons and advert counts the stores are
// built on, and every kind of malformed table is refused with its place and reason.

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

// The store tables are tested at three depths: the shipped file loaded and compared value by
// value, altered copies of its JSON given straight to the parser, and a copied data folder loaded
// as the game would load it. The parser reports a bad table by throwing DataError, while the two
// loaders return false and fill in an error text. The altered copies start from the shipped JSON,
// so a refusal can come only from the one change made, and a new rule in the parser has to hold
// for the shipped file too.
TEST(StoreFile, TheShippedTablesHoldWhatTheStoresSell) {
    game::StoreTables t;
    std::string error;
    ASSERT_TRUE(LoadStoreTables(DataDir(), t, error)) << error;
    using game::SkinPack;
    // Characters first, then the colours named after their place; the stored unlocks use the names.
    EXPECT_EQ(t.skins[0].name, "BtnSkin_GoldenMan");
    // Characters fill places 0 to 12 and colours 13 to 25, so colour Cn sits at n + 12: C4 is at
    // 16. Moving an entry shifts these places and breaks the lists of indexes below.
    EXPECT_EQ(t.skins[12].name, "BtnSkin_Survivor");
    EXPECT_EQ(t.skins[13].name, "BtnSkinColor_C1");
    EXPECT_EQ(t.skins[25].name, "BtnSkinColor_C13");
    EXPECT_EQ(t.skins[25].skinType, game::SKinType::color);
    EXPECT_EQ(t.skins[16].skinColor, eng::Color::Rgb8(120, 200, 70));  // C4
    std::vector<int> vip, premium, monkey, characters;
    // Indexes are gathered per group and compared as whole lists afterwards, so an extra member
    // fails as surely as a missing one. They come out in ascending order because the loop runs
    // upward.
    for (int i = 0; i < game::StoreSkin::kSkins; ++i) {
        const game::SkinInfo& s = t.skins[size_t(i)];
        SCOPED_TRACE(s.name);
        if (s.isVip) vip.push_back(i);
        if (s.pack == SkinPack::Premium) premium.push_back(i);
        if (s.pack == SkinPack::Monkey) monkey.push_back(i);
        if (s.pack == SkinPack::Characters) characters.push_back(i);
        // Only characters that are not VIP have a gem price; the VIP character and all colours
        // must cost 0.
        const bool onSale = i < game::StoreSkin::kCharacters && !s.isVip;
        EXPECT_EQ(s.cost, onSale ? 500 : 0);
        EXPECT_EQ(s.unlockDefault != 0, i == game::StoreSkin::kDefaultSkin);
    }
    EXPECT_EQ(vip, std::vector<int>{0});
    // The VIP flag and the pack are separate fields, and skin 0 needs both: the parser refuses a
    // VIP character without its pack.
    EXPECT_EQ(t.skins[0].pack, SkinPack::Vip);
    EXPECT_EQ(premium, std::vector<int>{3});
    EXPECT_EQ(monkey, std::vector<int>{8});
    EXPECT_EQ(characters, (std::vector<int>{2, 4, 5}));

    const int powers[] = {10, 15, 20, 25, 30};
    for (int i = 0; i < game::kDroneWeaponTypeCount; ++i) {
        // The table is indexed by the enum's value, so entry i must describe weapon type i, and
        // only the first starts unlocked.
        EXPECT_EQ(t.drone[size_t(i)].droneWeaponType, game::DroneWeaponType(i));
        EXPECT_EQ(t.drone[size_t(i)].droneMaxPowerPerLevel, powers[i]);
        EXPECT_EQ(t.drone[size_t(i)].unlockDefault, i == 0);
    }
    EXPECT_EQ(t.adverts.vipPack, 10);
    EXPECT_EQ(t.adverts.premiumPack, 5);
    EXPECT_EQ(t.adverts.weaponPack, 3);
    EXPECT_EQ(t.adverts.characterPack, 3);
    EXPECT_EQ(t.adverts.gemPacks, (std::array<int, 6>{1, 2, 3, 5, 8, 12}));
    EXPECT_EQ(t.adverts.popupVipPack, 10);
    EXPECT_EQ(t.adverts.popupPremiumPack, 5);
}

TEST(StoreFile, MalformedTablesAreRefusedWithTheirPlaceAndReason) {
    std::ifstream in(DataDir() + "/stores.json");
    const json shipped = json::parse(in);
    struct Case {
        std::string pointer;  // the member changed; erased when `erase` is set
        // Ignored when the member is erased, which is why those cases pass nullptr.
        json value;
        bool erase;
        std::string message;
    };
    // A pointer may name something that does not exist yet: "/prices" adds an unknown member, and
    // "/colors/13" appends a fourteenth colour, since the shipped ones end at index 12. An erased
    // member is reported at its parent, as in "skins[2]: 'cost' is missing", while a wrong value
    // is reported at its own place.
    const Case cases[] = {
        {"/skins", nullptr, true, "stores.json: 'skins' is missing"},
        {"/prices", 1, false, "stores.json: prices: is not a known member"},
        {"/skins/12", nullptr, true, "stores.json: skins: is not a list of the 13 characters"},
        {"/colors/13", json::array({1, 2, 3}), false, "stores.json: colors: is not a list of the 13 colours"},
        {"/colors/2/0", 256, false, "stores.json: colors[2][0]: 256 is not a whole number from 0 to 255"},
        {"/skins/3/name", "BtnSkin_Ranger", false,
         "stores.json: skins[3].name: 'BtnSkin_Ranger' is the name of another skin"},
        {"/skins/4/name", "", false, "stores.json: skins[4].name: is empty"},
        {"/skins/2/cost", nullptr, true, "stores.json: skins[2]: 'cost' is missing"},
        {"/skins/2/cost", 0, false, "stores.json: skins[2].cost: 0 is not a whole number from 1 to 100000"},
        {"/skins/2/color", json::array({1, 2}), false, "stores.json: skins[2].color: [1,2] is not a colour [r, g, b]"},
        {"/skins/0/cost", 500, false, "stores.json: skins[0].cost: the VIP character is not sold for gems"},
        {"/skins/0/pack", nullptr, true,
         "stores.json: skins[0]: the VIP character comes with the VIP pack, or nothing grants it"},
        {"/skins/0/vip", "yes", false, "stores.json: skins[0].vip: \"yes\" is not true or false"},
        {"/skins/5/pack", "Gold", false,
         "stores.json: skins[5].pack: \"Gold\" is not VIP, Premium, Monkey or Characters"},
        {"/skins/12/unlocked", false, false, "stores.json: skins[12]: the default character must start unlocked"},
        {"/skins/7/hat", 1, false, "stores.json: skins[7].hat: is not a known member"},
        {"/drone/FreezeThrower", nullptr, true, "stores.json: drone: 'FreezeThrower' is missing"},
        {"/drone/FreezeThrower/droneMaxPowerPerLevel", -5, false,
         "stores.json: drone.FreezeThrower.droneMaxPowerPerLevel: -5 is not a whole number from 0 to 100000"},
        {"/drone/LaserBlaster/unlocked", true, false,
         "stores.json: drone.LaserBlaster.unlocked: a drone weapon unlocked from the start must be visible"},
        {"/drone/SubmachineGun/unlocked", false, false,
         "stores.json: drone.SubmachineGun: the drone's first weapon must start visible and unlocked"},
        {"/drone/GrenadeLauncher/tagLine", 3, false, "stores.json: drone.GrenadeLauncher.tagLine: 3 is not a text"},
        {"/adverts/shop/vipPack", 0, false, "stores.json: adverts.shop.vipPack: 0 is not a whole number from 1 to 100"},
        {"/adverts/shop/gemPacks", json::array({1, 2, 3}), false,
         "stores.json: adverts.shop.gemPacks: [1,2,3] is not a list of 6 advert counts"},
        {"/adverts/shop/gemPacks/4", 1.5, false,
         "stores.json: adverts.shop.gemPacks[4]: 1.5 is not a whole number from 1 to 100"},
        {"/adverts/popups", nullptr, true, "stores.json: adverts: 'popups' is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        json doc = shipped;
        json::json_pointer at(c.pointer);
        // Lists erase by position and objects by key, so the parent's kind decides how the last
        // part of the pointer is read. For "/skins" the parent is the document itself.
        if (c.erase) {
            json& parent = doc[at.parent_pointer()];
            if (parent.is_array())
                parent.erase(size_t(std::stoul(at.back())));
            else
                parent.erase(at.back());
        } else {
            doc[at] = c.value;
        }
        game::StoreTables out;
        try {
            // Has to throw: the next line is reached only when the altered table was accepted.
            ParseStores(doc, "stores.json", out);
            ADD_FAILURE() << "accepted";
        } catch (const DataError& e) {
            EXPECT_EQ(e.message, c.message);
        }
    }
}

TEST(StoreFile, ABrokenOrMissingStoreFileStopsTheGamesData) {
    namespace fs = std::filesystem;
    // The process id keeps runs going on at the same time out of each other's folder; anything
    // left under the same name is cleared first.
    const fs::path dir = fs::temp_directory_path() / ("gatehold-stores-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The whole folder is copied so that the other tables stay valid and the error can only be
    // about stores.json.
    fs::copy(DataDir(), dir, fs::copy_options::recursive);
    GameData data;
    std::string error;
    { std::ofstream(dir / "stores.json") << "{\"skins\": []}"; }
    // The temporary stream above closes at the end of its statement, so the text is on disk before
    // this load. It is valid JSON that lacks the other tables as well, yet the empty skin list is
    // what must be reported.
    EXPECT_FALSE(LoadGameData(dir.string(), data, error));
    EXPECT_EQ(error, "stores.json: skins: is not a list of the 13 characters");
    fs::remove(dir / "stores.json");
    EXPECT_FALSE(LoadGameData(dir.string(), data, error));
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the rest of the message is left open.
    EXPECT_EQ(error.rfind("stores.json: cannot be read", 0), 0u) << error;
    fs::remove_all(dir);
}

}  // namespace
