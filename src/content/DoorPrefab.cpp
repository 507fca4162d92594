/*
 * Assembles a zombie door in code as a tree of objects: trigger, nav obstacle, planks, debris
 * points, posts, level looks, icon, floor and spawn points. The parts hang below one door object,
 * so its position and yaw place them all. The gate lies at local z 0, the approach runs from there
 * to -3, and spawn points sit further out along -Z. The ZombieDoor component comes last, because
 * it is handed handles to the finished parts.
 */
#include "content/DoorPrefab.h"

#include <string>

#include "combat/ZombieDoor.h"
#include "core/Layers.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/render/Shape.h"

namespace content {

namespace {

// The position is local to the parent, so parts can be laid out as if the door stood unrotated at
// the origin.
eng::Object& Child(eng::Object& parent, std::string name, eng::Vec3 localPos = {}) {
    eng::Object& o = parent.scene().CreateObject(std::move(name), &parent.transform());
    o.transform().SetLocalPosition(localPos);
    return o;
}

void Shape(eng::Object& o, eng::ShapeKind kind, eng::Vec3 size, const eng::MaterialRef& m) {
    auto& r = o.AddComponent<eng::ShapeRenderer>();
    r.shape = kind;
    r.size = size;
    r.SetSharedMaterial(m);
}

// The looks are listed in level order, and BuildZombieDoor indexes them by level. If kDoorLevels
// grows, the array needs a new entry, or the added ones are left default-made.
struct DoorMaterials {
    eng::MaterialRef wood = eng::MakeMaterial("DoorWood", eng::Color::Rgb8(150, 100, 55));
    eng::MaterialRef post = eng::MakeMaterial("DoorPost", eng::Color::Rgb8(90, 80, 75));
    eng::MaterialRef floor = eng::MakeMaterial("DoorFloor", eng::Color::Rgb8(70, 60, 50));
    eng::MaterialRef icon = eng::MakeMaterial("RepairIcon", eng::Color::Rgb8(255, 210, 60));
    eng::MaterialRef looks[game::ZombieDoor::kDoorLevels] = {
        eng::MakeMaterial("DoorLook1", eng::Color::Rgb8(120, 85, 50)),
        eng::MakeMaterial("DoorLook2", eng::Color::Rgb8(140, 140, 140)),
        eng::MakeMaterial("DoorLook3", eng::Color::Rgb8(90, 120, 170)),
        eng::MakeMaterial("DoorLook4", eng::Color::Rgb8(60, 160, 90)),
        eng::MakeMaterial("DoorLook5", eng::Color::Rgb8(200, 150, 40)),
        eng::MakeMaterial("DoorLook6", eng::Color::Rgb8(190, 60, 200)),
    };
    DoorMaterials() { icon->glow = 0.8f; }
};

// Made on the first call and then shared by every door, so a change to one of these materials
// would not stay with a single door.
const DoorMaterials& Materials() {
    static const DoorMaterials m;
    return m;
}

eng::Prefab DebrisPiece(float width) {
    eng::Prefab p;
    p.name = "DoorDebris";
    eng::MaterialRef wood = Materials().wood;
    // The lambda is kept in the prefab and runs after this function has returned, so it must
    // capture width and wood by value.
    p.build = [width, wood](eng::Object& root) {
        // Heavy and draggy enough that the door's kick (455 to 999 over one step) throws a piece a
        // few metres, not across the base.
        auto& rb = root.AddComponent<eng::Rigidbody>();
        rb.mass = 6;
        rb.drag = 1.5f;
        rb.angularDrag = 0.6f;
        root.AddComponent<eng::BoxCollider>().size = {width, 0.3f, 0.1f};
        Shape(root, eng::ShapeKind::Box, {width, 0.3f, 0.1f}, wood);
    };
    return p;
}

}  // namespace

game::ZombieDoor& BuildZombieDoor(eng::Scene& scene, eng::Transform* parent, const DoorSpec& spec) {
    const DoorMaterials& mat = Materials();
    eng::Scene::BuildScope build(scene);
    eng::Object& door = scene.CreateObject(spec.name, parent);
    door.transform().SetLocalPosition(spec.position);
    door.transform().SetLocalRotation(eng::Quat::Euler(0, spec.yaw, 0));
    door.SetLayer(game::layers::Door);
    // Everything across the gate is sized from w. The lower bound keeps a zero or negative width
    // from giving flat or inverted boxes.
    float w = spec.gateWidth > 0.5f ? spec.gateWidth : 0.5f;

    // The approach to the gate, outside the base: zombies entering it start beating the gate.
    auto& approach = door.AddComponent<eng::BoxCollider>();
    approach.isTrigger = true;
    // One unit wider than the gate and 3 deep. Centred at z -1.5 it covers -3 to 0, so it ends at
    // the gate and does not reach into the base.
    approach.size = {w + 1.0f, 2.0f, 3.0f};
    approach.center = {0, 1.0f, -1.5f};

    // Sits on an object of its own because the door component takes a handle to the object, and
    // can address it apart from the door.
    eng::Object& obstacleObj = Child(door, "GateObstacle");
    auto& obstacle = obstacleObj.AddComponent<eng::NavMeshObstacle>();
    obstacle.size = {w, 2.0f, 0.4f};
    obstacle.center = {0, 1.0f, 0};

    std::vector<eng::Handle<eng::Object>> planks, holders;
    eng::Object& planksObj = Child(door, "Planks");
    eng::Object& debrisObj = Child(door, "Debris");
    for (int i = 0; i < game::ZombieDoor::kPlanks; ++i) {
        // Plank 0 (the top one) breaks first.
        float y = 1.6f - 0.5f * float(i);
        // Planks 0, 1 and 2 sit at heights 1.6, 1.1 and 0.6; each is 0.35 tall, which leaves gaps
        // of 0.15.
        eng::Object& plank = Child(planksObj, "Plank" + std::to_string(i), {0, y, 0});
        Shape(plank, eng::ShapeKind::Box, {w, 0.35f, 0.12f}, mat.wood);
        planks.emplace_back(&plank);
        // Holder i has the height of plank i, and both lists are filled in the same order, so one
        // index serves for a plank and its debris.
        eng::Object& holder = Child(debrisObj, "Debris" + std::to_string(i), {0, y, 0});
        // Turned about, so that with isDoorInverse off the debris flies into the base.
        Child(holder, "PieceLeft", {-w * 0.25f, 0, 0}).transform().SetLocalEulerAngles({0, 180, 0});
        Child(holder, "PieceRight", {w * 0.25f, 0, 0}).transform().SetLocalEulerAngles({0, 180, 0});
        holders.emplace_back(&holder);
    }

    eng::Object& block = Child(door, "Block");
    // The posts are 0.4 wide and centred 0.2 outside the gap, so their inner faces meet its edges:
    // with w 3 the centre is at 1.7 and the face at 1.5.
    Shape(Child(block, "PostLeft", {-w * 0.5f - 0.2f, 1.1f, 0}), eng::ShapeKind::Box, {0.4f, 2.2f, 0.4f}, mat.post);
    Shape(Child(block, "PostRight", {w * 0.5f + 0.2f, 1.1f, 0}), eng::ShapeKind::Box, {0.4f, 2.2f, 0.4f}, mat.post);

    std::vector<eng::Handle<eng::Object>> looks;
    for (int i = 0; i < game::ZombieDoor::kDoorLevels; ++i) {
        eng::Object& look = Child(door, "DoorLook" + std::to_string(i + 1), {0, 2.35f, 0});
        // The first look is as wide as gate and posts together, 3.8 for w 3, and each further one
        // adds 0.1. Their undersides are at 2.2, right on the posts' tops.
        Shape(look, eng::ShapeKind::Box, {w + 0.8f + 0.1f * float(i), 0.3f, 0.5f}, mat.looks[i]);
        looks.emplace_back(&look);
    }

    eng::Object& icon = Child(door, "RepairIcon", {0, 3.0f, 0.8f});
    Shape(icon, eng::ShapeKind::Sphere, {0.6f, 0.6f, 0.6f}, mat.icon);
    icon.SetActive(false);

    // Covers the same ground as the approach trigger. The lift of 0.01 keeps it from flickering
    // against a ground plane at height 0.
    eng::Object& floor = Child(door, "Floor", {0, 0.01f, -1.5f});
    Shape(floor, eng::ShapeKind::Plane, {w + 1.0f, 1, 3.0f}, mat.floor);

    std::vector<eng::Handle<eng::Object>> spawns;
    int n = spec.spawnPoints > 0 ? spec.spawnPoints : 1;
    for (int i = 0; i < n; ++i) {
        // Spreads the points from edge to edge: w 3 with three points gives -1.5, 0 and 1.5. A
        // single point goes in the middle, which also avoids dividing by zero.
        float x = n == 1 ? 0.0f : -w * 0.5f + w * float(i) / float(n - 1);
        spawns.emplace_back(&Child(door, "SpawnPoint" + std::to_string(i), {x, 0, -spec.spawnDepth}));
    }

    return door.AddComponentWith<game::ZombieDoor>([&](game::ZombieDoor& d) {
        d.block = &block;
        d.zombieSpawnPoints = spawns;
        d.gatesWood = planks;
        d.gateParticle = holders;
        // With w 3 a piece is 1.5 wide, so two of them centred on PieceLeft and PieceRight, at
        // -0.75 and 0.75, span the plank.
        d.debrisPiece = DebrisPiece(w * 0.5f);
        d.gateObstacle = &obstacleObj;
        d.repairIcon = &icon;
        d.isDoorInverse = spec.isDoorInverse;
        d.floor = &floor;
        d.doorLevelsDesign = looks;
        d.bonusLvlDoorIndex = spec.bonusLvlDoorIndex;
    });
}

}  // namespace content
