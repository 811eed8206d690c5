/*
 * Binds a widget to one skill through two numbers, tree and skillIndex. Update turns them into the
 * skill pointer, and Draw, IsVisible, the tooltip and the pick-up click work from that pointer, so
 * a slot stays hidden until an Update has found its skill. Use falls back to a lookup of its own
 * when the pointer is null. Level increases and skill uses go out as requests through the game
 * view; the slot does not change the skill itself. IsCompact separates the skill-tree display from
 * the quick-use display in Update, Draw and the tooltip.
 */
#include "ui/widgets/UISkillSlot.h"

#include "core/EnumNames.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/Tokenizer.h"
#include "gamedata/GameData.h"
#include "gamedata/SkillBase.h"
#include "gamedata/SkillDefinition.h"
#include "render/GraphicsSystem.h"
#include "ui/UIEnums.h"
#include "ui/UIGameView.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIUseSlot.h"

#include <cmath>

namespace
{
constexpr int kRightButton = 1;
constexpr int kLeftButton = 0;
constexpr int kSkillFontType = 2;
constexpr int kSmallFontSlot = 3; // the built-in font of the level number
constexpr int kCurrentPowerStat = 102;
constexpr int kUnspentSkillPointsStat = 116;
constexpr float kWipeAlpha = 0.75f;
constexpr float kCostOffset = 8.0f;       // the cost stands right of the icon
constexpr float kCostHeightShare = 0.35f; // ... a third of the way down
constexpr float kNameOffset = 34.0f;      // a row's name stands right of the cost (two digits)
constexpr float kLinkMargin = 3.0f;       // the outline of a linked pair stands clear of both icons
// Entity states that mark a distraction (the "Distractions" help topic).
constexpr uint32_t kDistractionStates = (1u << 22) | (1u << 23) | (1u << 24);

// A flag that cannot be read counts as false, so a failed read also switches off an option that is
// on by default, such as canPickup.
bool ReadFlag(Tokenizer& t)
{
    bool value = false;
    return t.ReadBool(value) && value;
}

int PlayerStat(int index)
{
    return GetUIGameView().GetStatValue(UIEntity::PlayerClient, 0, StatType::Normal, index);
}

// The level passed in is the one already reached. With a base cost of 1 and an increase of 2,
// going from level 3 to level 4 costs 2 * 3 + 1 = 7, and the first level costs the base cost
// alone.
int NextLevelCost(const SkillDefinition& definition, int level)
{
    return int(definition.CostIncreasePerLevel) * level + int(definition.BaseCost);
}
} // namespace

UISkillSlot::UISkillSlot()
{
    showHotKey = true;
    // The graphics system and the game data may both be absent here; the slot is then built
    // without the wipe texture or the font.
    if (g_graphicsSystem)
        timerImage = g_graphicsSystem->GetDefaultTextureSlot(kDefaultSlotUIBlack);
    RequestImage("Textures/outline2.tga", outlineImage);
    if (g_gameData)
        SetFont(g_gameData->GetFontName(kSkillFontType));
}

UISkillSlot::UISkillSlot(const UISkillSlot& other) = default;

UISkillSlot::~UISkillSlot()
{
    timerImage.Release();
    outlineImage.Release();
}

bool UISkillSlot::ReadParameter(const std::string& key, Tokenizer& t)
{
    // This key takes two numbers, the tree first: "skillIndex 2 5" is skill 5 of tree 2. A key
    // handled here gives false, and an unknown one gives whatever the base class answers.
    if (CompareNoCase(key, "skillIndex") == 0)
    {
        tree = t.ReadIntOrZero(false);
        skillIndex = t.ReadIntOrZero(false);
    }
    else if (CompareNoCase(key, "canPickup") == 0)
        canPickup = ReadFlag(t);
    else if (CompareNoCase(key, "minPointsToShow") == 0)
        minPointsToShow = t.ReadIntOrZero(false);
    else if (CompareNoCase(key, "maxPointsToShow") == 0)
        maxPointsToShow = t.ReadIntOrZero(false);
    else if (CompareNoCase(key, "iconOnly") == 0)
        iconOnly = ReadFlag(t);
    else if (CompareNoCase(key, "hideNumbers") == 0)
        hideNumbers = ReadFlag(t);
    else if (CompareNoCase(key, "manaHint") == 0)
        manaHint = ReadFlag(t);
    else if (CompareNoCase(key, "outlineShader") == 0)
        RequestImage(t.ReadString(false), outlineImage);
    else if (CompareNoCase(key, "fullDisplay") == 0)
        fullDisplay = ReadFlag(t);
    else if (CompareNoCase(key, "keepPosition") == 0)
        keepPosition = ReadFlag(t);
    else if (CompareNoCase(key, "showName") == 0)
        showName = ReadFlag(t);
    else
        return UISlotBase::ReadParameter(key, t);
    return false;
}

bool UISkillSlot::HasPoints() const
{
    return GetUIGameView().HasLocalPlayer() && tree != -1 && skillIndex != -1 && skill &&
           skill->GetLevel() > 0;
}

bool UISkillSlot::IsVisible(bool checkMenu) const
{
    return UISlotBase::IsVisible(checkMenu) && skill;
}

void UISkillSlot::GetSlotLocation(SlotKind& kind, int& first, int& second) const
{
    kind = SlotKind::Skill;
    first = tree;
    second = skillIndex;
}

void UISkillSlot::SetSlotLocation(int first, int second)
{
    tree = first;
    skillIndex = second;
}

void UISkillSlot::ClearSlotLocation()
{
    // HasPoints and Use refuse a place of -1 at once. The skill pointer keeps its old value until
    // the next Update looks it up again.
    tree = -1;
    skillIndex = -1;
}

void UISkillSlot::Update(float dt)
{
    UISlotBase::Update(dt);
    UIGameView& view = GetUIGameView();
    if (!view.HasLocalPlayer())
        return;
    // Looked up anew each frame because OnSkillListChanged only clears the pointer. What follows
    // must allow for null, both for the skill and for its definition.
    skill = view.FindPlayerSkill(tree, skillIndex);
    const SkillDefinition* definition = skill ? skill->definition : nullptr;
    const bool compact = IsCompact();
    const UISkillState state = view.GetSkillState(skill);
    // The layout gives the centre of the icon as a share of the menu's size, so half the icon is
    // taken off: 0.5 in a menu 800 wide with an icon 40 wide gives x = 380. Compact slots,
    // hard-coded locations and keepPosition rows keep the position they have.
    if (!compact && definition && !definition->HardCodedLocation && menu && !keepPosition)
    {
        const Vec2 menuSize = menu->GetSize();
        const Vec2 size = GetSize();
        position =
            Vec2(state.layoutX * menuSize.x - size.x / 2.0f, state.layoutY * menuSize.y - size.y / 2.0f);
    }
    if (!definition)
    {
        SetTexture("Textures/black.tga");
        return;
    }
    SetTexture(definition->TextureName);
    // In the tree, light red means too little power, and only where manaHint asks for it. In a
    // compact slot it means that the skill has no points or that its use is refused for some
    // reason.
    if (!compact)
        color = UIColor(manaHint && state.powerCost > PlayerStat(kCurrentPowerStat) ? ColorType::LightRed
                                                                                    : ColorType::White);
    else
        color = UIColor(HasPoints() && state.useRefusal == 0 ? ColorType::White : ColorType::LightRed);

    // The hint is added only on the change from not ready to ready. With a cost of 20, power
    // rising from 18 to 21 adds one hint, and staying at 21 adds no more; the latch must drop to
    // false before the next. It starts as true, so a skill that is ready from the beginning gives
    // no hint.
    if (definition->ShowSkillHint && HasPoints())
    {
        if (state.statesAllow)
        {
            const bool ready =
                skill->GetRemainingTime() <= 0.0f && PlayerStat(kCurrentPowerStat) >= state.powerCost;
            if (ready && !readyLatch)
                view.AddUseHint(this);
            readyLatch = ready;
        }
        else
            readyLatch = false;
    }

    // A quick-use slot holding the basic attack follows the weapon's.
    int basicTree = -1, basicIndex = -1;
    if (compact && definition->BasicAttack && view.GetBasicAttackSkill(basicTree, basicIndex) &&
        (basicTree != tree || basicIndex != skillIndex))
    {
        // Only the place changes here; the pointer follows with the lookup in the next Update. A
        // parent that is a quick-use slot is told to store the new place, while any other parent,
        // or none, fails the cast and is skipped.
        tree = basicTree;
        skillIndex = basicIndex;
        if (auto* useSlot = dynamic_cast<UIUseSlot*>(parentWidget))
            useSlot->StoreToPlayer();
    }
}

void UISkillSlot::Draw()
{
    UIGameView& view = GetUIGameView();
    if (!IsVisible(false) || !view.HasLocalPlayer() || !skill || !skill->definition)
        return;
    const SkillDefinition& definition = *skill->definition;
    const int level = skill->GetLevel();
    // Both limits are inclusive and -1 switches a limit off: with minPointsToShow at 1, a skill at
    // level 0 is not drawn at all, not even its icon.
    if ((minPointsToShow != -1 && level < minPointsToShow) ||
        (maxPointsToShow != -1 && level > maxPointsToShow))
        return;
    UISlotBase::Draw();
    if (iconOnly || !g_graphicsSystem)
        return;
    GraphicsSystem& graphics = *g_graphicsSystem;
    const Vec2 p = GetScreenPosition(false);
    const Vec2 s = GetSize();
    const float x = p.x, y = p.y, w = s.x, h = s.y;
    const bool compact = IsCompact();
    const Color white = UIColor(ColorType::White);
    // The sweep goes over the icon but under the gold outline and the level number, which are
    // drawn after it and stay readable during the cooldown.
    const float fraction = skill->GetCooldownFraction();
    if (fraction > 0.0f)
        graphics.DrawCooldownSweep(timerImage, UIColor(ColorType::Black), x, y, w, h, kWipeAlpha, fraction);
    if (HasPoints())
    {
        DrawImage(outlineImage, x, y, x + w, y + h, UIColor(ColorType::Gold), 1.0f);
        if (!compact && !definition.BasicSkill && !hideNumbers)
        {
            const std::string text = FormatString("%d", level);
            const ResourceHandle& small = graphics.GetDefaultTextureSlot(kSmallFontSlot);
            const TextSize size = graphics.MeasureText(text, small);
            const float tx = x + w - size.width - 1.0f, ty = y + h - size.height + 1.0f;
            graphics.DrawText(text, small, tx, ty, white, true, 1.0f, 0.0f);
            graphics.DrawText(text, small, tx, ty, white, false, 1.0f, 0.0f);
        }
    }
    // The name, the cost and the outline of a linked pair all come after this return, so
    // hideNumbers removes them along with the level number.
    if (compact || hideNumbers)
        return;
    if (showName)
    {
        textAlignment = 0;
        DrawText(Vec2(x + w + kNameOffset, y + kCostHeightShare * h), definition.Name, white, true,
                 textBackgroundAlpha);
    }
    // A maximum of 0 means no limit, so the cost is shown at any level. Otherwise it disappears
    // once the maximum is reached, as there is no next level to pay for.
    const int maxLevel = definition.BasicSkill ? 1 : int(definition.MaxSkillLevel);
    if (maxLevel == 0 || level < maxLevel)
    {
        const int cost = NextLevelCost(definition, level);
        if (cost > 0 && !definition.BasicSkill)
        {
            textAlignment = 0;
            const bool short_ = PlayerStat(kUnspentSkillPointsStat) < cost;
            DrawText(Vec2(x + w + kCostOffset, y + kCostHeightShare * h), FormatString("%d", cost),
                     UIColor(short_ ? ColorType::Red : ColorType::Green), true, textBackgroundAlpha);
        }
    }
    // Only a slot whose definition has LinkedEnd draws the outline. Both corners come from the
    // tree layout and use this slot's own width and height for the partner too. With icons 40 wide
    // at x = 100 and x = 180, the outline runs from 97 to 223, before the menu's position is
    // added.
    if (definition.LinkedEnd && skill->linkedSkill && menu)
    {
        const UISkillState own = view.GetSkillState(skill);
        const UISkillState linked = view.GetSkillState(skill->linkedSkill);
        const Vec2 menuPos = menu->position;
        const Vec2 menuSize = menu->GetSize();
        const Vec2 a(own.layoutX * menuSize.x - w / 2.0f, own.layoutY * menuSize.y - h / 2.0f);
        const Vec2 b(linked.layoutX * menuSize.x - w / 2.0f, linked.layoutY * menuSize.y - h / 2.0f);
        const Vec2& low = a.x <= b.x ? a : b;
        const Vec2& high = a.x <= b.x ? b : a;
        graphics.DrawRectOutline2D(low.x + menuPos.x - kLinkMargin, low.y + menuPos.y - kLinkMargin,
                                   high.x + w + kLinkMargin + menuPos.x, high.y + h + kLinkMargin + menuPos.y,
                                   1.0f, white);
    }
}

bool UISkillSlot::GetHighlightText(int x, int y, std::string& text, std::string& extra)
{
    UIGameView& view = GetUIGameView();
    if (!skill || !skill->definition || iconOnly || !view.HasLocalPlayer())
        return false;
    const SkillDefinition& definition = *skill->definition;
    definition.GetTooltip(view.GetPlayerStats(), view.GetPlayerClass(), skill->GetSkillStatIndex(), false, -1,
                          false, skill->grantingItem, text);
    text += "\n" + GetHotKeyText("$$use$$");
    if (IsCompact())
    {
        const UISkillState state = view.GetSkillState(skill);
        text += "^c001";
        // Rounded up so that a skill still cooling down does not read as ready: 0.2 seconds left
        // gives the one-second line, 1.2 gives "2", and zero or less gives no line.
        const int seconds = int(std::ceil(skill->GetRemainingTime()));
        if (seconds == 1)
            text += "\n$$CantUseForAnotherSecond$$";
        else if (seconds > 1)
        {
            std::string line;
            MakeTextKey(line, "CantUseForAnotherXSeconds", "%d", seconds);
            text += "\n" + line;
        }
        if (PlayerStat(kCurrentPowerStat) < state.powerCost)
        {
            std::string line;
            MakeTextKey(line, "NotEnoughPower", "%s", view.GetPowerName().c_str());
            text += "\n" + line;
        }
        if (definition.NeedsEnemy && !state.hasEnemyTarget)
            text += "\n$$NeedAnEnemy$$";
        if (definition.NeedsDeadBody && !state.hasDeadBody)
            text += "\n$$NeedsDeadBody$$";
        if (definition.NeedsLockAbleObject && !state.hasLockableObject)
            text += "\n$$NeedsLockableObject$$";
        if (state.outOfRange)
            text += "\n$$OutOfRange$$";
        text += "^c145";
    }
    if (skill->HasCombatPercents())
        view.ShowHelpTopic("FindCombatPercents");
    // The two masks are merged because a help topic is wanted whichever of them names the state. A
    // distraction state asks for both topics, since it is also a state requirement.
    const uint32_t required = definition.RequiredEntityStateOne | definition.RequiredEntityStateAll;
    if (required & kDistractionStates)
        view.ShowHelpTopic("Distractions");
    if (required)
        view.ShowHelpTopic("StateRequirements");
    // The base class writes into a string of its own, so the tooltip built so far survives
    // whatever it does with its argument.
    std::string own;
    if (UISlotBase::GetHighlightText(x, y, own, extra))
        text += own;
    return true;
}

void UISkillSlot::OnClicked(int button, bool down, int x, int y)
{
    UISlotBase::OnClicked(button, down, x, y);
    if (!down || !g_uiSystem)
        return;
    if (button == kRightButton)
    {
        Use(false);
        return;
    }
    if (button != kLeftButton)
        return;
    // In this mode a left click only sends the request and neither picks up nor drops a skill.
    if (g_uiSystem->uiMode == UIMode::IncreaseSkill)
    {
        GetUIGameView().SendRequest(FormatString("increaseSkill %d %d ", tree, skillIndex));
        return;
    }
    // A click while any skill slot is held ends the hold, even if the click lands on a different
    // slot. If something else is held, this skill takes its place.
    if (dynamic_cast<UISkillSlot*>(g_uiSystem->heldWidget))
        g_uiSystem->heldWidget = nullptr;
    else if (skill && canPickup)
        g_uiSystem->heldWidget = this;
}

bool UISkillSlot::Use(bool repeat)
{
    UIGameView& view = GetUIGameView();
    // The character being created is shown, never played: its skills are not used.
    if (tree == -1 || skillIndex == -1 || !view.HasLocalPlayer() || view.IsCreatingCharacter())
        return false;
    // A hot key can arrive while the pointer is cleared after a rebuild of the skill list, hence
    // the second lookup. If that finds nothing, the request still goes out, without auto attack.
    SkillBase* found = skill ? skill : view.FindPlayerSkill(tree, skillIndex);
    const SkillDefinition* definition = found ? found->definition : nullptr;
    if (!view.RequestUseSkill(tree, skillIndex, definition && definition->CanAutoAttack, repeat))
        return false;
    // False does not simply mean refused: a request that went through also gives false for a skill
    // marked AlwaysWorks or Self.
    return !(definition && (definition->AlwaysWorks || definition->Self));
}

void UISkillSlot::OnAssignedToUseSlot()
{
    // The assignment itself is not undone; the player is only told that the skill has no points
    // yet.
    if (!skill || HasPoints() || !skill->definition)
        return;
    std::string text;
    MakeTextKey(text, "DontHaveXSkill", "%s", skill->definition->Name.c_str());
    GetUIGameView().ShowNotice(text);
}
