/*
 * Builds a crime entry in memory, with no database file, and checks that the fields it lacks are
 * read as 0.
 */
#include "gamedata/Crime.h"

#include "content/DatabaseEntry.h"

#include <gtest/gtest.h>

TEST(CrimeTest, ReadsItsConsequencesWithZeroDefaults)
{
    DatabaseEntry theft("CrimeTheft");
    DatabaseEntry::AddField(&theft, "Text", "$$CrimeTheft$$");
    DatabaseEntry::AddField(&theft, "VictimReputationChange", "-5");
    DatabaseEntry::AddField(&theft, "CaughtHappinessChange", "-10.5");
    Crime crime;
    crime.SetEntry(&theft);
    EXPECT_EQ(crime.Text, "$$CrimeTheft$$");
    // Values such as -5 and -10.5 are exact in a float, so plain equality holds.
    EXPECT_EQ(crime.VictimReputationChange, -5.0f);
    EXPECT_EQ(crime.TownReputationChange, 0.0f);
    EXPECT_EQ(crime.CaughtHappinessChange, -10.5f);
    EXPECT_EQ(crime.FineMult, 0.0f); // 0, not 1, without "FineMult"
}
