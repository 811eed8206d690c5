/*
 * Checks how a recruit record is written to and read from a bit stream, across file versions and
 * with damaged data. Entries are stored by name and held as ids, so each test first builds a small
 * database. FullRecruit fills a record with values that stand out from the defaults, which shows
 * whether a read replaced a field or left it alone. WriteAtVersion and the hand-written streams
 * repeat the stream layout field by field, so a change to the layout has to be made in them too.
 */
#include "gamedata/RecruitBase.h"

#include "core/MessageBuffer.h"
#include "gamedata/InventoryTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using inventorytest::InventoryFixture;

namespace
{
// Only the names and types the records refer to. Villager serves as the definition; the others
// fill the enhancement, personality and skill lists.
constexpr const char* kRecruitEntries = R"(
Villager { }
Brave { Type Personality }
Greedy { Type Personality }
Armored { Type MonsterEnhancement }
SkillCook { Type Skill }
SkillSpy { Type Skill }
)";

class RecruitBaseTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The game data is created from the entries, so the database must stand first. It is held
        // in a member because the tests look up ids in it until TearDown.
        m_database = std::make_unique<gamedatatest::ScopedDatabase>(std::initializer_list<gamedatatest::SubDatabaseText>{
            InventoryFixture("gamesystem.gdb"), InventoryFixture("items.gdb"), gamedatatest::Text(kRecruitEntries)});
        GameData::Create();
        ASSERT_NE(g_gameData, nullptr);
    }
    void TearDown() override { m_database.reset(); }

    // Ids are looked up by name each time, so the tests depend on no fixed number.
    static int Id(const char* name) { return g_database->FindEntry(name)->Id(); }

    // A record with an inventory of its own, as the derived records make it.
    static std::unique_ptr<RecruitBase> NewRecruit()
    {
        auto recruit = std::make_unique<RecruitBase>();
        // RecruitBase has no inventory when constructed directly, as two of the records below
        // show; those read and write streams without inventory groups.
        recruit->inventory = std::make_unique<TestInventory>();
        return recruit;
    }

    static TestItem* MakeSword()
    {
        auto* item = new TestItem();
        item->Seed = 77u;
        item->SetEntry(g_database->FindEntry("Sword"));
        return item;
    }

    // A record with something in every field of the common stream.
    std::unique_ptr<RecruitBase> FullRecruit() const
    {
        auto r = NewRecruit();
        r->definition = Id("Villager");
        r->rarity = 3;
        r->stats.Set(CharacterStat::Level, 12);
        r->stats.Set(13, 4); // points of its first skill
        // The group gets its four slots first, so that slot 2 exists when the sword is put there.
        r->inventory->SetGroupSize(InventoryGroupIndex::Main, 4);
        r->inventory->SetItem(InventoryGroupIndex::Main, 2, MakeSword(), false, false);
        r->enhancements = {Id("Armored")};
        // Neither in alphabetical order nor in the order of the entries above, so a reader that
        // sorted them would be noticed.
        r->personalities = {Id("Greedy"), Id("Brave")};
        r->nameSeed = 0xdeadbeefu;
        // The -1 in the middle stands for a skill without an entry; it has to keep its place so
        // that the skills after it keep their index.
        r->skillEntryIds = {Id("SkillSpy"), -1, Id("SkillCook")};
        // The opinion comes first, the kind second and the one it is about last. Those last values
        // run 4, 0, -1, so sorting would be noticed.
        r->relationships = {{80.0f, 1, 0, 4}, {20.0f, 3, 1, 0}, {65.5f, 0, 2, -1}};
        r->infectionFlags = RecruitBase::kInfected | RecruitBase::kInfectionStage3;
        r->guardPost = WorldPos2(7, 120.5f, 33.0f);
        return r;
    }

    // The stream as the writer of an older format wrote it: the current layout less the fields that
    // version did not have.
    static void WriteAtVersion(MessageBuffer& b, int version)
    {
        // The stream carries no field names or tags, so order is all that tells the fields apart:
        // one value too many or too few shifts everything after it.
        b.WriteString("Villager");
        if (version >= RecruitBase::kVersionRarity)
            b.WriteInt(5);
        // The stats are a count followed by that many values from the first stat on, so a single
        // value sets BaseStrength only.
        b.WriteInt(1);
        b.WriteInt(9); // one stat: BaseStrength
        b.WriteInt(0); // no inventory groups
        b.WriteUInt(1);
        b.WriteString("Armored");
        if (version >= RecruitBase::kVersionPersonalities)
        {
            b.WriteUInt(1);
            b.WriteString("Brave");
        }
        b.WriteUInt(77u);
        b.WriteUInt(1);
        b.WriteString("SkillCook");
        if (version >= RecruitBase::kVersionRelationships)
        {
            b.WriteUInt(1);
            b.WriteFloat(10.0f);
            b.WriteInt(2);
            b.WriteInt(0);
            b.WriteInt(6);
        }
        // The infection is stored as four separate bits and not as one number. With the second and
        // third set, it reads back as the carrier flag together with stage 2.
        if (version >= RecruitBase::kVersionInfection)
            for (bool bit : {false, true, true, false})
                b.WriteBool(bit);
        if (version >= RecruitBase::kVersionGuardPost)
        {
            b.WriteInt(3);
            b.WriteFloat(1.0f);
            b.WriteFloat(2.0f);
        }
    }

private:
    std::unique_ptr<gamedatatest::ScopedDatabase> m_database;
};
} // namespace

TEST_F(RecruitBaseTest, RoundTripKeepsEveryFieldAndTheRelationshipOrder)
{
    const auto written = FullRecruit();
    MessageBuffer buffer;
    written->Write(buffer);

    auto read = NewRecruit();
    ASSERT_TRUE(read->Read(kSavedFileVersion, buffer, "chars/Mira.chr"));
    // Nothing left over means the reader took exactly what the writer put in, even where no field
    // check would notice.
    EXPECT_EQ(buffer.RemainingBits(), 0);
    EXPECT_EQ(read->definition, written->definition);
    EXPECT_EQ(read->rarity, 3);
    EXPECT_EQ(read->stats.values, written->stats.values);
    ASSERT_NE(read->inventory->GetItem(InventoryGroupIndex::Main, 2), nullptr);
    EXPECT_EQ(read->inventory->GetItem(InventoryGroupIndex::Main, 2)->GetEntry(), g_database->FindEntry("Sword"));
    EXPECT_EQ(read->enhancements, written->enhancements);
    EXPECT_EQ(read->personalities, written->personalities);
    EXPECT_EQ(read->nameSeed, 0xdeadbeefu);
    EXPECT_EQ(read->skillEntryIds, written->skillEntryIds); // the skill without an entry stays -1
    EXPECT_EQ(read->relationships, written->relationships);
    EXPECT_EQ(read->infectionFlags, written->infectionFlags);
    EXPECT_EQ(read->guardPost.cell, 7);
    EXPECT_FLOAT_EQ(read->guardPost.x, 120.5f);
    EXPECT_TRUE(read->guardPost.valid);

    // The queries over what was read.
    EXPECT_EQ(read->GetSkillCount(), 3);
    EXPECT_EQ(read->GetSkillId(0), Id("SkillSpy"));
    // An index outside the list, on either side, gives the same -1 as a skill without an entry.
    EXPECT_EQ(read->GetSkillId(-1), -1);
    EXPECT_EQ(read->GetSkillId(3), -1);
    // Finds the record whose last value is 4, which is {80, 1, 0, 4}; the kind asked for 0 below
    // comes from {20, 3, 1, 0}.
    EXPECT_FLOAT_EQ(read->GetOpinionOf(4), 80.0f);
    EXPECT_EQ(read->GetRelationshipKind(0), 3);
    EXPECT_FLOAT_EQ(read->GetOpinionOf(9), 50.0f); // no record: neutral
    EXPECT_EQ(read->GetRelationshipKind(9), 0);
}

TEST_F(RecruitBaseTest, NamesWithoutEntriesReadAsNone)
{
    // A record that names no definition writes "" and reads back -1.
    RecruitBase empty;
    MessageBuffer buffer;
    empty.Write(buffer);
    EXPECT_EQ(buffer.ReadString(), "");
    // ReadString moved the position, so the buffer is rewound for the full read.
    buffer.position = 0;
    RecruitBase read;
    // Preset to a valid id, so the -1 below can only come from the read.
    read.definition = Id("Villager");
    ASSERT_TRUE(read.Read(kSavedFileVersion, buffer));
    EXPECT_EQ(read.definition, -1);

    // Content changed between saving and loading: every name that matches nothing becomes -1, and
    // the read goes on.
    MessageBuffer changed;
    changed.WriteString("GoneVillager");
    changed.WriteInt(0);
    changed.WriteInt(0); // no stats
    changed.WriteInt(0); // no inventory groups
    // Enhancements come directly before personalities in the stream, each a count and then names,
    // so one loop writes both lists.
    for (const char* name : {"GoneEnhancement", "GonePersonality"})
    {
        changed.WriteUInt(1);
        changed.WriteString(name);
    }
    // The name seed, then two skills, no relationships, the four infection bits and a guard post
    // in cell -1.
    changed.WriteUInt(5u);
    changed.WriteUInt(2);
    changed.WriteString("GoneSkill");
    changed.WriteString("SkillCook");
    changed.WriteUInt(0);
    for (int i = 0; i < 4; ++i)
        changed.WriteBool(false);
    changed.WriteInt(-1);
    changed.WriteFloat(0.0f);
    changed.WriteFloat(0.0f);
    RecruitBase gone;
    ASSERT_TRUE(gone.Read(kSavedFileVersion, changed));
    EXPECT_EQ(gone.definition, -1);
    EXPECT_EQ(gone.enhancements, std::vector<int>{-1});
    EXPECT_EQ(gone.personalities, std::vector<int>{-1});
    // The missing name keeps its place as -1 and the one after it is still found, so the list's
    // length and indexes hold.
    EXPECT_EQ(gone.skillEntryIds, (std::vector<int>{-1, Id("SkillCook")}));
}

TEST_F(RecruitBaseTest, OlderVersionsLeaveTheFieldsTheyLackUntouched)
{
    struct Case
    {
        int version;
        bool rarity, personalities, relationships, infection, guardPost;
    };
    // The rows fix where fields enter the format. Infection is absent at 151 and present at 152,
    // personalities absent at 155 and present at 156. The others are narrowed to a span: rarity
    // after 152 and by 155, relationships after 156 and by 160, the guard post after 160 and by
    // 164.
    const Case cases[] = {
        {150, false, false, false, false, false}, {151, false, false, false, false, false},
        {152, false, false, false, true, false},  {155, true, false, false, true, false},
        {156, true, true, false, true, false},    {160, true, true, true, true, false},
        {164, true, true, true, true, true},      {kSavedFileVersion, true, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        MessageBuffer buffer;
        WriteAtVersion(buffer, c.version);
        // Reading into a filled record tells a field left untouched from one reset to its default.
        auto r = FullRecruit();
        ASSERT_TRUE(r->Read(c.version, buffer));
        // The reader must skip precisely the fields this version lacks; reading one too many or
        // too few would leave the count wrong.
        EXPECT_EQ(buffer.RemainingBits(), 0);
        // Read by every version.
        EXPECT_EQ(r->definition, Id("Villager"));
        EXPECT_EQ(r->stats.Get(CharacterStat::BaseStrength), 9);
        EXPECT_EQ(r->stats.Get(CharacterStat::Level), 12); // beyond the stored count: kept
        EXPECT_EQ(r->enhancements, std::vector<int>{Id("Armored")});
        EXPECT_EQ(r->nameSeed, 77u);
        EXPECT_EQ(r->skillEntryIds, std::vector<int>{Id("SkillCook")});
        // A version without rarity reads it as 0; the others are left as they were.
        EXPECT_EQ(r->rarity, c.rarity ? 5 : 0);
        // A stored list replaces the old one and is not appended: Brave alone, where Greedy and
        // Brave stood.
        EXPECT_EQ(r->personalities,
                  c.personalities ? std::vector<int>{Id("Brave")} : (std::vector<int>{Id("Greedy"), Id("Brave")}));
        // One stored relationship replaces the three; without that field the three remain.
        EXPECT_EQ(r->relationships.size(), c.relationships ? 1u : 3u);
        EXPECT_EQ(r->infectionFlags, c.infection ? RecruitBase::kCarrier | RecruitBase::kInfectionStage2
                                                 : RecruitBase::kInfected | RecruitBase::kInfectionStage3);
        EXPECT_EQ(r->guardPost.cell, c.guardPost ? 3 : 7);
    }
}

TEST_F(RecruitBaseTest, HostileCountsEndTheReadWithAnErrorAndResizeNothing)
{
    // Each case corrupts one list count of a good stream; the record's list keeps its size.
    struct Case
    {
        const char* name;
        std::function<void(MessageBuffer&, int)> write; // writes the stream with that count in place
        std::function<std::size_t(const RecruitBase&)> size;
        std::size_t before;
    };
    // Builds a writer for a current stream whose counts are zero up to the first one that is not,
    // which is the damaged one. Nothing valid follows it, so the later lists are left out.
    auto stream = [](int enhancements, int personalities, int skills, int relationships)
    {
        // Captures by value, because the writer runs long after the counts passed in are gone.
        return [=](MessageBuffer& b, int)
        {
            b.WriteString("Villager");
            b.WriteInt(0);
            b.WriteInt(0);
            b.WriteInt(0);
            // Written as a signed number, so that -1 can stand where good streams have an unsigned
            // count.
            b.WriteInt(enhancements);
            if (enhancements == 0)
            {
                b.WriteInt(personalities);
                if (personalities == 0)
                {
                    b.WriteUInt(1u);
                    b.WriteInt(skills);
                    if (skills == 0)
                        b.WriteInt(relationships);
                }
            }
            b.WriteString("SkillCook"); // a little data after the count
        };
    };
    // The last column is the size each list has in FullRecruit: one enhancement, two
    // personalities, three skills and three relationships. A count need not be absurd to be
    // refused: two relationships are already more than the short string after them can hold.
    const Case cases[] = {
        {"negative enhancements", stream(-1, 0, 0, 0), [](const RecruitBase& r) { return r.enhancements.size(); }, 1},
        {"huge personalities", stream(0, 0x7fffffff, 0, 0), [](const RecruitBase& r) { return r.personalities.size(); }, 2},
        {"skills past the data", stream(0, 0, 1000, 0),
         [](const RecruitBase& r) { return r.skillEntryIds.size(); }, 3},
        {"relationships past the data", stream(0, 0, 0, 2), [](const RecruitBase& r) { return r.relationships.size(); }, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MessageBuffer buffer;
        c.write(buffer, 0);
        auto r = FullRecruit();
        // Only the read is captured, and the capture ends before the checks, so their own output
        // is not swallowed.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(r->Read(kSavedFileVersion, buffer, "chars/Mira.chr"));
        const std::string log = testing::internal::GetCapturedStderr();
        // The message names the source passed to Read, which tells which saved character is
        // damaged.
        EXPECT_NE(log.find("Damaged recruit record in chars/Mira.chr"), std::string::npos) << log;
        // Still the old size, so the count was refused before the list was resized.
        EXPECT_EQ(c.size(*r), c.before);
    }
}
