// The quest subjects laid at a place rather than made of an NPC: an ambush around its source, a
// treasure or evidence chest, siege engines at the level's edges, a monster called up by a skill and a
// townsperson's gift chest. Each returns false when it placed nothing its quest needs.
#include "server/quests/Quest.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Chest.h"
#include "server/player/Player.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
// The upper rarity bound handed to each SpawnMonster call here.
constexpr int kTopRarity = 15;
constexpr int kGuardMinRarity = 1;        // a siege engine's guard is never a plain one
constexpr float kEffectSeconds = 5.0f;    // how long an ambush's effect shows
constexpr int kAnnounceMsgType = 2;       // the ambush's cry to every player
constexpr float kChestPlaceRadius = 64.0f; // how far a chest may move off its drawn spot to stand free
constexpr float kEvidenceSpread = 200.0f; // evidence lies this far at most from the guard post
constexpr float kSummonSeconds = 10.0f;   // a monster a skill calls up stays this long
constexpr int kChestFacing = 4;           // compass direction of a placed chest

// Without a random source the low bound comes back, so Between(-200, 200) then gives -200 each
// time, not the middle.
float Between(float low, float high)
{
    return g_random ? g_random->Lerp(low, high, 0) : low;
}
} // namespace

// Picks a centre, sets the monsters on a circle around it, then plays the effect and the cry. One
// monster made is enough for success, so effect and cry wait until the count is known.
bool Quest::CreateAmbush(Quest* parent)
{
    const QuestDefinition& d = *definition;
    // A noise's ambush has no parent: it falls on the one who was surprised.
    const Entity* source = parent ? parent->GetTarget() : GetGiver();
    if (!source || !g_game || !g_spawnSystem || !g_random)
        return false;
    WorldPos2 place = source->position;
    // A remote ambush ignores the source's place and falls on a random player, though not in a
    // town or on a secret level. A local one needs a player near the source.
    if (d.Remote)
    {
        const Player* victim = g_game->GetRandomPlayer();
        if (!victim || (g_world && (g_world->IsTownLevel(victim->position.cell) ||
                                    g_world->IsSecretLevel(victim->position.cell))))
            return false;
        place = victim->position;
    }
    else if (!g_game->IsNearAnyPlayer(place))
        return false;
    const int low = std::max(0, d.MinCount);
    // The clamps keep the range valid even when MaxCount lies below MinCount: 3 and 1 become 3 and
    // 3. The +1 counts both ends, so 2 to 5 asks Int for one of 4 values.
    const int high = std::max(low, d.MaxCount);
    const int n = low + g_random->Int(high - low + 1, 0);
    int made = 0;
    for (int i = 0; i < n; ++i)
    {
        const float angle = g_random->Float(0) * 6.28318530718f;
        WorldPos2 at = place;
        at.x += std::cos(angle) * d.MonsterStartDistance;
        at.y += std::sin(angle) * d.MonsterStartDistance;
        Actor* monster = g_spawnSystem->SpawnMonster(GetTargetEntry(0), at, level, 0, kTopRarity, nullptr);
        // A failed spawn only shrinks the ambush; the remaining monsters still get their turn.
        if (!monster)
            continue;
        ++made;
        AddSpawned(monster);
        // The first monster names the subject unless a name is already set; the cry below puts
        // that name into its text.
        if (subjectName.empty())
            subjectName = monster->GetDisplayName(false, true);
        // The flag is written both ways, so the definition decides whatever state the spawn left.
        if (d.MonsterStartHidden)
            monster->flags |= EntityBase::kFlagHidden;
        else
            monster->flags &= ~EntityBase::kFlagHidden;
    }
    if (made == 0)
        return false;
    if (!d.EffectModelName.empty())
        g_game->SpawnEffect(d.EffectModelName, place, kEffectSeconds, nullptr);
    if (!d.AnnounceText.empty() && g_game->IsNearAnyPlayer(place))
        g_game->SendMsg(kAnnounceMsgType, LIFESTONE_TEXT_KEY(d.AnnounceText, "%s", subjectName.c_str()), true, 0, -1,
                        -1);
    return true;
}

// A chest of the entry on the target level as the quest's object; false when it found no room.
bool Quest::PlaceQuestChest(DatabaseEntry* entry, const WorldPos2& place)
{
    if (!entry || !g_game || place.cell < 0)
        return false;
    auto* made = new Chest;
    made->SetEntry(entry);
    made->SetLevel(level);
    made->SetupForLevel(place.cell);
    WorldPos2 spot = place;
    WorldPos2 free;
    // The radius in whole tiles: a TileSize of 24 gives 2 rings, and one above 64 gives 0, which
    // the call below raises to 1.
    const int rings = g_gameData && g_gameData->TileSize > 0.0f ? int(kChestPlaceRadius / g_gameData->TileSize) : 1;
    // When the search finds nothing the drawn spot stays, and AddEntity has the last word.
    if (g_game->FindValidPosition(place, std::max(1, rings), free, made, false, false, false, 0))
        spot = free;
    made->position = spot;
    made->SetDestination(spot);
    made->facing = Entity::DirectionFacing(kChestFacing);
    if (g_game->AddEntity(made, 0, true) < 0)
    {
        // A refused chest is still owned here, so it is deleted, and questObject is cleared so
        // that it can't point to freed memory.
        delete made;
        questObject = nullptr;
        return false;
    }
    questObject = made;
    return true;
}

bool Quest::CreateTreasureChest()
{
    const QuestDefinition& d = *definition;
    // The cap must come before PlaceQuestChest, which gives the chest the quest's level. A
    // maxMonsterLevel of 0 or less means no cap.
    if (g_world && g_world->maxMonsterLevel > 0 && level > g_world->maxMonsterLevel)
        level = g_world->maxMonsterLevel;
    DatabaseEntry* entry = d.DefaultItem;
    // The definition's own item wins; only without one does the target level's area name the
    // chest.
    if (!entry && g_world && g_database)
        if (const Level* where = g_world->GetLevel(GetTargetLevel()); where && where->area)
            entry = g_database->FindEntry(where->area->TreasureMapChestName);
    if (!entry)
        return false;
    return PlaceQuestChest(entry, g_world ? g_world->GetRandomPositionInLevel(GetTargetLevel()) : WorldPos2());
}

bool Quest::CreateEvidenceChest()
{
    const QuestDefinition& d = *definition;
    // The target must be an actor with a guard post, since the chest is laid around that post and
    // not where the suspect stands now.
    const auto* suspect = target.GetAs<Actor>();
    if (!d.DefaultItem || !suspect || suspect->guardPosition.cell < 0)
        return false;
    const WorldPos2 post = suspect->guardPosition;
    WorldPos2 place = post;
    // Each axis is drawn on its own, so the spots fill a square of 400 by 400 around the post.
    place.x += Between(-kEvidenceSpread, kEvidenceSpread);
    place.y += Between(-kEvidenceSpread, kEvidenceSpread);
    place.Normalize();
    // An offset that carries the spot over the level's edge fails the attempt; there is no second
    // draw.
    if (place.cell != post.cell)
        return false;
    return PlaceQuestChest(d.DefaultItem, place);
}

bool Quest::CreateSiegeEngines()
{
    const QuestDefinition& d = *definition;
    MonsterType* engine = g_gameData ? g_gameData->FindMonsterType(d.MonsterType) : nullptr;
    if (!engine || !g_spawnSystem || !g_world || !g_game)
        return false;
    const int where = GetTargetLevel();
    int made = 0;
    // Only the engines still missing are made: with 5 needed and a progress of 2, three spawns are
    // tried.
    for (int i = progress; i < needed; ++i)
    {
        const WorldPos2 place = d.EdgeOfTown ? g_game->GetRandomEdgePosition(where, d.AttackFrontChance, d.AttackLeftChance,
                                                                              d.AttackRightChance, d.AttackBackChance, false)
                                             : g_world->GetRandomPositionInLevel(where);
        Actor* machine = g_spawnSystem->SpawnMonster(engine, place, level, 0, kTopRarity, nullptr);
        if (!machine)
            continue;
        ++made;
        machine->Reveal(true);
        AddSpawned(machine);
        // The guard starts at its engine's place and follows it as leader. Only engines count in
        // made, so a guard that fails to spawn changes nothing in the result.
        if (d.NeedsGuard)
            if (Actor* guard = g_spawnSystem->SpawnMonster(GetTargetEntry(0), place, level, kGuardMinRarity, kTopRarity,
                                                           nullptr))
            {
                guard->SetLeader(machine);
                PrepareQuestMonster(guard);
            }
    }
    // Some engines are enough, and a quest with none left to make succeeds as well.
    return made > 0 || progress >= needed;
}

// Unlike the other monsters here, this one takes the level of the place it appears on, not the
// quest's, and it is not passed to AddSpawned.
bool Quest::CreateSummonedMonster(Quest* parent)
{
    const QuestDefinition& d = *definition;
    const Player* player = g_game ? g_game->GetRandomPlayer() : nullptr;
    if (!player || !g_world || !g_spawnSystem || !g_gameData)
        return false;
    WorldPos2 place = player->position;
    place.x += Between(-d.MaxDistance, d.MaxDistance);
    place.y += Between(-d.MaxDistance, d.MaxDistance);
    const int before = place.cell;
    place.Normalize();
    // A spot that left the player's level, or lies on no level, falls back to the player's own
    // position.
    if (place.cell != before || !g_world->GetLevel(place.cell))
        place = player->position;
    // The limit is counted in levels from the parent's target. It is off at 0 or below, and also
    // when there is no parent or target to measure from.
    if (d.MaxSystemDistanceFromSource > 0)
        if (const Entity* about = parent ? parent->GetTarget() : nullptr;
            about && g_world->GetLevelDistance(place.cell, about->position.cell) > d.MaxSystemDistanceFromSource)
            return false;
    // Cell 0 is the one this test takes for the town.
    if (d.NotInTown && place.cell == 0)
        return false;
    Actor* monster = g_spawnSystem->SpawnMonster(g_gameData->FindMonsterType(d.DefaultMonster), place,
                                                 g_world->GetLevelMonsterLevel(place.cell), 0, kTopRarity, nullptr);
    if (!monster)
        return false;
    monster->ScheduleDelete(kSummonSeconds);
    AnnounceStart(parent, this, false);
    return true;
}

// Starts from the town centre; a covenant member's gift takes only the cell of the covenant's
// home, while the coordinates stay those of the centre.
WorldPos2 Game::GetGiftPosition(const Sentient* sentient)
{
    WorldPos2 place = g_world ? g_world->townCenterPosition : WorldPos2();
    if (const Covenant* own = sentient ? sentient->GetCovenant() : nullptr)
        place.cell = GetCovenantHomePosition(own).cell;
    return place;
}

// Only a definition with both PersonalChest and InTown lays a chest; others just announce the
// start and succeed.
bool Quest::CreateGift(Quest* parent)
{
    const QuestDefinition& d = *definition;
    if (d.PersonalChest && d.InTown)
    {
        auto* npc = dynamic_cast<Actor*>(GetGiver());
        // The receiver is looked for in order: this quest's giver, the parent's giver, then a
        // random normal townsperson. A giver that is no NPC, such as a player, is passed over.
        if ((!npc || !npc->IsNpc()) && parent)
            npc = dynamic_cast<Actor*>(parent->GetGiver());
        if ((!npc || !npc->IsNpc()) && g_game)
            npc = g_game->GetRandomTownNpcOfType(NpcType::Normal);
        if (!npc || !npc->IsNpc() || !g_game)
            return false;
        // The chest comes first, so a failure leaves the townsperson's happiness and money
        // untouched.
        if (!Chest::CreatePersonalGift(npc, g_game->GetGiftPosition(npc), true, nullptr))
            return false;
        if (g_gameData)
        {
            npc->ChangeHappiness(g_gameData->GiftHappinessChange, 0, 0);
            npc->GiveLevelScaledMoney(npc, g_gameData->GiftMoneyChangeMult);
        }
    }
    AnnounceStart(parent, this, false);
    return true;
}
