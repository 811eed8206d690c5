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
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Hull;
class InventoryBase;
class ItemClient;
class MessageBuffer;
class PlayerCovenantClient;
class SkillBase;
class UIWidget;
struct ListProviderEntry;
struct ClientInputRecord;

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

// The rank text key of the character's level: "$$Apprentice$$" up to "$$Grandmaster$$".
std::string GetSkillRankText(const EntityBase* player);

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
    void DrawOverlay() override;

    // Use slots.
    void SetUseSlot(int index, int type, int first, int second, int third, bool valid);
    UseSlot GetUseSlot(int index);
    void UpdateUseSlots();
    void WriteUseSlots(MessageBuffer& buffer) const;
    bool ReadUseSlots(MessageBuffer& buffer);

    // Small queries and the state the record and the UI share.
    void SetPartyMembers(const std::vector<int>& members);
    // --- trades between players (PlayerClientTrade.cpp) ---
    // A new requester plays the request sound; a new partner opens "TradeItems" on an emptied offer,
    // none (-1) closes it.
    void SetTradeRequester(int id);
    void SetTradePartner(int id);
    // Asks only while no trade is open; the cancel only while a request is out.
    void RequestTrade();
    void CancelTradeRequest();
    // Accepts the offer as it stands; the change of mind only while that acceptance is current.
    void FinalizeTrade();
    void ChangeMindAboutTrade();
    // What the player carries (the main pack and the bags), for the developer's trade lines; the first
    // item as a trade term names it, -1 when none; the pieces, every item of a stack counted.
    int CountCarriedItems(int* first = nullptr, int* pieces = nullptr) const;
    // Party members whose entities are pets.
    int CountPets() const;
    bool HasPets() const;
    bool HasAcceptedCurrentOffer() const { return acceptedOfferNumber == tradeOfferNumber; }
    // Each side of a running trade has accepted the offer as it stands.
    bool IsTradeFinalized() const { return tradePartner >= 0 && tradeOfferNumber >= 0 && HasAcceptedCurrentOffer(); }
    // The server's word that the other side finalized the offer as it stands now.
    bool IsTradeFinalizedByOtherSide() const
    {
        return tradeOfferNumber >= 0 && partnerAcceptedOfferNumber == tradeOfferNumber;
    }
    bool IsTradePartnerFinalized() const
    {
        return tradePartner >= 0 && tradeOfferNumber >= 0 && partnerAcceptedOfferNumber == tradeOfferNumber;
    }
    // Offers a help topic: the first unread one down its chain gets its button; open now shows the
    // topic's window too, when the asked topic itself is unread.
    void ShowHelpTopic(const std::string& name, bool openNow);
    void ShowHelpTopic(const std::string& name) override { ShowHelpTopic(name, false); }
    int GetOwnCovenantIndex() const override { return GetCovenantIndex(); }
    bool IsHelpTopicRead(int index) const;
    // Marks the topic read and offers the one that follows it.
    void ReadHelpTopic(int index);
    // Every topic read (the UI hides the buttons); every topic unread, and the start topic opened.
    void ReadAllHelpTopics();
    void ResetHelpTopics();
    // The topics a newly known entity raises: another covenant, items and money, hazards, gates.
    void ShowEntityHelpTopics(const EntityClient* entity);
    void OnEntityKnown(const EntityClient* entity) override { ShowEntityHelpTopics(entity); }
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
    int GetOwnLevel() const override { return position.cell; }
    InventoryBase* GetOwnInventory() const override { return inventory.get(); }
    float GetItemTimer(int kind) const override;
    void ShowNotEnoughPower() override;
    // The live interaction entity, else (allowHover) the hover entity, else (allowServerTarget) the
    // entity the server names.
    EntityClient* GetTarget(bool allowServerTarget, bool allowHover) const override;
    // Selecting from outside the player closes the previous target's menus.
    void SetSelectedTarget(EntityClient* target) override { SetSelectedTarget(target, true); }
    void SetInstalling(bool value) override { installing = value; }
    bool IsInstalling() const override { return installing; }
    void StartInstallingSound() override;
    void OnInstallFinished(bool anyLeft) override;
    void OnInstallingItemRemoved() override;
    // Every kind of attack counts, a raid included.
    bool IsCovenantUnderAttack() const override;
    InventoryBase* GetInventory() const override { return inventory.get(); }
    ItemBase* GetItem(int group, int slot) const override;
    bool HasFreeSlot(int group) const override;
    bool AllowsItemRequirement(int requirement) const override;
    void CollectNearby(PathObstacleSink& grid, float halfWidth, float halfHeight, int solidTypeMask) override;
    CharacterClass* GetCharacterClass() const override;
    float GetMoveSpeed() const override { return float(stats.Get(kMovementStat)); }

    static constexpr int kMovementStat = 117;

    // --- the character's files (PlayerClientFile.cpp) ---
    static constexpr int kCharacterFileVersion = 194;
    static constexpr const char* kSharedStashFileName = "chars/global.sav";
    static constexpr int kFirstStashGroup = 28, kLastStashGroup = 36;
    // Help topics a file may mark seen: far above the topics a database holds.
    static constexpr int kMaxHelpTopics = 4096;
    // Bestiary records and waypoints a file may hold: far above the kinds and levels of any world.
    static constexpr int kMaxSavedRecords = 65536;
    static constexpr int kMaxTextFilters = 32; // one per covenant index
    // "chars/<name>.chr", with the characters a file name may not hold removed.
    static std::string CharacterFileName(const std::string& name);
    // Writes the character file (nothing without an own-entity mirror, for a template, or over a file
    // that was refused when it was read); false when nothing was written.
    bool SaveCharacter(PlayerCovenantClient* covenant);
    // Reads the character of that name: the header, and with full the rest; restore applies the saved
    // position and text filters. False for a missing file, and for a damaged one (logged, nothing
    // applied). A newer file ends the program only for a character loaded to play (toPlay); listing
    // and inspecting skip it with a log line.
    bool LoadCharacter(const std::string& name, PlayerCovenantClient* covenant, bool restore, bool full,
                       bool toPlay = false);
    // Reads the character file's fields from the buffer (after its version); apply: the live state
    // outside the player (text filters, pinned text) follows. False at the first damaged field.
    bool ReadCharacterFile(MessageBuffer& buffer, int version, const std::string& path,
                           PlayerCovenantClient* covenant, bool restore, bool full, bool apply);
    void WriteCharacterFile(MessageBuffer& buffer, PlayerCovenantClient* covenant);
    // "chars/global.sav": groups 28 to 36 that every character shares.
    // A damaged stash is kept as "chars/global.sav.bad" and the game goes on with an empty one.
    void LoadSharedStash();
    bool SaveSharedStash();
    // Groups 28 to 36 of the file's bytes, read whole or not at all; false names the damage.
    bool ReadSharedStash(MessageBuffer& buffer, std::string& damage);
    void KeepDamagedStash(const MessageBuffer& buffer, const std::string& damage);
    // Appends the pending log lines to "chars/Logs/<player>-<level 0>-<seed>.txt"; they stay pending
    // when the file cannot be written.
    void OpenLog();
    std::string LogFileName() const;
    static std::string LogFileName(const std::string& player, const std::string& levelName, uint32_t seed);

    // --- targets and the action mode (PlayerClientTargets.cpp) ---
    void SetSelectedTarget(EntityClient* target, bool closeMenu);
    EntityClient* GetInteractionEntity() const { return interactionEntity.GetAs<EntityClient>(); }
    EntityClient* GetHoverEntity() const { return hoverEntity.GetAs<EntityClient>(); }
    // The stored mode, or AutoAttack (3) and Relations (32) where they apply.
    int GetActionMode() const;
    int GetClientDataTarget() const;
    int GetPartyMember(int index) const;
    bool IsPartyMember(const EntityClient* entity) const;
    // Strictly nearer than the reach (edges apart, items have their own) and in sight.
    bool IsTargetInReach() const;
    bool HasHostileTarget() const;
    void MoveTo(const WorldPos2& p);
    void ApproachEntity(EntityClient* entity);
    void StopMoving();
    // Selects the entity and starts what a click on it does (walking there while out of reach).
    void StartInteraction(EntityClient* entity, bool operate);
    bool IsStayStillHeld() const;
    // No sight-blocked ground between the two positions (sampled along the line).
    static bool InLineOfSight(const WorldPos2& from, const WorldPos2& to);
    // "In attack range" for the enemy keys: in weapon reach, or near enough to walk up to and keep selected.
    bool IsInCyclingAttackRange(const EntityClient* e) const;
    // The next (prev: previous) live enemy after the selection in entity-id order, wrapping round;
    // maxDistance 0 or less: anywhere.
    void SelectNextEnemy(bool needAttackRange, float maxDistance, bool needLineOfSight, bool prev = false);
    void SelectPrevEnemy(bool needAttackRange, float maxDistance, bool needLineOfSight)
    {
        SelectNextEnemy(needAttackRange, maxDistance, needLineOfSight, true);
    }
    // The next live friend after the selection, wrapping round.
    void SelectNextAlly();
    // Stepping through the covenant's recruits: nothing until the covenant mirror exists.
    void SelectPrevRecruit() {}
    void SelectNextRecruit() {}
    bool SelectFirstRecruit(bool partyMembersOnly);
    // The client input record (kind 17) of the next ClientData.
    void FillInputRecord(ClientInputRecord& record) const;

    // --- movement queries (PlayerClientMovementQueries.cpp) ---
    bool FindStandingSpot(WorldPos2& out, int& direction) const;
    bool FindFreeSpotNear(WorldPos2& out, const WorldPos2& p) const;
    void FindPathToDestination(const WorldPos2& start);
    // False when goal lies within the path finder's reach of start; else goal becomes the end of the
    // first leg toward it, on the straight line, and true.
    static bool LegTowards(const WorldPos2& start, WorldPos2& goal);
    // A leg ends this many cells out, inside the window (25 cells each way) with room to spare.
    static constexpr int kLegCells = 23;
    // "idleBow" with a bow in the main hand, else "idle".
    void PlayIdleAnimation(bool flag) override;
    bool HasBowEquipped() const;
    bool IsCrafting() const;

    // --- NPC and object menus (PlayerClientMenus.cpp): the one place the action mode changes ---
    void OpenNpcMenu(int mode, bool force);
    // The trade or quest talk whose own window was closed ends, as when the player walks off.
    void EndTalkWithClosedWindow();

    // --- mouse actions in the world (PlayerClientMouse.cpp) ---
    bool OnMouseButton(int button, bool down, int x, int y);
    // The client's held-button hook while a world action is held: every button goes to the player.
    static bool OnHeldMouseButton(int button, bool down, int x, int y);
    bool OnThrusterKey(int key, bool repeat);
    void ReleaseMouseButton(int button);
    // A virtual key bound to code (of the kind: keyboard, mouse, joystick).
    static bool BoundTo(const char* virtualKey, int code, int kind);

    // --- skill and item use (PlayerClientSkills.cpp) ---
    // What a click with the skill means: true when an action started that a held button repeats.
    bool UseSkillOn(int tree, int slot, EntityClient* target, bool forcedUse, bool operate, bool held);
    // The skill of that tree and slot on a target picked elsewhere (a label, a portrait): false when
    // nothing starts, as in the title screen's world.
    bool RequestUseSkillOnEntity(int tree, int slot, EntityClient* target);
    // A started action follows the held left button: the next button events go to the player.
    void HoldLeftAction();
    // Sends the "useSkill" line, or parks a skill whose target is out of reach.
    void RequestUseSkill(int tree, int slot, EntityClient* target);
    // The server's answers.
    void OnSkillUsed(int tree, int slot, bool used);
    // A message line from the server: a blow it found out of reach ("$$OutOfRange$$") sends the
    // player up to its foe, and the blow goes once the two touch.
    void OnServerMessage(const std::string& text);
    // The two bodies touch (centres no farther apart than the class's radius and the entity's).
    bool TouchesBody(const EntityClient* entity) const;
    // The skill that waits in the attack mode for its target to come in reach; none when none waits.
    const SkillBase* ParkedSkill() const;
    void OnItemUsed(int group, int slot, bool used);
    void SetItemReuseTime(int group, int slot, float seconds);
    // Uses what the use slot holds, as its key does; false when it holds nothing usable.
    bool UseSlotNow(int index);
    // The party member whose portrait is under the pointer.
    virtual EntityClient* GetFriendUnderMouse() const;

    // --- keys and the server's notifications (PlayerClientKeys.cpp) ---
    // The use-slot keys ("UseSlot1" to "UseSlot10" use slots 0 to 9) and the target keys, whose
    // virtual keys are named after their commands; true when the key was one of them.
    bool OnActionKey(int key, bool repeat);
    // Whether the keyboard key is the one the virtual key is bound to.
    virtual bool IsKeyBoundTo(const char* virtualKey, int key) const;
    // The server moved the player: shown there at once, standing, and the move confirmed.
    void Warp(const WorldPos2& p);
    // The server turned the player: facing and the drawn body at once.
    void SetFacingNow(float degrees);
    // An item timer (1 to 7) starts; other indices change nothing.
    void StartItemTimer(int index, float seconds);

    // --- the bestiary (PlayerClientBestiary.cpp) ---
    // Index of the kind's record, -1 when absent.
    int FindKillRecord(int kindId) const;
    int FindDeathRecord(int kindId) const;
    // A kill of, or a death by, a monster of that type index (the server's "kill" and "death").
    void AddKill(int monsterType);
    void AddDeath(int monsterType);
    // The covenant's kind joins the kill list (count 0) when its definition asks for it.
    void AddToBestiary(int covenantIndex);
    // By entry name: 0 or false for a name the database lacks.
    int GetKillCount(const std::string& name) const;
    int GetDeathCount(const std::string& name) const;
    int GetMonsterKills(const std::string& name) const { return GetKillCount(name); }
    int GetMonsterDeaths(const std::string& name) const { return GetDeathCount(name); }
    bool HasBestiaryEntry(const std::string& name) const;
    // By kind id (a database entry id, or the type index of a monster without an entry).
    int GetKillCount(int kindId) const;
    int GetDeathCount(int kindId) const;
    // A record read back from a saved character by entry name; an unknown name is dropped (logged)
    // and false, so a reader still reads its count and goes on.
    bool RestoreBestiaryRecord(bool deaths, const std::string& name, int count);
    // The kind a monster type counts under (deaths: every NPC counts as "ArchetypeHuman").
    static int GetBestiaryKind(int monsterType, bool death);

    // --- map queries (PlayerClientMaps.cpp) ---
    // The player's party can see the entity where it stands (its sight reaches it).
    bool CanDetect(const EntityClient& entity) const;
    // The player's known gate of the level (at the world's difficulty) is activated.
    bool IsJumpGateActivated(int level) const;

    // --- map waypoints (PlayerClientWaypoints.cpp) ---
    WorldPos2 GetSlotEntryPosition(int index) const;
    std::string GetSlotEntryName(int index) const;
    void SetSlotEntryName(int index, const std::string& name);
    int GetSlotEntryColor(int index) const;
    // The record a new waypoint in the level takes, -1 when the level has every colour in use.
    int FindSlotEntry(int level);
    void SetSlotEntry(const WorldPos2& p, const std::string& name, int questId);
    void ClearSlotEntry(int index);
    void RemoveSlotEntryAt(const WorldPos2& p);
    // The world map's waypoints: a new one takes the level's next free colour (colourSlot -1).
    void AddWaypoint(const WorldPos2& p, const std::string& name, int colourSlot);
    void RemoveWaypointAt(const WorldPos2& p) { RemoveSlotEntryAt(p); }
    void SetWaypointName(int index, const std::string& name) { SetSlotEntryName(index, name); }
    // Frees the waypoints of quests the player no longer holds, that ended or whose goals are met.
    void RemoveFinishedQuestSlotEntries();
    // The player's quest of that id, none when it holds no such quest.
    const QuestClient* FindQuest(int questId) const;
    int ChooseSlotEntryColor(int level) const;
    // The palette of "WayPointColor" (its size; a colour-table index per slot, 0 outside it).
    static int GetWayPointColorCount();
    static int GetWayPointColorIndex(int colourSlot);
    // The text colour code of a waypoint's colour, as the maps title it.
    std::string GetSlotEntryColorCode(int index) const;

    // --- use hints (PlayerClientUseHints.cpp) ---
    void InitUseHints();
    void AddUseHint(UIWidget* widget);
    void UpdateUseHints(float dt);
    void DrawUseHints();
    void ClearUseHints();
    void ForgetUseHintWidget(const UIWidget* widget);
    // The 640 x 480 screen point of a world position as the overhead view places it.
    static Vec2 OverheadScreenPoint(const WorldPos2& viewCentre, const WorldPos2& p);

    // --- item comparison and equipment checks (PlayerClientComparison.cpp) ---
    // The equipment location an item would replace; 21 (None) when there is nothing to compare.
    int FindComparisonSlot(const EntityBase* sentient, const ItemBase* item) const;
    // The part of an item's tooltip that shows what it would replace; the tooltip options pass on.
    void BuildItemComparison(const ItemBase* item, bool forSale, bool gamble, bool repurchase, std::string& text);
    void BuildHouseSlotComparison(const ItemBase* item, bool forSale, bool gamble, bool repurchase,
                                  std::string& text);
    void StepComparisonTarget(int step);
    void SwitchItemSet();
    bool CanUseEquipSlot(int group, int slot, const ItemBase* item) const override;
    bool CanEquipInSlot(int group, int slot, const ItemBase* item) const { return CanUseEquipSlot(group, slot, item); }

    // --- the per-frame update and walking (PlayerClientUpdate.cpp, PlayerClientMovement.cpp) ---
    void Update(float dt) override;
    bool UpdateMovement(float dt);

    // --- player flags and challenge modes (PlayerClientFlags.cpp) ---
    bool IsHardcore() const { return HasPlayerFlag(kFlagHardcore); }
    bool IsLonerChallenge() const { return HasPlayerFlag(66); }
    bool IsCursed() const { return HasPlayerFlag(67); }
    bool HasTeleportStone() const { return HasPlayerFlag(68); }
    bool IsEgo() const { return HasPlayerFlag(69); }
    bool IsUnlucky() const { return HasPlayerFlag(70); }
    bool IsPoverty() const { return HasPlayerFlag(71); }
    bool IsHonorableDeath() const { return HasPlayerFlag(72); }
    bool IsFragile() const { return HasPlayerFlag(73); }
    bool IsClumsy() const { return HasPlayerFlag(74); }
    bool IsLost() const { return HasPlayerFlag(75); }
    bool IsSemiHardcore() const { return HasPlayerFlag(kFlagSemiHardcore); }
    bool IsPrimaDonna() const { return HasPlayerFlag(77); }
    bool IsOnlyHope() const { return HasPlayerFlag(78); }
    bool IsHunger() const { return HasPlayerFlag(79); }
    bool IsBareBones() const { return HasPlayerFlag(81); }
    bool IsNoLife() const { return HasPlayerFlag(82); }
    bool IsFamily() const { return HasPlayerFlag(84); }
    bool IsCursedMode() const override { return IsCursed(); }
    bool IsUnluckyMode() const override { return IsUnlucky(); }
    bool IsPovertyMode() const override { return IsPoverty(); }
    bool IsBareBonesMode() const override { return IsBareBones(); }
    bool IsNoLifeMode() const override { return IsNoLife(); }
    bool IsFragileMode() const override { return IsFragile(); }
    bool IsClumsyMode() const override { return IsClumsy(); }
    bool IsPrimaDonnaMode() const override { return IsPrimaDonna(); }
    bool IsHardcoreMode() const override { return IsHardcore(); }
    // Appends "$$CharacterOptions$$" and the modes set (full: a line each), nothing without one.
    void BuildChallengeModesText(std::string& text, bool full) const;

    // --- the quest slots (PlayerClientQuestSlots.cpp); a slot outside 0 to 9 holds nothing ---
    bool IsQuestSlotActive(int slot) const;
    // The slot's quest id, -1 for an inactive slot.
    int GetQuestSlotId(int slot) const;
    // The first active slot holding the quest, -1 when none.
    int FindQuestSlot(int questId) const;
    bool HasQuestReadyToTurnIn() const;
    bool HasUnseenAutoQuest() const;
    // An active slot whose text the player has not read yet.
    bool HasUnacknowledgedQuest() const;
    // The slot holds a quest the player may still give up: active and not yet ended.
    bool CanSkipQuestSlot(int slot) const;
    // The quest's solved flag among the player flags; false while a held quest waits to be handed in.
    bool IsQuestDone(int questId) const;
    // The timed quest with the least time left (the first on ties), the important world quests first
    // when the game says so.
    QuestClient* FindMostUrgentQuest() const;
    int CountActiveQuests() const;
    // The quest's text, marking the slot read.
    std::string GetQuestSlotText(int slot);
    // The slot quest's title at the player's position.
    std::string GetQuestSlotTitle(int slot) const;
    // The slot quest with the least time left at now (only quests that end); none without one.
    QuestClient* FindShortestTimeQuest(const GameTime& now) const;
    // A slot quest takes place in the level (skipEnemyCovenants: not one given by a covenant at war with
    // the player's), or in a level below it.
    bool HasQuestInLevel(int level, bool skipEnemyCovenants) const;
    bool HasQuestBelowLevel(int level) const;
    // The quest markers of a level's name: whether the player's quests (else the game's) lie in it and
    // below it; empty where none does. Without a player only the game's quests count.
    static void GetLevelQuestMarkers(const PlayerClient* player, int level, std::string& inLevel, std::string& below);
    // The markers the level's name carries for this player: the bound jump gate, whether the player's
    // quests (else the game's) lie in it or below it, and the level's first waypoint colour.
    void AppendLevelTags(int level, std::string& text) const;

    // --- the gate list and level statistics (PlayerClientGates.cpp) ---
    // An allied covenant's home in a gate list: its level + this, apart from the gate entries' places.
    static constexpr int kCovenantHomeEntryBase = 1000;
    // The known gates (entry value: the place in the known-gate list), then allied covenants' homes.
    void BuildGateList(std::vector<ListProviderEntry>& out, bool knownOnly, bool allowSubLevels,
                       bool allowTownLevels, bool huntingStatistics, bool foragingStatistics);
    bool IsGateKnown(int level) const;
    int GetKnownGateCount() const;
    // The chances of the covenant's gatherers in the level, as the server rolls them.
    void AppendHuntingStatistics(int level, std::string& text) const;
    void AppendPotionStatistics(int level, std::string& text) const;

    // --- titles, area names and the new game (PlayerClientQueries.cpp) ---
    // "PlayerTitle": level, rank, class and hull, with the first status legend the flags give.
    std::string GetTitleText() const;
    std::string GetChallengeModesText(bool full) const;
    // The name of the level the player stands in, floated on the screen as it changes.
    void AnnounceArea();
    // The joined world's settings arrived: a fresh player for that world.
    void ResetForNewGame();

    // --- remaining queries (PlayerClientQueries.cpp) ---
    int GetPower(bool lifeCounts) const override;
    bool UsesLifeAsPower() const;
    // Some status effect the entity wears has the flag set in its entry.
    static bool HasEffectFlag(const EntityClient* entity, const char* key);
    bool IsEnemyOf(const EntityBase* other) const override;
    bool IsTargetOwnCovenantNpc() const;
    // What picking passes over: the player, unless the interaction entity is a peaceful NPC or a friend.
    const EntityClient* CheckInteractionEntity() const;
    bool CanStartAttack() const;
    bool HasPowerForSkill(int tree, int slot) const;
    void GetDefaultAttackSkill(int& tree, int& slot) const;
    bool HasCorpseSkill() const;
    bool IsValidSkillTarget(const EntityClient* target, const SkillBase* skill) const;
    // maxDistance 0 or less: anywhere.
    EntityClient* FindNearestEnemy(float maxDistance) const;
    EntityClient* FindNearestMissile() const override;
    // A held, open delivery (colonize) quest of the entity's level names the entity as its target.
    bool IsDeliveryTarget(const EntityClient* entity) const;
    bool IsColonizeTarget(const EntityClient* entity) const;
    // The nearest one who offers a quest the player could take from it now; nullptr when none does.
    EntityClient* FindNearestQuestGiver(float maxDistance) const;
    // A developer's shortcut ("walkToQuestGiver"): selects the nearest quest giver within the distance
    // a selection is kept at and walks up to it.
    EntityClient* WalkToQuestGiver();
    bool IsAtWarWithPlayer(int covenantIndex) const;
    // A covenant in a mutual protection pact or an alliance with the player's is present in the level.
    bool HasAllyInLevel(int level) const;
    // Translated, colour codes removed, "hh:mm:ss - " of the game clock in front; nothing when empty.
    void AddLogLine(const std::string& text) override;
    // The plain character sheet, into the character's log (client/frontend/CharacterExport.cpp).
    void LogCharacterSheet();

    // The screen and the pointer, through the engine client (tests stand in for them).
    virtual EntityClient* PickEntityAt(int x, int y, const EntityClient* excluded, bool includeDead) const;
    virtual EntityClient* PickEntityNear(int x, int y) const;
    virtual WorldPos2 ScreenToWorld(int x, int y) const;
    virtual void GetMousePosition(int& x, int& y) const;
    virtual bool IsVirtualKeyDown(const char* name, bool thisFrame) const;

    // The six button flags of mouseButtons.
    static constexpr int kLeftHeld = 0;
    static constexpr int kLeftStarted = 1;
    static constexpr int kLeftSkill = 2;
    static constexpr int kRightHeld = 3;
    static constexpr int kRightStarted = 4;
    static constexpr int kRightItemInUse = 5;
    static constexpr int kBlockingKinds = 21; // the entity kinds the player may not stand in
    static constexpr float kEnemiesTooCloseDistance = 200.0f;
    static constexpr float kMenuEnemyDistance = 300.0f;
    static constexpr float kMaxStepSeconds = 0.25f; // a longer frame walks no farther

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
    std::vector<WorldPos2> path; // waypoints still to walk, the next first
    SafePointer interactionEntity;
    bool talkingToCovenant = false; // a relations screen that addresses a covenant is open
    SafePointer hoverEntity;
    int actionMode = 0;
    // The window a trade or quest talk opened, and its partner: that window's closing (Escape, or its own
    // button) ends that talk. A later talk, or another partner, is not ended by an older window.
    std::string talkWindow;
    SafePointer talkPartner;
    int serverTargetIndex = -1;
    int tradeRequester = -1;
    int tradePartner = -1;
    int tradeOfferNumber = 0;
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
    int pendingSkill[2] = {-1, -1};
    // The last request when it was an attack (a "CanAutoAttack" skill), and the seconds left of the
    // walk up to a foe that a refused one starts: until the bodies touch (or the time is up) the
    // attack stays parked.
    int sentAttack[2] = {-1, -1};
    float closeInLeft = 0.0f;
    static constexpr float kCloseInSeconds = 3.0f; // a walk that gets nowhere gives the attack back
    std::vector<bool> playerFlags = std::vector<bool>(kPlayerFlagCount, false);
    bool keyboardMovement = false;
    bool isTemplate = false;
    bool isFake = false; // made only for the character screens ("buildFakePlayer")
    bool stayStill = false; // the stay-still toggle
    bool stashLoaded = false;
    // A damaged stash was put aside as "chars/global.sav.bad": the player hears of it once, in the game.
    bool stashNoticePending = false;
    bool stashGuardWarned = false; // a stash that could not be put aside is never saved; said once
    bool fileRefused = false; // the character's file was damaged when read: it is never saved over
    std::string characterFilePath; // the file the character was read from; empty: named after the label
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
    // What this player did that the rest of the client follows up (the help topics asked for, each
    // once however often it is asked, save requests).
    std::vector<std::string> shownHelpTopics;
    int saveRequests = 0;
    int menuRefreshes = 0; // use-slot changes the bar's menus were refreshed for

    struct BestiaryRecord
    {
        int kind = 0;
        int count = 0;
    };
    std::vector<BestiaryRecord> bestiaryKills;
    std::vector<BestiaryRecord> bestiaryDeaths;

    struct SlotEntry
    {
        WorldPos2 position{-1, 0.0f, 0.0f};
        std::string name;
        int colourSlot = -1;
        int questId = -1;
    };
    std::vector<SlotEntry> slotEntries;

    struct UseHint
    {
        UIWidget* widget = nullptr; // not owned
        float alpha = 0.0f;
        bool fadingIn = false;
        float offsetX = 0.0f, offsetY = 0.0f;
    };
    std::vector<UseHint> useHints;

    // Comparison state: the recruit compared with (-1: the player) and the house slots.
    int comparisonRecruit = -1;
    int guardComparisonSlot = 0, relicComparisonSlot = 0, doorComparisonSlot = 0;
    int lastComparedItemType = -1;
    bool itemSet = false;

private:
    // Selects the first entity past the selection (in descending order with prev) that passes.
    void SelectNext(bool prev, const std::function<bool(const EntityClient*)>& passes);
    SkillClient* FindItemSkill(int group, int slot, ItemClient** itemOut) const;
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
