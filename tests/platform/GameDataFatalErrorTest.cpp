// The game data's fatal errors through the real platform: the run ends with code 1 and the message.
#include "gamedata/GameData.h"

#include "gamedata/GameDataTestSupport.h"
#include "platform/SdlPlatformSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace gamedatatest;

namespace
{
// In a death test's child: the real platform's fatal error, without a dialog box.
void CreateWithRealPlatform()
{
    setenv("LIFESTONE_NO_DIALOGS", "1", 1);
    g_platformSystem = new SdlPlatformSystem();
    GameData::Create();
}

constexpr const char* kMismatch = "Version mismatch! Please apply the latest patch";
} // namespace

TEST(GameDataVersionDeathTest, MismatchEndsTheRunBeforeAnyLoader)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* bad[] = {
        "GameSystem\n{\n  Version 0.9240\n}\n",
        "Other\n{\n  Version 0.924\n}\n",
        "GameSystem\n{\n  Version 0.924\n  ExpansionMinVersion1 1.2\n}\n",
    };
    for (const char* text : bad)
    {
        ScopedDatabase db({Text(text)});
        EXPECT_EXIT(CreateWithRealPlatform(), testing::ExitedWithCode(1), kMismatch) << text;
    }
}

TEST(GameDataDeathTest, NewerSaveGameIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("LIFESTONE_NO_DIALOGS", "1", 1);
            g_platformSystem = new SdlPlatformSystem();
            ReportNewerSaveGame("chars/hero.chr");
        },
        testing::ExitedWithCode(1),
        "Save game is either corrupt or from a newer version than the game: chars/hero.chr");
}
