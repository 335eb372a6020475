#pragma once
// The card model shared by the card library, the effect executor and the offers.
//
// A card (CardData) has two sides; a side (EffectBundle) is a display text and an ordered list of
// effect steps (EffectStep) that the executor applies one after the other when the player swipes the
// card that way. Every record here is plain authored data: read-only once loaded. Cards are shared
// between pools as CardDataPtr (one instance, several appearances).
//
// Sprites are icon names (assets/icons.txt); an empty name means none.
//
// Upgrade cards: by convention the first step of the left bundle is the UnlockSpecial step the card
// stands for; the draw rules and the upgrade path read `left->steps[0].specialUnlock`.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "vocab/shared_types.h"

namespace game {

struct EffectStep {
    EffectType type = EffectType::Spawn;
    bool affectEnemies = false;                // act on enemies instead of heroes (Kill, AddXP, DealAOE)
    ArenaClass targetClass = ArenaClass::Any;  // Any = every class
    int amount = 1;                            // units concerned; <= 0 means all (where a type allows)
    int value = 1;                             // flat magnitude: health points, experience, damage, special
    float radius = 3;                          // area steps, world units
    float percent = 0;                         // percentage magnitude
    bool usePercent = false;                   // use percent instead of value
    bool randomPick = true;                    // pick units in random order instead of list order
    std::string uiHint;                        // drawback label shown by the offer (may be empty)
    SpecialUnlock specialUnlock = SpecialUnlock::None;  // what an UnlockSpecial step unlocks
    bool applyToAllOfClass = true;  // part of the authored step format; the rules act on targetClass alone

    // The short display text: "+2 Tank" (Spawn, Revive, Duplicate), "-3 Any" (Kill, RemoveRandom),
    // "Unlock Ranger_Dmg Ranged (15%)" (UnlockSpecial), "" for every other type.
    std::string GetAmountAndType() const;
    // The portrait of the first hero data of targetClass in GameData::allCharacters; for Any without
    // such data the card library's RandomCharacterIcon; else "" (none). Needs the current scene's
    // GameData for the portraits (without one: only the Any fallback).
    std::string GetSpriteIcon() const;
};

struct EffectBundle {
    std::string uiText;             // the text shown for this side
    std::vector<EffectStep> steps;  // applied in list order
};

// The text a card side without a bundle shows.
inline constexpr const char* kMissingSideText = "\u2014";

struct CardData {
    std::string cardId;       // identifier; unique within a library; not read by the rules
    std::string displayName;  // the title on the card
    std::string iconLeft, iconRight;
    // Upgrade cards: a living hero of this class must be in play (Any: never offered).
    ArenaClass RequiredClassToSpawn = ArenaClass::Any;
    // Upgrade cards: when not empty, at least one must already be unlocked in the run.
    std::vector<SpecialUnlock> RequiredUnlocks;
    // Upgrade cards: not offered once any of these is unlocked in the run.
    std::vector<SpecialUnlock> BlocksAvalibility;
    std::optional<EffectBundle> left;  // none: the side shows kMissingSideText and applies nothing
    std::optional<EffectBundle> right;

    // The special an upgrade card stands for (left->steps[0].specialUnlock), or None when the card
    // has no left step.
    SpecialUnlock UpgradeSpecial() const;
    // The side's text, or kMissingSideText for a missing side.
    std::string SideText(bool isLeft) const;
};

using CardDataPtr = std::shared_ptr<const CardData>;

// A number in its shortest general form: 12.5 -> "12.5", 10.0 -> "10", 0.1f -> "0.1".
std::string FormatShortNumber(float v);

// Strict readers: every field optional with the defaults above; a field of the wrong type or an
// unknown enum name throws asset_fields::AssetFieldError naming the field ("left.steps[1].type:
// unknown name \"Heall\""). A card also needs a non-empty cardId.
void from_json(const nlohmann::json& j, EffectStep& out);
void from_json(const nlohmann::json& j, EffectBundle& out);
void from_json(const nlohmann::json& j, CardData& out);

}  // namespace game
