/*
 * Feeds hand-built character blocks to Player::ReadCharacter and checks the player that results.
 * Two writers produce the two forms of the block, told apart by its leading bool, and put the
 * fields in the order the reader takes them, so a change to the block's layout has to be made in
 * both places. The fixture supplies a server with test classes and links each new player to client
 * slot 0, where queued lines can be read. Several tests also switch global game data settings that
 * decide which fields the reader expects or what it grants.
 */
#include "server/entities/SentientTestSupport.h"

#include "core/MessageBuffer.h"
#include "net/EntityRecord.h"
#include "net/GameProtocol.h"
#include "gamedata/GameData.h"
#include "gamedata/SkillTree.h"
#include "server/entities/Inventory.h"
#include "server/player/Player.h"
#include "support/BareQuest.h"
#include "support/TestInventory.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

using sentienttest::SentientServer;

namespace
{
// The character block as a client writes it, built here from the block's field list.
struct NewCharacter
{
    std::string name = "Ann";
    int classIndex = 0;
    // One bool for each entry of Player::kCharacterModeFlags, in the same order.
    std::vector<bool> modes = std::vector<bool>(17, false);
    std::vector<std::pair<int, int>> skillBonuses;
    // The block does not say whether the bonus list is present, so this must agree with
    // UseNewCharSkillBonuses in the game data. If they differ, the reader takes mode bools for a
    // count or a count for mode bools.
    bool writeSkillBonuses = false;

    void Write(MessageBuffer& b) const
    {
        // False marks a character that is being created; ExistingCharacter writes true here.
        b.WriteBool(false);
        b.WriteString(name);
        // These two numbers become the player's SkillTree1 and SkillTree2 stats.
        b.WriteInt(1);
        b.WriteInt(2);
        b.WriteInt(classIndex);
        b.WriteUInt(77u);
        TestInventory().Write(b, true);
        if (writeSkillBonuses)
        {
            // The count comes first and is followed by stat and points for each bonus, 8 bytes a
            // pair in byte mode.
            b.WriteInt(int(skillBonuses.size()));
            for (const auto& [stat, points] : skillBonuses)
            {
                b.WriteInt(stat);
                b.WriteInt(points);
            }
        }
        for (bool mode : modes)
            b.WriteBool(mode);
    }
};

struct ExistingCharacter
{
    int maxHealth = 40;
    // Health is above the maximum on purpose, so that every default block also tests the limit
    // applied on reading.
    int health = 55;
    int classIndex = 0;
    // Indexed by the player flag numbers, such as Player::kFlagHardcore.
    std::vector<bool> flags = std::vector<bool>(108, false);
    bool infected = true;
    // Cell -1 means that there is no gate.
    WorldPos2 gate{-1, 0.0f, 0.0f};
    std::vector<int> party;
    bool hasPosition = false;
    WorldPos2 position{-1, 0.0f, 0.0f};
    std::vector<std::pair<int, int>> moreStats; // (stat, value) beside Level and Money

    void Write(MessageBuffer& b) const
    {
        b.WriteBool(true);
        b.WriteString("Bo");
        b.WriteInt(maxHealth);
        b.WriteInt(health);
        b.WriteInt(3);
        b.WriteInt(4);
        b.WriteInt(classIndex);
        b.WriteInt(-1);
        b.WriteUInt(99u);
        StatArray stats(207);
        stats.Set(CharacterStat::Level, 7);
        stats.Set(CharacterStat::Money, 123);
        // The extra stats are set last, so a pair that names Level or Money would replace the
        // value above.
        for (const auto& [stat, value] : moreStats)
            stats.Set(stat, value);
        stats.WriteWithCount(b);
        StatArray fun(59);
        fun.Set(CharacterFunStat::Kills, 12);
        fun.WriteWithCount(b);
        TestInventory().Write(b, true);
        for (int q = 0; q < 10; ++q)
            BareQuest().Write(b, false);
        b.WriteBoolVector(flags);
        // The infected state is the first of four bools; the other three stay false.
        for (bool bit : {infected, false, false, false})
            b.WriteBool(bit);
        b.WriteBool(true);
        // The first position is the gate a test can choose; the second is fixed at no cell. Each
        // is written as a cell followed by x and y.
        for (const WorldPos2& p : {gate, WorldPos2(-1, 0.0f, 0.0f)})
        {
            b.WriteInt(p.cell);
            b.WriteFloat(p.x);
            b.WriteFloat(p.y);
        }
        // Nine explored levels are more than the four-level world of the test that checks them, so
        // the reader has to drop the surplus.
        b.WriteBoolVector(std::vector<bool>(9, true));
        b.WriteInt(5);
        b.WriteUInt(6u);
        b.WriteUInt(7u);
        b.WriteBool(true);
        KnownGateList().Write(b);
        b.WriteInts(party);
        // The position's three fields follow only when this bool is true, so the block's length
        // depends on it.
        b.WriteBool(hasPosition);
        if (hasPosition)
        {
            b.WriteInt(position.cell);
            b.WriteFloat(position.x);
            b.WriteFloat(position.y);
        }
    }
};

class PlayerCharacterTest : public testing::Test
{
protected:
    PlayerCharacterTest() : server(servertest::ServerFixture("intake.gdb"))
    {
        // The class indexes below are looked up by name from the loaded fixture, which the
        // initializer list has already built by the time this body runs.
        g_gameData->InventorySize = 40;
        sword = server.ClassIndex("ClassIntakeSword");
        plain = server.ClassIndex("ClassIntakePlain");
    }

    // A player in the table with a connection, whose lines the test reads.
    Player* NewPlayer()
    {
        auto* player = new Player;
        // Starting in cell 0 gives tests a known place to compare with: a refused position must
        // leave the player here.
        player->position = WorldPos2(0, 10.0f, 10.0f);
        server.server.game->AddEntity(player, 0, false);
        // There is only ever one client, and it is handed to the newest player with an empty
        // queue. Lines meant for an earlier player have to be read before this is called again.
        server.server.host.clients.resize(1);
        server.server.host.clients[0].playerId = player->entityId;
        server.server.host.clients[0].commands.Clear();
        return player;
    }

    // Succeeds only if ReadCharacter accepts the block and the reader has met no error by the end.
    // The second check has to come after the call, since it reports on what the call has read.
    bool Read(Player& player, MessageBuffer& block)
    {
        NetReader reader(block);
        return player.ReadCharacter(reader) && reader.ok();
    }

    static bool Has(const Player& player, const char* name) { return player.HasItemNamed(name); }

    SentientServer server;
    int sword = -1;
    int plain = -1;
};
} // namespace

TEST_F(PlayerCharacterTest, ANewCharacterTakesItsChoicesAndItsClassesStartingItems)
{
    NewCharacter c;
    // The name holds a quote, a control character and more text than a player name may keep. The
    // expected value sanitizes first and cuts second; the other order could leave a shorter name.
    c.name = "A\"nn\x01 the very long-named adventurer of the far hills";
    c.classIndex = sword;
    for (int i = 0; i < 17; i += 2)
        c.modes[std::size_t(i)] = true; // alternating, so a shifted bool shows
    MessageBuffer block;
    c.Write(block);
    Player& player = *NewPlayer();
    ASSERT_TRUE(Read(player, block));
    EXPECT_EQ(player.name, Game::SanitizePlayerText(c.name).substr(0, kMaxPlayerNameLength));
    EXPECT_EQ(player.name.find('"'), std::string::npos);
    EXPECT_EQ(player.characterId, 77u);
    EXPECT_EQ(player.GetStat(CharacterStat::SkillTree1), 1);
    EXPECT_EQ(player.GetStat(CharacterStat::SkillTree2), 2);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(player.HasPlayerFlag(Player::kCharacterModeFlags[i]), i % 2 == 0) << i;
    // This flag is not among the choices a new character makes, so reading the mode bools must not
    // switch it on.
    EXPECT_FALSE(player.HasPlayerFlag(Player::kFlagTeleportStoneReady));
    // The class entry becomes the player's own, so the record tells the clients the class.
    ASSERT_NE(player.characterClass, nullptr);
    ASSERT_NE(player.GetEntry(), nullptr);
    EXPECT_EQ(player.GetEntry(), player.characterClass->GetEntry());
    EntityRecordFields record;
    player.FillNetRecord(record, false, nullptr);
    EXPECT_EQ(record.entryId, player.GetEntry()->Id());
}

// The starting items by mode: the class lists a bag, a sword, a health boost and a missing name; the
// weapon comes from the first weapon requirement the class allows.
TEST_F(PlayerCharacterTest, StartingItemsFollowTheModesAndTheClass)
{
    struct Case
    {
        const char* what;
        bool bareBones, primaDonna, cursed, plainClass;
        std::vector<const char*> has, hasNot;
    };
    // Bare bones drops the class's own sword but keeps the bag, the boost and the flimsy weapon.
    // Prima donna gets a unique starter in place of the flimsy one. The plain class lists no items
    // and allows no weapon, so it gets neither, and no money.
    const Case cases[] = {
        {"normal", false, false, false, false, {"IntakePouch", "IntakeSword", "IntakeBoost", "Sword1-Flimsy"}, {}},
        {"bare bones", true, false, false, false, {"IntakePouch", "IntakeBoost", "Sword1-Flimsy"}, {"IntakeSword"}},
        {"prima donna", false, true, false, false, {"SwordUniqueStarter"}, {"Sword1-Flimsy"}},
        {"no weapon allowed", false, false, false, true, {}, {"Sword1-Flimsy", "IntakePouch"}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        NewCharacter c;
        c.classIndex = k.plainClass ? plain : sword;
        c.modes[6] = k.bareBones;  // BareBones
        c.modes[13] = k.primaDonna; // PrimaDonna
        MessageBuffer block;
        c.Write(block);
        Player& player = *NewPlayer();
        ASSERT_TRUE(Read(player, block));
        EXPECT_EQ(player.IsBareBonesMode(), k.bareBones);
        for (const char* name : k.has)
            EXPECT_TRUE(Has(player, name)) << name;
        for (const char* name : k.hasNot)
            EXPECT_FALSE(Has(player, name)) << name;
        EXPECT_EQ(player.GetStat(CharacterStat::Money), k.plainClass ? 0 : 40);
        if (!k.plainClass)
        {
            // The first part of the result is the inventory group in which the item was found.
            EXPECT_EQ(player.FindCarriedItemNamed("IntakePouch").first, int(InventoryGroupIndex::Main))
                << "a bag goes to Main";
        }
    }
}

TEST_F(PlayerCharacterTest, LimitedLivesAndSkillBonusesOfANewCharacter)
{
    g_gameData->LimitedLives = true;
    g_gameData->UseNewCharSkillBonuses = true;
    g_gameData->StartingSkillPoints = 3;
    // Each pair is the difficulty's lives change and the lives expected from it: a change of 0
    // gives 0 lives, and a change of 3 gives 2.
    for (const auto& [change, lives] : {std::pair{0, 0}, std::pair{3, 2}})
    {
        g_gameData->DifficultyLivesChange[0] = change;
        NewCharacter c;
        c.classIndex = sword;
        c.writeSkillBonuses = true;
        // Only the first bonus is plainly valid. Stat 500 lies outside the stats and is logged,
        // stat 11 is Strength and is ignored, and the 100000 points for stat 20 are capped. None
        // of these may fail the read.
        c.skillBonuses = {{14, 5}, {500, 9}, {11, 4}, {20, 100000}};
        MessageBuffer block;
        c.Write(block);
        Player& player = *NewPlayer();
        testing::internal::CaptureStderr();
        ASSERT_TRUE(Read(player, block));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(player.GetStat(CharacterStat::Lives), lives) << change;
        // Bonuses do not use up the starting points: all 3 from StartingSkillPoints remain.
        EXPECT_EQ(player.GetStat(CharacterStat::SkillPointsLeft), 3);
        EXPECT_EQ(player.GetStat(14), 5);
        EXPECT_EQ(player.GetStat(CharacterStat::Strength), player.GetStat(CharacterStat::BaseStrength))
            << "stat 11 is no skill: refused";
        EXPECT_LE(player.GetStat(20), 100) << "points are capped";
        EXPECT_NE(log.find("stat 500"), std::string::npos) << log;
    }
    // A count the block cannot hold fails the connect.
    NewCharacter c;
    c.writeSkillBonuses = true;
    c.skillBonuses = {{14, 5}};
    MessageBuffer block;
    c.Write(block);
    // Counted from the end, the block has 17 mode bools of 4 bytes and one bonus of 8 bytes, with
    // the 4-byte count before them. Offset 3 is its highest byte, since the lowest comes first, so
    // a count of 1 turns into 2130706433.
    block.data[block.data.size() - 17 * 4 - 12 + 3] = 0x7f; // the count's high byte
    EXPECT_FALSE(Read(*NewPlayer(), block));
    g_gameData->LimitedLives = false;
    g_gameData->UseNewCharSkillBonuses = false;
}

TEST_F(PlayerCharacterTest, ASkillBonusTellsItsSkillOfEveryLevelGained)
{
    // The fixture reads its trees before any skill: with the skills loaded, the trees look again.
    testing::internal::CaptureStderr();
    g_gameData->LoadSkills();
    for (SkillTree* tree : g_gameData->SkillTrees)
        tree->ReadDatabase(tree->GetEntry());
    testing::internal::GetCapturedStderr();
    g_gameData->UseNewCharSkillBonuses = true;
    NewCharacter c;
    c.classIndex = server.ClassIndex("ClassIntakeScout");
    c.writeSkillBonuses = true;
    c.skillBonuses = {{14, 3}};
    MessageBuffer block;
    c.Write(block);
    Player& player = *NewPlayer();
    ASSERT_TRUE(Read(player, block));
    // The class already starts this skill at level 1, so a bonus of 3 ends at 4.
    EXPECT_EQ(player.GetStat(14), 4);
    // Levels 2, 3 and 4 each add the skill's 7 gold.
    EXPECT_EQ(player.GetStat(CharacterStat::Money), 21);
    // A skill told only once of the whole jump would have paid 7 gold instead of 3 * 7 = 21.
    g_gameData->UseNewCharSkillBonuses = false;
}

// A returning character's trained skill goes back to its starting level: the points come back, and
// money at the training price for them. A skill at its starting level changes nothing.
TEST_F(PlayerCharacterTest, AReturningCharactersSkillsGoBackToTheirStartingLevelForPointsAndMoney)
{
    testing::internal::CaptureStderr();
    g_gameData->LoadSkills();
    for (SkillTree* tree : g_gameData->SkillTrees)
        tree->ReadDatabase(tree->GetEntry());
    testing::internal::GetCapturedStderr();
    // The price of one training point in gold; a fraction is used so that the refund of 12 points,
    // 30 gold, shows that it is not rounded beforehand.
    g_gameData->ValueEachPoint[ItemAttribute::Training] = 2.5f;
    constexpr int kTrained = CharacterStat::Skill1 + 3; // the fourth skill of the first tree
    const struct
    {
        int level, points, money;
    } cases[] = {
        {4, 12, 123 + 30}, // 5 + 4 + 3 points for levels 4, 3 and 2; 12 x 2.5 gold
        {1, 0, 123},
        {0, 0, 123},
    };
    for (const auto& k : cases)
    {
        ExistingCharacter c;
        c.classIndex = server.ClassIndex("ClassIntakeScout");
        c.moreStats = {{kTrained, k.level}};
        MessageBuffer block;
        c.Write(block);
        Player& player = *NewPlayer();
        ASSERT_TRUE(Read(player, block));
        // A trained skill drops to 1, its starting level, but one at 0 stays at 0: the reset only
        // lowers.
        EXPECT_EQ(player.GetStat(kTrained), std::min(k.level, 1)) << k.level;
        EXPECT_EQ(player.GetStat(CharacterStat::SkillPointsLeft), k.points) << k.level;
        EXPECT_EQ(player.GetStat(CharacterStat::Money), k.money) << k.level;
    }
}

TEST_F(PlayerCharacterTest, AnExistingCharacterComesBackWithWhatItCarries)
{
    // Four levels make cells 0 to 3 valid, which the position checks below rely on.
    servertest::ScopedLevelTable levels(4);
    ExistingCharacter c;
    c.classIndex = server.ClassIndex("ClassFixture");
    c.flags[Player::kFlagHardcore] = true;
    // The long party list only has to be read through; a reader that stopped partway would misread
    // the position bool after it.
    c.party.assign(100, 3);
    MessageBuffer block;
    c.Write(block);
    Player& player = *NewPlayer();
    ASSERT_TRUE(Read(player, block));
    EXPECT_EQ(player.name, "Bo");
    EXPECT_EQ(player.characterId, 99u);
    EXPECT_GT(player.health, 0);
    EXPECT_LE(player.health, player.maxHealth) << "never above the maximum";
    EXPECT_EQ(player.GetStat(CharacterStat::Level), 7);
    EXPECT_EQ(player.GetStat(CharacterStat::Money), 123);
    EXPECT_EQ(player.GetFunStat(CharacterFunStat::Kills), 12);
    EXPECT_TRUE(player.IsHardcoreMode());
    EXPECT_NE(player.flags & Sentient::kFlagInfected, 0u);
    EXPECT_EQ(player.exploredLevels.size(), 4u) << "sized to the world, the rest dropped";
    EXPECT_TRUE(player.exploredLevels[3]);
    EXPECT_EQ(player.playerGatePosition.cell, -1);

    // Positions off the world or not finite are refused: no gate, no warp.
    for (const WorldPos2& bad : {WorldPos2(4, 1.0f, 1.0f), WorldPos2(1, std::nanf(""), 1.0f),
                                 WorldPos2(-7, 1.0f, 1.0f)})
    {
        // The three bad positions are one cell past the end, a valid cell with an x that is not a
        // number, and a negative cell other than the -1 that means none. Each is used both as the
        // gate and as the player's position.
        ExistingCharacter far;
        far.gate = bad;
        far.hasPosition = true;
        far.position = bad;
        MessageBuffer b;
        far.Write(b);
        Player& other = *NewPlayer();
        testing::internal::CaptureStderr();
        // A bad position costs only the position: the connect still succeeds, and the player stays
        // in cell 0, where NewPlayer put it.
        ASSERT_TRUE(Read(other, b));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("not in this world"), std::string::npos);
        EXPECT_EQ(other.playerGatePosition.cell, -1);
        EXPECT_FALSE(other.warpPending);
        EXPECT_EQ(other.position.cell, 0);
    }
    // A position in the world warps the player there and tells its client.
    ExistingCharacter near;
    near.hasPosition = true;
    near.position = WorldPos2(2, 5.0f, 6.0f);
    MessageBuffer b;
    near.Write(b);
    Player& other = *NewPlayer();
    ASSERT_TRUE(Read(other, b));
    EXPECT_EQ(other.position.cell, 2);
    EXPECT_TRUE(other.warpPending);
    // The queue was cleared when the player was made, so the warp is the only line that reading
    // sends. It gives the cell, then x and y.
    EXPECT_EQ(server.server.host.clients[0].QueuedLines(), std::vector<std::string>{"warp 2 5.0 6.0"});
}

// Every cut of a block of either form fails the read, in byte mode and bit-packed.
TEST_F(PlayerCharacterTest, ATruncatedBlockFailsCleanly)
{
    for (bool bits : {false, true})
        for (bool existing : {false, true})
        {
            MessageBuffer whole;
            // Packing has to be chosen before anything is written, because it decides how each
            // field is stored; the cut copy needs the same setting to be read the same way.
            whole.bitPacked = bits;
            if (existing)
                ExistingCharacter().Write(whole);
            else
            {
                NewCharacter c;
                c.classIndex = sword;
                c.Write(whole);
            }
            // Lengths are sampled in steps to limit the number of reads, with a finer step for
            // packed blocks. The first cut is an empty block, and the longest tried still lacks at
            // least two bytes.
            const int step = bits ? 3 : 5;
            for (int size = 0; size + 1 < whole.Size(); size += step)
            {
                MessageBuffer cut;
                cut.bitPacked = bits;
                cut.data.assign(whole.data.begin(), whole.data.begin() + size);
                Player& player = *NewPlayer();
                // The captured text is thrown away; it is caught only to keep the many expected
                // failures out of the test output.
                testing::internal::CaptureStderr();
                EXPECT_FALSE(Read(player, cut)) << size << " of " << whole.Size() << (existing ? " existing" : " new");
                testing::internal::GetCapturedStderr();
                // Each round adds a new player to the game, so it is removed again before the next
                // cut.
                server.server.game->DeleteEntity(&player, true);
            }
        }
}
