// The starter summoner, necromancer, leaper and ghoul with their behaviour data, the blink, and the
// powerup re-roll on the starter items.
#include "gamedata/StarterGameData.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Tokenizer.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/SkillDefinition.h"
#include "server/ScopedSpawnSystem.h"
#include "server/ServerTestSupport.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Behaviors.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/entities/Skill.h"
#include "server/player/Player.h"
#include "support/OpenLevelLayout.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// The fixture adds nothing to the starter content it inherits. Each test therefore builds its own
// Game on the stack, points g_game at it before making actors, and sets the pointer back to null
// as its last step.
class SpecialStarterContentTest : public StarterGameDataTest
{
};

namespace
{
// Returns the first entry of the actor's behavior list that is a T. The match goes by
// dynamic_cast, so a class derived from T counts too, and null means that the list holds none.
template <typename T> T* Behavior(Actor& actor)
{
    for (BehaviorBase* b : actor.behaviors)
        if (auto* found = dynamic_cast<T*>(b))
            return found;
    return nullptr;
}
} // namespace

TEST_F(SpecialStarterContentTest, TheNewCreaturesCarryTheirBehavioursTuned)
{
    servertest::ScopedServerClasses classes;
    Game game;
    g_game = &game;
    // An ASSERT inside a lambda returns from the lambda, not from the test. With a missing type
    // the test runs on to the ASSERT on the behaviour, which is what ends it.
    auto make = [](const char* type, Actor& actor) {
        MonsterType* t = g_gameData->FindMonsterType(type);
        ASSERT_NE(t, nullptr) << type;
        actor.SetArchetype(t, 5);
    };
    Actor summoner;
    make("MonsterSummoner", summoner);
    auto* spawner = Behavior<BehaviorSpawner>(summoner);
    ASSERT_NE(spawner, nullptr);
    ASSERT_NE(spawner->spawnEntity, nullptr);
    EXPECT_EQ(spawner->spawnEntity->Name(), "MonsterImp");
    EXPECT_GT(spawner->maxRange, 0.0f);
    // Checking the lower bound is enough to rule out a zero wait anywhere in the timer's range.
    EXPECT_GT(spawner->spawnTimer.min, 0.0f);

    Actor necromancer;
    make("MonsterNecromancer", necromancer);
    auto* raise = Behavior<BehaviorRaiseDead>(necromancer);
    ASSERT_NE(raise, nullptr);
    EXPECT_TRUE(raise->raiseAnyFriendly);
    // This effect is held by name, so it must be both non-empty and known to the database. The
    // ghoul's is held as a pointer, where a null check does.
    EXPECT_FALSE(raise->statusEffect.empty());
    EXPECT_NE(g_database->FindEntry(raise->statusEffect), nullptr);

    Actor leaper;
    make("MonsterLeaper", leaper);
    auto* jump = Behavior<BehaviorJump>(leaper);
    ASSERT_NE(jump, nullptr);
    // Strictly less, because equal ends would leave the jump a single distance instead of a band.
    EXPECT_LT(jump->minRange, jump->maxRange);
    EXPECT_GT(jump->attemptChance, 0.0f);
    auto* teleport = Behavior<BehaviorTeleport>(leaper);
    ASSERT_NE(teleport, nullptr);
    EXPECT_GT(teleport->minRange, 0.0f);
    EXPECT_GT(teleport->teleportTimer.min, 0.0f);

    Actor ghoul;
    make("MonsterGhoul", ghoul);
    auto* eat = Behavior<BehaviorEatCorpse>(ghoul);
    ASSERT_NE(eat, nullptr);
    // An exact number from the starter content: whoever retunes the ghoul's data must change it
    // here as well.
    EXPECT_EQ(eat->maxCorpsesToEat, 3);
    EXPECT_NE(eat->statusEffect, nullptr);
    EXPECT_TRUE(eat->canMove);
    // A leaper is food; a ghoul is not.
    EXPECT_TRUE(leaper.archetype->CanBeEaten);
    EXPECT_FALSE(ghoul.archetype->CanBeEaten);
    // Cleared while the local Game still exists. The actors are destroyed at the closing brace,
    // then the Game, with g_game already null.
    g_game = nullptr;
}

TEST_F(SpecialStarterContentTest, TheBlinkStepsItsUserOutWithinItsDistances)
{
    servertest::ScopedServerClasses classes;
    ScopedRandom random(11);
    servertest::ScopedLevelTable levels(1);
    // The table holds one level, index 0, and the position, AddEntity and the level states below
    // all refer to it.
    servertest::GiveOpenLayout(levels.world.GetLevel(0));
    Game game;
    g_game = &game;
    game.CreateLevelStates(1);
    const float w = g_gameData->LevelWidth;
    auto* user = new Actor;
    user->SetArchetype(g_gameData->FindMonsterType("MonsterSummoner"), 5);
    // Both positions are set so that the actor's grid place agrees with where it stands. The
    // middle of the level leaves room for a step in any direction.
    user->position = user->gridPosition = WorldPos2(0, w * 0.5f, w * 0.5f);
    ASSERT_GE(game.AddEntity(user, 0, false), 0);
    auto blink = std::make_unique<Skill>(g_gameData->FindSkill("SkillMonsterBlink"));
    // The result of FindSkill went into the constructor unchecked, so an unknown skill name shows
    // up here, before Init.
    ASSERT_NE(blink->definition, nullptr);
    blink->Init();
    // A copy, since Teleport changes the user's position in place.
    const WorldPos2 from = user->position;
    ASSERT_TRUE(blink->Teleport(user, user));
    const float moved = WorldPos2::Distance(from, user->position);
    // The landing snaps to a free cell: within a cell of the blink's distances.
    EXPECT_GE(moved, blink->definition->BlinkMinDist - 2.0f * g_gameData->GridSize);
    // The slack is two grid cells at either end. With distances of 100 and 300 and a cell of 10,
    // for example, moves from 80 to 320 pass.
    EXPECT_LE(moved, blink->definition->BlinkMaxDist + 2.0f * g_gameData->GridSize);
    g_game = nullptr;
}

// The start's gate sets a summoner down beyond its imps' call of a new player, and in the same level.
TEST_F(SpecialStarterContentTest, TheStartsSummonerStandsBeyondItsCallOfTheStart)
{
    DatabaseEntry* gate = g_database->FindEntry("ObjectGateMain");
    DatabaseEntry* town = g_database->FindEntry("AreaHomeTown");
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(town, nullptr);
    std::vector<std::string> names, offsets;
    DatabaseEntry::GetStrings(gate, "AdditionalSpawn", names);
    DatabaseEntry::GetStrings(gate, "AdditionalSpawnOffset", offsets);
    // The two lists are parallel: entry i of one belongs to entry i of the other. With unequal
    // lengths the index found below could pick a wrong offset or run past the end.
    ASSERT_EQ(names.size(), offsets.size());
    const auto it = std::find(names.begin(), names.end(), "MonsterSummoner");
    ASSERT_NE(it, names.end());
    const Vec2 offset = ParseVec2FromString(offsets[std::size_t(it - names.begin())]);
    const Vec2 gateAt = ParseVec2FromString(DatabaseEntry::GetString(town, "PlayerGatePosition"));
    const Vec2 start = ParseVec2FromString(DatabaseEntry::GetString(town, "StartPosition"));
    // The offset is relative to the gate. For example, a gate at (500, 0), an offset of (100, 0)
    // and a start at (0, 0) give a distance of 600.
    const float dx = gateAt.x + offset.x - start.x;
    const float dy = gateAt.y + offset.y - start.y;
    const float distance = std::sqrt(dx * dx + dy * dy);

    servertest::ScopedServerClasses classes;
    Game game;
    g_game = &game;
    Actor summoner;
    summoner.SetArchetype(g_gameData->FindMonsterType("MonsterSummoner"), 1);
    auto* spawner = Behavior<BehaviorSpawner>(summoner);
    ASSERT_NE(spawner, nullptr);
    // The margin of 100 keeps a player near the start outside the range too. With a range of 400,
    // say, the distance would have to lie between 500 and 800.
    EXPECT_GT(distance, spawner->maxRange + 100.0f);
    EXPECT_LT(distance, 800.0f); // a short walk for a play check
    g_game = nullptr;
}

// A re-roll fills each filled powerup slot (at least the first) with the rarest usable candidate; the
// slots beyond stay as they were.
TEST_F(SpecialStarterContentTest, APowerupReRollRefillsTheFilledSlotsWithUsableItems)
{
    servertest::ScopedServerClasses classes;
    ScopedRandom random(5);
    Game game;
    g_game = &game;
    servertest::ScopedSpawnSystem spawns;
    Skill skill(g_gameData->FindSkill("SkillMonsterBlink"));
    // With 0 filled, the first slot must still get an item, as max(0, 1) is 1. With 2 filled,
    // slots 0 and 1 are replaced and slot 2 stays empty.
    for (int filled : {0, 2})
    {
        Player owner;
        owner.GetServerInventory()->SetGroupSize(InventoryGroupIndex::Main, 40);
        InventoryBase* inventory = owner.GetInventory();
        ASSERT_NE(inventory, nullptr);
        for (int slot = 0; slot < filled; ++slot)
        {
            auto* old = new Item;
            // The name is the marker: a slot that still reads "Old" after the re-roll was not
            // replaced.
            old->Name = "Old";
            inventory->SetItem(InventoryGroupIndex::Main, slot, old, true, false);
        }
        // Most level-1 items are gear: enough candidates that usable ones come up.
        skill.ReplacePowerups(200, &owner);
        for (int slot = 0; slot < 3; ++slot)
        {
            // The cast gives null for an empty slot and for anything that is not an Item, so the
            // null checks below cover both.
            const auto* item = dynamic_cast<const Item*>(inventory->GetItem(InventoryGroupIndex::Main, slot));
            if (slot >= std::max(filled, 1))
            {
                EXPECT_EQ(item, nullptr) << filled << " " << slot;
                continue;
            }
            ASSERT_NE(item, nullptr) << filled << " " << slot;
            EXPECT_NE(item->Name, "Old");
            EXPECT_TRUE(item->CanBeUsed);
            EXPECT_FALSE(item->UseOnPickup);
        }
    }
    g_game = nullptr;
}
