/*
 * Checks who hears about a death and in what words: news about NPCs and players, the remarks of
 * special killers, and the refusals sent for delivery requests. DeathWorld provides one client
 * whose player stands near the origin, and Add() places the victims and killers around it. The
 * tests trigger AnnounceNpcDeath, OnPlayerDied, OnSuccessfulKill or a client command, then read
 * the queued lines. Lines() returns the whole queue each time and clears nothing, so cases that
 * need an empty queue build a new DeathWorld.
 */
#include "server/ServerTestSupport.h"

#include "core/CommandSystem.h"
#include "server/commands/ServerCommands.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/NpcChat.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/TestActors.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using servertest::ScopedServer;

namespace
{
// The wide level and reputation ranges and the chances of 1 keep luck out of the tests: a speaker
// that qualifies will speak. The arguments are later inserted between the key and its closing
// marks, as in $$Gloat~<Ann@@Grim@@>~$$.
const char* const kChats = R"(
ChatGloat
{
	Type NpcChat
	DialogType MonsterKilledPlayer
	MinLevel 0
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	ChatText "$$Gloat$$"
}
ChatSlain
{
	Type NpcChat
	DialogType MonsterKilledNpc
	MinLevel 0
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	ChatText "$$Slain$$"
}
)";

// One playing connection, a quest giver, a wanderer and two monsters (a wolf and a unique).
struct DeathWorld
{
    DeathWorld() : server(kChats)
    {
        // The limit for a nearby death. The player at (10, 10) is 10 away from kNear and about 339
        // from kFar, so the two points lie clearly on either side of it.
        g_gameData->OnScreenDistance = 100.0f;
        g_gameData->MonsterColor[5] = "^c200";
        // Index 7 is the rarity given to the unique, whose name therefore appears in the news with
        // this colour code before it.
        g_gameData->MonsterColor[7] = "^c207";
        giverArchetype.Npc = true;
        giverArchetype.GivesQuests = true;
        wandererArchetype.Npc = true;
        giverType.Name = "Elder";
        wandererType.Name = "Wanderer";
        wolfType.Name = "Wolf";
        uniqueType.Name = "Grim";
        player = new Player;
        player->name = "Ann";
        player->position = WorldPos2(0, 10.0f, 10.0f);
        server.game->AddEntity(player, 0, false);
        server.host.clients.emplace_back();
        server.host.clients.back().playerId = player->entityId;
    }
    // Gives the actor its type's name, which the expected texts then contain. A rarity of 0, the
    // default, makes an ordinary creature.
    Actor* Add(MonsterArchetype& archetype, MonsterType& type, const WorldPos2& at, int rarity = 0)
    {
        Actor* actor = servertest::AddActor(archetype, type, at, rarity);
        actor->name = type.Name;
        return actor;
    }
    std::vector<std::string> Lines() const { return server.host.clients[0].QueuedLines(); }

    ScopedServer server;
    MonsterArchetype giverArchetype, wandererArchetype, beastArchetype;
    MonsterType giverType, wandererType, wolfType, uniqueType;
    Player* player = nullptr;
};

const WorldPos2 kNear(0, 20.0f, 10.0f);
const WorldPos2 kFar(0, 250.0f, 250.0f);
} // namespace

TEST(GameDeathNewsTest, TheFirstMatchingRowDecidesTheWorldNews)
{
    struct Case
    {
        const char* what;
        bool wanderer;
        bool near;
        int killer; // 0 none, 1 the player, 2 a wolf, 3 a unique of rarity 7
        std::string expected;
    };
    // The order of the rules shows in the rows. A wanderer killed far away by the player is no
    // news, although a player's kill of a quest giver at the same distance reaches everyone: being
    // a wanderer is decided first.
    const std::vector<Case> cases = {
        {"a wanderer far away is not news", true, false, 1, ""},
        {"a wanderer near a player", true, true, 2, "XWanderingRecruitHasDied"},
        {"a kill by a player reaches everyone", false, false, 1, "XWasKilledByY~<Elder@@Ann@@>~"},
        {"a wolf's kill far away is not news", false, false, 2, ""},
        {"a wolf's kill nearby", false, true, 2, "XWaskilledByAY~<Elder@@Wolf@@>~"},
        {"a unique's kill carries its colour", false, true, 3, "XWasKilledByY~<Elder@@^c207Grim^c145@@>~"},
        {"no killer", false, true, 0, "XHasDied~<Elder@@>~"},
    };
    for (const Case& c : cases)
    {
        DeathWorld world;
        Actor* npc = c.wanderer ? world.Add(world.wandererArchetype, world.wandererType, c.near ? kNear : kFar)
                                : world.Add(world.giverArchetype, world.giverType, c.near ? kNear : kFar);
        // The cast gives the whole conditional the type Entity*, to which the Actor branches
        // convert. Monsters are placed at kFar in every case, so the rows with a near victim also
        // show that the distance is taken from the victim, not from the killer.
        Entity* killer = c.killer == 1   ? static_cast<Entity*>(world.player)
                         : c.killer == 2 ? world.Add(world.beastArchetype, world.wolfType, kFar)
                         : c.killer == 3 ? world.Add(world.beastArchetype, world.uniqueType, kFar, 7)
                                         : nullptr;
        world.server.game->AnnounceNpcDeath(npc, killer, false);
        const std::vector<std::string> lines = world.Lines();
        if (c.expected.empty())
        {
            EXPECT_TRUE(lines.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.what;
        // Searching backwards from position 0 can match only at the start of the line, so this
        // tests for a prefix.
        EXPECT_EQ(lines[0].rfind("msg 4 \"$$", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << c.what << ": " << lines[0];
    }
    DeathWorld world;
    // A player's kill would normally reach everyone; the last argument alone keeps it quiet.
    world.server.game->AnnounceNpcDeath(world.Add(world.giverArchetype, world.giverType, kNear), world.player, true);
    EXPECT_TRUE(world.Lines().empty()) << "a silent death";
}

TEST(GameDeathNewsTest, PlayerDeathsAreNewsEverywhere)
{
    DeathWorld world;
    MonsterType nameless;
    Actor* wolf = world.Add(world.beastArchetype, world.wolfType, kFar);
    Actor* ghost = world.Add(world.beastArchetype, nameless, kFar);
    world.player->position = kFar;
    world.server.game->OnPlayerDied(world.player, wolf);
    // A killer whose type has no name cannot be put into the text, so the news falls back to the
    // form used for no killer at all.
    world.server.game->OnPlayerDied(world.player, ghost);
    world.server.game->OnPlayerDied(world.player, nullptr);
    const std::vector<std::string> lines = world.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("$$PlayerXWaskilledByAY~<Ann@@Wolf@@"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("$$PlayerXHasDied~<Ann@@"), std::string::npos) << "a monster without a type name";
    EXPECT_NE(lines[2].find("$$PlayerXHasDied~"), std::string::npos);
}

TEST(GameDeathNewsTest, AUniqueKillerGloatsOverThePlayerItKilled)
{
    DeathWorld world;
    NpcChat gloat;
    // Looks the record up by name, so the DeathWorld that loads kChats has to exist first.
    gloat.SetEntryByName("ChatGloat");
    Actor* grim = world.Add(world.beastArchetype, world.uniqueType, kFar, 7);
    Actor* wolf = world.Add(world.beastArchetype, world.wolfType, kFar);
    grim->chatNames.push_back(&gloat);
    wolf->chatNames.push_back(&gloat);
    // The wolf has the same chat but rarity 0, so it adds one line. The unique adds two, its
    // remark and then the news, which makes three.
    world.server.game->OnPlayerDied(world.player, wolf); // no special speaker: the news only
    world.server.game->OnPlayerDied(world.player, grim);
    const std::vector<std::string> lines = world.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].rfind("diplomacyStatement -1 " + std::to_string(grim->entityId) + " ", 0), 0u) << lines[1];
    // The arguments name the dead player first and the speaker second.
    EXPECT_NE(lines[1].find("\"$$Gloat~<Ann@@Grim@@>~$$\""), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("$$PlayerXWasKilledByY~<Ann@@"), std::string::npos) << lines[2];
}

TEST(GameDeathNewsTest, DeliveryRequestsRefuseOnlyRealActorsAndIgnoreTheChatOnlySetting)
{
    DeathWorld world;
    CommandSystem commands;
    CommandSystem* saved = g_commandSystem;
    // RegisterClientRequests takes no argument, so the global pointer has to lead to the local
    // command system before it is called.
    g_commandSystem = &commands;
    RegisterClientRequests();
    // The two refusals below must arrive even with this setting on.
    g_gameData->SendOnlyChatMessages = true;
    Actor* elder = world.Add(world.giverArchetype, world.giverType, kNear);
    ServerClient* client = &world.server.host.clients.back();
    // The last id belongs to an existing entity, the player, so finding something under the id is
    // not enough: it must also be an actor. Each id goes through both commands, and none of the
    // eight calls may answer.
    for (const std::string& id : std::vector<std::string>{"4000", "-1", "x", std::to_string(world.player->entityId)})
    {
        commands.Execute("delivery " + id, CommandSource::ClientLine, client, world.player);
        commands.Execute("colonize " + id, CommandSource::ClientLine, client, world.player);
    }
    EXPECT_TRUE(world.Lines().empty()) << "out of range, not a number, or not an actor";
    commands.Execute("delivery " + std::to_string(elder->entityId), CommandSource::ClientLine, client, world.player);
    commands.Execute("colonize " + std::to_string(elder->entityId), CommandSource::ClientLine, client, world.player);
    const std::vector<std::string> lines = world.Lines();
    ASSERT_EQ(lines.size(), 2u);
    // The two requests share a key but not their arguments: delivery sends an extra empty one
    // after the name, colonize does not.
    EXPECT_EQ(lines[0].rfind("msg 5 \"$$DontHavePackageForX~<Elder@@@@>~$$\" 1 0 -1 -1", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("msg 5 \"$$DontHavePackageForX~<Elder@@>~$$\" 1 0 -1 -1", 0), 0u) << lines[1];
    g_commandSystem = saved;
}

// A monster of no covenant that kills a member of a player's covenant tells that covenant's leader:
// the leader, itself, the dead and how many members are left. A killer of a covenant tells nobody.
TEST(GameDeathNewsTest, AMonsterThatKillsAPlayersMemberTellsTheLeader)
{
    for (const bool killerHasCovenant : {false, true})
    {
        DeathWorld world;
        auto* own = new PlayerCovenant;
        world.server.game->AddCovenant(own);
        own->leader = world.player;
        world.player->covenantIndex = own->index;
        Actor* elder = world.Add(world.giverArchetype, world.giverType, kNear);
        // Membership is recorded on both sides, as an index in the actor and as an entry in the
        // covenant's member list.
        elder->covenantIndex = own->index;
        own->AddMember(elder);
        NpcChat slain;
        slain.SetEntryByName("ChatSlain");
        Actor* grim = world.Add(world.beastArchetype, world.uniqueType, kFar, 7);
        grim->chatNames.push_back(&slain);
        if (killerHasCovenant)
        {
            auto* theirs = new Covenant;
            world.server.game->AddCovenant(theirs);
            // From here on the killer belongs to a covenant, the one difference between the two
            // rounds.
            grim->covenantIndex = theirs->index;
        }
        grim->OnSuccessfulKill(grim, elder);
        int told = 0;
        // Other news may be queued as well, so only statements spoken by this killer are counted,
        // recognised by its entityId in the prefix.
        for (const std::string& line : world.Lines())
            if (line.rfind("diplomacyStatement -1 " + std::to_string(grim->entityId) + " ", 0) == 0)
            {
                ++told;
                // Leader, speaker and victim are compared in this order; the number of members
                // left comes after them and is not checked.
                EXPECT_NE(line.find("$$Slain~<Ann@@Grim@@Elder@@"), std::string::npos) << line;
            }
        EXPECT_EQ(told, killerHasCovenant ? 0 : 1) << (killerHasCovenant ? "a covenant's killer" : "a lone killer");
        // Locals are destroyed in reverse order, so slain goes before world. Clearing the list
        // keeps the actor from holding a pointer to it after that.
        grim->chatNames.clear();
    }
}
