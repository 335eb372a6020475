#pragma once
// Shared pieces of the UI tests: a runtime with one canvas, and small builders.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/ui.h"
#include "support/runtime_fixture.h"

namespace ui_test {

using namespace engine;
using namespace engine::ui;

inline void ExpectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

class UiTest : public testing_support::RuntimeTest {
protected:
    Canvas& canvas() {
        if (!canvas_) canvas_ = &CreateCanvas(scene(), "Canvas");
        return *canvas_;
    }
    // A UI object under parent (the canvas when null) with the given anchors, pivot, position, size.
    RectTransform& MakeRect(const std::string& name, GameObject* parent = nullptr,
                            Vec2 anchorMin = {0.5f, 0.5f}, Vec2 anchorMax = {0.5f, 0.5f},
                            Vec2 pivot = {0.5f, 0.5f}, Vec2 pos = {0, 0}, Vec2 sizeDelta = {100, 100}) {
        GameObject& o = CreateUiObject(scene(), name, parent ? parent : &canvas().gameObject());
        auto& rt = *o.GetComponent<RectTransform>();
        rt.SetAnchors(anchorMin, anchorMax);
        rt.SetPivot(pivot);
        rt.SetSizeDelta(sizeDelta);
        rt.SetAnchoredPosition(pos);
        return rt;
    }
    // A centred rect of `size` at canvas-centre offset `pos`, with a solid image that catches the pointer.
    Image& Box(const std::string& name, Vec2 pos, Vec2 size, GameObject* parent = nullptr) {
        RectTransform& rt = MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
        return rt.gameObject().AddComponent<Image>();
    }
    // Canvas-space point -> the target pixels pointer samples use.
    static Vec2 Px(Vec2 canvasPoint) { return CanvasToTarget(canvasPoint, Canvas::kReferenceSize.y); }
    static constexpr Vec2 kCenter{540, 960};

private:
    Canvas* canvas_ = nullptr;
};

}  // namespace ui_test
