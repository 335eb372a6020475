#pragma once
// What the run popups share: the pieces their layouts are built from (dimmed backdrop, framed
// panel, ribbon title, big icon buttons, labels), the global time scale they freeze, the pop-in of
// the end screens and the way back to the main menu.
//
// Layouts are in canvas units of the 1080 x 1920 portrait canvas; every builder returns the object
// it made so a popup can keep handles to the parts it animates.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_build.h"
#include "engine/ui/text.h"

namespace engine {
class GameObject;
}

namespace game {

enum class CanvasPopups;

// ---- shared behaviour ----

// The global time scale, with the physics step kept in proportion (as the HUD's speed toggle sets it).
void SetGlobalTimeScale(float scale);
// Opens the panel "Main" and the overlay "BottomBar" and loads the main scene: the run is over.
void ReturnToMainMenu();
// Reloads the main scene without touching the screens (the auto-play tester's next run).
void ReloadMainScene();
// The end screens' claim: drop the queued screens, close `popup`, and go back to the main menu.
void ClaimRunEnd(CanvasPopups popup);
// Under the auto-play tester: record the run's result, start the next run and hide `endScreen`
// (the end screen calling it) once the next run's scene is in. False (nothing done) when the game
// is not playing itself.
bool AutoPlayerTakesOver(bool won, engine::Component& endScreen);

// The end screens' pop-in, in unscaled time, on `owner`: each object in order is set to scale
// (0.1, 0.1, 1) and tweened to 1 over 0.5 s (ease-out-back), 0.25 s before the next one. With a
// sound name, that sound plays first.
void StartPopIn(engine::Component& owner, const std::vector<engine::Handle<engine::GameObject>>& objects,
                std::string_view sound = {});

// ---- layout pieces ----
namespace popup_art {

inline constexpr engine::Color kInk = engine::Color::FromHex(0x231634);        // outlines of labels
inline constexpr engine::Color kFrameDark = engine::Color::FromHex(0x2b1d47);  // panel rims
inline constexpr engine::Color kPanelBody = engine::Color::FromHex(0x4a3a7a);
inline constexpr engine::Color kPanelInset = engine::Color::FromHex(0x362a5e);
inline constexpr engine::Color kGreen = engine::Color::FromHex(0x5fd33a);
inline constexpr engine::Color kGreenDark = engine::Color::FromHex(0x2f8a1c);
inline constexpr engine::Color kBlue = engine::Color::FromHex(0x3fa6ff);
inline constexpr engine::Color kBlueDark = engine::Color::FromHex(0x1d5fb0);
inline constexpr engine::Color kOrange = engine::Color::FromHex(0xffa526);
inline constexpr engine::Color kOrangeDark = engine::Color::FromHex(0xb55d00);
inline constexpr engine::Color kRed = engine::Color::FromHex(0xf0474a);
inline constexpr engine::Color kRedDark = engine::Color::FromHex(0x9c1d2a);
inline constexpr engine::Color kGold = engine::Color::FromHex(0xffd84a);
inline constexpr engine::Color kGrey = engine::Color::FromHex(0x8b8aa3);
inline constexpr engine::Color kGreyDark = engine::Color::FromHex(0x52516a);

// The layout pieces every screen builds from (placed rect, colour box, icon).
using engine::ui::Box;
using engine::ui::Icon;
using engine::ui::Node;
// A label in the game font with a dark outline and a drop shadow.
engine::ui::Text& Label(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 at,
                        engine::Vec2 size, float fontSize, engine::Color color = engine::Color::White());
// The whole canvas darkened; catches the pointer so nothing behind reacts.
engine::ui::Image& Dim(engine::GameObject& parent, float alpha = 0.7f);
// A framed panel: a dark rim, a lit body and an inset, with a soft shadow under it. Returns the
// body, which content goes into (its rect is `size`).
engine::GameObject& Frame(engine::GameObject& parent, std::string name, engine::Vec2 at, engine::Vec2 size,
                          engine::Color body = kPanelBody);
// A ribbon banner with folded tails and a title; returns its root.
engine::GameObject& Ribbon(engine::GameObject& parent, std::string title, engine::Vec2 at, float width,
                           engine::Color color, engine::Color dark);
// A big pressable button: a raised face over its darker base, a shine, an optional icon left of the
// label. Returns the button (on the face object).
engine::ui::Button& BigButton(engine::GameObject& parent, std::string name, std::string label,
                              std::string icon, engine::Vec2 at, engine::Vec2 size, engine::Color face,
                              engine::Color base, float fontSize = 72);
// A round icon button (close, sound).
engine::ui::Button& RoundButton(engine::GameObject& parent, std::string name, std::string icon,
                                engine::Vec2 at, float size, engine::Color face, engine::Color base);
// A gentle endless unscaled pulse of the scale.
void Pulse(engine::GameObject& object, float scale, float seconds);
// A shine that sweeps across a button's face now and then (a ButtonHighlight clipped to the face).
// onFrozenScreen: the button sits on a popup that freezes the game, so the shine keeps real time.
void AddShine(engine::ui::Button& button, bool onFrozenScreen = false);

}  // namespace popup_art

}  // namespace game
