/*
 * Drives a Recruit, the record of one covenant member, together with the Actor it can be attached
 * to. Values pass both ways: attaching, copying and writing bring the record up to date from the
 * actor, while CreateActor builds a new actor from what the record holds. The record points at an
 * actor that belongs to the game, so tests that leave an actor in the game set the pointer to null
 * before the record goes. The remaining tests cover the activity level, which follows streaks of
 * outcomes, and the byte order of the two stored forms.
 */
#include "server/covenants/Recruit.h"

#include "core/MessageBuffer.h"
#include "gamedata/InventoryBase.h"
#include "server/ServerTestSupport.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/CreatureTestSupport.h"
#include "server/creatures/Vendor.h"
#include "support/ScopedRandom.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <gtest/gtest.h>

#include <vector>

using servertest::ScopedLevelTable;
using servertest::ScopedServer;

namespace
{
constexpr int kLevels = 6;

// Levels 0 to 5 of monster levels 1 to 6, each with monsters; a member of level 3 in play.
struct ActivityWorld
{
    ActivityWorld() : random(3), levels(kLevels)
    {
        for (int i = 0; i < kLevels; ++i)
        {
            Level* level = levels.world.GetLevel(i);
            // Monster level is the index plus one, so the two can't be mistaken for each other:
            // index 2 stands for monster level 3.
            level->monsterLevel = i + 1;
            level->area->MonsterChancePerBlock = 1.0f;
        }
        actor = new Actor;
        actor->stats.Set(CharacterStat::Level, 3);
        server.game->AddEntity(actor, 0, true);
        record.AttachActor(actor, true);
    }
    // The game deletes the actor, so the record lets go of it before the members are destroyed.
    ~ActivityWorld() { record.actor = nullptr; }

    // Needs a level already chosen: an unchosen activityLevel is -1, which is no index into the
    // table.
    int ActivityMonsterLevel() const { return levels.world.GetLevel(record.activityLevel)->monsterLevel; }

    // The order matters: the server comes up before the levels and the record, and goes down after
    // them, because members are destroyed in reverse.
    ScopedServer server;
    ScopedRandom random;
    ScopedLevelTable levels;
    Actor* actor = nullptr;
    Recruit record;
};
} // namespace

TEST(RecruitTest, TenSuccessesRaiseTheDifficultyAndThreeFailuresLowerIt)
{
    ActivityWorld w;
    EXPECT_EQ(w.record.GetActivityLevel(), 2); // first chosen from the member's own level
    // Nine successes are one short of the ten needed. The failure after them clears the count, so
    // nine more make nine and not eighteen, and the single success after that is the tenth, taking
    // monster level 3 to 4.
    for (int i = 0; i < 9; ++i)
        w.record.RecordOutcome(true);
    EXPECT_EQ(w.ActivityMonsterLevel(), 3);
    w.record.RecordOutcome(false); // an opposite outcome restarts the streak
    for (int i = 0; i < 9; ++i)
        w.record.RecordOutcome(true);
    EXPECT_EQ(w.ActivityMonsterLevel(), 3);
    w.record.RecordOutcome(true);
    EXPECT_EQ(w.ActivityMonsterLevel(), 4);
    EXPECT_EQ(w.record.successStreak, 0);

    // The raise used up the streak, so failures count from nothing: two leave monster level 4
    // alone and the third brings it back to 3.
    w.record.RecordOutcome(false);
    w.record.RecordOutcome(false);
    EXPECT_EQ(w.ActivityMonsterLevel(), 4);
    w.record.RecordOutcome(false);
    EXPECT_EQ(w.ActivityMonsterLevel(), 3);
}

TEST(RecruitTest, TheActivityLevelNeverTargetsAMonsterLevelBelowOne)
{
    ActivityWorld w;
    w.record.SetActivity(0);
    // Five below the member's level 3 would be -2; the result stops at monster level 1, which is
    // level 0 of the table.
    w.record.ChangeLevel(-5);
    EXPECT_EQ(w.ActivityMonsterLevel(), 1);

    // Without an actor and without a chosen level there is nothing to start from.
    Recruit alone;
    alone.ChangeLevel(1);
    EXPECT_EQ(alone.activityLevel, -1);
    EXPECT_EQ(alone.GetActivityLevel(), -1);
}

TEST(RecruitTest, AttachingMakesARecruitOfTheActorAndTheFileRecordKeepsTheHero)
{
    ScopedServer server;
    auto* actor = new Actor;
    actor->nameSeed = 77;
    server.game->AddEntity(actor, 0, true);
    Recruit record;
    record.covenantIndex = 4;
    record.hero = true;
    // Attaching copies both ways: the actor takes covenant 4 from the record, and the record takes
    // name seed 77 from the actor.
    record.AttachActor(actor, false);
    EXPECT_EQ(actor->covenantIndex, 4);
    EXPECT_TRUE(actor->HasRecruitData());
    EXPECT_EQ(record.nameSeed, 77u);
    EXPECT_EQ(record.GetStat(CharacterStat::Level), actor->GetStat(CharacterStat::Level));

    // Changed after attaching, so the record's own copies are out of date until Write or
    // StoreActor fetches them again.
    actor->insanity = 0.5f;
    actor->stats.Set(CharacterStat::Level, 9);
    MessageBuffer buffer;
    record.Write(buffer); // copies the actor first
    // Writing leaves both positions at the end; reading has to start with both back at zero.
    buffer.position = buffer.bitPosition = 0;
    Recruit read;
    ASSERT_TRUE(read.Read(kSavedFileVersion, buffer, "test.chr"));
    EXPECT_TRUE(read.hero);
    EXPECT_EQ(read.stats.Get(CharacterStat::Level), 9);

    // Stored away, the record keeps what the actor was and the actor goes.
    record.StoreActor();
    EXPECT_EQ(record.GetActor(), nullptr);
    EXPECT_FLOAT_EQ(record.insanity, 0.5f);
    EXPECT_EQ(record.GetStat(CharacterStat::Level), 9);
    // The id is taken while the actor still exists. The next tick deletes it, after which the
    // pointer must not be used and the id is what is left to look it up by.
    const int id = actor->entityId;
    server.Ticks(1);
    EXPECT_EQ(server.game->GetEntity(id), nullptr);
}

TEST(RecruitTest, TheConnectRecordReadsItsOwnOrderAndADamagedOneIsRefused)
{
    ScopedServer server;
    Recruit sent;
    MessageBuffer buffer;
    // The calls below spell out the connect layout by hand, so a changed order or width in Load
    // shows up as a wrong field further down.
    buffer.WriteInt(-1);
    buffer.WriteInt(1);
    sent.stats.Set(CharacterStat::Level, 5);
    sent.stats.Write(buffer);
    sent.inventory->Write(buffer, false);
    buffer.WriteUInt(0);
    buffer.WriteUInt(0);
    buffer.WriteUInt(1234);
    buffer.WriteUInt(0);
    buffer.WriteUInt(1);
    buffer.WriteFloat(70.0f);
    buffer.WriteInt(1);
    buffer.WriteInt(0);
    buffer.WriteInt(3);
    // Of the four bits the first alone is set, and infectionFlags must come back as exactly
    // kInfected.
    for (bool bit : {true, false, false, false})
        buffer.WriteBool(bit);
    buffer.WriteFloat(0.1f);
    buffer.WriteFloat(0.9f);
    // The guard post: its cell, then two floats.
    buffer.WriteInt(2);
    buffer.WriteFloat(6.0f);
    buffer.WriteFloat(7.0f);
    buffer.WriteBool(true); // away, then focus, then the lock
    buffer.WriteInt(3);
    buffer.WriteBool(true);
    // Copied before reading, so that the shortened record below is made of the same bytes as the
    // good one.
    const std::vector<unsigned char> whole(buffer.Data(), buffer.Data() + buffer.Size());
    buffer.position = buffer.bitPosition = 0;
    Recruit read;
    ASSERT_TRUE(read.Load(buffer));
    EXPECT_EQ(read.stats.Get(CharacterStat::Level), 5);
    EXPECT_EQ(read.nameSeed, 1234u);
    ASSERT_EQ(read.relationships.size(), 1u);
    EXPECT_EQ(read.relationships[0].member, 3);
    EXPECT_EQ(read.infectionFlags, RecruitBase::kInfected);
    EXPECT_TRUE(read.away);
    EXPECT_EQ(read.activity, 3);
    EXPECT_TRUE(read.equipmentLocked);
    EXPECT_TRUE(read.guardPost.valid);
    EXPECT_EQ(read.guardPost.cell, 2);

    // Cut short: refused with a logged error, not read past the end.
    MessageBuffer cut;
    cut.WriteBytes(whole.data(), int(whole.size()) / 2);
    cut.position = cut.bitPosition = 0;
    Recruit damaged;
    // Load reports the damage on stderr under the name it was given, so the output is captured to
    // look for that name.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(damaged.Load(cut, "connect"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("connect"), std::string::npos);
}

TEST(RecruitTest, AnActorBuiltFromARecordJoinsTheCovenantAsTheRecordHadIt)
{
    ScopedServer server("Buff\n{\n\tType StatusEffect\n\tForever 1\n}\n"
                        "EnhancementRecruitHero\n{\n\tType StatusEffect\n\tForever 1\n}\n");
    auto* covenant = new ActorCovenant;
    server.game->AddCovenant(covenant);
    Recruit record;
    record.covenantIndex = covenant->index;
    record.hero = true;
    record.stats.Set(CharacterStat::Level, 4);
    record.insanity = 0.3f;
    record.guardPost = WorldPos2(2, 8.0f, 9.0f);
    // The first id exists but is no enhancement, the second matches no entry. CreateActor has to
    // pass over both and still build the actor.
    record.enhancements = {g_database->FindEntry("Buff")->Id(), 99999}; // no enhancement, no entry
    Actor* actor = record.CreateActor(covenant, true);
    ASSERT_NE(actor, nullptr);
    server.game->AddEntity(actor, 0, true);
    EXPECT_EQ(record.GetActor(), actor);
    EXPECT_EQ(actor->covenantIndex, covenant->index);
    EXPECT_TRUE(actor->HasRecruitData());
    EXPECT_EQ(actor->GetStat(CharacterStat::Level), 4);
    EXPECT_FLOAT_EQ(actor->insanity, 0.3f);
    EXPECT_EQ(actor->guardPosition.cell, 2);
    EXPECT_TRUE(actor->HasStatusEffect("EnhancementRecruitHero"));
    EXPECT_FALSE(actor->HasStatusEffect("Buff"));
    ASSERT_FALSE(covenant->members.empty());
    EXPECT_EQ(covenant->members[0].Get(), actor);
    record.actor = nullptr; // the game deletes the actor
}

TEST(RecruitTest, AnUnarmedMemberMadeAgainFromItsRecordKeepsTheAttackPaceTheRecordHolds)
{
    // Bare hands: each stat pass rolls the pace within a quarter either side of two seconds.
    creaturetest::CreatureServer c("ArchetypeSwift\n{\n\tBase ArchetypeTest\n\tAttackTime 2\n\tAttackTimeSpread 0.25\n}\n"
                                   "MonsterSwift\n{\n\tBase MonsterGrunt\n\tArchetype ArchetypeSwift\n}\n");
    auto* covenant = new ActorCovenant;
    c.server.game->AddCovenant(covenant);
    Actor* original = c.Make("MonsterSwift", 3);
    // A weapon with its own attack time would set the pace instead of the roll, and the test would
    // prove nothing.
    ASSERT_LE(original->GetWeaponAttackTime(), 0.0f);
    Recruit record;
    record.covenantIndex = covenant->index;
    record.CopyFromActor(original);
    // The roll lies between 2 x 0.75 = 1.5 and 2 x 1.25 = 2.5 seconds, so a pace rolled afresh
    // would hardly match this one by luck.
    const int pace = record.stats.Get(CharacterStat::AttackSpeed);
    ASSERT_GT(pace, 0);
    // Make doesn't add the actor to the game, so the test has to delete it.
    delete original;

    Actor* made = record.CreateActor(covenant, true);
    ASSERT_NE(made, nullptr);
    c.server.game->AddEntity(made, 0, true);
    EXPECT_EQ(made->GetStat(CharacterStat::AttackSpeed), pace);
    // Saved again, the record holds what it was read with.
    Recruit again;
    again.CopyFromActor(made);
    EXPECT_EQ(again.stats.Get(CharacterStat::AttackSpeed), pace);
    record.actor = nullptr; // the game deletes the actor
}

TEST(RecruitTest, AMemberMadeFromItsRecordIsAVendorExactlyWhenItsKindIs)
{
    creaturetest::CreatureServer c("MonsterPedlar\n{\n\tBase MonsterGrunt\n\tVendor 1\n}\n");
    auto* covenant = new ActorCovenant;
    c.server.game->AddCovenant(covenant);
    const struct
    {
        const char* type;
        bool vendor;
    } cases[] = {{"MonsterPedlar", true}, {"MonsterGrunt", false}};
    for (const auto& k : cases)
    {
        Actor* original = c.Make(k.type, 2);
        Recruit record;
        record.covenantIndex = covenant->index;
        record.CopyFromActor(original);
        delete original;
        Actor* made = record.CreateActor(covenant, true);
        ASSERT_NE(made, nullptr) << k.type;
        c.server.game->AddEntity(made, 0, true);
        // Checks the class of the object and not a flag. An object's class is fixed when it is
        // made, so CreateActor must know the kind before it builds.
        EXPECT_EQ(dynamic_cast<Vendor*>(made) != nullptr, k.vendor) << k.type;
        EXPECT_EQ(made->covenantIndex, covenant->index) << k.type;
        record.actor = nullptr; // the game deletes the actor
    }
}
