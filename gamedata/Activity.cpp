/*
 * Fills an activity from its database entry and makes the rolls that depend on it. ReadDatabase
 * expands the key list into one read per member, and the const methods work from those members.
 * RollMoneyChangeMult and PickQuestName draw from g_random and count the draw as 0 when it is
 * null.
 */
#include "gamedata/Activity.h"

#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"

#include <cmath>

using namespace definitionkeys;

namespace
{
// The name must be Read plus the kind, because ReadDatabase forms its calls that way from the key
// list.
void ReadNpc(const DatabaseEntry* entry, const std::string& key, int& out)
{
    out = ReadOptionalEnum(entry, key, 0, NpcTypeFromName);
}

void ReadCrimeEntry(const DatabaseEntry* entry, const std::string& key, DatabaseEntry*& out)
{
    ReadEntry(entry, key, out, EntryTypeIndex("Crime"));
}

// The weight of a quest name in a pick; false when the name has no quest entry.
bool QuestWeight(const std::string& name, float& weight)
{
    const DatabaseEntry* quest = FindEntryByName(name, EntryTypeIndex("Quest"));
    weight = quest ? DatabaseEntry::GetFloat(quest, "RandomQuestChance") +
                         DatabaseEntry::GetFloat(quest, "RandomEventChance")
                   : 0.0f;
    return quest != nullptr;
}
} // namespace

void Activity::ReadDatabase(DatabaseEntry* entry)
{
// The member name doubles as the key text, so renaming a member changes the key that is read.
#define LIFESTONE_READ_ACTIVITY_KEY(kind, member) Read##kind(entry, #member, member);
    LIFESTONE_ACTIVITY_KEYS(LIFESTONE_READ_ACTIVITY_KEY)
#undef LIFESTONE_READ_ACTIVITY_KEY
}

bool Activity::IsMoneyInRange(int level, int money) const
{
    // Without game data the expected amount is 0. An expected 150 with multipliers 0.5 and 1.25
    // accepts 75 to 187.
    const float expected = g_gameData ? g_gameData->GetExpectedMoney(level) : 0.0f;
    const double lo = std::floor(double(expected * MinMoneyMult));
    const double hi = std::floor(double(expected * MaxMoneyMult));
    return lo <= double(money) && double(money) <= hi;
}

float Activity::RollContinueTime() const
{
    return RandomVary(ContinueTime, 0.1f);
}

float Activity::RollMoneyChangeMult() const
{
    const float u = g_random ? g_random->Float(0) : 0.0f;
    return MoneyChangeMinMult + u * (MoneyChangeMaxMult - MoneyChangeMinMult);
}

std::string Activity::PickQuestName() const
{
    if (QuestName.empty())
        return std::string();
    if (QuestName.size() == 1)
        return QuestName.front();
    std::vector<float> weights(QuestName.size(), 0.0f);
    std::vector<bool> known(QuestName.size(), false);
    float total = 0.0f;
    for (size_t i = 0; i < QuestName.size(); ++i)
    {
        known[i] = QuestWeight(QuestName[i], weights[i]);
        total += weights[i];
    }
    // Weights 1 and 3 with a draw of 0.5 give r = 2: the running sum is 1, then 4, so the second
    // name is chosen.
    const float r = (g_random ? g_random->Float(0) : 0.0f) * total;
    float sum = 0.0f;
    for (size_t i = 0; i < QuestName.size(); ++i)
    {
        // Matters when r is 0, since a sum of 0 would otherwise accept a name without a quest
        // entry.
        if (!known[i])
            continue;
        sum += weights[i];
        if (sum >= r)
            return QuestName[i];
    }
    return std::string();
}

bool Activity::UsesTargetPickMults() const
{
// Each key adds a comparison followed by ||, and the closing false completes the chain. The next
// method uses the macro too, so it is undefined only there.
#define LIFESTONE_ACTIVITY_NONZERO(kind, member) member != 0.0f ||
    return LIFESTONE_ACTIVITY_TARGET_PICK_KEYS(LIFESTONE_ACTIVITY_NONZERO) false;
}

bool Activity::UsesThirdPartyPickMults() const
{
    return LIFESTONE_ACTIVITY_THIRD_PARTY_PICK_KEYS(LIFESTONE_ACTIVITY_NONZERO) false;
#undef LIFESTONE_ACTIVITY_NONZERO
}
