// Monster creation and placement of the spawn system: a monster of a type, level and rarity with its
// rarity effect and enhancements, placed on a free cell near a position, and the rules that decide
// whether a position may receive a spawn at all.
#include "server/SpawnSystem.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/entities/StatusEffect.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
// The kinds name the strength of an enhancement and choose the table in PickEnhancement. 0 is none
// of them and makes that method draw a kind.
constexpr int kKindMinor = 1;
constexpr int kKindNormal = 2;
constexpr int kKindMajor = 3;

// Without a generator this gives 0, so each test against a chance above 0 succeeds.
float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

// Wider than IsNpc: actors with recruit data count too. It chooses the enhancement plan, while the
// rarity effect and the attached model go by IsNpc alone.
bool IsNpcLike(const Actor* actor)
{
    return actor->IsNpc() || actor->HasRecruitData();
}

bool IsVendorType(const MonsterType* type)
{
    return type && type->Vendor;
}

// A rarity outside the table gives an empty name, so the effect name built from it ends after its
// prefix.
std::string RarityName(int rarity)
{
    return rarity >= 0 && rarity < kMonsterRarityCount ? kMonsterRarityNames[rarity] : "";
}

// Entry fields that are left blank may be passed in directly: an empty name gives null without a
// search, and callers take null as no such entry.
DatabaseEntry* FindEntry(const std::string& name)
{
    return g_database && !name.empty() ? g_database->FindEntry(name) : nullptr;
}

// The enhancement plan of a rarity: how many, and the kinds of the first, middle and last.
struct EnhancementPlan
{
    int count = 0;
    int first = 0;
    int middle = 0;
    int last = 0;
};

// When count is 1 only first is used, and when it is 2 only first and last are. At Rare, an actor
// that is not NPC-like therefore gets a normal enhancement and then a minor one.
EnhancementPlan PlanFor(int rarity, bool npc)
{
    switch (rarity)
    {
    case MonsterRarity::Normal:
        return {};
    case MonsterRarity::Common:
        return {1, kKindMinor, kKindMinor, kKindMinor};
    case MonsterRarity::Uncommon:
        return {1, kKindNormal, kKindNormal, kKindNormal};
    case MonsterRarity::Rare:
        return npc ? EnhancementPlan{3, kKindMinor, kKindMinor, kKindMinor}
                   : EnhancementPlan{2, kKindNormal, kKindMinor, kKindMinor};
    case MonsterRarity::VeryRare:
        return npc ? EnhancementPlan{4, kKindMinor, kKindMinor, kKindMinor}
                   : EnhancementPlan{2, kKindNormal, kKindNormal, kKindNormal};
    default:
    {
        // The count grows by one for every two steps above Unique: Unique itself gives 1, one or
        // two steps above give 2, and three or four give 3. For two steps, 2 / 2.01 is about
        // 0.995, which rounds up to 1, plus 1.
        const int n = int(std::ceil(float(rarity - MonsterRarity::Unique) / 2.01f)) + 1;
        // Odd rarities end on a normal enhancement and even ones on a minor one. With a count of 1
        // this has no effect, since the single enhancement is the first, a major one.
        return {n, kKindMajor, kKindNormal, rarity % 2 == 1 ? kKindNormal : kKindMinor};
    }
    }
}

// The type of the entry decides, not its name. Without a database no effect counts as an
// enhancement.
bool IsEnhancementEffect(const StatusEffect* effect)
{
    const DatabaseEntry* entry = effect ? effect->GetEntry() : nullptr;
    return entry && g_database && DatabaseEntry::GetTypeId(entry) == g_database->TypeIndex("MonsterEnhancement");
}
} // namespace

// The new actor belongs to the caller and is not in the world yet; PlaceMonster puts it there.
// Order matters: type and rarity are settled first, then the stats are computed so that the
// enhancements can read the level, and a last pass takes the enhancements in.
Actor* SpawnSystem::CreateMonster(MonsterType* type, int rarity, int level, int flagByte, bool noEnhancements,
                                  bool setUp, int worldLevel, Sentient* source)
{
    if (!type)
        return nullptr;
    // A rarity of Unique or above needs a type made for it. A common type is exchanged for one of
    // its unique versions, and if it has none the rarity drops to VeryRare.
    if (rarity >= MonsterRarity::Unique && type->Rarity < MonsterRarity::Unique)
    {
        if (MonsterType* unique = type->PickUniqueVersion())
            type = unique;
        else
            rarity = MonsterRarity::VeryRare;
    }
    // The class is chosen after the exchange above, because the unique version decides whether the
    // actor is a vendor.
    Actor* actor = IsVendorType(type) ? new Vendor : new Actor;
    // Only the lowest eight bits are replaced: flags 0x1234 with flagByte 0x56 become 0x1256. A
    // flagByte of 0 leaves them as they are.
    if (flagByte != 0)
        actor->flags = (actor->flags & ~0xffu) | uint32_t(flagByte & 0xff);
    actor->SetArchetype(type, level, setUp);
    actor->rarity = rarity;
    actor->RecalculateStats(false);
    // The monster shares the name seed of the actor it comes from.
    if (const auto* sourceActor = dynamic_cast<const Actor*>(source))
        actor->SetNameSeed(sourceActor->nameSeed);

    // This path skips the rarity effect as well as the enhancements, though the actor keeps its
    // rarity.
    if (noEnhancements || setUp)
    {
        actor->RecalculateStats(true);
        return actor;
    }
    const bool npc = IsNpcLike(actor);
    const EnhancementPlan plan = PlanFor(rarity, npc);
    // A recruit that is not an NPC still gets the effect of its rarity, even though its plan is
    // the NPC one.
    if (rarity != MonsterRarity::Normal && !actor->IsNpc())
        actor->ApplyEffectAtOwnLevel(FindEntry(FormatString("EnhancementRarity%s", RarityName(rarity).c_str())));
    int added = 0;
    // A try that finds no entry uses up a try but not a place in the plan. The limit ends the loop
    // when the tables have nothing suitable, and the monster then has fewer enhancements than
    // planned.
    for (int tries = 0; added < plan.count && tries < kEnhancementTriesPerWanted * plan.count; ++tries)
    {
        // The test for the first place comes before the one for the last, so a plan of one takes
        // first. A plan of four takes first, middle, middle, last.
        const int kind = added == 0 ? plan.first : added == plan.count - 1 ? plan.last : plan.middle;
        // The source is asked for the enhancement at the same place, and a random one fills in
        // when it has nothing to pass on.
        DatabaseEntry* entry = source ? GetInheritedEnhancement(added, source, kind) : nullptr;
        if (!entry)
            entry = PickEnhancement(worldLevel, actor, actor->GetStat(CharacterStat::Level), kind);
        if (!entry)
            continue;
        actor->AddStatusEffect(entry, actor, actor->GetStat(CharacterStat::Level), 0);
        ++added;
    }
    actor->RecalculateStats(true);
    return actor;
}

// Recruits, NPCs and other creatures draw from separate tables, and kind matters only for the last
// group. Returns null when the chosen table has nothing for the level.
DatabaseEntry* SpawnSystem::PickEnhancement(int worldLevel, const Sentient* sentient, int level, int kind)
{
    const spawn::SpawnTable* table = nullptr;
    if (sentient && sentient->HasRecruitData())
    {
        const Level* l = g_world ? g_world->GetLevel(worldLevel) : nullptr;
        // The level's own roll goes first; the general planet table is used only when there is no
        // such level or its roll gives nothing.
        if (DatabaseEntry* planet = l ? l->RollEnhancements() : nullptr)
            return planet;
        table = &GetTable(PlanetEnhancements);
    }
    else if (sentient && sentient->IsNpc())
        table = &GetTable(NpcEnhancements);
    else
    {
        // A kind outside the three is drawn in two steps. With MonsterEnchantmentNormalChance at
        // 70 and MonsterEnchantmentMajorChance at 80, 70 of 100 are minor, 24 normal (80% of the
        // remaining 30) and 6 major.
        if (kind != kKindMinor && kind != kKindNormal && kind != kKindMajor)
        {
            const int a = g_random ? g_random->Int(100, 0) : 0;
            if (a < MonsterEnchantmentNormalChance)
                kind = kKindMinor;
            else
            {
                const int b = g_random ? g_random->Int(100, 0) : 0;
                kind = b < MonsterEnchantmentMajorChance ? kKindNormal : kKindMajor;
            }
        }
        const Table base = kind == kKindMinor ? MinorEnhancements : kind == kKindNormal ? NormalEnhancements
                                                                                        : MajorEnhancements;
        const Table twin = kind == kKindMinor    ? WorldMinorEnhancements
                           : kind == kKindNormal ? WorldNormalEnhancements
                                                 : WorldMajorEnhancements;
        // The clamped level serves the choice between the two tables. The pick inside the chosen
        // table uses the level as it was passed.
        const int clamped = spawn::ClampLevel(level);
        table = spawn::SpawnTable::PickBetween(clamped, &GetTable(base), &GetTable(twin));
    }
    const spawn::SpawnEntry* picked = table ? table->PickRandom(level) : nullptr;
    return picked ? picked->entry : nullptr;
}

// Finds what a monster takes over from its source at place number, counted from 0. An NPC source
// translates its class for a major first place and its own enhancements for the later places. Any
// other source can only upgrade its first enhancement into a major first place. Null makes
// CreateMonster pick at random.
DatabaseEntry* SpawnSystem::GetInheritedEnhancement(int number, const Sentient* source, int kind) const
{
    if (!source || number < 0)
        return nullptr;
    const bool npc = source->IsNpc();
    if (number == 0 && kind == kKindMajor)
    {
        if (npc)
        {
            const CharacterClass* characterClass = source->GetCharacterClass();
            return characterClass ? FindEntry(DatabaseEntry::GetString(characterClass->GetEntry(),
                                                                       "ChangeToMonsterEnhancement"))
                                  : nullptr;
        }
        // The first enhancement decides even if it names no upgrade; later ones are not tried.
        for (const StatusEffect* effect : source->GetStatusEffects())
            if (IsEnhancementEffect(effect))
                return FindEntry(DatabaseEntry::GetString(effect->GetEntry(), "UpgradeEnhancement2"));
        return nullptr;
    }
    // A first place that is not major has nothing to inherit, and neither does a later place when
    // the source is not an NPC.
    if (!npc || number < 1)
        return nullptr;
    // The enhancement effect number - 1, counting only enhancements; a number past them gives none.
    int index = number - 1;
    for (const StatusEffect* effect : source->GetStatusEffects())
    {
        if (!IsEnhancementEffect(effect))
            continue;
        // The index counts down over enhancements only. For number 3 it starts at 2, passes two of
        // them and uses the third.
        if (index-- > 0)
            continue;
        // Every kind other than normal, major included, takes the first of the two changes.
        return FindEntry(DatabaseEntry::GetString(effect->GetEntry(), kind == kKindNormal
                                                                          ? "NpcToMonsterEnhancementChange2"
                                                                          : "NpcToMonsterEnhancementChange1"));
    }
    return nullptr;
}

// Climbs from minimum one rarity at a time and stops at the first failed roll, so a high rarity
// needs all the steps below it. With step chances of 0.5 and 0.2, the second step is reached once
// in ten. If maximum is not above minimum, the result is minimum.
int SpawnSystem::RollMonsterRarity(int minimum, int worldLevel, const MonsterType* type, int maximum) const
{
    // This overrides even a higher minimum.
    if (type && type->Archetype && type->Archetype->AlwaysNormalRarity)
        return MonsterRarity::Normal;
    const int monsterLevel = g_world && g_world->GetLevel(worldLevel) ? g_world->GetLevelMonsterLevel(worldLevel) : 1;
    // Planet types leave before the night, the quest and the world modifiers are considered: none
    // of these affects their rarity.
    if (type && type->PlanetTypeDefinition)
        return RollPlanetRarity(worldLevel, minimum, maximum);
    const bool night = g_game && g_game->IsNight();
    float mult = g_game && type ? g_game->GetQuestMonsterRarityMult(worldLevel, type->Entry) : 1.0f;
    // The quest multiplier is the starting value for the world modifiers, so both act on each
    // step's chance.
    if (g_game)
        mult = g_game->ApplyWorldModifiers(worldLevel, mult, 22);
    // The cap keeps i inside monsterMinLevel, whatever maximum the caller passes.
    maximum = std::min(maximum, kTopMonsterRarity);
    int result = minimum;
    for (int i = minimum + 1; i <= maximum; ++i)
    {
        // A level too low for one rarity ends the climb, so rarities above it are out of reach
        // even if they would allow that level.
        if (monsterLevel < monsterMinLevel[std::size_t(i)])
            break;
        const float chance = g_world ? g_world->GetAreaMonsterChance(worldLevel, i, night) * mult : 0.0f;
        if (!(Draw() < chance))
            break;
        result = i;
    }
    return result;
}

// The same climb as in RollMonsterRarity, with chances taken straight from the area. Without a
// level or an area, or past the end of PlanetChance, the chance is 0 and the climb ends.
int SpawnSystem::RollPlanetRarity(int worldLevel, int minimum, int maximum) const
{
    const Level* level = g_world ? g_world->GetLevel(worldLevel) : nullptr;
    maximum = std::min(maximum, kTopMonsterRarity);
    int result = minimum;
    for (int i = minimum + 1; i <= maximum; ++i)
    {
        const float chance = level && level->area && i < AreaDefinition::kRarityCount ? level->area->PlanetChance[i]
                                                                                      : 0.0f;
        if (!(Draw() < chance))
            break;
        result = i;
    }
    return result;
}

// A type with a rarity of its own keeps it: neither minimum nor maximum applies and nothing is
// rolled.
int SpawnSystem::RarityForType(const MonsterType* type, int minimum, int worldLevel, int maximum) const
{
    return type && type->Rarity != 0 ? type->Rarity : RollMonsterRarity(minimum, worldLevel, type, maximum);
}

// On false the monster still belongs to the caller, which has to delete it. On true the game holds
// it.
bool SpawnSystem::PlaceMonster(const WorldPos2& position, Actor* monster, int argument, bool force, int announce)
{
    if (!monster || !g_game)
        return false;
    // The requested position stays in force when the level is not generated or the search finds no
    // free cell, so a failed search alone does not stop the placement.
    WorldPos2 place = position;
    if (g_world && g_world->IsLevelGenerated(position.cell) && g_gameData)
    {
        // The search may reach as far as two levels' width of grid cells: 64 rings for a level 32
        // cells wide.
        const int rings = 2 * g_gameData->GridCellsPerLevelX;
        WorldPos2 found;
        if (g_game->FindValidPosition(position, rings, found, monster, false, false, true, 0))
            place = found;
    }
    // All three positions are set before the monster is added, so it enters the game with its grid
    // cell and guard post where it stands.
    monster->SetPosition(place);
    monster->SetGridPosition(place);
    monster->SetGuardPosition(place);
    if (g_game->AddEntity(monster, argument, force) < 0)
        return false;
    g_game->OnMonsterPlaced(nullptr, monster, announce != 0);
    const int rarity = monster->rarity;
    // The model is attached only once the monster is in the game. NPCs and rarities without a
    // model name get none.
    if (!monster->IsNpc() && rarity >= 0 && rarity < kMonsterRarities && !monsterEffectModel[std::size_t(rarity)].empty())
        Entity::SpawnAttachedEntity(monster, monsterEffectModel[std::size_t(rarity)], "origin", 1.0f, nullptr);
    return true;
}

// The level is used as given; unlike in SpawnMonster, -1 is not turned into the level of the
// place.
Actor* SpawnSystem::SpawnMonsterFromEntry(DatabaseEntry* typeEntry, const WorldPos2& position, int level,
                                          int minRarity, int maxRarity)
{
    MonsterType* type =
        typeEntry && g_gameData ? g_gameData->FindMonsterTypeByEntryId(typeEntry->Id()) : nullptr;
    if (!type)
        return nullptr;
    Actor* monster = CreateMonster(type, RarityForType(type, minRarity, position.cell, maxRarity), level, 0, false,
                                   false, position.cell, nullptr);
    if (!PlaceMonster(position, monster, 0, true, 0))
    {
        delete monster;
        return nullptr;
    }
    return monster;
}

Actor* SpawnSystem::SpawnMonster(MonsterType* type, const WorldPos2& position, int level, int minRarity,
                                 int maxRarity, Sentient* source)
{
    if (!type)
        return nullptr;
    // -1 asks for the type's own level if that is fixed, or else for the monster level of the
    // place.
    if (level == -1)
        level = MonsterLevelForType(type, position.cell);
    Actor* monster = CreateMonster(type, RarityForType(type, minRarity, position.cell, maxRarity), level, 0, false,
                                   false, position.cell, source);
    if (!PlaceMonster(position, monster, 0, true, 0))
    {
        delete monster;
        return nullptr;
    }
    // Players are told about a new NPC only after it has been placed. Vendors are left out.
    if (monster->IsNpc() && !IsVendorType(type) && g_game)
    {
        std::string parameters;
        const std::string levelName = g_world ? g_world->GetLevelName(position.cell, g_game) : std::string();
        MakeTextParams(parameters, "%s", levelName.c_str());
        g_game->SendNpcMessage(false, "FreeRecruit", parameters, 0, nullptr, nullptr, monster, nullptr);
    }
    return monster;
}

// The type is looked for at the level itself, then one above, then one below: 10, 11, 9. The
// neighbours only widen the search, and the monster is still created at the level asked for.
Actor* SpawnSystem::SpawnMonsterByName(const WorldPos2& position, const std::string& archetypeName, int level,
                                       int minRarity, int maxRarity, Sentient* source)
{
    const MonsterArchetype* archetype = g_gameData ? g_gameData->FindMonsterArchetype(archetypeName) : nullptr;
    if (!archetype)
        return nullptr;
    MonsterType* type = PickRandomMonsterTypeForLevel(level, archetype);
    if (!type)
        type = PickRandomMonsterTypeForLevel(level + 1, archetype);
    if (!type)
        type = PickRandomMonsterTypeForLevel(level - 1, archetype);
    return type ? SpawnMonster(type, position, level, minRarity, maxRarity, source) : nullptr;
}

// Draws the type from the level at the position. The monster has to exist before the distance
// test, because its archetype sets the distance, so a refusal deletes it again.
Actor* SpawnSystem::SpawnLevelMonster(const WorldPos2& position, float npcChanceMult, int minRarity, int maxRarity)
{
    Actor* monster = CreateLevelMonster(position.cell, npcChanceMult, 0, minRarity, maxRarity);
    if (!monster)
        return nullptr;
    if (!CanSpawnNearSameType(monster, position) || !PlaceMonster(position, monster, 0, true, 0))
    {
        delete monster;
        return nullptr;
    }
    return monster;
}

// Rolls for an NPC first and falls through to the level's monster types. The NPC path takes
// neither flagByte nor the rarity limits.
Actor* SpawnSystem::CreateLevelMonster(int worldLevel, float npcChanceMult, int flagByte, int minRarity,
                                       int maxRarity)
{
    const Level* level = g_world ? g_world->GetLevel(worldLevel) : nullptr;
    const float p = level && level->area ? level->area->NpcSpawnChance * npcChanceMult : 0.0f;
    // p is above 0 only when the level was found, so g_world is set here.
    if (p > 0.0f && Draw() < p)
        return CreateRandomNpc(g_world->GetLevelMonsterLevel(worldLevel));
    int monsterLevel = 1;
    // The pick also writes monsterLevel, which holds unless the type has a fixed level.
    MonsterType* type = g_world ? g_world->PickMonsterTypeForLevel(worldLevel, monsterLevel) : nullptr;
    if (!type)
        return nullptr;
    // Equal minimum and maximum mean a fixed level, which goes before the one that was picked.
    const int typeLevel = type->GetMinLevel(true) == type->GetMaxLevel() ? type->GetMinLevel(true) : monsterLevel;
    return CreateMonster(type, RarityForType(type, minRarity, worldLevel, maxRarity), typeLevel, flagByte, false,
                         false, worldLevel, nullptr);
}

// Picks one archetype name at random and then a type of it for the level. There is no second
// attempt with another name, so null is possible even when other names would fit.
Actor* SpawnSystem::CreateRandomNpc(int level)
{
    if (RandomNpcArchetype.empty() || !g_gameData)
        return nullptr;
    level = std::min(level, kItemLevelCap);
    const std::string& name =
        RandomNpcArchetype[std::size_t(g_random ? g_random->Int(int(RandomNpcArchetype.size()), 0) : 0)];
    const MonsterArchetype* archetype = g_gameData->FindMonsterArchetype(name);
    MonsterType* type = archetype ? PickRandomMonsterTypeForLevel(level, archetype) : nullptr;
    if (!type)
        return nullptr;
    Actor* npc = CreateMonster(type, RarityForType(type, 0, 0, kTopMonsterRarity), level, 0, false, false, 0, nullptr);
    // Each NPC made here gets this effect on top of whatever CreateMonster gave it.
    npc->AddStatusEffectByName("EnhancementRecruitBasic", npc, 1, 0);
    return npc;
}

int SpawnSystem::MonsterLevelForType(const MonsterType* type, int worldLevel) const
{
    if (type && type->GetMinLevel(true) == type->GetMaxLevel())
        return type->GetMinLevel(true);
    return g_world && g_world->GetLevel(worldLevel) ? g_world->GetLevelMonsterLevel(worldLevel) : 1;
}

// Also true when there is nothing to test with, so missing data does not hold a spawn back.
bool SpawnSystem::CanSpawnNearSameType(const Actor* monster, const WorldPos2& position) const
{
    if (!monster || !monster->archetype || !g_game || !g_gameData)
        return true;
    const float d = monster->archetype->MinDistanceFromSameType;
    // A distance below one tile counts as no limit and saves the search.
    if (d < g_gameData->TileSize)
        return true;
    std::vector<Entity*> near;
    g_game->GetEntitiesInRange(nullptr, d, RangeFilter::All, position, false, false, near);
    // Same type here means the same archetype, so two monster types that share one keep each other
    // away. The monster does not count against itself.
    return std::none_of(near.begin(), near.end(), [monster](const Entity* e) {
        const auto* actor = dynamic_cast<const Actor*>(e);
        return actor && actor != monster && actor->archetype == monster->archetype;
    });
}

// Each rule can only refuse, and a rule whose distance is 0 or whose data is absent is skipped. A
// position that passes them all must still lie inside the play circle.
bool SpawnSystem::IsValidSpawnPosition(const WorldPos2& position) const
{
    const float safe = g_gameData ? g_gameData->SafeZoneDistance : 0.0f;
    if (position.cell == 0 && safe > 0.0f && g_game)
    {
        // In cell 0 the safe zone lies around the home of the first covenant. Without that
        // covenant or a home in a valid cell, the zone does not apply.
        const Covenant* first = g_game->GetCovenantAt(0);
        const WorldPos2 home = first ? first->GetHomePosition(nullptr) : WorldPos2();
        if (first && home.cell >= 0 && WorldPos2::Distance(home, position) < safe)
            return false;
    }
    // The zone also guards a fixed point in cell 1, but only while level 1 is the neighbour of
    // level 0 on side 1.
    if (position.cell == 1 && safe > 0.0f && g_world && g_world->GetLevel(0) && g_world->GetLevel(1) &&
        g_world->GetLevelNeighbor(0, 1) == 1 && WorldPos2::Distance(WorldPos2(1, 2044.0f, 30.0f), position) < safe)
        return false;
    if (g_game && MinSpawnDistFromGates > 0.0f && g_game->IsGateWithin(position, MinSpawnDistFromGates))
        return false;
    // Planets are the actors with recruit data: the recruit query answers for them.
    if (g_game && MinSpawnDistFromPlanets > 0.0f && g_game->IsRecruitWithin(position, MinSpawnDistFromPlanets))
        return false;
    if (g_game && MinSpawnDistFromCovenants > 0.0f && g_game->IsCovenantHomeWithin(position, MinSpawnDistFromCovenants))
        return false;
    return !(g_gameData && g_gameData->IsOutsidePlayCircle(position));
}

// A cell of -1 means failure, so callers must test it before using the position. This happens for
// an unknown level and also, by chance, when every draw hits a forbidden spot.
WorldPos2 SpawnSystem::FindValidSpawnPosition(int worldLevel) const
{
    Level* level = g_world ? g_world->GetLevel(worldLevel) : nullptr;
    if (!level)
        return WorldPos2(-1, 0.0f, 0.0f);
    for (int i = 0; i < kSpawnPositionTries; ++i)
    {
        const WorldPos2 p = level->GetRandomPosition();
        if (IsValidSpawnPosition(p))
            return p;
    }
    // Not the tenth draw: a caller must see that no position was valid.
    return WorldPos2(-1, 0.0f, 0.0f);
}

WorldPos2 SpawnSystem::PickPositionInLevel(int worldLevel) const
{
    return FindValidSpawnPosition(worldLevel);
}

// Tests the centre of the block only, so part of a valid block may lie in a forbidden zone.
bool SpawnSystem::IsValidSpawnBlock(int block, int worldLevel) const
{
    if (!g_gameData || g_gameData->BlocksPerLevelX <= 0 || block < 0)
        return false;
    // Blocks are numbered row by row. With 8 per row, block 19 is column 3, row 2, and its centre
    // is 3.5 block widths and 2.5 block heights from the origin.
    const int column = block % g_gameData->BlocksPerLevelX;
    const int row = block / g_gameData->BlocksPerLevelX;
    return IsValidSpawnPosition(WorldPos2(worldLevel, (float(column) + 0.5f) * g_gameData->BlockWidth,
                                          (float(row) + 0.5f) * g_gameData->BlockHeight));
}

// Replaces the effect and the attached model that belong to the rarity. No enhancements are picked
// for the new rarity, so the monster does not get the plan CreateMonster would have used.
void SpawnSystem::ChangeMonsterRarity(Actor* monster, int rarity)
{
    if (!monster || rarity < 0 || rarity >= kMonsterRarities)
        return;
    // The old rarity has to be read and undone before the new one is stored, since its effect and
    // model are found through it.
    const int old = monster->rarity;
    if (old >= 0 && old < kMonsterRarities)
    {
        if (DatabaseEntry* effect = FindEntry("EnhancementRarity" + RarityName(old)))
            monster->RemoveStatusEffectsByEntry(effect, true);
        if (!monsterEffectModel[std::size_t(old)].empty())
            monster->RemoveAttachmentsAt(monsterEffectModel[std::size_t(old)], "origin");
    }
    monster->rarity = rarity;
    // The stats are recomputed with the new rarity first, because the effect added next takes its
    // level from them.
    monster->RecalculateStats(false);
    if (DatabaseEntry* effect = FindEntry("EnhancementRarity" + RarityName(rarity)))
        monster->AddStatusEffect(effect, monster, monster->GetStat(CharacterStat::Level), 0);
    if (!monster->IsNpc() && !monsterEffectModel[std::size_t(rarity)].empty())
        Entity::SpawnAttachedEntity(monster, monsterEffectModel[std::size_t(rarity)], "origin", 1.0f, nullptr);
}

// Every type that fits the level range is equally likely. Null when none fits.
MonsterType* SpawnSystem::PickRandomGuardType(int minLevel, int maxLevel) const
{
    if (!g_gameData)
        return nullptr;
    std::vector<MonsterType*> types;
    g_gameData->CollectSpawnableMonsterTypes(types, SelectionFormulas::kSpawnGuards, minLevel, maxLevel);
    if (types.empty())
        return nullptr;
    return types[std::size_t(g_random ? g_random->Int(int(types.size()), 0) : 0)];
}

// Repeats the draw of PickEnhancement for a creature of no set kind and logs each result, so the
// spread of enhancements at a level can be read from the log. No monster is created.
void SpawnSystem::PrintRandomEnchantments(int level, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // A draw of 0.37 gives 37. The cap keeps a draw of exactly 1 from giving 100.
        const int a = std::min(int(Draw() * 100.0f), 99);
        Table base = MajorEnhancements;
        Table twin = WorldMajorEnhancements;
        if (a < MonsterEnchantmentNormalChance)
        {
            base = MinorEnhancements;
            twin = WorldMinorEnhancements;
        }
        else if (std::min(int(Draw() * 100.0f), 99) < MonsterEnchantmentMajorChance)
        {
            base = NormalEnhancements;
            twin = WorldNormalEnhancements;
        }
        const spawn::SpawnTable* table =
            spawn::SpawnTable::PickBetween(spawn::ClampLevel(level), &GetTable(base), &GetTable(twin));
        // As in PickEnhancement, the clamped level chooses the table and the plain level the
        // entry.
        const spawn::SpawnEntry* picked = table ? table->PickRandom(level) : nullptr;
        if (picked && picked->entry)
            LogPrint(FormatString("\tEnhancement\t%s\n", picked->entry->Name().c_str()));
        else
            LogPrint("Couldn't find an enchantment!\n");
    }
}
