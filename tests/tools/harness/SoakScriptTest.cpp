// The soak's generated game: repeatable from its seed, cut into chunks the driver can count, and
// holding every kind of step a long soak is meant to exercise.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "harness/SoakScript.h"

namespace harness {
namespace {

std::string Joined(const std::vector<SoakChunk>& chunks) {
    std::string s;
    for (const SoakChunk& c : chunks) s += c.script;
    return s;
}

TEST(SoakScript, SameSeedSameGameOtherSeedOtherGame) {
    EXPECT_EQ(Joined(MakeSoak(7, 60)), Joined(MakeSoak(7, 60)));
    EXPECT_NE(Joined(MakeSoak(7, 60)), Joined(MakeSoak(8, 60)));
}

// The driver reads one state line a chunk to know a level is played: each chunk prints exactly one,
// as its last line, and the chunks count the won levels up.
TEST(SoakScript, EachChunkEndsWithItsOnlyStateLine) {
    std::vector<SoakChunk> chunks = MakeSoak(3, 120);
    ASSERT_EQ(chunks.size(), 121u);
    for (size_t i = 0; i < chunks.size(); ++i) {
        SCOPED_TRACE("chunk " + std::to_string(i));
        EXPECT_EQ(chunks[i].level, int(i));
        std::istringstream in(chunks[i].script);
        std::string line, last;
        int states = 0;
        while (std::getline(in, line)) {
            if (line == "state") ++states;
            last = line;
        }
        EXPECT_EQ(states, 1);
        EXPECT_EQ(last, "state");
    }
}

// A 400-level soak, as the checks run it, holds every kind of step for each of their seeds.
TEST(SoakScript, LongSoakHoldsEveryKindOfStep) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        SoakMix mix;
        MakeSoak(seed, 400, &mix);
        const std::pair<const char*, int> kinds[] = {
            {"retries", mix.retries},           {"revives", mix.revives},
            {"world changes", mix.worldChanges}, {"bonus visits", mix.bonusVisits},
            {"endless visits", mix.endlessVisits}, {"fought out", mix.foughtOut},
            {"weapon changes", mix.weaponChanges}, {"stick moves", mix.stickMoves},
        };
        for (auto& [name, n] : kinds) EXPECT_GT(n, 0) << name;
    }
}

}  // namespace
}  // namespace harness
