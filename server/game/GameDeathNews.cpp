// Deaths and kills in the world news: who died, by whose hand, and what the world makes of it. The
// refusals of the "delivery" and "colonize" requests live here too: they name characters the same way.
#include "server/Game.h"

#include "core/CommandSystem.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/PersistentWorld.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/RelationshipRecord.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr int kWorldNewsType = 4;
constexpr int kRefusalType = 5;
constexpr int kUniqueRarity = 5;             // MonsterRarity::Unique and above
constexpr const char* kColorReset = "^c145";
constexpr int kNpcDiedFailReason = 2;         // the quest's character died

bool IsUnique(const Actor* actor)
{
    return actor && actor->rarity >= kUniqueRarity;
}

std::string RarityColor(const Actor* actor)
{
    if (!g_gameData || !actor)
        return std::string();
    const int rarity = std::clamp(actor->rarity, 0, MonsterRarityConstants::kRarities - 1);
    return g_gameData->MonsterColor[std::size_t(rarity)];
}

std::string TypeName(const Actor* actor)
{
    return actor && actor->monsterType ? actor->monsterType->Name : std::string();
}

std::string LevelName(int level, const Game& game)
{
    return g_world ? g_world->GetLevelName(level, &game) : std::string();
}

// A package for the target, or the target settled as a colony: the first world quest that takes it
// ends the request; with none the player hears that there is nothing to hand over, even while only
// chat is sent.
void RefuseHandover(Game& game, Player* player, Sentient* target, bool colonize)
{
    if (!player || !target || target->IsDeletePending())
        return;
    for (Quest* quest : game.worldQuests)
        if (quest && (colonize ? quest->AcceptColonization(player, target) : quest->AcceptDelivery(player, target)))
            return;
    const std::string name = game.GetSentientDisplayName(target, true, false, true);
    const Covenant* covenant = target->GetCovenant();
    std::string text;
    if (colonize)
        MakeTextKey(text, "DontHavePackageForX", "%s", name.c_str());
    else
        MakeTextKey(text, "DontHavePackageForX", "%s %s", name.c_str(), covenant ? covenant->GetName().c_str() : "");
    game.SendMsgToPlayer(text, kRefusalType, player, true);
}
} // namespace

// Only a townsperson who hands out quests can leave one without its character: a hunt's quarry is its
// quest's own business (the kill events), and a fixed giver stays on its post. Each quest decides
// whether it relied on the NPC and whether another can take its place.
void Game::FailQuestsInvolvingNpc(Actor* npc, int reason)
{
    if (!npc || !npc->archetype || !npc->archetype->GivesQuests)
        return;
    if (const int type = npc->GetNpcType(); type != NpcType::None && type != NpcType::Normal)
        return;
    // By slot: a failed quest nobody holds leaves its slot empty on the way. One already over (a
    // player still holds it) is not ended and counted a second time when the death is reported again.
    for (std::size_t i = 0; i < worldQuests.size(); ++i)
        if (Quest* quest = worldQuests[i]; quest && !quest->ended)
            Quest::OnNpcLost(npc, quest, reason);
}

void Game::AnnounceNpcDeath(Actor* npc, Entity* killer, bool silent)
{
    if (!npc)
        return;
    FailQuestsInvolvingNpc(npc, kNpcDiedFailReason);
    auto* killerActor = dynamic_cast<Actor*>(killer);
    auto* killerPlayer = PlayerCast<Player>(killer);

    if (!silent)
    {
        const bool near = IsNearAnyPlayer(npc->position);
        const std::string dead = GetSentientDisplayName(npc, true, false, false);
        const bool wanderer = !(npc->archetype && npc->archetype->GivesQuests) &&
                              !(npc->monsterType && npc->monsterType->Vendor);
        const Covenant* covenant = npc->GetCovenant();
        std::string text;
        if (wanderer)
        {
            if (near)
                text = LIFESTONE_TEXT_KEY("XWanderingRecruitHasDied", "%s",
                                          GetSentientDisplayName(npc, true, false, true).c_str());
        }
        else if (covenant && covenant->IsPlayerCovenant())
        {
            // The player's covenant hears of its own losses through its own channels.
        }
        else if (killerPlayer)
            text = LIFESTONE_TEXT_KEY("XWasKilledByY", "%s %s", dead.c_str(),
                                      GetSentientDisplayName(killerPlayer, true, false, true).c_str());
        else if (killerActor && killerActor != npc && killerActor->IsNpc())
        {
            if (near)
                text = LIFESTONE_TEXT_KEY("XWasKilledByY", "%s %s", dead.c_str(),
                                          GetSentientDisplayName(killerActor, true, false, false).c_str());
        }
        else if (killerActor && killerActor != npc && !IsUnique(killerActor))
        {
            if (near)
                text = LIFESTONE_TEXT_KEY("XWaskilledByAY", "%s %s", dead.c_str(), TypeName(killerActor).c_str());
        }
        else if (killerActor && killerActor != npc)
        {
            if (near)
                text = LIFESTONE_TEXT_KEY("XWasKilledByY", "%s %s%s%s", dead.c_str(), RarityColor(killerActor).c_str(),
                                          killerActor->GetDisplayName(false, true).c_str(), kColorReset);
        }
        else if (near)
            text = LIFESTONE_TEXT_KEY("XHasDied", "%s", dead.c_str());
        if (!text.empty())
            SendMsg(kWorldNewsType, text, true, 0, -1, -1);
    }

    // The covenant hears of a member a monster killed, whatever the world news said.
    if (killerActor && !TypeName(killerActor).empty())
        if (Covenant* covenant = npc->GetCovenant())
        {
            const std::string member = GetSentientDisplayName(npc, true, false, true);
            std::string parameters;
            if (IsUnique(killerActor))
                MakeTextParams(parameters, "%s %s%s%s", member.c_str(), RarityColor(killerActor).c_str(),
                               TypeName(killerActor).c_str(), kColorReset);
            else
                MakeTextParams(parameters, "%s %s", member.c_str(), TypeName(killerActor).c_str());
            SendNpcMessage(false, IsUnique(killerActor) ? "NpcKilledByUniqueMonster" : "NpcKilledByNormalMonster",
                           parameters, 0, nullptr, covenant, nullptr, nullptr);
        }

    if (g_gameData)
        SpreadHappinessChange(npc, g_gameData->NpcKilledHappinessChangeFamily,
                              g_gameData->NpcKilledHappinessChangeFriendsMult, g_gameData->NpcKilledHappinessChangeInView);
    SetTownRelationStatus(npc, RelationshipRecord::kStatusDied);
}

void Game::LeaveQuestGiverBody(Actor* actor)
{
    if (!actor || !actor->archetype || !actor->archetype->GivesQuests || !createDeadBodyChest)
        return;
    if (createDeadBodyChest(actor))
        PostDelete(actor, 0.0f); // only the chest remains
}

void Game::RemoveDeadQuestGiver(Actor* actor)
{
    if (actor && actor->archetype && actor->archetype->GivesQuests && IsCovenantHomeTown(actor->position.cell))
        PostDelete(actor, 0.0f);
}

void Game::OnPlayerDied(Player* player, Entity* killer)
{
    if (!player)
        return;
    auto* actor = dynamic_cast<Actor*>(killer);
    // The killer may gloat (a monster chat line, when it has one for this).
    if (actor)
    {
        std::string gloat;
        MakeTextParams(gloat, "%s %s", GetSentientTextName(player, false, true, true).c_str(),
                       GetSentientTextName(actor, false, true, true).c_str());
        SendMonsterChat(player, actor, "MonsterKilledPlayer", gloat);
    }
    const std::string dead = GetSentientDisplayName(player, true, false, true);
    const std::string level = LevelName(player->position.cell, *this);
    std::string text;
    if (!actor || (!actor->IsNpc() && TypeName(actor).empty()))
        text = LIFESTONE_TEXT_KEY("PlayerXHasDied", "%s %s", dead.c_str(), level.c_str());
    else if (actor->IsNpc())
        text = LIFESTONE_TEXT_KEY("PlayerXWasKilledByY", "%s %s %s", dead.c_str(),
                                  GetSentientDisplayName(actor, true, false, true).c_str(), level.c_str());
    else if (!IsUnique(actor))
        text = LIFESTONE_TEXT_KEY("PlayerXWaskilledByAY", "%s %s %s", dead.c_str(), TypeName(actor).c_str(),
                                  level.c_str());
    else
        text = LIFESTONE_TEXT_KEY("PlayerXWasKilledByY", "%s %s%s%s %s", dead.c_str(), RarityColor(actor).c_str(),
                                  actor->GetDisplayName(false, true).c_str(), kColorReset, level.c_str());
    SendMsg(kWorldNewsType, text, true, 0, -1, -1);

    for (Quest* quest : worldQuests)
        if (quest && quest->definition && quest->definition->FailIfPlayerDiesWithQuest)
            quest->ForceFail();
    if (player->HasPlayerFlag(Player::kFlagOnlyHope))
        EliminatePlayerCovenant(player);
    if (g_persistentWorld)
        g_persistentWorld->AddCharacterRecord(player, killer);
}

void Game::RefuseDelivery(Player* player, Sentient* target)
{
    RefuseHandover(*this, player, target, false);
}

void Game::RefuseColonize(Player* player, Sentient* target)
{
    RefuseHandover(*this, player, target, true);
}

