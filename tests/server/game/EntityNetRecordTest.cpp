// The common entity record the host sends, and which entities a client is sent.
#include "server/ServerTestSupport.h"

#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"
#include "core/WorldLayout.h"
#include "net/EntityRecord.h"
#include "server/ServerClient.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

using servertest::ScopedServer;

namespace
{
// The record of one entity written in delta mode against baseline (the message stays the caller's).
DeltaRecord* WriteRecord(MessageBuffer& message, const Entity& entity, const Player* receiver,
                         const DeltaRecord* baseline)
{
    // Bit packing and the baseline must be set before the fields are written, since each field is
    // compared as it goes in. A null baseline stands for a first send. The caller must release the
    // returned record with DeltaRecord::Delete.
    message.bitPacked = true;
    message.BeginDeltaWrite(baseline);
    Entity::WriteNetRecord(&entity, message, false, receiver);
    return message.EndDeltaWrite();
}

// Position and destination differ by one unit on each axis, so a test can tell which of the two
// ended up in a field.
void Place(Entity& e)
{
    e.position = WorldPos2(2, 30.0f, 40.0f);
    e.gridPosition = WorldPos2(2, 31.0f, 41.0f);
    e.facing = 45.0f;
    e.maxHealth = 20;
    e.health = 12;
}

// A wall lamp and the like: cannot turn, so its facing is kept with the field.
struct FixedEntity : Entity
{
    bool CanTurn() const override { return false; }
};

struct AlwaysRelevantEntity : Entity
{
    bool IsAlwaysRelevant() const override { return true; }
};
} // namespace

TEST(EntityNetRecordTest, ARecordAgainstAnEqualOneSendsOnlyTheMask)
{
    ScopedServer server;
    Entity entity;
    Place(entity);
    MessageBuffer first;
    DeltaRecord* baseline = WriteRecord(first, entity, nullptr, nullptr);
    ASSERT_NE(baseline, nullptr);
    EXPECT_GT(baseline->CountChanged(), 0);

    MessageBuffer second;
    DeltaRecord* again = WriteRecord(second, entity, nullptr, baseline);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->CountChanged(), 0);
    EXPECT_LE(second.bitCount, 8); // the mask alone

    // The third record is compared with the same baseline, not with the second record, so the
    // health going from 12 to 11 is the only difference. The baseline must therefore live until
    // this write is done.
    entity.health = 11;
    MessageBuffer third;
    DeltaRecord* changed = WriteRecord(third, entity, nullptr, baseline);
    EXPECT_EQ(changed->CountChanged(), 1);
    for (DeltaRecord* r : {baseline, again, changed})
        DeltaRecord::Delete(r);
}

TEST(EntityNetRecordTest, TheReceivingPlayersOwnRecordBlanksPositionAndFacing)
{
    ScopedServer server;
    Player player;
    Place(player);
    Player other;
    EntityRecordFields own;
    // With the player as its own receiver, the cells become -1 and the coordinates and facing 0,
    // while other fields such as health keep their real values.
    player.FillNetRecord(own, false, &player);
    EXPECT_EQ(own.positionCell, -1);
    EXPECT_EQ(own.destinationCell, -1);
    for (float v : {own.positionX, own.positionY, own.destinationX, own.destinationY, own.facing})
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(own.health, 12);

    EntityRecordFields seen;
    // The same player seen by somebody else carries everything. The destination comes from
    // gridPosition, hence 41 and not 40 for y.
    player.FillNetRecord(seen, false, &other);
    EXPECT_EQ(seen.positionCell, 2);
    EXPECT_FLOAT_EQ(seen.positionX, 30.0f);
    EXPECT_FLOAT_EQ(seen.destinationY, 41.0f);
    EXPECT_FLOAT_EQ(seen.facing, 45.0f);
    EXPECT_TRUE(seen.statusEffects.empty()); // a plain entity replicates no effects
}

TEST(EntityNetRecordTest, FieldFormsFollowTheRecordLayout)
{
    ScopedServer server;
    // Field positions in the record: 4-9 the two positions, 10 parent, 11 attach point, 12-15 the
    // light colour and falloff, 16 the light type, 26 facing, 27 scale.
    struct Case
    {
        int lightType;
        bool fixed;
    };
    // The two cases change light type and turning together, so that each form that depends on the
    // entity is checked both ways.
    for (const Case c : {Case{4, true}, Case{2, false}})
    {
        FixedEntity fixed;
        Entity plain;
        Entity& e = c.fixed ? static_cast<Entity&>(fixed) : plain;
        Place(e);
        e.lightType = c.lightType;
        e.parentEntity = 3999;
        MessageBuffer message;
        DeltaRecord* r = WriteRecord(message, e, nullptr, nullptr);
        ASSERT_NE(r, nullptr);
        // An ASSERT, because the checks below index fields up to 27 and would read past the end of
        // a shorter record.
        ASSERT_GT(r->EntryCount(), 28);
        const bool star = c.lightType == kLightTypeStar;
        EXPECT_TRUE(r->fields[5].reliable && r->fields[6].reliable && r->fields[8].reliable);
        // Thirteen unsigned bits hold 0 to 8191, so the parent id 3999 fits.
        EXPECT_EQ(r->fields[10].bits, 13);
        EXPECT_FALSE(r->fields[10].isSigned);
        EXPECT_FALSE(r->fields[11].isSigned);
        for (int i = 12; i <= 15; ++i)
            EXPECT_EQ(r->fields[std::size_t(i)].reliable, star) << i;
        EXPECT_EQ(r->fields[16].isSigned, star);
        // The facing is reliable only for the entity that cannot turn; the scale is reliable in
        // both cases.
        EXPECT_EQ(r->fields[26].reliable, c.fixed);
        EXPECT_TRUE(r->fields[27].reliable);
        DeltaRecord::Delete(r);
    }
}

TEST(EntityNetRecordTest, BaselineModeWritesAnIdleAnimation)
{
    ScopedServer server;
    Entity entity;
    EntityRecordFields live, baseline;
    entity.FillNetRecord(live, false, nullptr);
    // The second argument selects baseline mode. The same idle entity gives animation -1 in a live
    // record but 0 with mode 1 in a baseline.
    entity.FillNetRecord(baseline, true, nullptr);
    EXPECT_EQ(live.animation, -1);
    EXPECT_EQ(baseline.animation, 0);
    EXPECT_EQ(baseline.animationMode, 1);
}

TEST(EntityNetRecordTest, RelevanceFollowsTheAlwaysRelevantFlagsAndTheParent)
{
    ScopedServer server;
    g_gameData->EntitySendDistX = 80.0f;
    g_gameData->EntitySendDistY = 80.0f;
    ServerClient client;
    auto* player = new Player;
    player->position = WorldPos2(1, 10.0f, 10.0f);
    server.game->AddEntity(player, 0, true);

    auto* far = new Entity; // outside the view box
    // The entity is 890 units from the player on x, far beyond the send distance of 80, so
    // distance alone would leave it out.
    far->position = WorldPos2(1, 900.0f, 10.0f);
    server.game->AddEntity(far, 0, true);
    EXPECT_FALSE(server.host.IsRelevant(far, client, player));
    far->stateFlag = true; // always relevant, and no star lanes
    EXPECT_TRUE(server.host.IsRelevant(far, client, player));

    auto* child = new Entity;
    child->position = WorldPos2(1, 900.0f, 10.0f);
    server.game->AddEntity(child, 0, true);
    child->AttachTo(far, "");
    EXPECT_TRUE(server.host.IsRelevant(child, client, player)); // wherever the parent is
    // The child's own place and flags stay as they were; it drops out because its parent does.
    far->stateFlag = false;
    EXPECT_FALSE(server.host.IsRelevant(child, client, player));

    auto* sameLevel = new AlwaysRelevantEntity;
    sameLevel->position = WorldPos2(1, 900.0f, 900.0f);
    server.game->AddEntity(sameLevel, 0, true);
    EXPECT_TRUE(server.host.IsRelevant(sameLevel, client, player));
    // The override holds only within the player's level: the same coordinates in level 2 are not
    // sent to a player in level 1.
    sameLevel->position = WorldPos2(2, 900.0f, 900.0f);
    EXPECT_FALSE(server.host.IsRelevant(sameLevel, client, player));

    auto* near = new Entity;
    // Ten units from the player on both axes, well within 80, so the flag set next is the only
    // reason for a refusal.
    near->position = WorldPos2(1, 20.0f, 20.0f);
    server.game->AddEntity(near, 0, true);
    EXPECT_TRUE(server.host.IsRelevant(near, client, player));
    near->neverSendAcrossNetwork = true; // only a later rule may send it
    EXPECT_FALSE(server.host.IsRelevant(near, client, player));
    near->neverSendAcrossNetwork = false;
    EXPECT_FALSE(near->IsDetailObject()); // no model loaded
    near->detailObject = true;
    EXPECT_TRUE(near->IsDetailObject());
}
