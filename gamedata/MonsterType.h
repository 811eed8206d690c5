// A monster type ("MonsterType" entry): a concrete monster that can appear in the world, with its
// name, level range, rarity, models, enhancements and skills, and the archetype whose behaviour it
// shares. A unique monster (rarity Unique and above) is a type of its own, usually derived in the
// database from the ordinary type it is a unique version of.
//
// The level range is stored for the Normal difficulty and shifted by the running world's difficulty
// whenever it is asked for, so one record serves worlds of every difficulty.
#pragma once

#include "core/ColorTable.h"
#include "gamedata/DefinitionKeyReaders.h"

#include <array>
#include <string>
#include <vector>

class Attachment;
class DatabaseEntry;
class MonsterArchetype;
class NpcChat;
class PlanetType;

// K(kind, key): a member named like its key, stored as read.
// clang-format off
#define LIFESTONE_MONSTER_TYPE_KEYS(K) \
    K(Text, Name) K(Text, PluralName) K(Texts, Skill) K(Texts, Enhancement) K(Text, DeathSkill) \
    K(Text, ModelName) K(NearestTexts, RandomModelName) K(NearestTexts, BuildingModelName) \
    K(Float, StageBuildTime) K(Float, LightIntensity) K(Ints, HideSurface) K(Texts, precache) \
    K(Text, TriggerName) K(Text, TriggerOnDeath) K(Text, IntroText) K(Text, RandomNameFile) \
    K(Float, Scale) K(Int, MinReputationLevel) K(Int, MaxReputationLevel) K(Int, DifficultyLevel) \
    K(Text, FactionName) K(Flag, Vendor) K(Flag, SecretMonster) K(Text, TextFile) K(Flag, CountAsKill) \
    K(Float, MoraleBase) K(Float, SpawnChance) K(Text, NpcTitle) K(Texts, PersonalityName) \
    K(Int, MinPersonalities) K(Int, MaxPersonalities) K(Int, PlanetSize) \
    K(Texts, AutoBuildHeavyItem) K(Texts, AutoBuildMediumItem) K(Texts, AutoBuildLightItem) \
    K(Float, SavedRelationMult) K(Texts, RandomEnhancement) K(Flag, CanBeGuard) K(Text, AvatarEvilName)
// clang-format on

class MonsterType
{
public:
    static constexpr int kFirstUniqueRarity = 5; // Unique and above: not in the archetype's list
    static constexpr int kDamageTypes = 7;       // DamageType

    // Reads every key. A type whose "Archetype" names no archetype ends the run: every monster
    // needs one for its behaviour.
    void Load(DatabaseEntry* entry);
    // Looks up the types named by "UniqueVersion" (an unknown name is logged) and the four single
    // links. Run once all types exist.
    void ResolveLinks();

    // The levels as seen in the current world, shifted by its difficulty (the minimum only with shift).
    int GetMinLevel(bool applyDifficulty) const;
    int GetMaxLevel() const;

    // The type's own name when set, else the archetype's.
    std::string GetFactionName() const;
    std::string GetAvatarEvilName() const;
    // "PluralName", else "Name" with the language's plural ending when it adds one.
    std::string GetPluralName() const;
    // One of the unique versions, uniformly; none (no draw) without any.
    MonsterType* PickUniqueVersion() const;
    // The ordinary type a unique one derives from (none when its base entry is no monster type); the
    // type itself when it is not unique or has no base entry.
    MonsterType* GetNonUniqueType() const;
    // One of "RandomEnhancement", uniformly; "" (no draw) without any.
    std::string PickRandomEnhancement() const;
    // The i-th automatic item name of a Heavy, Medium or Light slot; "" for other slot types and
    // indices outside the list.
    std::string GetAutoBuildItemName(int slotType, int index) const;

    MonsterArchetype* Archetype = nullptr; // "Archetype"; never none once loaded
    std::string BaseName;                  // a unique type's base entry's "Name"; "" otherwise

#define LIFESTONE_MONSTER_TYPE_MEMBER(kind, key) definitionkind::kind key{};
    LIFESTONE_MONSTER_TYPE_KEYS(LIFESTONE_MONSTER_TYPE_MEMBER)
#undef LIFESTONE_MONSTER_TYPE_MEMBER

    std::array<int, kDamageTypes> BaseResistance{};  // "BaseResistance" + DamageType name
    std::array<float, kDamageTypes> DamagePercent{}; // "DamagePercent" + DamageType name
    std::vector<Attachment*> Attachments;            // "Attachment": unknown names skipped
    Color LightColor;                                // "LightColor" by name
    std::vector<NpcChat*> NpcChats;                  // "NpcChat": unknown names skipped
    DatabaseEntry* Entry = nullptr;
    int Rarity = 0; // "Rarity", a MonsterRarity name
    // "Level" of 1 or more sets both; otherwise "MinLevel" and "MaxLevel".
    int MinLevel = 0;
    int MaxLevel = 0;
    int MonsterTypeIndex = -1;                  // position in GameData's list; saved files carry it
    DatabaseEntry* Music = nullptr;             // a "Music" entry
    PlanetType* PlanetTypeDefinition = nullptr; // "PlanetType"
    DatabaseEntry* GuardItem = nullptr;

    std::vector<std::string> UniqueVersionNames; // "UniqueVersion"
    std::vector<MonsterType*> UniqueVersions;
    std::string NonQuestVersionName;
    std::string ParentMonsterTypeName;
    std::string ChildMonsterTypeName;
    std::string BaseMonsterTypeName;
    MonsterType* NonQuestVersion = nullptr;
    MonsterType* ParentMonsterType = nullptr;
    MonsterType* ChildMonsterType = nullptr;
    MonsterType* BaseMonsterType = nullptr;
};

// The archetype's types whose shifted level range holds the level, appended once each in list order;
// unique types never appear (the archetype does not list them).
void CollectMonsterTypesForLevel(const MonsterArchetype* archetype, int level,
                                 std::vector<MonsterType*>& out);
// One of those types, uniformly (one draw from stream 0); none, with nothing drawn, without any.
MonsterType* PickRandomMonsterTypeForLevel(int level, const MonsterArchetype* archetype);
