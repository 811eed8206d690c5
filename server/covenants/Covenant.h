// A covenant of the server's world: the shared covenant base plus what the server keeps of it: its
// members, lifestone and home objects, influence pools, multipliers and pending offers toward every
// other covenant. The virtual operations answer for a covenant without an AI of its own; the AI
// covenants and the players' clans override them.
#pragma once

#include "core/GameTime.h"
#include "core/SafeClass.h"
#include "core/WorldPos.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/GameEnums.h"

#include <array>
#include <span>
#include <string>
#include <vector>

class Actor;
class Chest;
class DatabaseEntry;
class Entity;
class InventoryBase;
class ItemBase;
class MessageBuffer;
class MonsterType;
class Recruit;
class Sentient;
struct CovenantRecord;
struct PendingPlayerCovenantSettings;

// One term of an offer: who gives (side), what kind of thing, and its value.
struct AgreementTerm
{
    int side = 0;
    int kind = 0;
    int value = 0;
};

// This covenant's pending offer toward one other covenant; no terms: no offer.
struct CovenantOffer
{
    std::vector<AgreementTerm> terms;
    int kind = 0;
    bool flag = false;
    int sender = 0;
    float period = 0.0f;
    bool armed = false;
    bool registered = false;
    float duration = 0.0f;
    float remaining = 0.0f;
    int resendsLeft = 0;
    bool hasSpeaker = false;
    SafePointer speaker;
};

class Covenant : public CovenantBase
{
public:
    static constexpr int kInfluencePools = 4; // adventure, competition, world, transferred
    static constexpr int kGuardSlots = 8;     // House slots 0-7
    static constexpr int kRelicSlots = 4;     // House slots 8-11
    static constexpr int kDoorSlots = 4;      // House slots 12-15 (north, west, east, south)
    static constexpr int kHouseGroup = 24;    // the inventory group of the home objects
    static constexpr int kResistances = 7;
    static constexpr float kHomeAttackedSeconds = 10.0f;
    static constexpr int kDoorSlotFirst = kGuardSlots + kRelicSlots; // House slot of the north door
    static constexpr int kHouseValueSlots = kDoorSlotFirst + kDoorSlots;
    // Lifestone warnings: the ratios that warn, and the ones a rise must pass before they warn again.
    static constexpr float kLifestoneDangerRatio = 0.25f;
    static constexpr float kLifestoneThreatRatio = 0.5f;
    static constexpr float kLifestoneDangerRearm = 0.3f;
    static constexpr float kLifestoneThreatRearm = 0.55f;
    static constexpr float kTownPostSpacing = 0.5f; // two members never share a town post this close
    static constexpr int kHomeSearchRings = 4;
    static constexpr float kHomeBoardOffset = 96.0f; // the board east of the home position, the gate north
    static constexpr float kHomeGateOffset = 96.0f;
    static constexpr int kResurrectSearchRings = 5;
    static constexpr int kFreeCellMask = 23; // the collision classes a placed member must not overlap

    Covenant();
    ~Covenant() override;

    // The lifestone's health; 0 and nothing without a lifestone.
    void SetHealth(int value) override;
    int GetHealth() const override;
    // A new maximum below the health lowers the health.
    void SetMaxHealth(int value) override;
    int GetMaxHealth() const override;
    int GetInfluence() const override;
    RecruitBase* GetRecruit(int recruitIndex) const override;

    // Money (server/covenants/CovenantMoney.cpp). The money is covenant stat "Money" when the game uses
    // crystals as gold, else the leader's gold; a payer given pays or is paid in its own gold instead.
    using CovenantBase::AddMoney;
    static void AddMoney(Sentient* payer, Covenant* covenant, int amount);
    static void RemoveMoney(Sentient* payer, Covenant* covenant, int amount, int floor);
    static int GetMoney(const Covenant* covenant);
    static int GetTaxBase(int influence);
    virtual int GetIncome() const;
    int GetTradeRouteIncome(int taxBase, int other, int size, const GameTime& since) const override;
    bool CanAffordTradeRoute(const Covenant* partner, int size) const;
    // Influence pools: their sum never passes "MaxInfluence"; an add over it lowers the amount, even below 0.
    static void AddToCappedResourcePool(std::array<int, kInfluencePools>& pools, int index, int amount);
    static void AddInfluenceScaled(std::array<int, kInfluencePools>& pools, int index, int amount,
                                   float factor);
    static int AddInfluenceFromDestroyedCovenant(const Covenant* destroyed,
                                                 std::array<int, kInfluencePools>& pools, float share);
    // xp: the factor of the experience gain (1: a kill's worth at that level).
    static void AddExperienceInfluence(Covenant* covenant, int level, int kind, float xp);

    // Home objects (server/covenants/CovenantHome.cpp). Slot numbers are House slots: guards 0-7,
    // relics 8-11, doors 12-15; any other slot names nothing.
    Entity* GetGuard(int slot) const;
    void RemoveGuard(int slot);           // its delete is posted, the entry cleared
    void KillGuard(int slot);             // dies in place; the covenant is told
    void ScheduleGuardDeletion(int slot); // goes in a few seconds, the entry cleared now
    void RemoveAllGuards();               // items and creatures both
    void DetachGuard(int slot);           // leaves the covenant; its item breaks for good
    void ReleaseGuard(int slot);          // breaks free: detached, and no longer keeps its post
    int ChooseGuardSlot() const;          // where a bought guard goes
    WorldPos2 GetGuardPost(int slot) const;
    void RemoveRelic(int slot);
    int ChooseRelicSlot() const;
    void RemoveDoor(int slot);
    int ChooseDoorSlot() const;
    WorldPos2 GetDoorPosition(int index) const;
    void SetLifestone(Entity* entity);
    // The live objects of House items. Each does nothing in a fake game, for a fallen covenant or without
    // its database entry; a failed add leaves the item in its slot.
    void SpawnGuard(ItemBase* item, int slot);
    void SpawnDoor(ItemBase* item, int slot);
    // The relic of House slot 8-11 shown on its pedestal; nothing without the pedestal.
    void SpawnRelic(ItemBase* item, int slot);
    // The guard, relic or door of a House slot from its item, unless it stands already.
    void SpawnHouseObject(int slot);
    // The four pedestals, the bulletin board and the gate of the home: made with the home and again
    // on every load, never saved.
    void CreatePedestals();
    void CreateBulletinBoard(const WorldPos2& position);
    void CreateCovenantGate(const WorldPos2& position);
    // Pedestals, board at home + (96, 0), gate at home + (0, 96).
    void CreateHomeObjects();
    // Death and return (server/covenants/CovenantDeath.cpp). The wait in seconds: -1 for a fallen
    // covenant, 0 for a guard; the longer the weaker the lifestone.
    static float GetResurrectTime(const Covenant* covenant, const Entity* actor);
    // A member on an errand, or of a covenant with a raid target, does not sleep far from players.
    static bool KeepsMemberAwake(const Actor* actor, const Covenant* covenant);
    static void PayResurrectionCost(const Sentient* sentient, Covenant* covenant);
    // No member with recruit data and no recruit slot with a living entity.
    virtual bool IsDefeated() const;
    // The covenant falls for good: the game is told (credit: its most hated enemy takes the victory),
    // its home objects go, its members die (killMembers) or leave quietly.
    virtual void Destroy(Entity* at, bool killMembers, bool credit);
    bool DestroyIfDefeated(Entity* at);
    void KillMember(int slot);
    // The enemy that hurt it most; none for a covenant that keeps no such count.
    virtual Covenant* GetMostHated() const { return nullptr; }
    virtual void RemoveAllMembers() {}
    virtual void ScheduleMembersDeletion() {}
    // A trade with one of its vendors (kind 0 a purchase or sale, 1 a market sale; a negative amount is
    // a refund). AI covenants weigh it in their relation toward the trader; others do nothing.
    virtual void OnTrade(int amount, int kind, Entity* trader)
    {
        (void)amount, (void)kind, (void)trader;
    }

    // Deletes the item in the covenant's own inventory; nothing without one.
    virtual void DeleteSlotItem(int group, int slot);

    // The replicated record: what the game state carries of the covenant, in the client's order, with a
    // relation entry for each of the first slots covenant slots (-1: every slot of the game).
    void FillRecord(CovenantRecord& record, int slots = -1) const;
    // The record's last part, what only a kind of covenant has: none here.
    virtual void WriteUpdateExtra(CovenantRecord& record) const;
    void WriteUpdate(MessageBuffer& buffer) const;

    // What only an AI covenant has (its recruit quest and traits): none here.
    virtual Entity* GetRecruitQuestTarget() const { return nullptr; }
    virtual int GetTraitCount() const { return 0; }
    virtual int GetTraitIndex(int i) const
    {
        (void)i;
        return -1;
    }
    virtual float GetMultiplier(int kind) const;
    virtual int GetDifficultyLevel() const { return 1; }
    virtual void DeclareWar(Covenant* on, bool quiet)
    {
        (void)on;
        (void)quiet;
    }
    virtual void OnTreatyBroken(Covenant* breaker, Covenant* victim, int kind, Entity* speaker)
    {
        (void)breaker;
        (void)victim;
        (void)kind;
        (void)speaker;
    }
    virtual void OnTradeRouteBroken(Covenant* breaker, Covenant* victim, int kind)
    {
        (void)breaker;
        (void)victim;
        (void)kind;
    }
    virtual void OnRaidStarted(int byIndex) { (void)byIndex; }
    // A spy of the acting covenant was caught working against this one.
    virtual void OnRumour(Covenant* acting, bool positive) { (void)acting, (void)positive; }
    virtual void OnPropaganda(Covenant* acting) { (void)acting; }
    virtual void OnEspionage(Covenant* acting) { (void)acting; }
    virtual void OnSabotage(Covenant* acting) { (void)acting; }
    // Someone killed an NPC somewhere in the world (a monster near home pleases an AI covenant).
    virtual void OnNpcKilled(Entity* killer, Actor* dead) { (void)killer, (void)dead; }
    // A new non-vendor NPC was placed in the world. A covenant takes no step of its own at this
    // notice; a kind that reacts to strangers near its members overrides it.
    virtual void OnNpcPlaced(Actor* npc) { (void)npc; }
    // A gift or trade worth value (negative: the giver bought back what it sold); AI covenants only.
    virtual void OnDonation(int value, bool isDonation, Entity* giver) { (void)value, (void)isDonation, (void)giver; }
    // The killer slew an enemy of the witness, a member of this covenant, near it; AI covenants only.
    virtual void OnNearbyEnemy(Entity* victim, Entity* killer, Entity* witness)
    {
        (void)victim, (void)killer, (void)witness;
    }
    // A member's duties the covenant takes over in its tick, each test with its action: a lost ship
    // recycled, a member of a destroyed covenant destroyed, a starbase cut off removed. Only an AI
    // covenant answers true.
    virtual bool ShouldScrapShip(const Actor* member) const { return (void)member, false; }
    virtual void ScrapShip(Actor* member) { (void)member; }
    virtual bool ShouldDestroyMember(const Actor* member) const { return (void)member, false; }
    virtual void DestroyMember(Actor* member) { (void)member; }
    virtual bool IsOrphanStation(const Actor* member) const { return (void)member, false; }
    virtual void RemoveOrphanStation(Actor* member) { (void)member; }
    // A sentient died (a member of this covenant or not): a member of this one is mourned, its leader
    // told and its recruit slot freed.
    virtual void OnMemberDied(Entity* victim, Entity* killer);
    // A member revived at the lifestone is a member again: back in the member list and, for a
    // recruit, in a slot of its own (a free one).
    void ReadmitMember(Actor* member);
    // The lifestone pays for the revival.
    virtual void OnMemberRevived(Actor* member);
    // After a member's economy step: the production the covenant runs through it (none here).
    virtual void ManageMember(Actor* member) { (void)member; }
    // An AI covenant below the member's effective level rises to it.
    void OnMemberLevelUp(const Actor* member);
    // Its food is below the rations its members and its player leader need.
    bool IsLowOnFood() const;
    // A member or the lifestone was hurt: the others take up the fight, and a fallen lifestone or a
    // covenant with nobody left standing falls. flag: the damage does not count as an attack on the home.
    virtual void OnMemberDamaged(Entity* victim, Entity* attacker, float amount, bool flag);
    void AlertMembers(Entity* attacker);
    void DefendLifestone(Entity* attacker, float amount);
    // This covenant destroyed the other.
    virtual void OnCovenantConquered(Covenant* destroyed) { (void)destroyed; }
    // An AI conqueror takes the contents of the fallen covenant's house chest; the caller deletes it.
    virtual void TakeChestContents(Chest* chest) { (void)chest; }
    // Members of the covenant drop the members of the other from their hate lists.
    virtual void OnTreatyEnded(Covenant* with, int kind);
    void ForgetHostility(Covenant* other) { OnTreatyEnded(other, 0); }
    virtual void MarkHomeAttacked();
    // The stamp lies ahead of the game clock (the home's attack lasts until its stamp).
    static bool IsTimeStampInFuture(const GameTime& stamp);
    // The player's clan counts a raid it repelled.
    virtual void AdvancePlayerCounter(Covenant* raider) { (void)raider; }
    // The AI's own reckoning of a relation change (reason: why); the plain store stays reachable.
    using CovenantBase::ChangeRelation;
    virtual void ChangeRelation(int covenantIndex, float amount, bool positive, Entity* causer, int reason)
    {
        (void)covenantIndex;
        (void)amount;
        (void)positive;
        (void)causer;
        (void)reason;
    }
    // World knowledge and task targets: a plain covenant knows nothing and gives no target (level -1);
    // an AI covenant answers from what its members have seen (server/covenants/ActorCovenantKnowledge.cpp).
    virtual void RecordSighting(Entity* sentient, Entity* observer, bool unowned) { (void)sentient, (void)observer, (void)unowned; }
    virtual void RecordVisit(const WorldPos2& position, Entity* visitor) { (void)position, (void)visitor; }
    virtual void RemoveSighting(const WorldPos2& position) { (void)position; }
    virtual WorldPos2 GetScoutTarget(Actor* visitor, const WorldPos2& position) { return (void)visitor, (void)position, WorldPos2(-1, 0.0f, 0.0f); }
    virtual WorldPos2 GetColonizeTarget(Actor* visitor, const WorldPos2& position) { return (void)visitor, (void)position, WorldPos2(-1, 0.0f, 0.0f); }
    virtual WorldPos2 GetGuardTransferTarget(Actor* visitor, const WorldPos2& position) { return (void)visitor, (void)position, WorldPos2(-1, 0.0f, 0.0f); }
    virtual WorldPos2 GetAttackTarget(Actor* visitor, const WorldPos2& position) { return (void)visitor, (void)position, WorldPos2(-1, 0.0f, 0.0f); }
    virtual WorldPos2 GetFoodDeliveryTarget(Actor* asker, Actor* source) { return (void)asker, (void)source, WorldPos2(-1, 0.0f, 0.0f); }
    virtual WorldPos2 GetMineralsDeliveryTarget(Actor* asker, Actor* source) { return (void)asker, (void)source, WorldPos2(-1, 0.0f, 0.0f); }
    virtual WorldPos2 GetQuestGoodsDestination(Actor* ship) { return (void)ship, WorldPos2(-1, 0.0f, 0.0f); }
    virtual WorldPos2 GetCruiseDestination(Actor* ship) { return (void)ship, WorldPos2(-1, 0.0f, 0.0f); }
    virtual WorldPos2 GetDiplomatDestination() { return WorldPos2(-1, 0.0f, 0.0f); }
    virtual float GetGuardPower(const Actor* base) const { return (void)base, 0.0f; }
    virtual float GetDesiredGuardPower(const Entity* entity) const { return (void)entity, 0.0f; }
    // What the errand behaviours ask, over the targets and guard powers above (a goal of level -1 is none).
    WorldPos2 GetScoutGoal(Actor* actor, const WorldPos2& position) { return GetScoutTarget(actor, position); }
    WorldPos2 GetColonizeGoal(Actor* actor, const WorldPos2& position) { return GetColonizeTarget(actor, position); }
    WorldPos2 GetTransferGoal(Actor* actor, const WorldPos2& position) { return GetGuardTransferTarget(actor, position); }
    WorldPos2 GetAttackGoal(Actor* actor, const WorldPos2& position) { return GetAttackTarget(actor, position); }
    // The target of the actor's delivery task (5 to 9); level -1 for any other task.
    WorldPos2 GetDeliveryGoal(Actor* actor, Actor* leader);
    float GetEscortStrength(const Actor* actor) const { return actor ? GetGuardPower(actor) : 0.0f; }
    float GetNeededEscortStrength(const Entity* actor) const { return actor ? GetDesiredGuardPower(actor) : 0.0f; }
    virtual void OnColonizeRefused(Actor* actor, Actor* planet) { (void)actor, (void)planet; }
    virtual void OnMemberPlanetLost(Actor* member, Entity* killer) { (void)member, (void)killer; }
    // False only for the level an AI covenant's pending quest recruit waits on.
    virtual bool IsOutsideRecruitQuestLevel(int level) const { return (void)level, true; }
    // Technology (server/covenants/ActorCovenantResearch.cpp): a plain covenant researches nothing.
    virtual bool CanUseForTechnology(const DatabaseEntry* entry) const { return (void)entry, false; }
    virtual bool ConsumeTechnologyItem(DatabaseEntry* entry) { return (void)entry, false; }
    virtual DatabaseEntry* PickTechnologyEntry() { return nullptr; }
    virtual int ForgetAllTechnology() { return 0; }
    virtual bool LearnTechnology(DatabaseEntry* technology) { return (void)technology, false; }
    virtual DatabaseEntry* PickFavouriteTech() const { return nullptr; }
    virtual DatabaseEntry* GetTechVersion(int index) { return (void)index, nullptr; }
    virtual void OnHigherLevelSeen(const Entity* entity) { (void)entity; }
    // Fleets (server/covenants/ActorCovenantFleets.cpp): a plain covenant builds nothing.
    virtual void ConsiderBuilding(Actor* base) { (void)base; }
    virtual void GrantFreeFreighter() {}
    virtual bool BuildFreeShip(Actor* base) { return (void)base, false; }
    virtual bool RemoveOneShip(Actor* base) { return (void)base, false; }
    // No member with recruit data and no living member; never for a player's covenant.
    virtual bool HasNoMembersLeft() const;
    // Members that are neither on delivery tasks nor planets.
    int GetFleetSize() const;
    // How many task-3 guards a ship or planet of this covenant may gather.
    int GetGuardLimit() const;
    bool IsHomeAttacked() const;
    // Another covenant raids this one.
    bool IsBeingRaided() const;
    // Its relation toward its raid target is a raid.
    bool IsRaiding() const;
    // The entity takes part in this covenant's raid: while raid parties are not kept apart, every
    // member of a raiding covenant does.
    virtual bool IsRaidMember(const Entity* entity) const;
    // An AI covenant's raid sets off as soon as it raids.
    virtual bool IsRaidLaunched() const { return true; }
    // The members taking part in its raid, standing and fallen.
    void CountRaidParty(int& living, int& fallen) const;
    // A covenant-held value for some stats of its leader entity; 0 otherwise.
    virtual int GetEntityStat(int stat, const Entity* entity) const;
    // The tick every covenant shares: lifestone, influence stat, fallen guards and broken doors.
    virtual void Update(float dt);
    // Pays the income of one tax period; when it runs short, guards are sold (House first, then the
    // leader's bags) and then trade routes cancelled until it can pay or nothing is left to give up.
    virtual void PayUpkeep();
    // Ends the adventure its members share with a player's group; only a player's clan has one.
    virtual void StopSharedAdventure() {}
    // Told when this covenant first meets another; the AI covenants answer it.
    virtual void OnFirstContact(Covenant* other) { (void)other; }
    // The player's clan in the diplomacy of the world (server/covenants/PlayerCovenantDiplomacy.cpp);
    // an AI covenant answers its defaults.
    // An offer from the other covenant (no terms: it withdrew its offer); what the sender's
    // OnOfferReply answered, 0 when nothing was answered.
    virtual int OnDemand(Covenant* from, CovenantOffer& offer, Entity* speaker)
    {
        return (void)from, (void)offer, (void)speaker, 0;
    }
    virtual int OnOfferReply(Covenant* to, const CovenantOffer& offer, bool accepted, int result, Entity* speaker)
    {
        return (void)to, (void)offer, (void)accepted, (void)result, (void)speaker, 0;
    }
    // An offer between this covenant (outcome 0: the first party, 1: the second) and the other was carried out.
    virtual void OnTrade(const CovenantOffer& offer, int outcome, Covenant* other, Entity* player)
    {
        (void)offer, (void)outcome, (void)other, (void)player;
    }
    // Two other covenants traded.
    virtual void OnTradeWithEnemy(const CovenantOffer& offer, Covenant* first, Covenant* second, Entity* player)
    {
        (void)offer, (void)first, (void)second, (void)player;
    }
    // The answer to a player's "suggestTrade": an AI covenant proposes to buy something.
    virtual void ProposeItemTrade(Covenant* to, Entity* speaker) { (void)to, (void)speaker; }
    // Sends the offer and keeps it pending; plain covenants send nothing.
    virtual int SendOffer(Covenant* to, Entity* speaker, const CovenantOffer& offer)
    {
        return (void)to, (void)speaker, (void)offer, 0;
    }

    // ---- Relation queries, pending offers and term valuation (server/covenants/CovenantValuation.cpp) ----
    // Valuation modes: 0 acceptance, 1 relation change, 2 cancellation. Positive values are gains.
    static constexpr float kOfferPeriod = 60.0f; // seconds between re-sends of a pending offer
    static constexpr int kOfferResends = 4;
    int CountEnemies(int except, bool includeRaids) const;
    int CountMutualProtectionPartners(int other) const;
    int CountAlliancesExcept(int other) const;
    bool HasAgreementWithEnemyOf(const Covenant* other) const;
    bool HasMemberAtGateOf(const Covenant* other) const;
    // A covenant this one is at war or raiding with, drawn uniformly on stream 0; none when it has none.
    Covenant* GetRandomEnemyCovenant(bool includePlayers) const;
    float GetPositiveRumorChange() const;
    float GetNegativeRumorChange() const;
    float GetEndedSharedWarChange() const;
    void StoreOffer(int covenantIndex, const CovenantOffer& offer, float period, Entity* speaker);
    void WithdrawOffer(Covenant* other, bool notify, Entity* speaker);
    bool HasPendingOffer(int covenantIndex) const;
    void SumTermValues(const CovenantOffer& offer, const Covenant* other, int side, int mode, float& gains,
                       float& losses) const;
    float GetTermValue(const AgreementTerm& term, const Covenant* other, int side, int mode) const;
    virtual float GetPeaceRelationNeeded(const Covenant* other) const;
    virtual float GetTreatyBreakPenalty(int kind) const;
    float GetPeaceValue(const Covenant* other, int mode) const;
    float GetTreatyValue(int kind, const Covenant* other, int mode) const;
    // A currency is worth less to a covenant that has much of it already: the amount is taken in
    // chunks of a percent of the growing holdings.
    static float GetChunkedValue(float amount, float holdings, float base, float mult, float cap, float percent);
    float GetInfluenceValue(float amount, bool gives) const;
    float GetCrystalsValue(float amount, bool gives) const;
    float GetMoneyValue(float amount, bool gives) const;
    float GetMinComparisonMoney() const;
    // The item an item term names: an AI covenant's stash slot (the high 16 bits), else the leader's
    // own inventory (group in the low 16 bits, slot in the high ones; windows onto other inventories
    // name nothing).
    static constexpr int kLastTradableGroup = 14;
    static ItemBase* GetTradeItem(const Covenant* holder, int value);
    virtual float GetItemTradeValue(const ItemBase* item, bool giving) const;
    float GetItemValueAsMoney(const ItemBase* item, bool gives) const;
    float GetTechnologyValue(DatabaseEntry* entry) const;
    float GetAgreementBonus(const Covenant* other) const;
    int GetTotalInfluence() const;
    // The smallest amount the payer can still add on that side whose value for this covenant reaches
    // the wanted one; -1 when even all of it falls short.
    int FindCrystalsForValue(const CovenantOffer& offer, const Covenant* payer, bool gives, float wanted,
                             int side) const;
    int FindInfluenceForValue(const Covenant* payer, const CovenantOffer& offer, bool gives, float wanted,
                              int side) const;
    int FindMoneyForValue(const CovenantOffer& offer, const Entity* payerPlayer, const Covenant* payer, float wanted,
                          int side) const;
    int GetMoneyLeftForOffer(const CovenantOffer& offer) const;
    virtual void NotifyOfferResult(Covenant* other, int result) { (void)other, (void)result; }
    virtual void NotifyOfferExpired(Covenant* other) { (void)other; }
    virtual void PrintRelationChange(Covenant* other, float amount, const std::string& reason)
    {
        (void)other, (void)amount, (void)reason;
    }
    virtual void StartSharedAdventure(Covenant* with) { (void)with; }
    virtual void EndSharedAdventure(Covenant* caller) { (void)caller; }
    // A member gained experience; a covenant sharing an adventure counts it toward its partner.
    virtual void OnSharedAdventureXp(Entity* member, int xp) { (void)member, (void)xp; }
    // A member arrived on a level.
    virtual void OnLevelDiscovered(int level, Entity* entity) { (void)level, (void)entity; }
    virtual void SendAllMembersToLevel(Entity* entity) { (void)entity; }
    // What a member's combat experience is multiplied by.
    virtual float GetCombatExperienceMult() const { return 1.0f; }
    virtual void UpdatePlayers(Covenant* destroyed) { (void)destroyed; }
    virtual bool GetPlayerFlag() const { return false; }
    virtual bool HasAnyPlayerFlag() const { return false; }
    virtual float GetPenaltyMult() const { return 1.0f; }
    virtual float GetEntityMult(const Entity* entity) const { return (void)entity, 1.0f; }
    virtual bool IsPlayerFree() const { return false; }
    // Where a member belongs at home: its guard post there, else a free town post, else a valid spot
    // near the home position.
    virtual WorldPos2 GetHomePosition(const Entity* member) const;

    // The leader (a Player for a player covenant); none while it has none.
    Entity* GetLeader() const { return leader.GetAs<Entity>(); }
    // The covenant's place in the Game's covenant list.
    void SetIndex(int value) { index = value; }

    // Hooks the derived covenants answer (server/covenants/CovenantMembers.cpp for the defaults).
    virtual Recruit* GetRecruitRecord(int slot) const;
    // An item of the covenant's own inventory (the player's House group for a clan); none here.
    virtual ItemBase* GetSlotItem(int group, int slot) const;
    virtual Sentient* GetHero() const { return nullptr; }
    virtual void ApplyTraitEffects(Entity* entity) { (void)entity; }
    virtual bool IsRaidingMember(const Entity* entity) const
    {
        (void)entity;
        return false;
    }
    virtual int GetRecruitCount() const { return GetMemberSlotCount(); }
    virtual bool HasSighting(const Entity* entity) const
    {
        (void)entity;
        return false;
    }
    // A member's activity moved to a level; the player's clan ignores it.
    virtual void OnMemberActivity(int level, Actor* actor)
    {
        (void)level;
        (void)actor;
    }
    // Whether a member may move its activities between the two levels.
    virtual bool MayMoveMemberActivity(int fromLevel, int toLevel, const Actor* actor) const
    {
        (void)fromLevel;
        (void)toLevel;
        (void)actor;
        return true;
    }

    // Recruit slots and members (server/covenants/CovenantMembers.cpp). Slot numbers from clients and
    // files are checked: a slot outside the list names nothing.
    int FindFreeRecruitSlot() const; // -1 when every slot is taken
    bool CanRecruitMore() const;
    int FindMemberSlot(const Entity* actor) const; // -1 when it has none
    Recruit* GetMemberSlotRecord(const Entity* actor) const;
    // None for an empty or invalid slot and for a member who is away.
    Actor* GetMemberSlotEntity(int slot) const;
    int GetMemberSlotCount() const;
    int CountSlotMembersAtHome() const;
    Actor* GetNearestSlotMember(const WorldPos2& position) const;
    Actor* GetRandomMemberSlotEntity() const;
    // Hires the actor into the first free slot; nothing when the slots are full.
    void AddRecruit(Actor* actor);
    void ClearRecruitSlot(int slot);  // the record goes, its actor is not told
    void RemoveRecruitSlot(int slot); // the record lets go of its actor first
    void AddMember(Entity* actor);    // into the first free entry
    void RemoveMember(const Entity* actor);
    Actor* GetFirstRecruitMember() const;
    // A random member that carries recruit data (none excluded); none when there is none.
    Actor* GetRandomRecruitMember(const Entity* excluded) const;
    // The nearest member with recruit data on the position's level.
    Actor* GetNearestMember(const WorldPos2& position) const;
    void CollectRecruitMembers(std::vector<Actor*>& out) const;
    int CountRecruitMembers() const;
    int CountActiveMembers() const;
    int CountStarbaseMembers() const;
    int CountMembersOnTasks() const;     // tasks 5 to 9: out travelling
    int CountPresentNonRecruits() const; // neither hired nor travelling
    bool IsMemberBusy(const Actor* actor) const;
    WorldPos2 PickFreeTownPost() const; // level -1 when every post is taken
    int CountTownNpcPositions() const;
    bool IsTownPostFree(const WorldPos2& position) const;
    // A town index outside 0 .. CountTownNpcPositions() - 1 is ignored.
    void MoveMemberToTownPost(int entityId, int townIndex);
    WorldPos2 GetResurrectPosition(const Entity* entity) const;
    // A relation change toward another covenant with no one causing it (reason 9).
    void ChangeRelationWith(int covenantIndex, float amount)
    {
        if (amount != 0.0f)
            ChangeRelation(covenantIndex, amount, amount > 0.0f, nullptr, 9);
    }
    WorldPos2 GetRaidGatePosition(bool insideWalls) const;
    int GetRationLimit() const;
    bool IsRationing() const;
    MonsterType* PickRecruitType() const;
    // Kinds 11 to 15 credit an activity to a qualified member of the clan.
    void AssignRandomMemberTask(int kind, const ItemBase* item, int craftingType);
    void GiveXpToSlotMembers(int amount, float factor);

    // The shared tick (server/covenants/CovenantTick.cpp).
    virtual bool IsRefreshDue() { return true; }
    int GetLifestoneHealth() const { return GetHealth(); }
    int GetLifestoneMaxHealth() const { return GetMaxHealth(); }
    // 0 when the maximum is below 1 (no lifestone too).
    float GetLifestoneRatio() const;
    void SetLifestoneGlow(float ratio);

    // Stats and multipliers (server/covenants/CovenantStats.cpp).
    void RecalculateStats();
    // A member's recalculation asks for one; the covenant's next tick runs it once, however many asked.
    void MarkStatsDirty() { statsDirty = true; }
    bool AreStatsDirty() const { return statsDirty; }
    virtual void Refresh();
    virtual void RecalculatePeople();
    virtual void RecalculateItems();
    // What a sentient is worth to its covenant by level and gear, and what its equipment is worth.
    static int SentientValueOf(const Entity* sentient);
    static int EquipmentValueOf(const InventoryBase* items);
    void RecalculateLifestoneStat();
    virtual void RecalculateLifestoneValue() {}
    void RecalculateHouseStat();
    int SumHouseValue(bool guardItemsOnly) const;
    void RecalculateGuardCosts();
    void RecalculateMemberStats(const Entity* except);
    // The relics' part of a member's stat pass.
    void ApplyRelicStatBonuses(int stat, int& value, int pass, const Sentient* sentient) const;
    // Sets touched for every stat some relic may change (what a member's recalculation must work out).
    void MarkRelicStats(std::span<bool> touched) const;
    float SumRelicValue(int stat, const Sentient* sentient) const;
    void ApplyRelicValues(int kind, int mode, const Sentient* sentient, float* total) const;
    int GetLifestoneStat(int index, const Entity* entity) const;
    float RateActor(const Entity* entity, const Covenant* covenant, bool useRecruitValue, const Entity* reference,
                    bool countRivals) const;

    bool destroyed = false;
    std::vector<SafePointer> members;
    SafePointer leader;
    WorldPos2 homePosition{-1, 0.0f, 0.0f};

    std::array<int, kInfluencePools> influencePools{};
    std::vector<Recruit*> recruitSlots; // owned; a free slot is null
    SafePointer lifestone;
    SafePointer bulletinBoard;
    std::array<SafePointer, kRelicSlots> pedestals{};
    SafePointer covenantGate;
    int adventurePartner = -1;
    int lifestoneRegenPerMinute = 0;
    int bestMemberArmor = 0;
    int bestMemberDefense = 0;
    std::array<int, kResistances> bestMemberResistances{};
    float lastLifestoneRatio = 1.0f;
    bool statsDirty = false;
    std::vector<SafePointer> guards;
    std::vector<SafePointer> relics;
    std::vector<SafePointer> doors;
    std::array<CovenantOffer, kMaxCovenants> offers;
    std::vector<float> multipliers;
    GameTime homeAttackedUntil;
    int factionIndex = -1;
    float corruptionFactor = 1.0f;
    int awayMemberCount = 0;
    WorldPos2 raidRallyPoint{-1, 0.0f, 0.0f};
    int raidTarget = -1;       // the covenant this one raids; -1 none
    int destroyerEntryId = -1; // the definition entry id of the covenant that destroyed it
    int kills = 0;             // what its members killed in this world
};

// The covenant a player leads (server/covenants/PlayerCovenant.h).
#include "server/covenants/PlayerCovenant.h"
