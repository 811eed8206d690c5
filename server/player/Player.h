// A player's character on the server: a sentient that its client drives. It adds the interaction the
// client reports, ten quest slots, 59 lifetime statistics, 108 player flags, its gate pairs, eight
// item-use timers, trade links and the automatic target. The client's requests (server/commands/)
// act on it; the game updates it every tick and lists it beside the entity table by player number.
#pragma once

#include "core/EnumNames.h"
#include "gamedata/GameEnums.h"
#include "gamedata/InteractionKind.h"
#include "gamedata/RandomTimer.h"
#include "gamedata/TradeOffer.h"
#include "core/GameTime.h"
#include "server/entities/Sentient.h"
#include "server/game/CombatIntensity.h"
#include "world/KnownGateList.h"

#include <array>
#include <string>
#include <type_traits>
#include <vector>

class Actor;
class Covenant;
class CovenantBase;
class Event;
class Vendor;
class DatabaseEntry;
class MonsterType;
class MessageBuffer;
class NetReader;
class Gate;
class InventoryGroup;
class ItemGround;
class Quest;
class Stash;

class Player : public Sentient
{
public:
    static constexpr const char* kClassName = "Player";

    bool IsServerPlayer() const final { return true; }

    static constexpr int kQuestSlots = 10;
    static constexpr int kFlagCount = 108;
    static constexpr int kFunStatCount = kCharacterFunStatCount; // 59
    // Player flags with a meaning of their own.
    static constexpr int kFlagTutorialOver = 0;
    static constexpr int kFlagHardcore = 65;
    static constexpr int kFlagLonerChallenge = 66;
    static constexpr int kFlagCursed = 67;
    static constexpr int kFlagTeleportStoneReady = 68;
    static constexpr int kFlagEgo = 69;
    static constexpr int kFlagUnlucky = 70;
    static constexpr int kFlagPoverty = 71;
    static constexpr int kFlagHonorableDeath = 72;
    static constexpr int kFlagFragile = 73;
    static constexpr int kFlagClumsy = 74;
    static constexpr int kFlagLost = 75;
    static constexpr int kFlagSemiHardcore = 76;
    static constexpr int kFlagPrimaDonna = 77;
    static constexpr int kFlagOnlyHope = 78;
    static constexpr int kFlagHunger = 79;
    static constexpr int kFlagInEscapePod = 80;
    static constexpr int kFlagBareBones = 81;
    static constexpr int kFlagNoLife = 82;
    static constexpr int kFlagEscapePodRecently = 83;
    static constexpr int kFlagFamily = 84;
    // The character-mode flags in the order a new character's record lists them.
    static constexpr int kCharacterModeFlags[17] = {65, 66, 67, 69, 70, 71, 81, 82, 72, 73, 74, 75, 76, 77, 78, 79, 84};

    // A day of play time in the milliseconds counter.
    static constexpr int kMillisecondsPerDay = 86400000;
    // Positions nearer than this to the current one are no move (the client's rounding noise).
    static constexpr float kPositionDeadZone = 0.01f;
    // How long a new attacker keeps the automatic target before another may take it.
    static constexpr float kAutoTargetHoldSeconds = 0.25f;
    // The entity-state bit of "EntityState" that hides the player from automatic targeting.
    static constexpr int kStealthedState = EntityState::Stealthed;
    // The entity flag that keeps the player from attacking automatically (a scripted scene).
    static constexpr int kNoAutoAttackFlag = 12;
    // Animation priorities the player's own record and its life milestones use.
    static constexpr int kAnimationPriorityNone = 0;
    static constexpr int kAnimationPriorityOverride = 1;
    static constexpr int kAnimationPriorityHighest = 15;
    // The death animations: 0 alive, 1 dying started, 2 dead started.
    static constexpr int kDeathAnimationNone = 0;
    static constexpr int kDeathAnimationDying = 1;
    static constexpr int kDeathAnimationDead = 2;
    // How far a pick-up or use may reach beyond both radii: a client's position lags a few ticks behind
    // the server's, so this is generous, but a request for an entity across the level does nothing.
    static constexpr float kRequestReach = 400.0f;

    Player();
    // Both gate pairs closed (the raid pair first) and the live quest slots declined with their world
    // quests, then Reset and the covenant's back-link.
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Interaction, trade, gate and quest-slot state back to empty (construction, destruction, a new world).
    void Reset();
    // Binds the handlers of the "Player" record (its post-init).
    static void BindEventHandlers();

    ClassInfo* GetClassInfo() const override;
    bool CanPurge() const override { return false; }
    bool ShouldSave() const override { return false; }
    int GetReplicatedKind() const override;
    // The best trap level disarmed is kept, and the disarm earns its experience.
    void OnTrapDisarmed(Trap* trap) override;
    void OnItemUsed(ItemBase* item) override;
    bool IsInanimate() const override { return false; }
    bool CanMove() const override { return true; }
    bool HasCovenantDuty() const override { return true; }
    // The player's walk, idle and attack animations run on the server too (their priority and markers
    // time what the client is told), so it loads its model where a resource manager exists.
    void RequestModel(const std::string& path, ResourceHandle& handle) override;
    // The player's entry is its class, so the clients' mirrors know its class and model.
    bool UsesClassEntry() const override { return true; }

    // The characters whose introduction this player has heard; the first talk with one tells it.
    bool HasMet(const Entity* character) const;
    void Meet(Entity* character);
    // Heard (added once) or not heard (removed, and the last chat line forgotten).
    void SetNpcIntroHeard(Entity* npc, bool heard);
    bool HasHeardNpcIntro(const Entity* npc) const { return HasMet(npc); }

    // Marks the gate of the level known in the character's known gates (of the world's difficulty).
    void DiscoverGate(int level);
    bool HasDiscoveredGate(int level) const;
    bool HasExplored(int level) const
    {
        return level >= 0 && level < int(exploredLevels.size()) && exploredLevels[std::size_t(level)];
    }

    // The player's quest-solved bits (numbers 0 and up); a bit outside the list is clear.
    bool HasSolvedQuestBit(int bit) const
    {
        return bit >= 0 && bit < int(questSolvedBits.size()) && questSolvedBits[std::size_t(bit)];
    }

    // Player flags; outside 0 to 107 a read is false and a write does nothing.
    bool HasPlayerFlag(int flag) const override;
    void SetPlayerFlag(int flag, bool on);
    bool IsCursedMode() const override { return HasPlayerFlag(kFlagCursed); }
    bool IsUnluckyMode() const override { return HasPlayerFlag(kFlagUnlucky); }
    bool IsPovertyMode() const override { return HasPlayerFlag(kFlagPoverty); }
    // The harder modes pay for themselves: 5 % more experience with Unlucky, 5 % more with Poverty.
    float GetRewardMult() const { return (IsUnluckyMode() ? 1.05f : 1.0f) + (IsPovertyMode() ? 0.05f : 0.0f); }
    float GetPlayerRewardMult() const override { return GetRewardMult(); }
    // The chance that the monster that killed this player is promoted.
    float GetMonsterUpgradeChance() const;
    float GetKillUpgradeChance() const override { return GetMonsterUpgradeChance(); }
    bool IsBareBonesMode() const override { return HasPlayerFlag(kFlagBareBones); }
    bool IsNoLifeMode() const override { return HasPlayerFlag(kFlagNoLife); }
    bool IsFragileMode() const override { return HasPlayerFlag(kFlagFragile); }
    bool IsClumsyMode() const override { return HasPlayerFlag(kFlagClumsy); }
    bool IsPrimaDonnaMode() const override { return HasPlayerFlag(kFlagPrimaDonna); }
    bool IsHardcoreMode() const override { return HasPlayerFlag(kFlagHardcore); }
    bool IsSemiHardcore() const { return HasPlayerFlag(kFlagSemiHardcore); }
    bool IsLonerChallenge() const { return HasPlayerFlag(kFlagLonerChallenge); }
    bool IsFamily() const { return HasPlayerFlag(kFlagFamily); }
    bool IsInEscapePod() const override { return HasPlayerFlag(kFlagInEscapePod); }
    bool IsInteractionKind2() const { return interactionKind == InteractionKind::Kind2; }
    // Focus breaks while the client reports the second interaction kind.
    bool IsBusy() const override { return IsInteractionKind2(); }

    // Lifetime statistics; outside the table a read is 0 and a write does nothing.
    int GetFunStat(int stat) const;
    void SetFunStat(int stat, int value);

    // The quest slots; each slot always holds its own quest object.
    Quest* GetQuestSlot(int slot) const;
    // A slot is live while its quest has an id and a definition.
    static bool IsSlotLive(const Quest* quest);
    // The slot holding the world quest id, or -1.
    int FindQuestSlot(int questId) const;
    // Declines the slot's quest and then the world quest of the same id (a free slot: nothing).
    void DeclineQuestSlot(int slot);
    // Quest slots and the tutorial (PlayerQuestSlots.cpp).
    bool HasQuestFromEntry(const DatabaseEntry* entry) const;
    bool IsQuestSolved(int questId) const;
    bool HasOpenQuestInLevel(const Covenant* covenant, int level) const;
    bool IsTutorialOver() const { return HasPlayerFlag(kFlagTutorialOver); }
    // The "rescue" request about an NPC: the rescue or kidnapping quest about it takes its step.
    void Rescue(Entity* npc);
    // The "escort" request about an NPC: its escort quest taken into a slot when there is room, and
    // the escort begins.
    void Escort(Entity* npc);
    // A world quest was turned in: the slot holding it is freed and the counts grow.
    void OnQuestCompleted(int questId);
    // A newly accepted copy takes the best progress of the world quest and the other players' copies.
    void SyncAcceptedQuest(Quest* copy);
    // The "SkipTutorial" request (skipped) and the tutorial's last quest (finished).
    void EndTutorial(bool skipped);
    void RestartTutorial();
    // Puts a copy of the world quest in the first free slot; the copy, none when every slot is used.
    Quest* TakeQuestCopy(Quest* world);

    // Tick and movement (PlayerUpdate.cpp).
    void Update(float dt) override;
    void SetPosition(const WorldPos2& p) override;
    // The interaction kind and id of the client's input record (the id read as 13 bits).
    void SetInteraction(int kind, int id);
    void SetInteractionTarget(int id);
    void TryAutoAttack();
    // The focus target while it lives; else, while attacking (kind 3), the automatic target.
    Entity* GetCurrentTarget() const;
    // The "useSkill" request: the skill of the player's class tree at the target or position.
    void UseSkillAt(int tree, int skill, Entity* target, const WorldPos2& position);
    Entity* GetInteractionTarget() const override;
    bool IsInteractingWith(const Entity* other) const override { return other && other == GetInteractionTarget(); }
    // The playing animation by the main-hand weapon: a bow gives the "...Bow" form.
    bool WieldsBow() const;
    // Adds the milliseconds of seconds to the play time, a day at a time.
    void AddPlayTime(float seconds);

    // Inventory (PlayerInventory.cpp).
    InventoryGroup* GetInventoryBag(int group) override;
    // LootBag1 to LootBag8 while they show a trade partner's goods, and the Loot window onto another
    // covenant's stash: no request may change them.
    bool IsReadOnlyGroup(int group) const;
    void MoveItem(int fromGroup, int fromSlot, int toGroup, int toSlot);
    void UseItem(int group, int slot, Entity* target, const WorldPos2& position);
    bool ReceiveItem(Item* item, int wantedGroup, int wantedSlot);
    // A generated item into a stack or a free slot, else onto the ground (PlayerGeneratedItems.cpp); the
    // item that stands alone afterwards, none when it was used, merged or lost.
    Item* GiveGeneratedItem(Item* item, bool& given, bool& dropped, std::string& name);
    // A use-on-pickup item reaching the receiver (a player or an NPC): counted when a gem, announced,
    // and used from Main's temporary slot; the ground object that carried it, if any, is deleted.
    static void UseOnPickup(Sentient* receiver, Item* item, ItemGround* ground);
    // Uses the item from the user's temporary Main slot; what is left of it goes into the bags, else
    // onto the ground beside the user.
    static void UseFromTempSlot(Sentient* user, Item* item);
    // The NPC joins the player's covenant, and the player's party when asked and there is room
    // (PlayerRecruiting.cpp); false when it did not join.
    bool RecruitNpc(Actor* npc, bool joinParty);
    // The party and the clan's members (PlayerRecruiting.cpp). A negative party limit never blocks.
    void Invite(int memberSlot, int partyLimit);
    void RemoveNpc(Actor* npc);
    void KickOut(Actor* npc);
    void ReturnFollowersToCovenant();
    void DetachCovenantFollowers(const Covenant* covenant);
    void StartRaid(const std::vector<int>& arguments);
    // The quest slots: a used slot's quest has an id and a definition.
    // Without checks the quest's own acceptance conditions are not asked (a quest every player gets).
    Quest* AcceptQuest(int worldQuestIndex, int argument, bool checks = true);
    void TurnInQuest(int worldQuestIndex);
    bool HasFreeQuestSlot() const { return FindFreeQuestSlot() >= 0; }
    int FindFreeQuestSlot() const;
    int CountUsedQuestSlots() const;
    bool IsQuestItemWanted(const DatabaseEntry* entry, const Entity* owner) const;
    const Quest* GetWantedQuestItemInfo(const DatabaseEntry* entry, const Entity* owner, DatabaseEntry*& outEntry,
                                        int& outValue) const;
    // A quest of the player's, or when the player is the killer a world quest of its covenant, that
    // still collects items from monsters of the type; GetQuestItemFor gives its item entry (null: the
    // monster's own quest item) and the chance it drops.
    bool NeedsQuestItemFrom(const MonsterType* type, const Player* killer) const;
    const Quest* GetQuestItemFor(const MonsterType* type, const Player* killer, DatabaseEntry*& outEntry,
                                 float& outChance) const;
    void SplitItem(int slot, int group);
    void PickUp(int entityId);
    bool IsItemTimerReady(int kind) const;
    bool IsItemReady(int timerKind) const override { return IsItemTimerReady(timerKind); }
    void StartItemTimer(int timerKind, float seconds) override;
    void OnItemAdded(int group, int slot, ItemBase* item, bool install) override;
    // A shield pushed out by a two-handed weapon (or the weapon by a shield): dropped on the ground
    // when the bags had no room for it, and the player is told in either case.
    void OnCantEquipTwoHandedAndShield(ItemBase* item, ItemBase* displaced, bool moved) override;
    // Money up to "MaxMoney" with the floating text of the pick-up.
    void PickUpMoney(int amount);
    // Whether an entity is near enough for a pick-up or use request, and on the player's levels.
    bool CanReach(const Entity* entity) const;
    // Money lying within reach is picked up as the player walks over it (not while others play too).
    void PickUpMoneyNearby();
    // Torches in reach that went out by themselves burn again as the player passes.
    void LightTorchesNearby();
    // Projectiles this near (a mine, a trap's shot) are told the player is there.
    static constexpr float kProjectileAlertRange = 16.0f;
    void AlertProjectilesNearby();
    // A ground item linked to a class entry (a soul stone): picking it up pays off experience debt.
    static bool IsClassItemOnGround(const ItemGround* ground);
    // Skills learned above their starting level go back to it; the points come back as money at the
    // training price.
    void ResetSkillsToStartingLevel();

    // Items used on others, thrown, filled and swapped (PlayerItemUse.cpp). Each acts only on what
    // the player can reach.
    static void BindItemUseEventHandlers();
    void ForceUseItem(Entity* target, int group, int slot);
    void ForceUseBest(Entity* target, const char* baseEntry);
    // The highest "ItemLevel" in Bag1 to Bag4 derived from base and at most levelLimit (no limit at 0
    // or below), the first on ties; false when none.
    bool FindBestItem(const DatabaseEntry* base, int levelLimit, int& group, int& slot) const;
    void ThrowObject(int group, int slot, const WorldPos2& target);
    void OnThrowItem(Event* event);
    void FillObject(int group, int slot, Entity* source);
    void SwitchItemSet();
    // Closes gaps in the first powerup slots so the used ones move up.
    void CompactPowerups();
    void DropSoulStone(int xpLost);
    void ClearKeys();
    // Vendor services and training (PlayerServices.cpp).
    void SellItem(int group, int slot, int vendorSlot);
    void BuyItem(int vendorSlot, int group, int slot);
    void GambleItem(int vendorSlot, int group, int slot);
    void RepairItem(int group, int slot);
    void SalvageItem(int group, int slot);
    void PayCrew(int group, int slot);
    void ReducePowerLoad(int group, int slot);
    void EnhanceItem(int group, int slot);
    void IncreaseDurability(int group, int slot);
    void CustomOrder(int group, int slot);
    void IncreaseAttribute(const std::string& name);
    void DecreaseAttribute(const std::string& name);
    void IncreaseSkill(int tree, int position);
    void DecreaseSkill(int tree, int position, bool pay);
    // A hostile actor within the unsafe radius keeps services away.
    bool IsNearHostile() const;
    // Takes up to amount (never below 0) and gives amount to the payee, if any.
    void Charge(int amount, Sentient* payee);
    // The vendor the player talks to, unless the player counts it as an enemy.
    Vendor* GetServingVendor() const;
    // Bag1 to Bag4, StashBag1 to StashBag8 and groups 29 to 36: where items are salvaged and remade.
    static bool IsWorkBagGroup(int group);

    // Crafting at a station with the crafting points (PlayerCrafting.cpp).
    bool IsAtCraftingStation() const;
    void CraftItem(int type, int group, int slot);
    // Combines the two equal items of the Crafting group into one of the next level.
    void Craft();
    // True when the move of a gem onto the target was handled here (socketed or refused).
    bool SocketItem(int gemGroup, int gemSlot, int targetGroup, int targetSlot);
    // The points a craft of the type costs for the item; 0: not available.
    int GetCraftingCost(int type, const Item* item) const;
    void CraftRepairArmor(Item* item);
    void CraftRepairWeapon(Item* item);
    void CraftRemoveCurse(Item* item, int group, int slot);
    void CraftAddGemSlot(Item* item);
    void CraftAddEnchantment(Item* item);
    void CraftRandomRarity(Item* item, int group, int slot);
    void CraftRandomizeNumbers(Item* item, int group, int slot);

    // Donations, food, gifts and covenant dealings (PlayerDonations.cpp).
    // The covenant of the current interaction: the covenant dealt with, else the target's.
    Covenant* GetDealingCovenant() const;
    void DonateToNpc(Actor* npc);
    void GiveFoodToNpc(Actor* npc);
    void SendNpcGift(int group, int slot, int giverSlot, int receiverSlot);
    void CovenantGamble();
    void BuyCovenantSpecialItem();

    // Bulk services (PlayerBulkServices.cpp); free ones skip the vendor and the price.
    void IdentifyAll(bool free) override;
    void RepairAll(bool free) override;
    void RepairStructure(bool free, bool silent);
    int GetStructureRepairCost() const;
    // One new item (a goods item) in the vendor's stock, paid to the vendor.
    void OrderNewItem() { OrderStock(false); }
    void OrderNewGoodsItem() { OrderStock(true); }
    // A recruit or a bomb comes as a quest the player takes: no quest taken, nothing paid.
    void OrderNewCrew();
    void OrderBomb(int targetCovenant);
    // Spies paid through the vendor's covenant against another covenant (PlayerVendorOrders.cpp).
    void HireSpyPropaganda(int targetCovenant) { HireSpy(SpyHire::Propaganda, targetCovenant, -1); }
    void HireSpyEspionage(int targetCovenant) { HireSpy(SpyHire::Espionage, targetCovenant, -1); }
    void HireSpySabotage(int targetCovenant) { HireSpy(SpyHire::Sabotage, targetCovenant, -1); }
    void HireSpyPositiveRumor(int audience, int subject) { HireSpy(SpyHire::PositiveRumor, subject, audience); }
    void HireSpyNegativeRumor(int audience, int subject) { HireSpy(SpyHire::NegativeRumor, subject, audience); }
    enum class SpyHire
    {
        Propaganda,
        Espionage,
        Sabotage,
        PositiveRumor,
        NegativeRumor
    };
    // The vendor's covenant when it takes the hire, with its price; null when it refuses.
    Covenant* CanHireSpy(SpyHire kind, int target, int audience, int& cost) const;
    void HireSpy(SpyHire kind, int target, int audience);

    // Hostility and targeting (PlayerHostility.cpp).
    bool IsEnemyOf(const EntityBase* other) const override;
    bool IsFriendlyWith(const Entity* other) const;
    bool IsAllyOf(const Entity* other) const override;
    bool HasCovenant() const { return GetCovenant() != nullptr; }
    bool IsInteractingWithOwnNpc() const override;
    void OnAttackedBy(Entity* attacker) override;
    Entity* FindAutoTarget() const;

    // Sends a "msg" line of the type to this player (logged).
    void SendMsg(const std::string& text, int type) const;
    // A text command on this player's own connection.
    void SendCommandToClient(const std::string& text) override;
    // "warpDir" with the facing in degrees.
    void SendWarpDirection() override;
    // Half the experience while the covenant shares an adventure with another covenant.
    static constexpr float kSharedAdventureXpMult = 0.5f;
    float GetXpShareMult() const;
    // With "ShouldSplitXP", the experience is split among the active players.
    float GetSplitXpMult() const;
    float GetXpMultiplier() const override { return GetXpShareMult() * GetSplitXpMult(); }
    // The zombie resistance starts at "PlayerStartingZombieResistance"; other stats as any sentient's.
    int GetStatBase(int stat) const;
    int CalculateResistance(int stat) const override { return GetStatBase(stat); }
    // The light a player carries is never above this (the content's own values lie far below it).
    static constexpr float kLightIntensityCap = 100.0f;
    float GetLightIntensityCap() const override { return kLightIntensityCap; }
    // The event goes to the player's own effects and skills from the start of its parameters.
    void FireEvent(Event* event) override;
    // An enemy used a skill on the player: the fight's intensity rises.
    void OnEnemySkillUsed(Sentient* enemy) override;
    WorldPos2 GetLastUseTarget() const { return lastUseTarget; }
    // A bonus of the score with its floating text; nothing for a score of 0 or less.
    void AwardBonusScore(const char* bonus, int score, const char* extra = "");

    // Combat feedback (PlayerCombat.cpp): records, bonuses, screen shakes, pain, wear, intensity and the
    // kill and death notices. OnHitTaken and OnHitDodged are the combat's names for the avoided and
    // missed attacks.
    void OnTakeHit(int amount, Entity* attacker, int kind, int hitKind, int extra1, int extra2, int extra3,
                   int extra4) override;
    void OnDealHit(int damage, Entity* target, bool hit, bool critical, bool crushing, bool deepWounds,
                   bool noIntensity, bool extra) override;
    void OnWeaponUsed() override;
    void OnHitTaken(Entity* attacker, int missKind) override { OnAttackAvoided(attacker, missKind); }
    void OnHitDodged(Entity* target, int missKind, int value) override { OnAttackMissed(target, missKind, value); }
    void OnAttackAvoided(Entity* attacker, int missKind);
    void OnAttackMissed(Entity* target, int missKind, int value);
    using Sentient::OnKill;
    // The "SuccessfulKill" the player's group receives.
    void OnKill(Event* event);
    void OnDeath(Entity* killer) override;
    // The strength rating of a monster: absolute, or relative to this player's level; 0 for non-actors.
    int GetMonsterStrength(const Entity* monster, bool relative) const;
    // The rating of a stored record (its first fun stat); 0 for an empty one.
    int GetRecordStrength(int firstStat, bool relative) const;
    // Writes the monster's identity into a record: its first fun stat and the Info, Seed, Prefix and
    // Suffix stats of the same record.
    void RecordMonster(const Entity* monster, int firstStat);
    // Whether a death by the killer is charged to this player.
    bool DeathCounts(const Entity* killer) const;
    // The escape pod that takes a death instead (false: none launched).
    bool LaunchEscapePod(bool forced);
    void EndEscapePod();
    // The id a "kill" or "death" line names: the covenant definition's, else the entity's own entry's.
    static bool GetNoticeId(const Entity* entity, int& id);
    static void BindCombatEventHandlers();
    CombatIntensity combatIntensity;
    // The end of a world in the player's statistics (server/player/PlayerWorldEnd.cpp): a won world
    // counts "GamesWon" (or "GamesPartiallyWon") and its win kind and sends the unlocks; a lost one
    // counts "GamesLost".
    void OnWorldWon(bool fullWin, int winKind);
    // The unlock is sent to every player when this world is won; each name once.
    void AddWorldUnlock(const std::string& name) override;
    void OnWorldLost();

    // Character intake (PlayerCharacter.cpp). The connect message's character block, an existing
    // character or a new one; false when the block is damaged or ends early (the connect fails).
    bool ReadCharacter(NetReader& reader);
    // A position a client names must be a finite place on a real level of this world.
    static bool IsWorldPosition(const WorldPos2& p);
    // Joins the covenant (none: nothing) and makes this player its leader.
    void SetCovenant(Covenant* covenant);
    // The class's base attributes (BaseStrength .. BaseCaptain) as the player's own.
    void CopyClassBaseStats();
    // The class entry's money, items, weapon and automatic items.
    void GiveStartingItems();
    void GiveStartingWeapon();
    // A fresh identified item of the entry into the group (a bag into Main); the give result, or
    // kGiveRefused without an entry or room.
    static int GiveStartingItem(DatabaseEntry* entry, Player* player, int group);
    // The character goes on into a new world: reset, sized to it and warped to its covenant's home.
    void ResetForNewWorld();
    // The player's own group sizes (Main, the stashes, equipment, house, bookshelf ...).
    void SetInventoryGroupSizes();

    // The player's own record for its client (PlayerOwnData.cpp). An Override animation priority
    // goes out once and is reset to None.
    void WriteOwnerRecord(MessageBuffer& buffer);

    // Levels, resurrection, warps and gates (PlayerProgress.cpp). "Resurrect" resurrects the player
    // at a resurrection place, "CreateGate" opens its own gate pair where it stands.
    static void BindProgressEventHandlers();
    bool LevelUp(bool noRecalc) override;
    void ReputationLevelUp() override;
    // A reward the player can use by its armour class: armour of the best class it can wear or the
    // one below it (cloth only when cloth is all it wears); other items when it may use them at all.
    bool CanUseArmorClass(const ItemBase& item) const;
    // Only a dead player, within the lives and challenge-mode rules; move: to a resurrection place.
    void Resurrect(bool move);
    void RestoreAfterResurrect(bool move);
    // Moves the player and tells its client ("warp"); its client's positions are ignored until it confirms.
    void Warp(const WorldPos2& p, bool flag);
    void Relocate(const WorldPos2& p, bool flag) override { Warp(p, flag); }
    // The "gate" request: a known gate, a covenant home (above 999), the own home or the world start.
    void UseGate(int argument);
    // The "gateToCovenant" request: near an edge of that covenant's home level.
    void GateToCovenant(int index);
    // The own pair (raid false) or the raid pair: one gate here, one at the covenant's home.
    bool OpenGatePair(const WorldPos2& p, bool raid, bool silent);
    void CloseGatePair(bool raid);

    // Trade between two players (PlayerTrade.cpp). Goods move only in FinalizeTrade, and only when
    // both sides confirmed the versions they last saw.
    void RequestTrade(Player* target);
    void CancelTradeRequest();
    // Accepts the incoming request: both sides start with empty offers and one shared version.
    void StartTrade();
    void CancelTrade(bool alsoPartner);
    // Side 1 (what the partner gives) is sent to this player's client as "updateTrade".
    void SetTradeOfferSide(int side, const TradeOffer& source);
    void FinalizeTrade(int confirmedVersion);

    // Gates, visited levels and personal stashes (PlayerGates.cpp).
    bool IsGateActivated(int level) const;
    bool HaveAllGatesActivated() const;
    // False when the level's gate is unknown to the character or already activated.
    bool ActivateGate(int level, bool silent);
    // Above 999 a covenant home (level n - 1000), else a known gate, else the own home or the start.
    WorldPos2 GetGateDestination(int n);
    void VisitLevel(int level);
    void UseTeleportStone();
    void BindToJumpGate();
    void CreatePersonalStashes();
    void PlacePersonalStashes();
    void RemovePersonalStashes();

    // Scores, sprees and records (PlayerScores.cpp).
    enum SpreeWindow : int
    {
        kKillingSpree = 0,
        kSpecificKillingSpree,
        kObjectKillingSpree,
        kMassacre,
        kSpreeWindowCount
    };
    struct SpreeKill
    {
        GameTime time;
        const void* kind = nullptr; // the archetype (or chest definition) killed
    };
    // Appends the kill; true (and the window emptied) once count kills lie within seconds.
    bool TestSpreeWindow(const void* kind, const GameTime& now, float seconds, int count, bool specific,
                         std::vector<SpreeKill>& window);
    void UpdateKillingSprees(Entity* victim);
    // Tells of a skill that the coming point of the stat makes available (or gives outright).
    void AnnounceBonusSkill(int stat);
    void RecordDamageDealt(int damage);
    void RecordHealing(int amount);
    void RecordStatistic(int value) override { RecordHealing(value); }
    void OnFoundItem(ItemBase* item);
    void OnFoundUniqueItem(ItemBase* item) override { OnFoundItem(item); }
    // The starting state of a world (removed effects, idle, regeneration, the world's effects).
    void ApplyWorldStartState();
    void PrepareForNewWorld(bool covenantFlag);
    // A fun stat counted up by one that stays at its top instead of wrapping.
    void CountFunStat(int stat);

    // Stamina, hunger, overload and escape pods (PlayerUpkeep.cpp); "EscapePodRescue" ends a pod's flight.
    static void BindUpkeepEventHandlers();
    void UpdateStamina(float dt);
    void ChangeStamina(int amount) override;
    void UpdateHunger(float dt);
    void UpdateOverloadPenalty();
    void OnEscapePodRescue();
    void OnCrewLeft(ItemBase* crew) override;
    void ResetModel();
    bool HasEscapePod() const;

    std::string name; // the character's name, as its player chose it
    uint32_t characterId = 0; // the character's identity across worlds
    std::vector<SafePointer> npcIntrosHeard;
    std::vector<bool> exploredLevels; // by level index
    KnownGateList knownGates;         // the spawn gates the character has found, by world difficulty
    std::vector<bool> questSolvedBits;

    std::array<int, kFunStatCount> funStats{};
    int currentLevel = -1;
    int interactionKind = 0;
    SafePointer focusTarget;
    SafePointer interactionTarget;
    SafePointer interactionSentient;
    SafePointer interactionActor;
    SafePointer interactionStash;
    Covenant* interactionCovenant = nullptr; // kind 32: the covenant dealt with
    SafePointer autoTarget;
    RandomTimer autoTargetTimer;
    Gate* playerGateOut = nullptr;
    Gate* playerGateBack = nullptr;
    WorldPos2 playerGatePosition{-1, 0.0f, 0.0f};
    Gate* raidGateOut = nullptr;
    Gate* raidGateBack = nullptr;
    WorldPos2 raidGatePosition{-1, 0.0f, 0.0f};
    std::array<Quest*, kQuestSlots> questSlots{}; // owned
    std::array<RandomTimer, kItemTimerCount> itemTimers{}; // by ItemTimer
    WorldPos2 lastUseTarget{-1, 0.0f, 0.0f};
    std::vector<bool> playerFlags = std::vector<bool>(kFlagCount, false);
    WorldPos2 lastWarp{-1, 0.0f, 0.0f};
    bool warpPending = false;
    int lowestHealthSeen = 0;
    bool isMoving = false;
    RandomTimer staminaPauseTimer;
    std::string lastNpcChat;
    SafePointer tradeRequestSentTo;
    SafePointer tradeRequestFrom;
    SafePointer tradePartner;
    int tradeVersion = 0;
    int tradeConfirmedVersion = -1;
    TradeOffer tradeOffer;
    int petStance = 1;
    int boundGateLevel = -1;
    SafePointer playerStash;
    SafePointer sharedStash;
    float viewValue = 0.0f;
    bool equipCompareFlag = false;
    bool friendlyPlaceEffectOn = false;
    int deathAnimationState = kDeathAnimationNone;
    bool confirmedWin = false; // the "confirmWin" request of a pending victory
    std::array<std::vector<SpreeKill>, kSpreeWindowCount> spreeWindows;

private:
    // Tells the interaction target that the player stopped using (closed) it.
    void StopUsingTarget();
    void UpdateFriendlyPlace();
    void UpdateAnimation();
    void UpdateDeathAnimation();
    void UpdateQuestSlots(float dt);
    void UpdateItems(float dt);
    // The near-death and close-call bonus watch on the lowest health seen.
    void CheckHealthBonus(int score, int minHealth, int maxHealth, const char* bonus);
    // Recalculates the stats and tells the client.
    void PublishStats();
    // True when the move was decided by the window rules (a vendor, a loot window, the house ...).
    bool MoveRefusedByWindow(int fromGroup, int fromSlot, int toGroup, int toSlot);
    bool AmbushFromPickup(ItemGround* ground, Item* item);
    bool PlaceIntoSlots(Item* item, int first, int count);
    void OrderStock(bool goods);
    void CraftRepair(int type, Item* item);
    void CraftReplace(int type, Item* item, int group, int slot);
    void ReplaceCrafted(Item* replacement, int group, int slot);
    void PayCraft(int type, const Item* item, int cost, bool taskGiven);
    Vendor* CovenantServiceVendor(bool (CovenantBase::*allows)() const, Item*& item, int group, int slot) const;
};

// dynamic_cast<P*>(entity) for P Player or const Player, by one virtual call (the sides' tests ask it of
// every candidate and leader).
template <class P, class E> P* PlayerCast(E* entity)
{
    static_assert(std::is_same_v<std::remove_const_t<P>, Player>);
    return entity && entity->IsServerPlayer() ? static_cast<P*>(entity) : nullptr;
}
