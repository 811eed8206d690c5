/*
 * Two buttons that raise or lower the skill of the slot they sit in, and a slot that shows a skill
 * of the selected party member. The buttons keep no skill of their own: they look it up through
 * the parent widget on each call, and one check decides drawing, tooltip and click alike. A click
 * normally sends a text request with the slot's tree and index and leaves the level untouched
 * here. The recruit slot looks up its skill and level in Update, and its visibility, drawing and
 * tooltip rely on that result.
 */
#include "ui/widgets/UISkillPoints.h"

#include "content/Database.h"
#include "core/EnumNames.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/Tokenizer.h"
#include "gamedata/GameData.h"
#include "gamedata/SkillBase.h"
#include "gamedata/SkillDefinition.h"
#include "ui/UIEnums.h"
#include "ui/UIGameView.h"
#include "ui/UISystem.h"
#include "ui/widgets/UISkillSlot.h"

namespace
{
constexpr int kLeftButton = 0;
constexpr int kUnspentSkillPointsStat = 116;
constexpr int kFirstSkillLevelStat = 13; // a recruit's skill levels follow from this stat on

// Null when there is no parent or the parent is not a skill slot, so callers need just one test.
const SkillBase* ParentSkill(const UIWidget& widget)
{
    auto* slot = dynamic_cast<const UISkillSlot*>(widget.parentWidget);
    return slot ? slot->skill : nullptr;
}

const UISkillSlot* ParentSlot(const UIWidget& widget)
{
    return dynamic_cast<const UISkillSlot*>(widget.parentWidget);
}

void PlayStepSound()
{
    GetUIGameView().PlayGameSound(UIGameSound::SkillIncrease);
}
} // namespace

// --- the plus button ---

bool UISkillSlotIncrease::CanIncreaseSkill() const
{
    const SkillBase* skill = ParentSkill(*this);
    const UIGameView& view = GetUIGameView();
    if (!skill || !skill->definition || !view.HasLocalPlayer())
        return false;
    const SkillDefinition& definition = *skill->definition;
    const int level = skill->GetLevel();
    // A basic skill stops at level 1. For the others a maximum of 0 means no limit.
    const int maxLevel = definition.BasicSkill ? 1 : int(definition.MaxSkillLevel);
    if (maxLevel != 0 && level >= maxLevel)
        return false;
    // The price grows with the current level: with a base cost of 2 and an increase of 1, going up
    // from level 3 costs 1 * 3 + 2 = 5, so 4 unspent points are refused and 5 are enough.
    const int cost = int(definition.CostIncreasePerLevel) * level + int(definition.BaseCost);
    if (view.GetStatValue(UIEntity::PlayerClient, 0, StatType::Normal, kUnspentSkillPointsStat) < cost)
        return false;
    // Having the points is not enough: the definition must also report nothing outstanding for the
    // next level.
    return definition.GetPointsToNextLevel(level, view.GetPlayerStats()) < 1;
}

void UISkillSlotIncrease::Draw()
{
    if (CanIncreaseSkill())
        UIWidget::Draw();
}

bool UISkillSlotIncrease::GetHighlightText(int, int, std::string& text, std::string&)
{
    if (!CanIncreaseSkill())
        return false;
    // The check above has already proved that the skill and its definition exist.
    const SkillBase* skill = ParentSkill(*this);
    MakeTextKey(text, "LeftClickToIncreaseXByY", "%s %d", skill->definition->Name.c_str(), 1);
    text += "\n";
    skill->definition->GetIncreaseCostText(skill->GetSkillStatIndex(), GetUIGameView().GetPlayerStats(),
                                           false, text);
    return true;
}

void UISkillSlotIncrease::OnClicked(int button, bool down, int x, int y)
{
    UIWidget::OnClicked(button, down, x, y);
    // Acts on the press, not the release. The check is repeated because Draw merely leaves the
    // button unpainted and does not hide it.
    if (button != kLeftButton || !down || !CanIncreaseSkill())
        return;
    // Cannot be null here, since the check found its skill through the same parent.
    const UISkillSlot* slot = ParentSlot(*this);
    UIGameView& view = GetUIGameView();
    // During character creation the change goes straight to the fake player instead of being sent
    // as a request.
    if (view.IsCreatingCharacter())
        view.IncreaseFakePlayerSkill(slot->tree, slot->skillIndex);
    else
        view.SendRequest(FormatString("increaseSkill %d %d ", slot->tree, slot->skillIndex));
    // Plays as soon as the step is asked for, without waiting for an answer.
    PlayStepSound();
}

// --- the minus button ---

bool UISkillSlotDecrease::CanDecreaseSkill() const
{
    const SkillBase* skill = ParentSkill(*this);
    // Basic skills can never be lowered.
    if (!skill || !skill->definition || !GetUIGameView().HasLocalPlayer() || skill->definition->BasicSkill)
        return false;
    // The starting level is the floor: a skill that starts at 1 can drop from 2 to 1 but no
    // further.
    return skill->GetLevel() > int(skill->definition->StartingSkillLevel);
}

void UISkillSlotDecrease::Draw()
{
    if (CanDecreaseSkill())
        UIWidget::Draw();
}

bool UISkillSlotDecrease::GetHighlightText(int, int, std::string& text, std::string&)
{
    if (!CanDecreaseSkill())
        return false;
    const SkillBase* skill = ParentSkill(*this);
    MakeTextKey(text, "SkillDecreaseClick", "%s", skill->definition->Name.c_str());
    text += "\n";
    skill->definition->GetDecreaseCostText(skill->GetSkillStatIndex(), GetUIGameView().GetPlayerStats(),
                                           text);
    return true;
}

void UISkillSlotDecrease::OnClicked(int button, bool down, int x, int y)
{
    UIWidget::OnClicked(button, down, x, y);
    if (button != kLeftButton || !down || !CanDecreaseSkill())
        return;
    const UISkillSlot* slot = ParentSlot(*this);
    GetUIGameView().SendRequest(FormatString("decreaseSkill %d %d ", slot->tree, slot->skillIndex));
    PlayStepSound();
}

// --- a recruit's skill ---

UISkillSlotRecruit::UISkillSlotRecruit()
{
    RequestImage("Textures/outline.tga", outlineImage);
}

UISkillSlotRecruit::~UISkillSlotRecruit()
{
    outlineImage.Release();
}

bool UISkillSlotRecruit::ReadParameter(const std::string& key, Tokenizer& t)
{
    if (CompareNoCase(key, "skillIndex") == 0)
    {
        skillIndex = t.ReadIntOrZero(false);
        return false;
    }
    return UIWidget::ReadParameter(key, t);
}

// A slot without a skill counts as hidden, whatever the base widget says.
bool UISkillSlotRecruit::IsVisible(bool checkMenu) const
{
    return UIWidget::IsVisible(checkMenu) && skill;
}

void UISkillSlotRecruit::Update(float dt)
{
    UIWidget::Update(dt);
    // Cleared first, so that a failure at any step below leaves an empty slot rather than the
    // previous member's skill.
    skill = nullptr;
    level = -1;
    int entryId = -1, memberLevel = -1;
    // The party member supplies a database entry id, and the name of that entry finds the skill in
    // the game data. The level is kept only when the whole chain succeeds.
    if (skillIndex >= 0 && GetUIGameView().GetSelectedPartyMemberSkill(skillIndex, entryId, memberLevel) &&
        entryId != -1 && g_database && g_gameData)
        if (DatabaseEntry* entry = g_database->GetEntryById(entryId))
            if ((skill = g_gameData->FindSkill(entry->Name())) != nullptr)
                level = memberLevel;
    SetTexture(skill ? skill->TextureName : std::string("Textures/black.tga"));
}

void UISkillSlotRecruit::Draw()
{
    if (!skill)
        return;
    UIWidget::Draw();
    const Vec2 p = GetScreenPosition(false);
    const Vec2 s = GetSize();
    // The gold outline marks skills the recruit has learned; at level 0 the icon and the number
    // are drawn without it.
    if (level > 0)
        DrawImage(outlineImage, p.x, p.y, p.x + s.x, p.y + s.y, UIColor(ColorType::Gold), 1.0f);
    // Anchored at the middle of the bottom edge: a 40 by 40 slot at (100, 200) puts it at (120,
    // 240).
    DrawText(Vec2(p.x + s.x / 2.0f, p.y + s.y), FormatString("%d", level), UIColor(ColorType::White), true,
             textBackgroundAlpha);
}

bool UISkillSlotRecruit::GetHighlightText(int, int, std::string& text, std::string&)
{
    const StatArray* stats = nullptr;
    const CharacterClass* characterClass = nullptr;
    // Update's skill may outlast the selection, so the member is asked for again to get current
    // stats and class.
    if (!skill || !GetUIGameView().GetSelectedPartyMember(stats, characterClass))
        return false;
    // The skill's level is found by its position in the stats: index 2 reads stat 13 + 2 = 15.
    skill->GetTooltip(stats, characterClass, kFirstSkillLevelStat + skillIndex, false, -1, false, nullptr,
                      text);
    return true;
}
