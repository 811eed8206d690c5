// A game view for the interface's tests: a local player whose stats, class values and inventory
// places are set by the test; everything else answers "nothing". Installed for its own life.
#pragma once

#include "ui/UIGameView.h"

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

class TestUIGameView : public UIGameView
{
public:
    TestUIGameView() { SetUIGameView(this); }
    ~TestUIGameView() override { SetUIGameView(nullptr); }
    TestUIGameView(const TestUIGameView&) = delete;
    TestUIGameView& operator=(const TestUIGameView&) = delete;

    bool HasLocalPlayer() const override { return hasPlayer; }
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
        auto it = items.find({int(owner), group, index});
        return it == items.end() ? nullptr : it->second;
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

    // Sets a stat of the player client's table.
    void Set(int entityType, int statType, int index, int value) { stats[{entityType, statType, index}] = value; }

    bool hasPlayer = true;
    bool hasClass = false;
    float zombieThreat = 0.0f;
    std::map<std::tuple<int, int, int>, int> stats;
    std::map<int, int> classBase;
    std::map<std::string, float> classFloats;
    std::map<int, int> skillBonus;
    std::map<std::tuple<int, int, int>, ItemBase*> items; // (owner, group, index)
    std::map<int, int> groupSizes;
    std::map<int, int> counts; // items held per group
    UIStashKind stash = UIStashKind::None;
    bool interacting = false;
    bool vendor = false;
    bool gambler = false;
    int relation = -1;
    std::vector<std::string> requests; // what was sent to the server, in order
    std::vector<std::string> notices;
};
