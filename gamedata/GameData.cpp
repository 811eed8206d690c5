/*
 * Builds the lists of game definitions from the global database and answers lookups into them by
 * index, name or entry. Create makes the single shared GameData, checks the version, adds item
 * variants to the database and then runs the loaders in a fixed order, because later ones use the
 * lists of earlier ones. Helpers in the unnamed namespace walk the entries of a type, bind a
 * definition to each and hold the search rules. The lists own their definitions through raw
 * pointers, so lookups hand out borrowed pointers that die with the GameData, or null for a miss.
 */
#include "gamedata/GameData.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/PlatformSystem.h"
#include "core/Strings.h"
#include "gamedata/Activity.h"
#include "gamedata/Attachment.h"
#include "gamedata/BackgroundDefinition.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/CovenantTrait.h"
#include "gamedata/Crime.h"
#include "gamedata/Formation.h"
#include "gamedata/Hull.h"
#include "gamedata/MagicModifier.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterAttributes.h"
#include "gamedata/MonsterType.h"
#include "gamedata/NpcChat.h"
#include "gamedata/Personality.h"
#include "gamedata/PlanetType.h"
#include "gamedata/QuestDefinition.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/SkillTree.h"

#include <cctype>
#include <cstdlib>
#include <iterator>
#include <memory>

// Create sets this before loading starts, so code that runs while definitions load can already
// reach the partly filled lists. The destructor of the same object clears it.
GameData* g_gameData = nullptr;

// Control does not come back to the caller: the run ends here, or an error unwinds out of the
// platform's handler.
void FatalGameDataError(const std::string& message)
{
    if (g_platformSystem)
        g_platformSystem->FatalError(message);
    // Reached without a platform system, or when its FatalError returns; the message then goes to
    // the log and the process exits with status 1.
    PrintError(message + "\n");
    std::exit(1);
}

namespace
{
// Gives 0 without a database. Users of the result in this file test g_database themselves before
// they search with it.
int EntryType(const char* typeName)
{
    return g_database ? g_database->TypeIndex(typeName) : 0;
}

// Every concrete entry of a type, in database order.
template <typename Visit> void ForEachEntryOfType(const char* typeName, Visit visit)
{
    if (!g_database)
        return;
    // The next entry is fetched only after visit returns, so a visitor that adds entries of the
    // same type may meet them later in the same walk. CreateItemVariantEntries has to allow for
    // that.
    for (DatabaseEntry* entry = g_database->FirstEntryOfType(EntryType(typeName)); entry;
         entry = g_database->NextEntryOfType(entry))
        visit(entry);
}

// One definition per entry of the type, bound to it (which reads it).
template <typename T> void BuildList(const char* typeName, std::vector<T*>& list)
{
    // Appends without clearing. On a list that starts empty, an element's index is its entry's
    // place among the entries of the type.
    ForEachEntryOfType(typeName,
                       [&list](DatabaseEntry* entry)
                       {
                           T* definition = new T();
                           definition->SetEntry(entry);
                           list.push_back(definition);
                       });
}

// Null elements are fine, since delete ignores them; MonsterAttributesByClass can hold some while
// it is being filled. Clearing afterwards leaves no dangling pointers for a later lookup or a
// second call.
template <typename T> void DeleteAll(std::vector<T*>& list)
{
    for (T* element : list)
        delete element;
    list.clear();
}

// The empty string is static because the result is a reference that must outlive the call. A null
// or unbound definition therefore has an empty name, and a search for "" would match it unless the
// caller turns empty names away first.
const std::string& NameOf(const SimpleData* definition)
{
    static const std::string kEmpty;
    const DatabaseEntry* entry = definition ? definition->GetEntry() : nullptr;
    return entry ? entry->Name() : kEmpty;
}

// Case counts here, and the first of several equal names wins.
template <typename T> T* FindExact(const std::vector<T*>& list, const std::string& name)
{
    for (T* element : list)
        if (NameOf(element) == name)
            return element;
    return nullptr;
}

// The same rule as FindExact, but gives the position, or -1 when no name matches.
template <typename T> int FindExactIndex(const std::vector<T*>& list, const std::string& name)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (NameOf(list[i]) == name)
            return int(i);
    return -1;
}

// Like FindExact with case ignored, so "scout" finds "Scout"; the first match in list order wins.
template <typename T> T* FindAnyCase(const std::vector<T*>& list, const std::string& name)
{
    for (T* element : list)
        if (CompareNoCase(NameOf(element), name) == 0)
            return element;
    return nullptr;
}

template <typename T> T* FindByEntry(const std::vector<T*>& list, const DatabaseEntry* entry)
{
    // A definition without an entry has a null GetEntry, so a null search would otherwise match
    // it. The comparison is by address, not by name.
    if (!entry)
        return nullptr;
    for (T* element : list)
        if (element->GetEntry() == entry)
            return element;
    return nullptr;
}

// Takes any int, so a -1 from a failed index search can be passed straight in and comes out as
// null.
template <typename T> T* At(const std::vector<T*>& list, int index)
{
    return index >= 0 && index < int(list.size()) ? list[std::size_t(index)] : nullptr;
}

bool IsDigit(char c)
{
    // The cast matters: isdigit is undefined for negative values other than EOF, which a plain
    // char above 127 can become.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The decimal number at the start of text (after white space, with optional sign, fraction and
// exponent); 0 when there is none. Words such as "inf" or "nan" are not numbers here.
double LeadingNumber(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Set by a digit on either side of the point, so ".5" gives 0.5 and "5." gives 5, while "-" or
    // "." alone gives 0.
    bool digits = false;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        digits = true;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && IsDigit(text[i]); ++i)
            digits = true;
    if (!digits)
        return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        // The exponent is taken only if a digit follows its letter and sign: "2e3" gives 2000, but
        // "2e" and "2e+" stop before the e and give 2.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && IsDigit(text[j]))
        {
            while (j < text.size() && IsDigit(text[j]))
                ++j;
            i = j;
        }
    }
    // strtod sees only the characters accepted above, so its wider syntax stays out: for "0x10"
    // the scan ends at the x and the result is 0.
    return std::strtod(text.substr(start, i - start).c_str(), nullptr);
}

// A derived item entry in the sub-database linked to the item's; none when there is no link.
DatabaseEntry* CreateVariant(DatabaseEntry* item, const std::string& name)
{
    // g_database is used unchecked; the call chain starts in CreateItemVariantEntries, which has
    // already returned if there is none.
    DatabaseEntry* variant = g_database->CreateLinkedEntry(name, item);
    if (variant)
        DatabaseEntry::AddField(variant, "Base", item->Name());
    return variant;
}

// Ties a field of the item entry, whose text names the quality, to the number of levels that
// quality adds to or takes from the item.
struct QualityStep
{
    const char* key;
    int levelChange;
};

// The order is part of the meaning: the three lowering steps must stay in front, because
// kBetterQualitiesFrom is the index of the first raising one.
constexpr QualityStep kAllQualities[] = {
    {"QualityTerrible", -3}, {"QualityBad", -2},      {"QualityPoor", -1},
    {"QualityGood", 1},      {"QualityExcellent", 2}, {"QualityExceptional", 3},
};
constexpr int kBetterQualitiesFrom = 3; // items that are already special only get the better ones

void CreateQualityVariant(DatabaseEntry* item, const QualityStep& step)
{
    // The item's own text decides whether the variant exists and what it is called. With "Fine"
    // under QualityGood, an item "Sword" gets a variant "Sword-Fine"; with no text there, it gets
    // none for this step.
    const std::string quality = DatabaseEntry::GetString(item, step.key);
    if (quality.empty())
        return;
    DatabaseEntry* variant = CreateVariant(item, item->Name() + "-" + quality);
    if (!variant)
        return;
    // Levels do not drop below 1: an item of level 2 with a step of -3 would come to -1 and is
    // stored as 1, while level 10 with +2 is stored as 12.
    int level = DatabaseEntry::GetInt(item, "ItemLevel", 0, true) + step.levelChange;
    if (level < 1)
        level = 1;
    DatabaseEntry::AddField(variant, "QualityName", quality);
    DatabaseEntry::AddField(variant, "ItemLevel", FormatString("%d", level));
}
} // namespace

// A second call does nothing while a GameData exists; after that object is deleted, the next call
// builds a new one.
void GameData::Create()
{
    if (g_gameData)
        return;
    g_gameData = new GameData();
    // Checked before any entry is added or any list built. The error call does not return, so the
    // loaders below run only with a matching database.
    if (!g_gameData->CheckDatabaseVersion())
        FatalGameDataError(kVersionMismatchMessage);

    // Variants come first so that the item entries are complete before any definition is read.
    // Classes must be loaded before LoadMonsters, which makes one attribute set per class and
    // takes its name from the class entry.
    g_gameData->CreateItemVariantEntries();
    g_gameData->LoadSkills();
    g_gameData->LoadSkillTrees();
    g_gameData->LoadHulls();
    g_gameData->LoadCharacterClasses();
    g_gameData->LoadAttachments();
    g_gameData->LoadNpcChats();
    g_gameData->LoadGameSystem();
    g_gameData->LoadMonsters();
    g_gameData->LoadCovenantDefinitions();
    g_gameData->LoadCovenantTraits();
}

GameData::GameData()
{
    // Done in the constructor, so the tables are filled before Create reads the first field.
    FillGameEnumTables();
}

GameData::~GameData()
{
    DeleteAll(Skills);
    DeleteAll(SkillTrees);
    DeleteAll(CharacterClasses);
    DeleteAll(CovenantTraits);
    DeleteAll(CovenantDefinitions);
    DeleteAll(MonsterArchetypes);
    DeleteAll(MonsterAttributesByClass);
    DeleteAll(MonsterTypes);
    DeleteAll(Attachments);
    DeleteAll(NpcChats);
    DeleteAll(QuestDefinitions);
    DeleteAll(Personalities);
    DeleteAll(MagicModifiers);
    DeleteAll(Backgrounds);
    DeleteAll(Formations);
    DeleteAll(Hulls);
    DeleteAll(PlanetTypes);
    DeleteAll(Activities);
    DeleteAll(Crimes);
    // Points at an element of Activities, which was deleted above, so it is only reset here and
    // not deleted.
    JobActivity = nullptr;
    // Deleting some other GameData object leaves the shared one in place.
    if (g_gameData == this)
        g_gameData = nullptr;
}

bool GameData::CheckDatabaseVersion()
{
    // A missing database or a missing "GameSystem" entry counts as a version mismatch.
    DatabaseEntry* entry = g_database ? g_database->FindEntry("GameSystem") : nullptr;
    if (!entry)
        return false;
    const GameSystemReader reader(entry, this);
    // Stored before the comparison, so Version holds the database's text even when the check
    // fails.
    Version = reader.Text("Version");
    if (CompareNoCase(Version, kProgramVersion) != 0)
        return false;
    const double program = LeadingNumber(kProgramVersion);
    // Reads ExpansionMinVersion1, 2 and so on until the first empty one, so the numbering must
    // have no gaps: with 1 and 3 set but not 2, the third is never read. With a program version of
    // 1.2, a requirement of "1.1" passes and "1.3" fails.
    for (int n = 1;; ++n)
    {
        const std::string needed = reader.Text(FormatString("ExpansionMinVersion%d", n));
        if (needed.empty())
            return true;
        if (LeadingNumber(needed) > program)
            return false;
    }
}

void GameData::CreateItemVariantEntries()
{
    if (m_itemVariantsCreated || !g_database)
        return;
    // Set before the walk, so the variants are made at most once for this object; a second pass
    // would create the same names again.
    m_itemVariantsCreated = true;
    ForEachEntryOfType("Item",
                       [](DatabaseEntry* item)
                       {
                           // Variants are made at run time and may turn up in this very walk.
                           // Skipping them prevents variants of variants.
                           if (item->IsCreatedAtRunTime())
                               return;
                           // An artifact gets a single variant, "-Legendary", with the Artifact
                           // mark turned off and the Legendary mark turned on, and none of the
                           // quality variants.
                           if (DatabaseEntry::GetInt(item, "Artifact", 0, true) != 0)
                           {
                               if (DatabaseEntry* variant = CreateVariant(item, item->Name() + "-Legendary"))
                               {
                                   DatabaseEntry::AddField(variant, "Artifact", "0");
                                   DatabaseEntry::AddField(variant, "Legendary", "1");
                               }
                               return;
                           }
                           // Unique, legendary and set items start at index 3 and so get at most
                           // three variants, all of a higher level; ordinary items start at 0 and
                           // get at most six.
                           const bool special = DatabaseEntry::GetInt(item, "Unique", 0, true) != 0 ||
                                                DatabaseEntry::GetInt(item, "Legendary", 0, true) != 0 ||
                                                !DatabaseEntry::GetString(item, "Set").empty();
                           for (int i = special ? kBetterQualitiesFrom : 0; i < int(std::size(kAllQualities));
                                ++i)
                               CreateQualityVariant(item, kAllQualities[i]);
                       });
}

void GameData::LoadSkills()
{
    BuildList("Skill", Skills);
    // The index holds positions in Skills, so it is made once the list is full and before anything
    // below looks skills up by name.
    IndexSkillNames();
    // A second pass over the finished list, so a skill can refer to one that comes later in the
    // database.
    for (SkillDefinition* skill : Skills)
        skill->ResolveSkillList();
}

void GameData::LoadSkillTrees()
{
    BuildList("SkillTree", SkillTrees);
}

void GameData::LoadHulls()
{
    ForEachEntryOfType("Hull",
                       [this](DatabaseEntry* entry)
                       {
                           Hull* hull = new Hull();
                           hull->SetEntry(entry);
                           // The size before the push is the position the hull is about to take:
                           // the third hull gets 2, and GetHull(2) returns it. The index is not
                           // yet set while SetEntry reads the entry.
                           hull->HullIndex = int(Hulls.size());
                           Hulls.push_back(hull);
                       });
}

void GameData::LoadCharacterClasses()
{
    ForEachEntryOfType("Class",
                       [this](DatabaseEntry* entry)
                       {
                           CharacterClass* characterClass = new CharacterClass();
                           characterClass->SetEntry(entry);
                           // Must equal the position in the list, since MonsterAttributesByClass
                           // is laid out in the same order and is looked up with this number.
                           characterClass->ClassIndex = int(CharacterClasses.size());
                           CharacterClasses.push_back(characterClass);
                       });
}

void GameData::LoadAttachments()
{
    BuildList("Attachment", Attachments);
}

void GameData::LoadNpcChats()
{
    BuildList("NpcChat", NpcChats);
}

void GameData::LoadGameSystem()
{
    GameSystemEntry = g_database ? g_database->FindEntry("GameSystem") : nullptr;
    // Without the entry neither the constants nor the lists of BuildDefinitionLists are loaded,
    // and GetSystemString gives empty text.
    if (!GameSystemEntry)
        return;
    const GameSystemReader reader(GameSystemEntry, this);
    // The constants are read before the definitions, so a definition can use them while it reads
    // its entry. The check at the end runs when the lists exist too.
    ReadConstantGroups(reader);
    // Comes after the constants are read, so kLevelLimit replaces whatever value they may have
    // left here.
    LevelLimit = kLevelLimit;
    BuildDefinitionLists();
    CheckConstantGroups(reader);
}

void GameData::BuildDefinitionLists()
{
    BuildList("PlanetType", PlanetTypes);

    BuildList("Quest", QuestDefinitions);
    // Sums over all quests, kept beside the list: two quests with chances 2 and 3 give 5. They are
    // computed only here, so a later change to a quest's chance does not reach them.
    TotalRandomQuestChance = 0.0f;
    TotalRandomEventChance = 0.0f;
    for (const QuestDefinition* quest : QuestDefinitions)
    {
        TotalRandomQuestChance += quest->RandomQuestChance;
        TotalRandomEventChance += quest->RandomEventChance;
    }

    TotalPersonalitySpawnChance = 0.0f;
    ForEachEntryOfType("Personality",
                       [this](DatabaseEntry* entry)
                       {
                           Personality* personality = new Personality();
                           personality->SetEntry(entry);
                           Personalities.push_back(personality);
                           // Added after SetEntry, because the chance has its value from the entry
                           // only then.
                           TotalPersonalitySpawnChance += personality->SpawnChance;
                       });

    JobActivity = nullptr;
    ForEachEntryOfType("Activity",
                       [this](DatabaseEntry* entry)
                       {
                           Activity* activity = new Activity();
                           activity->SetEntry(entry);
                           Activities.push_back(activity);
                           // If several activities have DoJob set, the last in database order is
                           // kept. The pointer is borrowed from Activities.
                           if (activity->DoJob)
                               JobActivity = activity;
                       });

    BuildList("Crime", Crimes);
    BuildList("Background", Backgrounds);
    BuildList("MagicModifier", MagicModifiers);
    BuildList("Formation", Formations);
}

void GameData::LoadMonsters()
{
    DeleteAll(MonsterAttributesByClass);
    // One place per character class, null until filled below, so a class index serves for both
    // lists.
    MonsterAttributesByClass.resize(CharacterClasses.size(), nullptr);
    for (std::size_t i = 0; i < CharacterClasses.size(); ++i)
    {
        MonsterAttributes* attributes = new MonsterAttributes();
        // Stored before Load, so the list already owns the object if loading ends in an error that
        // unwinds.
        MonsterAttributesByClass[i] = attributes;
        attributes->Load(GetClassAttributesName(int(i)));
    }

    // Archetypes come before the types, since each common type is entered in its archetype's own
    // list below.
    ForEachEntryOfType("MonsterArchetype",
                       [this](DatabaseEntry* entry)
                       {
                           MonsterArchetype* archetype = new MonsterArchetype();
                           archetype->Load(entry);
                           MonsterArchetypes.push_back(archetype);
                       });

    ForEachEntryOfType("MonsterType",
                       [this](DatabaseEntry* entry)
                       {
                           // Owned from the start: a type that cannot load ends the run by an
                           // error that may unwind through here.
                           auto owned = std::make_unique<MonsterType>();
                           owned->Load(entry);
                           MonsterType* type = owned.release();
                           // The position in MonsterTypes, valid for GetMonsterType. It counts
                           // every type, including those left out of the archetype's list.
                           type->MonsterTypeIndex = int(MonsterTypes.size());
                           // Types at or above the first unique rarity stay out of the archetype's
                           // list and are reachable only through MonsterTypes. The archetype holds
                           // borrowed pointers and does not own the types. Archetype must have
                           // been set by Load, as it is not tested here.
                           if (type->Rarity < MonsterType::kFirstUniqueRarity)
                               type->Archetype->MonsterTypes.push_back(type);
                           MonsterTypes.push_back(type);
                       });

    // Waits until every type is loaded, so links between types do not depend on database order.
    for (MonsterType* type : MonsterTypes)
        type->ResolveLinks();
}

void GameData::LoadCovenantDefinitions()
{
    ForEachEntryOfType("Covenant",
                       [this](DatabaseEntry* entry)
                       {
                           CovenantDefinition* definition = new CovenantDefinition();
                           definition->SetEntry(entry);
                           // Position in the list, as for hulls and classes, so that
                           // GetCovenantDefinition gives this definition back for it.
                           definition->DefinitionIndex = int(CovenantDefinitions.size());
                           CovenantDefinitions.push_back(definition);
                       });
}

void GameData::LoadCovenantTraits()
{
    ForEachEntryOfType("CovenantTrait",
                       [this](DatabaseEntry* entry)
                       {
                           CovenantTrait* trait = new CovenantTrait();
                           trait->SetEntry(entry);
                           trait->TraitIndex = int(CovenantTraits.size());
                           CovenantTraits.push_back(trait);
                       });
}

SkillDefinition* GameData::FindSkill(const std::string& name) const
{
    // A miss gives -1, which At turns into null.
    return At(Skills, FindSkillIndex(name));
}

void GameData::IndexSkillNames()
{
    // Call again after Skills changes. Lookups stay correct with an outdated index, since
    // FindSkillIndex verifies each hit, but they then fall back to the full search.
    m_skillIndex.clear();
    for (std::size_t i = 0; i < Skills.size(); ++i)
        m_skillIndex.emplace(TextBeforeZero(NameOf(Skills[i])), int(i)); // the first of a name stays
}

int GameData::FindSkillIndex(const std::string& name) const
{
    // Computed once and compared first as a cheap filter. Different names can share a hash, so
    // CompareNoCase makes the final decision.
    const int hash = StringHashNoCase(name);
    // The index answers when its place still holds a skill of that name; a list changed since it was
    // made (or a name it cannot hold) is searched in full below, as it always was.
    if (auto found = m_skillIndex.find(TextBeforeZero(name)); found != m_skillIndex.end())
        if (const std::size_t i = std::size_t(found->second); i < Skills.size())
        {
            const std::string& skillName = NameOf(Skills[i]);
            if (StringHashNoCase(skillName) == hash && CompareNoCase(skillName, name) == 0)
                return int(i);
        }
    for (std::size_t i = 0; i < Skills.size(); ++i)
    {
        const std::string& skillName = NameOf(Skills[i]);
        if (StringHashNoCase(skillName) == hash && CompareNoCase(skillName, name) == 0)
            return int(i);
    }
    return -1;
}

SkillTree* GameData::FindSkillTree(const std::string& name) const
{
    return FindExact(SkillTrees, name);
}

int GameData::FindSkillTreeIndex(const std::string& name) const
{
    return FindExactIndex(SkillTrees, name);
}

SkillTree* GameData::GetSkillTree(int index) const
{
    return At(SkillTrees, index);
}

CharacterClass* GameData::GetCharacterClass(int index) const
{
    return At(CharacterClasses, index);
}

CharacterClass* GameData::FindCharacterClass(const std::string& name) const
{
    return FindAnyCase(CharacterClasses, name);
}

CharacterClass* GameData::FindCharacterClassByDisplayName(const std::string& name) const
{
    // Searches the text shown to players, not the entry name that FindCharacterClass uses.
    for (CharacterClass* characterClass : CharacterClasses)
        if (CompareNoCase(characterClass->GetDisplayName(), name) == 0)
            return characterClass;
    return nullptr;
}

int GameData::GetClassIndexByDisplayName(const std::string& name) const
{
    const CharacterClass* characterClass = FindCharacterClassByDisplayName(name);
    // An unknown name gives 0, which is also the index of the first class, so a caller cannot tell
    // the two apart from the result.
    return characterClass ? characterClass->ClassIndex : 0;
}

int GameData::GetGenericMonsterClassIndex() const
{
    const CharacterClass* characterClass = FindCharacterClass("ClassMonsterGeneric");
    // Falls back to the first class in the same way when the database has no
    // "ClassMonsterGeneric".
    return characterClass ? characterClass->ClassIndex : 0;
}

std::string GameData::GetCharacterClassName(int index, bool stripTextKeys) const
{
    const CharacterClass* characterClass = GetCharacterClass(index);
    if (!characterClass)
        return std::string();
    return stripTextKeys ? StripTextKeyMarkers(characterClass->GetDisplayName())
                         : characterClass->GetDisplayName();
}

std::string GameData::GetClassAttributesName(int index) const
{
    // A copy, so the entry keeps its name. "ClassMonsterGeneric" becomes "MonsterGeneric", the
    // name LoadMonsters passes to MonsterAttributes::Load; an index outside the list gives empty
    // text.
    std::string name = NameOf(GetCharacterClass(index));
    ReplaceAll(name, "Class", "");
    return name;
}

CovenantDefinition* GameData::GetCovenantDefinition(int index) const
{
    return At(CovenantDefinitions, index);
}

CovenantDefinition* GameData::FindCovenantDefinitionByEntry(const DatabaseEntry* entry) const
{
    return FindByEntry(CovenantDefinitions, entry);
}

int GameData::FindCovenantDefinitionIndex(const std::string& name) const
{
    return FindExactIndex(CovenantDefinitions, name);
}

CovenantTrait* GameData::FindCovenantTrait(const std::string& name) const
{
    return FindExact(CovenantTraits, name);
}

Attachment* GameData::FindAttachment(const std::string& name) const
{
    return FindExact(Attachments, name);
}

NpcChat* GameData::FindNpcChat(const std::string& name) const
{
    return FindExact(NpcChats, name);
}

Hull* GameData::GetHull(int index) const
{
    return At(Hulls, index);
}

int GameData::FindHullIndexByEntry(const DatabaseEntry* entry) const
{
    const Hull* hull = FindHullByEntry(entry);
    // The hull's stored index saves a second search; -1 stands for a null entry or one without a
    // hull.
    return hull ? hull->HullIndex : -1;
}

Hull* GameData::FindHullByEntry(const DatabaseEntry* entry) const
{
    return FindByEntry(Hulls, entry);
}

MonsterAttributes* GameData::GetMonsterAttributes(int classIndex) const
{
    return At(MonsterAttributesByClass, classIndex);
}

MonsterType* GameData::GetMonsterType(int index) const
{
    return At(MonsterTypes, index);
}

MonsterType* GameData::FindMonsterType(const std::string& name) const
{
    // The same hash-then-compare test as for skills, but always over the whole list, as monster
    // types have no name index.
    const int hash = StringHashNoCase(name);
    for (MonsterType* type : MonsterTypes)
    {
        if (!type->Entry)
            continue;
        const std::string& typeName = type->Entry->Name();
        if (StringHashNoCase(typeName) == hash && CompareNoCase(typeName, name) == 0)
            return type;
    }
    return nullptr;
}

MonsterType* GameData::FindMonsterTypeByEntryId(int entryId) const
{
    // -1 means no entry and is not looked up. An id of an entry of another type passes this test
    // but matches no monster type below, so the result is null as well.
    const DatabaseEntry* entry = g_database && entryId != -1 ? g_database->GetEntryById(entryId) : nullptr;
    if (!entry)
        return nullptr;
    for (MonsterType* type : MonsterTypes)
        if (type->Entry == entry)
            return type;
    return nullptr;
}

MonsterArchetype* GameData::FindMonsterArchetype(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    // Case counts in the entry name here, unlike in the search by ArchetypeName below.
    for (MonsterArchetype* archetype : MonsterArchetypes)
        if (archetype->Entry && archetype->Entry->Name() == name)
            return archetype;
    return nullptr;
}

MonsterArchetype* GameData::FindMonsterArchetypeByArchetypeName(const std::string& name) const
{
    for (MonsterArchetype* archetype : MonsterArchetypes)
        if (CompareNoCase(archetype->ArchetypeName, name) == 0)
            return archetype;
    return nullptr;
}

// Follows fields from entry to entry and never touches the loaded lists, so it also works before
// LoadMonsters has run.
DatabaseEntry* GameData::GetMonsterArchetypeEntry(int monsterTypeEntryId) const
{
    if (!g_database || monsterTypeEntryId == -1)
        return nullptr;
    DatabaseEntry* entry = g_database->GetEntryById(monsterTypeEntryId);
    if (!entry)
        return nullptr;
    // A base type replaces the entry, so the archetype is read from the base even if the first
    // entry names one. Only one step is taken: a base of the base is not followed. A base that
    // cannot be found gives null.
    const std::string baseType = DatabaseEntry::GetString(entry, "BaseMonsterType");
    if (!baseType.empty())
        entry = g_database->FindEntry(baseType, "", EntryType("MonsterType"));
    if (!entry)
        return nullptr;
    return g_database->FindEntry(DatabaseEntry::GetString(entry, "Archetype"), "",
                                 EntryType("MonsterArchetype"));
}

QuestDefinition* GameData::FindQuestDefinitionByEntry(const DatabaseEntry* entry) const
{
    return FindByEntry(QuestDefinitions, entry);
}

QuestDefinition* GameData::FindQuestDefinitionByType(int questType) const
{
    // Several quests may share a type; the first in database order is returned.
    for (QuestDefinition* quest : QuestDefinitions)
        if (quest->Type == questType)
            return quest;
    return nullptr;
}

Personality* GameData::FindPersonality(const std::string& name) const
{
    // Empty names are refused before the search, since an unbound definition would match them.
    // Case is ignored, unlike for planet types and formations.
    return name.empty() ? nullptr : FindAnyCase(Personalities, name);
}

Personality* GameData::FindPersonalityByEntry(const DatabaseEntry* entry) const
{
    return FindByEntry(Personalities, entry);
}

Crime* GameData::FindCrimeByEntry(const DatabaseEntry* entry) const
{
    return FindByEntry(Crimes, entry);
}

BackgroundDefinition* GameData::FindBackgroundByEntry(const DatabaseEntry* entry) const
{
    return FindByEntry(Backgrounds, entry);
}

MagicModifier* GameData::FindMagicModifierByEntry(const DatabaseEntry* entry) const
{
    return FindByEntry(MagicModifiers, entry);
}

PlanetType* GameData::FindPlanetType(const std::string& name) const
{
    return name.empty() ? nullptr : FindExact(PlanetTypes, name);
}

Formation* GameData::FindFormation(const std::string& name) const
{
    return name.empty() ? nullptr : FindExact(Formations, name);
}

const std::string& GameData::GetFontName(int fontType) const
{
    // An unknown font falls back to font 0 instead of failing, so callers always get a name. The
    // reference is into this object and lasts only as long as it does.
    if (fontType < 0 || fontType >= kFonts)
        fontType = 0;
    return FontNames[std::size_t(fontType)];
}

std::string GameData::GetSystemString(const std::string& key) const
{
    // Empty text until LoadGameSystem has found the entry. Each call reads the entry afresh,
    // through a reader made for that call.
    return GameSystemEntry ? GameSystemReader(GameSystemEntry, this).Text(key) : std::string();
}

int GameData::GetFunStatMonsterStrength(const std::vector<int>& funStats, int index, bool battle) const
{
    return GetKillRecordValue(funStats, index, battle);
}

void ReportNewerSaveGame(const std::string& fileName)
{
    // Ends the run like any other fatal data error, so callers must not count on continuing after
    // it.
    FatalGameDataError(FormatString(kSavedFileTooNewText, fileName.c_str()));
}
