// The game client: the client's mirrors of the replicated world and the current user profile.
#pragma once

#include <string>

class UserProfile;

class GameClient
{
public:
    GameClient();
    virtual ~GameClient();

    // Creates the singleton and registers the client commands, list providers, checks, user vars
    // and listeners.
    static void Create();

    std::string GetLocalPlayerName() const;
    std::string GetUserName() const;
    // Plays the alert sound unless told not to and shows the notice.
    void ShowNotice(const std::string& text, bool noSound);

    bool m_backgroundGame = false;
    UserProfile* m_userProfile = nullptr; // owned
    std::string m_lastNotice;
};

extern GameClient* g_gameClient;
