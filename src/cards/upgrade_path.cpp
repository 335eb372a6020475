/*
 * Fills the icon strip for one card side. SetupSide reduces the side's effect bundle to a class
 * and a special, hides the strip when there is no class, and otherwise draws the class at node 0
 * and its upgrade cards from node 1 on. The class and card overloads of Setup choose sprite, label
 * and colour, then hand over to the overload that writes to the scene node. That last overload
 * also moves the pulse, so the order in which nodes are drawn decides where the highlight ends up.
 */
#include "cards/upgrade_path.h"

#include "cards/card_library.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "run/run_unlocks.h"

namespace game {

namespace {

// Colours closer than this (squared distance over the four channels) count as equal.
bool Approximately(engine::Color a, engine::Color b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

}  // namespace

// ---- pulse ----

void PulseHighlight::SetOn(bool on) {
    // Old tweens are killed and the scale reset before a new tween starts; otherwise a restart in
    // mid-swell would take the swollen size as its resting size.
    on_ = on;
    engine::GameObject& o = gameObject();
    if (engine::Runtime::Exists()) engine::Runtime::Current().tweens().KillTweensOf(&o);
    o.transform().localScale = {1, 1, 1};
    o.SetActive(on);
    if (!on || !engine::Runtime::Exists()) return;
    engine::Runtime::Current()
        .tweens()
        .Scale(o, 1.18f, period)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetUpdate(true);
}

// The pulse loops without end, so it has to be killed when the object is disabled. on_ keeps its
// value; SetOn(true) starts the tween again.
void PulseHighlight::OnDisable() {
    if (engine::Runtime::Exists()) engine::Runtime::Current().tweens().KillTweensOf(&gameObject());
}

// ---- strip ----

void UpgradePath::Awake() {
    FindPulses();
}

// Equal sizes count as already searched, so swapping a node without changing the count keeps the
// old pulses.
void UpgradePath::FindPulses() {
    if (pulsesByNode.size() == myNodes.size()) return;
    pulsesByNode.clear();
    for (const auto& node : myNodes) {
        PulseHighlight* pulse = nullptr;
        if (engine::GameObject* n = node.Get())
            if (engine::GameObject* flash = n->FindChild("IconFlash")) pulse = flash->GetComponent<PulseHighlight>();
        if (pulse) pulse->SetOn(false);
        // A node without a pulse still gets a null entry, which keeps pulsesByNode and myNodes on
        // the same indices.
        pulsesByNode.emplace_back(pulse);
    }
}

// The last matching step wins and overwrites both fields. A Spawn of Tank followed by a step with
// targetClass Tank and Tank_DodgeChance gives Tank with Tank_DodgeChance; in the reverse order the
// special falls back to None.
UpgradePath::Target UpgradePath::TargetOf(const EffectBundle& bundle) {
    Target t;
    for (const EffectStep& s : bundle.steps) {
        const bool spawnsClass = s.type == EffectType::Spawn && s.targetClass != ArenaClass::Any;
        if (spawnsClass || s.specialUnlock != SpecialUnlock::None) {
            t.cls = s.targetClass;
            t.special = s.specialUnlock;
        }
    }
    return t;
}

void UpgradePath::SetupSide(const std::optional<EffectBundle>& aEffect) {
    FindPulses();
    const Target target = aEffect ? TargetOf(*aEffect) : Target{};
    const std::shared_ptr<CardLibrary> library = CardLibrary::Instance();
    if (target.cls == ArenaClass::Any || !library) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    // Nodes left over from a longer upgrade line would stay visible if they were not hidden first.
    for (int i = 0; i < static_cast<int>(myNodes.size()); ++i) ShowNode(i, false);
    Setup(target.cls, 0);
    int index = 1;
    for (const CardDataPtr& upgrade : library->upgradeCards) {
        // Skipped cards use up no index, so the drawn nodes stay contiguous.
        if (!upgrade || upgrade->RequiredClassToSpawn != target.cls) continue;
        // With three nodes there is room for the class and two upgrades; a third matching upgrade
        // finds index 3, warns and ends the loop.
        if (index >= static_cast<int>(myNodes.size())) {
            engine::Log::Warning("Upgrade path of {} has more upgrades than its {} nodes", ToString(target.cls),
                                 myNodes.size());
            break;
        }
        Setup(*upgrade, index++, target.special);
    }
}

void UpgradePath::Setup(ArenaClass aClass, int Index) {
    const std::shared_ptr<CardLibrary> library = CardLibrary::Instance();
    const UnlockIconsAndText* icon = library ? FindClassIcon(library->myUpgradeIcons, aClass) : nullptr;
    if (!icon) {
        engine::Log::Warning("No upgrade icon for the class {}", ToString(aClass));
        Setup("", std::string(ToString(aClass)), Index, engine::Color::White());
        return;
    }
    Setup(icon->theSprite, icon->Label, Index, engine::Color::White());
}

void UpgradePath::Setup(const CardData& data, int Index, SpecialUnlock targetUnlock) {
    const SpecialUnlock special = data.UpgradeSpecial();
    const std::shared_ptr<CardLibrary> library = CardLibrary::Instance();
    const UnlockIconsAndText* icon = library ? FindUnlockIcon(library->myUpgradeIcons, special) : nullptr;
    const RunUnlocks* unlocks = RunUnlocks::Instance();
    // When the target special is None, as for a plain class spawn, an upgrade that has a special
    // is lit through RunUnlocks alone.
    const bool lit = special == targetUnlock || (unlocks && unlocks->Has(special));
    const engine::Color color = lit ? engine::Color::White() : fadeColor;
    if (!icon) {
        engine::Log::Warning("No upgrade icon for the special {}", ToString(special));
        Setup("", std::string(ToString(special)), Index, color);
        return;
    }
    Setup(icon->theSprite, icon->Label, Index, color);
}

void UpgradePath::Setup(const std::string& aSprite, const std::string& aLabel, int aIndex, engine::Color aColor) {
    if (aIndex < 0 || aIndex >= static_cast<int>(myNodes.size())) return;
    engine::GameObject* node = myNodes[aIndex].Get();
    if (!node) return;
    ShowNode(aIndex, true);
    if (engine::GameObject* o = node->FindChild("Icon"))
        if (auto* image = o->GetComponent<engine::ui::Image>()) {
            image->SetSprite(aSprite);
            image->SetColor(aColor);
        }
    if (engine::GameObject* o = node->FindChild("Text (Zav)"))
        if (auto* text = o->GetComponent<engine::ui::Text>()) {
            text->SetText(aLabel);
            // The label is drawn brighter than the icon: a faded red of 0.32 becomes 0.48.
            text->SetColor({aColor.r * 1.5f, aColor.g * 1.5f, aColor.b * 1.5f, aColor.a * 1.5f});
        }
    FindPulses();
    PulseHighlight* pulse = aIndex < static_cast<int>(pulsesByNode.size()) ? pulsesByNode[aIndex].Get() : nullptr;
    if (!pulse) return;
    // Any colour other than fadeColor counts as lit and takes the pulse from the nodes drawn
    // before. With nodes 0 and 1 white and node 2 faded, the pulse ends on node 1.
    if (!Approximately(aColor, fadeColor))
        DisableAllPulsesExcept(aIndex);
    else
        pulse->SetOn(false);
}

void UpgradePath::DisableAllPulsesExcept(int keepIndex) {
    for (int i = 0; i < static_cast<int>(pulsesByNode.size()); ++i)
        if (PulseHighlight* p = pulsesByNode[i].Get()) p->SetOn(i == keepIndex);
}

// The index is not checked here, so callers must pass one within myNodes.
void UpgradePath::ShowNode(int index, bool shown) {
    if (engine::GameObject* node = myNodes[index].Get()) node->SetActive(shown);
}

}  // namespace game
