#pragma once
// A stand-in for the hero component: its stats, and a record of the look hooks the balance code
// calls. With `hasLookArt` it also takes the hero's damage step (x1.2, truncated) once per stage,
// as a hero with authored special art does; the look never falls.
#include <algorithm>
#include <utility>
#include <vector>

#include "run/unit_stats.h"

namespace unit_testing {

struct FakeHero : game::IBalanceHero {
    game::HeroStats stats;
    bool hasLookArt = false;
    int visualLevel = 0;
    std::vector<std::pair<int, bool>> looks;  // every UpgradeToSpecial call: (level, playEffect)
    int tankSpecials = 0;

    explicit FakeHero(game::ArenaClass cls = game::ArenaClass::Tank) {
        game::CharacterData data;
        data.Name = "Probe";
        data.myCharacterClass = cls;
        stats.myData = data;
    }

    game::HeroStats& GetHeroStats() override { return stats; }
    void UpgradeToSpecial(int level, bool playEffect) override {
        looks.emplace_back(level, playEffect);
        const int bit = 1 << level;
        if ((steps & bit) != 0) return;
        visualLevel = std::max(visualLevel, level);
        if (!hasLookArt) return;
        steps |= bit;
        stats.Damage = static_cast<int>(static_cast<float>(stats.Damage) * 1.2f);
    }
    int steps = 0;  // bit per stage whose damage step was taken
    void ActivateTankSpecial() override { ++tankSpecials; }
};

struct FakeEnemy : game::IBalanceEnemy {
    game::EnemyStats stats;
    game::EnemyKind kind = game::EnemyKind::Orc;
    game::EnemyStats& GetEnemyStats() override { return stats; }
    game::EnemyKind GetEnemyKind() const override { return kind; }
};

}  // namespace unit_testing
