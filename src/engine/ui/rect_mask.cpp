/*
 * Registers the mask in its object's rect transform on Awake and removes it on OnDestroy.
 */
#include "engine/ui/rect_mask.h"

#include "engine/ui/rect_transform.h"

namespace engine::ui {

void RectMask::Awake() {
    AttachToRect(*this);
}
void RectMask::OnDestroy() {
    DetachFromRect(*this);
}

}  // namespace engine::ui
