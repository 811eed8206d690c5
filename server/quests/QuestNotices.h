// Small text helpers the quest notices share.
#pragma once

#include "core/TextKeys.h"
#include "server/Game.h"
#include "server/entities/Sentient.h"

#include <string>

// A text key without parameters.
inline std::string PlainKey(const char* key)
{
    return std::string(kTextKeyMarker) + key + kTextKeyMarker;
}

// Names can come from players: they pass the player-text rule before they sit in a notice.
inline std::string DisplayName(const Sentient* sentient)
{
    return sentient && g_game ? Game::SanitizePlayerText(g_game->GetSentientDisplayName(sentient, false, false, false))
                              : std::string();
}
