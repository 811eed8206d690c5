// A place of the quick-use bar: it holds a slot widget of its own (an item place or a skill) that
// points at the thing, draws it in its rectangle and uses it by hot key or right click. What each
// place holds lives in the local player's use-slot table, so it outlives the menus that show it.
#pragma once

#include "ui/UIWidget.h"

#include <memory>
#include <string>

class UISlotBase;

class UIUseSlot : public UIWidget
{
public:
    static constexpr int kHotKeyLabelLimit = 2;
    static constexpr float kRanOutAlpha = 0.5f;

    UIUseSlot();
    // A copy starts empty and loads its own content from the table.
    UIUseSlot(const UIUseSlot& other);
    ~UIUseSlot() override;
    UIWidget* Clone() const override { return new UIUseSlot(*this); }

    // --- widget operations ---
    void Draw() override;
    void Update(float dt) override;
    void OnActivated() override { UseContent(false); }
    // An empty quick slot leaves its key to the player's use-slot binding.
    bool AnswersHotKey() const override { return content != nullptr; }
    void OnClicked(int button, bool down, int x, int y) override;
    bool GetHighlightText(int x, int y, std::string& text, std::string& extra) override;
    void OnPlayerChanged(bool quiet) override;
    void Setup() override { OnUseSlotsChanged(); }
    void OnDropOutside() override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;
    bool DropOnto(UIWidget* target) override;
    int GetHotKeyLabelLimit() const override { return kHotKeyLabelLimit; }

    // The player's table changed: the content is loaded again (after the running update, when the
    // change came from inside it).
    void OnUseSlotsChanged();
    virtual bool UseContent(bool repeat);

    // kind a SlotKind value; assigned: the player has just put the thing here.
    static void SetContent(int kind, UIUseSlot* slot, int first, int second, int entryId, bool assigned,
                           int value);
    static void ClearContent(UIUseSlot* slot);
    static void StoreToPlayer(UIUseSlot* slot);
    // Emptied, stored and the "SoundNameUseSlot" sound played ("clearSlot").
    static void ClearAndStore(UIUseSlot* slot);
    void StoreToPlayer() { StoreToPlayer(this); }

    // An item whose stack is gone: the entry id stays so that the next stack fills the place again.
    bool HasRunOut() const;

    std::unique_ptr<UISlotBase> content;
    int index = -1;
    bool repeating = false;

private:
    void LoadFromPlayer();
    bool m_updating = false;
    bool m_reloadPending = false;
};
