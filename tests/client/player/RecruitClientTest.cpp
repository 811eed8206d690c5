/*
 * Exercises RecruitClient from three sides: its saved form by file version, its update stream, and
 * the personality text shown to a player. The stream tests write a MessageBuffer by hand, field by
 * field, in the order the reader expects, so a change in order or version limit shows up as wrong
 * values or leftover bits. The text test sets up traits, a reveal time and a player, then changes
 * knownSince and the entity between calls to see which traits appear.
 */
#include "client/player/RecruitClient.h"

#include "client/player/CovenantTestSupport.h"
#include "content/Database.h"
#include "core/MessageBuffer.h"

#include <gtest/gtest.h>

namespace
{
using covenanttest::CovenantEnvironment;

const char* const kTraits = R"(
TraitBrave
{
	Type Personality
}
TraitShy
{
	Type Personality
}
TraitLoud
{
	Type Personality
	AlwaysKnown 1
}
)";

struct TraitEnvironment : CovenantEnvironment
{
    // The base is constructed first, so its database can already take this text as sub-database 2.
    TraitEnvironment() { database.database.LoadText(2, "traits.gdb", 0, -1, kTraits); }
    // The name must be in the database: the lookup result is dereferenced at once.
    int Id(const char* name) { return database.database.FindEntry(name)->Id(); }
};

// The fields after the common stream, by file version (from the guard post's version on, so that the
// common stream is the same): what a file of each version brings back.
TEST(RecruitClientTest, SavedFormReadsTheFieldsOfItsVersion)
{
    CovenantEnvironment env;
    RecruitClient saved;
    saved.knownSince.minutes = 7;
    saved.insanity = 33.0f;
    saved.morale = 4.0f;
    saved.away = true;
    saved.activity = 3;
    saved.equipmentLocked = true;
    struct Case
    {
        int version;
        int minutes;
        float insanity, morale;
        bool away;
        int activity;
        bool locked;
    };
    // Each version sits at or near a limit: 164 carries only the time and insanity, 166 adds away,
    // 170 morale, 186 activity but not yet the lock, 194 everything. Fields a version lacks must
    // keep their defaults.
    const Case cases[] = {
        {164, 7, 33.0f, 0.0f, false, 0, false}, {166, 7, 33.0f, 0.0f, true, 0, false},
        {170, 7, 33.0f, 4.0f, true, 0, false},  {186, 7, 33.0f, 4.0f, true, 3, false},
        {194, 7, 33.0f, 4.0f, true, 3, true},
    };
    for (const Case& c : cases)
    {
        // A writer of that version leaves out what it did not know.
        MessageBuffer buffer;
        // The qualified call writes just the common part; the virtual-looking saved.Write further
        // down puts out the full current form.
        saved.RecruitBase::Write(buffer);
        if (c.version > 160)
            saved.knownSince.Write(buffer);
        if (c.version > 161)
            buffer.WriteFloat(saved.insanity);
        // Morale comes before away in the stream although it needs the later version, so stream
        // order is not version order.
        if (c.version >= 170)
            buffer.WriteFloat(saved.morale);
        if (c.version > 165)
            buffer.WriteBool(saved.away);
        if (c.version > 185)
            buffer.WriteInt(saved.activity);
        if (c.version > 186)
            buffer.WriteBool(saved.equipmentLocked);
        RecruitClient read;
        ASSERT_TRUE(read.Read(c.version, buffer, "test.chr")) << c.version;
        EXPECT_EQ(buffer.RemainingBits(), 0) << c.version;
        EXPECT_EQ(read.knownSince.minutes, c.minutes) << c.version;
        EXPECT_FLOAT_EQ(read.insanity, c.insanity) << c.version;
        EXPECT_FLOAT_EQ(read.morale, c.morale) << c.version;
        EXPECT_EQ(read.away, c.away) << c.version;
        EXPECT_EQ(read.activity, c.activity) << c.version;
        EXPECT_EQ(read.equipmentLocked, c.locked) << c.version;
    }
    MessageBuffer whole;
    saved.Write(whole);
    RecruitClient back;
    ASSERT_TRUE(back.Read(194, whole));
    EXPECT_EQ(whole.RemainingBits(), 0) << "the writer writes what the current reader reads";
}

TEST(RecruitClientTest, RefusesAListLongerThanTheData)
{
    CovenantEnvironment env;
    MessageBuffer buffer;
    buffer.WriteInt(1);
    buffer.WriteInt(0);
    StatArray(RecruitBase::kStats).Write(buffer);
    buffer.WriteInt(0); // no inventory groups
    buffer.WriteInt(-1);
    // Nothing follows this count, so a million entries cannot be there and the read has to fail.
    buffer.WriteUInt(1000000); // enhancements
    RecruitClient recruit;
    EXPECT_FALSE(recruit.ReadUpdate(buffer));
}

TEST(RecruitClientTest, PersonalityRevealsOverTimeAndPerception)
{
    TraitEnvironment env;
    g_gameData->RevealTimePersonality = 100.0f;
    playertest::TestPlayer player;
    player.Embody(env, 1, 0.0f, 0.0f);
    RecruitClient recruit;
    // The -1 slot is empty and adds nothing to any of the texts below.
    recruit.personalities = {env.Id("TraitBrave"), env.Id("TraitShy"), env.Id("TraitLoud"), -1};
    EXPECT_EQ(recruit.GetPersonalityText(&player, false, false),
              "$$PersonalityTitle$$:\n$$TraitBrave$$\n\n$$PersonalityUnknown$$\n$$TraitLoud$$")
        << "the first trait is always known; AlwaysKnown ones too";
    // The second argument drops the title and the line for unknown traits; the third switches to
    // the descriptions, each after a blank line.
    EXPECT_EQ(recruit.GetPersonalityText(&player, true, true), "\n\n$$TraitBraveDesc$$\n\n$$TraitLoudDesc$$");
    recruit.knownSince.minutes = 3; // 180 s
    EXPECT_EQ(recruit.GetPersonalityText(nullptr, true, false), "\n$$TraitBrave$$\n$$TraitShy$$\n$$TraitLoud$$");
    // With its entity and a player of Perception 0, traits come at half speed: 180 s count as 90.
    recruit.entityId = 20;
    env.AddEntity(20, 0.0f, 0.0f, 0.0f);
    // 90 is below the reveal time of 100, so TraitShy, shown at 180 above, is hidden again.
    EXPECT_EQ(recruit.GetPersonalityText(&player, true, false), "\n$$TraitBrave$$\n$$TraitLoud$$");
    // The player is destroyed before env, so the global client has to let go of it first.
    g_gameClient->SetLocalPlayer(nullptr);
}
} // namespace
