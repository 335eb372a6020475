#pragma once
// The armory's authored content: the panel's layout on the screen canvas, the two portrait
// templates and the card-pull animation (the named resource "Animations/ArmoryCardPull", states
// "CardPullAnim" and "CardPullAnimOut").
namespace engine {
class Runtime;
}

namespace game {

class ArmoryMenuUI;
class CanvasController;

inline constexpr const char* kSmallPortraitTemplate = "ArmoryPortraitSmall";
inline constexpr const char* kBigPortraitTemplate = "ArmoryPortraitBig";
inline constexpr const char* kCardPullAnimations = "Animations/ArmoryCardPull";

// Builds the panel ArmoryMenu on the screen canvas (hidden, as every screen starts) and returns it.
ArmoryMenuUI& AddArmoryMenu(CanvasController& screens);

// Registers the portrait templates and the scene part that builds the panel.
void RegisterArmoryContent(engine::Runtime& runtime);

}  // namespace game
