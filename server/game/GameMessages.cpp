// Lines to players: each goes into the reliable command queue of the player's connection.
#include "server/Game.h"

#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/ServerHost.h"
#include "server/covenants/Covenant.h"
#include "server/player/Player.h"

#include <array>
#include <string>

namespace
{
constexpr int kPersonalType = 2;
constexpr int kWorldNewsType = 4;  // held back while only chat is sent
constexpr int kBroadcastType = 8;  // every connection, playing or not
constexpr int kOwnCovenantType = 0;
constexpr int kFriendlyCovenantType = 1;
constexpr int kKnownCovenantType = 9;

bool HoldsBackWorldNews(int type)
{
    return type == kWorldNewsType && g_gameData && g_gameData->SendOnlyChatMessages;
}

// The text inside the quoted field of a line: a quote would end the field, a control character
// the line, so neither gets through.
char QuotedChar(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"')
        return '\'';
    return u < 0x20 || u == 0x7f ? ' ' : c;
}

std::string QuotedField(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = QuotedChar(c);
    return out;
}

// Markers of text keys, parameters and numbers would let a player's text pose as the game's.
constexpr std::array<const char*, 5> kMarkers = {kTextKeyMarker, kParamsOpen, kParamsClose, kParamSeparator,
                                                 kParamNumberMarker};
constexpr bool AllMarkersArePairs()
{
    for (const char* marker : kMarkers)
        if (std::char_traits<char>::length(marker) != 2)
            return false;
    return true;
}
static_assert(AllMarkersArePairs(), "the sanitiser takes markers out two characters at a time");

bool IsMarker(char first, char second)
{
    for (const char* marker : kMarkers)
        if (marker[0] == first && marker[1] == second)
            return true;
    return false;
}

std::string MsgLine(int type, const std::string& text, bool log, int specificType, int covenant1, int covenant2)
{
    return FormatString("msg %d \"%s\" %d %d %d %d", type, QuotedField(text).c_str(), log ? 1 : 0, specificType,
                        covenant1, covenant2);
}
} // namespace

std::string Game::FormatMsgLine(int type, const std::string& text, bool log, int specificType, int covenant1,
                                int covenant2)
{
    return MsgLine(type, text, log, specificType, covenant1, covenant2);
}

std::string Game::SanitizePlayerText(const std::string& text)
{
    // Taking a marker out can join its neighbours into another ("$~<$" loses "~<", then "$$"). The text
    // is built up as a stack instead: a character that completes a marker with the one on top takes
    // both out. Every character goes in and out at most once, so the work is linear whatever the input.
    std::string out;
    out.reserve(text.size());
    for (const char raw : text)
    {
        const char c = QuotedChar(raw);
        if (!out.empty() && IsMarker(out.back(), c))
            out.pop_back();
        else
            out.push_back(c);
    }
    return out;
}

std::string Game::SanitizePlayerName(const std::string& name)
{
    const std::string safe = SanitizePlayerText(name.substr(0, kMaxPlayerNameLength));
    return safe.find_first_not_of(' ') == std::string::npos ? std::string("Player") : safe;
}

std::string Game::SanitizeChatText(const std::string& text)
{
    return SanitizePlayerText(text.substr(0, kMaxChatTextLength));
}

void Game::SendToPlayer(const Player* player, const std::string& line)
{
    if (ServerClient* client = g_serverHost ? g_serverHost->FindClient(player) : nullptr)
        client->QueueCommand(line);
}

void Game::SendToAllPlayers(const std::string& line)
{
    for (const Player* player : players)
        if (player)
            SendToPlayer(player, line);
}

void Game::SendToPlayersInRange(const std::string& line, const WorldPos2& position, float distance,
                                const Player* always)
{
    for (const Player* player : players)
        if (player && (player == always || WorldPos2::Distance(player->position, position) < distance))
            SendToPlayer(player, line);
}

bool Game::HasPlayerInRange(const WorldPos2& position, float distance) const
{
    for (const Player* player : players)
        if (player && WorldPos2::Distance(player->position, position) < distance)
            return true;
    return false;
}

void Game::PlaySoundForAllPlayers(const std::string& sound, float range, float volume)
{
    if (!g_serverHost)
        return;
    for (const Player* player : players)
        if (player)
            g_serverHost->QueueSoundEvent(sound, player->entityId, player->position, range, volume, true);
}

bool Game::SendMsg(int type, const std::string& text, bool log, int specificType, int covenant1, int covenant2)
{
    if (HoldsBackWorldNews(type))
        return false;
    const std::string line = MsgLine(type, text, log, specificType, covenant1, covenant2);
    if (type == kBroadcastType)
    {
        if (g_serverHost)
            g_serverHost->BroadcastCommand(line);
    }
    else
        SendToAllPlayers(line);
    return true;
}

bool Game::SendMsgToPlayer(const std::string& text, int type, const Player* player, bool log)
{
    if (HoldsBackWorldNews(type))
        return false;
    SendToPlayer(player, MsgLine(type, text, log, 0, -1, -1));
    return true;
}

bool Game::SendCovenantMsg(const Covenant* covenant, int type, const std::string& text, int specificType, bool log)
{
    if (HoldsBackWorldNews(type))
        return false;
    const Player* first = players.empty() ? nullptr : players[0];
    const Covenant* playerCovenant = first ? first->GetCovenant() : nullptr;
    if (!playerCovenant)
        return false;
    const bool own = covenant == playerCovenant;
    if (type == kOwnCovenantType)
        type = own ? kPersonalType : kWorldNewsType;
    else if (type == kFriendlyCovenantType)
    {
        const int state = covenant ? playerCovenant->GetRelationState(covenant->index) : CovenantTreaty::Unknown;
        const bool friendly = state == CovenantTreaty::MutualProtectionPact || state == CovenantTreaty::Alliance;
        type = own || friendly ? kPersonalType : kWorldNewsType;
    }
    else if (type == kKnownCovenantType)
    {
        if (!(own || !covenant || playerCovenant->IsKnownCovenant(covenant->index)))
            return false;
        type = kWorldNewsType;
    }
    return SendMsg(type, text, log, specificType, covenant ? covenant->index : -1, -1);
}

void Game::BroadcastChat(const std::vector<std::string>& arguments, ServerClient* sender)
{
    if (arguments.empty() || arguments[0].empty())
        return;
    // The in-process client's lines arrive without a connection record: they are the host's player's.
    const int playerId = sender ? sender->playerId : (g_serverHost ? g_serverHost->localPlayerId : -1);
    const Player* player = PlayerCast<const Player>(GetEntity(playerId));
    // The name the host gave the connection ("Bob2" beside a "Bob"), so no one speaks under another's;
    // the character's own name only without a connection.
    std::string name = sender ? sender->name : std::string();
    if (name.empty() && player && g_serverHost)
        name = g_serverHost->GetClientName(player);
    if (name.empty() && player)
        name = player->name;
    SendMsg(kBroadcastType, SanitizePlayerText(name) + ": " + SanitizeChatText(arguments[0]), true, 0, -1, -1);
}
