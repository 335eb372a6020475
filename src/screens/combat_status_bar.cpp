/*
 * Recounts the living fighters every frame and turns the counts into the fill, the marker
 * positions, the labels and the visibility of the bar. Update drives it all: CountFighters feeds
 * HeroShare and ShouldShow, and Place spreads the share along the bar. Nothing is carried from
 * frame to frame except the group's alpha, which creeps towards its target.
 */
#include "screens/combat_status_bar.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/runtime.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "run/enemy_manager.h"
#include "run/game_manager.h"
#include "run/wave_manager.h"

namespace game {

namespace {

// Share of the remaining way the alpha moves per second (scaled by the frame's real delta).
constexpr float kFadeRate = 5;

// With no wave manager or no current wave this is false, so a missing wave does not hide the bar.
bool BossWaveRunning() {
    const WaveManager* waves = WaveManager::Existing();
    const WaveConfig* wave = waves ? waves->CurrentWave() : nullptr;
    if (!wave) return false;
    return std::any_of(wave->enemyGroups.begin(), wave->enemyGroups.end(),
                       [](const EnemyGroup& g) { return g.enemyType == "Boss"; });
}

// The label shows from two fighters up; for one or none it is switched off, though its text is
// still written.
void ShowCount(const engine::Handle<engine::ui::Text>& label, int count) {
    if (!label) return;
    label->SetText(std::to_string(count));
    label->gameObject().SetActive(count > 1);
}

}  // namespace

CombatStatusBar::Counts CombatStatusBar::CountFighters() {
    Counts c;
    if (const GameManager* gm = GameManager::Existing())
        for (const auto& hero : gm->CreatedCharacters)
            if (hero && !hero->IsDead) ++c.heroes;
    if (const EnemyManager* em = EnemyManager::Existing())
        for (const auto& enemy : em->allEnemies)
            if (enemy && !enemy->isDead) ++c.enemies;
    return c;
}

float CombatStatusBar::HeroShare(Counts c) {
    const int total = c.heroes + c.enemies;
    // The divisor of 1 avoids 0 / 0. Three heroes against one enemy give 3 / 4 = 0.75; a lone
    // enemy gives 0 / 1 = 0.
    return static_cast<float>(c.heroes) / static_cast<float>(total < 2 ? 1 : total);
}

bool CombatStatusBar::ShouldShow(Counts c) {
    return c.enemies > 1 && c.heroes > 0 && !BossWaveRunning();
}

void CombatStatusBar::Update() {
    const Counts c = CountFighters();
    const float share = HeroShare(c);
    if (greenFill) greenFill->fillAmount = share;
    Place(share);
    ShowCount(t1, c.heroes);
    ShowCount(t2, c.enemies);

    if (engine::ui::CanvasGroup* group = canvasGroup.Get()) {
        const bool visible = ShouldShow(c);
        const float dt = engine::Runtime::Current().time().unscaledDeltaTime();
        const float target = visible ? 1.0f : 0.0f;
        // At 60 frames a second each step covers about 0.083 of the gap. The clamp matters for
        // frames longer than 0.2 s, where the factor would pass 1 and the alpha would overshoot.
        group->alpha += (target - group->alpha) * engine::Clamp01(kFadeRate * dt);
        // Input switches at once, while the alpha is still fading.
        group->interactable = visible;
        group->blocksRaycasts = visible;
    }
}

// Each label sits midway between its end of the bar and the border. With w = 400 and a share of
// 0.75 the border is at 100, the heroes' label at (-200 + 100) / 2 = -50 and the enemies' at (100
// + 200) / 2 = 150.
void CombatStatusBar::Place(float share) {
    if (!fillRect) return;
    const float w = fillRect->size().x;
    const float x = -w / 2 + share * w;
    if (iconRect) iconRect->SetAnchoredPositionX(x);
    if (t1Rect) t1Rect->SetAnchoredPositionX((-w / 2 + x) / 2);
    if (t2Rect) t2Rect->SetAnchoredPositionX((x + w / 2) / 2);
}

}  // namespace game
