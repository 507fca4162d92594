// Linked into every test program of the game: the stores' tables the game loads from
// data/stores.json are installed before any test runs, so a scene built without the rest of the
// data still has its skins, drone weapons and advert counts.

#include <gtest/gtest.h>

#include "content/GameData.h"

namespace {

class ShippedTables : public ::testing::Environment {
public:
    void SetUp() override { content::InstallShippedStoreTables(); }
};

[[maybe_unused]] ::testing::Environment* const kShippedTables = ::testing::AddGlobalTestEnvironment(new ShippedTables);

}  // namespace
