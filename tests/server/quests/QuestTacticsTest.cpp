// A hurt quest monster's tactics: the health bands a blow crosses, the banish rule and the nemesis.
#include "server/ServerTestSupport.h"

#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/QuestDefinition.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The tactic entries hold nothing but their type, since the tests set the chances in the fixture's
// own QuestDefinition copy. TestBossTactics is the quest under test, and TestUniqueHelper is the
// quest whose monster may come to help.
const char* kTactics = R"(
TestBossTactics
{
	Type Quest
	QuestType Boss
}
QuestTacticPotion
{
	Type Quest
}
QuestTacticRun
{
	Type Quest
}
QuestTacticBanish
{
	Type Quest
}
QuestTacticElixir
{
	Type Quest
}
QuestTacticReinforcement
{
	Type Quest
}
TestUniqueHelper
{
	Type Quest
	QuestType UniqueMonsterSpotted
}
StatusEffectPotionHealth
{
	Type StatusEffect
}
)";

// One boss quest with a 100-health monster as its target, plus a player whose client queue shows
// which tactics fired. The quest and the monster point at the members definition and archetype, so
// a TacticWorld must stay where it was built and not be copied.
struct TacticWorld
{
    TacticWorld() : server(kTactics)
    {
        GameData& g = *g_gameData;
        // The ceiling is raised to 1 so that a chance of 1.0 in a test is a certainty and not a
        // roll.
        g.MaxTacticChance = 1.0f;
        g.OnScreenDistance = 1000.0f;
        archetype.CanUseTactics = true;
        monster = new Actor;
        monster->archetype = &archetype;
        monster->maxHealth = monster->health = 100;
        server.game->AddEntity(monster, 0, false);
        quest = new Quest;
        quest->InitNew(3, 7, g_database->FindEntry("TestBossTactics"), server.game->elapsed);
        // The index matches the place in worldQuests; helper quests link to it and the nemesis is
        // named by it.
        quest->index = 0;
        server.game->worldQuests.push_back(quest);
        // Tests change chances on this copy, so the shared database entry keeps its values.
        definition = *quest->definition;
        quest->definition = &definition;
        quest->target = monster;
        player = new Player;
        server.game->AddEntity(player, 0, false);
        server.host.clients.emplace_back();
        server.host.clients.back().playerId = player->entityId;
    }
    // The monster drops from one share of its health to another under the attacker's blow.
    std::vector<std::string> Hit(float from, float to, Entity* attacker)
    {
        // The queue keeps earlier lines, so its length before the blow marks where this blow's
        // messages begin.
        const std::size_t before = server.host.clients[0].QueuedLines().size();
        // ApplyTactic expects the health left after the blow together with the damage done. Full
        // to 0.2 sets health to 20 and passes 100 - 20 = 80, from which the earlier share can be
        // recovered.
        monster->health = int(to * 100.0f);
        quest->ApplyTactic(monster, attacker, int(from * 100.0f) - monster->health);
        return servertest::MsgKeys(server.host.clients[0].QueuedLines(), before);
    }
    static bool Has(const std::vector<std::string>& keys, const std::string& key)
    {
        return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return k.find(key) != std::string::npos; });
    }

    // Members are built in declaration order, so the seeded generator comes before the server.
    ScopedRandom random{4242u};
    servertest::ScopedServer server;
    MonsterArchetype archetype;
    Actor* monster = nullptr;
    Quest* quest = nullptr;
    QuestDefinition definition;
    Player* player = nullptr;
};
} // namespace

TEST(QuestTacticsTest, ABlowTriesTheTacticsOfEveryBandItCrosses)
{
    TacticWorld w;
    w.definition.PotionChance = 1.0f;
    w.definition.RunChance = 1.0f;
    w.definition.ElixirChance = 1.0f;
    w.definition.AmbushChance = 0.0f;

    // 0.30 to 0.28 crosses no band: only the ambush is tried, once.
    EXPECT_TRUE(w.Hit(0.30f, 0.28f, w.player).empty());
    // The ambush had a chance of 0 and still counts as used: the try spends it, not the success.
    EXPECT_TRUE(w.quest->ambushUsed);

    // Full to 0.2: the potion (0.33) and the run (0.25), which ends the tactics before the elixir.
    const auto keys = w.Hit(1.0f, 0.2f, w.player);
    EXPECT_TRUE(TacticWorld::Has(keys, "MonsterUsedPotion"));
    EXPECT_TRUE(TacticWorld::Has(keys, "MonsterFleeing"));
    EXPECT_FALSE(TacticWorld::Has(keys, "MonsterUsedElixir"));
    EXPECT_TRUE(w.monster->HasStatusEffect("StatusEffectPotionHealth"));

    // A killing blow or a monster that is not the quest's leaves no tactic.
    EXPECT_TRUE(w.Hit(0.5f, 0.0f, w.player).empty());
    w.quest->target = nullptr;
    EXPECT_TRUE(w.Hit(1.0f, 0.2f, w.player).empty());
}

// An actor is no player to banish, and the player has no neighbouring level to be sent to. In both
// cases the failed banish must not use up the blow, so the same drop from 30 to 20 health still
// starts the run.
TEST(QuestTacticsTest, NoBanishWithoutAPlayerOrAPlaceToSendThemSoTheRunFollows)
{
    TacticWorld w;
    w.definition.BanishChance = 1.0f;
    w.definition.RunChance = 1.0f;
    auto* other = new Actor;
    w.server.game->AddEntity(other, 0, false);
    for (Entity* attacker : {static_cast<Entity*>(other), static_cast<Entity*>(w.player)})
    {
        w.monster->health = 100;
        const auto keys = w.Hit(0.3f, 0.2f, attacker);
        EXPECT_FALSE(TacticWorld::Has(keys, "PlayerBanished"));
        EXPECT_TRUE(TacticWorld::Has(keys, "MonsterFleeing"));
    }
    EXPECT_EQ(w.quest->PickNeighbourLevel(), -1); // no world: no level next to the target's
}

TEST(QuestTacticsTest, TheNemesisTriesTenTimesAsOftenAndNeverRuns)
{
    TacticWorld w;
    // With the cap at 0.4 an ordinary quest keeps its 0.05. The nemesis would get 0.05 * 10 = 0.5
    // and is cut to 0.4; once the cap is 1 the full 0.5 shows.
    g_gameData->MaxTacticChance = 0.4f;
    EXPECT_FLOAT_EQ(Quest::GetTacticChance("QuestTacticPotion", w.quest, 0.05f), 0.05f);
    w.server.game->archNemesisQuest = w.quest->index;
    EXPECT_FLOAT_EQ(Quest::GetTacticChance("QuestTacticPotion", w.quest, 0.05f), 0.4f);
    g_gameData->MaxTacticChance = 1.0f;
    EXPECT_FLOAT_EQ(Quest::GetTacticChance("QuestTacticPotion", w.quest, 0.05f), 0.5f);
    EXPECT_EQ(Quest::GetTacticChance("QuestTacticRun", w.quest, 0.9f), 0.0f);
}

TEST(QuestTacticsTest, AReinforcementComesOnlyFromTheQuestsOwnFarChildren)
{
    TacticWorld w;
    servertest::ScopedLevelTable levels{1}; // a level to come to
    w.definition.ReinforcementChance = 1.0f;
    w.monster->position = WorldPos2(0, 100.0f, 100.0f);
    // Adds a second quest with its own monster at (1900, 1900), about 2546 away from the boss at
    // (100, 100) and so beyond the OnScreenDistance of 1000. With child set, both hasParent and
    // linkedQuestId tie it to the boss quest.
    const auto helper = [&](bool child) {
        auto* quest = new Quest;
        quest->InitNew(3, 9, g_database->FindEntry("TestUniqueHelper"), w.server.game->elapsed);
        quest->index = int(w.server.game->worldQuests.size());
        w.server.game->worldQuests.push_back(quest);
        auto* monster = new Actor;
        monster->archetype = &w.archetype;
        monster->maxHealth = monster->health = 10;
        w.server.game->AddEntity(monster, 0, false);
        monster->SetPosition(WorldPos2(0, 1900.0f, 1900.0f)); // well off the screen
        quest->target = monster;
        quest->hasParent = child;
        quest->linkedQuestId = child ? w.quest->index : -1;
        return monster;
    };
    Actor* stranger = helper(false);
    // The stranger meets every other condition and is the only helper so far, so its staying put
    // shows that the missing parent link is what rules it out.
    w.Hit(1.0f, 0.7f, w.player);
    EXPECT_FLOAT_EQ(stranger->position.x, 1900.0f);

    Actor* child = helper(true);
    w.monster->health = 100;
    w.Hit(1.0f, 0.7f, w.player);
    EXPECT_FLOAT_EQ(child->position.x, w.monster->position.x);
    EXPECT_FLOAT_EQ(stranger->position.x, 1900.0f);
}
