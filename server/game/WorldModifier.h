// A world modifier ("WorldModifier" entry): a rule change of one world or of one level. It scales
// and shifts the numbered quantities of ModifiedChanceType, changes the chances of activities, monster
// archetypes, objects, ambient objects, enhancements, quests and events, changes shop prices and keeps
// some town characters from the start. The Game keeps the active ones, world-wide and per level, in
// the order they were added, and saves them with the world.
#pragma once

#include "core/SafeClass.h"
#include "gamedata/DefinitionKeyReaders.h"
#include "gamedata/GameEnums.h"

#include <array>
#include <string>
#include <vector>

class DatabaseEntry;
class Game;
class MessageBuffer;

// K(kind, key): a member named like its key, read as it stands.
// clang-format off
#define LIFESTONE_WORLD_MODIFIER_KEYS(K) \
    K(Int, MaxCopiesOfSelf) K(Texts, IncompatibleModifier) K(Int, MinPlayerLevel) \
    K(Flag, AboveGroundOnly) K(Flag, BelowGroundOnly) K(Int, NumModifiersChange) \
    K(Floats, ModifiedActivityChanceMult) \
    K(Texts, MonsterArchetype) K(Floats, MonsterChanceMult) \
    K(Texts, ObjectType) K(Floats, ObjectChanceMult) \
    K(Floats, AmbientObjectChanceMult) \
    K(Texts, EnhancementType) K(Floats, EnhancementChanceMult) \
    K(Texts, QuestType) K(Floats, QuestExtraChance) \
    K(Texts, EventType) K(Floats, EventExtraChance) \
    K(Flag, Secret) K(Float, FoodPriceMult) K(Float, DrinkPriceMult) K(Float, ItemPriceMult) \
    K(Flag, PreventsHighStressQuests) \
    K(Text, ZombieMutationEnhancement) K(Text, ZombieParasiteMutationEnhancement)
// clang-format on

class WorldModifier : public SafeClass
{
public:
    static constexpr int kChanceTypes = kModifiedChanceTypeCount;
    // A draw gives up after this many picks, accepted or not, so that refusing rules cannot loop.
    static constexpr int kMaxDrawAttempts = 100;

    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads every field from the entry (none: the defaults); parallel lists of different lengths are
    // logged and both emptied.
    virtual void ReadDatabase(DatabaseEntry* entry);

    // A new world-wide modifier of the entry; none for a null entry.
    static WorldModifier* CreateFromEntry(DatabaseEntry* entry);
    // Whether the modifier may join the list at the level (-1: world-wide).
    static bool CanAdd(int level, const WorldModifier* modifier, const std::vector<WorldModifier*>& list);
    // False when one of this modifier's "IncompatibleModifier" names is the other's entry (any case).
    bool IsCompatibleWith(const WorldModifier* other) const;
    // Whether the modifier acts on a query for the level: world-wide ones on every query.
    bool AppliesToLevel(int level) const { return levelIndex == -1 || levelIndex == level; }

    // The value times the signed multiplier of the quantity, then plus its change.
    void ApplyToValue(int index, int level, float& value) const;
    // World-wide only: every listed activity the activity is or derives from scales the chance.
    void ApplyActivityChance(const DatabaseEntry* activity, float& value) const;
    void ApplyAmbientObjectChance(const DatabaseEntry* entry, int level, float& value) const;

    // Activation changes the game's quest and event chances and its prices once; deactivation takes
    // them back. Each does nothing when the modifier already stands that way.
    void Activate(Game& game);
    void Deactivate(Game& game);
    bool IsActive() const { return active; }

#define LIFESTONE_WORLD_MODIFIER_MEMBER(kind, key) definitionkind::kind key{};
    LIFESTONE_WORLD_MODIFIER_KEYS(LIFESTONE_WORLD_MODIFIER_MEMBER)
#undef LIFESTONE_WORLD_MODIFIER_MEMBER
    std::array<float, kChanceTypes> ModifiedNumberMult{};   // "ModifiedNumberMult" + type name
    std::array<float, kChanceTypes> ModifiedNumberChange{}; // "ModifiedNumberChange" + type name
    std::vector<DatabaseEntry*> ModifiedActivities;         // "ModifiedActivityName": Activity entries
    std::vector<DatabaseEntry*> AmbientObjects;             // "AmbientObjectType": entries of any type
    std::vector<int> DisallowNpcTypeOnStart;                // NpcType values
    int levelIndex = -1;                                    // -1: world-wide

private:
    // The extra monster spawns of the listed archetypes and the object weights of the levels it acts on.
    void ScaleLevelSpawns(bool undo);
    bool active = false;
};

// The WorldModifier entry of a name; none for an empty name or an entry of another type.
DatabaseEntry* FindWorldModifierEntry(const std::string& name);

// Deletes the list's modifiers, then fills it from the world entry's "Modifier" names or by drawing.
void ChooseWorldModifiers(std::vector<WorldModifier*>& list, const DatabaseEntry* worldEntry, int minimumLevel);
// Draws level modifiers for the levels that may have one.
void ChooseLevelModifiers(std::vector<WorldModifier*>& list, int minimumLevel);
// The world file's record: the count, then each modifier's entry name and level index.
void WriteWorldModifiers(const std::vector<WorldModifier*>& list, MessageBuffer& buffer);
// Appends what the record holds; false (logged) when the count does not fit the data left.
bool ReadWorldModifiers(std::vector<WorldModifier*>& list, MessageBuffer& buffer);
// A temporary modifier of the named entry judged against the list at the level; refused for an empty
// or unknown name and when the threshold is below its "MinPlayerLevel".
bool CanAddModifierByName(const std::string& name, const std::vector<WorldModifier*>& list, int threshold,
                          int level);
