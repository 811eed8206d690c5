/*
 * Checks the record that outlives single worlds: fallen hardcore characters, counters for each
 * covenant type and quest, and a stored arch-nemesis. PersistentWorldTest installs its own record
 * as g_persistentWorld, so that game code reporting to the global reaches the object the test
 * inspects; PersistentCovenantTest adds a started world with a connected player. The file tests
 * pass the record through Write and Read in memory or through Save and Load on disk, and compare
 * the serialized bytes. Each test makes its StarterWorldGame first, since filling the record needs
 * the game data, and that server is gone again before TearDown runs.
 */
#include "server/PersistentWorld.h"

#include "server/ScopedSpawnSystem.h"
#include "server/game/StarterWorldGame.h"

#include "content/FileSystem.h"
#include "core/EnumNames.h"
#include "gamedata/MonsterType.h"
#include "server/creatures/Actor.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/QuestDefinition.h"
#include "server/SpawnSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/game/EntitySaveHeader.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

using servertest::StarterWorldGame;

namespace
{
// A player that chose hardcore (flag 65) or not.
class HardcorePlayer : public Player
{
public:
    explicit HardcorePlayer(bool hardcore) : m_hardcore(hardcore) {}
    // Flags other than 65 read as false, for a hardcore player too.
    bool HasPlayerFlag(int flag) const override { return flag == 65 && m_hardcore; }

private:
    bool m_hardcore;
};

// The caller gets a new item and has to hand it on; AddFallen puts each one into an inventory.
Item* MakeItem(const char* entry, int rarity)
{
    auto* item = new Item;
    item->SetEntry(g_database->FindEntry(entry));
    item->Identified = true;
    item->Rarity = rarity;
    // A copy takes its rarity from the random modifiers it carries: a Rare item has two.
    if (rarity == ItemRarity::Rare)
    {
        for (const char* modifier : {"ModifierMighty", "ModifierFlaming"})
        {
            EXPECT_TRUE(item->AddMagicModifier(g_database->FindEntry(modifier), 0.5f, true)) << modifier;
        }
    }
    return item;
}

// Serializes the record in memory. Equal bytes stand for equal contents in these tests, which
// saves comparing field by field.
std::vector<unsigned char> Bytes(const PersistentWorld& record)
{
    MessageBuffer buffer;
    record.Write(buffer);
    return std::vector<unsigned char>(buffer.data.begin(), buffer.data.end());
}

// Reads from memory, not from disk; the path only names the file in messages. With the default
// origin a bad file is logged and gives false, while ChosenByPlayer turns it into an exception.
bool Read(PersistentWorld& record, const std::vector<unsigned char>& bytes,
          SavedFileOrigin origin = SavedFileOrigin::ReadAtStartUp)
{
    MessageBuffer buffer;
    buffer.data = bytes;
    return record.Read(buffer, "chars/Test.pwl", origin);
}

class PersistentWorldTest : public worldtest::StarterWorldTest
{
protected:
    void SetUp() override
    {
        m_saved = g_persistentWorld;
        g_persistentWorld = &record;
    }
    // The global must stop pointing at record before the fixture is destroyed. All three files a
    // save or a damaged record can leave are removed, so the next test does not find them.
    void TearDown() override
    {
        g_persistentWorld = m_saved;
        for (const char* file : {"chars/Test.pwl", "chars/Test.pwl.bak", "chars/Test.pwl.bad"})
            g_fileSystem->RemoveFile(file, kWritableUserDir);
    }

    // A hardcore player at level 0 with a Normal item and the two bags in Main, a Common item in Bag1
    // and a Rare one in Bag2, killed by an actor of the first monster type.
    void AddFallen(StarterWorldGame& server, bool hardcore = true)
    {
        auto* player = new HardcorePlayer(hardcore);
        player->name = "Ulla";
        player->position = WorldPos2(0, 10.0f, 10.0f);
        // A negative slot means the game did not take the player. A failed ASSERT here leaves only
        // this helper, and the calling test goes on.
        ASSERT_GE(server.game->AddEntity(player, 0, true), 0);
        Inventory& inventory = *player->GetServerInventory();
        // Main first: its first four slots hold the bags, and a change there sizes the bag groups.
        inventory.SetGroupSize(InventoryGroupIndex::Main, 8);
        // Slot 5 lies past the four bag holder slots, so the sword is an ordinary item of Main.
        inventory.SetItem(InventoryGroupIndex::Main, 5, MakeItem("ItemSword", ItemRarity::Normal), false, true);
        // The bags in the holder slots of Bag1 and Bag2 give those groups their room.
        inventory.SetItem(InventoryGroupIndex::Main, 0, MakeItem("ItemBackpack", ItemRarity::Normal), false, true);
        inventory.SetItem(InventoryGroupIndex::Main, 1, MakeItem("ItemBackpack", ItemRarity::Normal), false, true);
        // The bag items come after the bags, because the groups have no room until their holder
        // slots are filled.
        inventory.SetItem(InventoryGroupIndex::Bag1, 1, MakeItem("ItemDagger", ItemRarity::Common), false, true);
        inventory.SetItem(InventoryGroupIndex::Bag2, 0, MakeItem("ItemDagger", ItemRarity::Rare), false, true);
        // The killer lives only until this function returns. The record can answer for it later
        // because it keeps the monster type, which belongs to the game data.
        Actor killer;
        killer.monsterType = g_gameData->MonsterTypes.front();
        record.AddCharacterRecord(player, &killer);
    }

    static int Items(const FallenCharacterRecord& fallen, int group)
    {
        return fallen.gear->CountItems(group);
    }

    PersistentWorld record;

private:
    PersistentWorld* m_saved = nullptr;
};
} // namespace

TEST_F(PersistentWorldTest, AFallenHardcoreCharacterKeepsMainWholeAndOnlyRareGearBeyondIt)
{
    StarterWorldGame server;
    // The same character without the hardcore flag leaves no record.
    AddFallen(server, false);
    EXPECT_EQ(record.GetFallenCharacterCount(), 0);
    AddFallen(server);
    ASSERT_EQ(record.GetFallenCharacterCount(), 1);
    const FallenCharacterRecord& fallen = *record.GetFallenCharacter(0);
    EXPECT_EQ(record.GetFallenCharacterName(0), "Ulla");
    EXPECT_EQ(record.GetFallenCharacterKiller(0), g_gameData->MonsterTypes.front());
    // Main holds the sword and the two backpacks, kept although all three are Normal. The Common
    // dagger of Bag1 is dropped and the Rare one of Bag2 stays.
    EXPECT_EQ(Items(fallen, InventoryGroupIndex::Main), 3);
    EXPECT_EQ(Items(fallen, InventoryGroupIndex::Bag2), 1);
    EXPECT_EQ(Items(fallen, InventoryGroupIndex::Bag1), 0);
    // Bad indexes answer nothing.
    std::vector<ItemBase*> taken;
    EXPECT_EQ(record.GetFallenCharacterName(1), "");
    EXPECT_EQ(record.GetFallenCharacterKiller(-1), nullptr);
    EXPECT_EQ(record.TakeFallenCharacterItems(3, 1, true, taken), 0);

    // Only a character within the place levels with gear outside Main is picked; taking its one
    // Rare item leaves it with Main alone, and it is never picked again.
    EXPECT_EQ(record.PickFallenCharacter(fallen.placeLevel + 1, fallen.placeLevel + 5), -1);
    // Both ends of the level range are included, so a range of just the place level finds the
    // character, while one starting a level higher does not.
    EXPECT_EQ(record.PickFallenCharacter(fallen.placeLevel, fallen.placeLevel), 0);
    // Asking for 5 items gives the one there is. With false the item is only listed and stays in
    // Bag2; with true, below, it leaves the record and the caller has to delete it.
    EXPECT_EQ(record.TakeFallenCharacterItems(0, 5, false, taken), 1);
    EXPECT_EQ(Items(fallen, InventoryGroupIndex::Bag2), 1);
    // Cleared without deleting, since the listed item is still in the record's gear.
    taken.clear();
    ASSERT_EQ(record.TakeFallenCharacterItems(0, 5, true, taken), 1);
    EXPECT_EQ(taken[0]->Rarity, ItemRarity::Rare);
    delete taken[0];
    EXPECT_EQ(Items(fallen, InventoryGroupIndex::Bag2), 0);
    EXPECT_EQ(Items(fallen, InventoryGroupIndex::Main), 3);
    // The range is wide, so the -1 comes from the lack of gear outside Main and not from the
    // level.
    EXPECT_EQ(record.PickFallenCharacter(-100, 100), -1);
}

TEST_F(PersistentWorldTest, TheFileComesBackAsItWasThroughTheSafeSave)
{
    StarterWorldGame server;
    // The name chosen here survives the Reset below, and Save builds the path chars/Test.pwl from
    // it.
    record.SelectWorld("Test");
    record.Reset();
    AddFallen(server);
    // The numbers differ from field to field and from the defaults, so that a field left out or
    // swapped in the file changes the result.
    CovenantTypeRecord type;
    type.relationMemory = {1.5f, -2.0f};
    type.appearances = 3;
    type.winPoints = 2.5f;
    type.eliminations = 1;
    type.unrest = 4;
    type.unlockPoints = -0.75f;
    type.undecided = false;
    type.unlocked = true;
    // The blank record in front puts the filled one at index 1, which also checks that positions
    // are kept.
    record.m_covenantTypes = {CovenantTypeRecord(), type};
    ASSERT_FALSE(record.m_quests.empty());
    record.m_quests[0].addedCount = 7;
    record.m_quests[0].escalationCount = 2;
    record.m_archNemesis.data = {1, 2, 3};
    const std::vector<unsigned char> written = Bytes(record);

    // The first save only creates the file. The second one has a former file to replace, which
    // must still exist as the backup just before the backup is removed.
    record.Save();
    const std::string backup = g_fileSystem->MakeFullPath("chars/Test.pwl.bak", kWritableUserDir);
    bool backupSeen = false;
    g_fileSystem->m_safeSaveHook = [&](FileSystem::SaveStep step) {
        if (step == FileSystem::SaveStep::BeforeRemoveBackup)
            backupSeen = std::filesystem::exists(backup);
        // Continue lets the save go on, so the hook only watches.
        return FileSystem::SaveHookResult::Continue;
    };
    record.Save();
    // The hook refers to local variables of this test, so it must be gone before they are.
    g_fileSystem->m_safeSaveHook = nullptr;
    EXPECT_TRUE(backupSeen);

    PersistentWorld loaded;
    // The name is set directly, which keeps SelectWorld and the variable it writes out of this
    // load.
    loaded.m_name = "Test";
    loaded.Load();
    EXPECT_EQ(Bytes(loaded), written);
    ASSERT_EQ(loaded.GetFallenCharacterCount(), 1);
    EXPECT_EQ(loaded.GetFallenCharacterKiller(0), g_gameData->MonsterTypes.front());
    EXPECT_EQ(loaded.GetFallenCharacter(0)->gear->CountItems(InventoryGroupIndex::Bag2), 1);
    EXPECT_EQ(loaded.m_covenantTypes[1].unlockPoints, -0.75f);
    EXPECT_EQ(loaded.m_quests[0].addedCount, 7);
    EXPECT_EQ(loaded.m_archNemesisVersion, PersistentWorld::kFileVersion);
}

TEST_F(PersistentWorldTest, AnOldFileKeepsTheArchNemesisAndUnknownQuestsAreDropped)
{
    StarterWorldGame server;
    // Version 184: no fallen characters, one covenant type, the quests "QuestGone" and "QuestPlague",
    // and no arch-nemesis part.
    std::ifstream in(std::string(LIFESTONE_FIXTURES_DIR) + "/server/persistent184.pwl", std::ios::binary);
    // Stream buffer iterators take every byte as it is, whereas formatted reading would skip bytes
    // that look like white space.
    const std::vector<unsigned char> old{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(old.empty());
    record.Reset();
    // Recognizable bytes and a version that differs from the file's, to show that reading a file
    // without this part leaves both alone.
    record.m_archNemesis.data = {9, 9};
    record.m_archNemesisVersion = 190;
    ASSERT_TRUE(Read(record, old));
    EXPECT_EQ(record.m_archNemesis.data, (std::vector<unsigned char>{9, 9}));
    EXPECT_EQ(record.m_archNemesisVersion, 190);
    ASSERT_EQ(record.m_covenantTypes.size(), 1u);
    EXPECT_EQ(record.m_covenantTypes[0].appearances, 2);
    // Only the quest that the database knows is kept. Its counters 5 and 6 also show that the
    // reader stepped correctly over the record it dropped.
    ASSERT_EQ(record.m_quests.size(), 1u);
    EXPECT_EQ(record.m_quests[0].entry->Name(), "QuestPlague");
    EXPECT_EQ(record.m_quests[0].addedCount, 5);
    EXPECT_EQ(record.m_quests[0].escalationCount, 6);

    // A later file replaces the arch-nemesis and records its version.
    std::vector<unsigned char> later = old;
    // The version is the first int, low byte first, so changing byte 0 from 184 to 185 is enough.
    later[0] = 185;
    // The added part is a length of 2 as a four byte int, followed by the two bytes 7 and 8.
    later.insert(later.end(), {2, 0, 0, 0, 7, 8});
    ASSERT_TRUE(Read(record, later));
    EXPECT_EQ(record.m_archNemesis.data, (std::vector<unsigned char>{7, 8}));
    EXPECT_EQ(record.m_archNemesisVersion, 185);
}

TEST_F(PersistentWorldTest, BadFilesAreRefusedAndChangeNothing)
{
    StarterWorldGame server;
    record.Reset();
    AddFallen(server);
    // Two blank types have a known size, which the offset calculation below relies on.
    record.m_covenantTypes.resize(2);
    const std::vector<unsigned char> good = Bytes(record);

    // Returns a copy of the good file with the int at the given offset replaced, low byte first: 6
    // is written as 6, 0, 0, 0. The offset must leave room for four bytes.
    auto withInt = [&](std::size_t at, uint32_t value) {
        std::vector<unsigned char> bytes = good;
        for (int b = 0; b < 4; ++b)
            bytes[at + std::size_t(b)] = static_cast<unsigned char>(value >> (8 * b));
        return bytes;
    };
    // An empty file, a version with all bits set and a file that ends inside the version.
    std::vector<std::vector<unsigned char>> bad = {{}, {0xff, 0xff, 0xff, 0xff}, {194, 0}};
    // Cuts the file at up to about 30 places spread over its length. With 600 bytes the step is 1
    // + 20 = 21. The full length is never reached, so each of these files ends too early.
    for (std::size_t cut = 4; cut < good.size(); cut += 1 + good.size() / 30)
        bad.emplace_back(good.begin(), good.begin() + std::ptrdiff_t(cut));
    // The fallen character count, then the arch-nemesis length (the last int): beyond the data.
    for (uint32_t count : {0xffffffffu, 0x7fffffffu, 2u})
        bad.push_back(withInt(4, count));
    // No arch-nemesis is stored, so the file ends with a length of 0; 1 promises a byte that is
    // not there.
    bad.push_back(withInt(good.size() - 4, 1));
    // The covenant type count sits after the fallen character: 4 more types than there are.
    std::size_t questBytes = 0;
    // A quest takes its name, a closing zero and two four byte counters: "QuestPlague" needs 11 +
    // 1 + 8 = 20 bytes.
    for (const PersistentQuestRecord& quest : record.m_quests)
        questBytes += quest.entry->Name().size() + 1 + 8;
    // Counted back from the end: the arch-nemesis length, the quests, the quest count, two types
    // and the type count itself. A blank type is an empty memory list's count and seven four byte
    // fields, 32 bytes. With a single quest of 20 bytes the offset is 4 + 20 + 4 + 64 + 4 = 96
    // before the end.
    const std::size_t typesAt = good.size() - 4 - questBytes - 4 - 2 * (4 + 7 * 4) - 4;
    // Guards the calculation above: if the layout changes, this fails instead of the test damaging
    // some other field.
    ASSERT_EQ(good[typesAt], 2);
    bad.push_back(withInt(typesAt, 6));

    for (const std::vector<unsigned char>& bytes : bad)
    {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Read(record, bytes)) << bytes.size();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("chars/Test.pwl"), std::string::npos) << bytes.size() << log;
        // A refused file must leave the record as it was, even when the damage comes after parts
        // that read well. The next file in the loop relies on this too.
        EXPECT_EQ(Bytes(record), good) << bytes.size();
    }

    try
    {
        Read(record, {kSavedFileVersion + 1, 0, 0, 0}, SavedFileOrigin::ChosenByPlayer);
        // Reached only when Read returns, since the expected outcome is the exception.
        ADD_FAILURE() << "no fatal error";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Save game is either corrupt or from a newer version than the game: chars/Test.pwl");
    }
}

TEST_F(PersistentWorldTest, ARefusedFileIsNotSavedOver)
{
    StarterWorldGame server;
    // A complete version followed by two bytes where the four byte character count should be.
    const std::vector<char> damaged = {static_cast<char>(194), 0, 0, 0, 5, 0};
    ASSERT_TRUE(g_fileSystem->SafeSave("chars/Test.pwl", damaged));
    record.SelectWorld("Test");
    testing::internal::CaptureStderr();
    record.Load();
    // The record in memory does not hold what the file held, so saving it now would destroy the
    // only copy. The bytes on disk must stay the same.
    record.Save();
    testing::internal::GetCapturedStderr();
    std::vector<char> bytes;
    g_fileSystem->ReadWholeFile("chars/Test.pwl", kWritableUserDir, bytes);
    EXPECT_EQ(bytes, damaged);
}

TEST_F(PersistentWorldTest, TheArchNemesisComesBackOnlyAsAnActor)
{
    StarterWorldGame server;
    SpawnSystem spawns;
    SpawnSystem* savedSpawns = g_spawnSystem;
    g_spawnSystem = &spawns;
    EXPECT_EQ(record.RestoreArchNemesis(), nullptr); // nothing stored

    // The shrine is a local that is never added to the game; storing it serializes it, so the
    // record does not depend on its lifetime.
    Entity shrine;
    shrine.SetEntryByName("ObjectShrine");
    shrine.SetPosition(WorldPos2(0, 20.0f, 20.0f));
    record.StoreArchNemesis(&shrine);
    EXPECT_TRUE(record.HasArchNemesis());
    EXPECT_EQ(record.m_archNemesisVersion, PersistentWorld::kFileVersion);
    // The shrine is created again, found to be no actor, and taken out of the game.
    const int before = server.game->CountEntities();
    EXPECT_EQ(record.RestoreArchNemesis(), nullptr);
    EXPECT_EQ(server.game->CountEntities(), before);
    record.ClearArchNemesis();
    EXPECT_FALSE(record.HasArchNemesis());
    // spawns is about to go out of scope, so the global must not keep pointing at it.
    g_spawnSystem = savedSpawns;
}

TEST_F(PersistentWorldTest, AStoredMonsterComesBackAsAMonsterOfItsTypeWhereItStood)
{
    StarterWorldGame server;
    servertest::ScopedSpawnSystem spawns;
    // The lookup gives a const type, while CreateMonster wants one that can be changed.
    auto* lord = const_cast<MonsterType*>(g_gameData->FindMonsterType("MonsterZombieLord"));
    ASSERT_NE(lord, nullptr);
    // Made as an arch-nemesis is made: Unique2 at the type's top level.
    Actor* made = spawns->CreateMonster(lord, MonsterRarity::Unique2, lord->GetMaxLevel(), 0, false, false, 0, nullptr);
    ASSERT_NE(made, nullptr);
    made->SetPosition(WorldPos2(0, 30.0f, 40.0f));
    made->facing = 90.0f;
    // Read now, because the monster is deleted before the comparison.
    const int level = made->GetStat(CharacterStat::Level);
    record.StoreArchNemesis(made);
    // With the first monster gone, whatever comes back has been rebuilt from the stored bytes.
    delete made;

    const int before = server.game->CountEntities();
    Actor* back = record.RestoreArchNemesis();
    ASSERT_NE(back, nullptr);
    // The restored monster is already in the game: the count is one higher, and its entity id
    // leads back to it.
    EXPECT_EQ(server.game->CountEntities(), before + 1);
    EXPECT_EQ(server.game->GetEntity(back->entityId), back);
    EXPECT_EQ(back->monsterType, lord);
    EXPECT_EQ(back->rarity, MonsterRarity::Unique2);
    EXPECT_EQ(back->GetStat(CharacterStat::Level), level);
    EXPECT_EQ(back->position.cell, 0);
    EXPECT_FLOAT_EQ(back->position.x, 30.0f);
    EXPECT_FLOAT_EQ(back->position.y, 40.0f);
    EXPECT_FLOAT_EQ(back->facing, 90.0f);
}

// A stored arch-nemesis whose record is damaged past its header comes back as nothing: the file that held it
// is kept aside under its own name before the next save drops the record.
TEST_F(PersistentWorldTest, ADamagedArchNemesisIsDroppedAndItsFileKeptAside)
{
    StarterWorldGame server;
    servertest::ScopedSpawnSystem spawns;
    auto* lord = const_cast<MonsterType*>(g_gameData->FindMonsterType("MonsterZombieLord"));
    ASSERT_NE(lord, nullptr);
    Actor* made = spawns->CreateMonster(lord, MonsterRarity::Unique2, lord->GetMaxLevel(), 0, false, false, 0, nullptr);
    ASSERT_NE(made, nullptr);
    record.StoreArchNemesis(made);
    // The header is written once more on its own just to learn its length, so the cut falls 6
    // bytes into the record behind it.
    MessageBuffer header;
    WriteSaveHeader(*made, header);
    delete made;
    record.m_archNemesis.data.resize(std::size_t(header.Size()) + 6); // the header, then the record cut short
    record.SelectWorld("Test");
    // The damaged record has to be on disk before the restore, because the file is what gets kept
    // aside.
    record.Save();
    std::vector<char> before;
    ASSERT_TRUE(g_fileSystem->ReadWholeFile("chars/Test.pwl", kWritableUserDir, before));

    const int entities = server.game->CountEntities();
    testing::internal::CaptureStderr();
    EXPECT_EQ(record.RestoreArchNemesis(), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(server.game->CountEntities(), entities) << "the half-made monster is taken out";
    EXPECT_FALSE(record.HasArchNemesis());
    EXPECT_NE(log.find("Persistent world file chars/Test.pwl: its arch-nemesis record is damaged and dropped; the "
                       "file is kept as chars/Test.pwl.bad"),
              std::string::npos)
        << log;
    std::vector<char> kept;
    ASSERT_TRUE(g_fileSystem->ReadWholeFile("chars/Test.pwl.bad", kWritableUserDir, kept));
    // The kept file equals the one saved before the restore, damaged record included, so nothing
    // is lost when the next save drops it.
    EXPECT_EQ(kept, before);
    record.Save();
    std::vector<char> after;
    ASSERT_TRUE(g_fileSystem->ReadWholeFile("chars/Test.pwl", kWritableUserDir, after));
    EXPECT_LT(after.size(), before.size()) << "saved again without the record";
}

TEST_F(PersistentWorldTest, SelectingAWorldNamesIt)
{
    StarterWorldGame server;
    server.vars.SetString("LastPersistentWorldName", "Eldmark");
    // The placeholder is matched without regard to case: this lower case form works as well as the
    // mixed case one used further down.
    record.SelectWorld("$$lastpersistentworld$$");
    EXPECT_EQ(record.m_name, "Eldmark");
    record.SelectWorld("Test");
    EXPECT_EQ(record.m_name, "Test");
    EXPECT_EQ(server.vars.Find("LastPersistentWorldName")->GetString(), "Test");
    // Selecting another world saved the one before it.
    std::vector<char> bytes;
    EXPECT_GT(g_fileSystem->ReadWholeFile("chars/Eldmark.pwl", kWritableUserDir, bytes), 0);
    // TearDown only knows the Test files, so this one is removed here.
    g_fileSystem->RemoveFile("chars/Eldmark.pwl", kWritableUserDir);

    // An empty last name and the new-world name both make a new name, so the world is saved.
    for (const char* name : {"", "$$NewPersistentWorld$$", "$$LastPersistentWorld$$"})
    {
        // Both the current and the last name are emptied, so no pass can reuse the name made by
        // the one before.
        record.m_name.clear();
        server.vars.SetString("LastPersistentWorldName", "");
        record.SelectWorld(name);
        EXPECT_FALSE(record.m_name.empty()) << name;
        // A name starting with a dollar sign would mean that the placeholder itself was taken as
        // the world's name.
        EXPECT_NE(record.m_name[0], '$') << name;
        EXPECT_EQ(server.vars.Find("LastPersistentWorldName")->GetString(), record.m_name);
    }

    // The menu's background game has no persistent world and writes nothing.
    record.m_name.clear();
    server.game->fakeGame = true;
    record.SelectWorld("Test");
    EXPECT_EQ(record.m_name, "");
    // With a name set, Save has a file to write to, so only the fakeGame flag can hold it back.
    record.m_name = "Test";
    record.Save();
    EXPECT_EQ(g_fileSystem->ReadWholeFile("chars/Test.pwl", kWritableUserDir, bytes), 0);
    record.m_name.clear();
}

namespace
{
// A started world with one playing connection, the covenant that can unlock its start and another.
class PersistentCovenantTest : public PersistentWorldTest
{
protected:
    // Starts a world, connects a player and picks the two covenants. Each test has to call it
    // before using unlockable, other or Type.
    void Start(StarterWorldGame& server)
    {
        server.Set("WorldSize", 1);
        ASSERT_TRUE(server.game->StartWorld(false, false, server.Settings(), "Hero", ""));
        auto* player = new Player;
        ASSERT_GE(server.game->AddEntity(player, 0, true), 0);
        server.host.clients.resize(1);
        // The connection is tied to the player by entity id; News later reads the lines queued for
        // it.
        server.host.clients[0].playerId = player->entityId;
        // The counters only change in a randomly seeded world, as the seeded world test shows, so
        // the flag is set here for the others.
        g_world->randomlySeeded = true;
        // The first covenant whose type can be unlocked but cannot start yet becomes unlockable,
        // and the first of the remaining ones becomes other.
        for (Covenant* covenant : server.game->covenants)
        {
            const CovenantDefinition* definition = covenant->GetDefinition();
            if (!unlockable && definition && definition->CanUnlockStart && !definition->CanStart)
                unlockable = covenant;
            else if (!other)
                other = covenant;
        }
        ASSERT_NE(unlockable, nullptr);
        ASSERT_NE(other, nullptr);
        // Founding a home base counts as an appearance, so whatever starting the world has
        // recorded is cleared and the tests count from zero.
        record.Reset();
    }
    // Creates the record when there is none. To check that nothing was recorded, use
    // FindCovenantTypeRecord with false. The records sit in a vector, so a reference may not
    // survive the creation of another one.
    CovenantTypeRecord& Type(const Covenant* covenant)
    {
        return *record.FindCovenantTypeRecord(covenant->definitionIndex, true);
    }
    // Collects the emerged and extinct messages. The queue is not emptied, so a later call returns
    // the earlier lines again, followed by the new ones.
    static std::vector<std::string> News(StarterWorldGame& server)
    {
        std::vector<std::string> news;
        for (const std::string& line : server.host.clients[0].QueuedLines())
            if (line.find("CovenantX") != std::string::npos)
                news.push_back(line);
        return news;
    }

    Covenant* unlockable = nullptr;
    Covenant* other = nullptr;
};
} // namespace

TEST_F(PersistentCovenantTest, ATypeEmergesAndGoesExtinctAtExactlyItsThresholds)
{
    StarterWorldGame server;
    Start(server);
    const CovenantDefinition& definition = *unlockable->GetDefinition();
    // The sums below rest on these four values of the test data, so a change there fails here
    // first.
    ASSERT_EQ(definition.PersistentCovenantReleasedUnlockPoints, 2.0f);
    ASSERT_EQ(definition.PersistentCovenantUnlockPointsToUnlock, 5.0f);
    ASSERT_EQ(definition.PersistentCovenantEliminatedUnlockPoints, -2.0f);
    ASSERT_EQ(definition.PersistentCovenantUnlockPointsToLock, -5.0f);
    EXPECT_FALSE(record.IsCovenantTypeAvailable(&definition));

    Type(unlockable).unlockPoints = 2.5f;
    record.OnCovenantAppeared(unlockable, false);
    EXPECT_TRUE(News(server).empty()); // 4.5: still below
    // 3 + 2 reaches 5 exactly, and reaching the threshold is enough to unlock. The appearance
    // before, which ended at 4.5, is counted but brings no news.
    Type(unlockable).unlockPoints = 3.0f;
    record.OnCovenantAppeared(unlockable, false);
    EXPECT_EQ(Type(unlockable).appearances, 2);
    EXPECT_TRUE(Type(unlockable).unlocked);
    EXPECT_TRUE(record.IsCovenantTypeAvailable(&definition));
    std::vector<std::string> news = News(server);
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0].rfind("msg 2 \"$$CovenantXEmerged", 0), 0u) << news[0];

    // Eliminations subtract: -3 - 2 = -5 meets the lower threshold exactly and locks the type
    // again.
    Type(unlockable).unlockPoints = -3.0f;
    record.RecordCovenantEliminated(unlockable);
    EXPECT_EQ(Type(unlockable).eliminations, 1);
    EXPECT_FALSE(Type(unlockable).unlocked);
    EXPECT_FALSE(record.IsCovenantTypeAvailable(&definition));
    news = News(server);
    ASSERT_EQ(news.size(), 2u);
    EXPECT_EQ(news[1].rfind("msg 2 \"$$CovenantXExtinct", 0), 0u) << news[1];
    EXPECT_NE(news[1].find(unlockable->name), std::string::npos) << news[1];
    EXPECT_NE(news[1].find("\" 1 0 -1 -1"), std::string::npos) << news[1];
}

TEST_F(PersistentCovenantTest, ASeededWorldFreezesTheCountsButNotRelationMemory)
{
    StarterWorldGame server;
    Start(server);
    g_world->randomlySeeded = false;
    record.OnCovenantAppeared(unlockable, true);
    record.RecordCovenantEliminated(unlockable);
    record.OnCovenantSurvivedVictory(unlockable, 39);
    // Looked up with false, because creating the record here would hide whether the three calls
    // above had made one.
    EXPECT_EQ(record.FindCovenantTypeRecord(unlockable->definitionIndex, false), nullptr);

    // Memory is clamped to the settings (0.5 x 100 is cut to 20), and the random effect (0.5 to 1.5)
    // is drawn anew on every question.
    record.ChangeRelationMemory(unlockable->index, other->index, 100.0f);
    const CovenantTypeRecord& type = Type(unlockable);
    EXPECT_EQ(type.appearances, 0);
    EXPECT_EQ(type.relationMemory.at(std::size_t(other->definitionIndex)), 20.0f);
    const float first = record.GetCovenantRelationMemory(unlockable->index, other->index);
    const float second = record.GetCovenantRelationMemory(unlockable->index, other->index);
    EXPECT_NE(first, second);
    for (float memory : {first, second})
    {
        // The stored 20 times an effect of 0.5 to 1.5 lies between 10 and 30.
        EXPECT_GE(memory, 10.0f);
        EXPECT_LE(memory, 30.0f);
    }
    // Memory goes one way: the change was recorded for unlockable towards other, and nothing for
    // the reverse.
    EXPECT_EQ(record.GetCovenantRelationMemory(other->index, unlockable->index), 0.0f);
    // A negative index gives null even when a record may be created.
    EXPECT_EQ(record.FindCovenantTypeRecord(-1, true), nullptr);
}

TEST_F(PersistentCovenantTest, WinsWeighThePicksAndPairsLeaveOutTheEliminated)
{
    StarterWorldGame server;
    Start(server);
    // A win of kind 39 earns the military win points and one of kind 40 the points for other wins.
    record.OnCovenantSurvivedVictory(unlockable, 39);
    EXPECT_EQ(Type(unlockable).winPoints, g_gameData->PersistentCovenantWinPointsForMilitaryWin);
    record.OnCovenantSurvivedVictory(other, 40);
    record.OnCovenantSurvivedVictory(other, 7); // no win kind: only the unlock points
    EXPECT_EQ(Type(other).winPoints, g_gameData->PersistentCovenantWinPointsForOtherWin);

    // The power multiplier runs from 1 for the fewest win points to 1 + effect x max for the most.
    const std::vector<Covenant*> pair = {unlockable, other};
    EXPECT_EQ(record.GetCovenantPowerMult(pair, other), 1.0f);
    const float most = record.GetCovenantPowerMult(pair, unlockable);
    EXPECT_GE(most, 1.0f + 0.5f * g_gameData->PersistentCovenantMaxPowerMult);
    EXPECT_LE(most, 1.0f + 1.5f * g_gameData->PersistentCovenantMaxPowerMult);
    // A null covenant gets the neutral multiplier.
    EXPECT_EQ(record.GetCovenantPowerMult(pair, nullptr), 1.0f);

    // Only covenants a pick can weigh are picked; an eliminated one never is.
    Type(unlockable).winPoints = 10.0f;
    Type(other).winPoints = 10.0f;
    // The win points are equal, so only the elimination can decide. The pick is repeated because a
    // single one could be right by luck: with even chances, ten in a row would happen once in 1024
    // runs.
    other->eliminated = true;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(record.PickCovenantByWinPoints(pair), unlockable);
    Covenant* first = nullptr;
    Covenant* second = nullptr;
    // A pair needs two covenants that still stand, and only one is left.
    EXPECT_FALSE(record.PickHostileCovenantPair(pair, first, second));
    other->eliminated = false;
    ASSERT_TRUE(record.PickHostileCovenantPair(pair, first, second));
    EXPECT_EQ(first, unlockable);
    EXPECT_EQ(second, other);

    // Unrest: (unrest + 5) / (appearances + 5), 0 without appearances.
    EXPECT_EQ(record.GetUnrestRatio(unlockable), 0.0f);
    Type(unlockable).appearances = 5;
    // (10 + 5) / (5 + 5) = 1.5.
    Type(unlockable).unrest = 10;
    EXPECT_EQ(record.GetUnrestRatio(unlockable), 1.5f);
}

TEST_F(PersistentCovenantTest, QuestsThatEscalatedMoreThanTheyWereAddedBecomeLikelier)
{
    StarterWorldGame server;
    Start(server);
    const QuestDefinition* plague = g_gameData->FindQuestDefinitionByEntry(g_database->FindEntry("QuestPlague"));
    ASSERT_NE(plague, nullptr);
    record.OnQuestAdded(plague);
    for (int i = 0; i < 3; ++i)
        record.OnQuestEscalated(plague, unlockable->index);
    // All four reports go to one record for the quest.
    ASSERT_EQ(record.m_quests.size(), 1u);
    EXPECT_EQ(record.m_quests[0].addedCount, 1);
    EXPECT_EQ(record.m_quests[0].escalationCount, 3);
    // An escalation raises the unrest of the covenant's type only for quests that are weighted by
    // it.
    EXPECT_EQ(Type(unlockable).unrest, plague->WeightByPersistentUnrest ? 3 : 0);

    // The list is emptied so that the element counted below must come from this call.
    server.game->extraEventTypes.clear();
    record.ApplyPersistentQuestChances();
    // e = 1.1 x 3 - 1 = 2.3; g = min(1.2 x 2.3, 3) = 2.76; the plague's event chance is 1.
    ASSERT_EQ(server.game->extraEventTypes.size(), 1u);
    EXPECT_NEAR(server.game->extraEventTypeTotal, 2.76f, 1e-4f);
}

TEST_F(PersistentCovenantTest, CovenantsRememberTheirRelationsAndFoundingsForLaterWorlds)
{
    StarterWorldGame server;
    Start(server);
    auto* ai = dynamic_cast<ActorCovenant*>(other);
    ASSERT_NE(ai, nullptr);
    const int memoryIndex = unlockable->definitionIndex;

    // Every relation change of an AI covenant is remembered, with its sign.
    ai->ChangeRelation(unlockable->index, 4.0f, true, nullptr, 0);
    // The memory is compared by sign and direction, because the stored amount is scaled by the
    // settings.
    const float raised = Type(other).relationMemory.at(std::size_t(memoryIndex));
    EXPECT_GT(raised, 0.0f);
    ai->ChangeRelation(unlockable->index, -30.0f, false, nullptr, 0);
    EXPECT_LT(Type(other).relationMemory.at(std::size_t(memoryIndex)), raised);

    // The memory joins the starting relation of a new meeting (random effect pinned to 1, no spread).
    g_gameData->PersistentMinEffect = g_gameData->PersistentMaxEffect = 1.0f;
    auto* definition = const_cast<CovenantDefinition*>(ai->GetDefinition());
    const float spread = definition->StartingRelationRange;
    definition->StartingRelationRange = 0.0f;
    const float base = definition->GetStartingRelationTo(unlockable->index);
    // The memory pushes towards 50, so that a limit at either end of the scale cannot swallow it:
    // a base of 80 becomes 70, one of 50 becomes 60.
    const float memory = base > 50.0f ? -10.0f : 10.0f;
    Type(other).relationMemory.at(std::size_t(memoryIndex)) = memory;
    ai->InitRelation(unlockable->index);
    EXPECT_FLOAT_EQ(ai->GetRelation(unlockable->index), base + memory);
    // The definition is shared game data, so the spread is put back.
    definition->StartingRelationRange = spread;

    // A home base counts as the kind's appearance; a covenant without a home level does not appear.
    const int appearances = Type(other).appearances;
    ai->CreateHomeBase(1, 0, WorldPos2(0, 10.0f, 10.0f), 0, 1);
    EXPECT_EQ(Type(other).appearances, appearances + 1);
    // Cell -1 is no level, so this home base leaves the count where it was.
    ai->CreateHomeBase(1, 0, WorldPos2(-1, 10.0f, 10.0f), 0, 1);
    EXPECT_EQ(Type(other).appearances, appearances + 1);
}

// Only an AI covenant beaten in play counts as eliminated for its kind, and only once.
TEST_F(PersistentCovenantTest, AnAiCovenantDestroyedWithCreditIsRecordedOnce)
{
    StarterWorldGame server;
    Start(server);
    auto* beaten = dynamic_cast<ActorCovenant*>(unlockable);
    auto* fallen = dynamic_cast<ActorCovenant*>(other);
    ASSERT_NE(beaten, nullptr);
    ASSERT_NE(fallen, nullptr);
    // The last argument is the credit. Without it the covenant falls but no record is made for its
    // type.
    fallen->Destroy(nullptr, true, false);
    EXPECT_EQ(record.FindCovenantTypeRecord(fallen->definitionIndex, false), nullptr);
    beaten->Destroy(nullptr, true, true);
    beaten->Destroy(nullptr, true, true); // already fallen: nothing more
    EXPECT_EQ(Type(beaten).eliminations, 1);
}
