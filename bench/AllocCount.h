#pragma once
// Every heap allocation of the program counted, C and C++ alike: malloc, calloc, realloc (one that
// gets a size), the aligned allocations, and operator new, which this file sends through malloc so
// that it is counted there too. The libraries under the game (Bullet, Detour, SQLite) allocate with
// the C functions, so counting operator new alone would miss them.
//
// Include it in exactly one source file of a benchmark program: it defines the allocation
// functions of the whole program.

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

extern "C" {
void* __libc_malloc(size_t n);
void* __libc_calloc(size_t n, size_t size);
void* __libc_realloc(void* p, size_t n);
void __libc_free(void* p);
void* __libc_memalign(size_t alignment, size_t n);
}

namespace bench {

struct AllocCounts {
    long all = 0;          // every allocation, C and C++
    long operatorNew = 0;  // of which through operator new
};

namespace detail {
inline std::atomic<long> gAll{0};
inline std::atomic<long> gNew{0};
inline void CountOne() { gAll.fetch_add(1, std::memory_order_relaxed); }
}  // namespace detail

inline AllocCounts Allocations() {
    return {detail::gAll.load(std::memory_order_relaxed), detail::gNew.load(std::memory_order_relaxed)};
}

}  // namespace bench

extern "C" {
void* malloc(size_t n) {
    bench::detail::CountOne();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    bench::detail::CountOne();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
    if (n) bench::detail::CountOne();
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
void* memalign(size_t alignment, size_t n) {
    bench::detail::CountOne();
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(size_t alignment, size_t n) {
    bench::detail::CountOne();
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1))) return 22;  // EINVAL
    bench::detail::CountOne();
    void* p = __libc_memalign(alignment, n);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}

void* operator new(std::size_t n) {
    bench::detail::gNew.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    bench::detail::gNew.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void* operator new(std::size_t n, std::align_val_t a) {
    bench::detail::gNew.fetch_add(1, std::memory_order_relaxed);
    std::size_t al = std::max(std::size_t(a), sizeof(void*));
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
