// The main-thread cost of one engine frame (Engine::Step(1/60)) in a busy scene: 10,000 components
// (most with a small Update, some with FixedUpdate or LateUpdate, a fifth with no callbacks),
// 1,000 running routines (waiting on seconds, real seconds or the next frame, looping) and 1,000
// running tweens (looping moves and scales).
//
// First a timed headless run prints the median and 99th percentile of single frames; then Google
// Benchmark times the same frame and the parts alone (components, routines, tweens, an empty
// frame), to show where the time goes. Run it from a release build:
//     ./build/release/bench/bench_frame_loop [--frames=N] [Google Benchmark flags]

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "platform/Engine.h"
#include "platform/loop/Routine.h"
#include "platform/random/Random.h"
#include "platform/tween/Tween.h"

using namespace eng;

namespace {

// ---- A realistic mix of components ----

struct Spinner : Component {
    float speed = 90;
    void Update() override { transform().Rotate({0, speed * Time::deltaTime(), 0}); }
};

struct Mover : Component {
    Vec3 velocity{1, 0, 0.5f};
    void Update() override {
        Vec3 p = transform().localPosition() + velocity * Time::deltaTime();
        if (std::abs(p.x) > 50) velocity.x = -velocity.x;
        if (std::abs(p.z) > 50) velocity.z = -velocity.z;
        transform().SetLocalPosition(p);
    }
};

struct Ticker : Component {
    float timer = 0, period = 0.35f;
    int ticks = 0;
    void Update() override {
        timer += Time::deltaTime();
        if (timer >= period) {
            timer -= period;
            ++ticks;
        }
    }
};

// Reads a world position every frame, as a targeting check does.
struct Seeker : Component {
    Transform* target = nullptr;
    float distance = 0;
    void Update() override {
        if (target) distance = Vec3::Distance(transform().position(), target->position());
    }
};

struct Body : Component {
    Vec3 velocity{0, 0, 0};
    void FixedUpdate() override {
        velocity.y -= 9.81f * Time::fixedDeltaTime();
        if (velocity.y < -5) velocity.y = 5;
    }
};

struct Follower : Component {
    Vec3 seen{};
    void LateUpdate() override {
        if (Transform* p = transform().parent()) seen = p->position();
    }
};

// No callbacks of its own; some of them run routines.
struct Data : Component {
    int value = 0;
};

Routine WaitSeconds(Data& d, float seconds) {
    for (;;) {
        co_await WaitForSeconds(seconds);
        ++d.value;
    }
}
Routine WaitReal(Data& d, float seconds) {
    for (;;) {
        co_await WaitForSecondsRealtime(seconds);
        ++d.value;
    }
}
Routine EveryFrame(Data& d) {
    for (;;) {
        co_await NextFrame();
        d.value += 2;
    }
}

struct Load {
    bool components = true;
    bool routines = true;
    bool tweens = true;
};

constexpr int kUnits = 2500;  // a root and a child each: 5,000 objects, 2 components each
constexpr int kRoutines = 1000;
constexpr int kTweens = 1000;

// Fills the engine's scene. With components off, the objects still exist but carry only Data.
void Build(Engine& engine, Load load) {
    Rng rng(42);
    Scene& scene = engine.scene();
    std::vector<Data*> owners;
    std::vector<Transform*> children;
    {
        Scene::BuildScope build(scene);
        int index = 0;  // over all 10,000 components
        auto add = [&](Object& o, Transform* other) {
            const int kind = index++ % 20;
            if (!load.components || kind >= 16) {
                Data& d = o.AddComponent<Data>();
                if (kind == 16 || kind == 17) owners.push_back(&d);
                return;
            }
            switch (kind % 16) {
                case 14:
                    o.AddComponent<Body>();
                    break;
                case 15:
                    o.AddComponent<Follower>();
                    break;
                default:
                    switch (kind % 4) {
                        case 0:
                            o.AddComponent<Spinner>().speed = rng.Range(30.0f, 180.0f);
                            break;
                        case 1:
                            o.AddComponent<Mover>().velocity = {rng.Range(-2.0f, 2.0f), 0, rng.Range(-2.0f, 2.0f)};
                            break;
                        case 2:
                            o.AddComponent<Ticker>().period = rng.Range(0.1f, 1.0f);
                            break;
                        default:
                            o.AddComponent<Seeker>().target = other;
                            break;
                    }
            }
        };
        Transform* previous = nullptr;
        for (int u = 0; u < kUnits; ++u) {
            Object& root = scene.CreateObject("Unit");
            root.transform().SetPosition({rng.Range(-40.0f, 40.0f), 0, rng.Range(-40.0f, 40.0f)});
            Object& child = scene.CreateObject("Model", &root.transform());
            child.transform().SetLocalPosition({0, 1, 0});
            add(root, previous);
            add(root, previous);
            add(child, &root.transform());
            add(child, previous);
            children.push_back(&child.transform());
            previous = &root.transform();
        }
    }
    if (load.routines) {
        for (int i = 0; i < kRoutines; ++i) {
            Data& d = *owners[size_t(i)];
            switch (i % 4) {
                case 0:
                case 1:
                    d.StartCoroutine(WaitSeconds(d, rng.Range(0.05f, 0.5f)));
                    break;
                case 2:
                    d.StartCoroutine(WaitReal(d, rng.Range(0.05f, 0.5f)));
                    break;
                default:
                    d.StartCoroutine(EveryFrame(d));
                    break;
            }
        }
    }
    if (load.tweens) {
        tween::SetTweensCapacity(kTweens + 100, 10);
        for (int i = 0; i < kTweens; ++i) {
            Transform& t = *children[size_t(i) * children.size() / kTweens];
            float d = rng.Range(0.5f, 2.0f);
            if (i % 2 == 0)
                tween::LocalMoveY(t, 2, d).SetEase(tween::Ease::InOutSine).SetLoops(-1, tween::LoopType::Yoyo);
            else
                tween::Scale(t, rng.Range(1.1f, 1.5f), d)
                    .SetEase(tween::Ease::OutBack)
                    .SetLoops(-1, i % 4 == 1 ? tween::LoopType::Restart : tween::LoopType::Yoyo);
        }
    }
}

constexpr double kFrame = 1.0 / 60.0;

// ---- Timed run: per-frame figures ----

void TimedRun(int frames) {
    Engine engine;
    Build(engine, {});
    engine.StepFrames(120);  // starts, first waits, warm caches and pools
    std::vector<double> us;
    us.reserve(size_t(frames));
    for (int i = 0; i < frames; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        engine.Step(kFrame);
        auto t1 = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::vector<double> sorted = us;
    std::sort(sorted.begin(), sorted.end());
    auto pct = [&](double p) { return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))]; };
    double sum = 0;
    for (double v : us) sum += v;
    std::printf("frame_loop: %d frames of 1/60 s, 10000 components, %d routines, %d tweens\n", frames,
                int(engine.routines().Running()), engine.tweens().AliveCount());
    std::printf("  median %.1f us   p99 %.1f us   mean %.1f us   max %.1f us\n", pct(0.5), pct(0.99),
                sum / double(us.size()), sorted.back());
    std::fflush(stdout);
}

// ---- Google Benchmark: the frame and its parts ----

void Frame(benchmark::State& state, Load load) {
    Engine engine;
    Build(engine, load);
    engine.StepFrames(120);
    for (auto _ : state) engine.Step(kFrame);
    state.SetItemsProcessed(state.iterations());
}

void BM_FrameAll(benchmark::State& s) { Frame(s, {true, true, true}); }
void BM_FrameComponentsOnly(benchmark::State& s) { Frame(s, {true, false, false}); }
void BM_FrameRoutinesOnly(benchmark::State& s) { Frame(s, {false, true, false}); }
void BM_FrameTweensOnly(benchmark::State& s) { Frame(s, {false, false, true}); }
void BM_FrameObjectsOnly(benchmark::State& s) { Frame(s, {false, false, false}); }

// The tween update alone, for 1,000 looping tweens.
void BM_TweenUpdate(benchmark::State& state) {
    Engine engine;
    Build(engine, {false, false, true});
    engine.StepFrames(10);
    for (auto _ : state) engine.tweens().Update(TweenUpdate::Normal, float(kFrame), float(kFrame));
    state.SetItemsProcessed(state.iterations() * kTweens);
}

BENCHMARK(BM_FrameAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameComponentsOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameRoutinesOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameTweensOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameObjectsOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const int frames = std::max(100, bench::ArgInt(argc, argv, "--frames", 3000));
    TimedRun(frames);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
