/*
 * Looks up the client objects that UI conditions and texts read, and wraps text in colour codes.
 * The player-based lookups go through LocalPlayer, which reads the global clients afresh on every
 * call and caches nothing. When there is no player they fall back to null, -1 or 0, and the price
 * colouring builds on that fallback.
 */
#include "ui/text/UITextSupport.h"

#include "client/Client.h"
#include "client/GameClient.h"
#include "client/QuestClient.h"
#include "client/player/PlayerClient.h"
#include "ui/UIWidget.h"
#include "core/ColorTable.h"
#include "core/EnumNames.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"

namespace uitext
{
bool StartsLikeNumber(const std::string& text)
{
    // Index of the first character after an optional sign: 1 for "-5", 0 for "5". A lone "-" gives
    // 1, which the size test below rejects.
    const std::size_t digit = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    return digit < text.size() && text[digit] >= '0' && text[digit] <= '9';
}

PlayerClient* LocalPlayer()
{
    PlayerClient* player = g_client ? g_client->m_localPlayer : nullptr;
    // The cast yields null when the game's local player is not a PlayerClient.
    if (!player && g_gameClient)
        player = dynamic_cast<PlayerClient*>(g_gameClient->GetLocalPlayer());
    return player && !player->IsTemplate() ? player : nullptr;
}

int TimedActionOf(const UIWidget& widget)
{
    const EntityClient* entity = widget.GetEntity();
    // The "timer" notification marks the entity of the player's number, not the player mirror.
    if (entity && entity == LocalPlayer() && g_client)
        entity = g_client->GetPlayerEntity();
    // An action whose elapsed time equals its duration already counts as finished.
    if (!entity || entity->tempStateDuration <= 0.0f || entity->tempStateElapsed >= entity->tempStateDuration)
        return TimedAction::None;
    const int action = entity->tempStateKind;
    return action > TimedAction::None && action < kTimedActionCount ? action : TimedAction::None;
}

EntityClient* InteractionEntity()
{
    if (PlayerClient* player = LocalPlayer())
        if (EntityClient* entity = player->GetInteractionEntity())
            return entity;
    if (g_client && g_client->interactionEntity)
        return g_client->interactionEntity();
    return nullptr;
}

int PlayerCovenantIndex()
{
    const PlayerClient* player = LocalPlayer();
    return player ? player->GetCovenantIndex() : -1;
}

CovenantBase* PlayerCovenant()
{
    const int index = PlayerCovenantIndex();
    // The -1 of a missing player stops here and never reaches GetCovenant.
    return index >= 0 && g_gameClient ? g_gameClient->GetCovenant(index) : nullptr;
}

int PlayerStat(int stat)
{
    const PlayerClient* player = LocalPlayer();
    // The stat array holds PlayerClient::kStatCount values: any index past it is unknown.
    if (!player || stat < 0 || stat >= PlayerClient::kStatCount)
        return 0;
    return player->GetStat(stat);
}

QuestClient* PlayerQuestSlot(int slot)
{
    const PlayerClient* player = LocalPlayer();
    if (!player || slot < 0 || slot >= PlayerClient::kQuestSlots)
        return nullptr;
    QuestClient* quest = player->quests[std::size_t(slot)].get();
    // A quest that is present but inactive is treated like an empty slot.
    return quest && quest->IsActive() ? quest : nullptr;
}

QuestClient* QuestNamedByUserVar(const char* varName)
{
    if (!g_userVarSystem || !g_gameClient)
        return nullptr;
    const std::string text = g_userVarSystem->GetString(varName);
    // Text such as a name stops here, so it is never converted into a quest index.
    if (text.empty() || !StartsLikeNumber(text))
        return nullptr;
    return g_gameClient->GetQuest(StringToInt(text));
}

std::string ColorWrap(int colour, const std::string& text)
{
    return ColorCodeForIndex(colour) + text + ColorCodeForIndex(kColorPrevious);
}

std::string AffordablePrice(int price, const std::string& formatted)
{
    // Money equal to the price stays uncoloured. Without a player the stat is 0, so any price
    // above 0 turns red.
    if (PlayerStat(CharacterStat::Money) < price)
        return ColorWrap(kColorRed, formatted);
    return formatted;
}

std::string ProgressText(double a, double b, const std::string& aText, const std::string& bText)
{
    // With b = 100, 100 is green, 95 yellow and 80 red. Comparing against 0.9 * b avoids a
    // division, so 0 of 0 is simply green.
    const int colour = a >= b ? kColorGreen : a >= 0.9 * b ? kColorYellow : kColorRed;
    return ColorWrap(colour, aText + " / " + bText);
}
} // namespace uitext
