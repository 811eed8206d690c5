// World-quest hooks, and the small queries and world operations other parts of the server ask of the
// game: positions, players, covenants, quests and the per-level records.
#include "server/Game.h"

#include "core/EnumNames.h"
#include "core/ScratchVector.h"
#include "core/TextKeys.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemBase.h"
#include "gamedata/Personality.h"
#include "gamedata/QuestDefinition.h"
#include "gamedata/SkillDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Gate.h"
#include "server/entities/Skill.h"
#include "server/entities/Trap.h"
#include "server/entities/TrapGround.h"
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

// A null quest counts as not open, so loops over worldQuests can pass empty slots straight in.
bool IsOpen(const Quest* quest)
{
    return quest && !quest->solved && !quest->failed && !quest->ended;
}

// Gives null both for a pointer that no longer leads to an entity and for an entity without a
// covenant, so callers compare the result with a covenant they know is not null.
const Covenant* CovenantOf(const SafePointer& pointer)
{
    const Entity* entity = pointer.GetAs<Entity>();
    return entity ? entity->GetCovenant() : nullptr;
}
} // namespace

// --- World-quest hooks ---

void Game::OnItemUsedOn(const ItemBase* item, Entity* sentient, Entity* other)
{
    // The user feeds the one it used the item on; each quest decides whether that was its giver. A
    // quest removed on the way leaves its slot empty.
    for (std::size_t i = 0; i < worldQuests.size(); ++i)
        if (Quest* quest = worldQuests[i])
            quest->OnGiverFed(other, item, sentient);
}

// The first open quest that blocks the gate decides. The reason is written only on refusal; when
// the gate may be used the caller's string stays as it was.
bool Game::CanUseGate(std::string& reason, const Entity* gate, const Entity* user) const
{
    for (const Quest* quest : worldQuests)
    {
        // The tests run from left to right: the definition must be known before its flag is read,
        // and the flag spares quests of other kinds the question about this gate.
        if (!IsOpen(quest) || !quest->definition || !quest->definition->BlocksGate || !quest->BlocksGate(gate, user))
            continue;
        // The monsters that hold the way, as the quest names them; a plain notice for other kinds of quest.
        reason = quest->GetGateBlockedText();
        return false;
    }
    return true;
}

void Game::OnNpcDonation(Entity* npc, Player* player)
{
    (void)player;
    // A negative amount means the debt still stands: at -1 nothing happens, at exactly 0 the debt
    // quests of this npc begin.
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

// Shared by the propaganda and sabotage hooks. Only an actor that is a player counts, and every
// open quest of the type with this very entity as its target begins, not just the first.
void Game::BeginQuestsAbout(int questType, Entity* actor, Entity* target)
{
    if (!PlayerCast<Player>(actor) || !target)
        return;
    for (Quest* quest : worldQuests)
        if (IsOpen(quest) && quest->questType == questType && quest->target.Get() == target)
            BeginQuest(quest);
}

// Carries each open plague quest given by a member of the player's own covenant forward in one go:
// it is begun, then turned in if the player already holds it, or accepted for the player if not.
void Game::OnPlayerSkillSolvesCovenantQuests(Player* player)
{
    const Covenant* covenant = player ? player->GetCovenant() : nullptr;
    if (!covenant)
        return;
    // Indices, not pointers: beginning or turning in a quest may grow the list.
    for (std::size_t i = 0; i < worldQuests.size(); ++i)
    {
        Quest* quest = worldQuests[i];
        if (!IsOpen(quest) || quest->questType != QuestType::Plague || CovenantOf(quest->giver) != covenant)
            continue;
        BeginQuest(quest);
        // BeginQuest may have changed the list, so the slot is compared with the old pointer
        // before the quest is touched again. The index must not be negative because both player
        // calls below identify the quest by it.
        if (worldQuests.size() <= i || worldQuests[i] != quest || quest->index < 0)
            continue;
        if (quest->IsHeldBy(player))
            player->TurnInQuest(quest->index);
        else
            player->AcceptQuest(quest->index, 0);
    }
}

void Game::OnObjectEvent(Entity* object, Entity* entity)
{
    if (!object)
        return;
    // By index: a solve may remove the quest from the list.
    for (std::size_t i = 0; i < worldQuests.size(); ++i)
        if (Quest* quest = worldQuests[i])
            quest->CountInfestation(object, entity);
}

void Game::OnSkillUsedOnActor(Actor* source, Actor* other)
{
    // A skill an actor uses on itself never reaches the quests. Note that the call below swaps the
    // order: the actor acted upon comes first, the user second.
    if (!source || !other || source == other)
        return;
    for (Quest* quest : worldQuests)
        if (quest)
            quest->AdoptSummon(other, source);
}

// Sets off the traps behind nearby trap ground, but only those whose skill lists monsters to
// spawn. Returns whether at least one went off; GoOff is called per piece of ground found, not per
// trap.
bool Game::TriggerGroundTraps(const WorldPos2& position, float radius, Entity* activator)
{
    std::vector<Entity*> near;
    // The list is filled before the first trap goes off, so entities that appear while the loop
    // runs are not visited.
    GetEntitiesInRange(nullptr, radius, RangeFilter::All, position, false, false, near);
    bool any = false;
    for (Entity* entity : near)
    {
        auto* ground = dynamic_cast<TrapGround*>(entity);
        // SpawnsMonsters has to be asked first: a true answer is taken to mean that the trap and
        // its skill are set.
        const SkillDefinition* d =
            ground && ground->SpawnsMonsters() ? ground->trap->skill->Definition() : nullptr;
        if (!d || d->MonsterArchetypes.empty())
            continue;
        ground->trap->GoOff(activator);
        any = true;
    }
    return any;
}

// --- Queries ---

bool Game::IsOrdinaryEntity(const Entity* entity)
{
    return entity && !entity->IsInanimate() && !entity->IsNpc();
}

bool Game::AreHighStressQuestsAllowed() const
{
    // One active modifier with the flag is enough to forbid them; with no modifiers at all the
    // answer is true.
    return std::none_of(worldModifiers.begin(), worldModifiers.end(), [](const WorldModifier* m) {
        return m && m->IsActive() && m->PreventsHighStressQuests;
    });
}

bool Game::IsChestFreeOfQuests(const Entity* chest) const
{
    // The test for a null chest matters: without it, null would match every open quest that has no
    // chest. As it stands, a null chest counts as free.
    return std::none_of(worldQuests.begin(), worldQuests.end(),
                        [chest](const Quest* q) { return IsOpen(q) && chest && q->chest.Get() == chest; });
}

bool Game::IsPositionIntact(const WorldPos2& position) const
{
    // True only where walking is blocked and the tile has not burned, so open ground gives false,
    // as does having no world.
    return g_world && g_world->IsWalkBlocked(position) && !IsTileBurned(position);
}

bool Game::IsNearAnyPlayer(const WorldPos2& position) const
{
    // The limit itself is already out of range: a position exactly OnScreenDistance away is not
    // near.
    return g_gameData && GetDistanceToClosestPlayer(position) < g_gameData->OnScreenDistance;
}

// Players of one covenant share its home, so the first of them in the list is returned.
Player* Game::FindPlayerByHomeLevel(int level) const
{
    for (Player* player : players)
        if (const Covenant* covenant = player ? player->GetCovenant() : nullptr;
            covenant && covenant->homePosition.cell == level)
            return player;
    return nullptr;
}

// The eliminated flag is not looked at: a covenant still in the list keeps its home level taken,
// which FindHomeLevelForPlayerCovenant relies on when it looks for a free one.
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

bool Game::IsAlliedWithAPlayer(const Covenant* covenant) const
{
    if (!covenant)
        return false;
    // The relation is read from the given covenant's side. A player's own covenant is skipped, so
    // it counts as allied only through the covenant of some other player.
    for (const Player* player : players)
        if (const Covenant* own = player ? player->GetCovenant() : nullptr;
            own && own != covenant && covenant->GetRelationState(own->index) == CovenantTreaty::Alliance)
            return true;
    return false;
}

// Reads the relation as the first entity's covenant holds it; a raid counts as war. Entities
// without a covenant, or of the same one, are never at war.
bool Game::AreAtWar(const Entity* a, const Entity* b) const
{
    const Covenant* first = a ? a->GetCovenant() : nullptr;
    const Covenant* second = b ? b->GetCovenant() : nullptr;
    // The second covenant's index picks a slot in the first one's relations, so it is checked
    // against their size: index 3 with three relations gives false.
    if (!first || !second || first->eliminated || first == second || second->index < 0 ||
        second->index >= int(first->relations.size()))
        return false;
    const int state = first->GetRelationState(second->index);
    return state == CovenantTreaty::War || state == CovenantTreaty::Raid;
}

bool Game::AreMutuallyAttracted(const Actor* a, const Actor* b)
{
    if (!a || !b)
        return false;
    auto prefers = [](const Actor* who, const Actor* other) {
        const bool gay = std::any_of(who->personalities.begin(), who->personalities.end(),
                                     [](const Personality* p) { return p && p->Gay; });
        // Holds when the preference and the pairing agree. For a gay man and a man without that
        // trait, the first direction compares true with true, the second false with true, so the
        // attraction is not mutual.
        return gay == (who->IsMale() == other->IsMale());
    };
    return prefers(a, b) && prefers(b, a);
}

// The more active quests there are, the later the threshold that applies. With thresholds 2 and 5
// and chances 0.5 and 0.1, one active quest gives 0.5, two give 0.1 and five give 0. The
// thresholds must ascend, since the first one above the count wins.
float Game::GetQuestChance(bool instigated) const
{
    const int active = int(std::count_if(worldQuests.begin(), worldQuests.end(), [](const Quest* q) {
        return q && q->definition && q->definition->ActiveQuest;
    }));
    const std::vector<int>& thresholds = instigated ? InstigatedQuestThreshold : QuestThreshold;
    const std::vector<float>& chances = instigated ? InstigatedQuestChance : QuestChance;
    // Stops at the shorter of the two lists, so a threshold without a matching chance is never
    // used.
    for (std::size_t i = 0; i < thresholds.size() && i < chances.size(); ++i)
        if (thresholds[i] > active)
            return chances[i];
    return 0.0f;
}

WorldPos2 Game::GetStartPosition(const Entity* sentient) const
{
    // Only the level is replaced by the covenant's home level; x and y remain those of the world's
    // player gate.
    WorldPos2 start = g_world ? g_world->playerGatePosition : WorldPos2(0, 0.0f, 0.0f);
    if (const Covenant* covenant = sentient ? sentient->GetCovenant() : nullptr)
        start.cell = covenant->homePosition.cell;
    return start;
}

bool Game::IsInsideWorldBounds(const WorldPos2& position)
{
    if (!g_gameData)
        return false;
    // With a tile size of 2 the margin is 24, so on a level 200 wide x may run from 24 to 176,
    // both included. The level number itself is not checked.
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
    // Followers that are not actors have no covenant task and are left out of the count.
    return int(std::count_if(followers.begin(), followers.end(), [task](const Sentient* s) {
        const auto* actor = dynamic_cast<const Actor*>(s);
        return actor && actor->covenantTask == task;
    }));
}

// Looks for the point farthest from the target that still has a clear line to it, and falls back
// to the target itself when every point tried is blocked.
WorldPos2 Game::FindFreePointTowards(const WorldPos2& from, const WorldPos2& target, const Entity* entity, float step)
{
    const float full = WorldPos2::Distance(from, target);
    // A step of 0 or less would never shorten the line.
    if (step <= 0.0f || full <= 0.0f)
        return target;
    const Vec2 towards = WorldPos2::Difference(target, from);
    // Starts at the full distance from the target and comes in by one step each time: a distance
    // of 5 with a step of 2 tries 5, 3 and 1.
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
    // Init sizes and clears the entries, so it must run before the write: until then there is no
    // slot to write to, and a later Init would wipe the entry.
    if (!state->initialised)
        state->Init();
    if (block >= 0 && block < int(state->blockEntries.size()))
        state->blockEntries[std::size_t(block)] = object;
}

// Teleports the entity again and again until it stands on the same tile as the sentient, at most
// the given number of times. The last teleport is not checked, so it may still end on a
// neighbouring tile.
void Game::BringNear(Entity* sentient, Entity* entity, int tries)
{
    if (!sentient || !entity || !g_gameData || g_gameData->TileSize <= 0.0f)
        return;
    const float tile = g_gameData->TileSize;
    for (int i = 0; i < tries; ++i)
    {
        // Whole tiles are compared, not distances: with a tile size of 2, x positions 3.9 and 4.1
        // lie on tiles 1 and 2 and count as different.
        if (entity->position.cell == sentient->position.cell &&
            std::floor(entity->position.x / tile) == std::floor(sentient->position.x / tile) &&
            std::floor(entity->position.y / tile) == std::floor(sentient->position.y / tile))
            return;
        entity->TeleportNear(sentient->position);
        // The guard position moves along with each teleport; otherwise it would still name the
        // place the actor was taken from.
        if (auto* actor = dynamic_cast<Actor*>(entity))
            actor->guardPosition = actor->position;
    }
}

void Game::ReleaseUsersOf(Entity* entity)
{
    if (!entity || entity->position.cell < 0)
        return;
    // Ids are gathered first and each is looked up just before use, so the loop does not hold on
    // to entity pointers while Toggle runs. An id that no longer leads to an actor is passed over.
    ScratchVector<int> ids;
    CollectLevelEntityIds(entity->position.cell, ids.Items());
    for (int id : ids)
        if (auto* actor = dynamic_cast<Actor*>(GetEntity(id)); actor && actor != entity && actor->IsUsingBehavior(entity))
            entity->Toggle(actor);
}

WorldPos2 Game::GetLevelGatePosition(int level)
{
    if (const Gate* gate = FindLevelWorldGate(level))
        return gate->position;
    // Without a gate any random position in the level will do; without a world only the level
    // number is meaningful.
    return g_world ? g_world->GetRandomPositionInLevel(level) : WorldPos2(level, 0.0f, 0.0f);
}

void Game::ChangeAllAiCovenantsRelation(Entity* sentient, float amount)
{
    const Covenant* own = sentient ? sentient->GetCovenant() : nullptr;
    if (!own)
        return;
    constexpr int kCauseSentient = 9; // the sentient itself is the cause
    // Changes what the computer-run covenants think of the sentient's covenant, not the reverse.
    // Player covenants and eliminated ones are left alone.
    for (Covenant* covenant : covenants)
        if (covenant && covenant != own && !covenant->eliminated && !covenant->IsPlayerCovenant())
            covenant->ChangeRelation(own->index, amount, amount > 0.0f, sentient, kCauseSentient);
}

void Game::RelinkQuests(int oldId, int newId)
{
    for (Quest* quest : worldQuests)
        if (IsOpen(quest) && quest->IsValid() && quest->linkedQuestId == oldId)
            quest->linkedQuestId = newId == quest->index ? -1 : newId;
}

void Game::SetPlayerFlag(Player* player, int flag)
{
    if (player)
        player->SetPlayerFlag(flag, true);
}

void Game::SetPlayerFlagForAll(int flag)
{
    for (Player* player : players)
        SetPlayerFlag(player, flag);
}

void Game::SortQuestsForPlayer(std::vector<Quest*>& quests, const Player* player) const
{
    if (quests.size() < 2)
        return;
    // Held quests come before others, and within each group the optional ones come last: held 0,
    // held optional 1, not held 2, not held optional 3. Without a player nothing counts as held.
    auto rank = [player](const Quest* q) {
        const bool held = player && q && q->IsHeldBy(player);
        const bool optional = q && q->definition && q->definition->Optional;
        return (held ? 0 : 2) + (optional ? 1 : 0);
    };
    // The stable sort keeps quests of equal rank in the order they came in.
    std::stable_sort(quests.begin(), quests.end(), [&rank](const Quest* a, const Quest* b) { return rank(a) < rank(b); });
}

// Gives level 0 while there is exactly one player covenant. Otherwise it takes the first ordinary
// level that is nobody's home, and appends a new level to the world when none is left.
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
    // The per-level records are indexed by level number, so they must grow with the world before
    // the new level's number is handed out.
    GrowLevelRecords(g_world->LevelCount());
    return g_world->LevelCount() - 1;
}

// Only ever grows the records: with three states and a count of 5, states 3 and 4 are added, and a
// smaller count changes nothing. New states are not initialised here; they set themselves up on
// first use.
void Game::GrowLevelRecords(int levelCount)
{
    for (int i = int(levelStates.size()); i < levelCount; ++i)
    {
        auto* state = new LevelState;
        state->levelIndex = i;
        levelStates.push_back(state);
    }
    // A negative count becomes 0 first, since converting it to an unsigned size would ask for an
    // enormous resize.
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
    // The name after the prefix selects the modifier: WorldModifier_Fog with a value other than 0
    // adds Fog. A variable named by the bare prefix is skipped.
    for (const UserVar* var : vars)
        if (var && var->GetInt() != 0 && var->GetName().size() > prefix)
            AddWorldModifierByName(var->GetName().substr(prefix));
}

void Game::AddZombieThreat(float amount)
{
    // Only the top is limited: with a maximum of 100, 90 plus 20 gives 100. Without game data the
    // maximum is 0.
    zombieThreat = std::min(zombieThreat + amount, g_gameData ? g_gameData->ZombieThreatMax : 0.0f);
}

void Game::CollectZombieMutationEnhancements(std::vector<std::string>& out) const
{
    // Names are appended to what the list already holds, and two active modifiers with the same
    // enhancement add it twice.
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
