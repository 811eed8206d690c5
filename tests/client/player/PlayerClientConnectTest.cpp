/*
 * Writes the block a joining player sends and reads it back with the server's own intake, so that
 * both sides must agree on order and width. RoundTrip does the work for both tests and compares
 * the bits written with the bits read, in byte mode and bit-packed. One test sends a new
 * character, whose choices come from the user variables. The other sends a loaded character, whose
 * values come from the player object itself.
 */
#include "client/player/PlayerClient.h"

#include "client/player/PlayerTestSupport.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "gamedata/CharacterClass.h"
#include "support/CharacterIntakeReader.h"

#include <gtest/gtest.h>

namespace
{
using playertest::PlayerEnvironment;

// The order is the contract: kModes[i] must arrive as modes[i], so a new mode has to take the same
// place here as in the block.
const char* const kModes[17] = {"PlayerHardcore", "PlayerLoner",       "PlayerCursed",        "PlayerEgo",
                                "PlayerUnlucky",  "PlayerPoverty",     "PlayerBareBones",     "PlayerNoLife",
                                "PlayerHonorableDeath", "PlayerFragile", "PlayerClumsy",       "PlayerLost",
                                "PlayerSemiHardcore", "PlayerPrimaDonna", "PlayerOnlyHope",    "PlayerHunger",
                                "PlayerFamily"};

// The block in byte mode and bit-packed, read back by the server's intake; the reader must end exactly
// where the writer did.
void RoundTrip(PlayerClient& player, bool bitPacked, bool skillBonuses, CharacterIntake& out)
{
    // The caller passes skillBonuses to the reader by hand, so it has to match the game data's
    // UseNewCharSkillBonuses while the writer runs.
    MessageBuffer buffer;
    buffer.bitPacked = bitPacked;
    player.WriteConnectData(buffer);
    const int written = bitPacked ? buffer.bitCount : buffer.Size() * 8;
    // Reading starts at the front of the same buffer, so both the byte and the bit cursor go back
    // to zero.
    buffer.position = 0;
    buffer.bitPosition = 0;
    out = ReadCharacterIntake(buffer, skillBonuses);
    // Both sides are counted in bits: stopping at byte 3, bit 5 counts as 29.
    const int read = bitPacked ? buffer.position * 8 + buffer.bitPosition : buffer.position * 8;
    EXPECT_EQ(read, written) << (bitPacked ? "bit-packed" : "bytes");
}

TEST(PlayerClientConnectTest, ANewCharacterCarriesItsChoicesInTheIntakesOrder)
{
    PlayerEnvironment env;
    env.vars.FindOrCreate("PlayerName", "")->SetString("Anna");
    env.vars.FindOrCreate("PlayerClass", "")->SetString("ClassWarrior");
    // Every other option on, so that a shifted bool shows.
    for (int i = 0; i < 17; ++i)
        env.vars.FindOrCreate(kModes[i], "0")->SetString(i % 2 == 0 ? "1" : "0");
    PlayerClient player;
    for (bool bitPacked : {false, true})
        for (bool bonuses : {false, true})
        {
            g_gameData->UseNewCharSkillBonuses = bonuses;
            CharacterIntake c;
            RoundTrip(player, bitPacked, bonuses, c);
            EXPECT_FALSE(c.existing);
            EXPECT_EQ(c.name, "Anna");
            // The block carries a class index, so it is looked up again to compare by name.
            const CharacterClass* chosen = g_gameData->GetCharacterClass(c.classIndex);
            ASSERT_NE(chosen, nullptr);
            EXPECT_EQ(chosen->GetEntry()->Name(), "ClassWarrior");
            EXPECT_EQ(c.characterId, player.characterSeed);
            ASSERT_EQ(c.modes.size(), 17u);
            for (int i = 0; i < 17; ++i)
                EXPECT_EQ(c.modes[std::size_t(i)], i % 2 == 0) << kModes[i];
        }

    // The player built above is used again. Changing the variable is enough, because the class is
    // looked up when the block is written.
    env.vars.Find("PlayerClass")->SetString("ClassNamed");
    CharacterIntake named;
    RoundTrip(player, false, g_gameData->UseNewCharSkillBonuses, named);
    EXPECT_EQ(named.name, "Sir Fixed") << "a class with its own name overrides the typed one";
}

TEST(PlayerClientConnectTest, ALoadedCharacterFromAnotherWorldSendsItsWorldAndNoPositions)
{
    PlayerEnvironment env;
    PlayerClient player;
    // This flag makes the block describe an existing character, which the intake reports as
    // existing.
    player.loaded = true;
    player.label = "Veteran";
    player.maxHealth = 80;
    player.health = 55;
    player.stats.Set(CharacterStat::Class, 1);
    player.stats.Set(CharacterStat::SkillTree1, 4);
    player.stats.Set(CharacterStat::Level, 12);
    player.statistics.Set(0, 99);
    player.playerFlags[65] = true;
    // 0x4000 is bit 14. It must arrive as infection[1] and leave infection[0] false.
    player.stateFlags = 0x4000u; // a carrier
    player.worldSizeEntryId = 17;
    // The top bit is set, so a seed that lost its high bit on the way would show.
    player.worldSeed1 = 0x80000001u;
    player.worldSeed2 = 5;
    player.savedParty = {2, 3};
    for (bool bitPacked : {false, true})
    {
        CharacterIntake c;
        RoundTrip(player, bitPacked, false, c);
        EXPECT_TRUE(c.existing);
        EXPECT_EQ(c.name, "Veteran");
        EXPECT_EQ(c.maxHealth, 80);
        EXPECT_EQ(c.health, 55);
        EXPECT_EQ(c.skillTree1, 4);
        EXPECT_EQ(c.classIndex, 1);
        EXPECT_EQ(c.stats.Get(CharacterStat::Level), 12);
        EXPECT_EQ(c.funStats.Get(0), 99);
        EXPECT_TRUE(c.playerFlags[65]);
        EXPECT_FALSE(c.infection[0]);
        EXPECT_TRUE(c.infection[1]);
        EXPECT_FALSE(c.gatesFollow) << "no world here is the character's";
        EXPECT_EQ(c.worldSizeEntryId, 17);
        EXPECT_EQ(c.seed1, 0x80000001u);
        EXPECT_EQ(c.seed2, 5u);
        EXPECT_TRUE(c.partyFollows);
        EXPECT_EQ(c.party, (std::vector<int>{2, 3}));
        EXPECT_FALSE(c.positionFollows);
    }
}
} // namespace
