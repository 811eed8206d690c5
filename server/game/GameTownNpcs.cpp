// The town's places for non-player characters: one slot per "NpcType" entry of "GameSystem", filled
// when a world starts and again when quests or covenants need a character there.
#include "server/Game.h"

#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/RelationshipRecord.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/game/GameLists.h"
#include "server/game/WorldModifier.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kFreeCellRings = 4;            // a town character steps at most this far off its place
constexpr float kGuardPostTolerance = 0.5f;  // a covenant guard this close already holds the place
constexpr float kRadiansToDegrees = 57.29577951308232f;

// A character without maximum health is neither living nor dead by these two tests, so a false
// IsLiving does not mean IsDead.
bool IsLiving(const Entity* entity)
{
    return entity && entity->GetHealth() > 0 && entity->GetMaxHealth() > 0;
}

// Dead: no health left while having some to lose (a character without maximum health counts as present).
bool IsDead(const Entity* entity)
{
    return entity && entity->GetMaxHealth() > 0 && entity->GetHealth() <= 0;
}

float HeadingTowards(const WorldPos2& from, const WorldPos2& to)
{
    const Vec2 d = WorldPos2::Difference(from, to);
    float degrees = std::atan2(d.y, d.x) * kRadiansToDegrees;
    // Keeps the result above -180 and up to 180, so the one direction that atan2 can give as
    // either -180 or 180 has a single value.
    if (degrees <= -180.0f)
        degrees += 360.0f;
    return degrees;
}
} // namespace

// Callers check a slot against this one count and then index NpcType, NpcChance and NpcNeedsHouse
// with it, so it must never exceed the shortest of the three lists.
int Game::GetTownNpcSlotCount() const
{
    return PairedListLength({{"NpcType", NpcType.size()}, {"NpcChance", NpcChance.size()},
                             {"NpcNeedsHouse", NpcNeedsHouse.size()}},
                            m_npcSlotMismatchLogged);
}

int Game::GetTownNpcSlotType(int slot) const
{
    return slot >= 0 && slot < GetTownNpcSlotCount() ? NpcTypeFromName(NpcType[std::size_t(slot)]) : NpcType::None;
}

// A place needs a cell and coordinates that are not negative. A slot marked as needing a house
// also drops out while its position is not intact; the others ignore that state. Whether somebody
// already holds the slot is not asked here.
bool Game::IsTownNpcSlotUsable(int slot) const
{
    if (slot < 0 || slot >= GetTownNpcSlotCount() || !g_world)
        return false;
    const WorldPos2 place = g_world->GetTownNpcPosition(slot);
    if (place.cell == -1 || place.x < 0.0f || place.y < 0.0f)
        return false;
    return !NpcNeedsHouse[std::size_t(slot)] || IsPositionIntact(place);
}

// PopulateTownNpcs asks this before it spawns. SpawnTownNpcInSlot does not, so a direct call there
// is not held back by a modifier's list.
bool Game::IsNpcTypeDisallowedOnStart(int npcType) const
{
    for (const WorldModifier* modifier : worldModifiers)
        if (modifier && modifier->IsActive() &&
            std::find(modifier->DisallowNpcTypeOnStart.begin(), modifier->DisallowNpcTypeOnStart.end(), npcType) !=
                modifier->DisallowNpcTypeOnStart.end())
            return true;
    return false;
}

void Game::PopulateTownNpcs()
{
    // Every slot starts empty again, so a slot skipped below reads as free and not as held by an
    // earlier occupant.
    townNpcs.assign(NpcType.size(), SafePointer());
    const int count = GetTownNpcSlotCount();
    for (int slot = 0; slot < count; ++slot)
    {
        const float chance = NpcChance[std::size_t(slot)];
        if (chance <= 0.0f || !g_random)
            continue;
        // The draw comes first, so a random number is used up even when the slot then proves
        // unusable or its type is disallowed.
        if (g_random->Float(0) < chance && IsTownNpcSlotUsable(slot) &&
            !IsNpcTypeDisallowedOnStart(GetTownNpcSlotType(slot)))
            SpawnTownNpcInSlot(slot, nullptr);
    }
}

void Game::PairTownRoommates()
{
    if (!g_gameData || g_gameData->RoommateSpouseChance <= 0.0f || !g_random)
        return;
    // The diagonal reaches the whole block from any point in it: a block of 30 by 40 gives 50. The
    // circle also covers parts of neighbouring blocks, which the block index comparison below
    // removes.
    const float diagonal = std::sqrt(g_gameData->BlockWidth * g_gameData->BlockWidth +
                                     g_gameData->BlockHeight * g_gameData->BlockHeight);
    for (const SafePointer& slot : townNpcs)
    {
        auto* npc = slot.GetAs<Actor>();
        if (!npc)
            continue;
        const int block = g_gameData->GetBlockIndex(npc->position);
        std::vector<Entity*> near;
        GetEntitiesInRange(npc, diagonal, RangeFilter::All, npc->position, false, false, near);
        for (Entity* entity : near)
        {
            auto* other = dynamic_cast<Actor*>(entity);
            // The other one need not hold a town slot, being a non-player character in the same
            // cell and block is enough. Two slot holders who are still unwed after the first one's
            // turn get a second draw on the other's turn.
            if (!other || other == npc || !other->IsNpc() || other->position.cell != npc->position.cell ||
                g_gameData->GetBlockIndex(other->position) != block || other->IsMale() == npc->IsMale())
                continue;
            // Marry refuses anyone already wed, so each character weds at most once.
            if (g_random->Float(0) < g_gameData->RoommateSpouseChance)
                Marry(npc, other, false);
        }
    }
}

void Game::EliminatePlayerCovenant(Player* player)
{
    Covenant* covenant = player ? player->GetCovenant() : nullptr;
    if (!covenant)
        return;
    covenant->SetHealth(0);
    covenant->eliminated = true;
    // Without this lose condition the covenant falls alone and the town's characters are left as
    // they are.
    if (!g_gameData || !g_gameData->LoseConditionMainNpcsDead)
        return;
    for (int type : {NpcType::Warmaster, NpcType::Apothecary, NpcType::Steward})
        if (Actor* head = GetTownNpcOfType(type); head && head->GetHealth() > 0)
            head->Kill();
}

// A null type leaves the choice to the weighted draw in SpawnTownNpc; a given type skips the draw
// and all its conditions.
Actor* Game::SpawnTownNpcInSlot(int slot, const MonsterType* type)
{
    if (slot < 0 || slot >= GetTownNpcSlotCount())
        return nullptr;
    // The pointer list can be shorter than the slot list, for instance before PopulateTownNpcs has
    // sized it.
    if (int(townNpcs.size()) <= slot)
        townNpcs.resize(std::size_t(slot) + 1);
    Actor* actor = SpawnTownNpc(GetTownNpcSlotType(slot), slot, type);
    // Written even when the spawn failed: the null then marks the slot as free. An earlier
    // occupant loses the slot but is not removed from the world here.
    townNpcs[std::size_t(slot)] = actor;
    if (actor)
    {
        int lowest = 0, average = 0, highest = 0;
        GetPlayerLevelRange(lowest, average, highest, nullptr);
        // Newcomers are raised towards the highest player level, not the average.
        actor->LevelUpTo(highest);
    }
    return actor;
}

// Works in three stages: draw a type if none was given, build and place the character, then hand
// it to AddEntity. It does not touch townNpcs, which is left to SpawnTownNpcInSlot.
Actor* Game::SpawnTownNpc(int npcType, int slot, const MonsterType* type)
{
    if (!g_gameData)
        return nullptr;
    if (!type)
    {
        int reputation = 0;
        // The best reputation among the players decides, so one well-known player opens a type for
        // everybody.
        for (const Player* player : players)
            if (player)
                reputation = std::max(reputation, player->GetStat(CharacterStat::ReputationLevel));
        const int firstLevel = g_world && g_world->LevelCount() > 0 ? GetLevelMonsterLevel(0) : 1;
        const int difficulty = g_world ? g_world->difficulty : 0;
        std::vector<const MonsterType*> candidates;
        std::vector<float> weights;
        float total = 0.0f;
        for (const MonsterType* candidate : g_gameData->MonsterTypes)
        {
            const MonsterArchetype* archetype = candidate ? candidate->Archetype : nullptr;
            // A DifficultyLevel of -1 fits every difficulty. A type with a name of its own is left
            // out while FindEntityByEntry still finds one, so the draw does not double a named
            // character.
            if (!archetype || !archetype->Npc || archetype->NpcType != npcType ||
                candidate->MinLevel > firstLevel || candidate->MinReputationLevel > reputation ||
                (candidate->DifficultyLevel != -1 && candidate->DifficultyLevel != difficulty) ||
                (!candidate->Name.empty() && FindEntityByEntry(candidate->Entry, -1)))
                continue;
            // Without a chance a type never comes by the draw (the quest characters only by their quests);
            // with nothing else left the slot stays empty.
            const float weight = candidate->SpawnChance > 0.0f ? candidate->SpawnChance : archetype->SpawnChance;
            if (weight <= 0.0f)
                continue;
            candidates.push_back(candidate);
            weights.push_back(weight);
            total += weight;
        }
        if (candidates.empty())
            return nullptr;
        // Weighted draw: with weights 1 and 3 the total is 4, and a random 0.5 gives 2. The
        // running sum is 1 after the first and 4 after the second, so the second is taken.
        const float draw = (g_random ? g_random->Float(0) : 0.0f) * total;
        // Stands in if rounding keeps the running sum from ever passing the draw, so type is never
        // null after this block.
        type = candidates.front();
        float sum = 0.0f;
        for (std::size_t i = 0; i < candidates.size(); ++i)
        {
            sum += weights[i];
            if (sum > draw)
            {
                type = candidates[i];
                break;
            }
        }
    }

    Actor* actor = type->Vendor ? new Vendor : new Actor;
    actor->SetArchetype(const_cast<MonsterType*>(type), 1);
    WorldPos2 place = g_world ? g_world->GetTownNpcPosition(slot) : WorldPos2(-1, 0.0f, 0.0f);
    // Free cells can be looked for only on a generated level. Rings are tried from the place
    // itself outwards, and if none has room the character stays on its original place.
    if (g_world && g_world->IsLevelGenerated(place.cell))
    {
        for (int ring = 0; ring <= kFreeCellRings; ++ring)
        {
            WorldPos2 found;
            if (FindFreeCellNear(found, place, ring, actor, false, false, 0))
            {
                place = found;
                break;
            }
        }
    }
    actor->position = place;
    actor->SetDestination(place);
    if (g_world && g_world->townCenterPosition.cell != -1)
        actor->facing = HeadingTowards(place, g_world->townCenterPosition);
    actor->AddStatusEffectByName("EnhancementTownNpc", actor, 1, 0);
    // Filled after the status effect is added, so any change the effect makes to maximum health is
    // already counted.
    actor->SetHealth(actor->GetMaxHealth());
    const int firstLevel = g_world && g_world->LevelCount() > 0 ? GetLevelMonsterLevel(0) : 1;
    // A roll of 200 with a multiplier of 1.5 gives 300 before the world modifiers; the cast below
    // then cuts off any fraction.
    const float money = g_gameData->RollNpcStartingMoney(firstLevel, type->Vendor) *
                        (type->Archetype ? type->Archetype->StartingMoneyMult : 1.0f);
    actor->SetStat(CharacterStat::Money, int(ApplyWorldModifiers(-1, money, ModifiedChanceType::NpcMoney)));
    // A negative result means the entity was not added, so it still belongs to this method and has
    // to be deleted here.
    if (AddEntity(actor, 0, true) < 0)
    {
        delete actor;
        return nullptr;
    }
    return actor;
}

// Gives the first slot of the type, whether or not it is usable or occupied. The -1 for no match
// may go straight into GetTownNpc, which answers null for it.
int Game::FindTownNpcTypeIndex(int npcType) const
{
    for (int slot = 0; slot < GetTownNpcSlotCount(); ++slot)
        if (GetTownNpcSlotType(slot) == npcType)
            return slot;
    return -1;
}

int Game::FindFreeTownNpcSlot(int npcType) const
{
    for (int slot = 0; slot < GetTownNpcSlotCount(); ++slot)
    {
        const Actor* present = GetTownNpc(slot);
        // A dead occupant does not hold its slot, but one without maximum health does, because
        // IsDead is false for it.
        if ((!present || IsDead(present)) && GetTownNpcSlotType(slot) == npcType && IsTownNpcSlotUsable(slot))
            return slot;
    }
    return -1;
}

// Occupied slots count as well: this tells whether the town has a usable place for the type, not
// whether one is free.
bool Game::HasTownNpcSlotOfType(int npcType) const
{
    for (int slot = 0; slot < GetTownNpcSlotCount(); ++slot)
        if (GetTownNpcSlotType(slot) == npcType && IsTownNpcSlotUsable(slot))
            return true;
    return false;
}

Actor* Game::GetTownNpc(int slot) const
{
    // Checked against townNpcs and not the slot count, since the pointer list may be the shorter
    // one.
    return slot >= 0 && slot < int(townNpcs.size()) ? townNpcs[std::size_t(slot)].GetAs<Actor>() : nullptr;
}

Actor* Game::GetTownNpcOfType(int npcType) const
{
    return GetTownNpc(FindTownNpcTypeIndex(npcType));
}

int Game::FindTownNpcSlotOf(const Entity* entity) const
{
    // The test for null matters: a null entity would otherwise match the first empty slot.
    for (std::size_t slot = 0; entity && slot < townNpcs.size(); ++slot)
        if (townNpcs[slot].Get() == entity)
            return int(slot);
    return -1;
}

void Game::ClearTownNpcSlot(const Entity* entity)
{
    const int slot = FindTownNpcSlotOf(entity);
    if (slot >= 0)
        townNpcs[std::size_t(slot)] = nullptr;
}

int Game::CountLivingTownNpcs() const
{
    return int(std::count_if(townNpcs.begin(), townNpcs.end(),
                             [](const SafePointer& p) { return IsLiving(p.GetAs<Entity>()); }));
}

Actor* Game::GetRandomLivingTownNpc() const
{
    const int count = CountLivingTownNpcs();
    if (count == 0 || !g_random)
        return nullptr;
    // With 3 living characters a random 0.5 gives 1.5, cut to index 1, the second of them. The
    // minimum covers a product that reaches the count itself.
    const int k = std::min(int(g_random->Float(0) * float(count)), count - 1);
    int seen = 0;
    for (const SafePointer& pointer : townNpcs)
        if (auto* actor = pointer.GetAs<Actor>(); IsLiving(actor) && seen++ == k)
            return actor;
    return nullptr;
}

// Asks the character for its type and not the slot, so somebody assigned to a slot of another type
// is still found by what they are.
Actor* Game::GetRandomTownNpcOfType(int npcType) const
{
    std::vector<Actor*> found;
    for (const SafePointer& pointer : townNpcs)
        if (auto* actor = pointer.GetAs<Actor>();
            IsLiving(actor) && actor->GetNpcType() == npcType && IsNpcFreeForQuest(actor))
            found.push_back(actor);
    if (found.empty() || !g_random)
        return nullptr;
    return found[std::size_t(g_random->Int(int(found.size()), 0))];
}

int Game::FindTownNpcSlotAt(const Sentient* sentient) const
{
    if (!sentient || !g_world || !g_gameData || g_gameData->TileSize <= 0.0f)
        return -1;
    const float tile = g_gameData->TileSize;
    const Covenant* covenant = sentient->GetCovenant();
    for (int slot = 0; slot < GetTownNpcSlotCount(); ++slot)
    {
        const WorldPos2 place = g_world->GetTownNpcPosition(slot);
        // Both must stand in the same cell and on the same tile: with a tile size of 2, x values
        // 4.5 and 5.9 both fall on tile 2.
        if (place.cell != sentient->position.cell ||
            std::floor(place.x / tile) != std::floor(sentient->position.x / tile) ||
            std::floor(place.y / tile) != std::floor(sentient->position.y / tile))
            continue;
        bool guarded = false;
        // A place is taken when a member of the same covenant has its guard position there,
        // wherever that member stands now. Without a covenant the list is empty and no place
        // counts as guarded.
        for (const SafePointer& pointer : covenant ? covenant->members : std::vector<SafePointer>{})
            if (const auto* member = pointer.GetAs<Actor>())
                guarded = guarded || WorldPos2::Distance(member->guardPosition, place) <= kGuardPostTolerance;
        if (!guarded)
            return slot;
    }
    return -1;
}

void Game::AssignTownNpcSlot(Actor* actor, int slot)
{
    if (!actor || slot < 0 || slot >= GetTownNpcSlotCount() || !g_world)
        return;
    if (int(townNpcs.size()) <= slot)
        townNpcs.resize(std::size_t(slot) + 1);
    // The guard position is what FindTownNpcSlotAt looks at, so setting it makes the place count
    // as held for the actor's covenant. The slot's present occupant is overwritten without a
    // check.
    actor->guardPosition = g_world->GetTownNpcPosition(slot);
    townNpcs[std::size_t(slot)] = actor;
}

bool Game::IsVendorInUseByPlayer(const Entity* vendor) const
{
    // Null is ruled out first, or a player who is interacting with nothing would match it.
    return vendor && std::any_of(players.begin(), players.end(),
                                 [vendor](const Player* p) { return p && p->GetInteractionTarget() == vendor; });
}
