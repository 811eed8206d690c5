/*
 * Writes worlds out and reads them back, then compares the two games. Bytes serialises a running
 * game at a chosen file version, and Read feeds such bytes to another game, so most tests never
 * touch the disk; the backup test goes through SaveWorld and StartWorld instead. Older versions
 * are produced by the current writer, and damaged files by cutting or overwriting good bytes. A
 * refused file must report its path and leave the game without a started world.
 */
#include "server/game/StarterWorldGame.h"

#include "content/FileSystem.h"
#include "core/MessageBuffer.h"
#include "server/PersistentWorld.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/entities/Chest.h"
#include "server/entities/Gate.h"
#include "server/entities/ItemGround.h"
#include "server/game/Weather.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using servertest::StarterWorldGame;

namespace
{
// The helpers are static and take the game they work on, because a test often has a saved and a
// loaded game alive together.
class WorldFileTest : public worldtest::StarterWorldTest
{
protected:
    // A Tiny world created from the seed, with a shrine saved and three objects that are not.
    static void CreateWorld(StarterWorldGame& server)
    {
        server.Set("WorldSize", 1);
        server.Set("WorldTime", 1);
        // A failed ASSERT leaves only the function it stands in, which has to return void; the
        // calling test goes on.
        ASSERT_TRUE(server.game->StartWorld(false, false, server.Settings(), "Hero", ""));
        Game& game = *server.game;
        // Returns the entity so that callers can still change it after it is added. It checks with
        // EXPECT because ASSERT cannot be used in a function that returns a value.
        auto add = [&game](const char* entry, const char* model) {
            auto* entity = new Entity;
            entity->SetEntryByName(entry);
            entity->modelName = model;
            entity->SetPosition(WorldPos2(0, 90.0f, 90.0f));
            EXPECT_GE(game.AddEntity(entity, 0, true), 0);
            return entity;
        };
        add("ObjectShrine", "Wisp/wisp.mdl");
        add("ObjectShrine", "Wisp/wisp.mdl")->dontSave = true;
        add("ObjectShrine", "");
        Entity* parent = add("ObjectShrine", "Wisp/wisp.mdl");
        Entity* child = add("ObjectShrine", "Wisp/wisp.mdl");
        // The child has a model and no dontSave of its own, so its parent is the only thing that
        // can keep it out of the file.
        child->AttachTo(parent, "");
        // Keeps the parent itself out as well; otherwise it would be a second saved shrine and the
        // expected count of 1 would be wrong.
        parent->dontSave = true;
    }

    // Passing an older version makes the writer produce that version's layout, which spares the
    // tests any stored sample files.
    static std::vector<unsigned char> Bytes(const Game& game, int version = Game::kWorldFileVersion)
    {
        MessageBuffer buffer;
        game.WriteWorld(buffer, version);
        return std::vector<unsigned char>(buffer.data.begin(), buffer.data.end());
    }

    // Works on a copy of the bytes, so one vector can be read many times. The path is the one the
    // tests look for in error messages.
    static bool Read(Game& game, const std::vector<unsigned char>& bytes, bool chosen = false)
    {
        MessageBuffer buffer;
        buffer.data = bytes;
        return game.ReadWorld(buffer, "chars/Hero.wld", chosen);
    }

    // An entity that comes back from a file carries its old entity id as uniqueId. Asking for an
    // id of 0 or more therefore skips shrines that have none.
    static int SavedShrines(const Game& game)
    {
        const DatabaseEntry* shrine = g_database->FindEntry("ObjectShrine");
        int n = 0;
        for (const EntitySlot& slot : game.entities)
            n += slot.entity && slot.entity->uniqueId >= 0 && slot.entity->GetEntry() == shrine ? 1 : 0;
        return n;
    }
};
} // namespace

TEST_F(WorldFileTest, EqualSeedsGiveEqualFilesAndAReloadKeepsSeedsLevelsAndIds)
{
    // These outlive the blocks below. Each block ends its game before the next one starts, so the
    // second run with seed 5 begins without the first one around.
    std::vector<unsigned char> first, second;
    int32_t seed = 0, secondSeed = 0;
    int levels = 0, shrineId = -1;
    {
        StarterWorldGame server(5);
        CreateWorld(server);
        first = Bytes(*server.game);
        seed = server.scoped.world.worldSeed;
        secondSeed = server.scoped.world.secondSeed;
        levels = server.scoped.world.LevelCount();
        shrineId = server.game->FindEntityByEntry(g_database->FindEntry("ObjectShrine"), 0)->entityId;
    }
    {
        StarterWorldGame server(5);
        CreateWorld(server);
        second = Bytes(*server.game);
    }
    EXPECT_EQ(first, second);

    // A different seed from the 5 used for saving, so the seeds compared below can only match if
    // they come from the file.
    StarterWorldGame server(9);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Read(*server.game, first, true));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("World file"), std::string::npos) << log;
    EXPECT_EQ(server.scoped.world.worldSeed, seed);
    EXPECT_EQ(server.scoped.world.secondSeed, secondSeed);
    EXPECT_EQ(server.scoped.world.LevelCount(), levels);
    EXPECT_EQ(int(server.game->levelStates.size()), levels);
    EXPECT_EQ(server.game->GetCovenantCount(), 3 + g_gameData->ExtraCovenants);
    // Only the shrine with a model, no parent and no "DontSave" came back, under its old id.
    EXPECT_EQ(SavedShrines(*server.game), 1);
    EXPECT_NE(server.game->FindEntityByUniqueId(shrineId), nullptr);
    // The world's gates are placed again; the secret pairs come back from the file, each pointing at
    // its partner.
    EXPECT_NE(server.game->mainGate.Get(), nullptr);
    int secretGates = 0;
    for (const EntitySlot& slot : server.game->entities)
        if (const auto* gate = dynamic_cast<const Gate*>(slot.entity); gate && gate->type == GateType::Secret)
        {
            ++secretGates;
            // Stops the test on a missing partner, since the next line follows the link. Going
            // there and back must end at the same gate, which rules out one-way links.
            ASSERT_NE(gate->LinkedGate(), nullptr);
            EXPECT_EQ(gate->LinkedGate()->LinkedGate(), gate);
        }
    EXPECT_EQ(secretGates, 2 * server.scoped.world.numSecretLevels);
}

TEST_F(WorldFileTest, OlderVersionsLoadWithoutTheFieldsTheyLacked)
{
    StarterWorldGame server;
    CreateWorld(server);
    Game& game = *server.game;
    // The values are chosen to differ from what a loaded game has without them (-1, -1, 0 and
    // false), so a lost field cannot pass as a kept one.
    game.archNemesisQuest = 2;
    game.secondArchNemesisQuest = 3;
    game.zombieThreat = 0.5f;
    game.firstLevelBits.assign(game.firstLevelBits.size(), true);
    struct Case
    {
        int version, arch, second;
        float zombie;
        bool bits;
    };
    // Each row gives a version and what must survive it. Version 172 keeps none of the four
    // fields, 183 has the level bits, 191 adds the first quest, 192 the second and 194 the zombie
    // threat. A 191 file thus loads as 2 and -1, although the saved game held 2 and 3.
    for (const Case& c : std::vector<Case>{
             {172, -1, -1, 0.0f, false}, {183, -1, -1, 0.0f, true}, {191, 2, -1, 0.0f, true}, {192, 2, 3, 0.0f, true},
             {194, 2, 3, 0.5f, true}})
    {
        const std::vector<unsigned char> bytes = Bytes(game, c.version);
        StarterWorldGame loaded;
        ASSERT_TRUE(Read(*loaded.game, bytes)) << c.version;
        EXPECT_EQ(loaded.game->archNemesisQuest, c.arch) << c.version;
        EXPECT_EQ(loaded.game->secondArchNemesisQuest, c.second) << c.version;
        EXPECT_EQ(loaded.game->zombieThreat, c.zombie) << c.version;
        EXPECT_EQ(loaded.game->firstLevelBits.front(), c.bits) << c.version;
        // A reader that took a field the version does not store would be out of step with the
        // bytes that follow, and the shrine would be lost or garbled.
        EXPECT_EQ(SavedShrines(*loaded.game), 1) << c.version;
    }
}

// The clan's kills are kept in the world file with its other settings and reach the clan that comes
// back; a world saved before they were kept starts them at 0 and reads to its end as before.
TEST_F(WorldFileTest, TheClansKillsSurviveTheWorldFileAndAnOlderWorldStartsThemAtZero)
{
    StarterWorldGame server;
    CreateWorld(server);
    Game& game = *server.game;
    auto* clan = new PlayerCovenant;
    game.AddCovenant(clan);
    clan->kills = 14;
    // Stored in both versions, unlike the kills, so it shows that the clan's other settings are
    // still read from the right place.
    clan->lastValue = 3;
    auto* hero = new Player;
    hero->position = WorldPos2(0, 90.0f, 90.0f);
    ASSERT_GE(game.AddEntity(hero, 0, false), 0);
    hero->SetCovenant(clan);
    // The writer takes the clan from the local player, so the hero needs a slot, a covenant and
    // this id before the bytes are made.
    server.host.localPlayerId = hero->entityId;
    ASSERT_EQ(game.GetLocalPlayer(), hero);
    // Both files first: a loaded game's end clears the globals the writer finds the local player by.
    std::map<int, std::vector<unsigned char>> files;
    // Subtracting 1 gives the last version without kills, so the two files lie on either side of
    // the change.
    for (const int version : {Game::kWorldFileVersion, Game::kFirstVersionWithClanKills - 1})
        files[version] = Bytes(game, version);
    server.host.localPlayerId = -1;
    for (const auto& [version, bytes] : files)
    {
        StarterWorldGame loaded;
        ASSERT_TRUE(Read(*loaded.game, bytes)) << version;
        const bool kept = version >= Game::kFirstVersionWithClanKills;
        // At this point no clan exists in the loaded game. The values wait in
        // pendingPlayerCovenant until a PlayerCovenant is added, and AddCovenant hands them over.
        EXPECT_EQ(loaded.game->pendingPlayerCovenant.kills, kept ? 14 : 0) << version;
        EXPECT_EQ(loaded.game->pendingPlayerCovenant.lastValue, 3) << version;
        EXPECT_EQ(SavedShrines(*loaded.game), 1) << version; // the rest of the file read as before
        auto* back = new PlayerCovenant;
        loaded.game->AddCovenant(back);
        EXPECT_EQ(back->kills, kept ? 14 : 0) << version;
    }
}

TEST_F(WorldFileTest, BadFilesAreRefusedAndLeaveNoWorld)
{
    StarterWorldGame server;
    CreateWorld(server);
    const std::vector<unsigned char> good = Bytes(*server.game);

    // An empty file, a version with all bits set, and a file that ends after three of the
    // version's four bytes.
    std::vector<std::vector<unsigned char>> bad = {{}, {0xff, 0xff, 0xff, 0xff}, {194, 0, 0}};
    // Takes about 40 prefixes spread over the file, beginning right after the version. For 4000
    // bytes the step is 1 + 100 = 101, giving cuts at 4, 105, 206 and so on. The cut stays below
    // the full size, so each prefix really lacks something.
    for (std::size_t cut = 4; cut < good.size(); cut += 1 + good.size() / 40)
        bad.emplace_back(good.begin(), good.begin() + std::ptrdiff_t(cut));
    // The level state count after version, "World", four settings and "Tiny": negative, then huge.
    const std::size_t countAt = 4 + 6 + 5 * 4 + 5;
    // The offset comes to 35, so bytes 35 to 38 are replaced, lowest byte first: 0x7fffffff is
    // stored as ff ff ff 7f. Read as signed 32-bit numbers the two counts are -1 and 2147483647,
    // and neither may be used to size the level states.
    for (uint32_t count : {0xffffffffu, 0x7fffffffu})
    {
        std::vector<unsigned char> counted = good;
        for (int b = 0; b < 4; ++b)
            counted[countAt + std::size_t(b)] = static_cast<unsigned char>(count >> (8 * b));
        bad.push_back(counted);
    }
    // A fresh game for each file, so that nothing left by one refusal can affect the next.
    for (const std::vector<unsigned char>& bytes : bad)
    {
        StarterWorldGame loaded;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Read(*loaded.game, bytes)) << bytes.size();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("chars/Hero.wld"), std::string::npos) << bytes.size();
        EXPECT_FALSE(loaded.game->worldStarted);
        // Later cuts may fail after entities have been read, so a refusal also has to take back
        // what was already added.
        EXPECT_EQ(loaded.game->CountEntities(), 0) << bytes.size();
    }
}

TEST_F(WorldFileTest, ANewerVersionIsFatalForTheChosenFile)
{
    StarterWorldGame server;
    // A version number in four bytes, lowest first. Brace initialisation rejects a value that does
    // not fit one byte, so the constant cannot silently wrap to a smaller version.
    std::vector<unsigned char> bytes = {kSavedFileVersion + 1, 0, 0, 0};
    try
    {
        Read(*server.game, bytes, true);
        // Reached only if Read returns normally, whatever its result: for a chosen file, returning
        // false is not enough here.
        ADD_FAILURE() << "no fatal error";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Save game is either corrupt or from a newer version than the game: chars/Hero.wld");
    }
}

TEST_F(WorldFileTest, SavingTwiceKeepsABackupAndAMissingFileStartsNothing)
{
    StarterWorldGame server;
    CreateWorld(server);
    Game& game = *server.game;
    game.SaveWorld("Hero"); // no local player: nothing is written
    std::vector<char> bytes;
    // Reading yields 0 because the save above wrote no file; the same call gives a positive size
    // once a player is there.
    EXPECT_EQ(g_fileSystem->ReadWholeFile(Game::WorldFileName("Hero"), kWritableUserDir, bytes), 0);

    auto* player = new Player;
    ASSERT_GE(game.AddEntity(player, 0, true), 0);
    server.host.localPlayerId = player->entityId;
    // The slash is dropped from the file name, so this name and "Hero" lead to the same file,
    // chars/Hero.wld.
    game.SaveWorld("He/ro");
    // The second save keeps the first file as ".bak" until the new one is safely in place.
    const std::string backup = g_fileSystem->MakeFullPath("chars/Hero.wld.bak", kWritableUserDir);
    bool backupSeen = false;
    // Installed after the first save, so only the second is watched. The backup is gone once a
    // save has finished, which makes this step the place to look for it. Returning Continue lets
    // the save run on.
    g_fileSystem->m_safeSaveHook = [&](FileSystem::SaveStep step) {
        if (step == FileSystem::SaveStep::BeforeRemoveBackup)
            backupSeen = std::filesystem::exists(backup);
        return FileSystem::SaveHookResult::Continue;
    };
    game.SaveWorld("He/ro");
    // The hook refers to locals of this test, while the file system outlives them, so it must be
    // cleared before they go out of scope.
    g_fileSystem->m_safeSaveHook = nullptr;
    EXPECT_TRUE(backupSeen);
    EXPECT_EQ(Game::WorldFileName("He/ro"), "chars/Hero.wld");
    EXPECT_GT(g_fileSystem->ReadWholeFile("chars/Hero.wld", kWritableUserDir, bytes), 0);

    StarterWorldGame loaded;
    // The second argument asks for the saved world instead of a new one. The seed is compared with
    // that of the first game, which is still alive.
    EXPECT_TRUE(loaded.game->StartWorld(false, true, loaded.Settings(), "Hero", ""));
    EXPECT_EQ(loaded.scoped.world.worldSeed, server.scoped.world.worldSeed);
    // Removed so that no later test finds a world saved for this name.
    g_fileSystem->RemoveFile("chars/Hero.wld", kWritableUserDir);

    StarterWorldGame missing;
    testing::internal::CaptureStderr();
    // Loading does not fall back to creating a world: the call fails, names the path it wanted and
    // leaves the game unstarted.
    EXPECT_FALSE(missing.game->StartWorld(false, true, missing.Settings(), "Nobody", ""));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("chars/Nobody.wld"), std::string::npos) << log;
    EXPECT_FALSE(missing.game->worldStarted);
}

TEST_F(WorldFileTest, TheWeatherFrontsComeBackWithTheWorld)
{
    StarterWorldGame server;
    CreateWorld(server);
    Weather& weather = *server.game->weather;
    ASSERT_TRUE(weather.CreateFront(WorldPos2(0, 50.0f, 60.0f), true, false));
    ASSERT_TRUE(weather.CreateFront(WorldPos2(1, 70.0f, 80.0f), true, true));
    // Fronts are stored in the old layout as well as the current one, so both versions must bring
    // back two.
    for (int version : {172, Game::kWorldFileVersion})
    {
        const std::vector<unsigned char> bytes = Bytes(*server.game, version);
        StarterWorldGame loaded;
        ASSERT_TRUE(Read(*loaded.game, bytes)) << version;
        const Weather& again = *loaded.game->weather;
        ASSERT_EQ(again.CountFronts(), 2) << version;
        // A counter held apart from the fronts themselves, so loading has to restore it too.
        EXPECT_EQ(again.activeFronts, 2);
        // Only the second front was made at x = 70, so this also checks that the fronts keep their
        // order.
        EXPECT_FLOAT_EQ(again.fronts[1]->centre.x, 70.0f);
        EXPECT_FLOAT_EQ(again.fronts[0]->intensity, weather.fronts[0]->intensity);
    }
}

TEST_F(WorldFileTest, AChestRecordOfAnOlderVersionHasNoLevelAndACutOneFails)
{
    StarterWorldGame server(5);
    Chest chest;
    chest.SetEntryByName("ChestTreasure");
    chest.SetLevel(7);
    MessageBuffer record;
    chest.Save(record);
    // The level is the record's last field: an older record ends before it.
    std::vector<unsigned char> older(record.data.begin(), record.data.end() - 4);
    struct Case
    {
        int version;
        bool failed;
        int level;
    };
    // Both cases read the same shortened bytes and differ only in the version they claim. One
    // below kVersionLevel expects no level, so the record is complete; at kVersionLevel the
    // missing four bytes are an error. Either way the level is 1 and not the 7 that was saved.
    for (const Case& c : {Case{Chest::kVersionLevel - 1, false, 1}, Case{Chest::kVersionLevel, true, 1}})
    {
        SCOPED_TRACE(c.version);
        MessageBuffer buffer;
        buffer.data = older;
        Chest loaded;
        testing::internal::CaptureStderr();
        loaded.Load(c.version, buffer);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded.loadFailed, c.failed) << log;
        EXPECT_EQ(loaded.level, c.level);
        // The message must appear exactly when the load fails: the older record has to load
        // without complaint.
        EXPECT_EQ(log.find("cut short") != std::string::npos, c.failed) << log;
    }
}

TEST_F(WorldFileTest, ASavedChestComesBackAsAChestAndADamagedOneRefusesTheFile)
{
    std::vector<unsigned char> bytes;
    {
        StarterWorldGame server(5);
        CreateWorld(server);
        auto* chest = new Chest;
        chest->SetEntryByName("ChestTreasure");
        chest->SetPosition(WorldPos2(0, 80.0f, 80.0f));
        // The key doubles as a landmark: its text is searched for in the raw bytes further down.
        chest->requiresKey = "KeyMarker";
        chest->displayName = "Hoard";
        chest->SetLevel(7);
        ASSERT_GE(server.game->AddEntity(chest, 0, true), 0);
        bytes = Bytes(*server.game);
    }
    {
        StarterWorldGame server(9);
        ASSERT_TRUE(Read(*server.game, bytes, true));
        const Chest* loaded = nullptr;
        for (const EntitySlot& slot : server.game->entities)
            if (const auto* chest = dynamic_cast<const Chest*>(slot.entity))
                loaded = chest;
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->requiresKey, "KeyMarker");
        EXPECT_EQ(loaded->displayName, "Hoard");
        EXPECT_EQ(loaded->level, 7);
    }
    // The stored-item count stands right before the key: one the record cannot hold refuses the file.
    const std::string marker = "KeyMarker";
    const auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
    ASSERT_NE(at, bytes.end());
    // Walks backwards from the key, so i = 1 is the count's highest byte. The four bytes become ff
    // ff ff 7f, which is 2147483647. The file keeps its length, so the refusal comes from the
    // count and not from a cut.
    for (int i = 1; i <= 4; ++i)
        *(at - i) = i == 1 ? 0x7f : 0xff;
    StarterWorldGame server(9);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Read(*server.game, bytes, true));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("chars/Hero.wld"), std::string::npos) << log;
    // The path alone would fit other failures too; this text shows that the entity record was the
    // cause.
    EXPECT_NE(log.find("damaged entity record"), std::string::npos) << log;
}

TEST_F(WorldFileTest, CoinsAndItemsOnTheGroundComeBackAsTheyLay)
{
    std::vector<unsigned char> bytes;
    {
        StarterWorldGame server(5);
        CreateWorld(server);
        // Coins are of their own entry type: the file must still bring them back as ground items.
        for (const auto& [name, stack] : {std::pair<const char*, int>{"Money", 37}, {"ItemHealthPotion", 2}})
        {
            auto* item = new Item;
            item->SetEntry(g_database->FindEntry(name));
            ASSERT_NE(item->GetEntry(), nullptr) << name;
            item->StackCount = stack;
            auto* ground = new ItemGround;
            ItemGround::AttachItem(ground, item);
            // The ground object takes over its item's entry, so a pile of coins is saved under the
            // entry of "Money" and must still load as an ItemGround.
            ground->SetEntry(item->GetEntry());
            ground->SetPosition(WorldPos2(0, 120.0f, 120.0f));
            ASSERT_GE(server.game->AddEntity(ground, 0, true), 0);
        }
        bytes = Bytes(*server.game);
    }
    StarterWorldGame server(9);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Read(*server.game, bytes, true));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("Unknown item"), std::string::npos) << log;
    // Looking up a missing name gives 0, so an item that did not come back fails its stack check
    // below.
    std::map<std::string, int> found;
    for (const EntitySlot& slot : server.game->entities)
        if (const auto* ground = dynamic_cast<const ItemGround*>(slot.entity); ground && ground->item)
            found[ground->item->GetEntry()->Name()] = ground->item->StackCount;
    EXPECT_EQ(found["Money"], 37);
    EXPECT_EQ(found["ItemHealthPotion"], 2);
}
