#include "core/UserVarSystem.h"

#include "core/CommandSystem.h"
#include "core/ContentServices.h"
#include "core/LogSystem.h"
#include "core/Tokenizer.h"

#include <cstdlib>

UserVarSystem* g_userVarSystem = nullptr;

namespace
{
// The configuration files in reading order: later files override earlier ones.
struct ConfigFile
{
    const char* name;
    bool flagsAllowed; // only the shipped defaults may mark user vars "Save" or "vidRestart"
    bool userFolder;
};
constexpr ConfigFile kConfigFiles[] = {
    {"default.cfg", true, false}, {"defaultLinux.cfg", false, false}, {"build.cfg", false, false},
    {"zones.cfg", false, false},  {"zones.cfg", false, true},         {"user.cfg", false, true},
};

constexpr int kConfigVersion = 5; // settings older than this are migrated by Load

constexpr const char* kUserConfigName = "user.cfg";

bool Between(float value, float low, float high)
{
    return value > low && value < high;
}

bool BeginsWithNoCase(const std::string& name, const std::string& prefix)
{
    if (name.size() < prefix.size())
        return false;
    return CompareNoCase(name.substr(0, prefix.size()), prefix) == 0;
}

// Quote characters of the tokenizer: the straight double quote and the two curved ones.
bool IsQuoteChar(char c)
{
    return c == '"' || c == char(0x93) || c == char(0x94);
}

// The reads after the first token of a line stay within the line.
void SkipRestOfLine(Tokenizer& tokenizer)
{
    std::string ignored;
    while (tokenizer.ReadToken(ignored, false))
    {
    }
}
} // namespace

void UserVarSystemBase::ParseLine(Tokenizer& tokenizer, const std::string& firstToken, bool flagsAllowed)
{
    (void)flagsAllowed;
    std::string value = tokenizer.ReadString(false);
    if (g_userVarSystem)
    {
        UserVar* var = g_userVarSystem->FindOrCreate(firstToken, value, true);
        var->SetString(value, true);
    }
    SkipRestOfLine(tokenizer);
}

UserVarSystem::UserVarSystem() = default;
UserVarSystem::~UserVarSystem() = default;

std::string UserVarSystem::GetConfigPath(const std::string& fileName, bool userFolder)
{
    return g_contentServices ? g_contentServices->FullUserPath(fileName, userFolder) : std::string();
}

void UserVarSystem::Load()
{
    for (const ConfigFile& file : kConfigFiles)
        LoadFile(file.name, file.flagsAllowed, file.userFolder);

    int version = GetInt("configVersion");
    if (version < 2 && Between(GetFloat("s_volumeMusic"), 0.24f, 0.26f))
        SetFloat("s_volumeMusic", 0.75f);
    if (version < 4 && Between(GetFloat("r_lightModels"), 0.99f, 1.01f))
        SetFloat("r_lightModels", 0.75f);
    if (version < 5)
    {
        float detail = GetFloat("r_detailModels");
        if (Between(detail, 0.99f, 1.01f) || Between(detail, 0.74f, 0.76f))
            SetFloat("r_detailModels", 0.5f);
    }
    SetInt("configVersion", kConfigVersion);
}

bool UserVarSystem::LoadFile(const std::string& fileName, bool flagsAllowed, bool userFolder)
{
    if (!g_contentServices)
        return false;
    // The file system's reader also recovers a user file from the ".bak" of an interrupted save.
    std::vector<char> bytes;
    int size = g_contentServices->ReadUserFile(fileName, userFolder, bytes);
    if (size <= 0)
        return false;
    ParseText(bytes.data(), size, flagsAllowed);
    return true;
}

void UserVarSystem::ParseText(const void* data, int byteCount, bool flagsAllowed)
{
    Tokenizer tokenizer;
    tokenizer.SetText(data, byteCount);
    std::string token;
    while (tokenizer.ReadToken(token, true))
        ParseLine(tokenizer, token, flagsAllowed);
}

void UserVarSystem::ParseLine(Tokenizer& tokenizer, const std::string& firstToken, bool flagsAllowed)
{
    if (CompareNoCase(firstToken, "VirtualKey") == 0)
    {
        if (g_contentServices)
            g_contentServices->ParseVirtualKeyLine(tokenizer);
        SkipRestOfLine(tokenizer);
        return;
    }
    std::string value = tokenizer.ReadString(false);
    UserVar* var = FindOrCreate(firstToken, value, true);
    var->SetString(value, true);
    std::string word;
    while (tokenizer.ReadToken(word, false))
    {
        if (!flagsAllowed)
            continue;
        if (CompareNoCase(word, "Save") == 0)
            var->SetSave(true);
        else if (CompareNoCase(word, "vidRestart") == 0)
            var->SetVideoRestart(true);
    }
}

void UserVarSystem::SaveKeyBindings(std::string& out)
{
    if (g_contentServices)
        g_contentServices->SaveKeyBindings(out);
}

void UserVarSystem::PrintError(const std::string& text)
{
    ::PrintError(text);
}
void UserVarSystem::PrintDeveloper(const std::string& text)
{
    LogDeveloper(text);
}

UserVar* UserVarSystem::Find(const std::string& name) const
{
    auto it = m_vars.find(name);
    return it == m_vars.end() ? nullptr : it->second.get();
}

UserVar* UserVarSystem::FindOrCreate(const std::string& name, const std::string& defaultText, bool create)
{
    UserVar* var = Find(name);
    if (var || !create)
        return var;
    auto created = std::make_unique<UserVar>(name);
    var = created.get();
    m_vars.emplace(name, std::move(created));
    var->SetString(defaultText, false);
    return var;
}

std::string UserVarSystem::GetString(const std::string& name) const
{
    UserVar* var = Find(name);
    return var ? var->GetString() : std::string();
}

int UserVarSystem::GetInt(const std::string& name) const
{
    UserVar* var = Find(name);
    return var ? var->GetInt() : 0;
}

float UserVarSystem::GetFloat(const std::string& name) const
{
    UserVar* var = Find(name);
    return var ? var->GetFloat() : 0.0f;
}

bool UserVarSystem::GetBool(const std::string& name) const
{
    UserVar* var = Find(name);
    return var && var->GetBool();
}

void UserVarSystem::SetString(const std::string& name, const std::string& value)
{
    FindOrCreate(name, value, true)->SetString(value, false);
}

void UserVarSystem::SetInt(const std::string& name, int n)
{
    FindOrCreate(name, std::string(), true)->SetInt(n);
}

void UserVarSystem::SetFloat(const std::string& name, float x)
{
    FindOrCreate(name, std::string(), true)->SetFloat(x);
}

void UserVarSystem::ResetToDefault(const std::string& name)
{
    UserVar* var = Find(name);
    if (var)
        var->SetString(var->GetDefault(), false);
}

std::string UserVarSystem::CompleteName(const std::string& prefix, const std::string& previous) const
{
    bool passedPrevious = previous.empty();
    for (const auto& [name, var] : m_vars)
    {
        if (!passedPrevious)
        {
            if (CompareNoCase(name, previous) == 0)
                passedPrevious = true;
            continue;
        }
        if (BeginsWithNoCase(name, prefix))
            return var->GetName();
    }
    return std::string();
}

void UserVarSystem::FindWithPrefix(const std::string& prefix, std::vector<UserVar*>& out) const
{
    for (const auto& [name, var] : m_vars)
        if (BeginsWithNoCase(name, prefix))
            out.push_back(var.get());
}

std::string UserVarSystem::QuoteValue(const std::string& text)
{
    bool needsQuotes = text.find_first_of(" \t") != std::string::npos ||
                       text.find("//") != std::string::npos || text.find("/*") != std::string::npos;
    for (char c : text)
        if (IsQuoteChar(c))
            needsQuotes = true;
    if (!needsQuotes)
        return text;
    std::string quoted = "\"";
    for (char c : text)
    {
        if (IsQuoteChar(c))
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

bool UserVarSystem::SaveUserConfig()
{
    if (!g_contentServices || !g_contentServices->CurrentFileSystem())
        return false;
    std::string text;
    for (const auto& [name, var] : m_vars)
    {
        if (!var->IsSaved())
            continue;
        text += QuoteValue(var->GetName());
        text += ' ';
        text += QuoteValue(var->GetString());
        text += '\n';
    }
    text += '\n';
    SaveKeyBindings(text);
    // Written whole through a temporary file, so a crash mid-write keeps the previous settings.
    return g_contentServices->SafeSave(kUserConfigName, text.data(), text.size());
}

void UserVarSystem::RegisterCommands()
{
    CommandSystem* commands = g_commandSystem;
    if (!commands)
        return;
    commands->AddCommand([this](const CommandArguments&) { PrintVars(); }, "", "printvars", "",
                         "Prints out all of the user vars");
    commands->AddCommand(
        [this](const CommandArguments& a)
        {
            UserVar* var = FindOrCreate(a[0], "0", true);
            var->SetString(var->GetInt() == 0 ? "1" : "0", false);
        },
        "s", "toggleUserVar", "varName", "Toggles the user var specified");
    commands->AddCommand(
        [this](const CommandArguments& a) { FindOrCreate(a[0], a[1], true)->SetString(a[1], false); }, "ss",
        "setUserVar", "varName varValue", "Sets the user var specified to the specified value");
    commands->AddCommand([this](const CommandArguments& a)
                         { FindOrCreate(a[0], std::string(), true)->SetString(std::string(), false); },
                         "s", "clearUserVar", "varName", "Clears the user var specified");
    commands->AddCommand(
        [this](const CommandArguments& a)
        {
            UserVar* var = Find(a[0]);
            if (var)
                var->SetFloat(var->GetFloat() + float(atof(a[1].c_str())));
        },
        "sf", "addFloatUserVar", "varName floatValue", "Addes to the specified var");
}

void UserVarSystem::PrintVars() const
{
    LogDeveloper(FormatString("%d Vars\n", VarCount()));
    LogDeveloper("-----------\n");
    for (const auto& [name, var] : m_vars)
        LogDeveloper(FormatString("%s - %s\n", var->GetName().c_str(), var->GetString().c_str()));
}

void UserVarSystem::PrintStats() const
{
    LogDeveloper("\nUserVar System Stats\n");
    LogDeveloper("-----------------\n");
    LogDeveloper("-----------------\n");
}
