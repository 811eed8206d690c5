/*
 * Changes relations between covenants through Game and checks the stored states on both sides
 * together with the texts the player receives. Diplomacy sets up four covenants and one client,
 * and its Lines() and Keys() return only what was queued since the last call. Tests therefore call
 * Keys() once to discard old texts, act, and call it again to read the result. States written with
 * SetRelationState go straight into one covenant, while SetCovenantRelation applies the game's
 * rules, such as treaties, raids and announcements. The last test builds its own server, as it
 * needs two player covenants.
 */
#include "server/ServerTestSupport.h"

#include "core/TextKeys.h"
#include "gamedata/GameEnums.h"
#include "server/covenants/Covenant.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using servertest::ScopedServer;

namespace
{
// Covenants 0 (the player's), A, B and C; the player's covenant has met them all.
struct Diplomacy
{
    // The order counts: covenants get their index when added, the player then takes the index of
    // the first one, and the client can only be tied to the player once AddEntity has given it an
    // entityId. The final Lines() call discards the texts about the meetings.
    Diplomacy()
    {
        for (Covenant*& c : all)
        {
            c = new Covenant;
            game.AddCovenant(c);
        }
        auto* player = new Player;
        player->covenantIndex = own()->index;
        game.AddEntity(player, 0, false);
        server.host.clients.emplace_back();
        server.host.clients.back().playerId = player->entityId;
        for (Covenant* c : all)
            game.MeetCovenants(own(), c);
        Lines();
    }
    Covenant* own() const { return all[0]; }
    // The lines sent since the last call.
    std::vector<std::string> Lines()
    {
        // The queue keeps its old lines, so seen marks how far it has been read: with seen at 3
        // and 5 lines queued, the last two are returned. The std::min covers a queue that has
        // become shorter, where the start would otherwise lie past the end.
        const std::vector<std::string> all = server.host.clients.back().QueuedLines();
        std::vector<std::string> fresh(all.begin() + std::ptrdiff_t(std::min(seen, all.size())), all.end());
        seen = all.size();
        return fresh;
    }
    // The text keys of the msg lines sent since the last call, in order.
    std::vector<std::string> Keys() { return servertest::MsgKeys(Lines()); }

    // Must stay above game, which is initialised from it; members are set up in the order of their
    // declaration.
    ScopedServer server;
    Game& game = *server.game;
    Covenant* all[4] = {};
    std::size_t seen = 0;
};
} // namespace

TEST(GameCovenantRelationsTest, AnAllyOfTheVictimHonoursItsTreaty)
{
    Diplomacy d;
    Covenant* a = d.all[1];
    Covenant* b = d.all[2];
    Covenant* c = d.all[3];
    // Arranged silently, with true as the fourth argument, so the treaty itself adds no
    // announcement.
    d.game.SetCovenantRelation(c->index, b->index, CovenantTreaty::Alliance, true, nullptr);
    d.Keys();
    d.game.SetCovenantRelation(a->index, b->index, CovenantTreaty::War, false, nullptr);
    const std::vector<std::string> keys = d.Keys();
    // The declaration has to come first and the ally's reaction after it. Further texts may
    // follow, hence the lower bound.
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys[0], "XDeclaresWarOnY");
    EXPECT_EQ(keys[1], "DeclareWarHonorTreaty");
    EXPECT_EQ(a->GetRelationState(b->index), int(CovenantTreaty::War));
    EXPECT_EQ(b->GetRelationState(a->index), int(CovenantTreaty::War));
    EXPECT_EQ(c->GetRelationState(a->index), int(CovenantTreaty::War));
    EXPECT_EQ(a->GetRelationState(c->index), int(CovenantTreaty::War));
    EXPECT_EQ(c->GetRelationState(b->index), int(CovenantTreaty::Alliance));

    // The two are already at war, so the repeated call changes nothing and must not announce the
    // war again.
    d.game.SetCovenantRelation(a->index, b->index, CovenantTreaty::War, false, nullptr); // again
    EXPECT_TRUE(d.Keys().empty());
}

TEST(GameCovenantRelationsTest, TheAnnouncementsFollowTheOldStates)
{
    Diplomacy d;
    Covenant* a = d.all[1];
    Covenant* b = d.all[2];
    Game& game = d.game;
    // The old state can decide the text: Peace is announced as a cancelled treaty after Alliance,
    // as a declaration of peace after War, and not at all after Unknown.
    const struct
    {
        int before;
        int state;
        const char* key; // "" for none
    } cases[] = {
        {CovenantTreaty::Ceasefire, CovenantTreaty::War, "XAndYHaveEndedCeasefire"},
        {CovenantTreaty::Alliance, CovenantTreaty::Peace, "XCancelledTreatyWithY"},
        {CovenantTreaty::War, CovenantTreaty::Peace, "XAndYDeclarePeace"},
        {CovenantTreaty::Unknown, CovenantTreaty::Peace, ""},
        {CovenantTreaty::Peace, CovenantTreaty::Ceasefire, "XAndYHaveSignedCeasefire"},
        {CovenantTreaty::Peace, CovenantTreaty::NonAggressionPact, "XAndYHaveSignedZTreaty"},
        {CovenantTreaty::Peace, CovenantTreaty::Alliance, "XAndYHaveForgedAnAlliance"},
    };
    for (const auto& c : cases)
    {
        // Writes the old state into both covenants directly, which skips the rules and lets every
        // row start from its own state, whatever the row before has left.
        a->SetRelationState(b->index, c.before);
        b->SetRelationState(a->index, c.before);
        d.Keys();
        game.SetCovenantRelation(a->index, b->index, c.state, false, nullptr);
        const std::vector<std::string> keys = d.Keys();
        if (*c.key)
        {
            ASSERT_FALSE(keys.empty()) << c.key;
            EXPECT_EQ(keys[0], c.key);
        }
        else
            EXPECT_TRUE(keys.empty()) << c.state;
        // Only a's call was made, so this shows that the other side is updated as well.
        EXPECT_EQ(b->GetRelationState(a->index), c.state);
        // Silent: the state changes, no text.
        a->SetRelationState(b->index, c.before);
        // Without going back to the old state, the silent call would be a mere repeat, which sends
        // no text anyway, and the check would prove nothing.
        b->SetRelationState(a->index, c.before);
        game.SetCovenantRelation(a->index, b->index, c.state, true, nullptr);
        EXPECT_TRUE(d.Keys().empty());
    }
    // Nothing for eliminated, missing or identical covenants.
    b->eliminated = true;
    game.SetCovenantRelation(a->index, b->index, CovenantTreaty::War, false, nullptr);
    EXPECT_NE(a->GetRelationState(b->index), int(CovenantTreaty::War));
    game.SetCovenantRelation(a->index, a->index, CovenantTreaty::War, false, nullptr);
    // Only four covenants were added, so no covenant has index 31 and the call must end without
    // effect.
    game.SetCovenantRelation(a->index, 31, CovenantTreaty::War, false, nullptr);
    EXPECT_TRUE(d.Keys().empty());
}

TEST(GameCovenantRelationsTest, RaidsStartAndStop)
{
    Diplomacy d;
    Covenant* a = d.all[1];
    Covenant* b = d.all[2];
    Game& game = d.game;
    // Set before the war is declared, because SetCovenantRelation looks at the raid target to
    // choose between War and Raid.
    a->raidTarget = b->index;
    game.SetCovenantRelation(a->index, b->index, CovenantTreaty::War, false, nullptr);
    EXPECT_EQ(a->GetRelationState(b->index), int(CovenantTreaty::Raid)); // a raider's war is the raid
    EXPECT_TRUE(d.Keys().empty());
    // Stopping a raid does not bring peace: the target is cleared, the text is sent, and the
    // relation goes from Raid to War.
    game.StopRaid(a->index, b->index);
    EXPECT_EQ(a->raidTarget, -1);
    EXPECT_EQ(d.Keys(), std::vector<std::string>{"XHasStoppedRaidingY"});
    EXPECT_EQ(a->GetRelationState(b->index), int(CovenantTreaty::War));

    // The raid target goes even when the target is gone.
    a->raidTarget = b->index;
    b->eliminated = true;
    game.StopRaid(a->index, b->index);
    EXPECT_EQ(a->raidTarget, -1);
    a->raidTarget = 7;
    // There is no covenant 30, and the stored target is 7, yet the target is still cleared.
    // Otherwise a raider could stay bound to a covenant that cannot be found.
    game.StopRaid(a->index, 30);
    EXPECT_EQ(a->raidTarget, -1);
}

TEST(GameCovenantRelationsTest, ANameChosenByAPlayerCannotSplitTheLine)
{
    Diplomacy d;
    // The name holds the characters that structure a message: the quote and newline that would end
    // the text or the line, and the marks around keys and arguments.
    d.all[1]->name = "Evil\" 5 5\n~<$$Boss$$>~@@";
    d.game.SetCovenantRelation(d.all[1]->index, d.all[2]->index, CovenantTreaty::War, false, nullptr);
    const std::vector<std::string> lines = d.Lines();
    ASSERT_FALSE(lines.empty());
    const std::string& line = lines[0];
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find("$$Boss$$"), std::string::npos);
    // Two quotes are the pair around the message text itself, so the one in the name is gone.
    EXPECT_EQ(std::count(line.begin(), line.end(), '"'), 2);
}

TEST(GameCovenantRelationsTest, TradeRoutesAndLifestoneWarnings)
{
    Diplomacy d;
    Covenant* a = d.all[1];
    Covenant* b = d.all[2];
    Game& game = d.game;
    game.SetCovenantTradeRoute(a, b, 0, false); // none to end
    EXPECT_TRUE(d.Keys().empty());
    game.SetCovenantTradeRoute(a, b, 2, false);
    EXPECT_EQ(d.Keys(), std::vector<std::string>{"XAndYStartZTradeRoute"});
    game.SetCovenantTradeRoute(a, b, 2, false); // the same size
    EXPECT_TRUE(d.Keys().empty());
    // The war is silent, but the route must still be removed on both sides. It also gives the
    // reset at the end of this test a state to undo.
    game.SetCovenantRelation(a->index, b->index, CovenantTreaty::War, true, nullptr); // war ends the route
    EXPECT_EQ(a->GetTradeRoute(b->index), 0);
    EXPECT_EQ(b->GetTradeRoute(a->index), 0);

    // A lower ratio means a more urgent warning. The rows fix one value in each band, not the
    // exact limits between them.
    const struct
    {
        float ratio;
        const char* key;
    } cases[] = {{0.1f, "CovenantsLifestoneInDanger"}, {0.25f, "CovenantsLifestoneIsThreatened"}, {0.5f, ""}};
    for (const auto& c : cases)
    {
        // Discards texts from earlier steps, so that the exact comparison sees this warning alone.
        d.Keys();
        game.AnnounceLifestoneDanger(a->index, c.ratio);
        const std::vector<std::string> keys = d.Keys();
        if (*c.key)
            EXPECT_EQ(keys, std::vector<std::string>{c.key}) << c.ratio;
        else
            EXPECT_TRUE(keys.empty()) << c.ratio;
    }

    game.ResetRelationsOfDestroyedCovenant(a->index);
    EXPECT_EQ(b->GetRelationState(a->index), int(CovenantTreaty::Peace));
}

TEST(GameCovenantRelationsTest, PlayerCovenantsAllyAndWhoMetOneIsAtPeaceWithAll)
{
    ScopedServer server;
    Game& game = *server.game;
    Covenant* own[2] = {new Covenant, new Covenant};
    for (Covenant* c : own)
    {
        game.AddCovenant(c);
        auto* player = new Player;
        player->covenantIndex = c->index;
        game.AddEntity(player, 0, false);
    }
    auto* met = new Covenant;
    auto* stranger = new Covenant;
    game.AddCovenant(met);
    game.AddCovenant(stranger);
    // Puts every pair back to Unknown, so the states checked below can come only from the meeting.
    for (Covenant* a : {own[0], own[1], met, stranger})
        for (Covenant* b : {own[0], own[1], met, stranger})
            if (a != b)
                a->SetRelationState(b->index, CovenantTreaty::Unknown);

    // Only the first player covenant meets this one, yet the second gets peace with it too, and
    // the two player covenants become allies.
    game.MeetCovenants(own[0], met);
    EXPECT_EQ(own[0]->GetRelationState(own[1]->index), CovenantTreaty::Alliance);
    EXPECT_EQ(own[1]->GetRelationState(own[0]->index), CovenantTreaty::Alliance);
    EXPECT_EQ(met->GetRelationState(own[1]->index), CovenantTreaty::Peace);
    EXPECT_EQ(own[1]->GetRelationState(met->index), CovenantTreaty::Peace);
    // A covenant that met no player covenant stays unknown to them.
    EXPECT_EQ(stranger->GetRelationState(own[0]->index), CovenantTreaty::Unknown);
    EXPECT_EQ(own[1]->GetRelationState(stranger->index), CovenantTreaty::Unknown);
    // A war already declared is not undone by a later update.
    met->SetRelationState(own[1]->index, CovenantTreaty::War);
    // Runs over pairs that are already settled. If it set them to Peace again, each update would
    // end the wars of the player covenants.
    game.UpdatePlayerCovenantRelations();
    EXPECT_EQ(met->GetRelationState(own[1]->index), CovenantTreaty::War);
}
