// The interface's view of the game through the client's mirrors: the local player's stats, its
// entity's health, its item timers and what a click on the entity under the mouse would start.
// Installed at start-up; what no mirror holds yet (the stashes, the covenant's inventories, the item
// modes) keeps the view's "nothing".
#pragma once

#include "ui/UIGameView.h"

class ClientUIGameView : public UIGameView
{
public:
    bool HasLocalPlayer() const override;
    bool IsWorldMapDragged() const override;
    EntityBase* GetPlayerEntity() const override;
    int GetInteractionKindUnderMouse() const override;
    int GetStatValue(int entityType, int entityIndex, int statType, int index) const override;
    float GetItemTimerRemaining(const ItemBase* item) const override;
    void BuildItemComparison(const ItemBase* item, bool repurchase, std::string& text) override;
    int GetComparisonLocation(const ItemBase* item) const override;
    // The places of the player's own inventory mirror (equipment, main, bags).
    ItemBase* GetInventoryItem(UIInventoryOwner owner, int group, int index) const override;
    int CountInventoryItems(int group) const override;
    int GetInventoryGroupSize(int group) const override;
    void SendRequest(const std::string& line) override;
    void ShowNotice(const std::string& text) override;
    bool IsBagOpen(int group, int index) const override;
    bool IsBetterThanEquipped(const ItemBase* item) const override;
    bool IsItemNeededByQuest(const ItemBase* item) const override;
    void AppendItemQuestLines(const ItemBase* item, std::string& text) const override;
    void AddUseHint(UIWidget* slot) override;
    void ForgetUseHint(const UIWidget* slot) override;
    void ClearUseHints() override;

    // Item slots: the modes, the trading partner and the item mirrors' requests.
    UIItemModes GetItemModes() const override;
    bool HasInteractionEntity() const override;
    bool InteractionIsVendor() const override;
    bool InteractionIsGambler() const override;
    bool InteractionIsStash() const override;
    // The stash the player has open: its own, the shared one, or its covenant's storage.
    UIStashKind GetOpenStash() const override;
    bool InteractionIsNpc() const override;
    bool InteractionIsOwnCovenant() const override;
    EntityBase* GetInteractionEntity() const override;
    bool RequestItem(UIItemRequest request, ItemBase* item, int group, int index, bool repeat) override;
    void EndPayCrewMode() override;
    // The next click in the world throws the item, or fills it from the entity clicked.
    void StartThrowMode(int group, int index) override;
    void StartFillMode(int group, int index) override;
    EntityBase* GetEntityUnderMouse() const override;
    bool GetEntityTooltip(std::string& text, float zone[4]) const override;
    bool IsFriendlyToPlayer(const EntityBase* entity) const override;
    void PlayGameSound(UIGameSound sound) override;
    void PlayItemDropSound(const ItemBase* item) override;

    // The player's class and skills as the stat explanations read them.
    bool PlayerHasClass() const override;
    float GetClassFloat(const std::string& key) const override;
    std::string GetPowerName() const override;
    float GetStatChangePerAttribute(int stat, int attribute) const override;
    bool FindNextAttributeSkill(int baseAttribute, std::string& baseName, int& level, int& missing) const override;

    // Skills and the quick-use table of the local player.
    const StatArray* GetPlayerStats() const override;
    const CharacterClass* GetPlayerClass() const override;
    const Hull* GetPlayerHull() const override;
    void ShowHelpTopic(const std::string& name) override;
    SkillBase* FindPlayerSkill(int tree, int index) const override;
    bool IsCreatingCharacter() const override;
    void IncreaseFakePlayerSkill(int tree, int index) override;
    UISkillState GetSkillState(const SkillBase* skill) const override;
    bool GetBasicAttackSkill(int& tree, int& index) const override;
    bool RequestUseSkill(int tree, int index, bool canAutoAttack, bool repeat) override;
    EntityBase* GetWidgetEntity(int entityType, int entityIndex) const override;
    bool GetActiveStatusEffects(int entityType, int entityIndex, std::vector<UIStatusEffect>& out) const override;
    void DescribeStatusEffect(int entityType, int entityIndex, const UIStatusEffect& effect,
                              std::string& text) const override;
    std::string GetSavedMonsterText(int type, int info, int seed, int prefix, int suffix,
                                    bool atPlayerLevel) const override;
    UIUseSlotEntry GetUseSlot(int index) const override;
    void SetUseSlot(int index, const UIUseSlotEntry& entry) override;
};

// Installs the client's view as the interface's (once; the object lives as long as the program).
void InstallClientUIGameView();
