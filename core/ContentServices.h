// What core asks of the content layer above it: files in the user folders (settings, console history,
// the log), translation, key bindings and the database entries behind SimpleData. Content installs
// its implementation whenever one of its systems is made (content/DefaultContentServices.h); until
// then every operation answers "not available": no file, no translation, an unbound entry.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class DatabaseEntry;
class FileHandle;
class FileSystem;
class Tokenizer;

class ContentServices
{
public:
    virtual ~ContentServices() = default;

    // The file system in use, none when there is none.
    virtual FileSystem* CurrentFileSystem() const = 0;
    // The full path of a file in the writable (userFolder) or the read-only user folder; "" without files.
    virtual std::string FullUserPath(const std::string& name, bool userFolder) const = 0;
    // The whole file from the writable or read-only user folder; its size, 0 or less when none.
    virtual int ReadUserFile(const std::string& name, bool userFolder, std::vector<char>& bytes) = 0;
    // Saves into the writable user folder through ".tmp" and ".bak"; false without files.
    virtual bool SafeSave(const std::string& name, const void* data, size_t size) = 0;
    // "<base>NNNN.<extension>", the first name not taken in the writable user folder.
    virtual std::string NumberedName(const std::string& base, const std::string& extension) = 0;
    // A text file of the writable user folder opened for writing by this process alone: emptied once
    // the process holds its lock; none when it cannot be opened or another process holds it.
    virtual FileHandle* OpenUserFileForWriting(const std::string& name) = 0;
    virtual void WriteString(FileHandle* file, std::string_view text) = 0;
    virtual void Flush(FileHandle* file) = 0;
    virtual void CloseFile(FileHandle* file) = 0;

    // Translates the text keys of a line in place; nothing without a localisation.
    virtual void Translate(std::string& line) = 0;
    // The code page byte of a wide character; false without a localisation.
    virtual bool ToCodePage(char16_t c, int& byte) const = 0;

    // A "VirtualKey" line of a settings file, and the bindings to save; nothing without key bindings.
    // Only files of the read-only folder (definesKeys) make new virtual keys.
    virtual void ParseVirtualKeyLine(Tokenizer& tokenizer, bool definesKeys) = 0;
    virtual void SaveKeyBindings(std::string& out) const = 0;

    // Settings of an entry (inherited through its bases), the database's entries by id and name (none
    // when not found or without a database), and an entry's name and type id.
    virtual int GetEntryInt(const DatabaseEntry* entry, const std::string& key) const = 0;
    virtual float GetEntryFloat(const DatabaseEntry* entry, const std::string& key) const = 0;
    virtual DatabaseEntry* FindEntryById(int id) const = 0;
    virtual DatabaseEntry* FindEntryByName(const std::string& name) const = 0;
    virtual std::string EntryName(const DatabaseEntry* entry) const = 0;
    virtual int EntryTypeId(const DatabaseEntry* entry) const = 0;
};

// None until content installs its services.
extern ContentServices* g_contentServices;
