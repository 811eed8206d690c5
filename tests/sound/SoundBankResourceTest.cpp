/*
 * Parses bank text from memory, then checks the fields it sets and the random volume and pitch
 * picked from them.
 */
#include "sound/SoundBankResource.h"

#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

namespace
{
TEST(SoundBankResourceTest, KeysInAnyCaseLaterOnesWinAndMissingNumbersAreZero)
{
    SoundBankResource bank;
    // The stray word is skipped without swallowing the key after it, and MinDist ends the text
    // with no number, so it reads as 0. Keys not named keep their defaults.
    const std::string text = "volume 0.5 VOLUME 0.8 stray PlayDuringPause 1 maxcount 4 // note\nMinDist";
    bank.Parse(text.data(), int(text.size()));
    EXPECT_FLOAT_EQ(bank.m_Volume, 0.8f);
    EXPECT_TRUE(bank.m_PlayDuringPause);
    EXPECT_EQ(bank.m_MaxCount, 4);
    EXPECT_FLOAT_EQ(bank.m_MinDist, 0.0f);
    EXPECT_FLOAT_EQ(bank.m_MaxDist, 10000.0f);
    EXPECT_EQ(bank.m_MaxCountStartedAtOnce, 3);

    SoundBankResource unlimited;
    const std::string zero = "MaxCountStartedAtOnce 0";
    unlimited.Parse(zero.data(), int(zero.size()));
    // An explicit 0 must survive and not turn back into the default 3.
    EXPECT_EQ(unlimited.m_MaxCountStartedAtOnce, 0);
    EXPECT_EQ(unlimited.PickSound(), nullptr);
}

TEST(SoundBankResourceTest, PicksStayInsideTheirSpread)
{
    ScopedRandom random(3);
    SoundBankResource bank;
    const std::string text = "Volume 0.8 VolumeVariation 0.2 Pitch 1 PitchVariation 0.1";
    bank.Parse(text.data(), int(text.size()));
    for (int i = 0; i < 500; ++i)
    {
        const float volume = bank.PickVolume();
        const float pitch = bank.PickPitch();
        // 0.8 with a variation of 0.2 spans 0.6 to 1.0, upper end excluded; the 1e-6 allows for
        // float rounding.
        EXPECT_GE(volume, 0.6f - 1e-6f);
        EXPECT_LT(volume, 1.0f);
        EXPECT_GE(pitch, 0.9f - 1e-6f);
        EXPECT_LT(pitch, 1.1f);
    }
}
} // namespace
