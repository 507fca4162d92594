#pragma once
// A move-only callable that keeps small captures inside itself, so a tween made from a warm pool
// allocates nothing for its callbacks. Captures larger than `Capacity` bytes (or that cannot be
// moved without throwing) still work: they go to the heap, as std::function would put them.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace eng {

template <class Signature, std::size_t Capacity = 32>
class InplaceFunction;

template <class R, class... A, std::size_t Capacity>
class InplaceFunction<R(A...), Capacity> {
public:
    InplaceFunction() noexcept = default;
    InplaceFunction(std::nullptr_t) noexcept {}

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InplaceFunction> && std::is_invocable_r_v<R, D&, A...>>>
    InplaceFunction(F&& f) {  // NOLINT: implicit, as std::function
        Emplace<D>(std::forward<F>(f));
    }

    InplaceFunction(InplaceFunction&& o) noexcept { MoveFrom(o); }
    InplaceFunction& operator=(InplaceFunction&& o) noexcept {
        if (this != &o) {
            Reset();
            MoveFrom(o);
        }
        return *this;
    }
    InplaceFunction(const InplaceFunction&) = delete;
    InplaceFunction& operator=(const InplaceFunction&) = delete;
    ~InplaceFunction() { Reset(); }

    void Reset() noexcept {
        if (ops_) ops_->destroy(buf_);
        ops_ = nullptr;
    }
    explicit operator bool() const noexcept { return ops_ != nullptr; }
    R operator()(A... args) { return ops_->invoke(buf_, std::forward<A>(args)...); }

    // True when the callable sits inside the object (no heap block).
    bool IsInline() const noexcept { return ops_ && ops_->inlineStored; }

private:
    struct Ops {
        R (*invoke)(void*, A&&...);
        void (*move)(void* dst, void* src) noexcept;  // move-constructs into dst and destroys src
        void (*destroy)(void*) noexcept;
        bool inlineStored;
    };

    static constexpr std::size_t kAlign = alignof(void*) > alignof(double) ? alignof(void*) : alignof(double);
    template <class D>
    static constexpr bool kFits = sizeof(D) <= Capacity &&
                                  alignof(D) <= kAlign&& std::is_nothrow_move_constructible_v<D>;

    template <class D>
    static const Ops* InlineOps() {
        static constexpr Ops ops{[](void* p, A&&... a) -> R { return (*static_cast<D*>(p))(std::forward<A>(a)...); },
                                 [](void* dst, void* src) noexcept {
                                     ::new (dst) D(std::move(*static_cast<D*>(src)));
                                     static_cast<D*>(src)->~D();
                                 },
                                 [](void* p) noexcept { static_cast<D*>(p)->~D(); }, true};
        return &ops;
    }
    template <class D>
    static const Ops* HeapOps() {
        static constexpr Ops ops{[](void* p, A&&... a) -> R { return (**static_cast<D**>(p))(std::forward<A>(a)...); },
                                 [](void* dst, void* src) noexcept { *static_cast<D**>(dst) = *static_cast<D**>(src); },
                                 [](void* p) noexcept { delete *static_cast<D**>(p); }, false};
        return &ops;
    }

    template <class D, class F>
    void Emplace(F&& f) {
        if constexpr (std::is_constructible_v<bool, const D&>) {
            if (!static_cast<bool>(f)) return;  // a null function pointer or empty std::function stays empty
        }
        if constexpr (kFits<D>) {
            ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
            ops_ = InlineOps<D>();
        } else {
            *reinterpret_cast<D**>(buf_) = new D(std::forward<F>(f));
            ops_ = HeapOps<D>();
        }
    }
    void MoveFrom(InplaceFunction& o) noexcept {
        if (!o.ops_) return;
        o.ops_->move(buf_, o.buf_);
        ops_ = std::exchange(o.ops_, nullptr);
    }

    static_assert(Capacity >= sizeof(void*), "room for at least a heap pointer");
    alignas(kAlign) unsigned char buf_[Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace eng
