// A computer-controlled covenant: what a new world sets up (home, starting relations, claimed area),
// its record in the world file, and its AI step. The step runs nothing until the game's diplomacy
// has started; then its diplomacy pass, paced by a timer, weighs its fear of every covenant it has
// met, lets relations drift, breaks treaties it no longer likes and goes to war. Adventures, raids,
// recruiting, trading, spying and building are hooks that their systems fill.
#pragma once

#include "gamedata/RandomTimer.h"
#include "server/covenants/Covenant.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Entity;
class Sentient;
class MessageBuffer;
class DatabaseEntry;
class MonsterType;
class Quest;
class CovenantTrait;
class Item;
class InventoryBase;

class ActorCovenant : public Covenant
{
public:
    // Levels of a claimed home area: the home and its four straight neighbours.
    static constexpr int kMaxClaimedLevels = 5;
    // The population the actor can hold for the covenant (none: on its own).
    static float GetRecruitValue(const Covenant* covenant, const Actor* actor);
    static constexpr int kRelationCauses = 10; // reasons of relation changes

    // The AI's view of one other covenant.
    struct PerCovenant
    {
        float fear = 0.0f;
        float tradeFactor = 0.0f;
        float demandFactor = 0.0f;
        float damageTaken = 0.0f;
        float naturalHate = 0.0f;
        int sharedAdventureXp = 0;
    };

    ActorCovenant();
    ~ActorCovenant() override;
    ActorCovenant(const ActorCovenant&) = delete; // the timer list points into the object
    ActorCovenant& operator=(const ActorCovenant&) = delete;

    // The AI step (see the file comment).
    void Update(float dt) override;
    // The timers' ranges from the definition, and the covenant's faction; after creation and loading.
    void DeriveTimerRanges();
    int GetDifficultyLevel() const override { return difficulty; }
    float GetMultiplier(int kind) const override;
    // The relation toward the other needed to stay at peace, less the fear of it.
    float GetPeaceRelationNeeded(const Covenant* other) const override;
    float GetTreatyBreakPenalty(int kind) const override;
    // Above 0: this covenant wants war with the other.
    float GetWarDesire(const Covenant* other) const;
    // The one way the AI changes a relation: scaled by its difficulty's multipliers, then the trade and
    // demand factors follow.
    using Covenant::ChangeRelation;
    void ChangeRelation(int covenantIndex, float amount, bool positive, Entity* causer, int reason) override;
    // Reactions to the world's relation events (ActorCovenantReactions.cpp).
    void OnTreatyBroken(Covenant* breaker, Covenant* victim, int kind, Entity* speaker) override;
    void OnTradeRouteBroken(Covenant* breaker, Covenant* victim, int kind) override;
    void DeclareWar(Covenant* on, bool quiet) override;
    void OnTreatyEnded(Covenant* with, int kind) override;
    void OnRelationStateChanged(int covenantIndex) override;
    void OnRumour(Covenant* acting, bool positive) override;
    void OnPropaganda(Covenant* acting) override;
    void OnEspionage(Covenant* acting) override;
    void OnSabotage(Covenant* acting) override;
    void OnNpcKilled(Entity* killer, Actor* dead) override;
    // A sentient died somewhere: kills of enemies please it, kills of friends and of its own anger it.
    void ReactToDeath(Entity* victim, Entity* killer);
    void AnnounceMemberDeath(Entity* victim, Entity* killer);
    // Paced by the diplomacy timer: relation drift, then the look at every covenant met.
    void RunDiplomacyPass();
    void RecomputeFear(int i);
    void RecomputeTradeFactors(int i);
    // An active agreement made with the partner about the third covenant, of that kind.
    virtual bool HasThirdPartyTreaty(int kind, int partner, int third) const;
    // The item in that group and slot of the covenant's own inventory.
    ItemBase* GetSlotItem(int group, int slot) const override;
    void DeleteSlotItem(int group, int slot) override;

    // The relation toward another covenant of the game: none in a fake game (war), else a draw around
    // the definition's starting relation.
    void InitRelation(int otherIndex);
    // The home objects at the start position; the covenant lives there from now on.
    // announce: a founding rather than a release (the persistent world counts them apart).
    // restoring: the world is being loaded, its members and items come from the file.
    // A start position on no level destroys the covenant at once.
    void CreateHomeBase(int homeLevel, int difficulty, const WorldPos2& start, int restoring, int announce);
    // The definition's starting money for its level, through the starting-money multiplier and the world.
    void AddStartingMoney();

    // The lifestone off the home's corner, on a free cell near it; none without its entry.
    void CreateLifestone(int health, int maximum);
    // Tear-down: every member dies (doors too), or goes quietly after a fade with the guards.
    void RemoveAllMembers() override;
    void ScheduleMembersDeletion() override;
    // The home level and its neighbours in directions 1, 7, 3 and 5, each then known to it.
    void ClaimHomeArea();
    // How much the covenant wants the actor as a recruit; 0 or less: not at all. The recruit system
    // refines it; until then any free actor with recruit data scores 1.
    float RateActor(const Entity* actor, int flag, const Entity* firstRecruit) const;
    using Covenant::RateActor;
    // A unit of the kind at the entity; none until the covenant's units exist.
    Entity* SpawnGuard(Entity* at, int unitKind, bool payCost);
    using Covenant::SpawnGuard;

    // Diplomacy decisions of the diplomacy step (ActorCovenantDiplomacy.cpp). A roll says whether the
    // spy action is tried; a try plans it and hands it to the game when the covenant can pay for it.
    bool RollInfluenceRumor(const Covenant* other) const;
    bool RollPositiveRumor(const Covenant* other) const;
    bool RollNegativeRumor(const Covenant* other) const;
    bool RollPropaganda(const Covenant* other) const;
    bool RollEspionage(const Covenant* other) const;
    bool RollSabotage(const Covenant* other) const;
    void TryInfluenceRumor(Covenant* other);
    void TryPositiveRumor(Covenant* other);
    void TryNegativeRumor(Covenant* other);
    void TryPropaganda(Covenant* other);
    void TryEspionage(Covenant* other);
    void TrySabotage(Covenant* other);
    // The first spy roll that succeeds is tried; the later kinds wait for the next step.
    void TrySpyActions(Covenant* other);
    void TryCompliment(Covenant* other);
    void TryInsult(Covenant* other);
    // The new member count; 0 when no recruit type was found, -1 when every slot is taken.
    int AddRandomRecruit(bool alwaysHero, int level);
    MonsterType* PickHeroRecruitType() const;
    virtual void ConsiderRecruitingNear(Entity* creature);
    void TryStealFood();
    void UpdateCorruption();
    void UpdateCovenantQuests();
    static bool IsExcludedFromQuest(const DatabaseEntry* quest, const Covenant* covenant);
    virtual Covenant* GetDesiredWarTarget(bool force) const;
    virtual bool SharesDesiredWarWith(const Covenant* other) const;

    // Statements and reactions (ActorCovenantStatements.cpp).
    struct Statement
    {
        std::string key, argument1, argument2;
        float countdown = 0.0f;
    };
    void SendDiplomacyText(Covenant* listener, const std::string& key, const std::string& argument1,
                           const std::string& argument2);
    // True when the statement is new and now remembered; a repeat restarts its silence.
    bool RememberStatement(const std::string& key, const std::string& argument1, const std::string& argument2);
    void TickStatementMemory(float dt);
    void SaveStatementMemory(MessageBuffer& buffer) const;
    // False (with a logged error) when the records do not fit the data left.
    bool LoadStatementMemory(MessageBuffer& buffer);
    void OnFirstContact(Covenant* other) override;
    void OnQuestRewardJealousy(const Entity* solver, Covenant* helped);
    static void AddRelationCause(std::array<float, kRelationCauses>& totals, int reason, float amount);
    // A colonising member took the entity's place: its covenant is resented by what the place is worth.
    virtual void OnPlaceTaken(bool flag, Entity* entity);
    // News of a rare find by the covenant, for every player.
    void AnnounceUniqueItemFind(ItemBase* item);
    void OnDonation(int value, bool isDonation, Entity* giver) override;
    void OnNearbyEnemy(Entity* victim, Entity* killer, Entity* witness) override;
    // Before a member's record is freed: an away member lost to another's hand costs its outing a level.
    void LowerAwayMemberLevel(Entity* victim, Entity* killer);
    // A trade with one of its vendors weighs like goods given or bought back.
    void OnTrade(int amount, int kind, Entity* trader) override;

    // ---- Offers (ActorCovenantOffers.cpp) and trade proposals (ActorCovenantTrade.cpp) ----
    int OnDemand(Covenant* from, CovenantOffer& offer, Entity* speaker) override;
    int OnOfferReply(Covenant* to, const CovenantOffer& offer, bool accepted, int result, Entity* speaker) override;
    float GetItemTradeValue(const ItemBase* item, bool giving) const override;
    using Covenant::OnTrade;
    void OnTrade(const CovenantOffer& offer, int outcome, Covenant* other, Entity* player) override;
    int SendOffer(Covenant* to, Entity* speaker, const CovenantOffer& offer) override;
    void OnTradeWithEnemy(const CovenantOffer& offer, Covenant* first, Covenant* second, Entity* player) override;
    // The pending offer toward the other has the offer's sides and kinds, term by term.
    bool IsSameOffer(const Covenant* other, const CovenantOffer& offer) const;
    void UpdatePendingOffers(float dt);
    void WithdrawPendingOffer(Covenant* other, bool ignored);
    // Adds terms until the offer is fair for this covenant (side 0) with its advantage; a CovenantResponse.
    int BalanceOffer(Covenant* other, Entity* speaker, CovenantOffer& offer, float advantage, bool giveAll);
    int FindStashItemWithin(float value) const; // -1: none
    float GetStashRank(const ItemBase* item) const;
    float GetUpgradeFraction(const ItemBase* item) const;
    bool WantsToTrade(const Covenant* other) const;
    int ChooseOfferKind(const Covenant* other) const; // 0 demand, 1 agreements, 2 gift
    void MakeDemand(Covenant* other, Entity* speaker);
    void ProposeAgreements(Covenant* other, Entity* speaker);
    void MakeGift(Covenant* other, Entity* speaker);
    void ProposeItemTrade(Covenant* to, Entity* speaker) override;
    bool ProposeIntroductionPurchase(Covenant* to, Entity* speaker, CovenantOffer& offer, int& result);
    enum class TermMode
    {
        Demand,
        Gift,
        Trade
    };
    bool PickRandomTerm(const Covenant* other, TermMode mode, AgreementTerm& term) const;
    int PickRandomStashSlot() const;
    // The diplomacy pass's offer toward one covenant it has met.
    void RunTradeStep(Covenant* other);

    // ---- Members, items and traits at home (server/covenants/ActorCovenantHome.cpp) ----
    static constexpr int kStashGroup = 6;
    static constexpr int kStashSlots = 10;
    static constexpr int kHouseSlots = kHouseValueSlots;
    static constexpr int kMaxStartingRelics = 4; // the pedestals
    static constexpr int kFirstLevelWithRandomItems = 6;
    static constexpr float kFounderRange = 50.0f; // the settled place under a new home
    // The definition's starting members around a hero of the start level; the founder's guard units.
    void AddStartingMembers(Actor* founder, int startLevel);
    // Each member's base items, random items from level 6 on and a few relics.
    void AddStartingItems();
    // The definition's traits, then random ones that fit until "NumTraits".
    void ChooseTraits();
    int GetTraitCount() const override { return int(traits.size()); }
    int GetTraitIndex(int i) const override;
    void ApplyTraitEffects(Entity* entity) override;
    ItemBase* GetStashItem(int slot) const;
    // Empties the stash slot (the item stays the caller's); the offers naming it are withdrawn.
    void ClearStashSlot(int slot);
    void WithdrawOffersWithStashSlot(int slot);
    // The money the item brings; paid to the covenant.
    int SellItem(const ItemBase* item);
    struct ItemPlace
    {
        InventoryBase* items = nullptr;
        int group = -1;
        int slot = -1;
    };
    // The relic slot, a member's equipment or (allowStash) the stash slot the item improves most.
    bool FindBestPlace(const ItemBase* item, bool allowStash, ItemPlace& place) const;
    // False: the item is the caller's still (sold when it found no place).
    bool StoreItemIfRoom(Item* item);
    // Stored, or deleted.
    void StoreItem(Item* item);
    // The loot a member brings home: stored (sold while a player deals with the covenant).
    void TakeSharedLoot(Entity* carrier);
    // The house step of the AI: now and then a better guard, door or relic, bought with the covenant's
    // money.
    enum class HomeObjectKind
    {
        HouseItem,
        Door,
        Relic
    };
    bool TryBuyHomeObject(HomeObjectKind kind);
    // The town's guard seller is there and alive.
    bool HasLivingGuardSeller() const;
    void RunHouseStep();
    // The members' part of the world-file record; RestoreMembers binds them once the entities are back.
    static constexpr int kFirstVersionWithMemberIds = 200; // older files name no hired member's id
    void SaveMembers(MessageBuffer& buffer, int version) const;
    bool LoadMembers(MessageBuffer& buffer, int version);
    // The hired members whose id the file kept, made again in their own slots right after the saved
    // entities, before anything new takes a slot and before the file's references to them are bound.
    void PlaceMembersUnderSavedIds();
    void RestoreMembers();
    // A member without a record (a ship, a station, a settled place).
    bool IsRecordlessMember(const Entity* entity) const;
    // An AI covenant's lifestone or the actor of one of its member records: the record brings it back.
    static bool IsRebuiltOnLoad(const Entity* entity);
    std::vector<const CovenantTrait*> traits;
    std::vector<int> loadedMembers; // the slots of the records read
    std::vector<int> loadedMemberIds;
    std::vector<int> loadedMemberActorIds; // by record slot: the id its actor had (-1: none kept)
    std::vector<WorldPos2> loadedMemberPlaces; // by record slot: where its actor stood
    int legacyValue1 = 1; // carried through the world file unread
    int legacyValue2 = 1;
    int itemOfferGroup = -1; // where the last offer for a player's items stopped; -1: from the start
    int itemOfferSlot = -1;
    bool membersPending = false; // read from the file, not yet bound to the entities
    int loadedLifestoneHealth = 0;
    int loadedLifestoneMax = 0;
    // The place the player's clan takes again when a saved world is loaded: the relation toward it came
    // with the file and is kept when that clan is set up (-1: none).
    int keptRelationIndex = -1;

    // The world-file record, in the layout of the version given.
    static constexpr int kFirstVersionWithKills = 201;
    static constexpr int kFirstVersionWithLastRaidTarget = 204;
    void Save(MessageBuffer& buffer, int version) const;
    void Save(MessageBuffer& buffer) const; // the current layout
    // False (with a logged error) when the record does not fit the data left.
    bool Load(MessageBuffer& buffer, int version);

    // Planets and ship errands (server/covenants/ActorCovenantPlanets.cpp).
    static constexpr float kColonizeRefusedRelation = 5.0f;
    void OnColonizeRefused(Actor* actor, Actor* planet) override;
    void OnMemberPlanetLost(Actor* member, Entity* killer) override;
    // A diplomacy statement of this covenant to the leader of the other (a player covenant's player).
    void SendDiplomacyText(Covenant* to, const std::string& key, const std::string& parameters);
    // The items of the victim's loot groups move into the covenant's own inventory.
    void CollectLoot(Sentient* victim);
    std::array<int, 3> deliveryCounts{}; // freighters, cruise liners, diplomats

    // ---- World knowledge and task targets (server/covenants/ActorCovenantKnowledge.cpp) ----
    static constexpr float kSightingMatchRange = 0.5f; // two records this near are one place
    struct Sighting
    {
        WorldPos2 position{-1, 0.0f, 0.0f};
        int covenantIndex = -1; // -1: unowned when seen
        float value = 0.0f;
        GameTime seenAt;
    };
    void RecordSighting(Entity* sentient, Entity* observer, bool unowned) override;
    // The sighting alone, without the look over the level; true when a settled place was recorded.
    bool NoteSighting(Entity* sentient, Entity* observer, bool unowned);
    void CheckLevelFullyExplored(int level);
    void RecordVisit(const WorldPos2& position, Entity* visitor) override;
    void RemoveSighting(const WorldPos2& position) override;
    bool HasSighting(const Entity* entity) const override;
    const Sighting* FindSighting(const Entity* entity) const;
    const Sighting* FindSightingAt(const WorldPos2& position) const;
    WorldPos2 GetScoutTarget(Actor* visitor, const WorldPos2& position) override;
    WorldPos2 GetColonizeTarget(Actor* visitor, const WorldPos2& position) override;
    WorldPos2 GetGuardTransferTarget(Actor* visitor, const WorldPos2& position) override;
    WorldPos2 GetAttackTarget(Actor* visitor, const WorldPos2& position) override;
    WorldPos2 GetFoodDeliveryTarget(Actor* asker, Actor* source) override;
    WorldPos2 GetMineralsDeliveryTarget(Actor* asker, Actor* source) override;
    WorldPos2 GetQuestGoodsDestination(Actor* ship) override;
    WorldPos2 GetCruiseDestination(Actor* ship) override;
    WorldPos2 GetDiplomatDestination() override;
    // The task targets the other members hold, gathered once for a search that asks of many places (a
    // look over every member for each place grew with the sightings and the world's blocks).
    struct TakenTargets
    {
        std::vector<WorldPos2> targets;
        float range = 0.0f;
        // As IsTargetTaken: a target of the same level within range.
        bool Has(const WorldPos2& position) const;
    };
    TakenTargets CollectTakenTargets(int task, const Entity* asker) const;
    // The nearest unexplored block from the position, through gates to levels not yet visited;
    // level -1 when there is none. accumulator grows by the way travelled through gates.
    WorldPos2 FindUnexplored(const WorldPos2& position, std::vector<bool>& visited, float& accumulator,
                             const TakenTargets& taken);
    void MarkLevelKnown(int level);
    void ScanLevelConnections(const WorldPos2& position);
    void MarkLevelFullyExplored(int level);
    bool IsLevelFullyKnown(int level) const;
    mutable int unknownPlaceHint = -1; // an entity id, not saved: only where the look starts
    // Sightings by unit square of their place: a covenant notes thousands of places, and every sighting
    // and rating looked through all of them. Not saved; remade from the list.
    static std::uint64_t SightingKey(const WorldPos2& position);
    void IndexSighting(int index) const;
    void MoveSightingInIndex(int index, std::uint64_t oldKey) const;
    static constexpr std::size_t kSightingIndexStale = ~std::size_t(0);
    mutable std::unordered_map<std::uint64_t, std::vector<int>> sightingIndex;
    mutable std::size_t sightingIndexCount = kSightingIndexStale; // records the index holds
    mutable const Sighting* sightingIndexData = nullptr;          // the list it was made over
    bool IsLevelKnown(int level) const;
    bool IsLevelFullyExplored(int level) const;
    bool IsBlockExplored(int level, int block) const;
    bool IsAdventureLevel(int level) const;
    int PickAdventureLevel() const;
    bool IsTargetTaken(int task, const WorldPos2& position, const Entity* asker) const;
    int CountMembersWithTask(int task) const;
    void CopyTerritoryFrom(const ActorCovenant& other);
    // Knowledge, research and fleet counters in the world file; false (logged) when they do not fit.
    void SaveKnowledge(MessageBuffer& buffer) const;
    bool LoadKnowledge(MessageBuffer& buffer);
    void SaveOffers(MessageBuffer& buffer) const;
    bool LoadOffers(MessageBuffer& buffer);
    std::vector<std::vector<bool>> exploredBlocks; // per level; sized on first use, freed when fully explored
    std::vector<bool> fullyExploredLevels;
    std::vector<bool> knownLevels;
    std::vector<Sighting> sightings;
    // The record of a place (the first in the list that matches it), found through the index by place;
    // -1 when none.
    int FindSightingIndexAt(const WorldPos2& position) const;
    // The index is remade when the list changed behind it (records erased, read or copied in).
    void InvalidateSightingIndex() const { sightingIndexCount = kSightingIndexStale; }
    std::array<float, 3> desiredGuardPowers{}; // scouts, colonists, attackers

    // ---- Recruit attempts (server/covenants/ActorCovenantKnowledge.cpp) ----
    bool TryRecruit(Sentient* sentient, bool noAdd, Quest* quest);
    Entity* GetRecruitQuestTarget() const override;
    Sentient* GetRecruitQuestGiver() const;
    bool IsOutsideRecruitQuestLevel(int level) const override;
    // The covenant's own copy of the recruit quest it pursues; empty (no level) when it pursues none.
    std::unique_ptr<Quest> recruitQuest;
    void ResetRecruitQuest();
    SafePointer recruitQuestTarget;
    bool recruitQuestPending = false;

    // ---- Technology research and covenant level (server/covenants/ActorCovenantResearch.cpp) ----
    void RecalculateLifestoneValue() override;
    // The recruit quest's attempt, the house step and the research step of the AI step, in that order.
    void UpdateKnowledgeAndResearch();
    bool CanUseForTechnology(const DatabaseEntry* entry) const override;
    bool ConsumeTechnologyItem(DatabaseEntry* entry) override;
    DatabaseEntry* PickTechnologyEntry() override;
    int ForgetAllTechnology() override;
    DatabaseEntry* PickFavouriteTech() const override;
    DatabaseEntry* GetTechVersion(int index) override;
    void OnHigherLevelSeen(const Entity* entity) override;
    DatabaseEntry* GetCurrentResearch();
    void ChooseResearch();
    void ConsiderResearchLine(const std::string& lineName, float priority);
    void UpdateResearch();
    bool CanLevelUp() const;
    void LevelUp(bool quiet);
    int GetTechLevelExcess() const;
    DatabaseEntry* PickVendorTech() const;
    DatabaseEntry* FindResearchLine(const DatabaseEntry* technology) const;
    void UpdateTechVersion(DatabaseEntry* technology);
    void BuildTechVersions();
    DatabaseEntry* GetBestVersion(DatabaseEntry* line) const;
    DatabaseEntry* FindTechVersion(const DatabaseEntry* base);
    // The lowest unresearched technology of the line at or above the level; none when there is none.
    DatabaseEntry* FindLowestTechnology(const DatabaseEntry* line, int minimumLevel) const;
    DatabaseEntry* currentResearch = nullptr;
    int researchCost = 0;
    float researchRatio = 0.0f;
    std::vector<DatabaseEntry*> researchedTechs;
    std::vector<DatabaseEntry*> techVersions;
    int researchCheckedLevel = -1; // the level at which a choice last found nothing; -1 to look again

    // ---- News from quests (server/covenants/ActorCovenantReinforcements.cpp) ----
    // A technology of the covenant's, as its spies would draw one; none without research.
    DatabaseEntry* PickTechnology();
    // False when there is none, or it is known or of no use to the covenant.
    bool LearnTechnology(DatabaseEntry* technology) override;
    // A free ship at the member by the covenant's building rules; false when no way works.
    bool AddReinforcement(Entity* member);
    // One ship following the member leaves it and the covenant; false when none can.
    bool DefectFollower(Entity* member);

    // ---- Fleets and stations (server/covenants/ActorCovenantFleets.cpp) ----
    static constexpr float kSpawnAwayDistance = 125.0f; // a ship not built at its base appears this far out
    static constexpr float kLostShipEnemyRange = 300.0f;
    static constexpr int kStationPlacementTries = 10;
    void ConsiderBuilding(Actor* base) override;
    // After a base's economy step: its building decision.
    void ManageMember(Actor* member) override { ConsiderBuilding(member); }
    // A lost ship makes the next of its kind go better guarded.
    void OnMemberDied(Entity* victim, Entity* killer) override;
    float GetGuardPower(const Actor* base) const override;
    float GetDesiredGuardPower(const Entity* entity) const override;
    MonsterType* GetFreighterEntry() const;
    MonsterType* GetCruiseLinerEntry() const;
    MonsterType* GetColonyShipEntry() const;
    MonsterType* GetDiplomatEntry() const;
    bool ShouldScrapShip(const Actor* member) const override;
    void ScrapShip(Actor* member) override;
    bool ShouldDestroyMember(const Actor* member) const override;
    void DestroyMember(Actor* member) override;
    bool IsOrphanStation(const Actor* member) const override;
    void RemoveOrphanStation(Actor* member) override;
    void GrantFreeFreighter() override { ++freeFreighters; }
    float GetGuardWaitTime(Actor* base);
    Actor* BuildShip(Actor* builder, Actor* base, int task, bool pay, bool atBase, bool skipMoney, bool elite);
    bool TryBuildGuard(Actor* base, int multiplier, bool pay);
    bool EscortShips(Actor* base, int task, bool pay);
    bool BuildAttackShip(Actor* base, bool pay);
    bool BuildScout(Actor* base, bool pay);
    bool BuildColonyShip(Actor* base, bool pay);
    bool BuildTransferShip(Actor* base);
    bool TryBuildFoodFreighter(Actor* base);
    bool TryBuildMineralsFreighter(Actor* base);
    bool TryBuildQuestGoodsFreighter(Actor* base);
    bool TryBuildCruiseLiner(Actor* base);
    bool TryBuildDiplomat(Actor* base);
    bool TryBuildStation(Actor* base);
    bool IsBestProducer(const Actor* base, int measure, const DatabaseEntry* stationKind) const;
    bool MayBuildMilitaryStation(const Actor* base);
    void OutfitShip(Actor* ship);
    std::string ChooseWeaponKind();
    void RefitFleet(Actor* base);
    void RepairFleet(Actor* base);
    // The first item of a vendor base's stock that mends health or plating; none for other bases.
    static const Item* FindRepairItem(const Actor* base);
    void RaiseDesiredGuardPower(Actor* deadShip);
    bool BuildFreeShip(Actor* base) override;
    bool RemoveOneShip(Actor* base) override;
    int GetShipValue(int task) const;
    int GetGuardLimitFor(const Actor* entity) const;
    int lastShipValue = 0;
    int lastEliteShipValue = 0;
    int lastColonyShipValue = 0;
    int lastCivilianShipValue = 0;
    int freeFreighters = 0;
    int freeCruiseLiners = 0;
    int freeDiplomats = 0;
    SafePointer flagship;
    bool flagshipChosen = false;
    // ---- end of knowledge, research and fleets ----

    // ---- Raids, adventures, beacon fleet and agreements about third covenants
    // (ActorCovenantRaids.cpp, ActorCovenantAdventure.cpp, ActorCovenantRaidsAllies.cpp).
    static constexpr int kRaidGateRings = 5;       // free-spot search around the raid gate
    static constexpr float kPartyHealthRatio = 0.5f; // below it a member stays home
    static constexpr float kDangerHealthRatio = 0.33f; // a member this hurt out of sight calls the outing off
    static constexpr float kTeleportEffectSize = 5.0f;
    static constexpr int kOutingTask = 12;  // covenant task of a member away on an outing
    static constexpr int kBeaconTask = 10;  // covenant task of a beacon-fleet ship
    static constexpr float kBeaconScoutPlayerRange = 500.0f;
    // Raids. The start test draws no random number; forced skips the slow start.
    bool ShouldStartRaid(int target, bool forced, float factor) const;
    void StartRaid(int target, bool keepGatePosition);
    void EndRaid();
    // True: end the raid now. The first call only arms the stop timer.
    bool ShouldStopRaid();
    void RequestRaid(Covenant* ally, Covenant* target);
    void OnRaidStarted(int raider) override;
    bool IsRaidingMember(const Entity* entity) const override;
    bool IsDefendingMember(const Entity* entity) const;
    void CountRaiders(int& alive, int& dead) const;
    void OnMemberDamaged(Entity* victim, Entity* attacker, float amount, bool flag) override;
    float GetDamageTaken(const Covenant* covenant) const;
    void MarkMostHated(Covenant* covenant);
    Covenant* GetMostHated() const override;
    void ResolveSharedRaid(int partner);
    bool IsRaidTreatyPartner(int covenantIndex) const { return covenantIndex == raidTreatyPartner; }
    // Adventures.
    Recruit* GetHeroRecord();
    // The hero's entity: an AI covenant has no player leader, its hero leads. Not the Covenant's
    // GetHero, which names a hero outside the member slots.
    Sentient* GetLeader() const;
    void SendAllMembersToLevel(Entity* entity) override;
    void StartSharedAdventure(Covenant* with) override;
    void EndSharedAdventure(Covenant* caller) override;
    void OnSharedAdventureXp(Entity* member, int xp) override;
    void OnSharedAdventureSuccess(Covenant* a, Covenant* b);
    void OnLevelDiscovered(int level, Entity* entity) override;
    int ChooseAdventureType();
    void RunAdventureStep();
    void StartAdventure();
    void StartQuestOuting();
    void StartTownVisit();
    void SendPartyOut();
    void EndOuting();
    void SimulateBattles();
    bool FightSimulatedBattle(Recruit* record);
    void WinSimulatedBattle(Actor* member, Actor* monster);
    void SetAllActivityLevels(int level);
    // Beacon fleet.
    void SetBeacon(Entity* entity);
    void UpdateBeacon(float dt);
    void SendBeaconFleet();
    void DismissBeaconFleet();
    bool IsGatheringBeaconFleet() const { return beacon.Get() && !beaconFleetFull; }
    // Agreements about third covenants; not saved.
    struct ThirdPartyTreaty
    {
        int partner = -1;
        int third = -1;
        int kind = 0;
        GameTime expiry;
        bool active = false;
        bool secondFlag = false;
    };
    void AddThirdPartyTreaty(int partner, int third, int kind, bool active, bool secondFlag);
    void ExpireThirdPartyTreaties();
    // Its agreements about third covenants, as the covenant's replicated record carries them.
    void WriteUpdateExtra(CovenantRecord& record) const override;
    void IntroduceAllies();
    // Small hooks.
    bool IsRefreshDue() override;
    void Refresh() override;
    void MarkHomeAttacked() override;
    void Destroy(Entity* at, bool killMembers, bool credit) override;
    Entity* GetRandomEnemyMember() const;
    float GetSharedWarWeight() const;
    DatabaseEntry* PickVendorItemSkew() const;
    void InitRelationWith(Covenant* covenant);
    float GetFoodMult() const;
    float GetCombatExperienceMult() const override;
    // Territory of a covenant split off from the other: its claimed levels and what it knew.

    SafePointer raidGate;
    GameTime lastRaidEnd;
    // A free spot of the raider's own by the raid gate, away from the spots already taken.
    bool FindRaidSpot(const Actor* member, const std::vector<WorldPos2>& taken, WorldPos2& spot) const;
    // Raiders with nothing to fight close on the target's lifestone.
    void UpdateRaiders();
    static constexpr float kRaidLegLength = 200.0f; // inside the path finder's window of 25 cells each way
    // The last raid ended less than "MinimumTimeBetweenRaids" ago.
    bool RaidedLately() const;
    int lastRaidTargetIndex = -1;  // whom the last raid hit (-1: none)
    int technologiesObtained = 0; // since the world was started or loaded: research, trade and rewards
    // Seconds of game time each AI covenant at war has stood above the peace need toward this one in a
    // row; at kPeaceProposalSeconds a proposal goes out, and a refusal starts the count again.
    std::array<float, kMaxCovenants> peaceSeconds{};
    static constexpr float kPeaceProposalSeconds = 3600.0f; // an hour of game time above the need
    // Told of every peace proposal between AI covenants (the world runner prints them).
    static void (*peaceProposalObserver)(int from, int to, bool accepted);
    // The peace rule's count toward every covenant, then the proposal where it is due.
    void UpdatePeaceCounts(float dt);
    bool ProposePeace(ActorCovenant* other);
    GameTime raidStart;
    int raidTreatyPartner = -1;
    float raidTreatyDamageSelf = 0.0f;
    float raidTreatyDamagePartner = 0.0f;
    int activity = 0;      // 0 home, 1 quest outing, 3 adventure, 4 back, 5 town visit, 6 shared
    int adventureType = 0; // 0 none, 1 adventure, 2 quest outing
    GameTime alertUntil;
    bool hasTownVisitTarget = false;
    bool HasTownVisitTarget() const { return hasTownVisitTarget; }
    WorldPos2 GetTownVisitTarget() const
    {
        WorldPos2 target = townVisitTarget;
        target.valid = true;
        return target;
    }
    WorldPos2 townVisitTarget{-1, 0.0f, 0.0f};
    std::vector<bool> discoveredLevels;
    SafePointer beacon;
    float beaconWait = 0.0f;
    bool beaconFleetFull = false;
    std::vector<ThirdPartyTreaty> thirdPartyTreaties;
    // ---- end of raids, adventures and beacons

    int homeLevel = -1;
    int difficulty = 0; // CovenantDifficultyLevel
    float difficultyModifier = 1.0f;
    RandomTimer battleTimer, adventureDurationTimer, adventureIntervalTimer, diplomacyTimer,
        adventureTypeTimer, stopRaidTimer, houseTimer, refreshTimer;
    std::vector<RandomTimer*> timers; // the eight above, ticked together
    std::array<PerCovenant, kMaxCovenants> perCovenant{};
    float monsterDamage = 0.0f;
    std::array<float, kRelationCauses> relationCauses{};
    std::vector<int> claimedLevels;
    std::vector<SafePointer> colonies; // the actors it settled when the world began
    std::vector<Statement> statementMemory; // said lately, oldest first
};
