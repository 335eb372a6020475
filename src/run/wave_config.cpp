/*
 * Turns a level's wave file into checked wave data, or into one logged error and nothing.
 * LoadWaveFile reads the bytes and hands them to ParseWaveFile, which walks the waves and their
 * groups through ReadWave and ReadGroup. Every reader of one parse shares a single error string:
 * the first fault fills it, later reads then do nothing, and the partly filled result is dropped.
 * CheckEnemyTemplates and EstimateWaveDuration work on the finished data.
 */
#include "run/wave_config.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"

namespace game {

namespace {

using nlohmann::json;

namespace lim = wave_limits;

// Streams print up to six significant digits without trailing zeros, so a limit of 0.5 reads "0.5"
// where std::to_string would give "0.500000".
std::string Number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Reads optional fields of one object, remembering the first fault with its path. A number is
// taken only when it is finite and inside the field's range, so nothing is wrapped or overflows.
class FieldReader {
public:
    // Keeps references to the object and the error string, so both must outlive the reader. An
    // error already set by another reader silences this one too.
    FieldReader(const json& object, std::string path, std::string& error)
        : object_(object), path_(std::move(path)), error_(error) {}

    void Read(const char* key, std::string& out) {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_string()) return Fail(key, "a string");
        const auto& text = v->get_ref<const std::string&>();
        if (text.size() > lim::kMaxTextLength)
            return Fail(key, "at most " + std::to_string(lim::kMaxTextLength) + " characters long");
        out = text;
    }
    // A number in [min, max]; with `aboveMin`, strictly above min.
    void Read(const char* key, float& out, float min, float max, bool aboveMin = false) {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_number()) return Fail(key, "a number");
        const double d = v->get<double>();
        // Written as negated comparisons so that NaN counts as too low. With aboveMin and a min of
        // 0, the value 0 is refused; without it, 0 passes.
        const bool low = aboveMin ? !(d > min) : !(d >= min);
        if (!std::isfinite(d) || low || d > max)
            return Fail(key, std::string(aboveMin ? "above " : "from ") + Number(min) +
                                 (aboveMin ? " and at most " : " to ") + Number(max) + ", not " + Number(d));
        out = static_cast<float>(d);
    }
    // A whole number in [min, max].
    void Read(const char* key, int& out, int min, int max) {
        const json* v = Find(key);
        if (!v) return;
        const std::string range = " from " + std::to_string(min) + " to " + std::to_string(max);
        double d = 0;
        // The parser stores non-negative whole numbers as unsigned. They are compared as integers
        // before any conversion, so an amount of 4294967297 is refused and cannot wrap round to 1.
        if (v->is_number_unsigned()) {
            const auto u = v->get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(max))
                return Fail(key, "a whole number" + range + ", not " + std::to_string(u));
            d = static_cast<double>(u);
        } else if (v->is_number_integer()) {
            d = static_cast<double>(v->get<std::int64_t>());
        } else if (v->is_number_float() && std::isfinite(v->get<double>()) &&
                   std::floor(v->get<double>()) == v->get<double>()) {
            // Authoring tools sometimes write 3.0 for 3; anything with a fraction is a mistake.
            d = v->get<double>();
        } else {
            return Fail(key, "a whole number");
        }
        // The range is tested while the value is still a double, because casting a double that
        // does not fit an int is undefined behaviour.
        if (d < min || d > max) return Fail(key, "a whole number" + range + ", not " + Number(d));
        out = static_cast<int>(d);
    }
    void Read(const char* key, bool& out) {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_boolean()) return Fail(key, "true or false");
        out = v->get<bool>();
    }
    // An array of at most `maxSize` elements.
    const json* Array(const char* key, std::size_t maxSize) {
        // Null means either a missing field or a fault. Callers skip their loop in both cases, and
        // the shared error string tells the two apart.
        const json* v = Find(key);
        if (v && !v->is_array()) {
            Fail(key, "an array");
            return nullptr;
        }
        if (v && v->size() > maxSize) {
            Fail(key, "an array of at most " + std::to_string(maxSize) + " elements");
            return nullptr;
        }
        return v;
    }
    void Check(bool ok, const char* key, const std::string& what) {
        if (!ok) Fail(key, what);
    }

private:
    // Once a fault is recorded every field looks missing, which turns the remaining Read calls
    // into no-ops without a check after each. An explicit JSON null also counts as missing and
    // keeps the default.
    const json* Find(const char* key) const {
        if (!error_.empty()) return nullptr;
        auto it = object_.find(key);
        return it == object_.end() || it->is_null() ? nullptr : &*it;
    }
    // Keeps the first fault only. A delay of -1 in the third wave gives "waves[2].delayBeforeStart
    // must be from 0 to 3600, not -1".
    void Fail(const char* key, const std::string& expected) {
        if (error_.empty()) error_ = path_ + "." + key + " must be " + expected;
    }

    const json& object_;
    std::string path_;
    std::string& error_;
};

// Fields absent from the JSON keep the defaults already in g. The spawnSide check relies on Left
// being the lowest and Radial the highest value of SpawnSide, so a new side must fall between them
// or the bounds here must change.
void ReadGroup(const json& j, const std::string& path, EnemyGroup& g, std::string& error) {
    FieldReader r(j, path, error);
    r.Read("enemyType", g.enemyType);
    r.Read("prefabKey", g.prefabKey);
    r.Read("amount", g.amount, 0, lim::kMaxGroupAmount);
    r.Read("intervalBetweenSpawns", g.intervalBetweenSpawns, 0, lim::kMaxSeconds);
    r.Read("spawnTime", g.spawnTime, 0, lim::kMaxSeconds);
    r.Read("spawnSide", g.spawnSide, static_cast<int>(SpawnSide::Left), static_cast<int>(SpawnSide::Radial));
    // A unit with no health, no speed or an endless one cannot take part in a fight.
    r.Read("hpMultiplier", g.hpMultiplier, 0, lim::kMaxMultiplier, true);
    r.Read("speedMultiplier", g.speedMultiplier, 0, lim::kMaxMultiplier, true);
    // Zero is allowed here, unlike for health and speed: an enemy that deals no damage can still
    // fight and be killed.
    r.Read("damageMultiplier", g.damageMultiplier, 0, lim::kMaxMultiplier);
    r.Read("xpRewardOverride", g.xpRewardOverride, -lim::kMaxReward, lim::kMaxReward);
}

void ReadWave(const json& j, const std::string& path, WaveConfig& w, std::string& error) {
    FieldReader r(j, path, error);
    r.Read("waveName", w.waveName);
    r.Read("delayBeforeStart", w.delayBeforeStart, 0, lim::kMaxSeconds);
    r.Read("waitForAllEnemiesDead", w.waitForAllEnemiesDead);
    r.Read("visualCue", w.visualCue);
    r.Read("WaveIcon", w.WaveIcon);
    r.Read("expReward", w.expReward, 0, lim::kMaxReward);
    r.Read("coinReward", w.coinReward, 0, lim::kMaxReward);
    r.Read("endCallbackName", w.endCallbackName);
    r.Read("audioCue", w.audioCue);
    r.Read("targetLevel", w.targetLevel, 0, lim::kMaxTargetLevel);
    // The limits on each group alone would let 50 groups of 500, or 25000 enemies, into one wave.
    // This sum enforces the wave's own cap: four groups of 500 reach 2000 and pass, a fifth is
    // refused.
    long long enemies = 0;
    if (const json* groups = r.Array("enemyGroups", lim::kMaxGroupsPerWave)) {
        for (std::size_t i = 0; i < groups->size() && error.empty(); ++i) {
            std::string gp = path + ".enemyGroups[" + std::to_string(i) + "]";
            const json& gj = (*groups)[i];
            if (!gj.is_object()) {
                error = gp + " must be an object";
                break;
            }
            // The group is built in place with its defaults, then filled. The reference is used
            // before the next emplace_back, which may move the vector's elements.
            ReadGroup(gj, gp, w.enemyGroups.emplace_back(), error);
            enemies += w.enemyGroups.back().amount;
        }
    }
    r.Check(enemies <= lim::kMaxEnemiesPerWave, "enemyGroups",
            "groups of at most " + std::to_string(lim::kMaxEnemiesPerWave) + " enemies in all, not " +
                std::to_string(enemies));
}

}  // namespace

// Checks run from cheap to detailed: size, syntax, root type, then the fields. No exception from a
// JSON syntax fault reaches the caller.
std::optional<WaveWrapper> ParseWaveFile(std::string_view text, std::string_view fileName) {
    if (text.size() > lim::kMaxFileBytes) {
        engine::Log::Error("Wave file {} is too large to be a level: {} bytes (at most {})", fileName,
                           text.size(), lim::kMaxFileBytes);
        return std::nullopt;
    }
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {  // a syntax fault, or a number beyond a double (1e400)
        engine::Log::Error("Wave file {} is not valid JSON: {}", fileName, e.what());
        return std::nullopt;
    }
    if (!root.is_object()) {
        engine::Log::Error("Wave file {} must hold one object with a \"waves\" array", fileName);
        return std::nullopt;
    }
    WaveWrapper out;
    std::string error;
    // The empty path makes top-level faults start with a dot, as in ".waves must be an array"; the
    // dot is removed before logging.
    FieldReader top(root, "", error);
    if (const json* waves = top.Array("waves", lim::kMaxWaves)) {
        for (std::size_t i = 0; i < waves->size() && error.empty(); ++i) {
            std::string wp = "waves[" + std::to_string(i) + "]";
            const json& wj = (*waves)[i];
            if (!wj.is_object()) {
                error = wp + " must be an object";
                break;
            }
            ReadWave(wj, wp, out.waves.emplace_back(), error);
        }
    }
    // A level without waves would end at once: neither a fight nor a win.
    top.Check(!out.waves.empty(), "waves", "an array of at least one wave");
    if (!error.empty()) {
        if (error.front() == '.') error.erase(0, 1);
        engine::Log::Error("Wave file {} is malformed: {}", fileName, error);
        return std::nullopt;
    }
    return out;
}

std::optional<WaveWrapper> LoadWaveFile(const std::string& path, std::string_view fileName) {
    namespace fs = std::filesystem;
    // The error_code overloads report file system failures through ec, where the plain ones would
    // throw.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        engine::Log::Error("Wave JSON file not found at: " + path);
        return std::nullopt;
    }
    // Checked before reading, so a huge file is never read whole.
    const std::uintmax_t size = fs::file_size(path, ec);
    // If the size cannot be read, loading goes on, and ParseWaveFile applies the same limit to the
    // text.
    if (!ec && size > lim::kMaxFileBytes) {
        engine::Log::Error("Wave file {} is too large to be a level: {} bytes (at most {})", fileName, size,
                           lim::kMaxFileBytes);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // Catches a file that exists but cannot be opened. An empty file gets past this point and is
    // reported by the parser as invalid JSON.
    if (!in || in.bad()) {
        engine::Log::Error("Wave JSON file could not be read: " + path);
        return std::nullopt;
    }
    return ParseWaveFile(text.str(), fileName);
}

bool CheckEnemyTemplates(const WaveWrapper& file, std::string_view fileName,
                         const std::function<bool(std::string_view prefabKey)>& notAnEnemy) {
    for (std::size_t w = 0; w < file.waves.size(); ++w) {
        const std::vector<EnemyGroup>& groups = file.waves[w].enemyGroups;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const std::string& key = groups[g].prefabKey;
            // An empty key stands for the scene's default enemy, so there is no name to test.
            if (key.empty() || !notAnEnemy(key)) continue;
            engine::Log::Error(
                "Wave file {} is malformed: waves[{}].enemyGroups[{}].prefabKey \"{}\" is not an enemy",
                fileName, w, g, key);
            return false;
        }
    }
    return true;
}

// A group of 5 with spawnTime 3 and interval 0.5 spawns its last enemy at 3 + 0.5 x 4 = 5, giving
// 7. A wave without groups gives 2, and a group of 0 cannot pull the result below that, because
// longest starts at 0.
float EstimateWaveDuration(const WaveConfig& wave) {
    float longest = 0;
    for (const EnemyGroup& g : wave.enemyGroups)
        longest = std::max(longest, g.spawnTime + g.intervalBetweenSpawns * static_cast<float>(g.amount - 1));
    return 2 + longest;
}

}  // namespace game
