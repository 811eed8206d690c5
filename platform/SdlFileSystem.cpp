/*
 * Maps directory selectors to real folders on a POSIX system and lists their contents together
 * with those of archives. SetupDirectories has to run first: it fills the folders that the
 * listings look up, and a selector whose folder is empty lists nothing. Both listings read the
 * disk first and append archive names after it; for asset selectors ResolveAssetCase first fits
 * the folder's spelling to the disk, where names may be case-sensitive. Recursion in ListFiles
 * takes its subfolders from ListDirectories.
 */
#include "platform/SdlFileSystem.h"

#include "content/Database.h"
#include "core/LogSystem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
enum class EntryKind
{
    File,
    Folder,
};

// The names of one kind in a folder, sorted; "." and ".." never.
std::vector<std::string> ReadFolder(const std::string& folder, EntryKind kind)
{
    // A folder that cannot be opened gives an empty list, the same as an empty one.
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (dirent* item = readdir(dir))
    {
        if (!strcmp(item->d_name, ".") || !strcmp(item->d_name, ".."))
            continue;
        struct stat st;
        // stat follows symbolic links, so a linked folder counts as a folder; a dangling link
        // fails and is left out.
        if (stat((folder + "/" + item->d_name).c_str(), &st) != 0)
            continue;
        bool wanted = kind == EntryKind::Folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
        if (wanted)
            names.push_back(item->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool ExtensionMatches(const std::string& name, const std::string& extension)
{
    if (extension.empty() || extension == "*")
        return true;
    // What follows the last dot is compared, and the extension is given without a dot: "a.b.tga"
    // matches "TGA" but not "b.tga".
    size_t dot = name.rfind('.');
    return dot != std::string::npos && CompareNoCase(name.substr(dot + 1), extension) == 0;
}

// Adds a slash where the folder lacks one. An empty name therefore gives the folder with a
// trailing slash, which ListFiles uses for its prefix.
std::string JoinFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool IsAssetSelector(DirectorySelector selector)
{
    return selector == kAssetDir || selector == kAssetWritableDir || selector == kAssetUserWritableDir ||
           selector == kExpansionAssetDir;
}
} // namespace

SdlFileSystem::SdlFileSystem(const std::string& baseFolder, const std::string& dataFolder)
    : m_baseOverride(baseFolder), m_dataOverride(dataFolder)
{
}

std::string SdlFileSystem::ProgramFolder()
{
    char buffer[4096];
    // readlink writes no terminator, so one byte is kept back for it.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return "";
    buffer[n] = '\0';
    return DirectoryOf(buffer);
}

std::string SdlFileSystem::UserDataFolder()
{
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules say.
    const char* xdg = getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share";
    return "";
}

void SdlFileSystem::SetupDirectories(const std::string& assetFolderName)
{
    SetDirectory(kCurrentDir, GetCurrentDir());

    // The program's folder when it holds the assets (an installed game), else the working folder
    // (a program started from its build tree).
    std::string base = m_baseOverride;
    if (base.empty())
    {
        std::string program = ProgramFolder();
        struct stat st;
        bool holdsAssets = !program.empty() && stat((program + "/" + assetFolderName).c_str(), &st) == 0 &&
                           S_ISDIR(st.st_mode);
        base = holdsAssets ? program : m_currentDir;
    }
    m_baseDir = base;
    ReplaceChar(m_baseDir, '\\', '/');
    // A lone "/" is kept, as trimming it would leave an empty path.
    while (m_baseDir.size() > 1 && m_baseDir.back() == '/')
        m_baseDir.pop_back();
    SetDirectory(kAssetDir, m_baseDir + "/" + assetFolderName);
    SetDirectory(kReadonlyUserDir, m_baseDir + "/User");

    std::string data = m_dataOverride.empty() ? UserDataFolder() : m_dataOverride;
    while (data.size() > 1 && data.back() == '/')
        data.pop_back();
    if (data.empty())
        PrintError("No user folder: neither XDG_DATA_HOME nor HOME is set; nothing can be saved\n");
    else
    {
        // Assets below the product folder is named here but not created; User is created.
        std::string product = data + "/" + kProductFolder;
        MakeDirectories(product, true);
        MakeDirectories(product + "/User", false);
        SetDirectory(kAssetUserWritableDir, product + "/Assets");
        SetDirectory(kWritableUserDir, product + "/User");
    }
    // No shared writable folders here.
    SetDirectory(kAssetWritableDir, "");
    SetDirectory(kCommonUserDir, "");
}

// Walks the path one component at a time and replaces each that is not on disk as spelled with an
// entry that differs only in case: "textures/UI" becomes "Textures/Ui" if those are the names.
// When a component has no match, the whole path is returned as it came, without the parts already
// corrected.
std::string SdlFileSystem::ResolveAssetCase(const std::string& directory, const std::string& relativePath)
{
    std::string resolved;
    std::string current = directory;
    size_t from = 0;
    while (from <= relativePath.size())
    {
        size_t slash = relativePath.find('/', from);
        std::string part = relativePath.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        // With no further slash, from moves past the end and the loop stops; a trailing slash
        // instead gives one last empty part, so "a/" stays "a/".
        from = slash == std::string::npos ? relativePath.size() + 1 : slash + 1;
        if (part.empty() || part == "." || part == "..")
        {
            resolved = JoinFolder(resolved, part);
            current += "/" + part;
            continue;
        }
        struct stat st;
        std::string actual = part;
        // An exact name wins without a folder scan, even beside others that differ in case.
        if (lstat((current + "/" + part).c_str(), &st) != 0)
        {
            actual.clear();
            DIR* dir = opendir(current.c_str());
            if (!dir)
                return relativePath;
            // The first match in byte order, so the choice does not depend on the disk.
            while (dirent* item = readdir(dir))
                if (strcasecmp(item->d_name, part.c_str()) == 0 && (actual.empty() || actual > item->d_name))
                    actual = item->d_name;
            closedir(dir);
            if (actual.empty())
                return relativePath;
        }
        resolved = resolved.empty() ? actual : resolved + "/" + actual;
        current += "/" + actual;
    }
    return resolved;
}

void SdlFileSystem::ListDirectories(const std::string& folder, std::vector<std::string>& out,
                                    DirectorySelector selector, bool)
{
    const std::string& directory = GetDirectory(selector);
    if (directory.empty())
        return;
    std::string real = folder;
    if (IsAssetSelector(selector) && !real.empty())
        real = ResolveAssetCase(directory, real);
    for (const std::string& name : ReadFolder(JoinFolder(directory + "/", real), EntryKind::Folder))
        AddUniqueString(out, name);

    std::vector<std::string> archived;
    ListArchiveDirectories(directory + "/" + folder, archived);
    // Without its trailing slash an archive folder equals the same folder from disk, and
    // AddUniqueString can drop it.
    for (std::string& name : archived)
        while (!name.empty() && name.back() == '/')
            name.pop_back();
    std::sort(archived.begin(), archived.end());
    for (const std::string& name : archived)
        if (!name.empty())
            AddUniqueString(out, name);
}

void SdlFileSystem::ListFiles(const std::string& folder, const std::string& extension, std::vector<std::string>& out,
                              DirectorySelector selector, bool recurse, bool keepFolder, bool makeRelative, bool)
{
    const std::string& directory = GetDirectory(selector);
    if (directory.empty())
        return;
    // With keepFolder, "a.tga" in "Textures" is listed as "Textures/a.tga"; without it, files of
    // subfolders also come out as bare names.
    std::string prefix = keepFolder && !folder.empty() ? JoinFolder(folder, "") : "";
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';

    std::string real = folder;
    if (IsAssetSelector(selector) && !real.empty())
        real = ResolveAssetCase(directory, real);
    for (const std::string& name : ReadFolder(JoinFolder(directory + "/", real), EntryKind::File))
        if (ExtensionMatches(name, extension))
            out.push_back(prefix + name);

    std::vector<std::string> archived;
    ListArchiveFiles(directory + "/" + folder, extension, archived, false);
    std::sort(archived.begin(), archived.end());
    for (const std::string& name : archived)
        out.push_back(prefix + name);

    if (recurse)
    {
        std::vector<std::string> folders;
        ListDirectories(folder, folders, selector);
        // The inner calls leave makeRelative off, so prefixes are cut once, by the outermost call,
        // when the list is complete.
        for (const std::string& sub : folders)
            ListFiles(JoinFolder(folder, sub), extension, out, selector, true, keepFolder, false);
    }

    if (makeRelative)
    {
        std::string searched = JoinFolder(directory + "/", folder);
        for (std::string& name : out)
        {
            // A name that lacks the full searched path may still begin with the folder alone, as
            // keepFolder produces it. The loop runs over all of out, so entries the caller already
            // had in it are treated as well.
            std::string before = name;
            RemovePathPrefix(name, searched);
            if (name == before && !folder.empty())
                RemovePathPrefix(name, folder);
        }
    }
}
