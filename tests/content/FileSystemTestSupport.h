// Scratch folders laid out as an installed game, zips written with minizip's own writer, and a
// platform double whose fatal error throws, for the file system and database tests.
#pragma once

#include "content/FileSystem.h"
#include "support/StubPlatform.h"
#include "core/DebugSystem.h"
#include "core/PlatformSystem.h"
#include "platform/SdlFileSystem.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace filestest
{
enum class ZipKind
{
    Deflated,
    Stored,
    Folder,  // name ends with "/"
    BadCrc,  // stored, with a checksum that does not match
    Corrupt, // claims deflate, holds bytes that do not inflate
};

struct ZipItem
{
    std::string name;
    std::string data;
    ZipKind kind = ZipKind::Deflated;
};

// Every entry is dated 2021-03-04 05:06:08 (zip times have two-second steps).
inline void WriteZip(const std::string& path, const std::vector<ZipItem>& items)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr) << path;
    for (const ZipItem& item : items)
    {
        zip_fileinfo info{};
        info.tmz_date = {8, 6, 5, 4, 2, 2021};
        bool raw = item.kind == ZipKind::BadCrc || item.kind == ZipKind::Corrupt;
        int method = item.kind == ZipKind::Deflated || item.kind == ZipKind::Corrupt ? Z_DEFLATED : 0;
        ASSERT_EQ(zipOpenNewFileInZip2_64(zip, item.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                          method ? Z_DEFAULT_COMPRESSION : 0, raw ? 1 : 0, 0),
                  ZIP_OK);
        std::string bytes = item.kind == ZipKind::Corrupt ? std::string(64, '\xFF') : item.data;
        int written = bytes.empty() ? ZIP_OK : zipWriteInFileInZip(zip, bytes.data(), unsigned(bytes.size()));
        ASSERT_EQ(written, ZIP_OK);
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(item.data.data()), uInt(item.data.size()));
        int closed = raw ? zipCloseFileInZipRaw64(zip, item.data.size(), crc ^ 0x5A5A5A5Au) : zipCloseFileInZip(zip);
        ASSERT_EQ(closed, ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Packs a folder the way the build packs Assets/: sorted, with an entry for every folder.
inline void ZipFolder(const std::string& folder, const std::string& zipPath)
{
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
    {
        std::string name = std::filesystem::relative(item.path(), folder).generic_string();
        names.push_back(item.is_directory() ? name + "/" : name);
    }
    std::sort(names.begin(), names.end());
    std::vector<ZipItem> items;
    for (const std::string& name : names)
    {
        if (name.back() == '/')
            items.push_back({name, "", ZipKind::Folder});
        else
        {
            std::ifstream in(folder + "/" + name, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            items.push_back({name, bytes.str(), ZipKind::Deflated});
        }
    }
    WriteZip(zipPath, items);
}

inline int CountOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Fatal errors throw so a test can check their text.
using ThrowingPlatform = StubPlatform;

// <root>/game is the program's folder (Assets/, User/), <root>/data stands for $XDG_DATA_HOME.
// The file system is installed in g_fileSystem for the fixture's life; log lines go to stderr.
class GameFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lifestone-files-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(mkdtemp(buffer.data()), nullptr);
        root = buffer.data();
        game = root + "/game";
        assets = game + "/Assets";
        data = root + "/data";
        user = data + "/Lifestone/User";
        std::filesystem::create_directories(assets);
        std::filesystem::create_directories(game + "/User");
        savedDebug = g_debugSystem;
        savedFiles = g_fileSystem;
        savedPlatform = g_platformSystem;
        g_debugSystem = nullptr;
        g_fileSystem = nullptr;
        g_platformSystem = &platform;
    }

    void TearDown() override
    {
        if (g_fileSystem == files)
            g_fileSystem = nullptr;
        delete files;
        files = nullptr;
        g_fileSystem = savedFiles;
        g_debugSystem = savedDebug;
        g_platformSystem = savedPlatform;
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // Installs the file system over the folders and mounts the archives found in Assets/.
    void Install(bool mount = true)
    {
        files = new SdlFileSystem(game, data);
        FileSystem::Install(files, "Assets");
        if (mount)
            files->MountArchives();
    }

    std::string ReadAll(const std::string& path, DirectorySelector selector)
    {
        std::vector<char> bytes;
        files->ReadWholeFile(path, selector, bytes);
        return std::string(bytes.begin(), bytes.end());
    }

    std::string root, game, assets, data, user;
    SdlFileSystem* files = nullptr;
    ThrowingPlatform platform;

private:
    DebugSystem* savedDebug = nullptr;
    FileSystem* savedFiles = nullptr;
    PlatformSystem* savedPlatform = nullptr;
};
} // namespace filestest
