// The index of one asset zip archive: every entry under the hash of its full path, read once from
// the central directory at mount time, so opening an asset file is one lookup and a positioned open.
#pragma once

#include "core/Strings.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <minizip/unzip.h>

class FileHandle;
class ZipArchive;

// One minizip reader of an archive. At most one entry is open on it at a time; owner is the handle
// whose entry that is.
class ArchiveReader
{
public:
    unzFile m_file = nullptr;
    FileHandle* m_owner = nullptr;
    ZipArchive* m_archive = nullptr;
};

class ArchiveEntry
{
public:
    std::string m_fullPath;  // asset directory + "/" + the name inside the archive
    std::string m_folder;    // folder part of the full path + "/"; a folder entry's parent folder
    int m_fullPathHash = 0;  // StringHashNoCase of the full path
    int m_folderHash = 0;    // StringHashNoCase of the folder
    std::string m_extension; // after the last "." of the last path component
    ArchiveReader* m_reader = nullptr; // the archive's reader at mount time
    uint64_t m_compressedSize = 0;
    uint64_t m_uncompressedSize = 0;
    uint32_t m_crc = 0;
    FileTime m_time;         // year relative to 1900, month 0-11
    unz64_file_pos m_position{}; // opens the entry without a central-directory search
    ZipArchive* m_archive = nullptr;
    bool m_isFolder = false;
};

class ZipArchive
{
public:
    static constexpr int kMaxNameLength = 512; // name buffer of the index; longer names are skipped

    ZipArchive() = default;
    // Closes both readers and deletes the index.
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Opens the reader of the other threads and indexes every entry; names are made full paths
    // below assetDir. False (with the archive and file named in the log) when it cannot be read.
    bool Mount(const std::string& path, const std::string& assetDir);

    // The entry with the full path (without case), or none.
    ArchiveEntry* Find(const std::string& fullPath) const;
    // Appends the files (full paths with keepPath, bare names otherwise) directly in folder ("/"
    // ends it) whose extension matches without case; "*" or "" matches every file.
    void ListFiles(const std::string& folder, const std::string& extension, std::vector<std::string>& out,
                   bool keepPath) const;
    // Appends the names of the folder entries directly in folder, each followed by "/".
    void ListDirectories(const std::string& folder, std::vector<std::string>& out) const;
    void ClearIndex();

    // The reader of the calling thread: the loader thread's (opened on its first use) or the other
    // threads'. None when it cannot be opened.
    ArchiveReader* ReaderForThisThread();
    // A reader of a handle's own; closed with ClosePrivateReader.
    ArchiveReader* OpenPrivateReader();
    static void ClosePrivateReader(ArchiveReader* reader);

    // Positions the reader at the entry and opens it for reading (ending any entry open on it).
    bool OpenEntry(ArchiveReader* reader, const ArchiveEntry* entry, FileHandle* owner);
    // Closes the reader's open entry; the minizip result (UNZ_CRCERROR for a bad checksum).
    static int CloseEntry(ArchiveReader* reader);

    // Every indexed entry, in index order.
    std::vector<const ArchiveEntry*> Entries() const;

    const std::string& Path() const { return m_path; }
    int EntryCount() const { return m_entryCount; }
    int IndexedCount() const { return int(m_index.size()); }

private:
    bool OpenReader(ArchiveReader& reader);
    static void CloseReader(ArchiveReader& reader);
    void IndexFolders();
    void AddEntry(const std::string& assetDir, const std::string& name, const unz_file_info64& info,
                  const unz64_file_pos& position, uint64_t archiveSize);

    std::string m_path;
    ArchiveReader m_loaderReader; // the resource loader thread's
    ArchiveReader m_mainReader;   // every other thread's
    int m_entryCount = 0;
    std::multimap<int, ArchiveEntry*> m_index; // by StringHashNoCase of the full path: the index order
    // The lookups: the first entry of each full path, and each folder's entries in index order.
    std::unordered_map<std::string, ArchiveEntry*, NoCaseHash, NoCaseEqual> m_byPath;
    std::unordered_map<std::string, std::vector<const ArchiveEntry*>, NoCaseHash, NoCaseEqual> m_byFolder;
};
