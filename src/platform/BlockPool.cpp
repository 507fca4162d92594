#include "platform/BlockPool.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace eng {
namespace {

constexpr uint32_t kMagic = 0x6b6f6c42;  // "Blok"
constexpr std::size_t kHeader = 16;
constexpr uint32_t kDirect = 0xffff;  // too big for a class: straight from and back to the heap
// 16-byte steps up to 1 KB, then four classes in each power of two up to 4 MB.
constexpr std::size_t kSmall = 1024;
constexpr int kFirstBigBits = 11;
constexpr int kLastBigBits = 22;
constexpr std::size_t kClasses = kSmall / 16 + 1 + (kLastBigBits - kFirstBigBits + 1) * 4;

struct Header {
    uint32_t magic;
    uint32_t cls;
    uint64_t size;  // the block's bytes, header included
};
static_assert(sizeof(Header) == kHeader);

// The class of a block of `total` bytes (header included) and its size.
uint32_t ClassOf(std::size_t total, std::size_t& size) {
    if (total <= kSmall) {
        uint32_t c = uint32_t((total + 15) / 16);
        size = std::size_t(c) * 16;
        return c;
    }
    int e = std::bit_width(total - 1);  // 2^(e-1) < total <= 2^e
    if (e > kLastBigBits) {
        size = total;
        return kDirect;
    }
    std::size_t base = std::size_t(1) << (e - 1);
    std::size_t step = base / 4;
    std::size_t k = (total - base + step - 1) / step;  // 1 to 4
    size = base + k * step;
    return uint32_t(kSmall / 16 + 1 + (e - kFirstBigBits) * 4 + (k - 1));
}

struct Lists {
    std::mutex m;
    void* head[kClasses] = {};
    BlockPoolStats stats;
};
Lists& Pool() {
    static Lists* l = new Lists;  // never destroyed: blocks may be freed during static destruction
    return *l;
}

}  // namespace

void* PooledAlloc(std::size_t n) {
    std::size_t size = 0;
    uint32_t cls = ClassOf(n + kHeader, size);
    Lists& l = Pool();
    void* block = nullptr;
    {
        std::lock_guard lock(l.m);
        if (cls != kDirect && l.head[cls]) {
            block = l.head[cls];
            l.head[cls] = *static_cast<void**>(block);
            --l.stats.kept;
        } else {
            ++l.stats.fromHeap;
        }
        ++l.stats.inUse;
    }
    if (!block) block = std::malloc(size);
    if (!block) {
        std::lock_guard lock(l.m);
        --l.stats.inUse;
        return nullptr;
    }
    auto* h = static_cast<Header*>(block);
    h->magic = kMagic;
    h->cls = cls;
    h->size = size;
    return static_cast<char*>(block) + kHeader;
}

std::size_t PooledSize(const void* p) {
    if (!p) return 0;
    auto* h = reinterpret_cast<const Header*>(static_cast<const char*>(p) - kHeader);
    return std::size_t(h->size) - kHeader;
}

std::size_t PooledRoundup(std::size_t n) {
    std::size_t size = 0;
    ClassOf(n + kHeader, size);
    return size - kHeader;
}

void* PooledRealloc(void* p, std::size_t n) {
    if (!p) return PooledAlloc(n);
    const std::size_t have = PooledSize(p);
    if (n <= have && PooledRoundup(n) == have) return p;
    void* q = PooledAlloc(n);
    if (!q) return nullptr;
    std::memcpy(q, p, n < have ? n : have);
    PooledFree(p);
    return q;
}

void PooledFree(void* p) {
    if (!p) return;
    void* block = static_cast<char*>(p) - kHeader;
    auto* h = static_cast<Header*>(block);
    if (h->magic != kMagic) {
        // Not a block of the pool (or one freed twice): going on would hand it out again.
        std::fputs("block pool: a block that is not the pool's was freed into it\n", stderr);
        std::abort();
    }
    Lists& l = Pool();
    std::lock_guard lock(l.m);
    --l.stats.inUse;
    if (h->cls == kDirect || h->cls >= kClasses) {
        h->magic = 0;
        std::free(block);
        return;
    }
    const uint32_t cls = h->cls;  // the link below overwrites the header
    *static_cast<void**>(block) = l.head[cls];
    l.head[cls] = block;
    ++l.stats.kept;
}

BlockPoolStats PooledStats() {
    Lists& l = Pool();
    std::lock_guard lock(l.m);
    return l.stats;
}

}  // namespace eng
