#include "content/CameraRig.h"

#include "core/StaticObjs.h"
#include "platform/render/Camera.h"

namespace content {
namespace {

// Keeps the follow camera on the hero registered last (each map and arena has its own).
class FollowHero : public eng::Component {
public:
    eng::Handle<eng::FollowCamera> follow;
    void LateUpdate() override {
        eng::FollowCamera* f = follow.get();
        if (!f || !game::StaticObjs::Exists()) return;
        eng::Object* hero = game::StaticObjs::instance()->player.get();
        if (hero && f->target.get() != hero) {
            f->target = hero;
            f->Snap();  // a new map: no glide across the world
        }
    }
    std::string_view TypeName() const override { return "FollowHero"; }
};

}  // namespace

void CameraRig::Show(bool overview) {
    overview_ = overview;
    if (eng::Object* f = followCamera.get()) f->SetActive(!overview);
    if (eng::Object* o = overviewCamera.get()) o->SetActive(overview);
}

eng::Object& BuildCameraRig(eng::Scene& scene, eng::Transform* parent) {
    eng::Object& root = scene.CreateObject("CameraRig", parent);
    eng::Object& followObj = scene.CreateObject("FollowCamera", &root.transform());
    followObj.SetTag("MainCamera");
    followObj.AddComponent<eng::Camera>();
    auto& follow = followObj.AddComponent<eng::FollowCamera>();
    follow.offset = {0, 15, -11};

    eng::Object& overviewObj = scene.CreateObject("OverviewCamera", &root.transform());
    overviewObj.SetTag("MainCamera");
    overviewObj.transform().SetPosition({0, 48, -30});
    overviewObj.transform().LookAt({0, 0, 0});
    overviewObj.AddComponent<eng::Camera>().fieldOfView = 55;

    eng::Object& sun = scene.CreateObject("Sun", &root.transform());
    sun.transform().SetEulerAngles({55, -30, 0});
    sun.AddComponent<eng::Light>();

    auto& rig = root.AddComponent<CameraRig>();
    rig.followCamera = &followObj;
    rig.overviewCamera = &overviewObj;
    rig.ShowFollow();
    root.AddComponentWith<FollowHero>([&](FollowHero& f) { f.follow = &follow; });
    return root;
}

}  // namespace content
