/*
 * Checks AI diplomacy one action at a time: spying, rumours, statements, war targets, shared raids
 * and the news sent to players. Diplomats builds a game in which merchants and bandits have met
 * and adds a player's covenant on request; what the players are sent comes back as text lines that
 * the tests search. Chance is held down by a seed set before the world is made and, where an
 * outcome has to be certain, by chances and ranges changed in the game data. That data outlives a
 * single world, so each change is put back, either by the test or by an undo run in the
 * destructor.
 */
#include "gamedata/StarterGameData.h"

#include "core/EnumNames.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameEnums.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/SpawnSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/entities/Item.h"
#include "server/game/TownFolk.h"
#include "support/ScopedRandom.h"
#include "support/ScopedServerClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
const WorldPos2 kTown(0, 100.0f, 100.0f);

// Merchants and bandits who have met, and, on asking, Ann's covenant. Changes to the shared
// definitions are put back on leaving.
struct Diplomats
{
    // folk is built from game and host, so those two have to stay declared above it.
    Diplomats() : folk(game, host)
    {
        g_game = &game;
        g_serverHost = &host;
        savedFactions = g_factionSystem;
        g_factionSystem = &factions;
        // The covenants are made only once all three globals point at this world.
        merchants = Add("CovenantMerchants");
        bandits = Add("CovenantBandits");
        game.MeetCovenants(merchants, bandits);
    }
    ~Diplomats()
    {
        // The undos run in the order they were added and while every member still exists.
        for (auto& undo : undos)
            undo();
        g_factionSystem = savedFactions;
        g_serverHost = nullptr;
        g_game = nullptr;
    }
    // The same definition may be given to several covenants; the tests add a second covenant of
    // bandits that way.
    ActorCovenant* Add(const char* definition)
    {
        auto* c = new ActorCovenant;
        game.AddCovenant(c);
        c->SetDefinitionByName(definition);
        c->difficulty = 1; // relation changes as stated
        // The timer ranges come from the definition, so it has to be set by now.
        c->DeriveTimerRanges();
        return c;
    }
    Covenant* AddPlayers()
    {
        ann = folk.AddPlayer("Ann", kTown);
        return folk.AddCovenant({}, ann);
    }
    // Gives write access to the live definition and keeps a full copy for the destructor. Ask once
    // per definition in a world: a second copy would be taken after the first changes and, being
    // restored last, would bring them back.
    CovenantDefinition& Definition(const Covenant* c)
    {
        auto* d = const_cast<CovenantDefinition*>(c->GetDefinition());
        const CovenantDefinition saved = *d;
        // Pointer and copy are both captured by value, so the undo stays valid after this function
        // returns.
        undos.push_back([d, saved] { *d = saved; });
        return *d;
    }
    std::vector<std::string> Statements() const
    {
        std::vector<std::string> out;
        // rfind with position 0 tests only the start of the line, so the word further along in
        // another message does not count.
        for (const std::string& line : folk.Lines())
            if (line.rfind("diplomacyStatement ", 0) == 0)
                out.push_back(line);
        return out;
    }

    servertest::ScopedServerClasses classes;
    Game game;
    ServerHost host;
    servertest::TownFolk folk;
    FactionSystem factions;
    FactionSystem* savedFactions = nullptr;
    ActorCovenant* merchants = nullptr;
    ActorCovenant* bandits = nullptr;
    Player* ann = nullptr;
    std::vector<std::function<void()>> undos;
};

// With the first number at 0 the curve is flat: the chance is the given value whatever it is asked
// for.
LinearChance Flat(float value)
{
    return LinearChance{0.0f, value};
}
} // namespace

class ActorCovenantDiplomacyTest : public StarterGameDataTest
{
};

TEST_F(ActorCovenantDiplomacyTest, ASpyRollSucceedsByItsCurveInPercent)
{
    struct Case
    {
        float curve;
        int expected; // successes of 200
    };
    // Only chances at or beyond the ends are used, because there 200 rolls have one possible
    // result: 250 is as certain as 100, and -5 fails like 0.
    for (const Case& c : {Case{100.0f, 200}, Case{250.0f, 200}, Case{0.0f, 0}, Case{-5.0f, 0}})
    {
        ScopedRandom random(3);
        // A new world for each case, so the changed definition is put back before the next one
        // begins.
        Diplomats world;
        world.Definition(world.merchants).SabotageChance = Flat(c.curve);
        int successes = 0;
        for (int i = 0; i < 200; ++i)
            successes += world.merchants->RollSabotage(world.bandits) ? 1 : 0;
        EXPECT_EQ(successes, c.expected) << c.curve;
    }
}

TEST_F(ActorCovenantDiplomacyTest, TheFirstSpyRollThatSucceedsEndsTheSpyingEvenUnpaid)
{
    // With the influence rumour certain, its roll and its planning draw are all the spying takes.
    float after = 0.0f;
    {
        ScopedRandom random(11);
        Diplomats world;
        CovenantDefinition& d = world.Definition(world.merchants);
        // All the chances are certain, so if the spying went on after its first success it would
        // use more draws and the number read below would differ.
        d.InfluenceRumorChance = d.PositiveRumorChance = d.NegativeRumorChance = d.PropagandaChance =
            d.EspionageChance = d.SabotageChance = Flat(100.0f);
        // Without money the rumour that was rolled cannot be paid for; the checks below see
        // neither a debt nor a loss of influence.
        world.merchants->stats.Set(CovenantStat::Money, 0);
        const int influence = world.bandits->GetInfluence();
        world.merchants->TrySpyActions(world.bandits);
        EXPECT_EQ(world.merchants->stats.Get(CovenantStat::Money), 0);
        EXPECT_EQ(world.bandits->GetInfluence(), influence);
        // The next number shows how many were drawn before it: from the same seed it can be
        // expected to match only after the same count of draws.
        after = g_random->Float(0);
    }
    // The same world made again (its making may draw: the behaviour stacks arm their timers), then
    // the two draws of the spying.
    ScopedRandom random(11);
    Diplomats again;
    g_random->Float(0);
    g_random->Float(0);
    EXPECT_EQ(g_random->Float(0), after);
}

TEST_F(ActorCovenantDiplomacyTest, AnInfluenceRumourIsPaidFirstAndTakesAtMostWhatTheTargetHolds)
{
    ScopedRandom random(4);
    Diplomats world;
    world.bandits->influencePools = {40, 0, 0, 0};
    world.merchants->influencePools = {4000, 0, 0, 0};
    const auto savedChance = g_gameData->RumorChance;
    g_gameData->RumorChance = {1.0f, 1.0f, 1.0f};
    const float savedMin = g_gameData->RumorMinPercentChange;
    const float savedMax = g_gameData->RumorMaxPercentChange;
    // With both ends of the range equal the change is 10 percent whatever is drawn.
    g_gameData->RumorMinPercentChange = g_gameData->RumorMaxPercentChange = 10.0f;
    const int cost = g_gameData->GetRumorCost(0, world.bandits->GetLevel(), true);
    // At a cost of 0 the case of being one coin short would need negative money.
    ASSERT_GT(cost, 0);

    // One coin short: nothing is paid and nothing happens.
    world.merchants->stats.Set(CovenantStat::Money, cost - 1);
    g_game->StartInfluenceRumor(world.merchants, world.bandits, 0);
    EXPECT_EQ(world.merchants->stats.Get(CovenantStat::Money), cost - 1);
    EXPECT_EQ(world.bandits->GetInfluence(), 40);

    // The 5 left over show that the cost was taken exactly once.
    world.merchants->stats.Set(CovenantStat::Money, cost + 5);
    g_game->StartInfluenceRumor(world.merchants, world.bandits, 0);
    EXPECT_EQ(world.merchants->stats.Get(CovenantStat::Money), 5);
    // 10 percent of the merchants' 4000 would be 400, far above the 40 the bandits hold, so they
    // end at 0 and not below. A tenth of the bandits' own 40 would have left 36.
    EXPECT_EQ(world.bandits->GetInfluence(), 0);
    g_gameData->RumorMinPercentChange = savedMin;
    g_gameData->RumorMaxPercentChange = savedMax;
    g_gameData->RumorChance = savedChance;
}

TEST_F(ActorCovenantDiplomacyTest, ARumourAboutAnUnmetCovenantCostsNothingAndDoesNothing)
{
    ScopedRandom random(5);
    Diplomats world;
    ActorCovenant* hermits = world.Add("CovenantBandits");
    world.game.MeetCovenants(world.merchants, hermits); // the bandits never met them
    // Money enough, so that a rumour that does not happen cannot be put down to its price.
    world.merchants->stats.Set(CovenantStat::Money, 10000);
    const float before = world.bandits->GetRelation(hermits->index);
    g_game->StartRumor(world.bandits->index, world.merchants, nullptr, 0, false, hermits->index, true, false);
    // The check for a meeting has to come before the payment, or the money would be gone for
    // nothing.
    EXPECT_EQ(world.merchants->stats.Get(CovenantStat::Money), 10000);
    EXPECT_EQ(world.bandits->GetRelation(hermits->index), before);
}

TEST_F(ActorCovenantDiplomacyTest, WithTwoAiCovenantsTheWarTargetComesBackAtScoreZero)
{
    ScopedRandom random(6);
    Diplomats world;
    world.merchants->SetRelation(world.bandits->index, 50.0f);
    // Equal power: every score is 0.
    ASSERT_EQ(world.merchants->ComputePowerScore(), world.bandits->ComputePowerScore());
    EXPECT_EQ(world.merchants->GetDesiredWarTarget(false), nullptr) << "too early in the game";
    // 901 seconds, one more than fifteen minutes, take the clock past the early time in which no
    // target is named.
    world.game.elapsed = GameTime::AddSeconds(world.game.elapsed, 901.0f);
    // A best score of 0 still has to yield a target, so the search may not ask for a score above
    // 0.
    EXPECT_EQ(world.merchants->GetDesiredWarTarget(false), world.bandits);
    EXPECT_FALSE(world.merchants->SharesDesiredWarWith(world.bandits)) << "the bandits would fight the merchants";

    // A third covenant nobody has met spoils the reckoning, even after a known one.
    world.Add("CovenantBandits");
    EXPECT_EQ(world.merchants->GetDesiredWarTarget(true), nullptr);
}

TEST_F(ActorCovenantDiplomacyTest, AStatementIsNotRepeatedWithinTheSilenceAndSurvivesASave)
{
    ScopedRandom random(7);
    Diplomats world;
    Covenant* players = world.AddPlayers();
    world.game.MeetCovenants(world.merchants, players); // first contact speaks
    // The meeting has already spoken, so this call has to stay silent: one line in all.
    world.merchants->OnFirstContact(players);
    std::vector<std::string> lines = world.Statements();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("diplomacyStatement " + std::to_string(world.merchants->index) + " -1 -1 \"\" ", 0),
              0u)
        << lines[0];
    EXPECT_NE(lines[0].find("$$StatementFirstContact"), std::string::npos) << lines[0];

    const float silence = world.merchants->GetDefinition()->StatementMinRepeatTime;
    // Keeps the silence minus one second, used below, above zero.
    ASSERT_GT(silence, 1.0f);
    world.merchants->TickStatementMemory(silence - 1.0f);
    world.merchants->OnFirstContact(players); // restarts the silence
    // With a silence of 100 seconds, 99 and 99 pass here, 198 since the line was sent. The
    // covenant is still silent, because the suppressed attempt in between started the time again.
    world.merchants->TickStatementMemory(silence - 1.0f);
    world.merchants->OnFirstContact(players);
    EXPECT_EQ(world.Statements().size(), 1u);

    MessageBuffer buffer;
    world.merchants->SaveStatementMemory(buffer);
    buffer.position = 0;
    ActorCovenant loaded;
    ASSERT_TRUE(loaded.LoadStatementMemory(buffer));
    ASSERT_EQ(loaded.statementMemory.size(), 1u);
    // The memory is kept under this key, while the line that was sent carried
    // $$StatementFirstContact.
    EXPECT_EQ(loaded.statementMemory[0].key, "DiplomacyTextFirstContact");

    // A full silence without an attempt in between, so the next one is spoken again.
    world.merchants->TickStatementMemory(silence);
    world.merchants->OnFirstContact(players);
    EXPECT_EQ(world.Statements().size(), 2u);
}

TEST_F(ActorCovenantDiplomacyTest, AStatementMemoryLongerThanItsDataIsRefused)
{
    MessageBuffer buffer;
    // Claims three entries, but the data ends within or just after the first.
    buffer.WriteInt(3);
    buffer.WriteString("DiplomacyTextInsult");
    buffer.position = 0;
    ActorCovenant covenant;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(covenant.LoadStatementMemory(buffer));
    // Ends the capture so that the expected error stays out of the test output; its text is not
    // checked.
    testing::internal::GetCapturedStderr();
    // A refused load leaves no half-read entries behind.
    EXPECT_TRUE(covenant.statementMemory.empty());
}

TEST_F(ActorCovenantDiplomacyTest, QuestJealousyFollowsTheRelationTowardTheHelpedCovenant)
{
    struct Case
    {
        float relation;
        // Names a field of the definition and not a number, so the table stays right when the game
        // data is changed.
        float CovenantDefinition::*expected;
    };
    for (const Case& c : {Case{50.0f, &CovenantDefinition::QuestJealousyNeutral},
                          Case{100.0f, &CovenantDefinition::QuestJealousyFriend},
                          Case{0.0f, &CovenantDefinition::QuestJealousyEnemy}})
    {
        ScopedRandom random(8);
        Diplomats world;
        world.merchants->SetRelation(world.bandits->index, c.relation);
        Player* solver = world.folk.AddPlayer("Sol", kTown);
        world.merchants->OnQuestRewardJealousy(solver, world.bandits);
        const float j = world.merchants->GetDefinition()->*c.expected;
        // The relation stays between 0 and 100, so the expected value is cut the same way: from 0
        // a change of -3 leaves 0, from 100 a change of +3 leaves 100.
        EXPECT_NEAR(world.merchants->GetRelation(world.bandits->index), std::clamp(c.relation + j, 0.0f, 100.0f),
                    1e-4f)
            << c.relation;
    }
}

TEST_F(ActorCovenantDiplomacyTest, RelationCausesComeOnlyFromAiCovenants)
{
    ScopedRandom random(9);
    Diplomats world;
    Covenant* players = world.AddPlayers();
    std::string expected = "RelationCauses";
    // A fresh covenant has no causes yet, so each one prints as 0 with six decimals.
    for (int i = 0; i < ActorCovenant::kRelationCauses; ++i)
        expected += " 0.000000";
    EXPECT_EQ(world.game.FormatRelationCauses(world.merchants->index), expected);
    EXPECT_EQ(world.game.FormatRelationCauses(players->index), "");
    EXPECT_EQ(world.game.FormatRelationCauses(-1), "");
    // An index that names no covenant gives an empty text, whether below the range or past it.
    EXPECT_EQ(world.game.FormatRelationCauses(32), "");
}

TEST_F(ActorCovenantDiplomacyTest, ACertainComplimentPleasesTheListenerTowardTheSpeaker)
{
    ScopedRandom random(10);
    Diplomats world;
    CovenantDefinition& d = world.Definition(world.merchants);
    d.ComplementChance = Flat(100.0f);
    world.merchants->SetRelation(world.bandits->index, 50.0f);
    world.bandits->SetRelation(world.merchants->index, 50.0f);
    world.merchants->TryCompliment(world.bandits);
    // The speaker's own view does not move; only the listener's does.
    EXPECT_EQ(world.merchants->GetRelation(world.bandits->index), 50.0f);
    const CovenantDefinition* theirs = world.bandits->GetDefinition();
    // The size of the change comes from the listener's definition, since it is the listener who is
    // pleased.
    const float moved = world.bandits->GetRelation(world.merchants->index) - 50.0f;
    EXPECT_GE(moved, theirs->RelationChangeMinComplement);
    EXPECT_LE(moved, theirs->RelationChangeMaxComplement);
    // If the range included 0, the two checks above would also pass for a compliment that did
    // nothing.
    EXPECT_NE(moved, 0.0f);
}

TEST_F(ActorCovenantDiplomacyTest, CovenantQueriesCountOnlyTheLivingAiCovenants)
{
    ScopedRandom random(12);
    Diplomats world;
    Covenant* players = world.AddPlayers();
    ActorCovenant* hermits = world.Add("CovenantBandits");
    EXPECT_TRUE(world.game.HaveCovenantsMet(world.merchants->index, world.bandits->index));
    EXPECT_FALSE(world.game.HaveCovenantsMet(world.merchants->index, hermits->index));
    EXPECT_FALSE(world.game.HaveCovenantsMet(world.merchants->index, 31));
    // Three AI covenants are alive, so there is no sole one; the players' covenant does not enter
    // into it.
    EXPECT_EQ(world.game.GetSoleAICovenant(), nullptr);
    // The sum has a term for each of the three AI covenants and none for the players.
    EXPECT_EQ(world.game.SumAICovenantPower(), world.merchants->ComputePowerScore() +
                                                   world.bandits->ComputePowerScore() + hermits->ComputePowerScore());
    world.bandits->eliminated = true;
    hermits->eliminated = true;
    EXPECT_EQ(world.game.GetSoleAICovenant(), world.merchants);
    EXPECT_TRUE(world.game.IsDefinitionEntryInUse(world.merchants->GetDefinitionEntry()));
    // The hermits were made from the same definition as the bandits, so the entry is free only
    // because both are eliminated.
    EXPECT_FALSE(world.game.IsDefinitionEntryInUse(world.bandits->GetDefinitionEntry()));
    EXPECT_FALSE(world.game.IsWinKindPreventedByQuest(37));
    (void)players;
}

TEST_F(ActorCovenantDiplomacyTest, SuccessfulEspionageTeachesTheSpiesATechnologyTheVictimKnows)
{
    ScopedRandom random(9);
    Diplomats world;
    DatabaseEntry* aether = g_database->FindEntry("EngineAether"); // beyond the merchants: theirs to learn
    ASSERT_NE(aether, nullptr);
    // The bandits know exactly one technology, so the loop can tell by its entry when that one was
    // stolen.
    world.bandits->researchedTechs = {aether};
    // The bandits' own research line may be drawn instead of what they know: try until it is not.
    auto& chance = g_gameData->EspionageChance;
    // chance refers to the live game data while saved is a copy, so assigning saved back restores
    // the data.
    const auto saved = chance;
    chance = {1.0f, 1.0f, 1.0f};
    Actor* npc = world.folk.Npc("Ruffian", kTown, false);
    // The call below names no victim covenant; the npc's index is what links the theft to the
    // bandits.
    npc->covenantIndex = world.bandits->index;
    // Enough money that paying for repeated attempts should not be what stops them.
    world.merchants->stats.Set(CovenantStat::Money, 1000000);
    SpawnSystem spawns;
    SpawnSystem* savedSpawns = g_spawnSystem;
    g_spawnSystem = &spawns;
    DatabaseEntry* stolen = nullptr;
    // Up to 20 attempts, ending at the first that brings the wanted entry.
    for (int i = 0; i < 20 && stolen != aether; ++i)
        stolen = g_game->StartEspionage(world.merchants, nullptr, npc, 0, true);
    // Both are put back before the assertion, because a failing ASSERT leaves the test at once and
    // would leave g_spawnSystem pointing at a local object.
    chance = saved;
    g_spawnSystem = savedSpawns;
    ASSERT_EQ(stolen, aether);
    // The returned entry alone is not enough: the merchants also have to have it among their own
    // technologies.
    EXPECT_NE(std::find(world.merchants->researchedTechs.begin(), world.merchants->researchedTechs.end(), aether),
              world.merchants->researchedTechs.end());
}

TEST_F(ActorCovenantDiplomacyTest, StatementsNeedATextAndOnlySetItemsAndRarerAreNewsOfAFind)
{
    ScopedRandom random(3);
    Diplomats world;
    world.AddPlayers();
    world.game.SendDiplomacyStatement(nullptr, nullptr, world.ann, world.merchants, "Envoy", "");
    // The third argument is the player who is to get the statement; without one there is nobody to
    // send it to.
    world.game.SendDiplomacyStatement(nullptr, nullptr, nullptr, world.merchants, "Envoy", "Hello");
    EXPECT_TRUE(world.Statements().empty());
    world.game.SendDiplomacyStatement(nullptr, nullptr, world.ann, nullptr, "Envoy", "Hello");
    ASSERT_EQ(world.Statements().size(), 1u);
    // A missing covenant is written as index -1 and does not stop the statement.
    EXPECT_EQ(world.Statements()[0], "diplomacyStatement -1 -1 -1 \"Envoy\" \"Hello\"");

    world.Definition(world.merchants).AnnounceGoodItemFinds = true;
    const bool chatOnly = g_gameData->SendOnlyChatMessages;
    g_gameData->SendOnlyChatMessages = false;
    // An undo and not a line at the end, so the flag is put back even if an assertion leaves the
    // test early.
    world.undos.push_back([chatOnly] { g_gameData->SendOnlyChatMessages = chatOnly; });
    const auto finds = [&]
    {
        // Kept in a local, so that begin and end come from the same list.
        const std::vector<std::string> lines = world.folk.Lines();
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& line)
                             { return line.find("CovenantFoundUniqueItem") != std::string::npos; });
    };
    struct Case
    {
        int rarity;
        bool announced;
    };
    for (const Case& c :
         {Case{ItemRarity::VeryRare, false}, Case{ItemRarity::Set, true}, Case{ItemRarity::Legendary, true}})
    {
        Item item;
        item.Rarity = c.rarity;
        // The lines pile up over the cases, so only the difference is looked at.
        const auto before = finds();
        world.merchants->AnnounceUniqueItemFind(&item);
        EXPECT_EQ(finds() - before, c.announced ? 1 : 0) << c.rarity;
    }
}

TEST_F(ActorCovenantDiplomacyTest, ASharedRaidIsJudgedByTheDamageEachPartnerDid)
{
    struct Case
    {
        const char* what;
        float ours, theirs; // damage the target took from each since the raid began, of a stone of 100
        float sign;         // of the change toward the partner; 0: none
    };
    const Case cases[] = {
        {"the partner did it all", 0.0f, 60.0f, 1.0f},
        {"the partner did its share", 50.0f, 20.0f, 1.0f},
        {"the partner stood by", 60.0f, 5.0f, -1.0f},
        {"too little for a battle", 5.0f, 5.0f, 0.0f},
    };
    // At the limits set below, 5 + 5 is a tenth of the stone's 100 and under the 0.2 needed, so
    // nothing is judged. 20 beside our 50 is 0.4 and passes 0.3, although it is only 0.29 of the
    // total of 70; 5 beside 60 is 0.08 and fails.
    for (const Case& c : cases)
    {
        ScopedRandom random(5);
        Diplomats world;
        ActorCovenant* allies = world.Add("CovenantMerchants");
        world.game.MeetCovenants(world.merchants, allies);
        CovenantDefinition& d = world.Definition(world.merchants);
        d.SharedRaidMinTotalDamagePercent = 0.2f;
        d.SharedRaidMinDamagePercent = 0.3f;
        // Equal ends make each change a fixed one, +5 or -5, so the draw cannot blur the sign.
        d.SharedRaidSuccessMinRelation = d.SharedRaidSuccessMaxRelation = 5.0f;
        d.SharedRaidFailureMinRelation = d.SharedRaidFailureMaxRelation = -5.0f;
        servertest::MoodActor* stone = world.folk.Npc("Stone", kTown);
        stone->maxHealth = 100;
        // The stone of 100 health that gives the damage its scale is put on the merchants, who do
        // the judging.
        world.merchants->lifestone = stone;
        world.merchants->raidTarget = world.bandits->index;
        world.merchants->raidTreatyPartner = allies->index;
        // The damage is recorded with the covenant that took it, under the index of the one that
        // dealt it.
        world.bandits->perCovenant[std::size_t(world.merchants->index)].damageTaken = c.ours;
        world.bandits->perCovenant[std::size_t(allies->index)].damageTaken = c.theirs;
        // From the middle the relation can move either way without meeting 0 or 100.
        world.merchants->SetRelation(allies->index, 50.0f);
        const float before = world.merchants->GetRelation(allies->index);

        world.merchants->ResolveSharedRaid(allies->index);
        const float moved = world.merchants->GetRelation(allies->index) - before;
        // Needs a branch of its own: a product with a sign of 0 can never be greater than 0.
        if (c.sign == 0.0f)
            EXPECT_EQ(moved, 0.0f) << c.what;
        else
            EXPECT_GT(moved * c.sign, 0.0f) << c.what;
        // The partnership ends in every case, also when the battle was too small to judge.
        EXPECT_EQ(world.merchants->raidTreatyPartner, -1) << c.what;
        // Drops the reference to the stone before the world that holds it is taken down.
        world.merchants->lifestone = SafePointer();
    }
}

TEST_F(ActorCovenantDiplomacyTest, AWeakerGiverRewardsByTheLeadersPowerOverItsOwnUpToTheCap)
{
    ScopedRandom random(3);
    Diplomats world;
    const float cap = g_gameData->MaxCovenantPowerQuestRewardMult;
    world.undos.push_back([cap] { g_gameData->MaxCovenantPowerQuestRewardMult = cap; });
    g_gameData->MaxCovenantPowerQuestRewardMult = 3.0f;
    // With these at 0 for both sides, the number of people is what sets their powers apart.
    for (ActorCovenant* c : {world.merchants, world.bandits})
        for (int stat : {CovenantStat::House, CovenantStat::AbsoluteInfluence, CovenantStat::Items,
                         CovenantStat::LifeStone})
            c->stats.Set(stat, 0);
    world.merchants->stats.Set(CovenantStat::People, 1000);
    world.bandits->stats.Set(CovenantStat::People, 500);
    const Game& game = world.game;
    // The ratio divides by the giver's own power, so it has to be above 0 for the checks that
    // follow.
    ASSERT_GT(world.bandits->ComputePowerScore(), 0);
    EXPECT_EQ(game.GetPowerRatioToLeader(world.merchants->index), 1.0f); // the leader itself
    // 1000 people against 500 give about 2; the tolerance leaves room for rounding in the score.
    EXPECT_NEAR(game.GetPowerRatioToLeader(world.bandits->index), 2.0f, 0.05f);
    world.bandits->stats.Set(CovenantStat::People, 100); // a tenth of the leader
    // 1000 against 100 would be about 10 and is cut to the cap of 3.
    EXPECT_EQ(game.GetPowerRatioToLeader(world.bandits->index), 3.0f);
    world.bandits->stats.Set(CovenantStat::People, 0); // no power: no ratio
    EXPECT_EQ(game.GetPowerRatioToLeader(world.bandits->index), 1.0f);
    // With no covenant to compare, the multiplier is the neutral 1.
    EXPECT_EQ(game.GetPowerRatioToLeader(-1), 1.0f);
}

TEST_F(ActorCovenantDiplomacyTest, OnlyAMonsterRarerThanVeryRareAttackingAPlanetIsNews)
{
    ScopedRandom random(3);
    Diplomats world;
    Covenant* players = world.AddPlayers();
    world.game.MeetCovenants(world.merchants, players);
    const bool chatOnly = g_gameData->SendOnlyChatMessages;
    g_gameData->SendOnlyChatMessages = false;
    world.undos.push_back([chatOnly] { g_gameData->SendOnlyChatMessages = chatOnly; });
    servertest::MoodActor* planet = world.folk.Npc("Haven", kTown);
    // With recruit data and a covenant index, an ordinary npc can play the planet here.
    planet->hasRecruitData = true;
    planet->covenantIndex = world.merchants->index;
    servertest::MoodActor* monster = world.folk.Npc("Wyrm", kTown, false);
    const auto news = [&]
    {
        const std::vector<std::string> lines = world.folk.Lines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line)
                             { return line.find("XMonsterAttackingPlanetYInZ") != std::string::npos; });
    };
    // 4 and 5 lie on either side of the limit, so the pair pins down where news begins.
    monster->rarity = 4;
    world.game.AnnounceMonsterAttackingPlanet(monster, planet);
    EXPECT_EQ(news(), 0);
    monster->rarity = 5;
    world.game.AnnounceMonsterAttackingPlanet(monster, planet);
    EXPECT_EQ(news(), 1);
    planet->covenantIndex = -1; // a planet of no covenant
    world.game.AnnounceMonsterAttackingPlanet(monster, planet);
    // news() counts all lines so far, so a total still at 1 means that this attack was not
    // announced.
    EXPECT_EQ(news(), 1);
}
