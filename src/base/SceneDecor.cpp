/*
 * Dresses the base's scenery. A decoration's variant and the area materials are settled when their
 * component starts, from GameManager's random index and current world, and ChangeRandom can draw
 * another variant later. The hidden objects instead follow FightControl's start and end events
 * while their component is enabled.
 */
#include "base/SceneDecor.h"

#include "core/FightControl.h"
#include "flow/GameManager.h"
#include "platform/random/Random.h"
#include "platform/render/Shape.h"

namespace game {

void RandomChildActive::HideAll() {
    for (eng::Transform* c : transform().children()) c->gameObject().SetActive(false);
}

void RandomChildActive::Awake() {
    if (!isStaticActive) HideAll();
    eng::Transform& t = transform();
    if (isScaleOne) t.SetLocalScale({1, 1, 1});
    if (!isOverrideRotation) t.SetRotation(eng::Quat::Identity());
    // This local reset comes after the world one, so it has the last word: the decoration ends up
    // turned as its parent is.
    if (isLocalZeroEuler) t.SetLocalRotation(eng::Quat::Identity());
    if (isStaticActive) return;
    const int count = int(t.children().size());
    if (count == 0) return;
    int index;
    if (isNotUnique) {
        index = eng::Random::Range(0, count);
    } else {
        // With objName "Room" on an object "Tree" the key is "RoomTree"; without objName it is
        // just "Tree".
        const std::string key = (objName ? objName->name() : std::string()) + gameObject().name();
        index = GameManager::instance()->GetRandomIndex(categoryName, count, key);
    }
    // An index outside the children shows nothing, and since HideAll has already run, the
    // decoration stays empty.
    if (index >= 0 && index < count) t.children()[size_t(index)]->gameObject().SetActive(true);
}

void RandomChildActive::ChangeRandom() {
    HideAll();
    const auto& children = transform().children();
    if (children.empty()) return;
    children[size_t(eng::Random::Range(0, int(children.size())))]->gameObject().SetActive(true);
}

void AreaMaterialsByWorld::Start() {
    const std::vector<eng::MaterialRef>* set = nullptr;
    switch (GameManager::instance()->CurrentWorldIndex()) {
        case 1:
            set = &mattsWorld1;
            break;
        case 2:
            set = &matts;
            break;
        case 3:
            set = &mattsWorld3;
            break;
        case 4:
            set = &mattsWorld4;
            break;
        case 5:
            set = &mattsWorld5;
            break;
        default:
            return;
    }
    // Stops at the shorter list: with four meshes and three materials the fourth mesh keeps its
    // own.
    for (size_t k = 0; k < meshes.size() && k < set->size(); ++k)
        if (eng::ShapeRenderer* m = meshes[k].get()) m->SetSharedMaterial((*set)[k]);
}

void StoreModel::OnEnable() {
    listening_.Add(FightControl::FightStart, this, &StoreModel::OnFightStart);
    listening_.Add(FightControl::FightEnd, this, &StoreModel::OnFightEnd);
}

void StoreModel::OnDisable() { listening_.Clear(); }

void StoreModel::OnFightStart(bool) {
    for (auto& h : objs)
        if (eng::Object* o = h.get()) o->SetActive(false);
}

void StoreModel::OnFightEnd(bool) {
    for (auto& h : objs)
        if (eng::Object* o = h.get()) o->SetActive(true);
}

}  // namespace game
