/*
 * Maps sorting layers to their names and back through one table, where a name's index is the
 * layer's numeric value.
 */
#include "engine/render/layers.h"

#include <array>

#include "engine/core/log.h"

namespace engine {

namespace {
// The order must follow SortingLayer's values, since indices are cast to and from it.
constexpr std::array<std::string_view, 4> kSortingLayerNames = {"Default", "Game", "UI", "MoreUI"};
}

std::optional<SortingLayer> FindSortingLayer(std::string_view name) {
    for (std::size_t i = 0; i < kSortingLayerNames.size(); ++i)
        if (kSortingLayerNames[i] == name) return static_cast<SortingLayer>(i);
    return std::nullopt;
}

SortingLayer SortingLayerFromName(std::string_view name) {
    if (auto layer = FindSortingLayer(name)) return *layer;
    Log::Warning("Unknown sorting layer \"{}\"; using \"Default\"", name);
    return SortingLayer::Default;
}

std::string_view SortingLayerName(SortingLayer layer) {
    auto i = static_cast<std::size_t>(layer);
    // A value outside the table reads as "Default".
    return i < kSortingLayerNames.size() ? kSortingLayerNames[i] : kSortingLayerNames[0];
}

}  // namespace engine
