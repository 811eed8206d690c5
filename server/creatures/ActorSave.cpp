// An actor's record of the world file: after the sentient part, its level, health and resources, its
// recruit state, the effects and personalities that make it what it is, and the flags of its place in
// the world. Loading rebuilds what these imply (level-ups, rarity effect, corpse, gargoyle forms).
#include "server/creatures/Actor.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "gamedata/Hull.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/Personality.h"
#include "gamedata/SkillDefinition.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Item.h"
#include "server/entities/Skill.h"
#include "server/entities/SkillList.h"
#include "server/game/CheckedReader.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* kRecordName = "world file";
// Version gates of the actor record.
constexpr int kVersionOwnLevel = 181;   // actors that are not NPCs store their level from here
constexpr int kVersionFourFlags = 152;  // the four flag bits after the flag word
constexpr int kVersionRaisedBody = 172; // the raised-body byte
// The four entity flag bits written again after the flag word, in order.
constexpr uint32_t kFourFlags[] = {0x2000u, 0x4000u, 0x8000u, 0x10000u};
constexpr int kDeadAnimationPriority = 12;
constexpr int kFadeInPriority = 14; // does not keep the corpse from lying down
// A string holds at least its terminator.
constexpr int kMinNameBytes = 1;

// An actor carries far fewer effects at once.
constexpr int kMaxSavedEffects = 4000;

DatabaseEntry* FindSavedEffect(const std::string& name)
{
    if (!g_database || name.empty())
        return nullptr;
    DatabaseEntry* entry = g_database->FindEntry(name);
    const int type = DatabaseEntry::GetTypeId(entry);
    return entry && (type == g_database->TypeIndex("StatusEffect") || type == g_database->TypeIndex("MonsterEnhancement"))
               ? entry
               : nullptr;
}

void WriteStat(MessageBuffer& buffer, const Actor& actor, int stat)
{
    buffer.WriteInt(actor.GetStat(stat));
}
} // namespace

void Actor::Save(MessageBuffer& buffer)
{
    WriteRecord(buffer, kSavedFileVersion);
}

void Actor::WriteRecord(MessageBuffer& buffer, int version)
{
    if (version < kSavedFileVersion)
        buffer.olderFileVersion = version;
    Sentient::Save(buffer);
    if (IsNpc() || version >= kVersionOwnLevel)
        WriteStat(buffer, *this, CharacterStat::Level);
    buffer.WriteInt(GetHealth());
    WriteStat(buffer, *this, CharacterStat::Shields);
    WriteStat(buffer, *this, CharacterStat::ArmorPlating);
    WriteStat(buffer, *this, CharacterStat::Power);
    buffer.WriteFloat(morale);
    buffer.WriteBool((flags & kFlagHidden) != 0);
    buffer.WriteUInt(nameSeed);
    if (IsNpc())
        SaveRecruitState(buffer);
    WriteSavedStatusEffects(buffer);
    int count = 0;
    for (const Personality* personality : personalities)
        count += personality && personality->GetEntry() ? 1 : 0;
    buffer.WriteInt(count);
    for (const Personality* personality : personalities)
        if (personality && personality->GetEntry())
            buffer.WriteString(personality->GetEntry()->Name());
    buffer.WriteInt(rarity);
    buffer.WriteUInt(nameListIndex);
    buffer.WriteBool(respawns);
    buffer.WriteBool(lootDropped);
    buffer.WriteInt(guardPosition.cell);
    buffer.WriteFloat(guardPosition.x);
    buffer.WriteFloat(guardPosition.y);
    WriteStat(buffer, *this, CharacterStat::Money);
    buffer.WriteInt(covenantTask);
    // Only what the reader knows again before this point: a hired member's recruit flag is not in the
    // record, its planet type (from the monster type) is.
    if (planetType)
        for (int stat : {CharacterStat::Population, CharacterStat::Food, CharacterStat::Minerals})
            WriteStat(buffer, *this, stat);
    WriteStat(buffer, *this, CharacterStat::InitialGroupStrength);
    buffer.WriteUInt(flags);
    buffer.WriteString(hull && hull->GetEntry() ? hull->GetEntry()->Name() : std::string());
    buffer.WriteInt(memberDeaths);
    buffer.WriteInt(buildStage);
    if (version >= kVersionFourFlags)
        for (uint32_t bit : kFourFlags)
            buffer.WriteBool((flags & bit) != 0);
    if (version >= kVersionRaisedBody)
        buffer.WriteBool(raisedBody);
    if (version >= kLearnedSkillsVersion)
        WriteLearnedSkills(buffer, version);
}

void Actor::SaveRecruitState(MessageBuffer& buffer)
{
    WriteStat(buffer, *this, CharacterStat::Happiness);
    WriteStat(buffer, *this, CharacterStat::Hunger);
    if (inventory)
        inventory->Write(buffer, true);
    else
    {
        buffer.WriteInt(InventoryBase::kGroupCount);
        for (int group = 0; group < InventoryBase::kGroupCount; ++group)
            buffer.WriteInt(0);
    }
    buffer.WriteFloat(donationChance);
    buffer.WriteFloat(insanity);
}

bool Actor::LoadRecruitState(MessageBuffer& buffer, int version)
{
    CheckedReader in(buffer);
    const int happiness = in.Int();
    const int hunger = in.Int();
    // A recruit's inventory has every group: a record with fewer is not one this game wrote.
    const int groups = in.Has(4) ? int(buffer.Data()[buffer.position] | buffer.Data()[buffer.position + 1] << 8 |
                                       buffer.Data()[buffer.position + 2] << 16 |
                                       buffer.Data()[buffer.position + 3] << 24)
                                 : -1;
    if (!in.ok || groups != InventoryBase::kGroupCount)
    {
        PrintError(FormatString("%s: the recruit state of %s holds %d inventory groups, not %d\n", kRecordName,
                                GetEntryName().c_str(), groups, InventoryBase::kGroupCount));
        return false;
    }
    // A hero read back from the file is no news.
    const bool restoring = restoringFromSave;
    restoringFromSave = true;
    SetHappiness(happiness);
    restoringFromSave = restoring;
    SetStat(CharacterStat::Hunger, hunger);
    if (!inventory || !inventory->Read(buffer, false, true, version))
    {
        PrintError(FormatString("%s: the inventory of %s is damaged\n", kRecordName, GetEntryName().c_str()));
        return false;
    }
    RestoreItemSkills();
    donationChance = in.Float();
    insanity = in.Float();
    if (in.ok && (!std::isfinite(donationChance) || !std::isfinite(insanity)))
    {
        PrintError(FormatString("%s: the recruit state of %s holds a value that is not a number\n", kRecordName,
                                GetEntryName().c_str()));
        donationChance = insanity = 0.0f;
        return false;
    }
    if (!in.ok)
        PrintError(FormatString("%s: the recruit state of %s is cut short\n", kRecordName, GetEntryName().c_str()));
    return in.ok;
}

void Actor::RestoreItemSkills()
{
    if (!inventory)
        return;
    for (int slot = 0; slot < InventoryBase::kEquipmentSlots; ++slot)
    {
        const auto* item = ItemCast<const Item>(inventory->GetItem(InventoryGroupIndex::Equipment, slot));
        const Skill* granted = item ? item->GetUseSkill() : nullptr;
        const SkillDefinition* definition = granted ? granted->Definition() : nullptr;
        if (!definition)
            continue;
        skills->AddSkill(definition, this, 0, 0, false, granted->GetLevel(true));
        skills->MarkChanged();
    }
}

bool Actor::AddPersonality(const Personality* personality, bool allowAdditional, int maximum)
{
    if (!personality || (maximum > 0 && int(personalities.size()) >= maximum))
        return false;
    for (const Personality* own : personalities)
        if (own == personality || (own && (own->IsIncompatibleWith(personality) ||
                                           personality->IsIncompatibleWith(own))))
            return false;
    personalities.push_back(personality);
    if (allowAdditional)
        for (const Personality* last = personality; last;)
        {
            const Personality* extra = last->RollAdditionalPersonality();
            if (!extra || !AddPersonality(extra, false, maximum))
                break;
            last = extra;
        }
    chatNames.insert(chatNames.end(), personality->NpcChats.begin(), personality->NpcChats.end());
    return true;
}

void Actor::Load(int version, MessageBuffer& buffer)
{
    Sentient::Load(version, buffer);
    if (loadFailed)
        return;
    auto refuse = [this](const std::string& what) {
        PrintError(FormatString("%s: the actor record of %s: %s\n", kRecordName, GetEntryName().c_str(),
                                what.c_str()));
        loadFailed = true;
    };
    MonsterType* type = monsterType;
    if (!type)
    {
        type = g_gameData && GetEntry() ? g_gameData->FindMonsterTypeByEntryId(GetEntry()->Id()) : nullptr;
        if (!type || !type->Archetype)
            return refuse("its monster type is unknown");
    }
    CheckedReader in(buffer);
    const int maxLevel = g_gameData ? std::max(1, g_gameData->MaxLevel) : GameData::kLevelLimit;
    const bool npc = type->Archetype->Npc;
    const bool ownLevel = npc || version >= kVersionOwnLevel;
    const int savedLevel = ownLevel ? in.Int() : 0;
    if (!in.ok)
        return refuse("it is cut short");
    if (ownLevel && savedLevel < 1)
        return refuse(FormatString("level %d is below 1", savedLevel));
    // A level past the game's last is replayed up to the last one only.
    const int level = std::min(savedLevel, maxLevel);
    if (!monsterType)
    {
        // Set up from its type first: a character at its first level, to climb as it did; a monster
        // at its own level where the record holds it. The record then puts back what it had become.
        const std::string savedModel = modelName;
        restoringFromSave = true;
        SetArchetype(type, ownLevel && !npc ? level : type->GetMinLevel(false), npc);
        restoringFromSave = false;
        if (!savedModel.empty() && savedModel != modelName)
            SetModel(savedModel);
    }
    const int savedHealth = in.Int();
    const int savedShields = in.Int();
    const int savedPlating = in.Int();
    const int savedPower = in.Int();
    const float savedMorale = in.Float();
    const bool hidden = in.Bool();
    const uint32_t seed = in.UInt();
    if (!in.ok)
        return refuse("it is cut short");
    if (!std::isfinite(savedMorale))
        return refuse("its morale is not a number");
    if (IsNpc())
    {
        const bool restoring = restoringFromSave;
        restoringFromSave = true;
        LevelUpTo(level);
        restoringFromSave = restoring;
    }
    else if (ownLevel)
        SetStat(CharacterStat::Level, level);
    SetHealth(savedHealth);
    SetStat(CharacterStat::Shields, savedShields);
    SetStat(CharacterStat::ArmorPlating, savedPlating);
    SetStat(CharacterStat::Power, savedPower);
    morale = savedMorale;
    if (hidden)
    {
        flags |= kFlagHidden;
        PickIdleAnimation(false);
    }
    else
        flags &= ~kFlagHidden;
    if (GetMaxHealth() > 0 && GetHealth() <= 0)
        LieAsCorpse();
    SetNameSeed(seed);
    if (IsNpc() && !LoadRecruitState(buffer, version))
        return refuse("its recruit state is damaged");
    // Each effect: its name (a terminator at least) and its level.
    const int effectCount = in.Count(kMinNameBytes + 4, kMaxSavedEffects);
    if (!in.ok)
        return refuse("its status effect count does not fit the record");
    for (int i = 0; i < effectCount; ++i)
    {
        const std::string effect = in.String();
        const int effectLevel = in.Int();
        if (!in.ok)
            return refuse("its status effects are cut short");
        // Enhancements are effects of their own entry type.
        if (DatabaseEntry* entry = FindSavedEffect(effect))
            AddStatusEffect(entry, this, effectLevel, 0);
    }

    const int personalityCount = in.Count(kMinNameBytes, int(g_gameData ? g_gameData->Personalities.size() : 0));
    if (!in.ok)
        return refuse("its personality count does not fit the record");
    for (int i = 0; i < personalityCount; ++i)
    {
        const std::string personality = in.String();
        if (Personality* found = g_gameData && in.ok ? g_gameData->FindPersonality(personality) : nullptr)
            AddPersonality(found, false, 0);
    }
    const int savedRarity = in.Int();
    if (in.ok && (savedRarity < 0 || savedRarity >= kMonsterRarityCount))
        return refuse(FormatString("rarity %d is unknown", savedRarity));
    if (g_spawnSystem && savedRarity != rarity)
        g_spawnSystem->ChangeMonsterRarity(this, savedRarity);
    else
        rarity = savedRarity;
    nameListIndex = in.UInt();
    respawns = in.Bool();
    lootDropped = in.Bool();
    WorldPos2 post;
    post.cell = in.Int();
    post.x = in.Float();
    post.y = in.Float();
    SetStat(CharacterStat::Money, in.Int());
    covenantTask = in.Int();
    if (planetType)
        for (int stat : {CharacterStat::Population, CharacterStat::Food, CharacterStat::Minerals})
            SetStat(stat, in.Int());
    SetStat(CharacterStat::InitialGroupStrength, in.Int());
    const uint32_t savedFlags = in.UInt();
    const std::string hullName = in.String();
    memberDeaths = in.Int();
    buildStage = in.Int();
    if (!in.ok)
        return refuse("it is cut short");
    if (!std::isfinite(post.x) || !std::isfinite(post.y))
        return refuse("its guard post is not a place");
    // The post alone comes back: the focus it gave is among the saved effects already, and setting it
    // again would add a second one on every load.
    guardPosition = post;
    hasGuardPost = true;
    flags = savedFlags;
    if (!hullName.empty())
        SetHullByName(hullName);
    if (version >= kVersionFourFlags)
        for (uint32_t bit : kFourFlags)
            flags = in.Bool() ? flags | bit : flags & ~bit;
    if (version >= kVersionRaisedBody)
        raisedBody = in.Bool();
    if (!in.ok)
        return refuse("it is cut short");
    if (!ReadLearnedSkills(version, buffer))
        return refuse("its learned skills are damaged");
    // A record whose points were never spent has them spent now; spent ones stand as saved, so a
    // load never spends them a second time.
    if (archetype && archetype->UseSkillPoints && !HasSpentSkillPoints())
        SpendSkillPoints();
    if (HasStatusEffect("EnhancementGargoyle"))
    {
        flags &= ~kFlagHidden;
        gargoyle = true;
    }
    if (HasStatusEffect("EnhancementGargoyleStatue"))
        statue = true;
    RecalculateStats(false);
    SetHealth(savedHealth);
    SetStat(CharacterStat::Shields, savedShields);
    SetStat(CharacterStat::ArmorPlating, savedPlating);
}

void Actor::LieAsCorpse()
{
    deathState = 2;
    solid = false;
    const bool lying = CompareNoCase(currentAnimationName, "dead") == 0;
    const bool held = animationPriority >= kDeadAnimationPriority && animationPriority != kFadeInPriority &&
                      currentAnimation >= 0 && !animationFinished;
    if (!lying && !held)
        PlayAnimation("dead", kDeadAnimationPriority, kLoopRepeat, false);
    const Covenant* covenant = GetCovenant();
    const float resurrect = covenant ? Covenant::GetResurrectTime(covenant, this) : 0.0f;
    const float seconds = resurrect > 0.0f ? resurrect : archetype ? archetype->DeathFadeTime : 0.0f;
    deathTimer.armed = true;
    deathTimer.duration = deathTimer.remaining = seconds;
}
