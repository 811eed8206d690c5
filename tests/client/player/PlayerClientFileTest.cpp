/*
 * Saves characters, the shared stash and the log into a scratch user folder, then loads them back
 * and compares fields and raw bytes. Fill gives the tests a character with known values, and
 * OlderFile rebuilds a newest-version save in an older layout by cutting at computed offsets. The
 * refusal tests damage a good file or raise its version, then check that loading fails and that a
 * later save leaves the bytes alone. The last tests drive the same paths through Client, which
 * needs g_client set while it runs and cleared before the client goes away.
 */
#include "client/player/CharacterFileTestSupport.h"

#include "client/GameClient.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/RecruitClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "platform/SdlPlatformSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace
{
using characterfiletest::FileEnvironment;
using playertest::TestPlayer;

// The path follows from the label "Hero" that Fill sets, so the two must change together.
constexpr const char* kPath = "chars/Hero.chr";
// Fill stores both bits. The version test starts its player with bit 15 and bit 16 instead, to
// tell a file that carries the flags from one that doesn't.
constexpr uint32_t kBit13 = 1u << 13, kBit15 = 1u << 15;

// Reads four bytes in the machine's own order. A file too short for them gives 0, so a missing
// save fails the version checks instead of reading out of bounds.
int32_t Int32At(const std::vector<char>& bytes, std::size_t at)
{
    int32_t v = 0;
    if (bytes.size() >= at + 4)
        std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// A character with something in every row the reader checks.
void Fill(TestPlayer& player)
{
    // SaveCharacter builds the file name from the label, and the offsets below count its length.
    player.label = "Hero";
    player.stats.Set(CharacterStat::Level, 7);
    player.stats.Set(CharacterStat::Class, g_gameData->FindCharacterClass("ClassWarrior")->ClassIndex);
    // No skill tree and no hull: stored as "" and read back as -1.
    player.stats.Set(CharacterStat::SkillTree1, -1);
    // These are set by hand because a fresh player's value need not be -1, and the resave must
    // match byte for byte.
    player.stats.Set(CharacterStat::SkillTree2, -1);
    player.stats.Set(169, -1);
    player.statistics.Set(31, 2);
    player.playerFlags[5] = true;
    player.stateFlags = kBit13 | kBit15;
    player.exploredLevels = {true, false, true};
    player.characterSeed = 1234;
    player.facing = 90.0f;
    // A kill is held by entry id in memory but stored under the entry's name, which is why an
    // unknown kind needs care when it is read back.
    player.bestiaryKills.push_back({g_database->FindEntry("Goblin")->Id(), 3});
    player.slotEntries.push_back({WorldPos2(2, 5.0f, 6.0f), "Camp", 1, -1});
}

// An empty quest slot as a game of that version wrote it: the record's fixed part, then below 169 no
// target name, below 177 two more values before the covenant and no extra text, below 182 no linked
// quest, below 188 no follow-up count.
std::vector<char> OldEmptyQuest(const QuestClient& quest, int version)
{
    // The newest record is written first and its tail replaced, so the fixed part in front never
    // has to be spelled out here. This holds for empty quests only, where the tail's length is
    // known.
    MessageBuffer b;
    quest.Write(b, true);
    // In byte mode a bool or an int takes 4 bytes and an empty string 1. Two bools, three ints and
    // six empty strings make 8 + 12 + 6 = 26. A field added to the end of the quest record changes
    // this number.
    constexpr std::size_t kNewestTail = 26; // from the target's presence on
    std::vector<char> out(b.Data(), b.Data() + b.Size() - kNewestTail);
    MessageBuffer tail;
    // For versions 156 to 158 the tail built here has two bools, two 4-byte numbers and five empty
    // strings: 8 + 8 + 5 = 21 bytes instead of 26.
    tail.WriteBool(false); // no target type
    if (version >= 169)
        tail.WriteString("");
    tail.WriteString(""); // quest item
    tail.WriteString(""); // reward item
    tail.WriteInt(0);     // goals
    tail.WriteString(""); // source quest
    if (version < 177)
    {
        tail.WriteString("");
        tail.WriteUInt(0);
    }
    tail.WriteString(""); // source covenant
    if (version >= 177)
        tail.WriteString("");
    tail.WriteBool(false); // saved flag
    if (version >= 182)
        tail.WriteInt(-1);
    if (version >= 188)
        tail.WriteInt(0);
    out.insert(out.end(), tail.Data(), tail.Data() + tail.Size());
    return out;
}

// The file of that version made from the newest one of a character without a covenant, an empty
// inventory and empty quests: below 158 without the four entity-flag bools, below 157 without the
// covenant name too, and the quests in the layout of the version.
std::vector<char> OlderFile(const std::vector<char>& newest, PlayerClient& player, int version)
{
    // The class is stored by name, so its length shifts what follows it. The player passed in must
    // be the one that made the newest file, unchanged since, or the offsets miss.
    const std::string className = player.GetCharacterClass()->GetEntryName();
    // Counts the bytes up to the four entity flags: version, name with its terminator, fixed
    // numbers, both stat blocks with their counts, class name, three empty names, and the player
    // flags with their count. For "Hero" as ClassWarrior with 207 stats, 59 statistics and 108
    // flags this gives 1577.
    const std::size_t flagsAt = 4 + player.label.size() + 1 + 8 + 12 + 24 + 4 + 4 * PlayerClient::kStatCount + 4 +
                                4 * PlayerClient::kFunStatCount + className.size() + 1 + 3 + 4 +
                                4 * PlayerClient::kPlayerFlagCount;
    // Four bools of 4 bytes and the lone terminator of an empty covenant name: 1577 + 17 = 1594.
    const std::size_t headerEnd = flagsAt + 16 + 1;
    // The part between header and quests has no fixed size, so it is written again just to measure
    // it. The same calls in the same order as the save are needed to get the right length.
    MessageBuffer middle;
    player.inventory->Write(middle, true);
    middle.WriteInt(0);
    player.WriteUseSlots(middle);
    const std::size_t questsAt = headerEnd + std::size_t(middle.Size());
    std::size_t questsEnd = questsAt;
    // Adds up the quests in their newest layout, which is how they lie in the file being cut. The
    // older layout is used only for the output.
    for (const auto& quest : player.quests)
    {
        MessageBuffer one;
        quest->Write(one, true);
        questsEnd += std::size_t(one.Size());
    }
    std::vector<char> out(newest.begin(), newest.begin() + std::ptrdiff_t(flagsAt));
    // Versions from 158 on keep the original 16 flag bytes. For 157 they are left out and only the
    // name's terminator follows, and for 156 neither is written.
    if (version >= 158)
        out.insert(out.end(), newest.begin() + std::ptrdiff_t(flagsAt), newest.begin() + std::ptrdiff_t(flagsAt + 16));
    if (version >= 157)
        out.push_back('\0'); // the empty covenant name
    out.insert(out.end(), newest.begin() + std::ptrdiff_t(headerEnd), newest.begin() + std::ptrdiff_t(questsAt));
    for (const auto& quest : player.quests)
    {
        const std::vector<char> old = OldEmptyQuest(*quest, version);
        out.insert(out.end(), old.begin(), old.end());
    }
    // What comes after the quests is taken over unchanged, so this works only for versions whose
    // remaining rows have the newest layout.
    out.insert(out.end(), newest.begin() + std::ptrdiff_t(questsEnd), newest.end());
    // The copy still begins with the newest version number. It is overwritten last, because the
    // reader chooses its layout by it.
    std::memcpy(out.data(), &version, 4);
    return out;
}

// The kept files live in the source's fixture folder, outside the scratch folder, and are named by
// version, such as hero-157.chr.
std::string FixturePath(int version)
{
    return std::string(LIFESTONE_FIXTURES_DIR) + "/characters/hero-" + std::to_string(version) + ".chr";
}

// A missing fixture reads as empty, which then fails the comparison with the generated bytes.
std::vector<char> ReadFixture(int version)
{
    std::ifstream in(FixturePath(version), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PlayerClientFileTest, ACharacterComesBackAndItsResaveIsByteIdentical)
{
    FileEnvironment env;
    TestPlayer player;
    player.Embody(env, 1, 10.0f, 20.0f);
    Fill(player);
    player.seenHelpTopics = {false, true}; // the read topics come back on a fresh player, whose list is empty
    PlayerCovenantClient covenant;
    covenant.name = "Clan";
    // Slot 1 is filled and slot 0 left empty, so a reader that closes up the gaps would be caught.
    covenant.recruitSlots[1] = new RecruitClient();
    covenant.recruitSlots[1]->rarity = 2;
    ASSERT_TRUE(player.SaveCharacter(&covenant));
    const std::vector<char> saved = env.folder.Bytes(kPath);
    // 194 is the newest version here. The tests that need a file from a newer game use 195.
    EXPECT_EQ(Int32At(saved, 0), 194);

    TestPlayer loaded;
    PlayerCovenantClient loadedCovenant;
    // With both flags on, the whole file is read, the saved position is applied and the player
    // counts as loaded. With only the last one on, the rows are read but the position is not
    // applied, and with both off only the header is taken.
    ASSERT_TRUE(loaded.LoadCharacter("Hero", &loadedCovenant, true, true));
    EXPECT_EQ(loaded.label, "Hero");
    EXPECT_EQ(loaded.GetStat(CharacterStat::Level), 7);
    EXPECT_EQ(loaded.GetCharacterClass(), player.GetCharacterClass());
    EXPECT_EQ(loaded.statistics.Get(31), 2);
    EXPECT_TRUE(loaded.playerFlags[5]);
    EXPECT_EQ(loaded.stateFlags & (kBit13 | kBit15), kBit13 | kBit15);
    EXPECT_EQ(loaded.exploredLevels, player.exploredLevels);
    EXPECT_EQ(loaded.seenHelpTopics, player.seenHelpTopics);
    EXPECT_EQ(loaded.characterSeed, 1234u);
    EXPECT_FLOAT_EQ(loaded.position.x, 10.0f);
    EXPECT_FLOAT_EQ(loaded.facing, 90.0f);
    EXPECT_EQ(loaded.GetKillCount("Goblin"), 3);
    ASSERT_EQ(loaded.slotEntries.size(), 1u);
    EXPECT_EQ(loaded.slotEntries[0].name, "Camp");
    EXPECT_EQ(loadedCovenant.name, "Clan");
    ASSERT_NE(loadedCovenant.GetRecruitSlot(1), nullptr);
    EXPECT_EQ(loadedCovenant.GetRecruitSlot(1)->rarity, 2);
    EXPECT_EQ(loadedCovenant.GetRecruitSlot(0), nullptr);
    EXPECT_TRUE(loaded.loaded);

    // A save needs a body, and this one must stand where the first stood, because position and
    // facing are part of the compared bytes. The entity index differs on purpose: it must not
    // reach the file.
    loaded.Embody(env, 2, 10.0f, 20.0f);
    loaded.facing = 90.0f;
    ASSERT_TRUE(loaded.SaveCharacter(&loadedCovenant));
    EXPECT_EQ(env.folder.Bytes(kPath), saved);
}

TEST(PlayerClientFileTest, ABestiaryKindGoneFromTheDatabaseIsDroppedAndTheRestStillReads)
{
    FileEnvironment env;
    TestPlayer player;
    player.Embody(env, 1, 10.0f, 20.0f);
    Fill(player);
    // A kind of a mod that is no longer loaded, saved before the kind that stays.
    player.bestiaryKills.insert(player.bestiaryKills.begin(), {0x7ffffff0, 9});
    ASSERT_TRUE(player.SaveCharacter(nullptr));

    TestPlayer loaded;
    // Keeps what the load prints about the unknown kind out of the test's output. The capture has
    // to be ended below before another can start, and its text is not checked.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(loaded.LoadCharacter("Hero", nullptr, true, true));
    testing::internal::GetCapturedStderr();
    // Two kinds were saved and one comes back. The camp checked below lies after the kills in the
    // file, so it shows that the reader stayed in step.
    ASSERT_EQ(loaded.bestiaryKills.size(), 1u);
    EXPECT_EQ(loaded.GetKillCount("Goblin"), 3); // its count was read past, not taken for the next name
    ASSERT_EQ(loaded.slotEntries.size(), 1u);
    EXPECT_EQ(loaded.slotEntries[0].name, "Camp");
}

TEST(PlayerClientFileTest, AHeaderReadAndARestoreOffReadLeaveTheRestAlone)
{
    FileEnvironment env;
    TestPlayer player;
    player.Embody(env, 1, 10.0f, 20.0f);
    Fill(player);
    ASSERT_TRUE(player.SaveCharacter(nullptr));

    TestPlayer header;
    header.SetPosition(WorldPos2(0, 1.0f, 1.0f));
    // The level comes from the header, while the slot entries and kills lie behind it and stay
    // empty.
    ASSERT_TRUE(header.LoadCharacter("Hero", nullptr, false, false));
    EXPECT_EQ(header.GetStat(CharacterStat::Level), 7);
    EXPECT_TRUE(header.slotEntries.empty());
    EXPECT_TRUE(header.bestiaryKills.empty());
    EXPECT_FALSE(header.loaded);

    // The filter starts at "1", so that clearing it shows. The template has to read first, because
    // the ordinary player's read sets it to "0".
    env.vars.FindOrCreate("ui_textImportantRace0", "0");
    env.vars.SetString("ui_textImportantRace0", "1");
    PlayerClient inspected(true);
    ASSERT_TRUE(inspected.LoadCharacter("Hero", nullptr, false, true));
    EXPECT_EQ(env.vars.GetString("ui_textImportantRace0"), "1") << "a template's read leaves the filters alone";
    TestPlayer elsewhere;
    // The start differs from the saved x of 10, so a position taken from the file would be
    // noticed.
    elsewhere.SetPosition(WorldPos2(0, 1.0f, 1.0f));
    ASSERT_TRUE(elsewhere.LoadCharacter("Hero", nullptr, false, true));
    EXPECT_FLOAT_EQ(elsewhere.position.x, 1.0f) << "the saved position is not applied";
    EXPECT_EQ(elsewhere.slotEntries.size(), 1u);
    EXPECT_EQ(env.vars.GetString("ui_textImportantRace0"), "0") << "the text filters are cleared";
}

TEST(PlayerClientFileTest, TheOlderVersionsLoadWithoutTheRowsTheyLack)
{
    FileEnvironment env;
    TestPlayer player;
    player.Embody(env, 1, 10.0f, 20.0f);
    Fill(player);
    ASSERT_TRUE(player.SaveCharacter(nullptr));
    const std::vector<char> newest = env.folder.Bytes(kPath);
    // LIFESTONE_WRITE_FIXTURES=1 writes the kept fixtures anew (after a change of a nested format).
    const bool writeFixtures = std::getenv("LIFESTONE_WRITE_FIXTURES") != nullptr;
    // Each older version crosses one border: 156 has neither covenant name nor entity flags, 157
    // has the name only, and 158 has both but still the old quest layout.
    for (int version : {156, 157, 158, 194})
    {
        SCOPED_TRACE(version);
        const std::vector<char> made = version == 194 ? newest : OlderFile(newest, player, version);
        if (writeFixtures)
        {
            std::filesystem::create_directories(std::string(LIFESTONE_FIXTURES_DIR) + "/characters");
            std::ofstream(FixturePath(version), std::ios::binary).write(made.data(), std::streamsize(made.size()));
        }
        // The test loads the kept file, not the one just made. If a nested format changes by
        // accident, the comparison below fails while the old bytes still get tried.
        const std::vector<char> fixture = ReadFixture(version);
        EXPECT_EQ(fixture, made) << "the kept fixture is what the generator makes";
        env.folder.Write(kPath, fixture);
        TestPlayer loaded;
        // Bits 15 and 16 are set before loading. A file from 158 on sets bit 13 and clears bit 16,
        // giving 0xA000, while an older one has no flags to apply and leaves 0x18000.
        loaded.stateFlags = kBit15 | (1u << 16);
        ASSERT_TRUE(loaded.LoadCharacter("Hero", nullptr, true, true));
        EXPECT_EQ(loaded.GetStat(CharacterStat::Level), 7);
        EXPECT_EQ(loaded.slotEntries.size(), 1u);
        EXPECT_EQ(loaded.stateFlags, version >= 158 ? kBit13 | kBit15 : kBit15 | (1u << 16));
        if (version == 194)
        {
            // Saving needs a body, placed at the position stored in the fixture so that the bytes
            // can match.
            loaded.Embody(env, 10, 10.0f, 20.0f);
            ASSERT_TRUE(loaded.SaveCharacter(nullptr));
            EXPECT_EQ(env.folder.Bytes(kPath), fixture) << "the kept file saves again as it was";
        }
        // The covenant's name belongs to the header, so a header read is enough to change it.
        // Version 157 and later replace "Before" with the stored empty name.
        PlayerCovenantClient covenant;
        covenant.name = "Before";
        ASSERT_TRUE(loaded.LoadCharacter("Hero", &covenant, false, false));
        EXPECT_EQ(covenant.name, version >= 157 ? "" : "Before") << "no covenant name below 157";
    }
}

TEST(PlayerClientFileTest, ANewerFileIsSkippedUnlessItIsLoadedToPlay)
{
    FileEnvironment env;
    TestPlayer player;
    player.Embody(env, 1, 10.0f, 20.0f);
    Fill(player);
    ASSERT_TRUE(player.SaveCharacter(nullptr));
    std::vector<char> newer = env.folder.Bytes(kPath);
    // The first byte is the low byte of the version on a little-endian machine, so 194 becomes 195
    // and the rest of the file stays valid.
    newer[0] = char(195);
    env.folder.Write(kPath, newer);
    PlayerClient listed(true);
    EXPECT_FALSE(listed.LoadCharacter("Hero", nullptr, false, false));
    TestPlayer shown;
    // With a body in place, the refused save below can't be put down to a missing one.
    shown.Embody(env, 2, 0.0f, 0.0f);
    EXPECT_FALSE(shown.LoadCharacter("Hero", nullptr, false, true));
    EXPECT_FALSE(shown.SaveCharacter(nullptr)) << "a newer game's character is not written over";
    EXPECT_EQ(env.folder.Bytes(kPath), newer);
    // The threadsafe style runs the test binary again for the child, which repeats this test from
    // its start and so makes its own scratch folder and file.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The fifth argument turns the refusal into a message and an exit with code 1; without it the
    // same file just returns false. The block runs in the child, so the environment variable and
    // the platform system it sets do not reach the tests that follow.
    EXPECT_EXIT(
        {
            setenv("LIFESTONE_NO_DIALOGS", "1", 1);
            g_platformSystem = new SdlPlatformSystem();
            TestPlayer playing;
            playing.LoadCharacter("Hero", nullptr, true, true, true);
        },
        testing::ExitedWithCode(1), "Save game is either corrupt or from a newer version than the game: chars/Hero.chr");
}

TEST(PlayerClientFileTest, ADamagedFileIsRefusedWholeAndNeverSavedOver)
{
    FileEnvironment env;
    TestPlayer player;
    player.Embody(env, 1, 10.0f, 20.0f);
    Fill(player);
    PlayerCovenantClient covenant;
    ASSERT_TRUE(player.SaveCharacter(&covenant));
    // The undamaged bytes are the source for each case below, so that a case carries one fault and
    // no other.
    const std::vector<char> whole = env.folder.Bytes(kPath);
    std::vector<char> badFlags = whole;
    // The player-flag count follows the name, the ints, the stat blocks and the three empty names.
    const std::size_t flagCountAt = 4 + 5 + 20 + 24 + 4 + 4 * 207 + 4 + 4 * 59 + 13 + 3;
    // The sum is 1141. Checking for 108 there proves the offset before the damage is done; if the
    // header's layout changes, this stops the test instead of letting it spoil some other field.
    ASSERT_EQ(Int32At(whole, flagCountAt), 108);
    // One more than the 108 flags the player has.
    const int32_t tooMany = 109;
    std::memcpy(badFlags.data() + flagCountAt, &tooMany, 4);
    std::vector<char> removedClass = whole;
    // The class name starts 16 bytes before the count: 13 for the name with its terminator and 3
    // for the empty names. "ClassRemoved" has the same 12 letters' length as "ClassWarrior", so
    // nothing behind it moves.
    std::memcpy(removedClass.data() + flagCountAt - 16, "ClassRemoved", 12);
    // The cuts end the file at different depths, down to a single missing byte. The last two cases
    // keep the full length and hold a value that can't be accepted.
    struct Case
    {
        const char* what;
        std::vector<char> bytes;
    } cases[] = {
        {"cut to its version", std::vector<char>(whole.begin(), whole.begin() + 4)},
        {"cut in the header", std::vector<char>(whole.begin(), whole.begin() + 200)},
        {"cut in the middle", std::vector<char>(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2))},
        {"one byte short", std::vector<char>(whole.begin(), whole.end() - 1)},
        {"109 player flags", badFlags},
        {"a class the game no longer has", removedClass},
    };
    // Each case gets an entity index of its own, starting after the saved player's 1.
    int body = 2;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        env.folder.Write(kPath, c.bytes);
        TestPlayer loaded;
        // Body and label are set so that the save further down has what it needs and would go to
        // the same file. What stops it is the refused load.
        loaded.Embody(env, body++, 1.0f, 1.0f);
        loaded.label = "Hero";
        PlayerCovenantClient loadedCovenant;
        loadedCovenant.name = "Mine";
        EXPECT_FALSE(loaded.LoadCharacter("Hero", &loadedCovenant, true, true));
        // The level stands early in the file, yet even the file short by one byte must leave it at
        // 0. Values may therefore be applied only after the whole file has been read and accepted.
        EXPECT_EQ(loaded.GetStat(CharacterStat::Level), 0) << "nothing is applied";
        EXPECT_TRUE(loaded.slotEntries.empty());
        EXPECT_EQ(loadedCovenant.name, "Mine");
        // The refusal is remembered on the player, and the save that follows must honour it.
        EXPECT_TRUE(loaded.fileRefused);
        EXPECT_FALSE(loaded.SaveCharacter(&loadedCovenant));
        EXPECT_EQ(env.folder.Bytes(kPath), c.bytes) << "the file is left as it was";
    }
}

TEST(PlayerClientFileTest, ThePlayerNameLosesTheCharactersAFileNameMayNotHold)
{
    // The name is cleaned before folder and extension are added, so the dot in "A.B" goes while
    // the one in ".chr" stays.
    EXPECT_EQ(PlayerClient::CharacterFileName("A.B/C\\D?E*F<G>H:I\"J|K"), "chars/ABCDEFGHIJK.chr");
    EXPECT_EQ(PlayerClient::LogFileName("A.B", "North", 7), "chars/Logs/AB-North-7.txt");
}

// Goes through three states of the stash file: missing, whole and cut short. stashLoaded carries
// the outcome from load to save, and a save without it is refused.
TEST(PlayerClientFileTest, OnlyAMissingStashIsAnEmptyOneAndADamagedOneIsNeverReplaced)
{
    FileEnvironment env;
    const std::string stash = PlayerClient::kSharedStashFileName;
    {
        TestPlayer player;
        player.Embody(env, 1, 0.0f, 0.0f);
        player.LoadSharedStash();
        // With UseSharedStash off, the load does nothing, and the save is refused even though the
        // player has a body.
        EXPECT_FALSE(player.stashLoaded) << "the stash is off";
        EXPECT_FALSE(player.SaveSharedStash());
        g_gameData->UseSharedStash = true;
        player.LoadSharedStash();
        EXPECT_TRUE(player.stashLoaded) << "a missing stash is an empty one";
        // The item goes into slot 2 of group 30, not the first slot, so its place has to survive
        // the round trip as well.
        player.inventory->SetGroupSize(30, 4);
        ItemBase* apple = player.inventory->NewItem();
        apple->SetEntry(g_database->FindEntry("Apple"));
        player.inventory->SetItem(30, 2, apple, false, true);
        ASSERT_TRUE(player.SaveSharedStash());
    }
    const std::vector<char> saved = env.folder.Bytes(stash);
    EXPECT_EQ(Int32At(saved, 0), 194);
    {
        TestPlayer player;
        player.Embody(env, 2, 0.0f, 0.0f);
        player.LoadSharedStash();
        EXPECT_TRUE(player.stashLoaded);
        // This player never sized group 30 itself, so both the slot and the item must come from
        // the load.
        ASSERT_NE(player.inventory->GetItem(30, 2), nullptr) << "the stash's item comes back";
        EXPECT_EQ(player.inventory->GetItem(30, 2)->GetEntry(), g_database->FindEntry("Apple"));
        EXPECT_EQ(player.inventory->GetItem(0, 0), nullptr);
        // The template is given a body and stashLoaded by hand, which leaves its being a template
        // as the reason for the refusal.
        PlayerClient preview(true);
        env.AddEntity(3, 0.0f, 0.0f, 0.0f);
        preview.SetEntityIndex(3);
        preview.stashLoaded = true;
        EXPECT_FALSE(preview.SaveSharedStash()) << "a template never writes";
    }
    // Two bytes are missing at the end. Taking this for an empty stash would let the next save
    // wipe the items still in the file.
    const std::vector<char> cut(saved.begin(), saved.end() - 2);
    env.folder.Write(stash, cut);
    TestPlayer player;
    player.Embody(env, 4, 0.0f, 0.0f);
    player.LoadSharedStash();
    EXPECT_FALSE(player.stashLoaded);
    EXPECT_FALSE(player.SaveSharedStash());
    EXPECT_EQ(env.folder.Bytes(stash), cut);
}

// Lines wait in pendingLogLines until OpenLog can write them. It appends them and empties the
// list, so a second call doesn't repeat the first one's lines.
TEST(PlayerClientFileTest, TwoSavesAppendEachLogLineOnce)
{
    FileEnvironment env;
    TestPlayer player;
    player.label = "A.B";
    player.pendingLogLines = {"one\n"};
    player.OpenLog();
    EXPECT_EQ(player.pendingLogLines.size(), 1u) << "without a body nothing is written";
    player.Embody(env, 1, 0.0f, 0.0f);
    player.OpenLog();
    EXPECT_TRUE(player.pendingLogLines.empty());
    player.pendingLogLines = {"two\n", "three\n"};
    player.OpenLog();
    std::ifstream in(env.folder.UserPath(player.LogFileName()));
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "one\ntwo\nthree\n");

    PlayerClient preview(true);
    env.AddEntity(2, 0.0f, 0.0f, 0.0f);
    // The template has a body here, so the line stays pending because it is a template.
    preview.SetEntityIndex(2);
    preview.pendingLogLines = {"never\n"};
    preview.OpenLog();
    EXPECT_EQ(preview.pendingLogLines.size(), 1u);
}
} // namespace

namespace
{
// The game behind the title screen takes the saved "PlayerName": a character of a newer game there is
// named in the log and left out, and its file is kept as it is, also by the save.
TEST(PlayerClientFileTest, TheBackgroundGameLeavesANewerCharacterOutAndItsFileAlone)
{
    FileEnvironment env;
    g_gameData->PersistentCharacters = true;
    env.vars.FindOrCreate("PlayerName", "")->SetString("Hero");
    env.vars.FindOrCreate("WorldAvailableToLoad", "0");
    {
        TestPlayer player;
        player.Embody(env, 1, 10.0f, 20.0f);
        Fill(player);
        ASSERT_TRUE(player.SaveCharacter(nullptr));
    }
    std::vector<char> newer = env.folder.Bytes(kPath);
    newer[0] = char(195);
    env.folder.Write(kPath, newer);
    Client client;
    g_client = &client;
    testing::internal::CaptureStderr();
    // The second argument is false for the background game: the newer file is reported and passed
    // over, the call still succeeds, and the process goes on with a new player.
    ASSERT_TRUE(client.CreateLocalPlayer(false, false));
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find(kPath), std::string::npos) << logged;
    EXPECT_FALSE(client.m_localPlayer->loaded);
    // Without a body the save would stop for that reason first and never reach the check on the
    // newer file.
    env.AddEntity(5, 0.0f, 0.0f, 0.0f);
    client.m_localPlayer->SetEntityIndex(5);
    testing::internal::CaptureStderr();
    client.SaveLocalCharacter(true);
    const std::string saved = testing::internal::GetCapturedStderr();
    EXPECT_NE(saved.find("The character Hero is not saved to chars/Hero.chr"), std::string::npos) << saved;
    EXPECT_EQ(env.folder.Bytes(kPath), newer);
    g_client = nullptr;
}

// The engine client's own steps: the character the user's names give is continued, and a save writes
// the covenant inventory, the history, the character and the stash, in one order, each whole.
TEST(PlayerClientFileTest, TheClientContinuesTheCharacterAndSavesEveryFile)
{
    FileEnvironment env;
    g_gameData->PersistentCharacters = true;
    g_gameData->UseSharedStash = true;
    env.vars.FindOrCreate("PlayerName", "")->SetString("Hero");
    env.vars.FindOrCreate("CovenantName", "")->SetString("Fresh Clan");
    env.vars.FindOrCreate("WorldAvailableToLoad", "0");
    {
        TestPlayer player;
        player.Embody(env, 1, 10.0f, 20.0f);
        Fill(player);
        PlayerCovenantClient covenant;
        // The name differs from the CovenantName variable, so the check below can tell the file's
        // covenant from a fresh one.
        covenant.name = "Old Clan";
        ASSERT_TRUE(player.SaveCharacter(&covenant));
    }
    Client client;
    g_client = &client;
    ASSERT_TRUE(client.CreateLocalPlayer(false));
    ASSERT_NE(client.m_localPlayer, nullptr);
    EXPECT_EQ(client.m_localPlayer->GetStat(CharacterStat::Level), 7);
    EXPECT_EQ(client.m_playerCovenant->name, "Old Clan");
    EXPECT_TRUE(client.m_localPlayer->stashLoaded) << "no stash file: an empty stash";

    // The file is removed first, so that its existence later tells whether this save wrote it.
    std::filesystem::remove(env.folder.UserPath("chars/Hero.chr"));
    testing::internal::CaptureStderr();
    client.SaveLocalCharacter(false);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "The character Hero is not saved to chars/Hero.chr: it has no body"),
              std::string::npos);
    EXPECT_FALSE(env.folder.Exists("chars/Hero.chr")) << "no character without a body";
    EXPECT_FALSE(env.folder.Exists("chars/Hero.his")) << "nor its history";
    env.AddEntity(5, 0.0f, 0.0f, 0.0f);
    client.m_localPlayer->SetEntityIndex(5);
    // The same call is made again with a body as the only change, so the missing body alone
    // accounts for the first refusal.
    testing::internal::CaptureStderr();
    client.SaveLocalCharacter(false);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("The character Hero is saved to chars/Hero.chr\n"),
              std::string::npos);
    for (const char* file : {"chars/global.cov", "chars/Hero.his", "chars/Hero.chr", "chars/global.sav"})
        EXPECT_TRUE(env.folder.Exists(file)) << file;
    EXPECT_TRUE(env.folder.Exists("chars/Logs"));
    // The iterator doesn't descend, so the log folder counts as one entry: 4 files + 1 folder = 5.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(env.folder.UserPath("chars")), {}), 5)
        << "the four files and the log folder, no temporary, backup or lock left beside them";

    // A character that cannot be read becomes a new one under the user's names.
    env.vars.SetString("PlayerName", "Nobody");
    // There is no file for "Nobody", so the level starts at 0 and the covenant takes its name from
    // the variable, not from the character loaded before.
    ASSERT_TRUE(client.CreateLocalPlayer(true));
    EXPECT_EQ(client.m_localPlayer->GetStat(CharacterStat::Level), 0);
    EXPECT_FALSE(client.m_localPlayer->loaded);
    EXPECT_EQ(client.m_playerCovenant->name, "Fresh Clan");
    g_client = nullptr;
}
} // namespace
