#pragma once
// How a hero shows itself: the objects its template wires (HeroRig), the renderers it sorts by
// depth, the animator parameters it drives, its facing, its health bar and level label, and the
// tank's swipe look. The hero (Character) decides when; this part knows how.
#include <limits>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Animator;
class GameObject;
class SpriteRenderer;
namespace ui {
class Canvas;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class Character;
class CharacterAnimator;
class GlowSpot;
class HealthBar;
class SimpleFlash;

// The objects of a hero template that the hero shows itself through (none: that feature is off).
struct HeroRig {
    engine::Handle<engine::GameObject> spriteObj;   // its x scale sign shows the facing
    engine::Handle<engine::GameObject> spritesObj;  // the child "Sprites"
    engine::Handle<engine::SpriteRenderer> image;   // the main sprite
    engine::Handle<engine::SpriteRenderer> weaponSprite;
    engine::Handle<GlowSpot> shadow;  // under the feet
    // Parameters "Attack", "AttackUp", "AttackDown", "AttackSpeed", "isRunning".
    engine::Handle<engine::Animator> anim;
    engine::Handle<CharacterAnimator> characterAnimator;  // idle breathing and the swing's squash
    engine::Handle<HealthBar> healthBar;                  // the shared world-space bar
    engine::Handle<engine::ui::Text> levelText;           // under the hero: "Lvl 2", "Legendary"
    engine::Handle<engine::GameObject> TankShield;        // shown by the tank special
    engine::Handle<engine::GameObject> shootPoint;        // where shots start
    engine::Handle<engine::GameObject> shooterPos;        // ... when there is no shootPoint
    engine::Handle<engine::GameObject> swipePoint;        // where the swipe particles appear
};

class HeroPresentation {
public:
    const HeroRig& rig() const { return rig_; }
    // Every sprite renderer under the "Sprites" child, in depth-sort order; found by Init.
    const std::vector<engine::Handle<engine::SpriteRenderer>>& spriteRenderers() const {
        return spriteRenderers_;
    }
    // The renderers that take the special look's art, index by index; found on first use.
    const std::vector<engine::Handle<engine::SpriteRenderer>>& currentSprites() const {
        return currentSprites_;
    }
    float baseScaleX() const { return baseScaleX_; }  // spriteObj's absolute x scale, taken by Init
    bool FacingLeft() const;

    // The tank swipe's look: renderer flip (1, 0, 0) facing left, (-1, 0, 0) facing right; its
    // sheet runs forwards (frame 0 to 1) facing left, backwards facing right.
    engine::Vec3 swipeFlip() const { return swipeFlip_; }
    bool swipeSheetForward() const { return swipeSheetForward_; }

private:
    friend class Character;

    void ResolveAnimatorIds();
    void SetRunning(bool running);  // "isRunning"
    // Resets and sets the trigger "Attack"; "AttackSpeed" = speed.
    void TriggerAttack(float speed);
    // x scale +baseScaleX when targetX >= ownX, else -baseScaleX.
    void FaceTowards(float ownX, float targetX);
    // Drawing orders by height: renderers only when the hero moved more than 0.01 vertically, the
    // health bar every frame.
    void DepthSort(float y);
    // Health bar: redrawn when the ratio moved by at least 0.001 or when forced.
    void ShowHealth(float ratio, float fill, bool forceShow, float fadeOutTime);
    void SetSwipeLook(bool facingLeft);
    // The next DepthSort re-sorts the renderers; ForgetDrawn also makes the next ShowHealth redraw.
    void ForgetDepth() { lastY_ = std::numeric_limits<float>::lowest(); }
    void ForgetDrawn();

    HeroRig rig_;
    float baseScaleX_ = 1;
    std::vector<engine::Handle<engine::SpriteRenderer>> spriteRenderers_;
    std::vector<engine::Handle<engine::SpriteRenderer>> currentSprites_;
    std::vector<engine::Color> restColors_;           // sprite colours before a death fade, for a revive
    engine::Handle<engine::ui::Canvas> levelCanvas_;  // the level label's canvas
    engine::Handle<SimpleFlash> flash_;               // the hit flash on the hero's object
    engine::Handle<engine::GameObject> trailEffect_;
    float lastHPRatio_ = -1;
    float lastY_ = std::numeric_limits<float>::lowest();
    engine::Vec3 swipeFlip_{-1, 0, 0};
    bool swipeSheetForward_ = false;
    // Animator parameter ids, resolved once per animator.
    int idAttack_ = -1, idAttackUp_ = -1, idAttackDown_ = -1, idAttackSpeed_ = -1, idRunning_ = -1;
    engine::Animator* animIdsFor_ = nullptr;
};

}  // namespace game
