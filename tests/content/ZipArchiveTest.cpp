/*
 * Writes zip archives into a scratch asset folder, mounts them through the file system and checks
 * lookup, listing and the handling of broken files. Entries are addressed by full path, with the
 * asset folder in front of the name stored in the zip. Archives are picked up when they are
 * mounted, so a test writes its zip first and mounts afterwards. The last test mounts again after
 * each change to the file and reads whatever the damaged index still offers.
 */
#include "content/ZipArchive.h"

#include "content/FileSystemTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace filestest;

namespace
{
class ZipArchiveTest : public GameFolders
{
protected:
    void MountMenus()
    {
        WriteZip(assets + "/assets001.zip", {{"Menus/", "", ZipKind::Folder},
                                             {"Menus/main.mnu", "m"},
                                             {"Menus/OPTIONS.MNU", "o"},
                                             {"Menus/notes.txt", "n"},
                                             {"Menus/Sub/", "", ZipKind::Folder},
                                             {"Menus/Sub/deep.mnu", "d"},
                                             {"Menus/Other/", "", ZipKind::Folder}});
        Install();
        // ASSERT_EQ returns from the function it stands in, so this helper has to return void.
        ASSERT_EQ(files->Archives().size(), 1u);
        archive = files->Archives()[0];
    }

    // Null until MountMenus has run.
    ZipArchive* archive = nullptr;
};

TEST_F(ZipArchiveTest, FindIgnoresCaseButNotSlashes)
{
    MountMenus();
    // Four files and three folders; folders count as entries too.
    EXPECT_EQ(archive->EntryCount(), 7);
    ArchiveEntry* entry = archive->Find(assets + "/menus/MAIN.mnu");
    ASSERT_NE(entry, nullptr);
    // The entry keeps the spelling stored in the zip, not the one used in the search.
    EXPECT_EQ(entry->m_fullPath, assets + "/Menus/main.mnu");
    EXPECT_EQ(entry->m_folder, assets + "/Menus/");
    EXPECT_FALSE(entry->m_isFolder);
    EXPECT_EQ(archive->Find(assets + "/Menus\\main.mnu"), nullptr);
    EXPECT_EQ(archive->Find(assets + "/Menus/missing.mnu"), nullptr);
    ArchiveEntry* folder = archive->Find(assets + "/Menus/Sub/");
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->m_isFolder);
    // For a folder entry, m_folder is the parent folder, not the folder itself.
    EXPECT_EQ(folder->m_folder, assets + "/Menus/");
}

TEST_F(ZipArchiveTest, ListingsStayInTheirFolder)
{
    MountMenus();
    std::vector<std::string> names;
    // The last argument, false, asks for bare names. The extension matches without case, so
    // OPTIONS.MNU is listed, while notes.txt and the deeper Sub/deep.mnu are not.
    archive->ListFiles(assets + "/Menus", "mnu", names, false);
    // Sorting makes the check independent of the listing order; capitals sort before small
    // letters, so OPTIONS.MNU comes first.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"OPTIONS.MNU", "main.mnu"}));

    std::vector<std::string> paths;
    // With true the same kind of listing gives full paths.
    files->ListArchiveFiles(assets + "/Menus/Sub", "MNU", paths, true);
    EXPECT_EQ(paths, std::vector<std::string>{assets + "/Menus/Sub/deep.mnu"});

    std::vector<std::string> folders;
    files->ListArchiveDirectories(assets + "/Menus", folders);
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<std::string>{"Other/", "Sub/"}));

    std::vector<std::string> top;
    // Only the direct child is reported; Menus/Sub/ and Menus/Other/ lie one level too deep.
    archive->ListDirectories(assets, top);
    EXPECT_EQ(top, std::vector<std::string>{"Menus/"});
}

TEST_F(ZipArchiveTest, UnreadableArchivesAreSkipped)
{
    WriteFile(assets + "/assets001.zip", "this is no zip");
    WriteZip(assets + "/assets002.zip", {{"fine.txt", "fine"}});
    testing::internal::CaptureStderr();
    Install();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("assets001.zip"), std::string::npos) << log;
    // The broken archive is named in the log and left out, and the one after it still mounts.
    ASSERT_EQ(files->Archives().size(), 1u);
    EXPECT_EQ(ReadAll("fine.txt", kAssetDir), "fine");
}

// Damaged archives (bytes flipped, cut short) must neither crash nor hang the index or the reads.
TEST_F(ZipArchiveTest, RandomDamageIsSurvived)
{
    std::string big;
    for (int i = 0; i < 3000; ++i)
        big += char('a' + (i * 7) % 26);
    WriteZip(root + "/pristine.zip", {{"Folder/", "", ZipKind::Folder},
                                      {"Folder/a.txt", big},
                                      {"Folder/b.bin", "stored", ZipKind::Stored},
                                      {"c.txt", "small"}});
    std::string pristine = ReadFile(root + "/pristine.zip");
    Install(false);

    // The fixed seed makes the damage the same in each run, so a failing round can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 150; ++round)
    {
        std::string bytes = pristine;
        // Every third round first cuts the file to a length from 0 up to one byte short of the
        // whole.
        if (round % 3 == 0)
            bytes.resize(random() % bytes.size());
        int flips = 1 + int(random() % 8);
        // One to eight bytes are overwritten. An empty file is passed over, as the remainder by
        // its size would divide by zero.
        for (int i = 0; i < flips && !bytes.empty(); ++i)
            bytes[random() % bytes.size()] = char(random());
        WriteFile(assets + "/assets001.zip", bytes);

        testing::internal::CaptureStderr();
        files->UnmountArchives();
        files->MountArchives();
        // Damage may leave no archive mounted or an entry missing, so only names that are still
        // found are read.
        for (ZipArchive* mounted : files->Archives())
            for (const char* name : {"Folder/a.txt", "Folder/b.bin", "c.txt"})
                if (mounted->Find(assets + "/" + name))
                {
                    std::vector<char> out;
                    // The result is ignored, because wrong or missing data is acceptable here;
                    // what counts is that the call returns.
                    files->ReadWholeFile(name, kAssetDir, out);
                }
        testing::internal::GetCapturedStderr();
    }
    // Reads that failed halfway must have closed their handles as well.
    EXPECT_TRUE(files->OpenHandles().empty());
}
} // namespace
