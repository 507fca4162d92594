// The hero's model dressed in the selected skin: every character looks different, the colours
// recolour the default character, and the tank's number or a bad number keep the look worn.

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "player/PlayerSelectCharacter.h"
#include "store/StoreScreens.h"
#include "store/StoreSkin.h"
#include "support/EngineFixture.h"

using namespace game;

namespace {

class SkinLook : public testing_support::EngineTest {
protected:
    void SetUp() override {
        eng::Scene::BuildScope build(scene);
        scene.CreateObject("Managers").AddComponent<StoreSkin>();
        eng::Object& model = scene.CreateObject("Model");
        auto shape = [&](const char* name) {
            eng::Object& o = scene.CreateObject(name, &model.transform());
            return &o.AddComponent<eng::ShapeRenderer>();
        };
        eng::ShapeRenderer* suit = shape("Suit");
        eng::ShapeRenderer* head = shape("Head");
        eng::ShapeRenderer* mark = shape("Mark");
        // The AI partner's model: dressed like the hero, without the hero's hand weapons.
        character = &model.AddComponentWith<PlayerSelectCharacter>([&](PlayerSelectCharacter& p) {
            p.isAi = true;
            p.suitShape = suit;
            p.headShape = head;
            p.markShape = mark;
        });
    }
    std::tuple<float, float, float, float, float> Look() const {
        eng::ShapeRenderer* s = character->suitShape.get();
        const eng::Color c = s->material().color;
        return {c.r, c.g, c.b, s->size.x, s->size.y};
    }
    PlayerSelectCharacter* character = nullptr;
};

TEST_F(SkinLook, EveryCharacterAndColourIsTellableApart) {
    EXPECT_EQ(character->shownSkin, 12) << "dressed in the stored skin when enabled";
    std::set<std::tuple<float, float, float, float, float>> seen;
    for (int skin = 0; skin < StoreSkin::kSkins; ++skin) {
        character->ShowSkin(skin);
        EXPECT_TRUE(seen.insert(Look()).second) << "skin " << skin << " looks like another";
    }
    // A colour keeps the default character's proportions.
    EXPECT_EQ(LookOfSkin(20).bodyWidth, LookOfSkin(12).bodyWidth);
    EXPECT_EQ(LookOfSkin(20).body, StoreSkin::Skins()[20].skinColor);
}

TEST_F(SkinLook, FollowsTheStoreAndKeepsTheLookInTheTank) {
    StoreSkin* store = StoreSkin::instance();
    store->ShopMonkey();
    keys::CurrentSkin.Set(8);
    StoreSkin::OnCharacterChange.Raise();
    EXPECT_EQ(character->shownSkin, 8);
    const auto monkey = Look();
    store->SelectTank();
    EXPECT_EQ(character->shownSkin, 8);
    EXPECT_EQ(Look(), monkey);
    character->ShowSkin(-1);
    character->ShowSkin(99);
    EXPECT_EQ(character->shownSkin, 8);
    EXPECT_EQ(LookOfSkin(99).bodyWidth, LookOfSkin(12).bodyWidth) << "bounds-checked";
}

}  // namespace
