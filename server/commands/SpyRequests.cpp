// The player's spy orders: a rumour, propaganda, espionage or sabotage against a covenant, either on
// the spot (the NPC the player deals with) or from afar (the covenant's member nearest the player).
// The order is planned first: it runs as a delayed event on the player, shown on its timer bar.
#include "server/commands/ServerCommandHandlers.h"
#include "server/commands/ServerCommands.h"

#include "core/Event.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"

#include <array>

namespace
{
constexpr int kPlannings = 3; // Quick, Planned, WellCrafted
constexpr int kErrorType = 5;

struct SpyOrder
{
    const char* event;
    int timerKind;
    const char* tooFarKey;
    float GameData::*maxDistance;
    bool zeroMeansAnywhere; // a maximum of 0 or less: no limit (else always too far)
    std::array<float, kPlannings> GameData::*time;
};

const SpyOrder kRumor{"Rumor", 16, "TooFarRumor", &GameData::MaxRumorDistance, true, &GameData::RumorTime};
const SpyOrder kPropaganda{"Propaganda", 14, "TooFarPropaganda", &GameData::MaxPropagandaDistance, false,
                           &GameData::PropagandaTime};
const SpyOrder kEspionage{"Espionage", 15, "TooFarEspionage", &GameData::MaxEspionageDistance, false,
                          &GameData::EspionageTime};
const SpyOrder kSabotage{"Sabotage", 13, "TooFarSabotage", &GameData::MaxSabotageDistance, true,
                         &GameData::SabotageTime};

bool ValidPlanning(int planning)
{
    return planning >= 0 && planning < kPlannings;
}

// The NPC the order works on; none (the player told when it is too far) stops the order.
Actor* FindTarget(const SpyOrder& order, Player* player, bool onTheSpot, int covenantIndex)
{
    if (onTheSpot)
        return dynamic_cast<Actor*>(player->GetInteractionTarget());
    const Covenant* covenant = g_game->GetCovenantAt(covenantIndex);
    if (!covenant)
        return nullptr;
    Actor* nearest = covenant->GetNearestMember(player->position);
    if (!nearest)
        return nullptr;
    const float limit = g_gameData->*order.maxDistance;
    const bool anywhere = order.zeroMeansAnywhere && limit <= 0.0f;
    if (!anywhere && WorldPos2::Distance(player->position, nearest->position) > limit)
    {
        std::string text;
        MakeTextKey(text, order.tooFarKey, "%s", Game::SanitizePlayerText(covenant->GetName()).c_str());
        g_game->SendMsgToPlayer(text, kErrorType, player, true);
        return nullptr;
    }
    return nearest;
}

void Plan(const SpyOrder& order, Player* player, int planning, Event* event)
{
    player->InterruptPendingActions();
    const float delay = (g_gameData->*order.time)[std::size_t(planning)];
    g_game->PostEvent(event, player, delay);
    player->SendTimer(delay, order.timerKind);
}

void OrderAgainstNpc(const SpyOrder& order, const CommandArguments& a, Player* player)
{
    const int planning = RequestInt(a, 0);
    const bool onTheSpot = RequestInt(a, 1) != 0;
    if (!player || !g_game || !g_gameData || !player->GetCovenant() || !ValidPlanning(planning))
        return;
    Actor* npc = FindTarget(order, player, onTheSpot, RequestInt(a, 2));
    if (!npc)
        return;
    Event* event = Game::NewEvent(order.event);
    if (!event)
        return;
    event->WriteObjectRef(npc);
    event->parameters.WriteInt(planning, 32);
    event->parameters.WriteBool(onTheSpot);
    Plan(order, player, planning, event);
}
} // namespace

namespace requests
{
void StartRumor(const CommandArguments& a, ServerClient*, Player* player)
{
    const int planning = RequestInt(a, 0);
    const bool positive = RequestInt(a, 1) != 0;
    const int subject = RequestInt(a, 2);
    const bool onTheSpot = RequestInt(a, 3) != 0;
    if (!player || !g_game || !g_gameData || !player->GetCovenant() || !ValidPlanning(planning))
        return;
    const Covenant* about = g_game->GetCovenantAt(subject);
    if (!about || about->eliminated)
        return;
    const Actor* npc = FindTarget(kRumor, player, onTheSpot, RequestInt(a, 4));
    // On the spot the rumour is told to the covenant of the NPC the player deals with.
    const Covenant* audience = npc ? (onTheSpot ? npc->GetCovenant() : g_game->GetCovenantAt(RequestInt(a, 4)))
                                   : nullptr;
    if (!audience)
        return;
    Event* event = Game::NewEvent(kRumor.event);
    if (!event)
        return;
    event->parameters.WriteInt(audience->index, 32);
    event->parameters.WriteInt(planning, 32);
    event->parameters.WriteBool(positive);
    event->parameters.WriteInt(subject, 32);
    event->parameters.WriteBool(onTheSpot);
    Plan(kRumor, player, planning, event);
}

void StartPropaganda(const CommandArguments& a, ServerClient*, Player* player)
{
    OrderAgainstNpc(kPropaganda, a, player);
}

void StartEspionage(const CommandArguments& a, ServerClient*, Player* player)
{
    OrderAgainstNpc(kEspionage, a, player);
}

void StartSabotage(const CommandArguments& a, ServerClient*, Player* player)
{
    OrderAgainstNpc(kSabotage, a, player);
}
} // namespace requests
