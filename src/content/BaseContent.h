#pragma once
// The base of a map as the player builds it: the areas with their build spots, the upgrade
// stations, the guards' spots, a door-repair spot at every door, the weapon places and the pack
// spots, and the base's panels on their own canvas. Built from the map's data (data/maps/*.json).

#include <string>

#include "content/GameData.h"
#include "platform/scene/Scene.h"


namespace content {

// The base's canvas and its shared panels (upgrade station, chest screen, piggy bank), filled into
// the managers on `managers` (the piggy bank is added there). Made once under `parent`, before the
// maps.
eng::Object& BuildBaseUi(eng::Scene& scene, eng::Transform* parent, eng::Object& managers);

// The base of one map under `place` (its doors and guard posts already built); its cost signs,
// pop-ups and guard panels go on `canvas` (none: the base has no panels).
void BuildBase(eng::Scene& scene, eng::Object& place, const PlaceData& data, eng::Object* canvas);

// The name of the spot of an area, station, guard, door or weapon place.
std::string SpotName(const std::string& ofWhat);

}  // namespace content
