// What the interface reads of a running game that only the client's mirrors know: the entity under
// the mouse, the item and targeting modes, the values the stat widgets show and the items the item
// slots show. The game client installs its view at start-up (g_uiGameView); without one every answer
// is "nothing", so the menus draw no game state and never fail for the lack of it.
#pragma once

#include <string>
#include <vector>

class CharacterClass;
class DatabaseEntry;
class EntityBase;
class Hull;
class ItemBase;
class SkillBase;
class StatArray;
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
    bool reducePowerLoad = false;
    bool enhance = false;
    bool increaseDurability = false;
    bool customOrder = false;
    bool throwTargeting = false;
    bool fillTargeting = false;
};

// What an item slot asks of an item's client mirror; each checks money and sends its own request.
enum class UIItemRequest
{
    Use,
    Repair,
    Salvage,
    Craft,
    PayCrew,
    ReducePowerLoad,
    Enhance,
    IncreaseDurability,
    CustomOrder,
};

// The client's sounds the slots play at the local player (their places in the game client's table).
enum class UIGameSound
{
    ItemPickup = 0,
    UseSlot = 10,
    SkillIncrease = 11,
};

// The client's mirror of one skill of the local player, as the skill widgets read it.
struct UISkillState
{
    int powerCost = 0;
    int useRefusal = 0; // a UseCheckResult; 0 usable
    bool statesAllow = true;
    float layoutX = 0.0f; // the skill's place in its tree, fractions of the tree menu
    float layoutY = 0.0f;
    // What the compact highlight text explains.
    bool hasEnemyTarget = false;
    bool hasDeadBody = false;
    bool hasLockableObject = false;
    bool outOfRange = false;
};

// One status effect active on an entity, as the icon row reads it.
struct UIStatusEffect
{
    DatabaseEntry* entry = nullptr; // the "StatusEffect" entry
    int level = 0;
    float timeLeft = 0.0f;
    bool onPlayer = false; // "NotForeverOnPlayer" makes it timed there
};

// One entry of the player's quick-use table (kind a SlotKind value: 0 item, 1 skill, 2 empty).
struct UIUseSlotEntry
{
    int kind = 2;
    int first = -1;
    int second = -1;
    int third = -1; // the item's entry id
    int value = 0;  // the content's use-slot byte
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
    // The hull the player's character has; none without one.
    virtual const Hull* GetPlayerHull() const { return nullptr; }
    // The per-point change of a stat for one point of an attribute that the player's skills add.
    virtual float GetStatChangePerAttribute(int stat, int attribute) const
    {
        (void)stat, (void)attribute;
        return 0.0f;
    }
    // The player's skill whose "StatReq" is the base attribute and that needs the fewest more points
    // (more than 0): its "BaseName", its level and the points missing; false without one.
    virtual bool FindNextAttributeSkill(int baseAttribute, std::string& baseName, int& level, int& missing) const
    {
        (void)baseAttribute, (void)baseName, (void)level, (void)missing;
        return false;
    }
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
    // An open stash shows its storage in the loot groups: the loot group stands for its eight places
    // (the player's Stash group, the shared stash's group 28; for the covenant's, the player's own
    // loot groups, which the server fills with the covenant's storage) and LootBag1-8 for its bags.
    // False, and nothing changed, for other groups or without a stash.
    bool MapOpenStashGroup(UIInventoryOwner& owner, int& group) const;
    // The entity the player trades or talks with: whether there is one and its flags.
    virtual bool HasInteractionEntity() const { return false; }
    virtual bool InteractionIsVendor() const { return false; }
    virtual bool InteractionIsGambler() const { return false; }
    // The relation state of the interaction entity's covenant toward the player's; -1 without one.
    virtual int GetInteractionRelationState() const { return -1; }
    virtual bool InteractionIsStash() const { return false; }
    virtual bool InteractionIsNpc() const { return false; }
    // The "GuardVendor" entity flag (InteractionIsVendor is "Vendor").
    virtual bool InteractionIsGuardVendor() const { return false; }
    // Whether the interaction entity belongs to the player's own covenant.
    virtual bool InteractionIsOwnCovenant() const { return false; }
    virtual EntityBase* GetInteractionEntity() const { return nullptr; }
    // Stat index of the player's covenant; false without a covenant mirror.
    virtual bool GetPlayerCovenantStat(int index, int& value) const
    {
        (void)index, (void)value;
        return false;
    }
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
    // The lines of the quests that want the item, appended to its tooltip.
    virtual void AppendItemQuestLines(const ItemBase* item, std::string& text) const
    {
        (void)item, (void)text;
    }
    // The item beside what the player wears in its place, as the second highlight box shows it;
    // nothing when no worn item compares.
    virtual void BuildItemComparison(const ItemBase* item, bool repurchase, std::string& text)
    {
        (void)item, (void)repurchase, (void)text;
    }
    // The equipment place the item compares with; -1 when none.
    virtual int GetComparisonLocation(const ItemBase* item) const
    {
        (void)item;
        return -1;
    }
    // A request to the server ("moveItem", "dropItem" ...), and a refusal shown to the player.
    virtual void SendRequest(const std::string& line) { (void)line; }
    virtual void ShowNotice(const std::string& text) { (void)text; }
    // An item's mirror request (use, repair ...); true when it was handled (sent, or refused with a notice).
    virtual bool RequestItem(UIItemRequest request, ItemBase* item, int group, int index, bool repeat)
    {
        (void)request, (void)item, (void)group, (void)index, (void)repeat;
        return false;
    }
    virtual void EndPayCrewMode() {}
    virtual void StartThrowMode(int group, int index) { (void)group, (void)index; }
    virtual void StartFillMode(int group, int index) { (void)group, (void)index; }
    // The entity under the mouse and whether it is friendly to the player; its index for requests.
    virtual EntityBase* GetEntityUnderMouse() const { return nullptr; }
    // The entity a widget stands for (its entityType, a UIEntity, and entityIndex).
    virtual EntityBase* GetWidgetEntity(int entityType, int entityIndex) const
    {
        (void)entityType, (void)entityIndex;
        return nullptr;
    }
    virtual bool IsFriendlyToPlayer(const EntityBase* entity) const
    {
        (void)entity;
        return false;
    }
    virtual void PlayGameSound(UIGameSound sound) { (void)sound; }
    // The item's "DropSoundName" at the local player.
    virtual void PlayItemDropSound(const ItemBase* item) { (void)item; }

    // --- skills ---
    virtual const StatArray* GetPlayerStats() const { return nullptr; }
    virtual const CharacterClass* GetPlayerClass() const { return nullptr; }
    // The name of the player's class's power ("$$Mana$$" ...).
    virtual std::string GetPowerName() const { return std::string(); }
    virtual void ShowHelpTopic(const std::string& name) { (void)name; }
    virtual SkillBase* FindPlayerSkill(int tree, int index) const
    {
        (void)tree, (void)index;
        return nullptr;
    }
    virtual UISkillState GetSkillState(const SkillBase* skill) const
    {
        (void)skill;
        return {};
    }
    // The tree and index of the player's current basic attack; false without one.
    virtual bool GetBasicAttackSkill(int& tree, int& index) const
    {
        (void)tree, (void)index;
        return false;
    }
    // Uses the skill on the entity under the mouse, else the current target (for an auto-attack skill
    // without repeat, else the attackable entity nearest the mouse within reach). False when the
    // player lacks the power (the notice is shown) or nothing could be sent.
    virtual bool RequestUseSkill(int tree, int index, bool canAutoAttack, bool repeat)
    {
        (void)tree, (void)index, (void)canAutoAttack, (void)repeat;
        return false;
    }
    // The character being created: its skill points are spent here and "updateFakePlayer" runs.
    virtual bool IsCreatingCharacter() const { return false; }
    virtual void IncreaseFakePlayerSkill(int tree, int index) { (void)tree, (void)index; }
    // The party member chosen in the party menu: its skill entry ids, level stat and entity.
    virtual bool GetSelectedPartyMemberSkill(int skillIndex, int& entryId, int& level) const
    {
        (void)skillIndex, (void)entryId, (void)level;
        return false;
    }
    // The member's stats and class for its skills' texts; false without a record or its entity.
    virtual bool GetSelectedPartyMember(const StatArray*& stats, const CharacterClass*& characterClass) const
    {
        (void)stats, (void)characterClass;
        return false;
    }

    // --- status effects and covenant traits ---
    // The effects not marked removed of a widget's entity, in the entity's order; false without the
    // entity or while it hides its icons (entity flag bit 11).
    virtual bool GetActiveStatusEffects(int entityType, int entityIndex, std::vector<UIStatusEffect>& out) const
    {
        (void)entityType, (void)entityIndex, (void)out;
        return false;
    }
    // The effect's description for the entity (its class and itself), appended to text.
    virtual void DescribeStatusEffect(int entityType, int entityIndex, const UIStatusEffect& effect,
                                      std::string& text) const
    {
        (void)entityType, (void)entityIndex, (void)effect, (void)text;
    }
    // Among the traits of the widget's covenant that have a "TextureName", the one at position.
    virtual DatabaseEntry* GetCovenantTraitWithIcon(int entityType, int entityIndex, int position) const
    {
        (void)entityType, (void)entityIndex, (void)position;
        return nullptr;
    }

    // --- the quick-use table of the local player ---
    virtual UIUseSlotEntry GetUseSlot(int index) const
    {
        (void)index;
        return {};
    }
    virtual void SetUseSlot(int index, const UIUseSlotEntry& entry) { (void)index, (void)entry; }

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
