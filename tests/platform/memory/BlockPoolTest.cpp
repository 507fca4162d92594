#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/BlockPool.h"

using namespace eng;

namespace {

// Block sizes either side of the class boundaries: small steps, the switch to the big classes, the
// top class and beyond it (straight from the heap).
constexpr std::size_t kSizes[] = {1, 16, 17, 1000, 1008, 1009, 3000, 4u << 20, (4u << 20) + 1};

TEST(BlockPool, FreedBlocksOfAClassAreHandedOutAgainLastInFirstOut) {
    for (std::size_t n : kSizes) {
        if (n > (4u << 20) - 16) continue;  // those go straight back to the heap
        void* a = PooledAlloc(n);
        void* b = PooledAlloc(n);
        ASSERT_TRUE(a && b) << n;
        std::memset(a, 0xab, n);  // the whole size asked for is usable
        std::memset(b, 0xcd, n);
        PooledFree(a);
        PooledFree(b);
        BlockPoolStats before = PooledStats();
        EXPECT_EQ(PooledAlloc(n), b) << n;
        EXPECT_EQ(PooledAlloc(n), a) << n;
        EXPECT_EQ(PooledStats().fromHeap, before.fromHeap) << "size " << n << " took from the heap again";
        PooledFree(a);
        PooledFree(b);
    }
}

TEST(BlockPool, BlocksTooBigForAClassGoBackToTheHeap) {
    BlockPoolStats before = PooledStats();
    void* p = PooledAlloc((4u << 20) + 1);
    ASSERT_TRUE(p);
    PooledFree(p);
    EXPECT_EQ(PooledStats().kept, before.kept);
    EXPECT_EQ(PooledStats().inUse, before.inUse);
}

TEST(BlockPool, NullIsFreedWithoutHarmAndABlockFreedTwiceStopsTheProgram) {
    BlockPoolStats before = PooledStats();
    PooledFree(nullptr);
    EXPECT_EQ(PooledStats().kept, before.kept);
    EXPECT_EQ(PooledStats().inUse, before.inUse);
    // A second free would hand the block out twice; the pool stops the program instead.
    EXPECT_DEATH(
        {
            void* p = PooledAlloc(40);
            PooledFree(p);
            PooledFree(p);
        },
        "not the pool's");
}

TEST(BlockPool, ManyBlocksInUseAtOnceStayApart) {
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 500; ++i) {
        auto* p = static_cast<unsigned char*>(PooledAlloc(24 + i % 7 * 100));
        std::memset(p, i & 0xff, 24);
        blocks.push_back(p);
    }
    for (int i = 0; i < 500; ++i)
        for (int k = 0; k < 24; ++k) ASSERT_EQ(blocks[size_t(i)][k], i & 0xff) << "block " << i << " overwritten";
    for (auto* p : blocks) PooledFree(p);
}

// What SQLite is given: the size a block can hold, rounding, and reallocation that keeps the
// contents, across the class boundaries and into the blocks straight from the heap.
TEST(BlockPool, ReallocKeepsTheContentsAndSizesAreWhatTheBlocksHold) {
    for (std::size_t n : kSizes) {
        EXPECT_GE(PooledRoundup(n), n) << n;
        auto* p = static_cast<unsigned char*>(PooledAlloc(n));
        ASSERT_TRUE(p) << n;
        EXPECT_EQ(PooledSize(p), PooledRoundup(n)) << n;
        for (std::size_t k = 0; k < n; ++k) p[k] = static_cast<unsigned char>(k * 7);
        // Within the block's own size it stays where it is.
        EXPECT_EQ(PooledRealloc(p, PooledSize(p)), p) << n;
        for (std::size_t grown : {n * 2 + 5, n + 1}) {
            auto* q = static_cast<unsigned char*>(PooledRealloc(p, grown));
            ASSERT_TRUE(q) << n << " to " << grown;
            EXPECT_GE(PooledSize(q), grown);
            for (std::size_t k = 0; k < n; ++k) ASSERT_EQ(q[k], static_cast<unsigned char>(k * 7)) << n << " to " << grown;
            p = q;
        }
        auto* shrunk = static_cast<unsigned char*>(PooledRealloc(p, 1));
        ASSERT_TRUE(shrunk);
        EXPECT_EQ(shrunk[0], 0);
        EXPECT_EQ(PooledSize(shrunk), PooledRoundup(1)) << "a shrunk block keeps a big block's memory";
        PooledFree(shrunk);
    }
    EXPECT_EQ(PooledSize(nullptr), 0u);
    void* fresh = PooledRealloc(nullptr, 40);
    EXPECT_GE(PooledSize(fresh), 40u);
    PooledFree(fresh);
}

}  // namespace
