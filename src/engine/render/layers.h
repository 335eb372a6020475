#pragma once
// Object layers (GameObject::layer, what cameras choose to draw) and sorting layers (the drawing
// order of quads within one camera's pass).
//
// A camera draws the objects whose layer bit is in its culling mask. The main camera draws every
// layer but UI; the UI camera (the first child of the main camera) draws the UI layer and the
// canvas it renders. Moving an object to the UI layer therefore hands it to the UI camera, which
// draws it together with the canvas, ordered by sorting layer and order.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/render/draw_list.h"

namespace engine {

namespace Layers {
constexpr int Default = 0;
constexpr int UI = 5;
constexpr int kCount = 32;  // valid layers are 0..31
}  // namespace Layers

// A set of object layers as bits: bit n set means layer n is included.
using LayerMask = std::uint32_t;
constexpr LayerMask kEverything = 0xffffffffu;
constexpr LayerMask LayerBit(int layer) {
    return layer >= 0 && layer < Layers::kCount ? (1u << layer) : 0u;
}
constexpr bool MaskHas(LayerMask mask, int layer) {
    return (mask & LayerBit(layer)) != 0;
}
// What the main camera draws by default.
constexpr LayerMask kAllButUI = kEverything & ~LayerBit(Layers::UI);

// "Default", "Game", "UI", "MoreUI" (exact, case-sensitive). Unknown names log a warning and
// yield Default, so a typo draws at the bottom instead of crashing.
SortingLayer SortingLayerFromName(std::string_view name);
// nullopt for an unknown name, without logging.
std::optional<SortingLayer> FindSortingLayer(std::string_view name);
std::string_view SortingLayerName(SortingLayer layer);

}  // namespace engine
