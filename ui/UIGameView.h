// What the interface reads of a running game that only the client's mirrors know: the entity under
// the mouse, the item and targeting modes, the values the stat widgets show and the items the item
// slots show. The game client installs its view at start-up (g_uiGameView); without one every answer
// is "nothing", so the menus draw no game state and never fail for the lack of it.
#pragma once

#include <string>

class EntityBase;
class ItemBase;
class UIWidget;

// The client's item-service and targeting modes, as the cursor and the slots read them.
struct UIItemModes
{
    bool repair = false;
    bool salvage = false;
    bool craft = false;
    bool gambling = false;
    bool payCrew = false;
    bool otherService = false; // reduce power load, enhance, increase durability, custom order
    bool throwTargeting = false;
    bool fillTargeting = false;
};

// Whose inventory an item slot reads.
enum class UIInventoryOwner
{
    Player,
    PlayerCovenant, // the covenant's own inventory (a covenant stash)
    CovenantTech,   // the covenant's technology list
};

// The kind of stash the player has open (the loot bags show its contents).
enum class UIStashKind
{
    None,
    Player,
    Shared,
    Covenant,
};

class UIGameView
{
public:
    virtual ~UIGameView() = default;

    // --- the player and what lies under the mouse ---
    virtual bool HasLocalPlayer() const { return false; }
    virtual EntityBase* GetPlayerEntity() const { return nullptr; }
    // The interaction kind of the entity the cursor is about (the help window's, else the one under
    // the mouse) when it exists, is not leaving and is valid; 0 otherwise.
    virtual int GetInteractionKindUnderMouse() const { return 0; }
    virtual UIItemModes GetItemModes() const { return {}; }
    // Repair, salvage and craft off, craft type 0 (a full-screen menu came up).
    virtual void EndItemModes() {}
    // Switches throw targeting off, else fill targeting; true when one of them was on.
    virtual bool EndTargeting() { return false; }
    virtual bool IsWorldMapDragged() const { return false; }
    // The tool tip of the entity under the mouse (when it is not the one the player interacts with) and
    // the zone the highlight box must not cover; false when there is none.
    virtual bool GetEntityTooltip(std::string& text, float zone[4]) const
    {
        (void)text, (void)zone;
        return false;
    }

    // --- values ---
    // The raw value of a stat table for the widget's entity: statType a StatType, index inside its
    // table (the caller checks the bounds); entityType a UIEntity. 0 when unknown.
    virtual int GetStatValue(int entityType, int entityIndex, int statType, int index) const
    {
        (void)entityType, (void)entityIndex, (void)statType, (void)index;
        return 0;
    }
    virtual float GetZombieThreat() const { return 0.0f; }
    // Whether the player has a character class, and that class's "Base" value of an attribute
    // (CharacterStat Strength .. Captain).
    virtual bool PlayerHasClass() const { return false; }
    virtual int GetClassBaseAttribute(int attribute) const
    {
        (void)attribute;
        return 0;
    }
    // A number of the player's class entry ("PowerRegenFromUnusedPowerLoad"); 0 without a class.
    virtual float GetClassFloat(const std::string& key) const
    {
        (void)key;
        return 0.0f;
    }
    // The attribute points the player's passive skills grant.
    virtual int GetSkillAttributeBonus(int attribute) const
    {
        (void)attribute;
        return 0;
    }
    virtual float GetPlayerMovementSpeed() const { return 100.0f; }
    virtual std::string GetSavedMonsterText(int type, int info, int seed, int prefix, int suffix,
                                            bool atPlayerLevel) const
    {
        (void)type, (void)info, (void)seed, (void)prefix, (void)suffix, (void)atPlayerLevel;
        return std::string();
    }

    // --- items ---
    virtual ItemBase* GetInventoryItem(UIInventoryOwner owner, int group, int index) const
    {
        (void)owner, (void)group, (void)index;
        return nullptr;
    }
    virtual int CountInventoryItems(int group) const
    {
        (void)group;
        return 0;
    }
    virtual int GetInventoryGroupSize(int group) const
    {
        (void)group;
        return 0;
    }
    virtual UIStashKind GetOpenStash() const { return UIStashKind::None; }
    // The entity the player trades or talks with: whether there is one and its flags.
    virtual bool HasInteractionEntity() const { return false; }
    virtual bool InteractionIsVendor() const { return false; }
    virtual bool InteractionIsGambler() const { return false; }
    // The relation state of the interaction entity's covenant toward the player's; -1 without one.
    virtual int GetInteractionRelationState() const { return -1; }
    // Seconds left on the player's item timer of the item (0 when ready) and its cooldown fraction.
    virtual float GetItemTimerRemaining(const ItemBase* item) const
    {
        (void)item;
        return 0.0f;
    }
    virtual bool IsBagOpen(int group, int index) const
    {
        (void)group, (void)index;
        return false;
    }
    virtual bool IsItemNeededByQuest(const ItemBase* item) const
    {
        (void)item;
        return false;
    }
    // A request to the server ("moveItem", "dropItem" ...), and a refusal shown to the player.
    virtual void SendRequest(const std::string& line) { (void)line; }
    virtual void ShowNotice(const std::string& text) { (void)text; }
    // A quick-use item became ready again: the player's use hint for it.
    virtual void AddUseHint(UIWidget* slot) { (void)slot; }
    // A widget going away takes its hint with it; a menu reload drops them all.
    virtual void ForgetUseHint(const UIWidget* slot) { (void)slot; }
    virtual void ClearUseHints() {}
    virtual bool IsBetterThanEquipped(const ItemBase* item) const
    {
        (void)item;
        return false;
    }
};

// The installed view; never null (the default one answers "nothing").
UIGameView& GetUIGameView();
// Installs a view (null puts the default back); the caller keeps ownership.
void SetUIGameView(UIGameView* view);
