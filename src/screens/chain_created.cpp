/*
 * Fills, opens, animates and closes the announcement of a new chain. ShowWhenFree keeps polling
 * until it can open the popup, and calls Init just before it does; showing then runs OnShow, which
 * starts the tweens and the routine that closes the popup again. Init takes its sprite and colour
 * from tables that AddChainCreatedPopup fills, so the popup has to be built there first. Two of
 * the tweens loop without end, and OnHide is what stops them.
 */
#include "screens/chain_created.h"

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/routine_helper.h"
#include "run/game_manager.h"
#include "screens/popup_kit.h"
#include "tower/chain_manager.h"
#include "tower/room_templates.h"
#include "ui/canvas_controller.h"
#include "vocab/character_data.h"

namespace game {

namespace art = popup_art;
using engine::Color;

namespace {

constexpr float kPopSeconds = 0.35f;
constexpr float kRaysTurnSeconds = 6;

}  // namespace

void ChainCreated::Init(const CharacterData& aData, int /*aCount*/) {
    Init(aData.myRoom);
}

void ChainCreated::Init(RoomType home) {
    // The index has to lie in 0 to 5: both arrays are read with operator[], which does no bounds
    // check.
    const auto i = static_cast<std::size_t>(ChainManager::RoomTypeIndex(home));
    if (bannerImage) bannerImage->SetSprite(bannerSprites[i]);
    // Only the colour changes; the alpha given at build time, 0.8 for this disc, is carried over.
    if (shineImage) shineImage->SetColor(newColor[i].WithAlpha(shineImage->color().a));
    // The rays in a paler shade, so they read as light behind the disc.
    const Color c = newColor[i];
    // Each channel goes half of its remaining way to 1, so 0.2 becomes 0.6 and 1 stays 1. The
    // alpha of 1 is replaced by the rays' own on the next line.
    const Color pale{c.r + (1 - c.r) * 0.5f, c.g + (1 - c.g) * 0.5f, c.b + (1 - c.b) * 0.5f, 1};
    if (raysImage) raysImage->SetColor(pale.WithAlpha(raysImage->color().a));
    if (text)
        text->SetText("Chain created <br>with <color=#FFDF00>" + std::string(ToString(home)) +
                      "</color> characters");
}

void ChainCreated::ShowWhenFree(RoomType home) {
    if (!engine::Runtime::Exists()) return;
    // A run that ends meanwhile takes its announcement with it.
    const int scene = engine::Runtime::Current().scene().loadCount();
    // Held by both lambdas, which go on running after this call returns: the step sets it, the
    // condition reads it, and the polling ends once it is true.
    auto done = std::make_shared<bool>(false);
    framework::RoutineHelper::Run(
        [home, scene, done] {
            // Existence is tested first because Current() needs a runtime. A changed load count
            // means another scene load has happened since the request.
            if (!engine::Runtime::Exists() || engine::Runtime::Current().scene().loadCount() != scene) {
                *done = true;
                return;
            }
            if (CanvasController::AnyPopupShown()) return;
            *done = true;
            // The flag is already set here, so a canvas without this popup drops the announcement
            // instead of trying again on every step.
            ChainCreated* popup =
                CanvasController::Existing() ? CanvasController::GetPopup<ChainCreated>() : nullptr;
            if (!popup) return;
            // Filled before opening, so the popup does not come up with the picture and words of
            // an earlier chain.
            popup->Init(home);
            CanvasController::Open(CanvasPopups::ChainCreated);
        },
        [done] { return !*done; }, {}, true);
}

void ChainCreated::OnShow() {
    if (engine::Runtime::Exists()) {
        engine::TweenManager& tweens = engine::Runtime::Current().tweens();
        if (raysImage) {
            engine::GameObject& rays = raysImage->gameObject();
            // Starting from 0 makes -360 exactly one turn, so the jump back at each restart cannot
            // be seen.
            rays.transform().localRotation = 0;
            tweens.RotateLocal(rays, -360, kRaysTurnSeconds)
                .SetEase(engine::Ease::Linear)
                .SetLoops(-1, engine::LoopType::Restart)
                .SetUpdate(true);
        }
        if (shineImage) {
            engine::GameObject& shine = shineImage->gameObject();
            // The yoyo swings between this scale and 1.12, half a second each way. OnHide can stop
            // it anywhere in between, and without the reset the next showing would pulse over a
            // narrower range.
            shine.transform().localScale = {0.85f, 0.85f, 1};
            tweens.Scale(shine, 1.12f, 0.5f)
                .SetEase(engine::Ease::InOutSine)
                .SetLoops(-1, engine::LoopType::Yoyo)
                .SetUpdate(true);
        }
        if (bannerImage) {
            engine::GameObject& banner = bannerImage->gameObject();
            // OutBack runs a little past 1 before it settles there, which gives the pop.
            banner.transform().localScale = {0.2f, 0.2f, 1};
            tweens.Scale(banner, 1.0f, kPopSeconds).SetEase(engine::Ease::OutBack).SetUpdate(true);
        }
    }
    StartRoutine(CloseAfterTimer());
}

void ChainCreated::OnHide() {
    if (!engine::Runtime::Exists()) return;
    engine::TweenManager& tweens = engine::Runtime::Current().tweens();
    // The kill goes by game object, the same target OnShow gave the tweens. Handles that are empty
    // yield null and are skipped.
    for (engine::ui::Image* image : {raysImage.Get(), shineImage.Get(), bannerImage.Get()})
        if (image) tweens.KillTweensOf(&image->gameObject());
}

engine::Routine ChainCreated::CloseAfterTimer() {
    co_await engine::WaitRealSeconds(timer);
    CanvasController::ClosePopup(CanvasPopups::ChainCreated);
}

ChainCreated& AddChainCreatedPopup(CanvasController& screens) {
    auto& popup = AddScreenElement<ChainCreated>(screens, CanvasPopups::ChainCreated);
    engine::GameObject& root = popup.gameObject();
    engine::GameObject& content = art::Node(root, "Content", {0, 540}, {1080, 700});
    auto& group = content.AddComponent<engine::ui::CanvasGroup>();
    group.blocksRaycasts = false;  // the battle goes on under it

    engine::ui::Image& rays = art::Icon(content, "Rays", "armory_rays", {0, 60}, 640);
    rays.SetColor(Color::White().WithAlpha(0.5f));
    // A disc of the room type's colour behind its picture.
    engine::ui::Image& shine =
        art::Box(content, "Shine", {0, 60}, {340, 340}, Color::White().WithAlpha(0.8f), 170);
    // This sprite is just a starting value, as are the white of the rays and the disc: Init
    // overwrites them for each room type.
    engine::ui::Image& banner = art::Icon(content, "Banner", "room_generic", {0, 60}, 250);
    art::Ribbon(content, "CHAIN CREATED!", {0, -150}, 820, art::kRed, art::kRedDark);
    art::Box(content, "TextBack", {0, -285}, {860, 150}, Color::Black().WithAlpha(0.45f), 40);
    auto& words = art::Label(content, "Text", "", {0, -285}, {840, 150}, 54, Color::White());
    words.wrap = true;

    popup.bannerImage = &banner;
    popup.shineImage = &shine;
    popup.raysImage = &rays;
    popup.text = &words;
    // The two lists run in parallel and must keep the order of ChainManager::RoomTypeIndex,
    // because Init looks entries up by that index. A swapped pair would show the wrong picture or
    // colour without any error.
    const RoomType types[6] = {RoomType::Generic,  RoomType::Magic, RoomType::Arena,
                               RoomType::TechCore, RoomType::Blood, RoomType::Bunker};
    const char* sprites[6] = {"room_generic",  "room_magic", "room_arena",
                              "room_techcore", "room_blood", "room_bunker"};
    for (std::size_t i = 0; i < 6; ++i) {
        popup.bannerSprites[i] = sprites[i];
        popup.newColor[i] = RoomTypeColor(types[i]);
    }
    return popup;
}

}  // namespace game
