/*
 * Checks how an entity takes its values from a database entry and how it then reacts to damage,
 * healing, use, covenant relations and its parent's removal. Tests of plain state use entities on
 * the stack, while those that join the game come from new and are deleted by it. Results are read
 * from the entity's fields, from the effects a ShieldedEntity records, or from the lines queued
 * for a client, which needs a player added through AddConnectedPlayer.
 */
#include "server/ServerTestSupport.h"

#include "content/Database.h"
#include "core/EnumNames.h"
#include "core/Strings.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Hazard.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using servertest::ScopedServer;

namespace
{
// An entity whose shields are its own (a plain entity asks its covenant) and that records the
// status effects it is given.
class ShieldedEntity : public Entity
{
public:
    // Stats other than shields read as 0 here, and SetStat drops them silently, so damage code
    // that asks for another stat gets a neutral answer.
    int GetStat(int stat) const override { return stat == CharacterStat::Shields ? shields : 0; }
    void SetStat(int stat, int value) override
    {
        if (stat == CharacterStat::Shields)
            shields = value;
    }
    void AddStatusEffect(DatabaseEntry* effect, Entity* source, int level, int flags) override
    {
        (void)source;
        (void)level;
        (void)flags;
        // Keeps only the pointer to the effect, enough to compare with the entry that the giver
        // holds; nothing is applied to this entity.
        effects.push_back(effect);
    }

    int shields = 0;
    std::vector<DatabaseEntry*> effects;
};

// A player with a connection whose queued lines the test reads.
Player* AddConnectedPlayer(ScopedServer& server, const WorldPos2& at)
{
    // The player joins the game first because the client is tied to it by entity id. Clients are
    // appended, so the first player added in a test is served by clients[0] and the second by
    // clients[1].
    auto* player = new Player;
    player->position = at;
    server.game->AddEntity(player, 0, false);
    server.host.clients.emplace_back();
    server.host.clients.back().playerId = player->entityId;
    return player;
}
} // namespace

TEST(EntityTest, TheDatabaseReadFillsEveryKeyAndAnEntryWithoutThemKeepsTheDefaults)
{
    ScopedServer server;
    Entity bare;
    // Reading an entry also resets what it does not mention: solid turns false here, while scale,
    // mask and mayMove come out at their usual values.
    bare.SetEntryByName("ObjectBare");
    EXPECT_FALSE(bare.solid); // no "Solid": not solid, though entities start solid
    EXPECT_FLOAT_EQ(bare.scale, 1.0f);
    EXPECT_EQ(bare.collisionMask, CollisionMask::Normal);
    EXPECT_TRUE(bare.mayMove);
    EXPECT_EQ(bare.useStatusEffect, nullptr);
    EXPECT_EQ(bare.flags, 0u);
    EXPECT_TRUE(bare.CanPurge());

    Entity shrine;
    shrine.SetEntryByName("ObjectShrine");
    EXPECT_FLOAT_EQ(shrine.facing, -135.0f); // South
    EXPECT_FLOAT_EQ(shrine.scale, 1.5f);
    EXPECT_FLOAT_EQ(shrine.radius, 2.0f);
    EXPECT_TRUE(shrine.solid);
    EXPECT_EQ(shrine.solidType, int(SolidType::Liquid));
    EXPECT_EQ(shrine.collisionMask, CollisionMask::Spider);
    EXPECT_FLOAT_EQ(shrine.lightFalloff, 6.0f);
    EXPECT_FLOAT_EQ(shrine.lightOffset[2], 2.0f);
    EXPECT_EQ(shrine.useStatusEffect, g_database->FindEntry("EffectRegen"));
    EXPECT_EQ(shrine.useSoundName, "Sounds/debugBeep.ogg");
    EXPECT_TRUE(shrine.blocksSight);
    // Compared for equality, so a flag set by mistake fails the test as well as a missing one.
    EXPECT_EQ(shrine.flags, EntityBase::kFlagHidden | EntityBase::kFlagTakeNoDamage);
    EXPECT_FALSE(shrine.mayMove);
    EXPECT_TRUE(shrine.dontSave);
    EXPECT_FALSE(shrine.CanPurge());
    EXPECT_TRUE(shrine.neverSendAcrossNetwork);
    EXPECT_TRUE(shrine.hazards.empty()); // no such hazard entry: none is made
    EXPECT_FALSE(shrine.ShouldSave());
}

TEST(EntityTest, AnUnknownCollisionMaskIsLoggedAndKeepsTheOldMask)
{
    int mask = CollisionMask::Ghost;
    // The capture has to start before the call that logs, and reading the captured text ends it.
    testing::internal::CaptureStderr();
    Entity::ReadCollisionMask("Bogus", mask);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unknown collision mask Bogus"), std::string::npos);
    EXPECT_EQ(mask, CollisionMask::Ghost);
    Entity::ReadCollisionMask("", mask);
    EXPECT_EQ(mask, CollisionMask::Ghost);
    // The lower-case name still finds the mask, so the lookup ignores case.
    Entity::ReadCollisionMask("teleport", mask);
    EXPECT_EQ(mask, CollisionMask::Teleport);
}

TEST(EntityTest, DamageGoesThroughShieldsAndTheFlagsDecideWhatDeathLeaves)
{
    ScopedServer server;
    struct Case
    {
        const char* name;
        int amount;
        int shields;
        uint32_t flags;
        int health; // of 100
        int dealt;
        int healthAfter;
        int shieldsAfter;
        int outcome;
    };
    // Shields are used up first: 10 against 4 leaves 6 for health, so 100 becomes 94, and 3
    // against 4 leaves one shield and deals 0. The outcome is 3 when damage reaches health, 1 when
    // shields stop all of it and 0 when nothing is done.
    const Case cases[] = {
        {"shields take part", 10, 4, 0, 100, 6, 94, 0, 3},
        {"shields take all", 3, 4, 0, 100, 0, 100, 1, 1},
        {"lethal", 150, 0, 0, 100, 150, 0, 0, 3},
        {"cant be fully killed", 150, 0, EntityBase::kFlagCantBeFullyKilled, 100, 150, 1, 0, 3},
        {"keeps full health", 150, 0, Entity::kFlagKeepFullHealth, 40, 150, 100, 0, 3},
        {"takes no damage", 10, 4, EntityBase::kFlagTakeNoDamage, 100, 0, 100, 4, 0},
        {"below one", 0, 4, 0, 100, 0, 100, 4, 0},
        {"already dead", 10, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        ShieldedEntity entity;
        entity.maxHealth = 100;
        entity.health = c.health;
        entity.shields = c.shields;
        entity.flags = c.flags;
        // The return value is what got past the shields, not what health could lose: 150 against
        // 100 health returns 150. The flags change only the health left behind, 1 or the full 100.
        EXPECT_EQ(entity.TakeDamage(c.amount, nullptr, 0, 0, 0, 0, 0, 0, false, false), c.dealt) << c.name;
        EXPECT_EQ(entity.health, c.healthAfter) << c.name;
        EXPECT_EQ(entity.shields, c.shieldsAfter) << c.name;
        EXPECT_EQ(entity.lastHitLayer, c.outcome) << c.name;
    }
    ShieldedEntity ignoring;
    ignoring.maxHealth = 100;
    ignoring.health = 100;
    ignoring.shields = 4;
    // The last argument makes the damage pass the shields by: all 10 are dealt and the 4 shields
    // remain.
    EXPECT_EQ(ignoring.TakeDamage(10, nullptr, 0, 0, 0, 0, 0, 0, false, true), 10);
    EXPECT_EQ(ignoring.shields, 4);
}

TEST(EntityTest, ADeathThatDisappearsSchedulesTheDeleteAndStopsBeingSolid)
{
    ScopedServer server;
    auto* entity = new Entity;
    entity->maxHealth = 10;
    entity->health = 10;
    entity->disappearOnDeath = true;
    server.game->AddEntity(entity, 0, false);
    entity->TakeDamage(20, nullptr, 0, 0, 0, 0, 0, 0, false, false);
    EXPECT_TRUE(entity->IsDead());
    EXPECT_FALSE(entity->solid);
    EXPECT_TRUE(entity->IsDeletePending()); // fading out
    // The id is copied while the entity exists, since the pointer may not be followed after the
    // delete.
    const int id = entity->entityId;
    // The body stays for about 100 ticks, 5 s at 0.05 s each. Checking after 99 and again after
    // 101 brackets the delete without fixing the exact tick.
    server.Ticks(99);
    EXPECT_EQ(server.game->GetEntity(id), entity);
    server.Ticks(2);
    EXPECT_EQ(server.game->GetEntity(id), nullptr);
}

TEST(EntityTest, AHealShowsTheRequestedAmountToPlayersOnScreenAndReturnsWhatItHealed)
{
    ScopedServer server;
    Player* nearby = AddConnectedPlayer(server, WorldPos2(0, 10.0f, 10.0f));
    Player* distant = AddConnectedPlayer(server, WorldPos2(0, 200.0f, 10.0f));
    (void)nearby;
    (void)distant;
    auto* entity = new Entity;
    entity->position = WorldPos2(0, 20.0f, 10.0f);
    entity->maxHealth = 100;
    entity->health = 90;
    const int id = server.game->AddEntity(entity, 0, false);

    // Only 10 of the 50 fit below the maximum of 100, and that is what is returned, while the
    // queued line shows the full 50. The players stand 10 and 180 units away, so only the first
    // gets it.
    EXPECT_EQ(entity->Heal(50, nullptr, true), 10);
    EXPECT_EQ(entity->health, 100);
    EXPECT_EQ(server.host.clients[0].QueuedLines(), std::vector<std::string>{FormatString("dmg %d +50", id)});
    EXPECT_TRUE(server.host.clients[1].QueuedLines().empty()); // beyond "OnScreenDistance"

    entity->health = 0;
    EXPECT_EQ(entity->Heal(50, nullptr, true), 0); // the dead are not healed
    EXPECT_EQ(entity->health, 0);
}

TEST(EntityTest, UseGivesTheEffectAndDoesNothingOnceTheDeleteIsPending)
{
    ScopedServer server;
    auto* shrine = new Entity;
    shrine->SetEntryByName("ObjectShrine");
    shrine->disappearAfterUse = true;
    server.game->AddEntity(shrine, 0, false);
    ShieldedEntity user;

    // The first use gives the effect and schedules the delete. No tick runs before the second use,
    // so the shrine still exists and only the pending delete can turn that use down.
    shrine->Use(&user);
    ASSERT_EQ(user.effects.size(), 1u);
    EXPECT_EQ(user.effects[0], shrine->useStatusEffect);
    EXPECT_TRUE(shrine->IsDeletePending());
    shrine->Use(&user);
    EXPECT_EQ(user.effects.size(), 1u);
}

TEST(EntityTest, TryUseRefusesAnEnemyCovenantsObjectWithAMessage)
{
    ScopedServer server;
    auto* ours = new Covenant;
    auto* theirs = new Covenant;
    server.game->AddCovenant(ours);
    server.game->AddCovenant(theirs);
    // Set on the player's covenant alone, and after both covenants are in the game, because the
    // relation is stored by index.
    ours->SetRelationState(theirs->index, 3); // War

    Player* player = AddConnectedPlayer(server, WorldPos2(0, 0.0f, 0.0f));
    player->covenantIndex = ours->index;
    Entity object;
    object.SetEntryByName("ObjectShrine");
    object.covenantIndex = theirs->index;
    object.TryUse(player);
    EXPECT_EQ(server.host.clients[0].QueuedLines(),
              std::vector<std::string>{"msg 5 \"$$CantUseEnemyCovenantObject$$\" 1 0 -1 -1"});

    ours->SetRelationState(theirs->index, 2); // Peace
    // A recording entity takes the player's place, so that a successful use can be seen. Its
    // covenant is the same, so only the relation changed from 3 to 2 lets it through.
    ShieldedEntity friendly;
    friendly.covenantIndex = ours->index;
    object.TryUse(&friendly);
    EXPECT_EQ(friendly.effects.size(), 1u);
}

TEST(EntityTest, HealthPerLevelFollowsTheLevelsMonsterLevel)
{
    ScopedServer server;
    Entity shrine;
    shrine.SetEntryByName("ObjectShrine");
    // A value far above the result shows that the setup replaces the current health too, rather
    // than only capping or raising the maximum.
    shrine.health = 500;
    shrine.SetupForLevel(0);
    EXPECT_EQ(shrine.maxHealth, 10);
    EXPECT_EQ(shrine.health, 10);

    Entity bare;
    bare.SetEntryByName("ObjectBare");
    bare.SetupForLevel(0);
    EXPECT_EQ(bare.maxHealth, 0);
}

TEST(EntityTest, APlainEntityAnswersTheBaseValues)
{
    ScopedServer server;
    Entity entity;
    Entity other;
    EXPECT_TRUE(entity.IsInanimate());
    EXPECT_TRUE(entity.IsEnemyOf(&other));
    EXPECT_TRUE(entity.IsHostileTo(&other));
    EXPECT_FALSE(entity.IsAllyOf(&other));
    EXPECT_EQ(entity.GetReplicatedKind(), ReplicatedKind::OtherEntity);
    EXPECT_EQ(entity.GetEquipLocationFor(nullptr), Entity::kNoEquipLocation);
    EXPECT_EQ(entity.GetStat(CharacterStat::Shields), 0); // no covenant
    EXPECT_TRUE(entity.IsDamageable());
    entity.flags = EntityBase::kFlagTakeNoDamage;
    // Gives the entity some health, so that the refusal comes from the flag and not from having
    // none.
    entity.maxHealth = 1;
    EXPECT_FALSE(entity.IsDamageable());
    EXPECT_EQ(entity.GetGame(), server.game.get());
    // Both start at the opposite of the expected answer, so the test fails if the call leaves
    // either one unwritten.
    float keep = 0.0f;
    float overTime = 1.0f;
    entity.GetDamageMultipliers(keep, overTime);
    EXPECT_FLOAT_EQ(keep, 1.0f);
    EXPECT_FLOAT_EQ(overTime, 0.0f);
    Player player;
    EXPECT_EQ(player.GetReplicatedKind(), ReplicatedKind::PlayerEntity);
}

TEST(EntityTest, ChildrenFollowTheirParentsIdAndGoWithIt)
{
    ScopedServer server;
    auto* parent = new Entity;
    auto* child = new Entity;
    server.game->AddEntity(child, 0, false);
    parent->AddChild(child);
    // A wrong id on purpose: adding the parent must overwrite it with the id the parent gets
    // there. The child joined first, when the parent had no slot in the game yet.
    child->parentEntity = 77;
    const int parentId = server.game->AddEntity(parent, 0, false);
    EXPECT_EQ(child->parentEntity, parentId);
    const int childId = child->entityId;
    // Deletes the child along with the parent and without waiting for a tick. Neither pointer may
    // be used afterwards, so the checks go by the saved id and the count.
    server.game->DeleteEntity(parent, true);
    EXPECT_EQ(server.game->GetEntity(childId), nullptr);
    EXPECT_EQ(server.game->CountEntities(), 0);
}
