// What deaths of monsters and NPCs mean for the world: reputation for the players, fear and legend,
// derelicts and rescue quests for fallen covenant members, the reward for clearing a level, zombie
// mutations, war quests, witnesses, promotions and the later respawn of the monster.
#include "server/Game.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/LevelState.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kFirstUniqueRarity = 5;          // Unique and above never come back
constexpr float kFallenMemberRescueRange = 500.0f; // a member this near takes care of the fallen one
constexpr int kWitnessFilter = RangeFilter::Hostiles | RangeFilter::ExcludeSelf | RangeFilter::AliveOnly;
constexpr int kLevelClearedMessageType = 2;
constexpr int kNpcDiedStatus = 1;  // a town relationship record's "died"
constexpr int kNpcLostReason = 2;  // the reason quests relying on a lost NPC fail with

bool Roll(float chance)
{
    return g_random && g_random->Chance(chance, 0);
}

// Covenant tasks of the members that do not fight: their deaths weigh on the legend as civilians.
bool IsCivilianTask(int task)
{
    return task == 2 || (task >= 5 && task <= 9);
}

// The place a monster comes from: its home, else its guard post, else where it died.
WorldPos2 HomeOf(const Actor& actor)
{
    const WorldPos2 home = actor.GetHomePosition();
    if (home.cell >= 0)
        return home;
    if (actor.guardPosition.cell >= 0)
        return actor.guardPosition;
    return actor.position;
}

void RequestWorldQuest(Game& game, const char* entryName, Entity* giver)
{
    if (game.createWorldQuest && entryName && *entryName)
        game.createWorldQuest(entryName, giver);
}

// The covenant's first member with recruit data: its home planet.
const Sentient* FirstRecruitMember(const Covenant& covenant)
{
    for (const SafePointer& member : covenant.members)
        if (const auto* sentient = member.GetAs<Sentient>(); sentient && sentient->HasRecruitData())
            return sentient;
    return nullptr;
}

const char* PickRescueQuest()
{
    if (Roll(0.2f))
        return "QuestRescueContainment";
    if (Roll(0.25f))
        return "QuestRescueEngine";
    if (Roll(0.33f))
        return "QuestRescueLifeSupport";
    if (Roll(0.5f))
        return "QuestRescuePowerPlant";
    return "QuestRescueDisabled";
}
} // namespace

void Game::OnActorKilled(Actor* victim, Entity* killer)
{
    if (!victim || !g_gameData)
        return;
    const GameData& data = *g_gameData;
    const bool byPlayer = killer && IsPlayerControlled(killer);
    const int level = victim->position.cell;
    Covenant* covenant = victim->GetCovenant();
    if (victim->archetype && victim->archetype->Avatar)
        AvatarRetaliation(victim, killer);

    // A charmed victim fights for someone else: its death costs nobody reputation.
    if (!victim->HasFactionChange() && victim->archetype)
    {
        float change = float(victim->archetype->ReputationChangeForKill);
        if (victim->IsNpc())
            change = ApplyWorldModifiers(level, change, ModifiedChanceType::NpcKilledReputationChange);
        if (const int amount = int(std::ceil(change)); amount != 0)
            GiveReputationToAllPlayers(amount, victim->GetStat(CharacterStat::Level));
    }

    if (byPlayer)
    {
        const CovenantDefinition* definition = covenant ? covenant->GetDefinition() : nullptr;
        if (covenant)
        {
            fearPoints += data.FearChangeCovenantMemberKilled;
            if (definition)
                legendPoints += IsCivilianTask(victim->covenantTask) ? definition->LegendChangeCovenantMemberKilledCivilian
                                                                     : definition->LegendChangeCovenantMemberKilled;
        }
        else
        {
            const int rarity = std::clamp(victim->rarity, 0, MonsterRarityConstants::kRarities - 1);
            fearPoints += data.FearChangeMonsterKilled[std::size_t(rarity)];
            legendPoints += data.LegendChangeMonsterKilled[std::size_t(rarity)];
        }
    }

    if (covenant && (victim->covenantTask == 5 || victim->covenantTask == 2) && !byPlayer)
    {
        std::vector<Entity*> near;
        GetEntitiesInRange(victim, kFallenMemberRescueRange, RangeFilter::All | RangeFilter::ExcludeSelf,
                           victim->position, false, false, near);
        const bool helped = std::any_of(near.begin(), near.end(), [covenant](const Entity* e) {
            const auto* member = SentientCast<const Sentient>(e);
            return member && member->HasRecruitData() && member->GetCovenant() == covenant;
        });
        if (!helped)
        {
            const CovenantDefinition* definition = covenant->GetDefinition();
            if (Roll(data.FreighterDestroyedDerelictChance))
            {
                DatabaseEntry* entry = definition && g_database ? g_database->FindEntry(definition->DerelictNameFreighter)
                                                                : nullptr;
                if (entry && g_spawnSystem)
                    g_spawnSystem->CreateEntity(victim->position, 0.0f, entry);
            }
            else if (Roll(data.FreighterDestroyedRescueChance))
                RequestWorldQuest(*this, PickRescueQuest(), victim);
        }
    }

    if (covenant)
    {
        if (byPlayer)
            for (Quest* quest : worldQuests)
                if (quest && !quest->ended && !quest->solved)
                    quest->OnCovenantMemberDied(victim, killer);
        return;
    }

    RecordKill(victim);

    if (!victim->IsInanimate() && !victim->IsNpc() && !IsLevelClearedAnnounced(level) && IsLevelCleared(level) &&
        !(g_world && (g_world->IsTownLevel(level) || g_world->IsSecretLevel(level))))
    {
        Player* nearest = GetClosestPlayer(victim->position, true);
        if (nearest && nearest->position.cell == level)
        {
            if (nearest->AddXp(GetLevelMonsterLevel(level), XpSource::LevelCleared, 1.0f) > 0)
            {
                const std::string name = g_world ? g_world->GetLevelName(level, this) : std::string();
                SendMsg(kLevelClearedMessageType, LIFESTONE_TEXT_KEY("LevelCleared", "%s", name.c_str()), true, 0, -1,
                        -1);
            }
            MarkLevelClearedAnnounced(level);
        }
    }

    const auto* killerActor = dynamic_cast<Actor*>(killer);
    if (killer && killer->IsZombie() && killerActor && killerActor->archetype && Roll(data.ZombieKillMutationChance))
        RequestWorldQuest(*this, killerActor->archetype->ZombieMutation.c_str(), nullptr);

    // War quests: a player's kill angers the town's foes, a monster's kill its rivals.
    const char* war = nullptr;
    if (byPlayer)
    {
        if (victim->IsZombie())
            war = Roll(data.ZombieKilledWarOnTownChance) ? "QuestWarAgainstTownZombie" : nullptr;
        else
            war = Roll(data.MonsterKilledWarOnTownChance) ? "QuestWarAgainstTown" : nullptr;
    }
    else if (killerActor)
        war = Roll(data.MonsterKilledMonsterWarChance) ? "QuestWar" : nullptr;
    if (war)
        CreateQuest(war, victim, killer);

    std::vector<Entity*> witnesses;
    GetEntitiesInRange(victim, data.MaxDistanceThreateningMonster, kWitnessFilter, victim->position, false, false,
                       witnesses);
    for (Entity* witness : witnesses)
        if (auto* sentient = SentientCast<Sentient>(witness))
            sentient->OnKillNearby(victim, killer);

    const WorldPos2 home = HomeOf(*victim);
    if (home.cell == level)
        for (Covenant* c : covenants)
            if (c && !c->destroyed && c->homePosition.cell == level)
                if (auto* board = c->bulletinBoard.GetAs<Sentient>())
                    board->OnKillNearby(victim, killer);

    if (victim->rarity < kFirstUniqueRarity && victim->respawns)
        ScheduleMonsterRespawn(killer, home, true);
}

void Game::ScheduleMonsterRespawn(Entity* killer, const WorldPos2& position, bool countIt)
{
    LevelState* state = GetLevelState(position.cell);
    if (!state || !g_gameData)
        return;
    const GameData& data = *g_gameData;
    const float time = fakeGame                    ? data.MonsterRespawnTimeFakeGame
                       : IsPlayerControlled(killer) ? data.MonsterRespawnTimePlayerKilled
                                                    : data.MonsterRespawnTime;
    state->AddRespawn(position, time, countIt);
}

void Game::CancelRespawnAt(const WorldPos2& position)
{
    if (LevelState* state = GetLevelState(position.cell))
        state->RemoveRespawnNear(position);
}

void Game::OnSuccessfulKill(Entity* killer, Entity* victim)
{
    if (!killer || !victim)
        return;
    if (Covenant* credited = killer->GetCovenant(); credited && credited != victim->GetCovenant())
        ++credited->kills;
    // The world quests count a kill once, where a player's or an expedition member's kill is counted
    // (CountQuestKill): counted here too, every such kill would count twice and monsters' kills of one
    // another would count for the players' quests.
    const auto* dead = SentientCast<const Sentient>(victim);
    auto* promoted = dynamic_cast<Actor*>(killer);
    if (!dead || !promoted || !promoted->archetype || !g_gameData)
        return;
    const float base = dead->IsInanimate() ? 0.0f
                       : dead->IsNpc()     ? g_gameData->MonsterKillNpcUpgradeChance
                                           : g_gameData->MonsterKillMonsterUpgradeChance;
    const float c = base * promoted->archetype->UpgradeChanceMult;
    if (!(c > 0.0f) || !g_random || !(c > g_random->Float(0)))
        return;
    // The news of a promotion from a kill names the one it killed.
    if (c >= 1.0f)
        PromoteMonster(promoted, victim, true, true);
    else
        PromoteMonster(promoted, victim, false, IsPlayerCovenant(promoted->GetCovenant()));
}

void Game::OnNpcLost(Actor* npc, Entity* killer)
{
    if (!npc)
        return;
    FailQuestsInvolvingNpc(npc, kNpcLostReason);
    // A copy of the list: a quest the loss ends may leave it on the way.
    const std::vector<Quest*> quests = worldQuests;
    for (Quest* quest : quests)
        if (quest && std::find(worldQuests.begin(), worldQuests.end(), quest) != worldQuests.end())
            quest->OnKill(killer, npc);
    for (int i = 0; i < GetCovenantCount(); ++i)
        if (Covenant* c = GetCovenantAt(i); c && !c->IsPlayerCovenant())
            c->OnNpcKilled(killer, npc);
    Covenant* covenant = npc->GetCovenant();
    if (npc->IsNpc() && !covenant)
    {
        if (g_gameData)
            SpreadHappinessChange(npc, g_gameData->NpcKilledHappinessChangeFamily,
                                  g_gameData->NpcKilledHappinessChangeFriendsMult,
                                  g_gameData->NpcKilledHappinessChangeInView);
        SetTownRelationStatus(npc, kNpcDiedStatus);
    }
    if (npc->HasRecruitData() && covenant && killer && IsPlayerControlled(killer) && g_gameData)
    {
        fearPoints += FirstRecruitMember(*covenant) == npc ? g_gameData->FearChangeHomePlanetDestroyed
                                                           : g_gameData->FearChangePlanetDestroyed;
        if (const CovenantDefinition* definition = covenant->GetDefinition())
            legendPoints += definition->LegendChangePlanetDestroyed;
    }
}

void Game::OnWanderingNpcDied(Actor* npc, Entity* killer)
{
    (void)killer; // the news of the death ("XWanderingRecruitHasDied") goes out with the death's announcement
    if (npc)
        SetTownRelationStatus(npc, kNpcDiedStatus);
}
