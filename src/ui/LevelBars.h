#pragma once
// Where the player stands: the world strip between fights (a dot per level of the world, this
// world's and the next world's icons), the thin level bar during a fight, and the swap between them.

#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Object.h"
#include "platform/tween/Tween.h"

namespace eng::ui {
class Text;
class Image;
}  // namespace eng::ui

namespace game {

class LevelBarAction : public eng::Component {
public:
    eng::Handle<eng::ui::Image> imgLevelFill;
    eng::Handle<eng::ui::Text> txtCurrentLevel, txtNextLevel;

    // Tweens the fill to p over 0.1 s.
    void LevelProgress(float p);
    // The fill a level progress shows when the bar appears: a finished fight (1) shows empty.
    static float FillOnShow(float progress) { return progress == 1.0f ? 0.0f : progress; }

    void OnEnable() override;
    std::string_view TypeName() const override { return "LevelBarAction"; }
};

class LevelBarNormal : public eng::Component {
public:
    std::vector<eng::Handle<eng::ui::Image>> allLevelImgs;  // one dot per level of a world
    eng::Color colorSelected = eng::Color::Rgb8(255, 200, 40);
    eng::Color colorNonSelected = eng::Color::Rgb8(120, 200, 110);
    eng::Color colorLevelNext = eng::Color::Rgb8(90, 90, 100);
    eng::Handle<eng::ui::Text> txtLevelNo;
    eng::Handle<eng::Object> panelImgsLvl;  // the strip of dots, moved sideways
    eng::Handle<eng::ui::Image> currWorldIcon, nextWorldIcon;
    std::vector<std::string> worldIcons;  // one icon per world

    // How many levels the map of that index has (one dot each).
    static int LevelsOfMap(int worldIndex);
    // The strip's sideways place for a world and level.
    static float StripX(int world, int level);
    // The icon index (0-based into worldIcons) shown as the next world, from world index i (1..5).
    static int NextWorldIconIndex(int worldIndex, bool isDebug);

    void NewLevelStart();
    void SetWorldIcon();

    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "LevelBarNormal"; }

private:
    void OnWorldFinish(int);
};

class LevelBars : public eng::Component {
public:
    eng::Handle<eng::Object> barNormal, barAction;
    eng::Handle<LevelBarAction> levelProgressBar;

    void StartAction();
    void EndAction();
    void HideAll();
    void ShowAll();
    void LevelProgress(float p);
    // True while the in-fight bar is the one shown.
    bool InAction() const;

    void Start() override;
    std::string_view TypeName() const override { return "LevelBars"; }

private:
    eng::tween::Tween swap_;
};

}  // namespace game
