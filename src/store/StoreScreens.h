#pragma once
// The stores' screens in the project's widgets: the skin store (carousel of figures, skin buttons,
// buy buttons), the drone store (five drone weapons with their level and power, the equip popup),
// the shop (packs, gem packs, daily deals, remove-ads in a clipped scroll view) and the VIP and
// Premium pop-ups. Each screen is a canvas of its own whose view follows its manager every frame:
// shown while the manager's screen is, buttons bound to the managers' operations by name, so a
// press does exactly what the script command of the same name does.

#include <array>

#include "platform/math/Math.h"

namespace eng {
class Scene;
class Object;
}  // namespace eng

namespace game {

// What a figure of the carousel (and the hero) is drawn from, per skin number; the colour
// variants are the default character recoloured, the tank has no figure. Out-of-range numbers
// give the default character.
struct FigureLook {
    eng::Color body, head, legs, accessoryColor;
    float bodyWidth, bodyHeight, headSize, legHeight;
    const char* accessory;  // a built-in icon drawn on the head ("" for none)
};
FigureLook LookOfSkin(int skin);

// Builds the screens under the scene's root, hidden; their views show them with their stores.
void BuildStoreScreens(eng::Scene& scene);

}  // namespace game
