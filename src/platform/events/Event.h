#pragma once
// Typed multicast events, owned as static members by the class that raises them, and the
// subscriptions that listeners hold:
//
//     static inline eng::Event<bool> FightStart;
//     eng::Subscriptions listening_;                                           // a member
//     listening_.Add(FightManager::FightStart, this, &ZombieDoor::OnFightStart);  // in OnEnable
//     listening_.Clear();                                                      // in OnDisable
//
// A subscription removes its listener when it is cleared, replaced or destroyed, so a component
// destroyed while listening leaves nothing behind that points at it.
//
// Raising iterates over the listeners present when it began: a listener added during a raise is
// called from the next raise on, a listener removed during a raise is not called afterwards.
// Raising allocates nothing; nor does adding a member listener once as many listeners have been
// removed as are added (their records are kept for the next ones).

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    // A free listener; remove it with the id returned.
    uint64_t Add(Fn fn) { return Push(nullptr, {}, nullptr, std::move(fn)); }

    // A member listener, identified by object and method so it can be removed the same way (or
    // with the id returned).
    template <class T>
    uint64_t Add(T* obj, void (T::*method)(Args...)) {
        return Push(obj, KeyOf(method), &CallMember<T>, nullptr);
    }
    template <class T>
    void Remove(T* obj, void (T::*method)(Args...)) {
        Key k = KeyOf(method);
        for (size_t i = 0; i < live_; ++i)
            if (Listener* l = records_[i].get(); l->alive && l->owner == obj && l->key == k) {
                Kill(*l);
                break;
            }
        Compact();
    }
    void Remove(uint64_t id) {
        for (size_t i = 0; i < live_; ++i)
            if (Listener* l = records_[i].get(); l->alive && l->id == id) {
                Kill(*l);
                break;
            }
        Compact();
    }
    // Drops every listener registered for this owner object.
    void RemoveAll(const void* owner) {
        for (size_t i = 0; i < live_; ++i)
            if (Listener* l = records_[i].get(); l->alive && l->owner == owner) Kill(*l);
        Compact();
    }
    void Clear() {
        for (size_t i = 0; i < live_; ++i) Kill(*records_[i]);
        Compact();
    }

    // A listener that throws ends the raise; the exception goes to the raiser and the event stays
    // whole (listeners removed meanwhile are still dropped).
    void Raise(Args... args) {
        struct Raising {
            Event& e;
            explicit Raising(Event& ev) : e(ev) { ++e.raising_; }
            ~Raising() {
                --e.raising_;
                e.Compact();
            }
        } raising(*this);
        size_t n = live_;
        for (size_t i = 0; i < n; ++i) {
            Listener* l = records_[i].get();
            if (!l->alive) continue;
            if (l->call)
                l->call(*l, args...);
            else if (l->fn)
                l->fn(args...);
        }
    }
    void operator()(Args... args) { Raise(args...); }

    size_t ListenerCount() const {
        size_t c = 0;
        for (size_t i = 0; i < live_; ++i) c += records_[i]->alive;
        return c;
    }

private:
    struct Key {
        unsigned char bytes[sizeof(void(Event::*)())]{};
        bool operator==(const Key& o) const { return std::memcmp(bytes, o.bytes, sizeof(bytes)) == 0; }
    };
    // A member listener is its object, its method (in `key`) and `call`; a free one is `fn`.
    struct Listener {
        uint64_t id;
        const void* owner;
        Key key;
        void (*call)(const Listener&, Args...);
        Fn fn;
        bool alive;
    };
    template <class T>
    static void CallMember(const Listener& l, Args... a) {
        void (T::*method)(Args...);
        std::memcpy(&method, l.key.bytes, sizeof(method));
        (static_cast<T*>(const_cast<void*>(l.owner))->*method)(std::forward<Args>(a)...);
    }
    template <class M>
    static Key KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key::bytes));
        Key k;
        std::memcpy(k.bytes, &method, sizeof(M));
        return k;
    }
    uint64_t Push(const void* owner, Key key, void (*call)(const Listener&, Args...), Fn fn) {
        uint64_t id = ++nextId_;
        if (live_ == records_.size()) records_.push_back(std::make_unique<Listener>());
        Listener* l = records_[live_++].get();
        l->id = id;
        l->owner = owner;
        l->key = key;
        l->call = call;
        l->fn = std::move(fn);
        l->alive = true;
        return id;
    }
    void Kill(Listener& l) {
        l.alive = false;
        dead_ = true;
    }
    void Compact() {
        // The living keep their order at the front; the removed become spares behind them, their
        // functions emptied. Ending a function may remove or add listeners: held as in a raise,
        // removals wait for the next round and additions join the living.
        while (raising_ == 0 && dead_) {
            dead_ = false;
            size_t w = 0;
            for (size_t r = 0; r < live_; ++r)
                if (records_[r]->alive) std::swap(records_[w++], records_[r]);
            const size_t old = live_;
            ++raising_;
            for (size_t r = w; r < old; ++r) records_[r]->fn = nullptr;
            --raising_;
            for (size_t r = old; r < live_; ++r) std::swap(records_[w++], records_[r]);
            live_ = w;
        }
    }

    // Records on the heap, so one that runs stays put while others are added: the first `live_`
    // are the listeners, the rest spares for the next ones.
    std::vector<std::unique_ptr<Listener>> records_;
    size_t live_ = 0;
    uint64_t nextId_ = 0;
    int raising_ = 0;
    bool dead_ = false;
};

// One listener's registration with one event, owned by the listener: destroying, resetting or
// replacing it removes the listener. Moves, does not copy.
class Subscription {
public:
    Subscription() = default;
    template <class T, class... Args>
    Subscription(Event<Args...>& event, T* obj, void (T::*method)(Args...))
        : event_(&event), id_(event.Add(obj, method)), remove_(&RemoveFrom<Args...>) {}
    Subscription(Subscription&& o) noexcept : event_(o.event_), id_(o.id_), remove_(o.remove_) { o.event_ = nullptr; }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            event_ = o.event_;
            id_ = o.id_;
            remove_ = o.remove_;
            o.event_ = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (event_) remove_(event_, id_);
        event_ = nullptr;
    }
    // Lets go without removing: for an event that no longer exists (a member event of a component
    // already destroyed).
    void Forget() { event_ = nullptr; }
    bool Active() const { return event_ != nullptr; }

private:
    template <class... Args>
    static void RemoveFrom(void* event, uint64_t id) {
        static_cast<Event<Args...>*>(event)->Remove(id);
    }
    void* event_ = nullptr;
    uint64_t id_ = 0;
    void (*remove_)(void*, uint64_t) = nullptr;
};

// The subscriptions a component holds while it listens: filled in OnEnable, cleared in OnDisable;
// whatever is left ends with the component. The first few sit in the object itself, so a new
// component (a zombie, each a new copy) starts listening without touching the heap.
class Subscriptions {
public:
    template <class T, class... Args>
    void Add(Event<Args...>& event, T* obj, void (T::*method)(Args...)) {
        if (inlineCount_ < kInline)
            inline_[inlineCount_++] = Subscription(event, obj, method);
        else
            more_.emplace_back(event, obj, method);
    }
    void Clear() {
        for (size_t i = 0; i < inlineCount_; ++i) inline_[i].Reset();
        inlineCount_ = 0;
        more_.clear();
    }
    // Drops every subscription without removing it, for events that no longer exist.
    void Forget() {
        for (size_t i = 0; i < inlineCount_; ++i) inline_[i].Forget();
        inlineCount_ = 0;
        for (Subscription& s : more_) s.Forget();
        more_.clear();
    }
    bool Empty() const { return Count() == 0; }
    size_t Count() const { return inlineCount_ + more_.size(); }

private:
    static constexpr size_t kInline = 8;
    Subscription inline_[kInline];
    size_t inlineCount_ = 0;
    std::vector<Subscription> more_;
};

}  // namespace eng
