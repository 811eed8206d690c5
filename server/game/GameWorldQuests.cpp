// World-quest hooks, and the small queries and world operations other parts of the server ask of the
// game: positions, players, covenants, quests and the per-level records.
#include "server/Game.h"

#include "core/EnumNames.h"
#include "core/TextKeys.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemBase.h"
#include "gamedata/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Entity.h"
#include "server/game/LevelState.h"
#include "server/game/WorldModifier.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr float kWorldBoundTiles = 12.0f; // tiles kept free along every edge of a level
constexpr const char* kWorldModifierVarPrefix = "WorldModifier_";
constexpr int kFreePointMask = 53; // walls, solid objects and the sentients in the way

bool IsOpen(const Quest* quest)
{
    return quest && !quest->solved && !quest->failed && !quest->ended;
}

const Covenant* CovenantOf(const SafePointer& pointer)
{
    const Entity* entity = pointer.GetAs<Entity>();
    return entity ? entity->GetCovenant() : nullptr;
}
} // namespace

// --- World-quest hooks ---

void Game::OnItemUsedOn(const ItemBase* item, Entity* sentient, Entity* other)
{
    (void)other;
    if (!item || item->ItemType != ItemType::Food)
        return;
    for (Quest* quest : worldQuests)
        if (IsOpen(quest) && quest->definition && quest->definition->SolveConditionFood && sentient &&
            quest->giver.Get() == sentient)
            BeginQuest(quest);
}

bool Game::IsJumpGateUsable(std::string& reason, const Entity* gate, const Entity* user) const
{
    for (const Quest* quest : worldQuests)
    {
        if (!IsOpen(quest) || !quest->definition || !quest->definition->BlocksGate || !quest->BlocksGate(gate, user))
            continue;
        const char* key = quest->questType == QuestType::Uprising ? "GateIsBlockedUprising" : "GateIsBlockedUnique";
        reason = LIFESTONE_TEXT_KEY(key, "%s", quest->definition->TitleText.c_str());
        return false;
    }
    return true;
}

void Game::OnNpcDonation(Entity* npc, Player* player)
{
    (void)player;
    if (!npc || npc->GetStat(CharacterStat::Money) < 0)
        return;
    for (Quest* quest : worldQuests)
        if (quest && quest->questType == QuestType::Debt && quest->giver.Get() == npc)
            BeginQuest(quest);
}

void Game::OnPropagandaDone(Entity* actor, Entity* target)
{
    BeginQuestsAbout(QuestType::Propaganda, actor, target);
}

void Game::OnSabotageDone(Entity* actor, Entity* target)
{
    BeginQuestsAbout(QuestType::Sabotage, actor, target);
}

void Game::BeginQuestsAbout(int questType, Entity* actor, Entity* target)
{
    if (!dynamic_cast<Player*>(actor) || !target)
        return;
    for (Quest* quest : worldQuests)
        if (IsOpen(quest) && quest->questType == questType && quest->target.Get() == target)
            BeginQuest(quest);
}

void Game::OnPlayerSkillSolvesCovenantQuests(Player* player)
{
    const Covenant* covenant = player ? player->GetCovenant() : nullptr;
    if (!covenant)
        return;
    for (Quest* quest : worldQuests)
        if (IsOpen(quest) && quest->questType == QuestType::Plague && CovenantOf(quest->giver) == covenant)
            BeginQuest(quest);
}

// --- Queries ---

bool Game::IsOrdinaryEntity(const Entity* entity)
{
    return entity && !entity->IsInanimate() && !entity->IsNpc();
}

bool Game::AreHighStressQuestsAllowed() const
{
    return std::none_of(worldModifiers.begin(), worldModifiers.end(), [](const WorldModifier* m) {
        return m && m->IsActive() && m->PreventsHighStressQuests;
    });
}

bool Game::IsChestFreeOfQuests(const Entity* chest) const
{
    return std::none_of(worldQuests.begin(), worldQuests.end(),
                        [chest](const Quest* q) { return IsOpen(q) && chest && q->chest.Get() == chest; });
}

bool Game::IsPositionIntact(const WorldPos2& position) const
{
    return g_world && g_world->IsWalkBlocked(position) && !IsTileBurned(position);
}

bool Game::IsNearAnyPlayer(const WorldPos2& position) const
{
    return g_gameData && GetDistanceToClosestPlayer(position) < g_gameData->OnScreenDistance;
}

Player* Game::FindPlayerByHomeLevel(int level) const
{
    for (Player* player : players)
        if (const Covenant* covenant = player ? player->GetCovenant() : nullptr;
            covenant && covenant->homePosition.cell == level)
            return player;
    return nullptr;
}

Covenant* Game::FindCovenantAtHomeLevel(int level) const
{
    for (Covenant* covenant : covenants)
        if (covenant && covenant->homePosition.cell == level)
            return covenant;
    return nullptr;
}

bool Game::HasOpenQuestForCovenant(const Covenant* covenant) const
{
    if (!covenant)
        return false;
    for (const Quest* quest : worldQuests)
        if (IsOpen(quest) && quest->IsValid() && quest->ThreatensCovenant(covenant))
            return true;
    return false;
}

float Game::GetQuestChance(bool instigated) const
{
    const int active = int(std::count_if(worldQuests.begin(), worldQuests.end(), [](const Quest* q) {
        return q && q->definition && q->definition->ActiveQuest;
    }));
    const std::vector<int>& thresholds = instigated ? InstigatedQuestThreshold : QuestThreshold;
    const std::vector<float>& chances = instigated ? InstigatedQuestChance : QuestChance;
    for (std::size_t i = 0; i < thresholds.size() && i < chances.size(); ++i)
        if (thresholds[i] > active)
            return chances[i];
    return 0.0f;
}

WorldPos2 Game::GetStartPosition(const Entity* sentient) const
{
    WorldPos2 start = g_world ? g_world->playerGatePosition : WorldPos2(0, 0.0f, 0.0f);
    if (const Covenant* covenant = sentient ? sentient->GetCovenant() : nullptr)
        start.cell = covenant->homePosition.cell;
    return start;
}

bool Game::IsInsideWorldBounds(const WorldPos2& position)
{
    if (!g_gameData)
        return false;
    const float margin = kWorldBoundTiles * g_gameData->TileSize;
    return position.x >= margin && position.y >= margin && position.x <= g_gameData->LevelWidth - margin &&
           position.y <= g_gameData->LevelHeight - margin;
}

int Game::CountFollowersWithTask(const Sentient* sentient, int task)
{
    if (!sentient)
        return 0;
    std::vector<Sentient*> followers;
    sentient->GetFollowers(followers);
    return int(std::count_if(followers.begin(), followers.end(), [task](const Sentient* s) {
        const auto* actor = dynamic_cast<const Actor*>(s);
        return actor && actor->covenantTask == task;
    }));
}

WorldPos2 Game::FindFreePointTowards(const WorldPos2& from, const WorldPos2& target, const Entity* entity, float step)
{
    const float full = WorldPos2::Distance(from, target);
    // A step of 0 or less would never shorten the line.
    if (step <= 0.0f || full <= 0.0f)
        return target;
    const Vec2 towards = WorldPos2::Difference(target, from);
    for (float t = full; t > 0.0f; t -= step)
    {
        WorldPos2 point = target;
        point.AddVector(Vec2(towards.x * t / full, towards.y * t / full));
        if (!IsLineBlocked(target, point, kFreePointMask, entity, nullptr))
            return point;
    }
    return target;
}

// --- World operations ---

void Game::SetLevelBlockEntry(int level, int block, DatabaseEntry* object)
{
    LevelState* state = GetLevelState(level);
    if (!state)
        return;
    if (!state->initialised)
        state->Init();
    if (block >= 0 && block < int(state->blockEntries.size()))
        state->blockEntries[std::size_t(block)] = object;
}

void Game::BringNear(Entity* sentient, Entity* entity, int tries)
{
    if (!sentient || !entity || !g_gameData || g_gameData->TileSize <= 0.0f)
        return;
    const float tile = g_gameData->TileSize;
    for (int i = 0; i < tries; ++i)
    {
        if (entity->position.cell == sentient->position.cell &&
            std::floor(entity->position.x / tile) == std::floor(sentient->position.x / tile) &&
            std::floor(entity->position.y / tile) == std::floor(sentient->position.y / tile))
            return;
        entity->TeleportNear(sentient->position);
        if (auto* actor = dynamic_cast<Actor*>(entity))
            actor->guardPosition = actor->position;
    }
}

void Game::SortQuestsForPlayer(std::vector<Quest*>& quests, const Player* player) const
{
    if (quests.size() < 2)
        return;
    auto rank = [player](const Quest* q) {
        const bool held = player && q && q->IsHeldBy(player);
        const bool optional = q && q->definition && q->definition->Optional;
        return (held ? 0 : 2) + (optional ? 1 : 0);
    };
    std::stable_sort(quests.begin(), quests.end(), [&rank](const Quest* a, const Quest* b) { return rank(a) < rank(b); });
}

int Game::FindHomeLevelForPlayerCovenant()
{
    if (CountPlayerCovenants() == 1 || !g_world)
        return 0;
    for (int level = 0; level < g_world->LevelCount(); ++level)
        if (g_world->GetLevel(level) && !g_world->IsTownLevel(level) && !g_world->IsFakeLevel(level) &&
            !g_world->IsSecretLevel(level) && !FindCovenantAtHomeLevel(level))
            return level;
    Level* level = g_world->NewLevel();
    g_world->AppendLevel(level);
    GrowLevelRecords(g_world->LevelCount());
    return g_world->LevelCount() - 1;
}

void Game::GrowLevelRecords(int levelCount)
{
    for (int i = int(levelStates.size()); i < levelCount; ++i)
    {
        auto* state = new LevelState;
        state->levelIndex = i;
        levelStates.push_back(state);
    }
    const std::size_t count = std::size_t(std::max(levelCount, 0));
    if (firstLevelBits.size() < count)
        firstLevelBits.resize(count, false);
    if (secondLevelBits.size() < count)
        secondLevelBits.resize(count, false);
    if (levelCovenantPresence.size() < count)
        levelCovenantPresence.resize(count, 0);
}

void Game::AddWorldModifiersFromUserVars()
{
    if (!g_userVarSystem)
        return;
    std::vector<UserVar*> vars;
    g_userVarSystem->FindWithPrefix(kWorldModifierVarPrefix, vars);
    const std::size_t prefix = std::string(kWorldModifierVarPrefix).size();
    for (const UserVar* var : vars)
        if (var && var->GetInt() != 0 && var->GetName().size() > prefix)
            AddWorldModifierByName(var->GetName().substr(prefix));
}

void Game::AddZombieThreat(float amount)
{
    zombieThreat = std::min(zombieThreat + amount, g_gameData ? g_gameData->ZombieThreatMax : 0.0f);
}

void Game::CollectZombieMutationEnhancements(std::vector<std::string>& out) const
{
    for (const WorldModifier* modifier : worldModifiers)
        if (modifier && modifier->IsActive() && !modifier->ZombieMutationEnhancement.empty())
            out.push_back(modifier->ZombieMutationEnhancement);
}

void Game::CollectZombieParasiteMutationEnhancements(std::vector<std::string>& out) const
{
    for (const WorldModifier* modifier : worldModifiers)
        if (modifier && modifier->IsActive() && !modifier->ZombieParasiteMutationEnhancement.empty())
            out.push_back(modifier->ZombieParasiteMutationEnhancement);
}
