// The sentient's network part and its world-file part.
#include "server/entities/ItemTestSupport.h"

#include "core/MessageBuffer.h"

#include <gtest/gtest.h>

using itemtest::Groups;
using itemtest::MakeItem;
using sentienttest::SentientServer;

namespace
{
// The entries carry nothing but a type, because the tests need them only for their ids in the
// database.
const char* kItems = R"(
NetHelmet
{
	Type Item
}
NetSword
{
	Type Item
}
)";

// Puts a fresh item with full durability into the given slot. The item type is Head whatever the
// slot, so the slot alone decides where it lands. The returned pointer lets a caller alter the
// item after it is worn.
Item* Equip(Inventory& inventory, int slot, const char* entry)
{
    Item* item = MakeItem(ItemType::Head);
    item->SetEntry(g_database->FindEntry(entry));
    item->Durability = item->MaxDurability = 10;
    inventory.SetItem(InventoryGroupIndex::Equipment, slot, item, false, true);
    return item;
}

// The ints of the sentient part, read back in byte mode after the common part.
std::vector<int> SentientPart(Sentient& s)
{
    // The full record begins with the common part, so writing that part alone gives the offset at
    // which the sentient's own ints start.
    MessageBuffer common;
    Entity::WriteNetRecord(&s, common, false, nullptr);
    MessageBuffer all;
    s.WriteNet(all, nullptr);
    all.position = common.Size();
    std::vector<int> ints;
    for (int i = 0; i < 16; ++i)
        ints.push_back(all.ReadInt());
    // Ending exactly at the size proves that the part is 16 ints long: ten equipment ids, three
    // stats checked by the caller and three more. A field added or dropped in WriteNet fails here.
    EXPECT_EQ(all.position, all.Size());
    return ints;
}

MessageBuffer Saved(Sentient& s)
{
    MessageBuffer b;
    s.Save(b);
    return b;
}
} // namespace

TEST(SentientNetTest, EquipmentGoesInSlotOrderWithEmptyAndBrokenAsMinusOne)
{
    SentientServer w(kItems);
    Sentient* s = w.Make("ClassFixture");
    Inventory& inventory = Groups(s);
    // Durability falls to zero after the helmet is already in its slot, so the record must judge
    // it when it is written.
    Equip(inventory, EquipedLocation::Head, "NetHelmet")->Durability = 0; // broken
    Equip(inventory, EquipedLocation::HandPrimary, "NetSword");
    Equip(inventory, EquipedLocation::Neck, "NetHelmet"); // not a shown slot
    s->SetStat(CharacterStat::Shields, 3);
    const std::vector<int> part = SentientPart(*s);
    const int sword = g_database->FindEntry("NetSword")->Id();
    const std::vector<int> equipment(part.begin(), part.begin() + 10);
    // Only index 8, the primary hand, shows an id. The neck item is intact, so a helmet id
    // anywhere in this list would mean that an unshown slot had leaked in.
    EXPECT_EQ(equipment, (std::vector<int>{-1, -1, -1, -1, -1, -1, -1, -1, sword, -1}));
    EXPECT_EQ(part[10], s->GetStat(CharacterStat::Power));
    EXPECT_EQ(part[11], s->GetStat(CharacterStat::MaxPower));
    EXPECT_EQ(part[12], 3);
}

TEST(SentientNetTest, LeaderAndFollowersRoundTripThroughTheWorldFile)
{
    SentientServer w;
    Sentient* alone = w.Make();
    MessageBuffer empty = Saved(*alone);
    // The saved part starts with the leader's id, -1 for none, and then the follower count.
    EXPECT_EQ(empty.ReadInt(), -1);
    EXPECT_EQ(empty.ReadInt(), 0);

    Sentient* leader = w.Make();
    Sentient* a = w.Make();
    Sentient* b = w.Make();
    leader->followers.emplace_back(a);
    leader->followers.emplace_back(b);
    a->leader = leader;
    MessageBuffer saved = Saved(*leader);
    MessageBuffer savedFollower = Saved(*a);
    // As the world loader does: the saved ids become persistent ids, references resolve at the end.
    for (Sentient* s : {leader, a, b})
        s->uniqueId = s->entityId;
    w.server.game->ClearEntityReferences();
    auto* copy = new Sentient;
    auto* followerCopy = new Sentient;
    copy->Load(1, saved);
    followerCopy->Load(1, savedFollower);
    w.server.game->ResolveEntityReferences();
    EXPECT_FALSE(copy->loadFailed);
    ASSERT_EQ(copy->followers.size(), 2u);
    // The ids lead to the original sentients, since those carry the uniqueId values; followerCopy
    // is never the answer.
    EXPECT_EQ(copy->followers[0].GetAs<Sentient>(), a);
    EXPECT_EQ(copy->followers[1].GetAs<Sentient>(), b);
    EXPECT_EQ(copy->GetLeader(), nullptr);
    EXPECT_EQ(followerCopy->GetLeader(), leader);
    delete copy;
    delete followerCopy;
}

TEST(SentientNetTest, ABadSavedGroupFailsTheReadWithAnError)
{
    SentientServer w;
    struct Case
    {
        const char* what;
        std::vector<int> ints;
    };
    // Each row is a leader id, a follower count and then the follower ids. For example {-1, 3, 1}
    // promises three followers but holds one.
    const Case cases[] = {
        {"count above the table", {-1, 5000}},
        {"negative count", {-1, -2}},
        {"count beyond the data", {-1, 3, 1}},
        {"follower id outside the table", {-1, 1, 4000}},
        {"leader id outside the table", {-7, 0}},
        {"cut short", {-1}},
    };
    for (const Case& c : cases)
    {
        MessageBuffer b;
        for (int v : c.ints)
            b.WriteInt(v);
        Sentient s;
        s.Load(1, b);
        EXPECT_TRUE(s.loadFailed) << c.what;
        // A failed read may keep the one follower it got before the data ran out, but a bad count
        // must not size the list.
        EXPECT_LE(s.followers.size(), 1u) << c.what;
    }
}
