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
    shape.offset = {0, 0.85f, 0};
    // The base's own people are blue like the hero; a guard wears a white helmet and stands on a
    // round post, so it never reads as one of the green zombies.
    shape.color = eng::Color::Rgb8(55, 110, 215);
    eng::Object& helmet = scene.CreateObject("Helmet", &guard.transform());
    auto& cap = helmet.AddComponent<eng::ShapeRenderer>();
    cap.shape = eng::ShapeKind::Sphere;
    cap.size = {0.62f, 0.45f, 0.62f};
    cap.offset = {0, 1.62f, 0};
    cap.color = eng::Color::Rgb8(235, 238, 245);
    auto& base = stand.AddComponent<eng::ShapeRenderer>();
    base.shape = eng::ShapeKind::Cylinder;
    base.size = {1.7f, 0.18f, 1.7f};
    base.offset = {0, 0.09f, 0};
    base.color = eng::Color::Rgb8(90, 105, 135);

    GunSpec spec;
    spec.shooter = Shooter::Guard;
    spec.specId = g.name;
    Gun gun = BuildGun(guard, spec);
    game::Guard& keeper = guard.AddComponentWith<game::Guard>([&](game::Guard& k) {
        k.weapons = gun.weapons;
        k.spawnPoint = gun.spawnPoint;
    });
    guard.AddComponentWith<game::GetNearEnemy>([&](game::GetNearEnemy& f) {
        f.isGuard = true;
        f.guard = &keeper;
    });
    return keeper;
}

}  // namespace content
