/*
 * Picks two sprites and a class name for the hint, then slides it in, holds it and slides it out.
 * Both Show overloads only choose lists and indexes; ShowSprites applies them, captures the rest
 * position once and calls Slide. The finished slide deactivates the object, and nothing here
 * activates it again, which is left to the caller.
 */
#include "screens/counter_popup.h"

#include <cctype>
#include <string>

#include "engine/core/game_object.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "run/game_manager.h"

namespace game {

namespace {

// Works byte by byte. The cast to unsigned char is needed because std::toupper is undefined for
// negative values other than EOF.
std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

void SetSpriteAt(const engine::Handle<engine::ui::Image>& image, const std::vector<std::string>& sprites,
                 int index) {
    if (!image || index < 0 || index >= static_cast<int>(sprites.size())) return;
    image->SetSprite(sprites[static_cast<std::size_t>(index)]);
}

}  // namespace

int CounterPopup::CounterIndex(ArenaClass cls) {
    switch (cls) {
        case ArenaClass::Melee:
            return 1;
        case ArenaClass::Mage:
            return 2;
        case ArenaClass::Summoner:
            return 3;
        default:  // Ranged and Healer share the first entry; other values fall back to it
            return 0;
    }
}

// The enum values serve directly as indexes, so both lists must follow the order of their enums.
void CounterPopup::Show(ArenaClass cls, EnemyKind aKind) {
    ShowSprites(charactersEnum, static_cast<int>(cls), enemiesEnum, static_cast<int>(aKind), cls);
}

// One index serves both lists, so entry i of `characters` has to belong with entry i of `enemies`.
void CounterPopup::Show(ArenaClass cls) {
    const int index = CounterIndex(cls);
    ShowSprites(characters, index, enemies, index, cls);
}

void CounterPopup::ShowSprites(const std::vector<std::string>& heroes, int heroIndex,
                               const std::vector<std::string>& foes, int foeIndex, ArenaClass cls) {
    SoundManager::PlaySound(SoundNames::ToolTipShow);
    auto* rect = GetComponent<engine::ui::RectTransform>();
    // Captured just once, since a later call may come in the middle of a slide. Taking the
    // position again then would make a shifted spot the new base, and the popup would drift.
    if (rect && !baseCaptured_) {
        base_ = rect->anchoredPosition();
        baseCaptured_ = true;
    }
    SetSpriteAt(characterSprite, heroes, heroIndex);
    SetSpriteAt(enemySprite, foes, foeIndex);
    if (characterName) characterName->SetText(UpperCase(ToString(cls)));
    Slide();
}

void CounterPopup::Slide() {
    auto* rect = GetComponent<engine::ui::RectTransform>();
    if (!rect || !engine::Runtime::Exists()) return;
    engine::TweenManager& tweens = engine::Runtime::Current().tweens();
    // Ends a slide still under way; otherwise two would move the same rect, and the older one's
    // completion would deactivate the popup early.
    tweens.KillTweensOf(rect);

    auto getter = [rect] { return rect->anchoredPosition(); };
    auto setter = [rect](engine::Vec2 p) { rect->SetAnchoredPosition(p); };
    rect->SetAnchoredPosition(base_ + engine::Vec2{introOffsetX, 0});
    engine::TweenHandle slideIn =
        tweens.To(rect, getter, setter, base_, introDuration).SetEase(engine::Ease::OutBack, overshoot);
    // Ends 200 + 220 = 420 units right of the base with the default offset. With the default times
    // the whole run takes 0.55 + 2 + 0.4 = 2.95 s.
    engine::TweenHandle slideOut =
        tweens.To(rect, getter, setter, base_ + engine::Vec2{200 + introOffsetX, 0}, outroDuration)
            .SetEase(engine::Ease::InBack, overshoot);
    // A handle, so that the completion callback can test whether the object still exists.
    engine::Handle<engine::GameObject> self(&gameObject());
    tweens.Sequence()
        .Append(slideIn)
        .AppendInterval(stayDuration)
        .Append(slideOut)
        .SetTarget(rect)
        .SetUpdate(true)
        .OnComplete([self] {
            if (self) self->SetActive(false);
        });
}

// Stops a slide cut short from outside. The rect stays where it was, which does no harm as the
// next Slide sets its own start.
void CounterPopup::OnDisable() {
    if (!engine::Runtime::Exists()) return;
    if (auto* rect = GetComponent<engine::ui::RectTransform>())
        engine::Runtime::Current().tweens().KillTweensOf(rect);
}

}  // namespace game
