#include "server/game/CombatIntensity.h"

#include "content/Database.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/ServerTestSupport.h"
#include "server/creatures/Actor.h"

#include <gtest/gtest.h>

namespace
{
// Two musics with the same thresholds, and an entry of another type named where a music belongs.
const char* kMusic = R"(
MusicA
{
	Type Music
	IntensityMult 2
	HitIntensity 3
	KillIntensity 100
	IntensityDecreasePerSecond 1
	IntensityDiffToChange 5
	MaxIntensity 50
	MinVolumeIntensity 4
	MaxVolumeIntensity 24
}
MusicB
{
	Base MusicA
}
NotMusic
{
	Type Info
	HitIntensity 3
}
)";

struct IntensityWorld
{
    IntensityWorld() : server(kMusic)
    {
        a.monsterType = &typeA;
        a.archetype = &archetype;
        b.monsterType = &typeB;
        b.archetype = &archetype;
        typeA.Music = g_database->FindEntry("MusicA");
        typeB.Music = g_database->FindEntry("MusicB");
    }
    servertest::ScopedServer server;
    MonsterArchetype archetype;
    MonsterType typeA, typeB;
    Actor a, b;
};
} // namespace

TEST(CombatIntensityTest, OnlyMusicEntriesCountAndMonstersOfOneMusicShareItsEntry)
{
    IntensityWorld world;
    CombatIntensity intensity;
    Actor none;
    EXPECT_EQ(intensity.GetEntry(&none), nullptr) << "no music";
    EXPECT_EQ(intensity.GetEntry(nullptr), nullptr);
    MonsterType wrong;
    wrong.Music = g_database->FindEntry("NotMusic");
    none.monsterType = &wrong;
    EXPECT_EQ(intensity.GetEntry(&none), nullptr) << "an entry of another type";
    EXPECT_TRUE(intensity.GetEntries().empty());

    // The archetype's music serves when the monster type has none.
    world.archetype.Music = g_database->FindEntry("MusicA");
    Actor sameMusic;
    sameMusic.archetype = &world.archetype;
    intensity.AddGain(&world.a, &CombatIntensityEntry::hitGain);
    intensity.AddGain(&sameMusic, &CombatIntensityEntry::hitGain);
    ASSERT_EQ(intensity.GetEntries().size(), 1u);
    EXPECT_EQ(intensity.GetEntries()[0]->hitGain, 6.0f) << "multiplied once, at creation";
    EXPECT_EQ(intensity.GetEntries()[0]->value, 12.0f);
    intensity.AddGain(&world.a, &CombatIntensityEntry::killGain);
    EXPECT_EQ(intensity.GetEntries()[0]->value, 50.0f) << "capped at MaxIntensity";
}

TEST(CombatIntensityTest, AnotherMusicNeedsItsLeadUntilTheCurrentOneFades)
{
    IntensityWorld world;
    CombatIntensity intensity;
    CombatIntensityEntry& a = *intensity.GetEntry(&world.a);
    CombatIntensityEntry& b = *intensity.GetEntry(&world.b);
    a.value = 11.0f;
    intensity.Update(1.0f);
    ASSERT_EQ(intensity.GetCurrent(), 0) << "A at 10";
    EXPECT_EQ(intensity.GetCurrentMusicId(), g_database->FindEntry("MusicA")->Id());

    struct Step
    {
        float a, b;
        int current;
    };
    // Values after the second's decay of 1: B at 14 and 15 stays behind A (10 + 5); 15.5 takes over.
    for (const Step& step : {Step{11.0f, 15.0f, 0}, Step{11.0f, 16.0f, 0}, Step{11.0f, 16.5f, 1}})
    {
        a.value = step.a;
        b.value = step.b;
        intensity.Update(1.0f);
        EXPECT_EQ(intensity.GetCurrent(), step.current) << "B at " << b.value;
    }

    // Back on A; once A has faded below its threshold of 4, B takes over without the lead.
    a.value = 21.0f;
    b.value = 11.0f;
    intensity.Update(1.0f);
    EXPECT_EQ(intensity.GetCurrent(), 0);
    a.value = 4.0f;
    b.value = 4.5f;
    intensity.Update(1.0f);
    EXPECT_EQ(intensity.GetCurrent(), 1);

    // Everything decays to 0: the current music stays, but its id goes while it is below its threshold.
    intensity.Update(100.0f);
    EXPECT_EQ(a.value, 0.0f);
    EXPECT_EQ(intensity.GetCurrent(), 1);
    EXPECT_EQ(intensity.GetCurrentMusicId(), -1);
    intensity.Clear();
    EXPECT_EQ(intensity.GetCurrent(), -1);
    EXPECT_TRUE(intensity.GetEntries().empty());
}

TEST(CombatIntensityTest, TheVolumeSumsEveryEntryBetweenTheCurrentThresholds)
{
    IntensityWorld world;
    CombatIntensity intensity;
    EXPECT_EQ(intensity.GetVolume(), 0.0f) << "no current music";
    CombatIntensityEntry& a = *intensity.GetEntry(&world.a);
    CombatIntensityEntry& b = *intensity.GetEntry(&world.b);
    a.value = 9.0f;
    b.value = 2.0f;
    intensity.Update(0.0f);
    ASSERT_EQ(intensity.GetCurrent(), 0);
    EXPECT_FLOAT_EQ(intensity.GetVolume(), (11.0f - 4.0f) / 20.0f) << "A's thresholds, both values";
    b.minVolumeIntensity = 100.0f; // B's thresholds do not count while A plays
    EXPECT_FLOAT_EQ(intensity.GetVolume(), 7.0f / 20.0f);
    a.value = 30.0f;
    EXPECT_EQ(intensity.GetVolume(), 1.0f);
    a.value = 1.0f;
    b.value = 1.0f;
    EXPECT_EQ(intensity.GetVolume(), 0.0f);
    a.maxVolumeIntensity = 4.0f; // an empty range above its low end is full volume
    a.value = 4.5f;
    EXPECT_EQ(intensity.GetVolume(), 1.0f);
}
