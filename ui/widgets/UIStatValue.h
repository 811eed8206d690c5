// A named integer of the game shown as text: a character stat of an entity, a fun statistic, a
// covenant stat, a global statistic, or one of the "other" values (health, power, timers, worth...).
// Values are read from the client's mirrors whenever they are needed; the widget stores none. It is
// the base of the stat bar and the stat-positioned widget.
#pragma once

#include "ui/UIWidget.h"

#include <string>

class UIStatValue : public UIWidget
{
public:
    static constexpr int kNoStat = 12; // statType before a "stat" line was read
    static constexpr int kPopColour = 145;

    UIStatValue() = default;
    UIStatValue(const UIStatValue& other) = default;
    ~UIStatValue() override = default;
    UIWidget* Clone() const override { return new UIStatValue(*this); }

    // --- widget operations, in slot order ---
    void Draw() override;
    bool GetHighlightText(int x, int y, std::string& text, std::string& extra) override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;
    bool CanIncrease() const override;
    bool CanDecrease() const override;
    std::string GetSourceText(int source, int number, const std::string& argument) override;

    // What "stat" does: the kind by name, the stat and an optional second stat of that kind's table.
    void SetStat(const std::string& typeName, const std::string& statName, const std::string& secondName);
    int GetStatValue(int offset) const;
    int GetSecondStatValue() const;
    int GetStatValueAt(int index) const;
    std::string BuildValueText(bool ignoreShowName, bool markMaxed) const;
    int GetBaseAttribute() const;
    int GetSkillAttributeBonus() const;
    // The converted text of the value (conversionType not None).
    std::string ConvertedText() const;
    // ConvertedText appended to out; the money texts are kept while the amount stays.
    void AppendConvertedText(std::string& out) const;
    void AppendValueText(std::string& out, bool ignoreShowName, bool markMaxed) const;
    // How many values the table of a stat type holds (indices from 0 below it).
    static int TableSize(int statType);

    // --- fields, in declared order ---
    std::string statName;
    std::string divider;
    bool showName = false;
    bool showStringValue = false;
    int statType = kNoStat;
    int statIndex = -1;
    int secondStatIndex = -1;
    int conversionType = 0;
    bool showStat = true;
    int maxedColor = 0;
    int increasedColor = 0;
    int decreasedColor = 0;

protected:
    // The value of any index of the widget's table, 0 outside it; second marks the second value.
    int ReadValue(int index, bool second) const;
    bool IsAttribute() const;
    bool IsBaseAttributeMaxed() const;
    bool IsRaised() const;
    bool IsLowered() const;
    // The explanation of a character stat (false without a class); assigns or appends to out.
    bool NormalStatText(std::string& out) const;
    // Health's structure share, damage per second and the speed limit (Other stats).
    void OtherStatText(std::string& out) const;
    std::string NextBonusSkillText(int attribute) const;

private:
    std::string drawnText; // the last frame's text, its storage reused by the next
    mutable std::string moneyText;
    mutable int moneyTextValue = 0;
    mutable int moneyTextType = 0;
    mutable bool moneyTextMade = false;
};
