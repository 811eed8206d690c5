// The intro movies and branding screens.
#pragma once

class MoviePlayer
{
public:
    virtual ~MoviePlayer() = default;

    // Registers "playMovie".
    void RegisterCommands();
    // Starts the branding screens or the intro movies.
    void StartBranding();
    // True while a movie's video or sound plays or the branding screens show.
    bool IsActive() const { return m_playingVideo || m_playingSound || m_showingBranding; }

    bool m_playingVideo = false;
    bool m_playingSound = false;
    bool m_showingBranding = false;
};

extern MoviePlayer* g_moviePlayer;
