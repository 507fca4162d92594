#pragma once
// The currencies as the layers under the base spend them (the weapon store's gem prices):
// ResourceManager is the one implementation and registers itself while it lives.

namespace game {

class Purse {
public:
    virtual ~Purse() = default;
    virtual bool CanBuyWithGem(int cost) const = 0;
    // Too few gems: false, nothing changes.
    virtual bool BuyWithGem(int cost) = 0;

    // The registered purse, or none.
    static Purse* Current() { return current_; }
    static void Register(Purse* p) { current_ = p; }
    static void Unregister(Purse* p) {
        if (current_ == p) current_ = nullptr;
    }

private:
    static inline Purse* current_ = nullptr;
};

}  // namespace game
