#include "gamedata/StarterGameData.h"

#include "content/DatabaseEntry.h"
#include "server/ServerClient.h"
#include "server/SpawnSystem.h"
#include "server/StarterArena.h"
#include "server/entities/Skill.h"
#include "server/entities/Trap.h"
#include "server/entities/TrapGround.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <string>

class TrapStarterContentTest : public StarterGameDataTest
{
};

TEST_F(TrapStarterContentTest, APlayerWhoStepsOnTheSpikesIsHurtWithNoMonsterNear)
{
    StarterArena arena;
    Player* hero = arena.NewCharacter(100.0f, "ClassWarrior");
    ServerClient& client = arena.Connect(hero);
    hero->SetStat(CharacterStat::DisarmTrap, 0); // no chance to disarm: the spikes must strike
    const int before = hero->health;
    SpawnSystem spawns;
    auto* spikes = dynamic_cast<TrapGround*>(
        spawns.CreateLevelObjectFromEntry("TrapSpikes", hero->position, "", 0.0f, false, false));
    ASSERT_NE(spikes, nullptr);
    ASSERT_NE(spikes->trap, nullptr);
    ASSERT_NE(spikes->trap->skill, nullptr);
    ASSERT_NE(spikes->trap->skill->Definition(), nullptr);
    spikes->trap->dudChance = 0.0f; // the strike itself is under test
    for (int tick = 0; tick < 200 && !spikes->trap->IsSpent(); ++tick)
    {
        spikes->Update(0.05f);
        arena.Run(0.05f);
    }
    ASSERT_TRUE(spikes->trap->triggered);
    EXPECT_LT(hero->health, before);
    const std::string prefix = "dmg " + std::to_string(hero->entityId) + " ";
    bool hurtLine = false;
    for (const std::string& line : client.QueuedLines())
        hurtLine = hurtLine || line.rfind(prefix, 0) == 0;
    EXPECT_TRUE(hurtLine);
}
