/*
 * Turns a "Covenant" database entry into a filled CovenantDefinition and answers the diplomacy,
 * trade, raid and start-up questions asked of it. ReadDatabase drives the loading: the key lists
 * of the header expand into one reader call for each listed key, then the paired lists are checked
 * and likely typing slips are reported. Later the getters combine the stored members with
 * clamping, rounding and level factors, while GetStartingRelationTo goes back to the bound entry.
 * Rolls and picks draw from stream 0 of g_random, so each draw moves a stream that other code may
 * share. Where g_random or g_gameData is not set, fixed fallback values are used.
 */
#include "gamedata/CovenantDefinition.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/math/Scalars.h"
#include "gamedata/DefinitionKeyReaders.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

using namespace definitionkeys;

namespace
{
// The names of the enumerations the arrays are keyed by, fixed at compile time so that a definition
// reads the same whether or not GameData's run-time tables are filled yet.
const char* const (&kTreatyNames)[CovenantDefinition::kTreatyKinds] = kCovenantTreatyNames;
// A reference to an array of exactly this size binds to a table of the same length and to no
// other, so a route name added without raising kTradeRouteSizes stops the build.
const char* const (&kRouteNames)[CovenantDefinition::kTradeRouteSizes] = kTradeRouteNames;
// ReadByDifficulty uses its name table directly, without a sized reference as above, so the level
// count is checked here.
static_assert(kCovenantDifficultyLevelCount == CovenantDefinition::kDifficultyLevels);

// These must stay the same four endings that ReadLinear appends; KnownKeys builds its Linear keys
// from them, and a difference would get a valid key reported as misspelt.
const char* const kLinearSuffixes[] = {"StartX", "StartY", "EndX", "EndY"};

// One uniform draw from stream 0; 0 without a random generator.
float Draw()
{
    // The 0 makes every RollBetween return its minimum when there is no generator.
    return g_random ? g_random->Float(0) : 0.0f;
}

// A uniform index below count (count > 0), one draw.
int DrawIndex(std::size_t count)
{
    // The generator takes an int bound. Callers test for an empty list first, since there is no
    // valid index below 0.
    const int n = int(count);
    return g_random ? g_random->Int(n, 0) : 0;
}

// The key holds whole game minutes; an absent key gives a time of 0 minutes.
void ReadTime(const DatabaseEntry* entry, const std::string& key, GameTime& out)
{
    out = GameTime::FromMinutes(DatabaseEntry::GetInt(entry, key, 0, true), 0.0f);
}

// An empty name is caught before the lookup, so a covenant without a colour gets None directly.
void ReadColor(const DatabaseEntry* entry, const std::string& key, int& out)
{
    const std::string name = DatabaseEntry::GetString(entry, key);
    out = name.empty() ? int(ColorType::None) : ColorTypeFromName(name); // the table is quiet
}

// The last argument is what separates the nearest kinds from the gathering ones: true takes the
// list from the nearest entry that has the key, false joins the lists along the Base chain.
void ReadNearestFloats(const DatabaseEntry* entry, const std::string& key, std::vector<float>& out)
{
    DatabaseEntry::GetFloats(entry, key, out, true, true);
}

// Gathers along the Base chain (last argument false), because WarQuestGiveToEnemy has to grow in
// step with the WarQuestName list it is paired with.
void ReadFlags(const DatabaseEntry* entry, const std::string& key, std::vector<bool>& out)
{
    DatabaseEntry::GetBools(entry, key, out, true, false);
}

// Slots are kept for names that match no entry, so users of the list have to expect null pointers.
void ReadEntries(const DatabaseEntry* entry, const std::string& key, std::vector<DatabaseEntry*>& out)
{
    ReadEntrySlots(entry, key, out);
}

// Takes the names from the nearest entry that has the key and resolves each one. The lookup result
// is stored unfiltered, so an unknown name leaves an empty slot and the list stays as long as the
// names.
void ReadNearestEntries(const DatabaseEntry* entry, const std::string& key, std::vector<DatabaseEntry*>& out)
{
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, key, names, true, true);
    out.clear();
    for (const std::string& name : names)
        out.push_back(FindEntryByName(name));
}

// Resolving needs g_gameData; a definition read before it exists keeps null here until it is read
// again.
void ReadMonster(const DatabaseEntry* entry, const std::string& key, MonsterType*& out)
{
    const std::string name = DatabaseEntry::GetString(entry, key);
    out = name.empty() || !g_gameData ? nullptr : g_gameData->FindMonsterType(name);
}

// Unlike ReadPlanetTypes this drops names that are not found, so positions in the result need not
// match positions in the entry. Nothing may pair this list with another by index.
void ReadMonsterTypes(const DatabaseEntry* entry, const std::string& key, std::vector<MonsterType*>& out)
{
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, key, names, true, true);
    out.clear();
    for (const std::string& name : names)
        if (MonsterType* type = g_gameData ? g_gameData->FindMonsterType(name) : nullptr)
            out.push_back(type);
}

// A name that is not found keeps its place as null. PlanetBonusPlanetType is paired by index with
// two number lists, and dropping a slot would shift every later bonus to the wrong planet type or
// make CheckPairedLists empty all three.
void ReadPlanetTypes(const DatabaseEntry* entry, const std::string& key, std::vector<PlanetType*>& out)
{
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, key, names, true, false);
    out.clear();
    for (const std::string& name : names)
        out.push_back(g_gameData ? g_gameData->FindPlanetType(name) : nullptr);
}

// The false stored with each name makes attribute comparison depend on letter case.
void ReadAttributes(const DatabaseEntry* entry, const std::string& key, std::vector<HashedName>& out)
{
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, key, names, true, false);
    out.clear();
    for (const std::string& name : names)
        out.emplace_back(name, false);
}

// Reads one float for each name, under the key with that name appended; an element whose key is
// absent becomes 0. N is deduced from the array and from the name table, so a pair of different
// lengths does not compile.
template <std::size_t N>
void ReadArray(const DatabaseEntry* entry, const std::string& key, std::array<float, N>& out,
               const char* const (&names)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        out[i] = DatabaseEntry::GetFloat(entry, key + names[i], 0.0f);
}

// Four lookups for one listed key, such as "RelationStartRaid" followed by each level name.
void ReadByDifficulty(const DatabaseEntry* entry, const std::string& key, std::array<float, 4>& out)
{
    ReadArray(entry, key, out, kCovenantDifficultyLevelNames);
}

// Thirteen lookups, indexed afterwards by the treaty kind's number, so the name table has to be in
// enumeration order.
void ReadByTreaty(const DatabaseEntry* entry, const std::string& key, std::array<float, 13>& out)
{
    ReadArray(entry, key, out, kTreatyNames);
}

// Six lookups, indexed afterwards by route size, with the same demand on the order of the names.
void ReadByRoute(const DatabaseEntry* entry, const std::string& key, std::array<float, 6>& out)
{
    ReadArray(entry, key, out, kRouteNames);
}

// The line through (StartX, StartY) and (EndX, EndY); flat at 0 when both x are equal.
void ReadLinear(const DatabaseEntry* entry, const std::string& prefix, LinearChance& out)
{
    // Worked example: start (20, 80) and end (60, 0) give slope 80 / -40 = -2 and intercept 80 -
    // 20 * -2 = 120, so relation 40 yields 40 and relation 100 yields -80 before any clamping.
    const float startX = DatabaseEntry::GetFloat(entry, prefix + "StartX", 0.0f);
    const float startY = DatabaseEntry::GetFloat(entry, prefix + "StartY", 0.0f);
    const float endX = DatabaseEntry::GetFloat(entry, prefix + "EndX", 0.0f);
    const float endY = DatabaseEntry::GetFloat(entry, prefix + "EndY", 0.0f);
    out = LinearChance{};
    if (endX == startX)
        return;
    // The equal-x case has returned by now, which keeps this division away from zero. An entry
    // that sets none of the four keys takes that return as well, so its chance is 0 for every
    // relation.
    out.slope = float((startY - endY) / (startX - endX));
    out.intercept = startY - startX * out.slope;
}

// Every key a "Covenant" entry may set, as the reader builds them, for the misspelling check.
const std::vector<std::string>& KnownKeys()
{
    // Built once on the first call and shared by all definitions. That is sound because it depends
    // on the macro lists and constant name tables alone, not on any entry.
    static const std::vector<std::string> keys = []
    {
        std::vector<std::string> all;
        auto add = [&all](const char* kind, const std::string& key)
        {
            // The kind arrives as text made from the macro argument. The four kinds named below
            // stand for several keys each; any other kind adds the plain key. A new kind that
            // appends endings needs a branch here, or its real keys would be unknown to the check.
            const std::string k(kind);
            if (k == "ByDifficulty")
                for (const char* name : kCovenantDifficultyLevelNames)
                    all.push_back(key + name);
            else if (k == "ByTreaty")
                for (const char* name : kTreatyNames)
                    all.push_back(key + name);
            else if (k == "ByRoute")
                for (const char* name : kRouteNames)
                    all.push_back(key + name);
            else if (k == "Linear")
                for (const char* suffix : kLinearSuffixes)
                    all.push_back(key + suffix);
            else
                all.push_back(key);
        };
#define LIFESTONE_KNOWN_KEY(kind, member) add(#kind, #member);
#define LIFESTONE_KNOWN_KEY_NAMED(kind, member, key) add(#kind, key);
        // The same four lists that ReadDatabase expands, so a key added there becomes known here
        // too. Keys made of "StartingRelation" and an entry name are not listed; they stay
        // unreported as long as they lie more than one edit from every listed key.
        LIFESTONE_COVENANT_IDENTITY_KEYS(LIFESTONE_KNOWN_KEY, LIFESTONE_KNOWN_KEY_NAMED)
        LIFESTONE_COVENANT_RELATION_KEYS(LIFESTONE_KNOWN_KEY, LIFESTONE_KNOWN_KEY_NAMED)
        LIFESTONE_COVENANT_WAR_KEYS(LIFESTONE_KNOWN_KEY, LIFESTONE_KNOWN_KEY_NAMED)
        LIFESTONE_COVENANT_START_KEYS(LIFESTONE_KNOWN_KEY, LIFESTONE_KNOWN_KEY_NAMED)
#undef LIFESTONE_KNOWN_KEY
#undef LIFESTONE_KNOWN_KEY_NAMED
        return all;
    }();
    return keys;
}

// Plain ASCII folding that does not depend on the locale; other characters pass unchanged.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// One letter added, dropped, changed, or two neighbours swapped, letter case aside.
bool OneEditApart(const std::string& a, const std::string& b)
{
    // The result is the same with a and b exchanged. The longer text may exceed the shorter by one
    // character at most, which the first test settles cheaply.
    const std::size_t la = a.size();
    const std::size_t lb = b.size();
    if (la > lb + 1 || lb > la + 1)
        return false;
    // Skips the common start, so i is the first difference or the end of the shorter text. One
    // edit has to happen exactly there, and everything behind it has to agree.
    std::size_t i = 0;
    while (i < la && i < lb && Lower(a[i]) == Lower(b[i]))
        ++i;
    auto sameFrom = [](const std::string& x, std::size_t xi, const std::string& y, std::size_t yi)
    {
        // The remaining lengths are compared first, so the loop may index both texts up to the end
        // of x. Callers keep xi and yi within the sizes, which prevents the unsigned subtraction
        // from wrapping.
        if (x.size() - xi != y.size() - yi)
            return false;
        for (; xi < x.size(); ++xi, ++yi)
            if (Lower(x[xi]) != Lower(y[yi]))
                return false;
        return true;
    };
    if (la == lb)
    {
        if (i == la)
            return false; // equal without case: not a misspelling
        if (sameFrom(a, i + 1, b, i + 1))
            return true;
        // Swap of neighbours: "MaxFaer" against "MaxFear" stops at i = 4, the tails from 5 differ,
        // but 'a','e' mirrors 'e','a' and the tails from 6 are both "r". The bound on i + 1 comes
        // first because a difference in the last letter has no neighbour.
        return i + 1 < la && Lower(a[i]) == Lower(b[i + 1]) && Lower(a[i + 1]) == Lower(b[i]) &&
               sameFrom(a, i + 2, b, i + 2);
    }
    // Skips one character of the longer text: "MaxFer" against "MaxFear" stops at i = 5, then "r"
    // is compared with "r".
    return la > lb ? sameFrom(a, i + 1, b, i) : sameFrom(a, i, b, i + 1);
}

// An entry's id divided by the ids per sub-database gives the index of the file it came from.
// Negative ids have no such file and get the general wording. The entry must not be null.
std::string FileOf(const DatabaseEntry* entry)
{
    const SubDatabase* sub = g_database && entry->Id() >= 0
                                 ? g_database->GetSubDatabase(entry->Id() / Database::kIdsPerSubDatabase)
                                 : nullptr;
    return sub ? "Database/" + sub->fileName : std::string("the database");
}

// A key that no reader knows but that lies one edit away from a known key is almost surely a typing
// slip: it stays unread (its setting keeps the default) and is reported so that the author sees it.
// Keys far from every known one are left alone: an entry also holds the texts its covenant says.
constexpr int kMaxBaseDepth = 64; // far deeper than any real chain; bounds a chain made circular at run time

// Walks the entry and its Base chain, since inherited keys are read too. A slip in a shared base
// is therefore reported again for each definition whose chain reaches it.
void ReportMisspeltKeys(const DatabaseEntry* entry)
{
    const std::vector<std::string>& known = KnownKeys();
    int depth = 0;
    for (const DatabaseEntry* level = entry; level && depth < kMaxBaseDepth; level = level->Base(), ++depth)
    {
        for (const DatabaseField& field : level->Fields())
        {
            // Compared without letter case, so a key that differs from a known one in case alone
            // brings no warning.
            const bool isKnown = std::any_of(known.begin(), known.end(), [&field](const std::string& key)
                                             { return CompareNoCase(key, field.key) == 0; });
            if (isKnown)
                continue;
            for (const std::string& key : known)
                if (OneEditApart(field.key, key))
                {
                    PrintWarning(FormatString("%s: \"%s\" in %s is not a covenant setting (did you mean \"%s\"?)\n",
                                              FileOf(level).c_str(), field.key.c_str(), level->Name().c_str(),
                                              key.c_str()));
                    // One warning for a field is enough; the suggestion is the first close key in
                    // list order, even if others are equally close.
                    break;
                }
        }
    }
}

// Keeps the argument of the linear chances inside the relation scale, so a line is not followed
// beyond the range 0 to 100.
float ClampRelation(float x)
{
    return std::clamp(x, 0.0f, 100.0f);
}

// The index is tested while still signed; converted first, -1 would become a huge position.
template <std::size_t N> float ElementOr0(const std::array<float, N>& array, int index)
{
    return index >= 0 && index < int(N) ? array[std::size_t(index)] : 0.0f;
}

std::string PickText(const std::vector<std::string>& list)
{
    return list.empty() ? std::string() : list[std::size_t(DrawIndex(list.size()))];
}
} // namespace

// The hash is computed here and not again, so changing name afterwards leaves a stale hash and
// Matches fails.
HashedName::HashedName(const std::string& text, bool ignore)
    : name(text), hash(unsigned(StringHash(text))), ignoreCase(ignore)
{
}

bool HashedName::Matches(const HashedName& other) const
{
    // Cheap rejection first. Equal hashes prove nothing by themselves, as "ab" and "ba" have the
    // same character sum, so the names are still compared.
    if (hash != other.hash)
        return false;
    return ignoreCase ? CompareNoCase(name, other.name) == 0 : name == other.name;
}

CovenantDefinition::CovenantDefinition()
{
    // The member's own initializer leaves 0; None is the value ReadColor stores for an absent key,
    // so an unread definition agrees with one read without a colour.
    Color = ColorType::None;
}

// Draws even when both bounds are equal, so the stream advances by one whatever the values are.
// Reversed bounds work as well: from -4 to -10 a draw of 0.5 gives -7.
float RollBetween(float minimum, float maximum)
{
    return minimum + Draw() * (maximum - minimum);
}

// The kind token selects both the member type in covenantkind and the reader of that name, so a
// new kind needs an alias there and a Read function here. Pointers to monsters, planet types and
// entries are looked up during this call, so that data has to be loaded before it.
void CovenantDefinition::ReadDatabase(DatabaseEntry* entry)
{
#define LIFESTONE_READ_COVENANT_KEY(kind, member) Read##kind(entry, #member, member);
#define LIFESTONE_READ_COVENANT_KEY_NAMED(kind, member, key) Read##kind(entry, key, member);
    LIFESTONE_COVENANT_IDENTITY_KEYS(LIFESTONE_READ_COVENANT_KEY, LIFESTONE_READ_COVENANT_KEY_NAMED)
    LIFESTONE_COVENANT_RELATION_KEYS(LIFESTONE_READ_COVENANT_KEY, LIFESTONE_READ_COVENANT_KEY_NAMED)
    LIFESTONE_COVENANT_WAR_KEYS(LIFESTONE_READ_COVENANT_KEY, LIFESTONE_READ_COVENANT_KEY_NAMED)
    LIFESTONE_COVENANT_START_KEYS(LIFESTONE_READ_COVENANT_KEY, LIFESTONE_READ_COVENANT_KEY_NAMED)
#undef LIFESTONE_READ_COVENANT_KEY
#undef LIFESTONE_READ_COVENANT_KEY_NAMED
    CheckPairedLists();
    if (entry)
        ReportMisspeltKeys(entry);
}

// Runs after all keys are read, because lists of one group are paired by index. When lengths
// differ there is no telling which element lacks its partner, so the whole group is emptied: three
// names with two chances leave no quests at all. MoodMaxValue and MoodName are not checked here;
// GetMoodName guards its own index.
void CovenantDefinition::CheckPairedLists()
{
    auto mismatch = [](const char* text) { LogPrint(std::string(text) + "\n"); };
    if (ResearchTechName.size() != ResearchTechPriorityMult.size())
    {
        mismatch("ResearchTechName/ResearchTechPriorityMult don't match");
        ResearchTechName.clear();
        ResearchTechPriorityMult.clear();
    }
    if (RandomQuestName.size() != RandomQuestChance.size())
    {
        mismatch("RandomQuestName/RandomQuestChance don't match");
        RandomQuestName.clear();
        RandomQuestChance.clear();
    }
    // Comparing the names with each of the other two is enough; if both agree with it, they agree
    // with each other.
    if (WarQuestName.size() != WarQuestChance.size() || WarQuestName.size() != WarQuestGiveToEnemy.size())
    {
        mismatch("WarQuestName/WarQuestChance/WarQuestGiveToEnemy don't match");
        WarQuestName.clear();
        WarQuestChance.clear();
        WarQuestGiveToEnemy.clear();
    }
    if (LeadershipQuestName.size() != LeadershipQuestChance.size())
    {
        mismatch("LeadershipQuestName/LeadershipQuestChance don't match");
        LeadershipQuestName.clear();
        LeadershipQuestChance.clear();
    }
    if (PlanetBonusPlanetType.size() != PlanetBonusMaxPopulationMult.size() ||
        PlanetBonusPlanetType.size() != PlanetBonusFoodProduced.size())
    {
        mismatch("Race planet bonus fields don't match");
        PlanetBonusPlanetType.clear();
        PlanetBonusMaxPopulationMult.clear();
        PlanetBonusFoodProduced.clear();
    }
}

// The second and third arguments are member names, so each generated method reads its bounds at
// call time and sees the values of the latest ReadDatabase.
#define LIFESTONE_DEFINE_COVENANT_ROLL(operation, minimum, maximum)                                          \
    float CovenantDefinition::operation() const                                                             \
    {                                                                                                        \
        return RollBetween(minimum, maximum);                                                                \
    }
LIFESTONE_COVENANT_ROLLS(LIFESTONE_DEFINE_COVENANT_ROLL)
#undef LIFESTONE_DEFINE_COVENANT_ROLL

float CovenantDefinition::RollSignedTreatyRelationChange(int kind) const
{
    // Uses the "Signed" bounds. RollRelationChangeAlliance and its kin read a different set of
    // keys without that word, so the two groups are not interchangeable.
    switch (kind)
    {
    case CovenantTreaty::Peace:
        return RollBetween(RelationChangeMinSignedPeaceTreaty, RelationChangeMaxSignedPeaceTreaty);
    case CovenantTreaty::NonAggressionPact:
        return RollBetween(RelationChangeMinSignedNonAggressionPact, RelationChangeMaxSignedNonAggressionPact);
    case CovenantTreaty::MutualProtectionPact:
        return RollBetween(RelationChangeMinSignedMutualProtectionPact,
                           RelationChangeMaxSignedMutualProtectionPact);
    case CovenantTreaty::Alliance:
        return RollBetween(RelationChangeMinSignedAlliance, RelationChangeMaxSignedAlliance);
    default:
        return 0.0f;
    }
}

float CovenantDefinition::RollTradeRouteStartRelationChange(int size) const
{
    if (size < 0 || size >= kTradeRouteSizes)
        return 0.0f;
    const float base = RelationChangeTradeRouteStart[std::size_t(size)];
    // The variance is a fraction of the base: base 10 with variance 0.2 gives spread 2 and a roll
    // from 8 to 12. A negative base makes the spread negative too, which merely reverses the
    // bounds.
    const float spread = base * RelationChangeTradeRouteVariance;
    return RollBetween(base - spread, base + spread);
}

float CovenantDefinition::GetCancelledTreatyRelationChange(int kind) const
{
    return ElementOr0(RelationChangeCancelledTreaty, kind);
}

float CovenantDefinition::GetCancelledTradeRouteRelationChange(int size) const
{
    return ElementOr0(RelationChangeCancelledTradeRoute, size);
}

float CovenantDefinition::GetRelationForTradeRoute(int size) const
{
    return ElementOr0(RelationForTradeRoute, size);
}

float CovenantDefinition::GetAgreementBreakTreatyMult(int kind, bool forPlayer) const
{
    return ElementOr0(forPlayer ? AgreementBreakTreatyMultPlayer : AgreementBreakTreatyMult, kind);
}

float CovenantDefinition::GetRelationForTreaty(int kind) const
{
    if (kind == CovenantTreaty::MutualProtectionPact)
        return RelationForMutualProtectionPact;
    if (kind == CovenantTreaty::Alliance)
        return RelationForAlliance;
    return 0.0f;
}

float CovenantDefinition::GetStartingRelationTo(int otherIndex) const
{
    // An index with no definition is answered first, so even a definition without an entry then
    // returns its own StartingRelation rather than 50.
    const CovenantDefinition* other = g_gameData ? g_gameData->GetCovenantDefinition(otherIndex) : nullptr;
    if (!other)
        return StartingRelation;
    const DatabaseEntry* entry = GetEntry();
    if (!entry)
        return kNoEntryStartingRelation;
    // The name is appended without a separator: for an entry named Foo the key is
    // "StartingRelationFoo". These keys cannot be members, as they depend on which covenants
    // exist.
    const std::string key = "StartingRelation" + other->GetEntryName();
    if (!DatabaseEntry::FindField(entry, key))
        return StartingRelation;
    return DatabaseEntry::GetFloat(entry, key, StartingRelation);
}

float CovenantDefinition::GetRelationForAdventure(int otherLevel, int ownLevel) const
{
    // Worked example: need 40, 5 for each higher level, other level 7 and own level 4 give 40 + 3
    // * 5 = 55. The lower-level step is multiplied by a positive count, so it takes a negative
    // value to ease the need.
    const int difference = otherLevel - ownLevel;
    float needed = RelationForAdventure;
    if (difference > 0)
        needed += RelationForAdventureChangeHigherLevel * float(difference);
    else if (difference < 0)
        needed += RelationForAdventureChangeLowerLevel * float(-difference);
    return std::max(needed, RelationForAdventureMin);
}

int CovenantDefinition::GetInfluenceComparisonThreshold(int level) const
{
    // A level factor of 1.5 and 3 kills give 1.5 * 100 * 3 = 450.
    const float mult = g_gameData ? g_gameData->GetLevelDifferenceMult(level, 1, false) : 1.0f;
    return FloorToInt(mult * 100.0f * float(MinComparisionInfluenceNumKills));
}

float CovenantDefinition::GetDemandChance(float relation) const
{
    // Clamped twice: the relation before the line is applied, then the result, since a steep line
    // can leave 0 to 100 even for a valid relation.
    return std::clamp(DemandChance.At(ClampRelation(relation)), 0.0f, 100.0f);
}

float CovenantDefinition::GetTradeChance(float relation) const
{
    return std::clamp(TradeChance.At(ClampRelation(relation)), 0.0f, 100.0f);
}

float CovenantDefinition::GetGiftChance(float relation) const
{
    return std::clamp(GiftChance.At(ClampRelation(relation)), 0.0f, 100.0f);
}

float CovenantDefinition::GetComplementChance(float relation) const
{
    // The line is written in percent like the others and scaled here, so 45 becomes 0.45.
    return std::clamp(ComplementChance.At(ClampRelation(relation)) * 0.01f, 0.0f, 1.0f);
}

float CovenantDefinition::GetInsultChance(float relation) const
{
    return std::clamp(InsultChance.At(ClampRelation(relation)) * 0.01f, 0.0f, 1.0f);
}

float CovenantDefinition::GetInfluenceRumorChance(float relation) const
{
    return InfluenceRumorChance.At(ClampRelation(relation));
}

float CovenantDefinition::GetPositiveRumorChance(float relation) const
{
    return PositiveRumorChance.At(ClampRelation(relation));
}

float CovenantDefinition::GetNegativeRumorChance(float relation) const
{
    return NegativeRumorChance.At(ClampRelation(relation));
}

float CovenantDefinition::GetPropagandaChance(float relation) const
{
    return PropagandaChance.At(ClampRelation(relation));
}

float CovenantDefinition::GetEspionageChance(float relation) const
{
    return EspionageChance.At(ClampRelation(relation));
}

float CovenantDefinition::GetSabotageChance(float relation) const
{
    return SabotageChance.At(ClampRelation(relation));
}

float CovenantDefinition::GetOfferItemChance(bool isDemand, bool isGift, OfferItemKind item, int treatyKind) const
{
    // isDemand is tested before isGift, so an offer marked as both counts as a demand. treatyKind
    // matters for agreements alone.
    switch (item)
    {
    case OfferItemKind::Influence:
        return isDemand ? DemandChanceInfluence : isGift ? GiftChanceInfluence : 0.0f;
    case OfferItemKind::Crystals:
        return isDemand ? DemandChanceCrystals : isGift ? GiftChanceCrystals : 0.0f;
    case OfferItemKind::Item:
        return TradeChanceItem;
    case OfferItemKind::Agreement:
        // A pure gift carries no agreement, whatever its kind.
        if (isGift && !isDemand)
            return 0.0f;
        switch (treatyKind)
        {
        case CovenantTreaty::Peace:
            return isDemand ? DemandChancePeace : TradeChancePeace;
        case CovenantTreaty::War:
            return isDemand ? DemandChanceWar : TradeChanceWar;
        case CovenantTreaty::BreakTreaty:
            return isDemand ? DemandChanceBreakTreaty : TradeChanceBreakTreaty;
        case CovenantTreaty::BreakTradeRoute:
            return isDemand ? DemandChanceBreakTradeRoute : TradeChanceBreakTradeRoute;
        default:
            return 0.0f;
        }
    }
    return 0.0f;
}

int CovenantDefinition::GetStartNumRecruits(int level) const
{
    // Levels 0 and 1 both give zero steps, so a covenant starts from the base count there; level 4
    // adds three steps.
    const int steps = level >= 1 ? level - 1 : level;
    const int count = FloorToInt(StartNumRecruitsBase + StartNumRecruitsPerLevel * float(steps));
    return g_gameData ? std::min(count, g_gameData->MaxRecruits) : count;
}

int CovenantDefinition::RollStartRecruitLevel(int level) const
{
    const float percent = RollBetween(StartRecruitMinLevelPercent, StartRecruitMaxLevelPercent);
    // The "percent" is a fraction of the level, rounded to the nearest whole: 0.5 of level 5 is
    // 2.5, plus 0.5 is 3. The lower bound keeps recruits at level 1 or more.
    return std::max(FloorToInt(percent * float(level) + 0.5f), 1);
}

int CovenantDefinition::GetStartMoneyDrops(int level) const
{
    const float expected = g_gameData ? g_gameData->GetExpectedMoney(level) : 0.0f;
    // Uses the full level, not level - 1, so level 1 already gets one step. Without game data the
    // expected money is 0 and so is the result.
    return FloorToInt((StartMoneyDropsBase + StartMoneyDropsPerLevel * float(level)) * expected);
}

int CovenantDefinition::GetStarbaseCost(int level, bool military) const
{
    float cost = military ? StarbaseCostMilitaryBase : StarbaseCostNonMilitaryBase;
    if (level > 1)
        cost += float(level - 1) * (military ? StarbaseCostMilitaryPerLevel : StarbaseCostNonMilitaryPerLevel);
    // Rounded up: base 100 and 12.5 a level give 137.5 at level 4, which costs 138.
    return CeilToInt(cost);
}

int CovenantDefinition::GetSpecialCovenantItemPrice(int level) const
{
    const float price = SpecialCovenantItemPriceBase + float(level - 1) * SpecialCovenantItemPricePerLevel;
    // The multiplier is looked up from the unscaled price: 500 plus two steps of 100 is 700 at
    // level 3, and a multiplier of 1.5 makes it 1050.
    const float mult = g_gameData ? g_gameData->GetPriceIncreaseMult(price) : 1.0f;
    return FloorToInt(price * mult);
}

float CovenantDefinition::GetPlanetBonusMaxPopulationMult(const PlanetType* planetType) const
{
    // Matches by pointer, so both sides must come from the same loaded planet types.
    for (std::size_t i = 0; i < PlanetBonusPlanetType.size() && i < PlanetBonusMaxPopulationMult.size(); ++i)
        if (PlanetBonusPlanetType[i] == planetType)
            return PlanetBonusMaxPopulationMult[i];
    return 0.0f;
}

float CovenantDefinition::GetPlanetBonusFoodProduced(const PlanetType* planetType) const
{
    for (std::size_t i = 0; i < PlanetBonusPlanetType.size() && i < PlanetBonusFoodProduced.size(); ++i)
        if (PlanetBonusPlanetType[i] == planetType)
            return PlanetBonusFoodProduced[i];
    return 0.0f;
}

std::string CovenantDefinition::GetMoodName(float value) const
{
    // The bounds have to rise along the list for the bands to make sense. The comparison is
    // strict: with 20, 50, 100 a value of 50 falls into the third band, and 100 or more into none.
    for (std::size_t i = 0; i < MoodMaxValue.size(); ++i)
        if (MoodMaxValue[i] > value)
            return i < MoodName.size() ? MoodName[i] : std::string();
    return std::string();
}

std::string CovenantDefinition::GetTraitName(int i) const
{
    return i >= 0 && i < int(Trait.size()) ? Trait[std::size_t(i)] : std::string();
}

bool CovenantDefinition::HasCovenantAttribute(const HashedName& name) const
{
    // The stored attribute does the matching, so its case-sensitive setting decides and the flag
    // of the argument is not consulted.
    return std::any_of(CovenantAttributes.begin(), CovenantAttributes.end(),
                       [&name](const HashedName& stored) { return stored.Matches(name); });
}

bool CovenantDefinition::IsAllowableHeroNpcArchetype(const std::string& name) const
{
    // An empty list allows no archetype; it does not mean that all are allowed.
    return std::any_of(AllowableHeroNpcArchetype.begin(), AllowableHeroNpcArchetype.end(),
                       [&name](const std::string& allowed) { return CompareNoCase(allowed, name) == 0; });
}

std::string CovenantDefinition::PickImprovementQuest() const
{
    return PickText(ImprovementQuestName);
}

std::string CovenantDefinition::PickNpcArchetype() const
{
    return PickText(AllowableNpcArchetype);
}

std::string CovenantDefinition::PickHeroNpcArchetype() const
{
    return PickText(AllowableHeroNpcArchetype);
}

DatabaseEntry* CovenantDefinition::PickMilitaryStarbase() const
{
    // The chosen slot can itself be null, because ReadNearestEntries keeps names that were not
    // found.
    return StarbaseMilitary.empty() ? nullptr : StarbaseMilitary[std::size_t(DrawIndex(StarbaseMilitary.size()))];
}

std::string CovenantDefinition::PickLeadershipQuest() const
{
    if (LeadershipQuestName.empty())
        return std::string();
    float total = 0.0f;
    for (float weight : LeadershipQuestChance)
        total += weight;
    // Weights need not add up to 1 or 100, as the draw is scaled by their sum: weights 1 and 3
    // with a draw of 0.5 give target 2, the running sums are 1 and 4, and the second quest is
    // chosen.
    const float target = Draw() * total;
    float sum = 0.0f;
    for (std::size_t i = 0; i < LeadershipQuestName.size() && i < LeadershipQuestChance.size(); ++i)
    {
        sum += LeadershipQuestChance[i];
        // The strict comparison keeps a quest of weight 0 from being picked, even for target 0. If
        // all weights are 0 the loop finds nothing and the result is empty.
        if (sum > target)
            return LeadershipQuestName[i];
    }
    return std::string();
}
