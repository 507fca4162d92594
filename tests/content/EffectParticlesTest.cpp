// The fight's effects as the scene builds them: a blast throws particles that are all gone well
// before the blast itself is put away, and the flame streams while it shows and leaves nothing when
// it is put away.

#include <gtest/gtest.h>

#include "content/Game.h"
#include "core/StaticObjs.h"
#include "platform/render/Particles.h"
#include "platform/render/RenderWorld.h"
#include "support/EngineFixture.h"

using namespace game;

namespace {

class EffectParticlesTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(content::InstallGame(engine, {}));
        // Past the weapon store's first announcement, which puts the weapons' effects away.
        Seconds(0.5);
        base = eng::RenderWorld::Of(engine).ParticleCount();
    }
    size_t Particles() { return eng::RenderWorld::Of(engine).ParticleCount() - base; }
    size_t base = 0;
};

TEST_F(EffectParticlesTest, BlastsLeaveNothingBehind) {
    for (bool large : {false, true}) {
        eng::Handle<eng::Object> blast = StaticObjs::instance()->InstantiateExplosion(3, -4, large);
        ASSERT_TRUE(blast);
        Frames(6);
        const size_t out = Particles();
        EXPECT_GE(out, 60u) << "fire, smoke and sparks fly (large " << large << ")";
        Seconds(2);
        EXPECT_EQ(Particles(), 0u) << "all burnt out two seconds on (large " << large << ")";
        Seconds(4);
        // Blasts come from a pool: gone means put back, hidden.
        EXPECT_TRUE(!blast || !blast->activeSelf()) << "and the blast itself is gone (large " << large << ")";
    }
}

TEST_F(EffectParticlesTest, TheFlameStreamsWhileShownAndLeavesNothingWhenPutAway) {
    for (eng::Object* o : {StaticObjs::instance()->flame.get(), StaticObjs::instance()->droneFreezeBreezeObj.get()}) {
        ASSERT_TRUE(o);
        auto* look = o->GetComponentInChildren<eng::ParticleRenderer>(true);
        ASSERT_TRUE(look) << o->name();
        // Shown as the firing routine shows it, round after round (the weapons put it away
        // between fights).
        for (int i = 0; i < 30; ++i) {
            o->SetActive(true);
            Frames(1);
        }
        o->SetActive(true);
        EXPECT_GT(look->aliveCount(), 20) << o->name();
        o->SetActive(false);
        EXPECT_EQ(look->aliveCount(), 0) << o->name();
        EXPECT_EQ(Particles(), 0u) << o->name();
    }
}

}  // namespace
