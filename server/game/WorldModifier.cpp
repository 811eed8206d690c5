/*
 * Builds the rule changes of a world and its levels from database entries, then chooses, applies
 * and stores them. A draw runs from Candidates through PickWeighted and CreateFromEntry to CanAdd,
 * and the caller's list owns what is accepted. Effects work in two ways: the Apply methods adjust
 * a value on request, while Activate writes into the game, the spawn system and the levels, and
 * Deactivate computes the reverse from the same fields. Loops over paired lists rely on
 * ReadDatabase having made them equally long. Stored records hold names and level indexes, so
 * modifiers read back start inactive.
 */
#include "server/game/WorldModifier.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/ModifierFormulas.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "gamedata/GameData.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
int WorldModifierType()
{
    return definitionkeys::EntryTypeIndex("WorldModifier");
}

// Empties both lists of a pair whose lengths differ, logging the pair's line with the entry name.
template <class A, class B>
void CheckPair(std::vector<A>& names, std::vector<B>& values, const char* line, const DatabaseEntry* entry,
               bool developer)
{
    if (names.size() == values.size())
        return;
    const std::string text = FormatString(line, definitionkeys::NameOf(entry));
    if (developer)
        LogDeveloper(text);
    else
        LogPrint(text);
    // Both lists go, because a gap in the middle would shift the later names onto wrong values.
    // With 3 names and 2 multipliers nothing tells which name lacks its number.
    names.clear();
    values.clear();
}

// Without a generator the draw is 0: PickWeighted then takes the first candidate with a positive
// weight, and ChooseWorldModifiers its minimum count.
float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

// The candidate whose running "SpawnChance" first exceeds r x total; none when the sum never does.
DatabaseEntry* PickWeighted(const std::vector<DatabaseEntry*>& candidates, float total)
{
    // With weights 1, 3 and 2 the total is 6. A draw of 0.5 gives r = 3, the sum runs 1, then 4,
    // and the second candidate is taken.
    const float r = Draw() * total;
    float sum = 0.0f;
    for (DatabaseEntry* candidate : candidates)
    {
        sum += DatabaseEntry::GetFloat(candidate, "SpawnChance", 0.0f);
        // The comparison is strict so that a candidate of weight 0 at the front is not taken when
        // r is 0.
        if (sum > r)
            return candidate;
    }
    // Reached for an empty list, for weights that are all 0, or if the draw reaches 1 and r equals
    // the whole sum. DrawModifiers then spends an attempt without a modifier.
    return nullptr;
}

// Every modifier entry whose flag key is set, with the sum of their draw weights.
std::vector<DatabaseEntry*> Candidates(const char* flagKey, float& total)
{
    std::vector<DatabaseEntry*> out;
    // Set before the early return, so the caller gets a defined total even without a database.
    total = 0.0f;
    if (!g_database)
        return out;
    for (DatabaseEntry* entry = g_database->FirstEntryOfType(WorldModifierType()); entry;
         entry = g_database->NextEntryOfType(entry))
        if (DatabaseEntry::GetInt(entry, flagKey, 0) != 0)
        {
            out.push_back(entry);
            // Key and default must match those in PickWeighted, or r would be scaled to a total
            // that its running sum does not follow.
            total += DatabaseEntry::GetFloat(entry, "SpawnChance", 0.0f);
        }
    return out;
}

// Up to kMaxDrawAttempts picks while count >= 1; each accepted modifier changes the count by its
// "NumModifiersChange" - 1.
void DrawModifiers(std::vector<WorldModifier*>& list, const std::vector<DatabaseEntry*>& candidates, float total, int count,
          int level, int minimumLevel)
{
    for (int attempt = 0; attempt < WorldModifier::kMaxDrawAttempts && count >= 1; ++attempt)
    {
        // A picked candidate stays in the pool, so the same entry can come up again; CanAdd
        // decides whether another copy is allowed.
        WorldModifier* modifier = WorldModifier::CreateFromEntry(PickWeighted(candidates, total));
        if (!modifier)
            continue;
        // Later CanAdd calls compare this index with their own level, so it has to be set before
        // the modifier joins the list.
        modifier->levelIndex = level;
        if (minimumLevel >= modifier->MinPlayerLevel && WorldModifier::CanAdd(level, modifier, list))
        {
            list.push_back(modifier);
            // The modifier uses up one place and may bring others. From a count of 2, a
            // NumModifiersChange of 0 leaves 1, a value of 1 leaves 2 and a value of 3 leaves 4;
            // the attempt limit ends the cases that do not shrink.
            count += modifier->NumModifiersChange - 1;
        }
        else
            delete modifier;
    }
}

// Without a world no level counts as underground, so CanAdd then refuses a modifier marked
// BelowGroundOnly.
bool IsSubLevel(int level)
{
    return g_world && g_world->IsSubLevel(level);
}
} // namespace

// OnEntryChanged runs this again for a changed entry, so a read has to replace earlier values. The
// pair checks come last because the activity and ambient object lists are read after the plain
// keys that hold their multipliers.
void WorldModifier::ReadDatabase(DatabaseEntry* entry)
{
    using namespace definitionkeys;
// Each key becomes one call named after its kind: K(Int, MinPlayerLevel) turns into ReadInt(entry,
// "MinPlayerLevel", MinPlayerLevel). The members are declared from the same list, so a key added
// there is both declared and read.
#define LIFESTONE_WORLD_MODIFIER_READ(kind, key) Read##kind(entry, #key, key);
    LIFESTONE_WORLD_MODIFIER_KEYS(LIFESTONE_WORLD_MODIFIER_READ)
#undef LIFESTONE_WORLD_MODIFIER_READ
    ReadByName(entry, "ModifiedNumberMult", kModifiedChanceTypeNames, ModifiedNumberMult);
    ReadByName(entry, "ModifiedNumberChange", kModifiedChanceTypeNames, ModifiedNumberChange);
    ReadTypedEntrySlots(entry, "ModifiedActivityName", ModifiedActivities, "Activity");
    ReadEntrySlots(entry, "AmbientObjectType", AmbientObjects);

    CheckPair(ModifiedActivities, ModifiedActivityChanceMult,
              "Activity name count doesn't match activity chance mult in %s", entry, false);
    CheckPair(MonsterArchetype, MonsterChanceMult, "Mismatched MonsterArchetype and MonsterChanceMult list size in %s",
              entry, true);
    CheckPair(ObjectType, ObjectChanceMult, "Mismatched ObjectType and ObjectChanceMult list size in %s", entry, true);
    CheckPair(AmbientObjects, AmbientObjectChanceMult,
              "Mismatched AmbientObjectType and AmbientObjectChanceMult list size in %s", entry, true);
    CheckPair(EnhancementType, EnhancementChanceMult,
              "Mismatched EnhancementType and EnhancementChanceMult list size in %s", entry, true);
    CheckPair(QuestType, QuestExtraChance, "Mismatched QuestType and QuestExtraChance list size in %s", entry, true);
    CheckPair(EventType, EventExtraChance, "Mismatched EventType and EventExtraChance list size in %s", entry, true);

    std::vector<std::string> npcTypes;
    ReadTexts(entry, "DisallowNpcTypeOnStart", npcTypes);
    // The names go through a local list, so the member must be emptied here or a second read would
    // append its types again.
    DisallowNpcTypeOnStart.clear();
    for (const std::string& name : npcTypes)
        DisallowNpcTypeOnStart.push_back(NpcTypeFromName(name));
}

// The caller owns the result and must delete it or put it in a list that gets deleted. The
// modifier starts inactive.
WorldModifier* WorldModifier::CreateFromEntry(DatabaseEntry* entry)
{
    if (!entry)
        return nullptr;
    auto* modifier = new WorldModifier;
    modifier->SetEntry(entry);
    modifier->levelIndex = -1;
    return modifier;
}

// A null result can go straight into CreateFromEntry, which answers null in turn; the callers in
// this file chain the two and test only the end.
DatabaseEntry* FindWorldModifierEntry(const std::string& name)
{
    DatabaseEntry* entry = name.empty() ? nullptr : definitionkeys::FindEntryByName(name);
    return entry && DatabaseEntry::GetTypeId(entry) == WorldModifierType() ? entry : nullptr;
}

// Judges the place first, then the neighbours with the same level index. Modifiers at other
// indexes are skipped, so a world-wide modifier and one bound to a level do not exclude each
// other, even when one names the other as incompatible.
bool WorldModifier::CanAdd(int level, const WorldModifier* modifier, const std::vector<WorldModifier*>& list)
{
    if (!modifier)
        return false;
    // Level -1 is not valid here, so AboveGroundOnly does not stop a world-wide modifier.
    const bool validLevel = g_world && level >= 0 && level < g_world->LevelCount();
    if (modifier->AboveGroundOnly && validLevel && IsSubLevel(level))
        return false;
    if (modifier->BelowGroundOnly && !IsSubLevel(level))
        return false;
    if (g_world && g_world->IsFakeLevel(level))
        return false;
    int copies = 0;
    for (const WorldModifier* other : list)
    {
        if (!other || other->levelIndex != level)
            continue;
        // Sharing the entry makes a copy, and copies skip the name rules. With MaxCopiesOfSelf 3
        // the first copy found tests 3 < 2, the second 3 < 3 and the third 3 < 4, so a fourth is
        // refused.
        if (other->GetEntry() == modifier->GetEntry())
        {
            // Checked only against copies present, so 0 and 1 both allow one.
            if (modifier->MaxCopiesOfSelf < ++copies + 1)
                return false;
        }
        else if (!modifier->IsCompatibleWith(other) || !other->IsCompatibleWith(modifier))
            return false;
    }
    return true;
}

// Reads the names of this side alone. CanAdd therefore asks both modifiers, and a name listed in
// one of the two entries is enough to refuse.
bool WorldModifier::IsCompatibleWith(const WorldModifier* other) const
{
    if (!other)
        return true;
    const std::string name = other->GetEntryName();
    return std::none_of(IncompatibleModifier.begin(), IncompatibleModifier.end(),
                        [&name](const std::string& n) { return CompareNoCase(n, name) == 0; });
}

// Zero in either array means no change, and an index out of range leaves the value alone. The
// shift is not multiplied: with a factor of 2 and a change of 3, a value of 10 becomes 23, not 26.
void WorldModifier::ApplyToValue(int index, int level, float& value) const
{
    if (!AppliesToLevel(level) || index < 0 || index >= kChanceTypes)
        return;
    if (const float mult = ModifiedNumberMult[std::size_t(index)]; mult != 0.0f)
        value *= SignedMultToFactor(mult);
    if (const float change = ModifiedNumberChange[std::size_t(index)]; change != 0.0f)
        value += change;
}

void WorldModifier::ApplyActivityChance(const DatabaseEntry* activity, float& value) const
{
    // The call carries no level to compare with, so a modifier bound to a level stays out.
    if (levelIndex != -1 || !activity)
        return;
    for (std::size_t i = 0; i < ModifiedActivities.size(); ++i)
    {
        const DatabaseEntry* listed = ModifiedActivities[i];
        // The loop goes on after a match, so an activity deriving from two listed ones with
        // factors 2 and 1.5 is scaled by 3.
        if (listed && (listed == activity || DatabaseEntry::DerivesFrom(activity, listed)))
            value *= SignedMultToFactor(ModifiedActivityChanceMult[i]);
    }
}

void WorldModifier::ApplyAmbientObjectChance(const DatabaseEntry* entry, int level, float& value) const
{
    if (!AppliesToLevel(level) || !entry)
        return;
    // Entries are compared directly, unlike activities: an object derived from a listed one is not
    // scaled. An entry listed twice scales twice.
    for (std::size_t i = 0; i < AmbientObjects.size(); ++i)
        if (AmbientObjects[i] == entry)
            value *= SignedMultToFactor(AmbientObjectChanceMult[i]);
}

namespace
{
// A price multiplier of 0 or 1 means "unchanged" in the data, on the way in and on the way out.
void ScalePrice(float& price, float mult, bool divide)
{
    // Skipping 0 also keeps the way back from dividing by zero. With a multiplier of 1.5 a price
    // of 1.0 goes to 1.5 and back to 1.0.
    if (mult == 0.0f || mult == 1.0f)
        return;
    price = divide ? price / mult : price * mult;
}
} // namespace

// The effects go into shared values where several modifiers add up, and nothing is saved for the
// way back. The lists, the multipliers and levelIndex must therefore stay as they are until
// Deactivate.
void WorldModifier::Activate(Game& game)
{
    if (active)
        return;
    active = true;
    for (std::size_t i = 0; i < QuestType.size(); ++i)
        game.AddQuestTypeChance(QuestType[i], QuestExtraChance[i]);
    for (std::size_t i = 0; i < EventType.size(); ++i)
        game.AddEventTypeChance(EventType[i], EventExtraChance[i]);
    if (g_spawnSystem)
        for (std::size_t i = 0; i < EnhancementType.size() && i < EnhancementChanceMult.size(); ++i)
            g_spawnSystem->AddEnhancementEntry(g_database ? g_database->FindEntry(EnhancementType[i]) : nullptr,
                                               EnhancementChanceMult[i]);
    ScaleLevelSpawns(false);
    ScalePrice(game.foodSupplyMult, FoodPriceMult, false);
    ScalePrice(game.drinkSupplyMult, DrinkPriceMult, false);
    ScalePrice(game.otherSupplyMult, ItemPriceMult, false);
}

// One loop serves both directions, so the same levels and objects are visited each way. Monsters
// are removed by their owner, this modifier, while weights get the inverse factor: a multiplier of
// 4 is undone by 0.25.
void WorldModifier::ScaleLevelSpawns(bool undo)
{
    if ((MonsterArchetype.empty() && ObjectType.empty()) || !g_world)
        return;
    for (int i = 0; i < g_world->LevelCount(); ++i)
    {
        Level* level = AppliesToLevel(i) ? g_world->GetLevel(i) : nullptr;
        if (!level)
            continue;
        if (undo)
            level->RemoveModifierMonsters(this);
        else
            for (std::size_t m = 0; m < MonsterArchetype.size() && m < MonsterChanceMult.size(); ++m)
                level->AddModifierMonsters(g_gameData ? g_gameData->FindMonsterArchetype(MonsterArchetype[m]) : nullptr,
                                           MonsterChanceMult[m], this);
        for (std::size_t o = 0; o < ObjectType.size() && o < ObjectChanceMult.size(); ++o)
        {
            const float mult = ObjectChanceMult[o];
            const DatabaseEntry* object = g_database ? g_database->FindEntry(ObjectType[o]) : nullptr;
            // A multiplier of 0 is left out both ways, since it has no inverse to undo it with.
            if (mult == 0.0f || !object)
                continue;
            // The entry's name does not tell which table holds the object, so the three tables are
            // each asked to scale it.
            for (SpawnTable* table : {&level->chestSpawn, &level->trapSpawn, &level->objectSpawn})
                table->ScaleEntry(object, undo ? 1.0f / mult : mult);
        }
    }
}

void WorldModifier::Deactivate(Game& game)
{
    if (!active)
        return;
    active = false;
    for (std::size_t i = 0; i < QuestType.size(); ++i)
        game.RemoveQuestTypeChance(QuestType[i], QuestExtraChance[i]);
    for (std::size_t i = 0; i < EventType.size(); ++i)
        game.RemoveEventTypeChance(EventType[i], EventExtraChance[i]);
    // The enhancement entries stay: the spawn tables cannot tell them from the others.
    ScaleLevelSpawns(true);
    // Prices are divided back, not restored from a copy, so modifiers can be deactivated in any
    // order.
    ScalePrice(game.foodSupplyMult, FoodPriceMult, true);
    ScalePrice(game.drinkSupplyMult, DrinkPriceMult, true);
    ScalePrice(game.otherSupplyMult, ItemPriceMult, true);
}

void ChooseWorldModifiers(std::vector<WorldModifier*>& list, const DatabaseEntry* worldEntry, int minimumLevel)
{
    // Deleting does not undo effects: an active modifier has to be deactivated before this call,
    // and pointers to the old ones are dead afterwards.
    for (WorldModifier* modifier : list)
        delete modifier;
    list.clear();
    std::vector<std::string> names;
    if (worldEntry)
        DatabaseEntry::GetStrings(worldEntry, "Modifier", names);
    // Names in the world entry replace the draw, even if none of them is found. They skip CanAdd
    // and the minimum level.
    if (!names.empty())
    {
        for (const std::string& name : names)
            if (WorldModifier* modifier = WorldModifier::CreateFromEntry(FindWorldModifierEntry(name)))
                list.push_back(modifier);
        return;
    }
    if (!g_gameData)
        return;
    const int minimum = g_gameData->MinWorldModifiers;
    // The + 1 makes the maximum reachable. From 1 to 3 the span is 3, and a draw of 0.7 gives
    // floor(2.1) = 2, so the count is 3.
    const int span = g_gameData->MaxWorldModifiers - minimum + 1;
    // A draw of 1.0 would give one past the maximum.
    const int count = minimum + std::min(int(std::floor(Draw() * float(span))), std::max(span - 1, 0));
    if (count <= 0)
        return;
    float total = 0.0f;
    const std::vector<DatabaseEntry*> candidates = Candidates("World", total);
    if (candidates.empty())
        return;
    DrawModifiers(list, candidates, total, count, -1, minimumLevel);
}

// Appends without clearing, so modifiers already in the list stay, and those at the same level
// take part in the checks.
void ChooseLevelModifiers(std::vector<WorldModifier*>& list, int minimumLevel)
{
    float total = 0.0f;
    const std::vector<DatabaseEntry*> candidates = Candidates("Level", total);
    if (candidates.empty() || !g_world || !g_gameData)
        return;
    for (int i = 0; i < g_world->LevelCount(); ++i)
    {
        const Level* level = g_world->GetLevel(i);
        if (!level || !level->area || level->area->SecretLevel || !level->area->CanHaveLevelModifier)
            continue;
        const float chance = g_gameData->LevelModifierChance;
        // Each eligible level draws for itself. One place is offered, but an accepted modifier
        // with a NumModifiersChange above 0 keeps the draw going.
        if (chance > 0.0f && Draw() < chance)
            DrawModifiers(list, candidates, total, 1, i, minimumLevel);
    }
}

void WriteWorldModifiers(const std::vector<WorldModifier*>& list, MessageBuffer& buffer)
{
    buffer.WriteInt(int(list.size()));
    for (const WorldModifier* modifier : list)
    {
        // A null item still writes a full record to keep the count right. Its empty name finds no
        // entry on reading, and the item is dropped.
        buffer.WriteString(modifier ? modifier->GetEntryName() : std::string());
        buffer.WriteInt(modifier ? modifier->levelIndex : -1);
    }
}

bool ReadWorldModifiers(std::vector<WorldModifier*>& list, MessageBuffer& buffer)
{
    const int count = buffer.ReadInt();
    if (count <= 0)
        return true;
    constexpr int kMinRecordBits = 5 * 8; // an empty name's zero byte and the level index
    // Checked before the first record, so a corrupt count leaves the list unchanged. Ten records
    // need at least 400 bits; the product is taken in 64 bits because a large count would overflow
    // an int.
    if (int64_t(count) * kMinRecordBits > buffer.RemainingBits())
    {
        PrintError(FormatString("World modifiers: %d records do not fit the data left (byte %d)", count,
                                buffer.position));
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        // Both fields are read before the lookup, so a record with an unknown name is passed over
        // and the next one still starts at the right place.
        const std::string name = buffer.ReadString();
        const int level = buffer.ReadInt();
        if (WorldModifier* modifier = WorldModifier::CreateFromEntry(FindWorldModifierEntry(name)))
        {
            modifier->levelIndex = level;
            list.push_back(modifier);
        }
    }
    return true;
}

bool CanAddModifierByName(const std::string& name, const std::vector<WorldModifier*>& list, int threshold,
                          int level)
{
    WorldModifier* modifier = WorldModifier::CreateFromEntry(FindWorldModifierEntry(name));
    if (!modifier)
        return false;
    modifier->levelIndex = level;
    const bool ok = threshold >= modifier->MinPlayerLevel && WorldModifier::CanAdd(level, modifier, list);
    // The temporary modifier exists to supply its fields to the rules; it does not join the list,
    // so it is deleted whatever the answer.
    delete modifier;
    return ok;
}
