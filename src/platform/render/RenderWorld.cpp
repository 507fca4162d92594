/*
 * Keeps the lists of enabled renderers, cameras and lights, and turns them into a
 * FrameDescription, a flat list of coloured, placed shapes. Components add and remove themselves;
 * the lists hold plain pointers and own nothing, so a component must be removed before it is
 * destroyed. Describe settles fog and light first, then the camera, then shapes, lines and
 * particles, sorting the see-through ones in between. One world belongs to each engine and is
 * created when first asked for; the RenderSettings and Screen helpers read and write the current
 * engine's world.
 */
#include "platform/render/RenderWorld.h"

#include <algorithm>
#include <memory>

#include "platform/Engine.h"
#include "platform/render/Particles.h"

namespace eng {
namespace {

// The search makes a second add harmless, at a cost that grows with the list.
template <class T>
void AddTo(std::vector<T*>& v, T& item) {
    if (std::find(v.begin(), v.end(), &item) == v.end()) v.push_back(&item);
}
// The last entry fills the gap, so removal can change the order of the list. An item that is not
// listed is ignored.
template <class T>
void RemoveFrom(std::vector<T*>& v, T& item) {
    auto it = std::find(v.begin(), v.end(), &item);
    if (it != v.end()) {
        *it = v.back();
        v.pop_back();
    }
}

// The renderer's place in the list is kept in the renderer, so removal is constant time with 2000
// shapes coming and going.
template <class R>
void AddIndexed(std::vector<R*>& v, R& r) {
    // An index of 0 or more means the renderer is already listed, so a repeated add does nothing.
    if (r.renderIndex >= 0) return;
    r.renderIndex = int(v.size());
    v.push_back(&r);
}
template <class R>
void RemoveIndexed(std::vector<R*>& v, R& r) {
    int i = r.renderIndex;
    // Confirms that the slot really holds this renderer, so a repeated remove, or one sent to a
    // different world, changes nothing.
    if (i < 0 || i >= int(v.size()) || v[size_t(i)] != &r) return;
    v[size_t(i)] = v.back();
    // The moved renderer must learn its new slot: removing A from A, B, C puts C in slot 0 with
    // index 0. Clearing r's index has to come last, because when r is itself the last entry this
    // line writes to r.
    v[size_t(i)]->renderIndex = i;
    v.pop_back();
    r.renderIndex = -1;
}

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

void RenderWorld::Add(ShapeRenderer& r) { AddIndexed(shapes_, r); }
void RenderWorld::Remove(ShapeRenderer& r) { RemoveIndexed(shapes_, r); }
void RenderWorld::Add(LineRenderer& r) { AddIndexed(lines_, r); }
void RenderWorld::Remove(LineRenderer& r) { RemoveIndexed(lines_, r); }
void RenderWorld::Add(ParticleRenderer& r) { AddIndexed(particles_, r); }
void RenderWorld::Remove(ParticleRenderer& r) { RemoveIndexed(particles_, r); }

size_t RenderWorld::ParticleCount() const {
    size_t n = 0;
    for (const ParticleRenderer* p : particles_) n += size_t(p->aliveCount());
    return n;
}

void RenderWorld::Add(Camera& c) { AddTo(cameras_, c); }
void RenderWorld::Remove(Camera& c) { RemoveFrom(cameras_, c); }
void RenderWorld::Add(Light& l) { AddTo(lights_, l); }
void RenderWorld::Remove(Light& l) { RemoveFrom(lights_, l); }

Camera* RenderWorld::MainCamera() const {
    Camera* best = nullptr;
    bool bestTagged = false;
    for (Camera* c : cameras_) {
        bool tagged = c->gameObject().CompareTag("MainCamera");
        // A tag outweighs depth, so a tagged camera at depth 0 beats an untagged one at depth 10.
        // Depth decides only between cameras alike in tag, and on a tie the one listed earlier
        // stays.
        if (!best || (tagged && !bestTagged) || (tagged == bestTagged && c->depth > best->depth)) {
            best = c;
            bestTagged = tagged;
        }
    }
    return best;
}

// The first listed light wins. When it is removed the last one takes its slot and becomes the sun.
Light* RenderWorld::Sun() const { return lights_.empty() ? nullptr : lights_.front(); }

size_t FrameDescription::InstanceCount() const {
    size_t n = translucent.size();
    for (auto& v : opaque) n += v.size();
    return n;
}

// Resets only the lists and the camera flag. The other fields keep their old values until Describe
// writes them, so a caller that reuses the description must check hasCamera before reading the
// camera fields.
void FrameDescription::Clear() {
    for (auto& v : opaque) v.clear();
    translucent.clear();
    hasCamera = false;
}

void RenderWorld::Describe(FrameDescription& out) const {
    out.Clear();
    out.fog = fog;
    out.ambient = ambientLight;
    if (Light* sun = Sun()) {
        Vec3 d = sun->transform().forward();
        out.lightDirection = d;
        out.lightColor = {sun->color.r * sun->intensity, sun->color.g * sun->intensity, sun->color.b * sun->intensity,
                          1};
    } else {
        // Only the colour is reset here; lightDirection keeps whatever it held before.
        out.lightColor = Color::Black();
    }

    Camera* cam = MainCamera();
    // Without a camera the shape lists stay empty, but fog, ambient and sun are already filled in.
    if (!cam) return;
    out.hasCamera = true;
    out.clearColor = cam->backgroundColor;
    out.cameraPosition = cam->transform().position();
    out.view = cam->ViewMatrix();
    out.projection = cam->ProjectionMatrix();

    // Sorts an instance by its final alpha: opaque ones are grouped by kind, see-through ones
    // carry their distance to the camera for the later sort. The distance is taken from the model
    // matrix's translation column, the shape's centre, so large overlapping shapes are ordered by
    // centre and not by nearest surface.
    auto push = [&](ShapeKind kind, const ShapeInstance& inst) {
        if (inst.color.a < 0.999f) {
            Vec3 p{inst.model.at(0, 3), inst.model.at(1, 3), inst.model.at(2, 3)};
            out.translucent.push_back({kind, inst, Vec3::Distance(p, out.cameraPosition)});
        } else {
            out.opaque[size_t(kind)].push_back(inst);
        }
    };

    for (const ShapeRenderer* r : shapes_) {
        const Transform& t = r->transform();
        ShapeInstance inst;
        Vec3 local = r->size;
        // A capsule's height goes into capsuleStretch and not into the matrix, so scaling does not
        // flatten its ends. Size (1, 2, 1) gives a stretch of 0.5 and a model scale of (1, 1, 1);
        // a height no greater than the width gives 0. The small floor avoids dividing by a zero
        // width.
        if (r->shape == ShapeKind::Capsule) {
            float radius = std::max(r->size.x, 1e-4f);
            inst.capsuleStretch = std::max(0.0f, r->size.y / radius - 1.0f) * 0.5f;
            local = {r->size.x, r->size.x, r->size.z};
        }
        // The right-hand matrix acts first, so size and offset apply in the object's own space and
        // then turn, scale and move with it.
        inst.model = Mat4::TRS(t.position(), t.rotation(), t.lossyScale()) * Mat4::TRS(r->offset, Quat(), local);
        const Material* m = r->sharedMaterial.get();
        inst.color = m ? Mul(r->color, m->color) : r->color;
        if (m) {
            inst.blink = m->blinkColor;
            inst.dissolve = m->dissolve;
            inst.noiseScale = m->noiseScale;
            inst.glow = m->glow;
        }
        // Tested before push, so a dissolved shape enters neither list, whatever its alpha.
        if (inst.dissolve >= 0.999f) continue;  // fully dissolved: nothing left to draw
        push(r->shape, inst);
    }

    for (const LineRenderer* l : lines_) {
        Vec3 a = l->start, b = l->end;
        if (!l->useWorldSpace) {
            a = l->transform().TransformPoint(a);
            b = l->transform().TransformPoint(b);
        }
        Vec3 d = b - a;
        float len = d.Length();
        // A line this short has no usable direction for LookRotation.
        if (len < 1e-5f) continue;
        ShapeInstance inst;
        // A line is a box centred on its midpoint, with its length along z because LookRotation
        // turns +Z onto d. From (0, 0, 0) to (0, 0, 4) at width 0.1, the centre is (0, 0, 2) and
        // the scale (0.1, 0.1, 4).
        inst.model = Mat4::TRS((a + b) * 0.5f, Quat::LookRotation(d), {l->width, l->width, len});
        const Material* m = l->sharedMaterial.get();
        inst.color = m ? Mul(l->color, m->color) : l->color;
        inst.glow = m ? m->glow : 1.0f;  // lines read as light (beams) unless a material says otherwise
        push(ShapeKind::Box, inst);
    }

    // Farthest first, so nearer shapes blend over those behind them. This must run before
    // particles are appended: their distance is a plain 0, and sorting them too would mix up the
    // runs per kind.
    std::sort(out.translucent.begin(), out.translucent.end(),
              [](const auto& x, const auto& y) { return x.distance > y.distance; });
    // Particles come after the other see-through shapes, in one run per kind so the renderer draws
    // them in a batch: small glowing specks need no sorting among the rest. Each is a sphere or a
    // box of its size, unrotated.
    for (const ParticleRenderer* pr : particles_) {
        for (const ParticleRenderer::Particle& p : pr->particles()) {
            const float size = pr->SizeOf(p);
            // Skips particles too small to see, such as those shrinking to an end size of 0; the
            // alpha test below does the same for faded ones.
            if (size <= 1e-4f) continue;
            ShapeInstance inst;
            inst.model = Mat4::TRS(p.position, Quat(), Vec3::One() * size);
            inst.color = pr->ColorOf(p);
            if (inst.color.a <= 0.004f) continue;
            inst.glow = pr->glow;
            // A particle that is still solid joins the opaque list of its kind, so one emitter can
            // feed both lists in the same frame as its colour fades.
            if (inst.color.a < 0.999f)
                out.translucent.push_back({pr->shape, inst, 0});
            else
                out.opaque[size_t(pr->shape)].push_back(inst);
        }
    }
}

// Finds the engine's world or creates it on first use. The engine takes ownership through the
// unique_ptr, so callers hold only a reference.
RenderWorld& RenderWorld::Of(Engine& engine) {
    if (auto* w = engine.Find<RenderWorld>()) return *w;
    return engine.Add(std::make_unique<RenderWorld>());
}

RenderWorld& RenderWorld::Current() { return Of(Engine::Current()); }

// Null when the component's scene has no engine, which is why callers test the result before they
// register or read the screen size.
RenderWorld* RenderWorld::Of(const Component& c) {
    Engine* e = c.gameObject().scene().engine();
    return e ? &Of(*e) : nullptr;
}

// These helpers store nothing themselves: each call looks up the current engine's world, and a
// changed value shows in the next Describe.
bool RenderSettings::fog() { return RenderWorld::Current().fog.enabled; }
void RenderSettings::SetFog(bool on) { RenderWorld::Current().fog.enabled = on; }
Color RenderSettings::fogColor() { return RenderWorld::Current().fog.color; }
void RenderSettings::SetFogColor(Color c) { RenderWorld::Current().fog.color = c; }
float RenderSettings::fogStartDistance() { return RenderWorld::Current().fog.startDistance; }
void RenderSettings::SetFogStartDistance(float d) { RenderWorld::Current().fog.startDistance = d; }
float RenderSettings::fogEndDistance() { return RenderWorld::Current().fog.endDistance; }
void RenderSettings::SetFogEndDistance(float d) { RenderWorld::Current().fog.endDistance = d; }
Color RenderSettings::ambientLight() { return RenderWorld::Current().ambientLight; }
void RenderSettings::SetAmbientLight(Color c) { RenderWorld::Current().ambientLight = c; }

int Screen::width() { return RenderWorld::Current().screenWidth; }
int Screen::height() { return RenderWorld::Current().screenHeight; }

}  // namespace eng
