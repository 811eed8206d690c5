// The base of every living being of the server world (players, monsters, NPCs and doors): the 207
// stats and their four-pass recalculation from class, hull, effects and the other sources, the list
// of status effects, health, power, stamina and regeneration, experience, levels and reputation,
// death, groups of a leader and followers, the list of those who hate it and the short-lived combat
// states shown to clients.
//
// Its stats take the equipped items', the skill list's and the covenant's shares; a sentient without a
// class (a door) reads every class key as 0 or false.
#pragma once

#include "core/EnumNames.h"
#include "gamedata/RandomTimer.h"
#include "gamedata/StatArray.h"
#include "server/covenants/RelationshipRecord.h"
#include "server/entities/Inventory.h"
#include "server/entities/ValueModifierChain.h"
#include "server/game/Entity.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class CharacterClass;
class Hull;
class Inventory;
class InventoryBase;
class InventoryGroup;
class Item;
class MessageBuffer;
class Player;
class SkillList;
class StatusEffect;

// The kind of an experience grant; each but Combat, Plain and Reward applies a "GameSystem" factor.
namespace XpSource
{
enum Value : int
{
    Combat = 0,
    SecretDiscovery,
    Plain,
    LevelDiscovery,
    PlanetDiscovery,
    LockPicked,
    TrapDisarmed,
    LevelCleared,
    LevelExplored,
    LegendWon,
    Hunting,
    FoodPreparation,
    Entertainment,
    Diplomacy,
    ItemSalvaged,
    ItemCrafted,
    Reward,
    Count
};
} // namespace XpSource

class Sentient : public Entity
{
public:
    static constexpr const char* kClassName = "Sentient";

    bool IsSentient() const final { return true; }

    static constexpr int kStatCount = 207;       // CharacterStat BaseStrength to TempPetDamage
    static constexpr int kLevelCap = 100;        // no level-up past it
    static constexpr int kWeaponSlot = 14;       // EquipedLocation::HandPrimary
    static constexpr float kGroupRange = 300.0f; // how near a hater must be to count as combat
    static constexpr int kClearedState = 27;     // an entity-state record no longer in use
    static constexpr int kHasEnemiesState = 26;  // EntityState::HasEnemies
    static constexpr int kEnemyStateOffset = 13; // EntityState::EnemyBlock - EntityState::Block

    // Behaviour events a sentient sends itself.
    static constexpr int kBehaviorHitTaken = 7;
    static constexpr int kBehaviorHitTakenFlagged = 8;
    static constexpr int kBehaviorAttacked = 9;

    // One combat-state record: which entity it is about (-1 for a free record), how long it shows.
    struct EntityStateRecord
    {
        int entityId = -1;
        float timeLeft = 0.0f;
        int state = 0;
    };

    Sentient();
    ~Sentient() override;

    ClassInfo* GetClassInfo() const override;

    // Stats and recalculation.
    void RecalculateStats(bool fullRestore);
    // While set, reckonings asked for are not made: whoever set it puts the reckoned stats in place.
    bool holdStatReckoning = false;
    void CalculateStatPass(int pass, bool fullRestore);
    bool IsStatModifiable(int stat, int pass) const;
    void ApplyStatModifiers(int stat, int pass);
    // Passes value through the modifiers of one DynamicCharacterStat kind. skillInUse and extra are
    // the skill contexts handed on to the sources (none until skills run).
    void ApplyValueModifiers(int kind, const Skill* skillInUse, const Skill* extra, float& value) const;
    void ApplyValueModifiersToInt(int kind, const Skill* skillInUse, const Skill* extra, int& value) const;
    // The modifiers ApplyValueModifiers applies of that kind without skill contexts, taken once for
    // many values (see ValueModifierChain).
    void TakeValueModifiers(int kind, ValueModifierChain& chain) const;
    void ApplySkillValueModifiers(int kind, float& value) const;
    float GetDynamicStatValue(int kind, const Skill* skillInUse, const Skill* extra) const;
    // A class of GameData's list; an unknown index logs "Unknown class index %d" and changes nothing.
    void SetCharacterClass(int index, bool keepAttachments);
    void SetBaseSpeed(int baseSpeed);
    // Outside 0 to 206 a read answers 0 and a write does nothing.
    int GetStat(int stat) const override;
    void SetStat(int stat, int value) override;
    StatArray* GetStats() const override;
    float GetMoveSpeed() const override;
    // What the usable skills add to a stat for each point of the attribute.
    float GetSkillStatBonus(int stat, int attribute) const override;
    // The first skill whose definition is that entry; none without an entry.
    Skill* FindSkillForEntry(const DatabaseEntry* entry) const;
    CharacterClass* GetCharacterClass() const override { return characterClass; }
    InventoryBase* GetInventory() const override { return inventory; }
    ItemBase* GetItem(int group, int slot) const override;
    // The "GameSystem" "DynamicStatBase" of a kind; 0 outside the table or without game data.
    static float DynamicBase(int kind);

    // Status effects.
    // Takes ownership of effect: kept under its stacking rule, or deleted.
    void ApplyStatusEffect(StatusEffect* effect, Entity* inflicter, int tag);
    void AddStatusEffect(DatabaseEntry* entry, Entity* inflicter, int level, int tag) override;
    void AddStatusEffectByName(const std::string& name, Entity* inflicter, int level, int tag) override;
    // The form auras and follow-up effects use: nothing for a null entry.
    void AddStatusEffectFromEntry(DatabaseEntry* entry, Entity* inflicter, int level, int tag)
    {
        AddStatusEffect(entry, inflicter, level, tag);
    }
    virtual bool CanReceiveEffect(const StatusEffect* effect, Entity* inflicter) const;
    bool CanReceiveEffect(DatabaseEntry* entry, Entity* inflicter) const override;
    bool WouldAcceptStatusEffect(const std::string& name, Entity* inflicter) const;
    void UpdateStatusEffects(float dt);
    bool RemoveStatusEffectsByEntry(const DatabaseEntry* entry, bool all);
    bool RemoveStatusEffectsByName(const std::string& name);
    bool RemoveStatusEffectsByTag(int tag);
    void RemoveAllStatusEffects();
    // Ends every status effect made from the definition (stopping the use of an object).
    void RemoveStatusEffectsFrom(const DatabaseEntry* effect) { RemoveStatusEffectsByEntry(effect, true); }
    void WeakenStatusEffectGroup(const std::string& groupName, int amount);
    void ReduceDamageOverTimeByGroup(const std::string& groupName, float amount);
    void ReduceDamageOverTimeByType(int damageType, float amount);
    int AdjustByEffects(Entity* source, int amount, int unused) override;
    void SendBehaviorEvent(int kind, int argument) override;
    // Behaviour event kinds whose argument names an entity (the hitter or attacker).
    static bool EventNamesEntity(int kind);
    // A status effect's disguise ends: a faction taken from that effect gives way to the usual one.
    void RevertFactionChange(const std::string& factionName);
    // A status effect's model change ends: the sentient's own model comes back.
    void RevertModelChange();
    // One of the equipped items takes a cursed modifier.
    void CurseRandomItem();
    // Busy with something that breaks focus (a player's client reports it); never for others.
    virtual bool IsBusy() const { return false; }

    bool HasStatusEffect(const std::string& name) const;
    bool HasStatusEffectOfDefinition(const DatabaseEntry* definition) const;
    bool HasHarmfulEffectFrom(const Sentient* sentient) const;
    bool HasStatusEffectWithTag(int tag) const;
    int GetEffectCount(const DatabaseEntry* entry) const override;
    bool HasStatusEffectType(int type) const override;
    int GetNextStatusEffectTag() const;
    bool CanAttack() const;
    bool CanHeal() const;
    bool HasDamageBreakingEffect() const;
    bool CanUseSkill(bool isSpell, bool isAttack) const;
    bool MustFocus() const;
    bool PassesEffectChecks() const override;
    bool CanFightNpcs() const;
    bool CanAnimate() const;
    bool HasEffectFlagA() const override;
    bool DisallowsPlayerToAttack() const;
    bool IsPet() const override;
    bool IsDrunk() const;
    bool IsInCivilWar() const;
    bool IsGenocidal() const;
    bool CanConstruct() const;
    bool UsesLifeAsPowerSource() const;
    bool HasEffectFlagB() const override;
    bool HasEffectFlagC() const override;
    bool ExplosionsHitEverything() const;
    bool IsIllusion() const;
    bool HasFactionChange() const;
    float GetManaShieldPercent() const;
    float GetConvertVictimsChance() const;
    float GetMaxDamagePercentTakenAtOnce() const;
    void GetDamageMultipliers(float& direct, float& overTime) const override;
    float GetHitOtherDurabilityMult() const override;
    int CountBoarders() const;
    void ReleaseBoarders();
    const StatusEffect* GetNamePrefixEffect() const;
    const StatusEffect* GetNameSuffixEffect(bool majorOnly) const;
    // A unique's suffix comes only from its Major enhancement.
    void GetTitleEffects(const StatusEffect*& prefix, const StatusEffect*& suffix, bool unique) const;
    int CountEnhancements() const;
    const StatusEffect* GetEnhancement(int n) const;
    std::string GetMinorEnhancementName() const;
    void CollectReplicatedEffects(std::vector<StatusEffectBase*>& out) const override;
    // Network part: the visible equipment (definition ids, -1 for empty or broken), then power, shields
    // and plating with their maxima.
    void WriteNet(MessageBuffer& buffer, Player* receiver) override;
    void FillSentientNetPart(EntityRecordFields& fields) const;
    // World-file part: leader, then the followers, as entity ids (-1 for one that is gone).
    void Save(MessageBuffer& buffer) override;
    void Load(int version, MessageBuffer& buffer) override;
    // The leader and followers of a saved record; false, with an error naming fileName, for a count or
    // an id out of range or data that ends early (the entries read until then are kept).
    bool ReadSavedGroup(MessageBuffer& buffer, const std::string& fileName);
    // Followers a saved record may list: one per entity slot.
    static constexpr int kMaxSavedFollowers = 4000;
    // The equipment slots the network part shows, in record order.
    static constexpr int kNetEquipmentSlots[10] = {
        EquipedLocation::Head,  EquipedLocation::Shoulders, EquipedLocation::Chest,       EquipedLocation::Wrists,
        EquipedLocation::Hands, EquipedLocation::Waist,     EquipedLocation::Legs,        EquipedLocation::Feet,
        EquipedLocation::HandPrimary, EquipedLocation::HandSecondary};
    // The saved effects ("Save"): count, then name and level of each.
    void WriteSavedStatusEffects(MessageBuffer& buffer) const;
    // False, with an error naming fileName, when the count is negative or more than the data holds, or
    // the data ends early; the effects read until then are kept.
    bool ReadSavedStatusEffects(MessageBuffer& buffer, const std::string& fileName);
    const std::vector<StatusEffect*>& GetStatusEffects() const { return statusEffects; }

    // Health, power, stamina and regeneration.
    void Update(float dt) override;
    int TakeDamage(int amount, Entity* attacker, int kind, int hitKind, int extra1, int extra2, int extra3,
                   int extra4, bool damageEquipment, bool ignoreShields) override;
    int Heal(int amount, Entity* healer, bool notifyEnemies) override;
    void NotifyEnemiesOfBuff(Sentient* target, Entity* caster, int value);
    int GetPower(bool allowLife) const override;
    void ChangePower(int amount, bool allowLife) override;
    void GainPower(float amount);
    void AddPowerClamped(int amount);
    void OnAttackEvent(Entity* attacker, bool flag) override;
    void OnHitTaken(Entity* attacker, int missKind) override;
    int AbsorbDamage(int damage) override;
    void RepairArmorPlating(int amount);
    int ReduceDamage(int damage) override;
    // The weapon's seconds per attack after its speed reduction; 0 without a weapon.
    float GetWeaponAttackTime() const;

    // Experience, levels and reputation.
    int AddXp(int sourceLevel, int source, float mult) override;
    int PayXpDebt(int amount);
    int AddXpDebt();
    void ReduceXpDebt(int amount);
    int GainReputation(int amount, int sourceLevel);
    int LoseReputation(int amount, int sourceLevel);
    static void RecalculateGroupXpShare(Sentient* sentient);

    // Groups.
    // Refused (false, nothing changes) when the new leader's chain of leaders reaches this sentient.
    bool SetLeader(Sentient* newLeader);
    Sentient* GetLeader() const { return leader.GetAs<Sentient>(); }
    Sentient* GetTopLeader() const;
    // On level 0, or on its covenant's home level.
    bool IsOnHomeGround() const;
    // May fight another NPC to the death: without a covenant, or as its covenant's rules allow.
    bool AllowsFightsToDeath() const;
    static bool CanFollow(Sentient* follower, Sentient* leader, int maxFollowers, bool petsOnly);
    static bool HasFollowerRoom(const Sentient* leader, int maxFollowers, bool petsOnly);
    static bool AttachFollower(Sentient* follower, Sentient* leader, int maxFollowers, bool petsOnly);
    static void DetachFollower(Sentient* follower, Sentient* leader);
    static void DetachAllFollowers(Sentient* leader);
    void GetFollowers(std::vector<Sentient*>& out) const;
    void CollectFollowerIds(std::set<int>& out) const;
    Sentient* GetFirstFollower() const;
    int GetFollowerIndex(const Sentient* sentient) const;
    void CollectGroup(std::vector<Sentient*>& out) const;
    static bool IsInSameGroup(const Sentient* a, const Sentient* b);
    static void NotifyGroupTarget(Sentient* leader, Entity* target, Entity* attacker);
    static void CommandFollowers(Sentient* leader, int command);
    int GetCovenantIndex() const override;
    Covenant* GetCovenant() const override;
    // The faction of its covenant when it has one, else its own.
    int GetFactionIndex() const;
    void OnAttackedBy(Entity* attacker) override;
    bool IsAllyOf(const Entity* other) const override;
    bool IsHostileTo(const Entity* other) const override;
    void UseEntityById(int id, Entity* user);

    // Hate.
    void AddHatedBy(Sentient* sentient) override;
    void RemoveHatedBy(Sentient* sentient) override;
    bool IsInCombat() const;
    bool HasEnemiesNear() const;
    Sentient* GetNearestHater() const;
    void LeaveAllHateLists();
    const std::vector<SafePointer>& GetHatedBy() const { return hatedBy; }

    // Combat states.
    void RecordEntityState(int state, int entityId) override;
    void ClearEntityStates(int state) override;
    void UpdateEntityStates(float dt);
    const std::vector<EntityStateRecord>& GetEntityStates() const { return entityStates; }
    void Relocate(const WorldPos2& p, bool flag) override;
    // A straight walk to the target crosses no blocked tile and passes no door.
    bool IsPathClear(const WorldPos2& target) const;
    bool IsInCovenantHome() const;
    bool IsOnSurfaceOrHome() const;
    // From the grid position to the point nothing blocks the way: no blocked cell, no door or solid
    // entity of the collision mask on the segment.
    bool IsStraightLineClear(const WorldPos2& point) const;
    // A raider of its covenant standing on the raided covenant's home level.
    bool IsRaidingInTargetHome() const;
    // Appends the effects others may see: not removed, active, "Public" (or "PublicIfOnPlayer" on a player).
    void GetPublicEffects(std::vector<StatusEffect*>& out) const;

    // Entity operations a sentient answers.
    bool IsKillable() const override { return true; }
    bool CanBeCriticallyHit() const override { return true; }
    bool CanGetDeepWounds() const override { return true; }
    int GetEffectiveLevel() const override;

    // Attacks and timed actions. The first argument of BuildDamageList is unused: the skill in use
    // comes through BuildSkillDamageList.
    void BuildDamageList(StatusEffectBase* effect, Entity* target, DamageList& out) override;
    void BuildSkillDamageList(const Skill* skill, Entity* target, DamageList& out);
    // The sentient's own damage ranges, before what effects, items and skills add.
    void GetBaseDamageList(DamageList& out);
    void ApplyDamageContributions(int pass, const Skill* skill, Entity* target, DamageList& list);
    void GetHitSoundName(int impactKind, std::string& out) const override;
    // The entity attacks aim at; behaviours and the player's input set it.
    Entity* GetTarget() const override { return attackTarget.GetAs<Entity>(); }
    void StartAttack();
    std::string ChooseAttackAnimation() const;
    void ResetToIdle();
    void InterruptPendingActions();
    void CancelUseEntity();
    // False while a "UseSkill" is pending for the same skill (or for any, without one).
    bool StartSkillUse(Skill* skill, float delay, Entity* target, bool showTimer, int value, bool interruptible);
    bool IsUsingSkill(const Skill* skill) const;
    void StartIdentify(ItemBase* item, float delay);
    // Nothing while an event of the type is pending.
    void StartTimedEvent(const char* type, int timerKind, float delay);
    static void BroadcastToGroup(Event* event, Sentient* leader);
    // The timer bar of this sentient's client: "timer id seconds kind" (kind 0 clears it).
    void SendTimer(float seconds, int kind);
    // Binds the handlers of the "Sentient" record (its post-init).
    static void BindEventHandlers();

    // Zombie infection: first stage (plain or carrier), second stage, turned.
    static constexpr uint32_t kFlagInfected = 0x2000u;
    static constexpr uint32_t kFlagCarrier = 0x4000u;
    static constexpr uint32_t kFlagSecondStage = 0x8000u;
    static constexpr uint32_t kFlagTurned = 0x10000u;
    bool HasStateFlag(int type) const override;
    void Infect();
    virtual void AdvanceInfection();
    virtual void CheckZombieTurn(bool forced);
    virtual void InfectionSpawnParasites();
    void OnDamaged(Entity* attacker, int amount, int kind) override;
    void InfectionOnDamage(int damageType, int amount);
    void HealInfection(int healerLevel, float chance);
    // The level-difference factor of a heal: the healer counts as at least this sentient's level, but
    // at most "ZombieHealLevelBoost" above its own; never below "MinZombieHealLevelMult".
    float GetInfectionHealFactor(int healerLevel) const;
    void CureInfection(bool announce);
    void RefreshInfectionEffect();

    // The operations Sentient adds, in their order; the plain versions are what a sentient without a
    // derived class does (Actor, Player and Door give their own).
    // Asked in the stat passes for the stats some source may change, and for Movement always.
    virtual void StatModifierHook(int stat, int& value, int pass);
    virtual void ChangeStamina(int amount);
    virtual void OnTakeHit(int amount, Entity* attacker, int kind, int hitKind, int extra1, int extra2, int extra3,
                           int extra4);
    virtual void OnDealHit(int damage, Entity* target, bool hit, bool critical, bool crushing, bool deepWounds,
                           bool noPower, bool extra);
    virtual void OnWeaponUsed() {}
    virtual void OnKill(Entity* victim, bool flag, ItemBase* item);
    virtual bool LevelUp(bool noRecalc);
    virtual void ReputationLevelUp() {}
    virtual bool CanTakeItemIntoGroup(const ItemBase* item, int group) const;
    virtual bool AddStockItem(DatabaseEntry* item, int level, bool flag);
    virtual void Regenerate();
    virtual int CountHatedBy(bool targetingMe, bool sameGroupOnly, bool visibleOnly, float range,
                             bool activeOnly) const;
    virtual bool IsRecruitable(bool flag) const;
    virtual void OnGroupTargetChosen(Entity* target, Entity* attacker);
    virtual void OnLeaderCommand(int command);
    virtual bool IsBlinded() const;
    virtual bool IsAtPeaceWith(const Entity* other) const;
    virtual bool IsFriendlyFaction(const Entity* other) const;
    virtual void OnDeath(Entity* killer);
    // A kill this sentient saw, or that happened near its covenant's home.
    virtual void OnKillNearby(Entity* victim, Entity* killer)
    {
        (void)victim;
        (void)killer;
    }
    virtual void AddBaseDamage(DamageList& list);
    virtual float GetStrengthDamageBonus() const;
    virtual void ModifyDamageList(DamageList& list);
    virtual float GetXpMultiplier() const { return 1.0f; }
    virtual float GetXpValue() const { return 1.0f; }
    virtual int GetScoreValue() const { return 0; }
    virtual float GetLightIntensityCap() const { return -1.0f; }
    // Offers the event to the effects, equipped items and skills, which react once their systems
    // land; the event is then queued (queueAfterwards) or released.
    virtual void BroadcastEvent(Event* event, bool queueAfterwards);
    // The event to the status effects, the equipped items and the skills, each from its start.
    virtual void FireEvent(Event* event);
    // An enemy used a skill on this sentient (a player's fight grows more intense).
    virtual void OnEnemySkillUsed(Sentient* enemy) { (void)enemy; }
    // The equipped weapons' damage per second, each through the holder's skill-damage modifiers.
    float GetItemDps();
    // The combat events that equipped items and skills answer (hits, misses, kills).
    void OfferEventToItemsAndSkills(Event* event);
    static constexpr int kMaxEventChain = 4; // events raised by answers to events, at most this deep
    virtual void CollectGroupMembersInRange(std::set<int>& ids, float range) const;
    virtual bool UsesClassEntry() const { return false; }
    virtual float GetSecondaryScale() const { return 1.0f; }
    virtual bool IsItemReady(int timerKind) const;
    virtual void StartItemTimer(int timerKind, float seconds);
    virtual bool IsInSpecialInteraction() const { return false; }
    virtual bool IsGuard() const { return false; }
    virtual int CalculateArmor() const { return 0; }
    virtual int CalculateDefense() const;
    virtual int CalculateAttack() const;
    virtual int CalculateMaxHealth() const;
    virtual int CalculateMinDamage() const { return 1; }
    virtual int CalculateMaxDamage() const { return 4; }
    virtual int CalculateResistance(int stat) const;
    virtual int CalculateScaledDefense() const { return 0; }
    virtual int CalculateScaledAttack() const { return 0; }
    virtual bool CanGainXp() const { return true; }
    virtual float GetModelScale() const { return 1.0f; }
    virtual void ShowMessage(const std::string& text, int kind);
    virtual bool IgnoresAvoidance() const { return false; }
    virtual bool IsMale() const;
    virtual void RecordStatistic(int value);
    virtual Entity* GetKillCredit() const { return nullptr; }
    // Tells the client of this sentient's player the facing (nothing for other sentients).
    virtual void SendWarpDirection() {}
    virtual void OnFoundUniqueItem(ItemBase* item);
    // An item this sentient used went through its whole use (only a player keeps count).
    virtual void OnItemUsed(ItemBase* item) { (void)item; }
    // A home to go back to ("TeleportHome" items); none for a plain sentient.
    virtual bool HasHome() const { return false; }
    // A text line for the client of this sentient's player; nothing for other sentients.
    virtual void SendCommandToClient(const std::string& text);
    virtual bool TriggersEffectEvents() const { return true; }
    virtual void AddGameNote(const std::string& text);
    virtual bool CountsAsKill() const { return true; }
    virtual void IdentifyAll(bool flag);
    virtual void RepairAll(bool flag);
    virtual float GetMorale() const { return 0.0f; }
    virtual void UpdateAppearance() {}
    virtual void OnFactionChanged(const std::string& factionName);
    virtual float GetPlayerRewardMult() const { return 1.0f; }
    virtual void KillSelf() {}
    virtual void OnInventoryChanged() {}
    virtual Sentient* GetController() { return this; }
    virtual bool UsesSkillDps() const { return false; }
    virtual float GetKillUpgradeChance() const { return 0.0f; }
    virtual bool IsImmuneToEffect(const DatabaseEntry* definition) const;
    virtual void AddMoney(int amount);
    virtual bool IsBoss() const { return false; }
    virtual bool UsesHullModel() const { return false; }
    virtual bool IsInEscapePod() const { return false; }
    virtual float GetShieldsPerMaxHealth() const { return 0.0f; }
    virtual float GetArmorPlatingPerMaxHealth() const { return 0.0f; }
    virtual bool IsBodyguardType() const { return false; }
    virtual bool IsSummonType() const { return false; }
    virtual bool UsesDynamicStats() const { return true; }
    virtual int GetBaseWeight() const { return 0; }
    virtual bool CanBeInfected() const { return false; }
    virtual bool CanTurnIntoZombie() const { return false; }
    virtual void TurnIntoZombie() {}
    virtual void OnActionStarted() {}
    virtual void ChangeHappiness(float amount, int a, int b);
    virtual void ChangeMorale(int amount);
    virtual float GetDynamicStatPercent(int kind) const;
    // The group a borrowed inventory group shows (a player's loot window), or none.
    virtual InventoryGroup* GetInventoryBag(int group);
    // A crew item of this holder left its post (the player tells its client).
    virtual void OnCrewLeft(ItemBase* item);
    Inventory* GetServerInventory() const;
    // The stat groups' items as the stat passes sum them, taken again only once a slot changes.
    const Inventory::StatItems& StatItems();
    // The server items of the 22 equipment slots, in slot order. Held in place, not on the heap: the
    // stat queries ask for them on every frame's own-player record.
    struct EquippedItemList
    {
        std::array<const Item*, kEquipmentSlots> items{};
        std::size_t count = 0;
        const Item* const* begin() const { return items.data(); }
        const Item* const* end() const { return items.data() + count; }
        std::size_t size() const { return count; }
    };
    EquippedItemList EquippedItems() const;

    // Items, money and equipment (server/entities/SentientItems.cpp).
    static constexpr int kGiveRefused = 1; // GiveItem results besides the placing result (0 placed)
    static constexpr int kGiveStacked = 2;
    int GiveItem(Item* item, int group, bool deleteIfStacked);
    bool HasFreeSlot(int group) const override;
    bool BagHasFreeSlot(int group) const { return HasFreeSlot(group); }
    // Money up to "MaxMoney"; a sum already above it is never lowered by a gain.
    virtual void GiveMoneyCapped(int amount);
    virtual bool StealMoneyFrom(Sentient* victim, int amount);
    // Puts the item of the slot on the ground here; receiver is who the drop is meant for (a vendor or
    // a player refuses loot).
    void DropItem(int slot, int group, Entity* receiver);
    void DropAllItems();
    virtual bool GiveItemFromEntry(DatabaseEntry* entry, bool generate, int level, bool replace, int rarity);
    void EquipDefaultGear(int rarity);
    void EquipDefaultTwoHandedWeapon(int rarity);
    // Generated base armour for chest, legs, belt, boots, cape and gloves, of the heaviest class the
    // sentient may wear; magicChance is the rarity roll's chance.
    void GiveRandomEquipment(int magicChance);
    bool CanWearArmorClass(int requirement) const { return MeetsItemRequirement(requirement); }
    void EquipDefaultOneHandedWeapon(int rarity);
    // An item of that entry or key name in any group.
    bool HasItemNamed(const std::string& name) const;
    // Uses the first item of that name in the carried groups (Main, Equipment, Bag1 to Bag4); true
    // only when one was used up (a stack lowered or the item gone), which is what a lock asks.
    bool UseItemNamed(const std::string& name);
    // Uses the item at that place of the inventory on the target (none: the sentient itself).
    virtual void UseItemInSlot(int group, int slot, Entity* target, const void* aim);
    // The carried group and slot of the first item of that name, (-1, -1) when none.
    std::pair<int, int> FindCarriedItemNamed(const std::string& name) const;
    bool AllowsItemRequirement(int requirement) const override;
    bool MeetsItemRequirement(int requirement) const { return AllowsItemRequirement(requirement); }
    bool CanUseEquipSlot(int group, int slot, const ItemBase* item) const override;
    int CountCrewItems() const;
    // Each equipped item adds the set bonuses its wearer has earned; stats follow when any was added.
    void ApplyItemSetEffects();
    // pieces < 0: the piece count the last equipped item of the set reports.
    bool IsItemSetComplete(const DatabaseEntry* set, int pieces = -1) const;
    // Places an item of the entry in its equipment slot; an occupied slot passes on to the item's
    // follow-on entry ("NextItemInCycle").
    // A new item of the class's entry for the type's slot, in place of the slot's occupant; HandBoth
    // fills both hands. Types beyond Ranged, and slots the class names no entry for, are left alone.
    void EquipItemOfType(int type);
    void EquipItemChain(DatabaseEntry* entry);
    void ApplyToEquipment(Sentient* target, int tag) override;
    int DamageEquipment(int amount) override;
    void SetHull(Hull* newHull, bool recalc);
    void SetHullByName(const std::string& name);
    void SetHullByIndex(int index, bool recalc);
    // The class's hull (from "StartingHull" to "EndingHull") with the highest "MinCaptain" the captain
    // level reaches; a change is told to the player with what the new hull gives.
    void UpgradeHullForCaptain(int captainLevel);
    virtual void ClearHateList() {}
    virtual bool CanHaveStatusEffects() const { return true; }
    // A recruit's data (Actor); recruits neither heal, regenerate nor take the low-health effect.
    virtual bool HasRecruitData() const { return false; }

    // The level-up model over the sentient for a moment.
    void SpawnLevelUpModel();

    // Fields, in declaration order.
    RandomTimer attackTimer;
    StatArray stats;
    InventoryBase* inventory = nullptr; // owned; made by the inventory system
    int actionState = 0;
    std::vector<StatusEffect*> statusEffects; // owned, in the order added
    int factionIndex = -1;
    std::vector<RelationshipRecord> relationships; // personal opinions of other sentients
    CharacterClass* characterClass = nullptr; // not owned
    Hull* hull = nullptr;                     // not owned
    std::vector<int> extraItemRequirements;
    int baseMovement = 0;
    SafePointer leader;
    std::vector<SafePointer> followers;
    std::vector<SafePointer> hatedBy;
    float groupXpShare = 1.0f;
    std::vector<EntityStateRecord> entityStates;
    RandomTimer powerTimer;
    float lightIntensity = 0.0f;
    float lightColour[3] = {0.0f, 0.0f, 0.0f};
    uint8_t subclassFlag = 1;
    SafePointer attackTarget;
    bool risesAsZombie = false; // killed by an infecting hit: the body rises as a zombie
    std::unique_ptr<SkillList> skills; // the server skills; never none
    int deathState = 0; // 0 alive or just died, 1 dying, 2 corpse, 3 fading out, 4 to be deleted
    std::string ownModelName; // the model a status effect's model change replaced; empty when none did

private:
    // Probabilistic rounding on random stream 0 (to nearest without a random system).
    static int RoundRandom(float x);
    // Posts a fresh event of the type, filled by fill, to each entity of targets, with no delay.
    static void PostToEach(const std::vector<SafePointer>& targets, const char* type,
                           const std::function<void(Event&)>& fill);
    StatusEffect* FindSameStatusEffect(const StatusEffect& effect) const;
    // The summed percent of a stat from the effects (removed ones count 0).
    float SumEffectPercent(int stat) const;
    // Combat (a hater aiming at the group) or enemies that can see this sentient, within kGroupRange.
    bool HaterPasses(const Entity* entry, bool visibleOnly, float range, bool activeOnly) const;
    // The hint flag for the players that can see this sentient.
    void SetPlayerFlagNear(int flag) const;
    void SendStageMessage(const char* key, const Player* to) const;

    // The equipped list as last worked out, with the equipment group and its version it came from:
    // the value queries ask for it per pair of actors, the slots change rarely.
    struct EquippedCache
    {
        const InventoryGroup* group = nullptr;
        unsigned long long version = 0;
        EquippedItemList list;
    };
    mutable EquippedCache m_equipped;
    // The items of the stat groups for the stat passes, kept the same way.
    std::unique_ptr<Inventory::StatItems> m_statItems;

    // What one recalculation sums from, taken once: the covenant whose relics act on every member,
    // the stat items, and the stats that some item, relic, skill or effect may change (none of these
    // changes while the stats are summed). A stat no source changes keeps its value but for the hook.
    struct StatSources
    {
        const Covenant* relicHolder = nullptr;
        const Inventory::StatItems* items = nullptr;
        std::array<bool, kStatCount> touched{};
    };
    void TakeStatSources(StatSources& sources);
    void CalculateStatPass(int pass, bool fullRestore, const StatSources& sources);
    void ApplyStatModifiers(int stat, int pass, const StatSources& sources);
};

// dynamic_cast<S*>(entity) for S Sentient or const Sentient, by one virtual call: the stat sums and the
// range scans ask it of every candidate, where the type tree's walk compares class names.
template <class S, class E> S* SentientCast(E* entity)
{
    static_assert(std::is_same_v<std::remove_const_t<S>, Sentient>);
    return entity && entity->IsSentient() ? static_cast<S*>(entity) : nullptr;
}
