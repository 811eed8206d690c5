// How the town judges its people: the reputation that gets an NPC voted out, and fines for crimes.
#include "server/Game.h"

#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/Money.h"
#include "server/entities/Sentient.h"

#include <cmath>

namespace
{
constexpr int kTownNewsType = 4;
} // namespace

float Game::GetBanishReputationLevel() const
{
    const float level = g_gameData ? g_gameData->BanishReputationLevel : 0.0f;
    return ApplyWorldModifiers(-1, level, ModifiedChanceType::BanishReputation);
}

void Game::ChargeCriminalFine(Sentient* criminal, float fineMult)
{
    if (!criminal || fineMult == 0.0f || !g_gameData)
        return;
    // The multiplier's sign decides: a negative one takes money, a positive one hands it out.
    const int amount = int(std::ceil(fineMult * g_gameData->GetExpectedMoney(criminal->GetStat(CharacterStat::Level))));
    criminal->AddMoney(amount);
    const std::string name = GetSentientDisplayName(criminal, true, false, false);
    SendMsg(kTownNewsType, LIFESTONE_TEXT_KEY("CriminalFine", "%s %s", name.c_str(), FormatMoney(-amount, false).c_str()),
            true, 0, -1, -1);
}
