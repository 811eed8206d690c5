/*
 * Checks which connections receive a game message and what its text looks like on arrival. The
 * tests send through Game to the two client records of Connections, one playing and one joining,
 * and compare the lines queued on each. A message travels as one command line with the type, a
 * quoted text and four numbers, so text typed by players must not contain quotes or the markers
 * used for translated text. The later tests cover that clean-up, the length limits and the routing
 * of covenant news.
 */
#include "server/ServerTestSupport.h"

#include "core/CommandSystem.h"
#include "server/commands/ServerCommands.h"
#include "server/covenants/Covenant.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using servertest::ScopedServer;

namespace
{
// A server with one playing connection (player 0) and one connection still joining.
struct Connections
{
    Connections()
    {
        player = new Player;
        player->name = "Ann";
        player->position = WorldPos2(0, 10.0f, 10.0f);
        // The player is added before the client record is filled, because the record copies its
        // entityId.
        server.game->AddEntity(player, 0, false);
        server.host.clients.resize(2);
        server.host.clients[0].playerId = player->entityId;
        server.host.clients[1].name = "joining";
    }
    std::vector<std::string> Playing() const { return server.host.clients[0].QueuedLines(); }
    std::vector<std::string> Joining() const { return server.host.clients[1].QueuedLines(); }

    ScopedServer server;
    Player* player = nullptr;
};
} // namespace

TEST(GameMessagesTest, WorldNewsIsHeldBackWhileOnlyChatIsSentAndBroadcastsReachJoiningClients)
{
    Connections c;
    Game& game = *c.server.game;
    g_gameData->SendOnlyChatMessages = true;
    EXPECT_FALSE(game.SendMsg(4, "$$News$$", true, 0, -1, -1));
    EXPECT_FALSE(game.SendMsgToPlayer("$$News$$", 4, c.player, true));
    EXPECT_TRUE(c.Playing().empty());
    EXPECT_TRUE(game.SendMsg(2, "$$LockPicked$$", false, 3, -1, -1));
    // The numbers after the text are the last four arguments in order, with the bool written as 0
    // or 1.
    EXPECT_EQ(c.Playing(), std::vector<std::string>{"msg 2 \"$$LockPicked$$\" 0 3 -1 -1"});
    EXPECT_TRUE(c.Joining().empty());

    // Type 8 goes out to both connections even now: it is the joining one's first line and the
    // playing one's second.
    EXPECT_TRUE(game.SendMsg(8, "hello", true, 0, -1, -1));
    EXPECT_EQ(c.Joining(), std::vector<std::string>{"msg 8 \"hello\" 1 0 -1 -1"});
    EXPECT_EQ(c.server.host.clients[1].QueuedCommands().size(), 1u);
    EXPECT_EQ(c.Playing().size(), 2u);

    // Distance 0 reaches only the always-player.
    c.server.host.clients[0].commands.Clear();
    // The player stands exactly on the centre, so a range of 0 leaves out even someone at distance
    // 0.
    game.SendToPlayersInRange("near", c.player->position, 0.0f, nullptr);
    EXPECT_TRUE(c.Playing().empty());
    game.SendToPlayersInRange("near", c.player->position, 0.0f, c.player);
    EXPECT_EQ(c.Playing(), std::vector<std::string>{"near"});
}

TEST(GameMessagesTest, ChatStaysOneHarmlessFieldWhateverThePlayerTypes)
{
    Connections c;
    CommandSystem commands;
    CommandSystem* saved = g_commandSystem;
    // RegisterClientRequests takes no argument, so the local command system must already be the
    // global one for the chat command to be found in it.
    g_commandSystem = &commands;
    RegisterClientRequests();
    c.player->name = "Ann\"$$Boss$$";
    ServerClient& sender = c.server.host.clients[0];
    // The typed text holds an escaped quote followed by numbers shaped like the end of a message
    // line. If that quote survived, it would close the text field early and the numbers behind it
    // would be read as fields.
    ASSERT_TRUE(commands.Execute("chat \"say \\\" 1 0 -1 -1 $$Hacked~<x@@>~$$\"", CommandSource::ClientLine, &sender,
                                 c.player));
    ASSERT_EQ(c.Joining().size(), 1u);
    const std::string line = c.Joining()[0];
    // Exactly two quotes: the field's own.
    EXPECT_EQ(std::count(line.begin(), line.end(), '"'), 2) << line;
    EXPECT_EQ(line.find("$$"), std::string::npos) << line;
    EXPECT_EQ(line.find("~<"), std::string::npos) << line;
    // In the name the quote becomes an apostrophe and both $$ markers go, which turns Ann"$$Boss$$
    // into Ann'Boss.
    EXPECT_EQ(line.rfind("msg 8 \"Ann'Boss: ", 0), 0u) << line;
    EXPECT_NE(line.find("\" 1 0 -1 -1"), std::string::npos) << line;

    std::string name;
    CommandArguments arguments;
    CommandSystem::Tokenize(line, name, arguments, false);
    ASSERT_EQ(arguments.size(), 6u) << line; // the type, the text and the four numbers
    EXPECT_EQ(arguments[2], "1");

    // An empty chat sends nothing.
    c.server.host.clients[1].commands.Clear();
    c.server.game->BroadcastChat({""}, &sender);
    EXPECT_TRUE(c.Joining().empty());
    g_commandSystem = saved;
}

// Chat names the speaker as the host named its connection: a second "Bob" speaks as "Bob2", the host's
// own player (its lines come without a record) by its record's name, and a player with no record by
// its character.
TEST(GameMessagesTest, ChatNamesTheSpeakerByItsConnection)
{
    Connections c;
    ServerHost& host = c.server.host;
    c.player->name = "Bob";
    // The first connection takes Bob before the second one asks for it, so the second request
    // yields Bob2.
    host.clients[0].name = host.MakeUniqueName("Bob");
    auto* second = new Player;
    second->name = "Bob";
    c.server.game->AddEntity(second, 0, false);
    host.clients.emplace_back();
    host.clients.back().playerId = second->entityId;
    host.clients.back().name = host.MakeUniqueName("Bob");
    ASSERT_EQ(host.clients.back().name, "Bob2");
    struct Case
    {
        ServerClient* sender;
        int localPlayer;
        const char* speaker;
    };
    auto* stranger = new Player;
    stranger->name = "Cid";
    c.server.game->AddEntity(stranger, 0, false);
    // The cases hold the address of the last client record, so no client may be added from here
    // on: growing the vector could move the record.
    for (const Case& k : {Case{&host.clients.back(), -1, "Bob2"}, Case{nullptr, second->entityId, "Bob2"},
                          Case{nullptr, c.player->entityId, "Bob"}, Case{nullptr, stranger->entityId, "Cid"}})
    {
        host.clients[1].commands.Clear();
        host.localPlayerId = k.localPlayer;
        c.server.game->BroadcastChat({"hi"}, k.sender);
        EXPECT_EQ(c.Joining(), std::vector<std::string>{"msg 8 \"" + std::string(k.speaker) + ": hi\" 1 0 -1 -1"});
    }
}

TEST(GameMessagesTest, SanitizingTakesOutMarkersThatFormAnew)
{
    // Taking out ~< leaves a$$b, which holds a new marker, so one pass is not enough; removing
    // that one too gives ab.
    EXPECT_EQ(Game::SanitizePlayerText("a$~<$b"), "ab");
    EXPECT_EQ(Game::SanitizePlayerText("line\nbreak\"q"), "line break'q");
    EXPECT_EQ(Game::SanitizePlayerText("##1## @@ >~"), "1  ");
    // Each ~< removed from the middle brings the next ~ and < together, so the markers come out
    // one inside the other, 3000 deep.
    EXPECT_EQ(Game::SanitizePlayerText(std::string(3000, '~') + std::string(3000, '<') + "x"), "x");
    // Three signs hold one marker and a single $ that may stay.
    EXPECT_EQ(Game::SanitizePlayerText("a$$$b"), "a$b");

    // Every text of up to five marker characters (and a letter) comes out without a marker in it.
    const std::string alphabet = "$~<>@#a";
    const char* markers[] = {"$$", "~<", ">~", "@@", "##"};
    std::vector<std::string> texts = {""};
    // Each round appends the seven characters to the texts of the round before, giving 7, 49, 343,
    // 2401 and 16807 texts, 19607 in all.
    for (int length = 1; length <= 5; ++length)
    {
        std::vector<std::string> longer;
        for (const std::string& text : texts)
            for (char c : alphabet)
                longer.push_back(text + c);
        for (const std::string& text : longer)
        {
            const std::string safe = Game::SanitizePlayerText(text);
            for (const char* marker : markers)
                ASSERT_EQ(safe.find(marker), std::string::npos) << text << " -> " << safe;
        }
        texts.swap(longer);
    }
}

TEST(GameMessagesTest, NamesAndChatLinesAreCutBeforeTheyAreSanitized)
{
    EXPECT_EQ(Game::SanitizePlayerName(std::string(40, 'x')), std::string(kMaxPlayerNameLength, 'x'));
    // Only a space is left once the markers are gone, and a blank name falls back to Player.
    EXPECT_EQ(Game::SanitizePlayerName("$$ $$"), "Player");
    // The markers past the cut never reach the sanitiser: the name keeps what was before them.
    EXPECT_EQ(Game::SanitizePlayerName(std::string(kMaxPlayerNameLength - 1, 'b') + "$$$$"),
              std::string(kMaxPlayerNameLength - 1, 'b') + "$");

    Connections c;
    ServerClient& sender = c.server.host.clients[0];
    c.server.game->BroadcastChat({std::string(kMaxChatTextLength * 4, 'z')}, &sender);
    ASSERT_EQ(c.Joining().size(), 1u);
    // The limit applies to the typed text alone; the speaker's name and the colon come on top of
    // it.
    EXPECT_EQ(c.Joining()[0], "msg 8 \"Ann: " + std::string(kMaxChatTextLength, 'z') + "\" 1 0 -1 -1");
}

TEST(GameMessagesTest, CovenantNewsFollowsHowThePlayersCovenantStandsToIt)
{
    Connections c;
    Game& game = *c.server.game;
    auto* own = new PlayerCovenant;
    auto* stranger = new Covenant;
    game.AddCovenant(own);
    game.AddCovenant(stranger);
    c.player->covenantIndex = own->index;

    EXPECT_FALSE(game.SendCovenantMsg(stranger, 9, "$$Far$$", 0, true)); // never met
    EXPECT_TRUE(game.SendCovenantMsg(own, 9, "$$Home$$", 0, true));
    EXPECT_TRUE(game.SendCovenantMsg(own, 0, "$$Mine$$", 0, false));
    EXPECT_TRUE(game.SendCovenantMsg(stranger, 1, "$$Theirs$$", 2, false));
    // The third number is the covenant's index, 0 for the player's own and 1 for the stranger. The
    // type sent is not the one passed in: from the own covenant 9 goes out as 4 and 0 as 2, and
    // from the stranger 1 goes out as 4.
    EXPECT_EQ(c.Playing(), (std::vector<std::string>{"msg 4 \"$$Home$$\" 1 0 0 -1", "msg 2 \"$$Mine$$\" 0 0 0 -1",
                                                     "msg 4 \"$$Theirs$$\" 0 2 1 -1"}));
}
