#pragma once
// An area of the base that the hero builds by paying coins on its spot. While the hero stands on
// the spot, coins leave the balance one by one and fly into it; the last coin builds the area, which
// pops in with the next blocks of the base. Leaving keeps what was paid. A pop-up area (a chest, the
// tank) is bought at once through its panel instead.
//
// Saved state, under keys named after the area's object: "Built" + name (1 once built) and
// "BuiltCost" + name (the coins still to pay, -1 until first stored). The coins of a frame are taken
// from the balance and from the remaining cost in one atomic write, so at every moment coins spent +
// cost left = the area's cost, whenever the program stops.

#include <cstdint>
#include <vector>

#include "core/SavedKeys.h"
#include "platform/events/Event.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

namespace game {

class UnlockArea : public eng::Component {
public:
    static constexpr int kMaxCoinsPerFrame = 250000;
    static constexpr int kMaxFlyingCoinsPerWindow = 98;
    static constexpr float kWindowSeconds = 3;
    static constexpr int kFramesOfPayment = 60;  // a large cost is paid in about this many frames

    // ---- set in the scene ----
    std::vector<eng::Handle<eng::Object>> lockStateObjs;    // shown while locked (the spot, the sign)
    std::vector<eng::Handle<eng::Object>> unLockStateObjs;  // shown once built (the area itself)
    std::vector<eng::Handle<eng::Object>> buildObjs;        // shown while locked, hidden once built
    std::vector<eng::Handle<eng::Object>> nextBlocks;       // revealed with this area
    eng::Handle<eng::Object> coinObj;                       // landing point of the flying coins
    eng::Prefab coinTemplate;                               // what flies
    int costBuild = 100;                                    // designer cost; at run time the cost still to pay
    int designCost = 0;                                     // the designer cost, kept (0: costBuild as first set)
    eng::Handle<eng::ui::Image> imgFill;
    eng::Handle<eng::ui::Text> txtCost;
    bool isTutorialBuild = false;
    bool isPopUpUnlock = false;
    eng::Handle<eng::ui::Text> txtCostPopUp;
    eng::Handle<eng::Object> popUpPanel;
    int defaultRoomId = 1;  // 0: hidden while locked in a freshly started world
    bool isChest = false;
    bool isChestDrone = false;
    bool isTank = false;

    // ---- run time ----
    bool isBuilding = false;
    int startBuildCost = 0;
    eng::Handle<eng::Object> player;
    float counter = 0;
    int coinsFlown = 0;  // flying coins of the current window

    static inline eng::Event<> OnUnlockRoom;

    bool isBuilt() const { return keys::Built(gameObject().name()).Get(); }
    void SetIsBuilt(bool v) const { keys::Built(gameObject().name()).Set(v); }
    // Coins still to pay; -1 until the area first stores its designer cost.
    int buildCostCurrent() const { return keys::BuiltCost(gameObject().name()).Get(); }
    void SetBuildCostCurrent(int v) const { keys::BuiltCost(gameObject().name()).Set(v); }

    // The hero stepped on the spot (p: the hero) / off it.
    void StartBuilding(eng::Transform& p);
    void CancelBuilding();
    // The pop-up's buy button: only while the pop-up is shown.
    void BtnPopUPBuild();
    bool PopUpShown() const;
    // Completes the area: saved, shown, popped in with its next blocks.
    void Build();

    // Coins to pay in one frame for a building that began at `startCost`.
    static int CoinsPerFrame(int startCost);
    // The fill of the spot's bar for what is left of `startCost`.
    static float FillFor(int remaining, int startCost);

    bool IsPaying() const { return routine_ != 0; }
    bool NextBlocksShown() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    std::string_view TypeName() const override { return "UnlockArea"; }

private:
    void SetLockUnlockStateObjs();
    void ShowCost(int cost);
    // Up to `n` coins from the balance into the area, saved together in one group; the coins paid
    // (fewer when the balance or the cost left is smaller).
    int PayCoins(int n);
    void FlyCoin();
    eng::Routine BuildingArea();
    void PopIn(eng::Object& o);

    uint64_t routine_ = 0;
    uint64_t hideNext_ = 0;
};

}  // namespace game
