/*
 * Builds UI objects under a given parent in code. Box and Icon both go through Node, which creates
 * and places the child, then add an Image to it and return that component, so callers can adjust
 * it further.
 */
#include "engine/ui/layout_build.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

GameObject& Node(GameObject& parent, std::string name, Vec2 at, Vec2 size, Vec2 anchor, Vec2 pivot) {
    GameObject& o = CreateUiObject(parent.scene(), std::move(name), &parent);
    auto& rt = *o.GetComponent<RectTransform>();
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(at);
    return o;
}

Image& Box(GameObject& parent, std::string name, Vec2 at, Vec2 size, Color color, float cornerRadius,
           Vec2 anchor) {
    auto& image = Node(parent, std::move(name), at, size, anchor).AddComponent<Image>();
    image.SetColor(color);
    image.cornerRadius = cornerRadius;
    image.raycastTarget = false;
    return image;
}

Image& Icon(GameObject& parent, std::string name, std::string sprite, Vec2 at, float size, Vec2 anchor) {
    auto& image =
        Node(parent, std::move(name), at, {size, size}, anchor).AddComponent<Image>(std::move(sprite));
    // The rect from Node is square, so this flag keeps a 2:1 sprite from being stretched to fill
    // it.
    image.preserveAspect = true;
    image.raycastTarget = false;
    return image;
}

}  // namespace engine::ui
