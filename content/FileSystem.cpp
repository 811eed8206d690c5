/*
 * Opens, reads, writes and replaces the game's files, which lie in folders chosen by a selector or
 * packed in zip archives. OpenFile decides between loose file and archive and lists the handle in
 * m_openFiles; Read and CloseFile then go by what the handle holds, a FILE or an archive reader.
 * m_lock covers opening, reading, closing and mounting. SafeSave works apart from it, with a lock
 * file, a temporary and a backup that the readers of user files fall back on. Folders must be set
 * before archives are mounted, because entries are looked up by full path.
 */
#include "content/FileSystem.h"

#include "content/DefaultContentServices.h"
#include "content/Localization.h"
#include "content/ZipArchive.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

FileSystem* g_fileSystem = nullptr;

namespace
{
// The file system's lock with the thread's log lines held until it is left. The resource loader
// logs while it reads; were it to log under this lock, it could wait for the debug lock while the
// main thread, printing under that one, waits for a file.
class FileLock
{
public:
    // The same thread takes this lock again while it holds it, as when ReadWholeFile calls
    // OpenFile, Read and CloseFile, so the section has to be re-entrant.
    explicit FileLock(CriticalSection* section) : m_lock(section) {}

private:
    DeferredLogScope m_defer; // made first, ended last: the lines print after the lock is left
    CriticalSectionLock m_lock;
};

const char* const kArchiveNames[] = {"assets001.zip", "assets002.zip"};
const char* const kExpansionAssets = "Expansions/Exp1/Assets";

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PathExists(const std::string& path)
{
    struct stat st;
    // lstat looks at the name itself: even a link that points nowhere is something SafeSave has to
    // keep a backup of.
    return lstat(path.c_str(), &st) == 0;
}

// A rename is a change to the folder, so it is sure to outlast a crash only once the folder itself
// is synced, not just the file.
bool SyncFolder(const std::string& folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

// How long a save waits for another copy of the game saving the same file: a save takes
// milliseconds, so this only gives up on a copy that hangs while it holds the lock.
constexpr int kSaveLockWaitMilliseconds = 10000;

// An exclusive lock on path + ".lock" for one save; the lock goes with the process, so a killed
// writer never leaves it held. The file is removed while the lock is still held, as the save ends, so
// none is left beside the saved file (a killed writer's is removed by the next save). A waiter that
// then takes the lock holds it on a file no longer at the path, which guards nothing: it sees that
// and locks the file that is there now.
class SaveLock
{
public:
    // Tries until the lock is held on the file that is at the path, or gives up with m_fd at -1.
    // waited adds up the sleeps in milliseconds: at 5 a try, about 2000 tries reach the limit of
    // 10000.
    explicit SaveLock(const std::string& lockPath) : m_path(lockPath)
    {
        int waited = 0;
        for (;;)
        {
            m_fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            if (m_fd < 0)
                return;
            // flock is asked without blocking, since a blocking call could not end at the time
            // limit.
            while (flock(m_fd, LOCK_EX | LOCK_NB) != 0)
            {
                if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= kSaveLockWaitMilliseconds)
                {
                    Drop();
                    return;
                }
                usleep(5000);
                waited += 5;
            }
            if (StillAtPath())
                return;
            Drop();
            if (waited >= kSaveLockWaitMilliseconds)
                return;
            usleep(1000); // counted, so that a path that never settles still ends the wait
            waited += 1;
        }
    }
    ~SaveLock()
    {
        if (m_fd < 0)
            return;
        // Unlinked first, closed second: after the close another save could own the file at this
        // path, and the unlink would take its lock file away.
        unlink(m_path.c_str());
        close(m_fd);
    }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    bool StillAtPath() const
    {
        struct stat held{};
        struct stat named{};
        // Save 1 holds the lock and save 2 waits on the same file. Save 1 unlinks it and ends,
        // save 2 gets the lock, but stat now finds nothing, or a new file made by save 3 with
        // another inode. Device and inode are compared together since inode numbers repeat between
        // devices.
        return fstat(m_fd, &held) == 0 && stat(m_path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
               held.st_ino == named.st_ino;
    }
    void Drop()
    {
        // close may overwrite errno, which SafeSave still reports.
        const int saved = errno;
        close(m_fd);
        m_fd = -1;
        errno = saved;
    }

    std::string m_path;
    int m_fd = -1;
};

// Temporary files of earlier saves of fullPath (name + "." + six characters + ".tmp") that a killed
// writer left; called with the save's lock held, so none of them belongs to a live save.
void RemoveStaleTemporaries(const std::string& fullPath)
{
    std::string folder = DirectoryOf(fullPath);
    std::string prefix = StripDirectoryCopy(fullPath) + ".";
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    while (dirent* entry = readdir(dir))
    {
        std::string name = entry->d_name;
        // Six characters and ".tmp" make 10: for "save.dat" the prefix is "save.dat." with 9
        // characters, and "save.dat.a1B2c3.tmp" has 19. The ".bak" and ".lock" files beside it
        // fail the test on length.
        if (name.size() == prefix.size() + 10 && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - 4, 4, ".tmp") == 0)
            remove((folder + "/" + name).c_str());
    }
    closedir(dir);
}

// Copies a file and flushes the copy to disk: the backup where a hard link cannot be made.
bool CopyFileSynced(const std::string& from, const std::string& to)
{
    FILE* in = fopen(from.c_str(), "rb");
    if (!in)
        return false;
    FILE* out = fopen(to.c_str(), "wb");
    if (!out)
    {
        fclose(in);
        return false;
    }
    char block[65536];
    bool ok = true;
    size_t n;
    while ((n = fread(block, 1, sizeof(block), in)) > 0)
        if (fwrite(block, 1, n, out) != n)
        {
            ok = false;
            break;
        }
    // fread returns 0 both at the end and on an error, so ferror decides. fflush comes before
    // fsync because fsync sees just what has left the C library's buffer.
    ok = ok && !ferror(in) && fflush(out) == 0 && fsync(fileno(out)) == 0;
    fclose(in);
    // fclose stands first so that it runs even when ok is already false; it can also report a last
    // failed write.
    ok = fclose(out) == 0 && ok;
    if (!ok)
        remove(to.c_str());
    return ok;
}

void TurnSlashes(std::string& s) { ReplaceChar(s, '\\', '/'); }
} // namespace

// ---------------------------------------------------------------------------------------------
// Path functions

std::string GetCurrentDir()
{
    char buffer[FileSystem::kMaxCurrentDirLength + 1];
    if (!getcwd(buffer, sizeof(buffer)))
        return "";
    return buffer;
}

// True just when this call made the last folder; one that exists already gives false, so callers
// here ignore the result and let the next open tell. For "a/b/c" with only "a" present, the first
// mkdir fails, the call for "a/b" makes that, and the second mkdir makes "c".
bool MakeDirectories(const std::string& path, bool recursive)
{
    if (path.empty())
        return false;
    if (mkdir(path.c_str(), 0755) == 0)
        return true;
    if (!recursive || errno == EEXIST)
        return false;
    std::string parent = path;
    if (ParentDirectory(parent) && !parent.empty())
        MakeDirectories(parent, true);
    return mkdir(path.c_str(), 0755) == 0;
}

// "a/b/" becomes "a" and "/x" becomes empty, both with true. "x/" gives false but still loses its
// slash. Backslashes are not taken as separators here.
bool ParentDirectory(std::string& path)
{
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return false;
    path.resize(slash);
    return true;
}

// Unlike ParentDirectory it counts a trailing slash: "a/b/" gives "a/b", and "a\b.txt" gives "a".
// A bare name gives empty text.
std::string DirectoryOf(const std::string& path)
{
    std::string out = path;
    TurnSlashes(out);
    size_t slash = out.rfind('/');
    if (slash == std::string::npos)
        return "";
    out.resize(slash);
    return out;
}

void StripDirectory(std::string& path)
{
    TurnSlashes(path);
    size_t slash = path.rfind('/');
    if (slash != std::string::npos)
        path.erase(0, slash + 1);
}

std::string StripDirectoryCopy(const std::string& path)
{
    std::string out = path;
    StripDirectory(out);
    return out;
}

void EnsureTrailingSlash(std::string& text)
{
    if (text.empty() || text.back() != '/')
        text += '/';
}

void RemovePathPrefix(std::string& path, const std::string& folder)
{
    TurnSlashes(path);
    std::string prefix = folder;
    TurnSlashes(prefix);
    // The slash makes the match end at a folder's name: "data" is taken off "Data\x.txt", leaving
    // "x.txt", but not off "database/x.txt". The path's slashes stay turned even without a match.
    EnsureTrailingSlash(prefix);
    if (path.size() >= prefix.size() && CompareNoCase(path.substr(0, prefix.size()), prefix) == 0)
        path.erase(0, prefix.size());
}

// Only name is filtered; folder and extension go in as given. Slashes and dots are dropped, so the
// name can't lead to another folder and the one dot put in is the separator: "a/b: v1.2" becomes
// "ab v12". A name with nothing left gives just the dot and the extension.
std::string MakeSafeFileName(const std::string& folder, const std::string& name, const std::string& extension)
{
    std::string out = folder;
    EnsureTrailingSlash(out);
    // Control and non-ASCII bytes go too: a damaged name must not become a file name no one can type.
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f &&
            !strchr(".\\/?*<>:\"|$", c))
            out += c;
    out += ".";
    out += extension;
    return out;
}

// ---------------------------------------------------------------------------------------------
// Set-up and directories

FileSystem::FileSystem() : m_lock(new CriticalSection)
{
    InstallContentServices();
}

FileSystem::~FileSystem()
{
    // Handles go first, while the archives they read from and the lock that CloseFile takes still
    // exist. Each call takes its handle off the list, which ends the loop.
    while (!m_openFiles.empty())
        CloseFile(m_openFiles.back());
    UnmountArchives();
    delete m_lock;
    // A file system that was never installed must not clear the pointer to the one in use.
    if (g_fileSystem == this)
        g_fileSystem = nullptr;
}

void FileSystem::SetFileMode(const std::string&, DirectorySelector, int) {}

// The path comes back unchanged, which tells OpenRealFile that there is no other spelling to try.
std::string FileSystem::ResolveAssetCase(const std::string&, const std::string& relativePath) { return relativePath; }

void FileSystem::Install(FileSystem* fileSystem, const std::string& assetFolderName)
{
    // Installing the current object again keeps it; the comparison prevents its deletion. Passing
    // null deletes the current one and leaves none.
    if (g_fileSystem != fileSystem)
        delete g_fileSystem;
    g_fileSystem = fileSystem;
    if (!fileSystem)
        return;
    fileSystem->SetupDirectories(assetFolderName);
    const std::string& base = fileSystem->m_baseDir.empty() ? fileSystem->m_currentDir : fileSystem->m_baseDir;
    fileSystem->m_expansionAssetDir = base.empty() ? std::string() : base + "/" + kExpansionAssets;
}

// The folder as set, perhaps empty. Callers that must know whether a writable asset folder exists
// ask here, as GetDirectory would hand them its substitute. Selectors without a case of their own
// mean the writable user folder.
const std::string& FileSystem::GetOwnDirectory(DirectorySelector selector) const
{
    switch (selector)
    {
    case kAssetDir: return m_assetDir;
    case kAssetWritableDir: return m_assetWritableDir;
    case kAssetUserWritableDir: return m_assetUserWritableDir;
    case kReadonlyUserDir: return m_readonlyUserDir;
    case kCurrentDir: return m_currentDir;
    case kEmptyDir: return m_emptyDir;
    case kCommonUserDir: return m_commonUserDir;
    case kExpansionAssetDir: return m_expansionAssetDir;
    default: return m_writableUserDir;
    }
}

// An unset user-writable asset folder falls back to the writable one, and that to the asset
// folder: with just the asset folder set, all three selectors give it. Other selectors don't fall
// back.
const std::string& FileSystem::GetDirectory(DirectorySelector selector) const
{
    if (selector == kAssetUserWritableDir && m_assetUserWritableDir.empty())
        return GetDirectory(kAssetWritableDir);
    if (selector == kAssetWritableDir && m_assetWritableDir.empty())
        return m_assetDir;
    return GetOwnDirectory(selector);
}

void FileSystem::SetDirectory(DirectorySelector selector, const std::string& directory)
{
    std::string value = directory;
    TurnSlashes(value);
    // MakeFullPath adds the separator itself, so "saves//" is stored as "saves". A lone "/" is
    // kept, since cutting it would leave the folder unset.
    while (value.size() > 1 && value.back() == '/')
        value.pop_back();
    switch (selector)
    {
    case kAssetDir: m_assetDir = value; break;
    case kAssetWritableDir: m_assetWritableDir = value; break;
    case kAssetUserWritableDir: m_assetUserWritableDir = value; break;
    case kReadonlyUserDir: m_readonlyUserDir = value; break;
    case kCurrentDir: m_currentDir = value; break;
    case kEmptyDir: break; // stays empty
    case kCommonUserDir: m_commonUserDir = value; break;
    case kExpansionAssetDir: m_expansionAssetDir = value; break;
    default: m_writableUserDir = value; break;
    }
}

std::string FileSystem::MakeFullPath(const std::string& relativePath, DirectorySelector selector) const
{
    // A selector without a directory must not turn the path into one below the file system root.
    const std::string& directory = GetDirectory(selector);
    if (directory.empty())
        return "";
    return directory + m_separator + relativePath;
}

std::string FileSystem::MakeAssetPath(const std::string& folder, const std::string& path)
{
    std::string out;
    MakeAssetPath(folder, path, out);
    return out;
}

// out must not be the same string as path, which is read after out has been overwritten.
void FileSystem::MakeAssetPath(const std::string& folder, const std::string& path, std::string& out)
{
    // The prefix, then the path with its slashes turned; a path that began with the prefix drops it.
    out.assign(folder);
    out += '/';
    const size_t prefix = out.size();
    out += path;
    std::replace(out.begin() + std::ptrdiff_t(prefix), out.end(), '\\', '/');
    const std::string_view whole(out);
    // Both prefixes include the slash. Folder "data" and path "Data\x.txt" give "data/Data/x.txt":
    // 15 characters are at least twice 5, the two parts match but for case, and the first is
    // erased, leaving "Data/x.txt".
    if (whole.size() >= 2 * prefix && EqualsNoCase(whole.substr(prefix, prefix), whole.substr(0, prefix)))
        out.erase(0, prefix);
}

// ---------------------------------------------------------------------------------------------
// Opening, reading, writing and closing

FileHandle* FileSystem::OpenFile(const std::string& path, int mode, bool text, DirectorySelector selector,
                                 bool privateReader)
{
    // Only the relative part is translated: a folder of the machine may hold anything. Before the
    // lock, since a changed language reloads its files on the way.
    std::string relative = path;
    if (g_localization)
        g_localization->TranslatePath(relative);
    FileLock lock(m_lock);
    ++m_stats.openRequests;
    std::string fullPath = MakeFullPath(relative, selector);
    if (fullPath.empty())
        return nullptr;

    // The last letter, "t" or "b", is read back by OpenWritableAssetFile to learn whether text was
    // asked for.
    std::string modeText = mode == kFileRead ? "r" : mode == kFileAppend ? "a" : "w";
    modeText += text ? "t" : "b";

    // Reads of the asset folder go to the archives, with two exceptions: loose kinds try the
    // writable asset folders and the asset folder itself first, edited kinds just the writable
    // ones. Everything else opens real files and never looks into an archive.
    bool assetRead = mode == kFileRead && selector == kAssetDir;
    bool looseKind = HasExtension(relative, "ogv") || HasExtension(relative, "rtx") || HasExtension(relative, "ctx");
    // Tags are edited in the game and saved to the user-writable asset folder: a saved file must
    // read back over the packed one.
    bool editedKind = HasExtension(relative, "tag");
    FileHandle* handle = nullptr;
    if (!assetRead || looseKind)
        handle = OpenRealFile(relative, modeText, mode, selector, assetRead);
    else if (editedKind)
        handle = OpenWritableAssetFile(relative, modeText, mode);
    if (!handle && assetRead)
        handle = OpenArchiveFile(path, fullPath, privateReader);
    if (handle)
    {
        // CloseFile acts only on listed handles, so one that was not added here could not be
        // closed through it.
        handle->m_path = path;
        m_openFiles.push_back(handle);
    }
    return handle;
}

FileHandle* FileSystem::OpenRealFile(const std::string& relative, const std::string& modeText, int mode,
                                     DirectorySelector selector, bool assetRead)
{
    if (assetRead)
        if (FileHandle* found = OpenWritableAssetFile(relative, modeText, mode))
            return found; // loose kinds first come from the writable asset folders

    const std::string& directory = GetDirectory(selector);
    std::string fullPath = directory + m_separator + relative;
    FILE* file = fopen(fullPath.c_str(), modeText.c_str());
    bool assetSelector = selector == kAssetDir || selector == kAssetWritableDir ||
                         selector == kAssetUserWritableDir || selector == kExpansionAssetDir;
    if (!file && mode == kFileRead && assetSelector)
    {
        std::string resolved = ResolveAssetCase(directory, relative);
        if (resolved != relative)
        {
            fullPath = directory + m_separator + resolved;
            file = fopen(fullPath.c_str(), modeText.c_str());
        }
    }
    // Folders are made just for a write, and only after the first open failed; an append into a
    // missing folder fails.
    if (!file && mode == kFileWrite)
    {
        MakeDirectories(DirectoryOf(fullPath), true);
        file = fopen(fullPath.c_str(), modeText.c_str());
    }
    if (file && mode == kFileRead)
    {
        // A folder opens for reading here but is no file.
        struct stat st;
        if (fstat(fileno(file), &st) != 0 || S_ISDIR(st.st_mode))
        {
            fclose(file);
            file = nullptr;
        }
    }
    if (!file)
        return nullptr;
    ++m_stats.realFilesOpened;
    auto* handle = new FileHandle;
    handle->m_file = file;
    return handle;
}

FileHandle* FileSystem::OpenWritableAssetFile(const std::string& relative, const std::string& modeText, int mode)
{
    for (DirectorySelector writable : {kAssetUserWritableDir, kAssetWritableDir})
    {
        // GetDirectory's fallback would turn an unset folder into the next one or the asset
        // folder, so it is skipped here.
        if (GetOwnDirectory(writable).empty())
            continue;
        // This nested call can't come back here: the selector is not kAssetDir, so it takes the
        // plain file route.
        if (FileHandle* found = OpenFile(relative, mode, modeText.back() == 't', writable))
        {
            // The nested call has listed the handle and the outer OpenFile will list it again.
            // Without this, CloseFile would remove one of the two and leave a pointer to a deleted
            // handle.
            ListRemoveFirst(m_openFiles, found);
            return found;
        }
    }
    return nullptr;
}

FileHandle* FileSystem::OpenArchiveFile(const std::string& path, const std::string& fullPath, bool privateReader)
{
    ArchiveEntry* entry = FindArchiveEntry(fullPath);
    if (!entry || entry->m_isFolder)
        return nullptr;
    ZipArchive* archive = entry->m_archive;
    // A shared reader serves the thread's handles in turn and has one entry open at a time, owned
    // by the handle that opened it last; a private one belongs to this handle and is closed with
    // it.
    ArchiveReader* reader = privateReader ? archive->OpenPrivateReader() : archive->ReaderForThisThread();
    auto* handle = new FileHandle;
    handle->m_entry = entry;
    handle->m_reader = reader;
    handle->m_privateReader = privateReader;
    if (!reader || !archive->OpenEntry(reader, entry, handle))
    {
        PrintError(FormatString("Couldn't open %s in archive %s\n", path.c_str(), archive->Path().c_str()));
        if (privateReader)
            ZipArchive::ClosePrivateReader(reader);
        else if (reader && reader->m_owner == handle)
            ZipArchive::CloseEntry(reader);
        delete handle;
        return nullptr;
    }
    ++m_stats.virtualFilesOpened;
    return handle;
}

bool FileSystem::CloseFile(FileHandle* handle)
{
    FileLock lock(m_lock);
    // A handle that is not open (closed twice) is left alone.
    if (!handle || !ListRemoveFirst(m_openFiles, handle))
        return false;
    bool ok = true;
    // For a written file fclose sends out what is still buffered, so a false result can mean lost
    // data.
    if (handle->m_file)
        ok = fclose(handle->m_file) == 0;
    else if (handle->m_reader)
    {
        // If another handle has taken the shared reader over, its entry is the open one and must
        // stay open.
        if (handle->m_reader->m_owner == handle)
            ZipArchive::CloseEntry(handle->m_reader);
        if (handle->m_privateReader)
            ZipArchive::ClosePrivateReader(handle->m_reader);
    }
    delete handle;
    return ok;
}

int FileSystem::Read(FileHandle* handle, int byteCount, void* destination)
{
    FileLock lock(m_lock);
    if (!handle || byteCount < 0 || (byteCount > 0 && !destination))
        return -1;
    if (byteCount == 0)
        return 0;
    int got;
    if (handle->m_file)
    {
        // A short count is an error only if ferror says so; at the end of the file it is simply
        // what was left.
        size_t n = fread(destination, 1, size_t(byteCount), handle->m_file);
        if (n < size_t(byteCount) && ferror(handle->m_file))
        {
            PrintError(FormatString("Couldn't read %s: %s\n", handle->m_path.c_str(), strerror(errno)));
            clearerr(handle->m_file);
            return -1;
        }
        got = int(n);
    }
    else if (handle->m_entry)
        got = ReadArchive(handle, byteCount, destination);
    else
        return -1;
    if (got > 0)
        m_stats.bytesRead += got;
    return got;
}

bool FileSystem::ReopenEntry(FileHandle* handle)
{
    // Another entry was opened on this shared reader since: open ours again and skip what was read.
    if (!handle->m_entry->m_archive->OpenEntry(handle->m_reader, handle->m_entry, handle))
        return false;
    // The entry unpacks forward only, so the old position is reached by reading and throwing away:
    // 10000 bytes go as 4096, 4096 and 1808. Two handles read in turn on one shared reader pay
    // this at each change; a private reader avoids it. The checksum is left alone, since these
    // bytes are already in it.
    char skip[4096];
    int64_t left = handle->m_entryPosition;
    while (left > 0)
    {
        int chunk = int(left < int64_t(sizeof(skip)) ? left : int64_t(sizeof(skip)));
        int n = unzReadCurrentFile(handle->m_reader->m_file, skip, unsigned(chunk));
        if (n <= 0)
            return false;
        left -= n;
    }
    return true;
}

int FileSystem::ReadArchive(FileHandle* handle, int byteCount, void* destination)
{
    const ArchiveEntry* entry = handle->m_entry;
    const char* archiveName = entry->m_archive->Path().c_str();
    // A failure is final: after it the position and checksum no longer fit the reader, so later
    // reads fail too.
    if (handle->m_entryFailed)
        return -1;
    if (!handle->m_reader || !handle->m_reader->m_file)
        return -1;
    if (handle->m_reader->m_owner != handle && !ReopenEntry(handle))
    {
        PrintError(FormatString("Couldn't read %s from %s: the entry could not be reopened\n", handle->m_path.c_str(),
                                archiveName));
        handle->m_entryFailed = true;
        return -1;
    }

    // Never asks past the recorded size: with 100 bytes unpacked, 90 read and 64 asked for, 10 are
    // wanted, and at 100 none, which returns 0.
    int64_t remaining = int64_t(entry->m_uncompressedSize) - handle->m_entryPosition;
    int wanted = int64_t(byteCount) < remaining ? byteCount : int(remaining > 0 ? remaining : 0);
    auto* out = static_cast<unsigned char*>(destination);
    int got = 0;
    while (got < wanted)
    {
        int n = unzReadCurrentFile(handle->m_reader->m_file, out + got, unsigned(wanted - got));
        if (n < 0)
        {
            PrintError(FormatString("Couldn't read %s from %s: corrupt data (error %d)\n", handle->m_path.c_str(),
                                    archiveName, n));
            handle->m_entryFailed = true;
            return -1;
        }
        if (n == 0)
            break;
        got += n;
    }
    // Unlike a real file, an entry that ends early is an error, because its size is known.
    if (got < wanted)
    {
        PrintError(FormatString("Couldn't read %s from %s: the data ends after %lld of %llu bytes\n",
                                handle->m_path.c_str(), archiveName, (long long)(handle->m_entryPosition + got),
                                (unsigned long long)entry->m_uncompressedSize));
        handle->m_entryFailed = true;
        return -1;
    }
    // Runs on from call to call and is compared when the last byte has been read. A caller that
    // reads in pieces thus learns of a bad checksum with the final piece, after it was given the
    // others.
    handle->m_entryCrc = uint32_t(crc32(handle->m_entryCrc, out, uInt(got)));
    handle->m_entryPosition += got;
    if (handle->m_entryPosition == int64_t(entry->m_uncompressedSize) && handle->m_entryCrc != entry->m_crc)
    {
        PrintError(FormatString("Couldn't read %s from %s: bad checksum\n", handle->m_path.c_str(), archiveName));
        handle->m_entryFailed = true;
        return -1;
    }
    return got;
}

int64_t FileSystem::FileSize(FileHandle* handle)
{
    if (!handle)
        return 0;
    if (handle->m_file)
    {
        off_t position = ftello(handle->m_file);
        if (position < 0 || fseeko(handle->m_file, 0, SEEK_END) != 0)
            return 0;
        off_t length = ftello(handle->m_file);
        fseeko(handle->m_file, position, SEEK_SET);
        return length < 0 ? 0 : int64_t(length);
    }
    if (handle->m_entry)
        return int64_t(handle->m_entry->m_uncompressedSize);
    return 0;
}

bool FileSystem::WriteBuffer(FileHandle* handle, const void* data, size_t size)
{
    // Archive handles have no m_file and are refused. Null data is accepted with size 0, as from
    // an empty vector.
    if (!handle || !handle->m_file || (size && !data))
        return false;
    m_stats.bytesWritten += int64_t(size);
    return fwrite(data, 1, size, handle->m_file) == size;
}

bool FileSystem::WriteBuffer(FileHandle* handle, const std::vector<char>& bytes)
{
    return WriteBuffer(handle, bytes.data(), bytes.size());
}

bool FileSystem::WriteString(FileHandle* handle, const std::string& text)
{
    return WriteBuffer(handle, text.data(), text.size());
}

bool FileSystem::ReadIntoBuffer(FileHandle* handle, MessageBuffer& buffer)
{
    int64_t size = FileSize(handle);
    // An empty file is a success that adds nothing; without a handle the size is 0 too, but the
    // result is false.
    if (size <= 0)
        return size == 0 && handle;
    if (size > INT_MAX)
        return false;
    std::vector<char> bytes(static_cast<size_t>(size));
    if (Read(handle, int(size), bytes.data()) != int(size))
        return false;
    buffer.WriteBytes(bytes.data(), int(size));
    return true;
}

FileHandle* FileSystem::OpenUserFileOrBackup(const std::string& path)
{
    if (FileHandle* handle = OpenFile(path, kFileRead, false, kWritableUserDir))
        return handle;
    // A save that was cut off inside its swap leaves the old content only in ".bak".
    std::string relative = path;
    if (g_localization)
        g_localization->TranslatePath(relative);
    std::string backup = relative + ".bak";
    // Needs the file to be gone, not just impossible to open: otherwise a reader would get old
    // content while newer is there. The path was translated above because MakeFullPath doesn't do
    // it.
    if (!IsRegularFile(MakeFullPath(relative, kWritableUserDir)) &&
        IsRegularFile(MakeFullPath(backup, kWritableUserDir)))
    {
        FileHandle* handle = OpenFile(backup, kFileRead, false, kWritableUserDir);
        if (handle)
            LogPrint(FormatString("%s is missing; reading %s\n", path.c_str(), backup.c_str()));
        return handle;
    }
    return nullptr;
}

// Returns the number of bytes. Missing, empty, too large and unreadable files all give 0 and an
// empty out.
int FileSystem::ReadWholeFile(const std::string& path, DirectorySelector selector, std::vector<char>& out)
{
    std::string relative = path; // translated before the lock, as OpenFile does
    if (g_localization)
        g_localization->TranslatePath(relative);
    FileLock lock(m_lock);
    out.clear();
    // The folder is compared, not the selector, so another selector set to the same folder also
    // falls back to ".bak".
    bool userFile = GetDirectory(selector) == m_writableUserDir && !m_writableUserDir.empty();
    FileHandle* handle = userFile ? OpenUserFileOrBackup(relative) : OpenFile(relative, kFileRead, false, selector);
    if (!handle)
        return 0;
    int64_t size = FileSize(handle);
    if (size > INT_MAX)
    {
        PrintError(FormatString("%s is too large to read\n", path.c_str()));
        size = 0;
    }
    if (size > 0)
    {
        out.resize(size_t(size));
        if (Read(handle, int(size), out.data()) != int(size))
        {
            PrintError(FormatString("Couldn't read all of %s\n", path.c_str()));
            out.clear();
            size = 0;
        }
    }
    CloseFile(handle);
    return int(size);
}

bool FileSystem::ReadUserFile(const std::string& path, MessageBuffer& buffer)
{
    // Differs from ReadWholeFile in telling an empty file, true, from a missing one, false.
    std::string relative = path;
    if (g_localization)
        g_localization->TranslatePath(relative);
    FileLock lock(m_lock);
    FileHandle* handle = OpenUserFileOrBackup(relative);
    if (!handle)
        return false;
    bool ok = ReadIntoBuffer(handle, buffer);
    CloseFile(handle);
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Saving, removing, renaming

FileSystem::SaveHookResult FileSystem::SaveHook(SaveStep step)
{
    // A hook can step into SafeSave at four points. Abandon returns at once and leaves temporary
    // and backup as they are, Fail takes the path of a failed step at the first three, and without
    // a hook the save just goes on.
    return m_safeSaveHook ? m_safeSaveHook(step) : SaveHookResult::Continue;
}

bool FileSystem::SafeSave(const std::string& path, const std::vector<char>& bytes, DirectorySelector selector)
{
    return SafeSave(path, bytes.data(), bytes.size(), selector);
}

// False does not always mean that the old content is still in place: a folder that can't be
// synced, or a hook that abandons after the rename, leaves the new one there. m_lock is not held
// during the save; SaveLock alone orders saves of one file.
bool FileSystem::SafeSave(const std::string& path, const void* data, size_t size, DirectorySelector selector)
{
    // The file is always whole: the new content goes to a ".tmp" of its own and is synced, the old
    // file is kept as ".bak" (a hard link), and the temporary is renamed over the file, which
    // replaces it atomically.
    std::string relative = path;
    if (g_localization)
        g_localization->TranslatePath(relative);
    std::string fullPath = MakeFullPath(relative, selector);
    if (fullPath.empty())
    {
        PrintError(FormatString("Couldn't save %s: there is no user folder\n", path.c_str()));
        return false;
    }
    std::string backupPath = fullPath + ".bak";
    MakeDirectories(DirectoryOf(fullPath), true);

    // Two copies of the game saving one file take turns, and each writes a temporary of its own.
    SaveLock lock(fullPath + ".lock");
    if (!lock.Held())
    {
        PrintError(FormatString("Couldn't save %s: %s.lock can't be locked (%s)\n", path.c_str(), path.c_str(),
                                strerror(errno)));
        return false;
    }
    RemoveStaleTemporaries(fullPath);
    std::string tempPath = fullPath + ".XXXXXX.tmp";
    // The 4 is the length of ".tmp", behind the six X that get replaced. The temporary lies beside
    // the file because rename works just within one file system.
    int fd = mkostemps(tempPath.data(), 4, O_CLOEXEC);
    FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!file)
    {
        PrintError(FormatString("Couldn't save %s: a temporary file beside it can't be written (%s)\n",
                                path.c_str(), strerror(errno)));
        if (fd >= 0)
        {
            close(fd);
            remove(tempPath.c_str());
        }
        return false;
    }
    // mkostemps makes the file open to its owner alone, and the rename would carry that mode over
    // to the saved file.
    fchmod(fd, 0644);
    // The content must be on disk before the rename, or a crash could leave the file's name on
    // incomplete data.
    bool written = (size == 0 || fwrite(data, 1, size, file) == size) && fflush(file) == 0 && fsync(fd) == 0;
    written = fclose(file) == 0 && written;
    if (!written)
    {
        PrintError(FormatString("Couldn't save %s: writing its temporary file failed\n", path.c_str()));
        remove(tempPath.c_str());
        return false;
    }

    // Without an old file a ".bak" left by a cut-off save is not touched until the new file is in
    // place, for it may be the only whole copy.
    bool hadOld = PathExists(fullPath);
    SaveHookResult beforeBackup = SaveHook(SaveStep::BeforeBackup);
    if (beforeBackup == SaveHookResult::Abandon)
        return false;
    if (hadOld)
    {
        // link fails if its target exists, so the earlier backup goes first; the file itself is
        // still whole meanwhile. After link both names lead to the same data, and the rename below
        // replaces just the first name, so ".bak" keeps the old content.
        remove(backupPath.c_str());
        bool kept = beforeBackup == SaveHookResult::Continue &&
                    (link(fullPath.c_str(), backupPath.c_str()) == 0 || CopyFileSynced(fullPath, backupPath));
        if (!kept)
        {
            PrintError(FormatString("Couldn't save %s: the old file can't be kept as %s.bak\n", path.c_str(),
                                    path.c_str()));
            remove(tempPath.c_str());
            return false;
        }
    }

    SaveHookResult beforeReplace = SaveHook(SaveStep::BeforeReplace);
    if (beforeReplace == SaveHookResult::Abandon)
        return false;
    if (beforeReplace == SaveHookResult::Fail || rename(tempPath.c_str(), fullPath.c_str()) != 0)
    {
        PrintError(FormatString("Couldn't save %s: its temporary file can't replace it\n", path.c_str()));
        remove(tempPath.c_str());
        if (hadOld)
            remove(backupPath.c_str()); // the old file is still in place
        return false;
    }

    SaveHookResult beforeSync = SaveHook(SaveStep::BeforeFolderSync);
    if (beforeSync == SaveHookResult::Abandon)
        return false;
    if (beforeSync == SaveHookResult::Fail || !SyncFolder(DirectoryOf(fullPath)))
    {
        // The new file is in place but may not survive a crash: keep ".bak" and say so.
        PrintError(FormatString("Couldn't save %s: the folder can't be synced; %s.bak is kept\n", path.c_str(),
                                path.c_str()));
        return false;
    }

    if (SaveHook(SaveStep::BeforeRemoveBackup) == SaveHookResult::Abandon)
        return false;
    // Removed last, once the sync has made the new name lasting; until then ".bak" is what
    // OpenUserFileOrBackup can fall back on.
    remove(backupPath.c_str());
    return true;
}

namespace
{
// Tells whether files under a selector may be removed or renamed. It asks for the folder's own
// setting, because GetDirectory's fallback would let a change meant for an unset writable folder
// hit the asset folder.
bool MayChange(const FileSystem& fileSystem, DirectorySelector selector, bool allowAssetDir)
{
    if (selector == kAssetWritableDir || selector == kAssetUserWritableDir)
        return !fileSystem.GetOwnDirectory(selector).empty();
    if (selector == kAssetDir)
        return allowAssetDir && !fileSystem.GetOwnDirectory(kAssetDir).empty();
    // A selector outside the range from kAssetDir to kExpansionAssetDir counts as the writable
    // user folder; those inside it, other than kWritableUserDir and the ones handled above, are
    // refused.
    bool writableUser = selector < kAssetDir || selector > kExpansionAssetDir || selector == kWritableUserDir;
    return writableUser && !fileSystem.GetOwnDirectory(kWritableUserDir).empty();
}
} // namespace

bool FileSystem::RemoveFile(const std::string& path, DirectorySelector selector, bool allowAssetDir)
{
    if (!MayChange(*this, selector, allowAssetDir))
        return false;
    // The path is used as given. remove also deletes a folder if it is empty.
    std::string fullPath = GetOwnDirectory(selector) + m_separator + path;
    return remove(fullPath.c_str()) == 0;
}

bool FileSystem::RenameFile(const std::string& oldPath, DirectorySelector selector, const std::string& newPath,
                            bool allowAssetDir)
{
    if (!MayChange(*this, selector, allowAssetDir))
        return false;
    const std::string& directory = GetOwnDirectory(selector);
    std::string from = directory + m_separator + oldPath;
    std::string to = directory + m_separator + newPath;
    // An existing file at the new path is replaced; a missing folder is not made, and the rename
    // then fails.
    return rename(from.c_str(), to.c_str()) == 0;
}

bool FileSystem::FileExists(DirectorySelector selector, const std::string& path)
{
    // Asks by opening, so it finds exactly what OpenFile would, archives included, and costs and
    // counts as a full open.
    FileHandle* handle = OpenFile(path, kFileRead, false, selector);
    if (!handle)
        return false;
    CloseFile(handle);
    return true;
}

FileTime FileSystem::GetFileTime(const std::string& path, DirectorySelector selector)
{
    FileTime time;
    // Writable asset folders come first for every kind of file here, then the real file, then the
    // archive's entry.
    if (selector == kAssetDir)
        for (DirectorySelector writable : {kAssetUserWritableDir, kAssetWritableDir})
        {
            const std::string& directory = GetOwnDirectory(writable);
            if (!directory.empty() && ::GetFileTime(directory + m_separator + path, time))
                return time;
        }
    std::string fullPath = MakeFullPath(path, selector);
    if (fullPath.empty())
        return FileTime();
    if (::GetFileTime(fullPath, time))
        return time;
    if (ArchiveEntry* entry = FindArchiveEntry(fullPath))
        return entry->m_time;
    return FileTime();
}

bool FileSystem::IsFileNewer(const std::string& pathA, const std::string& pathB, DirectorySelector selector)
{
    // A missing A is never newer, and a missing B makes A newer. Both are opened to find out,
    // which IsSourceNewer avoids.
    if (!FileExists(selector, pathA))
        return false;
    if (!FileExists(selector, pathB))
        return true;
    return FileTimeEarlier(GetFileTime(pathB, selector), GetFileTime(pathA, selector));
}

bool FileSystem::IsSourceNewer(const std::string& source, const std::string& target, DirectorySelector selector)
{
    // Times alone: an all-zero time is a file found nowhere. A target is only ever put in place whole
    // (through a temporary), so one that exists is as new as its time says.
    FileTime sourceTime = GetFileTime(source, selector);
    if (!FileTimeEarlier(FileTime(), sourceTime))
        return false;
    FileTime targetTime = GetFileTime(target, selector);
    if (!FileTimeEarlier(FileTime(), targetTime))
        return true;
    return FileTimeEarlier(targetTime, sourceTime);
}

std::string FileSystem::NumberedName(const std::string& base, const std::string& extension)
{
    std::string name;
    for (int i = 0; i < 10000; ++i)
    {
        // With a width of 4, base "shot" and extension "png", the first try is "shot0000.png". The
        // name is looked up, not reserved, so the caller has to create the file before it asks
        // again. With all 10000 names in use the last one is returned.
        name = FormatString("%s%0*d.%s", base.c_str(), kNumberedNameDigits, i, extension.c_str());
        if (!FileExists(kWritableUserDir, name))
            return name;
    }
    return name;
}

// ---------------------------------------------------------------------------------------------
// Archives

void FileSystem::MountArchives()
{
    std::vector<std::string> names;
    ListFiles("", "zip", names, kAssetDir, false, false, false);
    std::vector<std::string> paths;
    for (const std::string& name : names)
        paths.push_back(MakeFullPath(name, kAssetDir));
    // Turned round so that assets002.zip stands before assets001.zip: FindArchiveEntry takes the
    // first match, so a file in the later archive hides the one of the same name in the earlier.
    std::sort(paths.begin(), paths.end());
    std::reverse(paths.begin(), paths.end());
    for (const std::string& path : paths)
    {
        std::string bare = StripDirectoryCopy(path);
        bool known = false;
        for (const char* archiveName : kArchiveNames)
            known = known || CompareNoCase(bare, archiveName) == 0;
        if (!known)
            continue;
        auto* archive = new ZipArchive;
        if (MountArchive(path, archive))
            m_archives.push_back(archive);
        else
            delete archive;
    }
}

bool FileSystem::MountArchive(const std::string& path, ZipArchive* archive)
{
    FileLock lock(m_lock);
    // Mounts against the asset folder as it is now, so that has to be set first. The archive is
    // not added to m_archives here.
    return archive && archive->Mount(path, m_assetDir);
}

ArchiveEntry* FileSystem::FindArchiveEntry(const std::string& fullPath)
{
    for (ZipArchive* archive : m_archives)
        if (ArchiveEntry* entry = archive->Find(fullPath))
            return entry;
    return nullptr;
}

void FileSystem::ListArchiveFiles(const std::string& folder, const std::string& extension,
                                  std::vector<std::string>& out, bool keepPath)
{
    std::string wanted = folder;
    EnsureTrailingSlash(wanted);
    for (ZipArchive* archive : m_archives)
        archive->ListFiles(wanted, extension, out, keepPath);
}

void FileSystem::ListArchiveDirectories(const std::string& folder, std::vector<std::string>& out)
{
    std::string wanted = folder;
    EnsureTrailingSlash(wanted);
    for (ZipArchive* archive : m_archives)
        archive->ListDirectories(wanted, out);
}

void FileSystem::UnmountArchives()
{
    FileLock lock(m_lock);
    // Their entries go with the archives.
    std::vector<FileHandle*> archiveHandles;
    // Gathered first and closed after, because CloseFile takes handles off m_openFiles and would
    // upset a loop over it. Callers must not use these handles again; real files stay open.
    for (FileHandle* handle : m_openFiles)
        if (handle->m_entry)
            archiveHandles.push_back(handle);
    for (FileHandle* handle : archiveHandles)
        CloseFile(handle);
    for (ZipArchive* archive : m_archives)
        delete archive;
    m_archives.clear();
}

// ---------------------------------------------------------------------------------------------
// Reports

void FileSystem::PrintStats()
{
    LogDeveloper("\nFile System Stats\n");
    LogDeveloper("-----------------\n");
    // Counts calls, not successes, and nested ones too: a tag file found in the user-writable
    // asset folder makes two requests and one real file.
    LogDeveloper(FormatString("Total Files opened   : %lld\n", (long long)m_stats.openRequests));
    LogDeveloper(FormatString("Real Files opened    : %lld\n", (long long)m_stats.realFilesOpened));
    LogDeveloper(FormatString("Virtual Files opened : %lld\n", (long long)m_stats.virtualFilesOpened));
    LogDeveloper(FormatString("Bytes read    : %lld\n", (long long)m_stats.bytesRead));
    LogDeveloper(FormatString("Bytes written : %lld\n", (long long)m_stats.bytesWritten));
    if (m_openFiles.empty())
        LogDeveloper("No files are open\n");
    for (FileHandle* handle : m_openFiles)
        LogDeveloper(FormatString("File %s still open\n", handle->m_path.c_str()));
    LogDeveloper("-----------------\n");
}

void FileSystem::PrintDirectories()
{
    // The folders are shown as set, without GetDirectory's fallback, so an unset one prints empty.
    LogDeveloper(FormatString("Asset dir - %s\n", m_assetDir.c_str()));
    LogDeveloper(FormatString("Asset writable dir - %s\n", m_assetWritableDir.c_str()));
    LogDeveloper(FormatString("Asset user writable dir - %s\n", m_assetUserWritableDir.c_str()));
    LogDeveloper(FormatString("Readonly user dir - %s\n", m_readonlyUserDir.c_str()));
    LogDeveloper(FormatString("Writable user dir - %s\n", m_writableUserDir.c_str()));
}
