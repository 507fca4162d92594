/*
 * Builds the whole running scene in one pass. BuildGameScene installs the zombie and store tables,
 * creates the game manager, the shared managers with their sounds and pools, the camera and the
 * canvases, then passes the five maps and two arenas to BuildPlace, which turns one PlaceData into
 * floor, walls, doors, hero and fight controller. A build scope holds back waking until the end,
 * so the game manager can receive the finished places as the last step. Creation order matters
 * wherever one part takes a pointer to another. The endless arena's floor and hero are found again
 * by name, as "Floor" and "Player".
 */
#include "content/GameScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/BaseInstall.h"
#include "base/Guard.h"
#include "base/UnlockArea.h"
#include "base/UpgradeGun.h"
#include "combat/CombatInstall.h"
#include "combat/EndlessLevel.h"
#include "combat/FightManager.h"
#include "combat/HealthSys.h"
#include "content/ArenaHud.h"
#include "content/BaseContent.h"
#include "content/CameraRig.h"
#include "content/DoorPrefab.h"
#include "content/DronePrefab.h"
#include "content/EndlessCountdown.h"
#include "content/EndlessPanel.h"
#include "content/GuardPrefab.h"
#include "content/HeroPrefab.h"
#include "content/OverheadBar.h"
#include "content/TrapPrefab.h"
#include "content/WeaponPrefabs.h"
#include "content/ZombiePrefabs.h"
#include "core/BulletsPool.h"
#include "core/ExtensionMethods.h"
#include "core/Layers.h"
#include "core/PoolManager.h"
#include "core/StaticObjs.h"
#include "flow/FlowInstall.h"
#include "flow/GameManager.h"
#include "platform/Engine.h"
#include "platform/audio/Audio.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/render/Shape.h"
#include "platform/ui/Widgets.h"
#include "player/GetNearEnemy.h"
#include "player/PlayerCollision.h"
#include "player/PlayerInstall.h"
#include "player/PlayerMovements.h"
#include "player/WeaponsManager.h"
#include "store/StoreInstall.h"
#include "store/StoreSkin.h"
#include "ui/BrioGameEvents.h"
#include "ui/GameSounds.h"
#include "ui/SoundManager.h"
#include "ui/UiInstall.h"

namespace content {

using eng::Vec3;

namespace {

// The endless floor's grid: the floor (240 units wide) steps this far under the hero.
constexpr float kEndlessFloorSnap = 10;

// The nav mesh is built from the floor and walls under the map, which are enabled after the map's
// own components when the map is shown; so the map's mesh is built again at the end of that frame.
class MapNavigation : public eng::Component {
public:
    // Runs each time the map is enabled, not just the first time, so a map that is hidden and
    // shown again gets a fresh mesh too. On an object with no surface it does nothing.
    void OnEnable() override {
        game::ExtensionMethods::WaitEndFrame(*this, [this] {
            if (auto* surface = GetComponent<eng::NavMeshSurface>()) surface->Rebuild();
        });
    }
    std::string_view TypeName() const override { return "MapNavigation"; }
};

// Floors by place, so the maps are told apart at a glance.
eng::Color FloorColor(const PlaceData& p) {
    // The two arenas return a fixed colour of their own; a map leaves the switch and is told apart
    // by its number.
    switch (p.kind) {
        case PlaceKind::BonusArena:
            return eng::Color::Rgb8(120, 96, 140);
        case PlaceKind::EndlessArena:
            return eng::Color::Rgb8(96, 110, 128);
        case PlaceKind::Map:
            break;
    }
    static const eng::Color maps[5] = {eng::Color::Rgb8(92, 128, 78), eng::Color::Rgb8(150, 132, 96),
                                       eng::Color::Rgb8(200, 210, 220), eng::Color::Rgb8(112, 100, 90),
                                       eng::Color::Rgb8(70, 84, 70)};
    // Map numbers start at 1 and the table at 0, so map 3 takes entry 2. The clamp keeps the index
    // inside the table for other numbers: the default 0 becomes 1 and gives the first colour.
    return maps[std::clamp(p.mapNumber, 1, 5) - 1];
}

// A box of scenery: a static solid collider (the nav mesh is built from these) and its shape.
eng::Object& Block(eng::Scene& scene, eng::Transform* parent, const std::string& name, Vec3 position, Vec3 size,
                   eng::Color color, int layer) {
    eng::Object& o = scene.CreateObject(name, parent);
    o.SetLayer(layer);
    o.transform().SetLocalPosition(position);
    auto& box = o.AddComponent<eng::BoxCollider>();
    box.size = size;
    // The object's position is the middle of the box's underside: collider and shape are both
    // raised by half the height, so a wall 2.5 high placed at y 0 fills y 0 to 2.5. Change the two
    // offsets together, or what is seen and what blocks will differ.
    box.center = {0, size.y * 0.5f, 0};
    auto& shape = o.AddComponent<eng::ShapeRenderer>();
    shape.shape = eng::ShapeKind::Box;
    shape.size = size;
    shape.offset = {0, size.y * 0.5f, 0};
    shape.color = color;
    return o;
}

// Makes the place's ground: a thin collider with a plane drawn at its top, and a far larger plane
// beneath it. The returned renderer is the floor's own, not the apron's.
eng::ShapeRenderer& Floor(eng::Scene& scene, eng::Transform* parent, const PlaceData& p) {
    // BuildGameScene looks the endless arena's floor up by this name; under another name it would
    // neither be handed to the game manager nor follow the hero.
    eng::Object& floor = scene.CreateObject("Floor", parent);
    floor.SetLayer(game::layers::Ground);
    auto& box = floor.AddComponent<eng::BoxCollider>();
    box.size = {p.floorSize.x, 0.2f, p.floorSize.y};
    // The 0.2 thick box is centred at -0.1, so it fills y -0.2 to 0 and its top is level with the
    // visible plane and with the feet of what stands at y 0.
    box.center = {0, -0.1f, 0};
    auto& shape = floor.AddComponent<eng::ShapeRenderer>();
    shape.shape = eng::ShapeKind::Plane;
    shape.size = {p.floorSize.x, 1, p.floorSize.y};
    shape.SetSharedMaterial(eng::MakeMaterial(p.name + "Floor", FloorColor(p)));
    // Ground to the horizon, for the eye only: a camera pulled back over a fight never looks past
    // the edge of the world into the void.
    eng::Object& apron = scene.CreateObject("Apron", &floor.transform());
    // Slightly lower than the floor, so the two planes do not flicker where they overlap. As a
    // child of the floor it also moves along when the floor does.
    apron.transform().SetLocalPosition({0, -0.04f, 0});
    auto& far = apron.AddComponent<eng::ShapeRenderer>();
    far.shape = eng::ShapeKind::Plane;
    // Six times the floor but at least 400 units: a 40 unit floor would give 240 and so gets 400,
    // while one 240 wide gets 1440.
    far.size = {std::max(400.0f, p.floorSize.x * 6), 1, std::max(400.0f, p.floorSize.y * 6)};
    far.SetSharedMaterial(eng::MakeMaterial(p.name + "Apron", eng::Color::Lerp(FloorColor(p), eng::Color::Black(), 0.12f)));
    return shape;
}

// The base's four walls, with a gap for each door's gate.
void Walls(eng::Scene& scene, eng::Transform* parent, const PlaceData& p) {
    // Each side is handled as a line along one axis: the doors on it become intervals, and wall
    // pieces are laid in what the intervals leave free. North and south walls run along x, east
    // and west along z.
    const eng::Color wallColor = eng::Color::Rgb8(128, 116, 104);
    const float t = p.wallThickness, h = p.wallHeight;
    const WallSide sides[] = {WallSide::North, WallSide::South, WallSide::East, WallSide::West};
    for (WallSide side : sides) {
        bool northSouth = side == WallSide::North || side == WallSide::South;
        // Half the side plus half a wall thickness. With an 18 unit base and walls 0.6 thick this
        // is 9.3, the outer face of the neighbouring wall, whose centre line lies at 9.
        float half = (northSouth ? p.baseSize.x : p.baseSize.y) * 0.5f + t * 0.5f;  // closes the corners
        float line = (northSouth ? p.baseSize.y : p.baseSize.x) * 0.5f;
        if (side == WallSide::South || side == WallSide::West) line = -line;
        std::vector<std::pair<float, float>> gaps;
        for (const DoorData& d : p.doors)
            if (d.side == side) gaps.emplace_back(d.offset - d.gateWidth * 0.5f, d.offset + d.gateWidth * 0.5f);
        // Doors may be listed in any order, but the sweep below moves from the negative end to the
        // positive one and needs the gaps sorted by their start.
        std::sort(gaps.begin(), gaps.end());
        float from = -half;
        int piece = 0;
        auto segment = [&](float a, float b) {
            // Skips pieces too thin to matter, and also negative lengths, which arise when a gap
            // starts before the previous one has ended. Skipped pieces use up no number, so the
            // names stay consecutive on each side.
            if (b - a < 0.05f) return;
            float mid = (a + b) * 0.5f, len = b - a;
            Vec3 pos = northSouth ? Vec3{mid, 0, line} : Vec3{line, 0, mid};
            Vec3 size = northSouth ? Vec3{len, h, t} : Vec3{t, h, len};
            // The order must match WallSide, as the side's value is used as the index.
            static const char* names[] = {"North", "South", "East", "West"};
            Block(scene, parent, std::string("Wall_") + names[int(side)] + "_" + std::to_string(piece++), pos, size,
                  wallColor, game::layers::Wall);
        };
        // With half at 9.3 and one door 3 wide at offset 0, the gap is -1.5 to 1.5. The loop lays
        // -9.3 to -1.5, a piece 7.8 long centred at -5.4, and the last call lays 1.5 to 9.3. A
        // side without doors gets one unbroken piece.
        for (auto [a, b] : gaps) {
            segment(from, a);
            from = b;
        }
        segment(from, half);
    }
}

// The hero of this place (content/HeroPrefab); it registers itself as the hero when its place is
// shown.
eng::Object& Hero(eng::Scene& scene, eng::Transform* parent, const PlaceData& p) {
    eng::Object& hero = *BuildHero(scene, parent, p.heroPosition).root;
    hero.AddComponent<OverheadBar>();
    return hero;
}

// The partner's template, with the health bar over its body (child 0).
eng::Prefab WithOverheadBar(eng::Prefab partner) {
    // Wraps the template's build function: the original is moved into the new one and runs first,
    // because the body that carries the bar exists only after it. A partner built without children
    // simply gets no bar.
    partner.build = [build = std::move(partner.build)](eng::Object& root) {
        build(root);
        if (root.transform().childCount() > 0)
            root.transform().GetChild(0)->gameObject().AddComponentWith<OverheadBar>(
                [](OverheadBar& b) { b.isAi = true; });
    };
    return partner;
}

// The base's guard posts: post / stand / model / guard, so the guard's stored level is named after
// its post. The areas and spots are content/BaseContent.
void AreasAndGuards(eng::Scene& scene, eng::Transform* parent, const PlaceData& p) {
    if (!p.guards.empty()) {
        eng::Object& guards = scene.CreateObject("Guards", parent);
        for (const GuardData& g : p.guards) BuildGuardPost(scene, &guards.transform(), g);
    }
}

// Creates the fight controller of a place. The boss stones, the partner's template and the
// countdown objects come first, since the controller takes them as fields while it is being added.
// Two flags tell it which arena it runs; on a map both are false.
game::FightManager& Fight(eng::Scene& scene, eng::Transform* parent, const PlaceData& p) {
    eng::Object& holder = scene.CreateObject("FightManager", parent);
    eng::Object* bossEnv = nullptr;
    if (p.kind == PlaceKind::Map) {
        // Red stones around the base while a boss comes.
        bossEnv = &scene.CreateObject("BossEnv", parent);
        float r = std::max(p.baseSize.x, p.baseSize.y) * 0.5f + 2.5f;
        for (int i = 0; i < 4; ++i) {
            // Steps of a quarter turn from an eighth: 45, 135, 225 and 315 degrees, so the stones
            // lie on the diagonals.
            float a = eng::kPi * 0.25f + eng::kPi * 0.5f * float(i);
            auto& stone = scene.CreateObject("BossStone", &bossEnv->transform());
            stone.transform().SetLocalPosition({r * std::cos(a), 0, r * std::sin(a)});
            auto& s = stone.AddComponent<eng::ShapeRenderer>();
            s.shape = eng::ShapeKind::Cylinder;
            s.size = {1.2f, 3, 1.2f};
            s.offset = {0, 1.5f, 0};
            s.color = eng::Color::Rgb8(170, 30, 30);
        }
        // Hidden as built; the controller gets the reference. In the arenas bossEnv stays null, so
        // code using it must allow for that.
        bossEnv->SetActive(false);
    }
    std::vector<eng::Handle<eng::Object>> countStart;
    // Stays empty for maps and the bonus arena.
    if (p.kind == PlaceKind::EndlessArena) countStart = BuildEndlessCountStart(scene);
    game::FightManager& fight = holder.AddComponentWith<game::FightManager>([&](game::FightManager& f) {
        f.isBonusLevel = p.kind == PlaceKind::BonusArena;
        f.isEndless = p.kind == PlaceKind::EndlessArena;
        f.zombiesPerlevel = p.zombiesPerlevel;
        f.bossEnv = bossEnv;
        f.AiPlayer = WithOverheadBar(AiPartnerPrefab(p.heroPosition + Vec3{2.5f, 0, -2.5f}));
        f.countStart = countStart;
    });
    // The arena display takes the controller, so it can only be built once that exists.
    if (p.kind != PlaceKind::Map) BuildArenaHud(scene, fight);
    return fight;
}

// Makes one pool on an object of its own. Whatever the pool hands out goes into rifleBullet: here
// that field also takes zombies, coins and gems.
game::BulletsPool& Pool(eng::Scene& scene, eng::Transform* parent, const std::string& name, eng::Prefab prefab) {
    eng::Object& o = scene.CreateObject(name, parent);
    return o.AddComponentWith<game::BulletsPool>([&](game::BulletsPool& p) { p.rifleBullet = std::move(prefab); });
}

// One object per source, so music, effects, shooting and interface sounds each keep their own
// clip, loop setting and volume.
eng::AudioSource& Source(eng::Scene& scene, eng::Transform* parent, const std::string& name, float volume) {
    eng::Object& o = scene.CreateObject(name, parent);
    auto& s = o.AddComponent<eng::AudioSource>();
    s.SetVolume(volume);
    return s;
}

// Fills the shared managers object. The order follows the references: sources before the sound
// manager that points to them, pools before the pool manager, and the weapons last, as they need
// both the pool manager and the template registry.
void Managers(eng::Engine& engine, eng::Object& managers, const GameData& data) {
    eng::Scene& scene = engine.scene();
    eng::Transform* t = &managers.transform();
    game::StaticObjs& registry = managers.AddComponentWith<game::StaticObjs>([&](game::StaticObjs& so) {
        // Kinds not marked as spawned get no template here and no pool below. The slot is chosen
        // by the kind's type, not by its place in the table.
        for (const game::ZombieKind& kind : data.zombies.kinds)
            if (kind.spawned) so.zombies[size_t(kind.type)] = ZombiePrefab(kind);
    });
    managers.AddComponent<game::BrioGameEvents>();

    eng::Object& sound = scene.CreateObject("Sound", t);
    eng::Transform* st = &sound.transform();
    eng::AudioSource& music = Source(scene, st, "Music", 0.5f);
    music.loop = true;
    eng::AudioSource& sfx = Source(scene, st, "Effects", 1);
    eng::AudioSource& shooting = Source(scene, st, "Shooting", 1);
    eng::AudioSource& ui = Source(scene, st, "Interface", 1);
    game::RegisterGameSounds();
    sound.AddComponentWith<game::SoundManager>([&](game::SoundManager& s) {
        auto clip = [](const char* name) { return eng::AudioClip::Named(name); };
        s.bg = &music;
        s.sfx = &sfx;
        s.Shooting = &shooting;
        s.audioUI = &ui;
        s.sfx_RifleLoop = clip("RifleLoop");
        s.sfx_Rifle = clip("Rifle");
        s.sfx_FlameLoop = clip("FlameLoop");
        s.sfx_ShootGun = clip("ShootGun");
        s.sfx_Explosion = clip("Explosion");
        s.sfx_FightStart = clip("FightStart");
        s.sfx_Injured = clip("Injured");
        s.sfx_Door = clip("Door");
        s.sfx_Btn = clip("Btn");
        s.sfx_Coin = clip("Coin");
        s.sfx_Victory = clip("Victory");
        s.sfx_UnlockArea = clip("UnlockArea");
        s.sfx_DoorBroken = clip("DoorBroken");
        s.sfx_DoorRepairAll = clip("DoorRepairAll");
        s.sfx_CollectMoney = clip("CollectMoney");
        s.sfx_ShootPistol = clip("ShootPistol");
        s.sfx_ShootLaser = clip("ShootLaser");
        s.sfx_ShootRocket = clip("ShootRocket");
        s.sfx_ShootTail = clip("ShootTail");
        s.bg_Normal = clip("bg_Normal");
        s.bg_MainMenu = clip("bg_MainMenu");
        s.bg_Fight = clip("bg_Fight");
        s.bg_BossFight = clip("bg_BossFight");
        music.clip = s.bg_Normal;
    });

    // Each subsystem adds its managers, binds its operations and sets its sections of the state.
    game::InstallUi(engine, managers);
    game::InstallStore(engine, managers, data.weapons);
    game::InstallBase(engine, managers);
    game::InstallCombat(engine, managers);
    game::InstallPlayer(engine, managers);

    eng::Object& pools = scene.CreateObject("Pools", t);
    eng::Transform* pt = &pools.transform();
    // The braces set every slot to null, and the slots of kinds that are not spawned stay null
    // when copied into the pool manager.
    std::array<game::BulletsPool*, game::kZombieTypeCount> zombiePools{};
    for (const game::ZombieKind& kind : data.zombies.kinds)
        if (kind.spawned)
            zombiePools[size_t(kind.type)] =
                &Pool(scene, pt, "Pool" + std::string(game::ToString(kind.type)), ZombiePrefab(kind));
    game::BulletsPool* coin = &Pool(scene, pt, "PoolCoin", PickupPrefab(game::PickupKind::Coin));
    game::BulletsPool* gem = &Pool(scene, pt, "PoolGem", PickupPrefab(game::PickupKind::Gem));
    game::BulletsPool* blue = &Pool(scene, pt, "PoolBlueCoin", PickupPrefab(game::PickupKind::BlueCoin));
    game::PoolManager& poolManager = pools.AddComponentWith<game::PoolManager>([&](game::PoolManager& pm) {
        for (size_t i = 0; i < zombiePools.size(); ++i) pm.zombiePools[i] = zombiePools[i];
        pm.coinCoin = coin;
        pm.coinGem = gem;
        pm.coinBlue = blue;
    });
    InstallWeapons(scene, pt, t, poolManager, registry);
}

}  // namespace

// Yaw 0 leaves +Z as it is, which points inward from the south wall on the negative z side; the
// north wall needs the half turn, and east and west a quarter turn each way.
float DoorYaw(WallSide side) {
    switch (side) {
        case WallSide::North:
            return 180;
        case WallSide::South:
            return 0;
        case WallSide::East:
            return -90;
        case WallSide::West:
            return 90;
    }
    return 0;
}

// The door lies on the centre line Walls uses, so gate and gap meet. The offset is a plain x or z
// coordinate, not turned with the door: on an 18 by 18 base, an east door with offset 4 stands at
// (9, 0, 4).
Vec3 DoorPosition(const PlaceData& p, const DoorData& d) {
    float hx = p.baseSize.x * 0.5f, hz = p.baseSize.y * 0.5f;
    switch (d.side) {
        case WallSide::North:
            return {d.offset, 0, hz};
        case WallSide::South:
            return {d.offset, 0, -hz};
        case WallSide::East:
            return {hx, 0, d.offset};
        case WallSide::West:
            return {-hx, 0, d.offset};
    }
    return {};
}

// Builds one place under a root named after it and leaves it active; the caller decides whether to
// hide it. Positions are local to that root.
eng::Object& BuildPlace(eng::Scene& scene, eng::Transform* parent, const PlaceData& p, eng::Object* baseCanvas) {
    eng::Object& root = scene.CreateObject(p.name, parent);
    eng::Transform* t = &root.transform();
    // Only a place with a base gets a nav mesh of its own. For a 40 by 40 floor with walls 2.5
    // high, its bounds run from -20 to 20 on both axes and from -1 to 3.5 in height.
    if (p.hasBase) {
        root.AddComponentWith<eng::NavMeshSurface>([&](eng::NavMeshSurface& s) {
            s.boundsMin = {-p.floorSize.x * 0.5f, -1, -p.floorSize.y * 0.5f};
            s.boundsMax = {p.floorSize.x * 0.5f, p.wallHeight + 1, p.floorSize.y * 0.5f};
        });
        root.AddComponent<MapNavigation>();
    }
    Floor(scene, t, p);
    if (p.hasBase) Walls(scene, t, p);
    eng::Object& doors = scene.CreateObject("Doors", t);
    for (const DoorData& d : p.doors) {
        DoorSpec spec;
        spec.name = d.name;
        spec.position = DoorPosition(p, d);
        spec.yaw = DoorYaw(d.side);
        spec.gateWidth = d.gateWidth;
        spec.spawnDepth = d.spawnDepth;
        spec.spawnPoints = d.spawnPoints;
        spec.bonusLvlDoorIndex = d.bonusLvlDoorIndex;
        BuildZombieDoor(scene, &doors.transform(), spec);
    }
    AreasAndGuards(scene, t, p);
    if (!p.traps.empty()) {
        eng::Object& traps = scene.CreateObject("Traps", t);
        for (const TrapData& trap : p.traps) BuildTrap(scene, &traps.transform(), trap.name, trap.position);
    }
    BuildBase(scene, root, p, baseCanvas);
    Hero(scene, t, p);
    if (p.hasDrone) BuildDrone(scene, t, p.heroPosition);
    Fight(scene, t, p);
    return root;
}

GameScene BuildGameScene(eng::Engine& engine, const GameData& data, const GameSceneOptions& options) {
    eng::Scene& scene = engine.scene();
    game::layers::RegisterLayerNames();
    // Both tables are installed before anything is created, so whatever is built afterwards can
    // already look them up.
    game::ZombieKinds::Install(data.zombies);
    game::StoreTables::Install(data.stores);
    GameScene out;
    // While this lives, added components do not wake. It ends when the function returns, which is
    // why the game manager's fields can still be filled at the bottom.
    eng::Scene::BuildScope build(scene);
    eng::Object& root = scene.CreateObject("Game");
    out.root = &root;
    // GameManager wakes first (with the skin store its start-up leaves the tank through), as other
    // managers ask it for the progress when they wake.
    eng::Object& gmObject = scene.CreateObject("GameManager", &root.transform());
    gmObject.AddComponent<game::StoreSkin>();
    game::GameManager& gm = gmObject.AddComponent<game::GameManager>();
    eng::Object& managers = scene.CreateObject("Managers", &root.transform());
    Managers(engine, managers, data);
    game::InstallFlow(engine);
    BuildCameraRig(scene, &root.transform());
    BuildWorldBarsCanvas(scene, &root.transform());
    // Must exist before the places, since each BuildPlace call below receives it.
    eng::Object& baseCanvas = BuildBaseUi(scene, &root.transform(), managers);
    eng::Object& debugNext = scene.CreateObject("BtnDebugNextWorld", &gmObject.transform());
    eng::Object& debugKill = scene.CreateObject("BtnDebugKillAll", &gmObject.transform());

    // The stored map is shown from the start. Map 1 woken and then hidden would have its areas write
    // their own costs into the keys the stored map's areas of the same names read, wherever those
    // were not stored yet.
    const int shownMap = gm.CurrentWorldIndex();
    for (int m = 0; m < 5; ++m) {
        out.maps[size_t(m)] = &BuildPlace(scene, &root.transform(), data.maps[size_t(m)], &baseCanvas);
        // A stored world of 3 leaves only the map at index 2 active. Hiding happens inside the
        // build scope, before components wake.
        out.maps[size_t(m)]->SetActive(m == shownMap - 1);
    }
    out.bonus = &BuildPlace(scene, &root.transform(), data.bonus, &baseCanvas);
    out.bonus->SetActive(false);
    out.endless = &BuildPlace(scene, &root.transform(), data.endless, &baseCanvas);
    out.endless->SetActive(false);

    // The endless arena's three looks, each with its own floor.
    std::vector<eng::Handle<eng::Object>> looks;
    // Looks and floors are filled in the same loop, so index i of one belongs to index i of the
    // other.
    std::vector<eng::MaterialRef> floors;
    const eng::Color lookColors[3] = {eng::Color::Rgb8(70, 110, 60), eng::Color::Rgb8(225, 232, 240),
                                      eng::Color::Rgb8(160, 120, 80)};
    for (int i = 0; i < 3; ++i) {
        eng::Object& look = scene.CreateObject("EnvEndless_" + std::to_string(i), &out.endless->transform());
        for (int k = 0; k < 8; ++k) {
            // Eight steps of 45 degrees place the cylinders on a circle of radius 30 around the
            // arena's centre.
            float a = eng::kPi * 0.25f * float(k);
            auto& tree = scene.CreateObject("Deco", &look.transform());
            tree.transform().SetLocalPosition({30 * std::cos(a), 0, 30 * std::sin(a)});
            auto& s = tree.AddComponent<eng::ShapeRenderer>();
            s.shape = eng::ShapeKind::Cylinder;
            s.size = {1.5f, 4, 1.5f};
            s.offset = {0, 2, 0};
            s.color = lookColors[i];
        }
        // Only the first look is visible as built.
        look.SetActive(i == 0);
        looks.push_back(&look);
        floors.push_back(eng::MakeMaterial("EndlessFloor" + std::to_string(i), lookColors[i]));
    }
    eng::ShapeRenderer* endlessFloor = nullptr;
    if (eng::Transform* f = out.endless->transform().Find("Floor"))
        endlessFloor = f->gameObject().GetComponent<eng::ShapeRenderer>();

    // The power-up panel, and the floor that follows the endless arena's hero on its grid.
    if (auto* powerUps = managers.GetComponent<game::EndlessLevel>()) {
        eng::ui::Text& title = BuildEndlessPanel(scene, *powerUps);
        // The arena is already inactive at this point, so the search has to include inactive
        // objects.
        if (auto* fight = out.endless->GetComponentInChildren<game::FightManager>(true))
            fight->txtEndlessUpgrade = &title;
    }
    if (endlessFloor) {
        eng::Transform* hero = out.endless->transform().Find("Player");
        endlessFloor->gameObject().AddComponentWith<game::EndlessPlain>([&](game::EndlessPlain& p) {
            // Without a hero the component is still added, with a null target.
            p.target = hero ? &hero->gameObject() : nullptr;
            p.snap = kEndlessFloorSnap;
        });
    }

    // Its fields are set before it wakes, when the build ends.
    for (auto* m : out.maps) gm.worldsLvl.push_back(m);
    gm.bonusLvl = out.bonus;
    gm.endlessLvl = out.endless;
    gm.envEndless = looks;
    gm.mattFloorEndless = floors;
    gm.endlessFloor = endlessFloor;
    gm.btnDebugNextWorld = &debugNext;
    gm.btnDebugKIllAll = &debugKill;
    gm.isDebug = options.isDebug;
    out.gameManager = &gm;
    return out;
}

}  // namespace content
