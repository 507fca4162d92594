// The contract the game relies on, held by both stores: every write visible at once, three kinds
// that do not mix, defaults for absent keys and for keys of another kind, deletion, sorted keys.
// The saved store must also give everything back unchanged after a reopen.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "StoreTestSupport.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"

using namespace eng;
using store_test::TempDir;

namespace {

struct MemoryMaker {
    std::unique_ptr<KeyValueStore> Open() { return std::make_unique<MemoryStore>(); }
    // An in-memory store has nothing to reopen: the same store comes back.
    std::unique_ptr<KeyValueStore> Reopen(std::unique_ptr<KeyValueStore> s) { return s; }
};

struct SqliteMaker {
    TempDir dir;
    std::unique_ptr<KeyValueStore> Open() { return std::make_unique<SqliteStore>(dir.File("save.db")); }
    std::unique_ptr<KeyValueStore> Reopen(std::unique_ptr<KeyValueStore> s) {
        s.reset();
        return Open();
    }
};

template <class Maker>
class StoreContract : public ::testing::Test {
protected:
    Maker maker;
    std::unique_ptr<KeyValueStore> store = maker.Open();
    void Reopen() { store = maker.Reopen(std::move(store)); }
};

using Makers = ::testing::Types<MemoryMaker, SqliteMaker>;
TYPED_TEST_SUITE(StoreContract, Makers);

TYPED_TEST(StoreContract, WritesAreVisibleAtOnceAndKindsDoNotMix) {
    auto& s = *this->store;
    s.SetInt("CurrentCoin", 120);
    s.SetFloat("CurrentMoney", 15000.5f);
    s.SetString("DailyRewardTime", "2026-12-23T07:49:32.123456Z");
    EXPECT_EQ(s.GetInt("CurrentCoin"), 120);
    EXPECT_EQ(s.GetFloat("CurrentMoney"), 15000.5f);
    EXPECT_EQ(s.GetString("DailyRewardTime"), "2026-12-23T07:49:32.123456Z");

    // Another kind reads as the default, as an absent key does.
    EXPECT_EQ(s.GetFloat("CurrentCoin", 7.f), 7.f);
    EXPECT_EQ(s.GetString("CurrentCoin", "none"), "none");
    EXPECT_EQ(s.GetInt("CurrentMoney", -1), -1);
    EXPECT_EQ(s.GetInt("DailyRewardTime", 3), 3);
    EXPECT_EQ(s.GetInt("BuiltCostArea1", -1), -1);
    EXPECT_FALSE(s.HasKey("BuiltCostArea1"));

    // Overwriting with another kind replaces the value.
    s.SetString("CurrentCoin", "oops");
    EXPECT_EQ(s.GetInt("CurrentCoin", 5), 5);
    EXPECT_EQ(s.GetString("CurrentCoin"), "oops");
    s.SetInt("CurrentCoin", 121);
    EXPECT_EQ(s.GetInt("CurrentCoin"), 121);
}

TYPED_TEST(StoreContract, DeleteAndKeys) {
    auto& s = *this->store;
    for (const char* k : {"Builtb", "BuiltCostb", "Builta", "CurrentLevelGuardG1"}) s.SetInt(k, 1);
    s.DeleteKey("BuiltCostb");
    s.DeleteKey("never-written");
    EXPECT_FALSE(s.HasKey("BuiltCostb"));
    EXPECT_EQ(s.GetInt("BuiltCostb", -1), -1);
    EXPECT_FALSE(s.Find("BuiltCostb").has_value());
    EXPECT_EQ(s.Keys(), (std::vector<std::string>{"Builta", "Builtb", "CurrentLevelGuardG1"}));
    s.SetInt("BuiltCostb", 9);  // a deleted key can come back
    EXPECT_EQ(s.GetInt("BuiltCostb"), 9);
}

// Values at the edges of each kind come back exactly, from memory and from the file.
TYPED_TEST(StoreContract, ValuesComeBackExactlyAfterReopen) {
    const float floats[] = {0.19f,
                            -0.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::infinity(),
                            std::bit_cast<float>(0x7fc00123u)};  // a NaN with a payload
    const int32_t ints[] = {0, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    const std::string texts[] = {"", "ascii", std::string("nul\0inside", 10), "\xff\xfe not utf-8",
                                 std::string(5000, 'x')};

    auto& s = *this->store;
    for (size_t i = 0; i < std::size(floats); ++i) s.SetFloat("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < std::size(ints); ++i) s.SetInt("i" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < std::size(texts); ++i) s.SetString("s" + std::to_string(i), texts[i]);
    s.SetString(std::string("key\0nul", 7), "k");
    s.Flush();
    this->Reopen();

    auto& r = *this->store;
    for (size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(r.GetFloat("f" + std::to_string(i), 1.f)), std::bit_cast<uint32_t>(floats[i]))
            << i;
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(r.GetInt("i" + std::to_string(i), 7), ints[i]) << i;
    for (size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(r.GetString("s" + std::to_string(i), "?"), texts[i]) << i;
    EXPECT_EQ(r.GetString(std::string("key\0nul", 7)), "k");
    EXPECT_FALSE(r.HasKey("key"));
}

}  // namespace
