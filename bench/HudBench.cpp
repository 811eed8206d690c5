// The HUD's cost per frame: the starter "GameMenu" menus updated and drawn with a player whose
// health, power and item places are all filled, and whose quick-use bar is full: five items and five
// skills, each with its cooldown running. Drawing goes through a graphics system without a
// display, so this is the interface's own CPU work (finding items, building texts, placing widgets).
// The goal is at most 1/16 of a 60 Hz frame: "frame_share" is the measured time over that budget.
#include "bench/BenchStarterContent.h"
#include "client/Client.h"
#include "core/EnumNames.h"
#include "core/UserVarSystem.h"
#include "gamedata/ItemBase.h"
#include "gamedata/SkillBase.h"
#include "gamedata/SkillDefinition.h"
#include "render/GraphicsSystem.h"
#include "ui/UIEnums.h"
#include "ui/UIGameView.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIUseSlot.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace
{
// Times UISystem's Update and DrawOverlay on menus fed with fixed data. HudScene installs the
// global systems, sets BenchView as the game view, then loads and shows the menus; BenchView
// answers the queries for items, skills, stats and quick-use places. BM_HudFrame first refreshes
// the quick-use slots and counts widgets, then runs frames under its own clock and reports their
// average against the budget.
constexpr double kBudgetSeconds = 1.0 / 60.0 / 16.0; // a sixteenth of a 60 Hz frame
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kQuickSlots = 10;
constexpr int kQuickItems = 5; // places 0-4 hold items, 5-9 skills

class BenchItem : public ItemBase
{
public:
    GameBase* GetGame() const override { return nullptr; }
};

// Its contents are built once in the constructor and the overrides only look them up, so the same
// query gives the same answer in each frame.
class BenchView : public UIGameView
{
public:
    BenchView()
    {
        for (int group : {int(InventoryGroupIndex::Main), int(InventoryGroupIndex::Bag1), int(InventoryGroupIndex::Equipment)})
            for (int index = 0; index < 22; ++index)
            {
                auto item = std::make_unique<BenchItem>();
                item->TextureName = "Textures/white.tga";
                item->MaxStack = 20;
                item->StackCount = index + 1;
                item->Rarity = ItemRarity::Rare;
                // The map holds plain pointers for lookup while owned keeps the items alive;
                // moving the unique_ptr on the next line leaves the item's address unchanged.
                items[{group, index}] = item.get();
                owned.push_back(std::move(item));
            }
        definition.TextureName = "Textures/white.tga";
        definition.ReuseTime = 4.0f;
        for (int i = 0; i < kQuickSlots - kQuickItems; ++i)
        {
            auto skill = std::make_unique<SkillBase>();
            // The skills share this one definition by address. It is declared before skills, so it
            // is destroyed after them.
            skill->definition = &definition;
            skill->fixedLevel = 3;
            skill->treeIndex = 0;
            skill->slotIndex = i;
            skill->reuseTimer.armed = true;
            skill->reuseTimer.remaining = 1.0f + float(i);
            skills.push_back(std::move(skill));
        }
    }
    SkillBase* FindPlayerSkill(int tree, int index) const override
    {
        return tree == 0 && index >= 0 && index < int(skills.size()) ? skills[size_t(index)].get() : nullptr;
    }
    UIUseSlotEntry GetUseSlot(int index) const override
    {
        UIUseSlotEntry entry;
        if (index < 0 || index >= kQuickSlots)
            return entry;
        // Items use kind 0 with an inventory group and index, skills kind 1 with a tree and index.
        // Place 7 gives kind 1, tree 0, index 2, which FindPlayerSkill resolves to the third
        // skill.
        entry.kind = index < kQuickItems ? 0 : 1;
        entry.first = index < kQuickItems ? int(InventoryGroupIndex::Main) : 0;
        entry.second = index < kQuickItems ? index : index - kQuickItems;
        return entry;
    }
    bool HasLocalPlayer() const override { return true; }
    int GetStatValue(int, int, int statType, int index) const override
    {
        // Health reads 734 and other indexes of StatType::Other read 1000, so a health bar is
        // partly filled; index 3 of another stat type reads 253.
        return statType == StatType::Other ? (index == StatOtherIndex::Health ? 734 : 1000) : 250 + index;
    }
    ItemBase* GetInventoryItem(UIInventoryOwner, int group, int index) const override
    {
        auto it = items.find({group, index});
        return it == items.end() ? nullptr : it->second;
    }
    std::map<std::tuple<int, int>, ItemBase*> items;
    std::vector<std::unique_ptr<BenchItem>> owned;
    SkillDefinition definition;
    std::vector<std::unique_ptr<SkillBase>> skills;
};

struct HudScene : BenchStarterScope
{
    HudScene()
    {
        vars.SetReady(true);
        g_userVarSystem = &vars;
        g_graphicsSystem = &graphics;
        g_client = &client;
        // The state is set directly, so the client counts as in game without a connection being
        // made.
        client.m_connection.m_state = kClientInGame;
        g_uiSystem = &ui;
        SetUIGameView(&view);
        ui.ReadSettings();
        ui.CreateUserVars();
        ui.LoadMenus(false);
        ui.ShowGameMenus();
    }
    ~HudScene()
    {
        // This body runs before the members are destroyed, so the globals are already null when
        // ui, view and the rest go away.
        SetUIGameView(nullptr);
        g_uiSystem = nullptr;
        g_client = nullptr;
        g_graphicsSystem = nullptr;
        g_userVarSystem = nullptr;
    }
    UserVarSystem vars;
    GraphicsSystem graphics;
    Client client;
    BenchView view;
    UISystem ui;
};

void BM_HudFrame(benchmark::State& state)
{
    HudScene scene;
    int widgets = 0;
    int filledQuickSlots = 0;
    for (const std::string& name : scene.ui.GameMenu)
        if (UIMenu* menu = scene.ui.FindMenu(name))
        {
            // A hidden menu multiplies its widget count by 0 and adds nothing, whereas the
            // quick-use slots below are counted in hidden menus too.
            widgets += int(scene.ui.IsMenuVisible(name)) * int(menu->widgets.size());
            for (UIWidget* widget : menu->widgets)
                if (auto* slot = dynamic_cast<UIUseSlot*>(widget))
                {
                    // The slot is told to refresh before its content is tested, and outside the
                    // clock, so this set-up is not part of the frame time.
                    slot->OnUseSlotsChanged();
                    filledQuickSlots += slot->content != nullptr;
                }
        }
    using Clock = std::chrono::steady_clock;
    double seconds = 0.0;
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        scene.ui.Update(kFrameSeconds);
        scene.ui.DrawOverlay();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    double perFrame = state.iterations() > 0 ? seconds / double(state.iterations()) : 0.0;
    // With a budget of about 1.04 ms, an average frame of 0.52 ms gives 0.5; values above 1 miss
    // the goal.
    state.counters["frame_share"] = perFrame / kBudgetSeconds;
    state.counters["widgets"] = widgets;
    state.counters["quick_slots"] = filledQuickSlots;
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);
} // namespace
