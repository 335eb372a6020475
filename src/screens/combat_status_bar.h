#pragma once
// CombatStatusBar: the heroes-against-enemies bar of the run HUD. The green share is the heroes'
// part of everyone fighting; an icon marks the border and each side's count sits in its half.
// It fades in while a real fight is on (more than one enemy, at least one hero) and stays hidden
// during boss waves.
//
// Lives on the screen canvas, which outlives the game scene: the run's lists are looked up each
// frame through the managers' Existing().
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game {

class CombatStatusBar : public engine::Component {
public:
    // ---- authored ----
    engine::Handle<engine::ui::Text> t1;  // heroes
    engine::Handle<engine::ui::Text> t2;  // enemies
    engine::Handle<engine::ui::Image> greenFill;
    // The bar's rect; iconRect, t1Rect and t2Rect are placed along it, measured from its centre.
    engine::Handle<engine::ui::RectTransform> fillRect;
    engine::Handle<engine::ui::RectTransform> iconRect;
    engine::Handle<engine::ui::RectTransform> t1Rect;
    engine::Handle<engine::ui::RectTransform> t2Rect;
    engine::Handle<engine::ui::CanvasGroup> canvasGroup;

    // Heroes in play and enemies alive, as the bar counts them.
    struct Counts {
        int heroes = 0;
        int enemies = 0;
    };
    // The living heroes of GameManager::CreatedCharacters and enemies of EnemyManager::allEnemies;
    // zero for a manager that is not there.
    static Counts CountFighters();
    // The heroes' share h / (h + e); the divisor is 1 below two fighters, so one lone hero is a
    // full bar and nobody at all an empty one.
    static float HeroShare(Counts c);
    // Whether the bar should be up: more than one enemy, at least one hero, and no "Boss" group in
    // the wave being run.
    static bool ShouldShow(Counts c);

    void Update() override;

private:
    void Place(float share);
};

}  // namespace game
