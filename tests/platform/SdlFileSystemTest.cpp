/*
 * Checks where SdlFileSystem places its folders and how it lists folders and files found on disk
 * and inside zip archives. The folder tests build the object directly and call SetupDirectories()
 * before asking for paths. The listing tests first write real files and zips into the fixture's
 * folders, then call Install() and query through the shared files pointer. Environment variables
 * changed on the way are put back by ScopedEnv, so the cases don't affect one another.
 */
#include "platform/SdlFileSystem.h"

#include "content/FileSystemTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace filestest;

namespace
{
// Sets an environment variable for one scope.
class ScopedEnv
{
public:
    // A null value removes the variable for the scope instead of setting it empty. Only the name's
    // pointer is kept, so it must outlive the object; string literals do.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before setenv() or unsetenv() runs, because either may
        // invalidate the pointer that getenv() returned.
        const char* old = getenv(name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        // A variable that was absent before is removed again, not left behind as an empty string.
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

class SdlFileSystemTest : public GameFolders
{
};

TEST_F(SdlFileSystemTest, UserFolderFollowsTheDataHome)
{
    struct Case
    {
        // "XDG" is a marker that the loop replaces with root + "/xdg", other text is used as it
        // stands, and null leaves the variable unset.
        const char* xdg;
        std::string expected;
    };
    const Case cases[] = {
        {"XDG", root + "/xdg/Lifestone/User"},
        {"relative/ignored", root + "/home/.local/share/Lifestone/User"},
        {nullptr, root + "/home/.local/share/Lifestone/User"},
    };
    ScopedEnv home("HOME", (root + "/home").c_str());
    for (const Case& c : cases)
    {
        std::string xdg = c.xdg && std::string(c.xdg) == "XDG" ? root + "/xdg" : c.xdg ? c.xdg : "";
        // The variable has to be in place before SetupDirectories() runs, so env is declared ahead
        // of system.
        ScopedEnv env("XDG_DATA_HOME", c.xdg ? xdg.c_str() : nullptr);
        SdlFileSystem system(game);
        system.SetupDirectories("Assets");
        EXPECT_EQ(system.GetDirectory(kWritableUserDir), c.expected) << (c.xdg ? c.xdg : "unset");
        EXPECT_TRUE(Exists(c.expected)) << "created";
        std::string product = DirectoryOf(c.expected);
        EXPECT_EQ(system.GetDirectory(kAssetUserWritableDir), product + "/Assets");
        EXPECT_EQ(system.GetOwnDirectory(kAssetWritableDir), "");
        EXPECT_EQ(system.GetOwnDirectory(kCommonUserDir), "");
    }
}

TEST_F(SdlFileSystemTest, BaseFolderHoldsTheAssets)
{
    // The test program's folder holds no Assets/, so the working folder is the base.
    SdlFileSystem system("", data);
    system.SetupDirectories("Assets");
    EXPECT_EQ(system.GetDirectory(kAssetDir), GetCurrentDir() + "/Assets");
    EXPECT_EQ(system.GetDirectory(kReadonlyUserDir), GetCurrentDir() + "/User");
}

TEST_F(SdlFileSystemTest, DirectoryListingsAreSortedAndUnique)
{
    // A and a are two folders here, which needs a case-sensitive file system.
    for (const char* folder : {"Loc/b", "Loc/A", "Loc/a"})
        std::filesystem::create_directories(assets + "/" + folder);
    WriteFile(assets + "/Loc/file.txt", "x");
    // Loc/b is on disk as well as in the archive but may appear once only.
    WriteZip(assets + "/assets001.zip", {{"Loc/", "", ZipKind::Folder},
                                         {"Loc/English/", "", ZipKind::Folder},
                                         {"Loc/b/", "", ZipKind::Folder},
                                         {"Loc/Czech/", "", ZipKind::Folder}});
    Install();
    std::vector<std::string> folders;
    files->ListDirectories("Loc", folders, kAssetDir);
    // Plain byte order over the whole list would put Czech and English before a. The file file.txt
    // is not a folder and stays out.
    EXPECT_EQ(folders, (std::vector<std::string>{"A", "a", "b", "Czech", "English"}));

    std::vector<std::string> none;
    files->ListDirectories("Missing", none, kAssetDir);
    files->ListDirectories("", none, kEmptyDir);
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(Exists(assets + "/Missing")); // listing never creates folders
}

TEST_F(SdlFileSystemTest, FileListingsMergeDiskAndArchives)
{
    WriteFile(user + "/Textures/Cursors/zeta.TGA", "x");
    WriteFile(user + "/Textures/readme.txt", "x");
    WriteFile(user + "/Textures/b.tga", "x");
    Install(false);

    struct Case
    {
        bool recurse, keepFolder, makeRelative;
        std::vector<std::string> expected;
    };
    // The extension matches in either case, so "tga" finds zeta.TGA. With keepFolder the name
    // starts at Textures/, makeRelative then drops that prefix, and without keepFolder only the
    // bare file name remains.
    const Case cases[] = {
        {false, false, false, {"b.tga"}},
        {true, true, false, {"Textures/b.tga", "Textures/Cursors/zeta.TGA"}},
        {true, true, true, {"b.tga", "Cursors/zeta.TGA"}},
        {true, false, false, {"b.tga", "zeta.TGA"}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> names;
        files->ListFiles("Textures", "tga", names, kWritableUserDir, c.recurse, c.keepFolder, c.makeRelative);
        EXPECT_EQ(names, c.expected) << c.recurse << c.keepFolder << c.makeRelative;
    }
}

TEST_F(SdlFileSystemTest, ArchiveFilesAreListedAfterRealOnes)
{
    WriteFile(assets + "/Textures/loose.tga", "x");
    WriteZip(assets + "/assets001.zip", {{"Textures/", "", ZipKind::Folder},
                                         {"Textures/z.tga", "x"},
                                         {"Textures/a.tga", "x"},
                                         {"Textures/Cursors/", "", ZipKind::Folder},
                                         {"Textures/Cursors/normalCursor.tga", "x"},
                                         {"Textures/Cursors/normal.txt", "x"}});
    Install();
    std::vector<std::string> names;
    files->ListFiles("Textures", "tga", names, kAssetDir, true, true, false);
    // The loose file comes first although a.tga sorts before it. The archive's own names are
    // sorted, whatever their order in the zip, and the subfolder's files follow.
    EXPECT_EQ(names, (std::vector<std::string>{"Textures/loose.tga", "Textures/a.tga", "Textures/z.tga",
                                               "Textures/Cursors/normalCursor.tga"}));
    std::vector<std::string> zips;
    files->ListFiles("", "ZIP", zips, kAssetDir, false, false, false);
    EXPECT_EQ(zips, std::vector<std::string>{"assets001.zip"});
}
} // namespace
