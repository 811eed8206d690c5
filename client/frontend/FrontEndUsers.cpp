// The users of the front end. The current profile is the user last created or loaded: its name
// stays in the saved user var "UserName", and the next start loads it again.
#include "client/Client.h"
#include "client/GameClient.h"
#include "client/UserProfile.h"
#include "client/commands/ClientCommandTable.h"
#include "client/frontend/FrontEndFiles.h"
#include "content/FileSystem.h"
#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"

#include <memory>

namespace user_profiles
{
namespace
{
using front_end_files::SetVar;
using front_end_files::Var;

// Takes ownership of the profile, so the caller must neither use nor delete the pointer
// afterwards. It must not be the profile the game client already holds, because that one is
// deleted before the new pointer is stored.
void MakeCurrent(UserProfile* profile)
{
    // With no game client there is nobody to hold the profile, so it is freed here instead of
    // leaking.
    if (!g_gameClient)
    {
        delete profile;
        return;
    }
    delete g_gameClient->m_userProfile;
    g_gameClient->m_userProfile = profile;
    if (g_userVarSystem)
        if (UserVar* var = g_userVarSystem->FindOrCreate("UserName", ""))
            var->SetSave(true);
    g_gameClient->UpdateUserNameVar();
    if (profile)
        LogPrint(FormatString("User %s is the current user\n", profile->m_name.c_str()));
}
} // namespace

bool VerifyUserName()
{
    // The name is tested as the profile will be saved: the file its safe name gives, in any case.
    const std::string name = Var("NewUserName");
    // A name made up only of characters that the safe form drops counts as empty, even though the
    // user typed something.
    if (front_end_files::SafeNamePart(name).empty())
    {
        SetVar("LastError", "$$ErrorUserNameEmpty$$");
        return false;
    }
    if (front_end_files::UserFileExistsNoCase(UserProfile::FilePath(name)))
    {
        SetVar("LastError", "$$ErrorUserNameUsed$$");
        return false;
    }
    return true;
}

bool CreateNewUser()
{
    // The command handler comes straight here, so the name is tested again even if a menu has
    // already run the verifyUserName check. Without this, saving could write over another user's
    // file.
    if (!VerifyUserName())
        return false;
    auto* profile = new UserProfile;
    profile->m_name = Var("NewUserName");
    // The save must come before MakeCurrent, which deletes the profile when there is no game
    // client.
    profile->Save();
    MakeCurrent(profile);
    return true;
}

bool LoadCurrentUser()
{
    const std::string name = Var("UserName");
    if (name.empty())
        return false;
    // The unique_ptr frees the profile if reading fails, and the current profile then stays as it
    // was. Only a loaded one is released to MakeCurrent.
    auto profile = std::make_unique<UserProfile>();
    if (!profile->Load(name))
    {
        PrintWarning(FormatString("The profile of user %s could not be read from %s\n", name.c_str(),
                                  UserProfile::FilePath(name).c_str()));
        return false;
    }
    MakeCurrent(profile.release());
    return true;
}

void DeleteUser()
{
    const std::string name = Var("UserName");
    if (name.empty() || !g_fileSystem)
        return;
    front_end_files::RemoveUserFileNoCase(UserProfile::FilePath(name));
    // The user var and the profile in memory can name different users, so the profile is dropped
    // only when the names match, in any case. The pointer is nulled before UpdateUserNameVar runs,
    // so that call cannot meet a deleted profile.
    if (g_gameClient && g_gameClient->m_userProfile && EqualsNoCase(g_gameClient->m_userProfile->m_name, name))
    {
        delete g_gameClient->m_userProfile;
        g_gameClient->m_userProfile = nullptr;
        g_gameClient->UpdateUserNameVar();
    }
}

void DeleteUserSaveAdventure()
{
    const std::string name = g_gameClient ? g_gameClient->GetUserName() : std::string();
    // A name with nothing safe left would name the folder's bare ".chr", no file of this user's.
    if (name.empty() || front_end_files::SafeNamePart(name).empty() || !g_fileSystem)
        return;
    // The three files share one safe name and differ only in their extension.
    for (const char* extension : {"map", "chr", "wld"})
        front_end_files::RemoveUserFileNoCase(MakeSafeFileName("chars", name, extension));
    // Continue would offer the character just deleted (its file is named by the safe name too).
    if (EqualsNoCase(front_end_files::SafeNamePart(Var("resumeGameChar")), front_end_files::SafeNamePart(name)))
        Client::ClearResumeInfo();
}

std::vector<UserEntry> ListUsers()
{
    std::vector<UserEntry> users;
    if (!g_fileSystem)
        return users;
    std::vector<std::string> files;
    g_fileSystem->ListFiles("chars", "usr", files, kWritableUserDir, false, false, true);
    for (std::string file : files)
    {
        StripDirectory(file);
        // Only the last dot ends the name: "a.b.usr" gives "a.b", and a file without a dot keeps
        // its whole name.
        const std::size_t dot = file.rfind('.');
        const std::string name = dot == std::string::npos ? file : file.substr(0, dot);
        UserProfile profile;
        // The entry shows the name stored in the profile, while its value is the name taken from
        // the file.
        profile.Load(name);
        users.push_back(UserEntry{profile.m_name, name});
    }
    return users;
}

void RegisterUserCommands()
{
    if (!g_commandSystem)
        return;
    g_commandSystem->AddCheck("verifyUserName", [] { return VerifyUserName(); });
    g_commandSystem->AddEntryListProvider("getAvailableUsers", [](std::vector<ListProviderEntry>& entries) {
        for (const UserEntry& user : ListUsers())
        {
            ListProviderEntry entry;
            entry.text = user.text;
            entry.value = user.name;
            entries.push_back(entry);
        }
    });
}
} // namespace user_profiles

void AddUserHandlers(ClientCommandHandlers& handlers)
{
    // The handlers drop the returned bool. A refused new user shows only in the LastError var, and
    // a failed load only as a warning in the log.
    handlers["newUser"] = [](const CommandArguments&) { user_profiles::CreateNewUser(); };
    handlers["loadUser"] = [](const CommandArguments&) { user_profiles::LoadCurrentUser(); };
    handlers["deleteUser"] = [](const CommandArguments&) { user_profiles::DeleteUser(); };
    handlers["deleteUserSaveAdventure"] = [](const CommandArguments&) { user_profiles::DeleteUserSaveAdventure(); };
}
