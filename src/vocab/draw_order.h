#pragma once
// Where everything in the game draws: one table of passes, sorting layers and orders.
//
// A frame is drawn in passes, each over the one before whatever its sorting layers say: the main
// camera (every object layer but "UI"), then the UI camera (object layer "UI": the screen canvas,
// and the heroes a swipe offer lifts above its dimmer), then the overlay (canvases without a
// camera). Within a pass quads sort by sorting layer ("Default" < "Game" < "UI" < "MoreUI"), then
// by order, then by submission.
//
//  what                                       pass     layer    order
//  sky, hills, ground props, castle           main     Default  below 0 (backgrounds.cpp)
//  tower cells and rooms                      main     Default  0 .. 3000 (room_templates.cpp)
//  ground shadows, pools, trails              main     Game     kGroundShadows .. kGroundTrails
//  units, their level labels and health bars  main     Game     DepthOrder(y): lower is in front
//  summon and placement sparkles              main     Game     1300 .. 1500 (effect presets)
//  coins                                      main     Game     kCoins
//  projectiles, impacts                       main     Game     kProjectiles, kImpacts
//  enemy bursts (hits, deaths)                main     Game     kUnitBursts .. +6
//  hero bursts (level-ups, heals)             main     Game     31000 (effect presets)
//  floating texts, then banners               main     MoreUI   kFloatingTexts, kBanners
//  HUD, panels, overlays, popups, dimmers     UI cam   UI       kScreens (hierarchy order)
//  coin counter                               UI cam   UI       kCoinCounter
//  coins flying into the counter              UI cam   UI       kCoinCounter + 1 (effect presets)
//  heroes lifted above a swipe offer's dimmer UI cam   MoreUI   DepthOrder(y)
//  HUD bottom bar (the re-roll)               overlay  UI       kBottomBar
//  settings                                   overlay  UI       kSettings
//  an open swipe offer's card, arrows, badges overlay  MoreUI   kOfferFront
//  tutorial hints (dim, cut-out, hand, caption) overlay  MoreUI   kTutorialHints
//
// So anything of an open offer draws above every unit, lifted or not, and no unit or effect covers
// a floating number during battle. The particle presets in data/resources/Effects carry their
// orders as numbers; they keep to the rows above.
#include "engine/core/math.h"

namespace game::draw_order {

// Units stand between heights about 10 and 40, which keeps their orders within -19500 .. 0.
inline int DepthOrder(float y) {
    return engine::SaturatingSub(500, engine::RoundToInt(500 * y));
}

inline constexpr int kGroundShadows = -30000;
inline constexpr int kGroundPools = -29000;
inline constexpr int kGroundTrails = -28000;
inline constexpr int kCoins = 2000;
inline constexpr int kProjectiles = 3000;
inline constexpr int kImpacts = 3200;
inline constexpr int kUnitBursts = 20000;
inline constexpr int kFloatingTexts = 0;
inline constexpr int kBanners = 10;

inline constexpr int kScreens = 0;
inline constexpr int kBottomBar = 1;
inline constexpr int kCoinCounter = 5;
inline constexpr int kSettings = 20;
inline constexpr int kOfferFront = 0;
inline constexpr int kTutorialHints = 100;

}  // namespace game::draw_order
