// The base's small scene components: a decoration showing one of its variants, materials chosen by
// the world, and objects hidden during fights.

#include <gtest/gtest.h>

#include "base/SceneDecor.h"
#include "core/FightControl.h"
#include "core/SavedKeys.h"
#include "flow/GameManager.h"
#include "platform/render/Shape.h"
#include "platform/ui/Services.h"
#include "store/StoreSkin.h"
#include "support/EngineFixture.h"

using namespace game;

namespace {

// Checks three small components in a headless engine by the state they leave on scene objects: a
// material, a number of active children, an active flag. The managers are set up first; each test
// then adds its own objects inside a BuildScope whose braces close before frames run. What drives
// the components is the saved world index, a direct call or the static fight events, and the
// checks read the scene objects rather than the components' own fields.
class SceneDecorTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        eng::InstallHeadlessServices(engine);
        eng::Scene::BuildScope build(scene);
        eng::Object& m = scene.CreateObject("Managers");
        m.AddComponent<StoreSkin>();
        m.AddComponentWith<GameManager>([](GameManager&) {});
    }
};

TEST_F(SceneDecorTest, MaterialsFollowTheWorldIndex) {
    // World 2 takes `matts`; the index is read within 1..5, so every world has its set.
    const int worlds[] = {1, 2, 3, 4, 5};
    for (int w : worlds) {
        SCOPED_TRACE(w);
        keys::CurrentWorldIndex.Set(w);
        eng::ShapeRenderer* mesh = nullptr;
        {
            eng::Scene::BuildScope build(scene);
            eng::Object& o = scene.CreateObject("Floor");
            mesh = &o.AddComponent<eng::ShapeRenderer>();
            o.AddComponentWith<AreaMaterialsByWorld>([&](AreaMaterialsByWorld& a) {
                a.meshes = {mesh};
                a.mattsWorld1 = {eng::MakeMaterial("W1", eng::Color::White())};
                a.matts = {eng::MakeMaterial("W2", eng::Color::White())};
                a.mattsWorld3 = {eng::MakeMaterial("W3", eng::Color::White())};
                a.mattsWorld4 = {eng::MakeMaterial("W4", eng::Color::White())};
                a.mattsWorld5 = {eng::MakeMaterial("W5", eng::Color::White())};
            });
        }
        Frames(1);
        // A mesh left without a material compares as an empty string, so the case fails with a
        // readable message instead of dereferencing null. World 2 must give "W2", the material put
        // in `matts`.
        EXPECT_EQ(mesh->sharedMaterial ? mesh->sharedMaterial->name : std::string(), "W" + std::to_string(w));
    }
}

TEST_F(SceneDecorTest, ADecorationShowsExactlyOneVariant) {
    for (bool notUnique : {false, true}) {
        SCOPED_TRACE(notUnique);
        eng::Object* deco;
        RandomChildActive* r;
        {
            eng::Scene::BuildScope build(scene);
            deco = &scene.CreateObject("Crates");
            for (int i = 0; i < 4; ++i) scene.CreateObject("Variant" + std::to_string(i), &deco->transform());
            r = &deco->AddComponentWith<RandomChildActive>([&](RandomChildActive& c) { c.isNotUnique = notUnique; });
        }
        Frames(1);
        auto shown = [&] {
            int n = 0;
            // activeSelf adds 0 or 1, so n is how many of the four variants are switched on. Which
            // one it is stays unchecked, because a random choice cannot be predicted here.
            for (eng::Transform* c : deco->transform().children()) n += c->gameObject().activeSelf();
            return n;
        };
        EXPECT_EQ(shown(), 1);
        r->ChangeRandom();
        EXPECT_EQ(shown(), 1);
    }
}

TEST_F(SceneDecorTest, ObjectsHideDuringAFightAndComeBackAfter) {
    eng::Object* model;
    {
        eng::Scene::BuildScope build(scene);
        eng::Object& o = scene.CreateObject("Pedestal");
        model = &scene.CreateObject("Model", &o.transform());
        o.AddComponentWith<StoreModel>([&](StoreModel& m) { m.objs = {model}; });
    }
    Frames(1);
    // No frame runs between the raise and the check, so the model has to be switched off while the
    // event is being raised.
    FightControl::FightStart.Raise(true);
    EXPECT_FALSE(model->activeSelf());
    FightControl::FightEnd.Raise(true);
    EXPECT_TRUE(model->activeSelf());
}

}  // namespace
