/*
 * Turns database entries into template behaviours and hands actors their own copies.
 * CreateBehaviorStacks drops the old stacks and loads a new one for each archetype that names a
 * stack; CloneBehaviorStackFor later finds the stack by its archetype pointer, and CloneInto
 * copies the templates in order. The stacks own the templates. CreateBehaviorStacks must have run
 * before an actor asks for its behaviours, or the list gets nothing.
 */
#include "server/creatures/BehaviorStack.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "server/Game.h"
#include "server/creatures/BehaviorBase.h"
#include "server/game/GameLists.h"

BehaviorStack::~BehaviorStack()
{
    for (BehaviorBase* behavior : behaviors)
        delete behavior;
    behaviors.clear();
}

void BehaviorStack::Load(const MonsterArchetype* archetype, const std::string& stackName)
{
    // Set before the early returns, so a stack whose entry is missing still matches its archetype.
    owner = archetype;
    if (!g_database)
        return;
    DatabaseEntry* entry = g_database->FindEntry(stackName);
    if (!entry || DatabaseEntry::GetTypeId(entry) != g_database->TypeIndex("BehaviorStack"))
        return;
    std::vector<std::string> values;
    DatabaseEntry::GetStrings(entry, "Behavior", values);
    for (const std::string& value : values)
    {
        // "Melee+Wolf" gives the name "Melee" and the data entry "Wolf"; without a plus the whole
        // value is the name and dataName is empty.
        const std::size_t plus = value.find('+');
        const std::string name = value.substr(0, plus);
        const std::string dataName = plus == std::string::npos ? std::string() : value.substr(plus + 1);
        // An unknown name is logged and keeps its place as a Sleep behaviour.
        if (BehaviorBase* behavior = BehaviorBase::Create(ActorBehaviorFromName(name)))
        {
            BehaviorBase::LoadData(owner, dataName, behavior);
            behaviors.push_back(behavior);
        }
    }
}

void BehaviorStack::CloneInto(Actor* actor, std::vector<BehaviorBase*>& list) const
{
    for (const BehaviorBase* source : behaviors)
    {
        BehaviorBase* copy = source ? BehaviorBase::Create(source->GetType()) : nullptr;
        if (!copy)
            continue;
        copy->CopyFrom(*source);
        // Set after CopyFrom, so whatever that copies, the new behaviour belongs to actor.
        copy->owner = actor;
        list.push_back(copy);
    }
}

void Game::CreateBehaviorStacks()
{
    DeleteAllPointers(behaviorStacks);
    if (!g_gameData)
        return;
    for (const MonsterArchetype* archetype : g_gameData->MonsterArchetypes)
    {
        const std::string text = archetype ? DatabaseEntry::GetString(archetype->Entry, "BehaviorStack") : "";
        if (text.empty())
            continue;
        auto* stack = new BehaviorStack;
        stack->Load(archetype, text);
        // Kept even when empty: its archetype's actors then get no behaviours.
        behaviorStacks.push_back(stack);
    }
}

void Game::CloneBehaviorStackFor(const MonsterArchetype* archetype, Actor* actor,
                                 std::vector<BehaviorBase*>& list) const
{
    for (const BehaviorStack* stack : behaviorStacks)
        if (stack && stack->owner == archetype)
        {
            stack->CloneInto(actor, list);
            return;
        }
}
