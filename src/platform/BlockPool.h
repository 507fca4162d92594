#pragma once
// Memory for the libraries under the engine (Bullet, Detour, SQLite), kept for reuse: a freed block goes to
// the free list of its size class instead of back to the heap, and the next request of that class
// takes it. A scene that keeps making and removing the same kinds of things (bodies taken in and out
// of the world, pairs, manifolds, path tiles) stops asking the heap once each size has been used;
// what it holds is the most it ever had in use at once. Blocks carry their class in a 16-byte
// header, so they are freed without a size, as the C allocation interfaces of those libraries free.

#include <cstddef>

namespace eng {

void* PooledAlloc(std::size_t n);
// A block of PooledAlloc, or null. Any other pointer is a fault: it is reported and the program
// stops (the pool is set up before anything allocates from it, so no older block reaches it).
void PooledFree(void* p);
// The bytes a block of PooledAlloc can hold (at least what was asked); 0 for null.
std::size_t PooledSize(const void* p);
// What a request of `n` bytes is rounded up to.
std::size_t PooledRoundup(std::size_t n);
// A block of at least `n` bytes holding the first bytes of `p` (the same block when it is big
// enough); `p` is freed. Null, with `p` untouched, when the heap refuses.
void* PooledRealloc(void* p, std::size_t n);

struct BlockPoolStats {
    std::size_t inUse = 0;  // blocks handed out and not freed
    std::size_t kept = 0;   // blocks in the free lists
    std::size_t fromHeap = 0;  // blocks the pool had to take from the heap
};
BlockPoolStats PooledStats();

}  // namespace eng
