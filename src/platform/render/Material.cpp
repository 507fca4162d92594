/*
 * Routes property names to values: the names the shader knows go to plain fields, others to two
 * name-value lists, one for floats and one for colours. Getters and setters test the known names
 * first, so a value set by name and one written straight to the field are the same value.
 */
#include "platform/render/Material.h"

namespace eng {
namespace {
bool IsDissolve(std::string_view p) { return p == "_Dissolve"; }
bool IsNoise(std::string_view p) { return p == "_NoiseScale"; }
bool IsGlow(std::string_view p) { return p == "_Glow"; }
// Both names reach one field, so setting either changes what the other returns.
bool IsBaseColor(std::string_view p) { return p == "_Color" || p == "_BaseColor"; }
bool IsBlink(std::string_view p) { return p == "_BlinkColor" || p == "_EmissionColor"; }

// A linear search that returns a pointer into the vector, valid only until the vector grows;
// callers use it at once.
template <class T>
T* FindIn(std::vector<std::pair<std::string, T>>& v, std::string_view key) {
    for (auto& [k, val] : v)
        if (k == key) return &val;
    return nullptr;
}
template <class T>
const T* FindIn(const std::vector<std::pair<std::string, T>>& v, std::string_view key) {
    for (auto& [k, val] : v)
        if (k == key) return &val;
    return nullptr;
}
}  // namespace

void Material::SetFloat(std::string_view p, float value) {
    if (IsDissolve(p)) {
        dissolve = value;
    } else if (IsNoise(p)) {
        noiseScale = value;
    } else if (IsGlow(p)) {
        glow = value;
    } else if (float* f = FindIn(floats_, p)) {
        *f = value;
    } else {
        // Reached only after the search failed, so a name appears at most once in this list.
        floats_.emplace_back(std::string(p), value);
    }
}

float Material::GetFloat(std::string_view p, float def) const {
    if (IsDissolve(p)) return dissolve;
    if (IsNoise(p)) return noiseScale;
    if (IsGlow(p)) return glow;
    const float* f = FindIn(floats_, p);
    return f ? *f : def;
}

void Material::SetColor(std::string_view p, Color value) {
    if (IsBaseColor(p)) {
        color = value;
    } else if (IsBlink(p)) {
        blinkColor = value;
    } else if (Color* c = FindIn(colors_, p)) {
        *c = value;
    } else {
        colors_.emplace_back(std::string(p), value);
    }
}

Color Material::GetColor(std::string_view p, Color def) const {
    if (IsBaseColor(p)) return color;
    if (IsBlink(p)) return blinkColor;
    const Color* c = FindIn(colors_, p);
    return c ? *c : def;
}

// Known names answer true even if nobody set them. For other names either list will do, so true
// does not tell whether the value is a float or a colour.
bool Material::HasProperty(std::string_view p) const {
    return IsDissolve(p) || IsNoise(p) || IsGlow(p) || IsBaseColor(p) || IsBlink(p) || FindIn(floats_, p) ||
           FindIn(colors_, p);
}

// The copy takes both lists along, and later changes to one material do not reach the other.
// Cloning a clone adds the suffix again.
std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(*this);
    m->name = name + " (Instance)";
    return m;
}

}  // namespace eng
