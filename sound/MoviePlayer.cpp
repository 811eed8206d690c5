#include "sound/MoviePlayer.h"

#include "core/CommandSystem.h"

MoviePlayer* g_moviePlayer = nullptr;

void MoviePlayer::RegisterCommands()
{
    if (!g_commandSystem)
        return;
    g_commandSystem->AddCommand([](const CommandArguments&) {}, "s", "playMovie", "movieName",
                                "Plays a movie");
}

void MoviePlayer::StartBranding() {}
