/*
 * Keeps one process-wide, ordered list of named callbacks that registration edits and each scene
 * build walks.
 */
#include "run/main_scene_parts.h"

#include <utility>
#include <vector>

namespace game {

namespace {

struct NamedPart {
    std::string name;
    MainScenePart part;
};

// The local static is built on first use, so registering is possible even during another source
// file's static initialization.
std::vector<NamedPart>& Parts() {
    static std::vector<NamedPart> parts;
    return parts;
}

}  // namespace

void AddMainScenePart(std::string name, MainScenePart part) {
    for (NamedPart& p : Parts())
        if (p.name == name) {
            p.part = std::move(part);
            return;
        }
    Parts().push_back({std::move(name), std::move(part)});
}

void RemoveMainScenePart(const std::string& name) {
    std::erase_if(Parts(), [&](const NamedPart& p) { return p.name == name; });
}

void RunMainSceneParts(MainSceneRefs& refs) {
    // A copy: a part may add parts for later builds.
    const std::vector<NamedPart> parts = Parts();
    // Calling an empty std::function throws, so an empty part is skipped.
    for (const NamedPart& p : parts)
        if (p.part) p.part(refs);
}

}  // namespace game
