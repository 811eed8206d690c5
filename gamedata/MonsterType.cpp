/*
 * Fills monster types from database entries and answers questions about their levels, names and
 * variants. Loading happens in two passes: Load stores the names of related types as text, and
 * ResolveLinks turns them into pointers once every type exists. Level ranges stay as stored, and
 * the getters add the running world's shift on each call. The collecting function filters an
 * archetype's list through those getters, and the random pick draws from what it collects.
 */
#include "gamedata/MonsterType.h"

#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/WorldLayout.h"
#include "gamedata/DefinitionKeyReaders.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/UniformPick.h"

#include <algorithm>

using namespace definitionkeys;

namespace
{
// What the running world's difficulty adds to a stored monster level.
int LevelShift()
{
    // Without a running world or game data the stored levels are used as they are.
    if (!g_worldLayout || !g_gameData)
        return 0;
    const int difficulty = g_worldLayout->difficulty;
    if (difficulty == WorldDifficultyLevel::Normal)
        return 0;
    // Ultimate with many extra levels climbs in fixed steps of 25 extra levels.
    const int extra = g_worldLayout->extraDifficultyLevels;
    // Each result is one less than the level a stored level 1 reaches: 30 extra levels give 124,
    // so level 1 becomes 125. Ultimate with fewer than 25 falls through to the table below.
    if (difficulty == WorldDifficultyLevel::Ultimate && extra >= 25)
        return extra >= 75 ? 174 : extra >= 50 ? 149 : 124;
    // Keeps the array index below in range.
    if (difficulty < 0 || difficulty >= DifficultyConstants::kWorldLevels)
        return 0;
    // Stored levels count from 1, hence the minus one: a start of 50 gives a shift of 49, and a
    // stored level 1 becomes 50.
    return g_gameData->DifficultyMonsterLevelStart[std::size_t(difficulty)] - 1;
}
} // namespace

// Starts from a blank type, so MonsterTypeIndex returns to -1 and resolved links are dropped. Both
// have to be set again after a reload.
void MonsterType::Load(DatabaseEntry* entry)
{
    *this = MonsterType();
    const std::string archetypeName = DatabaseEntry::GetString(entry, "Archetype");
    Archetype = g_gameData ? g_gameData->FindMonsterArchetype(archetypeName) : nullptr;
    if (!Archetype)
        FatalGameDataError(
            FormatString("Missing monster archetype %s in %s!", archetypeName.c_str(), NameOf(entry)));

// Each pair in the key list becomes one call, such as ReadText(entry, "Name", Name), so the member
// and its database key cannot drift apart.
#define LIFESTONE_READ_MONSTER_TYPE_KEY(kind, key) Read##kind(entry, #key, key);
    LIFESTONE_MONSTER_TYPE_KEYS(LIFESTONE_READ_MONSTER_TYPE_KEY)
#undef LIFESTONE_READ_MONSTER_TYPE_KEY

    ReadByName(entry, "BaseResistance", kDamageTypeNames, BaseResistance);
    ReadByName(entry, "DamagePercent", kDamageTypeNames, DamagePercent);
    ReadAttachments(entry, "Attachment", Attachments);
    ReadColor(entry, "LightColor", LightColor);
    ReadNpcChats(entry, "NpcChat", NpcChats);

    ReadTexts(entry, "UniqueVersion", UniqueVersionNames);
    ReadText(entry, "NonQuestVersion", NonQuestVersionName);
    Rarity = ReadOptionalEnum(entry, "Rarity", MonsterRarity::Normal, MonsterRarityFromName);
    // The name comes straight from the base entry, so it does not depend on the base type being
    // loaded already.
    if (Rarity > MonsterRarity::VeryRare && entry && entry->Base())
        BaseName = DatabaseEntry::GetString(entry->Base(), "Name");
    ReadText(entry, "ParentMonsterType", ParentMonsterTypeName);
    ReadText(entry, "ChildMonsterType", ChildMonsterTypeName);
    ReadText(entry, "BaseMonsterType", BaseMonsterTypeName);

    // A "Level" of 12 gives the range 12 to 12 and hides any "MinLevel" and "MaxLevel" in the same
    // entry.
    const int level = DatabaseEntry::GetInt(entry, "Level");
    if (level >= 1)
        MinLevel = MaxLevel = level;
    else
    {
        MinLevel = DatabaseEntry::GetInt(entry, "MinLevel");
        MaxLevel = DatabaseEntry::GetInt(entry, "MaxLevel");
    }

    ReadEntry(entry, "Music", Music, EntryTypeIndex("Music"));
    if (Music && DatabaseEntry::GetTypeId(Music) != EntryTypeIndex("Music"))
        Music = nullptr;
    PlanetTypeDefinition = g_gameData->FindPlanetType(DatabaseEntry::GetString(entry, "PlanetType"));
    ReadEntry(entry, "GuardItem", GuardItem);
    Entry = entry;
}

void MonsterType::ResolveLinks()
{
    if (!g_gameData)
        return;
    // Emptied first so that a second run does not list the versions twice.
    UniqueVersions.clear();
    for (const std::string& name : UniqueVersionNames)
    {
        if (MonsterType* type = g_gameData->FindMonsterType(name))
            UniqueVersions.push_back(type);
        else
            PrintError(FormatString("Unknown monster type %s!\n", name.c_str()));
    }
    // Unlike the unique versions, a single link whose name is not found stays null without a
    // message here.
    auto link = [](const std::string& name)
    { return name.empty() ? nullptr : g_gameData->FindMonsterType(name); };
    NonQuestVersion = link(NonQuestVersionName);
    ParentMonsterType = link(ParentMonsterTypeName);
    ChildMonsterType = link(ChildMonsterTypeName);
    BaseMonsterType = link(BaseMonsterTypeName);
}

int MonsterType::GetMinLevel(bool applyDifficulty) const
{
    return applyDifficulty ? MinLevel + LevelShift() : MinLevel;
}

int MonsterType::GetMaxLevel() const
{
    return MaxLevel + LevelShift();
}

std::string MonsterType::GetFactionName() const
{
    if (!FactionName.empty() || !Archetype)
        return FactionName;
    return Archetype->FactionName;
}

std::string MonsterType::GetAvatarEvilName() const
{
    if (!AvatarEvilName.empty() || !Archetype)
        return AvatarEvilName;
    return Archetype->AvatarEvilName;
}

std::string MonsterType::GetPluralName() const
{
    if (!PluralName.empty())
        return PluralName;
    const bool addEnding = !g_localization || g_localization->AddsPluralEnding();
    return addEnding ? Name + "s" : Name;
}

MonsterType* MonsterType::PickUniqueVersion() const
{
    return PickUniform(UniqueVersions);
}

MonsterType* MonsterType::GetNonUniqueType() const
{
    // Rarity alone is not enough: without a base entry there is nothing to go back to. The cast
    // hands out a changeable pointer from a const method.
    if (Rarity < kFirstUniqueRarity || !Entry || !Entry->Base())
        return const_cast<MonsterType*>(this);
    return g_gameData ? g_gameData->FindMonsterTypeByEntryId(Entry->Base()->Id()) : nullptr;
}

std::string MonsterType::PickRandomEnhancement() const
{
    return PickUniform(RandomEnhancement);
}

std::string MonsterType::GetAutoBuildItemName(int slotType, int index) const
{
    const std::vector<std::string>* names = slotType == ItemSlotType::Heavy    ? &AutoBuildHeavyItem
                                            : slotType == ItemSlotType::Medium ? &AutoBuildMediumItem
                                            : slotType == ItemSlotType::Light  ? &AutoBuildLightItem
                                                                               : nullptr;
    if (!names || index < 0 || index >= int(names->size()))
        return std::string();
    return (*names)[std::size_t(index)];
}

void CollectMonsterTypesForLevel(const MonsterArchetype* archetype, int level, std::vector<MonsterType*>& out)
{
    if (!archetype)
        return;
    // Both ends are shifted: a stored range of 5 to 10 with a shift of 49 holds levels 54 to 59.
    // The search covers what the caller already had in the list, so several archetypes can be
    // gathered into one list without repeats.
    for (MonsterType* type : archetype->MonsterTypes)
        if (type && type->GetMinLevel(true) <= level && level <= type->GetMaxLevel() &&
            std::find(out.begin(), out.end(), type) == out.end())
            out.push_back(type);
}

MonsterType* PickRandomMonsterTypeForLevel(int level, const MonsterArchetype* archetype)
{
    std::vector<MonsterType*> fitting;
    CollectMonsterTypesForLevel(archetype, level, fitting);
    return PickUniform(fitting);
}
