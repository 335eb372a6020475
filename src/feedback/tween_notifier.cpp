/*
 * Passes its own object to ApplyTweensBelow on every enable, not just the first.
 */
#include "feedback/tween_notifier.h"

#include "feedback/image_tweener.h"

namespace game {

void TweenNotifier::OnEnable() {
    ApplyTweensBelow(gameObject(), true);
}

}  // namespace game
