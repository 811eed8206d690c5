// The skill slot and its plus and minus buttons: the menu keys, picking up and the increase mode,
// using a skill and whether that repeats, and the skill point steps sent to the server.
#include "ui/widgets/UISkillSlot.h"

#include "gamedata/SkillBase.h"
#include "gamedata/SkillDefinition.h"
#include "support/TestUIGameView.h"
#include "ui/UIEnums.h"
#include "ui/UITestSupport.h"
#include "ui/widgets/UISkillPoints.h"

#include <gtest/gtest.h>

namespace
{
using uitest::UIEnvironment;

constexpr int kUnspentSkillPointsStat = 116;

// One skill of the player at tree 0, index 4, with a level the test sets.
struct LearnedSkill
{
    explicit LearnedSkill(TestUIGameView& view, int level = 2)
    {
        definition.Name = "$$Cleave$$";
        definition.TextureName = "Textures/white.tga";
        definition.MaxSkillLevel = 10;
        definition.BaseCost = 1;
        definition.CostIncreasePerLevel = 1;
        skill.definition = &definition;
        skill.fixedLevel = level;
        skill.treeIndex = 0;
        skill.slotIndex = 4;
        view.skills[{0, 4}] = &skill;
    }
    SkillDefinition definition;
    SkillBase skill;
};

UISkillSlot& PlacedSlot(UISkillSlot& slot)
{
    slot.SetSlotLocation(0, 4);
    slot.Update(0.0f);
    return slot;
}
} // namespace

TEST(UISkillSlotTest, MenuKeysAndTheSlotProtocol)
{
    UIEnvironment env;
    UIMenu* menu =
        env.Load("skills", "name Skills\nSkillSlot\n{\nskillIndex 1 7\ncanPickup 0\nminPointsToShow 1\n"
                           "maxPointsToShow 5\niconOnly 1\nhideNumbers 1\nmanaHint 1\nfullDisplay 0\n}\n");
    ASSERT_TRUE(menu && !menu->widgets.empty());
    auto* slot = dynamic_cast<UISkillSlot*>(menu->widgets.front());
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->tree, 1);
    EXPECT_EQ(slot->skillIndex, 7);
    EXPECT_FALSE(slot->canPickup);
    EXPECT_EQ(slot->minPointsToShow, 1);
    EXPECT_EQ(slot->maxPointsToShow, 5);
    EXPECT_TRUE(slot->iconOnly && slot->hideNumbers && slot->manaHint);
    EXPECT_FALSE(slot->fullDisplay);
    EXPECT_TRUE(slot->IsCompact());
    EXPECT_EQ(slot->clickButton, UISlotBase::kNoMouseButton);
    EXPECT_TRUE(slot->showHotKey);
    SlotKind kind;
    int first = 0, second = 0;
    slot->GetSlotLocation(kind, first, second);
    EXPECT_EQ(kind, SlotKind::Skill);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 7);
    slot->ClearSlotLocation();
    EXPECT_EQ(slot->tree, -1);
    EXPECT_TRUE(slot->RepeatsWhileHeld());
    EXPECT_FALSE(slot->Use(false)); // no place
}

// A left press picks the skill up; a press while any skill slot is held drops the hold; in the
// increase mode the press asks for a point (with the trailing blank) and picks nothing up.
TEST(UISkillSlotTest, PickingUpDroppingAndTheIncreaseMode)
{
    UIEnvironment env;
    TestUIGameView view;
    LearnedSkill learned(view);
    UISkillSlot a, b;
    PlacedSlot(a);
    PlacedSlot(b);
    ASSERT_EQ(a.skill, &learned.skill);
    a.OnClicked(0, true, 0, 0);
    EXPECT_EQ(env.ui.heldWidget, &a);
    b.OnClicked(0, true, 0, 0);
    EXPECT_EQ(env.ui.heldWidget, nullptr);
    b.OnClicked(0, true, 0, 0);
    EXPECT_EQ(env.ui.heldWidget, &b);
    env.ui.heldWidget = nullptr;

    env.ui.uiMode = UIMode::IncreaseSkill;
    a.OnClicked(0, true, 0, 0);
    EXPECT_EQ(env.ui.heldWidget, nullptr);
    EXPECT_EQ(view.requests, std::vector<std::string>{"increaseSkill 0 4 "});
    env.ui.uiMode = 0;

    b.canPickup = false;
    b.OnClicked(0, true, 0, 0);
    EXPECT_EQ(env.ui.heldWidget, nullptr);
}

// A skill that always works or works on the user is used once from a held key; others repeat. A
// refused use (no power) does not repeat either.
TEST(UISkillSlotTest, UseRepeatsUnlessTheSkillAlwaysWorks)
{
    UIEnvironment env;
    TestUIGameView view;
    LearnedSkill learned(view);
    UISkillSlot slot;
    PlacedSlot(slot);
    learned.definition.CanAutoAttack = true;
    EXPECT_TRUE(slot.Use(false));
    EXPECT_TRUE(slot.Use(true));
    learned.definition.CanAutoAttack = false;
    learned.definition.AlwaysWorks = true;
    EXPECT_FALSE(slot.Use(true));
    learned.definition.AlwaysWorks = false;
    learned.definition.Self = true;
    EXPECT_FALSE(slot.Use(false));
    learned.definition.Self = false;
    view.skillUsesSucceed = false;
    EXPECT_FALSE(slot.Use(false));
    EXPECT_EQ(view.skillUses,
              (std::vector<std::string>{"0 4 auto", "0 4 auto repeat", "0 4 repeat", "0 4", "0 4"}));
    slot.OnClicked(1, true, 0, 0); // the right button uses
    EXPECT_EQ(view.skillUses.size(), 6u);
}

TEST(UISkillSlotTest, AnUnlearntSkillOnAQuickSlotIsNamedOnceAndHiddenLevelsStillExplain)
{
    UIEnvironment env;
    TestUIGameView view;
    LearnedSkill learned(view, 0);
    UISkillSlot slot;
    PlacedSlot(slot);
    EXPECT_FALSE(slot.HasPoints());
    slot.OnAssignedToUseSlot();
    ASSERT_EQ(view.notices.size(), 1u);
    EXPECT_EQ(view.notices.front(), "$$DontHaveXSkill~<$$Cleave$$@@>~$$");
    learned.skill.fixedLevel = 1;
    slot.OnAssignedToUseSlot();
    EXPECT_EQ(view.notices.size(), 1u);

    learned.skill.fixedLevel = 0;
    slot.minPointsToShow = 1;
    std::string text, extra;
    EXPECT_TRUE(slot.GetHighlightText(0, 0, text, extra));
    EXPECT_FALSE(text.empty());
    slot.iconOnly = true;
    text.clear();
    EXPECT_FALSE(slot.GetHighlightText(0, 0, text, extra));
}

// The plus and minus buttons: shown and sending only while the step is possible, the minus one above
// the starting level, the plus one with the points to pay; character creation spends locally.
TEST(UISkillSlotTest, PlusAndMinusButtonsStepThePoints)
{
    UIEnvironment env;
    TestUIGameView view;
    LearnedSkill learned(view, 1);
    UISkillSlot slot;
    PlacedSlot(slot);
    UISkillSlotIncrease plus;
    UISkillSlotDecrease minus;
    UIWidget notASlot;
    plus.parentWidget = &notASlot;
    minus.parentWidget = &notASlot;
    EXPECT_FALSE(plus.CanIncreaseSkill());
    EXPECT_FALSE(minus.CanDecreaseSkill());
    plus.OnClicked(0, true, 0, 0);
    minus.OnClicked(0, true, 0, 0);
    EXPECT_TRUE(view.requests.empty());

    plus.parentWidget = &slot;
    minus.parentWidget = &slot;
    learned.definition.StartingSkillLevel = 1;
    EXPECT_FALSE(minus.CanDecreaseSkill());
    learned.skill.fixedLevel = 2;
    EXPECT_TRUE(minus.CanDecreaseSkill());
    minus.OnClicked(1, true, 0, 0); // the right button does nothing
    minus.OnClicked(0, true, 0, 0);
    std::string text, extra;
    EXPECT_TRUE(minus.GetHighlightText(0, 0, text, extra));
    EXPECT_EQ(text.rfind("$$SkillDecreaseClick~<$$Cleave$$@@>~$$\n", 0), 0u) << text;
    learned.definition.BasicSkill = true;
    EXPECT_FALSE(minus.CanDecreaseSkill());
    learned.definition.BasicSkill = false;

    // The next level costs 1 x 2 + 1 = 3 points.
    view.Set(UIEntity::PlayerClient, StatType::Normal, kUnspentSkillPointsStat, 2);
    EXPECT_FALSE(plus.CanIncreaseSkill());
    view.Set(UIEntity::PlayerClient, StatType::Normal, kUnspentSkillPointsStat, 3);
    EXPECT_TRUE(plus.CanIncreaseSkill());
    plus.OnClicked(0, true, 0, 0);
    learned.skill.fixedLevel = 10;
    EXPECT_FALSE(plus.CanIncreaseSkill()); // at the maximum
    learned.skill.fixedLevel = 2;
    view.creatingCharacter = true;
    plus.OnClicked(0, true, 0, 0);
    EXPECT_EQ(view.requests, (std::vector<std::string>{"decreaseSkill 0 4 ", "increaseSkill 0 4 "}));
    EXPECT_EQ(view.fakeIncreases, std::vector<std::string>{"0 4"});
    EXPECT_EQ(view.sounds, std::vector<int>(3, int(UIGameSound::SkillIncrease)));
    text.clear();
    EXPECT_TRUE(plus.GetHighlightText(0, 0, text, extra));
    EXPECT_EQ(text.rfind("$$LeftClickToIncreaseXByY~<$$Cleave$$@@1@@>~$$\n", 0), 0u) << text;

    UISkillSlotRecruit recruit;
    recruit.skillIndex = 0;
    recruit.Update(0.0f);
    EXPECT_FALSE(recruit.IsVisible(false)); // no party member chosen
}

TEST(UISkillSlotTest, ChildrenShowByTheirSlotsSkillBeingPassiveOrSupport)
{
    UIEnvironment env;
    TestUIGameView view;
    UISkillSlot slot;
    UIWidget child;
    child.parentWidget = &slot;
    EXPECT_FALSE(child.EvaluateCondition(UICondition::ParentSkillIsPassive)) << "no skill at the slot yet";
    LearnedSkill learned(view);
    learned.definition.Passive = true;
    PlacedSlot(slot);
    EXPECT_TRUE(child.EvaluateCondition(UICondition::ParentSkillIsPassive));
    EXPECT_FALSE(child.EvaluateCondition(UICondition::ParentSkillIsSupport));
    UIWidget plainParent;
    child.parentWidget = &plainParent;
    EXPECT_FALSE(child.EvaluateCondition(UICondition::ParentSkillIsPassive)) << "the parent is no skill slot";
}
