/*
 * Turns behaviour codes into objects and fills those objects with their tuning. Create picks a
 * factory function by using the code as an index, so the table must keep the order of the codes.
 * LoadData builds its lookup names from the code the object reports and hands the entries to the
 * object's own virtual readers. The archetype's entry is read last, so a key that both readers
 * store ends up with the archetype's value.
 */
#include "server/creatures/BehaviorBase.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "gamedata/MonsterArchetype.h"
#include "server/creatures/Behaviors.h"

namespace
{
// Gives every class a creator of the same signature, so that they fit one table. The object comes
// from a plain new and belongs to the caller.
template <typename T> BehaviorBase* Make()
{
    return new T;
}

// By ActorBehavior code.
BehaviorBase* (*const kFactories[])() = {Make<BehaviorSleep>,        Make<BehaviorIdle>,
                                         Make<BehaviorMelee>,        Make<BehaviorReturnHome>,
                                         Make<BehaviorRanged>,       Make<BehaviorApproach>,
                                         Make<BehaviorRetreat>,      Make<BehaviorSuicide>,
                                         Make<BehaviorTeleport>,     Make<BehaviorSpawner>,
                                         Make<BehaviorRaiseDead>,    Make<BehaviorDestroyCorpse>,
                                         Make<BehaviorEatCorpse>,    Make<BehaviorFollowLeader>,
                                         Make<BehaviorAvoidLeader>,  Make<BehaviorTeleportToLeader>,
                                         Make<BehaviorTeleportRaid>, Make<BehaviorUseSkill>,
                                         Make<BehaviorPray>,         Make<BehaviorLifestoneRegen>,
                                         Make<BehaviorAdventure>,    Make<BehaviorJump>,
                                         Make<BehaviorUseObject>,    Make<BehaviorActivity>,
                                         Make<BehaviorScout>,        Make<BehaviorColonize>,
                                         Make<BehaviorAttackPlanet>, Make<BehaviorDeliver>,
                                         Make<BehaviorTransfer>,     Make<BehaviorAvoidDanger>};
// Catches a missing or surplus row at compile time, but not two swapped ones: a new code needs its
// row at exactly its own index.
static_assert(sizeof(kFactories) / sizeof(kFactories[0]) == BehaviorBase::kCount);

// The "BehaviorData" entry of the name; none when there is none (or it is of another type).
DatabaseEntry* FindBehaviorData(const std::string& name)
{
    if (!g_database || name.empty())
        return nullptr;
    DatabaseEntry* entry = g_database->FindEntry(name);
    return entry && DatabaseEntry::GetTypeId(entry) == g_database->TypeIndex("BehaviorData") ? entry
                                                                                             : nullptr;
}
} // namespace

void BehaviorBase::PrintDebug() const
{
    LogPrint(FormatString("Current behavior: %s\n", CodeName(GetType()).c_str()));
}

BehaviorBase* BehaviorBase::Create(int code)
{
    if (code < 0 || code >= kCount)
    {
        PrintError(FormatString("Could not create behavior %d", code));
        // Falling back to Sleep keeps the index inside the table, so the caller gets a usable
        // object for a bad code too.
        code = ActorBehavior::Sleep;
    }
    return kFactories[code]();
}

std::string BehaviorBase::CodeName(int code)
{
    return EnumToName(code, kActorBehaviorNames);
}

void BehaviorBase::LoadData(const MonsterArchetype* archetype, const std::string& dataName,
                            BehaviorBase* behavior)
{
    if (!archetype || !archetype->Entry || !behavior)
        return;
    const std::string codeName = CodeName(behavior->GetType());
    // An explicit dataName wins. Otherwise, with a code name of "Melee", the archetype's key
    // "MeleeData" is asked for the name.
    const std::string name =
        !dataName.empty() ? dataName : DatabaseEntry::GetString(archetype->Entry, codeName + "Data");
    // Stays false both when no name is given and when the name leads nowhere; only the second case
    // logs an error. Both go on to the defaults.
    bool read = false;
    if (!name.empty())
    {
        if (DatabaseEntry* entry = FindBehaviorData(name))
        {
            behavior->ReadBehaviorData(entry);
            read = true;
        }
        else
            PrintError(FormatString("Couldn't find behavior data %s\n", name.c_str()));
    }
    // A named entry replaces the defaults; the two are never merged.
    if (!read)
        if (DatabaseEntry* defaults = FindBehaviorData("BehaviorDataDefault" + codeName))
            behavior->ReadBehaviorData(defaults);
    behavior->ReadOwnerData(archetype->Entry);
}
