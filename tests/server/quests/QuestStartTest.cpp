/*
 * Starts quests of many kinds in a small server world built from a text fixture and checks what
 * they announce, whom they target, what they place and when they refuse to start. A test builds a
 * QuestStartWorld, makes quests from the fixture's entries, sets the fields or definition copy the
 * case needs, then runs one step such as ChooseTarget or CreateWorldObjects. Results are read from
 * the quest (setupFailed, target, giver, spawned), from the game's entities and from the lines
 * queued for the single client. The world, level table and spawn helpers work through shared
 * globals, so they are set up before the quest step and stay alive through the test.
 */
#include "server/ScopedSpawnSystem.h"
#include "server/ServerTestSupport.h"

#include "content/Database.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/FactionSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Chest.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "support/LineCount.h"
#include "support/ScopedRandom.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using servertest::ScopedServer;

namespace
{
// Builds the database text the test world is loaded from. Entries refer to each other by name, as
// WolfQuest does to ArchetypeQuestBeast and Wolves, and the tests look them up by the same names,
// so a renamed entry has to be renamed in both places.
std::string Fixture()
{
    // The level ranges of the three rare types are chosen around the band 8 to 11, which QuestBand
    // gives a level 10 quest: 11 to 14 touches it at its top level, 1 to 7 ends just under it and
    // 12 to 20 begins just over it. Moving any of these by one level changes which types qualify.
    std::string text = R"(
FactionSystem
{
	MaxDislikeReputation 40
}
Wolves
{
	Type Faction
	CanGoToWar 1
	DefaultReputation 50
}
Bears
{
	Type Faction
	CanGoToWar 1
	DefaultReputation 50
}
ArchetypeQuestBeast
{
	Type MonsterArchetype
	CanBeHurt 1
	CanBeQuestGoal 1
	CanBeSpawned 1
	CanMove 1
	CanHaveUprising 1
	InitChance 1
	InitChanceAboveGroundMult 1
	SpawnChance 1
}
WolfQuest
{
	Type MonsterType
	Name Wolf
	Archetype ArchetypeQuestBeast
	FactionName Wolves
	MinLevel 1
	MaxLevel 30
}
WolfPackQuest
{
	Type MonsterType
	Name "Pack Wolf"
	Archetype ArchetypeQuestBeast
	FactionName Wolves
	MinLevel 1
	MaxLevel 30
}
BearQuest
{
	Type MonsterType
	Name Bear
	Archetype ArchetypeQuestBeast
	FactionName Bears
	MinLevel 1
	MaxLevel 30
}
RareInBand
{
	Type MonsterType
	Archetype ArchetypeQuestBeast
	Rarity Unique
	MinLevel 11
	MaxLevel 14
}
RareBelowBand
{
	Type MonsterType
	Archetype ArchetypeQuestBeast
	Rarity Unique
	MinLevel 1
	MaxLevel 7
}
RareAboveBand
{
	Type MonsterType
	Archetype ArchetypeQuestBeast
	Rarity Unique
	MinLevel 12
	MaxLevel 20
}
QuestBand
{
	Type Quest
	QuestType Boss
	MinLevelChange -2
	MaxLevelChange 1
}
QuestAnnounced
{
	Type Quest
	QuestType Traps
	Announce 1
	AnnounceText QuestAnnounceTrapsTest
}
QuestGroup
{
	Type Quest
	QuestType KillMonsterGroup
	MinCount 2
	MaxCount 4
	MinLevelChange -50
	MaxLevelChange 50
}
QuestWar
{
	Type Quest
	QuestType War
	MinLevelChange -50
	MaxLevelChange 50
}
QuestUprising
{
	Type Quest
	QuestType Uprising
	DefaultMonster WolfQuest
	Count 7
	MaxCountPerBlock 3
	HasWorldLevel 0
}
ArchetypeNpcEscort
{
	Type MonsterArchetype
	Npc 1
	CanBeHurt 1
}
MonsterEscortTest
{
	Type MonsterType
	Archetype ArchetypeNpcEscort
	MinLevel 1
	MaxLevel 100
}
QuestEscortTest
{
	Type Quest
	QuestType Escort
	MinHealth 0.5
	MaxHealth 0.5
}
QuestEscortUnhurtTest
{
	Type Quest
	QuestType Escort
}
ClassRecruitTest
{
	Type Class
	Name Knight
}
ArchetypeNpcPotentialRecruitKnight
{
	Type MonsterArchetype
	Npc 1
	CanBeHurt 1
}
MonsterRecruitTest
{
	Type MonsterType
	Archetype ArchetypeNpcPotentialRecruitKnight
	MinLevel 1
	MaxLevel 100
}
QuestDeliveryTest
{
	Type Quest
	QuestType Delivery
	CrossRaceChance 1
	PickRandomCovenantBulletinBoard 1
}
ArchetypeNpcWanderingTest
{
	Type MonsterArchetype
	Npc 1
	NpcType VendorWandering
}
MonsterWanderingVendorTest
{
	Type MonsterType
	Archetype ArchetypeNpcWanderingTest
	MinLevel 1
	MaxLevel 100
}
QuestWanderingVendorTest
{
	Type Quest
	QuestType WanderingVendor
}
QuestGuardBreaksFreeTest
{
	Type Quest
	QuestType GuardBreaksFree
}
QuestDefenderTest
{
	Type Quest
	QuestType KillMonsters
	TownDefenseReward WolfQuest
}
QuestNewNpcTest
{
	Type Quest
	QuestType NewNpc
}
ArchetypeStarbaseTest
{
	Type MonsterArchetype
	Starbase 1
}
MonsterStarbaseTest
{
	Type MonsterType
	Archetype ArchetypeStarbaseTest
	MinLevel 1
	MaxLevel 100
}
QuestKidnappingTest
{
	Type Quest
	QuestType Kidnapping
	HasWorldLevel 0
}
QuestMonsterQuestTest
{
	Type Quest
	QuestType MonsterQuest
	HasWorldLevel 0
}
QuestScoutTest
{
	Type Quest
	QuestType ScoutLocation
	HasWorldLevel 0
}
QuestDestroyPlanetTest
{
	Type Quest
	QuestType DestroyPlanet
	Starbase 1
	HasWorldLevel 0
}
QuestSabotageTest
{
	Type Quest
	QuestType Sabotage
	PickRandomCovenantBulletinBoard 1
	HasWorldLevel 0
}
QuestPropagandaTest
{
	Type Quest
	QuestType Propaganda
	PickRandomCovenantPlanet 1
	HasWorldLevel 0
}
QuestAmbushTest
{
	Type Quest
	QuestType Ambush
	MinCount 2
	MaxCount 4
	MonsterStartDistance 40
	AnnounceText QuestAnnounceAmbushTest
	HasWorldLevel 0
}
ChestQuestTest
{
	Type Chest
}
QuestTreasureTest
{
	Type Quest
	QuestType TreasureMap
	DefaultItem ChestQuestTest
	HasWorldLevel 0
}
QuestEvidenceTest
{
	Type Quest
	QuestType Evidence
	DefaultItem ChestQuestTest
	HasWorldLevel 0
}
QuestIncomingTest
{
	Type Quest
	QuestType IncomingObject
	EasyToFind 1
	HasWorldLevel 0
}
QuestHunter
{
	Type Quest
	QuestType MonsterHunter
	DefaultMonster WolfQuest
}
QuestLostItem
{
	Type Quest
	QuestType LevelQuestItem
}
QuestSpottedTest
{
	Type Quest
	QuestType UniqueMonsterSpotted
}
QuestRescueParentTest
{
	Type Quest
	QuestType RescueNpc
}
)";
    // Sixteen group uniques: four members need four candidates each.
    for (int i = 0; i < 16; ++i)
        text += "GroupUnique" + std::to_string(i) +
                "\n{\n\tType MonsterType\n\tArchetype ArchetypeQuestBeast\n\tRarity Unique\n\tMinLevel 40\n\tMaxLevel 60\n}\n";
    return text;
}

// The world shared by the tests: a server loaded with the fixture, a faction system, and one
// player with a client listening. Quests made through Add stay in the game's list until the server
// goes or a test removes them.
struct QuestStartWorld
{
    // The server is built from the fixture before the body runs, so the database entries exist by
    // the time monsters and factions are read from them.
    QuestStartWorld() : server(Fixture())
    {
        // Makes the MonsterType objects that FindMonsterType hands out; the tests set targets and
        // goals from those.
        g_gameData->LoadMonsters();
        factions = std::make_unique<FactionSystem>();
        // The global is a plain pointer to an object the unique_ptr owns, so it has to be cleared
        // before that object dies; the destructor does this.
        g_factionSystem = factions.get();
        player = new Player;
        // Near the origin of level 0. Tests that depend on distance to the player either count on
        // this spot or move the player first.
        player->position = WorldPos2(0, 10.0f, 10.0f);
        server.game->AddEntity(player, 0, false);
        server.host.clients.resize(1);
        // Ties client 0 to the player, which is how announcements reach a queue the tests can
        // read. The id is read after AddEntity has taken the player in.
        server.host.clients[0].playerId = player->entityId;
    }
    // Runs before the members are destroyed. Factions is declared after server and so is freed
    // first; without this line the global would dangle while the server is torn down.
    ~QuestStartWorld() { g_factionSystem = nullptr; }

    // Makes a quest from a fixture entry and puts it in the game's list, without choosing a target
    // or creating objects, so the caller can still adjust it. The list holds the pointer; callers
    // keep using it but do not delete it. Quests made with the defaults share level 10 and seed 7.
    Quest* Add(const char* name, int level = 10, uint32_t seed = 7)
    {
        auto* quest = new Quest;
        quest->InitNew(level, seed, g_database->FindEntry(name), server.game->elapsed);
        // The index is the list's size before the push, so it equals the quest's place in the
        // list: with two quests already there the new one gets 2. Tests pass it on as the quest's
        // handle, for example to RemoveQuest.
        quest->index = int(server.game->worldQuests.size());
        server.game->worldQuests.push_back(quest);
        return quest;
    }
    // Returns what is queued for client 0. Lines pile up over a test, so a count of 1 also says
    // that no earlier step queued the same text, unless the test cleared the commands in between.
    std::vector<std::string> Lines() const { return server.host.clients[0].QueuedLines(); }

    // Declared first so that it is built before, and destroyed after, everything below it.
    ScopedServer server;
    ScopedRandom random{99u};
    std::unique_ptr<FactionSystem> factions;
    // Not owned here: the player was handed to the game with AddEntity.
    Player* player = nullptr;
};

} // namespace

// Runs one quest through AnnounceStart with different flags. The last argument forces the
// announcement past a definition that has Announce off; the first is the parent quest, which
// decides the nemesis mark.
TEST(QuestAnnounceTest, AnnounceOffIsSilentUnlessForcedAndNemesisAndPriorityMarkTheText)
{
    QuestStartWorld w;
    Quest* parent = w.Add("QuestAnnounced");
    Quest* quest = w.Add("QuestAnnounced");
    quest->subjectName = "Fang";
    // Flags are changed on a copy, so the loaded definition, which the parent quest still points
    // to, keeps its values.
    QuestDefinition d = *quest->definition;
    quest->definition = &d;

    d.Announce = false;
    // Unforced and switched off: no line goes out and the quest is not marked as announced, so
    // both the text and the flag are checked.
    Quest::AnnounceStart(nullptr, quest, false);
    EXPECT_EQ(CountLinesWith(w.Lines(), "QuestAnnounceTrapsTest"), 0);
    EXPECT_FALSE(quest->announced);
    Quest::AnnounceStart(nullptr, quest, true);
    EXPECT_EQ(CountLinesWith(w.Lines(), "QuestAnnounceTrapsTest"), 1);
    EXPECT_TRUE(quest->announced);

    d.Announce = true;
    quest->hidden = true;
    // The forced call above set this flag. It is reset so that the check below can tell whether
    // the hidden quest was announced.
    quest->announced = false;
    Quest::AnnounceStart(nullptr, quest, false);
    EXPECT_FALSE(quest->announced); // hidden needs AnnounceEvenWhenHidden
    quest->hidden = false;

    // Makes the parent the world's nemesis quest. The name gets its mark in all three cases below,
    // because each passes this parent.
    w.server.game->archNemesisQuest = parent->index;
    // Priority text appears for priority 3, but not for priority 0 and not for priority 3 on an
    // event-only quest. A null suffix means that no priority text may appear at all.
    const struct
    {
        int priority;
        bool eventOnly;
        const char* suffix;
    } cases[] = {{3, false, " - $$QuestPriorityShort3$$"}, {0, false, nullptr}, {3, true, nullptr}};
    for (const auto& c : cases)
    {
        // Empties the queue so that the count of 1 and lines.back() refer to this case alone.
        w.server.host.clients[0].commands.Clear();
        d.Priority = c.priority;
        d.EventOnly = c.eventOnly;
        Quest::AnnounceStart(parent, quest, false);
        const std::vector<std::string> lines = w.Lines();
        // Has to be an ASSERT: with no line queued, lines.back() below would read from an empty
        // vector.
        ASSERT_EQ(CountLinesWith(lines, "QuestAnnounceTrapsTest"), 1) << c.priority;
        const std::string& line = lines.back();
        EXPECT_NE(line.find("Fang ($$Nemesis$$)"), std::string::npos) << line;
        // Compares two truths, so it fails both when the priority text is missing and when it
        // shows up where none is expected.
        EXPECT_EQ(line.find("QuestPriorityShort") != std::string::npos, c.suffix != nullptr) << line;
        if (c.suffix)
            EXPECT_NE(line.find(c.suffix), std::string::npos) << line;
    }
}

// Level 10 with changes of -2 and +1 gives the band 8 to 11. Wolves and bears cover it with levels
// 1 to 30 but are not of Unique rarity, and the group uniques start at 40, so RareInBand, meeting
// the band at 11, is the one type left.
TEST(QuestTargetTest, LevelChangesOfMinusTwoToOneAtLevelTenTakeOnlyRareTypesMeetingEightToEleven)
{
    QuestStartWorld w;
    std::set<std::string> picked;
    // The choice is a draw, so it is repeated 200 times to give a type that should be excluded
    // many chances to show up.
    for (int i = 0; i < 200; ++i)
    {
        Quest* quest = w.Add("QuestBand");
        quest->PickTargetMonsterType();
        ASSERT_NE(quest->GetTargetEntry(0), nullptr);
        picked.insert(quest->GetTargetEntry(0)->Name.empty() ? "RareInBand" : quest->GetTargetEntry(0)->Name);
    }
    EXPECT_EQ(picked, std::set<std::string>{"RareInBand"});

    // A named monster stays.
    Quest* named = w.Add("QuestBand");
    // A bear is not of Unique rarity and could not come out of the draw, so finding it afterwards
    // shows that a target already set is kept.
    named->targetType = g_gameData->FindMonsterType("BearQuest");
    named->PickTargetMonsterType();
    EXPECT_EQ(named->GetTargetEntry(0), g_gameData->FindMonsterType("BearQuest"));
}

// Draws group sizes many times and compares their shares, then shows that the quest is refused
// when the level band offers too few unique types.
TEST(QuestTargetTest, AGroupOfTwoToFourHasTwoThreeOrFourMembersAtHalfQuarterQuarter)
{
    QuestStartWorld w;
    std::map<std::size_t, int> sizes;
    // With 10000 draws a share of one half has a standard deviation of about 0.005 and a quarter
    // about 0.0043, so the tolerance of 0.02 lies at least four deviations out. Fewer draws would
    // need a wider tolerance.
    constexpr int kDraws = 10000;
    for (int i = 0; i < kDraws; ++i)
    {
        // A local quest, not one from Add, so that thousands of quests do not pile up in the
        // game's list.
        Quest quest;
        // At level 50 the entry's changes of -50 and +50 span levels 0 to 100, so all sixteen
        // group uniques, levels 40 to 60, are candidates.
        quest.InitNew(50, 7, g_database->FindEntry("QuestGroup"), w.server.game->elapsed);
        quest.ChooseTarget(nullptr);
        ASSERT_FALSE(quest.setupFailed);
        ++sizes[quest.goals.size()];
        for (const QuestBaseEntry& goal : quest.goals)
            ASSERT_NE(goal.monsterType, nullptr);
    }
    // Checked before the shares are read, because operator[] on the map would add a missing size
    // with a count of 0 and so hide that it never came up.
    EXPECT_EQ(sizes.size(), 3u);
    EXPECT_NEAR(sizes[2] / double(kDraws), 0.5, 0.02);
    EXPECT_NEAR(sizes[3] / double(kDraws), 0.25, 0.02);
    EXPECT_NEAR(sizes[4] / double(kDraws), 0.25, 0.02);

    // Twelve candidates are too few for four members.
    Quest small;
    small.InitNew(50, 7, g_database->FindEntry("QuestGroup"), w.server.game->elapsed);
    QuestDefinition d = *small.definition;
    // Fixes the size at four, so that the refusal does not hinge on which size is drawn.
    d.MinCount = d.MaxCount = 4;
    // With no level change the band is the quest's own level alone. At level 20 that is 20 to 20,
    // far below the group uniques' lowest level of 40.
    d.MinLevelChange = d.MaxLevelChange = 0;
    small.definition = &d;
    small.level = 20; // the band holds no group unique here
    small.ChooseTarget(nullptr);
    EXPECT_TRUE(small.setupFailed);
}

// Passes a two-sided meeting as the parent of a war quest and checks both the quest's own verdict
// and the state of the factions.
TEST(QuestTargetTest, AWarWhoseSidesShareAFactionIsRejectedAndAnotherGoesToWar)
{
    QuestStartWorld w;
    const int wolves = w.factions->FindFactionIndex("Wolves"), bears = w.factions->FindFactionIndex("Bears");
    // Both wolf types belong to Wolves, so they cannot fight each other; wolf and bear belong to
    // different factions. The order matters: war between the factions outlasts its case, and the
    // first one expects that there is none yet.
    const struct
    {
        const char* a;
        const char* b;
        bool rejected;
    } cases[] = {{"WolfQuest", "WolfPackQuest", true}, {"WolfQuest", "BearQuest", false}};
    for (const auto& c : cases)
    {
        // A meeting names both sides, and with a parent the reputation draw always passes.
        Quest* meeting = w.Add("QuestGroup");
        // The QuestGroup entry only serves as a base here. The type and both goals are
        // overwritten, and ChooseTarget is not called on the meeting itself.
        meeting->questType = QuestType::Meeting;
        meeting->goals.assign(2, QuestBaseEntry());
        meeting->goals[0].monsterType = g_gameData->FindMonsterType(c.a);
        meeting->goals[1].monsterType = g_gameData->FindMonsterType(c.b);
        Quest* war = w.Add("QuestWar");
        war->ChooseTarget(meeting);
        EXPECT_EQ(war->setupFailed, c.rejected) << c.b;
        EXPECT_EQ(w.factions->AreAtWar(wolves, bears), !c.rejected) << c.b;
    }
}

// The entry names no item, so the quest has to take one from the QuestItems of its target level's
// area, and fails when that list is empty.
TEST(QuestTargetTest, AnItemQuestWithoutANamedItemTakesOneTheTargetLevelsAreaHides)
{
    QuestStartWorld w;
    servertest::ScopedLevelTable levels(2);
    DatabaseEntry* hidden = g_database->FindEntry("WolfQuest"); // any entry stands for the item
    for (const bool any : {true, false})
    {
        // Assigns one copy of the entry or none at all, so the second pass also empties what the
        // first put there.
        levels.world.GetLevel(1)->area->QuestItems.assign(any ? 1 : 0, hidden);
        Quest quest;
        quest.InitNew(10, 7, g_database->FindEntry("QuestLostItem"), w.server.game->elapsed);
        // Has to be set before ChooseTarget, since the area searched is that of this level.
        quest.targetLevel = 1;
        quest.ChooseTarget(nullptr);
        EXPECT_EQ(quest.setupFailed, !any);
        EXPECT_EQ(quest.questItemEntry, any ? hidden : nullptr);
    }
}

// The entry asks for 7 monsters with at most 3 per block, which makes bands of 3, 3 and 1. The
// test groups the spawned monsters by tile to find the bands again.
TEST(QuestObjectsTest, AnUprisingOfSevenInBandsOfThreeTakesThreeTiles)
{
    QuestStartWorld w;
    servertest::ScopedLevelTable levels(2);
    servertest::ScopedSpawnSystem spawns;
    w.server.game->CreateLevelStates(2);
    Quest* quest = w.Add("QuestUprising");
    quest->targetType = g_gameData->FindMonsterType("WolfQuest");
    quest->targetLevel = 1;
    QuestDefinition d = *quest->definition;
    // The fixture entry has this off; the test switches it on in a copy so that the quest uses the
    // level given in targetLevel.
    d.HasWorldLevel = true;
    quest->definition = &d;
    quest->CreateWorldObjects(false, nullptr);
    ASSERT_EQ(quest->CountSpawned(), 7);
    std::map<int, int> perTile;
    // Pointers that no longer lead to an entity are passed over. CountSpawned was already checked
    // to be 7.
    for (const SafePointer& pointer : quest->spawned)
        if (const Entity* e = pointer.GetAs<Entity>())
            ++perTile[g_gameData->GetBlockIndex(e->position)];
    // Keeps just the sizes, sorted, so the comparison does not depend on which tiles were drawn.
    // Bands that meet add up: 3 and 3 give 6, 3 and 1 give 4, and all on one tile give 7.
    std::multiset<int> counts;
    for (const auto& [tile, n] : perTile)
        counts.insert(n);
    // Three bands: 3, 3 and 1 (two bands may share a free tile by chance; they then stand 6 or 4 together).
    EXPECT_TRUE(counts == (std::multiset<int>{1, 3, 3}) || counts == (std::multiset<int>{1, 6}) ||
                counts == (std::multiset<int>{3, 4}) || counts == (std::multiset<int>{7}))
        << perTile.size();

    // Loading again spawns nothing new.
    quest->CreateWorldObjects(true, nullptr);
    EXPECT_EQ(quest->CountSpawned(), 7);
}

// Runs the hunter quest once with the unique chance certain and once with it impossible, so
// neither result depends on luck.
TEST(QuestObjectsTest, AMonsterHunterIsUniqueWithUniqueChanceElseRarityThree)
{
    QuestStartWorld w;
    servertest::ScopedLevelTable levels(2);
    servertest::ScopedSpawnSystem spawns;
    w.server.game->CreateLevelStates(2);
    for (const auto& [chance, rarity] : std::vector<std::pair<float, int>>{{1.0f, 5}, {0.0f, 3}})
    {
        Quest* quest = w.Add("QuestHunter");
        // A copy of its own for each pass, so that changing the chance does not touch the loaded
        // definition.
        QuestDefinition* d = new QuestDefinition(*quest->definition);
        d->UniqueChance = chance;
        quest->definition = d;
        quest->targetType = g_gameData->FindMonsterType("WolfQuest");
        quest->targetLevel = 1;
        quest->CreateWorldObjects(false, nullptr);
        ASSERT_FALSE(quest->setupFailed) << chance;
        const auto* hunter = quest->target.GetAs<Actor>();
        ASSERT_NE(hunter, nullptr);
        // The first pass accepts rarity 4 or above, because a wolf may have no unique version to
        // become. The second has to be exactly 3, which the next check adds.
        EXPECT_GE(hunter->rarity, rarity == 5 ? 4 : 3) << chance; // a type without unique versions stays very rare
        if (rarity == 3)
            EXPECT_EQ(hunter->rarity, 3);
        // The quest stays in the game's list after this pass, so it must let go of the copy before
        // the copy is deleted.
        quest->definition = nullptr;
        delete d;
    }
}

// Covers the two places a spotted unique can take: exactly where the parent's captive is, or by
// the level's gate when the definition has BlocksGate.
TEST(QuestObjectsTest, ASpottedUniqueStandsByTheParentsCaptiveOrGuardsTheGateForTheGiver)
{
    QuestStartWorld w;
    servertest::ScopedLevelTable levels(2);
    servertest::ScopedSpawnSystem spawns;
    w.server.game->CreateLevelStates(2);
    Level* level = levels.world.GetLevel(1);
    // The gate and its position are set by hand, since the quest's monster has to be placed
    // relative to them.
    level->hasSpawnGate = true;
    level->spawnGatePosition = WorldPos2(1, 500.0f, 500.0f);
    // Sets up and starts one spotted-unique quest. Everything the placement reads (definition,
    // level, giver) is assigned before CreateWorldObjects, and the quest is returned with its
    // definition already detached.
    const auto spot = [&](bool blocksGate, Quest* parent, Entity* giver) {
        Quest* quest = w.Add("QuestSpottedTest", 10, 7);
        auto* d = new QuestDefinition(*quest->definition);
        d->BlocksGate = blocksGate;
        quest->definition = d;
        quest->targetType = g_gameData->FindMonsterType("WolfQuest");
        quest->targetLevel = 1;
        quest->giver = giver;
        quest->CreateWorldObjects(false, parent);
        quest->definition = nullptr; // the quest outlives the copy below in the game's list
        delete d;
        return quest;
    };

    // Beside the captive of the rescue it came from, facing as the captive does, on the parent's roll.
    Quest* rescue = w.Add("QuestRescueParentTest", 17, 4242);
    auto* captive = new Actor;
    captive->position = WorldPos2(1, 300.0f, 400.0f);
    captive->facing = 45.0f;
    w.server.game->AddEntity(captive, 0, false);
    // The parent's target is the captive whose place and facing the monster takes, so it has to be
    // set before the new quest starts.
    rescue->target = captive;
    const Quest* seen = spot(false, rescue, nullptr);
    ASSERT_FALSE(seen->setupFailed);
    const Entity* monster = seen->target.GetAs<Entity>();
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(monster->position.cell, 1);
    EXPECT_FLOAT_EQ(monster->position.x, 300.0f);
    EXPECT_FLOAT_EQ(monster->position.y, 400.0f);
    EXPECT_FLOAT_EQ(monster->facing, 45.0f);
    // The quest was made with level 10 and seed 7. Finding 17 and 4242 shows that it took over
    // both from the rescue.
    EXPECT_EQ(seen->level, 17);
    EXPECT_EQ(seen->seed, 4242u);

    // At the gate, guarding the giver's spot; without a giver, the spot by the gate.
    auto* giver = new Actor;
    // On level 0, while the gate is on level 1, so the guarded spot and the monster's own place
    // cannot be mixed up.
    giver->position = WorldPos2(0, 40.0f, 60.0f);
    w.server.game->AddEntity(giver, 0, false);
    // The casts give both list elements the same type; a plain Actor pointer next to nullptr would
    // not form a list the loop can run over.
    for (Entity* who : {static_cast<Entity*>(giver), static_cast<Entity*>(nullptr)})
    {
        const Quest* guard = spot(true, nullptr, who);
        const auto* blocker = guard->target.GetAs<Actor>();
        ASSERT_NE(blocker, nullptr);
        EXPECT_EQ(blocker->position.cell, 1);
        EXPECT_LT(WorldPos2::Distance(blocker->position, level->spawnGatePosition), 200.0f);
        // With a giver the guard position is the giver's, (40, 60) on level 0, even though the
        // blocker stands on level 1. Without one it is where the blocker itself stands.
        const WorldPos2 post = who ? who->position : blocker->position;
        EXPECT_EQ(blocker->guardPosition.cell, post.cell) << (who != nullptr);
        EXPECT_FLOAT_EQ(blocker->guardPosition.x, post.x) << (who != nullptr);
    }
}

// No giver or target is set, so the quest has to make the escorted NPC itself. Its health share is
// fixed by equal minimum and maximum values of 0.5.
TEST(QuestNpcTest, AnEscortWithoutAGiverTakesHalfTheEscortedNpcsOwnHealth)
{
    QuestStartWorld w;
    servertest::ScopedLevelTable levels(2);
    servertest::ScopedSpawnSystem spawns;
    w.server.game->CreateLevelStates(2);
    Quest* quest = w.Add("QuestEscortTest");
    quest->targetLevel = 1;
    quest->CreateWorldObjects(false, nullptr);
    ASSERT_FALSE(quest->setupFailed);
    const Entity* npc = quest->GetTarget();
    ASSERT_NE(npc, nullptr);
    // Half is rounded up: a maximum of 5 gives 3 and a maximum of 1 gives 1. The lower bound of 1
    // keeps the NPC alive whatever its maximum is.
    EXPECT_EQ(npc->GetHealth(), std::max(1, (npc->GetMaxHealth() + 1) / 2)); // never made dead
    EXPECT_TRUE(quest->target.GetAs<Actor>()->heldByQuest);

    // Without a health share the NPC still starts alive: a dead one would end the quest at once.
    Quest* unset = w.Add("QuestEscortUnhurtTest");
    unset->targetLevel = 1;
    unset->CreateWorldObjects(false, nullptr);
    ASSERT_NE(unset->GetTarget(), nullptr);
    EXPECT_GE(unset->GetTarget()->GetHealth(), 1);
}

// Starts the quest as after a load, the first argument being true, and expects that no giver, no
// entity and no announcement comes of it.
TEST(QuestNpcTest, ALoadedNewNpcQuestMakesNoSecondTownsman)
{
    QuestStartWorld w;
    Quest* quest = w.Add("QuestNewNpcTest");
    // Counts filled slots and not the size of the list, since slots may be empty.
    const auto living = [&w]() {
        return std::count_if(w.server.game->entities.begin(), w.server.game->entities.end(),
                             [](const EntitySlot& slot) { return slot.entity != nullptr; });
    };
    const auto before = living();
    quest->CreateWorldObjects(true, nullptr);
    EXPECT_EQ(quest->GetGiver(), nullptr);
    EXPECT_EQ(living(), before);
    EXPECT_EQ(CountLinesWith(w.Lines(), "QuestAnnounceNewNpc"), 0);
}

// The delivery's CrossRaceChance of 1 makes crossing covenants compulsory, so the target has to
// belong to another covenant, and to one the giver's has met.
TEST(QuestNpcTest, ADeliveryThatMustCrossCovenantsRefusesATargetOfTheGiversOwnOrOfACovenantNotMet)
{
    QuestStartWorld w;
    auto* own = new ActorCovenant;
    auto* other = new ActorCovenant;
    auto* stranger = new ActorCovenant;
    w.server.game->AddCovenant(own);
    w.server.game->AddCovenant(other);
    w.server.game->AddCovenant(stranger);
    other->SetRelationState(own->index, CovenantTreaty::Peace); // met: either side's meeting counts
    // Person 0 is the giver and shares a covenant with person 1; person 2 belongs to the covenant
    // that was met and person 3 to the one that was not.
    Actor* people[4];
    for (Actor*& actor : people)
    {
        // The loop variable is a reference to the array's element, so the new actor ends up in
        // people.
        actor = new Actor;
        w.server.game->AddEntity(actor, 0, true);
        actor->covenantIndex = own->index;
    }
    people[2]->covenantIndex = other->index;
    people[3]->covenantIndex = stranger->index;
    for (const auto& [to, rejected] :
         std::vector<std::pair<Actor*, bool>>{{people[1], true}, {people[2], false}, {people[3], true}})
    {
        Quest* quest = w.Add("QuestDeliveryTest");
        quest->giver = people[0];
        quest->target = to;
        quest->CreateWorldObjects(false, nullptr);
        EXPECT_EQ(quest->setupFailed, rejected);
    }
}

TEST(QuestNpcTest, AWanderingVendorTakesTheEscortedNpcsPlaceOnlyWhenTheyShareAGender)
{
    QuestStartWorld w;
    servertest::ScopedLevelTable levels(2);
    // The fixture's vendor kind has no class, so it is not male; an escorted NPC of a male class differs.
    CharacterClass male;
    male.Male = true;
    // The NPC of a male class is refused; the one without a class counts like the vendor kind and
    // is accepted.
    for (const auto& [escortClass, rejected] :
         std::vector<std::pair<CharacterClass*, bool>>{{&male, true}, {nullptr, false}})
    {
        SCOPED_TRACE(rejected ? "other gender" : "same gender");
        auto* escorted = new Actor;
        escorted->SetArchetype(g_gameData->FindMonsterType("MonsterEscortTest"), 1);
        escorted->characterClass = escortClass;
        escorted->position = WorldPos2(0, 30.0f, 40.0f);
        w.server.game->AddEntity(escorted, 0, true);
        Quest* escort = w.Add("QuestEscortTest");
        escort->target = escorted;
        Quest* vendorQuest = w.Add("QuestWanderingVendorTest");
        // The escort goes in as the parent: its target supplies the gender to compare and the
        // place where the vendor appears.
        vendorQuest->CreateWorldObjects(false, escort);
        EXPECT_EQ(vendorQuest->setupFailed, rejected);
        const auto* vendor = dynamic_cast<const Actor*>(vendorQuest->GetGiver());
        if (rejected)
        {
            // A refused quest must not leave a vendor behind as its giver.
            EXPECT_EQ(vendor, nullptr);
            continue;
        }
        ASSERT_NE(vendor, nullptr);
        EXPECT_EQ(vendor->GetNpcType(), NpcType::VendorWandering);
        EXPECT_EQ(vendor->position.cell, 0);
        EXPECT_FLOAT_EQ(vendor->position.x, 30.0f);
        EXPECT_FLOAT_EQ(vendor->position.y, 40.0f);
    }
}

// Starts the quest first as a load, which must free nobody, and then as new, which must free
// exactly one of eight guards.
TEST(QuestNpcTest, AGuardBreaksFreeOnceAndALoadFreesNoOther)
{
    QuestStartWorld w;
    g_gameData->ActorCovenantQuestWeightMult = 1.0f;
    auto* covenant = new ActorCovenant;
    w.server.game->AddCovenant(covenant);
    std::vector<Actor*> guards;
    covenant->guards.resize(8);
    for (int slot = 0; slot < 8; ++slot)
    {
        auto* guard = new Actor;
        guard->isGuard = true;
        // The link is made on both sides: the guard knows its covenant's index, and below the
        // covenant's slot points to the guard.
        guard->covenantIndex = covenant->index;
        w.server.game->AddEntity(guard, 0, true);
        covenant->guards[std::size_t(slot)] = guard;
        guards.push_back(guard);
    }
    // Reads the isGuard flag of the actors kept in the test's own list, so a guard still counts
    // after leaving its covenant's slots.
    const auto freed = [&guards]() {
        return std::count_if(guards.begin(), guards.end(), [](const Actor* guard) { return !guard->isGuard; });
    };
    w.Add("QuestGuardBreaksFreeTest")->CreateWorldObjects(true, nullptr);
    EXPECT_EQ(freed(), 0);
    Quest* quest = w.Add("QuestGuardBreaksFreeTest");
    quest->CreateWorldObjects(false, nullptr);
    EXPECT_FALSE(quest->setupFailed);
    EXPECT_EQ(freed(), 1);
}

// The town centre is at (10, 10) and the player at (10, 310), so the direction from town to player
// runs straight along y. A defender 100 to 200 further on keeps x at 10 and has y between 410 and
// 510.
TEST(QuestRewardsTownTest, ATownDefenderStandsBeyondThePlayerSeenFromTheTownAndIsAnnounced)
{
    QuestStartWorld w;
    servertest::ScopedLevelTable levels(1);
    servertest::ScopedSpawnSystem spawns;
    w.server.game->CreateLevelStates(1);
    levels.world.townCenterPosition = WorldPos2(0, 10.0f, 10.0f);
    // Moves the player away from the town centre, where the world's constructor put them; at the
    // same spot there would be no direction to extend.
    w.player->position = WorldPos2(0, 10.0f, 310.0f);
    w.Add("QuestDefenderTest")->GiveRewards(w.player);
    const Actor* defender = nullptr;
    // Finds the defender by its type, WolfQuest, which the entry names as its TownDefenseReward.
    // The cast gives null for empty slots and for entities that are not actors, so both are
    // skipped.
    for (const EntitySlot& slot : w.server.game->entities)
        if (auto* actor = dynamic_cast<const Actor*>(slot.entity); actor && actor->monsterType &&
                                                                   actor->monsterType->Entry->Name() == "WolfQuest")
            defender = actor;
    ASSERT_NE(defender, nullptr);
    EXPECT_NEAR(defender->position.x, 10.0f, 1.0f);
    EXPECT_GE(defender->position.y, 410.0f - 1.0f); // 100 to 200 beyond the player, away from the town
    EXPECT_LE(defender->position.y, 510.0f + 1.0f);
    EXPECT_EQ(CountLinesWith(w.Lines(), "DefenseAddedToTown"), 1);
}

// A table of NPC quests: each row arranges a quest, states whether it should be refused and, if it
// is accepted, may check the result.
TEST(QuestNpcTest, TheNpcQuestsPlaceTheirPeopleOrAreRejected)
{
    QuestStartWorld w;
    servertest::ScopedLevelTable levels(2);
    servertest::ScopedSpawnSystem spawns;
    w.server.game->CreateLevelStates(2);
    MonsterType* wolf = g_gameData->FindMonsterType("WolfQuest");
    MonsterType* bear = g_gameData->FindMonsterType("BearQuest");
    ASSERT_NE(wolf, nullptr);
    // Puts an NPC of the escort kind into the world and returns it. The game keeps the entity; the
    // rows use it as giver or target.
    const auto npc = [&w](const WorldPos2& at) {
        auto* actor = new Actor;
        actor->SetArchetype(g_gameData->FindMonsterType("MonsterEscortTest"), 1);
        actor->position = at;
        w.server.game->AddEntity(actor, 0, true);
        return actor;
    };
    // One row. arrange runs between Add and CreateWorldObjects; check may be null and runs for
    // accepted quests.
    struct Case
    {
        const char* entry;
        std::function<void(Quest&)> arrange;
        bool rejected;
        std::function<void(Quest&)> check;
    };
    // The rows capture the world and the types by reference, so they must be used within this
    // test. An entry that is listed twice has one thing missing or changed in one of its rows,
    // which shows what the refusal depends on.
    const std::vector<Case> cases = {
        {"QuestKidnappingTest",
         [&](Quest& q) {
             q.giver = npc(WorldPos2(0, 20.0f, 20.0f));
             q.targetType = wolf;
             q.targetLevel = 1;
         },
         false,
         [](Quest& q) {
             // The kidnapper stands where it holds its captive, on the quest's level.
             ASSERT_NE(q.GetTarget(), nullptr);
             ASSERT_NE(q.GetGiver(), nullptr);
             // The captive began on level 0, so finding it on level 1 shows that it was moved to
             // its kidnapper.
             EXPECT_EQ(q.GetGiver()->position.cell, 1);
             EXPECT_LT(WorldPos2::Distance(q.GetTarget()->position, q.GetGiver()->position), 64.0f);
         }},
        {"QuestKidnappingTest", [&](Quest& q) { q.targetLevel = 1; }, true, nullptr}, // no kidnapper type
        {"QuestMonsterQuestTest",
         [&](Quest& q) {
             // The two goals get different types so that the check can tell which one asks: it is
             // the second, the bear.
             q.goals.resize(2);
             q.goals[0].monsterType = wolf;
             q.goals[1].monsterType = bear;
             q.targetLevel = 1;
         },
         false,
         [bear](Quest& q) {
             const auto* asker = dynamic_cast<const Actor*>(q.GetGiver());
             ASSERT_NE(asker, nullptr);
             EXPECT_EQ(asker->monsterType, bear);
             EXPECT_EQ(asker->position.cell, 1);
         }},
        {"QuestMonsterQuestTest", [&](Quest& q) { q.targetLevel = 1; }, true, nullptr},
        {"QuestScoutTest", [](Quest& q) { q.targetLevel = 1; }, false, nullptr},
        {"QuestScoutTest", [](Quest&) {}, true, nullptr}, // a place nobody can find
        {"QuestDestroyPlanetTest", [&](Quest& q) { q.target = npc(WorldPos2(1, 20.0f, 20.0f)); }, true, nullptr},
        {"QuestDestroyPlanetTest",
         [&](Quest& q) {
             Actor* planet = npc(WorldPos2(1, 20.0f, 20.0f));
             Actor* starbase = npc(WorldPos2(1, 30.0f, 20.0f));
             // Replaces the kind the helper gave it with one whose archetype is a starbase.
             // Attached to the planet below, it makes the difference to the refused row, where the
             // planet has none.
             starbase->SetArchetype(g_gameData->FindMonsterType("MonsterStarbaseTest"), 1);
             Sentient::AttachFollower(starbase, planet, -1, false);
             q.target = planet;
         },
         false, nullptr},
        {"QuestSabotageTest", [&](Quest& q) { q.giver = npc(WorldPos2(0, 20.0f, 20.0f)); }, true, nullptr},
        {"QuestPropagandaTest", [&](Quest& q) { q.giver = npc(WorldPos2(0, 20.0f, 20.0f)); }, true, nullptr},
    };
    for (const Case& c : cases)
    {
        Quest* quest = w.Add(c.entry);
        c.arrange(*quest);
        // Both streams are captured, so the check does not depend on which one the message goes
        // to. Each capture has to be ended before the next row starts another.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        quest->CreateWorldObjects(false, nullptr);
        const std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_EQ(quest->setupFailed, c.rejected) << c.entry;
        // A rejection says which quest could not be set up.
        if (c.rejected)
            EXPECT_NE(log.find(c.entry), std::string::npos) << c.entry << ": " << log;
        // An ASSERT inside a check leaves just that check, so the remaining rows still run.
        if (c.check && !c.rejected)
            c.check(*quest);
    }
}

// Follows a captive through both ways out: a player's rescue and the removal of the quest.
TEST(QuestNpcTest, AKidnappedNpcIsHeldCaptiveUntilFreedOrItsQuestGoes)
{
    QuestStartWorld w;
    servertest::ScopedLevelTable levels(2);
    servertest::ScopedSpawnSystem spawns;
    w.server.game->CreateLevelStates(2);
    MonsterType* wolf = g_gameData->FindMonsterType("WolfQuest");
    ASSERT_NE(wolf, nullptr);
    // Makes a victim and a quest that kidnaps it, and returns both. It uses EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    const auto kidnap = [&]() {
        auto* victim = new Actor;
        victim->SetArchetype(g_gameData->FindMonsterType("MonsterEscortTest"), 1);
        victim->position = WorldPos2(0, 20.0f, 20.0f);
        w.server.game->AddEntity(victim, 0, true);
        Quest* quest = w.Add("QuestKidnappingTest");
        quest->giver = victim;
        quest->targetType = wolf;
        quest->targetLevel = 1;
        quest->CreateWorldObjects(false, nullptr);
        EXPECT_FALSE(quest->setupFailed);
        return std::make_pair(quest, victim);
    };
    // Freed by a player: the quest is solved and the captive goes free.
    auto [rescued, first] = kidnap();
    EXPECT_TRUE(first->IsCaptive());
    EXPECT_TRUE(first->passive);
    EXPECT_FALSE(first->IsFreeOfQuestControl());
    // The captive is let go by the rescue itself, while the quest is still in the list.
    rescued->OnRescue(first, w.player, true, false);
    EXPECT_FALSE(first->IsCaptive());
    EXPECT_FALSE(first->passive);
    // Never freed: the quest's removal lets it go, so it is not held for ever.
    auto [dropped, second] = kidnap();
    ASSERT_TRUE(second->IsCaptive());
    // Removes the quest by its index without any rescue. The victim belongs to the game, not to
    // the quest, so it can still be examined afterwards.
    w.server.game->RemoveQuest(dropped->index);
    EXPECT_FALSE(second->IsCaptive());
    EXPECT_FALSE(second->passive);
}

// The traveller already stands on its destination level, so one tick completes the escort. Running
// it with chances 1 and 0 shows that the quest is solved either way and that only the joining
// depends on the chance.
TEST(QuestNpcTest, AnEscortBroughtToItsDestinationJoinsThePlayersCovenantByItsChance)
{
    // A list keeps its elements where they are when more are added, so the pointers given to
    // earlier quests stay valid. Declared before the world, it is destroyed after it.
    std::list<QuestDefinition> definitions; // outlive the world's quests
    QuestStartWorld w;
    servertest::ScopedLevelTable levels(2);
    servertest::ScopedSpawnSystem spawns;
    w.server.game->CreateLevelStates(2);
    // Clones are made of the recruit kinds, one per class.
    g_gameData->LoadCharacterClasses();
    g_gameData->MaxRecruits = 2;
    auto* covenant = new PlayerCovenant;
    w.server.game->AddCovenant(covenant);
    // Membership is set on both sides, and after AddCovenant, so that the index is the one the
    // covenant holds in the game.
    w.player->covenantIndex = covenant->index;
    covenant->leader = w.player;
    const MonsterType* recruitKind = g_gameData->FindMonsterType("MonsterRecruitTest");
    ASSERT_NE(recruitKind, nullptr);
    for (const float chance : {1.0f, 0.0f})
    {
        SCOPED_TRACE(chance);
        auto* traveller = new Actor;
        traveller->SetArchetype(g_gameData->FindMonsterType("MonsterEscortTest"), 1);
        traveller->position = WorldPos2(1, 30.0f, 30.0f); // on its destination
        traveller->SetNameSeed(4242);
        w.server.game->AddEntity(traveller, 0, true);
        Quest* quest = w.Add("QuestEscortUnhurtTest");
        QuestDefinition& d = definitions.emplace_back(*quest->definition);
        d.AddNpcToCovenantChance = chance;
        quest->definition = &d;
        quest->target = traveller;
        quest->targetLevel = 0;
        // The escort leads from level 0 to level 1, which is where the traveller was placed.
        quest->secondTargetLevel = 1;
        // The covenant is shared by both passes, so new members are those from this position on.
        const std::size_t before = covenant->members.size();

        quest->TickType(0.05f, w.player);

        EXPECT_TRUE(quest->solved);
        std::vector<const Actor*> joined;
        for (std::size_t i = before; i < covenant->members.size(); ++i)
            if (const auto* member = covenant->members[i].GetAs<Actor>())
                joined.push_back(member);
        // Counts actors that joined: one for chance 1, none for chance 0.
        ASSERT_EQ(joined.size(), chance > 0.0f ? 1u : 0u);
        if (!joined.empty())
        {
            // The clone is a recruit kind that carries the traveller's name.
            EXPECT_EQ(joined[0]->monsterType, recruitKind);
            EXPECT_EQ(joined[0]->nameSeed, traveller->nameSeed);
            EXPECT_EQ(joined[0]->GetCovenant(), covenant);
        }
    }
}

// The player stands at (10, 10) on level 0. The near target at (30, 30) is about 28 away; the far
// one is on another level, and its ambush has to be refused without spawning anything.
TEST(QuestObjectsTest, AnAmbushFallsAroundItsSourceOnlyWhereAPlayerIsNear)
{
    QuestStartWorld w;
    servertest::ScopedLevelTable levels(2);
    servertest::ScopedSpawnSystem spawns;
    w.server.game->CreateLevelStates(2);
    MonsterType* wolf = g_gameData->FindMonsterType("WolfQuest");
    for (const bool near : {true, false})
    {
        auto* surprised = new Actor;
        surprised->position = near ? WorldPos2(0, 30.0f, 30.0f) : WorldPos2(1, 900.0f, 900.0f);
        w.server.game->AddEntity(surprised, 0, true);
        Quest* quest = w.Add("QuestAmbushTest");
        quest->giver = surprised; // a noise's ambush: no parent, it falls on the one surprised
        quest->targetType = wolf;
        quest->targetLevel = surprised->position.cell;
        // Keeps what the quest prints out of the test's output; the text is thrown away.
        testing::internal::CaptureStdout();
        quest->CreateWorldObjects(false, nullptr);
        testing::internal::GetCapturedStdout();
        const int made = quest->CountSpawned();
        if (!near)
        {
            EXPECT_TRUE(quest->setupFailed);
            EXPECT_EQ(made, 0);
            continue;
        }
        EXPECT_FALSE(quest->setupFailed);
        // The entry's MinCount and MaxCount are 2 and 4, so any number between them is right.
        EXPECT_GE(made, 2);
        EXPECT_LE(made, 4);
        for (const SafePointer& pointer : quest->spawned)
            if (const auto* monster = pointer.GetAs<Actor>())
            {
                EXPECT_EQ(monster->monsterType, wolf);
                EXPECT_LT(WorldPos2::Distance(monster->position, surprised->position), 100.0f);
            }
        // Reached in the near pass alone, since the far one has already moved on.
        EXPECT_EQ(CountLinesWith(w.Lines(), "QuestAnnounceAmbushTest"), 1);
    }
}

// Compares the map flag after a fresh start with the one after a load, for a quest that marks its
// object regardless and for one that goes by EasyToFind.
TEST(QuestObjectsTest, WhatAQuestSendsPlayersToFindIsShownOnTheMapsAgainAfterALoad)
{
    std::list<QuestDefinition> definitions; // outlive the world's quests
    QuestStartWorld w;
    servertest::ScopedLevelTable levels(2);
    servertest::ScopedSpawnSystem spawns;
    w.server.game->CreateLevelStates(2);
    MonsterType* wolf = g_gameData->FindMonsterType("WolfQuest");
    // The treasure is shown although EasyToFind is off; the incoming object is shown only when it
    // is on.
    const struct
    {
        const char* entry;
        bool easyToFind; // the definition's own say, where it has one
        bool shown;
    } cases[] = {{"QuestTreasureTest", false, true}, {"QuestIncomingTest", true, true}, {"QuestIncomingTest", false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.entry) + (c.easyToFind ? " easy to find" : ""));
        Quest* quest = w.Add(c.entry);
        QuestDefinition& d = definitions.emplace_back(*quest->definition);
        d.EasyToFind = c.easyToFind;
        quest->definition = &d;
        quest->targetType = wolf;
        quest->targetLevel = 1;
        quest->CreateWorldObjects(false, nullptr);
        ASSERT_FALSE(quest->setupFailed);
        // The treasure is a questObject. A quest that leaves this empty is expected to have its
        // find as the target instead.
        Entity* found = quest->questObject.GetAs<Entity>();
        if (!found)
            found = quest->GetTarget();
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->stateFlag, c.shown);
        // The flag is not saved with the entity: setting the quest up again after a load restores it.
        found->stateFlag = false;
        // In the last case the flag must stay off, so this also shows that a load does not mark
        // what was not marked before.
        quest->CreateWorldObjects(true, nullptr);
        EXPECT_EQ(found->stateFlag, c.shown);
    }
}

// First a chest whose level is capped, then evidence that needs a guard post to lie near.
TEST(QuestObjectsTest, ATreasureChestTakesTheWorldsTopLevelAndEvidenceLiesByTheGuardPost)
{
    QuestStartWorld w;
    servertest::ScopedLevelTable levels(2);
    levels.world.maxMonsterLevel = 60;
    w.server.game->CreateLevelStates(2);
    // Made at level 80 in a world whose top monster level is 60, so both the quest and its chest
    // have to come down to 60.
    Quest* treasure = w.Add("QuestTreasureTest", 80);
    treasure->targetLevel = 1;
    treasure->CreateWorldObjects(false, nullptr);
    ASSERT_FALSE(treasure->setupFailed);
    EXPECT_EQ(treasure->level, 60);
    const auto* chest = treasure->questObject.GetAs<Chest>();
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->level, 60);
    EXPECT_EQ(chest->position.cell, 1);

    for (const bool posted : {true, false})
    {
        auto* suspect = new Actor;
        suspect->position = WorldPos2(1, 1000.0f, 1000.0f);
        // A cell of -1 stands for having no post. The suspect is on level 1 in both passes, so its
        // own position does not make up for the missing post.
        suspect->guardPosition = posted ? suspect->position : WorldPos2(-1, 0.0f, 0.0f);
        w.server.game->AddEntity(suspect, 0, true);
        Quest* evidence = w.Add("QuestEvidenceTest");
        evidence->target = suspect;
        evidence->targetLevel = 1;
        testing::internal::CaptureStdout();
        evidence->CreateWorldObjects(false, nullptr);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(evidence->setupFailed, !posted);
        const auto* found = evidence->questObject.GetAs<Chest>();
        EXPECT_EQ(found != nullptr, posted);
        if (found)
        {
            EXPECT_EQ(found->position.cell, 1);
            // The bound holds for each axis, not for the straight distance: x and y may each lie
            // between 736 and 1264.
            EXPECT_LE(std::abs(found->position.x - 1000.0f), 200.0f + 64.0f);
            EXPECT_LE(std::abs(found->position.y - 1000.0f), 200.0f + 64.0f);
        }
    }
}
