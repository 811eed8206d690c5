// What a covenant member's mirror answers: its stats, its class line with skills and happiness.
#include "client/EntityClient.h"

#include "client/player/PlayerCovenantClient.h"
#include "client/player/PlayerTestSupport.h"
#include "client/player/RecruitClient.h"

#include <gtest/gtest.h>

namespace
{
using playertest::ConnectedPlayer;

// Checks what a mirror answers when its entity number belongs to a recruit of the player's
// covenant, and what it answers when it does not. The fixture loads these skills, hangs a covenant
// on the client and ties monster 5 to recruit slot 0 through the shared number. The tests then
// change the mirror's record or the recruit and compare the whole text of GetClassInfoText, so
// line breaks and colour codes count too.
const char* const kSkills = R"(
BaseSkillOffense
{
	Type Skill
	BaseOnly 1
}
SkillHunt
{
	Type Skill
	BaseName $$Hunt$$
	DynamicStatMultHunting 0.5
}
SkillStab
{
	Base BaseSkillOffense
	BaseName $$Stab$$
}
SkillMend
{
	Type Skill
	Name $$Mend$$
}
)";

class EntityClientRecruitTest : public ::testing::Test
{
protected:
    EntityClientRecruitTest()
    {
        // The skills must be loaded before the FindEntry calls below, whose results are used
        // unchecked.
        p.env.database.database.LoadText(2, "skills.gdb", 0, -1, kSkills);
        p.client.m_playerCovenant = &covenant;
        member = p.env.AddMonster(5, 0.0f, 0.0f);
        auto* recruit = new RecruitClient;
        // The same number as the monster's: this is what links the mirror to its recruit.
        recruit->entityId = 5;
        recruit->skillEntryIds = {g_database->FindEntry("SkillHunt")->Id(), g_database->FindEntry("SkillStab")->Id()};
        // Skill ranks start at stat 13, in the order of skillEntryIds: 13 holds the rank of
        // SkillHunt, 14 that of SkillStab.
        recruit->stats.Set(13, 3);
        recruit->stats.Set(14, 0);
        covenant.recruitSlots.push_back(recruit);
    }
    // The covenant is declared after p and so destroyed before it; the client must not keep
    // pointing at it.
    ~EntityClientRecruitTest() override { p.client.m_playerCovenant = nullptr; }

    ConnectedPlayer p;
    PlayerCovenantClient covenant;
    EntityClient* member = nullptr;
};
} // namespace

TEST_F(EntityClientRecruitTest, TheClassLineListsSkillsAndHappiness)
{
    struct Case
    {
        int happiness;
        bool marks;
        std::string text;
    };
    // Happiness is wrapped in a colour only in the negative case; 0 and 5 stay plain even though 5
    // runs with the marks on.
    const Case cases[] = {
        {-4, false, "\n\n$$Hunt$$ (3)\n$$Stab$$ (0)\n\n^c001$$Happiness$$: -4^c145"},
        {0, false, "\n\n$$Hunt$$ (3)\n$$Stab$$ (0)\n\n$$Happiness$$: 0"},
        // A gathering skill is green; an offense skill of rank 0 is not red.
        {5, true, "\n^c002\n$$Hunt$$ (3)^c145\n$$Stab$$ (0)\n\n$$Happiness$$: 5"},
    };
    for (const Case& c : cases)
    {
        member->record.happiness = c.happiness;
        std::string text;
        // The last two flags add the liked and disliked members and stay off here.
        member->GetClassInfoText(text, c.marks, c.marks, c.marks, false, false);
        EXPECT_EQ(text, c.text) << c.happiness;
    }
    // The address is compared: the mirror hands out the recruit's own stats, not a copy.
    EXPECT_EQ(member->GetStats(), &covenant.recruitSlots[0]->stats);
}

TEST_F(EntityClientRecruitTest, OtherCharactersAnswerOnlyTheirSpeeds)
{
    EntityClient* other = p.env.AddEntity(9, 0.0f, 0.0f, 0.0f);
    other->record.attackSpeed = 120;
    other->record.skillSpeed = 80;
    other->record.level = 12;
    // Without a recruit, stat 99 is read from the record's attack speed and 146 from its skill
    // speed. Others give 0, even 13, which is a skill rank for a member.
    EXPECT_EQ(other->GetStat(99), 120);
    EXPECT_EQ(other->GetStat(146), 80);
    EXPECT_EQ(other->GetStat(0), 0);
    EXPECT_EQ(other->GetStat(13), 0);
    EXPECT_EQ(other->GetEffectiveLevel(), 12);
    EXPECT_EQ(other->GetStats(), nullptr);
}

TEST_F(EntityClientRecruitTest, TheClassLineEndsWithTheMembersItLikesOrDislikes)
{
    // Three more members: one liked (and married), one disliked, one it has no opinion of (50).
    const struct
    {
        const char* name;
        float opinion; // the first member's of this one; none when negative
        int kind;
    } others[] = {{"Ada", 70.0f, 1}, {"Bram", 42.0f, 0}, {"Cole", -1.0f, 0}};
    for (const auto& o : others)
    {
        auto* recruit = new RecruitClient;
        recruit->cachedName = o.name;
        // Taken before the push, so it is the index the new recruit will get: 1 for Ada, 2 for
        // Bram, 3 for Cole. A relationship names its member by this index.
        const int slot = int(covenant.recruitSlots.size());
        covenant.recruitSlots.push_back(recruit);
        if (o.opinion >= 0.0f)
        {
            RecruitBase::Relationship r;
            r.opinion = o.opinion;
            r.kind = o.kind;
            r.member = slot;
            covenant.recruitSlots[0]->relationships.push_back(r);
        }
    }
    member->record.happiness = 1;
    const std::string head = "\n\n$$Hunt$$ (3)\n$$Stab$$ (0)\n\n$$Happiness$$: 1";
    const struct
    {
        bool friends, enemies;
        // Opinions print with one decimal, and kind 1 adds the married word. The liked come before
        // the disliked, and Cole, without a relationship, appears in neither list.
        std::string tail;
    } cases[] = {
        {false, false, ""},
        {true, false, "\nAda (^c00270.0^c145 $$RelationshipMarried$$)"},
        {false, true, "\nBram (^c00542.0^c145)"},
        {true, true, "\nAda (^c00270.0^c145 $$RelationshipMarried$$)\nBram (^c00542.0^c145)"},
    };
    for (const auto& c : cases)
    {
        std::string text;
        member->GetClassInfoText(text, false, false, false, c.friends, c.enemies);
        EXPECT_EQ(text, head + c.tail) << c.friends << c.enemies;
    }
}

TEST_F(EntityClientRecruitTest, ASkillWithoutABaseNameGoesByItsName)
{
    RecruitClient* recruit = covenant.recruitSlots[0];
    recruit->skillEntryIds.push_back(g_database->FindEntry("SkillMend")->Id());
    // The third skill, at index 2, has its rank in stat 13 + 2 = 15.
    recruit->stats.Set(15, 2);
    member->record.happiness = 0;
    std::string text;
    member->GetClassInfoText(text, false, false, false, false, false);
    EXPECT_EQ(text, "\n\n$$Hunt$$ (3)\n$$Stab$$ (0)\n$$Mend$$ (2)\n\n$$Happiness$$: 0");
}
