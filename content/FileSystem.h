// The one door through which the program reads and writes files: directories named by selectors,
// asset files read out of the asset archives, user files saved safely, and statistics.
// The platform part (directory set-up and listings) is a subclass in platform/.
#pragma once

#include "core/CriticalSection.h"
#include "core/Strings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class ArchiveEntry;
class ArchiveReader;
class MessageBuffer;
class ZipArchive;

// The directory a relative path is taken from.
using DirectorySelector = int;
enum : DirectorySelector
{
    kAssetDir = 0,             // program folder + "/Assets"; reads come from the archives
    kAssetWritableDir = 1,     // shared writable asset folder; falls back to kAssetDir when empty
    kAssetUserWritableDir = 2, // per-user writable asset folder; falls back to kAssetWritableDir when empty
    kReadonlyUserDir = 3,      // program folder + "/User"
    kWritableUserDir = 4,      // per-user writable folder; also every selector value not listed here
    kCurrentDir = 5,           // the process's working directory
    kEmptyDir = 6,             // always empty: opens through it fail
    kCommonUserDir = 7,        // shared writable user folder (none on Linux: opens through it fail)
    kExpansionAssetDir = 8,    // program folder + "/Expansions/Exp1/Assets"
};

enum FileMode
{
    kFileRead = 0,
    kFileWrite = 1,
    kFileAppend = 2,
};

// One open file: a real file or an entry of an asset archive. Owned by the file system from
// OpenFile until CloseFile.
class FileHandle
{
public:
    FILE* m_file = nullptr;            // the real file, or none
    ArchiveEntry* m_entry = nullptr;   // the archive entry, or none
    ArchiveReader* m_reader = nullptr; // the archive reader this handle reads through
    bool m_privateReader = false;      // the reader is this handle's own and closes with it
    std::string m_path;                // as the caller gave it, for messages

    // Archive reads: uncompressed bytes handed out so far and their running CRC, so that a handle
    // whose shared reader was taken by another entry can reopen its own and carry on.
    int64_t m_entryPosition = 0;
    uint32_t m_entryCrc = 0;
    bool m_entryFailed = false;
};

struct FileSystemStats
{
    // 64-bit: a long session reads more than 2 GB.
    int64_t bytesRead = 0;
    int64_t bytesWritten = 0;
    int64_t openRequests = 0;
    int64_t realFilesOpened = 0;
    int64_t virtualFilesOpened = 0;
};

class FileSystem
{
public:
    static constexpr int kNumberedNameDigits = 4;       // NumberedName tries 0000 to 9999
    static constexpr int kMaxCurrentDirLength = 1023;   // GetCurrentDir's longest result

    FileSystem();
    // Unmounts the archives; handles still open are closed.
    virtual ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // Appends the names of the sub-folders of folder (relative to the selector's directory): the real
    // ones first, then those of the archives. Sorted, each name once, never "." or "..".
    virtual void ListDirectories(const std::string& folder, std::vector<std::string>& out, DirectorySelector selector,
                                 bool unused = false) = 0;
    // Appends the files of folder whose extension is extension (without case): real ones, then those
    // of the archives. recurse descends into sub-folders, keepFolder puts the folder in front of each
    // name, makeRelative removes directory + "/" + folder + "/" from the front of every name in out.
    virtual void ListFiles(const std::string& folder, const std::string& extension, std::vector<std::string>& out,
                           DirectorySelector selector, bool recurse, bool keepFolder, bool makeRelative,
                           bool unused = false) = 0;
    // Does nothing on this platform.
    virtual void SetFileMode(const std::string& path, DirectorySelector selector, int modeBits);
    // Fills the directories of selectors 0-5 and 7.
    virtual void SetupDirectories(const std::string& assetFolderName) = 0;

    // Deletes the current file system, makes this one current (g_fileSystem), sets up its directories
    // and the expansion asset folder.
    static void Install(FileSystem* fileSystem, const std::string& assetFolderName);

    // The selector's directory after the fall-backs; empty for a selector with no directory.
    const std::string& GetDirectory(DirectorySelector selector) const;
    // The selector's own string, without fall-back.
    const std::string& GetOwnDirectory(DirectorySelector selector) const;
    void SetDirectory(DirectorySelector selector, const std::string& directory);
    // Directory + "/" + relative path; empty when the selector has no directory.
    std::string MakeFullPath(const std::string& relativePath, DirectorySelector selector) const;

    // Opens a file; none when it is found nowhere (nothing is logged). Asset reads (mode read,
    // selector 0) come from the archives only, except movies ("ogv"), built textures ("rtx", "ctx")
    // and tags ("tag"), which the writable asset folders answer before the archives.
    // A caller that keeps an archive file open while it opens others asks for a private reader.
    FileHandle* OpenFile(const std::string& path, int mode, bool text, DirectorySelector selector,
                         bool privateReader = false);
    // True when the close succeeded; false for no handle or a failed close of a real file.
    bool CloseFile(FileHandle* handle);
    // Reads up to byteCount bytes and returns how many were read: fewer only at the end of the file;
    // -1, logged with the file's path, when the data cannot be read (an I/O error, archive data that
    // does not inflate or ends early, a bad checksum). A failed archive handle stays failed.
    int Read(FileHandle* handle, int byteCount, void* destination);
    // A real file's length (the read position is kept), an entry's uncompressed size, 0 for neither.
    int64_t FileSize(FileHandle* handle);
    // False when not every byte was written; never writes to an archive handle.
    bool WriteString(FileHandle* handle, const std::string& text);
    bool WriteBuffer(FileHandle* handle, const void* data, size_t size);
    bool WriteBuffer(FileHandle* handle, const std::vector<char>& bytes);
    // Appends the file's whole content to the buffer; false when it could not all be read.
    bool ReadIntoBuffer(FileHandle* handle, MessageBuffer& buffer);

    // The file's size; out holds its bytes (empty when missing, empty or unreadable). Reads of the
    // writable user folder fall back to the ".bak" left by an interrupted save.
    int ReadWholeFile(const std::string& path, DirectorySelector selector, std::vector<char>& out);
    // Reads a file of the writable user folder into the buffer (or its ".bak", as above).
    bool ReadUserFile(const std::string& path, MessageBuffer& buffer);

    // Saves a file of the writable user folder through a temporary of its own beside it (path +
    // ".XXXXXX.tmp"), holding a lock on path + ".lock" so that two copies of the game saving one file
    // take turns; the old file is kept as ".bak" until the new one is in place. False, with the old
    // file intact, on any failure. Another writable selector (the user-writable asset folder) saves
    // there the same way.
    bool SafeSave(const std::string& path, const void* data, size_t size,
                  DirectorySelector selector = kWritableUserDir);
    bool SafeSave(const std::string& path, const std::vector<char>& bytes,
                  DirectorySelector selector = kWritableUserDir);

    // Only selector 4, selectors 1 and 2 (their own strings) and selector 0 with allowAssetDir.
    bool RemoveFile(const std::string& path, DirectorySelector selector, bool allowAssetDir = false);
    bool RenameFile(const std::string& oldPath, DirectorySelector selector, const std::string& newPath,
                    bool allowAssetDir = false);
    bool FileExists(DirectorySelector selector, const std::string& path);
    // All zero when unknown.
    FileTime GetFileTime(const std::string& path, DirectorySelector selector);
    bool IsFileNewer(const std::string& pathA, const std::string& pathB, DirectorySelector selector);
    // Whether target must be built from source: source exists and target is missing or older (to the
    // second). Under the asset directory the writable asset folders answer first.
    bool IsSourceNewer(const std::string& source, const std::string& target, DirectorySelector selector);
    // base + four digits + "." + extension: the first that does not exist in selector 4.
    std::string NumberedName(const std::string& base, const std::string& extension);

    // Archives.
    void MountArchives();
    bool MountArchive(const std::string& path, ZipArchive* archive);
    ArchiveEntry* FindArchiveEntry(const std::string& fullPath);
    void ListArchiveFiles(const std::string& folder, const std::string& extension, std::vector<std::string>& out,
                          bool keepPath);
    void ListArchiveDirectories(const std::string& folder, std::vector<std::string>& out);
    void UnmountArchives();
    const std::vector<ZipArchive*>& Archives() const { return m_archives; }

    // True while the calling thread holds the file system's lock: nothing that takes another lock
    // (a language reload, a log line) may start then.
    bool HoldsLock() const { return m_lock && m_lock->HeldByThisThread(); }

    void PrintStats();
    void PrintDirectories();
    const FileSystemStats& Stats() const { return m_stats; }
    const std::vector<FileHandle*>& OpenHandles() const { return m_openFiles; }

    // Folder + "/" in front of path unless it is already there (without case); backslashes to slashes.
    static std::string MakeAssetPath(const std::string& folder, const std::string& path);
    // The same into out (not path itself), whose storage is kept.
    static void MakeAssetPath(const std::string& folder, const std::string& path, std::string& out);

    const std::string& Separator() const { return m_separator; }

    // Test seam: called before the later steps of SafeSave. Continue goes on, Fail makes the step fail
    // (and cleans up as a real failure does), Abandon stops at once as a killed process would.
    enum class SaveStep
    {
        BeforeBackup,       // ".tmp" is written and synced
        BeforeReplace,      // the old file is kept as ".bak"
        BeforeFolderSync,   // ".tmp" has replaced the file
        BeforeRemoveBackup, // the folder is synced
    };
    enum class SaveHookResult
    {
        Continue,
        Fail,
        Abandon,
    };
    std::function<SaveHookResult(SaveStep)> m_safeSaveHook;

protected:
    // Finds the real file for a path below an asset directory when its letter case differs from
    // the disk's; returns the relative path to open (the given one when nothing better is found).
    virtual std::string ResolveAssetCase(const std::string& directory, const std::string& relativePath);

    std::string m_baseDir;               // the program's folder, holding the asset folder
    std::string m_currentDir;            // selector 5
    std::string m_assetDir;              // selector 0
    std::string m_assetWritableDir;      // selector 1
    std::string m_assetUserWritableDir;  // selector 2
    std::string m_readonlyUserDir;       // selector 3
    std::string m_writableUserDir;       // selector 4
    std::string m_commonUserDir;         // selector 7
    std::string m_emptyDir;              // selector 6
    std::string m_expansionAssetDir;     // selector 8
    std::string m_separator = "/";

private:
    FileHandle* OpenRealFile(const std::string& path, const std::string& modeText, int mode,
                             DirectorySelector selector, bool assetRead);
    // The user-writable asset folder, then the shared one; none when neither has the file.
    FileHandle* OpenWritableAssetFile(const std::string& relative, const std::string& modeText, int mode);
    FileHandle* OpenArchiveFile(const std::string& path, const std::string& fullPath, bool privateReader);
    int ReadArchive(FileHandle* handle, int byteCount, void* destination);
    bool ReopenEntry(FileHandle* handle);
    FileHandle* OpenUserFileOrBackup(const std::string& path);
    SaveHookResult SaveHook(SaveStep step);

    FileSystemStats m_stats;
    std::vector<FileHandle*> m_openFiles; // in order of opening
    std::vector<ZipArchive*> m_archives;  // mount order, which is search order
    CriticalSection* m_lock = nullptr;
};

extern FileSystem* g_fileSystem;

// Path functions on 8-bit strings; separators are "/".
std::string GetCurrentDir();
// True only when this call created the directory.
bool MakeDirectories(const std::string& path, bool recursive);
// Removes trailing slashes, then the last "/" and what follows; false when there is no "/".
bool ParentDirectory(std::string& path);
// Backslashes to slashes, cut before the last "/"; empty when there is no "/".
std::string DirectoryOf(const std::string& path);
// Backslashes to slashes, then removes everything up to and including the last "/".
void StripDirectory(std::string& path);
std::string StripDirectoryCopy(const std::string& path);
void EnsureTrailingSlash(std::string& text);
// Removes folder (with a "/" added) from the front of path, without case; both get slashes turned.
void RemovePathPrefix(std::string& path, const std::string& folder);
// A file name made from outside text (a character name): folder + "/" + name without any of
// . \ / ? * < > : " | $ + "." + extension, so it can neither leave the folder nor hold a text key.
std::string MakeSafeFileName(const std::string& folder, const std::string& name, const std::string& extension);

template <class List, class Value>
bool ListRemoveFirst(List& list, const Value& value)
{
    auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}
