#pragma once
// UpgradePath: the strip of icons beside a swipe card that shows the class upgrade line a card
// side leads towards. Node 0 is the class; nodes 1.. are the class's upgrade cards in library
// order, white when they are the side's target or already unlocked in the run, faded otherwise.
// A pulsing highlight marks the last node drawn in white.
//
// Each node is a scene object with the children "Icon" (image), "Text (Zav)" (text) and
// optionally "IconFlash" (an image carrying a PulseHighlight).
#include <optional>
#include <string>
#include <vector>

#include "cards/card_data.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "vocab/shared_types.h"

namespace engine {
class GameObject;
}

namespace game {

// A highlight that breathes (scale and alpha, unscaled time) while switched on, hidden while off.
class PulseHighlight : public engine::Component {
public:
    float period = 0.6f;  // seconds of one swell
    void SetOn(bool on);
    bool isOn() const { return on_; }

protected:
    void OnDisable() override;

private:
    bool on_ = false;
};

class UpgradePath : public engine::Component {
public:
    std::vector<engine::Handle<engine::GameObject>> myNodes;
    engine::Color fadeColor{0.32f, 0.3f, 0.38f, 0.85f};
    std::vector<engine::Handle<PulseHighlight>> pulsesByNode;

    // Fills the strip for one card side; hides it when the side leads to no class.
    void SetupSide(const std::optional<EffectBundle>& aEffect);
    // The class node.
    void Setup(ArenaClass aClass, int Index);
    // An upgrade node: white when its special is the target or already unlocked, else fadeColor.
    void Setup(const CardData& data, int Index, SpecialUnlock targetUnlock);
    void Setup(const std::string& aSprite, const std::string& aLabel, int aIndex, engine::Color aColor);
    void DisableAllPulsesExcept(int keepIndex);

    // The class and target special a side leads towards (class Any: none).
    struct Target {
        ArenaClass cls = ArenaClass::Any;
        SpecialUnlock special = SpecialUnlock::None;
    };
    static Target TargetOf(const EffectBundle& bundle);

protected:
    void Awake() override;

private:
    // Finds each node's pulse once the nodes are known, switched off.
    void FindPulses();
    void ShowNode(int index, bool shown);
};

}  // namespace game
