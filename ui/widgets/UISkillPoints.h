// The small widgets of the skill menus: the plus and minus buttons beside a skill slot (their
// parentWidget), shown only while the step is possible, and the icon of one skill of the party member
// chosen in the party menu.
#pragma once

#include "content/ResourceManager.h"
#include "ui/UIWidget.h"

#include <string>

class SkillBase;
class SkillDefinition;
class UISkillSlot;

class UISkillSlotIncrease : public UIWidget
{
public:
    UISkillSlotIncrease() { canClick = true; }
    UIWidget* Clone() const override { return new UISkillSlotIncrease(*this); }
    void Draw() override;
    void OnClicked(int button, bool down, int x, int y) override;
    bool GetHighlightText(int x, int y, std::string& text, std::string& extra) override;
    // Unspent points cover the next level, the level is below the maximum and the attribute
    // requirement is met.
    bool CanIncreaseSkill() const;
};

class UISkillSlotDecrease : public UIWidget
{
public:
    UISkillSlotDecrease() { canClick = true; }
    UIWidget* Clone() const override { return new UISkillSlotDecrease(*this); }
    void Draw() override;
    void OnClicked(int button, bool down, int x, int y) override;
    bool GetHighlightText(int x, int y, std::string& text, std::string& extra) override;
    // Above the starting level of a skill that is not a basic one.
    bool CanDecreaseSkill() const;
};

class UISkillSlotRecruit : public UIWidget
{
public:
    UISkillSlotRecruit();
    UISkillSlotRecruit(const UISkillSlotRecruit& other) = default;
    ~UISkillSlotRecruit() override;
    UIWidget* Clone() const override { return new UISkillSlotRecruit(*this); }
    void Draw() override;
    void Update(float dt) override;
    bool GetHighlightText(int x, int y, std::string& text, std::string& extra) override;
    bool IsVisible(bool checkMenu) const override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;

    int skillIndex = -1;
    const SkillDefinition* skill = nullptr; // not owned
    int level = -1;
    ResourceHandle outlineImage;
};
