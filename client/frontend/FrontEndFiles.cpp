/*
 * Finds, tests and removes files in the writable user folder without regard to letter case, and
 * wraps the user var system so that callers need no null checks.
 */
#include "client/frontend/FrontEndFiles.h"

#include "content/FileSystem.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"

#include <vector>

namespace front_end_files
{
std::string SafeNamePart(const std::string& name)
{
    // "x/" + part + "." around the kept characters.
    const std::string path = MakeSafeFileName("x", name, "");
    // Three characters surround the part: "Bob" gives "x/Bob.", and 6 - 3 leaves "Bob". If nothing
    // was kept, "x/." yields an empty string.
    return path.substr(2, path.size() - 3);
}

std::string FindUserFileNoCase(const std::string& relativePath)
{
    if (!g_fileSystem)
        return std::string();
    if (g_fileSystem->FileExists(kWritableUserDir, relativePath))
        return relativePath;
    const std::string folder = DirectoryOf(relativePath);
    const std::string file = StripDirectoryCopy(relativePath);
    const std::size_t dot = file.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : file.substr(dot + 1);
    std::vector<std::string> files;
    g_fileSystem->ListFiles(folder, extension, files, kWritableUserDir, false, false, true);
    // The result carries the file name as it is spelled on disk, so it can be passed on to
    // RemoveFile. The folder part is used as given.
    for (const std::string& found : files)
        if (EqualsNoCase(StripDirectoryCopy(found), file))
            return folder.empty() ? StripDirectoryCopy(found) : folder + "/" + StripDirectoryCopy(found);
    return std::string();
}

bool UserFileExistsNoCase(const std::string& relativePath)
{
    return !FindUserFileNoCase(relativePath).empty();
}

void RemoveUserFileNoCase(const std::string& relativePath)
{
    const std::string found = FindUserFileNoCase(relativePath);
    // A non-empty result implies a file system, so the pointer needs no check here.
    if (!found.empty())
        g_fileSystem->RemoveFile(found, kWritableUserDir);
}

std::string Var(const std::string& name)
{
    return g_userVarSystem ? g_userVarSystem->GetString(name) : std::string();
}

void SetVar(const std::string& name, const std::string& value)
{
    if (!g_userVarSystem)
        return;
    if (UserVar* var = g_userVarSystem->FindOrCreate(name, ""))
        var->SetString(value);
}
} // namespace front_end_files
