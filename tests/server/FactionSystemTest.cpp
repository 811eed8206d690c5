/*
 * Runs FactionSystem and the personal relationship records against a small database of four
 * factions, so that the expected numbers can be worked out from the text in kFactions.
 * FactionWorld builds the server first, then the faction table, and points g_factionSystem at that
 * table for the length of a test. The tests go from the table by index to the rules GetReputation
 * applies between entities, then to kills, opinions, family kinds, the two saved blocks and the
 * range queries. Reputation is held per pair of factions and opinion per pair of sentients, with a
 * separate value for each direction.
 */
#include "server/FactionSystem.h"

#include "core/MessageBuffer.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/RelationshipRecord.h"
#include "server/creatures/Actor.h"
#include "server/entities/SentientTestSupport.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Wolves hate the players' side; the town likes it; bandits can never go to war. Thresholds 20, 40,
// 60 and 90 split the levels.
const char* const kFactions = R"(
FactionSystem
{
	ChangePerKill -10
	MaxHateReputation 20
	MaxDislikeReputation 40
	MinLikeReputation 60
	MinLoveReputation 90
	PlayerFactionName Heroes
	NpcFactionName Villagers
}
Heroes
{
	Type Faction
	Name Heroic
	CanGoToWar 1
	DefaultReputation 50
}
Wolves
{
	Type Faction
	CanGoToWar 1
	DefaultReputation 40
	ReputationWith Heroes
	ReputationWith Villagers
	ReputationWith NotAFaction
	ReputationHeroes 5
	ReputationVillagers 30
}
Villagers
{
	Type Faction
	CanGoToWar 1
	DefaultReputation 50
	ReputationWith Heroes
	ReputationHeroes 80
}
Bandits
{
	Type Faction
	CanGoToWar 0
}
)";

// A monster that spreads the zombie plague when asked.
struct Infector : sentienttest::Creature
{
    // Stays 0 until a test raises it, so the plague rule is switched on per creature.
    float chance = 0.0f;
    float GetZombieInfectionChance() const override { return chance; }
};

// The constructor body redirects the global only after saved has taken its old value, and the
// destructor puts that value back while factions is still alive, so the global never points at a
// destroyed table.
struct FactionWorld
{
    FactionWorld() : w(kFactions) { g_factionSystem = &factions; }
    ~FactionWorld() { g_factionSystem = saved; }

    // Sets the faction index directly from the name, so the sentient needs no monster type to
    // belong to a faction. The name is only looked up, not added, so it has to be one from
    // kFactions or one added earlier.
    template <typename T = sentienttest::Creature> T* Member(const std::string& faction)
    {
        T* s = w.Make<T>();
        s->factionIndex = factions.FindFactionIndex(faction);
        return s;
    }
    // The relation calls name covenants by index, so the tests read index only after the covenant
    // has been added to the game.
    ActorCovenant* AddCovenant()
    {
        auto* covenant = new ActorCovenant;
        w.server.game->AddCovenant(covenant);
        return covenant;
    }

    // The order of these three members matters: w supplies the database that factions is built
    // from, so it must be constructed first and destroyed last.
    sentienttest::SentientServer w;
    FactionSystem* saved = g_factionSystem;
    FactionSystem factions;
};
} // namespace

TEST(FactionSystemTest, TheTableComesFromTheEntriesInDatabaseOrder)
{
    FactionWorld f;
    FactionSystem& s = f.factions;
    // Neither the FactionSystem settings entry nor the name NotAFaction in the wolves' list makes
    // a faction, so the count stays at four and index 4 is the first one out of range.
    ASSERT_EQ(s.GetFactionCount(), 4);
    EXPECT_EQ(s.GetFactionName(0), "Heroes");
    EXPECT_EQ(s.GetFactionDisplayName(0), "Heroic");
    EXPECT_EQ(s.GetFactionName(-1), "");
    EXPECT_EQ(s.GetFactionName(4), "");
    EXPECT_EQ(s.playerFactionIndex, 0);
    EXPECT_EQ(s.npcFactionIndex, s.FindFactionIndex("Villagers"));
    const int wolves = s.FindFactionIndex("Wolves");
    const int villagers = s.FindFactionIndex("Villagers");
    EXPECT_FLOAT_EQ(s.GetReputationByIndex(wolves, 0), 5.0f);
    EXPECT_FLOAT_EQ(s.GetReputationByIndex(wolves, villagers), 30.0f); // listed before its own entry came
    // A faction's view of itself is 100, whatever its default; the wolves' default is 40.
    EXPECT_FLOAT_EQ(s.GetReputationByIndex(wolves, wolves), 100.0f);
    EXPECT_FLOAT_EQ(s.GetReputationByIndex(wolves, s.FindFactionIndex("Bandits")), 40.0f); // the default
    // An index out of range on either side gives the neutral 50 and not an error.
    EXPECT_FLOAT_EQ(s.GetReputationByIndex(-1, 0), 50.0f);
    EXPECT_FLOAT_EQ(s.GetReputationByIndex(0, 99), 50.0f);
    // An entry without "DefaultReputation" reads 0; a faction added by name has 50 and may go to war.
    const int bandits = s.FindFactionIndex("Bandits");
    EXPECT_FLOAT_EQ(s.GetReputationByIndex(bandits, 0), 0.0f);
    const int added = s.GetOrAddFactionIndex("Drifters");
    // A new faction goes to the end of the table, so the indices handed out before stay valid;
    // asking again finds the same one.
    EXPECT_EQ(added, 4);
    EXPECT_EQ(s.GetOrAddFactionIndex("Drifters"), added);
    EXPECT_FLOAT_EQ(s.GetReputationByIndex(added, 0), 50.0f);
    EXPECT_TRUE(s.CanBothGoToWar(added, 0));
    // One unwilling side is enough to rule out a war: Bandits has CanGoToWar 0.
    EXPECT_FALSE(s.CanBothGoToWar(added, bandits));

    // Changes clamp; war flags go both ways and leave the stored value alone.
    s.ChangeReputation(wolves, 0, -50.0f);
    // 5 - 50 would be -45, and the clamp holds it at 0; the next change would give 500 and is held
    // at 100.
    EXPECT_FLOAT_EQ(s.GetReputationByIndex(wolves, 0), 0.0f);
    s.ChangeReputation(wolves, 0, 500.0f);
    EXPECT_FLOAT_EQ(s.GetReputationByIndex(wolves, 0), 100.0f);
    s.DeclareWar(wolves, villagers);
    EXPECT_TRUE(s.AreAtWar(wolves, villagers));
    EXPECT_TRUE(s.AreAtWar(villagers, wolves));
    // The villagers have no record about the wolves, so their default of 50 is read even while the
    // war flag is set.
    EXPECT_FLOAT_EQ(s.GetReputationByIndex(villagers, wolves), 50.0f);
    s.MakePeace(villagers, wolves);
    EXPECT_FALSE(s.AreAtWar(wolves, villagers));
    EXPECT_FALSE(s.AreAtWar(-1, wolves));
}

TEST(FactionSystemTest, LevelsSplitAtTheThresholds)
{
    FactionWorld f;
    // A value equal to a threshold belongs to the level above it: 19.9 is still level 0, 20 is
    // already level 1. Values past 100 stay in level 4.
    const struct
    {
        float value;
        int level;
    } cases[] = {{0.0f, 0},  {19.9f, 0}, {20.0f, 1}, {39.9f, 1}, {40.0f, 2},
                 {60.0f, 3}, {89.9f, 3}, {90.0f, 4}, {150.0f, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(f.factions.GetRelationLevel(c.value), c.level) << c.value;
}

TEST(FactionSystemTest, TheRulesBetweenEntitiesApplyInTheirOrder)
{
    FactionWorld f;
    FactionSystem& s = f.factions;
    auto* wolf = f.Member("Wolves");
    auto* villager = f.Member("Villagers");
    auto* hero = f.w.Make<Player>();
    auto* pet = f.Member("Villagers");
    // The pet keeps Villagers as its own faction so that the leader rule shows: by itself it would
    // hold 80 toward the hero and be held at 30 by the wolf, but with the leader the answers are 5
    // and 100.
    ASSERT_TRUE(pet->SetLeader(wolf));
    auto* infector = f.Member<Infector>("Villagers");
    infector->chance = 0.5f;
    auto* infected = f.Member("Heroes");
    // The plague rule needs both halves, a chance above 0 on one side and the second-stage flag on
    // the other. Without it the table would give 80 from villager to hero and 50 the other way,
    // not 100.
    infected->flags |= Sentient::kFlagSecondStage;
    ActorCovenant* a = f.AddCovenant();
    ActorCovenant* b = f.AddCovenant();
    ActorCovenant* c = f.AddCovenant();
    a->SetRelationState(b->index, 3); // war
    a->SetRelationState(c->index, 5); // ceasefire: not hostile
    // All three covenant members are wolves, so the table alone would give 100 between them. The
    // expected 20 and 60 therefore prove that the covenant relation is looked at before the shared
    // faction.
    auto* memberA = f.Member("Wolves");
    memberA->covenantIndex = a->index;
    auto* memberB = f.Member("Wolves");
    memberB->covenantIndex = b->index;
    auto* memberC = f.Member("Wolves");
    memberC->covenantIndex = c->index;
    auto* bandit = f.Member("Bandits");

    const struct
    {
        const char* what;
        const Entity* holder;
        const Entity* target;
        float reputation;
    } cases[] = {
        {"a null side", nullptr, hero, 50.0f},
        {"the table", wolf, hero, 5.0f},
        {"the table, the other way", villager, hero, 80.0f},
        {"the same faction", wolf, wolf, 100.0f},
        {"a pet speaks with its leader's voice", pet, hero, 5.0f},
        {"a pet is seen as its leader", wolf, pet, 100.0f},
        {"an infector and a stage-two target", infector, infected, 100.0f},
        {"the other way round", infected, infector, 100.0f},
        {"covenants at war", memberA, memberB, 20.0f},
        {"covenants in a ceasefire", memberA, memberC, 60.0f},
        {"a covenant member toward the player's side", memberA, hero, 70.0f},
        {"a covenant member toward the NPCs' side", memberA, villager, 70.0f},
        {"a covenant without a faction toward a plain monster", memberA, wolf, 50.0f},
        {"a faction without records", bandit, hero, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(s.GetReputation(c.holder, c.target), c.reputation) << c.what;

    s.DeclareWar(s.FindFactionIndex("Villagers"), s.playerFactionIndex);
    // War overrides the answer between entities with 10, which falls in level 0, but the stored 80
    // is not touched. That is why peace brings the old friendship back without any repair of the
    // record.
    EXPECT_FLOAT_EQ(s.GetReputation(villager, hero), 10.0f);
    EXPECT_EQ(s.GetRelation(villager, hero), 0);
    EXPECT_FLOAT_EQ(s.GetReputationByIndex(s.FindFactionIndex("Villagers"), 0), 80.0f);
    EXPECT_FALSE(villager->IsFriendlyFaction(hero));
    s.MakePeace(s.FindFactionIndex("Villagers"), s.playerFactionIndex);
    EXPECT_TRUE(villager->IsFriendlyFaction(hero));
}

TEST(FactionSystemTest, KillsCostTheKillerWithTheVictimAndItsFriends)
{
    FactionWorld f;
    FactionSystem& s = f.factions;
    const int wolves = s.FindFactionIndex("Wolves");
    const int villagers = s.FindFactionIndex("Villagers");
    auto* hero = f.w.Make<Player>();
    auto* villager = f.Member("Villagers");
    auto* wolf = f.Member("Wolves");

    s.OnKill(hero, villager, true); // no credit
    EXPECT_FLOAT_EQ(s.GetReputationByIndex(villagers, 0), 80.0f);
    // The change lands on the record the victim's faction holds about the killer's faction: 80
    // plus ChangePerKill of -10 gives 70.
    s.OnKill(hero, villager, false);
    EXPECT_FLOAT_EQ(s.GetReputationByIndex(villagers, 0), 70.0f);
    // Wolves dislike villagers (30, below like): they do not mind.
    EXPECT_FLOAT_EQ(s.GetReputationByIndex(wolves, 0), 5.0f);

    // Killing a wolf: the wolves' record toward heroes goes below 0 (kill changes are not clamped).
    s.OnKill(hero, wolf, false);
    // 5 - 10 = -5, where ChangeReputation would have stopped at 0.
    EXPECT_FLOAT_EQ(s.GetReputationByIndex(wolves, 0), -5.0f);
    EXPECT_EQ(GameSystem::Systems().back(), &s);

    // Its own kin: the record toward itself changes, the reputation toward itself stays 100.
    auto* other = f.Member("Wolves");
    s.OnKill(other, wolf, false);
    EXPECT_FLOAT_EQ(s.GetReputationByIndex(wolves, wolves), 100.0f);
    // 90 is 100 less the 10 for the kill, not the wolves' default of 40 less 10. Reading by index
    // skips this record when both sides are the same faction, so it has to be fetched directly.
    EXPECT_FLOAT_EQ(s.GetFaction(wolves)->FindRecord(wolves)->reputation, 90.0f);
}

TEST(FactionSystemTest, PersonalOpinionsChangeStampDecayAndSpread)
{
    FactionWorld f;
    // Gains are doubled and losses count once. Decay adds 4 per step to an opinion below the
    // default and takes 4 from one above it.
    g_gameData->DefaultNpcReputation = 50.0f;
    g_gameData->PositiveReputationMult = 2.0f;
    g_gameData->NegativeReputationMult = 1.0f;
    g_gameData->NpcReputationLossMinTime = 60.0f;
    g_gameData->NpcReputationHateLoss = 4.0f;
    g_gameData->NpcReputationLoveLoss = -4.0f;
    g_gameData->BanishReputationLevel = 10.0f;
    Game& game = *f.w.server.game;
    auto* a = f.Member("Villagers");
    auto* b = f.Member("Villagers");
    auto* c = f.Member("Villagers");
    // With false as the last argument the lookup creates nothing, and an opinion without a record
    // reads as the default of 50.
    EXPECT_EQ(GetRelationshipRecord(a, b, false), nullptr);
    EXPECT_FLOAT_EQ(GetOpinionOf(a, b), 50.0f);
    EXPECT_FLOAT_EQ(GetOpinionOf(a, nullptr), 0.0f);
    // A change of 0 and a change toward oneself are both turned away before a record is made,
    // which the lookup below confirms.
    EXPECT_FLOAT_EQ(FactionSystem::ApplyKillReputation(b, a, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(FactionSystem::ApplyKillReputation(a, a, 5.0f), 0.0f);
    EXPECT_EQ(GetRelationshipRecord(a, b, false), nullptr);

    game.elapsed = GameTime::AddSeconds(GameTime{}, 100.0f);
    RelationshipRecord* record = GetRelationshipRecord(a, b, true);
    ASSERT_NE(record, nullptr);
    record->ApplyChange(0.0f);
    EXPECT_EQ(record->lastChange.ToSeconds(), 0.0f); // a delta of 0 does not stamp
    // The holder of the opinion is the second argument: this changes what a thinks of b. The
    // return value is the 5 passed in, while the record moves by the multiplied 10.
    EXPECT_FLOAT_EQ(FactionSystem::ApplyKillReputation(b, a, 5.0f), 5.0f);
    EXPECT_FLOAT_EQ(record->opinion, 60.0f); // doubled by the positive multiplier
    EXPECT_FLOAT_EQ(record->lastChange.ToSeconds(), 100.0f);

    // Decay waits for the minimum time, then steps toward the default and stops there.
    game.elapsed = GameTime::AddSeconds(GameTime{}, 150.0f);
    // Only 50 of the required 60 seconds have passed since the stamp at 100, so nothing moves. At
    // 160 the wait is exactly met and that is enough.
    record->Decay();
    EXPECT_FLOAT_EQ(record->opinion, 60.0f);
    game.elapsed = GameTime::AddSeconds(GameTime{}, 160.0f);
    record->Decay();
    // Decay does not renew the stamp, so repeated calls at the same time each take a step: 60, 56,
    // 52. The next one would reach 48 and is stopped at 50.
    record->Decay();
    EXPECT_FLOAT_EQ(record->opinion, 52.0f);
    record->Decay();
    EXPECT_FLOAT_EQ(record->opinion, 50.0f);
    // A record of another world decays as if changed at time zero.
    record->opinion = 30.0f;
    record->lastChange = game.elapsed;
    // The stamp was just set to the present, so in the same world the record would have to wait.
    // With a foreign seed the stamp is ignored, 160 seconds count as passed, and 30 steps up to
    // 34.
    record->worldSeed = 12345;
    record->Decay();
    EXPECT_FLOAT_EQ(record->opinion, 34.0f);

    // A fall under the banish level hands the other to the banishment vote, once.
    GetRelationshipRecord(c, a, true)->ApplyChange(-45.0f);
    // The first change took c's opinion of a from 50 to 5, crossing the level of 10. This one goes
    // from 5 to 4 without crossing it, so no second check is queued.
    GetRelationshipRecord(c, a, true)->ApplyChange(-1.0f);
    ASSERT_EQ(game.pendingBanishmentChecks.size(), 1u);
    EXPECT_EQ(game.pendingBanishmentChecks[0].Get(), a);

    // The spread reaches town NPCs within the distance, scaled by their opinion of the other.
    game.townNpcs = {SafePointer(a), SafePointer(b), SafePointer(c)};
    auto* far = f.Member("Villagers");
    far->position = WorldPos2(0, 900.0f, 900.0f);
    game.townNpcs.emplace_back(far);
    GetRelationshipRecord(c, b, true)->opinion = 100.0f; // c loves b: a change about a is scaled by 0.5
    // An opinion equal to the default gives a scale of 0, so a passes nothing on. For c the scale
    // of 0.5 turns the -10 into -5, and its opinion of the subject goes from 50 to 45.
    GetRelationshipRecord(a, b, false)->opinion = 50.0f;
    auto* subject = f.Member("Heroes");
    FactionSystem::SpreadRelationChangeToTownNpcs(subject, b, -10.0f, 100.0f, true);
    EXPECT_FLOAT_EQ(GetOpinionOf(c, subject), 45.0f);
    EXPECT_FLOAT_EQ(GetOpinionOf(a, subject), 50.0f); // a's opinion of b is the default: no change
    EXPECT_EQ(GetRelationshipRecord(b, subject, false), nullptr); // the other is left out
    EXPECT_EQ(GetRelationshipRecord(far, subject, false), nullptr);

    game.SetTownRelationStatus(b, RelationshipRecord::kStatusDied);
    EXPECT_EQ(GetRelationshipRecord(a, b, false)->status, RelationshipRecord::kStatusDied);
    EXPECT_EQ(GetRelationshipRecord(subject, b, false), nullptr); // nobody gets a new record
    game.townNpcs.clear();
}

TEST(FactionSystemTest, FamilyKinds)
{
    FactionWorld f;
    auto* a = f.Member<Actor>("Villagers");
    auto* b = f.Member<Actor>("Villagers");
    auto* c = f.Member<Actor>("Villagers");
    EXPECT_TRUE(CanMarry(a));
    Marry(a, b, false);
    EXPECT_EQ(GetSpouse(a), b);
    EXPECT_EQ(GetSpouse(b), a);
    EXPECT_FALSE(CanMarry(a));
    // The refused marriage must leave c single; a half-made one would show up as a spouse on c's
    // side only.
    Marry(a, c, false); // a has a spouse already
    EXPECT_EQ(GetSpouse(c), nullptr);
    Divorce(a, b);
    EXPECT_EQ(GetSpouse(a), nullptr);
    // Each kind goes into the record its own holder keeps about the other: the kind after a is
    // stored in a's record about c, and the kind after c in c's record about a.
    SetRelationshipKinds(a, RelationshipKind::Child, c, RelationshipKind::Parent);
    EXPECT_EQ(GetRelationshipRecord(a, c, false)->kind, RelationshipKind::Child);
    EXPECT_EQ(GetRelationshipRecord(c, a, false)->kind, RelationshipKind::Parent);
}

TEST(FactionSystemTest, TheFactionBlockReadsBackToTheSameBytes)
{
    FactionWorld f;
    FactionSystem& s = f.factions;
    s.SetReputation(s.FindFactionIndex("Wolves"), 0, 12.5f);
    // DeclareWar does not ask CanBothGoToWar: Bandits has CanGoToWar 0, yet the flag is set and
    // has to survive the round trip.
    s.DeclareWar(s.FindFactionIndex("Bandits"), 0);
    s.GetOrAddFactionIndex("Drifters"); // not in the database: dropped on reading
    MessageBuffer first;
    s.Save(first);

    FactionSystem fresh; // as a second process would build it from the database
    // Load reads from the buffer's position, so it has to go back to the start first.
    first.position = 0;
    ASSERT_TRUE(fresh.Load(first));
    EXPECT_FLOAT_EQ(fresh.GetReputationByIndex(fresh.FindFactionIndex("Wolves"), 0), 12.5f);
    EXPECT_TRUE(fresh.AreAtWar(0, fresh.FindFactionIndex("Bandits")));
    // Loading dropped this faction, so it must be added again, or the second block would lack its
    // entry and the sizes would differ.
    fresh.GetOrAddFactionIndex("Drifters");
    MessageBuffer second;
    fresh.Save(second);
    // The sizes must match before the bytes are compared, because std::equal reads as many bytes
    // from the second buffer as the first one holds.
    ASSERT_EQ(first.Size(), second.Size());
    EXPECT_TRUE(std::equal(first.Data(), first.Data() + first.Size(), second.Data()));
}

TEST(FactionSystemTest, BadFactionCountsAreRefused)
{
    FactionWorld f;
    for (uint32_t count : {0x80000000u, 0xffffffffu, 3u})
    {
        MessageBuffer buffer;
        buffer.WriteUInt(count);
        buffer.WriteString("Wolves");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(f.factions.Load(buffer)) << count;
        // A refusal shows in two ways, the false result and a message naming the block. Capturing
        // the message also keeps an expected error out of the test output.
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Faction block"), std::string::npos);
    }
    MessageBuffer records;
    records.WriteUInt(1);
    records.WriteString("Wolves");
    records.WriteUInt(0x80000000u);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(f.factions.Load(records));
    testing::internal::GetCapturedStderr();
}

TEST(FactionSystemTest, TheRelationshipBlockKeepsRecordsAndReadsOldSaves)
{
    FactionWorld f;
    auto* a = f.Member<Actor>("Villagers");
    auto* b = f.Member<Actor>("Villagers");
    // The block names actors by their entity ids, which the world file's loader makes their unique ids.
    a->uniqueId = a->entityId;
    b->uniqueId = b->entityId;
    RelationshipRecord* record = GetRelationshipRecord(a, b, true);
    record->opinion = 77.0f;
    record->kind = RelationshipKind::Sibling;
    record->counter = 9;
    record->flag = true;
    record->lastChange = GameTime::AddSeconds(GameTime{}, 4000.0f);
    record->worldSeed = 42;
    // This record has nobody to point to after loading, but it must still be read back as the
    // second entry with a null other, not skipped.
    GetRelationshipRecord(a, f.Member("Heroes"), true); // about a sentient without an id

    // The same records go through the current layout and through version 190, which carries
    // neither the world seed nor the time of the last change; both read back as 0 there.
    for (int version : {kSavedFileVersion, 190})
    {
        MessageBuffer buffer;
        SaveRelationships(buffer, version);
        const std::vector<RelationshipRecord> kept = a->relationships;
        // The list is emptied so that whatever is found afterwards can only come from the block.
        // The copy is put back at the end of the pass, because loading version 190 loses two
        // fields.
        a->relationships.clear();
        buffer.position = 0;
        ASSERT_TRUE(LoadRelationships(buffer, version)) << version;
        ASSERT_EQ(a->relationships.size(), 2u);
        const RelationshipRecord& back = a->relationships[0];
        EXPECT_FLOAT_EQ(back.opinion, 77.0f);
        EXPECT_EQ(back.kind, RelationshipKind::Sibling);
        EXPECT_EQ(back.other.Get(), b);
        EXPECT_EQ(back.counter, 9u);
        EXPECT_TRUE(back.flag);
        EXPECT_EQ(back.worldSeed, version > 190 ? 42u : 0u);
        EXPECT_FLOAT_EQ(back.lastChange.ToSeconds(), version > 190 ? 4000.0f : 0.0f);
        EXPECT_EQ(a->relationships[1].other.Get(), nullptr);
        a->relationships = kept;
    }

    MessageBuffer bad;
    bad.WriteBool(true);
    bad.WriteInt(11);
    bad.WriteUInt(0x80000000u);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadRelationships(bad, kSavedFileVersion));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Relationship block"), std::string::npos);
}

TEST(FactionSystemTest, TheRangeBitsOfLikingFollowTheRelationLevels)
{
    FactionWorld f;
    f.w.server.game->CreateLevelStates(1);
    auto* villager = f.Member("Villagers");
    auto* hero = f.Member("Heroes");       // liked by the village (80: level 3)
    auto* wolf = f.Member("Wolves");       // neutral to it (the default 50: level 2)
    auto* neighbour = f.Member("Villagers"); // its own (level 4)
    auto* stone = new Entity;                 // no sentient: neutral
    // The stone shares the villager's position, so distance cannot be what keeps it out of a
    // result.
    stone->position = villager->position;
    f.w.server.game->AddEntity(stone, 0, false);
    // RangeExcludeSelf is added to each query, since the querier belongs to its own faction and
    // would otherwise count as liked. The results are compared as lists, so their order is checked
    // too.
    auto range = [&f](const Entity* querier, int bits) {
        std::vector<Entity*> out;
        f.w.server.game->GetEntitiesInRange(querier, 5.0f, bits | RangeExcludeSelf, querier->position, false, false,
                                            out);
        return out;
    };
    using List = std::vector<Entity*>;
    EXPECT_EQ(range(villager, RangeLiked), (List{hero, neighbour}));
    EXPECT_EQ(range(villager, RangeNeutralOrBetter), (List{hero, wolf, neighbour, stone}));
    // RangeNotLiked works as a filter on top of RangeAll: it removes levels 3 and 4 and keeps
    // neutral and hostile entities alike.
    EXPECT_EQ(range(villager, RangeAll | RangeNotLiked), (List{wolf, stone}));
    // The wolves hate the heroes (5) and dislike the village (30): below neutral, never liked.
    EXPECT_EQ(range(wolf, RangeNeutralOrBetter), (List{stone}));
    EXPECT_EQ(range(wolf, RangeAll | RangeNotLiked), (List{villager, hero, neighbour, stone}));
    EXPECT_TRUE(range(wolf, RangeLiked).empty());

    // An actor's targets in a radius: the liked sentients, only into an empty list.
    auto* elder = f.Member<Actor>("Villagers");
    std::vector<Sentient*> targets;
    elder->CollectTargetsInRadius(targets, 5.0f);
    EXPECT_EQ(targets, (std::vector<Sentient*>{villager, hero, neighbour}));
    // The wolf is neutral to the village and would not be collected itself, so finding it alone
    // shows that a filled list is left as it was.
    targets = {wolf};
    elder->CollectTargetsInRadius(targets, 5.0f);
    EXPECT_EQ(targets, std::vector<Sentient*>{wolf});
}
