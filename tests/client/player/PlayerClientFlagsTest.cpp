// Every challenge mode of the player flags: its bit, its test (through the shared base where the
// game asks any entity) and its place in the modes text.
#include "client/player/PlayerClient.h"

#include "client/player/PlayerTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using FlagTest = bool (PlayerClient::*)() const;
using BaseTest = bool (EntityBase::*)() const;

// One row ties a mode's flag bit to the member pointers that ask about it and to its text key, so
// a new mode needs one new row here, put where the modes text prints it.
struct Mode
{
    // Index into playerFlags, which the tests below set directly.
    int bit;
    FlagTest test;
    BaseTest baseTest; // null where the shared base has no such question
    // Stem of the text keys: "CursedMode" is expected as "$$CursedMode$$" in the full text and as
    // "$$CursedModeAbbrev$$" in the short one.
    const char* key;
};

// In the order the modes text lists them, which is not the order of their bits.
const Mode kModes[] = {
    {65, &PlayerClient::IsHardcore, &EntityBase::IsHardcoreMode, "HardcoreMode"},
    {76, &PlayerClient::IsSemiHardcore, nullptr, "SemiHardcoreMode"},
    {66, &PlayerClient::IsLonerChallenge, nullptr, "LonerChallengeMode"},
    {84, &PlayerClient::IsFamily, nullptr, "FamilyMode"},
    {67, &PlayerClient::IsCursed, &EntityBase::IsCursedMode, "CursedMode"},
    {69, &PlayerClient::IsEgo, nullptr, "EgoMode"},
    {70, &PlayerClient::IsUnlucky, &EntityBase::IsUnluckyMode, "UnluckyMode"},
    {71, &PlayerClient::IsPoverty, &EntityBase::IsPovertyMode, "PovertyMode"},
    {81, &PlayerClient::IsBareBones, &EntityBase::IsBareBonesMode, "BareBonesMode"},
    {82, &PlayerClient::IsNoLife, &EntityBase::IsNoLifeMode, "NoLifeMode"},
    {72, &PlayerClient::IsHonorableDeath, nullptr, "HonorableDeathMode"},
    {73, &PlayerClient::IsFragile, &EntityBase::IsFragileMode, "FragileMode"},
    {74, &PlayerClient::IsClumsy, &EntityBase::IsClumsyMode, "ClumsyMode"},
    {75, &PlayerClient::IsLost, nullptr, "LostMode"},
    {77, &PlayerClient::IsPrimaDonna, &EntityBase::IsPrimaDonnaMode, "PrimaDonnaMode"},
    {78, &PlayerClient::IsOnlyHope, nullptr, "OnlyHopeMode"},
    {79, &PlayerClient::IsHunger, nullptr, "HungerMode"},
};

// Sets one bit at a time and asks all seventeen questions, so a test that reads a neighbour's bit
// fails twice: once for its own mode and once for the neighbour's.
TEST(PlayerClientFlagsTest, EachModeAloneAnswersItsOwnTestAndGivesItsOwnLine)
{
    playertest::PlayerEnvironment env;
    for (const Mode& mode : kModes)
    {
        SCOPED_TRACE(mode.key);
        // A fresh player for each mode, so no bit from the previous pass is still set.
        PlayerClient player;
        player.playerFlags[std::size_t(mode.bit)] = true;
        for (const Mode& other : kModes)
        {
            // Both references point into kModes, so comparing addresses tells whether this is the
            // same row: true in one inner pass and false in the other sixteen.
            EXPECT_EQ((player.*other.test)(), &other == &mode) << other.key;
            if (other.baseTest)
            {
                EXPECT_EQ((static_cast<const EntityBase&>(player).*other.baseTest)(), &other == &mode) << other.key;
            }
        }
        // The stone's bit, 68, lies between the mode bits 67 and 69 but has no row in the table.
        EXPECT_FALSE(player.HasTeleportStone());
        std::string full, abbreviated;
        player.BuildChallengeModesText(full, true);
        player.BuildChallengeModesText(abbreviated, false);
        EXPECT_EQ(full, std::string("$$CharacterOptions$$:\n$$") + mode.key + "$$\n");
        EXPECT_EQ(abbreviated, std::string("$$CharacterOptions$$ - $$") + mode.key + "Abbrev$$");
    }

    PlayerClient stone;
    stone.playerFlags[68] = true;
    EXPECT_TRUE(stone.HasTeleportStone());
    std::string text;
    stone.BuildChallengeModesText(text, true);
    EXPECT_EQ(text, "") << "the teleport stone is no mode";
}

TEST(PlayerClientFlagsTest, AllModesAreListedInTheirOwnOrder)
{
    playertest::PlayerEnvironment env;
    PlayerClient player;
    // The short heading ends at the dash because each mode brings its own leading blank: two modes
    // give " - $$HardcoreModeAbbrev$$ $$SemiHardcoreModeAbbrev$$".
    std::string full = "$$CharacterOptions$$:\n", abbreviated = "$$CharacterOptions$$ -";
    for (const Mode& mode : kModes)
    {
        player.playerFlags[std::size_t(mode.bit)] = true;
        full += std::string("$$") + mode.key + "$$\n";
        abbreviated += std::string(" $$") + mode.key + "Abbrev$$";
    }
    std::string text;
    player.BuildChallengeModesText(text, true);
    EXPECT_EQ(text, full);
    // Emptied so that the comparison below sees nothing but the short form.
    text.clear();
    player.BuildChallengeModesText(text, false);
    EXPECT_EQ(text, abbreviated) << "one blank after the dash, none doubled";
}
} // namespace
