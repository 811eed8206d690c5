/*
 * Writes references to database entries and monster types into a MessageBuffer and reads them
 * back, once as names and once as numbers. Both forms have to return the same object, or null for
 * a missing one. The form is passed to the writer and the reader alike, so the two must agree on
 * it.
 */
#include "gamedata/DefinitionReferences.h"

#include "content/DatabaseEntry.h"
#include "core/MessageBuffer.h"
#include "gamedata/GameData.h"
#include "gamedata/GameDataTestSupport.h"
#include "gamedata/MonsterType.h"

#include <gtest/gtest.h>

using namespace gamedatatest;

namespace
{
// Rat and Bat are the only monster types. Vermin is an archetype and must not be counted among
// them, and the two items serve as entries of another kind.
constexpr const char* kDefinitions = "Sword\n{\nType Item\n}\nShield\n{\nType Item\n}\n"
                                     "Vermin\n{\nType MonsterArchetype\n}\n"
                                     "Rat\n{\nType MonsterType\nArchetype Vermin\n}\n"
                                     "Bat\n{\nType MonsterType\nArchetype Vermin\n}\n";

class DefinitionReferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_gameData = new GameData();
        // The messages of the load are captured and dropped, which keeps them out of the test
        // output.
        testing::internal::CaptureStderr();
        g_gameData->LoadMonsters();
        testing::internal::GetCapturedStderr();
    }

    ScopedDatabase db{{Text(kDefinitions)}};
};
} // namespace

TEST_F(DefinitionReferencesTest, EntryReferencesRoundTripByNameAndByNumber)
{
    const DatabaseEntry* shield = db.database.FindEntry("Shield");
    // Far above the ids of the few entries here, so that no entry has it.
    const int unused = shield->Id() + 1000;
    for (bool byName : {true, false})
    {
        MessageBuffer buffer;
        WriteDatabaseEntryRef(buffer, shield->Id(), byName);
        WriteDatabaseEntryRef(buffer, unused, byName);
        WriteDatabaseEntryRef(buffer, -1, byName);
        EXPECT_EQ(ReadDatabaseEntryRef(buffer, byName), shield) << byName;
        EXPECT_EQ(ReadDatabaseEntryRef(buffer, byName), nullptr) << byName;
        EXPECT_EQ(ReadDatabaseEntryRef(buffer, byName), nullptr) << byName;
        // A null reference has to use up exactly the bytes it was written with, or whatever
        // follows it in a message would be read from the wrong place.
        EXPECT_EQ(buffer.position, buffer.Size()) << byName;
    }
    // By name an id that no entry has is written as the empty text.
    MessageBuffer buffer;
    WriteDatabaseEntryRef(buffer, unused, true);
    EXPECT_EQ(buffer.ReadString(), "");
}

TEST_F(DefinitionReferencesTest, MonsterTypeReferencesRoundTripByNameAndByNumber)
{
    ASSERT_EQ(g_gameData->MonsterTypes.size(), 2u);
    const MonsterType* bat = g_gameData->FindMonsterType("Bat");
    ASSERT_NE(bat, nullptr);
    for (bool byName : {true, false})
    {
        MessageBuffer buffer;
        WriteMonsterTypeRef(buffer, bat, byName);
        WriteMonsterTypeRef(buffer, nullptr, byName);
        EXPECT_EQ(ReadMonsterTypeRef(buffer, byName), bat) << byName;
        EXPECT_EQ(ReadMonsterTypeRef(buffer, byName), nullptr) << byName;
        EXPECT_EQ(buffer.position, buffer.Size()) << byName;
    }
    MessageBuffer buffer;
    WriteMonsterTypeRef(buffer, nullptr, false);
    // By number, null is sent as a 32-bit -1.
    EXPECT_EQ(buffer.ReadInt(32), -1);

    // An index past the list or a name of another kind of entry is no monster type.
    MessageBuffer stale;
    // Written by hand, because WriteMonsterTypeRef takes a monster type and so could not produce
    // these values. There are two types, so 7 lies past the end, and Sword does exist but is an
    // Item.
    stale.WriteInt(7, 32, true);
    stale.WriteString("Sword");
    EXPECT_EQ(ReadMonsterTypeRef(stale, false), nullptr);
    EXPECT_EQ(ReadMonsterTypeRef(stale, true), nullptr);
}
