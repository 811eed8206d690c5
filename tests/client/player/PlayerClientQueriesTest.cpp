// The local player's answers about its quest slots, its rank and title, and its item timers.
#include "client/player/PlayerClient.h"

#include "content/Localization.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/QuestDefinition.h"
#include "gamedata/SkillDefinition.h"
#include "render/GraphicsSystem.h"
#include "world/World.h"
#include "world/level/Level.h"
#include "client/player/PlayerTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using playertest::ConnectedPlayer;

// Each test starts with a connected player and no quest of its own. A quest lives in one of two
// places, a slot of the player or the game client's world list, and the two are filled separately,
// so a test that needs both must call both helpers with the same id.
class PlayerClientQueriesTest : public ::testing::Test
{
protected:
    // The player's slot holds a quest of the definition; the world list holds its twin under the id.
    QuestClient& Hold(int slot, int id, QuestDefinition& definition)
    {
        // The slot object already exists and is filled in place. The index is not checked here, so
        // it must be a valid slot.
        QuestClient& quest = *c.player.quests[std::size_t(slot)];
        Fill(quest, id, definition);
        return quest;
    }
    QuestClient& InWorld(int id, QuestDefinition& definition)
    {
        auto quest = std::make_unique<QuestClient>();
        Fill(*quest, id, definition);
        // The reference is taken before the pointer moves away. Moving a unique_ptr leaves the
        // object where it is, so the caller can still change the quest once the world list has it.
        QuestClient& kept = *quest;
        g_gameClient->SetQuest(id, std::move(quest));
        return kept;
    }
    static void Fill(QuestClient& quest, int id, QuestDefinition& definition)
    {
        // The quest keeps only a pointer, so the definition must stay alive and in place for as
        // long as the quest is asked about. Later changes to the definition show through it.
        quest.definition = &definition;
        quest.level = 3;
        quest.questId = id;
    }
    static void EndsAt(QuestClient& quest, int minutes)
    {
        quest.endTime = GameTime::FromMinutes(minutes, 0.0f);
    }

    ConnectedPlayer c;
    QuestDefinition plain;
};
} // namespace

TEST_F(PlayerClientQueriesTest, SlotsOutsideTheTenAndEmptySlotsHoldNothing)
{
    // Quest 7 sits in two slots on purpose: a lookup by id must pick one of them, while the count
    // goes by slots and gives 2.
    Hold(2, 7, plain);
    Hold(5, 7, plain);
    PlayerClient& p = c.player;
    EXPECT_TRUE(p.IsQuestSlotActive(2));
    EXPECT_FALSE(p.IsQuestSlotActive(3));
    // One below the first slot, the first index past the last one, and one further out. The texts
    // must come back empty and the id as -1 without the array being touched.
    for (int slot : {-1, 10, 12})
    {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(p.IsQuestSlotActive(slot));
        EXPECT_EQ(p.GetQuestSlotId(slot), -1);
        EXPECT_EQ(p.GetQuestSlotTitle(slot), "");
        EXPECT_EQ(p.GetQuestSlotText(slot), "");
    }
    EXPECT_EQ(p.FindQuestSlot(7), 2) << "two slots with one quest: the lower";
    EXPECT_EQ(p.FindQuest(7), p.quests[2].get());
    EXPECT_EQ(p.FindQuestSlot(8), -1);
    EXPECT_EQ(p.CountActiveQuests(), 2);
}

TEST_F(PlayerClientQueriesTest, AHeldQuestWithItsGoalsMetIsNotDoneUntilHandedIn)
{
    QuestDefinition exact, offset;
    // Quest 1 names its solved flag through one field and quest 2 through the other. With flags 40
    // and 41 both set, each counts as done, while the plain quest names none and stays undone
    // whatever the flags say.
    exact.QuestSolvedBitExact = 40;
    offset.QuestSolvedBit = 41;
    InWorld(1, exact);
    InWorld(2, offset);
    InWorld(3, plain);
    c.player.playerFlags[40] = c.player.playerFlags[41] = true;
    EXPECT_TRUE(c.player.IsQuestDone(1));
    EXPECT_TRUE(c.player.IsQuestDone(2));
    EXPECT_FALSE(c.player.IsQuestDone(3)) << "no solved bit at all";
    // An id the world list does not hold is simply not done.
    EXPECT_FALSE(c.player.IsQuestDone(99));

    // The slot now holds quest 1 as well, and flag 40 is still set. The held copy overrules the
    // flag: with its goals met but not handed in, the answer turns from done to not done.
    QuestClient& held = Hold(0, 1, exact);
    held.solved = true;
    EXPECT_FALSE(c.player.IsQuestDone(1));
    EXPECT_TRUE(c.player.HasQuestReadyToTurnIn());
    held.ended = true;
    EXPECT_TRUE(c.player.IsQuestDone(1)) << "an ended quest waits for nothing";
}

TEST_F(PlayerClientQueriesTest, TheMostUrgentQuestIsTheFirstOfTheLeastTimeLeft)
{
    QuestDefinition timed, important;
    timed.MaxTime = 100.0f;
    // Copied after MaxTime is set, so the important definition is timed too and differs only in
    // the Important mark.
    important = timed;
    important.Important = true;
    // The slots are filled in the order 4, 1, 6, and slots 1 and 6 share the least time, 20
    // minutes. Slot 1 must win by its place among the slots.
    EndsAt(Hold(4, 10, timed), 30);
    EndsAt(Hold(1, 11, timed), 20);
    EndsAt(Hold(6, 12, timed), 20);
    // This one would end first, after 5 minutes, but its definition sets no MaxTime, so its end
    // time must not be looked at.
    QuestClient& untimed = Hold(0, 13, plain);
    EndsAt(untimed, 5);
    EXPECT_EQ(c.player.FindMostUrgentQuest(), c.player.quests[1].get()) << "the tie goes to the first";

    // Ten minutes beat the 20 of slot 1, so only the setting decides whether this quest, which no
    // slot holds, is chosen.
    EndsAt(InWorld(20, important), 10);
    EXPECT_EQ(c.player.FindMostUrgentQuest(), c.player.quests[1].get()) << "world quests only when asked for";
    g_gameData->ConsiderUnacceptedTimedQuests = true;
    EXPECT_EQ(c.player.FindMostUrgentQuest(), g_gameClient->GetQuest(20));
    // With slot 1 solved, slot 6 ended and the world list left out again, the 30 minutes of slot 4
    // are the only timed ones left to run.
    c.player.quests[1]->solved = true;
    c.player.quests[6]->ended = true;
    g_gameData->ConsiderUnacceptedTimedQuests = false;
    EXPECT_EQ(c.player.FindMostUrgentQuest(), c.player.quests[4].get()) << "solved and ended quests do not run";
}

TEST_F(PlayerClientQueriesTest, TheRankFollowsTheLevel)
{
    // The pairs sit on both sides of each border: 100 and 99, 50 and 49, 25 and 24, 10 and 9. A
    // comparison that is off by one fails at exactly one of them. 120 and 0 cover the open ends.
    const std::pair<int, const char*> cases[] = {{120, "$$Grandmaster$$"}, {100, "$$Grandmaster$$"},
                                                 {99, "$$Master$$"},       {50, "$$Master$$"},
                                                 {49, "$$Expert$$"},       {25, "$$Expert$$"},
                                                 {24, "$$Amateur$$"},      {10, "$$Amateur$$"},
                                                 {9, "$$Apprentice$$"},    {0, "$$Apprentice$$"}};
    for (const auto& [level, rank] : cases)
    {
        c.player.stats.Set(CharacterStat::Level, level);
        EXPECT_EQ(GetSkillRankText(&c.player), rank) << level;
    }
    c.player.stats.Set(CharacterStat::Level, 12);
    // Only the parts are looked for, the title's key, the level and the rank, so the wording
    // around them may change. The whole string is kept as the base for the comparisons below.
    const std::string title = c.player.GetTitleText();
    EXPECT_NE(title.find("PlayerTitle"), std::string::npos) << title;
    EXPECT_NE(title.find("12"), std::string::npos) << title;
    EXPECT_NE(title.find("$$Amateur$$"), std::string::npos) << title;
    c.player.playerFlags[8] = true;
    EXPECT_EQ(c.player.GetTitleText(), title) << "no legend without its text in the language";

    // The first status the flags give, and only when the language names it.
    Localization language;
    // The language is a local object behind a global pointer, so the old pointer must be put back
    // before the test returns. The checks in between are EXPECTs, which do not leave the function
    // on failure.
    Localization* const saved = g_localization;
    language.AddTranslation(u"VeyStatusElite", u"Elite");
    language.AddTranslation(u"VeyStatusFree", u"Free");
    g_localization = &language;
    EXPECT_EQ(c.player.GetTitleText(), title) << "flag 8 comes first and has no text";
    c.player.playerFlags[8] = false;
    // Both flags have a text now, and flag 7 goes before flag 5. Clearing 7 lets the other one
    // show. The title carries the key between dollar signs, not the translated word.
    c.player.playerFlags[7] = c.player.playerFlags[5] = true;
    EXPECT_EQ(c.player.GetTitleText(), title + " ($$VeyStatusElite$$)");
    c.player.playerFlags[7] = false;
    EXPECT_EQ(c.player.GetTitleText(), title + " ($$VeyStatusFree$$)");
    g_localization = saved;
}

TEST_F(PlayerClientQueriesTest, TimerZeroNeverRunsAndOthersReportOnlyTimeLeft)
{
    // Timer 0 is set running with time left like the others, so a zero answer for it can only come
    // from its index.
    for (PlayerTimer& timer : c.player.itemTimers)
        timer.running = true, timer.remaining = 4.0f;
    // Still marked as running but already below zero: the answer must be 0, not the negative rest.
    c.player.itemTimers[2].remaining = -1.0f;
    EXPECT_EQ(c.player.GetItemTimer(0), 0.0f);
    EXPECT_EQ(c.player.GetItemTimer(1), 4.0f);
    EXPECT_EQ(c.player.GetItemTimer(2), 0.0f);
    // One past the last timer; like the negative index below, it must give 0 and read nothing.
    EXPECT_EQ(c.player.GetItemTimer(PlayerClient::kItemTimers), 0.0f);
    EXPECT_EQ(c.player.GetItemTimer(-3), 0.0f);
}

namespace
{
// Stands in for the screen and turns each notice into one line of text, position and duration, so
// that the whole run can be compared as a list. The last three numbers of the call are left out of
// the line.
class AreaNotices : public GraphicsSystem
{
public:
    int AddTextEvent(const std::string& text, float x, float y, float seconds, int, int, int) override
    {
        texts.push_back(FormatString("%s @%.0f,%.0f %.0fs", text.c_str(), x, y, seconds));
        return 0;
    }
    std::vector<std::string> texts;
};
} // namespace

TEST_F(PlayerClientQueriesTest, EnteringALevelNamesItAndTheFirstVisitDiscoversIt)
{
    World world;
    for (const char* name : {"Town", "Crypt", "Mine"})
    {
        auto* level = new Level;
        level->name = name;
        world.levels.push_back(level);
    }
    world.levelCount = 3;
    AreaNotices screen;
    // Both globals point at locals of this test and are cleared before the checks, so nothing that
    // runs later can reach the dead objects.
    g_world = &world;
    g_graphicsSystem = &screen;
    // Only Mine is marked as explored. Town is not, and still the expected line for level 0 says
    // Entering; Crypt is the one level here that gets Discovered.
    c.player.exploredLevels = {false, false, true};
    // Seven calls give four notices: staying in 0 and in 1 adds nothing, and -1 says nothing
    // itself but makes the return to 2 count as a new entry.
    for (int level : {0, 0, 1, 1, 2, -1, 2})
    {
        c.player.position.cell = level;
        c.player.AnnounceArea();
    }
    g_graphicsSystem = nullptr;
    g_world = nullptr;
    EXPECT_EQ(screen.texts, (std::vector<std::string>{"^f001$$Entering$$ Town @320,100 5s",
                                                      "^f001$$Discovered$$ Crypt @320,100 5s",
                                                      "^f001$$Entering$$ Mine @320,100 5s",
                                                      "^f001$$Entering$$ Mine @320,100 5s"}));
}

TEST_F(PlayerClientQueriesTest, TheUpdateDeclinesFailedQuestsWhenAskedAndTicksTheLastMinute)
{
    QuestDefinition timed;
    timed.MaxTime = 100.0f;
    // The slot number and the quest id differ, 3 and 8, so the expected line shows that the
    // request carries the slot.
    QuestClient& failed = Hold(3, 8, plain);
    failed.ended = true;
    c.player.Update(0.05f);
    EXPECT_TRUE(c.Sent().empty());
    // The first update ran with the setting off and sent nothing; from here on the same failed
    // quest is declined.
    g_userVarSystem->FindOrCreate("ui_declineFailedQuests", "0")->SetInt(1);
    c.player.Update(0.05f);
    EXPECT_EQ(c.Sent(), std::vector<std::string>{"declineQuest 3"});

    QuestClient& urgent = Hold(5, 9, timed);
    urgent.needed = 1; // not complete at once
    // The tick covers only the last minute. 59.5 counts as 60 and leaves the stored second at -1,
    // while 59.0 gives 59 and is stored.
    urgent.endTime = GameTime::FromMinutes(0, 59.5f);
    c.player.Update(0.05f);
    EXPECT_EQ(c.player.lastQuestTickSecond, -1) << "59.5 seconds count as 60";
    urgent.endTime = GameTime::FromMinutes(0, 59.0f);
    c.player.Update(0.05f);
    EXPECT_EQ(c.player.lastQuestTickSecond, 59);
}

TEST_F(PlayerClientQueriesTest, TheWalkGoesToTheNearestOneWhoStillOffersAQuest)
{
    g_gameData->MaxSelectedEntityDistance = 100.0f;
    // A giver needs health above zero to be considered at all, so each starts alive and a test
    // line takes that away where it wants a dead one.
    const auto giver = [&](int id, float x, std::vector<int> quests) {
        EntityClient* e = c.env.AddEntity(id, x, 0.0f, 0.0f);
        e->maxHealth = e->health = 10;
        e->record.quests = std::move(quests);
        return e;
    };
    // Of the five world quests only number 1 can still be taken: 2 is solved, 3 ended, 4 held in
    // slot 0 and 5 stays hidden.
    QuestDefinition hidden;
    hidden.StayHidden = true;
    InWorld(1, plain);
    InWorld(2, plain).solved = true;
    InWorld(3, plain).ended = true;
    InWorld(4, plain);
    InWorld(5, hidden);
    Hold(0, 4, plain);
    EntityClient* far = giver(10, 60.0f, {1});
    // Nearer, these offer only what the player cannot take: solved, ended, held, hidden or unknown.
    giver(11, 5.0f, {2, 3, 4, 5, 99, -1});
    giver(12, 6.0f, {});
    // Offers the good quest and stands nearer than the expected giver, so only its missing health
    // rules it out.
    giver(13, 7.0f, {1})->health = 0;

    // A distance of 0 sets no limit. With 50 the giver at 60 is too far, and there is no second
    // choice.
    EXPECT_EQ(c.player.FindNearestQuestGiver(0.0f), far);
    EXPECT_EQ(c.player.FindNearestQuestGiver(50.0f), nullptr);
    c.env.commands.Execute("walkToQuestGiver", CommandSource::Console);
    EXPECT_EQ(c.player.GetInteractionEntity(), far);
    EXPECT_TRUE(c.player.moving && c.player.approaching);
    EXPECT_FLOAT_EQ(c.player.destinationCopy.x, 60.0f);

    // Beyond where a selection is kept, the walk would be dropped on the next step: none starts.
    far->position.x = 120.0f;
    // The first walk left the player moving with a selection. Both must go first, or the checks
    // below would see the old walk and not the refused one.
    c.player.StopMoving();
    c.player.SetSelectedTarget(nullptr, false);
    EXPECT_EQ(c.player.WalkToQuestGiver(), nullptr);
    EXPECT_FALSE(c.player.moving);
    EXPECT_EQ(c.player.GetInteractionEntity(), nullptr);
}

TEST_F(PlayerClientQueriesTest, TheRecruitWalkGoesToTheNearestOneATalkWouldOfferToRecruit)
{
    g_gameData->MaxSelectedEntityDistance = 100.0f;
    // Decides between walking and talking: the NPCs at 60 and 80 are out of reach, the one moved
    // to 2 further down is within 3.
    g_gameData->NextToDistance = 3.0f;
    const auto npc = [&](int id, float x) {
        EntityClient* e = c.env.AddEntity(id, x, 0.0f, 0.0f);
        e->isNpc = true;
        e->maxHealth = e->health = 10;
        return e;
    };
    EntityClient* free = npc(10, 60.0f);
    EntityClient* farther = npc(14, 80.0f);
    // Nearer: one of another covenant, a dead one and a figure that is no NPC.
    npc(11, 5.0f)->covenantIndex = 2;
    npc(12, 6.0f)->health = 0;
    npc(13, 7.0f)->isNpc = false;

    c.env.commands.Execute("walkToRecruit", CommandSource::Console);
    EXPECT_EQ(c.player.GetInteractionEntity(), free);
    EXPECT_EQ(c.player.GetActionMode(), ActionMode::Walk) << "out of reach the window waits for the walk";

    // No update ran since the first command, so the player has not moved. Repeating it therefore
    // goes on to the next candidate, at 80.
    c.env.commands.Execute("walkToRecruit", CommandSource::Console);
    EXPECT_EQ(c.player.GetInteractionEntity(), farther) << "a walk that came no nearer passes it over";

    farther->position.x = 2.0f;
    c.env.commands.Execute("walkToRecruit", CommandSource::Console);
    EXPECT_EQ(c.player.GetActionMode(), ActionMode::Talk) << "within reach its window opens as after a click";
}

// A delivery's target is an entity of its target level that the quest names, or any bulletin board
// for a quest that picks one; a colonisation names its planet. Ended and met quests target nothing.
TEST_F(PlayerClientQueriesTest, DeliveryAndColonizeTargetsAreNamedByAnOpenHeldQuestOfTheirLevel)
{
    QuestDefinition boards;
    boards.PickRandomCovenantBulletinBoard = true;
    QuestClient& delivery = Hold(0, 4, plain);
    delivery.questType = QuestType::Delivery;
    delivery.targetLevel = 2;
    QuestClient& colonize = Hold(1, 5, plain);
    colonize.questType = QuestType::Colonize;
    colonize.targetLevel = 2;
    QuestClient& boardDelivery = Hold(2, 6, boards);
    boardDelivery.questType = QuestType::Delivery;
    boardDelivery.targetLevel = 3;
    MonsterArchetype board;
    board.BulletinBoard = true;

    // All entities share one spot, so only their level, their quest list and their archetype can
    // tell them apart.
    const auto entity = [&](int id, int level, std::vector<int> quests) {
        EntityClient* e = c.env.AddEntity(id, 1.0f, 0.0f, 0.0f);
        e->position.cell = level;
        e->record.quests = std::move(quests);
        return e;
    };
    EntityClient* named = entity(10, 2, {4, 5});
    EntityClient* elsewhere = entity(11, 1, {4, 5});
    EntityClient* stranger = entity(12, 2, {});
    EntityClient* boardHere = entity(13, 3, {});
    boardHere->archetype = &board;
    // Level 2 is the target of the delivery in slot 0, but that quest does not pick boards, and
    // the one that does points to level 3. Being a board is not enough.
    EntityClient* boardAway = entity(14, 2, {});
    boardAway->archetype = &board;
    struct Case
    {
        const char* what;
        const EntityClient* entity;
        bool delivery, colonize;
    };
    const Case cases[] = {
        {"named in the target level", named, true, true},
        {"named, another level", elsewhere, false, false},
        {"not named", stranger, false, false},
        {"a board in the board quest's level", boardHere, true, false},
        {"a board elsewhere", boardAway, false, false},
        {"none", nullptr, false, false},
    };
    for (const Case& k : cases)
    {
        EXPECT_EQ(c.player.IsDeliveryTarget(k.entity), k.delivery) << k.what;
        EXPECT_EQ(c.player.IsColonizeTarget(k.entity), k.colonize) << k.what;
    }
    // The two quests are closed in different ways, one by met goals and one by ending, and the
    // entity that matched both before matches neither.
    delivery.solved = true;
    colonize.ended = true;
    EXPECT_FALSE(c.player.IsDeliveryTarget(named)) << "goals met";
    EXPECT_FALSE(c.player.IsColonizeTarget(named)) << "ended";
}

// Only a learned, active skill that works on dead bodies makes them pickable.
TEST_F(PlayerClientQueriesTest, ACorpseSkillIsALearnedActiveSkillOnDeadBodies)
{
    SkillDefinition raise, passive, other;
    raise.NeedsDeadBody = true;
    passive.NeedsDeadBody = passive.Passive = true;
    // Locked, the list keeps the test's skills instead of the class's.
    c.player.skills->locked = true;
    const auto learn = [&](int slot, const SkillDefinition& definition, int level) {
        auto* skill = static_cast<SkillClient*>(c.player.skills->CreateSkill());
        skill->definition = &definition;
        skill->treeIndex = 0;
        skill->slotIndex = slot;
        skill->owner = &c.player;
        skill->fixedLevel = level;
        c.player.skills->skills.emplace_back(skill);
        return skill;
    };
    // Each skill lacks one thing: the first has no use for bodies, the second is passive, the
    // third is at level 0. Raising the third to 1 is then enough.
    learn(0, other, 3);
    learn(1, passive, 3);
    SkillClient* corpse = learn(2, raise, 0);
    EXPECT_FALSE(c.player.HasCorpseSkill()) << "not learned yet, or passive";
    corpse->fixedLevel = 1;
    EXPECT_TRUE(c.player.HasCorpseSkill());
}

// The nearest live, shown, attackable projectile at any distance; on equal distance the lower id.
TEST_F(PlayerClientQueriesTest, TheNearestMissileIsTheClosestShownAttackableProjectile)
{
    // Sets everything a candidate needs: attackable, not fading and alive. The lines below each
    // take one thing away.
    const auto missile = [&](int id, float x) {
        EntityClient* e = c.env.AddTyped(id, "Missile", x, 0.0f, 0.0f);
        e->canAttack = true;
        e->fading = false;
        e->maxHealth = e->health = 10;
        return e;
    };
    EXPECT_EQ(c.player.FindNearestMissile(), nullptr);
    missile(30, 4000.0f);
    missile(31, 1.0f)->flags |= EntityBase::kFlagHidden;
    // Ids 33 and 32 are both 2 away, on opposite sides. The higher id is added first, so the order
    // of adding cannot explain why 32 wins.
    missile(33, 2.0f);
    EntityClient* tieLow = missile(32, -2.0f);
    missile(35, 0.5f)->health = 0;
    c.env.AddMonster(34, 0.5f, 0.0f); // no projectile
    EXPECT_EQ(c.player.FindNearestMissile(), tieLow);
}
