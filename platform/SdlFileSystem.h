// The desktop file system on POSIX: the program's folder holds "Assets" and "User"; the per-user
// folder is $XDG_DATA_HOME (default ~/.local/share) + "/Lifestone". Linux has no shared writable
// folder, so the shared selectors stay empty and fall back (or fail) as FileSystem::GetDirectory says.
#pragma once

#include "content/FileSystem.h"

class SdlFileSystem : public FileSystem
{
public:
    static constexpr const char* kProductFolder = "Lifestone";

    // baseFolder replaces the program's folder (tests); dataFolder replaces $XDG_DATA_HOME.
    explicit SdlFileSystem(const std::string& baseFolder = "", const std::string& dataFolder = "");

    // Names without a trailing "/", sorted, each once.
    void ListDirectories(const std::string& folder, std::vector<std::string>& out, DirectorySelector selector,
                         bool unused = false) override;
    // The real files sorted, then the archive files sorted; duplicates stay.
    void ListFiles(const std::string& folder, const std::string& extension, std::vector<std::string>& out,
                   DirectorySelector selector, bool recurse, bool keepFolder, bool makeRelative,
                   bool unused = false) override;
    void SetupDirectories(const std::string& assetFolderName) override;

    // The folder of the running program; empty when it cannot be found.
    static std::string ProgramFolder();
    // $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; empty without either.
    static std::string UserDataFolder();

protected:
    std::string ResolveAssetCase(const std::string& directory, const std::string& relativePath) override;

private:
    std::string m_baseOverride;
    std::string m_dataOverride;
};
