/*
 * Sends items through the four record modes and checks what arrives, what is refused and when the
 * receiver is rebuilt. Record turns an item, or whatever a lambda writes, into a buffer;
 * ReadRecord feeds that buffer to a TestItem, which is then compared with the sender. Modifiers
 * that the entry lists stay out of the record and are made again from the entry and the seed, so
 * both sides need the same database. Lambdas that write a record by hand have to put the fields
 * down in the order the reader takes them. The last tests turn to rolled values, copying, and
 * building equal items from one seed.
 */
#include "gamedata/ItemBase.h"

#include "content/DatabaseEntry.h"
#include "core/DeltaRecord.h"
#include "core/EnumNames.h"
#include "core/MessageBuffer.h"
#include "gamedata/GameEnums.h"
#include "fuzz/ItemRecordFuzzInput.h"
#include "gamedata/ItemTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace itemtest;

namespace
{
// The mode is used directly as the index, so the names must stand in the order of the fuzz mode
// constants, and a value outside 0 to 3 would read past the array.
const char* ModeName(int mode)
{
    static const char* const kNames[] = {"network bits", "network bytes", "network delta", "file"};
    return kNames[mode];
}

// The record of the item in a mode (or what write puts there), ready to be read from its start.
MessageBuffer Record(const ItemBase& item, int mode, const std::function<void(MessageBuffer&)>& write = nullptr)
{
    // With no writer given, the item produces its own record; a writer is for layouts and damaged
    // data that an item would not write itself.
    if (!write)
        return fuzz::Written(item, mode);
    MessageBuffer sent;
    // Packing has to be set before the writer runs, because it decides how the values are laid
    // down. Bits and delta are bit packed, bytes and file are not, and the reading side gets the
    // same mode through RecordBuffer.
    sent.bitPacked = mode == fuzz::kBits || mode == fuzz::kDelta;
    write(sent);
    return fuzz::RecordBuffer(sent.data.data(), sent.data.size(), mode);
}

// Returns whether the item accepted the record. The usual path goes through the fuzz helper; a
// forced read calls ItemBase::Read itself, since the helper is given no force flag here.
bool ReadRecord(ItemBase& item, MessageBuffer& record, int mode, int fileVersion = kSavedFileVersion,
                bool forceRebuild = false)
{
    if (!forceRebuild)
        return fuzz::ReadItemRecord(item, record, mode, fileVersion);
    // The final true asks for a rebuild even when the record matches what the item already holds.
    return item.Read(record, mode == fuzz::kFile, fileVersion, true);
}

// Adds the sample item that several record tests send. A call builds a new one, so a test may
// change its blade without affecting another.
class ItemBaseRecordTest : public ItemTest
{
protected:
    // A blade whose entry lists two modifiers, with five random ones on top.
    static std::unique_ptr<TestItem> RichBlade()
    {
        // The qualities are multiples of 1/8, which a float holds exactly, so they can be compared
        // with == after the trip.
        auto blade = MakeItem("ItemRunedBlade", {{"ModOfFire", 0.25f},
                                                 {"ModSlaying", 0.5f},
                                                 {"ModTaxes", 0.75f},
                                                 {"ModSparks", 0.125f},
                                                 {"ModCursed", 0.875f}});
        // These values differ from what a plain new item has (no magic find, a stack of 1,
        // happiness 50), so a field lost on the way shows up as a difference.
        blade->InternalMagicFind = 1.5f;
        blade->StackCount = 3;
        blade->CrewHappiness = 33.0f;
        return blade;
    }
};
} // namespace

TEST_F(ItemBaseRecordTest, ItemsComeBackTheSameInEveryMode)
{
    const auto sent = RichBlade();
    // Two modifiers listed by the entry plus five added ones make 7. The record counts just the
    // added ones, hence the 5 below.
    ASSERT_EQ(sent->MagicModifiers.size(), 7u);
    EXPECT_EQ(sent->Rarity, ItemRarity::VeryRare);
    EXPECT_EQ(sent->CountRecordModifiers(), 5);
    for (int mode : {fuzz::kBits, fuzz::kBytes, fuzz::kDelta, fuzz::kFile})
    {
        SCOPED_TRACE(ModeName(mode));
        // A new receiver for each mode, so that a field one mode fails to carry cannot be hidden
        // by what the mode before left behind.
        TestItem received;
        MessageBuffer record = Record(*sent, mode);
        ASSERT_TRUE(ReadRecord(received, record, mode));
        // The two listed modifiers come from the entry and the seed, the five others from the record.
        ExpectSameItem(*sent, received);
        // The names are compared as an ordered list, so the listed modifiers must also come back
        // ahead of the random ones.
        EXPECT_EQ(ModifierNames(received), ModifierNames(*sent));
        EXPECT_EQ(received.StackCount, 3);
        EXPECT_EQ(received.Durability, sent->Durability);
    }
}

// The covenant-property mark is kept in files; the network record, which the clients read, goes
// without it.
TEST_F(ItemBaseRecordTest, TheCovenantPropertyMarkIsKeptInFilesOnly)
{
    for (const bool marked : {true, false})
        for (int mode : {fuzz::kBits, fuzz::kBytes, fuzz::kDelta, fuzz::kFile})
        {
            SCOPED_TRACE(std::string(ModeName(mode)) + (marked ? " marked" : " unmarked"));
            auto sent = RichBlade();
            sent->CovenantProperty = marked;
            TestItem received;
            MessageBuffer record = Record(*sent, mode);
            ASSERT_TRUE(ReadRecord(received, record, mode));
            // Of the eight combinations, just the marked item in a file comes back marked.
            EXPECT_EQ(received.CovenantProperty, marked && mode == fuzz::kFile);
            // The two items differ in the mark in the three marked network cases, so
            // ExpectSameItem must leave the mark out of its comparison.
            ExpectSameItem(*sent, received);
        }
}

TEST_F(ItemBaseRecordTest, EveryRandomModifierTravelsAndNoListedOneTwice)
{
    // Unique: the rarity's count (3) is above the item's random modifiers (none); only the random
    // ones are written, so the listed ones are not added a second time.
    const auto crown = MakeItem("ItemCrownOfAges");
    // Both modifiers come from the entry. If they were written as well, the receiver would end up
    // with four: two from the entry and two from the record.
    ASSERT_EQ(crown->MagicModifiers.size(), 2u);
    TestItem received;
    MessageBuffer record = Record(*crown, fuzz::kBits);
    ASSERT_TRUE(ReadRecord(received, record, fuzz::kBits));
    EXPECT_EQ(ModifierNames(received), ModifierNames(*crown));
    ExpectSameItem(*crown, received);

    // A normal blade with one random modifier beyond its rarity's count still sends it.
    const auto blade = MakeItem("ItemBlade", {{"ModStrong", 0.5f}, {"ModOfFire", 0.5f}});
    EXPECT_EQ(blade->Rarity, ItemRarity::Common); // the first modifier made it Common, the second matches none
    TestItem copy;
    MessageBuffer second = Record(*blade, fuzz::kFile);
    ASSERT_TRUE(ReadRecord(copy, second, fuzz::kFile));
    // Both names arrive in the order they were added, so the number written follows the item's own
    // random modifiers and not what its rarity would allow.
    EXPECT_EQ(ModifierNames(copy), (std::vector<std::string>{"ModStrong", "ModOfFire"}));
}

TEST_F(ItemBaseRecordTest, AnUnchangedRecordDoesNotRebuild)
{
    const auto sent = RichBlade();
    TestItem received;
    MessageBuffer first = Record(*sent, fuzz::kBits);
    ASSERT_TRUE(ReadRecord(received, first, fuzz::kBits));
    received.RandomName = "kept"; // a rebuild resets it
    // Stack and durability travel in the record but are no reason for a rebuild, so they must
    // change while the name set above survives.
    sent->StackCount = 7;
    sent->Durability = 1;
    MessageBuffer second = Record(*sent, fuzz::kBits);
    ASSERT_TRUE(ReadRecord(received, second, fuzz::kBits));
    EXPECT_EQ(received.RandomName, "kept");
    EXPECT_EQ(received.StackCount, 7);
    // -1 is also what Reset leaves here, so no cached value from before the second record is
    // carried on.
    EXPECT_EQ(received.CachedValue, -1);
    EXPECT_EQ(received.Durability, 1);

    // New rolls or another modifier list rebuild it, and so does a forced read.
    for (const auto& change : std::vector<std::function<void(ItemBase&)>>{
             [](ItemBase& item) { item.Armor += 1; },
             [](ItemBase& item) { item.MagicModifiers.back().Quality = 0.5f; },
             [](ItemBase& item) { item.RemoveMagicModifier(6); },
         })
    {
        // The change is made to a new blade, while received still holds the state of the round
        // before. From the second round on, the record therefore differs from it in the undone
        // change as well as in the new one.
        const auto other = RichBlade();
        change(*other);
        MessageBuffer record = Record(*other, fuzz::kBits);
        // The marker has to be set again in each round, because the rebuild of the previous one
        // cleared it.
        received.RandomName = "kept";
        ASSERT_TRUE(ReadRecord(received, record, fuzz::kBits));
        EXPECT_EQ(received.RandomName, "") << "no rebuild";
        // After a rebuild the full list must match, the two listed modifiers included, although
        // the record does not carry those.
        EXPECT_EQ(received.MagicModifiers, other->MagicModifiers);
    }
    received.RandomName = "kept";
    MessageBuffer forced = Record(*sent, fuzz::kBits);
    ASSERT_TRUE(ReadRecord(received, forced, fuzz::kBits, 0, true));
    EXPECT_EQ(received.RandomName, "");
}

TEST_F(ItemBaseRecordTest, OlderFilesLackTheLaterFields)
{
    // Both fields get values that differ from a new item's, so a field that was read can be told
    // from one that the version lacks.
    auto sent = RichBlade();
    sent->SpellDamageMult = 0.5f;
    sent->CovenantProperty = true;
    // A writer of the older layouts, which had no spell damage (before 179), no magic find (before
    // 168) and no covenant-property mark.
    const auto writeOld = [&](MessageBuffer& b, bool withSpellDamage, bool withMagicFind, bool withMark)
    {
        b.WriteString(sent->GetEntryName());
        b.WriteUInt(sent->Seed);
        b.WriteBool(sent->Identified);
        // The count must agree with the loop below: it announces 5, and i runs from 2 to 6. If the
        // two disagreed, the reader would take the stats for modifiers or the other way round.
        b.WriteInt(sent->CountRecordModifiers());
        // Starts at 2 because the first two modifiers are the entry's own, which the reader makes
        // from the entry and the seed.
        for (std::size_t i = 2; i < sent->MagicModifiers.size(); ++i)
        {
            b.WriteString(sent->MagicModifiers[i].Entry->Name());
            b.WriteFloat(sent->MagicModifiers[i].Quality);
        }
        for (int v : {sent->Armor, sent->Defense, sent->PowerLoad, sent->MinDamage[0], sent->MaxDamage[0]})
            b.WriteInt(v);
        // The optional fields sit at fixed places in the record, this one between the rolled stats
        // and the stack. A reader that misjudged the version would misread what follows, not just
        // this field.
        if (withSpellDamage)
            b.WriteFloat(sent->SpellDamageMult);
        b.WriteInt(sent->StackCount);
        b.WriteString("");
        b.WriteInt(sent->Durability);
        b.WriteInt(sent->MaxDurability);
        b.WriteBool(false);
        b.WriteFloat(sent->CrewHappiness);
        b.WriteInt(sent->EgoLevel);
        if (withMagicFind)
            b.WriteFloat(sent->InternalMagicFind);
        if (withMark)
            b.WriteBool(true);
        b.WriteInt(12345); // whatever follows the record
    };
    // One file version together with the optional fields its layout holds. The flags drive the
    // writer and also choose the expected values.
    struct Case
    {
        int version;
        bool spellDamage;
        bool magicFind;
        bool mark;
    };
    constexpr int kMark = ItemBase::kFirstVersionWithCovenantProperty;
    // The versions surround the limits: kMark is the first with the mark and kMark - 1 the last
    // without it, 194 has both floats, 170 lies between 168 and 179 and so has magic find but no
    // spell damage, and 160 has neither.
    for (const Case& c : {Case{kMark, true, true, true}, Case{kMark - 1, true, true, false}, Case{194, true, true, false},
                          Case{170, false, true, false}, Case{160, false, false, false}})
    {
        SCOPED_TRACE(c.version);
        TestItem received;
        // For version 160, for example, the item starts marked and must end unmarked, although the
        // record holds no mark at all.
        received.CovenantProperty = !c.mark; // what the file says replaces what the item held
        MessageBuffer record =
            Record(*sent, fuzz::kFile, [&](MessageBuffer& b) { writeOld(b, c.spellDamage, c.magicFind, c.mark); });
        ASSERT_TRUE(ReadRecord(received, record, fuzz::kFile, c.version));
        EXPECT_EQ(received.SpellDamageMult, c.spellDamage ? 0.5f : 0.0f);
        EXPECT_EQ(received.InternalMagicFind, c.magicFind ? 1.5f : 0.0f); // a new item holds none
        EXPECT_EQ(received.CovenantProperty, c.mark) << "an older item reads without the mark";
        EXPECT_EQ(record.ReadInt(), 12345); // the reader stayed in step
        // Equal lists here mean that the listed modifiers were made again with the same qualities,
        // as the writer above sends just the seed and the random ones.
        EXPECT_EQ(received.MagicModifiers, sent->MagicModifiers);
    }
}

TEST_F(ItemBaseRecordTest, DamagedOrForeignRecordsLeaveTheItemAlone)
{
    // The receiver first takes a good record, so it holds a known state with a modifier that a
    // half-applied bad record would disturb.
    const auto sent = MakeItem("ItemBlade", {{"ModStrong", 0.5f}});
    TestItem received;
    MessageBuffer good = Record(*sent, fuzz::kBits);
    ASSERT_TRUE(ReadRecord(received, good, fuzz::kBits));

    // A bad record, the mode it is read in, and a piece of text that must turn up in the log when
    // it is dropped.
    struct Case
    {
        const char* what;
        int mode;
        std::function<void(MessageBuffer&)> write;
        const char* logged;
    };
    // Builds a writer for the start of a record: entry, seed, identified flag and modifier count.
    // The inner lambda copies its arguments because it runs later, inside Record, when they are
    // gone.
    const auto recordOf = [](const std::string& entry, bool byName, int count)
    {
        return [=](MessageBuffer& b)
        {
            // Files name the entry by its string and the network modes by its number, so the file
            // cases pass true and the others false. An entry looked up by name must exist, since
            // its id is taken straight from the result.
            if (byName)
                b.WriteString(entry);
            else
                b.WriteInt(entry.empty() ? 424242 : g_database->FindEntry(entry)->Id());
            b.WriteUInt(9u);
            b.WriteBool(true);
            b.WriteInt(count);
            // The integers after the count let the reader get past the start of the record, yet
            // twelve of them cannot hold 100000 modifiers, so that count has to be refused.
            for (int i = 0; i < 12; ++i)
                b.WriteInt(1);
        };
    };
    // ModStrong is a real entry but a modifier, so finding the entry is not enough: it must also
    // be an item. A count of -1 fails the same check as one that is too large, with the same
    // message.
    const Case cases[] = {
        {"unknown id", fuzz::kBits, recordOf("", false, 0), "Dropped an item record naming unknown item entry 424242"},
        {"not an item", fuzz::kBits, recordOf("ModStrong", false, 0), "Dropped an item record"},
        {"unknown name", fuzz::kFile, recordOf("ItemVanished", true, 0), "Unknown item \"ItemVanished\""},
        {"huge count", fuzz::kBytes, recordOf("ItemBlade", false, 100000), "do not fit in the data left"},
        {"negative count", fuzz::kFile, recordOf("ItemBlade", true, -1), "do not fit in the data left"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MessageBuffer record = Record(received, c.mode, c.write);
        // Capturing has to start before the read and end after it, or the message would miss the
        // string that is searched below.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ReadRecord(received, record, c.mode));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // The cases share one receiver, so it is compared with the original sender after each of
        // them and no change can slip into the next.
        ExpectSameItem(*sent, received);
    }
}

TEST_F(ItemBaseRecordTest, ReadQualitiesAndUnknownModifiersAreMadeSafe)
{
    const auto sent = MakeItem("ItemBlade");
    const auto write = [&](float quality, const std::string& modifier)
    {
        // The item is captured by reference because a unique_ptr cannot be copied. Quality and
        // name are copied, as the outer call has returned by the time the writer runs.
        return [=, &sent](MessageBuffer& b)
        {
            b.WriteString(sent->GetEntryName());
            b.WriteUInt(sent->Seed);
            b.WriteBool(false);
            // Announces two modifiers: a known one with the quality under test and one whose name
            // varies. The reader has to take the quality of an unknown one too, or it would lose
            // its place in the record.
            b.WriteInt(2);
            b.WriteString("ModStrong");
            b.WriteFloat(quality);
            b.WriteString(modifier);
            b.WriteFloat(0.5f);
            for (int v : {sent->Armor, sent->Defense, sent->PowerLoad, sent->MinDamage[0], sent->MaxDamage[0]})
                b.WriteInt(v);
            b.WriteFloat(0.0f);
            b.WriteInt(1);
            b.WriteString("");
            b.WriteInt(5);
            b.WriteInt(50);
            b.WriteBool(false);
            b.WriteFloat(50.0f);
            b.WriteInt(0);
            b.WriteFloat(0.0f);
        };
    };
    // The values are not a number, below the range, exactly at its open end and above it. 1.0
    // belongs here because a quality must stay below 1.
    for (float quality : {std::nanf(""), -3.0f, 1.0f, 7.5f})
    {
        SCOPED_TRACE(quality);
        TestItem received;
        MessageBuffer record = Record(*sent, fuzz::kFile, write(quality, "ModNoLongerThere"));
        testing::internal::CaptureStderr();
        ASSERT_TRUE(ReadRecord(received, record, fuzz::kFile));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("unknown magic modifier ModNoLongerThere"), std::string::npos) << log;
        ASSERT_EQ(ModifierNames(received), std::vector<std::string>{"ModStrong"});
        const float q = received.MagicModifiers[0].Quality;
        // Both comparisons are false for a NaN, so this also fails if one gets through, which a
        // check for being out of range would not.
        EXPECT_TRUE(q >= 0.0f && q < 1.0f) << q;

        // Read again, the same record does not rebuild: the unknown modifier is not counted.
        received.RandomName = "kept";
        MessageBuffer again = Record(*sent, fuzz::kFile, write(quality, "ModNoLongerThere"));
        // The second read's log is captured and dropped; what counts here is that the name set
        // above stays.
        testing::internal::CaptureStderr();
        ASSERT_TRUE(ReadRecord(received, again, fuzz::kFile));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(received.RandomName, "kept");
    }
}

TEST_F(ItemBaseRecordTest, AFileWithoutDurabilityGivesTheItemBackWhole)
{
    auto sent = MakeItem("ItemBlade");
    // Both values are 0, which a file read takes as having no durability at all: the maximum comes
    // from the entry and the item is filled up to it. A zero with a positive maximum would be a
    // worn-out item instead.
    sent->Durability = 0;
    sent->MaxDurability = 0;
    TestItem received;
    MessageBuffer record = Record(*sent, fuzz::kFile);
    ASSERT_TRUE(ReadRecord(received, record, fuzz::kFile));
    EXPECT_GT(received.MaxDurability, 0); // from the entry's rolls
    EXPECT_EQ(received.Durability, received.MaxDurability);

    // Over the network the values are taken as sent.
    TestItem mirror;
    MessageBuffer network = Record(*sent, fuzz::kBits);
    ASSERT_TRUE(ReadRecord(mirror, network, fuzz::kBits));
    EXPECT_EQ(mirror.MaxDurability, 0);
}

TEST_F(ItemBaseRecordTest, NewItemsRollTheirValuesWithinTheSpread)
{
    auto blade = ReadItem("ItemBlade"); // "RandomHalfSpread" 0.1
    // The rolls are random, so a single one inside the limits would prove little. 0.1 to either
    // side turns 20 into 18 to 22; 1 may become 2 but not 0; and 10.0 would reach down to 9.0 if
    // the second argument did not hold it at 9.5.
    for (int i = 0; i < 200; ++i)
    {
        const int twenty = blade->RollIntSpread(20);
        EXPECT_TRUE(twenty >= 18 && twenty <= 22) << twenty;
        const int one = blade->RollIntSpread(1);
        EXPECT_TRUE(one == 1 || one == 2) << one;
        const float f = blade->RollFloatSpread(10.0f, 9.5f);
        EXPECT_TRUE(f >= 9.5f && f <= 11.0f) << f;
    }
    // Zero and negative bases give 0 without any spread, so a missing stat cannot roll into a
    // value.
    EXPECT_EQ(blade->RollIntSpread(0), 0);
    EXPECT_EQ(blade->RollIntSpread(-4), 0);
    EXPECT_EQ(blade->RollFloatSpread(-1.0f, 0.0f), 0.0f);

    // Rolls around the entry's values: damage 10 gives 9 to 11 and durability 50 gives 45 to 55.
    // Current durability falls between half the rolled maximum and all of it; for 45 the lower
    // limit is 22, by integer division.
    blade->RollInstanceValues();
    EXPECT_TRUE(blade->MinDamage[0] >= 9 && blade->MinDamage[0] <= 11) << blade->MinDamage[0];
    EXPECT_TRUE(blade->MaxDurability >= 45 && blade->MaxDurability <= 55) << blade->MaxDurability;
    EXPECT_GE(blade->Durability, blade->MaxDurability / 2);
    EXPECT_LE(blade->Durability, blade->MaxDurability);

    // Doors and guards never run out.
    auto door = MakeItem("ItemDoorKey");
    EXPECT_EQ(door->StackCount, ItemBase::kDoorStackCount);
    // An ordinary blade becomes a guard by being bound to a guard entry. The stack follows at the
    // next roll, so binding has to come before RollInstanceValues.
    auto guard = ReadItem("ItemBlade");
    guard->SetBoundEntry(Entry("GuardSkeleton"));
    ASSERT_NE(guard->BoundArchetype, nullptr);
    guard->RollInstanceValues();
    EXPECT_EQ(guard->StackCount, ItemBase::kDoorStackCount);
    EXPECT_EQ(MakeItem("ItemBlade")->StackCount, 1);
}

TEST_F(ItemBaseRecordTest, CopiesCarryTheStateOrTheRolls)
{
    const auto sent = RichBlade();
    TestItem copy;
    ItemBase::CopyItemState(sent.get(), &copy);
    ExpectSameItem(*sent, copy);
    // A null source has to be accepted; the test passes this line if the call returns.
    ItemBase::CopyItemState(nullptr, &copy);

    // The target is built from another entry, so whatever matches afterwards was copied and not
    // read from a shared entry.
    auto target = MakeItem("ItemBlade");
    ItemBase::CopyRolledValues(sent.get(), target.get());
    EXPECT_EQ(target->Armor, sent->Armor);
    EXPECT_EQ(target->MinDamage[0], sent->MinDamage[0]);
    EXPECT_EQ(target->Durability, sent->Durability);
    EXPECT_EQ(target->InternalMagicFind, 1.5f);
    EXPECT_TRUE(target->MagicModifiers.empty()); // only the rolls
    ItemBase::CopyRolledValues(nullptr, target.get());
    EXPECT_EQ(target->InternalMagicFind, 1.5f);
}

TEST_F(ItemBaseRecordTest, TwoGamesMakeTheSameItemFromTheSameSeed)
{
    // What another machine must agree on: everything but the database's own objects.
    struct Snapshot
    {
        std::vector<std::string> modifiers;
        std::vector<float> qualities;
        std::vector<int> stats;
        std::vector<int> percents;
        std::array<int, 7> minDamage{};
        std::array<int, 7> maxDamage{};
        float damageMult = 0.0f;
        std::vector<float> covenantMults;
        std::vector<float> dynamicStats;
        int minLevel = 0;
        int rarity = 0;
        int armor = 0;
        int maxDurability = 0;
        std::array<int, 6> requirements{};

        // The defaulted comparison takes in each member and compares floats exactly, so a member
        // added later is covered without further work, provided make fills it.
        bool operator==(const Snapshot&) const = default;
    };
    const auto make = []
    {
        auto item = ReadItem("ItemRunedBlade", 4711u);
        // EXPECT is used because ASSERT returns without a value, which a lambda that returns a
        // Snapshot does not allow.
        EXPECT_TRUE(item->AddMagicModifier(Entry("ModOfFire"), 0.5f, false));
        EXPECT_TRUE(item->AddMagicModifier(Entry("ModCursed"), 0.25f, true));
        item->ApplyMagicModifiers();
        // The values are matched to the members by position, so this list must follow the order of
        // their declaration. The qualities start empty and are filled by the loop below.
        Snapshot s{ModifierNames(*item), {}, item->StatChanges.values, item->StatPercentChanges.values,
                   item->MinDamage, item->MaxDamage, item->DamageMult, item->CovenantMults,
                   item->DynamicStatChanges, item->MinLevel, item->Rarity, item->Armor, item->MaxDurability,
                   item->StatRequirements};
        for (const AppliedModifier& m : item->MagicModifiers)
            s.qualities.push_back(m.Quality);
        return s;
    };
    const Snapshot first = make();
    // Between the two builds the shared random stream is moved, so an item that drew from it
    // instead of from its own seed would come out different.
    random.random.Seed(0, 99u); // the other machine's play stream is elsewhere
    Load();                     // a second database and GameData, built on their own
    const Snapshot second = make();
    // Names and qualities are compared on their own first, which says more on failure than the
    // single yes or no of the whole snapshot.
    EXPECT_EQ(first.modifiers, second.modifiers);
    EXPECT_EQ(first.qualities, second.qualities);
    EXPECT_TRUE(first == second);
    // Two listed and two added modifiers. Without this, two equally empty results would pass too.
    EXPECT_EQ(first.modifiers.size(), 4u);
}
