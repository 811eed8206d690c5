/*
 * Checks where a dropped item lands, how long it lies there, who is sent it and what is written
 * for the network and the save. GroundWorld sets up the resources, the server, one open level and
 * a player whose client record collects the sounds. The tests then drop items through
 * ItemGround::DropItem or attach them by hand, move time on with ProcessEvents or Update, and read
 * the entity. An item and its ItemGround point at each other, so several tests check the link from
 * both ends, above all after a drop that failed.
 */
#include "server/entities/ItemGround.h"

#include "server/ServerTestSupport.h"

#include "content/DatabaseEntry.h"
#include "content/ModelResource.h"
#include "content/ResourceManager.h"
#include "core/MessageBuffer.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace
{
// GroundTwirl takes all but its direction from GroundThing. The other entries differ in Type,
// which decides what the network record holds.
const char* const kEntries = R"(
GroundThing
{
	Type Item
	Name "$$Thing$$"
	ItemType Potion
	ModelName ground-item.mdl
	DisappearSoundName Sounds/poof.wav
	TimeOnGround 30
	MaxStack 10
	BaseValue 7
}

GroundTwirl
{
	Base GroundThing
	RandomDirection 1
}

GroundCoins
{
	Type Money
	Name "$$Gold$$"
	MaxStack 100000
}

GroundRelic
{
	Type QuestItem
	Name "$$Relic$$"
}

GroundBox
{
	Type Chest
	Name "$$Box$$"
}
)";

// Every model is the ground-item fixture, loaded when first asked for; sounds load as nothing.
struct ScopedResources
{
    ScopedResources()
    {
        g_resourceManager = &manager;
        // Static, so the file is read once and its bytes outlive each manager. The loader below
        // ignores the data it is handed and builds every model from this copy.
        static const std::string text = servertest::ServerFixture("ground-item.mdl");
        manager.RegisterType([](const std::string& name, char*, int, int user) -> Resource*
                             { return ModelResource::Create(name, const_cast<char*>(text.data()), int(text.size()), user); },
                             nullptr, "mdl", kResourceMemoryGraphics, false, "", true);
        manager.RegisterType([](const std::string&, char*, int, int) -> Resource* { return nullptr; }, nullptr, "wav",
                             0, false, "", false);
    }
    // Clears the global as well, so that nothing run later finds a manager that is gone.
    ~ScopedResources()
    {
        manager.Stop();
        g_resourceManager = nullptr;
    }
    ResourceManager manager;
};

// One open level with collision, a player at (10, 10) whose client hears sounds, and the item entries.
struct GroundWorld
{
    // The members are built before this body runs, so the level table and the server are ready
    // here. The player has to be added before its entityId is copied into the client record,
    // because that id ties the client to the player.
    GroundWorld() : server(kEntries)
    {
        servertest::GiveOpenLayout(table.world.GetLevel(0));
        server.game->CreateLevelStates(1);
        player = new Player;
        player->position = WorldPos2(0, 10.0f, 10.0f);
        server.game->AddEntity(player, 0, false);
        ServerClient record;
        record.hasPlayer = true;
        record.playerId = player->entityId;
        server.host.clients.push_back(std::move(record));
    }

    static Item* Make(const std::string& entry, int stack = 1)
    {
        auto* item = new Item;
        item->SetEntry(g_database->FindEntry(entry));
        item->StackCount = stack;
        item->Identified = true;
        return item;
    }

    Level* Level0() const { return table.world.GetLevel(0); }
    // A reference to the live list of the only client, so a test can clear it and then count what
    // follows.
    std::vector<ServerSoundEvent>& Sounds() { return server.host.clients[0].soundEvents; }

    // Declared first and so destroyed last: the models are still managed while the server and its
    // entities go.
    ScopedResources resources;
    ScopedRandom random{3};
    servertest::ScopedServer server;
    servertest::ScopedLevelTable table{1};
    servertest::ScopedCollisionGrid grid;
    Player* player = nullptr;
};

// The larger of the two axis distances, rounded, which numbers the square rings around a cell:
// (53, 49) lies in ring 3 of (50, 50), and a diagonal neighbour in ring 1.
int Ring(const WorldPos2& p, const WorldPos2& centre)
{
    return int(std::lround(std::max(std::fabs(p.x - centre.x), std::fabs(p.y - centre.y))));
}

// Two digits for each byte, high half first, so records can be compared as text and a mismatch can
// be read in the test output.
std::string Hex(const MessageBuffer& buffer)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < buffer.Size(); ++i)
    {
        out += digits[buffer.Data()[i] >> 4];
        out += digits[buffer.Data()[i] & 15];
    }
    return out;
}
} // namespace

TEST(ItemGroundTest, ADropNeedsALevelAndAFreeCellUnlessTheSearchIsWide)
{
    GroundWorld w;
    Game& game = *w.server.game;
    // The player is already counted, so later counts are taken relative to this.
    const int before = game.CountEntities();
    Item* item = GroundWorld::Make("GroundThing");
    // The four flags, as the tests here show them: lie without a time limit, start with the fall,
    // stay out of the game's entity table, and search widely for a free cell. Level -1 fails even
    // with the wide search, and the item stays with the caller, who drops it again below.
    EXPECT_EQ(ItemGround::DropItem(WorldPos2(-1, 50.0f, 50.0f), item, false, false, false, true), nullptr);
    EXPECT_FALSE(item->ground);

    // Two drops on one spot: the second takes the next free cell of the first ring.
    const WorldPos2 centre(0, 50.0f, 50.0f);
    ItemGround* first = ItemGround::DropItem(centre, item, false, false, false, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->item, item);
    EXPECT_EQ(item->ground.Get(), first);
    EXPECT_EQ(Ring(first->position, centre), 0);
    ItemGround* second = ItemGround::DropItem(centre, GroundWorld::Make("GroundThing"), false, false, false, false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Ring(second->position, centre), 1);
    EXPECT_EQ(game.CountEntities(), before + 2);

    // Every cell within four rings taken: a narrow drop finds nothing, a wide one the fifth ring.
    const WorldPos2 far(0, 150.0f, 60.0f);
    // Blocks 146 to 154 by 56 to 64, nine by nine cells, which is the centre and rings 1 to 4. The
    // nearest free cell is then in ring 5.
    for (int x = 146; x <= 154; ++x)
        for (int y = 56; y <= 64; ++y)
            servertest::Block(w.Level0(), x, y, true, false);
    Item* kept = GroundWorld::Make("GroundThing");
    EXPECT_EQ(ItemGround::DropItem(far, kept, false, false, false, false), nullptr);
    // A failed drop leaves no link on the item, so the same one can go into the wide drop that
    // follows.
    EXPECT_FALSE(kept->ground);
    ItemGround* wide = ItemGround::DropItem(far, kept, false, false, false, true);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(Ring(wide->position, far), 5);

    // Nothing free anywhere: the wide drop lands on the snapped centre.
    std::fill(w.Level0()->layout->walkBlocked.begin(), w.Level0()->layout->walkBlocked.end(), true);
    ItemGround* centred =
        ItemGround::DropItem(WorldPos2(0, 100.3f, 99.6f), GroundWorld::Make("GroundThing"), false, false, false, true);
    ASSERT_NE(centred, nullptr);
    // With no free cell the position is still snapped to whole cells: 100.3 goes down to 100 and
    // 99.6 goes up to 100.
    EXPECT_FLOAT_EQ(centred->position.x, 100.0f);
    EXPECT_FLOAT_EQ(centred->position.y, 100.0f);
    EXPECT_FLOAT_EQ(centred->gridPosition.x, 100.0f);
}

TEST(ItemGroundTest, ItemsFaceSouthWestUnlessTheyLieInARandomDirection)
{
    GroundWorld w;
    // Eight directions, 45 degrees apart. The set compares floats exactly, so a facing of -180
    // would fail although it points the same way as 180.
    const std::set<float> compass = {45.0f, 0.0f, -45.0f, -90.0f, -135.0f, 180.0f, 135.0f, 90.0f};
    std::set<float> random;
    for (int i = 0; i < 16; ++i)
    {
        // Steps of 3 keep the drops apart: each spot takes two items, the second in ring 1, and
        // the first rings of neighbouring spots do not overlap.
        const WorldPos2 at(0, 20.0f + 3.0f * float(i), 40.0f);
        ItemGround* plain = ItemGround::DropItem(at, GroundWorld::Make("GroundThing"), false, false, false, false);
        ASSERT_NE(plain, nullptr);
        EXPECT_FLOAT_EQ(plain->facing, -135.0f);
        ItemGround* twirl = ItemGround::DropItem(at, GroundWorld::Make("GroundTwirl"), false, false, false, false);
        ASSERT_NE(twirl, nullptr);
        EXPECT_TRUE(compass.count(twirl->facing)) << twirl->facing;
        random.insert(twirl->facing);
    }
    // Sixteen draws must give at least three directions, so a facing stuck on one valid value
    // fails here.
    EXPECT_GT(random.size(), 2u);
}

TEST(ItemGroundTest, ADespawnTakesTheItemWithItsSoundButAFadeOrAPickUpMakesNone)
{
    GroundWorld w;
    Game& game = *w.server.game;
    ItemGround* despawns = ItemGround::DropItem(WorldPos2(0, 20.0f, 20.0f), GroundWorld::Make("GroundThing"), false,
                                                false, false, false);
    ASSERT_NE(despawns, nullptr);
    EXPECT_FLOAT_EQ(despawns->timeOnGround, 30.0f);
    // Kept because the entity is deleted when it despawns. After that only the id may be used to
    // ask for it, not the pointer.
    const int id = despawns->entityId;
    EXPECT_EQ(despawns->GetEntry(), g_database->FindEntry("GroundThing")); // the item's model and sounds

    ItemGround* kept = ItemGround::DropItem(WorldPos2(0, 24.0f, 20.0f), GroundWorld::Make("GroundThing"), true,
                                            false, false, false);
    // A time of 0 means no limit, not an immediate despawn: this item is still there after 30.5
    // seconds.
    EXPECT_FLOAT_EQ(kept->timeOnGround, 0.0f);
    ItemGround* fades = ItemGround::DropItem(WorldPos2(0, 28.0f, 20.0f), GroundWorld::Make("GroundThing"), false,
                                             false, false, false);
    fades->fading = true; // picked up with "FadeOnPickup"
    ItemGround* taken = ItemGround::DropItem(WorldPos2(0, 32.0f, 20.0f), GroundWorld::Make("GroundThing"), false,
                                             false, false, false);
    delete taken->item; // the picker's inventory took it; the ground hears of it
    EXPECT_EQ(taken->item, nullptr);

    // No "TimeOnGround" and a rarity factor of 0: never despawns.
    Item* plain = GroundWorld::Make("GroundThing");
    // With no time of its own the item gets the base time multiplied by the factor of its rarity,
    // here 60 * 0 = 0. The drop works this out, so all three values must be set before it.
    plain->TimeOnGround = 0.0f;
    g_gameData->BaseItemTimeOnGround = 60.0f;
    g_gameData->ItemTimeOnGroundMult.fill(0.0f);
    ItemGround* stays = ItemGround::DropItem(WorldPos2(0, 36.0f, 20.0f), plain, false, false, false, false);
    EXPECT_FLOAT_EQ(stays->timeOnGround, 0.0f);

    // Removes whatever the drops themselves queued, so the count below covers the despawns alone.
    w.Sounds().clear();
    // 29 seconds is just short of the 30 from the entry; the next 1.5 bring it to 30.5 and past
    // the limit.
    game.ProcessEvents(29.0f);
    EXPECT_EQ(game.GetEntity(id), despawns);
    game.ProcessEvents(1.5f);
    EXPECT_EQ(game.GetEntity(id), nullptr);
    EXPECT_EQ(game.GetEntity(kept->entityId), kept);
    EXPECT_EQ(game.GetEntity(stays->entityId), stays);
    ASSERT_EQ(w.Sounds().size(), 1u); // the fading and the emptied ones are silent
    EXPECT_FLOAT_EQ(w.Sounds()[0].range, 300.0f);
    EXPECT_FLOAT_EQ(w.Sounds()[0].position.x, 20.0f);
}

TEST(ItemGroundTest, AttachingKeepsBothLinksAndAFullTableLeavesTheItemWithTheCaller)
{
    GroundWorld w;
    Game& game = *w.server.game;
    Item* first = GroundWorld::Make("GroundThing");
    Item* second = GroundWorld::Make("GroundThing");
    auto* ground = new ItemGround;
    ItemGround::AttachItem(ground, first);
    // Attaching a second item lets go of the first without deleting it. The first then belongs to
    // the test again, which deletes it below.
    ItemGround::AttachItem(ground, second);
    EXPECT_FALSE(first->ground);
    EXPECT_EQ(second->ground.Get(), ground);
    delete ground; // takes the second item with it
    delete first;

    // Owned by a "NoTrade" dropper: only that player is sent the entity.
    ItemGround* owned = ItemGround::DropItem(WorldPos2(0, 20.0f, 20.0f), GroundWorld::Make("GroundThing"), false,
                                             false, false, false);
    // Never added to the game; it only stands for someone who is not the owner. The qualified
    // Entity:: call after it skips ItemGround's override, which gives the plain rule to compare
    // with.
    Player other;
    // Without an owner the entity's own rule decides.
    EXPECT_EQ(owned->IsRelevantTo(nullptr, &other), owned->Entity::IsRelevantTo(nullptr, &other));
    // From here the owner alone decides: the same other player who fell under the plain rule is
    // now refused.
    owned->SetOwnerEntity(w.player);
    EXPECT_EQ(owned->GetOwnerEntity(), w.player);
    EXPECT_TRUE(owned->IsRelevantTo(nullptr, w.player));
    EXPECT_FALSE(owned->IsRelevantTo(nullptr, &other));
    EXPECT_FALSE(owned->CanPurge());

    // Fills the table to its last slot. The assertion inside also ends the loop if an entity is
    // refused early, which would otherwise repeat for ever.
    while (game.CountEntities() < Game::kEntitySlots)
    {
        auto* filler = new Entity;
        filler->position = WorldPos2(0, 5.0f, 5.0f);
        ASSERT_GE(game.AddEntity(filler, 0, false), 0);
    }
    Item* item = GroundWorld::Make("GroundThing");
    EXPECT_EQ(ItemGround::DropItem(WorldPos2(0, 60.0f, 60.0f), item, false, false, false, false), nullptr);
    // The ground entity could not be added, so the item must come back without a link; the next
    // drop uses it again.
    EXPECT_FALSE(item->ground);
    // The fifth flag keeps the entity out of the table, so a full table does not matter. It has no
    // id, and the caller has to delete it, which takes the item along.
    ItemGround* outside = ItemGround::DropItem(WorldPos2(0, 60.0f, 60.0f), item, false, false, true, false);
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->entityId, -1);
    EXPECT_EQ(outside->item, item);
    delete outside;
}

TEST(ItemGroundTest, TheNetworkRecordFollowsTheItemsEntryType)
{
    GroundWorld w;
    // Any entry would do here, since only its Id is expected in the record.
    DatabaseEntry* monster = g_database->FindEntry("GroundBox");
    Item* thing = GroundWorld::Make("GroundThing", 3);
    thing->BoundEntry = monster;
    thing->Rarity = 2;
    thing->CachedValue = 5;
    Item* coins = GroundWorld::Make("GroundCoins", 250);
    coins->Identified = false;
    Item* relic = GroundWorld::Make("GroundRelic");
    relic->BoundEntry = monster;
    Item* box = GroundWorld::Make("GroundBox");
    // Read before the loop, because each item is deleted along with the ground entity of its pass.
    const int value = thing->GetValue(true);
    EXPECT_GT(value, 0);
    // Four integers and the identified flag. An item of Type Item gives its bound entry, stack,
    // rarity and value; money gives its stack first, and a quest item its bound entry, with zeros
    // after. No item at all is written as -1. The chest writes no integers.
    struct Case
    {
        Item* item;
        std::vector<int> ints; // empty: the identified flag alone
        bool identified;
    } cases[] = {
        {thing, {monster->Id(), 3, 2, value}, true},
        {coins, {250, 0, 0, 0}, false},
        {relic, {monster->Id(), 0, 0, 0}, true},
        {box, {}, true},
        {nullptr, {-1, 0, 0, 0}, false},
    };
    std::vector<std::string> golden;
    for (const Case& c : cases)
    {
        // A new entity for each case. It takes its item with it at the end of the pass, so an item
        // may appear in only one case.
        ItemGround ground;
        ItemGround::AttachItem(&ground, c.item);
        MessageBuffer buffer;
        // Set before the first write, because it changes how the values are laid out. The buffers
        // compared below all have to use the same setting.
        buffer.bitPacked = true;
        ground.WriteItemPart(buffer);
        golden.push_back(Hex(buffer));
        // The record itself: the common part, then this one.
        MessageBuffer record;
        record.bitPacked = true;
        ground.WriteNet(record, nullptr);
        // The item part starts wherever the common part ends, which may be inside a byte. The
        // expected record is therefore written in one go rather than joined from the two hex
        // strings.
        MessageBuffer expected;
        expected.bitPacked = true;
        Entity::WriteNetRecord(&ground, expected, false, nullptr);
        ground.WriteItemPart(expected);
        EXPECT_EQ(Hex(record), Hex(expected));
        // Both positions go back before reading; with only the byte position reset, reading would
        // start at a leftover bit.
        buffer.position = 0;
        buffer.bitPosition = 0;
        for (int expected : c.ints)
            EXPECT_EQ(buffer.ReadInt(), expected);
        EXPECT_EQ(buffer.ReadBool(), c.identified);
    }
    // Reading back with the same class cannot notice a change made to both writing and reading, so
    // fixed bytes are compared too. Cases 0 and 2 are left out here, as they contain a database
    // id.
    EXPECT_EQ(golden[1], "f50102000400080000");
    EXPECT_EQ(golden[3], "01");
    EXPECT_EQ(golden[4], "ffff03000400080000");
}

TEST(ItemGroundTest, TheSavedRecordIsTheItemsAndADamagedOneLeavesNothingToSave)
{
    GroundWorld w;
    ItemGround saved;
    EXPECT_FALSE(saved.ShouldSave());
    ItemGround::AttachItem(&saved, GroundWorld::Make("GroundThing", 4));
    EXPECT_TRUE(saved.ShouldSave());
    MessageBuffer buffer;
    saved.Save(buffer);
    // The flag wins over a present item: the entity could be saved a moment ago and still holds
    // its item.
    saved.dontSave = true;
    EXPECT_FALSE(saved.ShouldSave());

    ItemGround loaded;
    // The save left the position at the end of the buffer, so it has to be rewound before loading.
    buffer.position = 0;
    loaded.Load(kSavedFileVersion, buffer);
    ASSERT_NE(loaded.item, nullptr);
    // Loading has to restore the item's link back to its new ground entity, not only the entity's
    // pointer to the item.
    EXPECT_EQ(loaded.item->ground.Get(), &loaded);
    EXPECT_EQ(loaded.item->GetEntry(), g_database->FindEntry("GroundThing"));
    EXPECT_EQ(loaded.item->StackCount, 4);

    MessageBuffer damaged;
    damaged.WriteBytes(buffer.Data(), 3);
    ItemGround broken;
    broken.Load(kSavedFileVersion, damaged);
    EXPECT_EQ(broken.item, nullptr);
    EXPECT_FALSE(broken.ShouldSave());
}

TEST(ItemGroundTest, AFallingItemCannotBeTakenAndIdleFollowsTheFall)
{
    GroundWorld w;
    ResourceHandle loaded; // the item's model is in memory before the drop
    g_resourceManager->Request("Models/ground-item.mdl", loaded);
    ASSERT_NE(loaded.Get(), nullptr);
    ItemGround* ground = ItemGround::DropItem(WorldPos2(0, 20.0f, 20.0f), GroundWorld::Make("GroundThing"), false,
                                              true, false, false);
    ASSERT_NE(ground, nullptr);
    // The animation names below mean something only with a model present, so the test stops here
    // without one.
    ASSERT_NE(ground->GetModelResource(), nullptr);
    EXPECT_EQ(ground->currentAnimationName, "fall");
    EXPECT_FALSE(ItemGround::IsSettled(ground));
    ground->Update(0.2f); // the idle loop never cuts the fall short
    EXPECT_EQ(ground->currentAnimationName, "fall");
    // With the 0.2 above this makes 1.2 seconds, enough for the fall to end and the idle loop to
    // take over.
    for (int i = 0; i < 10; ++i)
        ground->Update(0.1f);
    EXPECT_EQ(ground->currentAnimationName, "idle");
    EXPECT_TRUE(ItemGround::IsSettled(ground));
    // Being settled takes two things, a finished fall and no fading, so an item that is being
    // picked up cannot be taken again.
    ground->fading = true;
    EXPECT_FALSE(ItemGround::IsSettled(ground));

    // Without the fall flag the item lies still at once.
    ItemGround* still = ItemGround::DropItem(WorldPos2(0, 30.0f, 20.0f), GroundWorld::Make("GroundThing"), false,
                                             false, false, false);
    EXPECT_TRUE(ItemGround::IsSettled(still));
}
