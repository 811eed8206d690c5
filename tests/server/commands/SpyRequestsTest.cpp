/*
 * Tests the spy orders and the planet status request by calling their handlers directly, with no
 * client and no command line. SpyWorld sets up a player with a clan, a merchant covenant they have
 * met and one merchant whose position a test can change. The outcome is read from recorded lines
 * (a "timer" line for a planned order, a "msg" line for a refusal), from the game's queued events,
 * and from the quest and the money an order changes.
 */
#include "gamedata/StarterGameData.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/Strings.h"
#include "gamedata/GameEnums.h"
#include "gamedata/QuestDefinition.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/commands/ServerCommandHandlers.h"
#include "server/covenants/ActorCovenant.h"
#include "server/game/TownFolk.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "support/ScopedRandom.h"
#include "support/ScopedServerClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const WorldPos2 kTown(0, 100.0f, 100.0f);

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// Ann's clan and the merchants, who have met; the merchants' one member stands where a case puts it.
struct SpyWorld
{
    // folk is given game and host, so both have to be declared before it; members are built in the
    // order of their declaration.
    SpyWorld() : random(8), folk(game, host)
    {
        g_game = &game;
        g_serverHost = &host;
        savedFactions = g_factionSystem;
        g_factionSystem = &factions;
        const GameData& d = *g_gameData;
        // The destructor reads these back by index, so the order rumour, propaganda, espionage,
        // sabotage has to stay the same in both.
        saved = {d.MaxRumorDistance, d.MaxPropagandaDistance, d.MaxEspionageDistance, d.MaxSabotageDistance};
        savedChance = d.PropagandaChance;
        merchants = new ActorCovenant;
        game.AddCovenant(merchants);
        merchants->SetDefinitionByName("CovenantMerchants");
        ann = folk.AddPlayer("Ann", kTown);
        ann->SetStat(CharacterStat::Money, 1000000);
        clan = folk.AddCovenant({}, ann);
        game.MeetCovenants(merchants, clan);
        member = folk.Npc("Tobin", WorldPos2(0, 101.0f, 100.0f), false);
        member->hasRecruitData = true;
        // Membership is kept on both sides, in the covenant's list and as an index on the actor,
        // and the two have to agree.
        merchants->members.emplace_back(member);
        member->covenantIndex = merchants->index;
    }
    ~SpyWorld()
    {
        // g_gameData outlives this world, and some tests build a new world for each case, so a
        // changed limit would leak into the next one.
        GameData& d = *g_gameData;
        d.MaxRumorDistance = saved[0];
        d.MaxPropagandaDistance = saved[1];
        d.MaxEspionageDistance = saved[2];
        d.MaxSabotageDistance = saved[3];
        d.PropagandaChance = savedChance;
        g_factionSystem = savedFactions;
        g_serverHost = nullptr;
        g_game = nullptr;
    }
    static CommandArguments Args(const std::vector<int>& numbers)
    {
        CommandArguments a;
        for (int n : numbers)
            a.push_back(std::to_string(n));
        return a;
    }
    // rfind from position 0 can only match at the start, which makes it a prefix test. The result
    // covers the whole log so far, not just the latest request.
    std::vector<std::string> LinesStarting(const std::string& head) const
    {
        std::vector<std::string> out;
        for (const std::string& line : folk.Lines())
            if (line.rfind(head, 0) == 0)
                out.push_back(line);
        return out;
    }

    servertest::ScopedServerClasses classes;
    ScopedRandom random;
    Game game;
    ServerHost host;
    servertest::TownFolk folk;
    FactionSystem factions;
    FactionSystem* savedFactions = nullptr;
    std::array<float, 4> saved{}; // the reaches the cases change
    std::array<float, 3> savedChance{};
    ActorCovenant* merchants = nullptr;
    Covenant* clan = nullptr;
    Player* ann = nullptr;
    Actor* member = nullptr;
};
} // namespace

class SpyRequestsTest : public StarterGameDataTest
{
};

TEST_F(SpyRequestsTest, AnOrderFromAfarIsPlannedOnlyWithinItsReach)
{
    using Handler = void (*)(const CommandArguments&, ServerClient*, Player*);
    struct Case
    {
        const char* what;
        Handler handler;
        std::vector<int> head; // the arguments before atPlanet and covenantIndex
        // Pointers to members let one loop set the limit, and read the planning times, of
        // whichever order the row is about.
        float GameData::*reach;
        float reachValue;
        float distance;
        std::array<float, 3> GameData::*time;
        int timerKind;
        const char* tooFar; // none: the order is planned
    };
    // A limit of 0 means no limit for sabotage and rumours, which go through at a distance of 400,
    // but not for propaganda, which is refused at a distance of 1. Espionage with a limit of 5 is
    // planned at 2 and refused at 6.
    const Case cases[] = {
        {"sabotage near", requests::StartSabotage, {2}, &GameData::MaxSabotageDistance, 5.0f, 2.0f,
         &GameData::SabotageTime, 13, nullptr},
        {"sabotage far", requests::StartSabotage, {2}, &GameData::MaxSabotageDistance, 5.0f, 40.0f,
         &GameData::SabotageTime, 13, "TooFarSabotage"},
        {"sabotage without a limit", requests::StartSabotage, {0}, &GameData::MaxSabotageDistance, 0.0f, 400.0f,
         &GameData::SabotageTime, 13, nullptr},
        {"propaganda with a limit of 0", requests::StartPropaganda, {1}, &GameData::MaxPropagandaDistance, 0.0f,
         1.0f, &GameData::PropagandaTime, 14, "TooFarPropaganda"},
        {"espionage near", requests::StartEspionage, {1}, &GameData::MaxEspionageDistance, 5.0f, 2.0f,
         &GameData::EspionageTime, 15, nullptr},
        {"espionage far", requests::StartEspionage, {1}, &GameData::MaxEspionageDistance, 5.0f, 6.0f,
         &GameData::EspionageTime, 15, "TooFarEspionage"},
        {"rumour without a limit", requests::StartRumor, {2, 1, -2}, &GameData::MaxRumorDistance, 0.0f, 400.0f,
         &GameData::RumorTime, 16, nullptr},
        {"rumour far", requests::StartRumor, {0, 0, -2}, &GameData::MaxRumorDistance, 3.0f, 40.0f,
         &GameData::RumorTime, 16, "TooFarRumor"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SpyWorld w;
        g_gameData->*c.reach = c.reachValue;
        w.member->position = WorldPos2(0, kTown.x + c.distance, kTown.y);
        std::vector<int> args = c.head;
        // Only the rumour rows have three head arguments. Their -2 is replaced here because the
        // clan's index is known only once the world exists.
        if (args.size() == 3)
            args[2] = w.clan->index; // the rumour is about Ann's clan
        args.push_back(0);           // from afar
        args.push_back(w.merchants->index);
        c.handler(SpyWorld::Args(args), nullptr, w.ann);
        const std::vector<std::string> timers = w.LinesStarting("timer ");
        if (c.tooFar)
        {
            EXPECT_TRUE(timers.empty());
            const std::vector<std::string> refusals = w.LinesStarting("msg 5 ");
            ASSERT_EQ(refusals.size(), 1u);
            EXPECT_NE(refusals[0].find(c.tooFar), std::string::npos) << refusals[0];
            EXPECT_TRUE(w.game.events.empty());
            continue;
        }
        // The first argument is the level and selects the planning time: sabotage with level 2
        // waits SabotageTime[2].
        const int planning = c.head[0];
        ASSERT_EQ(timers.size(), 1u);
        EXPECT_EQ(timers[0], FormatString("timer %d %f %d", w.ann->entityId,
                                          double((g_gameData->*c.time)[std::size_t(planning)]), c.timerKind));
        EXPECT_EQ(w.game.events.size(), 1u);
    }
}

TEST_F(SpyRequestsTest, OrdersWithoutAClanOrWithABadLevelOrCovenantArePlannedNever)
{
    // Levels 3 and -1 lie outside 0 to 2, and 32 and -1 are no covenant here. A 0 in the third
    // place is exchanged for the merchants' index below, so those rows fail by their level alone.
    const std::vector<std::vector<int>> bad = {{3, 0, 0}, {-1, 0, 0}, {0, 0, 32}, {0, 0, -1}};
    for (const auto& args : bad)
    {
        SpyWorld w;
        // 0 lifts the distance limit for sabotage, so distance cannot be what stops the order.
        g_gameData->MaxSabotageDistance = 0.0f;
        std::vector<int> a = args;
        if (a[2] == 0)
            a[2] = w.merchants->index;
        requests::StartSabotage(SpyWorld::Args(a), nullptr, w.ann);
        EXPECT_TRUE(w.game.events.empty()) << a[0] << " " << a[2];
    }
    SpyWorld w;
    g_gameData->MaxSabotageDistance = 0.0f;
    // Level and covenant are valid this time; only the missing clan is left to stop the order.
    w.ann->covenantIndex = -1;
    requests::StartSabotage(SpyWorld::Args({0, 0, w.merchants->index}), nullptr, w.ann);
    EXPECT_TRUE(w.game.events.empty());
}

TEST_F(SpyRequestsTest, PlannedPropagandaOnTheSpotShortensTheUnrestTheNpcAlreadyHas)
{
    SpyWorld w;
    // A chance of 1 at each level keeps the random draw from deciding the outcome.
    g_gameData->PropagandaChance = {1.0f, 1.0f, 1.0f};
    DatabaseEntry entry("QuestNeededItemUnrestUnlimitedDistance");
    QuestDefinition definition;
    definition.SetEntry(&entry);
    auto* unrest = new Quest;
    unrest->definition = &definition;
    unrest->target = w.member;
    unrest->index = 0;
    // The unrest has 5000 seconds left, and the propaganda is to take off 1000: 5000 - 1000 =
    // 4000, the value in due.
    unrest->endTime = GameTime::AddSeconds(w.game.elapsed, 5000.0f);
    w.game.worldQuests.push_back(unrest);
    const float due = 4000.0f;
    const int gold = w.ann->GetStat(CharacterStat::Money);

    // With atPlanet 1 the order is aimed at the selected npc, so the covenant argument can be -1.
    w.ann->SetInteractionTarget(w.member->entityId);
    requests::StartPropaganda(SpyWorld::Args({0, 1, -1}), nullptr, w.ann);
    ASSERT_EQ(w.LinesStarting("timer ").size(), 1u);
    EXPECT_NEAR(unrest->endTime.ToSeconds(), due + 1000.0f, 0.01f) << "nothing before the plan comes due";
    // Half a second past the planning time, so the event comes due within this one pass.
    w.game.ProcessEvents(g_gameData->PropagandaTime[0] + 0.5f);
    EXPECT_NEAR(unrest->endTime.ToSeconds(), due, 0.01f);
    EXPECT_LT(w.ann->GetStat(CharacterStat::Money), gold);
    EXPECT_EQ(w.game.worldQuests.size(), 1u) << "no second unrest";
    // The quest leaves the game's list before it is deleted. It also points at the local
    // definition, which goes away before w does.
    w.game.worldQuests.clear();
    delete unrest;
}

TEST_F(SpyRequestsTest, APlanetStatusComesForAMemberPlanetWithShipTimeOnlyUnderATreaty)
{
    SpyWorld w;
    w.member->SetStat(CharacterStat::Food, 7);
    w.member->SetStat(CharacterStat::Minerals, 9);
    requests::GetPlanetStatus({}, nullptr, w.ann);
    EXPECT_TRUE(w.LinesStarting("PlanetStatus").empty()) << "nobody selected";

    w.ann->SetInteractionTarget(w.member->entityId);
    requests::GetPlanetStatus({}, nullptr, w.ann);
    std::vector<std::string> replies = w.LinesStarting("PlanetStatus ");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].rfind("PlanetStatus 7 9 ", 0), 0u) << replies[0];
    EXPECT_EQ(Words(replies[0]).size(), 11u) << replies[0];
    // The last field is the ship time; without a treaty it is sent as -1.
    EXPECT_EQ(Words(replies[0]).back(), "-1.000000");

    w.merchants->SetRelationState(w.clan->index, CovenantTreaty::NonAggressionPact);
    requests::GetPlanetStatus({}, nullptr, w.ann);
    replies = w.LinesStarting("PlanetStatus ");
    // The log still holds the first reply, so the new one is the second.
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_NE(Words(replies[1]).back(), "-1.000000") << replies[1];

    w.member->hasRecruitData = false;
    requests::GetPlanetStatus({}, nullptr, w.ann);
    EXPECT_EQ(w.LinesStarting("PlanetStatus ").size(), 2u) << "not a planet";
}
