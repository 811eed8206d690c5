// The server's record of the local player (replicated kind 0) and what the client does with each
// change: help topics, bag menus, the trade timer, the global statistics, a save when the save
// permission changes.
#include "client/player/PlayerClient.h"

#include "client/Client.h"
#include "client/GameClient.h"
#include "client/GlobalStats.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/CommandSystem.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/QuestDefinition.h"
#include "ui/UISystem.h"

#include <cmath>

namespace
{
// The stats of the record after the first twelve, in stream order; PowerRising (105) is unsigned.
constexpr int kLevelStat = 106;
constexpr int kAttributePointsStat = 115;
constexpr int kSkillPointsStat = 116;
constexpr int kClassStat = 114;
constexpr int kHullStat = 169;
constexpr int kReputationLevelStat = 141;
constexpr int kReputationPointsStat = 142;
constexpr int kPowerRisingStat = 105;
// The skill stats cover 12 to 91 (12 + 80 - 1). RecordStatOrder leaves them out because ReadUpdate
// reads them in a block of their own, after the gate positions.
constexpr int kFirstSkillStat = 12;
constexpr int kSkillStats = 80;
constexpr int kKills = 0;
constexpr int kDeaths = 1;
constexpr int kKillsPerDeath = 2;
constexpr int kEquipmentGroup = 1;
constexpr int kBagGroups[3] = {3, 4, 5}; // Bag2 to Bag4: their menus follow an equipped bag
// Paired with kBagGroups by index, so a change in group 4 runs the line for bag2; keep both arrays
// in the same order.
constexpr const char* kBagMenuLines[3] = {"pushPopMenu bag1", "pushPopMenu bag2", "pushPopMenu bag3"};

// The stream carries bare values without stat numbers, so this list alone decides which stat each
// value lands in. Moving, adding or dropping an entry shifts everything read after it.
const std::vector<int>& RecordStatOrder()
{
    // Built once, on the first call, and shared by every later record.
    static const std::vector<int> order = [] {
        std::vector<int> o;
        for (int i = 0; i <= 11; ++i)
            o.push_back(i);
        for (int i : {105, 137, 138, 107, 108, 109, 98, 92, 93, 94, 95, 96, 97, 100, 106, 110, 111, 99, 146, 115,
                      116, 117, 114, 139, 140, 118, 135, 136, 119, 120, 121, 122, 123, 124, 125, 133, 134, 141, 142,
                      143, 101, 132, 144, 145, 129, 126, 127, 128, 158, 160, 161, 162, 169, 170})
            o.push_back(i);
        for (int i = 175; i <= 188; ++i)
            o.push_back(i);
        for (int i = 147; i <= 157; ++i)
            o.push_back(i);
        for (int i = 189; i <= 206; ++i)
            o.push_back(i);
        return o;
    }();
    return order;
}

// A missing group counts as zero slots, so a group that appears or vanishes with slots in it shows
// up as a change in ReadInventory.
int SlotCount(const InventoryBase& inventory, int group)
{
    const InventoryGroup* g = inventory.GetGroup(group);
    return g ? g->GetSlotCount() : 0;
}
} // namespace

// The game client reads the kind-0 template of the join response with a mirror that only describes a
// character; wherever the player mirror is linked in, that reader is.
[[maybe_unused]] const bool kOwnPlayerTemplateReaderInstalled = [] {
    // The scratch player is there to consume the record: it moves the buffer past exactly the
    // fields ReadUpdate knows, then is dropped. Any change to the record's layout is therefore
    // picked up here as well.
    GameClient::readOwnPlayerTemplate = [](MessageBuffer& buffer) {
        PlayerClient scratch(true);
        scratch.ReadUpdate(buffer);
    };
    // The value itself is unimportant; initialising the constant is what runs the assignment above
    // at program start.
    return true;
}();

// Templates and the background game must not feed the global statistics; both ReadStatistics and
// RecordGlobalStats ask here.
bool PlayerClient::RecordsStatistics() const
{
    return !isTemplate && !(g_gameClient && g_gameClient->m_backgroundGame);
}

// Consumes one value for each entry of RecordStatOrder. The two reputation values are saved first
// because the loop overwrites them, and comparing at the end gives a single help topic even when
// both changed.
void PlayerClient::ReadStats(MessageBuffer& buffer)
{
    const int oldReputationLevel = stats.Get(kReputationLevelStat);
    const int oldReputationPoints = stats.Get(kReputationPointsStat);
    for (int stat : RecordStatOrder())
    {
        // The value is read before any test, since skipping a read would misalign the rest of the
        // record.
        const int value = stat == kPowerRisingStat ? int(buffer.ReadUInt()) : buffer.ReadInt();
        if (stat == kLevelStat)
        {
            if (value != stats.Get(stat))
            {
                stats.Set(stat, value);
                // A level of 1 is stored without the help topic, so the first record of a new
                // character stays quiet.
                if (value > 1)
                    ShowHelpTopic("LevelUp");
            }
            continue;
        }
        // Must run before stats.Set, which would make the old and new values equal. Only a rise
        // raises the flag: going from 2 to 5 points does, spending them down to 0 does not.
        if (stat == kAttributePointsStat && value > stats.Get(stat))
            attributePointsUnlooked = true;
        if (stat == kSkillPointsStat && value > stats.Get(stat))
            skillPointsUnlooked = true;
        stats.Set(stat, value);
        // The hull pointer follows its stat, which is an index into the game data's hulls; an
        // index outside that list, or no game data, gives null.
        if (stat == kHullStat)
            hull = g_gameData && value >= 0 && value < int(g_gameData->Hulls.size()) ? g_gameData->GetHull(value)
                                                                                     : nullptr;
    }
    if (stats.Get(kReputationLevelStat) != oldReputationLevel ||
        stats.Get(kReputationPointsStat) != oldReputationPoints)
        ShowHelpTopic("Reputation");
}

void PlayerClient::ReadInventory(MessageBuffer& buffer)
{
    // The slot counts are taken before the read so that a bag equipped, removed or swapped for one
    // of another size can be noticed afterwards. A swap between bags of equal size runs no menu
    // command.
    int before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = SlotCount(*inventory, kBagGroups[i]);
    inventory->Read(buffer, false, false, 0);
    for (int i = 0; i < 3; ++i)
        if (SlotCount(*inventory, kBagGroups[i]) != before[i] && g_commandSystem && !isTemplate)
            g_commandSystem->Execute(kBagMenuLines[i], CommandSource::Interface);
}

void PlayerClient::ReadStatistics(MessageBuffer& buffer)
{
    const bool record = RecordsStatistics();
    for (int i = 0; i < kFunStatCount; ++i)
    {
        const int value = buffer.ReadInt();
        // Only changed values go on to the global statistics from here; the read itself has
        // already happened, so skipping keeps the stream in step.
        if (value == statistics.Get(i))
            continue;
        statistics.Set(i, value);
        if (record && g_globalStats)
            g_globalStats->SetFunStat(this, i, value);
    }
    const int deaths = statistics.Get(kDeaths);
    const int kills = statistics.Get(kKills);
    // Derived after the loop so that it uses this record's kills and deaths and replaces any value
    // the stream put at that index. The division is whole: 7 kills and 2 deaths give 3, and with
    // no deaths the ratio is the kill count, which avoids dividing by zero.
    statistics.Set(kKillsPerDeath, deaths >= 1 ? kills / deaths : kills);
    if (record && g_globalStats)
        g_globalStats->SetFunStat(this, kKillsPerDeath, statistics.Get(kKillsPerDeath));
}

void PlayerClient::ReadQuests(MessageBuffer& buffer)
{
    for (int i = 0; i < kQuestSlots; ++i)
    {
        QuestClient& quest = *quests[std::size_t(i)];
        // Each slot reads its own part of the stream, so all slots must be visited in order; a
        // false result only skips the reaction.
        if (!quest.Read(buffer, true, false, kSavedFileVersion))
            continue;
        ShowHelpTopic("DynamicWorld");
        if (!quest.definition || !quest.definition->AutoShowQuest || !g_uiSystem)
            continue;
        // The menu is pushed only if it exists and is not yet showing, but the selection below is
        // set either way. If several such quests arrive in one record, the highest slot ends up
        // selected.
        if (g_uiSystem->FindMenu("Quests") && !g_uiSystem->IsMenuVisible("Quests"))
            g_uiSystem->PushMenu("Quests");
        if (g_userVarSystem)
            g_userVarSystem->SetInt("SelectedActiveQuest", i);
    }
}

// Hands over complete sets, where ReadStatistics sends single changes. ReadUpdate calls it after
// all fields are read, so the damage, flags and inventory values belong to the same record.
void PlayerClient::RecordGlobalStats()
{
    if (!RecordsStatistics() || !g_globalStats)
        return;
    g_globalStats->SetStats(this, stats);
    g_globalStats->SetFunStats(this, statistics);
    g_globalStats->SetFlags(this, playerFlags);
    const float minDamage = float(stats.Get(CharacterStat::MinDamage));
    const float maxDamage = float(stats.Get(CharacterStat::MaxDamage));
    const float attackSpeed = float(stats.Get(CharacterStat::AttackSpeed));
    float dps = 0.0f;
    // Average damage divided by the attack time in seconds. With damage 10 to 20 and a speed of
    // 1500 this is 30 / 3.0 = 10, stored below as 1000 because the integer statistic keeps two
    // decimals by a factor of 100. Any input of zero or less leaves it at 0.
    if (minDamage > 0.0f && maxDamage > 0.0f && attackSpeed > 0.0f)
        dps = (minDamage + maxDamage) / (2.0f * attackSpeed / 1000.0f);
    g_globalStats->SetOtherStat(this, StatOtherIndex::Dps, int(dps * 100.0f));
    if (const EntityClient* mirror = GetOwnEntity())
        g_globalStats->SetOtherStat(this, StatOtherIndex::MaxHealth, mirror->GetMaxHealth());
    g_globalStats->SetOtherStat(this, StatOtherIndex::EquipmentWorth, GetInventoryGroupValue(kEquipmentGroup));
    g_globalStats->SetOtherStat(this, StatOtherIndex::InventoryWorth, GetTotalInventoryValue());
}

// Reads the fields strictly in the order they were written, with no markers between them, so each
// read must stay in its place and keep its type even when its value is not needed.
void PlayerClient::ReadUpdate(MessageBuffer& buffer)
{
    // Taken before the player flags are replaced further down; the last step compares against it
    // to detect a change of the save permission.
    const bool couldNotSave = HasPlayerFlag(kFlagCannotSave);
    SetEntityIndex(buffer.ReadInt());
    thread_local std::string model; // read into kept storage: this record comes every few frames
    buffer.ReadString(model);
    SetModel(model);
    // The animation fields come early in the stream but are only played at the end, once the
    // model, stats and flags of this record are in place.
    const int animation = int(buffer.ReadUInt());
    const int animationPriorityIn = int(buffer.ReadUInt());
    const int animationMode = int(buffer.ReadUInt());
    ReadStats(buffer);
    // The cell, x and y are read in separate statements because C++ does not fix the order in
    // which function arguments are evaluated; three reads inside one call could swap them.
    playerGatePosition = WorldPos2(int(buffer.ReadUInt()), 0.0f, 0.0f);
    playerGatePosition.x = buffer.ReadFloat();
    playerGatePosition.y = buffer.ReadFloat();
    raidGatePosition = WorldPos2(int(buffer.ReadUInt()), 0.0f, 0.0f);
    raidGatePosition.x = buffer.ReadFloat();
    raidGatePosition.y = buffer.ReadFloat();
    for (int i = 0; i < kSkillStats; ++i)
        stats.Set(kFirstSkillStat + i, buffer.ReadInt());
    stateFlags = buffer.ReadUInt();

    // The menus that show the class read the value the client keeps.
    const int newClass = stats.Get(kClassStat);
    if (g_client && g_client->m_announcedClass != newClass)
        g_client->m_announcedClass = newClass;
    // The stash guard: a stash that is not loaded is never saved (SaveSharedStash), so the game plays on
    // and everything else is saved. The opening-screen world never loads a stash.
    if (g_gameData && g_gameData->UseSharedStash && !isTemplate && !(g_gameClient && g_gameClient->m_backgroundGame))
    {
        // The flag limits the warning to once, as this code runs for every record.
        if (!stashLoaded && !stashGuardWarned)
        {
            stashGuardWarned = true;
            PrintWarning("Shared stash not loaded correctly: it is left alone and not saved this game\n");
        }
        // The notice waits until there is a game client and this is the local player; the pending
        // flag is cleared only then, so an earlier record does not lose it.
        if (stashNoticePending && g_gameClient && IsLocalPlayer())
        {
            stashNoticePending = false;
            g_gameClient->ShowNotice("$$SharedStashDamaged$$", false);
        }
    }

    ReadInventory(buffer);
    label = buffer.ReadString();
    std::vector<int> party;
    buffer.ReadInts(party);
    // Trimmed after the whole list has been read, so an overlong party cannot leave stray values
    // in the stream. The explored levels are treated the same way.
    if (party.size() > std::size_t(kMaxPartyMembers))
        party.resize(std::size_t(kMaxPartyMembers));
    SetPartyMembers(party);
    ReadStatistics(buffer);
    flags = buffer.ReadUInt();
    ReadQuests(buffer);
    knownGates->ReadKnownFlags(buffer);
    serverTargetIndex = int(buffer.ReadUInt());
    SetTradeRequester(buffer.ReadInt());
    SetTradePartner(buffer.ReadInt());
    const int offer = buffer.ReadInt();
    // A new offer number restarts the wait before trading; the same number arriving again lets the
    // running timer go on.
    if (offer != tradeOfferNumber)
    {
        tradeOfferNumber = offer;
        tradeWaitTimer = kTradeWaitSeconds;
    }
    partnerAcceptedOfferNumber = buffer.ReadInt();
    buffer.ReadBoolVector(exploredLevels, true);
    if (exploredLevels.size() > std::size_t(kMaxExploredLevels))
        exploredLevels.resize(std::size_t(kMaxExploredLevels));
    // Compared with the flag after the read, so the hints appear on the change to finished and not
    // with each later record.
    const bool tutorialWasFinished = HasPlayerFlag(kFlagTutorialFinished);
    buffer.ReadBoolVector(playerFlags, false);
    if (!tutorialWasFinished && HasPlayerFlag(kFlagTutorialFinished))
        ShowHelpTopic("TutorialFinishedHints");
    const int musicId = int(buffer.ReadUInt());
    const float musicValue = buffer.ReadFloat();
    // The database lookup is made only when the id changes. A negative or unknown id leaves the
    // name empty, while the value is stored every time.
    if (musicId != forcedMusicId)
    {
        forcedMusicId = musicId;
        DatabaseEntry* entry = g_database && musicId >= 0 ? g_database->GetEntryById(musicId) : nullptr;
        forcedMusicName = entry ? DatabaseEntry::GetString(entry, "Music") : std::string();
    }
    forcedMusicValue = musicValue;
    if (g_gameClient && IsLocalPlayer())
        g_gameClient->SetAreaMusic(musicId, musicValue);
    petStance = int(buffer.ReadUInt());
    boundJumpGateLevel = int(buffer.ReadUInt());

    RecordGlobalStats();
    PlayAnimationByIndex(animation, animationPriorityIn, animationMode, false, true);
    // Any change of the permission, in either direction, counts as a save request, but a template
    // does not trigger the actual save.
    if (HasPlayerFlag(kFlagCannotSave) != couldNotSave)
    {
        ++saveRequests;
        if (!isTemplate && g_client)
            g_client->SaveGame();
    }
}
