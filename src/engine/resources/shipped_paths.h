#pragma once
// Where the shipped data (wave files, data/resources) and the extracted art (icons, font) are.
//
// An installed game keeps them beside its executable's prefix, in share/garrivon/data and
// share/garrivon/assets; a game run from its build folder reads the source tree's data folder and
// the build's asset folder. The installed layout wins when it is complete, so the game works from
// any working directory and wherever its prefix was unpacked.
#include <filesystem>
#include <string>

namespace engine {

struct ShippedPaths {
    std::string dataDir;
    std::string assetDir;
};

// The installed layout under executableDir/../share/garrivon when both its folders exist, else
// `fallback`.
ShippedPaths FindShippedPaths(const std::filesystem::path& executableDir, const ShippedPaths& fallback);

// The paths for this process, found once from the running executable's folder (the build-tree
// paths when that folder cannot be read); an installed layout is logged.
const ShippedPaths& Shipped();

}  // namespace engine
