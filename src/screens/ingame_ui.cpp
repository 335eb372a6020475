#include "screens/ingame_ui.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/resources/resources.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "feedback/sound_manager.h"
#include "feedback/sound_names.h"
#include "run/game_data.h"
#include "run/game_manager.h"
#include "run/wave_manager.h"
#include "screens/counter_popup.h"
#include "vocab/amount_text.h"

namespace game {

namespace {

// Share of the remaining way the shown experience fill catches up per second.
constexpr float kExpFillCatchUp = 5;
// The classes the developer key W shows the counter hint for.
constexpr ArenaClass kDeveloperHintClasses[] = {ArenaClass::Ranged, ArenaClass::Melee, ArenaClass::Mage,
                                                ArenaClass::Summoner};

engine::Runtime* CurrentRuntime() {
    return engine::Runtime::Exists() ? &engine::Runtime::Current() : nullptr;
}

enum class Axis { X, Y };

// Slides a rect's anchored x or y to `to`: 0.5 s ease-out-expo on unscaled time, replacing a slide
// still running on it.
void SlideAnchored(const engine::Handle<engine::ui::RectTransform>& handle, Axis axis, float to) {
    engine::ui::RectTransform* rect = handle.Get();
    engine::Runtime* runtime = CurrentRuntime();
    if (!rect || !runtime) return;
    engine::TweenManager& tweens = runtime->tweens();
    tweens.KillTweensOf(rect);
    tweens
        .To(
            rect,
            [rect, axis] {
                return axis == Axis::X ? rect->anchoredPosition().x : rect->anchoredPosition().y;
            },
            [rect, axis](float v) {
                if (axis == Axis::X)
                    rect->SetAnchoredPositionX(v);
                else
                    rect->SetAnchoredPositionY(v);
            },
            to, IngameUI::kSlideDuration)
        .SetEase(engine::Ease::OutExpo)
        .SetUpdate(true);
}

// Opens an offer's popup (CardSelect, CardSelectSingle or CardSelectDevil) and starts the offer it
// holds; the offer's completion closes the popup. An offer nobody connected is skipped, so no
// empty popup is left standing over a frozen run.
void OpenOffer(CanvasPopups popup, CardType cardType, std::function<void()> then = {}) {
    RunThreeCardOffer* hand = GameManager::seams.threeCardOffer;
    RunSwipeOffers* swipe = GameManager::seams.swipeOffers;
    if (popup == CanvasPopups::CardSelect ? !hand : !swipe) {
        engine::Log::Info("Offer \"{}\" skipped: no card offer is connected", ToString(popup));
        return;
    }
    GameManager::seams.Screens().OpenPopup(popup, {});
    std::function<void()> done = [popup, then = std::move(then)] {
        GameManager::seams.Screens().ClosePopup(popup);
        if (then) then();
    };
    if (popup == CanvasPopups::CardSelect)
        hand->StartThreeCardOffer(cardType, std::move(done));
    else if (popup == CanvasPopups::CardSelectDevil)
        swipe->StartDevilOffer(cardType, std::move(done));
    else
        swipe->StartSingleOffer(cardType, std::move(done));
}

// The sprite of a wave icon: the "sprite" of the named resource "Icons/<name>", else `fallback`.
std::string WaveIconSprite(const std::string& name, const std::string& fallback) {
    engine::Runtime* runtime = CurrentRuntime();
    const std::string resource = "Icons/" + name;
    if (runtime && runtime->resources().HasJson(resource)) {
        std::optional<nlohmann::json> data = runtime->resources().LoadJson(resource);
        if (data && data->is_object() && data->contains("sprite") && (*data)["sprite"].is_string())
            return (*data)["sprite"].get<std::string>();
        engine::Log::Warning("Wave icon \"{}\" names no sprite; the normal wave icon is shown", resource);
        return fallback;
    }
    engine::Log::Warning("Wave icon \"{}\" not found; the normal wave icon is shown", resource);
    return fallback;
}

// Where wave `index` of `waveCount` starts along the wave bar, 0..1. A level of a single wave has
// no stretch between starts: its wave starting is the whole way.
float WaveStartShare(int index, int waveCount) {
    if (waveCount <= 0) return 0;
    if (waveCount == 1) return 1;
    return engine::Clamp01(static_cast<float>(index) / static_cast<float>(waveCount - 1));
}

}  // namespace

std::string SpeedLabel(float timeScale) {
    return "x" + AmountText(timeScale);
}

// ---- OfferSparkles ----

void OfferSparkles::Play() {
    playing_ = true;
    gameObject().SetActive(true);
}

void OfferSparkles::Stop() {
    playing_ = false;
    gameObject().SetActive(false);
}

void OfferSparkles::Update() {
    if (!playing_) return;
    clock_ += engine::Runtime::Current().time().unscaledDeltaTime();
    const auto& stars = gameObject().children();
    for (std::size_t i = 0; i < stars.size(); ++i) {
        // Each star grows, turns and fades out on its own beat, out of step with its neighbours.
        const float beat = clock_ * 1.3f + static_cast<float>(i) * 0.618f;
        const float t = beat - std::floor(beat);
        const float pulse = std::sin(t * engine::kPi);
        engine::Transform& tr = stars[i]->transform();
        tr.localScale = {pulse, pulse, 1};
        tr.localRotation = 120 * t;
        if (auto* image = stars[i]->GetComponent<engine::ui::Image>()) image->SetAlpha(pulse);
    }
}

// ---- showing ----

void IngameUI::OnShow() {
    // Level-ups before this showing were offered already: the bar counts only the ones to come.
    const PlayerXPSystem* xp = PlayerXPSystem::Existing();
    const int played = xp ? std::max(0, xp->currentLevel - PlayerXPSystem::kStartLevel) : 0;
    currentExpFill = wantedExpFill = 0;
    currentExpLevel = wantedExpLevel = played;
    if (expFill) expFill->fillAmount = 0;
    // The wave bar starts empty: the last run's fill means nothing to this one.
    if (engine::ui::Image* bar = WaveBarImage.Get()) {
        if (engine::Runtime* runtime = CurrentRuntime()) runtime->tweens().KillTweensOf(bar);
        bar->fillAmount = 0;
    }
    if (levelText) levelText->SetText("Lv.1");
    if (counterpopup) counterpopup->gameObject().SetActive(false);

    SetSpeed(1);
    isDoubleSpeed = false;
    if (speedText) speedText->SetText("x1");

    SubscribeToExperience();
    ToggleBottomBar(false);
    ToggleSpecialAbilities(true);
    hasReRolled = false;
    if (reRollButton) reRollButton->SetInteractable(true);
}

void IngameUI::OnHide() {
    UnsubscribeFromExperience();
}

void IngameUI::SubscribeToExperience() {
    UnsubscribeFromExperience();
    PlayerXPSystem* xp = PlayerXPSystem::Existing();
    if (!xp) return;
    xpSource_ = xp;
    // Bound to this panel: a callback never reaches a destroyed HUD.
    xpChangedId_ = xp->OnXPChanged.Subscribe(*this, [this](int exp, int expMax) {
        wantedExpFill = expMax > 0 ? static_cast<float>(exp) / static_cast<float>(expMax) : 0;
    });
    levelUpId_ = xp->OnLevelUp.Subscribe(*this, [this](int exp, int expMax, int levelIdx) {
        wantedExpFill = expMax > 0 ? static_cast<float>(exp) / static_cast<float>(expMax) : 0;
        wantedExpLevel = levelIdx;
        if (expFill) expFill->fillAmount = 0;
    });
}

void IngameUI::UnsubscribeFromExperience() {
    if (PlayerXPSystem* xp = xpSource_.Get()) {
        xp->OnXPChanged.Unsubscribe(xpChangedId_);
        xp->OnLevelUp.Unsubscribe(levelUpId_);
    }
    xpSource_.Reset();
    xpChangedId_ = levelUpId_ = 0;
}

// ---- each frame ----

void IngameUI::Update() {
    engine::Runtime& runtime = engine::Runtime::Current();
    if (const WaveManager* waves = WaveManager::Existing(); waves && levelText)
        if (const WaveConfig* wave = waves->CurrentWave()) levelText->SetText(wave->waveName);

    UpdateExperienceBar(runtime.time().deltaTime());
    ShowTowerHealth();
    if (const PlayerXPSystem* xp = PlayerXPSystem::Existing(); xp && HeroLvlText)
        HeroLvlText->SetText("Lv. " + std::to_string(xp->currentLevel));
    KeepSpeedLabelTrue();

    if (runtime.input().GetKeyDown(SDLK_w) && counterpopup) {
        const int pick = engine::Random::Range(0, static_cast<int>(std::size(kDeveloperHintClasses)));
        counterpopup->gameObject().SetActive(true);
        counterpopup->Show(kDeveloperHintClasses[pick]);
    }
}

void IngameUI::UpdateExperienceBar(float dt) {
    const float step = dt / expFullBarDuration;
    if (currentExpLevel == wantedExpLevel) {
        currentExpFill = std::min(currentExpFill + step, wantedExpFill);
    } else {
        currentExpFill += step;
        if (currentExpFill > 1) {
            currentExpFill = 0;
            ++currentExpLevel;
            if (expFill) expFill->fillAmount = 0;
            OpenLevelUpOffer();
        }
    }
    if (engine::ui::Image* fill = expFill.Get())
        fill->fillAmount += (currentExpFill - fill->fillAmount) * engine::Clamp01(kExpFillCatchUp * dt);
}

void IngameUI::OpenLevelUpOffer() {
    const RunSeams& seams = GameManager::seams;
    // Every third level-up deals a hand of rooms and heroes instead, so towers and chains grow
    // in every run, not only after the one re-roll.
    if (currentExpLevel % kHandEveryLevelUps == 0 && seams.threeCardOffer) {
        OpenOffer(CanvasPopups::CardSelect, CardType::Random);
        return;
    }
    // The auto-player spends its re-roll on the first offer it may, as a player building a tower
    // would, instead of swiping that card.
    if (!hasReRolled && seams.AutoPlay().IsAutoPlayer() && seams.threeCardOffer) {
        hasReRolled = true;
        if (reRollButton) reRollButton->SetInteractable(false);
        OpenOffer(CanvasPopups::CardSelect, CardType::Random);
        return;
    }
    if (engine::Random::Range(0, 100) < kSingleOfferPercent)
        OpenOffer(CanvasPopups::CardSelectSingle, CardType::Room);
    else
        OpenOffer(CanvasPopups::CardSelectDevil, CardType::Room);
}

void IngameUI::ShowTowerHealth() {
    const float current = GameData::CurrentHealth();
    const float max = GameData::MaxHealth();
    if (HpFill) HpFill->fillAmount = max > 0 ? engine::Clamp01(current / max) : 0;
    if (hpText) hpText->SetText(AmountText(current));
}

// The pause menu, the offers and the developer keys change the time scale behind the button's
// back: the label follows the real speed ("x3" after the developer key), so it never lies. A frozen
// game (scale 0) leaves it.
void IngameUI::KeepSpeedLabelTrue() {
    const float scale = engine::Runtime::Current().time().timeScale();
    if (scale <= 0) return;
    isDoubleSpeed = scale > 1;
    if (speedText) speedText->SetText(SpeedLabel(scale));
}

// ---- buttons ----

void IngameUI::PauseGame() {
    SoundManager::PlaySound(SoundNames::ButtonClick_pop);
    GameManager::seams.Screens().OpenPopup(CanvasPopups::Pause, {});
}

void IngameUI::DoubleSpeed() {
    SoundManager::PlaySound(SoundNames::ButtonClick_pop);
    // From any fast speed (a developer key's x3 too) the button goes back to x1.
    isDoubleSpeed = engine::Runtime::Current().time().timeScale() <= 1;
    SetSpeed(isDoubleSpeed ? 2.0f : 1.0f);
    if (speedText) speedText->SetText(SpeedLabel(isDoubleSpeed ? 2.0f : 1.0f));
}

void IngameUI::ClickReRoll() {
    SoundManager::PlaySound(SoundNames::ButtonClick_pop);
    if (hasReRolled) return;
    const RunSeams& seams = GameManager::seams;
    if (!seams.threeCardOffer) {
        engine::Log::Info("Offer \"CardSelect\" skipped: no card offer is connected");
        return;
    }
    // A swipe offer that is up gives way to the three cards; whoever was waiting for it (the run
    // start's next offer) is called once they are done. A card already flying out goes first.
    std::function<void()> carried;
    if (seams.swipeOffers) {
        std::optional<std::function<void()>> handed = seams.swipeOffers->HandOverOpenOffer();
        if (!handed) return;
        carried = std::move(*handed);
    }
    hasReRolled = true;
    if (reRollButton) reRollButton->SetInteractable(false);
    if (OfferSparkles* sparkles = cardselectPS.Get()) sparkles->Stop();
    OpenOffer(CanvasPopups::CardSelect, CardType::Random, std::move(carried));
}

void IngameUI::SetSpeed(float speed) {
    engine::Runtime* runtime = CurrentRuntime();
    if (!runtime) return;
    engine::Time& time = runtime->time();
    time.SetTimeScale(speed);
    time.SetFixedDeltaTime(engine::Time::kDefaultFixedDelta * time.timeScale());
}

// ---- slides ----

void IngameUI::ToggleBottomBar(bool aShow) {
    SlideAnchored(BottomBar, Axis::Y, aShow ? kBottomBarShownY : kBottomBarHiddenY);
    SlideAnchored(RerollButtonIcon, Axis::X, aShow ? kRerollShownX : kRerollHiddenX);
    if (OfferSparkles* sparkles = cardselectPS.Get()) {
        // A spent re-roll shows greyed and without the stars that invite a press.
        if (aShow && !hasReRolled)
            sparkles->Play();
        else
            sparkles->Stop();
    }
}

void IngameUI::ToggleSpecialAbilities(bool aShow) {
    SlideAnchored(SpecialAbilityIcons, Axis::Y, aShow ? kAbilitiesShownY : kAbilitiesHiddenY);
}

// ---- the counter hint ----

void IngameUI::ShowEnemyInfoPopup(ArenaClass aArneaClass, EnemyKind aKind) {
    if (!counterpopup) return;
    counterpopup->gameObject().SetActive(true);
    counterpopup->Show(aArneaClass, aKind);
}

// ---- waves ----

void IngameUI::SetupWaveIcons(int waveCount) {
    engine::ui::RectTransform* parent = iconParent.Get();
    if (!parent) return;
    const std::vector<engine::GameObject*> old = parent->gameObject().children();
    for (engine::GameObject* child : old) scene().Destroy(*child);
    icons.clear();

    const float width = waveBarTransform ? waveBarTransform->size().x : 0;
    const WaveManager* manager = WaveManager::Existing();
    const std::vector<WaveConfig>* waves = manager && manager->waves ? &*manager->waves : nullptr;
    for (int i = 0; i < waveCount; ++i) {
        if (!waves || i >= static_cast<int>(waves->size())) break;
        const std::string& name = (*waves)[static_cast<std::size_t>(i)].WaveIcon;
        if (name.empty()) continue;
        engine::GameObject* icon = scene().Instantiate(iconPrefab, &parent->gameObject());
        if (!icon) continue;
        auto* image = icon->GetComponentInChildren<engine::ui::Image>(true);
        auto* rect = icon->GetComponent<engine::ui::RectTransform>();
        if (!image || !rect) {
            engine::Log::Warning("Wave icon template \"{}\" has no image; the icon is left out", iconPrefab);
            scene().Destroy(*icon);
            continue;
        }
        image->SetSprite(WaveIconSprite(name, normalWaveIcon));
        rect->SetAnchors({0, 0.5f}, {0, 0.5f});
        rect->SetPivot({0.5f, 0.5f});
        // Centred where its wave starts, so the fill reaches the icon as the wave begins.
        rect->SetAnchoredPosition({width * WaveStartShare(i, waveCount), 0});
        icons.emplace_back(image);
    }
}

void IngameUI::UpdateWaveProgress(int currentIndex) {
    const WaveManager* waves = WaveManager::Existing();
    FillTo(WaveStartShare(currentIndex, waves ? waves->WaveCount() : 0));
}

void IngameUI::FillTo(float aFill) {
    engine::ui::Image* bar = WaveBarImage.Get();
    engine::Runtime* runtime = CurrentRuntime();
    if (!bar || !runtime) return;
    engine::TweenManager& tweens = runtime->tweens();
    tweens.KillTweensOf(bar);
    tweens
        .To(
            bar, [bar] { return bar->fillAmount; }, [bar](float v) { bar->fillAmount = v; }, aFill,
            kWaveFillDuration)
        .SetEase(engine::Ease::OutQuad)
        .SetUpdate(true);
}

void IngameUI::SetFillToWorldPosition(const engine::ui::RectTransform& target) {
    const engine::ui::RectTransform* parent =
        WaveBarImage ? WaveBarImage->rectTransform().parentRect() : nullptr;
    if (!parent) return;
    const auto corners = parent->GetWorldCorners();
    const float left = corners[0].x, right = corners[3].x;
    const float x = target.LocalToCanvasPoint({0, 0}).x;
    FillTo(left == right ? 0.0f : engine::Clamp01((x - left) / (right - left)));
}

}  // namespace game
