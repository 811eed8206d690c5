// One concrete item on the server: the simulation's side of ItemBase. It adds the ground entity that
// carries it while it lies in the world, the skills it grants its holder, its share of the holder's
// stats and damage, its reactions to the holder's fights and a slow periodic think.
#pragma once

#include "core/SafeClass.h"
#include "gamedata/ItemBase.h"

#include <span>
#include <type_traits>

class DamageList;
class Item;
class Entity;
class Sentient;
class Skill;

// What carries an item in the world (the ground entity): told when the item goes away first.
class ItemCarrier
{
public:
    virtual ~ItemCarrier() = default;
    virtual void ReleaseItem(Item* item) = 0;
};

// The holder's combat events an item reacts to; the fields each kind reads.
struct ItemHolderEvent
{
    enum Kind
    {
        SuccessfulHit, // other = the target; flagA set and flagB clear fires the on-hit reactions
        WhenHit,       // other = the attacker; flagA set: nothing happens
        WhenMissed,    // other = the attacker; kindValue 1 is a block
        SuccessfulKill, // other = the victim, source = the killer; flagA: a melee kill, kindValue: the skill
    };
    Kind kind = SuccessfulHit;
    Entity* other = nullptr;
    bool flagA = false;
    bool flagB = false;
    int kindValue = 0;
    const Entity* source = nullptr;
};

// Item generation at a level and rarity (the spawn system's) installs itself here; uninstalled, a
// generated item is made plainly from its entry.
using ItemGenerator = Item* (*)(DatabaseEntry* entry, int level, int rarity);
extern ItemGenerator g_itemGenerator;

// Bag1 to Bag4, StashBag1 to StashBag8 and the groups 29 to 36.
bool IsCarriedBagGroup(int group);

class Item : public ItemBase
{
public:
    bool IsGameItem() const final { return true; }
    static constexpr float kThinkPeriodBase = 9.5f; // plus a draw in [0, 1): items do not think in step

    Item();
    ~Item() override;

    GameBase* GetGame() const override;
    // The world's supply factor for the item's type: food, drink or every other kind.
    float GetSupplyMult() const;
    float GetPriceRate() const override { return GetSupplyMult(); }
    void RollInstanceValues() override;
    SkillDefinition* GetSkill() const override;
    void StartInstall(EntityBase* sentient) override;
    bool GrantsBoardEnemy() const override;
    bool IsSkillEngaged() const override;
    void Reset() override;
    // The active think while the item counts on its holder; the inactive one while merely carried.
    void TickOwned(float dt, EntityBase* owner) override { ThinkActive(dt, owner); }

    void ThinkActive(float dt, EntityBase* holder);
    void ThinkInactive(float dt, EntityBase* holder);
    Skill* GetUseSkill() const { return useSkill; }
    Skill* GetPassiveSkill() const { return passiveSkill; }
    // notify: tell the holder's player "installItem <group> <slot>".
    void StartInstall(EntityBase* holder, int group, int slot, bool notify);
    float GetUseSkillReuseTime() const;
    bool IsUseSkillActive() const { return IsSkillEngaged(); }

    void DeleteGrantedSkills();
    // Uses the item (server/entities/ItemUse.cpp); true when it is used up and leaves its slot.
    bool Use(Sentient* user, Entity* target, const void* aim);
    void MoveToBagOrWarn(Sentient* user);
    void TryEquipOrMove(Sentient* user, bool warn);
    void StartIdentify(Sentient* user);
    void FinishIdentify(Sentient* user);
    // Summons the guard creature of a Guard item beside the user, as its follower.
    void UseGuard(Sentient* user);

    // Broken, unhappy crew and installing items give nothing; with a holder an escape-pod item counts
    // only in an escape pod and the other way round.
    static bool Counts(const Item* item, const EntityBase* holder = nullptr);
    // mode 0: the attribute pass; mode 1: every other stat. Other modes add nothing.
    static void AddStatBonus(const Item* item, int stat, int& accumulator, int mode, const EntityBase* holder);
    static float GetStatBonusFloat(int stat, const Item* item, const EntityBase* holder);
    // Sets touched[stat] for each stat the two above may change for the item (the stat sums skip the
    // others); kept beside them, as their rules change together.
    static void MarkStatsItMayChange(const Item* item, std::span<bool> touched);
    static void AddDamageToList(const Item* item, DamageList& list, int mode);
    static void AddDynamicStatChange(int kind, const Item* item, int mode, float& accumulator);
    static float GetDynamicStatMult(int kind, const Item* item);
    static float GetPowerGainOnHit(const Item* item);
    static float GetPowerGainWhenHit(const Item* item);
    static float GetPowerGainOnKill(const Item* item);
    static float GetTargetTypeDamageMult(const Entity* target, const Item* item);
    static void OnHolderEvent(const ItemHolderEvent& event, Item* item, Sentient* holder);
    static void SendObtainedMessage(const Item* item, EntityBase* player, bool salvaged);
    static bool IsCrewOfHoldersRace(const EntityBase* holder, const Item* item);
    // The partial, second partial and full set bonuses whose piece count the holder wears; true when
    // any was added.
    static bool ApplyBonusEffects(Sentient* holder, const Item* item);

    // Durability and crew (server/entities/ItemDurability.cpp). The result of LoseDurability is the
    // part of amount the item did not absorb.
    static int LoseDurability(int amount, Item* item, EntityBase* holder, bool skipIfSkillActive, bool mayBreak);
    static void LoseDurabilityOnHit(EntityBase* holder, Item* item, EntityBase* owner, const Entity* target);
    static void LoseDurabilityOnSpell(Item* item, EntityBase* holder);
    static void LoseDurabilityOnHardMiss(int kind, Item* item, EntityBase* holder);
    static void LoseDurabilityWhenHit(EntityBase* holder, Item* item, EntityBase* owner, const Entity* attacker,
                                 bool special1, bool special2, bool special3);
    static void RepairFully(Item* item, EntityBase* holder);
    // Durability back to its maximum unless the item is kept from repair; the holder's stats follow when
    // the item was broken or its durability changed.
    static void UpdateMaxDurability(Item* item, EntityBase* holder);
    // Durability 0: the crew's loss, the holder's stats, sound, notice and screen shake.
    static void Break(Item* item, EntityBase* holder);
    static float ChangeCrewHappiness(Item* item, float change, EntityBase* holder);
    static void PayCrew(Item* item, EntityBase* holder);
    static void OnRaceRelationChange(const DatabaseEntry* covenant, EntityBase* holder, Item* item, float change);
    static bool CanDefendWith(const Item* item, int kind);
    float ChangeCrewHappiness(float change, EntityBase* holder) { return ChangeCrewHappiness(this, change, holder); }
    // One point of wear with chance, by the event-wear rule.
    void WearFromEvent(float chance, EntityBase* holder);

    // Enhancement by vendors and crafters (server/entities/ItemEnhancement.cpp). Refusals are "msg"
    // lines to the holder; a gamble that succeeds or rolls damage plays its sound at the holder.
    // ReducePowerLoad answers whether the holder is charged.
    static bool ReducePowerLoad(Item* item, Sentient* holder);
    static void AddSocketGamble(Item* item, Sentient* holder);
    static void IncreaseDurabilityGamble(Item* item, Sentient* holder, bool repairAfter);
    // Without a modifier one is picked for the item; false when none was added.
    static bool AddEnchantment(DatabaseEntry* modifier, Item* item, Sentient* holder, bool quiet);
    static bool AddCursedEnchantment(Item* item, Sentient* holder);
    static bool AddChipToSocket(Item* chip, Item* item, Sentient* player);
    // A random modifier the item can take at its level (the spawn tables' pick); none when none fits.
    static DatabaseEntry* PickRandomModifier(const Item* item);
    // Crafting into a new item of the same entry (server/entities/ItemCrafting.cpp); the old item
    // stays the caller's. None where the craft does not apply.
    static Item* CraftRandomizeEnchantments(int count, Item* item, Sentient* crafter);
    static Item* CraftRemoveCurse(Item* item, Sentient* crafter);
    static Item* CraftRerollEnchantments(Item* item, Sentient* crafter);
    static Item* CraftRandomRarity(Item* item, Sentient* crafter);
    // Growth with use.
    static bool ShouldLevelUpWithUse(Sentient* holder, Item* item, const Entity* source, const Entity* target,
                                     bool ignoreSkill, int skillIndex);
    static void LevelUpWithUse(Item* item, Sentient* holder);
    static float GetRepairLevelUpChance(const Item* item, const Sentient* repairer);

    SafePointer ground; // the ground entity (an ItemCarrier) carrying the item, or none
    Skill* useSkill = nullptr;     // owned: "OnUseSkill"
    Skill* passiveSkill = nullptr; // owned: "PassiveSkill"
    Skill* onHitSkill = nullptr;   // owned: "OnHitSkill"
    Skill* onBlockSkill = nullptr; // owned: "OnBlockSkill"
    Skill* whenHitSkill = nullptr; // owned: "WhenHitSkill"
    bool thinkStarted = false;
    float thinkPeriod = 0.0f;
    float thinkTimeLeft = 0.0f;

private:
    // Returns true when the think timer ran out this step.
    bool StepThinkTimer(float dt);
    void Think(EntityBase* holder, bool active);
    // Moves the item from its slot into the target group; false leaves it where it was.
    bool MoveFromSlot(InventoryBase& inventory, int target);
};

// dynamic_cast<I*>(item) for I Item or const Item, by one virtual call: the stat sums ask it of every
// slot, where the type tree's walk compares class names.
template <class I, class B> I* ItemCast(B* item)
{
    static_assert(std::is_same_v<std::remove_const_t<I>, Item>);
    return item && item->IsGameItem() ? static_cast<I*>(item) : nullptr;
}
