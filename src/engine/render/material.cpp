/*
 * Looks up a material's named floats by string_view; the map's transparent comparison lets a
 * lookup run without building a std::string.
 */
#include "engine/render/material.h"

namespace engine {

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view property, float value) {
    auto it = floats_.find(property);
    // Only a name not yet present costs a new key string.
    if (it == floats_.end())
        floats_.emplace(std::string(property), value);
    else
        it->second = value;
}

bool Material::HasFloat(std::string_view property) const {
    return floats_.find(property) != floats_.end();
}

Material Material::Flash() {
    Material m;
    m.name = "Flash";
    m.flash = 1;
    return m;
}

}  // namespace engine
