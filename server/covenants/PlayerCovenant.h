// The player's clan: a covenant led by a Player, whose members are recruited NPCs held as Recruit
// records. It owns the clan's shared inventory, builds its home plot, answers the AI covenants'
// offers through its player, carries the player's raids and shared adventures, and sends members
// out hunting, foraging and adventuring.
#pragma once

#include "server/covenants/Covenant.h"

#include <array>
#include <string>
#include <vector>

class Item;
class Player;

class PlayerCovenant : public Covenant
{
public:
    static constexpr const char* kDefinitionName = "ClanPlayer";
    static constexpr int kSpareCounters = 4;
    static constexpr float kOfferPollMin = 27.0f; // seconds between two knowledge polls
    static constexpr float kOfferPollMax = 33.0f;
    static constexpr int kOutingTask = 12;   // covenant task of a member out on an activity
    static constexpr int kStashSlots = 8;    // the covenant inventory's Stash group
    static constexpr int kLifestoneRings = 5;
    static constexpr float kBoardOffset = 96.0f;     // bulletin board and crafting station beside the start
    static constexpr float kLifestoneOffset = 512.0f;
    static constexpr float kExitSignX = 2033.0f;     // the exit sign's place on a home level of its own
    static constexpr float kExitSignY = 4484.0f;
    static constexpr int kMaxChildren = 3;
    static constexpr int kMaxSpouseDraws = 64; // a covenant without a recruit of the other sex gives up
    static constexpr int kMinExpeditionPoints = -100000;

    PlayerCovenant();
    ~PlayerCovenant() override;
    void Reset();
    void SetPlayer(Player* player);
    Player* GetPlayer() const;

    bool IsPlayerCovenant() const override { return true; }
    bool IsDefeated() const override { return false; }
    int GetLevel() const override;
    Recruit* GetRecruitRecord(int slot) const override;
    ItemBase* GetSlotItem(int group, int slot) const override;
    void DeleteSlotItem(int group, int slot) override;
    Sentient* GetHero() const override;
    int GetRecruitCount() const override { return GetMemberSlotCount() + 1; }
    void Update(float dt) override;
    void DeclareWar(Covenant* on, bool quiet) override;
    // The player counts among the clan's people, its gear and gold among the clan's items.
    void RecalculatePeople() override;
    void RecalculateItems() override;
    // Stores an item in the player's House group (24) or the covenant inventory.
    void SetSlotItem(int group, int slot, ItemBase* item);
    // Gives the item to the player: used at once when it is used on pick-up, else into its bags or
    // onto the ground at its feet.
    void StoreItem(Item* item, Sentient* owner);
    bool IsFeatureEnabled() const;
    bool IsPlayerFree() const override;
    // The values chosen before the covenant existed.
    void TakePendingSettings(const PendingPlayerCovenantSettings& settings);

    Recruit* FindRecruit(const Actor* actor) const;
    Actor* GetMemberActor(int slot, bool allowed) const;
    void RefreshRecruits();
    void Reinitialize();

    // The replicated clan record for the owning client.
    void Save(MessageBuffer& buffer) const;
    // The clan of a connecting player's connect message; false when the record is damaged.
    bool Load(MessageBuffer& buffer);

    // Home plot and members (server/covenants/PlayerCovenantHome.cpp).
    void CreateHomeBase();
    void CreateCraftingStation(const WorldPos2& position);
    void CreateExitSign(const WorldPos2& position);
    void FillMembers(bool startingFamily);
    void CreateStartingFamily();
    void KickOutMember(int slot, Player* player);
    void SendMemberHome(Actor* actor);
    WorldPos2 GetPositionNearLifestone(const Entity* actor) const;
    // A player arriving home stands near the covenant gate; a member goes to its post.
    WorldPos2 GetHomePosition(const Entity* entity) const override;
    WorldPos2 GetArrivalPosition(const Entity* entity) const;

    // Diplomacy, raids and shared adventures (server/covenants/PlayerCovenantDiplomacy.cpp).
    int OnDemand(Covenant* from, CovenantOffer& offer, Entity* speaker) override;
    int OnOfferReply(Covenant* to, const CovenantOffer& offer, bool accepted, int result, Entity* speaker) override;
    void NotifyOfferResult(Covenant* other, int result) override;
    void NotifyOfferExpired(Covenant* other) override;
    void PollOffers(float dt);
    void OnTreatyEnded(Covenant* with, int kind) override;
    void PrintRelationChange(Covenant* other, float amount, const std::string& reason) override;
    static int GetSignificantDecimals(int most, float amount, int fallback);
    void AdvancePlayerCounter(Covenant* raider) override;
    void Destroy(Entity* at, bool killMembers, bool credit) override;
    void UpdatePlayers(Covenant* destroyed) override;
    void OnFirstContact(Covenant* other) override;
    void StartRaid(int target, const std::vector<int>& slots, Player* player);
    void SendRaidParty(const std::vector<int>& slots, Player* player);
    void EndRaid(Player* player);
    bool IsRaidingMember(const Entity* entity) const override;
    void CountRaiders(int& alive, int& dead) const;
    bool GetPlayerFlag() const override { return raidUnderWay; }
    void StartSharedAdventure(Covenant* with) override;
    void EndSharedAdventure(Covenant* caller) override;
    void StopSharedAdventure() override { EndSharedAdventure(this); }

    // Member activities (server/covenants/PlayerCovenantActivities.cpp).
    void StartHunt(int level, const std::vector<int>& slots, Player* player);
    void StartForage(int level, const std::vector<int>& slots, Player* player);
    void StartAdventure(int level, const std::vector<int>& slots, Player* player);
    void EndHunt(bool success, Player* player);
    void EndForage(bool success, Player* player);
    void EndAdventure(bool success, Player* player);
    void ResumeHunt(Player* player);
    void ResumeForage(Player* player);
    void ResumeAdventure(Player* player);
    void SendMembersAway(const std::vector<int>& slots, const WorldPos2& position, Player* player);
    bool HasAwayMember() const;
    bool HasAnyPlayerFlag() const override { return huntingExpedition || foragingExpedition || adventureExpedition; }
    float GetPenaltyMult() const override;
    float GetEntityMult(const Entity* entity) const override;
    int GetFoodEstimate() const;
    void UpdateActivities(float dt);
    bool IsOnAdventureExpedition() const { return adventureExpedition; }
    bool IsOnHuntingExpedition() const { return huntingExpedition; }
    bool IsOnForagingExpedition() const { return foragingExpedition; }

    std::array<int, kSpareCounters> spareCounters{};
    bool raidUnderWay = false;
    Recruit* candidate = nullptr; // owned: the NPC the player is talking to, for the client
    bool offerPollBusy = false;
    bool offerPollRunning = false;
    float offerPollLeft = 0.0f;
    bool huntingExpedition = false;
    bool foragingExpedition = false;
    bool adventureExpedition = false;
    float huntTimer = 0.0f;
    float forageTimer = 0.0f;
    float expeditionTimer = 0.0f;
    float huntCooldown = 0.0f;

    std::vector<int> startValues;
    std::vector<std::string> firstList;
    std::vector<std::string> secondList;
    int lastValue = 0;

private:
    enum class Activity
    {
        Hunt,
        Forage,
        Adventure
    };
    void StartActivity(Activity kind, int level, const std::vector<int>& slots, Player* player);
    // Brings every away member home; the level the last one stood on, -1 when none came back.
    int BringMembersHome(Activity kind, Player* player, float* food);
    void ResumeActivity(Activity kind, Player* player);
    Entity* MakeHomeObject(const char* entryName, const WorldPos2& position, bool stash, bool face);
};
