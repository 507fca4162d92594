/*
 * Pins down which callbacks a component gets, when and in what order, from creation through
 * activation to destruction. A recording component appends each callback to a log owned by the
 * fixture; tests typically clear that log, change the scene or step frames, and compare what was
 * added. The rest covers handles, lookups, prefabs, exceptions thrown by callbacks and the
 * composition of transforms.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/loop/Routine.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineTest;

namespace {

// Records every callback it gets, with its own label.
struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    std::string label = "r";
    int field = 0;
    // Starts at -1 so that an Awake that never ran can be told from one that saw the default field
    // of 0.
    int fieldSeenInAwake = -1;
    void Put(const char* what) {
        if (log) log->push_back(label + "." + what);
    }
    void Awake() override {
        fieldSeenInAwake = field;
        Put("Awake");
    }
    void OnEnable() override { Put("OnEnable"); }
    void Start() override { Put("Start"); }
    void Update() override { Put("Update"); }
    void LateUpdate() override { Put("LateUpdate"); }
    void FixedUpdate() override { Put("FixedUpdate"); }
    void OnDisable() override { Put("OnDisable"); }
    void OnDestroy() override { Put("OnDestroy"); }
};

// Overrides no callback, which gives the mask test its zero and the lookup test a plain type to
// search for.
struct Quiet : Component {};

class SceneLifecycle : public EngineTest {
protected:
    std::vector<std::string> log;
    Recorder& Add(Object& o, const std::string& label) {
        // Log and label are set in the callback because it runs before Awake. Set on the returned
        // reference, they would come too late: Put drops entries while log is null, so Awake and
        // OnEnable would be missing.
        return o.AddComponentWith<Recorder>([&](Recorder& r) {
            r.log = &log;
            r.label = label;
        });
    }
};

TEST_F(SceneLifecycle, AwakeAndEnableComeAtOnceStartBeforeFirstUpdate) {
    Object& o = scene.CreateObject("A");
    Add(o, "a");
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    log.clear();
    engine.Step(0.02);  // one frame of exactly one physics step
    EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(SceneLifecycle, BuildScopeWakesEveryObjectBeforeAnyStartWithFieldsSet) {
    {
        // Holds back waking until the scope closes at the end of this block. That is why the
        // fields assigned after Add are still seen by Awake.
        Scene::BuildScope build(scene);
        Object& a = scene.CreateObject("A");
        Object& b = scene.CreateObject("B", &a.transform());
        Recorder& ra = Add(a, "a");
        Recorder& rb = Add(b, "b");
        ra.field = 7;
        rb.field = 9;
        EXPECT_TRUE(log.empty());
        EXPECT_FALSE(a.activeInHierarchy());
    }
    // Each object gets Awake and OnEnable as a pair before the next one is woken, parent before
    // child.
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    EXPECT_EQ(scene.Find("A")->GetComponent<Recorder>()->fieldSeenInAwake, 7);
    log.clear();
    Frames(1);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "a.Start");
    EXPECT_EQ(log[1], "b.Start");
}

TEST_F(SceneLifecycle, ActivationFollowsHierarchy) {
    Object& parent = scene.CreateObject("P");
    Object& child = scene.CreateObject("C", &parent.transform());
    Recorder& rc = Add(child, "c");
    Frames(1);
    log.clear();

    parent.SetActive(false);
    // The child's own switch stays on; the state that takes its parents into account goes off.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable"}));
    log.clear();
    Frames(2);
    EXPECT_TRUE(log.empty()) << "inactive objects get no frame callbacks";

    parent.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c.OnEnable"}));
    EXPECT_TRUE(rc.IsStarted());

    // A disabled component on an active object gets nothing either.
    rc.SetEnabled(false);
    // Drops whatever the switch itself logged, so that anything found afterwards came from the two
    // frames.
    log.clear();
    Frames(2);
    EXPECT_TRUE(log.empty());
}

TEST_F(SceneLifecycle, AwakeRunsOnFirstActivationOnly) {
    Object& o = scene.CreateObject("O");
    o.SetActive(false);
    Recorder& r = Add(o, "o");
    EXPECT_TRUE(log.empty()) << "no Awake on an inactive object";
    o.SetActive(true);
    o.SetActive(false);
    o.SetActive(true);
    // Awake is there once although the object was activated twice, while OnEnable comes with both
    // activations.
    EXPECT_EQ(log, (std::vector<std::string>{"o.Awake", "o.OnEnable", "o.OnDisable", "o.OnEnable"}));
    EXPECT_TRUE(r.IsAwake());
}

TEST_F(SceneLifecycle, DestroyIsDeferredAndEmptiesHandles) {
    Object& parent = scene.CreateObject("P");
    Object& child = scene.CreateObject("C", &parent.transform());
    Add(child, "c");
    // Handles go to the parent, the child and the child's component, though just the parent is
    // destroyed, to show that the whole subtree goes.
    Handle<Object> hp(parent), hc(child);
    Handle<Recorder> hr(child.GetComponent<Recorder>());
    Frames(1);
    log.clear();

    scene.Destroy(&parent);
    EXPECT_TRUE(hp) << "still there until the end of the frame";
    EXPECT_TRUE(hr);
    Frames(1);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc) << "children go with their parent";
    EXPECT_FALSE(hr);
    EXPECT_EQ(hr.get(), nullptr);
    // Only the tail is compared, since the frame may log its update callbacks before the
    // destruction at its end.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "c.OnDisable");
    EXPECT_EQ(log.back(), "c.OnDestroy");

    // A new object may reuse the slot: the old handle must not see it.
    Object& fresh = scene.CreateObject("F");
    (void)fresh;
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
}

TEST_F(SceneLifecycle, DelayedDestroyUsesScaledTime) {
    Object& o = scene.CreateObject("O");
    Handle<Object> h(o);
    scene.Destroy(&o, 0.5f);
    Seconds(0.4);
    EXPECT_TRUE(h);
    engine.time().timeScale = 0;
    // About 0.1 of the 0.5 seconds is left here. Sixty frames at time scale 0 use up none of it,
    // and the 0.2 seconds after the pause bring the total to 0.6.
    Frames(60);
    EXPECT_TRUE(h) << "paused time does not count";
    engine.time().timeScale = 1;
    Seconds(0.2);
    EXPECT_FALSE(h);
}

TEST_F(SceneLifecycle, ComponentsWithoutUpdateAreNotVisited) {
    Object& o = scene.CreateObject("O");
    o.AddComponent<Quiet>();
    EXPECT_EQ(CallbackMaskOf<Quiet>(), 0u);
    // Recorder also overrides Awake, Start and others, but the mask holds just the three callbacks
    // that are repeated while the engine steps.
    EXPECT_EQ(CallbackMaskOf<Recorder>(), kCbUpdate | kCbLateUpdate | kCbFixedUpdate);
}

TEST_F(SceneLifecycle, FindByTypeAndNameSkipInactiveUnlessAsked) {
    Object& a = scene.CreateObject("Alpha");
    a.AddComponent<Quiet>();
    a.SetActive(false);
    EXPECT_EQ(scene.FindObjectOfType<Quiet>(), nullptr);
    EXPECT_NE(scene.FindObjectOfType<Quiet>(true), nullptr);
    EXPECT_EQ(scene.Find("Alpha"), nullptr);
    a.SetActive(true);
    EXPECT_EQ(scene.Find("Alpha"), &a);
    Object& b = scene.CreateObject("B", &a.transform());
    Object& c = scene.CreateObject("C", &b.transform());
    // The path starts at the transform asked, not at the scene root. If a later step fails, as X
    // does under B, the result is null and not the part that matched.
    EXPECT_EQ(a.transform().Find("B/C"), &c.transform());
    EXPECT_EQ(a.transform().Find("B/X"), nullptr);
}

TEST_F(SceneLifecycle, PrefabCopiesAreBuiltThenWoken) {
    Prefab p{"Zombie", [this](Object& root) {
                 Recorder& r = Add(root, "z");
                 // Set after Add has returned, yet Awake must see 5: Instantiate has to run this
                 // whole builder before it wakes the copy.
                 r.field = 5;
                 scene.CreateObject("Body", &root.transform());
             }};
    Object& z = scene.Instantiate(p, Vec3{1, 0, 2}, Quat::Identity());
    EXPECT_EQ(z.name(), "Zombie");
    EXPECT_EQ(z.GetComponent<Recorder>()->fieldSeenInAwake, 5);
    EXPECT_EQ(z.transform().position(), (Vec3{1, 0, 2}));
    EXPECT_NE(z.transform().Find("Body"), nullptr);
    EXPECT_TRUE(z.transform().Find("Body")->gameObject().activeInHierarchy());
}

TEST_F(SceneLifecycle, ExceptionInCallbackIsLoggedNotPropagated) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    LogCapture cap;
    Object& o = scene.CreateObject("T");
    o.AddComponent<Thrower>();
    EXPECT_NO_THROW(Frames(1));
    // The message is put together from the component type, the callback, the object's name and the
    // exception's text.
    EXPECT_TRUE(cap.Contains("Thrower.Update on 'T': boom"));
}

TEST(Transform, WorldAndLocalPosesCompose) {
    Engine engine;
    Object& p = engine.scene().CreateObject("P");
    Object& c = engine.scene().CreateObject("C", &p.transform());
    p.transform().SetPosition({10, 0, 0});
    p.transform().SetEulerAngles({0, 90, 0});
    c.transform().SetLocalPosition({0, 0, 1});
    // The parent's turn of 90 degrees about y carries the child's local +z onto world +x, so x is
    // 10 + 1 = 11.
    Vec3 w = c.transform().position();
    EXPECT_NEAR(w.x, 11, 1e-5);
    EXPECT_NEAR(w.z, 0, 1e-5);
    // Re-parenting with world position kept.
    c.transform().SetParent(nullptr, true);
    // Without a parent, local and world pose are the same, so the child now holds the 11 and the
    // 90 degrees itself.
    EXPECT_NEAR(c.transform().localPosition().x, 11, 1e-5);
    EXPECT_NEAR(c.transform().eulerAngles().y, 90, 1e-3);
    // Euler round trip and look rotation.
    Quat q = Quat::Euler(10, 250, 0);
    Vec3 e = q.EulerAngles();
    // 250 has to come back as 250, not as the equivalent -110.
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 250, 1e-3);
    c.transform().SetPosition({0, 0, 0});
    c.transform().LookAt({1, 0, 0});
    EXPECT_NEAR(c.transform().forward().x, 1, 1e-5);
}

}  // namespace
