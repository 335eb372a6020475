/*
 * Picks the data and art folders as a pair: either both installed folders or both build-tree
 * folders, without mixing the two. Shipped makes the choice on its first call and keeps it for the
 * rest of the process.
 */
#include "engine/resources/shipped_paths.h"

#include <SDL.h>

#include <memory>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

ShippedPaths FindShippedPaths(const fs::path& executableDir, const ShippedPaths& fallback) {
    if (executableDir.empty()) return fallback;
    const fs::path share = executableDir / ".." / "share" / "garrivon";
    std::error_code ec;
    // Resolves the ".." and accepts a path that does not exist, so a missing folder is caught by
    // the is_directory tests below, not by this error code.
    const fs::path data = fs::weakly_canonical(share / "data", ec);
    if (ec) return fallback;
    const fs::path assets = fs::weakly_canonical(share / "assets", ec);
    if (ec || !fs::is_directory(data, ec) || !fs::is_directory(assets, ec)) return fallback;
    return {data.string(), assets.string()};
}

const ShippedPaths& Shipped() {
    static const ShippedPaths paths = [] {
        const ShippedPaths buildTree{GARRIVON_DEFAULT_DATA_DIR, GARRIVON_DEFAULT_ASSET_DIR};
        // SDL finds the executable's folder without being initialised.
        std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), &SDL_free);
        ShippedPaths found = FindShippedPaths(base ? fs::path(base.get()) : fs::path{}, buildTree);
        if (found.dataDir != buildTree.dataDir)
            Log::Info("Installed data in {}, art in {}", found.dataDir, found.assetDir);
        return found;
    }();
    return paths;
}

}  // namespace engine
