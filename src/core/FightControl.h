#pragma once
// The current fight as the layers under combat see it: the interface, the game's flow and the base
// read its mode and ask it to start, stop or count a pickup. FightManager is the one
// implementation; the scene registry holds the current one (`fightManager` of StaticObjs).

#include "platform/events/Event.h"
#include "platform/scene/Object.h"

namespace game {

class FightControl : public eng::Component {
public:
    // ---- set by the designer ----
    bool isBonusLevel = false;  // the bonus arena's controller
    bool isEndless = false;     // the endless arena's controller

    // ---- run time ----
    bool isFight = false;
    int CurrentLvlTotGems = 0;  // gems picked up during a normal fight

    // ---- events ----
    static inline eng::Event<bool> FightStart;  // always true
    static inline eng::Event<bool> FightEnd;    // true for a won fight

    // ---- operations ----
    virtual void StartFight() = 0;
    virtual void StopFightAfterFail() = 0;
    virtual void KillAllEnemies() = 0;
    virtual void ClearZombieCurrentArray(bool isForceClear) = 0;
    // Destroys the zombies of the scene that died hidden (killed behind their doors), whose own
    // removal never started.
    virtual void DestroyHiddenDead() = 0;
    virtual void SetBonusLevelUI(int coins, int gems) = 0;
    virtual void SetEndlessLevelUI(int blueCoin, int gems) = 0;
};

}  // namespace game
