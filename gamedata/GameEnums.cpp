/*
 * Turns the enumeration lists of the header into constant name arrays, then into run-time tables
 * that serve the lookups between names and values. A GameEnum value is the position of an
 * enumeration in both the constant sources and the run-time tables. Filling copies from the first
 * to the second, and the name and value lookups read the second alone, so it has to come first.
 */
#include "gamedata/GameEnums.h"

#include "core/EnumNames.h"

#include <array>

// The # operator quotes the identifier, so Boss gives "Boss"; the named form takes its text as
// written, so Greater gives ">".
#define LIFESTONE_GAME_ENUM_NAME(id) #id,
#define LIFESTONE_GAME_ENUM_NAME_NAMED(id, name) name,
// The declared bound makes a list of the wrong length a compile error.
#define LIFESTONE_DEFINE_GAME_ENUM_NAMES(Enum, count, defaultValue)                                          \
    const char* const k##Enum##Names[count] = {                                                              \
        LIFESTONE_GAME_ENUM_LIST_##Enum(LIFESTONE_GAME_ENUM_NAME, LIFESTONE_GAME_ENUM_NAME_NAMED)};
LIFESTONE_GAME_ENUMS(LIFESTONE_DEFINE_GAME_ENUM_NAMES)
#undef LIFESTONE_DEFINE_GAME_ENUM_NAMES
#undef LIFESTONE_GAME_ENUM_NAME
#undef LIFESTONE_GAME_ENUM_NAME_NAMED

namespace
{
struct TableSource
{
    const char* enumName;
    const char* const* names;
    int count;
    int defaultValue;
};

#define LIFESTONE_GAME_ENUM_SOURCE(Enum, count, defaultValue) {#Enum, k##Enum##Names, count, defaultValue},
// Expanded from the same list as GameEnum, so the order matches and a GameEnum value indexes it
// directly.
constexpr TableSource kSources[kGameEnumCount] = {LIFESTONE_GAME_ENUMS(LIFESTONE_GAME_ENUM_SOURCE)};
#undef LIFESTONE_GAME_ENUM_SOURCE

std::array<EnumNameTable, kGameEnumCount>& Tables()
{
    // Built on the first call, so it exists even for a caller that runs during static
    // initialisation.
    static std::array<EnumNameTable, kGameEnumCount> tables;
    return tables;
}
} // namespace

// The value indexes the array directly, so it must name a table and not be Count.
EnumNameTable& GetGameEnumTable(GameEnum which)
{
    return Tables()[std::size_t(which)];
}

void FillGameEnumTable(GameEnum which)
{
    const TableSource& source = kSources[int(which)];
    EnumNameTable& table = Tables()[std::size_t(which)];
    table.Define(source.enumName, source.count);
    for (int v = 0; v < source.count; ++v)
        table.SetName(v, source.names[v]);
    // CompareFunction passes 5, one past "<=" at 4, so an unknown operator differs from every real
    // one; the others pass 0, their first value.
    table.SetDefault(source.defaultValue);
}

void FillGameEnumTables()
{
    for (int t = 0; t < kGameEnumCount; ++t)
        FillGameEnumTable(GameEnum(t));
}

int GameEnumFromName(GameEnum which, const std::string& name)
{
    return GetGameEnumTable(which).ValueOf(name);
}

std::string GameEnumName(GameEnum which, int value)
{
    return GetGameEnumTable(which).NameOf(value);
}

EnumNameView GameEnumNames(GameEnum which)
{
    // The lambda holds its own copy of which, so it stays usable after this returns; the count
    // comes from the constant sources and is right even before filling.
    return EnumNameView([which](int value) { return GameEnumName(which, value); },
                        kSources[int(which)].count);
}

// For TradeRoute this makes TradeRouteFromName and TradeRouteName; once filled, "Medium" gives 3
// and 3 gives "Medium".
#define LIFESTONE_DEFINE_GAME_ENUM_LOOKUPS(Enum, count, defaultValue)                                        \
    int Enum##FromName(const std::string& name)                                                              \
    {                                                                                                        \
        return GameEnumFromName(GameEnum::Enum, name);                                                       \
    }                                                                                                        \
    std::string Enum##Name(int value)                                                                        \
    {                                                                                                        \
        return GameEnumName(GameEnum::Enum, value);                                                          \
    }
LIFESTONE_GAME_ENUMS(LIFESTONE_DEFINE_GAME_ENUM_LOOKUPS)
#undef LIFESTONE_DEFINE_GAME_ENUM_LOOKUPS
