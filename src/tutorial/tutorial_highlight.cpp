/*
 * Lays out one hint around its control, on enable and again after each frame's updates. Place asks
 * the target function for a rect, enlarges it to the cut-out, and fits the dim, rim, touch
 * catcher, hand and caption around it. No rect, or an empty one, hides the parts but leaves the
 * component running, so the hint returns by itself.
 */
#include "tutorial/tutorial_highlight.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace game {

namespace {

constexpr float kRimWidth = 8;
// Matches the size of the finger icon in BuildHint, which is not resized here.
constexpr float kHandSize = 150;

void PlaceRect(engine::GameObject& object, engine::Vec2 centre, engine::Vec2 size) {
    auto* rect = object.GetComponent<engine::ui::RectTransform>();
    if (!rect) return;
    const engine::Vec2 half = engine::ui::Canvas::kReferenceSize * 0.5f;
    // Canvas rects count from the bottom left corner, anchored positions from the centre: (140,
    // 1160) becomes (-400, 200).
    rect->SetAnchoredPosition(centre - half);
    rect->SetSizeDelta({std::max(0.0f, size.x), std::max(0.0f, size.y)});
}

void PlaceBox(engine::ui::Image* image, const engine::ui::Rect& r) {
    if (image) PlaceRect(image->gameObject(), r.center(), r.size());
}

}  // namespace

void TutorialHighlight::ShowParts(bool shown) {
    for (const auto& parts : {dim, rim})
        for (const auto& part : parts)
            if (part) part->gameObject().SetActive(shown);
    if (holeCatcher) holeCatcher->gameObject().SetActive(shown);
    if (hand) hand->SetActive(shown);
    if (caption) caption->SetActive(shown);
}

void TutorialHighlight::Place() {
    std::optional<engine::ui::Rect> found = target ? target() : std::nullopt;
    if (!found || found->width() <= 0 || found->height() <= 0) {
        cutout_.reset();
        ShowParts(false);
        return;
    }
    // Extra width is split over both sides: 50 gives 18 + 25 = 43 left and right, with 18 above
    // and below.
    const float grow = padding + extraWidth * 0.5f;
    const engine::ui::Rect hole{{found->min.x - grow, found->min.y - padding},
                                {found->max.x + grow, found->max.y + padding}};
    cutout_ = hole;
    ShowParts(true);

    const engine::Vec2 screen = engine::ui::Canvas::kReferenceSize;
    // The dim in four bands around the hole: above and below span the width, left and right fill
    // the hole's height between them.
    PlaceBox(dim[0].Get(), {{0, hole.max.y}, {screen.x, std::max(screen.y, hole.max.y)}});
    PlaceBox(dim[1].Get(), {{0, std::min(0.0f, hole.min.y)}, {screen.x, hole.min.y}});
    // The min and max keep a band from turning inside out when the hole passes the screen edge: a
    // hole starting at -18 gives a left band of zero width.
    PlaceBox(dim[2].Get(), {{std::min(0.0f, hole.min.x), hole.min.y}, {hole.min.x, hole.max.y}});
    PlaceBox(dim[3].Get(), {{hole.max.x, hole.min.y}, {std::max(screen.x, hole.max.x), hole.max.y}});
    for (const auto& part : dim)
        if (part) part->raycastTarget = blocksOutside;

    const float w = kRimWidth;
    // The top and bottom edges run 8 units past the hole to close the corners.
    PlaceBox(rim[0].Get(), {{hole.min.x - w, hole.max.y}, {hole.max.x + w, hole.max.y + w}});
    PlaceBox(rim[1].Get(), {{hole.min.x - w, hole.min.y - w}, {hole.max.x + w, hole.min.y}});
    PlaceBox(rim[2].Get(), {{hole.min.x - w, hole.min.y}, {hole.min.x, hole.max.y}});
    PlaceBox(rim[3].Get(), {{hole.max.x, hole.min.y}, {hole.max.x + w, hole.max.y}});
    if (holeCatcher) {
        PlaceBox(holeCatcher.Get(), hole);
        holeCatcher->raycastTarget = blocksHole;
    }

    // Caption and hand go on the roomier side: above a control in the lower half, else below.
    const bool above = hole.center().y < screen.y * 0.5f;
    const float side = above ? 1.0f : -1.0f;
    const float edge = above ? hole.max.y : hole.min.y;
    // The hand's centre lies 75 + 6 = 81 from the edge, so a hole top at 400 puts it at 481.
    const float handY = edge + side * (kHandSize * 0.5f + 6);
    if (engine::GameObject* h = hand.Get()) {
        const float x = std::clamp(hole.center().x, kHandSize * 0.5f, screen.x - kHandSize * 0.5f);
        PlaceRect(*h, {x, handY}, {kHandSize, kHandSize});
        h->transform().localRotation = above ? 0.0f : 180.0f;
    }
    if (engine::GameObject* c = caption.Get()) {
        const auto* rect = c->GetComponent<engine::ui::RectTransform>();
        const engine::Vec2 size = rect ? rect->sizeDelta() : engine::Vec2{900, 190};
        // For a caption 170 high this adds 75 + 12 + 85 = 172, so a hand at 481 puts it at 653.
        const float y = handY + side * (kHandSize * 0.5f + offsetY + size.y * 0.5f);
        // The caption may be at most 1040 wide, or the lower clamp bound would exceed the upper.
        const float x = std::clamp(hole.center().x, size.x * 0.5f + 20, screen.x - size.x * 0.5f - 20);
        PlaceRect(*c, {x, std::clamp(y, size.y * 0.5f + 20, screen.y - size.y * 0.5f - 20)}, size);
    }
}

}  // namespace game
