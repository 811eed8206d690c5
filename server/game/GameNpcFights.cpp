// Fights between NPCs, and between a player and an NPC: opinions, news, chat lines and the effect
// that marks an NPC fighting a player until it forgets the player.
#include "server/Game.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "server/FactionSystem.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/RelationshipRecord.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"

namespace
{
constexpr int kTownNewsType = 4;
constexpr float kFightWitnessDistance = 500.0f; // who sees a fight start judges the attacker
constexpr const char* kFightEffect = "StatusEffectNpcFight";

// Null unless the covenant's leader is a player, so news meant for a leader is skipped for
// covenants led by others.
Player* LeaderOf(const Sentient* sentient)
{
    const Covenant* covenant = sentient ? sentient->GetCovenant() : nullptr;
    return covenant ? PlayerCast<Player>(covenant->GetLeader()) : nullptr;
}

DatabaseEntry* FightEffectEntry()
{
    return g_database ? g_database->FindEntry(kFightEffect) : nullptr;
}
} // namespace

// Changes opinions first, then tells the victim's leader, then queues a chat line for each side,
// and last raises the victim's insanity. Nothing happens without game data, since the amounts come
// from there.
void Game::StartNpcFight(Sentient* attacker, Sentient* victim)
{
    if (!attacker || !victim || !g_gameData)
        return;
    FactionSystem::ApplyKillReputation(attacker, victim, g_gameData->FightVictimReputationChange);
    FactionSystem::SpreadRelationChangeToTownNpcs(attacker, victim, g_gameData->FightOthersReputationChange,
                                                  kFightWitnessDistance, true);
    const std::string attackerName = GetSentientDisplayName(attacker, false, false, false);
    const std::string victimName = GetSentientDisplayName(victim, false, false, false);
    if (Player* leader = LeaderOf(victim))
        SendMsgToPlayer(LIFESTONE_TEXT_KEY("FightStarted", "%s %s", attackerName.c_str(), victimName.c_str()),
                        kTownNewsType, leader, true);
    // Both chats go out under the victim's covenant with no listener, so its leader hears them; a
    // victim without a covenant makes them go to every player.
    Covenant* covenant = victim->GetCovenant();
    std::string parameters;
    MakeTextParams(parameters, "%s", victimName.c_str());
    SendNpcMessage(false, "NpcFightIStarted", parameters, 0, nullptr, covenant, attacker, nullptr);
    // Each side's line names the opponent: the attacker's got the victim's name above, and the
    // victim's gets the attacker's here.
    MakeTextParams(parameters, "%s", attackerName.c_str());
    SendNpcMessage(false, "NpcFightOtherStarted", parameters, 0, nullptr, covenant, victim, nullptr);
    victim->AddInsanity(g_gameData->InsanityChangeVictimOfFight);
}

void Game::PlayerStartsNpcFight(Player* player, Actor* npc)
{
    if (!player || !npc || !npc->archetype || !npc->archetype->CanBeHurt || !npc->IsNpc())
        return;
    SendMsg(kTownNewsType,
            LIFESTONE_TEXT_KEY("FightStarted", "%s %s", player->name.c_str(),
                               GetSentientDisplayName(npc, false, false, false).c_str()),
            true, 0, -1, -1);
    MarkNpcFight(npc);
    // UpdateNpcFights drops the mark from an NPC whose hate list has no player, so the player has
    // to be on the list before the next update.
    npc->AddToHateList(player);
}

// Puts the effect on the NPC, with the NPC itself as the source, and tracks it in npcFights. A
// repeated call applies the effect again but keeps a single cell.
void Game::MarkNpcFight(Actor* npc)
{
    if (!npc)
        return;
    if (DatabaseEntry* effect = FightEffectEntry())
        npc->AddStatusEffect(effect, npc, npc->GetStat(CharacterStat::Level), 0);
    // The whole list is searched before an empty cell is filled. With cells {empty, npc}, a single
    // combined pass would fill the first cell and track the NPC twice.
    for (SafePointer& cell : npcFights)
        if (cell.Get() == npc)
            return;
    for (SafePointer& cell : npcFights)
        if (!cell.Get())
        {
            cell = npc;
            return;
        }
    npcFights.emplace_back(npc);
}

// Only sends the news to the leader of b's covenant; the effect and npcFights are left to
// UpdateNpcFights. If either side is dead, no message is sent.
void Game::StopNpcFight(Sentient* a, Sentient* b)
{
    if (!a || !b || a->IsDead() || b->IsDead())
        return;
    if (Player* leader = LeaderOf(b))
        SendMsgToPlayer(LIFESTONE_TEXT_KEY("FightStopped", "%s %s", GetSentientDisplayName(a, true, false, false).c_str(),
                                           GetSentientDisplayName(b, true, false, false).c_str()),
                        kTownNewsType, leader, true);
}

void Game::UpdateNpcFights()
{
    const DatabaseEntry* effect = FightEffectEntry();
    for (SafePointer& cell : npcFights)
    {
        Actor* npc = cell.GetAs<Actor>();
        if (!npc)
        {
            cell = nullptr;
            continue;
        }
        if (npc->HateListHasPlayer())
            continue;
        if (effect)
            npc->RemoveStatusEffectsByEntry(effect, true);
        // Cells are emptied rather than erased, so the list keeps its length and MarkNpcFight can
        // fill the gap later.
        cell = nullptr;
    }
}
