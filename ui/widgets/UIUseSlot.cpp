/*
 * Keeps one slot widget as content and holds it in step with the local player's use-slot table.
 * LoadFromPlayer builds the content from the table through SetContent, and StoreToPlayer writes it
 * back after a move, a drop or a clearing. Update follows the thing when its location changes and
 * keeps a held hot key repeating. Carrying by mouse runs over g_uiSystem->heldWidget, which may
 * point to a slot or its content, so content must be released through ClearContent.
 */
#include "ui/widgets/UIUseSlot.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "gamedata/GameData.h"
#include "render/GraphicsSystem.h"
#include "ui/UIEnums.h"
#include "ui/UIGameView.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIItemSlot.h"
#include "ui/widgets/UISkillSlot.h"

namespace
{
constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;
constexpr int kSlotFontType = 2;
} // namespace

UIUseSlot::UIUseSlot()
{
    canClick = true;
    showHotKey = true;
    clickButton = UISlotBase::kNoMouseButton;
    if (g_gameData)
        SetFont(g_gameData->GetFontName(kSlotFontType));
}

UIUseSlot::UIUseSlot(const UIUseSlot& other) : UIWidget(other), index(other.index) {}

// Goes through ClearContent instead of leaving the content to its unique_ptr, because the use hint
// and heldWidget may still point to it or to this slot.
UIUseSlot::~UIUseSlot()
{
    ClearContent(this);
}

bool UIUseSlot::ReadParameter(const std::string& key, Tokenizer& t)
{
    if (CompareNoCase(key, "index") == 0)
    {
        // The place in the player's table that loading and storing use.
        index = t.ReadIntOrZero(false);
        return false;
    }
    return UIWidget::ReadParameter(key, t);
}

bool UIUseSlot::HasRunOut() const
{
    SlotKind kind;
    int first = -1, second = -1;
    if (!content)
        return false;
    content->GetSlotLocation(kind, first, second);
    return kind == SlotKind::Item && second == -1;
}

void UIUseSlot::SetContent(int kind, UIUseSlot* slot, int first, int second, int entryId, bool assigned,
                           int value)
{
    if (!slot)
        return;
    // The old content goes first, whatever the kind. A kind that is neither item nor skill
    // therefore just leaves the slot empty.
    ClearContent(slot);
    if (kind == int(SlotKind::Item))
        slot->content = std::make_unique<UIItemSlot>();
    else if (kind == int(SlotKind::Skill))
        slot->content = std::make_unique<UISkillSlot>();
    else
        return;
    UISlotBase& c = *slot->content;
    c.SetSlotLocation(first, second);
    c.SetContentEntryById(entryId);
    c.fullDisplay = false;
    c.inUseSlot = true;
    c.useSlotValue = uint8_t(value);
    // An item without a location has no stack to show, so its picture is taken from the database
    // entry.
    if (kind == int(SlotKind::Item) && second == -1 && entryId != -1 && g_database)
        if (DatabaseEntry* entry = g_database->GetEntryById(entryId))
            c.SetTexture(DatabaseEntry::GetString(entry, "TextureName"));
    c.parentWidget = slot;
    // Runs once with the location and entry id in place, before the content is told that it was
    // assigned.
    c.Update(0.0f);
    if (assigned)
        c.OnAssignedToUseSlot();
}

// Both outside references are dropped while the pointer is still valid; after the reset they would
// point to a destroyed widget.
void UIUseSlot::ClearContent(UIUseSlot* slot)
{
    if (!slot || !slot->content)
        return;
    GetUIGameView().ForgetUseHint(slot->content.get());
    if (g_uiSystem && (g_uiSystem->heldWidget == slot || g_uiSystem->heldWidget == slot->content.get()))
        g_uiSystem->heldWidget = nullptr;
    slot->content.reset();
}

void UIUseSlot::StoreToPlayer(UIUseSlot* slot)
{
    UIGameView& view = GetUIGameView();
    if (!slot || !view.HasLocalPlayer())
        return;
    // An empty slot stores this entry as it is, which is how clearing a slot reaches the table.
    UIUseSlotEntry entry;
    if (slot->content)
    {
        SlotKind kind;
        slot->content->GetSlotLocation(kind, entry.first, entry.second);
        entry.kind = int(kind);
        entry.third = slot->content->GetContentEntryId();
        entry.value = slot->content->useSlotValue;
    }
    view.SetUseSlot(slot->index, entry);
}

void UIUseSlot::ClearAndStore(UIUseSlot* slot)
{
    if (!slot)
        return;
    // Must come before the store, which writes whatever the slot holds at that moment.
    ClearContent(slot);
    StoreToPlayer(slot);
    GetUIGameView().PlayGameSound(UIGameSound::UseSlot);
}

void UIUseSlot::LoadFromPlayer()
{
    UIGameView& view = GetUIGameView();
    if (!view.HasLocalPlayer())
        return;
    const UIUseSlotEntry entry = view.GetUseSlot(index);
    // Passes assigned as false: loading the table again is not the player putting something here,
    // so OnAssignedToUseSlot is not called.
    SetContent(entry.kind, this, entry.first, entry.second, entry.third, false, entry.value);
}

void UIUseSlot::OnUseSlotsChanged()
{
    // A change made from inside the content's own update must not destroy it there.
    if (m_updating)
        m_reloadPending = true;
    else
        LoadFromPlayer();
}

void UIUseSlot::OnPlayerChanged(bool quiet)
{
    UIWidget::OnPlayerChanged(quiet);
    OnUseSlotsChanged();
}

void UIUseSlot::Update(float dt)
{
    UIWidget::Update(dt);
    if (m_reloadPending)
    {
        // Reset before loading, so that a change reported during the load can ask for another one.
        m_reloadPending = false;
        LoadFromPlayer();
    }
    if (content)
    {
        // Slot 0 does not ask for a search, even for stackable content.
        const bool search = index != 0 && content->IsStackable();
        if (content->RelocateContent(search))
        {
            StoreToPlayer(this);
            // Covers just this call. A table change reported from inside it sets m_reloadPending,
            // and the next Update loads the table before it touches the content.
            m_updating = true;
            content->Update(dt);
            m_updating = false;
        }
        else
        {
            // The thing was not found. Stackable content stays with its entry id and no location,
            // the state that HasRunOut tells from a filled slot; anything else has its table entry
            // overwritten with an empty one.
            content->ClearSlotLocation();
            if (content->IsStackable())
                StoreToPlayer(this); // it has run out; the entry id waits for the next stack
            else
            {
                UIUseSlotEntry empty;
                GetUIGameView().SetUseSlot(index, empty);
                return;
            }
        }
    }
    // Goes on until the key is released or a use fails.
    if (repeating)
        repeating = IsHotKeyHeld() && UseContent(true);
}

// The first use with the hot key held switches repeating on if the content allows it; Update then
// calls this with repeat set on each frame. A failed use ends the repeating, so the key must start
// it again.
bool UIUseSlot::UseContent(bool repeat)
{
    if (!content)
        return false;
    if (!repeating && IsHotKeyHeld() && content->RepeatsWhileHeld())
        repeating = true;
    if (content->Use(repeat))
        return true;
    repeating = false;
    return false;
}

void UIUseSlot::OnClicked(int button, bool down, int x, int y)
{
    UIWidget::OnClicked(button, down, x, y);
    if (!down || !g_uiSystem)
        return;
    if (button == kRightButton)
    {
        UseContent(false);
        return;
    }
    if (button != kLeftButton)
        return;
    UIWidget* held = g_uiSystem->heldWidget;
    UISlotBase* carried = dynamic_cast<UISlotBase*>(held);
    UIUseSlot* fromSlot = dynamic_cast<UIUseSlot*>(held);
    // A held use slot stands for its content, which is null if the slot has been emptied
    // meanwhile.
    if (fromSlot)
        carried = fromSlot->content.get();
    if (!carried)
    {
        // Picking up only marks this slot as held. Its content and table entry stay until it is
        // put down in another slot.
        if (content)
            g_uiSystem->heldWidget = this;
        return;
    }
    SlotKind kind;
    int first = -1, second = -1;
    // Everything needed is read out before SetContent, which destroys this slot's old content; the
    // carried widget may be that very content.
    carried->GetSlotLocation(kind, first, second);
    const int entryId = carried->GetContentEntryId();
    g_uiSystem->heldWidget = nullptr;
    if (fromSlot == this)
        return; // put back where it was
    // The carried thing replaces what was here, with no swap, and starts with a value of 0 instead
    // of the one it had in its former slot.
    SetContent(int(kind), this, first, second, entryId, true, 0);
    StoreToPlayer(this);
    if (fromSlot)
    {
        // From one use slot to another the thing is moved, so the source is emptied and stored
        // too. A thing carried from elsewhere stays in its own place.
        ClearContent(fromSlot);
        StoreToPlayer(fromSlot);
    }
    GetUIGameView().PlayGameSound(UIGameSound::UseSlot);
}

void UIUseSlot::OnDropOutside()
{
    // The content is used on what lies under the mouse, and the slot keeps it.
    if (content)
        content->ForceUseOn(GetUIGameView().GetEntityUnderMouse());
    if (g_uiSystem && g_uiSystem->heldWidget == this)
        g_uiSystem->heldWidget = nullptr;
}

bool UIUseSlot::DropOnto(UIWidget* target)
{
    // The content decides whether the target takes it. If not, the slot stays held and the drop
    // can be tried elsewhere.
    if (!content || !content->DropOnto(target))
        return false;
    if (g_uiSystem && g_uiSystem->heldWidget == this)
        g_uiSystem->heldWidget = nullptr;
    return true;
}

void UIUseSlot::Draw()
{
    if (!IsVisible(false))
        return;
    const Vec2 p = GetScreenPosition(false);
    const Vec2 s = GetSize();
    if (!content)
    {
        if (g_graphicsSystem)
            DrawImage(g_graphicsSystem->GetDefaultTextureSlot(kDefaultSlotUIBlack), p.x, p.y, p.x + s.x,
                      p.y + s.y, UIColor(ColorType::White), 1.0f);
        // Needed only here: a filled slot lends its hot key to the content, which draws with it.
        DrawHotKeyLabel();
        return;
    }
    UISlotBase& c = *content;
    // The content draws in this slot's rectangle with its hot key; its own fields come back after.
    const Vec2 keptPosition = c.position, keptSize = c.size, keptOffset = c.offset;
    UIMenu* keptMenu = c.menu;
    const int keptHotKey = c.hotKey;
    const bool keptShowHotKey = c.showHotKey;
    const float keptAlpha = c.alpha;
    // p is already a screen position, which is why offset and menu are blanked for this one call.
    c.position = p;
    c.size = s;
    c.offset = Vec2();
    c.menu = nullptr;
    c.hotKey = hotKey;
    c.showHotKey = showHotKey;
    c.alpha = alpha;
    c.Draw();
    // Each field changed above needs its line here, and no return may come between, or the content
    // would keep the borrowed values.
    c.position = keptPosition;
    c.size = keptSize;
    c.offset = keptOffset;
    c.menu = keptMenu;
    c.hotKey = keptHotKey;
    c.showHotKey = keptShowHotKey;
    c.alpha = keptAlpha;
    // Laid over the finished content, half transparent, so the picture still shows through the
    // red.
    if (HasRunOut() && g_graphicsSystem)
        DrawImage(g_graphicsSystem->GetDefaultTextureSlot(kDefaultSlotWhite), p.x, p.y, p.x + s.x, p.y + s.y,
                  UIColor(ColorType::Red), kRanOutAlpha);
}

bool UIUseSlot::GetHighlightText(int x, int y, std::string& text, std::string& extra)
{
    if (!content)
    {
        // The hint to fill the slot appears only if the widget has no text of its own.
        UIWidget::GetHighlightText(x, y, text, extra);
        if (text.empty())
            text = "$$PutSkillsOrItemsHere$$";
        return true;
    }
    if (HasRunOut())
        text += "^c001$$RanOutOfThisItem$$^c145";
    std::string own;
    if (content->GetHighlightText(x, y, own, extra))
        text = HasRunOut() ? own : text + own;
    text += "\n\n$$ToRemoveFromSlotPressDelete$$";
    return true;
}
