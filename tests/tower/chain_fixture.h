#pragma once
// The game scene with a fresh tower grid, for the chains: rooms built on any cell (the building
// rule is the grid's own test), inert heroes of a home room type living in them, and recorders of
// what the chain abilities spawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_2d.h"
#include "feedback/sound_manager.h"
#include "tower/chain_ability.h"
#include "tower/chain_manager.h"
#include "tower/grid_manager.h"
#include "tower/lightning_connector.h"
#include "tower/room.h"
#include "units/character_fixture.h"

namespace chain_testing {

// Marks an object a recorder template made, and when (game time).
class Spawned : public engine::Component {
public:
    inline static std::vector<engine::Vec3> positions;
    inline static std::vector<double> times;
    void Awake() override {
        positions.push_back(transform().position());
        times.push_back(scene().time().time());
    }
};
inline constexpr const char* kRecorder = "Test_ChainRecorder";

class ChainTest : public hero_testing::HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        rt().catalog().RegisterTemplate(kRecorder,
                                        [](engine::GameObject& root) { root.AddComponent<Spawned>(); });
        Spawned::positions.clear();
        Spawned::times.clear();
        Start();
        gm().CurrentEnergy = 1000000;
        grid().GenerateGrid();
        game::ChainManager::onChainCreated = [this](const game::CharacterData& hero, int count) {
            announced.push_back(hero.Name + ":" + std::to_string(count));
        };
    }
    void TearDown() override {
        game::ChainManager::onChainCreated = {};
        game::SoundManager::onPlayed = {};
        HeroTest::TearDown();
    }

    game::GridManager& grid() { return *game::GridManager::Existing(); }
    game::ChainManager& chains() { return *game::ChainManager::Existing(); }

    // A room of the type on the cell, built the way RoomPlacer builds one but without the rule.
    game::Room& RoomAt(int x, int y, game::RoomType type) {
        game::GridCell& cell = *grid().GetCellAt({x, y});
        engine::GameObject* o = scene().Instantiate("Rooms/" + std::string(game::ToString(type)),
                                                    cell.transform().position(), &cell.gameObject());
        auto& room = *o->GetComponent<game::Room>();
        game::RoomData data;
        data.roomType = type;
        data.Name = std::string(game::ToString(type));
        room.Init(data);
        room.gridPosition = {static_cast<float>(x), static_cast<float>(y)};
        cell.roomInCell = &room;
        cell.isOccupied = true;
        return room;
    }
    // An inert hero whose home is `home`, standing a little below its room.
    game::Character& HeroOf(game::RoomType home, std::string name, engine::Vec3 at) {
        engine::GameObject& o = scene().CreateObject(name, gm().Container.Get());
        o.transform().SetPosition(at);
        auto& hero = o.AddComponent<game::Character>();
        game::CharacterData data;
        data.Name = std::move(name);
        data.myRoom = home;
        hero.GetHeroStats().myData = data;
        hero.MaxHP = hero.CurrentHP = 100;
        return hero;
    }
    // A room of `roomType` on the cell with a hero of `home` living in it.
    game::Character& Seat(int x, int y, game::RoomType home, game::RoomType roomType) {
        game::Room& room = RoomAt(x, y, roomType);
        game::Character& hero =
            HeroOf(home, "Hero" + std::to_string(x) + std::to_string(y), room.transform().position());
        EXPECT_TRUE(room.TakeHero(hero));
        return hero;
    }
    game::Character& Seat(int x, int y, game::RoomType home) { return Seat(x, y, home, home); }

    int Bolts() { return static_cast<int>(scene().FindObjectsOfType<game::LightningConnector>().size()); }
    int Shields() { return static_cast<int>(scene().FindObjectsOfType<game::HeroMarker>().size()); }
    // Each linked pair as "a-b" of the heroes' names, in the order the bolts were made.
    std::vector<std::string> Links() {
        std::vector<std::string> out;
        for (const auto& c : chains().CreatedChains)
            if (c) out.push_back(c->startPoint->name + "-" + c->endPoint->name);
        return out;
    }

    std::vector<std::string> announced;
};

}  // namespace chain_testing
