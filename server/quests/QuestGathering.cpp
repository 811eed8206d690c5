// Townsfolk on errands: a gatherer back from a trip may bring the quest's item, pay the giver's debt
// or never come back; a fed giver is content; and a quest may add a townsman or a recruit made in the
// likeness of someone it saved.
#include "server/quests/Quest.h"

#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemBase.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Chest.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <algorithm>

namespace
{
constexpr int kEndSolvedByNpc = 5;
constexpr int kEndNpcLost = 2;
constexpr int kMaxCloneTries = 10; // recruits made while looking for one of the model's gender
constexpr int kRecruitRarityCap = 3;

std::string NameOf(const Sentient* sentient)
{
    return g_game && sentient
               ? g_game->GetSentientTextName(sentient, false, false, false)
               : std::string();
}

// A recruit of the level: one of the character classes' candidate archetypes.
Actor* MakeRecruitNpc(int level)
{
    if (!g_gameData || !g_spawnSystem || !g_random)
        return nullptr;
    std::vector<const MonsterArchetype*> archetypes;
    for (int i = 0;; ++i)
    {
        const std::string name = g_gameData->GetCharacterClassName(i, true);
        if (name.empty())
            break;
        if (const MonsterArchetype* a = g_gameData->FindMonsterArchetype("ArchetypeNpcPotentialRecruit" + name))
            archetypes.push_back(a);
        if (i > 64) // far more classes than a database holds
            break;
    }
    if (archetypes.empty())
        return nullptr;
    const MonsterArchetype* archetype = archetypes[std::size_t(g_random->Int(int(archetypes.size()), 0))];
    MonsterType* type = PickRandomMonsterTypeForLevel(level, archetype);
    if (!type)
        return nullptr;
    const int rarity = type->Rarity != 0 ? type->Rarity : g_spawnSystem->RollMonsterRarity(0, 0, type, kRecruitRarityCap);
    return g_spawnSystem->CreateMonster(type, rarity, level, 0, false, false, 0, nullptr);
}
} // namespace

int Quest::GetDebtAmount() const
{
    const auto* owed = SentientCast<const Sentient>(GetGiver());
    if (!owed || !definition)
        return 0;
    const int money = owed->GetStat(CharacterStat::Money);
    const int debt = money <= 0 ? -money : 0;
    const int food = definition->SolveConditionFood && g_game
                         ? g_game->GetNpcFoodCost(owed->GetStat(CharacterStat::Level))
                         : 0;
    if (debt > 0 && food > 0)
        return std::min(debt, food);
    return std::max({debt, food, 0});
}

void Quest::OnNpcGathered(Actor* npc, float successWeight, float failureWeight, float nothingWeight)
{
    if (!npc || npc->GetNpcType() != NpcType::Normal || !definition || ended || solved || isPlayerCopy)
        return;
    const QuestDefinition& d = *definition;
    if (questType == QuestType::Debt)
        if (auto* owed = SentientCast<Sentient>(GetGiver()))
        {
            const int amount = GetDebtAmount();
            if (amount < npc->GetStat(CharacterStat::Money))
            {
                npc->AddMoney(-amount);
                owed->AddMoney(amount);
                GatherSuccess(npc);
                return;
            }
        }
    const float s = d.NpcGatherSuccessChance * successWeight;
    const float f = s + d.NpcGatherFailureChance * failureWeight;
    const float t = f + d.NpcGatherNothingChance * nothingWeight;
    if (t <= 0.0f || !g_random)
        return;
    const float r = g_random->Float(0) * t;
    if (r < s)
        GatherSuccess(npc);
    else if (r < f)
        GatherFailure(npc);
}

bool Quest::GatherSuccess(Actor* npc)
{
    if (!npc || !definition || !g_gameData || npc == GetGiver() || npc == target.Get())
        return false;
    const QuestDefinition& d = *definition;
    const std::string name = NameOf(npc);
    if (questType == QuestType::LevelQuestItem)
        SendNotice(LIFESTONE_TEXT_KEY("QuestEventGatherSuccessLevelItem", "%s %s", name.c_str(),
                                      GetQuestItemName(2).c_str()));
    else if (questType == QuestType::MonsterQuestItem)
    {
        const MonsterType* first = GetTargetEntry(0);
        SendNotice(LIFESTONE_TEXT_KEY("QuestEventGatherSuccessMonsterItem", "%s %s %s", name.c_str(),
                                      GetTargetName(0).c_str(),
                                      first && first->Archetype ? first->Archetype->QuestItemName.c_str() : ""));
    }
    else if (!d.SolvedByNpcText.empty())
        SendNotice(LIFESTONE_TEXT_KEY(d.SolvedByNpcText, "%s %s",
                                      NameOf(SentientCast<const Sentient>(GetGiver())).c_str(), name.c_str()));
    npc->ChangeHappiness(float(d.ReputationChangeSuccess) * g_gameData->ReputationToHappinessMult, 0, 0);
    npc->AddMoney(GetMoneyReward(npc));
    if (auto* owed = SentientCast<Sentient>(GetGiver()); owed && d.Optional)
        FactionSystem::ApplyKillReputation(npc, owed,
                                           float(d.ReputationChangeSuccess) * g_gameData->ReputationToNpcReputationMult);
    Finish(false, true, kEndSolvedByNpc);
    return true;
}

void Quest::GatherFailure(Actor* npc)
{
    if (!npc || npc == GetGiver() || npc == target.Get() || !g_game)
        return;
    const std::string name = NameOf(npc);
    if (questType == QuestType::LevelQuestItem)
        SendNotice(LIFESTONE_TEXT_KEY("QuestEventGatherFailureLevelItem", "%s %s", name.c_str(),
                                      GetQuestItemName(2).c_str()));
    else if (questType == QuestType::MonsterQuestItem)
    {
        const MonsterType* first = GetTargetEntry(0);
        SendNotice(LIFESTONE_TEXT_KEY("QuestEventGatherFailureMonsterItem", "%s %s %s", name.c_str(),
                                      GetTargetName(0).c_str(),
                                      first && first->Archetype ? first->Archetype->QuestItemName.c_str() : ""));
    }
    if (g_world)
        Chest::CreateDeadBodyChest(npc, g_world->GetRandomPositionInLevel(targetLevel), false);
    g_game->FailQuestsInvolvingNpc(npc, kEndNpcLost);
    g_game->PostDelete(npc, 0.0f);
}

void Quest::OnGiverFed(Entity* giverEntity, const ItemBase* item, Entity* user)
{
    if (!giverEntity || !item || !user || ended || solved || !definition || !definition->SolveConditionFood ||
        giverEntity != GetGiver() || item->ItemType != ItemType::Food || !g_game)
        return;
    g_game->SolveQuest(index);
}

Actor* Quest::AddNewTownNpc(Sentient* sentient)
{
    if (!sentient || !g_game)
        return nullptr;
    const int slot = g_game->FindFreeTownNpcSlot(NpcType::Normal);
    if (slot < 0)
        return nullptr;
    const auto* model = dynamic_cast<const Actor*>(sentient);
    Actor* npc = g_game->SpawnTownNpc(NpcType::Normal, slot, model ? model->monsterType : nullptr);
    if (!npc)
        return nullptr;
    npc->TakeIdentityFrom(sentient, npc, true);
    if (model)
        npc->SetNameSeed(model->nameSeed);
    const std::string town = g_world ? g_world->GetLevelName(0, g_game) : std::string();
    g_game->SendToAllPlayers(Game::FormatMsgLine(
        2,
        LIFESTONE_TEXT_KEY("QuestNewNpcAnnouncement", "%s %s",
                           g_game->GetSentientTextName(npc, true, false, false).c_str(),
                           town.c_str()),
        true, 0, -1, -1));
    return npc;
}

Entity* Quest::CloneNpc(Sentient* model, Player* player)
{
    if (!model || !player || !player->GetCovenant() || !g_game)
        return nullptr;
    const int level = model->GetEffectiveLevel();
    Actor* npc = nullptr;
    for (int tries = 0; tries < kMaxCloneTries && !npc; ++tries)
    {
        Actor* made = MakeRecruitNpc(level);
        if (made && made->IsMale() == model->IsMale())
            npc = made;
        else
            delete made;
    }
    if (!npc)
        return nullptr;
    if (g_game->AddEntity(npc, 0, true) < 0)
    {
        delete npc;
        return nullptr;
    }
    npc->TakeIdentityFrom(model, npc, true);
    if (const auto* other = dynamic_cast<const Actor*>(model))
        npc->SetNameSeed(other->nameSeed);
    player->RecruitNpc(npc, false);
    return npc;
}
