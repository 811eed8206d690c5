/*
 * Checks how a Player gains and loses: lives, vitality, level points, warps, gate pairs and reward
 * armour. Every test starts from a fresh fixture that puts one player on level 0 and ties client 0
 * to it by entityId, which is how messages for the player land in a queue the test can read. A
 * test sets its rules in the global g_gameData, calls the player directly, then compares stats and
 * the lines drained from that queue. Dying and coming back follow one pattern: Die() sets the
 * state, Resurrect() acts on it, Lines() fetches what was said.
 */
#include "server/entities/SentientTestSupport.h"

#include "core/Strings.h"
#include "server/entities/Item.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using sentienttest::SentientServer;

namespace
{
class PlayerProgressTest : public testing::Test
{
protected:
    PlayerProgressTest() : server(servertest::ServerFixture("intake.gdb"))
    {
        player = new Player;
        player->position = WorldPos2(0, 10.0f, 10.0f);
        server.server.game->AddEntity(player, 0, false);
        server.server.host.clients.resize(1);
        // The id is read after AddEntity, so the client is tied to the id under which the game
        // knows the player.
        server.server.host.clients[0].playerId = player->entityId;
        // With the maximum of 40 set in Die(), half is 20: a health of 20 means Resurrect worked,
        // 0 means it refused.
        g_gameData->ResurrectHealthPercent = 0.5f;
    }

    void Die()
    {
        // Writes the two fields directly instead of dealing damage, so no death handling runs and
        // queues lines of its own.
        player->maxHealth = 40;
        player->health = 0;
    }

    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines = server.server.host.clients[0].QueuedLines();
        // Emptied after the copy is taken, so each call returns just the lines queued since the
        // one before.
        server.server.host.clients[0].commands.Clear();
        return lines;
    }

    static bool Has(const std::vector<std::string>& lines, const std::string& part)
    {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    SentientServer server;
    Player* player = nullptr;
};
} // namespace

// Single player with limited lives: from 3, "2 lives left", then "one life left", then the no-lives
// bonus; with none left there is no coming back.
TEST_F(PlayerProgressTest, LivesRunOutInASinglePlayerGame)
{
    g_gameData->LimitedLives = true;
    g_gameData->BonusNoLivesLeftScore = 500;
    player->SetStat(CharacterStat::Lives, 3);
    const char* expected[] = {"XLivesLeft", "OneLifeLeft", "BonusNoLivesLeft"};
    for (const char* key : expected)
    {
        // The count goes 3 to 2, 2 to 1 and 1 to 0, one key for each step. The score of 500 after
        // the loop shows that the bonus was paid on the last step alone.
        Die();
        player->Resurrect(false);
        EXPECT_EQ(player->health, 20) << key << ": half the maximum";
        const std::vector<std::string> lines = Lines();
        EXPECT_TRUE(Has(lines, key)) << key;
        EXPECT_TRUE(Has(lines, "PlayerResurrected")) << key;
    }
    EXPECT_EQ(player->GetStat(CharacterStat::Lives), 0);
    EXPECT_EQ(player->GetStat(CharacterStat::Score), 500);
    Die();
    player->Resurrect(false);
    EXPECT_EQ(player->health, 0);
    EXPECT_TRUE(Lines().empty());

    // A networked game never runs out.
    server.server.host.m_networked = true;
    player->SetStat(CharacterStat::Lives, 1);
    Die();
    player->Resurrect(false);
    EXPECT_EQ(player->health, 20);
    EXPECT_EQ(player->GetStat(CharacterStat::Lives), 1);
    // The shorter text would match "XLivesLeft" as well as "BonusNoLivesLeft".
    EXPECT_FALSE(Has(Lines(), "LivesLeft"));
    // g_gameData is global, so the switch is put back. A failed EXPECT does not leave the test
    // early, so this line is still reached.
    g_gameData->LimitedLives = false;
}

TEST_F(PlayerProgressTest, HardcoreStaysDeadAndSemiHardcorePaysInVitality)
{
    player->SetPlayerFlag(Player::kFlagHardcore, true);
    Die();
    player->Resurrect(true);
    EXPECT_EQ(player->health, 0);
    player->SetPlayerFlag(Player::kFlagHardcore, false);

    g_gameData->SemiHardcorePenalty = 2;
    player->SetPlayerFlag(Player::kFlagSemiHardcore, true);
    player->SetStat(CharacterStat::BaseVitality, 5);
    // No new Die() is needed: the hardcore refusal above left health at 0.
    player->Resurrect(false);
    EXPECT_EQ(player->health, 20);
    EXPECT_EQ(player->GetStat(CharacterStat::BaseVitality), 3);
    EXPECT_FALSE(Has(Lines(), "SemiHardcoreWarning"));
    // Vitality 5 became 3 without a warning; now 3 becomes 1, less than the next penalty of 2, and
    // the warning comes.
    Die();
    player->Resurrect(false);
    EXPECT_EQ(player->GetStat(CharacterStat::BaseVitality), 1);
    EXPECT_TRUE(Has(Lines(), "SemiHardcoreWarning"));
    // 2 minus the penalty of 2 leaves 0: the price is taken, yet the player stays dead.
    player->SetStat(CharacterStat::BaseVitality, 2);
    Die();
    player->Resurrect(false);
    EXPECT_EQ(player->GetStat(CharacterStat::BaseVitality), 0) << "the penalty stays taken";
    EXPECT_EQ(player->health, 0);
}

TEST_F(PlayerProgressTest, AWarpTellsTheClientAndHoldsItUntilItConfirms)
{
    // Three levels make cells 0 to 2, so the target cell 2 exists.
    servertest::ScopedLevelTable levels(3);
    player->Warp(WorldPos2(2, 4.0f, 5.5f), true);
    EXPECT_EQ(Lines(), std::vector<std::string>{"warp 2 4.0 5.5"});
    EXPECT_TRUE(player->warpPending);
    EXPECT_TRUE(server.server.host.clients[0].warpPending);
    EXPECT_EQ(player->lastWarp.cell, 2);
    // The confirmation repeats the cell and both coordinates as text; it must clear the flag on
    // the player and the one on the client.
    server.server.game->OnWarpConfirm({"2", "4.0", "5.5"}, player);
    EXPECT_FALSE(player->warpPending);
    EXPECT_FALSE(server.server.host.clients[0].warpPending);
}

TEST_F(PlayerProgressTest, ALevelGivesItsPointsAndSaysSo)
{
    g_gameData->AttributePointsPerLevel = 5;
    g_gameData->BaseSkillPointsPerLevel = 2;
    g_gameData->LevelsBetweenSkillPointRaises = 10;
    g_gameData->SkillPointRaise = 1;
    player->SetStat(CharacterStat::Level, 9);
    EXPECT_TRUE(player->LevelUp(false));
    EXPECT_EQ(player->GetStat(CharacterStat::Level), 10);
    EXPECT_EQ(player->GetStat(CharacterStat::AttributePointsLeft), 5);
    // Reaching level 10 gives the base 2 points plus the raise of 1, as 10 is a multiple of 10.
    EXPECT_EQ(player->GetStat(CharacterStat::SkillPointsLeft), 3) << "a raise every 10 levels";
    EXPECT_TRUE(Has(Lines(), "NowLevelX"));
}

TEST_F(PlayerProgressTest, GatePairsNeedAnAreaThatAllowsThemAndACovenant)
{
    servertest::ScopedLevelTable levels(2);
    EXPECT_FALSE(player->OpenGatePair(WorldPos2(1, 2.0f, 2.0f), false, false));
    EXPECT_TRUE(Has(Lines(), "$$CantCreateGateHere$$"));
    // Permission removes the first obstacle, so the refusals that follow come from the lacking
    // covenant, and those are silent.
    levels.world.levelAreas[1]->PlayerCanCreateGate = true;
    EXPECT_FALSE(player->OpenGatePair(WorldPos2(1, 2.0f, 2.0f), false, false)) << "no covenant";
    EXPECT_FALSE(player->OpenGatePair(WorldPos2(1, 2.0f, 2.0f), true, false)) << "no covenant";
    EXPECT_TRUE(Lines().empty()) << "a raid pair needs no permission";
    EXPECT_EQ(player->playerGatePosition.cell, -1);
    player->GateToCovenant(7);
    // This test adds no covenant, so neither 7 nor -1 names one, and both calls pass without a
    // message.
    player->GateToCovenant(-1);
    EXPECT_TRUE(Lines().empty());
}

// A reputation reward must suit the wearer: armour of its best class or the one below, cloth alone
// for a cloth wearer; a cape never passes that rule; anything else only needs to be usable.
TEST_F(PlayerProgressTest, ARewardSuitsTheBestArmourClassOrTheOneBelow)
{
    namespace R = ItemRequirement;
    // Without a class, the list in each case alone decides what the player can wear.
    player->characterClass = nullptr;
    const struct
    {
        std::vector<int> wears;
        // For a wearer up to mail, mail and leather suit, cloth lies two classes below, and plate
        // cannot be worn.
        int requirement;
        bool suits;
    } cases[] = {
        {{R::ArmorCloth, R::ArmorLeather, R::ArmorMail}, R::ArmorMail, true},
        {{R::ArmorCloth, R::ArmorLeather, R::ArmorMail}, R::ArmorLeather, true},
        {{R::ArmorCloth, R::ArmorLeather, R::ArmorMail}, R::ArmorCloth, false},
        {{R::ArmorCloth, R::ArmorLeather, R::ArmorMail}, R::ArmorPlate, false},
        {{R::ArmorCloth}, R::ArmorCloth, true},
        {{R::ArmorCloth}, R::ArmorLeather, false},
        {{R::ArmorCloth, R::Cape}, R::Cape, false},
        {{R::ArmorCloth}, R::None, true},
        {{R::ArmorCloth, R::WeaponSword}, R::WeaponSword, true},
        {{R::ArmorCloth}, R::WeaponSword, false},
    };
    for (const auto& c : cases)
    {
        player->extraItemRequirements = c.wears;
        Item item;
        item.ItemRequirement = c.requirement;
        EXPECT_EQ(player->CanUseArmorClass(item), c.suits)
            << "requirement " << c.requirement << " for a wearer of " << c.wears.size() << " kinds";
    }
}
