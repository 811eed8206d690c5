// The game client: the client's mirrors of the replicated world (entities, the game state) and the
// current user profile. It applies the server's game updates and answers the shared game queries.
#pragma once

#include "net/GameStateRecord.h"
#include "content/ResourceManager.h"
#include "core/GameTime.h"
#include "core/WorldPos.h"
#include "gamedata/GameBase.h"
#include "gamedata/RandomTimer.h"
#include "gamedata/TradeOffer.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CovenantClient;
class DatabaseEntry;
class ItemBase;
class RecruitBase;
struct WorldPos2;
class DeltaRecord;
class EntityBase;
class EntityClient;
class LocalPlayerAccess;
class MessageBuffer;
class NetReader;
class QuestClient;
class RecruitClient;
class PlayerClient;
class UserProfile;
class WeatherClient;
class CharacterClass;
struct WorldPos2;

// One unlock of the database: what it takes and what recording it does.
class UnlockClient
{
public:
    virtual ~UnlockClient() = default;
    virtual bool IsAchieved() const = 0;
    virtual void Unlock() = 0;
    virtual const std::string& GetUnlockName() const
    {
        static const std::string none;
        return none;
    }
    virtual void GetText(bool simple, std::string& text) const { (void)simple, (void)text; }
    // The current value of its statistic criterion and who holds it; 0 and "" without one.
    virtual int MeasureStat(std::string& holder) const
    {
        holder.clear();
        return 0;
    }
};

class GameClient : public GameBase
{
public:
    // Entity slots: the server uses 0 to 3999; the rest hold client-side entities that no reset clears.
    static constexpr int kEntitySlots = 4100;
    static constexpr int kServerEntitySlots = 4000;
    static constexpr int kReplicatedKinds = 19;
    static constexpr int kNoKind = 19;
    static constexpr int kGameStateKind = 5;
    static constexpr int kCovenantKind = 16;
    static constexpr int kQuestKind = 3;
    static constexpr int kItemKind = 2;
    static constexpr int kOwnPlayerKind = 0;
    static constexpr int kClientInputKind = 17;
    static constexpr int kGameSoundCount = 24;
    static const char* const kGameSoundKeys[kGameSoundCount];
    static constexpr int kQuestCompleteSound = 2;      // "SoundNameQuestComplete"
    static constexpr int kQuestFailedSound = 3;        // "SoundNameQuestFailed"
    static constexpr int kMessageAlertSound = 4;       // "SoundNameMessageAlert"
    static constexpr int kAttributeIncreaseSound = 12; // "SoundNameAttributeIncrease"
    static constexpr int kChatAlertSound = 5;          // "SoundNameChatAlert"
    static constexpr int kInvalidActionSound = 6;      // "SoundNameInvalidAction", the notice's
    static constexpr int kPurchaseSound = 8;           // "SoundNameBuyItem"
    static constexpr int kWonGameSound = 13;           // "SoundNameWonGame"
    static constexpr int kLostGameSound = 14;          // "SoundNameLostGame"
    static constexpr int kTownAttackSound = 15;        // "SoundNameTownAttackWarning"
    static constexpr int kTownAttackQuietSound = 16;   // "SoundNameTownAttackWarningQuiet"
    static constexpr float kTownAttackRepeat = 5.0f;   // seconds between warnings while the attack lasts

    GameClient();
    ~GameClient() override;
    GameClient(const GameClient&) = delete;
    GameClient& operator=(const GameClient&) = delete;

    // Creates the singleton and registers the client commands, list providers, checks, user vars
    // and listeners.
    static void Create();

    void Reset();
    void LoadGameSystem();

    // The game update of one server data (game state, removals, entity records); false when the
    // message was malformed: what followed the fault is dropped.
    bool ReadUpdate(NetReader& reader);
    bool ReadGameState(MessageBuffer& buffer);
    // The pieces of the update as the engine client's records hand them on (the connection reads the game
    // state against its baseline around the first): the game state (false and the reader failed when
    // malformed), the removed entities, one entity record after its header (received: the record to keep
    // as the baseline of (kind, index), null in byte mode), and the end of the update.
    bool ReadGameStateRecord(NetReader& reader);
    void RemoveEntities(const std::vector<int>& indices);
    // Every mirror goes: a new world's entities reuse the old one's numbers from fresh baselines.
    void RemoveAllEntities();
    bool ReadEntityRecord(NetReader& reader, int index, int kind, const DeltaRecord* baseline, DeltaRecord*& received);
    void FinishUpdate();
    bool ReadEntityRemovals(NetReader& reader);
    // False at the end marker or on a malformed record (then reader.ok() is false).
    bool ReadEntityRecord(NetReader& reader);
    // The join response's template records, full-state records of kinds 0 to 16 and 18 back to back;
    // false when they are malformed.
    bool BuildNetSchemas(NetReader& reader);
    // Reads the player's own record into a mirror that only describes a character (the kind-0
    // template); the player mirror installs it. Unset, that template is taken as empty.
    static void (*readOwnPlayerTemplate)(MessageBuffer& buffer);
    const DeltaRecord* GetNetSchema(int kind) const;
    // The server sent its record templates: it writes the records this client reads.
    bool HasNetSchemas() const { return m_schemasReceived; }

    // Baselines of delta-coded records, per (kind, entity index; -1 for the game state).
    const DeltaRecord* GetBaseline(int kind, int index) const;
    void SetBaseline(int kind, int index, DeltaRecord* record); // takes it
    void DropEntityBaselines(int index);

    EntityClient* GetEntity(int index) const;
    // Requests the resource and holds it for the rest of the run.
    void KeepResourceLoaded(const std::string& name);
    void SetEntity(int index, EntityClient* entity);
    EntityClient* FindAttachedEntity(const EntityClient* parent, int slot) const;
    // A new client-side entity in the first empty slot from kServerEntitySlots up; none when all are taken.
    EntityClient* CreateLocalEntity();
    // Deletes a client-side entity and empties its slot; nothing for the server's numbers.
    void ReleaseLocalEntity(int index);
    // The mirrors of the game's covenant list and of the world-quest list; none outside the lists.
    CovenantClient* GetCovenantClient(int index) const;
    QuestClient* GetQuest(int index) const;

    // GameBase.
    const DeltaRecord* GetBaselineRecord(int kind) const override { return GetNetSchema(kind); }
    int GetWorldModifierCount() const override { return int(m_state.worldModifiers.size()); }
    int GetWorldModifierEntryId(int slot) const override;
    int GetCovenantCount() const override { return m_covenantCount; }
    CovenantBase* GetCovenant(int index) const override;
    void GetCovenantName(int index, std::string& out) const override;
    int GetArchNemesisQuestIndex() const override { return m_state.archNemesisQuest; }
    void ReadGameSystem() override { LoadGameSystem(); }

    // The per-frame game update: the sun light, every mirror, the screen shake. step is the game
    // step, frameTime the frame's real time.
    void Update(float step, float frameTime);
    // Moves the sun colour toward its target and registers the sun with the lighting system.
    void UpdateSunLight(float frameTime);
    // The server reported the end of the game and this client has taken it in.
    bool IsGameWon() const { return m_gameRunning && m_state.won && !m_adventureEnd; }
    bool IsGameLost() const { return m_gameRunning && m_state.lost && !m_adventureEnd; }
    // The covenant's place in the ranking (0 first), -1 when it is not ranked.
    int GetInfluenceRank(int covenantIndex) const;
    int GetPowerRank(int covenantIndex) const;
    // The n-th covenant of the power ranking that counts toward the player's covenant (known to it, not
    // eliminated, not the player's own unless that is a full covenant); -1 for none.
    int GetRankedCovenant(int rank) const;
    // The covenant description text: the covenant's line for that response kind.
    void SetCovenantDescription(int covenantIndex, int response);
    std::string m_covenantDescription;
    // The covenant's name (or short name) in its colour of the game state; "" for no covenant.
    std::string GetCovenantColoredName(int index) const;
    std::string GetCovenantColoredShortName(int index) const;
    // A running quest of the game takes place in the level, or below it only.
    bool HasQuestInLevel(int level) const;
    bool HasQuestBelowLevel(int level) const;
    // The world modifier of a slot: its entry id and the level it holds in (-1: the whole world).
    int GetWorldModifierEntry(int slot) const { return GetWorldModifierEntryId(slot); }
    int GetWorldModifierLevel(int slot) const override
    {
        return slot >= 0 && slot < GetWorldModifierCount() ? m_state.worldModifiers[std::size_t(slot)].tag : -1;
    }
    // Of the two nemesis quests of the game state; none when unset.
    QuestClient* GetNemesisQuest() const { return GetQuest(m_state.nemesisQuest); }
    QuestClient* GetArchNemesisQuest() const { return GetQuest(m_state.archNemesisQuest); }
    // The rankings by influence and by power score, highest first (among equal values the higher index).
    void RebuildRankings();

    // --- unlocks and player queries (client/GameClientUnlocks.cpp) ---
    // One unlock record per "Unlock" entry, in database order.
    void CreateUnlocks();
    // The description of the unlock of that name; nothing when there is none.
    void GetUnlockText(const std::string& name, bool simple, std::string& text) const;
    // A class a new character may take (a player class, unlocked where it needs an unlock); none.
    const CharacterClass* PickRandomPlayerClass() const;
    std::string GetPlayerNameForLogin() const;
    std::string GetLocalPlayerName() const;
    // The new character's skill + on the Hero... screen: one level more when the points cover it, then
    // "updateFakePlayer". With a profile the preview wears the user's skills, so the profile's are raised.
    void IncreaseFakePlayerSkill(int tree, int index);
    std::string GetUserName() const;
    // Sets the user var "UserName" (made when missing) to the current profile's user name.
    void UpdateUserNameVar() const;

    // --- characters in the front end (client/frontend/) ---
    // The flags of the character last parsed for the selection screen, for menu conditions.
    void CopyPlayerFlags(const PlayerClient* player);
    bool IsPlayerFlagSet(int n) const;
    std::vector<bool> m_parsedPlayerFlags;
    // The ten best hardcore characters of the user folder ("$$HardcoreHeroNone$$" for none).
    std::string BuildHardcoreHeroesText() const;
    // A remembered monster: its name, rank colour, prefix and suffix and level; packed holds level,
    // rank and meeting level from the low byte up.
    std::string GetSavedMonsterText(int monsterEntryId, int prefixEntryId, int packed, int nameSeed,
                                    int suffixEntryId, bool withMeetingLevel) const;
    // Colour-framed short name of a covenant; empty without one.
    std::string GetCovenantShortName(int index) const { return GetCovenantColoredShortName(index); }
    // The local player, as the item mirrors ask it; none before the player mirror installs itself.
    LocalPlayerAccess* GetLocalPlayer() const { return m_localPlayer; }
    void SetLocalPlayer(LocalPlayerAccess* player) { m_localPlayer = player; }
    const ResourceHandle& GetGameSound(int index) const;
    // Plays sound at the local player (its entity as owner, no position); nothing without sound or player.
    void PlaySoundAtPlayer(const ResourceHandle& sound) const;

    // --- music (client/GameClientMusic.cpp) ---
    // Each frame: the track of the first visible menu that names one, else the theme outside a game,
    // else the area's music, else the player's level's (the world's default without one); a new track
    // cross-fades with the old, the same one only changes its volume, none fades the music out.
    void UpdateMusic();
    // The player entered the area of that entry (the music its "Music" names, at the volume).
    void SetAreaMusic(int areaEntryId, float volume);
    // The track UpdateMusic would pick now, and its volume.
    // Refers to the track's name where it is kept, so a frame's choice copies nothing.
    const std::string& ChooseMusic(float& volume) const;
    // Level ambience: the world's level hooks request a level's sound bank as it loads and release it
    // as it unloads; each frame the bank of the player's level runs, and a bank with another loop
    // fades the old loop out and starts its own.
    void LoadLevelSoundBank(int level);
    void ReleaseLevelSoundBank(int level);
    void UpdateLevelSoundBank(float step);
    // The voice of a dialog text: the "DialogSoundSystem" value of its text key, spoken by the entity the
    // player last dealt with (else the player); a new voice stops the one before.
    void PlayDialogVoice(const std::string& text);
    void StopDialogVoice();
    // The key a dialog text's voice is filed under: what follows its first "$$", up to a "~" or the
    // closing "$$".
    static std::string GetDialogVoiceKey(const std::string& text);
    static constexpr int kDialogVoiceSoundId = -3;

    // --- line of sight (client/GameClientSight.cpp) ---
    // A grid of 49 x 49 cells of "GridSize" around a centre, a set bit a hidden cell; empty until built.
    static constexpr int kSightGridCells = 49;
    static constexpr int kSightGridCentre = 24;
    using SightGrid = std::vector<bool>;
    struct SightGridPair
    {
        SightGrid entities;
        SightGrid lighting; // light reaches one cell past the first hidden one of each ray
    };
    // Rebuilds the grids when the player moved or a sight-blocking entity changed.
    void UpdateSightGrids();
    // The entity's solid flag changed: a sight blocker makes the grids be rebuilt.
    void MarkSightDirty(const EntityClient* entity);
    bool IsInLineOfSight(const WorldPos2& position, const SightGrid& grid, const WorldPos2& centre) const;
    bool IsPlayerInLineOfSight(const WorldPos2& position) const;
    // 0 hidden to 1 seen, fading between the previous and the current centre while the player moves.
    float GetSightFactor(const WorldPos2& position, bool lighting) const;
    void BuildSightGrid(const WorldPos2& centre, SightGridPair& pair);
    // One ray from the centre cell to the border cell (bx, by), over the blockers collected.
    void CastSightRays(const WorldPos2& centre, int bx, int by, const std::vector<const EntityClient*>& blockers,
                       SightGridPair& pair) const;
    // The map shader of a tile: an entity drawing on the map there gives its own (or its level's
    // default); an invalid handle for none. The handle holds its own reference.
    ResourceHandle GetMapShaderAt(int level, int tileX, int tileY);
    WorldPos2 m_sightCentre;
    bool m_sightCentreSet = false;
    WorldPos2 m_previousSightCentre;
    SightGridPair m_sightGrids;
    SightGridPair m_previousSightGrids;
    bool m_sightDirty = false;
    bool m_lineOfSightDisabled = false;
    struct MapShaderSource
    {
        int entity = -1;
        bool useDefault = false;
        ResourceHandle shader;
    };
    std::vector<MapShaderSource> m_mapShaderCache;
    int m_mapShaderCacheUpdate = -1; // the update count the cache was built for
    int m_updateCount = 0;           // game updates applied

    // Plays the alert sound unless told not to and shows the notice.
    void ShowNotice(const std::string& text, bool noSound);
    // A message to the player: kind 5 is a notice with its sound, 6 one without; 2, 3 and 7 float over
    // the screen; the rest go to the message log, coloured by how much they matter to the player.
    void AddMessage(const std::string& text, int kind, bool quiet, bool log, int specificKind, int covenant1,
                    int covenant2);
    // A jump from the world map can reach the level: one of the world's, not the player's own.
    bool CanJumpTo(int level) const;

    // --- game-state hooks (client/commands/ClientNotifications.cpp) ---
    // Each shows or hides its menu once per change of the server's flag; the allied victory also saves.
    void SetAlliedVictoryOffered(bool offered);
    void SetConfirmWinShown(bool shown);
    // The loss screen has been shown for the lost game the last update told of: the client pauses.
    bool IsLossShown() const;
    // The game state's weather scaled by the player's area (and its winter factor early in the year).
    float GetWeatherIntensity() const;
    bool ShouldDrawHelmet(const EntityClient* entity) const;
    bool ShouldColorCodeEquipment() const;

    // --- item-action modes (client/commands/ClientItemModes.cpp) ---
    // Each drops the slot the cursor carries when turned on.
    void SetItemMode(bool GameClient::*mode, bool on);
    // Salvage toggles: on while on turns it off; on also ends the craft mode.
    void SetSalvageMode(bool on);
    // Craft toggles for the same type; on ends the salvage mode.
    void SetCraftMode(bool on, int craftingType);
    // The craft mode's type, 9 (none) while it is off.
    int GetCraftingType() const;
    // The player covenant's crafting skills that apply to the item in the current craft type.
    int CountCraftSkillsForItem(const ItemBase* item) const;
    // A server's "shake": the strength is held to what the camera offset and a pad's full rumble take,
    // the time to between one server tick and the longest shake the game sends (an earthquake's, with
    // its distance added).
    static constexpr float kMaxScreenShake = 1.0f;
    static constexpr float kMinScreenShakeSeconds = 0.05f;
    static constexpr float kMaxScreenShakeSeconds = 10.0f;
    void Shake(float strength, float seconds);
    void SetWonGameText(const std::string& text);

    // --- party records, throws and fills (client/GameClientParty.cpp) ---
    // The covenant member record of the entity: its recruit slot's, else the potential recruit's.
    RecruitClient* GetPartyMemberRecord(const EntityClient* entity) const;
    RecruitClient* GetSelectedPartyMemberRecord() const;
    void SendThrowObject(const WorldPos2& p);
    void SendFillObject(int x, int y);
    // The NPC window's chat text, from the server's "npcChat".
    std::string m_npcChatText;
    bool m_throwMode = false;
    int m_thrownItemGroup = -1, m_thrownItemSlot = -1;
    bool m_fillMode = false;
    int m_fillItemGroup = -1, m_fillItemSlot = -1;

    // --- auto-save, message importance and the remaining queries (client/GameClientParty.cpp) ---
    // The count-down runs on while paused, but one pause saves at most once.
    void UpdateAutoSave(float dt);
    // The count-down with the pause given (the engine client's IsPaused above).
    void UpdateAutoSave(float dt, bool paused);
    void SaveTextImportance(MessageBuffer& buffer) const;
    // Extra values are read and dropped.
    void LoadTextImportance(MessageBuffer& buffer);
    void ResetTextImportance();
    // The leading covenant's power over this one's, capped; 1 when either is missing or the same.
    float GetPowerRatio(int covenantIndex) const;
    float GetPowerRatioToLeader(int index) const override { return GetPowerRatio(index); }
    // Scales value by "ModifiedNumberMult<name>" of each world modifier on target (-1: every one).
    void ApplyModifiedNumber(const std::string& name, int target, float& value) const;
    bool IsPositionBurnt(const WorldPos2& p) const;
    bool IsTileBurnt(int level, int column, int row) const;
    bool IsCellBurnt(int level, int cell) const;
    // The level's burnt cells as the game state now has them; the tiles around changed cells redraw.
    void SetBurntCells(int level, const std::vector<bool>& cells);
    void MarkBurntChanges(const std::vector<bool>& now, int level, const std::vector<bool>& before);
    // Burnt cells over the level's usable cells; 0 outside the world or without usable cells.
    float GetBurntFraction(int level) const;
    void GetWindAtPlayer(float& direction, float& strength, bool& hasWind) const;
    float GetWindStrengthFactor() const;
    WorldPos2 GetExpeditionPosition() const;
    bool IsServerPlayer(int id) const;
    bool m_autoSaveActive = false;
    float m_autoSaveInterval = 0.0f, m_autoSaveRemaining = 0.0f; // seconds
    bool m_savedThisPause = false;
    int m_autoSaves = 0; // made since the game client was made
    std::vector<std::vector<bool>> m_burntCells; // per level, one bit per level block

    // --- world quests (client/GameClientQuests.cpp) ---
    // A quest at an index outside the list goes nowhere; null empties the slot.
    void SetQuest(int index, std::unique_ptr<QuestClient> quest);
    // The covenant mirror at the index (the list grows to it), as a game state would make it.
    CovenantClient& AddCovenantClient(int index);
    int GetCurrentQuestId() const override { return m_currentQuestId; }
    GameTime GetGameTime() const;
    // Slots of the world-quest list, empty ones included.
    int CountQuests() const { return int(m_quests.size()); }
    int CountOpenRequiredWorldQuests() const;
    bool IsPlayerCovenantUnderAttack(bool townAttack, bool siege, bool otherAttacks, bool excludeQuiet,
                                     bool beingRaided) const;
    // Asks the server to decline the player's quest in that slot.
    void DeclineQuest(int slot);
    // Some quest of the ids is solved and waits to be handed in (the givers' markers).
    bool HasSolvedQuestIn(const std::vector<int>& questIds) const;
    bool HasSolvedQuestAmong(const std::vector<int>& questIds) const { return HasSolvedQuestIn(questIds); }
    int FindSolvedQuestForEntity(const EntityClient* entity) const;
    int FindSolvedQuestForCovenant(const CovenantClient* covenant) const;
    std::string GetQuestTitleText(int questId, bool shortForm) const;
    std::string GetQuestDescriptionText(int questId) const;
    // The covenant with the most kills, the first on ties.
    CovenantClient* FindLeadingCovenant() const;
    // The open quests in and below the level, by priority, each line after the prefix.
    std::string GetLevelQuestTitle(int level, const std::string& prefix) const;
    bool IsItemNeededForQuest(const ItemBase* item) const;
    bool IsItemForQuestTarget(const ItemBase* item, const EntityClient* entity) const;
    void AppendNeededItemQuests(const ItemBase* item, const std::string& textKey, int level, std::string& text) const;
    int CountAncientThreats() const;
    int CountFollowingQuests() const;
    int CountLeadershipQuests(bool skipHeld, bool skipComplete, bool skipWinBlockers) const;
    QuestClient* FindShortestLeadershipQuest() const;
    // Win kinds 38 (diplomatic) to 42 (legend).
    bool IsWinPrevented(int winType) const;
    void AppendChildQuests(QuestClient* quest, std::string& text) const;
    bool IsNemesis(const EntityBase* entity) const;
    bool IsArchNemesis(const EntityBase* entity) const;
    // Visible: given by no covenant, or by one the player's covenant knows.
    bool IsQuestVisibleToPlayer(const QuestClient* quest) const;

    // The quest chosen in the quest log (the player's update sets it); no record carries it.
    int m_currentQuestId = -1;

    // --- trade and diplomacy (client/commands/ClientTradeCommands.cpp) ---
    // The mirror of the covenant the diplomacy, trade and intrigue screens address; none when unset.
    CovenantClient* GetSelectedCovenant() const;
    // A new selection is recorded in the local player's bestiary.
    void SetSelectedCovenant(int index);
    // An entry of the current offer with that side and kind, and that value unless value is -1.
    bool IsInOffer(int side, int kind, int value) const;
    // Influence, money and crystals replace the side's earlier amount; the offer is then evaluated.
    void AddToOffer(int side, int kind, int value);
    // "offer type covenant" and each entry's triple, for the selected covenant.
    void SendOffer(int type);
    void ClearCurrentOffer() { m_currentOffer.items.clear(); }
    // What a side (0 ours, 1 the selected covenant's) can give; 0 without that covenant or player.
    int GetTradeGold(int side) const;
    int GetTradeInfluence(int side) const;
    int GetTradeCrystals(int side) const;
    // The covenant's answer text of that CovenantResponse; nothing for an invalid index.
    void SetDiplomacyText(int covenantIndex, int response);
    // The index of the player's own covenant, -1 without one.
    int GetPlayerCovenantIndex() const;

    // --- intrigue and covenant intelligence (client/commands/ClientIntrigueCommands.cpp) ---
    int CountEliminatedCovenants(const CovenantBase* except) const;
    int CountLiveCovenants(const CovenantBase* except, bool knownOnly) const;
    int CountAlliances(const CovenantBase* covenant) const;
    // The state of covenant from toward covenant to (CovenantTreaty); 0 when either is missing.
    int GetCovenantRelationState(int from, int to) const;
    // The relations screen's questions (client/GameClientRelations.cpp): the player's own covenant
    // and those met by it; the mean of both relations (the other's alone toward the player's); the
    // route size of a's record toward b, 0 without a route.
    int GetKnownCovenantCount() const;
    float GetMutualRelation(int a, int b) const;
    int GetTradeRouteSize(int a, int b) const;
    bool IsCovenantInLevel(int level, int covenant) const;
    int CountCovenantsInLevel(int level, bool knownOnly) const;
    // The text cut into chunks in the colours of the known covenants present in the level.
    std::string ColorizeCovenantText(int level, const std::string& text) const;
    bool IsJumpGateUsable(int level) const;
    // --- map queries (client/GameClientMaps.cpp) ---
    // A covenant known to the player's, not eliminated and in mutual protection or alliance with it,
    // is present in the level.
    bool IsLevelOfFriendlyCovenant(int level) const;
    // The map texture of an entity marking the tile (within reach of its centre); invalid for none.
    ResourceHandle GetObjectTileTexture(int level, int column, int row);
    // The house of that block of the level burned down.
    bool IsHouseBurned(int level, int block) const { return IsCellBurnt(level, block); }
    // The toll the server takes for a jump to the level's gate (none to the bound gate).
    int GetJumpCost(int level) const { return GetJumpGateBindPrice(level); }
    int GetJumpGateBindPrice(int level) const;
    void AppendJumpGateActivationHint(int level, std::string& text) const;
    float GetRelationCause(int i) const;
    std::string BuildPlanetStatusText(int type) const;
    bool IsCovenantDefinitionInPlay(const DatabaseEntry* definition) const;

    // --- victory progress and covenant-screen queries (client/GameClientProgress.cpp) ---
    // Eliminated covenants other than the player's; without it, every eliminated one.
    int CountDestroyedCovenants() const;
    // Covenants in play other than the player's (with knownOnly, those it knows).
    int CountRemainingCovenants(bool knownOnly) const;
    // Covenants in play, not the player's, in alliance with it; 0 without the player's covenant.
    int CountAlliedCovenants() const;
    int CountAncients() const { return CountAncientThreats(); }
    int CountBountyHunters() const { return CountFollowingQuests(); }
    // World quests not taken, not solved and not left out by their definition.
    int CountOpenWorldQuests() const { return CountOpenRequiredWorldQuests(); }
    QuestClient* FindShortestTimeLeadershipQuest() const { return FindShortestLeadershipQuest(); }
    bool IsDefinitionInPlay(const DatabaseEntry* definition) const { return IsCovenantDefinitionInPlay(definition); }
    std::string GetPlanetStatusText(int type) const { return BuildPlanetStatusText(type); }
    // The client mirrors no per-cell marks (burned blocks stay on the server): nothing is marked.
    bool IsCellMarked(const WorldPos2& position) const;
    // The ten best hardcore characters of the user folder.
    std::string GetHardcoreTopTenText() const;

    static constexpr int kRelationCauses = 10;
    static constexpr int kPlanetStatusValues = 10; // two ints, then eight floats
    TradeOffer m_currentOffer;
    TradeOffer m_scratchOffer;
    std::string m_diplomacyText;
    float m_relationCauses[kRelationCauses] = {};
    int m_planetStatusInts[2] = {};
    float m_planetStatusFloats[kPlanetStatusValues - 2] = {};

    // --- entity texts (client/GameClientTexts.cpp) ---
    // A monster's name and level line in its rank's colour, with its covenant unless noCovenant.
    void GetMonsterLevelText(std::string& text, int rank, const EntityBase* entity, const std::string& name,
                             bool nameOnly, bool showName, bool showLevel, int level, bool noCovenant) const;
    // An NPC's name (and title, and covenant) for tooltips and labels.
    void GetEntityNameText(const EntityClient* entity, std::string& text, bool withName, bool withTitle,
                           bool withCovenant) const;
    // A starbase's " (n%)" while it is built.
    void GetBuildProgressText(const EntityClient* entity, std::string& text) const;
    // The covenant whose home lies nearest, the player's covenant first; none without covenants.
    const CovenantBase* GetNearestCovenant(const WorldPos2& position) const;

    // --- unlocks (client/commands/ClientUnlocks.cpp) ---
    // Tests six unlocks a call in turn (force: all of them) and records those achieved.
    // Returns the index of the last record tested, -1 with none.
    int CheckUnlocks(bool force);
    // The end of a game as the client sees it: the win records the adventure in the profile and tests
    // every unlock; the loss shows its menu. Each runs once a game.
    void OnWonGame();
    void OnLostGame();
    // Opens the help topic for the local player; nothing without one.
    void ShowHelpTopicForPlayer(const std::string& topic);
    // A game started (the client calls it, not for the title screen's world): the UI's start topic is
    // offered and its start commands run.
    void OnGameStarted();
    // The story's spoken text (the "VoiceFile" of the entry the user var names), one per owner; a
    // second one stops the first. Muted by "s_muteVoice" unless forced.
    void PlayStoryVoice(const std::string& userVar, bool force);
    void StopStoryVoice();
    static constexpr int kStoryVoiceSoundId = -3;
    int m_storyVoiceOwner = -1; // the owner the playing story voice was started for
    bool m_storyVoicePlaying = false;

    bool m_repairItemMode = false;
    bool m_salvageMode = false;
    bool m_craftMode = false;
    bool m_payCrewMode = false;
    bool m_gamblingMode = false;
    bool m_reduceItemPowerLoadMode = false;
    bool m_enhanceItemMode = false;
    bool m_increaseItemDurabilityMode = false;
    bool m_customOrderMode = false;
    std::string m_wonGameText;
    bool m_alliedVictoryOffered = false;
    bool m_confirmWinShown = false;
    bool m_lossShown = false;          // the loss screen was shown
    bool m_stateUpdateInProgress = false;
    // One per "Unlock" entry; the unlocks are read once the unlock records exist.
    std::vector<std::unique_ptr<UnlockClient>> m_unlocks;
    int m_unlockPosition = 0; // the next unlock the rotating test starts at

    bool m_backgroundGame = false;
    UserProfile* m_userProfile = nullptr; // owned
    std::string m_lastNotice;
    int m_craftingType = 0; // the craft mode's CraftingType, kept while the mode is off
    int m_selectedCovenant = -1; // the covenant the relations and diplomacy screens address

    GameStateRecord m_state;
    int m_covenantCount = 0;
    float m_gameTimeStep = 1.0f;
    float m_playSeconds = 0.0f; // game seconds played since the game client was reset
    bool m_gameRunning = false;
    bool m_updateReceived = false;
    bool m_firstUpdatePending = false; // the game state of the first update was read; its handling waits
    bool m_adventureEnd = false;
    int m_lastKindRead = kNoKind;
    int m_firstUpdateRuns = 0; // how often the first-update handling ran (once per game and next world)
    static constexpr float kLeaderCheckSeconds = 30.0f; // between the checks of the leading covenants
    std::string m_lostGameText;
    bool m_endFlowRun = false;  // the win or the loss flow ran this game
    bool m_lossFlowRun = false; // the loss flow ran this game
    int m_dialogVoiceOwner = -1; // entity whose voice line plays; -1 for none
    std::unique_ptr<WeatherClient> m_weather;
    RandomTimer m_leaderTimer;
    RandomTimer m_townAttackTimer;
    bool m_townAttackWarned = false;
    std::vector<std::pair<int, int>> m_influenceRanking; // (covenant index, value)
    std::vector<std::pair<int, int>> m_powerRanking;
    float m_screenShake = 0.0f;
    float m_screenShakeDecay = 0.0f;
    float m_sunColor[3] = {1.0f, 1.0f, 1.0f};
    float m_sunTransitionTime = 0.0f;
    std::string m_themeMusicName;
    float m_musicFadeTime = 0.0f;
    std::string m_musicName; // the track playing, "" for none
    mutable int m_musicCell = -1; // the last level the own copy stood on, for the level's music
    ResourceHandle m_music;
    int m_areaMusicId = -1;
    float m_areaMusicVolume = 1.0f;
    std::string m_areaMusicName;
    std::vector<ResourceHandle> m_levelSoundBanks; // one per world level, -1 for none
    std::string m_playingLevelSoundBank;          // the loop's name of the bank that plays
    std::vector<std::string> m_gameSoundNames; // the 24 names from "GameSystem", "" for none

private:
    bool ReadGameStateFields(MessageBuffer& buffer, GameStateRecord& state);
    void RunFirstUpdate();
    void UpdateTownAttackWarning();
    void UpdateScreenShake(float step);
    void CheckLeadingCovenants();
    // The covenant at an index, the player's covenant mirror from the covenant count on.
    const CovenantBase* CovenantOrPlayerCovenant(int index) const;
    void ClearSchemas();

    std::vector<EntityClient*> m_entities; // owned
    EntityClient* m_spareEntity = nullptr; // owned
    std::vector<DeltaRecord*> m_schemas;   // owned
    bool m_schemasReceived = false;
    std::vector<std::unique_ptr<CovenantClient>> m_covenants;
    std::vector<std::unique_ptr<QuestClient>> m_quests; // an empty slot for an absent quest
    std::map<std::pair<int, int>, DeltaRecord*> m_baselines; // owned
    ResourceHandle m_gameSounds[kGameSoundCount];
    LocalPlayerAccess* m_localPlayer = nullptr; // not owned
    std::vector<ResourceHandle> m_precached; // held for the whole run
    std::vector<ResourceHandle> m_keptLoaded; // KeepResourceLoaded: held for the whole run
};

extern GameClient* g_gameClient;
