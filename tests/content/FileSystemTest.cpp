/*
 * Exercises path helpers and a file system that maps directory selectors to folders, reads assets
 * out of zip archives and saves files by way of a temporary and a backup. A fixture test lays out
 * loose files and archives, calls Install, then works through the files object and checks both
 * what it returns and what is left on disk. Archives are written before Install and read through
 * it afterwards, while loose files may still be added later. The save tests set m_safeSaveHook to
 * stop SafeSave at a chosen step, or kill real writer processes, and then check that a whole file
 * can still be read.
 */
#include "content/FileSystem.h"

#include "content/FileSystemTestSupport.h"
#include "content/Localization.h"
#include "content/ZipArchive.h"
#include "core/ConsoleTestEnvironment.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <random>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

using namespace filestest;

namespace
{
TEST(FilePaths, PathFunctions)
{
    struct Case
    {
        const char* what;
        std::string got;
        std::string expected;
    };
    // ParentDirectory, StripDirectory, EnsureTrailingSlash and RemovePathPrefix edit their
    // argument in place, so they run first and the table below holds their results. Trailing
    // slashes do not count as an empty last part: "a/b/c//" becomes "a/b", not "a/b/c".
    std::string parent = "a/b/c//";
    bool parentFound = ParentDirectory(parent);
    std::string noSlash = "abc";
    bool noSlashFound = ParentDirectory(noSlash);
    std::string stripped = "a\\b/c.txt";
    StripDirectory(stripped);
    std::string empty;
    EnsureTrailingSlash(empty);
    std::string slashed = "a/";
    EnsureTrailingSlash(slashed);
    std::string prefixed = "C:\\Games\\G\\Textures\\x.tga";
    RemovePathPrefix(prefixed, "c:/games/g");
    std::string other = "Sounds/x.wav";
    RemovePathPrefix(other, "Textures");

    // The output string starts out longer than the result, so text that was appended to, or only
    // partly overwritten, would show up in the comparison.
    std::string reused = "a much longer text that was there before";
    FileSystem::MakeAssetPath("Models", "ghoul.mdl", reused);
    // Rows with backslashes show which functions turn them into forward slashes. MakeAssetPath
    // compares the folder without case and only as a whole path part: "effects\\fire.eff" keeps
    // its own folder, while "Effectsfire" gets "Effects/" put in front. In the row with control
    // bytes the explicit length 10 covers the whole literal, of which only B, o, b and the
    // exclamation mark survive.
    const Case cases[] = {
        {"ParentDirectory", parent, "a/b"},
        {"ParentDirectory without a slash", noSlash, "abc"},
        {"DirectoryOf", DirectoryOf("a\\b\\c.txt"), "a/b"},
        {"DirectoryOf without a slash", DirectoryOf("c.txt"), ""},
        {"StripDirectory", stripped, "c.txt"},
        {"EnsureTrailingSlash of empty", empty, "/"},
        {"EnsureTrailingSlash keeps one", slashed, "a/"},
        {"RemovePathPrefix without case", prefixed, "Textures/x.tga"},
        {"RemovePathPrefix of another folder", other, "Sounds/x.wav"},
        {"MakeAssetPath adds the folder", FileSystem::MakeAssetPath("Effects", "fire.eff"), "Effects/fire.eff"},
        {"MakeAssetPath keeps it", FileSystem::MakeAssetPath("Effects", "effects\\fire.eff"), "effects/fire.eff"},
        {"MakeAssetPath of the bare folder", FileSystem::MakeAssetPath("Effects", "EFFECTS/"), "EFFECTS/"},
        {"MakeAssetPath of a name that only begins alike", FileSystem::MakeAssetPath("Effects", "Effectsfire"),
         "Effects/Effectsfire"},
        {"MakeAssetPath of a short name", FileSystem::MakeAssetPath("Effects", "a\\b"), "Effects/a/b"},
        {"MakeAssetPath into kept text", reused, "Models/ghoul.mdl"},
        {"MakeSafeFileName", MakeSafeFileName("Characters", "Bob the \"Bold\"", "chr"), "Characters/Bob the Bold.chr"},
        {"MakeSafeFileName cannot climb", MakeSafeFileName("Characters", "../../etc/passwd", "chr"),
         "Characters/etcpasswd.chr"},
        {"MakeSafeFileName drops control and non-ASCII bytes",
         MakeSafeFileName("chars", std::string("Bo\x01\tb\x7f\xc3\xa9\xff!", 10), "chr"), "chars/Bob!.chr"},
        {"MakeSafeFileName drops text keys", MakeSafeFileName("Characters/", "$$lang$$|<x>:*?", "chr"),
         "Characters/langx.chr"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
    EXPECT_TRUE(parentFound);
    EXPECT_FALSE(noSlashFound);
}

// Adds nothing to its base; it gives the tests below their suite name.
class FileSystemTest : public GameFolders
{
};

TEST_F(FileSystemTest, SelectorsAndFallBacks)
{
    // Tests that read archives call Install without an argument, and those that work on loose
    // files alone pass false.
    Install(false);
    EXPECT_EQ(g_fileSystem, files);
    EXPECT_EQ(files->GetDirectory(kAssetDir), assets);
    EXPECT_EQ(files->GetDirectory(kAssetWritableDir), assets); // no shared folder: falls back to 0
    EXPECT_EQ(files->GetDirectory(kAssetUserWritableDir), data + "/Lifestone/Assets");
    EXPECT_EQ(files->GetDirectory(kReadonlyUserDir), game + "/User");
    EXPECT_EQ(files->GetDirectory(kWritableUserDir), user);
    EXPECT_EQ(files->GetDirectory(kCurrentDir), GetCurrentDir());
    EXPECT_EQ(files->GetDirectory(kExpansionAssetDir), game + "/Expansions/Exp1/Assets");
    // Selectors outside the known set resolve to the writable user folder, be they negative or far
    // too large. RemoveAndRenameOnlyWhereAllowed relies on this when it deletes with selector 9.
    for (DirectorySelector other : {9, -1, 1000})
        EXPECT_EQ(files->GetDirectory(other), user) << other;

    // Selectors without a directory fail instead of reaching the file system root.
    for (DirectorySelector none : {kEmptyDir, kCommonUserDir})
    {
        EXPECT_EQ(files->MakeFullPath("etc/passwd", none), "");
        EXPECT_FALSE(files->FileExists(none, "etc/passwd"));
        EXPECT_EQ(files->OpenFile("x.txt", kFileWrite, false, none), nullptr);
    }
}

TEST_F(FileSystemTest, AssetReadsComeFromTheArchives)
{
    // This loose copy has the same name as an entry in both archives below. Reading "loose" back
    // would mean that the folder had won over the archives.
    WriteFile(assets + "/Database/database.dbl", "loose");
    WriteFile(assets + "/Textures/only-loose.tga", "loose");
    WriteZip(assets + "/assets001.zip", {{"Database/", "", ZipKind::Folder},
                                         {"Database/database.dbl", "first archive"},
                                         {"Database/only001.gdb", "only in 001"}});
    // The same entry in two archives shows the precedence: the higher number wins, and an entry
    // found only in 001 is still reached.
    WriteZip(assets + "/assets002.zip", {{"Database/database.dbl", "second archive"}});
    WriteZip(assets + "/assets003.zip", {{"Database/only003.gdb", "ignored"}});
    WriteZip(assets + "/mod.zip", {{"Database/onlymod.gdb", "ignored"}});
    Install();

    // Four archives' worth of names is not what counts here: assets003.zip and mod.zip lie in the
    // same folder, yet only 001 and 002 are mounted.
    ASSERT_EQ(files->Archives().size(), 2u);
    EXPECT_EQ(ReadAll("Database/database.dbl", kAssetDir), "second archive");
    EXPECT_EQ(ReadAll("Database/only001.gdb", kAssetDir), "only in 001");
    // Entry lookup ignores case but does not convert separators, so the same name with a backslash
    // is not found on the next line.
    EXPECT_EQ(ReadAll("DATABASE/Only001.GDB", kAssetDir), "only in 001");
    EXPECT_FALSE(files->FileExists(kAssetDir, "Database\\only001.gdb"));
    EXPECT_FALSE(files->FileExists(kAssetDir, "Database/only003.gdb"));
    EXPECT_FALSE(files->FileExists(kAssetDir, "Database/onlymod.gdb"));
    EXPECT_FALSE(files->FileExists(kAssetDir, "Textures/only-loose.tga"));
    EXPECT_FALSE(files->FileExists(kAssetDir, "Database")); // a folder entry is no file
    // Three reads above succeeded from archives. The check is a lower bound, so other opens may
    // add to the counter without breaking the test.
    EXPECT_GE(files->Stats().virtualFilesOpened, 3);
}

TEST_F(FileSystemTest, MoviesAndGeneratedTexturesAreReadLoose)
{
    // sky.rtx exists in three places with different text, so the string read back tells which one
    // answered. The user's asset folder comes before the installed asset folder, and both come
    // before the archive.
    WriteZip(assets + "/assets001.zip", {{"Textures/sky.rtx", "archive"}, {"Movies/packed.ogv", "packed"}});
    WriteFile(assets + "/Textures/sky.rtx", "asset folder");
    WriteFile(data + "/Lifestone/Assets/Textures/sky.rtx", "user assets");
    WriteFile(assets + "/Movies/Intro.ogv", "movie");
    Install();

    EXPECT_EQ(ReadAll("Textures/sky.rtx", kAssetDir), "user assets");
    EXPECT_EQ(ReadAll("movies/INTRO.OGV", kAssetDir), "movie"); // content made on a case-blind disk
    EXPECT_EQ(ReadAll("Movies/packed.ogv", kAssetDir), "packed"); // not loose: the archive serves
}

TEST_F(FileSystemTest, WritesCreateFoldersAppendsDoNot)
{
    Install(false);
    FileHandle* written = files->OpenFile("a/b/c.txt", kFileWrite, true, kWritableUserDir);
    ASSERT_NE(written, nullptr);
    EXPECT_TRUE(files->WriteString(written, "hello"));
    EXPECT_TRUE(files->CloseFile(written));
    EXPECT_EQ(ReadFile(user + "/a/b/c.txt"), "hello");
    // Unlike the write above, an append into a missing folder fails, and it must not leave a
    // half-made folder "x" behind.
    EXPECT_EQ(files->OpenFile("x/y/z.txt", kFileAppend, true, kWritableUserDir), nullptr);
    EXPECT_FALSE(Exists(user + "/x"));
    EXPECT_FALSE(files->CloseFile(nullptr));
    // Only the five bytes of "hello" count; the append that failed to open adds nothing.
    EXPECT_EQ(files->Stats().bytesWritten, 5);
}

TEST_F(FileSystemTest, NumberedNameTakesTheFirstFreeNumber)
{
    Install(false);
    WriteFile(user + "/shot0000.jpg", "x");
    WriteFile(user + "/shot0001.jpg", "x");
    // Numbers are padded to four digits and tried from 0000. With 0000 and 0001 taken the answer
    // is 0002, returned as a bare name without its folder.
    EXPECT_EQ(files->NumberedName("shot", "jpg"), "shot0002.jpg");
}

TEST_F(FileSystemTest, RemoveAndRenameOnlyWhereAllowed)
{
    Install(false);
    WriteFile(assets + "/keep.txt", "x");
    WriteFile(game + "/User/default.cfg", "x");
    WriteFile(user + "/old.txt", "x");

    EXPECT_FALSE(files->RemoveFile("keep.txt", kAssetDir));
    EXPECT_TRUE(Exists(assets + "/keep.txt"));
    EXPECT_FALSE(files->RemoveFile("User/default.cfg", kReadonlyUserDir));
    EXPECT_FALSE(files->RemoveFile("anything", kAssetWritableDir)); // no shared folder here
    EXPECT_TRUE(files->RenameFile("old.txt", kWritableUserDir, "new.txt"));
    EXPECT_TRUE(Exists(user + "/new.txt"));
    EXPECT_TRUE(files->RemoveFile("new.txt", 9));
    EXPECT_FALSE(Exists(user + "/new.txt"));
    // The extra true lifts the refusal seen above for the same file and selector, so deleting from
    // the asset folder has to be asked for explicitly.
    EXPECT_TRUE(files->RemoveFile("keep.txt", kAssetDir, true));
    EXPECT_FALSE(Exists(assets + "/keep.txt"));
    // The user's own asset folder, where built textures go.
    WriteFile(data + "/Lifestone/Assets/built.tmp", "x");
    // The new name is resolved in the same directory as the old one, which is why the next line
    // can remove it with the same selector.
    EXPECT_TRUE(files->RenameFile("built.tmp", kAssetUserWritableDir, "built.ctx"));
    EXPECT_TRUE(files->RemoveFile("built.ctx", kAssetUserWritableDir));
    EXPECT_FALSE(Exists(data + "/Lifestone/Assets/built.ctx"));
}

TEST_F(FileSystemTest, FileTimesAndNewer)
{
    WriteZip(assets + "/assets001.zip", {{"Old/file.txt", "x"}});
    Install();
    // The time comes from the zip entry, not from the archive file on disk. The classic zip time
    // field stores seconds in steps of two, so an odd number could not be expected here.
    FileTime time = files->GetFileTime("Old/file.txt", kAssetDir);
    EXPECT_EQ(time.year, 121);
    EXPECT_EQ(time.month, 2);
    EXPECT_EQ(time.day, 4);
    EXPECT_EQ(time.hours, 5);
    EXPECT_EQ(time.minutes, 6);
    EXPECT_EQ(time.seconds, 8);
    // A missing file gives a zeroed time instead of an error, so callers can tell it apart by its
    // date fields.
    FileTime none = files->GetFileTime("missing.txt", kAssetDir);
    EXPECT_EQ(none.year + none.month + none.day, 0);

    WriteFile(user + "/a.txt", "x");
    // An existing file counts as newer than a missing one, a missing one is not newer than
    // anything here, and equal times are not newer. A rebuild rule based on this leaves up-to-date
    // targets alone.
    EXPECT_TRUE(files->IsFileNewer("a.txt", "missing.txt", kWritableUserDir));
    EXPECT_FALSE(files->IsFileNewer("missing.txt", "a.txt", kWritableUserDir));
    EXPECT_FALSE(files->IsFileNewer("a.txt", "a.txt", kWritableUserDir));

    // A packed source against a target built into the user's asset folder, which answers first.
    EXPECT_TRUE(files->IsSourceNewer("Old/file.txt", "Old/file.ctx", kAssetDir));
    // The target is written now, so its time is later than that of the packed source and no
    // rebuild is due. A missing source also answers false, even though the target exists.
    WriteFile(data + "/Lifestone/Assets/Old/file.ctx", "x");
    EXPECT_FALSE(files->IsSourceNewer("Old/file.txt", "Old/file.ctx", kAssetDir));
    EXPECT_FALSE(files->IsSourceNewer("Old/missing.txt", "Old/file.ctx", kAssetDir));
}

TEST_F(FileSystemTest, CorruptArchiveEntriesAreFailedReads)
{
    std::string text(5000, 'a');
    WriteZip(assets + "/assets001.zip", {{"good.txt", text},
                                         {"stored.txt", "stored bytes", ZipKind::Stored},
                                         {"badcrc.txt", "checksum lies", ZipKind::BadCrc},
                                         {"corrupt.txt", "does not inflate", ZipKind::Corrupt}});
    Install();
    EXPECT_EQ(ReadAll("good.txt", kAssetDir), text);
    EXPECT_EQ(ReadAll("stored.txt", kAssetDir), "stored bytes");

    // Damage does not show when the entry is opened: OpenFile and FileSize still work, and the
    // failure only comes from Read.
    for (const char* bad : {"badcrc.txt", "corrupt.txt"})
    {
        FileHandle* handle = files->OpenFile(bad, kFileRead, false, kAssetDir);
        ASSERT_NE(handle, nullptr) << bad;
        // The buffer has the full size of the entry, so one Read runs to its end. A checksum over
        // the whole content can only be compared there.
        std::vector<char> bytes(size_t(files->FileSize(handle)));
        testing::internal::CaptureStderr();
        EXPECT_EQ(files->Read(handle, int(bytes.size()), bytes.data()), -1) << bad;
        // The error sticks to the handle. A caller that ignores the first -1 and reads on gets -1
        // again, not stray bytes.
        EXPECT_EQ(files->Read(handle, 1, bytes.data()), -1) << "stays failed: " << bad;
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(bad), std::string::npos) << log;
        files->CloseFile(handle);

        // ReadAll turns the failed read into empty text. The capture only keeps the expected log
        // line out of the test output.
        testing::internal::CaptureStderr();
        EXPECT_EQ(ReadAll(bad, kAssetDir), "") << bad;
        testing::internal::GetCapturedStderr();
    }
}

TEST_F(FileSystemTest, ReadsStopAtTheEndOfTheFile)
{
    WriteZip(assets + "/assets001.zip", {{"short.txt", "abc"}});
    WriteFile(user + "/short.txt", "abc");
    Install();
    // The same three bytes lie in an archive and in the user folder, so both kinds of handle have
    // to follow the same rules at the end of a file.
    for (DirectorySelector selector : {kAssetDir, kWritableUserDir})
    {
        FileHandle* handle = files->OpenFile("short.txt", kFileRead, false, selector);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(files->FileSize(handle), 3);
        // Zero-filled and larger than the file: after three bytes are read the rest is still zero,
        // which ends the string built from it below. At the end of the file Read returns 0, as
        // opposed to the -1 of a damaged entry.
        char buffer[8] = {};
        EXPECT_EQ(files->Read(handle, 8, buffer), 3) << selector;
        EXPECT_EQ(std::string(buffer), "abc");
        EXPECT_EQ(files->Read(handle, 8, buffer), 0) << selector;
        files->CloseFile(handle);
    }
}

TEST_F(FileSystemTest, HandlesOnASharedReaderKeepTheirOwnEntry)
{
    std::string first, second;
    // Repeating patterns make a wrong position visible. Byte 7000 of first is 'g', since 7000 % 26
    // is 6, so a handle that restarted its entry would deliver 'a' there, and one that strayed
    // into the other entry would deliver digits.
    for (int i = 0; i < 20000; ++i)
    {
        first += char('a' + i % 26);
        second += char('0' + i % 10);
    }
    WriteZip(assets + "/assets001.zip", {{"first.txt", first}, {"second.txt", second}});
    Install();

    // The first pass lets both handles use the shared reader, the second opens the first file with
    // a private one. Results must be the same either way.
    for (bool privateReader : {false, true})
    {
        FileHandle* a = files->OpenFile("first.txt", kFileRead, false, kAssetDir, privateReader);
        ASSERT_NE(a, nullptr);
        std::string gotA(first.size(), '\0');
        ASSERT_EQ(files->Read(a, 7000, gotA.data()), 7000);

        FileHandle* b = files->OpenFile("second.txt", kFileRead, false, kAssetDir);
        ASSERT_NE(b, nullptr);
        std::string gotB(second.size(), '\0');
        ASSERT_EQ(files->Read(b, 100, gotB.data()), 100);

        // Opening and reading b in between must not disturb a, which has to carry on at offset
        // 7000, just as b then carries on at 100.
        ASSERT_EQ(files->Read(a, int(first.size()) - 7000, gotA.data() + 7000), int(first.size()) - 7000);
        ASSERT_EQ(files->Read(b, int(second.size()) - 100, gotB.data() + 100), int(second.size()) - 100);
        EXPECT_EQ(gotA, first) << "private " << privateReader;
        EXPECT_EQ(gotB, second) << "private " << privateReader;
        EXPECT_TRUE(files->CloseFile(b));
        EXPECT_TRUE(files->CloseFile(a));
    }
    EXPECT_TRUE(files->OpenHandles().empty());
}

// What a save leaves behind when it fails, or is killed, before each of its later steps.
TEST_F(FileSystemTest, SafeSaveAlwaysLeavesALoadableFile)
{
    using Step = FileSystem::SaveStep;
    using Hook = FileSystem::SaveHookResult;
    struct Case
    {
        Step step;
        Hook hook;
        bool returns;
        const char* content; // what a reader gets afterwards
    };
    // Up to BeforeReplace a reader gets the old text; from BeforeFolderSync on it gets the new
    // one. In the later steps SafeSave still returns false, so a false result does not mean that
    // the old content is in place.
    const Case cases[] = {
        {Step::BeforeBackup, Hook::Fail, false, "old"},
        {Step::BeforeBackup, Hook::Abandon, false, "old"},
        {Step::BeforeReplace, Hook::Fail, false, "old"},
        {Step::BeforeReplace, Hook::Abandon, false, "old"},
        {Step::BeforeFolderSync, Hook::Fail, false, "new"},
        {Step::BeforeFolderSync, Hook::Abandon, false, "new"},
        {Step::BeforeRemoveBackup, Hook::Abandon, false, "new"},
        {Step::BeforeRemoveBackup, Hook::Continue, true, "new"},
    };
    Install(false);
    for (const Case& c : cases)
    {
        std::string what = "step " + std::to_string(int(c.step)) + " hook " + std::to_string(int(c.hook));
        // The seeding save runs without a hook so that it completes and every case starts from
        // "old", whatever the case before it left.
        files->m_safeSaveHook = nullptr;
        ASSERT_TRUE(files->SafeSave("Saves/hero.chr", std::vector<char>{'o', 'l', 'd'})) << what;
        files->m_safeSaveHook = [&](Step step) { return step == c.step ? c.hook : Hook::Continue; };
        testing::internal::CaptureStderr();
        EXPECT_EQ(files->SafeSave("Saves/hero.chr", std::vector<char>{'n', 'e', 'w'}), c.returns) << what;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(ReadAll("Saves/hero.chr", kWritableUserDir), c.content) << what;
        // Fail is an error the save lives to handle, so it must remove its temporary. Abandon
        // stands for a killed process, which cannot tidy up, so nothing is demanded of its
        // leftovers.
        if (c.hook == Hook::Fail)
        {
            EXPECT_FALSE(Exists(user + "/Saves/hero.chr.tmp")) << what;
        }
        // When the replace itself fails, the backup has to go back under the real name. With no
        // ".bak" left, the "old" read above can only have come from the file itself.
        if (c.hook == Hook::Fail && c.step == Step::BeforeReplace)
        {
            EXPECT_FALSE(Exists(user + "/Saves/hero.chr.bak")) << what;
        }

        // The next save recovers from whatever was left.
        files->m_safeSaveHook = nullptr;
        EXPECT_TRUE(files->SafeSave("Saves/hero.chr", std::vector<char>{'n', 'e', 'x', 't'})) << what;
        // Checked with ReadFile on the exact path, because a read through the file system could
        // also be answered from a backup.
        EXPECT_EQ(ReadFile(user + "/Saves/hero.chr"), "next") << what;
        EXPECT_FALSE(Exists(user + "/Saves/hero.chr.tmp")) << what;
        EXPECT_FALSE(Exists(user + "/Saves/hero.chr.bak")) << what;
        EXPECT_FALSE(Exists(user + "/Saves/hero.chr.lock")) << what; // removed as each save ends
    }
}

TEST_F(FileSystemTest, AnInterruptedSwapIsReadFromTheBackup)
{
    Install(false);
    // A swap cut off after the old file became ".bak" and before ".tmp" took its place.
    WriteFile(user + "/profile.dat.bak", "old");
    WriteFile(user + "/profile.dat.tmp", "half");
    // Only the backup is whole here, so it has to answer for the missing file, and the
    // half-written ".tmp" must not.
    EXPECT_EQ(ReadAll("profile.dat", kWritableUserDir), "old");
    MessageBuffer buffer;
    EXPECT_TRUE(files->ReadUserFile("profile.dat", buffer));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.Data()), size_t(buffer.Size())), "old");
    // With neither a file nor a backup the read fails, so a first start can be told from an
    // interrupted save.
    EXPECT_FALSE(files->ReadUserFile("never-saved.dat", buffer));

    // A save that is killed again must not have thrown the backup away.
    files->m_safeSaveHook = [](FileSystem::SaveStep step) {
        return step == FileSystem::SaveStep::BeforeReplace ? FileSystem::SaveHookResult::Abandon
                                                           : FileSystem::SaveHookResult::Continue;
    };
    // At this point profile.dat itself does not exist and the backup is the only good copy. Had
    // the save dropped or overwritten it before the new file was in place, the next read would
    // find nothing.
    EXPECT_FALSE(files->SafeSave("profile.dat", std::vector<char>{'n', 'e', 'w'}));
    EXPECT_EQ(ReadAll("profile.dat", kWritableUserDir), "old");
    files->m_safeSaveHook = nullptr;
    EXPECT_TRUE(files->SafeSave("profile.dat", std::vector<char>{'n', 'e', 'w'}));
    EXPECT_EQ(ReadAll("profile.dat", kWritableUserDir), "new");
    EXPECT_FALSE(Exists(user + "/profile.dat.bak"));
}

TEST_F(FileSystemTest, OnlyTheRelativePartIsTranslated)
{
    // A machine's folder may hold anything, text key markers included.
    data = root + "/da$$lang$$ta";
    user = data + "/Lifestone/User";
    Install(false);
    Localization localization;
    Localization* saved = g_localization;
    g_localization = &localization;
    std::string translated = "Names/$$lang$$.txt";
    localization.TranslatePath(translated);
    // Makes sure the translation changes the name at all; otherwise the read below would succeed
    // without proving anything.
    ASSERT_NE(translated, "Names/$$lang$$.txt");
    // The file lies under the untouched folder name plus the translated relative part. Translating
    // the joined path would also change "da$$lang$$ta" and miss it.
    WriteFile(user + "/" + translated, "names");
    EXPECT_EQ(ReadAll("Names/$$lang$$.txt", kWritableUserDir), "names");
    g_localization = saved;
}

TEST_F(FileSystemTest, StatisticsCountRequestsAndBytes)
{
    WriteZip(assets + "/assets001.zip", {{"a.txt", "12345"}});
    Install();
    // Counters are compared as differences from here, so whatever setup has already counted does
    // not matter.
    FileSystemStats before = files->Stats();
    EXPECT_EQ(ReadAll("a.txt", kAssetDir), "12345");
    EXPECT_FALSE(files->FileExists(kAssetDir, "missing.txt"));
    // Two requests: the read and the FileExists call, which counts as a request even though it
    // finds nothing.
    EXPECT_EQ(files->Stats().openRequests - before.openRequests, 2);
    EXPECT_EQ(files->Stats().virtualFilesOpened - before.virtualFilesOpened, 1);
    EXPECT_EQ(files->Stats().bytesRead - before.bytesRead, 5);
}

// A file system whose case search (run under its lock) logs, as the archive code does.
class LoggingUnderTheLock : public ScratchFileSystem
{
public:
    std::string ResolveAssetCase(const std::string&, const std::string& relativePath) override
    {
        EXPECT_TRUE(HoldsLock());
        LogPrint("resolving\n");
        // Looks at the console while the lock is still held, to record whether the line just
        // logged has already been printed.
        printedInside = !g_debugSystem->Lines().empty() && g_debugSystem->Lines().front() == "resolving\n";
        return relativePath;
    }
    // Starts as true, so the test's check for false also proves that the override was called.
    bool printedInside = true;
};

TEST(FileSystemLockTest, LinesLoggedUnderTheLockPrintOnceItIsLeft)
{
    // The loader thread reads under this lock; a line it printed there would wait for the debug lock,
    // whose holder may be waiting for a file.
    ConsoleEnvironment console;
    LoggingUnderTheLock files;
    files.SetDirectory(kAssetWritableDir, console.root + "/assets");
    g_fileSystem = &files;
    EXPECT_EQ(files.OpenFile("Missing.txt", kFileRead, false, kAssetWritableDir), nullptr);
    EXPECT_FALSE(files.printedInside);
    EXPECT_FALSE(files.HoldsLock());
    ASSERT_FALSE(console.debug.Lines().empty());
    EXPECT_EQ(console.debug.Lines().front(), "resolving\n");
    g_fileSystem = &console.files;
}
} // namespace

TEST_F(FileSystemTest, TwoWritersKilledAnyTimeNeverBreakTheFile)
{
    // Two processes save one file over and over, each its own whole content, and are killed at a
    // random moment; whatever is left reads as one of the two, whole.
    Install(false);
    // Different letters and lengths make any mix visible: b's 50000 bytes with some of a's at the
    // front would equal neither string.
    const std::string a(40000, 'a');
    const std::string b(50000, 'b');
    // The fixed seed repeats the same delays on each run, though where a kill lands still depends
    // on scheduling.
    std::mt19937 generator(12345u);
    int rounds = 0;
    for (int round = 0; round < 60; ++round)
    {
        pid_t writers[2];
        for (int w = 0; w < 2; ++w)
        {
            writers[w] = fork();
            ASSERT_GE(writers[w], 0);
            if (writers[w] == 0)
            {
                const std::string& mine = w == 0 ? a : b;
                for (int k = 0; k < 200; ++k)
                    files->SafeSave("Saves/shared.sav", mine.data(), mine.size());
                // Ends the child at once, without running the copied fixture's teardown or
                // returning into the test runner.
                _exit(0);
            }
        }
        // Every fourth round runs to the end; the others are cut off.
        if (round % 4 != 0)
        {
            // The first writer dies after 1 to about 21 ms and the second up to 3 ms later, so the
            // survivor may be cut off while dealing with what the first left behind.
            usleep(useconds_t(1000 + generator() % 20000));
            kill(writers[0], SIGKILL);
            usleep(useconds_t(generator() % 3000));
            kill(writers[1], SIGKILL);
        }
        // Both writers must be gone before the file is read, or the check would race with a save
        // still under way.
        for (pid_t writer : writers)
            waitpid(writer, nullptr, 0);
        const std::string got = ReadAll("Saves/shared.sav", kWritableUserDir);
        if (got.empty())
            continue; // killed before either finished a first save
        ++rounds;
        ASSERT_TRUE(got == a || got == b) << "round " << round << ": " << got.size() << " bytes";
    }
    // The file is kept from round to round and round 0 runs uncut, so later rounds start from a
    // whole file. The bound keeps the test from passing on skipped rounds alone.
    EXPECT_GT(rounds, 30);
    // A later save clears the temporaries the killed writers left.
    ASSERT_TRUE(files->SafeSave("Saves/shared.sav", a.data(), a.size()));
    for (const auto& entry : std::filesystem::directory_iterator(user + "/Saves"))
    {
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
        EXPECT_NE(entry.path().extension(), ".lock") << entry.path(); // a killed writer's too
    }
}

TEST_F(FileSystemTest, SavesOfOneFileTakeTurnsWhileTheirLockFileComesAndGoes)
{
    // Each save removes its lock file as it ends; a waiter that got the lock of the removed file must
    // not save beside one that locked the new file.
    Install(false);
    // Counts the saves that are between BeforeBackup and BeforeRemoveBackup, while most keeps the
    // highest count seen. Both are atomic because the hook runs on the writer threads.
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    files->m_safeSaveHook = [&](FileSystem::SaveStep step)
    {
        if (step == FileSystem::SaveStep::BeforeBackup)
        {
            const int now = ++inside;
            int seen = most.load();
            // Raises the maximum without a lock. If another thread changes most first, the failed
            // exchange reloads seen: with now at 2 and a stored 3, the loop ends and the 3 stays.
            while (now > seen && !most.compare_exchange_weak(seen, now))
            {
            }
        }
        else if (step == FileSystem::SaveStep::BeforeRemoveBackup)
            --inside;
        return FileSystem::SaveHookResult::Continue;
    };
    std::vector<std::thread> writers;
    std::atomic<int> failed{0};
    for (int w = 0; w < 4; ++w)
        writers.emplace_back(
            [&, w]
            {
                const std::string mine(1000 + w, char('a' + w));
                for (int k = 0; k < 100; ++k)
                    if (!files->SafeSave("Saves/turns.sav", mine.data(), mine.size()))
                        ++failed;
            });
    for (std::thread& writer : writers)
        writer.join();
    // Cleared only after the joins, since running saves call the hook and it refers to this test's
    // local counters.
    files->m_safeSaveHook = nullptr;
    EXPECT_EQ(failed.load(), 0);
    // Exactly 1 means that the hook did run and that no two of the 400 saves were in the guarded
    // stretch together.
    EXPECT_EQ(most.load(), 1);
    EXPECT_FALSE(Exists(user + "/Saves/turns.sav.lock"));
}
