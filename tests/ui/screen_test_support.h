#pragma once
// Shared pieces of the screen tests: a runtime with the screen canvas, probe screens that write
// what happens to them into a journal, and steps in unscaled time.
//
// The time scale is 0 in every test unless a test says otherwise: screens run while the game is
// frozen, so every animation and fade here has to run on unscaled time to finish at all.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/ui.h"
#include "support/runtime_fixture.h"
#include "ui/canvas_controller.h"
#include "ui/ui_queue.h"

namespace screens_test {

using namespace engine;
using namespace game;
using C = CanvasController;
using Panels = CanvasController::Panels;
using Popups = CanvasController::Popups;
using Overlays = CanvasController::Overlays;

struct Journal {
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
    std::string Joined() const {
        std::string out;
        for (const std::string& l : lines) out += (out.empty() ? "" : " ") + l;
        return out;
    }
    void Clear() { lines.clear(); }
};

// A screen of any kind that writes "<name>.show" and "<name>.hide".
template <class Base>
class Probe : public Base {
public:
    explicit Probe(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}

protected:
    void OnShow() override { journal_->Add(this->gameObject().name + ".show"); }
    void OnHide() override { journal_->Add(this->gameObject().name + ".hide"); }

private:
    std::shared_ptr<Journal> journal_;
};
using ProbePanel = Probe<UI_Panel>;
using ProbePopup = Probe<UI_Popup>;
using ProbeOverlay = Probe<UI_Overlay>;

class ScreenTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        UIQueue::ClearQueue();  // the queue is program-wide
        time().SetTimeScale(0);
    }
    void TearDown() override { UIQueue::ClearQueue(); }

    // The screen canvas, made on first use.
    CanvasController& controller() {
        if (!controller_) controller_ = &CreateScreenCanvas(scene());
        return *controller_;
    }

    // Animated elements, as the screens of the game are made.
    ProbePanel& Panel(Panels id) { return AddScreenElement<ProbePanel>(controller(), id, journal); }
    ProbePopup& Popup(Popups id) { return AddScreenElement<ProbePopup>(controller(), id, journal); }
    ProbeOverlay& Overlay(Overlays id) { return AddScreenElement<ProbeOverlay>(controller(), id, journal); }

    // An element with no animator (it opens and closes at once), named freely.
    template <class T>
    T& Bare(ScreenKind kind, const std::string& name) {
        CanvasController& c = controller();
        GameObject* layer = kind == ScreenKind::Panel   ? c.panelLayer.Get()
                            : kind == ScreenKind::Popup ? c.popupLayer.Get()
                                                        : c.overlayLayer.Get();
        GameObject& o = ui::CreateUiObject(scene(), name, layer);
        o.SetActive(false);
        o.GetComponent<ui::RectTransform>()->Stretch();
        auto& element = o.AddComponent<T>(journal);
        auto& list = kind == ScreenKind::Panel ? c.panels : kind == ScreenKind::Popup ? c.popups : c.overlays;
        list.push_back(Handle<GameObject>(&o));
        return element;
    }

    bool Shown(const Component& element) const { return element.gameObject().activeSelf(); }
    bool BlockerUp() { return controller().interactionBlocker->activeSelf(); }
    // A callback that writes `line` into the journal.
    std::function<void()> Note(std::string line) {
        return [j = journal, line = std::move(line)] { j->Add(line); };
    }

    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    LogCapture log;

private:
    CanvasController* controller_ = nullptr;
};

}  // namespace screens_test
