#include "content/CameraRig.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "combat/FightManager.h"
#include "combat/Zombie.h"
#include "combat/ZombieDoor.h"
#include "core/StaticObjs.h"
#include "platform/loop/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Widgets.h"
#include "ui/UiManager.h"

namespace content {
namespace {

using eng::Vec3;

// Keeps the follow camera on the hero registered last (each map and arena has its own). During a
// fight it frames the fight instead: the hero, the base's walls, every door of the place with the
// ground in front of it, and the zombies on their way, pulled back just far enough for the window's
// shape and clear of the interface's top and bottom bands and of the map buttons' column, so the
// zombies at a far gate stay in view while auto-aim fires at them, on a wide screen or a phone held
// upright.
class FollowHero : public eng::Component {
public:
    eng::Handle<eng::FollowCamera> follow;
    eng::Handle<eng::Camera> camera;
    eng::Handle<eng::Object> focus;  // the point the camera looks at during a fight
    Vec3 baseOffset{0, 15, -11};
    float doorMargin = 3.5f;   // metres around a door where its zombies stand
    float zombieReach = 10;    // zombies farther than this from the base are left out
    float arenaReach = 26;     // in an arena, zombies farther than this from the hero
    float maxDistance = 150;   // the camera pulls back at most this far (a map's width on a phone)
    float sideMargin = 0.06f;  // of the view's half-width, kept free at either side
    float settle = 3;          // how quickly the framing follows (per second)

    void LateUpdate() override {
        eng::FollowCamera* f = follow.get();
        if (!f || !game::StaticObjs::Exists()) return;
        eng::Object* hero = game::StaticObjs::instance()->player.get();
        if (!hero) return;
        game::FightManager* fm = game::FightManager::Current();
        std::vector<Vec3>& points = points_;  // kept between frames: framing allocates nothing
        points.clear();
        if (fm && fm->isFight) Gather(*fm, *hero, points);
        if (points.empty() || !focus) {
            if (f->target.get() != hero) {
                bool newPlace = f->target.get() != focus.get();
                f->target = hero;
                if (newPlace) f->Snap();  // a new map: no glide across the world
            }
            f->offset = eng::Vec3::Lerp(f->offset, baseOffset, Blend());
            FollowFog();
            return;
        }
        Vec3 centre;
        float distance;
        rightCover_ = RightCover();
        Frame(points, centre, distance);
        if (f->target.get() != focus.get()) {
            focus->transform().SetPosition(hero->transform().position());
            f->target = focus;
        }
        const float t = Blend();
        focus->transform().SetPosition(Vec3::Lerp(focus->transform().position(), centre, t));
        f->offset = Vec3::Lerp(f->offset, baseOffset.Normalized() * distance, t);
        FollowFog();
    }
    std::string_view TypeName() const override { return "FollowHero"; }

    // The fog is set by the game for the camera's usual distance; a camera pulled back over a fight
    // takes the fog back with it by as much, so the fight is not lost in it.
    void FollowFog() {
        const eng::FollowCamera* f = follow.get();
        if (!f) return;
        const float extra = std::max(0.0f, f->offset.Length() - baseOffset.Length());
        const float s = eng::RenderSettings::fogStartDistance(), e = eng::RenderSettings::fogEndDistance();
        if (s != appliedStart_ || e != appliedEnd_) {  // the game set a fog of its own since
            designedStart_ = s;
            designedEnd_ = e;
        }
        appliedStart_ = designedStart_ + extra;
        appliedEnd_ = designedEnd_ + extra;
        eng::RenderSettings::SetFogStartDistance(appliedStart_);
        eng::RenderSettings::SetFogEndDistance(appliedEnd_);
    }

    // The centre to look at and the distance back along the camera's direction at which every
    // point is inside the view (vertical field of view and aspect of the camera).
    void Frame(const std::vector<Vec3>& points, Vec3& centre, float& distance) const {
        Vec3 lo = points[0], hi = points[0];
        for (const Vec3& p : points) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        centre = (lo + hi) * 0.5f;
        const eng::Camera* cam = camera.get();
        const float fov = (cam ? cam->fieldOfView : 50.0f) * eng::kDeg2Rad;
        const float aspect = cam ? cam->aspect() : 16.0f / 9.0f;
        // The interface covers a band along the top (counters, level bars) and a smaller one along
        // the bottom (health, zombies left): the fight is framed between them.
        // Sideways the free band runs from the left margin to the map buttons' column (its share
        // of the half-width is `rightCover_`): the fight is framed in that band, shifted left.
        const float tanV = std::tan(fov * 0.5f), tanFull = tanV * aspect;
        const float tanLeft = tanFull * (1 - sideMargin), tanRight = tanFull * (1 - std::max(sideMargin, rightCover_));
        const float tanH = (tanLeft + tanRight) * 0.5f, shift = (tanLeft - tanRight) * 0.5f;
        const float tanTop = tanV * 0.6f, tanBottom = tanV * 0.74f;
        const Vec3 back = baseOffset.Normalized();
        const Vec3 fwd = back * -1.0f;
        const Vec3 right = Vec3::Cross(Vec3{0, 1, 0}, fwd).Normalized();
        const Vec3 up = Vec3::Cross(fwd, right);
        distance = baseOffset.Length();
        for (const Vec3& p : points) {
            const Vec3 q = p - centre;
            const float qf = Vec3::Dot(q, fwd);
            distance = std::max(distance, std::fabs(Vec3::Dot(q, right)) / tanH - qf);
            const float qu = Vec3::Dot(q, up);
            distance = std::max(distance, std::fabs(qu) / (qu > 0 ? tanTop : tanBottom) - qf);
        }
        distance = std::min(distance, maxDistance);
        centre = centre + right * (shift * distance);
    }

private:
    std::vector<Vec3> points_;
    float rightCover_ = 0;  // share of the view's half-width the map buttons' column covers

    // How much of the view's right half the map buttons cover, with a small gap (0: none shown).
    static float RightCover() {
        if (!game::UiManager::Exists()) return 0;
        eng::Object* column = game::UiManager::instance()->panelStore.get();
        if (!column || !column->activeInHierarchy()) return 0;
        auto* rt = column->GetComponent<eng::ui::RectTransform>();
        eng::ui::Canvas* canvas = rt ? rt->rootCanvas() : nullptr;
        if (!canvas) return 0;
        float left = 1e9f;
        for (int i = 0; i < column->transform().childCount(); ++i) {
            eng::Transform* c = column->transform().GetChild(i);
            auto* crt = c->gameObject().GetComponent<eng::ui::RectTransform>();
            if (crt && c->gameObject().activeInHierarchy()) left = std::min(left, crt->CanvasBounds().xMin());
        }
        const eng::ui::Rect screen = canvas->CanvasRect();
        if (left > screen.xMax() || screen.width <= 0) return 0;
        return std::clamp((screen.xMax() - left + 12) / (screen.width * 0.5f), 0.0f, 0.8f);
    }
    // The doors of the place last framed, looked up again only when the place changes.
    eng::Handle<eng::Object> doorsOf_;
    std::vector<eng::Handle<game::ZombieDoor>> doors_;
    float designedStart_ = 0, designedEnd_ = 0;
    float appliedStart_ = -1, appliedEnd_ = -1;
    float Blend() const { return 1.0f - std::exp(-settle * std::max(eng::Time::deltaTime(), 0.0f)); }

    void Gather(game::FightManager& fm, eng::Object& hero, std::vector<Vec3>& points) {
        points.push_back(hero.transform().position());
        eng::Transform* place = fm.transform().parent();
        if (!place) return;
        Vec3 lo = hero.transform().position(), hi = lo;
        // An arena has no doors: the zombies around the hero, out to the arena's edge, are framed.
        float reach = arenaReach;
        if (doorsOf_.get() != &place->gameObject()) {
            doorsOf_ = &place->gameObject();
            doors_.clear();
            for (game::ZombieDoor* d : place->gameObject().GetComponentsInChildren<game::ZombieDoor>())
                doors_.push_back(d);
        }
        // The base is a square around the place's middle with the doors in its walls: its corners
        // at the walls' foot and top frame the whole base.
        const Vec3 middle = place->position();
        float half = 0;
        for (const eng::Handle<game::ZombieDoor>& door : doors_)
            if (game::ZombieDoor* d = door.get()) {
                const Vec3 q = d->transform().position() - middle;
                half = std::max({half, std::fabs(q.x), std::fabs(q.z)});
            }
        if (half > 0)
            for (float sx : {-half, half})
                for (float sz : {-half, half}) {
                    points.push_back(middle + Vec3{sx, 0, sz});
                    points.push_back(middle + Vec3{sx, 2.5f, sz});
                }
        // On a screen held upright the width is scarce: only the zombies nearing the walls count.
        const eng::Camera* cam = camera.get();
        const float nearReach = cam && cam->aspect() < 1 ? zombieReach * 0.5f : zombieReach;
        for (const eng::Handle<game::ZombieDoor>& door : doors_) {
            game::ZombieDoor* d = door.get();
            if (!d) continue;
            reach = nearReach;
            const Vec3 p = d->transform().position();
            // The ground around the door and the top of its frame.
            for (float dx : {-doorMargin, doorMargin})
                for (float dz : {-doorMargin, doorMargin}) points.push_back(p + Vec3{dx, 0, dz});
            points.push_back(p + Vec3{0, 3, 0});
            lo = {std::min(lo.x, p.x), 0, std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), 0, std::max(hi.z, p.z)};
        }
        for (const auto& z : fm.currentEnemiesWave) {
            if (!z || !z->activeInHierarchy()) continue;
            const Vec3 p = z->transform().position();
            if (p.x < lo.x - reach || p.x > hi.x + reach || p.z < lo.z - reach || p.z > hi.z + reach)
                continue;
            points.push_back(p);
            points.push_back(p + Vec3{0, 2.2f, 0});  // its head
        }
    }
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
    eng::Object& focus = scene.CreateObject("FightFocus", &root.transform());
    root.AddComponentWith<FollowHero>([&](FollowHero& f) {
        f.follow = &follow;
        f.camera = followObj.GetComponent<eng::Camera>();
        f.focus = &focus;
        f.baseOffset = follow.offset;
    });
    return root;
}

}  // namespace content
