/*
 * Checks what must hold before a secret opens the treasure level: night, a lit red torch, no other
 * lit torch that is not red, a valid index, and a player who has not found it yet. SecretWorld
 * sets up midnight, two players and one secret but no torch, so each test adds its own. The tests
 * then change one condition at a time on that shared world and watch the result of UseSecret and
 * the player's SpecificSecrets stat.
 */
#include "server/ServerTestSupport.h"

#include "content/Database.h"
#include "core/EnumNames.h"
#include "server/entities/Secret.h"
#include "server/entities/Torch.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

namespace
{
const char* kSecrets = R"(
Secret
{
	Type Object
	ObjectType Secret
	SecretIndex 1
	Hidden 1
}
SecretOther
{
	Type Object
	ObjectType Secret
	SecretIndex 2
}
TorchRed
{
	Type Object
	ObjectType Torch
	LightColor Red
}
)";

// Level 0 the world, level 1 the special treasure level; difficulty 2; night falls at 20.
struct SecretWorld
{
    SecretWorld() : server(kSecrets), levels(2)
    {
        server.game->CreateLevelStates(2);
        levels.world.difficulty = 2;
        levels.world.specialSecretLevelsBegin = 1;
        levels.world.specialSecretLevelCount = 1;
        g_gameData->SunriseStart = 6.0f;
        g_gameData->SunsetEnd = 20.0f;
        server.game->hourOfDay = 0.0;
        for (Player*& p : players)
        {
            p = new Player;
            p->position = WorldPos2(0, 10.0f, 10.0f);
            server.game->AddEntity(p, 0, false);
        }
        secret = Make<Secret>("Secret");
    }
    template <typename T> T* Make(const char* entry, float x = 12.0f)
    {
        auto* made = new T;
        made->SetEntry(g_database->FindEntry(entry));
        made->position = WorldPos2(0, x, 10.0f);
        server.game->AddEntity(made, 0, true);
        // Comes last, once the object has its entry and position and is in the game.
        made->SetupForLevel(0);
        return made;
    }
    Torch* LitTorch(float r, float g, float b)
    {
        auto* torch = Make<Torch>("TorchRed", 40.0f);
        // Overwrites the colour after the entry has been read, so the numbers given by the test
        // decide whether the torch is red, even though the entry is TorchRed.
        torch->litColor[0] = r;
        torch->litColor[1] = g;
        torch->litColor[2] = b;
        torch->SetLit(true);
        return torch;
    }

    servertest::ScopedServer server;
    servertest::ScopedLevelTable levels;
    ScopedRandom random{3};
    Player* players[2] = {};
    Secret* secret = nullptr;
};
} // namespace

TEST(SecretTest, AtMidnightARedTorchOpensTheTreasureLevelOncePerPlayer)
{
    SecretWorld w;
    EXPECT_FALSE(Secret::UseSecret(w.secret, w.players[0])); // no torch alight
    w.LitTorch(1.0f, 0.3f, 0.2f);
    EXPECT_TRUE(Secret::UseSecret(w.secret, w.players[0]));
    EXPECT_EQ(w.levels.world.GetLevel(1)->monsterLevel, 75);
    // The stat is a set of bits. Bit 2, matching difficulty 2, gives the value 4.
    EXPECT_EQ(w.players[0]->GetStat(CharacterStat::SpecificSecrets), 1 << 2);
    EXPECT_FALSE(Secret::UseSecret(w.secret, w.players[0])); // found already
    EXPECT_TRUE(Secret::UseSecret(w.secret, w.players[1]));  // another player still can
}

TEST(SecretTest, NoonAnUnlitOrANonRedTorchOrAnotherIndexDoesNothing)
{
    SecretWorld w;
    Torch* red = w.LitTorch(1.0f, 0.3f, 0.2f);
    w.server.game->hourOfDay = 12.0;
    EXPECT_FALSE(Secret::UseSecret(w.secret, w.players[0]));
    // Past SunsetEnd 20, so it is night again and only the torch can be the reason for the next
    // refusal.
    w.server.game->hourOfDay = 23.0;
    red->SetLit(false);
    EXPECT_FALSE(Secret::UseSecret(w.secret, w.players[0]));
    red->SetLit(true);
    Torch* white = w.LitTorch(1.0f, 1.0f, 1.0f);
    EXPECT_FALSE(Secret::UseSecret(w.secret, w.players[0])); // a lit torch that is not red fails
    white->SetLit(false);
    // Asks for the conditions without using the secret. A successful UseSecret would set the
    // player's bit and break the last check of this test.
    EXPECT_TRUE(Secret::ConditionsMet(w.secret));

    Secret* other = w.Make<Secret>("SecretOther");
    // The entry says SecretIndex 2, but it is read as 0, and a secret with index 0 cannot be used.
    EXPECT_EQ(other->secretIndex, 0);
    EXPECT_FALSE(Secret::UseSecret(other, w.players[0]));
    EXPECT_FALSE(Secret::UseSecret(w.secret, nullptr));
    EXPECT_EQ(w.players[0]->GetStat(CharacterStat::SpecificSecrets), 0);
}
