// The news lines a covenant test's client was sent, and a look for a text among them.
#pragma once

#include "server/ServerClient.h"

#include <string>
#include <vector>

namespace covenanttest
{
// The lines queued since the last call; acknowledged, so the next call sees only newer ones.
inline std::vector<std::string> TakeLines(ServerClient& client)
{
    std::vector<std::string> lines = client.QueuedLines();
    client.AckCommands(client.sequence);
    return lines;
}

inline bool Mentions(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}
} // namespace covenanttest
