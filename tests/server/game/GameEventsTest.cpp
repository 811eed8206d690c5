/*
 * Drives the Game's event queue through posting, delivery, cancelling and removal, with a probe
 * entity that counts what reaches it. PostEvent queues an event for a target with a delay, and
 * each tick's pass takes 0.05 off and delivers what is due, so the tests post, advance with
 * server.Ticks and compare the count. The Send methods skip the queue and deliver inside the call.
 * Several tests also check that the queue, its index by target or the pool ends up as it began,
 * since a leftover would not show in the counts.
 */
#include "server/ServerTestSupport.h"

#include "core/Event.h"

#include <gtest/gtest.h>

#include <vector>

using servertest::ScopedServer;

namespace
{
// Counts the "trigger" events it receives; may post one more to itself from the handler.
class CountingEntity : public Entity
{
public:
    explicit CountingEntity(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~CountingEntity() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }

    void OnTrigger(Entity* activator, const std::string& triggerName) override
    {
        (void)activator;
        EXPECT_EQ(triggerName, "TriggeredByEvent");
        ++received;
        if (repostOnce)
        {
            // Cleared before posting, so the second delivery does not post a third and the queue
            // can run dry.
            repostOnce = false;
            g_game->PostEvent(Game::NewEvent("trigger"), this, 0.0f);
        }
    }

    int received = 0;
    bool repostOnce = false;

private:
    bool* m_destroyed;
};

CountingEntity* AddCounting(Game& game)
{
    auto* entity = new CountingEntity;
    game.AddEntity(entity, 0, false);
    return entity;
}
} // namespace

TEST(GameEventsTest, ADelayOfThreeTicksLessALittleArrivesOnTheThirdPass)
{
    ScopedServer server;
    CountingEntity* entity = AddCounting(*server.game);
    server.game->PostEvent(Game::NewEvent("trigger"), entity, 0.12f);
    // The pass of the posting tick already ran: the event waits for the next ones.
    server.Ticks(2); // 0.07 left, then 0.02
    EXPECT_EQ(entity->received, 0);
    // The third pass takes 0.02 down to -0.03, so the event is due.
    server.Ticks(1);
    EXPECT_EQ(entity->received, 1);
    server.Ticks(3);
    EXPECT_EQ(entity->received, 1);
    EXPECT_TRUE(server.game->events.empty());
}

TEST(GameEventsTest, AnEventPostedByAHandlerWaitsForTheNextPass)
{
    ScopedServer server;
    CountingEntity* entity = AddCounting(*server.game);
    entity->repostOnce = true;
    server.game->PostEvent(Game::NewEvent("trigger"), entity, 0.0f);
    server.Ticks(1);
    EXPECT_EQ(entity->received, 1);
    // The one event left is the repost: even with a delay of 0 it is not handed out in the pass
    // that created it.
    EXPECT_EQ(server.game->events.size(), 1u);
    server.Ticks(1);
    EXPECT_EQ(entity->received, 2);
}

TEST(GameEventsTest, ACancelledEventIsNeverDeliveredAndOnlyTheNewOneIsFound)
{
    ScopedServer server;
    CountingEntity* entity = AddCounting(*server.game);
    const Event* type = server.events.FindEvent("trigger");
    Event* first = Game::NewEvent("trigger");
    server.game->PostEvent(first, entity, 0.0f);
    EXPECT_TRUE(server.game->CancelPendingEvents(type, entity));
    EXPECT_FALSE(server.game->CancelPendingEvents(type, entity)); // nothing left to cancel
    Event* second = Game::NewEvent("trigger");
    server.game->PostEvent(second, entity, 0.0f);
    // Lookup goes by type and listener, and a cancelled event no longer matches, so the second is
    // returned.
    EXPECT_EQ(server.game->FindPendingEvent(type, entity), second);

    server.Ticks(1);
    EXPECT_EQ(entity->received, 1);
    EXPECT_EQ(server.game->FindPendingEvent(type, entity), nullptr);
    EXPECT_TRUE(server.game->events.empty());
}

TEST(GameEventsTest, EachListenerFindsAndCancelsOnlyItsOwnEventsInPostingOrder)
{
    ScopedServer server;
    CountingEntity* a = AddCounting(*server.game);
    CountingEntity* b = AddCounting(*server.game);
    const Event* type = server.events.FindEvent("trigger");
    Event* firstOfA = Game::NewEvent("trigger");
    Event* firstOfB = Game::NewEvent("trigger");
    Event* secondOfA = Game::NewEvent("trigger");
    server.game->PostEvent(firstOfA, a, 0.2f);
    server.game->PostEvent(firstOfB, b, 0.2f);
    server.game->PostEvent(secondOfA, a, 0.0f);
    // The earlier posting wins although secondOfA, with no delay, is due sooner.
    EXPECT_EQ(server.game->FindPendingEvent(type, a), firstOfA);
    EXPECT_EQ(server.game->FindPendingEvent(type, b), firstOfB);
    EXPECT_EQ(server.game->FindPendingEvent(type, nullptr), nullptr);

    server.Ticks(1); // a's second is delivered; its first still waits
    EXPECT_EQ(a->received, 1);
    EXPECT_EQ(server.game->FindPendingEvent(type, a), firstOfA);
    server.game->CancelEventsFor(a);
    EXPECT_EQ(server.game->FindPendingEvent(type, a), nullptr);
    EXPECT_EQ(server.game->FindPendingEvent(type, b), firstOfB);
    // Six passes in all cover 0.3 s, more than the 0.2 delay, so a's cancelled event would have
    // shown up by now.
    server.Ticks(5);
    EXPECT_EQ(a->received, 1);
    EXPECT_EQ(b->received, 1);
    EXPECT_TRUE(server.game->events.empty());
    EXPECT_TRUE(server.game->eventsByTarget.empty());
}

TEST(GameEventsTest, ARemovedEntityGetsNoneOfItsQueuedEvents)
{
    ScopedServer server;
    CountingEntity* entity = AddCounting(*server.game);
    server.game->PostEvent(Game::NewEvent("trigger"), entity, 0.0f);
    server.game->PostEvent(Game::NewEvent("trigger"), entity, 0.1f);
    server.game->PostDelete(entity, 0.0f);
    // Removal drops the posted delete along with both triggers. Had it stayed queued, it would
    // destroy the entity during the ticks and the delete at the end would be a second one.
    server.game->RemoveEntity(entity);
    server.Ticks(4);
    EXPECT_EQ(entity->received, 0);
    EXPECT_TRUE(server.game->events.empty());
    delete entity;
}

TEST(GameEventsTest, DeleteTakesTheEntityOutOnTheNextPassAndEventsToTheDeadAreDropped)
{
    ScopedServer server;
    bool destroyed = false;
    auto* entity = new CountingEntity(&destroyed);
    // The id is kept because the entity cannot be asked for it once the tick has destroyed it.
    const int id = server.game->AddEntity(entity, 0, false);
    server.game->DeleteEntity(entity, false);
    server.game->PostEvent(Game::NewEvent("trigger"), entity, 0.05f);
    EXPECT_FALSE(destroyed);
    server.Ticks(1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(server.game->GetEntity(id), nullptr);
    server.Ticks(2); // the trigger's target is gone: consumed silently
    EXPECT_TRUE(server.game->events.empty());
}

TEST(GameEventsTest, SendsDeliverAtOnceToEveryReceiverAndReturnTheEventToThePool)
{
    ScopedServer server;
    server.game->CreateLevelStates(1);
    CountingEntity* near = AddCounting(*server.game);
    CountingEntity* far = AddCounting(*server.game);
    CountingEntity* self = AddCounting(*server.game);
    near->SetPosition(WorldPos2(0, 5.0f, 5.0f));
    far->SetPosition(WorldPos2(0, 50.0f, 5.0f));
    self->position = WorldPos2(0, 4.0f, 5.0f);
    const int pooled = server.events.PoolSize();

    // self at x 4 is 1 from near and 46 from far, so a range of 10 takes in near only. self lies
    // in range too and is left out by ExcludeSelf.
    server.game->SendEventToEntitiesInRange(Game::NewEvent("trigger"), self, 10.0f,
                                            RangeFilter::All | RangeFilter::ExcludeSelf);
    EXPECT_EQ(near->received, 1);
    EXPECT_EQ(far->received, 0);
    EXPECT_EQ(self->received, 0);

    // The null in the middle is passed over and does not stop the delivery to self behind it.
    server.game->SendEventToList(Game::NewEvent("trigger"), {far, nullptr, self});
    EXPECT_EQ(far->received, 1);
    EXPECT_EQ(self->received, 1);
    // Two events were taken out and both are back, so neither kind of send leaks one.
    EXPECT_EQ(server.events.PoolSize(), pooled);
}
