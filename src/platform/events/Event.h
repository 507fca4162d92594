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
// Raising allocates nothing.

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
    uint64_t Add(Fn fn) { return Push(nullptr, {}, std::move(fn)); }

    // A member listener, identified by object and method so it can be removed the same way (or
    // with the id returned).
    template <class T>
    uint64_t Add(T* obj, void (T::*method)(Args...)) {
        return Push(obj, KeyOf(method), [obj, method](Args... a) { (obj->*method)(std::forward<Args>(a)...); });
    }
    template <class T>
    void Remove(T* obj, void (T::*method)(Args...)) {
        Key k = KeyOf(method);
        for (auto& l : listeners_)
            if (l->alive && l->owner == obj && l->key == k) {
                Kill(*l);
                break;
            }
        Compact();
    }
    void Remove(uint64_t id) {
        for (auto& l : listeners_)
            if (l->alive && l->id == id) {
                Kill(*l);
                break;
            }
        Compact();
    }
    // Drops every listener registered for this owner object.
    void RemoveAll(const void* owner) {
        for (auto& l : listeners_)
            if (l->alive && l->owner == owner) Kill(*l);
        Compact();
    }
    void Clear() {
        for (auto& l : listeners_) Kill(*l);
        Compact();
    }

    void Raise(Args... args) {
        ++raising_;
        size_t n = listeners_.size();
        for (size_t i = 0; i < n; ++i) {
            // Listeners live on the heap, so one that runs stays put while others are added.
            Listener* l = listeners_[i].get();
            if (l->alive && l->fn) l->fn(args...);
        }
        --raising_;
        Compact();
    }
    void operator()(Args... args) { Raise(args...); }

    size_t ListenerCount() const {
        size_t c = 0;
        for (auto& l : listeners_) c += l->alive;
        return c;
    }

private:
    struct Key {
        unsigned char bytes[sizeof(void(Event::*)())]{};
        bool operator==(const Key& o) const { return std::memcmp(bytes, o.bytes, sizeof(bytes)) == 0; }
    };
    struct Listener {
        uint64_t id;
        const void* owner;
        Key key;
        Fn fn;
        bool alive;
    };
    template <class M>
    static Key KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key::bytes));
        Key k;
        std::memcpy(k.bytes, &method, sizeof(M));
        return k;
    }
    uint64_t Push(const void* owner, Key key, Fn fn) {
        uint64_t id = ++nextId_;
        listeners_.push_back(std::make_unique<Listener>(Listener{id, owner, key, std::move(fn), true}));
        return id;
    }
    void Kill(Listener& l) {
        l.alive = false;
        dead_ = true;
    }
    void Compact() {
        if (raising_ > 0 || !dead_) return;
        std::erase_if(listeners_, [](const std::unique_ptr<Listener>& l) { return !l->alive; });
        dead_ = false;
    }

    std::vector<std::unique_ptr<Listener>> listeners_;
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
// whatever is left ends with the component.
class Subscriptions {
public:
    template <class T, class... Args>
    void Add(Event<Args...>& event, T* obj, void (T::*method)(Args...)) {
        list_.emplace_back(event, obj, method);
    }
    void Clear() { list_.clear(); }
    // Drops every subscription without removing it, for events that no longer exist.
    void Forget() {
        for (Subscription& s : list_) s.Forget();
        list_.clear();
    }
    bool Empty() const { return list_.empty(); }
    size_t Count() const { return list_.size(); }

private:
    std::vector<Subscription> list_;
};

}  // namespace eng
