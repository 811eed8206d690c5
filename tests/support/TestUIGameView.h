// A game view for the interface's tests: a local player whose stats, class values and inventory
// places are set by the test; everything else answers "nothing". Installed for its own life.
#pragma once

#include "ui/UIGameView.h"

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// Answers the interface's queries from public fields and records its requests in others, so a test
// sets the first kind, drives the interface and inspects the second. Values missing from the
// lookup maps read as zero, null or a default entry, and the queries don't add them. Actions
// mostly just append to a record; the use slots and the pay-crew mode really change, and later
// queries show it.
class TestUIGameView : public UIGameView
{
public:
    TestUIGameView() { SetUIGameView(this); }
    // Leaves no view installed instead of putting back an earlier one, so the lives of two such
    // views must not overlap.
    ~TestUIGameView() override { SetUIGameView(nullptr); }
    TestUIGameView(const TestUIGameView&) = delete;
    TestUIGameView& operator=(const TestUIGameView&) = delete;

    bool HasLocalPlayer() const override { return hasPlayer; }
    // The entity index is ignored: all entities of one type share the values stored under (type,
    // stat, index).
    int GetStatValue(int entityType, int entityIndex, int statType, int index) const override
    {
        (void)entityIndex;
        auto it = stats.find({entityType, statType, index});
        return it == stats.end() ? 0 : it->second;
    }
    float GetZombieThreat() const override { return zombieThreat; }
    bool PlayerHasClass() const override { return hasClass; }
    int GetClassBaseAttribute(int attribute) const override
    {
        auto it = classBase.find(attribute);
        return it == classBase.end() ? 0 : it->second;
    }
    float GetClassFloat(const std::string& key) const override
    {
        auto it = classFloats.find(key);
        return it == classFloats.end() ? 0.0f : it->second;
    }
    int GetSkillAttributeBonus(int attribute) const override
    {
        auto it = skillBonus.find(attribute);
        return it == skillBonus.end() ? 0 : it->second;
    }
    ItemBase* GetInventoryItem(UIInventoryOwner owner, int group, int index) const override
    {
        // The owner is cast to int to match the map's key, so a test must store it the same way.
        auto it = items.find({int(owner), group, index});
        return it == items.end() ? nullptr : it->second;
    }
    void BuildItemComparison(const ItemBase* item, bool repurchase, std::string& text) override
    {
        (void)item, (void)repurchase;
        // Replaces the text, where DescribeStatusEffect appends to it.
        text = comparison;
    }
    int GetComparisonLocation(const ItemBase* item) const override
    {
        (void)item;
        return comparisonLocation;
    }
    int CountInventoryItems(int group) const override
    {
        auto it = counts.find(group);
        return it == counts.end() ? 0 : it->second;
    }
    int GetInventoryGroupSize(int group) const override
    {
        auto it = groupSizes.find(group);
        return it == groupSizes.end() ? 0 : it->second;
    }
    UIStashKind GetOpenStash() const override { return stash; }
    bool HasInteractionEntity() const override { return interacting; }
    bool InteractionIsVendor() const override { return vendor; }
    bool InteractionIsGambler() const override { return gambler; }
    int GetInteractionRelationState() const override { return relation; }
    void SendRequest(const std::string& line) override { requests.push_back(line); }
    void ShowNotice(const std::string& text) override { notices.push_back(text); }
    UIItemModes GetItemModes() const override { return modes; }
    bool InteractionIsStash() const override { return interactionStash; }
    bool InteractionIsNpc() const override { return interactionNpc; }
    bool InteractionIsGuardVendor() const override { return guardVendor; }
    bool InteractionIsOwnCovenant() const override { return ownCovenant; }
    bool GetPlayerCovenantStat(int index, int& value) const override
    {
        auto it = covenantStats.find(index);
        // Without a covenant, value is left unwritten, even if covenantStats has an entry. With
        // one, a stat that was not set succeeds as 0.
        if (!hasCovenant)
            return false;
        value = it == covenantStats.end() ? 0 : it->second;
        return true;
    }
    // Mirror requests are recorded as "<request> <group> <index> <repeat>".
    bool RequestItem(UIItemRequest request, ItemBase* item, int group, int index, bool repeat) override
    {
        (void)item;
        // Recorded before the result is returned, so requests answered with false are in the list
        // too.
        mirrorRequests.push_back(std::to_string(int(request)) + " " + std::to_string(group) + " " +
                                 std::to_string(index) + " " + (repeat ? "1" : "0"));
        return itemRequestsHandled;
    }
    // Clears this one flag, which the next GetItemModes reflects; the other modes stay.
    void EndPayCrewMode() override { modes.payCrew = false; }
    // Keeps the last call only; (-1, -1) means none was made.
    void StartThrowMode(int group, int index) override { thrown = {group, index}; }
    EntityBase* GetEntityUnderMouse() const override { return entityUnderMouse; }
    EntityBase* GetWidgetEntity(int entityType, int entityIndex) const override
    {
        (void)entityIndex;
        // Only type 4 has an entity, the same one for every index.
        return entityType == 4 ? partyMember : nullptr;
    }
    // The null check matters while friendly is unset: without it, a null entity would equal it and
    // count as friendly.
    bool IsFriendlyToPlayer(const EntityBase* entity) const override { return entity && entity == friendly; }
    void PlayGameSound(UIGameSound sound) override { sounds.push_back(int(sound)); }
    // A call with a null item is not counted.
    void PlayItemDropSound(const ItemBase* item) override { dropSounds += item ? 1 : 0; }
    SkillBase* FindPlayerSkill(int tree, int index) const override
    {
        auto it = skills.find({tree, index});
        return it == skills.end() ? nullptr : it->second;
    }
    // One state serves every skill; a test that needs another sets skillState between calls.
    UISkillState GetSkillState(const SkillBase* skill) const override
    {
        (void)skill;
        return skillState;
    }
    bool RequestUseSkill(int tree, int index, bool canAutoAttack, bool repeat) override
    {
        // Tree 3, index 7 with both flags gives "3 7 auto repeat"; with neither, "3 7".
        skillUses.push_back(std::to_string(tree) + " " + std::to_string(index) + (canAutoAttack ? " auto" : "") +
                            (repeat ? " repeat" : ""));
        return skillUsesSucceed;
    }
    bool GetBasicAttackSkill(int& tree, int& index) const override
    {
        tree = basicAttack.first;
        index = basicAttack.second;
        // Both outputs are written even when the result is false, as with the default pair, which
        // gives -1 and -1.
        return tree >= 0;
    }
    const Hull* GetPlayerHull() const override { return hull; }
    bool IsCreatingCharacter() const override { return creatingCharacter; }
    void IncreaseFakePlayerSkill(int tree, int index) override
    {
        fakeIncreases.push_back(std::to_string(tree) + " " + std::to_string(index));
    }
    bool GetActiveStatusEffects(int entityType, int entityIndex, std::vector<UIStatusEffect>& out) const override
    {
        (void)entityType, (void)entityIndex;
        // Copied even when hasEffectEntity is false, so the result and the list can be set
        // independently.
        out = effects;
        return hasEffectEntity;
    }
    void DescribeStatusEffect(int, int, const UIStatusEffect& effect, std::string& text) const override
    {
        // Level 3 adds "about 3" after whatever text already holds.
        text += "about " + std::to_string(effect.level);
    }
    UIUseSlotEntry GetUseSlot(int index) const override
    {
        auto it = useSlots.find(index);
        return it == useSlots.end() ? UIUseSlotEntry() : it->second;
    }
    // As the player's table does: a change tells every quick-use slot.
    void SetUseSlot(int index, const UIUseSlotEntry& entry) override
    {
        // A copy, taken before the write; afterwards the old entry is gone and no change could be
        // detected. A slot never written compares as a default entry.
        UIUseSlotEntry before = GetUseSlot(index);
        useSlots[index] = entry;
        // Counts every write, changed or not: storing the same non-default entry twice in a fresh
        // slot gives 2 writes but 1 notification.
        ++useSlotWrites;
        // Runs after the table is updated, so a callback that reads the slot gets the new entry.
        // An empty function is skipped, since calling it would throw.
        if (notifyUseSlots && (before.kind != entry.kind || before.first != entry.first ||
                               before.second != entry.second || before.third != entry.third))
            notifyUseSlots();
    }

    // Sets a stat of the player client's table.
    void Set(int entityType, int statType, int index, int value) { stats[{entityType, statType, index}] = value; }

    bool hasPlayer = true;
    std::string comparison; // what BuildItemComparison gives every item
    int comparisonLocation = -1;
    bool hasClass = false;
    float zombieThreat = 0.0f;
    const Hull* hull = nullptr;
    std::map<std::tuple<int, int, int>, int> stats;
    std::map<int, int> classBase;
    std::map<std::string, float> classFloats;
    std::map<int, int> skillBonus;
    // The pointers are not owned; the test keeps the items alive while the view may hand them out.
    std::map<std::tuple<int, int, int>, ItemBase*> items; // (owner, group, index)
    // Sizes and counts are independent of the items map: placing an item changes neither, so a
    // test sets each one it needs.
    std::map<int, int> groupSizes;
    std::map<int, int> counts; // items held per group
    UIStashKind stash = UIStashKind::None;
    bool interacting = false;
    bool vendor = false;
    bool gambler = false;
    int relation = -1;
    std::vector<std::string> requests; // what was sent to the server, in order
    std::vector<std::string> notices;
    UIItemModes modes;
    bool interactionStash = false;
    bool interactionNpc = false;
    bool guardVendor = false;
    bool ownCovenant = false;
    bool hasCovenant = false;
    std::map<int, int> covenantStats;
    // Set to false to have RequestItem report the request as not handled.
    bool itemRequestsHandled = true;
    std::vector<std::string> mirrorRequests;
    std::pair<int, int> thrown{-1, -1};
    EntityBase* entityUnderMouse = nullptr;
    EntityBase* partyMember = nullptr;
    EntityBase* friendly = nullptr;
    std::vector<int> sounds; // UIGameSound values played
    int dropSounds = 0;
    std::map<std::pair<int, int>, SkillBase*> skills; // (tree, index)
    UISkillState skillState;
    bool skillUsesSucceed = true;
    std::vector<std::string> skillUses;
    // A negative tree means the player has no basic attack skill.
    std::pair<int, int> basicAttack{-1, -1};
    bool creatingCharacter = false;
    std::vector<std::string> fakeIncreases;
    bool hasEffectEntity = true;
    std::vector<UIStatusEffect> effects;
    std::map<int, UIUseSlotEntry> useSlots;
    int useSlotWrites = 0;
    std::function<void()> notifyUseSlots; // set by a test to the UI's notification
};
