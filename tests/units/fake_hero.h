#pragma once
// A stand-in for the hero component: its stats, and a record of the look hooks the balance code
// calls. With `hasLookArt` it also takes the hero's damage step (x1.2, truncated) on every change
// of visual level, as a hero with authored special art does.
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
        if (level == visualLevel) return;
        visualLevel = level;
        if (hasLookArt) stats.Damage = static_cast<int>(static_cast<float>(stats.Damage) * 1.2f);
    }
    void ActivateTankSpecial() override { ++tankSpecials; }
};

struct FakeEnemy : game::IBalanceEnemy {
    game::EnemyStats stats;
    game::EnemyKind kind = game::EnemyKind::Orc;
    game::EnemyStats& GetEnemyStats() override { return stats; }
    game::EnemyKind GetEnemyKind() const override { return kind; }
};

}  // namespace unit_testing
