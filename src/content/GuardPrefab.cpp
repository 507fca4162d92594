/*
 * Assembles one guard post as a chain of nested objects, then gives the innermost one its body,
 * gun, guard logic and target finder, in that order because each later part refers to an earlier
 * one.
 */
#include "content/GuardPrefab.h"

#include "base/Guard.h"
#include "player/GetNearEnemy.h"
#include "content/WeaponPrefabs.h"
#include "platform/render/Shape.h"
#include "player/WeaponsAction.h"

namespace content {

game::Guard& BuildGuardPost(eng::Scene& scene, eng::Transform* parent, const GuardData& g) {
    eng::Object& post = scene.CreateObject(g.name, parent);
    post.transform().SetLocalPosition({g.position.x, 0, g.position.y});
    eng::Object& stand = scene.CreateObject("Stand", &post.transform());
    eng::Object& model = scene.CreateObject("Model", &stand.transform());
    eng::Object& guard = scene.CreateObject("Guard", &model.transform());
    auto& shape = guard.AddComponent<eng::ShapeRenderer>();
    shape.shape = eng::ShapeKind::Capsule;
    shape.size = {0.8f, 1.7f, 0.8f};
    // Half the height of 1.7, so the capsule's foot rests at the post's ground level.
    shape.offset = {0, 0.85f, 0};
    shape.color = eng::Color::Rgb8(70, 160, 90);

    GunSpec spec;
    spec.shooter = Shooter::Guard;
    spec.specId = g.name;
    Gun gun = BuildGun(guard, spec);
    game::Guard& keeper = guard.AddComponentWith<game::Guard>([&](game::Guard& k) {
        k.weapons = gun.weapons;
        k.spawnPoint = gun.spawnPoint;
    });
    // Added after the guard, whose address it keeps; both sit on the same object.
    guard.AddComponentWith<game::GetNearEnemy>([&](game::GetNearEnemy& f) {
        f.isGuard = true;
        f.guard = &keeper;
    });
    return keeper;
}

}  // namespace content
