// The delayed event queue: events posted with a delay are delivered by a later tick's dispatch, in
// posting order; and the sends that deliver one event at once to many receivers.
#include "server/Game.h"

#include <algorithm>

#include "core/Event.h"
#include "core/EventSystem.h"
#include "core/Listener.h"
#include "server/creatures/Actor.h"
#include "server/game/Entity.h"
#include "server/game/Weather.h"
#include "server/quests/Quest.h"

namespace
{
// Holds posted events in one list in posting order, with a second index by target so that finding
// or cancelling one listener's events need not walk the whole queue. PostEvent files an event in
// both; cancelling merely sets a flag; ProcessEvents sweeps flagged events out, counts down the
// rest and delivers those that are due. The direct sends bypass the queue and deliver at once.
// Posting or sending hands the event over: it is released here after delivery, cancellation or
// clearing, so callers must not use it afterwards.
void ReturnToPool(Event* event)
{
    // An event that is not pooled (a type record, one its sender keeps) stays with its owner.
    if (g_eventSystem)
        g_eventSystem->ReleaseEvent(event);
    else
        event->inUse = false;
}

// The listener is converted to SafeClass first, so both sides are pointers to the same base. A
// null target matches events that have no target or whose target is gone.
bool Targets(const Event* event, const Listener* target)
{
    return event->target.Get() == static_cast<const SafeClass*>(target);
}
} // namespace

// Returns null without an event system or for an unknown type name, so callers test the result
// before use.
Event* Game::NewEvent(const char* typeName)
{
    if (!g_eventSystem)
        return nullptr;
    const Event* type = g_eventSystem->FindEvent(typeName);
    return type ? g_eventSystem->CreateEvent(type) : nullptr;
}

void Game::PostDelete(Entity* entity, float delay)
{
    if (Event* event = NewEvent("delete"))
        PostEvent(event, entity, delay);
}

// Queues the event for a later dispatch; even with a delay of 0 it is not delivered inside this
// call.
void Game::PostEvent(Event* event, Listener* target, float delay)
{
    if (!event)
        return;
    event->delay = delay;
    event->target = target;
    // Held events are skipped by a walk already running. The next ProcessEvents clears the flag,
    // so an event posted by a handler waits at least until that pass.
    event->held = true;
    // The plain address is kept as the index key because target reads as null once the listener is
    // gone, and UnfileEvent must still find the entry.
    event->filedUnder = static_cast<const SafeClass*>(target);
    events.push_back(event);
    eventsByTarget[event->filedUnder].push_back(event);
}

void Game::UnfileEvent(const Event* event)
{
    const auto it = eventsByTarget.find(event->filedUnder);
    if (it == eventsByTarget.end())
        return;
    std::vector<Event*>& filed = it->second;
    if (const auto at = std::find(filed.begin(), filed.end(), event); at != filed.end())
        filed.erase(at);
    // Dropping empty entries keeps addresses of listeners long gone from piling up in the map.
    if (filed.empty())
        eventsByTarget.erase(it);
}

namespace
{
// The queued events that may be the target's, in posting order. A target that is gone reads as none,
// like every event whose target went: those only the whole queue holds.
template <typename Visit> void ForEventsOf(const std::list<Event*>& events,
                                           const std::unordered_map<const SafeClass*, std::vector<Event*>>& index,
                                           const Listener* target, Visit visit)
{
    // Events whose target is gone are still filed under the old address, not under null, so the
    // index cannot answer this case.
    if (!target)
    {
        for (Event* event : events)
            if (Targets(event, target) && visit(event))
                return;
        return;
    }
    // Targets is tested again below because a new listener may occupy the address of one that is
    // gone, and the older events are still filed there.
    const auto it = index.find(static_cast<const SafeClass*>(target));
    if (it == index.end())
        return;
    // The visit may not post or drop events; those are only flagged.
    for (Event* event : it->second)
        if (Targets(event, target) && visit(event))
            return;
}
} // namespace

// Returns true if at least one event was newly flagged. Flagged events stay queued until the next
// ProcessEvents sweeps them out.
bool Game::CancelPendingEvents(const Event* type, const Listener* target)
{
    bool any = false;
    ForEventsOf(events, eventsByTarget, target, [&](Event* event) {
        if (!event->cancelled && Event::IsType(type, event))
        {
            event->cancelled = true;
            any = true;
        }
        return false;
    });
    return any;
}

// Returns the earliest posted match that is not cancelled, or null. The event remains in the queue
// and owned by it.
Event* Game::FindPendingEvent(const Event* type, const Listener* target) const
{
    Event* found = nullptr;
    ForEventsOf(events, eventsByTarget, target, [&](Event* event) {
        if (event->cancelled || !Event::IsType(type, event))
            return false;
        found = event;
        return true;
    });
    if (found)
    {
        // Rewinds the parameters so the caller reads them from the start, even if they were
        // written or read before.
        found->parameters.position = 0;
        found->parameters.bitPosition = 0;
    }
    return found;
}

void Game::CancelEventsFor(const Listener* target)
{
    ForEventsOf(events, eventsByTarget, target, [](Event* event) {
        event->cancelled = true;
        return false;
    });
}

void Game::ProcessEvents(float dt)
{
    for (auto it = events.begin(); it != events.end();)
    {
        if ((*it)->cancelled)
        {
            // Unfiled before release, since the lookup needs the event's filedUnder.
            UnfileEvent(*it);
            ReturnToPool(*it);
            it = events.erase(it);
        }
        else
            ++it;
    }
    for (Event* event : events)
        event->held = false;
    // Handlers may post (appended at the end, held) while the walk runs; the next node is taken first.
    for (auto it = events.begin(); it != events.end();)
    {
        auto next = std::next(it);
        Event* event = *it;
        if (!event->held)
        {
            event->delay -= dt;
            // The flag is tested again because a handler earlier in this walk may have cancelled
            // the event; it then waits for the next sweep.
            if (event->delay <= 0.0f && !event->cancelled)
            {
                // Taken out of both structures before delivery, so a handler looking for or
                // cancelling pending events does not meet the one being delivered.
                events.erase(it);
                UnfileEvent(event);
                // If the target is gone the cast gives null, and the event is released
                // undelivered.
                if (Listener* target = dynamic_cast<Listener*>(event->target.Get()))
                    target->DeliverEvent(event);
                ReturnToPool(event);
            }
        }
        it = next;
    }
}

// Releases all queued events without delivering them.
void Game::ClearEvents()
{
    for (Event* event : events)
        ReturnToPool(event);
    events.clear();
    eventsByTarget.clear();
}

// Uses up the event even when there is no centre or nobody is in range. Receivers are collected
// before the first delivery, so a handler that moves entities does not change who is told.
void Game::SendEventToEntitiesInRange(Event* event, Entity* centre, float radius, int filter)
{
    if (!event)
        return;
    if (centre)
    {
        std::vector<Entity*> found;
        GetEntitiesAroundEntity(centre, found, radius, filter, false);
        for (Entity* entity : found)
            entity->DeliverEvent(event);
    }
    ReturnToPool(event);
}

void Game::SendNoiseEvent(Entity* source, Entity* noisyActor, float radius)
{
    Event* event = NewEvent("HeardSound");
    if (!event)
        return;
    event->WriteObjectRef(noisyActor);
    // Weather scales the reach: a radius of 10 with a factor of 0.5 carries 5. Without weather or
    // a source the radius is unchanged.
    const float factor = weather && source ? weather->GetSoundCarryMult(source->position) : 1.0f;
    SendEventToEntitiesInRange(event, source, radius * factor,
                               RangeFilter::All | RangeFilter::ExcludeSelf | RangeFilter::AliveOnly);
}

void Game::NotifyQuestsOfAttack(Actor* actor, Entity* attacker)
{
    for (Quest* quest : worldQuests)
        if (quest)
            quest->OnMeetingMemberAttacked(actor, attacker);
}

void Game::NotifyQuestsActorMet(Entity* actor, Entity* other)
{
    // The size is read afresh at each step, so quests appended by OnActorMet are visited too.
    for (std::size_t i = 0; i < worldQuests.size(); ++i)
        if (Quest* quest = worldQuests[i])
            quest->OnActorMet(actor, other);
}

// One event object is delivered to each listener in turn and released once at the end; null
// entries are skipped.
void Game::SendEventToList(Event* event, const std::vector<Listener*>& listeners)
{
    if (!event)
        return;
    for (Listener* listener : listeners)
        if (listener)
            listener->DeliverEvent(event);
    ReturnToPool(event);
}
