/*
 * Builds the covenant's member lists, plain, for a raid, by opinion and detailed, and compares
 * their texts, enabled flags and order. A member is a recruit in a covenant slot, joined to an
 * entity by id; a line's name is the slot number as text, and its text is what is displayed. The
 * last two tests reach the lists through named providers, which read the covenant from g_client
 * and put its lines into the caller's entries. They therefore set g_client and its covenant
 * themselves and clear both before leaving.
 */
#include "client/player/PlayerCovenantClient.h"

#include "client/player/CovenantTestSupport.h"
#include "content/Database.h"
#include "core/Memory.h"
#include "core/TextKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using covenanttest::CovenantEnvironment;

// The entries differ in the traits the abbreviations depend on. SkillSlash counts as combat
// through its base, SkillTrap as hunting through its trapping multiplier and SkillCook as food,
// while SkillPonder has none of these. The status effect is there for the test of blocked members.
const char* const kSkills = R"(
BaseSkillOffense
{
	Type Skill
	BaseOnly 1
}
SkillSlash
{
	Base BaseSkillOffense
}
SkillPonder
{
	Type Skill
}
SkillTrap
{
	Type Skill
	DynamicStatMultTrapping 0.5
}
SkillCook
{
	Type Skill
	FoodSkill 1
	ItemRequirement Pan
}
StatusEffectQuestPossessed
{
	Type StatusEffect
}
)";

struct ListEnvironment : CovenantEnvironment
{
    // The base class is constructed first, so its database already exists when the skills are
    // loaded into it.
    ListEnvironment() { database.database.LoadText(2, "skills.gdb", 0, -1, kSkills); }

    // A member in slot with its entity (id 10 + slot) named and levelled.
    RecruitClient* AddMember(PlayerCovenantClient& covenant, int slot, const char* name, int level)
    {
        // The slot holds the raw pointer, so a test that takes a member out deletes it and sets
        // the slot to null itself. The entity id ties the two halves together: name and level are
        // read from the entity, not from the recruit.
        auto* recruit = new RecruitClient;
        recruit->entityId = 10 + slot;
        covenant.recruitSlots[std::size_t(slot)] = recruit;
        EntityClient* entity = AddEntity(10 + slot, 0.0f, 0.0f, 0.0f);
        entity->displayName = name;
        entity->record.level = level;
        return recruit;
    }
    // The result of the lookup is used without a check, so the name has to be one of the entries
    // in kSkills.
    int SkillId(const char* name) { return database.database.FindEntry(name)->Id(); }
};

// Collects the line names, which are slot numbers such as "1" and not the members' display names.
std::vector<std::string> Names(const std::vector<ListLine>& lines)
{
    std::vector<std::string> out;
    for (const ListLine& line : lines)
        out.push_back(line.name);
    return out;
}

TEST(PlayerCovenantClientListsTest, OpinionBandsAndFilters)
{
    ListEnvironment env;
    PlayerCovenantClient covenant;
    RecruitClient* subject = env.AddMember(covenant, 0, "Ada", 1);
    env.AddMember(covenant, 1, "Bo", 1);
    env.AddMember(covenant, 2, "Cy", 1);
    env.AddMember(covenant, 3, "Di", 1);
    // The first number is the opinion, the second the kind of relationship and the last the other
    // member's slot. Bo in slot 1 stands at 60 as kind 1, married, and Di in slot 3 at 40 as kind
    // 4, sibling.
    subject->relationships = {{60.0f, 1, 0, 1}, {45.0f, 0, 0, 2}, {40.0f, 4, 0, 3}};
    const EntityClient* who = g_gameClient->GetEntity(10);
    struct Case
    {
        bool friendsOnly, enemiesOnly;
        std::vector<std::string> slots;
    };
    // 60 already passes the friends filter, and 45 and 40 pass the enemies filter. Ada, whose
    // opinions these are, sits in slot 0 and is left out of her own list even without a filter.
    for (const Case& c : {Case{false, false, {"1", "2", "3"}}, Case{true, false, {"1"}}, Case{false, true, {"2", "3"}}})
    {
        std::vector<ListLine> lines;
        covenant.BuildNpcList(who, true, false, false, c.friendsOnly, c.enemiesOnly, lines);
        EXPECT_EQ(Names(lines), c.slots) << "friends " << c.friendsOnly << " enemies " << c.enemiesOnly;
    }
    std::vector<ListLine> lines;
    covenant.BuildNpcList(who, false, false, false, false, false, lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "Bo (60.0 $$RelationshipMarried$$)") << "exactly 60 takes no colour";
    EXPECT_EQ(lines[1].text, "Cy (45.0)");
    // 40 is low enough for a colour, while 45 is plain although the enemies filter lets it
    // through; the colour and the filter have different limits.
    EXPECT_EQ(lines[2].text, "Di (^c00540.0^c145 $$RelationshipSibling$$)");

    // Without an opinion the member stands at 50, which neither filter lets through.
    subject->relationships.clear();
    lines.clear();
    covenant.BuildNpcList(who, false, false, false, false, false, lines);
    EXPECT_EQ(lines[0].text, "Bo (50.0)");
    lines.clear();
    covenant.BuildNpcList(who, false, false, false, true, false, lines);
    covenant.BuildNpcList(who, false, false, false, false, true, lines);
    EXPECT_TRUE(lines.empty());
}

TEST(PlayerCovenantClientListsTest, BlockedMembersAreDisabledOnlyWhenChoosing)
{
    ListEnvironment env;
    PlayerCovenantClient covenant;
    env.AddMember(covenant, 0, "Kid", 1);
    env.AddMember(covenant, 1, "Ghost", 1);
    // Bit 9 of the entity's flags marks a kidnapped member, and the status effect marks a
    // possessed one. Both sit on the entities, ids 10 and 11, and not on the recruits.
    g_gameClient->GetEntity(10)->flags |= 1u << 9;
    g_gameClient->GetEntity(11)->record.statusEffects.push_back({env.SkillId("StatusEffectQuestPossessed"), 1, 0});
    std::vector<ListLine> members, raid;
    covenant.BuildNpcList(nullptr, false, false, false, false, false, members);
    // The third argument makes this a list to choose from for a raid. The same two members are
    // still listed, but as disabled lines.
    covenant.BuildNpcList(nullptr, false, true, false, false, false, raid);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].text, "Kid (^c001$$Kidnapped$$^c145)");
    EXPECT_TRUE(members[0].enabled);
    EXPECT_EQ(members[1].text, "Ghost") << "possessed: no suffix";
    EXPECT_TRUE(members[1].enabled);
    EXPECT_FALSE(raid[0].enabled);
    EXPECT_FALSE(raid[1].enabled);
}

TEST(PlayerCovenantClientListsTest, SkillAbbreviations)
{
    ListEnvironment env;
    struct Case
    {
        std::vector<const char*> skills;
        int points;
        std::string expected;
    };
    // The abbreviation for other skills stands in only when nothing else matched: with 3 points
    // SkillSlash gives the combat one alone, although SkillPonder is held too. Hunting and food
    // need no points, and both can appear in one text.
    const Case cases[] = {
        {{"SkillPonder"}, 0, "$$OtherSkillAbbrev$$"},
        {{"SkillSlash", "SkillPonder"}, 3, "$$CombatSkillAbbrev$$"},
        {{"SkillSlash"}, 0, "$$OtherSkillAbbrev$$"}, // combat needs points in the skill
        {{"SkillTrap", "SkillCook"}, 0, "$$HuntingSkillAbbrev$$$$FoodSkillAbbrev$$"},
    };
    for (const Case& c : cases)
    {
        RecruitClient recruit;
        for (const char* skill : c.skills)
            recruit.skillEntryIds.push_back(env.SkillId(skill));
        recruit.stats.Set(13, c.points);
        std::string text;
        PlayerCovenantClient::AppendSkillAbbreviations(recruit, text);
        EXPECT_EQ(text, c.expected) << c.skills[0];
    }
}

TEST(PlayerCovenantClientListsTest, DetailedListSortsByEachOfTheTwelveModes)
{
    ListEnvironment env;
    PlayerCovenantClient covenant;
    RecruitClient* a = env.AddMember(covenant, 0, "bea", 3);
    RecruitClient* b = env.AddMember(covenant, 1, "Al", 7);
    RecruitClient* c = env.AddMember(covenant, 2, "Cid", 1);
    g_gameClient->GetEntity(10)->record.happiness = 5;
    g_gameClient->GetEntity(11)->record.happiness = -2;
    g_gameClient->GetEntity(12)->record.happiness = 9;
    a->insanity = 50.0f, b->insanity = 95.0f, c->insanity = 10.0f;
    a->activity = 2, b->activity = 0, c->activity = 1; // Guard, Normal, Work
    // The row is mode / 2, and an odd mode is the same key in descending order. For example,
    // levels 3, 7 and 1 give slots 2, 0, 1 in mode 2 and 1, 0, 2 in mode 3.
    const std::vector<std::string> ascending[] = {
        {"1", "0", "2"}, // name, without regard to case
        {"2", "0", "1"}, // level
        {},              // class: none held, all equal
        {"1", "0", "2"}, // happiness
        {"2", "0", "1"}, // insanity
        {"0", "1", "2"}, // focus key text: Guard, Normal, Work
    };
    for (int mode = 0; mode < 12; ++mode)
    {
        // Modes 4 and 5 sort by class, which no member here holds, so there is no order to expect.
        if (mode / 2 == 2)
            continue;
        env.vars.SetInt("NpcListSort", mode);
        std::vector<ListLine> lines;
        covenant.BuildDetailedNpcList(lines);
        std::vector<std::string> expected = ascending[mode / 2];
        // No two members share a value in the other keys, so the descending order is the exact
        // reverse.
        if (mode % 2)
            std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(Names(lines), expected) << "mode " << mode;
    }
    env.vars.SetInt("NpcListSort", 0);
    std::vector<ListLine> lines;
    covenant.BuildDetailedNpcList(lines);
    std::string expected;
    // The expected line is put together by MakeTextKey as well, so the test does not spell out how
    // the parts are joined. Al's happiness of -2 and insanity of 95 are both coloured; the class
    // and the last part are empty.
    MakeTextKey(expected, "DetailedNpcLine", "%s %s %s %s %s %s %s", "Al", "$$LevelAbrev$$ 7", "", "^c001-2^c145",
                "^c00195.0^c145", "$$NpcFocusNormal$$", "");
    EXPECT_EQ(lines[0].text, expected);

    // A member whose entity the client does not hold takes no key or text of the member before it.
    c->entityId = 99;
    c->cachedName = "Cid";
    env.vars.SetInt("NpcListSort", 2);
    lines.clear();
    covenant.BuildDetailedNpcList(lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].name, "2");
    EXPECT_EQ(lines[0].number, 0.0f);
    MakeTextKey(expected, "DetailedNpcLine", "%s %s %s %s %s %s %s", "Cid", "", "", "", "10.0", "$$NpcFocusWork$$", "");
    EXPECT_EQ(lines[0].text, expected);
}
} // namespace

namespace
{
TEST(PlayerCovenantClientListsTest, TheListProvidersReadTheClientsCovenant)
{
    ListEnvironment env;
    Client client;
    g_client = &client;
    // The providers look up the covenant when a list is asked for, not when they are registered,
    // so the covenant set further down is found without registering again.
    RegisterCovenantNpcLists();
    std::vector<ListProviderEntry> entries;
    env.commands.GetList(entries, "getNpcList");
    EXPECT_TRUE(entries.empty()) << "no covenant: no lines";
    PlayerCovenantClient covenant;
    env.AddMember(covenant, 2, "Ada", 4);
    client.m_playerCovenant = &covenant;
    env.commands.GetList(entries, "getRaidNpcList");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "Ada");
    EXPECT_EQ(entries[0].value, "2");
    // The covenant is a local declared after client and is destroyed before it, so the client must
    // not be left pointing at it.
    client.m_playerCovenant = nullptr;
    g_client = nullptr;
}

// The member lists are refreshed every frame: asked again for the same lines they write over the
// entries the list still holds and take nothing from the heap; other lines are exactly those lines.
TEST(PlayerCovenantClientListsTest, AMemberListAskedAgainForTheSameLinesAllocatesNothing)
{
    ListEnvironment env;
    Client client;
    g_client = &client;
    RegisterCovenantNpcLists();
    PlayerCovenantClient covenant;
    // Names past the strings' inline storage, so that a line made anew would show.
    env.AddMember(covenant, 0, "Adalbert of the Long Road", 4);
    env.AddMember(covenant, 1, "Berengaria the Unhurried", 2);
    env.AddMember(covenant, 3, "Cuthbert who Counts Twice", 7);
    client.m_playerCovenant = &covenant;
    std::vector<ListProviderEntry> entries;
    // The first request may allocate: it makes the entries and their strings, whose storage the
    // second request then writes over.
    env.commands.GetList(entries, "getNpcList");
    ASSERT_EQ(entries.size(), 3u);
    // The count covers this thread alone, so work on other threads cannot disturb the comparison.
    const int64_t before = MemoryStats_ThreadAllocations();
    env.commands.GetList(entries, "getNpcList");
    EXPECT_EQ(MemoryStats_ThreadAllocations(), before);

    // The reference lines come straight from the covenant, with the arguments that match
    // getNpcList.
    std::vector<ListLine> expected;
    covenant.BuildNpcList(nullptr, false, false, false, false, false, expected);
    // A failed ASSERT_EQ returns from the lambda only, which is enough to keep the loop from
    // indexing past shorter entries. It also requires that the lambda returns nothing.
    auto same = [&](const char* what) {
        ASSERT_EQ(entries.size(), expected.size()) << what;
        for (std::size_t k = 0; k < expected.size(); ++k)
        {
            EXPECT_EQ(entries[k].text, expected[k].text) << what;
            EXPECT_EQ(entries[k].highlightText, expected[k].description) << what;
            EXPECT_EQ(entries[k].value, expected[k].name) << what;
            EXPECT_EQ(entries[k].enabled, expected[k].enabled) << what;
        }
    };
    same("the same lines");

    // With slot 1 empty the list closes up: entry 0 is slot 0 and entry 1 is slot 3. The old third
    // entry has to go, and the old second one must not show through.
    delete covenant.recruitSlots[1];
    covenant.recruitSlots[1] = nullptr;
    env.commands.GetList(entries, "getNpcList");
    expected.clear();
    covenant.BuildNpcList(nullptr, false, false, false, false, false, expected);
    same("a member fewer");
    EXPECT_EQ(entries[1].value, "3");

    // Another list into the same entries, then one with nothing to show: no line of the last stays.
    env.commands.GetList(entries, "getRaidNpcList");
    expected.clear();
    covenant.BuildNpcList(nullptr, false, true, false, false, false, expected);
    same("the raid list");
    // This list needs a member whose relations to show, and none is chosen here, so the entries of
    // the raid list have to be removed.
    env.commands.GetList(entries, "getNpcRelationsList");
    EXPECT_TRUE(entries.empty()) << "no one to relate to";
    client.m_playerCovenant = nullptr;
    env.commands.GetList(entries, "getNpcList");
    EXPECT_TRUE(entries.empty()) << "no covenant";
    g_client = nullptr;
}
} // namespace
