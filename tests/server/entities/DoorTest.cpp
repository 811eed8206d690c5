#include "server/entities/ItemTestSupport.h"

#include "core/FixtureWorld.h"
#include "core/MessageBuffer.h"
#include "gamedata/InteractionKind.h"
#include "server/covenants/ActorCovenant.h"
#include "server/entities/Chest.h"
#include "server/entities/Door.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Trap.h"

#include <gtest/gtest.h>

#include <algorithm>

using itemtest::Groups;
using itemtest::MakeItem;
using sentienttest::SentientServer;

namespace
{
const char* kDoors = R"(
KeyIron
{
	Type Item
	CanBeUsed 1
	AlwaysIdentified 1
}
DoorIron
{
	Type Door
	RequiresKey KeyIron
}
DoorSwing
{
	Type Door
	AutoShutTime 5
}
TrapNeedle
{
	Type Info
	TriggerChance 1
}
DoorTrapped
{
	Type Door
	TrapChance 1
}
DoorGate
{
	Type Door
	DoubleWide 1
	CanAttack 1
	MinHealth 10
	MaxHealth 20
	FadeTime 2
}
DoorHidden
{
	Type Door
	Secret 1
}
DoorLooted
{
	Type Door
	CanAttack 1
	MinHealth 10
	DoorLootChance 1
}
BaseItemDoor
{
	Type Item
	ItemType Door
	AlwaysIdentified 1
}
)";

struct DoorWorld
{
    DoorWorld() : w(kDoors), world(1, 1, 0, g_gameData->LevelWidth, g_gameData->LevelHeight)
    {
        w.server.game->CreateLevelStates(1);
        player = w.Make<Player>("ClassFixture");
        player->position = WorldPos2(0, 30.0f, 10.0f);
        w.server.host.clients.resize(1);
        w.server.host.clients[0].playerId = player->entityId;
        Groups(player);
    }

    Door* Make(const char* entry, int level = 1)
    {
        auto* door = new Door;
        door->SetEntry(g_database->FindEntry(entry));
        door->position = door->gridPosition = WorldPos2(0, 10.0f, 10.0f);
        door->level = level;
        w.server.game->AddEntity(door, 0, true);
        door->SetupForLevel(0);
        return door;
    }

    std::vector<std::string> Lines() { return w.server.host.clients[0].QueuedLines(); }

    SentientServer w;
    FixtureWorld world;
    servertest::ScopedCollisionGrid grid;
    Player* player = nullptr;
};
} // namespace

TEST(DoorTest, AKeyIsUsedUpToOpenAndASecondUseCloses)
{
    DoorWorld d;
    Door* door = d.Make("DoorIron");
    door->Use(d.player);
    EXPECT_EQ(door->state, DoorState::Closed); // no key yet
    EXPECT_TRUE(door->solid);
    ASSERT_FALSE(d.Lines().empty());
    EXPECT_NE(d.Lines().back().find("$$KeyIronSimple$$"), std::string::npos);

    Item* key = MakeItem(ItemType::Other);
    key->SetEntry(g_database->FindEntry("KeyIron"));
    d.player->GetServerInventory()->SetItem(InventoryGroupIndex::Main, 3, key, false, true);
    door->Use(d.player);
    EXPECT_EQ(d.player->GetServerInventory()->GetItem(InventoryGroupIndex::Main, 3), nullptr); // used up
    EXPECT_TRUE(door->requiredKey.empty());
    EXPECT_EQ(door->state, DoorState::Open); // no opening animation: open at once, and it stays
    EXPECT_FALSE(door->solid);
    EXPECT_FALSE(door->IsDeletePending());

    door->Use(d.player);
    door->Update(0.05f);
    EXPECT_EQ(door->state, DoorState::Closed);
    EXPECT_TRUE(door->solid);
}

TEST(DoorTest, TheAutoShutWaitsForAnEmptyDoorway)
{
    DoorWorld d;
    Door* door = d.Make("DoorSwing");
    door->Use(d.player);
    ASSERT_EQ(door->state, DoorState::Open);
    auto* standing = new Entity;
    standing->position = standing->gridPosition = door->position;
    standing->solid = true;
    d.w.server.game->AddEntity(standing, 0, true);
    door->Update(0.05f);
    d.w.server.Ticks(110); // 5.5 s
    EXPECT_EQ(door->state, DoorState::Open);

    d.w.server.game->DeleteEntity(standing, true);
    door->Update(0.05f);
    d.w.server.Ticks(110);
    door->Update(0.05f);
    EXPECT_EQ(door->state, DoorState::Closed);
}

TEST(DoorTest, BothLeavesShareSolidAndBrokenAndMaximumHealthIsRolledOnce)
{
    DoorWorld d;
    Door* door = d.Make("DoorGate", 3);
    Door* leaf = door->OtherLeaf();
    ASSERT_NE(leaf, nullptr);
    EXPECT_FALSE(leaf->primary);
    EXPECT_EQ(leaf->FirstLeaf(), door);
    EXPECT_GE(door->maxHealth, 30);
    EXPECT_LE(door->maxHealth, 60);
    const int rolled = door->maxHealth;
    for (int i = 0; i < 5; ++i)
        door->RecalculateStats(false); // as an effect does
    EXPECT_EQ(door->maxHealth, rolled);

    leaf->Use(d.player);
    EXPECT_FALSE(door->solid);
    EXPECT_FALSE(leaf->solid);
    leaf->Use(d.player);
    door->Update(0.05f);
    EXPECT_TRUE(door->solid && leaf->solid);

    leaf->TakeDamage(1000, d.player, 0, 0, 0, 0, 0, 0, false, true);
    EXPECT_EQ(door->health, 0);
    leaf->OnAttackedBy(d.player);
    EXPECT_TRUE(door->broken);
    EXPECT_TRUE(leaf->broken);
    EXPECT_FALSE(door->solid || leaf->solid);
    EXPECT_TRUE(door->IsDeletePending()); // no breaking animation: it fades away
}

// A secret door opened by its finder pays once: the message, SecretsFound 1; closed and opened again,
// and opened as a twin, it pays nothing more.
TEST(DoorTest, ASecretDoorPaysItsFinderOnce)
{
    DoorWorld d;
    Door* door = d.Make("DoorHidden");
    door->position = door->gridPosition = WorldPos2(0, 10.0f, 10.0f);
    door->Use(d.player);
    ASSERT_EQ(door->state, DoorState::Open);
    EXPECT_EQ(d.player->GetStat(CharacterStat::SecretsFound), 1);
    const std::vector<std::string> lines = d.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("$$SecretFound$$") != std::string::npos; }),
              1);
    door->Use(d.player);
    door->Update(0.05f);
    ASSERT_EQ(door->state, DoorState::Closed);
    door->Use(d.player);
    EXPECT_EQ(door->state, DoorState::Open);
    EXPECT_EQ(d.player->GetStat(CharacterStat::SecretsFound), 1);
}

// A found secret door, closed and saved, keeps its found mark: loaded again and opened, it pays
// nothing. A record of a version before the mark has none (the secret pays once more); a record of the
// mark's version cut short before it refuses the file.
TEST(DoorTest, ASavedFoundSecretStaysFoundAndAnOlderRecordHasNoMark)
{
    DoorWorld d;
    Door* door = d.Make("DoorHidden");
    door->Use(d.player);
    door->Use(d.player);
    door->Update(0.05f);
    ASSERT_EQ(door->state, DoorState::Closed);
    door->modelName = "Door/door.mdl"; // the fixture's door has none, and a door without one is not saved
    ASSERT_TRUE(door->ShouldSave()); // a secret door is saved closed
    MessageBuffer record;
    // Written as a file of the mark's own version, whose last field the mark is: an older record ends
    // before it (later versions add fields after it).
    door->WriteRecord(record, Door::kFirstVersionWithFoundSecrets);
    const std::vector<unsigned char> full(record.data.begin(), record.data.end());
    const std::vector<unsigned char> older(full.begin(), full.end() - 4);
    struct Case
    {
        int version;
        bool cut;
        bool failed;
        int secretsFound; // after opening the loaded door
    };
    const int current = Door::kFirstVersionWithFoundSecrets;
    for (const Case& c : {Case{current, false, false, 1}, Case{current - 1, true, false, 2},
                          Case{current, true, true, 1}})
    {
        SCOPED_TRACE(testing::Message() << c.version << (c.cut ? " cut" : ""));
        d.player->SetStat(CharacterStat::SecretsFound, 1);
        MessageBuffer buffer;
        buffer.data = c.cut ? older : full;
        auto* loaded = new Door;
        loaded->SetEntry(g_database->FindEntry("DoorHidden"));
        testing::internal::CaptureStderr();
        loaded->Load(c.version, buffer);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded->loadFailed, c.failed) << log;
        EXPECT_EQ(log.find("cut short") != std::string::npos, c.failed) << log;
        if (c.failed)
        {
            delete loaded;
            continue;
        }
        loaded->position = loaded->gridPosition = WorldPos2(0, 10.0f, 10.0f);
        d.w.server.game->AddEntity(loaded, 0, true);
        ASSERT_EQ(loaded->state, DoorState::Closed);
        loaded->Use(d.player);
        EXPECT_EQ(loaded->state, DoorState::Open);
        EXPECT_EQ(d.player->GetStat(CharacterStat::SecretsFound), c.secretsFound);
        d.w.server.game->PostDelete(loaded, 0.0f);
    }
}

// A click on a door reaches it as the operate kind of the player's input: the first report uses it,
// the "again" kind uses it once more, a repeated report of the same kind does nothing, and a door out
// of reach is left alone.
TEST(DoorTest, OperatingADoorFromTheInputOpensItAndOperatingItAgainClosesIt)
{
    DoorWorld d;
    Door* door = d.Make("DoorHidden");
    d.player->SetInteraction(InteractionKind::UsedObject, door->entityId);
    ASSERT_EQ(door->state, DoorState::Open);
    EXPECT_EQ(d.player->GetStat(CharacterStat::SecretsFound), 1);
    d.player->SetInteraction(InteractionKind::UsedObject, door->entityId); // the same report each frame
    EXPECT_EQ(door->state, DoorState::Open);
    d.player->SetInteraction(InteractionKind::UsedObjectAgain, door->entityId);
    door->Update(0.05f);
    EXPECT_EQ(door->state, DoorState::Closed);
    d.player->SetInteraction(InteractionKind::UsedObject, door->entityId);
    EXPECT_EQ(door->state, DoorState::Open);
    EXPECT_EQ(d.player->GetStat(CharacterStat::SecretsFound), 1);

    Door* far = d.Make("DoorSwing");
    far->position = far->gridPosition = WorldPos2(0, 10.0f + 2.0f * Player::kRequestReach, 10.0f);
    d.player->SetInteraction(InteractionKind::UsedObject, far->entityId);
    EXPECT_EQ(far->state, DoorState::Closed);
    // Walking to a door or looking at it uses nothing.
    Door* near = d.Make("DoorSwing");
    d.player->SetInteraction(InteractionKind::Kind2, near->entityId);
    d.player->SetInteraction(InteractionKind::Attack, near->entityId);
    EXPECT_EQ(near->state, DoorState::Closed);
}

// A broken door drops its loot for the one who broke it, unless it belongs to a covenant.
TEST(DoorTest, ABrokenDoorDropsItsLootButACovenantsDoorDoesNot)
{
    for (const bool owned : {false, true})
    {
        DoorWorld d;
        Door* door = d.Make("DoorLooted");
        auto* covenant = new ActorCovenant;
        d.w.server.game->AddCovenant(covenant);
        if (owned)
            door->covenantIndex = covenant->index;
        door->TakeDamage(1000, d.player, 0, 0, 0, 0, 0, 0, false, true);
        door->OnAttackedBy(d.player);
        ASSERT_TRUE(door->broken);
        int drops = 0;
        for (const EntitySlot& slot : d.w.server.game->entities)
            if (const auto* ground = dynamic_cast<const ItemGround*>(slot.entity); ground && ground->item)
                drops += ground->item->GetEntry() && ground->item->GetEntry()->Name() == "BaseItemDoor" ? 1 : 0;
        EXPECT_EQ(drops, owned ? 0 : 1) << owned;
    }
}

TEST(DoorTest, ATrappedDoorShowsItsTrapAndSetsItOffWhenOpened)
{
    DoorWorld d;
    servertest::ScopedLevelTable levels(1); // the door's level, where traps are armed
    g_chestContentHooks.pickTrap = [](int) { return g_database->FindEntry("TrapNeedle"); };
    Door* door = d.Make("DoorTrapped");
    g_chestContentHooks = ChestContentHooks();
    ASSERT_NE(door->trap, nullptr);
    ASSERT_NE(door->secondTrap, nullptr);
    const Trap* shown = door->TrapShownTo(d.player);
    ASSERT_NE(shown, nullptr);
    EXPECT_GE(shown->EntryId(), 0);
    EXPECT_EQ(door->trap->GetLevel(), door->GetLevel());
    EXPECT_FALSE(door->trap->triggered);
    door->Use(d.player);
    // Set off on opening: its "Trigger" comes within the 0.5 s the swing takes by default.
    for (int tick = 0; tick < 12; ++tick)
        d.w.server.game->ProcessEvents(0.05f);
    EXPECT_TRUE(door->trap->triggered);

    // Without "TrapChance" nothing is armed.
    Door* plain = d.Make("DoorSwing");
    EXPECT_EQ(plain->trap, nullptr);
    EXPECT_EQ(plain->TrapShownTo(d.player), nullptr);
}

// A door's traps are part of its record: the real one (spent or live) and the one shown to those who
// miss it come back with the door; a record older than the traps reads to its end and holds none.
TEST(DoorTest, ADoorsTrapsComeBackWithItsRecordAndAnOlderRecordHoldsNone)
{
    DoorWorld d;
    servertest::ScopedLevelTable levels(1);
    g_chestContentHooks.pickTrap = [](int) { return g_database->FindEntry("TrapNeedle"); };
    Door* door = d.Make("DoorTrapped");
    g_chestContentHooks = ChestContentHooks();
    ASSERT_NE(door->trap, nullptr);
    ASSERT_NE(door->secondTrap, nullptr);
    struct Case
    {
        int version;
        bool spent;
        bool traps; // the loaded door has them
    };
    const Case cases[] = {
        {kSavedFileVersion, false, true},
        {kSavedFileVersion, true, true},
        {Door::kFirstVersionWithTraps - 1, false, false},
    };
    for (const Case& k : cases)
    {
        door->trap->spent = k.spent;
        MessageBuffer buffer;
        door->WriteRecord(buffer, k.version);
        Door loaded;
        loaded.SetEntry(g_database->FindEntry("DoorTrapped"));
        buffer.position = 0;
        loaded.Load(k.version, buffer);
        EXPECT_FALSE(loaded.loadFailed) << k.version;
        EXPECT_EQ(buffer.RemainingBits(), 0) << k.version;
        if (!k.traps)
        {
            EXPECT_EQ(loaded.trap, nullptr);
            EXPECT_EQ(loaded.secondTrap, nullptr);
            continue;
        }
        ASSERT_NE(loaded.trap, nullptr) << k.version;
        ASSERT_NE(loaded.secondTrap, nullptr) << k.version;
        EXPECT_EQ(loaded.trap->Definition(), door->trap->Definition());
        EXPECT_EQ(loaded.secondTrap->Definition(), door->secondTrap->Definition());
        EXPECT_EQ(loaded.trap->IsSpent(), k.spent);
    }
}
