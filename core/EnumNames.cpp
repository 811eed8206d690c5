/*
 * Expands the enumeration lists into constant name arrays and one FromName function per
 * enumeration with a lookup, then implements the shared searches behind them. Text goes through a
 * generated FromName to EnumFromName, which scans the array and falls back to a default; numbers
 * go through EnumNameAt, which checks the range. EnumNameTable does the same for names set at run
 * time, where Define must come before SetName and SetDefault because it clears both.
 */
#include "core/EnumNames.h"

#include "core/LogSystem.h"
#include "core/Strings.h"

// The # operator turns the identifier itself into the text, so renaming an entry also renames it
// in data and messages.
#define LIFESTONE_ENUM_NAME(id) #id,
#define LIFESTONE_ENUM_NAME_NAMED(id, name) name,

// The array's declared bound makes a list of the wrong length a compile error.
#define LIFESTONE_DEFINE_NAMES(Enum, count)                                                                  \
    const char* const k##Enum##Names[] = {                                                                   \
        LIFESTONE_ENUM_LIST_##Enum(LIFESTONE_ENUM_NAME, LIFESTONE_ENUM_NAME_NAMED)};                         \
    static_assert(sizeof(k##Enum##Names) / sizeof(k##Enum##Names[0]) == count, #Enum " names");

// The generated function binds the table, count, default and quiet flag, so callers pass only the
// text.
#define LIFESTONE_DEFINE_LOOKUP(Enum, count, defaultValue, quiet)                                            \
    LIFESTONE_DEFINE_NAMES(Enum, count)                                                                      \
    int Enum##FromName(const std::string& name)                                                              \
    {                                                                                                        \
        return EnumFromName(k##Enum##Names, name, count, defaultValue, #Enum, quiet);                        \
    }

LIFESTONE_ENUMS_WITH_LOOKUP(LIFESTONE_DEFINE_LOOKUP)
LIFESTONE_ENUMS_BY_INDEX_ONLY(LIFESTONE_DEFINE_NAMES)

int EnumFromName(const char* const* table, const std::string& name, int count, int defaultValue,
                 const char* enumName, bool quiet)
{
    // A null table skips the loop and is treated like an unknown name.
    for (int value = 0; table && value < count; ++value)
        if (CompareNoCaseCStr(name, table[value]) == 0)
            return value;
    if (!quiet)
        PrintError(FormatString("Unknown %s name %s\n", enumName ? enumName : "", name.c_str()));
    return defaultValue;
}

std::string EnumNameAt(int value, const char* const* table, int count, bool asTextKey)
{
    if (!table || value < 0 || value >= count)
        return std::string();
    // A std::string must not be built from a null pointer, so a null entry becomes empty text.
    std::string name = table[value] ? table[value] : "";
    return asTextKey ? "$$" + name + "$$" : name;
}

std::string ItemRarityToName(int value)
{
    return EnumToName(value, kItemRarityNames);
}

std::string WorldDifficultyLevelName(int value)
{
    return EnumToName(value, kWorldDifficultyLevelNames);
}

int StatToDamageType(int stat)
{
    // The subtraction relies on both lists sharing one order: ResistanceCold is 121 and
    // ResistancePhysical 119, giving 2, which is DamageType::Cold.
    if (stat >= CharacterStat::ResistancePhysical && stat <= CharacterStat::ResistanceZombie)
        return stat - CharacterStat::ResistancePhysical;
    PrintError(FormatString("Can't convert Stat %d to a DamageType\n", stat));
    return DamageType::Physical;
}

int DamageTypeToStat(int damageType)
{
    if (damageType >= 0 && damageType < kDamageTypeCount)
        return damageType + CharacterStat::ResistancePhysical;
    PrintError(FormatString("Can't convert DamageType %d to a stat\n", damageType));
    return CharacterStat::ResistancePhysical;
}

void EnumNameTable::Define(const std::string& enumName, int count)
{
    m_enumName = enumName;
    // assign drops the names of an earlier Define, and a negative count gives an empty table
    // instead of wrapping to a huge size_t.
    m_names.assign(size_t(count > 0 ? count : 0), std::string());
    m_default = 0;
}

void EnumNameTable::SetName(int value, const std::string& name)
{
    if (value >= 0 && value < Count())
        m_names[size_t(value)] = name;
}

std::string EnumNameTable::NameOf(int value) const
{
    if (value < 0 || value >= Count())
        return std::string();
    return m_names[size_t(value)];
}

int EnumNameTable::ValueOf(const std::string& name) const
{
    for (int value = 0; value < Count(); ++value)
        if (CompareNoCase(name, m_names[size_t(value)]) == 0)
            return value;
    PrintError(FormatString("Unknown %s name %s\n", m_enumName.c_str(), name.c_str()));
    return m_default;
}
