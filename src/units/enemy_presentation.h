#pragma once
// How an enemy shows: its sprites (facing, hit shake, white flash, drawing order by height, the
// fade after death), its health bar, its shadow, its animations and the trail it leaves in some
// levels. Held by the Enemy, which tells it what happened; it reads nothing of the fight itself.
//
// It works on the template's parts under the enemy's root: "Sprites" (every sprite renderer below
// it is one of the enemy's; a renderer whose object name contains "Body" is the body), the
// Animator on the root with "Walk", "Attack", "Die" and optionally "Die2", a HealthBar anywhere
// below and a GlowSpot on a "Shadow" child. Missing parts are simply not shown.
#include <limits>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {
class Animator;
class GameObject;
class Scene;
class SpriteRenderer;
}  // namespace engine

namespace game {

class GlowSpot;
class HealthBar;
class SimpleFlash;

class EnemyPresentation {
public:
    // ---- set-up ----
    // Finds the parts under root that are not known yet.
    void FindParts(engine::GameObject& root);
    // Looks the animation states up by name, once.
    void ResolveStates();
    // Gathers every sprite renderer under the sprites and takes root's SimpleFlash, adding one.
    void GatherRenderers(engine::GameObject& root);
    // Notes the rest pose of the sprites: the base x scale and the local position the shake
    // returns to.
    void NoteRestPose();
    // Hides the bar and turns it to read the right way round on a mirrored enemy.
    void HideBar(bool mirrored);
    // A trail of the template `prefab` under root (nothing when the template is missing).
    void AttachTrail(engine::Scene& scene, const std::string& prefab, engine::GameObject& root);
    // A sprite that joins the enemy's picture later (an arrow stuck in it): flashed, sorted and
    // faded with the rest.
    void AddRenderer(engine::SpriteRenderer& renderer);

    // ---- animations ----
    void PlayWalk();
    void PlayAttack();  // from its start
    // "Die", or "Die2" with equal chance when the controller has it.
    void PlayDeath();

    // ---- feedback ----
    // Every sprite white for a moment.
    void Flash();
    // The sprites jump along direction (x turned on a mirrored enemy) and back.
    void PlayHitShake(engine::Vec3 direction, bool mirrored);
    // Fills the bar to `fill` (0..1), shows it and hides it again fadeOut seconds later.
    void ShowHealth(float fill, float fadeOut);
    // The sprites face right or left, taking the enemy's own mirroring into account.
    void Face(bool targetOnTheRight, bool mirrored);
    // Lower is drawn in front: when the height moved by more than 0.01, each sprite gets its order
    // by height plus its place in the list; while attacking, sprites at the retained order keep it.
    void DepthSort(float y, bool attacking);

    // ---- death ----
    // The trail is handed to `container` and removed `life` seconds later.
    void DropTrail(engine::GameObject* container, float life);
    // Every sprite (and the shadow) fades out after a moment; stuck arrows sooner.
    void FadeOut();
    // The body sprite, or null.
    engine::SpriteRenderer* Body() const;

    // ---- what it holds ----
    engine::GameObject* spritesObj() const { return spritesObj_.Get(); }
    const std::vector<engine::Handle<engine::SpriteRenderer>>& spriteRenderers() const { return renderers_; }
    HealthBar* healthBar() const { return healthBar_.Get(); }
    SimpleFlash* flash() const { return flash_.Get(); }
    // Local rest position of the sprites, for the hit shake.
    engine::Vec3 originalPos() const { return originalPos_; }

private:
    void PlayState(int stateId, bool restart);

    engine::Handle<engine::GameObject> spritesObj_;
    engine::Handle<engine::Animator> anim_;
    engine::Handle<HealthBar> healthBar_;
    engine::Handle<GlowSpot> shadow_;
    engine::Handle<SimpleFlash> flash_;
    engine::Handle<engine::GameObject> trail_;
    std::vector<engine::Handle<engine::SpriteRenderer>> renderers_;
    engine::TweenHandle shake_;
    engine::Vec3 originalPos_;
    float baseScaleX_ = 1;                                // absolute x scale of the sprites at rest
    float lastY_ = std::numeric_limits<float>::lowest();  // height at the last sort
    int stateWalk_ = -1, stateAttack_ = -1, stateDie_ = -1, stateDie2_ = -1;
};

}  // namespace game
