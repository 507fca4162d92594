// The weapon models in the hands of the hero and the AI partner: which model shows for which
// weapon, none in the tank, the golden finish the store gave, the partner's own weapon, the bonus
// weapon and its return, the muzzle flash at the gun's muzzle, and a store copy's empty hands.

#include <set>

#include "HeroFixture.h"
#include "platform/random/Random.h"
#include "platform/render/Shape.h"
#include "player/PlayerSelectCharacter.h"
#include "player/PlayerSelectWeapon.h"
#include "player/WeaponsAction.h"
#include "store/StoreWeapons.h"
#include "store/WeaponInfo.h"

namespace hero_test {
namespace {

using game::PlayerSelectWeapon;
using game::WeaponType;

// The two weapon holders of one body, neither owned here; a side that has no holder stays null.
struct Hands {
    PlayerSelectWeapon* left = nullptr;
    PlayerSelectWeapon* right = nullptr;
};

Hands HandsOf(eng::Object& body) {
    Hands h;
    // The true also finds holders on inactive objects. The conditional picks the slot to fill, so
    // each holder lands on its own side.
    for (PlayerSelectWeapon* p : body.GetComponentsInChildren<PlayerSelectWeapon>(true))
        (p->isRightHand ? h.right : h.left) = p;
    return h;
}

// Names of the active models of a holder.
std::vector<std::string> Shown(const PlayerSelectWeapon& p) {
    // Looks at each model's own switch, not at its parents', so a model under a hidden hand still
    // counts as shown; empty slots in the list are skipped.
    std::vector<std::string> names;
    for (const auto& w : p.weapons)
        if (w && w->activeSelf()) names.push_back(w->name());
    return names;
}

// Gives each test the hero's two holders and the character's sword and throw parts; store entries
// are added by the tests that need a golden finish.
class WeaponModelTest : public HeroTest {
protected:
    Hands hands;
    game::PlayerSelectCharacter* character = nullptr;

    void SetUp() override {
        HeroTest::SetUp();
        hands = HandsOf(*hero.model);
        character = hero.model->GetComponent<game::PlayerSelectCharacter>();
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests use
        // these pointers without checking them again.
        ASSERT_TRUE(hands.left && hands.right && character);
    }
    void Hold(WeaponType w) {
        // Stores the choice first and announces it second, since the listeners are to find the new
        // weapon when they hear of it.
        game::WeaponsManager::instance()->SetCurrentWeapon(w);
        game::StoreWeapons::instance()->SelectedWeapon();
    }
    // A weapon store entry for `w`, golden or not.
    void Entry(WeaponType w, bool golden) {
        eng::Object& o = scene.CreateObject("Entry_" + std::string(game::ToString(w)));
        auto& info = o.AddComponentWith<game::WeaponInfo>([w](game::WeaponInfo& i) { i.type = w; });
        game::StoreWeapons::instance()->entries.push_back(&info);
        // The finish is a saved flag under the weapon's name; a weapon already in the hand shows
        // it from the next Hold on.
        game::keys::WeaponInfoGolden(game::ToString(w)).Set(golden);
    }
    // Whether every shape of the shown model wears the golden finish (false when none shows).
    static bool AllGolden(const PlayerSelectWeapon& p) {
        eng::Object* m = p.ShownModel();
        if (!m) return false;
        // One shape with another material is enough for false, and hidden shapes count too.
        for (eng::ShapeRenderer* r : m->GetComponentsInChildren<eng::ShapeRenderer>(true))
            if (r->sharedMaterial != p.mattGolden) return false;
        return true;
    }
};

TEST_F(WeaponModelTest, EachHandWeaponShowsItsModelInItsHandAndTheOtherHandIsEmpty) {
    struct Case {
        WeaponType weapon;
        bool rightHand;
        const char* sword;  // the sword or throw objects shown with it, nullptr for none
        const char* thrown;
    };
    // Guns lie in the left hand, blades and thrown weapons in the right. The sword and thrown
    // names serve below only as set or not set.
    const Case cases[] = {
        {WeaponType::Rifle, false, nullptr, nullptr},
        {WeaponType::ShotGun, false, nullptr, nullptr},
        {WeaponType::Uzi, false, nullptr, nullptr},
        {WeaponType::Pistol, false, nullptr, nullptr},
        {WeaponType::RocketLauncher, false, nullptr, nullptr},
        {WeaponType::Quad, false, nullptr, nullptr},
        {WeaponType::Laser, false, nullptr, nullptr},
        {WeaponType::Flame, false, nullptr, nullptr},
        {WeaponType::Katana, true, "Katana", nullptr},
        {WeaponType::LightSaber, true, "LightSaber", nullptr},
        {WeaponType::Hammer, true, nullptr, "Hammer"},
        {WeaponType::Banana, true, nullptr, "Banana"},
    };
    for (const Case& c : cases) {
        const std::string name(game::ToString(c.weapon));
        SCOPED_TRACE(name);
        Hold(c.weapon);
        const PlayerSelectWeapon& holding = c.rightHand ? *hands.right : *hands.left;
        const PlayerSelectWeapon& empty = c.rightHand ? *hands.left : *hands.right;
        EXPECT_EQ(Shown(holding), std::vector<std::string>{name});
        EXPECT_TRUE(Shown(empty).empty());
        ASSERT_NE(holding.ShownModel(), nullptr);
        EXPECT_TRUE(holding.ShownModel()->activeInHierarchy()) << "visible, not only switched on";
        // The gun takes its flash from the hand that holds the model, so the pointer has to move
        // when the weapon changes hands.
        EXPECT_EQ(hero.weapons->fxRifleMuzzle.get(), holding.fxMuzzle.get()) << "the flash of the holding hand";
        if (c.weapon == WeaponType::Flame || c.weapon == WeaponType::Laser) {
            EXPECT_TRUE(holding.ShownModel()->transform().GetChild(0)->gameObject().activeSelf()) << "its emitter";
        }
        EXPECT_EQ(character->swordObjs->activeSelf(), c.sword != nullptr);
        EXPECT_EQ(character->throwObj->activeSelf(), c.thrown != nullptr);
    }
}

TEST_F(WeaponModelTest, TheModelIsTheSameInEverySkinAndTheTankShowsNone) {
    game::StoreSkin& skins = *game::StoreSkin::instance();
    Hold(WeaponType::Katana);
    for (int skin : {0, 5, 12, 17, 25}) {
        SCOPED_TRACE(skin);
        skins.SetCurrentSkin(skin);
        game::StoreSkin::OnCharacterChange.Raise();
        EXPECT_EQ(Shown(*hands.right), std::vector<std::string>{"Katana"});
        EXPECT_TRUE(character->swordObjs->activeSelf());
    }
    skins.SelectTank();
    EXPECT_TRUE(Shown(*hands.left).empty());
    EXPECT_TRUE(Shown(*hands.right).empty());
    EXPECT_FALSE(character->swordObjs->activeSelf()) << "no sword parts on the tank";
    Hold(WeaponType::Rifle);
    EXPECT_TRUE(Shown(*hands.left).empty()) << "a weapon chosen in the tank stays out of sight";
    // The hero entered the tank with the Katana and chose the Rifle inside, so leaving must show
    // the latest choice and not the weapon held on the way in.
    skins.UnSelectTank();
    EXPECT_EQ(Shown(*hands.left), std::vector<std::string>{"Rifle"}) << "back out of the tank";
}

TEST_F(WeaponModelTest, TheGoldenFinishFollowsTheStoreThroughEveryReselection) {
    Entry(WeaponType::ShotGun, true);
    Entry(WeaponType::Rifle, false);
    Entry(WeaponType::Katana, true);
    // The second round comes back to weapons whose finish was already applied or taken off, so a
    // look that was lost or leaked in the first would show.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Hold(WeaponType::ShotGun);
        EXPECT_TRUE(hands.left->IsShownGolden());
        EXPECT_TRUE(AllGolden(*hands.left));
        Hold(WeaponType::Rifle);
        EXPECT_FALSE(hands.left->IsShownGolden());
        // The Rifle shares the left hand with the golden ShotGun held just before, so its shapes
        // are compared one by one for a finish left behind.
        for (eng::ShapeRenderer* r : hands.left->ShownModel()->GetComponentsInChildren<eng::ShapeRenderer>(true))
            EXPECT_NE(r->sharedMaterial, hands.left->mattGolden) << "a plain weapon keeps its own look";
        Hold(WeaponType::Katana);
        EXPECT_TRUE(AllGolden(*hands.right));
    }
    // Bought golden while it is held: the next announcement shows it.
    game::keys::WeaponInfoGolden("Rifle").Set(true);
    Hold(WeaponType::Rifle);
    EXPECT_TRUE(AllGolden(*hands.left));
}

TEST_F(WeaponModelTest, TheFlameKeepsItsEmitterLookWhenGolden) {
    Entry(WeaponType::Flame, true);
    Hold(WeaponType::Flame);
    eng::Object* model = hands.left->ShownModel();
    ASSERT_TRUE(model);
    // The emitter is the model's first child. AllGolden does not fit this weapon, because it asks
    // for the finish on each shape, the emitter's included.
    eng::Object& emitter = model->transform().GetChild(0)->gameObject();
    for (eng::ShapeRenderer* r : emitter.GetComponentsInChildren<eng::ShapeRenderer>(true))
        EXPECT_NE(r->sharedMaterial, hands.left->mattGolden);
    EXPECT_TRUE(hands.left->IsShownGolden());
}

TEST_F(WeaponModelTest, TheMuzzleFlashShowsAtTheShownGunsMuzzle) {
    for (WeaponType w : {WeaponType::Rifle, WeaponType::Pistol, WeaponType::RocketLauncher}) {
        SCOPED_TRACE(std::string(game::ToString(w)));
        Hold(w);
        Frames(1);
        hero.weapons->StartShoot();
        Frames(1);
        eng::Object* flash = hands.left->fxMuzzle.get();
        ASSERT_TRUE(flash);
        EXPECT_TRUE(flash->activeInHierarchy()) << "it fired";
        const eng::Vec3 at = flash->transform().localPosition();
        // The muzzle points are indexed by weapon number and given in the flash's parent space,
        // which is why the local position is compared.
        const eng::Vec3 muzzle = hands.left->muzzles[size_t(w)];
        EXPECT_LT(eng::Vec3::Distance(at, muzzle), 1e-5f);
        hero.weapons->EndShoot();
        EXPECT_FALSE(flash->activeSelf());
    }
}

TEST_F(WeaponModelTest, TheBonusWeaponShowsForItsLevelAndTheOldOneComesBack) {
    // The Uzi is held in the left hand and the Hammer in the right, so the loan and its return
    // each have to empty one hand and fill the other.
    Entry(WeaponType::Uzi, true);
    Hold(WeaponType::Uzi);
    gm->SetCurrentLevelTotal(12);
    game::WeaponsManager::instance()->SetBonusWeapon(WeaponType::Hammer);
    EXPECT_EQ(Shown(*hands.right), std::vector<std::string>{"Hammer"});
    EXPECT_TRUE(Shown(*hands.left).empty());
    EXPECT_TRUE(character->throwObj->activeSelf());

    game::FightManager::FightStart.Raise(true);  // a fight of the same level: still lent
    EXPECT_EQ(Shown(*hands.right), std::vector<std::string>{"Hammer"});

    gm->SetCurrentLevelTotal(13);
    game::FightManager::FightStart.Raise(true);
    EXPECT_EQ(Shown(*hands.left), std::vector<std::string>{"Uzi"});
    EXPECT_TRUE(AllGolden(*hands.left)) << "given back with its finish";
    EXPECT_TRUE(Shown(*hands.right).empty());
    EXPECT_FALSE(character->throwObj->activeSelf());
}

TEST_F(WeaponModelTest, ThePartnerHoldsItsOwnDrawnGunWhateverTheHeroHolds) {
    Hold(WeaponType::Katana);
    eng::Object* root = nullptr;
    {
        eng::Scene::BuildScope build(scene);
        root = &scene.Instantiate(content::AiPartnerPrefab({3, 0, -3}), &map->transform());
    }
    Hands ai = HandsOf(*root);
    ASSERT_TRUE(ai.left && ai.right);
    EXPECT_TRUE(ai.left->isAi && ai.right->isAi);
    // Run after each change. It reads the partner's weapon anew each time and asks that the shared
    // value, the gun and the visible model all agree with it.
    auto check = [&] {
        const WeaponType w = ai.left->AiWeaponType;
        EXPECT_LE(int(w), int(WeaponType::RocketLauncher));
        EXPECT_EQ(so->AiWeapon, w) << "published for its firing";
        EXPECT_EQ(ai.left->weaponAction->currentWeapon, w) << "it fires the gun it holds";
        EXPECT_EQ(Shown(*ai.left), std::vector<std::string>{std::string(game::ToString(w))});
        EXPECT_TRUE(Shown(*ai.right).empty());
    };
    check();
    const WeaponType drawn = ai.left->AiWeaponType;
    Hold(WeaponType::Flame);
    EXPECT_EQ(ai.left->AiWeaponType, drawn) << "the hero's choice is not the partner's";
    check();
    EXPECT_EQ(Shown(*hands.left), std::vector<std::string>{"Flame"});

    // Redrawn each time its holder is enabled: over many enables, more than one gun comes up; its
    // firing follows the redraw, the take at its start long past.
    Seconds(1);
    std::set<int> seen;
    // Each pass checks right after the enable, with no frame between, so the redraw must reach the
    // shared value, the gun and the model at once. Repeated guns are allowed; the set asks for two
    // different ones among forty.
    for (int i = 0; i < 40; ++i) {
        ai.left->gameObject().SetActive(false);
        ai.left->gameObject().SetActive(true);
        check();
        seen.insert(int(ai.left->AiWeaponType));
    }
    EXPECT_GT(seen.size(), 1u);
}

TEST_F(WeaponModelTest, AStoreCopysHandsStayEmpty) {
    eng::Object* copy = nullptr;
    PlayerSelectWeapon* holder = nullptr;
    {
        eng::Scene::BuildScope build(scene);
        copy = &scene.CreateObject("StoreCopy");
        // Set on the gun at the copy's root; the holder below is not told directly, yet is
        // expected to know it belongs to the store.
        copy->AddComponentWith<game::WeaponsAction>([](game::WeaponsAction& w) { w.isStore = true; });
        eng::Object& hand = scene.CreateObject("HandL", &copy->transform());
        eng::Object& rifle = scene.CreateObject("Rifle", &hand.transform());
        eng::Object& fx = scene.CreateObject("Fx", &hand.transform());
        holder = &hand.AddComponentWith<PlayerSelectWeapon>([&](PlayerSelectWeapon& p) {
            p.weapons = {&rifle};
            p.fxMuzzle = &fx;
        });
    }
    // The copy has a Rifle model, so an empty hand is the store rule at work and not a missing
    // model.
    Hold(WeaponType::Rifle);
    Frames(1);
    EXPECT_TRUE(holder->isStore);
    EXPECT_TRUE(Shown(*holder).empty());
    EXPECT_FALSE(holder->fxMuzzle->activeSelf());
    // The holder must not hand its flash to the copy's gun, as a hero's holding hand does.
    EXPECT_NE(copy->GetComponent<game::WeaponsAction>()->fxRifleMuzzle.get(), holder->fxMuzzle.get());
}

}  // namespace
}  // namespace hero_test
