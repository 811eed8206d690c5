/*
 * Follows short-lived lines of town characters from event to speech: SendNpcMessage and
 * StoreNpcChat fill game.npcChats, UpdateNpcChats runs their time down and PickNpcChatLine hands
 * one out as text. The tests share ChatWorld, with one listening player and two town characters
 * that have the same archetype and chat entries. A first talk tells the introduction, so a test
 * about stored lines lets the pair meet beforehand. Freed records are reused, which is why the
 * size of the list is checked as well as its content.
 */
#include "server/ServerTestSupport.h"

#include "content/Database.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/NpcChat.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using servertest::ScopedServer;

namespace
{
// The level and reputation ranges are wide open and ChanceEachChat is 1, so the outcome rests on
// DialogType and on the Dynamic fields. ChatSaved can be stored for 60, ChatNever has a
// DynamicChance of 0, and ChatHello is the ordinary line told when nothing is stored.
const char* const kChats = R"(
ChatSaved
{
	Type NpcChat
	DialogType TownSaved
	MinLevel 0
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	DynamicChance 1
	DynamicTimeLimit 60
	Dynamic 1
	ChatText "$$ChatThanks$$"
}
ChatNever
{
	Type NpcChat
	DialogType PlayerDeath
	MinLevel 0
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	DynamicChance 0
	DynamicTimeLimit 60
	ChatText ChatMourn
}
ChatHello
{
	Type NpcChat
	DialogType Normal
	MinLevel 0
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	ChatText ChatHi
}
)";

struct ChatWorld
{
    ChatWorld() : random(3)
    {
        server.game->CreateLevelStates(1);
        archetype.IntroText = "$$IntroVillager$$";
        for (const char* name : {"ChatSaved", "ChatNever", "ChatHello"})
        {
            auto chat = std::make_unique<NpcChat>();
            chat->SetEntryByName(name);
            chats.push_back(std::move(chat));
        }
        listener = new Player;
        listener->name = "Ann";
        server.game->AddEntity(listener, 0, false);
        // Index 0 is Bo and index 1 is Cy, in townNpcs as in npcs. Both are Stewards, so the type
        // alone does not tell them apart and the tests pass the actor as well.
        for (int i = 0; i < 2; ++i)
        {
            auto* npc = new Actor;
            npc->archetype = &archetype;
            npc->npcType = NpcType::Steward;
            npc->name = i == 0 ? "Bo" : "Cy";
            // The actors get bare pointers; the entries stay owned by chats.
            for (const auto& chat : chats)
                npc->chatNames.push_back(chat.get());
            server.game->AddEntity(npc, 0, false);
            server.game->townNpcs[std::size_t(i)] = npc;
            npcs.push_back(npc);
        }
    }

    ScopedServer server{kChats};
    ScopedRandom random;
    MonsterArchetype archetype;
    std::vector<std::unique_ptr<NpcChat>> chats;
    Player* listener = nullptr;
    std::vector<Actor*> npcs;
};
} // namespace

TEST(GameNpcChatTest, AnEventForEveryoneIsStoredOncePerMatchingTownCharacter)
{
    ChatWorld w;
    Game& game = *w.server.game;
    // The event is spelled in lower case while the entry says TownSaved, so the match ignores
    // case. Type 0 means no type filter, so both Stewards store a line.
    game.SendNpcMessage(false, "townsaved", "~<x@@>~", 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(game.npcChats.size(), 2u);
    // The parameters go in before the closing $$ of the entry's text.
    EXPECT_EQ(game.npcChats[0].text, "$$ChatThanks~<x@@>~$$");
    EXPECT_EQ(game.npcChats[0].speaker.Get(), w.npcs[0]);
    EXPECT_EQ(game.npcChats[1].speaker.Get(), w.npcs[1]);
    EXPECT_EQ(game.npcChats[0].speakerType, int(NpcType::Steward));
    EXPECT_FLOAT_EQ(game.npcChats[0].timeLeft, 60.0f);

    // A type filter that no town character has stores nothing; a chance of 0 is never stored.
    game.SendNpcMessage(false, "TownSaved", "", NpcType::Tutor, nullptr, nullptr, nullptr, nullptr);
    game.SendNpcMessage(false, "PlayerDeath", "", 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(game.npcChats.size(), 2u);
}

TEST(GameNpcChatTest, TheLineWithMoreTimeLeftIsToldFirstAndTheOtherStays)
{
    ChatWorld w;
    Game& game = *w.server.game;
    Actor* bo = w.npcs[0];
    w.listener->Meet(bo);
    game.StoreNpcChat(NpcType::Steward, "$$Short$$", 10.0f, w.listener, nullptr, bo);
    game.StoreNpcChat(NpcType::Steward, "$$Long$$", 30.0f, w.listener, nullptr, bo);
    std::string text;
    // A stored line comes back in text with a null return, and telling it uses it up: with 30 and
    // 10 left, Long goes first, then Short, and the third call returns the ChatHello entry.
    EXPECT_EQ(game.PickNpcChatLine(bo, w.listener, true, "", 0, text), nullptr);
    EXPECT_EQ(text, "$$Long$$");
    game.PickNpcChatLine(bo, w.listener, true, "", 0, text);
    EXPECT_EQ(text, "$$Short$$");
    // Nothing stored any more: an ordinary line with the standard parameters.
    EXPECT_EQ(game.PickNpcChatLine(bo, w.listener, true, "", 0, text), w.chats[2].get());
    EXPECT_EQ(text.rfind("$$ChatHi~<Ann@@Bo@@", 0), 0u) << text;

    // Time runs out in the tick's steps; a freed record is reused before the list grows.
    game.StoreNpcChat(NpcType::Steward, "$$Soon$$", 0.1f, w.listener, nullptr, bo);
    // 0.1 less one step of 0.05 is still pending; the second step brings it to 0, which already
    // counts as run out.
    game.UpdateNpcChats(0.05f);
    EXPECT_TRUE(game.HasPendingNpcChat(w.listener, nullptr, NpcType::Steward, bo));
    game.UpdateNpcChats(0.05f);
    EXPECT_FALSE(game.HasPendingNpcChat(w.listener, nullptr, NpcType::Steward, bo));
    game.StoreNpcChat(NpcType::Steward, "$$Again$$", 5.0f, w.listener, nullptr, bo);
    // Short and Long made two records and both were told, so Soon and Again fit into the freed
    // ones.
    EXPECT_EQ(game.npcChats.size(), 2u);
}

TEST(GameNpcChatTest, ALineWhoseSpeakerIsGoneIsNeverToldAndItsSlotIsReused)
{
    ChatWorld w;
    Game& game = *w.server.game;
    Actor* bo = w.npcs[0];
    game.StoreNpcChat(NpcType::Steward, "$$Orphan$$", 30.0f, w.listener, nullptr, bo);
    // RemoveEntity takes the actor out of the game but leaves the object to the caller, hence the
    // delete.
    game.RemoveEntity(bo);
    delete bo;
    EXPECT_FALSE(game.npcChats[0].IsLive());
    // The dead speaker's pointer now reads as null, yet asking with a null speaker must not match
    // that record.
    EXPECT_FALSE(game.HasPendingNpcChat(w.listener, nullptr, NpcType::Steward, nullptr));
    game.StoreNpcChat(NpcType::Steward, "$$Fresh$$", 30.0f, w.listener, nullptr, w.npcs[1]);
    EXPECT_EQ(game.npcChats.size(), 1u);

    game.CancelNpcChatsOf(w.npcs[1]);
    EXPECT_FALSE(game.HasPendingNpcChat(w.listener, nullptr, NpcType::Steward, w.npcs[1]));
}

TEST(GameNpcChatTest, TheFirstTalkTellsTheIntroductionAndAHeldSpeakerSaysNothing)
{
    ChatWorld w;
    Game& game = *w.server.game;
    Actor* cy = w.npcs[1];
    std::string text;
    EXPECT_EQ(game.PickNpcChatLine(cy, w.listener, true, "", 0, text), nullptr);
    EXPECT_EQ(text.rfind("$$IntroVillager~<Ann@@Cy@@", 0), 0u) << text;
    EXPECT_TRUE(w.listener->HasMet(cy));
    EXPECT_EQ(game.PickNpcChatLine(cy, w.listener, true, "", 0, text), w.chats[2].get());

    game.StoreNpcChat(NpcType::Steward, "$$Held$$", 30.0f, w.listener, nullptr, cy);
    cy->questControlled = true;
    // A null return alone does not mean silence, since introductions and stored lines return null
    // too; the empty text tells the difference.
    EXPECT_EQ(game.PickNpcChatLine(cy, w.listener, true, "", 0, text), nullptr);
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(game.HasPendingNpcChat(w.listener, nullptr, NpcType::Steward, cy)); // kept for later
}
