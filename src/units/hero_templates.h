#pragma once
// The hero templates (prefabs) and the look of every authored hero.
//
// Templates registered in the Catalog:
//   "Heroes/Tank", "Heroes/Melee", "Heroes/Ranged", "Heroes/Mage", "Heroes/Healer",
//   "Heroes/Summoner"   one per class, the names the hero data's heroPrefab uses; the hero is
//                       dressed in its own look by Init from its data (DressHero);
//   "Heroes/<file>"     one per authored hero ("Heroes/SirBramble", "Heroes/Wizard", ...), built
//                       already dressed in that hero's look, for tools and tests;
//   "FX_HeroLevelUp", "FX_HeroSpecialUp", "FX_HealMini", "FX_HealBig", "FX_TankSwipe",
//   "FX_HeroSlash", "FX_HeroBlood", "FX_HeroDeath", "FX_FairyDust", "FX_HealSparkle"
//                       the effect templates heroes use (one-shot particle bursts that remove
//                       themselves when done).
//
// A hero template is, from the root down:
//   root            Character, CharacterAnimator, engine Animator (controller "Animations/Hero<Class>")
//     Sprites       spritesObj: every sprite renderer of the hero, sorted together
//       Shadow      a dark ellipse under the feet
//       Visual      spriteObj: its x scale sign is the facing
//         Rig       the squash target (CharacterAnimator) and the animator's bob and lunge
//           Body    the hero's icon                      (currentSprites 0)
//           Badge   empty until the stage-1 look         (currentSprites 1)
//           Crest   empty until the stage-2 look         (currentSprites 2)
//           Weapon  the class weapon, swung by the animator
//           TankShield  (tanks) the special's shield, hidden until the special
//         ShootPoint  where arrows and fireballs start
//         SwipePoint  where the swipe and slash particles appear
//     HealthBar     the shared world-space bar
//     LevelLabel    a world-space label under the feet: "Lvl 2", "Legendary"
//   plus a SimpleFlash (hit flash) and a trigger BoxCollider2D on the root (what enemy shots and
//   area blows find)
//
// Game thread only.
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "vocab/shared_types.h"

namespace engine {
class Catalog;
class GameObject;
}  // namespace engine

namespace game {

class Character;
struct CharacterData;

// One hero's own look.
struct HeroLook {
    std::string_view heroName;  // CharacterData::Name
    std::string_view fileName;  // its asset file under Characters/, also its template suffix
    ArenaClass heroClass = ArenaClass::Tank;
    std::string_view body;                              // icon of the body
    std::string_view weapon;                            // icon of the weapon child
    engine::Color tint = engine::Color::White();        // multiplies the body
    engine::Color weaponTint = engine::Color::White();  // one-colour weapon glyphs take their colour here
    float size = 1.5f;                                  // body size, world units
};

// The look of the hero named `heroName`, or null.
const HeroLook* FindHeroLook(std::string_view heroName);
// The default look of a class (used when a hero has no authored look).
const HeroLook& ClassLook(ArenaClass cls);
// The class template name ("Heroes/Tank", ...).
std::string HeroTemplateName(ArenaClass cls);

// Dresses a built hero in the look of its data: body icon (the data's characterSprite when the
// hero has no authored look), weapon and tint. Called by Character::Init.
void DressHero(Character& hero, const CharacterData& data);

// Builds a hero template into `root` for a class and a look.
void BuildHeroTemplate(engine::GameObject& root, ArenaClass cls, const HeroLook& look);

// Registers every template listed above.
void RegisterHeroTemplates(engine::Catalog& catalog);

}  // namespace game
