/*
 * Answers core's requests for files, text, key bindings and database entries by passing them to
 * the global object that holds the matter at the moment of the call. One stateless object does it
 * all, and InstallContentServices makes it the current one. A call that needs a global object
 * which is null gives an empty, zero or false result or does nothing.
 */
#include "content/DefaultContentServices.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/FileSystem.h"
#include "content/KeyBindings.h"
#include "content/Localization.h"
#include "core/Strings.h"

#include <cstdio>
#include <sys/file.h>
#include <unistd.h>

namespace
{
class DefaultContentServices final : public ContentServices
{
public:
    FileSystem* CurrentFileSystem() const override { return g_fileSystem; }

    std::string FullUserPath(const std::string& name, bool userFolder) const override
    {
        if (!g_fileSystem)
            return std::string();
        return g_fileSystem->MakeFullPath(name, userFolder ? kWritableUserDir : kReadonlyUserDir);
    }

    int ReadUserFile(const std::string& name, bool userFolder, std::vector<char>& bytes) override
    {
        // Without a file system bytes keeps what it held; with one, ReadWholeFile clears it first.
        if (!g_fileSystem)
            return 0;
        return g_fileSystem->ReadWholeFile(name, userFolder ? kWritableUserDir : kReadonlyUserDir, bytes);
    }

    bool SafeSave(const std::string& name, const void* data, size_t size) override
    {
        return g_fileSystem && g_fileSystem->SafeSave(name, data, size);
    }

    std::string NumberedName(const std::string& base, const std::string& extension) override
    {
        return g_fileSystem ? g_fileSystem->NumberedName(base, extension) : std::string();
    }

    FileHandle* OpenUserFileForWriting(const std::string& name) override
    {
        if (!g_fileSystem)
            return nullptr;
        // Opened without truncating, and emptied only once this process holds the file's lock, which
        // goes with the process: another copy of the game writing the same file keeps it whole.
        FileHandle* file = g_fileSystem->OpenFile(name, kFileAppend, true, kWritableUserDir);
        if (!file || !file->m_file)
            return file;
        int fd = fileno(file->m_file);
        // A second opener is turned away at once, not queued. The lock belongs to the open file
        // and ends when CloseFile closes it. Since the file is in append mode, the first write
        // after the cut lands at offset 0.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ftruncate(fd, 0) != 0)
        {
            g_fileSystem->CloseFile(file);
            return nullptr;
        }
        return file;
    }

    void WriteString(FileHandle* file, std::string_view text) override
    {
        // The size goes along, so text needs no zero at its end.
        if (g_fileSystem && file)
            g_fileSystem->WriteBuffer(file, text.data(), text.size());
    }

    void Flush(FileHandle* file) override
    {
        // Hands the C library's buffer to the system; it does not wait for the disk as SafeSave
        // does.
        if (file && file->m_file)
            fflush(file->m_file);
    }

    void CloseFile(FileHandle* file) override
    {
        if (g_fileSystem && file)
            g_fileSystem->CloseFile(file);
    }

    void Translate(std::string& line) override
    {
        // Only a line with a text key changes; widening and narrowing back give the same bytes.
        if (!g_localization || line.find("$$") == std::string::npos)
            return;
        std::u16string wide = Widen(line);
        g_localization->Translate(wide, false, 0);
        line = Narrow(wide);
    }

    bool ToCodePage(char16_t c, int& byte) const override
    {
        // False means there was nothing to ask, and byte is left alone.
        if (!g_localization)
            return false;
        byte = g_localization->ToCodePage(c);
        return true;
    }

    void ParseVirtualKeyLine(Tokenizer& tokenizer, bool definesKeys) override
    {
        if (g_keyBindings)
            g_keyBindings->ParseVirtualKeyLine(tokenizer, definesKeys);
    }

    void SaveKeyBindings(std::string& out) const override
    {
        if (g_keyBindings)
            g_keyBindings->Save(out);
    }

    int GetEntryInt(const DatabaseEntry* entry, const std::string& key) const override
    {
        // Overriding and base entries count, and no entry or no field gives 0.
        return DatabaseEntry::GetInt(entry, key, 0, true);
    }

    float GetEntryFloat(const DatabaseEntry* entry, const std::string& key) const override
    {
        return DatabaseEntry::GetFloat(entry, key, 0.0f);
    }

    DatabaseEntry* FindEntryById(int id) const override { return g_database ? g_database->GetEntryById(id) : nullptr; }

    DatabaseEntry* FindEntryByName(const std::string& name) const override
    {
        return g_database ? g_database->FindEntry(name, "", 0) : nullptr;
    }

    std::string EntryName(const DatabaseEntry* entry) const override { return entry ? entry->Name() : std::string(); }

    int EntryTypeId(const DatabaseEntry* entry) const override { return DatabaseEntry::GetTypeId(entry); }
};

DefaultContentServices s_services;
} // namespace

void InstallContentServices()
{
    // The object has static storage, so the pointer is never to be deleted, and a repeat call
    // stores the same address.
    g_contentServices = &s_services;
}
