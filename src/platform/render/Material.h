#pragma once
// Materials: a colour and a few float properties that the renderer's one shader understands, shared
// between renderers until one asks for its own copy (as a dead zombie does before it dissolves).
//
// Properties the shader reads (others are kept, so game code may store what it likes):
//   "_Color"         base colour, multiplied with the renderer's own colour
//   "_BlinkColor"    added light: rgb is the colour, a how much of it shows (a hit flash, a red blink)
//   "_EmissionColor" the same slot under its other usual name
//   "_Dissolve"      0 solid .. 1 gone; fragments vanish by a noise pattern
//   "_NoiseScale"    size of that noise pattern (bigger: finer grain)
//   "_Glow"          0..1 unlit share of the colour (pickups, spots, bullets)

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/Math.h"

namespace eng {

class Material {
public:
    explicit Material(std::string name = "Default", Color color = Color::White())
        : name(std::move(name)), color(color) {}

    std::string name;
    Color color;
    Color blinkColor = Color::Clear();
    float dissolve = 0;
    float noiseScale = 50;
    float glow = 0;

    void SetFloat(std::string_view property, float value);
    // The value, or `def` when the material has no such property.
    float GetFloat(std::string_view property, float def = 0) const;
    void SetColor(std::string_view property, Color value);
    Color GetColor(std::string_view property, Color def = Color::Clear()) const;
    bool HasProperty(std::string_view property) const;

    // An independent copy, named like this one with " (Instance)".
    std::shared_ptr<Material> Clone() const;

private:
    std::vector<std::pair<std::string, float>> floats_;  // properties the shader does not read
    std::vector<std::pair<std::string, Color>> colors_;
};

using MaterialRef = std::shared_ptr<Material>;

// A material made for one use: `MakeMaterial("Floor", Color::Rgb8(90, 120, 80))`.
inline MaterialRef MakeMaterial(std::string name, Color color) {
    return std::make_shared<Material>(std::move(name), color);
}

}  // namespace eng
