// Holds every user var by name, reads the configuration files at start-up (migrating old settings by
// "configVersion"), offers the user var commands and writes the saved ones to "user.cfg".
#pragma once

#include "core/Strings.h"
#include "core/UserVar.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Tokenizer;

class UserVarSystemBase
{
public:
    virtual ~UserVarSystemBase() = default;
    virtual void Load() {}
    virtual void RegisterCommands() {}
    // One configuration line whose first token has been read.
    virtual void ParseLine(Tokenizer& tokenizer, const std::string& firstToken, bool flagsAllowed);
    // Appends the key binding lines of "user.cfg".
    virtual void SaveKeyBindings(std::string& out) { (void)out; }
    virtual void PrintError(const std::string& text) { (void)text; }
    virtual void PrintDeveloper(const std::string& text) { (void)text; }
    virtual std::string GetConfigPath(const std::string& fileName, bool userFolder)
    {
        (void)userFolder;
        return fileName;
    }
    virtual void Reserved() {}
};

class UserVarSystem : public UserVarSystemBase
{
public:
    UserVarSystem();
    ~UserVarSystem() override;

    // Reads "default.cfg", "defaultLinux.cfg", "build.cfg", "zones.cfg" (both folders) and "user.cfg",
    // then migrates by "configVersion".
    void Load() override;
    void RegisterCommands() override;
    void ParseLine(Tokenizer& tokenizer, const std::string& firstToken, bool flagsAllowed) override;
    void SaveKeyBindings(std::string& out) override;
    void PrintError(const std::string& text) override;
    void PrintDeveloper(const std::string& text) override;
    // The file in the writable user folder, or in the read-only one beside the program.
    std::string GetConfigPath(const std::string& fileName, bool userFolder) override;

    // Reads one configuration file; false when it is missing or empty. A "user.cfg" that does not
    // read cleanly is logged and its bytes kept as "user.cfg.bad", since the next save rewrites it.
    bool LoadFile(const std::string& fileName, bool flagsAllowed, bool userFolder);
    // Reads configuration lines from text in memory (8-bit behind an optional UTF-8 mark, or UTF-16
    // behind FF FE). False, with what and where in problem, when something in it could not be read
    // as meant (a quote or comment open at the end, a byte FF, control or zero bytes, big-endian
    // UTF-16); the lines before it still apply.
    bool ParseText(const void* data, int byteCount, bool flagsAllowed, std::string* problem = nullptr);

    void SetReady(bool ready) { m_ready = ready; }
    bool IsReady() const { return m_ready; }

    // The user var of that name (any case; the default is then ignored), or with create a new one
    // that receives the default; without create, null.
    UserVar* FindOrCreate(const std::string& name, const std::string& defaultText, bool create = true);
    UserVar* Find(const std::string& name) const;
    UserVar* Find(const char* name) const; // the same, without building a string

    std::string GetString(const std::string& name) const;
    int GetInt(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    bool GetBool(const std::string& name) const;
    void SetString(const std::string& name, const std::string& value);
    void SetInt(const std::string& name, int n);
    void SetFloat(const std::string& name, float x);
    void ResetToDefault(const std::string& name);

    // Like CommandSystem::CompleteCommand over the user vars.
    std::string CompleteName(const std::string& prefix, const std::string& previous) const;
    // Appends every user var whose name begins with prefix (any case), in name order.
    void FindWithPrefix(const std::string& prefix, std::vector<UserVar*>& out) const;

    // Writes every saved user var and the key bindings to "user.cfg" through a ".tmp" file, so a
    // failed write keeps the previous file. False when nothing could be written. The first time once
    // the system is ready, the settings read from "user.cfg" that are not saved (and so are no longer
    // in it) are named in one warning.
    bool SaveUserConfig();
    // The text SaveUserConfig writes.
    std::string UserConfigText();
    // A saved value as written to "user.cfg": quoted when it needs to be, inner quotes escaped, and
    // control bytes, FF and a backslash that would end in a quote written as "\xHH", so that every
    // value reads back equal. UnescapeValue undoes the "\xHH" forms of a token read back.
    static std::string QuoteValue(const std::string& text);
    static std::string UnescapeValue(const std::string& token);

    // Every var and its value; a password setting's value is shown as "********", since the lines
    // reach log.txt.
    void PrintVars() const;
    static bool IsPasswordVar(const std::string& name);
    static std::string ShownValue(const UserVar& var);
    void PrintStats() const;
    int VarCount() const { return int(m_vars.size()); }

    // The warning names this many of the settings a rewrite drops, and counts the rest.
    static constexpr int kMaxDroppedSettingNames = 20;

private:
    void ReportDroppedSettings();

    bool m_ready = false;
    bool m_definingKeys = true; // the file being read may make new virtual keys
    bool m_readingUserConfig = false;
    // The user vars "user.cfg" named, until its first rewrite.
    std::vector<UserVar*> m_readFromUserConfig;
    std::map<std::string, std::unique_ptr<UserVar>, NoCaseLess> m_vars;
};

extern UserVarSystem* g_userVarSystem;
