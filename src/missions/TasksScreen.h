#pragma once
// Builds the missions and rewards into a scene: the managers (statistics, tasks, notices) with the
// designer tables, the tasks button with its badge, and the tasks screen with its three tabs made of
// the interface's widgets. Every button is bound by name to the operation a script presses.

#include "missions/MissionTables.h"

namespace eng {
class Scene;
class Object;
}  // namespace eng

namespace game {

struct TasksScreen {
    eng::Object* managers = nullptr;  // "Missions": the managers and the tables
    eng::Object* canvas = nullptr;    // "TasksCanvas": the tasks button and the screen
};

TasksScreen BuildTasksScreen(eng::Scene& scene, const MissionTables& tables);

}  // namespace game
