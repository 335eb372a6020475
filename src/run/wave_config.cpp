#include "run/wave_config.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace game {

namespace {

using nlohmann::json;

// Reads optional fields of one object, remembering the first fault with its path.
class FieldReader {
public:
    FieldReader(const json& object, std::string path, std::string& error)
        : object_(object), path_(std::move(path)), error_(error) {}

    void Read(const char* key, std::string& out) {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_string()) return Fail(key, "a string");
        out = v->get<std::string>();
    }
    void Read(const char* key, float& out) {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_number()) return Fail(key, "a number");
        out = v->get<float>();
    }
    void Read(const char* key, int& out) {
        const json* v = Find(key);
        if (!v) return;
        if (v->is_number_integer()) {
            out = v->get<int>();
            return;
        }
        // Authoring tools sometimes write 3.0 for 3; anything with a fraction is a mistake.
        if (v->is_number_float() && std::floor(v->get<double>()) == v->get<double>()) {
            out = static_cast<int>(v->get<double>());
            return;
        }
        Fail(key, "a whole number");
    }
    void Read(const char* key, bool& out) {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_boolean()) return Fail(key, "true or false");
        out = v->get<bool>();
    }
    const json* Array(const char* key) {
        const json* v = Find(key);
        if (v && !v->is_array()) {
            Fail(key, "an array");
            return nullptr;
        }
        return v;
    }
    void Check(bool ok, const char* key, const char* what) {
        if (!ok) Fail(key, what);
    }

private:
    const json* Find(const char* key) const {
        if (!error_.empty()) return nullptr;
        auto it = object_.find(key);
        return it == object_.end() || it->is_null() ? nullptr : &*it;
    }
    void Fail(const char* key, const char* expected) {
        if (error_.empty()) error_ = path_ + "." + key + " must be " + expected;
    }

    const json& object_;
    std::string path_;
    std::string& error_;
};

void ReadGroup(const json& j, const std::string& path, EnemyGroup& g, std::string& error) {
    FieldReader r(j, path, error);
    r.Read("enemyType", g.enemyType);
    r.Read("prefabKey", g.prefabKey);
    r.Read("amount", g.amount);
    r.Read("intervalBetweenSpawns", g.intervalBetweenSpawns);
    r.Read("spawnTime", g.spawnTime);
    r.Read("spawnSide", g.spawnSide);
    r.Read("hpMultiplier", g.hpMultiplier);
    r.Read("speedMultiplier", g.speedMultiplier);
    r.Read("damageMultiplier", g.damageMultiplier);
    r.Read("xpRewardOverride", g.xpRewardOverride);
    r.Check(g.amount >= 0, "amount", "0 or more");
    r.Check(g.intervalBetweenSpawns >= 0, "intervalBetweenSpawns", "0 or more");
    r.Check(g.spawnTime >= 0, "spawnTime", "0 or more");
}

void ReadWave(const json& j, const std::string& path, WaveConfig& w, std::string& error) {
    FieldReader r(j, path, error);
    r.Read("waveName", w.waveName);
    r.Read("delayBeforeStart", w.delayBeforeStart);
    r.Read("waitForAllEnemiesDead", w.waitForAllEnemiesDead);
    r.Read("visualCue", w.visualCue);
    r.Read("WaveIcon", w.WaveIcon);
    r.Read("expReward", w.expReward);
    r.Read("coinReward", w.coinReward);
    r.Read("endCallbackName", w.endCallbackName);
    r.Read("audioCue", w.audioCue);
    r.Read("targetLevel", w.targetLevel);
    r.Check(w.delayBeforeStart >= 0, "delayBeforeStart", "0 or more");
    if (const json* groups = r.Array("enemyGroups")) {
        for (std::size_t i = 0; i < groups->size() && error.empty(); ++i) {
            std::string gp = path + ".enemyGroups[" + std::to_string(i) + "]";
            const json& gj = (*groups)[i];
            if (!gj.is_object()) {
                error = gp + " must be an object";
                break;
            }
            ReadGroup(gj, gp, w.enemyGroups.emplace_back(), error);
        }
    }
}

}  // namespace

std::optional<WaveWrapper> ParseWaveFile(std::string_view text, std::string_view fileName) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        engine::Log::Error("Wave file {} is not valid JSON: {}", fileName, e.what());
        return std::nullopt;
    }
    if (!root.is_object()) {
        engine::Log::Error("Wave file {} must hold one object with a \"waves\" array", fileName);
        return std::nullopt;
    }
    WaveWrapper out;
    std::string error;
    FieldReader top(root, "", error);
    if (const json* waves = top.Array("waves")) {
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
    if (!error.empty()) {
        if (error.front() == '.') error.erase(0, 1);
        engine::Log::Error("Wave file {} is malformed: {}", fileName, error);
        return std::nullopt;
    }
    return out;
}

float EstimateWaveDuration(const WaveConfig& wave) {
    float longest = 0;
    for (const EnemyGroup& g : wave.enemyGroups)
        longest = std::max(longest, g.spawnTime + g.intervalBetweenSpawns * static_cast<float>(g.amount - 1));
    return 2 + longest;
}

}  // namespace game
