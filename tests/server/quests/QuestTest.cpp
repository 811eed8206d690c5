/*
 * Runs quests through their life in a small server world: creation from a definition, setup,
 * ticking updates, endings, follow-ups, and saving and loading. QuestWorld loads the definitions
 * below and puts each new quest in the game's list, where lookups by index and duplicate checks
 * find it. Notices are caught by overriding SendNotice, so a test can read what would have been
 * announced. A quest that ends with no player holding it leaves that list and is deleted, so tests
 * that expect this keep its index and ask the game for it. Tests that alter a definition point the
 * quest at a local copy first.
 */
#include "server/ServerTestSupport.h"

#include "core/EnumNames.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "gamedata/QuestDefinition.h"
#include "gamedata/GameData.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using servertest::ScopedServer;

namespace
{
// Each definition carries just the fields its test needs. DuplicatesAllowed stands on those that a
// test sets up several times, so that the duplicate check does not fail them. Repeated keys such
// as OnCompleteQuestName build a list, matched by position with the OnCompleteQuestChance entries.
// EnhancementRecruitBasic serves twice: as the town defence reward of TestWall and as the effect a
// recruit candidate wears.
const char* kQuests = R"(
ArchetypeTestQuarry
{
	Type MonsterArchetype
	CanBeQuestGoal 1
}
TestQuarry
{
	Type MonsterType
	Archetype ArchetypeTestQuarry
	MinLevel 1
	MaxLevel 100
}
TestPlague
{
	Type Quest
	QuestType Plague
}
TestDelivery
{
	Type Quest
	QuestType Delivery
}
TestLevelled
{
	Type Quest
	QuestType KillMonsters
	DefaultMonster TestQuarry
	DefaultLevel 5
	NeedRandomNpcName 1
	DuplicatesAllowed 1
}
TestLate
{
	Type Quest
	QuestType KillMonsters
	MaxTime 10
	CompleteOnTimeOut 1
}
TestInvasion
{
	Type Quest
	QuestType TownAttack
	AnnounceWave 1
}
TestFailing
{
	Type Quest
	QuestType KillMonsters
	ReputationChangeFail -10
	TitleText "Lost"
}
TestChildA
{
	Type Quest
	QuestType Boss
}
TestChildB
{
	Type Quest
	QuestType Boss
}
TestChildC
{
	Type Quest
	QuestType Boss
}
TestParent
{
	Type Quest
	QuestType KillMonsters
	OnCompleteQuestName TestChildA
	OnCompleteQuestName TestChildB
	OnCompleteQuestName TestChildC
	OnCompleteQuestChance 1
	OnCompleteQuestChance 1
	OnCompleteQuestChance 1
	OnCompleteQuestOnlyOne 1
}
TestCovenantHunt
{
	Type Quest
	QuestType KillMonsters
	RelationReward 10
}
TestLeadership
{
	Type Quest
	QuestType KillMonsters
	Leadership 1
}
TestTownGiven
{
	Type Quest
	QuestType KillMonsters
	DefaultMonster TestQuarry
	PickRandomNpc 1
	DuplicatesAllowed 1
}
TestWall
{
	Type Quest
	QuestType KillMonsters
	DefaultMonster TestQuarry
	TownDefenseReward EnhancementRecruitBasic
	NoDuplicateRewards 1
	DuplicatesAllowed 1
}
TestRecruit
{
	Type Quest
	QuestType Recruit
}
TestPlaceKnowledge
{
	Type Quest
	QuestType PlanetKnowledge
}
EnhancementRecruitBasic
{
	Type StatusEffect
	TotalTime 100
}
)";

// A quest that keeps the notices it sends.
class NoticeQuest : public Quest
{
public:
    // The overridden method is const, which is why the list it fills has to be mutable.
    void SendNotice(const std::string& text) const override { notices.push_back(text); }
    mutable std::vector<std::string> notices;
};

struct QuestWorld
{
    // The monsters are loaded in the body because the server must first have read kQuests;
    // TestQuarry is the default monster of several quests.
    QuestWorld() : server(kQuests) { g_gameData->LoadMonsters(); }

    ScopedRandom random{12345u};
    // A world quest of the definition, in the game's list.
    NoticeQuest* Add(const char* name, int level = 3, uint32_t seed = 7)
    {
        // The game's list takes the raw pointer. After an update or a solve that may finish the
        // quest, look it up by index instead of using the returned pointer.
        auto* quest = new NoticeQuest;
        quest->InitNew(level, seed, g_database->FindEntry(name), server.game->elapsed);
        // Taken before the push, so the index equals the quest's place in the list: 0 for the
        // first one.
        quest->index = int(server.game->worldQuests.size());
        server.game->worldQuests.push_back(quest);
        return quest;
    }

    ScopedServer server;
};
} // namespace

// Victims are saved by id and not by pointer. Of the ids 11, 12 and 13, the player behind 12 is
// destroyed before saving, so two records are written, and they load with null pointers and a flag
// asking for a later relink.
TEST(QuestInstanceTest, APlagueWritesOnlyItsLivingVictimsAndEveryCutIsRefused)
{
    QuestWorld w;
    Quest* quest = w.Add("TestPlague");
    ASSERT_EQ(quest->questType, QuestType::Plague);
    auto dead = std::make_unique<Player>();
    Player a, b;
    for (const auto& [who, id] : std::vector<std::pair<Player*, int>>{{&a, 11}, {dead.get(), 12}, {&b, 13}})
    {
        QuestVictim victim;
        victim.sentient = who;
        victim.id = id;
        quest->victims.push_back(victim);
    }
    dead.reset(); // its pointer is nulled
    quest->success = 4;
    MessageBuffer saved;
    quest->Save(saved);

    Quest loaded;
    MessageBuffer in;
    in.WriteBytes(saved.Data(), saved.Size());
    ASSERT_TRUE(loaded.Load(in, kSavedFileVersion));
    EXPECT_EQ(loaded.success, 4);
    ASSERT_EQ(loaded.victims.size(), 2u);
    EXPECT_EQ(loaded.victims[0].id, 11);
    EXPECT_EQ(loaded.victims[1].id, 13);
    EXPECT_EQ(loaded.victims[0].sentient.Get(), nullptr);
    EXPECT_TRUE(loaded.victimsNeedRelink);

    testing::internal::CaptureStderr(); // damaged shared records are logged
    // Tries every prefix from 0 bytes to one byte short of the whole; the full length is the one
    // that loaded above. A fresh Quest for each cut keeps one failed load from affecting the next.
    for (int cut = 0; cut < saved.Size(); ++cut)
    {
        MessageBuffer part;
        part.WriteBytes(saved.Data(), cut);
        Quest got;
        EXPECT_FALSE(got.Load(part, kSavedFileVersion)) << cut;
    }
    testing::internal::GetCapturedStderr();
}

// Reset clears progress but must not touch what belongs to the quest's place in the world: the
// hidden flag and the victim list stay, success returns to 0 and keptCell to -1.
TEST(QuestInstanceTest, ResetLeavesHiddenAndVictimsAndSpawnsFillFreedSlotsFirst)
{
    QuestWorld w;
    Quest* quest = w.Add("TestPlague");
    quest->hidden = true;
    quest->victims.resize(1);
    quest->success = 3;
    quest->Reset();
    EXPECT_TRUE(quest->hidden);
    EXPECT_EQ(quest->victims.size(), 1u);
    EXPECT_EQ(quest->success, 0);
    EXPECT_EQ(quest->keptCell, -1);

    auto first = std::make_unique<Player>();
    Player second, third;
    quest->AddSpawned(first.get());
    quest->AddSpawned(&second);
    // Destroying the first player nulls slot 0 while the list keeps its length of 2. The third
    // player then takes slot 0 instead of growing the list, so the order of spawned is not the
    // order of arrival.
    first.reset();
    quest->AddSpawned(&third);
    ASSERT_EQ(quest->spawned.size(), 2u);
    EXPECT_EQ(quest->spawned[0].Get(), &third);
    EXPECT_EQ(quest->CountSpawned(), 2);
    // A null entity is ignored and takes no slot.
    quest->AddSpawned(nullptr);
    EXPECT_EQ(quest->CountSpawned(), 2);
}

TEST(QuestInstanceTest, TheSolvedBitFollowsTheDifficultyAndIgnoresBitsOutsideTheFlagSet)
{
    QuestWorld w;
    servertest::ScopedLevelTable levels(1);
    levels.world.difficulty = 2;
    Quest* quest = w.Add("TestPlague");
    QuestDefinition definition = *quest->definition;
    quest->definition = &definition;
    Player player;
    // With difficulty 2 the plain bit 5 becomes 5 + 2 = 7, while an exact bit of 9 wins over it
    // and is not shifted. Exact 200 and plain 106 fall outside the flag set and give -1, the same
    // answer as having no bit at all.
    const struct
    {
        int exact, bit, expected;
    } cases[] = {{-1, 5, 7}, {9, 5, 9}, {-1, -1, -1}, {200, -1, -1}, {-1, 106, -1}, {-5, -1, -1}};
    testing::internal::CaptureStderr();
    for (const auto& c : cases)
    {
        definition.QuestSolvedBitExact = c.exact;
        definition.QuestSolvedBit = c.bit;
        EXPECT_EQ(quest->GetSolvedBit(), c.expected) << c.exact << " " << c.bit;
        // The player has no flags yet, so this also checks that a result of -1 reads as not
        // solved.
        EXPECT_FALSE(quest->IsSolvedBitSet(&player));
    }
    const std::string log = testing::internal::GetCapturedStderr();
    // An unusable bit is reported by number in the log, so a bad definition can be traced.
    EXPECT_NE(log.find("solved bit 200"), std::string::npos) << log;
    definition.QuestSolvedBitExact = 9;
    // Flag 9 is the exact bit just set in the definition. Without a player the answer is false.
    player.SetPlayerFlag(9, true);
    EXPECT_TRUE(quest->IsSolvedBitSet(&player));
    EXPECT_FALSE(quest->IsSolvedBitSet(nullptr));
}

TEST(QuestSetupTest, DefaultLevelFollowsTheWorldMinimumAndOneSeedNamesAlike)
{
    QuestWorld w;
    servertest::ScopedLevelTable levels(1);
    // A world minimum of 1 leaves DefaultLevel 5 as it is, while a minimum of 3 gives 5 + 3 = 8.
    // The level 3 passed by Add is replaced in both cases.
    for (const auto& [minimum, expected] : std::vector<std::pair<int, int>>{{1, 5}, {3, 8}})
    {
        levels.world.minMonsterLevel = minimum;
        Quest* quest = w.Add("TestLevelled");
        quest->RollFromSeed();
        quest->Setup(false, nullptr);
        EXPECT_FALSE(quest->setupFailed);
        EXPECT_EQ(quest->level, expected) << minimum;
    }
    // Both quests share seed 42 and are rolled one after the other. Equal name seeds mean the name
    // comes from the quest's own seed and not from how far the shared generator has run.
    Quest* one = w.Add("TestLevelled", 3, 42);
    Quest* two = w.Add("TestLevelled", 3, 42);
    for (Quest* quest : {one, two})
    {
        quest->RollFromSeed();
        quest->Setup(false, nullptr);
    }
    EXPECT_EQ(one->npcNameSeeds[0], two->npcNameSeeds[0]);
}

TEST(QuestUpdateTest, ALateCompleteOnTimeOutQuestIsSolved)
{
    QuestWorld w;
    Quest* quest = w.Add("TestLate");
    quest->goals.clear();
    // Five successes are needed and none are made, so the time limit is what solves the quest. The
    // end time is set to now and the clock then moves 60 seconds past it.
    quest->needed = 5;
    quest->endTime = w.server.game->elapsed;
    w.server.game->elapsed = GameTime::AddSeconds(w.server.game->elapsed, 60.0f);
    quest->Update(0.05f, nullptr);
    EXPECT_TRUE(quest->solved);
    EXPECT_FALSE(quest->ended);
}

TEST(QuestUpdateTest, AnInvasionAnnouncesEachWholeMinuteOnce)
{
    QuestWorld w;
    NoticeQuest* quest = w.Add("TestInvasion");
    Player attacker;
    quest->target = &attacker; // keeps the invasion open
    quest->wavesLeft = 1;
    quest->waveTimer = 150.0f;
    // The timer runs from 150 down to about 5 seconds. It passes 120 and 60, one notice each, and
    // stops before the wave itself is due.
    for (int tick = 0; tick < 2900; ++tick) // 145 s of 50 ms ticks
        quest->Update(0.05f, nullptr);
    ASSERT_EQ(quest->notices.size(), 2u); // at 120 s and at 60 s
    EXPECT_NE(quest->notices[0].find("QuestInvasionWaveTime"), std::string::npos);
    EXPECT_NE(quest->notices[0].find("2"), std::string::npos);
    EXPECT_FALSE(quest->ended);

    // The same crossing with AnnounceWave off: 40 ticks take 2 seconds from 61, so the timer
    // passes 60 and nothing may be sent.
    QuestDefinition quiet = *quest->definition;
    quiet.AnnounceWave = false;
    quest->definition = &quiet;
    quest->notices.clear();
    quest->waveTimer = 61.0f;
    for (int tick = 0; tick < 40; ++tick)
        quest->Update(0.05f, nullptr);
    EXPECT_TRUE(quest->notices.empty());
}

// The first argument of End marks the quest as obsolete. The definition's -10 is then scaled by
// ObsoleteReputationPercent to -10 * 0.5 = -5 and no notice goes out; a real failure takes the
// full -10 and sends one.
TEST(QuestEndTest, ReputationScalesForObsoleteEndsAndOnlyFailuresSendTheNotice)
{
    QuestWorld w;
    g_gameData->ObsoleteReputationPercent = 0.5f;
    NoticeQuest* obsolete = w.Add("TestFailing");
    obsolete->End(true, false);
    EXPECT_EQ(obsolete->lastReputationChange, -5);
    EXPECT_TRUE(obsolete->notices.empty());
    NoticeQuest* failed = w.Add("TestFailing");
    failed->End(false, false);
    EXPECT_EQ(failed->lastReputationChange, -10);
    ASSERT_EQ(failed->notices.size(), 1u);
    EXPECT_NE(failed->notices[0].find("QuestXFailed"), std::string::npos);
    // Cleared by hand so that a second penalty would show as -10 instead of hiding behind the
    // first.
    failed->lastReputationChange = 0;
    failed->End(false, false); // a second end does nothing
    EXPECT_EQ(failed->lastReputationChange, 0);
}

TEST(QuestEndTest, OnlyOneStartsTheFirstOfThreeCertainFollowUps)
{
    QuestWorld w;
    std::vector<std::string> created;
    // Stands in for quest creation: it records the name asked for and returns an existing quest,
    // because a null result would not count as a started follow-up.
    w.server.game->createQuest = [&](const DatabaseEntry* entry, Quest*) -> Quest* {
        created.push_back(entry->Name());
        return w.server.game->worldQuests.front();
    };
    Quest* quest = w.Add("TestParent");
    const QuestDefinition& d = *quest->definition;
    // The fourth argument decides whether to stop after the first quest started. It is passed in
    // and not read from the definition: TestParent sets OnCompleteQuestOnlyOne, yet the call below
    // with false starts all three.
    EXPECT_TRUE(Quest::StartFollowUpQuests(d.OnCompleteQuestName, quest, d.OnCompleteQuestChance, true, false));
    EXPECT_EQ(created, std::vector<std::string>{"TestChildA"});
    created.clear();
    EXPECT_TRUE(Quest::StartFollowUpQuests(d.OnCompleteQuestName, quest, d.OnCompleteQuestChance, false, false));
    EXPECT_EQ(created, (std::vector<std::string>{"TestChildA", "TestChildB", "TestChildC"}));
    created.clear();
    // Lists of different lengths start nothing.
    EXPECT_FALSE(Quest::StartFollowUpQuests(d.OnCompleteQuestName, quest, {1.0f}, true, true));
    EXPECT_TRUE(created.empty());
}

// A giver may send several deliveries as long as the targets differ. The same pair is checked
// directly and through the game's list, and an open quest stops blocking new ones once it is
// solved.
TEST(QuestQueriesTest, DeliveriesOfOneGiverAreDuplicatesOnlyForTheSameTarget)
{
    QuestWorld w;
    Player giver, targetA, targetB;
    Quest* open = w.Add("TestDelivery");
    Quest* candidate = w.Add("TestDelivery");
    open->giver = candidate->giver = &giver;
    open->target = &targetA;
    candidate->target = &targetB;
    EXPECT_FALSE(Quest::IsDuplicateOf(open, candidate, {}));
    EXPECT_FALSE(w.server.game->HasDuplicateQuest(candidate));
    candidate->target = &targetA;
    EXPECT_TRUE(Quest::IsDuplicateOf(open, candidate, {}));
    EXPECT_TRUE(w.server.game->HasDuplicateQuest(candidate));
    open->solved = true;
    EXPECT_FALSE(Quest::IsDuplicateOf(open, candidate, {}));
}

// Two plagues of one definition may run side by side, although neither has a giver or target to
// tell them apart.
TEST(QuestQueriesTest, PlagueQuestsAreNeverDuplicatesByType)
{
    QuestWorld w;
    Quest* a = w.Add("TestPlague");
    Quest* b = w.Add("TestPlague");
    EXPECT_FALSE(Quest::IsDuplicateOf(a, b, {}));
}

TEST(QuestUpdateTest, LoadedVictimsRelinkBySavedIdAndThePlagueIsSolvedOnlyAfterward)
{
    QuestWorld w;
    Game& game = *w.server.game;
    Player host, victim;
    game.AddEntity(&host, 0, false);
    game.AddEntity(&victim, 0, false);
    victim.uniqueId = victim.entityId + 100; // the id it was saved with, not its slot now
    NoticeQuest* quest = w.Add("TestPlague");
    QuestVictim byId;
    byId.id = victim.uniqueId;
    QuestVictim bySlot;
    bySlot.id = victim.entityId; // names no saved entity
    // The first id is the one the victim was saved with, the second only its current slot number.
    // Relinking must match uniqueId alone, or a loaded quest could pick up whoever now sits in
    // that slot.
    quest->victims = {byId, bySlot};
    quest->victimsNeedRelink = true;

    // Until the relink every victim pointer is null, which looks just like a plague whose victims
    // are all gone. The quest must therefore not judge its victims while victimsNeedRelink is set.
    quest->Update(0.05f, nullptr); // no host player yet: the relink waits, and nothing is solved
    EXPECT_TRUE(quest->victimsNeedRelink);
    EXPECT_FALSE(quest->solved);
    w.server.host.localPlayerId = host.entityId;
    quest->Update(0.05f, nullptr);
    EXPECT_FALSE(quest->victimsNeedRelink);
    EXPECT_EQ(quest->victims[0].sentient.Get(), &victim);
    EXPECT_EQ(quest->victims[1].sentient.Get(), nullptr);
    quest->Update(0.05f, nullptr);
    EXPECT_FALSE(quest->solved); // one victim lives
    // Drops the record that never found its entity and nulls the other, so no living victim
    // remains and the next update solves the quest.
    quest->victims.resize(1);
    quest->victims[0].sentient = nullptr;
    quest->Update(0.05f, nullptr);
    EXPECT_TRUE(quest->solved);
    // Both players live on the stack and are destroyed before the world, so the game has to let go
    // of them first.
    game.RemoveEntity(&victim);
    game.RemoveEntity(&host);
}

// A quest whose notices outlive it: a finished quest leaves the game's list and is deleted.
class SinkQuest : public Quest
{
public:
    explicit SinkQuest(std::vector<std::string>& sink) : m_sink(sink) {}
    void SendNotice(const std::string& text) const override { m_sink.push_back(text); }

private:
    std::vector<std::string>& m_sink;
};

// An AI covenant can solve a quest in place of a player. The refusals come first and must leave
// the quest open; then one solve is followed through to the payment, the better relation, the
// notice and the quest's removal.
TEST(QuestCovenantTest, AnAiCovenantSolvesTheQuestAndIsPaidByTheGiversCovenant)
{
    QuestWorld w;
    GameData& g = *g_gameData;
    g.VendorsUseRealMoney = true;
    g.CovenantsPayForQuests = true;
    g.UseCrystalsAsGold = true;
    g.MaxMoney = 1000000;
    g.QuestRewardMoneyMult = 1.0f;
    auto* giverCovenant = new ActorCovenant;
    auto* solver = new ActorCovenant;
    auto* players = new PlayerCovenant;
    w.server.game->AddCovenant(giverCovenant);
    w.server.game->AddCovenant(solver);
    w.server.game->AddCovenant(players);
    w.server.game->MeetCovenants(giverCovenant, solver); // no opinion moves toward a stranger
    auto* giver = new Actor;
    w.server.game->AddEntity(giver, 0, true);
    giver->covenantIndex = giverCovenant->index;

    std::vector<std::string> sent;
    const auto add = [&](const char* name) {
        auto* quest = new SinkQuest(sent);
        quest->InitNew(3, 7, g_database->FindEntry(name), w.server.game->elapsed);
        quest->index = int(w.server.game->worldQuests.size());
        quest->giver = giver;
        w.server.game->worldQuests.push_back(quest);
        return quest;
    };

    // Neither a player's covenant, nor a covenant on a shared adventure, nor a leadership quest.
    Quest* leadership = add("TestLeadership");
    EXPECT_FALSE(Quest::SolveByCovenant(nullptr, leadership, nullptr, solver));
    Quest* quest = add("TestCovenantHunt");
    // Kept because the quest is deleted once it is solved; the reward and the relation below are
    // read beforehand for the same reason.
    const int id = quest->index;
    quest->takenByPlayer = true;
    quest->moneyReward = 40;
    EXPECT_FALSE(Quest::SolveByCovenant(nullptr, quest, nullptr, players));
    EXPECT_FALSE(Quest::SolveByCovenant(nullptr, quest, nullptr, nullptr));
    solver->adventurePartner = players->index;
    EXPECT_FALSE(Quest::SolveByCovenant(nullptr, quest, nullptr, solver));
    solver->adventurePartner = -1;
    EXPECT_FALSE(quest->ended);

    const int money = quest->GetMoneyReward(nullptr);
    ASSERT_GT(money, 0);
    const float relation = giverCovenant->GetRelation(solver->index);
    ASSERT_TRUE(Quest::SolveByCovenant(nullptr, quest, nullptr, solver));
    EXPECT_EQ(w.server.game->GetQuest(id), nullptr); // ended, and no player holds it
    EXPECT_EQ(solver->stats.Get(CovenantStat::Money), money);
    // The payer started with no money, so its balance goes to -money: the reward is moved in full
    // even when the covenant cannot cover it.
    EXPECT_EQ(giverCovenant->stats.Get(CovenantStat::Money), -money);
    EXPECT_GT(giverCovenant->GetRelation(solver->index), relation);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("QuestCovKillMonster"), std::string::npos) << sent[0];

    // A kill of AI covenants alone solves it for the killer's own covenant too; a player among them stops it.
    Quest* second = add("TestCovenantHunt");
    auto* killer = new Actor;
    w.server.game->AddEntity(killer, 0, true);
    const std::vector<Covenant*> withPlayers{solver, players};
    EXPECT_FALSE(Quest::SolveByCovenant(killer, second, &withPlayers, nullptr));
    const std::vector<Covenant*> aiOnly{solver};
    const int secondId = second->index;
    EXPECT_TRUE(Quest::SolveByCovenant(killer, second, &aiOnly, nullptr));
    EXPECT_EQ(w.server.game->GetQuest(secondId), nullptr);
    EXPECT_EQ(sent.size(), 1u); // no covenant to name: no notice
    EXPECT_FALSE(Quest::SolveByCovenantOf(nullptr, leadership, nullptr));
}

// The candidate starts outside the game and hidden, as a loaded quest would hold it. Placing it
// gives it an entity id, shows it, and copies the name seed from the quest's slot 0, so the seed
// has to be set before the call.
TEST(QuestInstanceTest, ALoadedRecruitCandidateReturnsToTownUnhiddenWithItsNameSeed)
{
    QuestWorld w;
    NoticeQuest* quest = w.Add("TestRecruit");
    auto* candidate = new Actor;
    candidate->flags |= EntityBase::kFlagHidden;
    quest->giver = candidate;
    quest->SetNpcNameSeed(0, 4242u);
    quest->PlaceRecruitCandidate();
    ASSERT_EQ(quest->giver.Get(), candidate);
    EXPECT_GE(candidate->entityId, 0);
    EXPECT_EQ(candidate->nameSeed, 4242u);
    EXPECT_FALSE(candidate->IsHidden());
    EXPECT_TRUE(candidate->HasStatusEffect("EnhancementRecruitBasic"));
}

TEST(QuestSetupTest, ATownQuestTakesALivingTownsmanAndAFollowUpGoesBackToTheSameOne)
{
    QuestWorld w;
    Quest* none = w.Add("TestTownGiven");
    none->Setup(false, nullptr);
    EXPECT_TRUE(none->setupFailed); // no townsman to give it

    // The quest draws its giver from townNpcs, so each actor has to be added there as well as to
    // the game.
    std::vector<Actor*> townsmen;
    for (uint32_t seed : {11u, 22u, 33u})
    {
        auto* actor = new Actor;
        actor->npcType = NpcType::Normal;
        actor->maxHealth = actor->health = 10;
        actor->SetNameSeed(seed);
        w.server.game->AddEntity(actor, 0, true);
        w.server.game->townNpcs.emplace_back(actor);
        townsmen.push_back(actor);
    }
    townsmen[0]->health = 0; // the dead give nothing
    Quest* parent = w.Add("TestTownGiven");
    parent->Setup(false, nullptr);
    ASSERT_FALSE(parent->setupFailed);
    ASSERT_NE(parent->GetGiver(), nullptr);
    EXPECT_NE(parent->GetGiver(), townsmen[0]);
    // Two living townsmen remain. A free choice between them could match the parent's giver by
    // luck once, so four children in a row are tried.
    for (int i = 0; i < 4; ++i)
    {
        Quest* child = w.Add("TestTownGiven");
        child->Setup(false, parent);
        EXPECT_EQ(child->GetGiver(), parent->GetGiver());
    }
}

// TestWall allows duplicates, so the second setup fails because of NoDuplicateRewards: the first
// quest still has the same town defence reward open.
TEST(QuestSetupTest, OneTownDefenceRewardAtATimeAndCrossingFollowsTheChances)
{
    QuestWorld w;
    Quest* first = w.Add("TestWall");
    first->Setup(false, nullptr);
    EXPECT_FALSE(first->setupFailed);
    Quest* second = w.Add("TestWall");
    second->Setup(false, nullptr);
    EXPECT_TRUE(second->setupFailed);

    Quest* quest = w.Add("TestPlague");
    Quest* parent = w.Add("TestDelivery");
    QuestDefinition own = *quest->definition;
    QuestDefinition parents = *parent->definition;
    quest->definition = &own;
    parent->definition = &parents;
    // CantCrossCovenant overrides even two certain chances. Otherwise either chance is enough, but
    // the parent's counts only when a parent is passed: rows three and four differ in nothing
    // else.
    const struct
    {
        bool cantCross;
        float chance, parentChance;
        bool withParent, expected;
    } cases[] = {{true, 1.0f, 1.0f, true, false}, {false, 1.0f, 0.0f, false, true}, {false, 0.0f, 1.0f, true, true},
                 {false, 0.0f, 1.0f, false, false}, {false, 0.0f, 0.0f, true, false}};
    for (const auto& c : cases)
    {
        own.CantCrossCovenant = c.cantCross;
        own.CrossRaceChance = c.chance;
        parents.StartedQuestsCrossRaceChance = c.parentChance;
        EXPECT_EQ(quest->RollCrossRace(c.withParent ? parent : nullptr), c.expected)
            << c.cantCross << " " << c.chance << " " << c.parentChance << " " << c.withParent;
    }
}

TEST(QuestUpdateTest, AKnowledgeQuestIsSolvedOnceAPlayerSeesThePlaceAndFailsWhenItsGiverLeavesItsCovenant)
{
    QuestWorld w;
    Game& game = *w.server.game;
    auto* covenant = new ActorCovenant;
    game.AddCovenant(covenant);
    auto* giver = new Actor;
    auto* place = new Actor;
    auto* player = new Player;
    for (Entity* e : std::initializer_list<Entity*>{giver, place, player})
        game.AddEntity(e, 0, true);
    giver->covenantIndex = covenant->index;
    giver->position = WorldPos2(0, 100.0f, 100.0f);
    place->position = WorldPos2(0, 1000.0f, 1000.0f);
    const auto add = [&]() {
        NoticeQuest* quest = w.Add("TestPlaceKnowledge");
        quest->giver = giver;
        quest->target = place;
        return quest;
    };

    NoticeQuest* quest = add();
    // The place is at x 1000. From 1250 the player is 250 away and does not see it; from 1150 the
    // distance of 150 is enough, but only once the quest is no longer hidden. Solving leaves the
    // quest open, so ended stays false throughout.
    const struct
    {
        float x;
        bool hidden, solved;
    } steps[] = {{1250.0f, false, false}, {1150.0f, true, false}, {1150.0f, false, true}};
    for (const auto& step : steps)
    {
        player->position = WorldPos2(0, step.x, 1000.0f);
        quest->hidden = step.hidden;
        quest->Update(0.05f, nullptr);
        EXPECT_EQ(quest->solved, step.solved) << step.x << " " << step.hidden;
        EXPECT_FALSE(quest->ended);
    }

    // A second quest is needed because the first is already solved. Only the index is kept, since
    // the update that fails this quest also removes it.
    const int id = add()->index;
    giver->covenantIndex = -1;
    game.GetQuest(id)->Update(0.05f, nullptr);
    EXPECT_EQ(game.GetQuest(id), nullptr); // failed, and nobody holds it
}
