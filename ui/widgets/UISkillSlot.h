// One skill of the local player: at its place in a skill-tree menu it shows the icon, the level and
// the cost of the next level and takes the increase clicks; inside a quick-use slot it shows the
// cooldown and uses the skill from a hot key. The skill is looked up by tree and index every frame.
#pragma once

#include "content/ResourceManager.h"
#include "ui/widgets/UISlotBase.h"

#include <string>

class SkillBase;

class UISkillSlot : public UISlotBase
{
public:
    UISkillSlot();
    UISkillSlot(const UISkillSlot& other);
    ~UISkillSlot() override;
    UIWidget* Clone() const override { return new UISkillSlot(*this); }

    // --- widget operations ---
    void Draw() override;
    void Update(float dt) override;
    void OnClicked(int button, bool down, int x, int y) override;
    bool GetHighlightText(int x, int y, std::string& text, std::string& extra) override;
    // The skill list was rebuilt: the skill is looked up again.
    void Notify(void* value) override { (void)value, OnSkillListChanged(); }
    void OnSkillListChanged() { skill = nullptr; }
    bool IsVisible(bool checkMenu) const override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;

    // --- slot operations ---
    void GetSlotLocation(SlotKind& kind, int& first, int& second) const override;
    void SetSlotLocation(int first, int second) override;
    void ClearSlotLocation() override;
    int GetContentEntryId() const override { return -1; }
    void SetContentEntryById(int entryId) override { (void)entryId; }
    bool RelocateContent(bool searchInventory) override
    {
        (void)searchInventory;
        return true;
    }
    void OnAssignedToUseSlot() override;
    bool Use(bool repeat) override;
    bool RepeatsWhileHeld() const override { return true; }

    // A local player, a place, the skill found there with a level above 0.
    bool HasPoints() const;
    // Inside a quick-use slot or drawn at the cursor.
    bool IsCompact() const { return !fullDisplay || drawnAtCursor; }

    int tree = -1;
    int skillIndex = -1;
    SkillBase* skill = nullptr; // the player's skill at the place; not owned
    bool canPickup = true;
    int minPointsToShow = -1;
    int maxPointsToShow = -1;
    bool iconOnly = false;
    bool hideNumbers = false;
    bool manaHint = false;
    bool keepPosition = false; // a row of a list keeps its menu place rather than the tree's layout
    bool showName = false;     // the skill's name right of the cost
    ResourceHandle timerImage;
    ResourceHandle outlineImage;
};
