#pragma once
// TextOverlayManager: spawns the floating texts that report what happens to a unit: damage numbers,
// "MISS", heals, buff names (small texts), level-ups and chain banners (banners). Each text is an
// object built from one of two templates under GameManager::Container; its FloatingTextZav animates
// it and destroys it.
//
// At most kMaxSmallTexts small texts float at once: a text asked for while that many are up is not
// shown. In a crowd of hundreds every blow would add a number, and past about a hundred they only
// cover one another while their objects crowd the frame. Banners are few and always shown.
//
// One per game scene (framework::Singleton); the main scene gets one from
// RegisterFloatingTextContent. Game thread only.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "framework/singleton.h"

namespace engine {
class Catalog;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class FloatingTextZav;

// Catalog names of the two templates.
inline constexpr const char* kFloatingTextTemplate = "FloatingText";
inline constexpr const char* kFloatingBannerTemplate = "FloatingTextBanner";

class TextOverlayManager : public framework::Singleton<TextOverlayManager> {
public:
    static constexpr std::size_t kMaxSmallTexts = 100;

    // Templates (Catalog names): small texts near a unit, and banners higher above it.
    std::string floatingTextTemplate = kFloatingTextTemplate;
    std::string floatingBannerTemplate = kFloatingBannerTemplate;

    // A small text 1 unit above `target` that rises 1 unit over `duration` seconds. fontSize is a
    // world size (see FloatingTextZav); a critical text pops bigger. Returns the new text for the
    // caller to adjust, or null when kMaxSmallTexts are up, or (logged) when the target is missing or
    // the template gives none.
    FloatingTextZav* ShowOverlayText(const engine::Transform* target, std::string_view message,
                                     engine::Color color, float duration, float fontSize, bool rotatetext,
                                     bool isCrit);
    // A banner 3 units above `target` that grows, then rises 2 units over `duration` seconds.
    FloatingTextZav* ShowOverlayText2(const engine::Transform* target, std::string_view message,
                                      engine::Color color, float duration, float fontSize);

private:
    FloatingTextZav* Spawn(const std::string& templateName, const engine::Transform* target, float lift,
                           std::string_view message);
    bool SmallTextsFull();

    std::vector<engine::Handle<FloatingTextZav>> smallTexts_;  // may hold texts since destroyed
};

// Registers both templates, and adds the manager's object to every build of the main scene.
void RegisterFloatingTextContent(engine::Catalog& catalog);
// The two templates only (tests that build their own scene).
void RegisterFloatingTextTemplates(engine::Catalog& catalog);

}  // namespace game
