/*
 * Builds a node holding rays and a spark burst, with a sequence on it that plays them. The steps
 * are listed in playing order: sparks, rays fading in, rays fading out, rays switched off. The
 * returned sequence lives on the new node under the parent, so it lasts no longer than that node.
 */
#include "cards/offer_sparkle.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui.h"
#include "feedback/image_tweener.h"
#include "feedback/tween_notifier.h"
#include "feedback/ui_burst.h"
#include "feedback/ui_sequence_animator.h"

namespace game {

UISequenceAnimator& AddOfferSparkle(engine::GameObject& parent, std::string name, engine::Vec2 at,
                                    float raysSize, engine::Color color, engine::Vec2 anchor) {
    using Type = UISequenceAnimator::AnimationType;
    engine::GameObject& root = engine::ui::Node(parent, std::move(name), at, {raysSize, raysSize}, anchor);

    engine::ui::Image& rays = engine::ui::Icon(root, "Rays", "armory_rays", {0, 0}, raysSize);
    rays.SetColor(color.WithAlpha(0.45f));
    auto& spin = rays.gameObject().AddComponent<ImageTweener>();
    spin.tweenType = ImageTweener::TweenType::Rotation360Loop;
    spin.rotationDuration = 5;
    spin.applyTweenInStart = true;
    rays.gameObject().AddComponent<TweenNotifier>();  // turns whenever the sequence shows it
    // Inactive from the start, so the rays don't show before their fade-in step.
    rays.gameObject().SetActive(false);
    UiBurst& sparks = AddUiBurst(root, "Sparks", {0, 0}, color);

    auto& sequence = root.AddComponent<UISequenceAnimator>();
    sequence.delayBefore = 0;
    auto step = [](engine::GameObject& target, Type type, float duration, engine::Ease ease, float after) {
        UISequenceAnimator::AnimationStep s;
        s.target = &target;
        s.animationType = type;
        s.duration = duration;
        s.ease = ease;
        s.delayAfter = after;
        return s;
    };
    UISequenceAnimator::AnimationStep hide =
        step(rays.gameObject(), Type::ActivateOnly, 0, engine::Ease::Linear, 0);
    // Turns the activation step into a deactivation. The fade-out only makes the rays transparent;
    // without this last step they would stay active and keep turning unseen.
    hide.shouldActivate = false;
    sequence.animationSteps = {
        step(sparks.gameObject(), Type::PlayPS, 0, engine::Ease::Linear, 0),
        step(rays.gameObject(), Type::FadeIn, 0.2f, engine::Ease::OutQuad, 0.45f),
        step(rays.gameObject(), Type::FadeOut, 0.35f, engine::Ease::InQuad, 0.35f),
        hide,
    };
    return sequence;
}

}  // namespace game
