// A row of up to ten icons, one per status effect active on the widget's entity, blinking for effects
// about to run out, with the effect's name and description under the mouse; and one covenant trait
// as an icon (the relations menu makes those).
#pragma once

#include "content/ResourceManager.h"
#include "core/SimpleData.h"
#include "ui/UIGameView.h"
#include "ui/UIWidget.h"

#include <array>
#include <string>

// One icon place, bound to the effect's entry, holding the entry's icon image.
class StatusEffectData : public SimpleData
{
public:
    StatusEffectData() = default;
    StatusEffectData(const StatusEffectData& other);
    StatusEffectData& operator=(const StatusEffectData& other);
    ~StatusEffectData() override;
    void OnEntryChanged(DatabaseEntry* entry) override;
    // No entry and no image.
    void Clear();

    UIStatusEffect effect;
    bool hasEffect = false;
    ResourceHandle iconImage;
};

class UIStatusEffectIcons : public UIWidget
{
public:
    static constexpr int kMaxIcons = 10;
    static constexpr float kBlinkPeriod = 0.5f;
    static constexpr float kBlinkFromTotal = 30.0f; // only effects this long or longer warn ...
    static constexpr float kBlinkWithin = 5.0f;     // ... in their last seconds
    static constexpr int kMonsterEnhancementType = 6;
    static constexpr float kIconGap = 2.0f;

    UIWidget* Clone() const override { return new UIStatusEffectIcons(*this); }
    void Draw() override;
    bool GetHighlightText(int x, int y, std::string& text, std::string& extra) override;
    void Setup() override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;

    // The places from the entity's effects.
    void RefreshIcons();
    // Whether place i takes a place in the row.
    bool IsShown(int i) const;
    // Whether the shown icon of place i blinks now (before the blink phase).
    bool Blinks(int i) const;

    int iconCount = 0;
    std::array<StatusEffectData, kMaxIcons> icons;
    Vec2 iconOffset;
    Vec2 iconSize;
    bool enhancementsOnly = false;
    bool showForSelected = false;
    bool showForPlayer = false;
};

class UICovenantTraitIcon : public UIWidget
{
public:
    UIWidget* Clone() const override { return new UICovenantTraitIcon(*this); }
    void Update(float dt) override;
    bool GetHighlightText(int x, int y, std::string& text, std::string& extra) override;

    int traitPosition = -1;
};
