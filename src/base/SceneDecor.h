#pragma once
// Three small scene components of the base: decoration variants chosen at random, materials by
// world, and objects hidden during fights.

#include <string>
#include <vector>

#include "platform/events/Event.h"
#include "platform/render/Material.h"
#include "platform/scene/Object.h"

namespace eng {
class ShapeRenderer;
}

namespace game {

// A decoration whose children are alternative variants: one is shown, chosen at random (or kept
// from the last failed level through the game's random index of its category).
class RandomChildActive : public eng::Component {
public:
    bool isStaticActive = false;  // leave the children as they are
    bool isOverrideRotation = false;
    bool isLocalZeroEuler = false;
    eng::Handle<eng::Object> objName;  // its name starts the variant's key
    std::string categoryName = "Category";
    bool isScaleOne = true;
    bool isNotUnique = false;

    // Hides every child and shows a uniformly random one.
    void ChangeRandom();

    void Awake() override;
    std::string_view TypeName() const override { return "RandomChildActive"; }

private:
    void HideAll();
};

// Meshes whose materials follow the world: world 1's, world 2's (`matts`), ... world 5's, mesh k
// taking material k; any other world changes nothing.
class AreaMaterialsByWorld : public eng::Component {
public:
    std::vector<eng::Handle<eng::ShapeRenderer>> meshes;
    std::vector<eng::MaterialRef> mattsWorld1, matts, mattsWorld3, mattsWorld4, mattsWorld5;

    void Start() override;
    std::string_view TypeName() const override { return "AreaMaterialsByWorld"; }
};

// Objects hidden while a fight runs and shown again when it ends.
class StoreModel : public eng::Component {
public:
    std::vector<eng::Handle<eng::Object>> objs;

    void OnEnable() override;
    void OnDisable() override;
    std::string_view TypeName() const override { return "StoreModel"; }

private:
    void OnFightStart(bool);
    void OnFightEnd(bool);
    eng::Subscriptions listening_;
};

}  // namespace game
