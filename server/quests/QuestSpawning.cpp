// A quest's own monster and a Recruit quest's candidate.
#include "server/quests/Quest.h"

#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/creatures/Actor.h"

#include <algorithm>

namespace
{
constexpr int kRecruitRarityCap = 15; // the top of the rarity table a recruit may roll
constexpr int kRecruitNameStream = 3;
} // namespace

void Game::CollectQuestMonsterTypes(int kind, int minLevel, int maxLevel, std::vector<MonsterType*>& out) const
{
    // Cleared before the early return, so an unsupported kind or absent game data gives the caller
    // an empty list, not its old contents.
    out.clear();
    if (kind != kQuestMonsterUnique || !g_gameData)
        return;
    g_gameData->CollectSpawnableMonsterTypes(out, SelectionFormulas::kSpawnUniques, minLevel, maxLevel);
    // A unique out in the world already is not offered twice.
    std::vector<const MonsterType*> present;
    // An empty slot casts to null and is passed over. A unique at zero health does not count as
    // present, so its type can be offered again.
    for (const EntitySlot& slot : entities)
        if (const auto* actor = dynamic_cast<const Actor*>(slot.entity);
            actor && actor->monsterType && actor->monsterType->Rarity >= MonsterType::kFirstUniqueRarity &&
            actor->GetHealth() > 0)
            present.push_back(actor->monsterType);
    out.erase(std::remove_if(out.begin(), out.end(),
                             [&present](const MonsterType* type) {
                                 return std::find(present.begin(), present.end(), type) != present.end();
                             }),
              out.end());
}

void Quest::PickTargetMonsterType()
{
    // A type chosen earlier is kept. With no candidate in the level band the quest stays without
    // one, and SpawnTargetMonster then does nothing.
    if (GetTargetEntry(0) || !definition || !g_game || !g_random)
        return;
    std::vector<MonsterType*> candidates;
    g_game->CollectQuestMonsterTypes(Game::kQuestMonsterUnique, level + definition->MinLevelChange,
                                     level + definition->MaxLevelChange, candidates);
    if (candidates.empty())
        return;
    const int n = int(candidates.size());
    // With 5 candidates a draw of 0.5 gives 2.5, cut to index 2. The min keeps a draw of 1.0 from
    // indexing past the end.
    targetType = candidates[std::size_t(std::min(int(g_random->Float(0) * float(n)), n - 1))];
}

void Quest::SpawnTargetMonster()
{
    MonsterType* type = GetTargetEntry(0);
    if (!type || !g_spawnSystem || !definition)
        return;
    UpdateTargetLevel();
    const int where = GetTargetLevel();
    Actor* monster =
        g_spawnSystem->CreateMonster(type, definition->MinMonsterRarity, level, 0, false, false, where, nullptr);
    const WorldPos2 place = g_spawnSystem->PickPositionInLevel(where);
    if (!monster || place.cell < 0 || !g_spawnSystem->PlaceMonster(place, monster, 0, false, 0))
    {
        // An unplaced monster still belongs to this method, so it is freed here; when creation
        // itself failed, deleting null does nothing.
        delete monster;
        setupFailed = true;
        return;
    }
    target = monster;
    SetTargetDisplayName(0, monster->GetDisplayName(false, true));
}

void Quest::CreatePotentialRecruit()
{
    if (!g_game || !g_game->HasAnyPlayer() || !g_gameData)
        return;
    // Stream 3 restarts from the quest's own name seed, so draws made from it for this candidate
    // repeat for the same seed.
    if (g_random)
        g_random->Seed(kRecruitNameStream, npcNameSeeds[0]);
    const std::string name = "ArchetypeNpcPotentialRecruit" + g_gameData->GetCharacterClassName(0, true);
    const MonsterArchetype* archetype = g_gameData->FindMonsterArchetype(name);
    MonsterType* type = archetype ? PickRandomMonsterTypeForLevel(recruitLevel, archetype) : nullptr;
    Actor* npc = nullptr;
    if (type && g_spawnSystem)
    {
        // A type with a rarity of its own keeps it; 0 means none is fixed, so one is rolled up to
        // the cap.
        const int rarity = type->Rarity != 0 ? type->Rarity
                                             : g_spawnSystem->RollMonsterRarity(0, 0, type, kRecruitRarityCap);
        npc = g_spawnSystem->CreateMonster(type, rarity, recruitLevel, 0, false, false, 0, nullptr);
    }
    // The former giver is let go before the handle is overwritten. If no candidate could be made,
    // the quest is left without a giver.
    if (GetGiver() != npc)
        TakeGiver();
    giver = npc;
    if (npc)
        PlaceRecruitCandidate();
}
