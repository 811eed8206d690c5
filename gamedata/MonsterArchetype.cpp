/*
 * Fills a monster archetype from its database entry and answers the questions that need more than
 * a stored value: random attack and skill timings, spawn chance, favourite quest chances and which
 * items it picks up. Load has to run first, since it also derives members the queries rely on,
 * such as UsesSkillWait and the paired favourite quest lists. The random timings draw from stream
 * 0 of g_random, so each call moves that shared stream on.
 */
#include "gamedata/MonsterArchetype.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/DefinitionKeyReaders.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemBase.h"
#include "gamedata/ModifierFormulas.h"
#include "gamedata/UniformPick.h"

#include <algorithm>

using namespace definitionkeys;

namespace
{
// Without a generator the draw is 0, which gives the lower end of each range below.
float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}
} // namespace

void MonsterArchetype::Load(DatabaseEntry* entry)
{
    std::vector<MonsterType*> types;
    types.swap(MonsterTypes); // the loader's list survives a reload
    *this = MonsterArchetype();
    // The reset above empties everything else, so the lists appended to further down don't collect
    // duplicates on a second Load.
    MonsterTypes.swap(types);
    Entry = entry;
    Name = entry ? entry->Name() : std::string();

    const CharacterClass* characterClass =
        g_gameData ? g_gameData->FindCharacterClass(DatabaseEntry::GetString(entry, "Class")) : nullptr;
    ClassIndex = characterClass ? characterClass->ClassIndex : 0;

// Each key of the list becomes one reader call: K(Float, Alpha) turns into ReadFloat(entry,
// "Alpha", Alpha). Later steps use members filled here, among them Npc, the skill waits and
// FavoriteQuestsToStartChanceMult, so this has to come before them.
#define LIFESTONE_READ_ARCHETYPE_KEY(kind, key) Read##kind(entry, #key, key);
    LIFESTONE_ARCHETYPE_KEYS(LIFESTONE_READ_ARCHETYPE_KEY)
#undef LIFESTONE_READ_ARCHETYPE_KEY

    ReadByName(entry, "BaseResistance", kDamageTypeNames, BaseResistance);
    ReadByName(entry, "DamagePercent", kDamageTypeNames, DamagePercent);
    ReadByName(entry, "MoraleChangeWhenDamaged", kDamageTypeNames, MoraleChangeWhenDamaged);
    ReadByName(entry, "AttackSound", kAttackSoundTypeNames, AttackSound);
    ReadByName(entry, "CombatEffect", kAttackSoundTypeNames, CombatEffect);

    ReadKnownEntries(entry, "StartingItem", StartingItems);
    ReadEntry(entry, "IdleCallGroupName", IdleCallGroup);
    ReadAttachments(entry, "Attachment", Attachments);
    ReadColor(entry, "LightColor", LightColor);
    LightType = ReadOptionalEnum(entry, "LightType", 0, LightTypeFromName);
    ReadColor(entry, "RandomColorMin", RandomColorMin);
    ReadColor(entry, "RandomColorMax", RandomColorMax);
    ReadEntry(entry, "QuestItem", QuestItem);
    ReadNpcChats(entry, "NpcChat", NpcChats);
    ReadEntry(entry, "GuardItem", GuardItem);
    // The type stays 0 for anything that is not an Npc, even if the entry gives one.
    NpcType = Npc ? ReadOptionalEnum(entry, "NpcType", 0, NpcTypeFromName) : 0;
    ReadEntrySlots(entry, "Follower", Followers);
    UsesSkillWait = MaxSkillWaitFullHealth > 0.0f || MaxSkillWaitLowHealth > 0.0f;
    ReadEntry(entry, "Music", Music, EntryTypeIndex("Music"));
    // An entry of another type found under that name is dropped, so Music is either null or a
    // "Music" entry.
    if (Music && DatabaseEntry::GetTypeId(Music) != EntryTypeIndex("Music"))
        Music = nullptr;
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, "MoraleSourceType", names);
    for (const std::string& name : names)
        MoraleSourceTypes.push_back(MoraleSourceTypeFromName(name));
    DatabaseEntry::GetStrings(entry, "MoraleSourceHazardType", names);
    for (const std::string& name : names)
        MoraleSourceHazardTypes.push_back(DamageTypeFromName(name));
    // The key is a prohibition and the member a permission: a missing or zero key allows
    // attachments.
    AttachmentsAllowed = DatabaseEntry::GetInt(entry, "NoAttachments") == 0;
    FormationDefinition =
        g_gameData ? g_gameData->FindFormation(DatabaseEntry::GetString(entry, "Formation")) : nullptr;
    LootRarity = ReadOptionalEnum(entry, "LootRarity", 0, MonsterRarityFromName);
    ReadEntry(entry, "LootSkewType", LootSkewType);

    // Unknown quests keep an empty slot, because each name is paired with its multiplier by index;
    // skipping one would shift all later pairs.
    ReadEntrySlots(entry, "FavoriteQuestsToStartName", FavoriteQuestsToStartName);
    if (FavoriteQuestsToStartName.size() != FavoriteQuestsToStartChanceMult.size())
    {
        LogPrint("FavoriteQuestsToStartName/FavoriteQuestsToStartChanceMult don't match\n");
        FavoriteQuestsToStartName.clear();
        FavoriteQuestsToStartChanceMult.clear();
    }
    ReadKnownEntries(entry, "PickupItemType", PickupItemTypes);
}

float MonsterArchetype::RollAttackTime() const
{
    const float s = AttackTimeSpread;
    // The factor runs from 1 - s to 1 + s: an AttackTime of 2 with a spread of 0.25 gives 1.5 to
    // 2.5, and a draw of 0.5 gives exactly 2.
    return AttackTime * (1.0f - s + 2.0f * s * Draw());
}

float MonsterArchetype::RollSkillWait(float healthFraction) const
{
    // Leaves before the draw, so archetypes without skill waits don't advance the random stream.
    if (!UsesSkillWait)
        return 0.0f;
    const float low = LowHealthPercent;
    // At or above full health as the low-health line there is no range to interpolate over (and the
    // division would give NaN): the low-health range holds.
    if (healthFraction < low || low >= 1.0f)
        return MinSkillWaitLowHealth + Draw() * (MaxSkillWaitLowHealth - MinSkillWaitLowHealth);
    // Both ends of the range are blended by t before the draw. With LowHealthPercent 0.5 and
    // health 0.75, t is 0.5; low-health waits of 2 to 4 and full-health waits of 6 to 10 then give
    // a range of 4 to 7.
    const float t = (healthFraction - low) / (1.0f - low);
    const float lo = MinSkillWaitLowHealth + t * (MinSkillWaitFullHealth - MinSkillWaitLowHealth);
    const float hi = MaxSkillWaitLowHealth + t * (MaxSkillWaitFullHealth - MaxSkillWaitLowHealth);
    return lo + Draw() * (hi - lo);
}

std::string MonsterArchetype::PickDonationRewardStatusEffect() const
{
    return PickUniform(DonationRewardStatusEffect);
}

float MonsterArchetype::GetSpawnChance(bool inDungeon) const
{
    // The product is not limited here, so multipliers above 1 can carry it past 1.
    return SpawnChance * (inDungeon ? SpawnChanceDungeonMult : SpawnChanceAboveGroundMult);
}

float MonsterArchetype::ApplyFavoriteQuestMult(const DatabaseEntry* quest, float chance) const
{
    const float before = chance;
    // A quest listed in several slots is multiplied once for each: with two multipliers of +1, 0.1
    // becomes 0.4. The null test keeps a missing quest from matching the empty slots of unknown
    // names.
    for (std::size_t i = 0;
         i < FavoriteQuestsToStartName.size() && i < FavoriteQuestsToStartChanceMult.size(); ++i)
        if (quest && FavoriteQuestsToStartName[i] == quest)
            chance *= SignedMultToFactor(FavoriteQuestsToStartChanceMult[i]);
    const float limit = MaxFavoriteQuestsToStartChance;
    // Only a chance that crosses the limit is cut. With a limit of 0.3, 0.1 raised to 0.4 ends at
    // 0.3, while 0.5 raised to 1.0 stays 1.0.
    if (before < limit && chance > limit)
        chance = limit;
    return chance;
}

bool MonsterArchetype::CanPickUp(const ItemBase* item) const
{
    // An archetype that lists no types picks up nothing.
    if (!item || !item->GetEntry() || PickupItemTypes.empty())
        return false;
    // The test starts at the base of the item's entry; the entry itself is not compared with the
    // list.
    const DatabaseEntry* base = item->GetEntry()->Base();
    return std::any_of(PickupItemTypes.begin(), PickupItemTypes.end(),
                       [base](const DatabaseEntry* type)
                       { return base == type || DatabaseEntry::DerivesFrom(base, type); });
}
