/*
 * Checks what a sentient answers about its skills, faction, challenge flags and class attachments,
 * and that the answers follow its state. Each test changes one thing, such as an added skill, a
 * covenant index, a flag bit or a class, and asks again. Tests with content of their own pass
 * entry text to SentientServer and then load it into g_gameData before using it.
 */
#include "server/entities/SentientTestSupport.h"

#include "gamedata/SkillDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Skill.h"
#include "server/entities/SkillList.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

using sentienttest::SentientServer;

namespace
{
const char* const kVitalSkill = R"(
SkillVitalHealth
{
	Type Skill
	BasicSkill 1
	StatChangePerAttributeChange 1
	StatChangePerAttributeStat MaxHealth
	StatChangePerAttributeAttribute Vitality
}
)";
} // namespace

// A skill that adds to a stat for each point of an attribute reaches the stats it feeds: the fixture
// class's 2 health per vitality becomes 3 with the skill, 8 vitality giving 8 more health.
TEST(SentientQueriesTest, ASkillsPerAttributeBonusReachesTheStatsAndTheSkillIsFoundByItsEntry)
{
    SentientServer w(kVitalSkill);
    g_gameData->LoadSkills();
    Sentient* s = w.Make("ClassFixture");
    // 8 vitality at 2 health each gives 16, so 5 of the 21 come from elsewhere. With the skill the
    // same sum is 8 * 3 + 5 = 29.
    ASSERT_EQ(s->GetStat(CharacterStat::MaxHealth), 21);
    EXPECT_FLOAT_EQ(s->GetSkillBonus(CharacterStat::MaxHealth, CharacterStat::Vitality), 0.0f);

    const SkillDefinition* definition = g_gameData->FindSkill("SkillVitalHealth");
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(s->FindSkillForEntry(definition->GetEntry()), nullptr);
    SkillBase* added = s->skills->AddSkill(definition, s, 0, 0, true, 1);
    // The stats are worked out again after the skill is added, before MaxHealth is read.
    s->RecalculateStats(false);
    EXPECT_FLOAT_EQ(s->GetSkillBonus(CharacterStat::MaxHealth, CharacterStat::Vitality), 1.0f);
    EXPECT_FLOAT_EQ(s->GetSkillBonus(CharacterStat::MaxHealth, CharacterStat::Strength), 0.0f);
    EXPECT_EQ(s->GetStat(CharacterStat::MaxHealth), 29);
    EXPECT_EQ(s->FindSkillForEntry(definition->GetEntry()), added);
    EXPECT_EQ(s->FindSkillForEntry(nullptr), nullptr) << "a skill without entry is not found by no entry";
}

TEST(SentientQueriesTest, TheFactionIsTheCovenantsWhenThereIsOne)
{
    SentientServer w;
    Sentient* s = w.Make();
    s->factionIndex = 3;
    EXPECT_EQ(s->GetFactionIndex(), 3);
    auto* covenant = new Covenant; // the game's from here
    // The covenant is added to the game before its index is read, since the sentient refers to it
    // by that index alone.
    w.server.game->AddCovenant(covenant);
    covenant->factionIndex = 5;
    s->covenantIndex = covenant->index;
    EXPECT_EQ(s->GetFactionIndex(), 5);
    s->covenantIndex = -1;
    // The sentient's own faction was only overlaid by the covenant's, so 3 returns once the index
    // is -1.
    EXPECT_EQ(s->GetFactionIndex(), 3);
}

// Each challenge mode answers by its own bit of the player's flag set, and nothing else does.
TEST(SentientQueriesTest, ThePlayerFlagQueriesReadTheirOwnBits)
{
    SentientServer w;
    struct Case
    {
        int bit;
        // The queries are members of Entity but are called on a Player, so the player's answers
        // must come through virtual calls. A plain Entity answers false to each of them.
        bool (Entity::*query)() const;
    };
    const Case cases[] = {{65, &Entity::PlayerFlag65}, {67, &Entity::PlayerFlag67}, {70, &Entity::PlayerFlag70},
                          {71, &Entity::PlayerFlag71}, {73, &Entity::PlayerFlag73}, {74, &Entity::PlayerFlag74},
                          {77, &Entity::PlayerFlag77}, {81, &Entity::PlayerFlag81}, {82, &Entity::PlayerFlag82}};
    for (const Case& c : cases)
    {
        // A new player for each row has just the one bit set by the test. Asking all the queries
        // then catches one that reads a neighbour's bit as well as one that misses its own.
        Player player;
        Entity& entity = player;
        player.SetPlayerFlag(c.bit, true);
        for (const Case& other : cases)
            EXPECT_EQ((entity.*other.query)(), other.bit == c.bit) << c.bit << " asked " << other.bit;
        Entity plain;
        EXPECT_FALSE((plain.*c.query)()) << c.bit;
    }
}

namespace
{
const char* const kLanternClass = R"(
AttachLantern
{
	Type Attachment
	ModelName Wisp/wisp.mdl
	TagName Overhead
}
ClassLantern
{
	Type Class
	Name Lantern
	Attachment AttachLantern
}
)";

// A child pointer can be empty, so the size of the list could be too high; only children that
// still exist are counted.
int LanternsOn(const Entity& e)
{
    int n = 0;
    for (const SafePointer& child : e.children)
        n += child.Get() ? 1 : 0;
    return n;
}
} // namespace

// A class's attachments come with it and go with it, unless the change keeps them.
TEST(SentientQueriesTest, AClassBringsItsAttachmentsAndTakesThemAway)
{
    SentientServer w(kLanternClass);
    g_gameData->LoadAttachments();
    Sentient* s = w.Make();
    s->SetCharacterClass(w.ClassIndex("ClassLantern"), false);
    EXPECT_EQ(LanternsOn(*s), 1);
    // The second argument asks to keep the present attachments. Setting the same class again must
    // then notice the lantern already there, or the count would be 2.
    s->SetCharacterClass(w.ClassIndex("ClassLantern"), true);
    EXPECT_EQ(LanternsOn(*s), 1) << "kept, not added twice";
    s->SetCharacterClass(w.ClassIndex("ClassFixture"), true);
    EXPECT_EQ(LanternsOn(*s), 1) << "kept across the change";
    // At this point the sentient has the fixture class but still wears the lantern kept above.
    // Taking on the lantern class and leaving it again, both without keeping, must not remove that
    // earlier one, so the count ends at 1 and not 0.
    s->SetCharacterClass(w.ClassIndex("ClassLantern"), false);
    s->SetCharacterClass(w.ClassIndex("ClassFixture"), false);
    EXPECT_EQ(LanternsOn(*s), 1) << "the lantern class's attachment leaves; the kept one stays";
}
