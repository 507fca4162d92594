#pragma once
// The currencies as the stores below the base spend and grant them. ResourceManager is the one
// implementation and puts itself here while it is enabled; with none enabled every purchase fails
// and every grant is lost, which a store reports instead of paying out.

namespace game {

class Purse {
public:
    virtual int GetCurrentGem() const = 0;
    virtual bool CanBuyWithGem(int cost) const = 0;
    // Too few gems: false and nothing changes.
    virtual bool BuyWithGem(int cost) = 0;
    virtual void AddGem(int gems) = 0;
    virtual void AddCoin(int coins) = 0;
    // The weapon store's upgrades: too few coins (with the failure pulse) or blue coins: false and
    // nothing changes.
    virtual int GetCurrentCoin() const = 0;
    virtual int GetCurrentBlueCoin() const = 0;
    virtual bool BuyWithCoin(int cost) = 0;
    virtual bool BuyWithBlueCoin(int cost) = 0;

    // The enabled purse, or nullptr.
    static Purse* Current() { return current_; }

    virtual ~Purse() = default;

protected:
    void Use() { current_ = this; }
    void Leave() {
        if (current_ == this) current_ = nullptr;
    }

private:
    static inline Purse* current_ = nullptr;
};

}  // namespace game
