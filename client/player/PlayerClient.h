// The client's mirror of the local player's character: the whole stat array, the play statistics, the
// inventory, the skills, the quest slots and the state only the owning client knows. The server's
// player record fills it; its body in the world is the own-entity mirror in the game client's entity
// list, which it follows every frame. Templates (made only to read or describe a character) never
// save, never record statistics and never set their archetype.
#pragma once

#include "client/EntityClient.h"
#include "client/LocalPlayerAccess.h"
#include "client/QuestClient.h"
#include "client/player/SkillListClient.h"
#include "content/ResourceManager.h"
#include "core/SafeClass.h"
#include "gamedata/RandomTimer.h"
#include "gamedata/StatArray.h"
#include "world/KnownGateList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Hull;
class InventoryBase;
class MessageBuffer;

// One entry of the quick-use bar: an inventory slot or a learned skill.
struct UseSlot
{
    static constexpr int kItem = 0;
    static constexpr int kSkill = 1;
    static constexpr int kEmpty = 2;

    int type = kEmpty;
    int first = -1;  // item: inventory group; skill: tree
    int second = -1; // item: slot of the group; skill: slot of the tree
    int third = -1;
    bool valid = false;

    bool operator==(const UseSlot&) const = default;
};

// A countdown of the player's: the alarms of the shields and the armour plating, the item timers.
struct PlayerTimer : RandomTimer
{
    bool running = false;
    bool registered = false;
    int seconds = 0;
};

class PlayerClient : public EntityClient, public LocalPlayerAccess
{
public:
    static constexpr int kStatCount = 207;      // CharacterStat
    static constexpr int kFunStatCount = 59;    // CharacterFunStat
    static constexpr int kPlayerFlagCount = 108;
    static constexpr int kQuestSlots = 10;
    static constexpr int kItemTimers = 8;
    static constexpr int kExtraTimers = 2; // the shields and armour-plating alarms
    static constexpr int kSoundCount = 26;
    static const char* const kSoundKeys[kSoundCount];
    // Use slots the bar and the key bindings reach; the record of each beyond is refused.
    static constexpr int kUseSlotCount = 22;
    static constexpr int kAutoFillSlots = 10; // slots 0-9 take what the upkeep adds
    // No world has more levels than this; a longer explored-level list in a record is damage.
    static constexpr int kMaxExploredLevels = 4096;
    // Far above any party a covenant can field.
    static constexpr int kMaxPartyMembers = 64;
    static constexpr int kFlagTutorialFinished = 0;
    static constexpr int kFlagCannotSave = 80;
    static constexpr int kFlagHardcore = 65;
    static constexpr int kFlagSemiHardcore = 76;
    static constexpr int kFunStatGamesAbandoned = 31;
    static constexpr int kShieldsAlarmSeconds = 30;
    static constexpr float kPositionEpsilon = 0.01f; // moves within it are not moves
    static constexpr float kTradeWaitSeconds = 2.0f;
    static constexpr uint32_t kStateFlagNoCollision = 0x80;

    // template_: made only to read or describe a character.
    explicit PlayerClient(bool template_ = false);
    ~PlayerClient() override;

    // Back to the state of a player that has just joined (also for a new game).
    void Reset();

    // The server's player record (kind 0), read in delta or plain form and applied.
    void ReadUpdate(MessageBuffer& buffer);
    // The character block of the connect message, in the server reader's layout.
    void WriteConnectData(MessageBuffer& buffer);

    // Own-entity mirror.
    void SetEntityIndex(int index);
    EntityClient* GetOwnEntity() const;
    void SyncFromEntityMirror();
    bool CanPlaceAt(const WorldPos2& p, int collisionMask) const;
    // The 2-D overlay: nothing in the game behind the menus.
    void DrawOverlay();

    // Use slots.
    void SetUseSlot(int index, int type, int first, int second, int third, bool valid);
    UseSlot GetUseSlot(int index);
    void UpdateUseSlots();
    void WriteUseSlots(MessageBuffer& buffer) const;
    bool ReadUseSlots(MessageBuffer& buffer);

    // Small queries and the state the record and the UI share.
    void SetPartyMembers(const std::vector<int>& members);
    void SetTradeRequester(int id) { tradeRequester = id; }
    void SetTradePartner(int id) { tradePartner = id; }
    bool HasAcceptedCurrentOffer() const { return acceptedOfferNumber == tradeOfferNumber; }
    void ShowHelpTopic(const std::string& name);
    int GetInventoryGroupValue(int group) const;
    int GetTotalInventoryValue() const;
    SkillClient* FindSkillAt(int tree, int slot) const;
    bool HasPlayerFlag(int flag) const override;
    bool IsTemplate() const { return isTemplate; }
    bool IsHardcoreOrSemi() const { return HasPlayerFlag(kFlagHardcore) || HasPlayerFlag(kFlagSemiHardcore); }
    // A started game given up: counted (up to the largest count), and with skipXpPenalty or in a
    // hardcore mode the experience still needed becomes debt.
    void RecordAbandonedGame(bool skipXpPenalty);

    // EntityBase.
    void SetPosition(const WorldPos2& p) override;
    int GetHealth() const override;
    int GetMaxHealth() const override;
    StatArray* GetStats() const override { return const_cast<StatArray*>(&stats); }
    int GetStat(int stat) const override { return stats.Get(stat); }

    // What the item mirrors ask of the local player.
    EntityClient* GetPlayerEntity() const override { return GetOwnEntity(); }
    float GetItemTimer(int kind) const override;
    void ShowNotEnoughPower() override;
    EntityClient* GetTarget(bool picked, bool selected) const override;
    void SetSelectedTarget(EntityClient* target) override;
    void SetInstalling(bool value) override { installing = value; }
    // The install loop sound comes with the player's per-frame update.
    void KeepInstallLoop() override {}
    void OnInstallFinished(bool anyLeft) override { installing = anyLeft; }
    // The covenant mirror answers it once there is one.
    bool IsCovenantUnderAttack() const override { return false; }
    InventoryBase* GetInventory() const override { return inventory.get(); }
    ItemBase* GetItem(int group, int slot) const override;
    bool HasFreeSlot(int group) const override;
    bool AllowsItemRequirement(int requirement) const override;
    void CollectNearby(PathObstacleSink& grid, float halfWidth, float halfHeight, int solidTypeMask) override;
    CharacterClass* GetCharacterClass() const override;
    float GetMoveSpeed() const override { return float(stats.Get(kMovementStat)); }

    static constexpr int kMovementStat = 117;

    StatArray stats{kStatCount};
    std::unique_ptr<InventoryBase> inventory;
    StatArray statistics{kFunStatCount};
    WorldPos2 destinationCopy;
    WorldPos2 moveTarget;
    bool moving = false;
    bool pathWanted = false;
    bool started = true;
    WorldPos2 nextPoint;
    float nextPointFacing = 0.0f;
    bool hasNextPoint = false;
    SafePointer approachEntity;
    bool approaching = false;
    float directionToDestination[2] = {0.0f, 0.0f};
    float speed = 0.0f;
    float roll = 0.0f;
    std::vector<WorldPos2> path;
    SafePointer interactionEntity;
    SafePointer hoverEntity;
    int actionMode = 0;
    int serverTargetIndex = -1;
    int tradeRequester = -1;
    int tradePartner = -1;
    int tradeOfferNumber = -1;
    float tradeWaitTimer = 0.0f; // seconds
    int acceptedOfferNumber = -1;
    int partnerAcceptedOfferNumber = -1;
    bool tradeRequestPending = false;
    SafePointer ownEntity;
    int ownEntityId = -1;
    std::vector<int> partyMembers;
    std::vector<int> savedParty;
    bool loaded = false;
    bool mouseButtons[6] = {false, false, false, false, false, false};
    std::vector<UseSlot> useSlots;
    std::unique_ptr<SkillListClient> skills;
    ResourceHandle selectionShader;
    int worldSizeEntryId = 0;
    uint32_t worldSeed1 = 0;
    uint32_t worldSeed2 = 0;
    WorldPos2 playerGatePosition;
    WorldPos2 raidGatePosition;
    std::array<std::unique_ptr<QuestClient>, kQuestSlots> quests;
    std::string lastAreaName;
    std::array<PlayerTimer, kItemTimers + kExtraTimers> itemTimers;
    int timedActionSoundState = 0;
    std::array<ResourceHandle, kSoundCount> sounds;
    int lastQuestTickSecond = -1;
    bool lowHealthSoundPlaying = false;
    std::vector<bool> seenHelpTopics;
    std::unique_ptr<KnownGateList> knownGates;
    std::unique_ptr<KnownGateList> savedKnownGates;
    std::vector<bool> exploredLevels;
    bool relations = false;
    int itemComparison[4] = {-1, 0, 0, 0};
    int pendingSkill[2] = {-1, -1};
    int activeItemSet = 0;
    std::vector<bool> playerFlags = std::vector<bool>(kPlayerFlagCount, false);
    bool keyboardMovement = false;
    bool isTemplate = false;
    bool stayStill = false;
    bool stashLoaded = false;
    std::vector<std::string> pendingLogLines;
    uint32_t characterSeed = 0;
    int petStance = 1; // 0 defensive, 1 aggressive, 2 inactive
    int boundJumpGateLevel = -1;
    bool thrusters = false;
    bool installing = false;
    bool attributePointsUnlooked = false;
    bool skillPointsUnlooked = false;
    uint32_t stateFlags = 0;     // the sentient's second flag word, as the server sends it
    uint32_t tickEventWord = 0;
    const Hull* hull = nullptr;
    int forcedMusicId = -1;
    float forcedMusicValue = 0.0f;
    std::string forcedMusicName;
    // What this player did that the rest of the client follows up (help topics shown, save requests).
    std::vector<std::string> shownHelpTopics;
    int saveRequests = 0;
    int menuRefreshes = 0; // use-slot changes the bar's menus were refreshed for

private:
    void ReleaseMouseButtons();
    void PlayAlarm(PlayerTimer& alarm, const ResourceHandle& sound);
    // The record's steps (PlayerClientRecord.cpp).
    void ReadStats(MessageBuffer& buffer);
    void ReadInventory(MessageBuffer& buffer);
    void ReadStatistics(MessageBuffer& buffer);
    void ReadQuests(MessageBuffer& buffer);
    void RecordGlobalStats();
    bool RecordsStatistics() const;
};
