#pragma once
// CanvasControllerBase: the screen controller, generic in its concrete type and its three kinds of
// screen element, each addressed by a value of its own enum:
//
//   panels    full screens, exactly one shown at a time
//   popups    dialogs over the panel, at most one shown at a time
//   overlays  bars beside the panel, any number at a time
//
// All behaviour is here, as static operations reached through the concrete controller
// (CanvasController::Open(CanvasController::Popups::Pause)); the concrete class only binds the enums.
// It is a SingletonCreate: one instance, found in the scene or created on first use, kept across
// scene loads. Requirements on the parameters: TController derives from this base, and each enum
// type E has a `std::string_view ToString(E)` found by argument-dependent lookup that gives the
// member's name.
//
// The element for an enum value is the first live object in the matching array whose name equals
// the member's name, ignoring ASCII case. Elements carry a UI_ElementBase component
// (ui_element_base.h) that runs their show and close behaviour.
//
// AnimationCount is the number of screen animations running now, shared by every user for the
// whole program; while it is above zero the interaction blocker (a full-screen object that swallows
// the pointer) is active. Fades animate the alpha of a full-screen image over 0.5 s of unscaled
// time, so they run while the game is paused (time scale 0).
//
// Callbacks may be empty. Game thread only. Failures (names not found, an overlay opened twice, a
// negative count) are error lines; no operation throws.
#include <cctype>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_math.h"
#include "engine/ui/rect_transform.h"
#include "framework/routine_helper.h"
#include "framework/singleton.h"
#include "ui/ui_element_base.h"

namespace game {

// Whether two names are equal ignoring ASCII case (the element lookup rule).
inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

template <class TController, class TPanels, class TPopups, class TOverlays>
class CanvasControllerBase : public framework::SingletonCreate<TController> {
public:
    using Callback = std::function<void()>;
    using Panels = TPanels;
    using Popups = TPopups;
    using Overlays = TOverlays;

    // Seconds of each fade, unscaled.
    static constexpr float kFadeDuration = 0.5f;

    // ---- authored scene layout ----
    // The element objects of each kind, in lookup order.
    std::vector<engine::Handle<engine::GameObject>> panels;
    std::vector<engine::Handle<engine::GameObject>> popups;
    std::vector<engine::Handle<engine::GameObject>> overlays;
    // Full-screen, catches the pointer; active exactly while AnimationCount is above zero.
    engine::Handle<engine::GameObject> interactionBlocker;
    // The screen canvas; the one on the controller's own object when left empty.
    engine::Handle<engine::ui::Canvas> canvas;
    // Held for screens that want them; the controller does not adjust either.
    engine::Handle<engine::ui::RectTransform> safeAreaRectTransform;
    engine::ui::Rect lastSafeArea{{0, 0}, engine::ui::Canvas::kReferenceSize};
    // Full-screen image whose alpha the fades animate (its colour is kept).
    engine::Handle<engine::ui::Image> fadeToBlackImage;

    // ---- showing ----
    // Whether some popup is shown (a card offer, the pause menu, an end screen); false without a
    // controller, which this never creates.
    static bool AnyPopupShown() {
        const TController* self = TController::Existing();
        if (!self) return false;
        for (const engine::Handle<engine::GameObject>& popup : self->popups)
            if (popup && popup->activeSelf()) return true;
        return false;
    }
    // Whether the overlay is shown; false without a controller, which this never creates.
    static bool IsShown(TOverlays overlay) {
        const TController* self = TController::Existing();
        if (!self) return false;
        const engine::GameObject* found = Find(self->overlays, ToString(overlay));
        return found && found->activeSelf();
    }
    // Hides every shown panel, then shows this one (restarting it if it was shown) and appends
    // onComplete to its onCloseAction: it runs when the panel next finishes closing. Hidden
    // elements keep their pending callbacks. Not found: error "No panel with name: <name>".
    static void Open(TPanels panel, Callback onComplete = {}) {
        if (TController* self = Self())
            self->OpenExclusive(self->panels, ToString(panel), "No panel with name: ", std::move(onComplete));
    }
    // The same over the popups; not found: error "No Popup with name: <name>".
    static void Open(TPopups popup, Callback onComplete = {}) {
        if (TController* self = Self())
            self->OpenExclusive(self->popups, ToString(popup), "No Popup with name: ", std::move(onComplete));
    }
    // Shows the overlay, leaving the others and the panel alone. Not found: error
    // "No Overlay with name: <name>"; already shown: error "Overlay already opened! <name>", and it
    // stays shown.
    static void Open(TOverlays overlay) {
        TController* self = Self();
        if (!self) return;
        const std::string_view name = ToString(overlay);
        engine::GameObject* found = Find(self->overlays, name);
        if (!found) {
            engine::Log::Error("No Overlay with name: " + std::string(name));
            return;
        }
        if (found->activeSelf()) {
            engine::Log::Error("Overlay already opened! " + std::string(name));
            return;
        }
        found->SetActive(true);
    }

    // ---- closing ----
    // Shown: the element's Close(callback) (its close animation, then the callback). Not shown:
    // the callback at once. Not in the scene: nothing, the callback is not run.
    static void ClosePanel(TPanels panel, Callback onCloseCompleteAction = {}) {
        if (TController* self = Self())
            CloseIn(self->panels, ToString(panel), std::move(onCloseCompleteAction));
    }
    static void ClosePopup(TPopups popup, Callback onCloseCompleteAction = {}) {
        if (TController* self = Self())
            CloseIn(self->popups, ToString(popup), std::move(onCloseCompleteAction));
    }
    static void CloseOverlay(TOverlays overlay, Callback onCloseCompleteAction = {}) {
        if (TController* self = Self())
            CloseIn(self->overlays, ToString(overlay), std::move(onCloseCompleteAction));
    }
    // Deactivate at once every shown element of the kind: no animation, no callbacks.
    static void CloseAllPanels() {
        if (TController* self = Self()) DeactivateAll(self->panels);
    }
    static void CloseAllPopups() {
        if (TController* self = Self()) DeactivateAll(self->popups);
    }
    static void CloseAllOverlays() {
        if (TController* self = Self()) DeactivateAll(self->overlays);
    }

    // ---- reaching screens ----
    // The first R on the element objects of the kind, in array order, shown or not; null if none.
    template <class R>
    static R* GetPanel() {
        TController* self = Self();
        return self ? FirstOf<R>(self->panels) : nullptr;
    }
    template <class R>
    static R* GetPopup() {
        TController* self = Self();
        return self ? FirstOf<R>(self->popups) : nullptr;
    }
    template <class R>
    static R* GetOverlay() {
        TController* self = Self();
        return self ? FirstOf<R>(self->overlays) : nullptr;
    }

    // ---- the animation count ----
    static int AnimationCount() { return animationCount_; }
    // A negative value logs "Negative animationCount!" and stores 0. The blocker is then active
    // exactly while the stored count is above zero. Never creates the controller.
    static void SetAnimationCount(int value) {
        if (value < 0) {
            engine::Log::Error("Negative animationCount!");
            value = 0;
        }
        animationCount_ = value;
        if (TController* self = TController::Existing())
            if (engine::GameObject* blocker = self->interactionBlocker.Get()) blocker->SetActive(value > 0);
    }

    // ---- fades (unscaled time) ----
    // Alpha 0, shown, to 1 over 0.5 s; then onFadedOut. The image stays up, opaque.
    static void FadeOut(Callback onFadedOut = {}) {
        engine::ui::Image* image = FadeImage();
        if (!image) {
            if (onFadedOut) onFadedOut();
            return;
        }
        StartFade(*image, 0, 1, false, std::move(onFadedOut));
    }
    // Alpha 1, shown, to 0 over 0.5 s; then the image is hidden and onFadedIn runs.
    static void FadeIn(Callback onFadedIn = {}) {
        engine::ui::Image* image = FadeImage();
        if (!image) {
            if (onFadedIn) onFadedIn();
            return;
        }
        StartFade(*image, 1, 0, true, std::move(onFadedIn));
    }
    // FadeOut; at full black onFadedOut (swap screens there), then FadeIn(onComplete). 1 s in all.
    static void FadeInOut(Callback onFadedOut = {}, Callback onComplete = {}) {
        FadeOut([onFadedOut = std::move(onFadedOut), onComplete = std::move(onComplete)]() mutable {
            if (onFadedOut) onFadedOut();
            FadeIn(std::move(onComplete));
        });
    }
    // Hides the fade image at once.
    static void HideFade() {
        if (engine::ui::Image* image = FadeImage()) image->gameObject().SetActive(false);
    }
    // Shows it fully opaque at once.
    static void ShowFullFade() {
        if (engine::ui::Image* image = FadeImage()) {
            image->SetAlpha(1);
            image->gameObject().SetActive(true);
        }
    }

protected:
    // The registered instance: hides every popup, zeroes the count (hiding the blocker), makes the
    // canvas screen space and hides the fade image. Panels and overlays keep their active state.
    void OnAwake() override {
        DeactivateAll(popups);
        SetAnimationCount(0);
        if (!canvas) canvas = this->template GetComponent<engine::ui::Canvas>();
        if (engine::ui::Canvas* c = canvas.Get()) c->renderMode = engine::ui::Canvas::RenderMode::ScreenSpace;
        if (engine::ui::Image* image = fadeToBlackImage.Get()) image->gameObject().SetActive(false);
    }

private:
    inline static int animationCount_ = 0;

    static TController* Self() { return TController::Instance(); }

    static engine::GameObject* Find(const std::vector<engine::Handle<engine::GameObject>>& list,
                                    std::string_view name) {
        for (const auto& h : list)
            if (engine::GameObject* o = h.Get(); o && EqualsIgnoreCase(o->name, name)) return o;
        return nullptr;
    }

    static void DeactivateAll(const std::vector<engine::Handle<engine::GameObject>>& list) {
        for (const auto& h : list)
            if (engine::GameObject* o = h.Get(); o && o->activeSelf()) o->SetActive(false);
    }

    template <class R>
    static R* FirstOf(const std::vector<engine::Handle<engine::GameObject>>& list) {
        for (const auto& h : list)
            if (engine::GameObject* o = h.Get())
                if (R* r = o->GetComponent<R>()) return r;
        return nullptr;
    }

    void OpenExclusive(const std::vector<engine::Handle<engine::GameObject>>& list, std::string_view name,
                       const char* missing, Callback onComplete) {
        DeactivateAll(list);
        engine::GameObject* found = Find(list, name);
        if (!found) {
            engine::Log::Error(missing + std::string(name));
            return;
        }
        // Again: a panel hidden by the first pass may have opened another from its hide code.
        DeactivateAll(list);
        engine::Handle<engine::GameObject> target(found);
        found->SetActive(true);
        if (!onComplete || !target) return;
        if (UI_ElementBase* element = target->template GetComponent<UI_ElementBase>()) {
            element->onCloseAction.push_back(std::move(onComplete));
        } else {
            engine::Log::Warning("Screen {} has no screen element component; its close callback is dropped",
                                 std::string(name));
        }
    }

    static void CloseIn(const std::vector<engine::Handle<engine::GameObject>>& list, std::string_view name,
                        Callback onComplete) {
        engine::GameObject* found = Find(list, name);
        if (!found) return;
        if (!found->activeSelf()) {
            if (onComplete) onComplete();
            return;
        }
        if (UI_ElementBase* element = found->template GetComponent<UI_ElementBase>()) {
            element->Close(std::move(onComplete));
        } else {
            // Nothing to animate the close: hide it and report it closed.
            found->SetActive(false);
            if (onComplete) onComplete();
        }
    }

    static engine::ui::Image* FadeImage() {
        TController* self = Self();
        engine::ui::Image* image = self ? self->fadeToBlackImage.Get() : nullptr;
        if (!image && self)
            engine::Log::Warning("The screen controller has no fade image; the fade is skipped");
        return image;
    }

    static void StartFade(engine::ui::Image& image, float from, float to, bool hideAtEnd, Callback then) {
        image.SetAlpha(from);
        image.gameObject().SetActive(true);
        engine::Handle<engine::ui::Image> target(&image);
        framework::RoutineHelper::LerpFloat(
            from, to, kFadeDuration,
            [target](float alpha) {
                if (target) target->SetAlpha(alpha);
            },
            [target, hideAtEnd, then = std::move(then)](float) {
                if (hideAtEnd && target) target->gameObject().SetActive(false);
                if (then) then();
            },
            /*unscaledTime=*/true);
    }
};

}  // namespace game
