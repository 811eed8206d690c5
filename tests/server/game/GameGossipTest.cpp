/*
 * Checks that world events give characters something to say, both through the chat lines they
 * carry and through the texts the game stores for a player. A test starts the starter world with
 * one player, then sends an event by name, picks a line for a speaker, or reports a kill to a
 * quest. Stored texts land in the game's npcChats, where TakeChats reads and expires them, so that
 * each check sees just the texts of its own event. A text belongs to an event when it begins with
 * "$$Chat" and the event's name.
 */
#include "server/game/StarterWorldGame.h"

#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/NpcChat.h"
#include "gamedata/GameEnums.h"
#include "gamedata/QuestDefinition.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The started starter world with one player standing in town.
struct GossipWorld : servertest::StartedStarterWorld
{
    // The base class is constructed before this body runs, so the server is there to take the
    // player; the tests assert started before they rely on the world.
    GossipWorld()
    {
        player = new Player;
        player->name = "Ann";
        player->SetPosition(WorldPos2(0, 400.0f, 400.0f));
        server.game->AddEntity(player, 0, true);
    }

    // The texts stored for the player since the last call.
    std::vector<std::string> TakeChats()
    {
        std::vector<std::string> texts;
        // A record counts as live while timeLeft is above zero. Setting it to zero through the
        // reference marks it as taken, so the next call skips it; a loop over copies would return
        // the same texts again.
        for (NpcChatRecord& record : server.game->npcChats)
            if (record.timeLeft > 0.0f)
            {
                texts.push_back(record.text);
                record.timeLeft = 0.0f;
            }
        return texts;
    }

    Player* player = nullptr;
};

bool AnyStartsWith(const std::vector<std::string>& texts, const std::string& prefix)
{
    // rfind with position 0 can match at the very start only, which makes it a prefix test. Longer
    // keys pass too: "$$ChatTownSaved2" would satisfy "$$ChatTownSaved". An empty list gives
    // false.
    for (const std::string& text : texts)
        if (text.rfind(prefix, 0) == 0)
            return true;
    return false;
}
} // namespace

class GameGossipTest : public worldtest::StarterWorldTest
{
};

TEST_F(GameGossipTest, EveryWorldEventOfTheTownHasALineATownCharacterTells)
{
    GossipWorld w;
    ASSERT_TRUE(w.started);
    // Without a living town character there is no one to speak, and each event below would fail
    // for a reason that has nothing to do with its line.
    ASSERT_GT(w.server.game->CountLivingTownNpcs(), 0);
    const char* const events[] = {
        "RescuedMe",      "RescuedNpc",      "BossKilled",          "ScoutKilled",   "HunterKilled",
        "TownAttackRepelled", "ThiefKilled", "RescueNpcDied",       "DeliveryNpcDied", "EscortNpcDied",
        "RenegadeKilled", "UniqueMonsterKilled", "CuredMePoison",   "CuredMePetrify", "NewRecruit",
        "RecruitingMe",   "FreeRecruit",     "NpcRenegade",         "GoodItemForSale", "FoundUniqueItem",
    };
    for (const char* event : events)
    {
        w.server.game->SendNpcMessage(false, event, LIFESTONE_TEXT_PARAMS("%s %s", "Wolf", "Hill"), 0, w.player,
                                      nullptr, nullptr, nullptr);
        // Taken anew for each event, so a text left by the one before cannot satisfy this one.
        const std::vector<std::string> chats = w.TakeChats();
        EXPECT_TRUE(AnyStartsWith(chats, std::string("$$Chat") + event)) << event;
    }
}

// The events that covenants, members and the world's levels send: a town character (as every
// recruit once was) has a line for each, one that can be stored, and member worlds have theirs.
TEST_F(GameGossipTest, EveryEventTheWorldSendsHasALineItsSpeakerCanSay)
{
    GossipWorld w;
    ASSERT_TRUE(w.started);
    Game& game = *w.server.game;
    // Drawn at random, so each name in townEvents has to have a line with whichever town character
    // comes up.
    Actor* speaker = game.GetRandomLivingTownNpc();
    ASSERT_NE(speaker, nullptr);
    const auto says = [](const auto& lines, const char* event)
    {
        // The first line that matches decides: with a chance or time limit of zero the answer is
        // false, even if a later line would do. Null entries are skipped. The generic parameter
        // lets the same check serve an actor's chatNames and an archetype's NpcChats.
        for (const NpcChat* line : lines)
            if (line && line->Matches(event, false, StringHashNoCase(event), 1, 0))
                return line->DynamicChance > 0.0f && line->DynamicTimeLimit > 0.0f;
        return false;
    };
    const char* const townEvents[] = {
        "NpcKilledByNormalMonster",   "NpcKilledByUniqueMonster",      "TownSaved",
        "MonstersDestroyedCovenant",  "PlayerDestroyedCovenant",       "CovenantDestroyedCovenant",
        "StartedWarUs",               "StartedWarThem",                "StartedWarOtherLikeNeither",
        "StartedWarOtherLikeBoth",    "StartedPeaceUs",                "StartedPeaceOtherLikeOne",
        "StartedPeaceOtherLikeBoth",  "StartedPeaceOtherLikeNeither",  "StartedTreatyUs",
        "StartedTreatyOtherLikeOne",  "StartedTreatyOtherLikeBoth",    "StartedTreatyOtherLikeNeither",
        "CovenantDefendedRaid",       "CovenantDefendedPlayerRaid",    "PlayerDefendedRaid",
        "NpcTurnedZombie",            "HateMonster",                   "FearMonster",
        "BragKillNormalMonster",      "BragKillUniqueMonster",         "RanAway",
        "SpecialLevel",               "NpcBanished",                   "NpcWentInsane",
    };
    for (const char* event : townEvents)
    {
        EXPECT_TRUE(says(speaker->chatNames, event)) << event;
        std::string text;
        // The check above proves that a usable line exists; this one proves that the game picks it
        // for this speaker and listener and fills in a text.
        const NpcChat* line = game.PickNpcChatLine(speaker, w.player, false, event, StringHashNoCase(event), text);
        // ASSERT, because the next check reads through the pointer.
        ASSERT_NE(line, nullptr) << event;
        EXPECT_EQ(line->DialogType, event);
        EXPECT_EQ(text.rfind("$$Chat", 0), 0u) << event << ": " << text;
    }
    const MonsterArchetype* planet = g_gameData->FindMonsterArchetype("ArchetypePlanet");
    ASSERT_NE(planet, nullptr);
    for (const char* event :
         {"PlanetDestroyedByRace", "PlanetDestroyedByNormalMonster", "PlanetDestroyedByUniqueMonster"})
        EXPECT_TRUE(says(planet->NpcChats, event)) << event;
}

TEST_F(GameGossipTest, ADeliveryWhoseRecipientDiesFailsAndTheTownTalksOfIt)
{
    GossipWorld w;
    ASSERT_TRUE(w.started);
    Game& game = *w.server.game;
    Actor* recipient = game.GetRandomLivingTownNpc();
    ASSERT_NE(recipient, nullptr);
    QuestDefinition definition;
    auto* quest = new Quest;
    quest->questType = QuestType::Delivery;
    quest->definition = &definition;
    quest->level = 1;
    quest->target = recipient;
    game.worldQuests.push_back(quest);
    // No killer is given: the delivery fails because its recipient died, whoever caused it.
    quest->OnKill(nullptr, recipient);
    EXPECT_TRUE(quest->ended || quest->failed);
    EXPECT_TRUE(AnyStartsWith(w.TakeChats(), "$$ChatDeliveryNpcDied"));
}

// The kills and losses that end a world quest: each makes a town character store its line for the
// player who was there (or for everyone).
TEST_F(GameGossipTest, EachQuestKillMakesTheTownTalkOfIt)
{
    GossipWorld w;
    ASSERT_TRUE(w.started);
    Game& game = *w.server.game;
    Actor* victim = game.GetRandomLivingTownNpc();
    ASSERT_NE(victim, nullptr);
    struct Case
    {
        int type;
        const char* event;
        int rarity; // of the victim
    };
    // Each row ties a quest type to the event its kill must raise. The spotted unique monster is
    // the one row whose victim needs a rarity above zero.
    const Case cases[] = {
        {QuestType::Boss, "BossKilled", 0},
        {QuestType::UniqueMonsterSpotted, "UniqueMonsterKilled", 5},
        {QuestType::MonsterScout, "ScoutKilled", 0},
        {QuestType::MonsterHunter, "HunterKilled", 0},
        {QuestType::Renegade, "RenegadeKilled", 0},
        {QuestType::Thief, "ThiefKilled", 0},
        {QuestType::Delivery, "DeliveryNpcDied", 0},
        {QuestType::RescueNpc, "RescueNpcDied", 0},
        {QuestType::Escort, "EscortNpcDied", 0},
        {QuestType::TownAttack, "TownAttackRepelled", 0},
    };
    // OnKill is called directly and nobody is really killed, so one actor can be the victim in all
    // the cases; its rarity is kept here to be put back at the end.
    const int rarity = victim->rarity;
    for (const Case& c : cases)
    {
        QuestDefinition definition;
        auto* quest = new Quest;
        quest->questType = c.type;
        quest->definition = &definition;
        quest->level = 1;
        quest->target = victim;
        // Taken before push_back, so it equals the slot the quest is about to get: with 4 quests
        // in the list, index 4 and slot 4.
        quest->index = int(game.worldQuests.size());
        game.worldQuests.push_back(quest);
        victim->rarity = c.rarity;
        // The result is dropped on purpose: this expires older texts, so what is found after
        // OnKill comes from this kill.
        w.TakeChats();
        quest->OnKill(w.player, victim);
        EXPECT_TRUE(AnyStartsWith(w.TakeChats(), std::string("$$Chat") + c.event)) << c.event;
        // The quest may have left the list; the next case gets a slot of its own.
        for (Quest*& slot : game.worldQuests)
            if (slot == quest)
            {
                // Done inside the loop because the quest points at a definition that lives for one
                // pass only. The slot is set to null, not erased, so the indexes of the other
                // quests still match their places. A quest no longer in the list is merely
                // compared, never read.
                slot->Cleanup();
                delete slot;
                slot = nullptr;
            }
    }
    victim->rarity = rarity;
}
