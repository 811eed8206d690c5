/*
 * Drives the front end's user commands and its name check through the command system, then looks
 * at the three places they leave a mark: the user vars, the current profile in g_gameClient and
 * the files of a scratch user folder. The form's values go in as vars such as NewUserName and
 * UserName, a command runs, and the result is read back from vars and disk. The tests put their
 * own profiles and save files in place first. Files that should survive are checked along with
 * those that should go.
 */
#include "client/GameClient.h"
#include "client/UserProfile.h"
#include "client/player/CharacterFileTestSupport.h"
#include "client/player/PlayerTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using characterfiletest::ScratchUserFolder;
using playertest::PlayerEnvironment;

// Adds the client's commands and a scratch folder to the player environment. The base is fully
// built before this constructor's body runs, so its command system is there when the commands are
// registered.
struct UsersEnvironment : PlayerEnvironment
{
    UsersEnvironment() { RegisterClientGameCommands(); }
    // The name must be a registered check, because the lookup's result is called directly.
    bool Check(const char* name) { return (*commands.FindCheck(name))(); }
    // Runs the line as the interface would; the deletion test also sends lines as a server, which
    // must have no effect.
    void Run(const std::string& line) { commands.Execute(line, CommandSource::Interface); }
    std::vector<ListProviderEntry> List(const char* name)
    {
        std::vector<ListProviderEntry> entries;
        commands.GetList(entries, name);
        return entries;
    }
    ScratchUserFolder folder;
};

TEST(FrontEndUsersTest, ANewUserIsCheckedAsItsFileWillBeNamedAndBecomesCurrent)
{
    UsersEnvironment env;
    env.vars.FindOrCreate("NewUserName", "");
    struct Case
    {
        const char* name;
        bool accepted;
        const char* error;
    };
    // This saved name is what the refusals collide with: "dr who" differs from it only in case,
    // and "Dr. Who" becomes "Dr Who" once the dot is dropped. "./\?" has nothing left after such
    // cleaning, so it counts as empty.
    UserProfile existing;
    existing.m_name = "Dr Who";
    existing.Save();
    for (const Case& c : {Case{"", false, "$$ErrorUserNameEmpty$$"}, Case{"./\\?", false, "$$ErrorUserNameEmpty$$"},
                          Case{"dr who", false, "$$ErrorUserNameUsed$$"}, Case{"Dr. Who", false, "$$ErrorUserNameUsed$$"},
                          Case{"Ada", true, ""}})
    {
        // Cleared for each case, so an error left by the previous one can't pass for this one's.
        env.vars.SetString("LastError", "");
        env.vars.SetString("NewUserName", c.name);
        EXPECT_EQ(env.Check("verifyUserName"), c.accepted) << c.name;
        EXPECT_EQ(env.vars.GetString("LastError"), c.error) << c.name;
        EXPECT_EQ(env.vars.GetString("NewUserName"), c.name) << "the name itself is left alone";
    }
    // Takes the name the last case left in NewUserName, so "Ada" has to stay last in the table.
    env.Run("newUser");
    ASSERT_NE(g_gameClient->m_userProfile, nullptr);
    EXPECT_EQ(g_gameClient->m_userProfile->m_name, "Ada");
    EXPECT_EQ(env.vars.GetString("UserName"), "Ada");
    EXPECT_TRUE(env.vars.Find("UserName")->IsSaved()) << "the next start loads this user again";
    EXPECT_TRUE(env.folder.Exists("chars/Ada.usr"));

    const std::vector<ListProviderEntry> users = env.List("getAvailableUsers");
    ASSERT_EQ(users.size(), 2u);
    std::vector<std::pair<std::string, std::string>> shown;
    for (const ListProviderEntry& e : users)
        shown.emplace_back(e.text, e.value);
    // Sorted because the order in which the users are listed is not part of the check.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{{"Ada", "Ada"}, {"Dr Who", "Dr Who"}}));

    // With no current profile, the one found after loadUser can only come from the saved file.
    delete g_gameClient->m_userProfile;
    g_gameClient->m_userProfile = nullptr;
    env.vars.SetString("UserName", "Ada");
    env.Run("loadUser");
    ASSERT_NE(g_gameClient->m_userProfile, nullptr);
    EXPECT_EQ(g_gameClient->m_userProfile->m_name, "Ada");
}

TEST(FrontEndUsersTest, DeletingAUserOrItsAdventureTouchesOnlyItsOwnFiles)
{
    UsersEnvironment env;
    for (const char* name : {"Ada", "Bo"})
    {
        UserProfile profile;
        profile.m_name = name;
        profile.Save();
    }
    for (const char* file : {"chars/Ada.map", "chars/Ada.chr", "chars/Ada.wld", "chars/Bo.chr"})
        env.folder.Write(file, {'x'});
    // Ada is current while UserName will name Bo, which separates the deletion of a named user
    // from that of the current one.
    g_gameClient->m_userProfile = new UserProfile;
    g_gameClient->m_userProfile->m_name = "Ada";

    env.vars.FindOrCreate("UserName", "");
    env.vars.SetString("UserName", "Bo");
    env.Run("deleteUser");
    EXPECT_FALSE(env.folder.Exists("chars/Bo.usr"));
    EXPECT_TRUE(env.folder.Exists("chars/Bo.chr"));
    ASSERT_NE(g_gameClient->m_userProfile, nullptr) << "another user's deletion keeps the current one";

    // Goes by the current profile's name, so Ada's three adventure files go although UserName last
    // named Bo; her .usr file stays.
    env.Run("deleteUserSaveAdventure");
    for (const char* file : {"chars/Ada.map", "chars/Ada.chr", "chars/Ada.wld"})
        EXPECT_FALSE(env.folder.Exists(file)) << file;
    EXPECT_TRUE(env.folder.Exists("chars/Ada.usr"));

    // The other case still finds Ada.usr, and since Ada is also the current user, both the profile
    // and UserName are cleared.
    env.vars.SetString("UserName", "ADA");
    env.Run("deleteUser");
    EXPECT_FALSE(env.folder.Exists("chars/Ada.usr"));
    EXPECT_EQ(g_gameClient->m_userProfile, nullptr);
    EXPECT_EQ(env.vars.GetString("UserName"), "");

    // Neither runs from a server's line.
    env.folder.Write("chars/Bo.wld", {'x'});
    env.vars.SetString("playerName", "Bo");
    std::vector<std::string> queue;
    env.commands.RunServerLine("deleteCharacter", queue, false);
    env.commands.RunServerLine("deleteUser", queue, false);
    EXPECT_TRUE(env.folder.Exists("chars/Bo.chr"));
}

// The adventure saved under the user's name: only that name's own files in chars, and a Continue of
// it is no longer offered.
TEST(FrontEndUsersTest, AUserAdventureIsDeletedOnlyUnderItsOwnSafeName)
{
    struct Case
    {
        // The name the current profile gets, and below it the files that must vanish; whatever
        // else is in kFiles must remain.
        const char* user;
        std::vector<const char*> gone;
    };
    const Case cases[] = {
        {"Ada", {"chars/Ada.chr", "chars/Ada.map", "chars/Ada.wld"}},
        {"ada", {"chars/Ada.chr", "chars/Ada.map", "chars/Ada.wld"}},
        // The name's parts that are no file name's go: never a way out of chars.
        {"../Ada", {"chars/Ada.chr", "chars/Ada.map", "chars/Ada.wld"}},
        {"./\\?", {}},
        {"", {}},
    };
    // Beyond Ada's three files these are near misses: another extension of her name, the bare
    // ".chr" and ".map" an empty name would lead to, the "Ada.chr" outside chars that "../Ada"
    // would reach if used as it is, and another character.
    const char* const kFiles[] = {"chars/Ada.chr", "chars/Ada.map", "chars/Ada.wld", "chars/Ada.his",
                                  "chars/.chr",    "chars/.map",    "Ada.chr",       "chars/Bo.chr"};
    for (const Case& c : cases)
    {
        UsersEnvironment env;
        for (const char* file : kFiles)
            env.folder.Write(file, {'x'});
        g_gameClient->m_userProfile = new UserProfile;
        g_gameClient->m_userProfile->m_name = c.user;
        env.vars.FindOrCreate("resumeGameChar", "")->SetString("Ada");
        env.Run("deleteUserSaveAdventure");
        for (const char* file : kFiles)
        {
            // Compared as std::string, since == on two const char* would compare addresses.
            const bool gone = std::find_if(c.gone.begin(), c.gone.end(),
                                           [&](const char* g) { return std::string(g) == file; }) != c.gone.end();
            EXPECT_EQ(env.folder.Exists(file), !gone) << c.user << ": " << file;
        }
        // Continue must be emptied exactly when files went: "../Ada" clears it, while "" deletes
        // nothing and leaves "Ada" in place.
        EXPECT_EQ(env.vars.GetString("resumeGameChar").empty(), !c.gone.empty())
            << c.user << ": Continue of the deleted character";
        delete g_gameClient->m_userProfile;
        g_gameClient->m_userProfile = nullptr;
    }
}
} // namespace

