// The state every covenant shares between the game server and the game client: stats, home, its
// definition, and a relation record toward each other covenant of the world (relation 0 to 100,
// state, when the state began, trade route and its start). The server's covenants and the client's
// mirrors derive from it. Covenants are referred to by their index (0 to 31) in the game's list.
//
// Asking about a covenant creates its relation record (so the record list grows on demand); an index
// of -1 ("no covenant") or of 32 and more has no record and every query gives its default.
#pragma once

#include "core/GameTime.h"
#include "core/WorldPos.h"
#include "gamedata/StatArray.h"

#include <string>
#include <vector>

class CovenantDefinition;
class DatabaseEntry;
class InventoryBase;
class ItemBase;
class RecruitBase;

class CovenantBase
{
public:
    static constexpr int kMaxCovenants = 32; // relation records per covenant; indices 0 to 31
    static constexpr float kNewRelation = 50.0f;
    static constexpr float kMaxRelationValue = 100.0f;
    static constexpr int kStatCount = 17; // CovenantStat
    static constexpr int kDefaultMaxNpcs = 4;
    static constexpr int kDefaultMaxLifeStone = 100;

    struct RelationRecord
    {
        float relation = kNewRelation; // 0 hate to 100 love
        int state = 0;                 // CovenantTreaty, Unknown until met
        GameTime stateSince;
        int tradeRoute = 0; // TradeRoute size, 0 for none
        GameTime tradeRouteSince;
    };

    CovenantBase();
    virtual ~CovenantBase();
    CovenantBase(const CovenantBase&) = delete;
    CovenantBase& operator=(const CovenantBase&) = delete;

    virtual void SetDefinitionIndex(int definition);
    // The definition whose entry has that name; -1 when none has.
    virtual void SetDefinitionByName(const std::string& definitionName);
    // Moves the relation toward other by delta; a gain stops at GetMaxRelation (and never lowers a
    // relation that already stands above it), a loss at 0.
    virtual void ChangeRelation(CovenantBase* other, float delta);
    virtual RecruitBase* GetRecruit(int recruitIndex) const;
    virtual void OnRelationStateChanged(int covenantIndex);
    virtual void OnTradeRouteChanged(int covenantIndex);
    virtual void SetHealth(int value);
    virtual int GetHealth() const;
    virtual void SetMaxHealth(int value);
    virtual int GetMaxHealth() const;
    virtual int GetInfluence() const;
    // "UseTaxes" on: the trade-route incomes plus the influence level less the guard costs.
    virtual int GetTaxIncome() const;
    // The income of one route; 0 here, the server and the client work it out.
    virtual int GetTradeRouteIncome(int influenceLevel, int covenantIndex, int routeKind,
                                    const GameTime& routeSince) const;
    virtual bool IsPlayerCovenant() const;
    virtual int GetLevel() const;

    // Relations. Each creates the record toward a valid index first.
    bool EnsureRelation(int covenantIndex) const; // false below 0 and from 32 on
    float GetRelation(int covenantIndex) const;    // 0 without a record; 100 toward itself
    void SetRelation(int covenantIndex, float value); // clamped to 0..100
    float GetMaxRelation(const CovenantBase* other) const;
    int GetRelationState(int covenantIndex) const; // Peace without a record
    // A different state is stored, its time zeroed (or set) and the derived class told (unless silent).
    void SetRelationState(int covenantIndex, int state);
    void SetRelationStateAt(int covenantIndex, int state, const GameTime& since, bool silent);
    GameTime GetRelationStateTime(int covenantIndex) const;
    // A kind outside the TradeRoute sizes (from a damaged file or a peer) is taken as none.
    void SetTradeRoute(int covenantIndex, int kind);
    void SetTradeRouteAt(int covenantIndex, int kind, const GameTime& since);
    int GetTradeRoute(int covenantIndex) const;
    int GetTradeRouteValue(int covenantIndex) const { return GetTradeRoute(covenantIndex); }
    GameTime GetTradeRouteTime(int covenantIndex) const;
    // Met: not Unknown. Creates no record: false beyond the records there are, true toward itself.
    bool IsKnownCovenant(int covenantIndex) const;
    // Either of the two has met the other; a covenant knows itself. False when either is missing.
    static bool EitherKnows(const CovenantBase* a, const CovenantBase* b);

    // Hostility and friendship; false without a record and for an eliminated covenant.
    bool IsAtWar() const;
    bool IsHostileTo(int covenantIndex, bool includeCeasefire) const;
    bool HasTreatyWith(int covenantIndex) const;    // a pact or an alliance
    bool HasAgreementWith(int covenantIndex) const; // a treaty or a trade route
    bool IsGoodFriendOf(int covenantIndex) const;   // mutual protection or alliance
    bool IsAlliedWith(int covenantIndex) const;

    // Scores and money.
    int GetInfluenceLevel() const;
    int GetTradeRouteIncomeFor(int covenantIndex) const; // 0 without a record or route
    int ComputePowerScore() const;
    void AddMoney(int amount);
    int GetGuardCosts() const;
    // The covenant's income per tax period: its base taxes and trade routes less its guard costs.
    int GetTaxes() const { return GetTaxIncome(); }
    // The taxes of its influence level alone, never below 0.
    int GetBaseTaxes() const;
    int GetTradeIncome(int covenantIndex) const { return GetTradeRouteIncomeFor(covenantIndex); }

    // Names and the definition's settings (the stated value without a definition).
    const CovenantDefinition* GetDefinition() const;
    std::string GetName() const;      // own name, else the definition's "Name"
    std::string GetShortName() const; // own name, else "ShortName", else GetName
    std::string GetDefinitionName() const;
    std::string GetDefinitionShortName() const;
    std::string GetDefinitionDesc() const;
    std::string GetMusic() const;
    std::string GetSpecialCovenantItem() const;
    int GetColorIndex() const; // 0 without a definition
    std::string GetRelationMoodText(int covenantIndex) const;
    DatabaseEntry* GetDefinitionEntry() const;
    int GetSpecialCovenantItemPrice(int itemLevel) const;
    std::string GetSpecialItemName() const { return GetSpecialCovenantItem(); }
    int GetSpecialItemPrice(int itemLevel) const { return GetSpecialCovenantItemPrice(itemLevel); }
    // Kinds 6 to 8 need their relation threshold to be 100 or less.
    bool CanEverMakeTreaty(int kind) const;
    // "^c" + the colour index + the name + "^c145"; "" for no covenant.
    static std::string GetColoredName(const CovenantBase* covenant);
    static std::string GetColoredShortName(const CovenantBase* covenant);

    bool CanGamble() const;
    bool CanReducePowerLoad() const;
    bool CanEnhanceItem() const;
    bool CanIncreaseDurability() const;
    bool CanCustomOrder() const;
    bool CanOrderNewItem() const;
    bool CanOrderNewGoodsItem() const;
    bool CanOrderNewCrew() const;
    bool CanOrderBomb() const;
    bool CanHireSpy() const;
    bool CanRetrain() const;
    bool HasUndeadInfection() const;
    bool IsAncient() const;
    bool HasBehindBonuses() const; // "CovenantBehindBonuses"
    float GetRepairCostMult() const;
    float GetQuestRewardMult() const;
    float GetSabotageMultForGoodFriends() const;
    float GetGoodRumorMultForGoodFriends() const;
    float GetBadRumorMultForGoodFriends() const;
    float GetPurificationMultForGoodFriends() const;
    float GetRepairWeaponMultForGoodFriends() const;
    float GetRepairArmorMultForGoodFriends() const;
    int GetMagicChanceForAllies() const;

    // The members who practise a profession: each recruit index once per matching skill, twice when
    // the recruit's activity is 1; recruits busy with activities 2 to 4 are left out.
    void CollectCraftSkills(std::vector<int>& out, const ItemBase* item, int craftingType) const;
    int CountCraftSkills(const ItemBase* item, int craftingType) const;
    void CollectFoodSkills(std::vector<int>& out) const;
    int CountFoodSkills() const;
    void CollectEntertainerSkills(std::vector<int>& out) const;
    int CountEntertainerSkills() const;
    // The members that entertain, each once however many such skills it has.
    int CountEntertainers() const;
    void CollectDiplomatSkills(std::vector<int>& out) const;
    int CountDiplomatSkills() const;
    void CollectTransmuterSkills(std::vector<int>& out) const;
    int CountTransmuterSkills() const;
    // The members a salvage's and an identification's prices count.
    int CountTransmuters() const { return CountTransmuterSkills(); }
    int CountQuartermasters() const;
    void CollectBeastmasterSkills(std::vector<int>& out) const;
    int CountBeastmasterSkills() const;
    void CollectSpySkills(std::vector<int>& out) const;
    int CountSpySkills() const;
    void CollectStewardSkills(std::vector<int>& out) const;
    int CountStewardSkills() const;
    int CountIdentifySkills() const { return CountStewardSkills(); } // the stewards identify
    void CollectTrackingSkills(std::vector<int>& out) const;
    int CountTrackingSkills() const;
    // Appends the members with the named skill (nothing when no entry has the name).
    void AddRecruitsWithSkill(const std::string& skillName, std::vector<int>& out) const;
    std::vector<int> FindSkillHolders(const std::string& skillName) const
    {
        std::vector<int> out;
        AddRecruitsWithSkill(skillName, out);
        return out;
    }

    StatArray stats;
    InventoryBase* inventory = nullptr; // owned
    std::string name;
    WorldPos2 home;
    int index = -1;
    int definitionIndex = -1;
    bool eliminated = false; // out of the game: in no relation
    int reserved = 0;
    mutable std::vector<RelationRecord> relations; // by covenant index, grown on demand
    int health = 0;
    int maxHealth = 0;
    int auxIndex = -1;
    int level = 1;
    DatabaseEntry* entry = nullptr;

private:
    // The record toward a valid index, made when missing; none otherwise.
    RelationRecord* Record(int covenantIndex) const;
    // The record only when it exists already.
    const RelationRecord* ExistingRecord(int covenantIndex) const;
    bool StateIs(int covenantIndex, bool (*test)(const RelationRecord&)) const;
    void CollectSkills(std::vector<int>& out, const char* const* skills, int count) const;
};
