/*
 * Indexes the entries of a zip archive at mount time and opens them for reading through minizip.
 * Mount walks the archive's directory, AddEntry builds a record per accepted entry, and
 * IndexFolders then groups the records by folder; lookups and listings use these maps without
 * touching the archive. m_index owns the records, while the path and folder maps borrow them. A
 * reader is one minizip handle with at most one entry open, marked by a non-null m_owner.
 */
#include "content/ZipArchive.h"

#include "content/FileSystem.h"
#include "core/LogSystem.h"
#include "core/PlatformSystem.h"

#include <cstring>

#include <sys/stat.h>

namespace
{
// Deflate cannot expand data by more than about 1032:1; an entry that claims more is corrupt, and
// trusting its size would let a tiny archive ask for gigabytes.
constexpr uint64_t kMaxDeflateRatio = 1032;
// Room for tiny entries: 10 compressed bytes may claim up to 10 * 1032 + 4096 = 14416.
constexpr uint64_t kRatioSlack = 4096;

// A dot counts only behind the last slash: "maps/a.tar.gz" gives "gz", "v1.2/readme" gives
// nothing.
std::string ExtensionOf(const std::string& name)
{
    size_t slash = name.rfind('/');
    size_t from = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot < from)
        return "";
    return name.substr(dot + 1);
}

bool ExtensionMatches(const std::string& extension, const std::string& wanted)
{
    return wanted.empty() || wanted == "*" || CompareNoCase(extension, wanted) == 0;
}

std::string WithTrailingSlash(std::string folder)
{
    EnsureTrailingSlash(folder);
    return folder;
}
} // namespace

// Closes the two shared readers only; a private one is freed by ClosePrivateReader.
ZipArchive::~ZipArchive()
{
    CloseReader(m_loaderReader);
    CloseReader(m_mainReader);
    ClearIndex();
}

bool ZipArchive::OpenReader(ArchiveReader& reader)
{
    if (reader.m_file)
        return true;
    reader.m_file = unzOpen64(m_path.c_str());
    reader.m_archive = this;
    reader.m_owner = nullptr;
    return reader.m_file != nullptr;
}

void ZipArchive::CloseReader(ArchiveReader& reader)
{
    if (!reader.m_file)
        return;
    if (reader.m_owner)
        unzCloseCurrentFile(reader.m_file);
    unzClose(reader.m_file);
    reader.m_file = nullptr;
    reader.m_owner = nullptr;
}

// Fails only when the archive can't be opened or its global info can't be read. A damaged entry
// cuts the walk short, and Mount still returns true with what was indexed so far.
bool ZipArchive::Mount(const std::string& path, const std::string& assetDir)
{
    m_path = path;
    if (!OpenReader(m_mainReader))
    {
        PrintError(FormatString("Couldn't open archive %s\n", path.c_str()));
        return false;
    }
    struct stat st;
    // 0 when stat fails, which turns off the comparison with the archive size in AddEntry.
    uint64_t archiveSize = stat(path.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;

    unz_global_info64 global;
    if (unzGetGlobalInfo64(m_mainReader.m_file, &global) != UNZ_OK)
    {
        PrintError(FormatString("Couldn't read the directory of archive %s\n", path.c_str()));
        return false;
    }
    m_entryCount = global.number_entry > uint64_t(0x7FFFFFFF) ? 0x7FFFFFFF : int(global.number_entry);

    int result = unzGoToFirstFile(m_mainReader.m_file);
    for (int i = 0; i < m_entryCount && result == UNZ_OK; ++i)
    {
        unz_file_info64 info;
        char name[kMaxNameLength + 1];
        if (unzGetCurrentFileInfo64(m_mainReader.m_file, &info, name, sizeof(name), nullptr, 0, nullptr, 0) !=
            UNZ_OK)
        {
            PrintError(FormatString("Archive %s: entry %d can't be read; the rest of the archive is skipped\n",
                                    path.c_str(), i));
            break;
        }
        // minizip reports the full name length even when the buffer was too small, which is how a
        // cut name shows here.
        if (info.size_filename > uLong(kMaxNameLength))
            PrintWarning(FormatString("Archive %s: entry %d has a name longer than %d bytes and is skipped\n",
                                      path.c_str(), i, kMaxNameLength));
        else
        {
            name[info.size_filename] = '\0';
            unz64_file_pos position;
            if (unzGetFilePos64(m_mainReader.m_file, &position) == UNZ_OK)
                AddEntry(assetDir, std::string(name, strnlen(name, info.size_filename)), info, position,
                         archiveSize);
        }
        result = unzGoToNextFile(m_mainReader.m_file);
    }
    // UNZ_END_OF_LIST_OF_FILE is the normal end. After the break above, result is still UNZ_OK, so
    // that error isn't reported twice.
    if (result != UNZ_OK && result != UNZ_END_OF_LIST_OF_FILE)
        PrintError(FormatString("Archive %s: its directory ends early (%d of %d entries read)\n", path.c_str(),
                                IndexedCount(), m_entryCount));
    IndexFolders();
    return true;
}

void ZipArchive::IndexFolders()
{
    // Walking the index keeps each folder's list in index order, the order listings show.
    m_byFolder.clear();
    for (const auto& [key, entry] : m_index)
        m_byFolder[entry->m_folder].push_back(entry);
}

void ZipArchive::AddEntry(const std::string& assetDir, const std::string& name, const unz_file_info64& info,
                          const unz64_file_pos& position, uint64_t archiveSize)
{
    if (name.empty())
        return;
    if ((archiveSize && info.compressed_size > archiveSize) ||
        info.uncompressed_size > info.compressed_size * kMaxDeflateRatio + kRatioSlack)
    {
        PrintWarning(FormatString("Archive %s: entry %s has impossible sizes and is skipped\n", m_path.c_str(),
                                  name.c_str()));
        return;
    }

    // With assetDir "base", "models/orc.mdl" gets the folder "base/models/" and the extension
    // "mdl"; the entry "models/" gets the folder "base/" and no extension.
    auto* entry = new ArchiveEntry;
    entry->m_fullPath = assetDir + "/" + name;
    std::string bare = name;
    bool slashEnded = false;
    while (!bare.empty() && bare.back() == '/')
    {
        bare.pop_back();
        slashEnded = true;
    }
    // The slash test keeps a folder such as "v1.2/" from getting the extension "2", which would
    // stop it from counting as a folder.
    entry->m_extension = slashEnded ? "" : ExtensionOf(bare);
    entry->m_isFolder = entry->m_extension.empty() && info.compressed_size == 0;
    // A folder entry's folder is its parent.
    entry->m_folder = DirectoryOf(assetDir + "/" + bare) + "/";
    entry->m_fullPathHash = StringHashNoCase(entry->m_fullPath);
    entry->m_folderHash = StringHashNoCase(entry->m_folder);
    entry->m_reader = &m_mainReader;
    entry->m_compressedSize = info.compressed_size;
    entry->m_uncompressedSize = info.uncompressed_size;
    entry->m_crc = uint32_t(info.crc);
    entry->m_time.seconds = int(info.tmu_date.tm_sec);
    entry->m_time.minutes = int(info.tmu_date.tm_min);
    entry->m_time.hours = int(info.tmu_date.tm_hour);
    entry->m_time.day = int(info.tmu_date.tm_mday);
    entry->m_time.month = int(info.tmu_date.tm_mon);
    // minizip gives the full year; it is stored counting from 1900, so 2004 becomes 104.
    entry->m_time.year = int(info.tmu_date.tm_year) - 1900;
    entry->m_position = position;
    entry->m_archive = this;
    m_index.emplace(entry->m_fullPathHash, entry);
    // A second entry of the same path stays in the index, but lookups find the first, as before.
    m_byPath.emplace(entry->m_fullPath, entry);
}

ArchiveEntry* ZipArchive::Find(const std::string& fullPath) const
{
    // Indexed names hold no zero byte (they are read with strnlen); the name compare stops at one.
    auto found = m_byPath.find(TextBeforeZero(fullPath));
    return found == m_byPath.end() ? nullptr : found->second;
}

void ZipArchive::ListFiles(const std::string& folder, const std::string& extension, std::vector<std::string>& out,
                           bool keepPath) const
{
    // The keys end in a slash, so the folder asked for needs one too. Only direct children are
    // found, not those of subfolders.
    auto found = m_byFolder.find(TextBeforeZero(WithTrailingSlash(folder)));
    if (found == m_byFolder.end())
        return;
    for (const ArchiveEntry* entry : found->second)
    {
        if (entry->m_isFolder)
            continue;
        if (!ExtensionMatches(entry->m_extension, extension))
            continue;
        out.push_back(keepPath ? entry->m_fullPath : StripDirectoryCopy(entry->m_fullPath));
    }
}

void ZipArchive::ListDirectories(const std::string& folder, std::vector<std::string>& out) const
{
    auto found = m_byFolder.find(TextBeforeZero(WithTrailingSlash(folder)));
    if (found == m_byFolder.end())
        return;
    for (const ArchiveEntry* entry : found->second)
    {
        // Only folders with an entry of their own show up; one known just from file paths such as
        // "a/b.txt" isn't listed.
        if (!entry->m_isFolder)
            continue;
        std::string name = entry->m_fullPath;
        // The slash goes before the directory is stripped, as the last name would otherwise be the
        // empty one behind it: "base/models/" yields "models/".
        while (!name.empty() && name.back() == '/')
            name.pop_back();
        StripDirectory(name);
        out.push_back(name + "/");
    }
}

// The records stay owned by the archive, so the pointers are valid until ClearIndex.
std::vector<const ArchiveEntry*> ZipArchive::Entries() const
{
    std::vector<const ArchiveEntry*> out;
    for (const auto& [key, entry] : m_index)
        out.push_back(entry);
    return out;
}

void ZipArchive::ClearIndex()
{
    m_byPath.clear();
    m_byFolder.clear();
    // Deletes through m_index because it holds each record once, including the second entries of a
    // path that m_byPath leaves out.
    for (auto& [key, entry] : m_index)
        delete entry;
    m_index.clear();
}

// A minizip handle has a single read position, so the loader thread gets a reader of its own,
// opened on first use. Every other thread gets the main reader.
ArchiveReader* ZipArchive::ReaderForThisThread()
{
    ArchiveReader& reader = IsLoaderThread() ? m_loaderReader : m_mainReader;
    return OpenReader(reader) ? &reader : nullptr;
}

// The caller owns the result and gives it back to ClosePrivateReader; null when the archive can't
// be opened.
ArchiveReader* ZipArchive::OpenPrivateReader()
{
    auto* reader = new ArchiveReader;
    if (!OpenReader(*reader))
    {
        delete reader;
        return nullptr;
    }
    return reader;
}

void ZipArchive::ClosePrivateReader(ArchiveReader* reader)
{
    if (!reader)
        return;
    CloseReader(*reader);
    delete reader;
}

// Opening takes the reader from its previous owner. The new owner must not be null: CloseEntry and
// CloseReader take a null m_owner to mean that no entry is open and would skip closing it.
bool ZipArchive::OpenEntry(ArchiveReader* reader, const ArchiveEntry* entry, FileHandle* owner)
{
    if (!reader || !reader->m_file || !entry)
        return false;
    if (reader->m_owner)
    {
        unzCloseCurrentFile(reader->m_file);
        reader->m_owner = nullptr;
    }
    unz64_file_pos position = entry->m_position;
    // On failure m_owner is already null, so a following CloseEntry does nothing.
    if (unzGoToFilePos64(reader->m_file, &position) != UNZ_OK || unzOpenCurrentFile(reader->m_file) != UNZ_OK)
        return false;
    reader->m_owner = owner;
    return true;
}

int ZipArchive::CloseEntry(ArchiveReader* reader)
{
    if (!reader || !reader->m_file || !reader->m_owner)
        return UNZ_OK;
    // Cleared first, so the reader counts as free even when closing reports an error, such as
    // minizip's CRC mismatch after an entry was read to its end.
    reader->m_owner = nullptr;
    return unzCloseCurrentFile(reader->m_file);
}
