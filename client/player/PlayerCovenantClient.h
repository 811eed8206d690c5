// The client's mirror of the local player's own covenant. The server sends its replicated record each
// message; besides it this object keeps what only the client needs: the members' records, the NPC
// lists built from them, the raid alarm and lifestone warnings, the offers and statements the other
// covenants make to the player, and the covenant's persistent state, which goes back to the server
// in the connect message (the server does not keep a player's covenant once the player leaves).
#pragma once

#include "content/ResourceManager.h"
#include "core/GameTime.h"
#include "core/WorldPos.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/StatArray.h"
#include "gamedata/TradeOffer.h"
#include "ui/ListLine.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CovenantClient;
class DatabaseEntry;
class EntityClient;
class MessageBuffer;
class RecruitClient;

struct DiplomacyStatement
{
    int covenant = -1;
    int speaker = -1; // entity number
    DatabaseEntry* archetype = nullptr;
    std::string speakerName;
    std::string text;
};

// One game minute of the history graph: per covenant of the game (by index), its five power parts
// (House, AbsoluteInfluence, People, Items, LifeStone) then its four influence parts (Adventure,
// Competition, World, Transferred).
struct CovenantHistoryRecord
{
    static constexpr int kValues = 9;
    std::vector<std::array<int, kValues>> covenants;
};

// The offer a covenant currently makes to the player.
struct IncomingOffer
{
    TradeOffer offer;
    int type = 0;
    bool flag = false;
    int value = 0;
};

class PlayerCovenantClient : public CovenantBase
{
public:
    static constexpr int kReplicatedKind = 1;
    static constexpr int kWorldResults = 4; // CovenantFunStat
    // Members a peer's record may name: far above any "MaxRecruits" a game uses.
    static constexpr int kMaxRecruitSlots = 1024;
    static constexpr float kAlarmSeconds = 5.0f;
    static constexpr int kWarningReplaceId = 5;
    static constexpr float kWarningX = 320.0f, kWarningY = 240.0f, kWarningSeconds = 5.0f;
    static constexpr int kHistoryParts = 5, kInfluenceParts = 4;
    static constexpr int kMutualProtection = 7, kAlliance = 8;
    enum Sound
    {
        kAlarmSound,
        kTreatyRequestSound,
        kTauntSound,
        kDeclaredWarSound,
        kStartedRaidSound,
        kSoundCount
    };

    PlayerCovenantClient();
    ~PlayerCovenantClient() override;

    RecruitBase* GetRecruit(int recruitIndex) const override;
    bool IsPlayerCovenant() const override { return true; }
    // The kind-1 record; false when it is damaged (logged; the rest of the message is not read).
    virtual bool ReadUpdate(MessageBuffer& buffer);
    virtual void OnRecordApplied() {}
    virtual void Update(float seconds);

    void ResetWorldData();

    // --- the covenant's files (PlayerCovenantFile.cpp) ---
    // "chars/global.cov": the shared covenant inventory. Nothing with "PlayersShareCovenant".
    bool SaveGlobalFile();
    // False for a missing, refused or shared file; a damaged one is logged and never saved over.
    bool LoadGlobalFile();
    // The covenant block of the character file, always the newest layout.
    void WriteCharacterData(MessageBuffer& buffer) const;
    // The block in the layout of the file's version; false (source and field logged) when a count is
    // damaged or the data ends early. What was read before the damage stays.
    bool ReadCharacterData(int version, MessageBuffer& buffer, const std::string& source = std::string());
    // Once per frame while the game runs: the current minute's record of every covenant.
    void SampleHistory();
    // The record of the time's minute; the records up to it are made (zeroed) on demand.
    CovenantHistoryRecord& GetHistoryRecord(const GameTime& time);
    // "chars/<name>.his".
    bool SaveHistory(const std::string& playerName) const;
    bool LoadHistory(const std::string& playerName);
    static std::string HistoryFileName(const std::string& playerName);
    void WriteHistory(MessageBuffer& buffer) const;
    // False (logged with the path) for another format or a damaged file; nothing changes then.
    bool ReadHistory(MessageBuffer& buffer, const std::string& path);
    static constexpr const char* kGlobalFileName = "chars/global.cov";
    static constexpr int kHistoryFormatVersion = 2;
    static constexpr int kHistoryHeaderBytes = 100;
    // A history longer than this is damage: a year of game minutes.
    static constexpr int kMaxHistoryRecords = 366 * 1440;
    // Statements a character file may carry: far above what a game gathers before they are shown.
    static constexpr int kMaxSavedStatements = 4096;
    // Values of a counted stat block kept in step but dropped beyond the array.
    static constexpr int kMaxSavedStatValues = 1024;
    void WriteConnectData(MessageBuffer& buffer) const;
    int GetMaxRecruits() const { return int(recruitSlots.size()); }
    RecruitClient* GetRecruitSlot(int slot) const;
    int FindRecruitIndex(const EntityClient* entity) const;
    bool IsPotentialRecruit(const EntityClient* entity) const;
    WorldPos2 GetExpeditionPosition() const;

    // Offers made to the player, one per covenant index.
    void SetIncomingOffer(int covenant, const IncomingOffer& offer);
    const IncomingOffer* GetIncomingOffer(int covenant);
    void ClearIncomingOffer(int covenant);
    void IgnoreIncomingOffer(int covenant);
    int FindPendingOfferCovenant() const;
    // The offers put aside this visit of the relations screen come back on its next show.
    void ClearDismissedTradeRequests() { offersIgnored.assign(offersIgnored.size(), false); }
    void SetCovenantIgnored(int covenant, bool ignore);
    bool IsCovenantIgnored(int covenant) const;

    // Statements waiting to be shown, oldest first.
    void AddDiplomacyStatement(int covenant, int speaker, int archetype, const std::string& speakerName,
                               const std::string& text);
    bool HasDiplomacyStatement() const;
    const DiplomacyStatement* GetFirstDiplomacyStatement() const;
    std::string GetFirstStatementText() const;
    int GetFirstStatementSpeaker() const;
    bool HasStatementFromSpeaker(int speaker) const;
    void RemoveCovenantStatement(int covenant);

    bool IsAllyBeingRaided() const;
    bool IsAllyUnderAttack() const;
    bool IsWaitingToHunt() const { return waitBeforeNextActivity > 0.0f; }

    // The member lists of the covenant screens.
    void BuildNpcList(const EntityClient* subject, bool hunting, bool raid, bool foraging, bool friendsOnly,
                      bool enemiesOnly, std::vector<ListLine>& out) const;
    // As BuildNpcList, into out from line first on, over the lines already there (their storage
    // reused); out ends with the last line built.
    void FillNpcList(const EntityClient* subject, bool hunting, bool raid, bool foraging, bool friendsOnly,
                     bool enemiesOnly, std::vector<ListLine>& out, std::size_t first) const;
    void BuildDetailedNpcList(std::vector<ListLine>& out) const;
    // The members the subject likes (or, with dislikes, those it dislikes), one list line's text to a
    // line of out, for the subject's class information.
    void BuildNpcListEntry(const EntityClient* subject, bool dislikes, std::string& out) const;
    static void AppendSkillAbbreviations(const RecruitClient& recruit, std::string& text);
    // Sorts lines built for a sort mode of "NpcListSort" (an odd mode gives descending order).
    static void SortDetailedLines(std::vector<ListLine>& lines, int mode);

    // The game client's covenants, and how this object plays a sound and shows a warning; tests
    // replace them.
    virtual int GameCovenantCount() const;
    virtual const CovenantBase* GameCovenant(int i) const;
    virtual void PlayCovenantSound(int sound);
    virtual void ShowWarning(const std::string& key);

    StatArray worldResults;
    StatArray lastWorldResults;
    bool globalFileLoaded = false;
    bool characterDataPresent = false;
    std::vector<RecruitClient*> recruitSlots; // owned; null for an empty slot
    std::unique_ptr<RecruitClient> potentialRecruit;
    int historyMin[kHistoryParts] = {}, historyMax[kHistoryParts] = {};
    int influenceMin[kInfluenceParts] = {}, influenceMax[kInfluenceParts] = {};
    GameTime nextHistorySample;
    std::vector<CovenantHistoryRecord> history; // index: the game minute
    bool globalFileRefused = false; // a damaged chars/global.cov is kept as it is
    bool historyRefused = false;    // and so is a damaged history file
    std::vector<IncomingOffer> incomingOffers;
    std::vector<bool> offersIgnored;
    std::vector<std::unique_ptr<DiplomacyStatement>> statements;
    std::vector<bool> ignoredCovenants;
    bool beingRaided = false, beingAttacked = false, raiding = false;
    bool hunting = false, foraging = false, onExpedition = false;
    float huntTimeLeft = 0.0f, forageTimeLeft = 0.0f, expeditionTimeLeft = 0.0f, waitBeforeNextActivity = 0.0f;
    bool alarmActive = false;
    float alarmCountdown = 0.0f, alarmLength = 0.0f;
    ResourceHandle sounds[kSoundCount];
    float lastLifestoneFraction = 1.0f;
    int leadingAnnounced = -1, topRankedAnnounced = -1;
    WorldPos2 raidPosition;
    int foodUsePerHour = 0;
    int raidTarget = -1;
    int memberCount = 0;

private:
    // Whether a covenant in a mutual protection pact or an alliance with this one passes the test.
    bool AnyGoodFriend(bool (*test)(const CovenantClient&)) const;
    bool ReadRecruitSlots(MessageBuffer& buffer);
    bool ReadPotentialRecruit(MessageBuffer& buffer);
    void ResizeOffers();
};

// The member-list providers of the covenant screens, filled from the client's covenant mirror.
void RegisterCovenantNpcLists();
