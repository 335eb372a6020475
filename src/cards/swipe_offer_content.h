#pragma once
// The swipe card offers: the single-card offer and the devil offer.
namespace engine {
class Runtime;
}

namespace game {

// The card templates (Catalog names) the offers instantiate.
inline constexpr const char* kSwipeCardTemplate = "SwipeCard";
inline constexpr const char* kDevilCardTemplate = "SwipeCardDevil";

// Registers the templates and scene parts, and fills the run seams this part provides.
void RegisterSwipeOfferContent(engine::Runtime& runtime);

}  // namespace game
