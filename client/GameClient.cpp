/*
 * Mirrors on the client the game that a server runs: a game-state record, covenant and quest
 * lists, and a table of entities. BuildNetSchemas turns the join response's templates into schemas
 * by record kind; ReadUpdate then decodes a message in the fixed order state, removals, entity
 * records, and FinishUpdate applies what had to wait for them. In bit-packed mode a record is
 * coded against the last one kept for its kind and index, or else against the kind's schema. Low
 * entity slots follow the server, while those from kServerEntitySlots up hold entities the client
 * makes itself. Create builds the global instance and gives the renderer its sight queries, Reset
 * empties the world, and AddMessage routes texts to notices, floating texts or the filtered
 * message list.
 */
#include "client/GameClient.h"
#include "client/MessageImportance.h"
#include "client/LocalPlayerAccess.h"

#include "client/Client.h"
#include "render/GraphicsSystem.h"
#include "render/LightingSystem.h"
#include "client/WeatherClient.h"
#include "client/ClientClasses.h"
#include "client/commands/ClientCommandTable.h"

#include "client/CovenantClient.h"
#include "client/EntityClient.h"
#include "client/QuestClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/RecruitClient.h"
#include "client/player/PlayerClient.h"
#include "net/RecordArray.h"
#include "client/UserProfile.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/ResourceManager.h"
#include "core/CommandSystem.h"
#include "core/DeltaRecord.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/ItemBase.h"
#include "gamedata/SkillBase.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/SkillListBase.h"
#include "net/GameProtocol.h"

#include <iterator>
#include <memory>

// Set by Create. The sight callbacks installed there look it up on every call instead of capturing
// it, so they have a fallback for null.
GameClient* g_gameClient = nullptr;

// Position is meaning here: LoadGameSystem stores the sound of key i at index i, and GetGameSound
// is called with constants such as kInvalidActionSound. Inserting or reordering a key means
// changing those constants as well.
const char* const GameClient::kGameSoundKeys[kGameSoundCount] = {
    "SoundNameItemPickup",         "SoundNameItemRepair",        "SoundNameQuestComplete",
    "SoundNameQuestFailed",        "SoundNameMessageAlert",      "SoundNameChatAlert",
    "SoundNameInvalidAction",      "SoundNameLostEffect",        "SoundNameBuyItem",
    "SoundNameSellItem",           "SoundNameUseSlot",           "SoundNameSkillIncrease",
    "SoundNameAttributeIncrease",  "SoundNameWonGame",           "SoundNameLostGame",
    "SoundNameTownAttackWarning",  "SoundNameTownAttackWarningQuiet", "SoundNameThrusters",
    "SoundNameThrustersBank",      "SoundNameAchievementUnlocked", "SoundNameFootstepGrass",
    "SoundNameFootstepDirt",       "SoundNameFootstepWood",      "SoundNameFootstepStone",
};

namespace
{
// Takes the pointer by reference so that the owner's copy becomes null; releasing the same slot
// twice is then harmless.
void ReleaseRecord(DeltaRecord*& record)
{
    if (record)
        DeltaRecord::ReleaseToPool(record);
    record = nullptr;
}

// The item template's reader: only the record's fields matter, not the item mirror's sounds and hints.
class TemplateItem : public ItemBase
{
public:
    GameBase* GetGame() const override { return g_gameClient; }
};

// Reads the delta-coded record that serializer reads, against baseline, when the buffer is bit-packed;
// returns the record to keep as the next baseline (null in byte mode).
template <class Serializer> DeltaRecord* ReadDelta(MessageBuffer& buffer, const DeltaRecord* baseline, Serializer&& read)
{
    // The mode is sampled once, so the begin and end calls stay paired. The end call also runs
    // when the read reported damage, which means the caller receives a record it must store or
    // release even then.
    const bool bits = buffer.bitPacked;
    if (bits)
        buffer.BeginDeltaRead(baseline);
    read();
    return bits ? buffer.EndDeltaRead() : nullptr;
}
} // namespace

GameClient::GameClient()
{
    // The table needs its full size before Reset runs, because RemoveAllEntities indexes the
    // server slots without checking the size.
    m_entities.assign(kEntitySlots, nullptr);
    m_spareEntity = new EntityClient;
    m_gameSoundNames.assign(kGameSoundCount, "");
    LoadGameSystem();
    m_weather = std::make_unique<WeatherClient>();
    Reset();
}

GameClient::~GameClient()
{
    // Reset deletes the entities in the server slots; the loop below then finds those null and
    // deletes what is left, the client's own entities.
    Reset();
    for (EntityClient*& entity : m_entities)
    {
        delete entity;
        entity = nullptr;
    }
    delete m_spareEntity;
    // Reset keeps the schemas, so they have to be released separately.
    ClearSchemas();
    for (auto& [key, record] : m_baselines)
        ReleaseRecord(record);
    delete m_userProfile;
}

// Can be called again: an existing game is kept, and sight callbacks that are already installed
// are not replaced.
void GameClient::Create()
{
    if (!g_gameClient)
        g_gameClient = new GameClient;
    RegisterClientClasses();
    RegisterClientGameCommands();
    if (g_client && g_graphicsSystem)
        g_client->InstallSceneHooks(*g_graphicsSystem);
    // The renderer asks what the player sees: entities by the entity grids, light by the lighting ones.
    if (g_graphicsSystem && !g_graphicsSystem->sightSource)
        g_graphicsSystem->sightSource = [](const WorldPos3& at, float& sight, float& explored)
        {
            // Returning false leaves both output values unwritten, so the renderer must not use
            // them in that case.
            if (!g_gameClient)
                return false;
            sight = g_gameClient->GetSightFactor(WorldPos2::FromPos3(at), false);
            explored = 0.0f;
            return true;
        };
    // Without a game the factor is 1.0.
    if (g_lightingSystem && !g_lightingSystem->lightSightSource)
        g_lightingSystem->lightSightSource = [](const WorldPos3& at)
        { return g_gameClient ? g_gameClient->GetSightFactor(WorldPos2::FromPos3(at), true) : 1.0f; };
    g_gameClient->CreateUnlocks();
    // The user of the last run is the current user again.
    if (!g_gameClient->m_userProfile)
        user_profiles::LoadCurrentUser();
}

// Without the database entry the sound names stay empty and the handles keep their default state,
// so GetGameSound still returns a valid reference for every index.
void GameClient::LoadGameSystem()
{
    DatabaseEntry* entry = g_database ? g_database->FindEntry("GameSystem") : nullptr;
    if (!entry)
    {
        PrintError("GameSystem database entry not found!\n");
        return;
    }
    for (int i = 0; i < kGameSoundCount; ++i)
    {
        m_gameSoundNames[std::size_t(i)] = DatabaseEntry::GetString(entry, kGameSoundKeys[i]);
        if (g_resourceManager && !m_gameSoundNames[std::size_t(i)].empty())
            g_resourceManager->Request(m_gameSoundNames[std::size_t(i)], m_gameSounds[i]);
    }
    m_themeMusicName = DatabaseEntry::GetString(entry, "ThemeMusicName");
    m_musicFadeTime = DatabaseEntry::GetFloat(entry, "MusicFadeTime");
    std::vector<std::string> precache;
    DatabaseEntry::GetStrings(entry, "precache", precache);
    for (const std::string& name : precache)
    {
        if (name.empty() || !g_resourceManager)
            continue;
        // The handle is stored in a member, not in a local, so it outlives this function.
        m_precached.emplace_back();
        g_resourceManager->Request(name, m_precached.back());
    }
}

// Returns the mirror to the state before a first update. The schemas, sounds, user profile and the
// client's own entities survive, so the next update can still be decoded against the schemas once
// the baselines are gone.
void GameClient::Reset()
{
    m_playSeconds = 0.0f;
    m_gameRunning = false;
    // Clearing this re-arms the first-update step: the next game-state record that reads well sets
    // m_firstUpdatePending again.
    m_updateReceived = false;
    m_firstUpdatePending = false;
    m_adventureEnd = false;
    m_firstUpdateRuns = 0;
    m_state = GameStateRecord();
    m_state.timeOfDay = 0.0f;
    m_covenantCount = 0;
    m_covenants.clear();
    m_quests.clear();
    RemoveAllEntities();
    // The map holds raw pointers, so the records go back to the pool before the clear that would
    // lose them.
    for (auto& [key, record] : m_baselines)
        ReleaseRecord(record);
    m_baselines.clear();
    // The same one-second step that ReadGameStateFields falls back to when the clock gives no
    // usable difference.
    m_gameTimeStep = 1.0f;
    m_screenShake = 0.0f;
    m_screenShakeDecay = 0.0f;
    m_lastKindRead = kNoKind;
    m_repairItemMode = m_salvageMode = m_craftMode = m_payCrewMode = m_gamblingMode = false;
    m_reduceItemPowerLoadMode = m_enhanceItemMode = m_increaseItemDurabilityMode = m_customOrderMode = false;
    m_throwMode = m_fillMode = false;
    // -1 stands for no group and no slot, since 0 could be a real index.
    m_thrownItemGroup = m_thrownItemSlot = m_fillItemGroup = m_fillItemSlot = -1;
    m_npcChatText.clear();
    m_autoSaveActive = m_savedThisPause = false;
    m_autoSaveInterval = m_autoSaveRemaining = 0.0f;
    m_burntCells.clear();
    m_craftingType = 0;
    // An offer names the covenants and slots of the world it was made in.
    m_currentOffer = m_scratchOffer = TradeOffer();
    m_diplomacyText.clear();
    m_wonGameText.clear();
    m_alliedVictoryOffered = m_confirmWinShown = m_lossShown = false;
    m_playingLevelSoundBank.clear();
    m_sightDirty = false;
    m_lineOfSightDisabled = false;
    m_endFlowRun = m_lossFlowRun = false;
    m_lostGameText.clear();
}

// Covers server and client slots alike. Null means either an index outside the table or an empty
// slot, so callers need no range check of their own but do need a null check.
EntityClient* GameClient::GetEntity(int index) const
{
    return index >= 0 && index < kEntitySlots ? m_entities[std::size_t(index)] : nullptr;
}

// Each call with a name adds another handle, also for a name that was given before.
void GameClient::KeepResourceLoaded(const std::string& name)
{
    if (name.empty() || !g_resourceManager)
        return;
    m_keptLoaded.emplace_back();
    g_resourceManager->Request(name, m_keptLoaded.back());
}

// The table owns what it holds, but this overwrites the slot without deleting its previous entity.
// A caller that replaces an entity has to dispose of the old one itself; an index outside the
// table is ignored and ownership stays with the caller.
void GameClient::SetEntity(int index, EntityClient* entity)
{
    if (index >= 0 && index < kEntitySlots)
        m_entities[std::size_t(index)] = entity;
}

// Takes the lowest free slot above the server's range, so server updates cannot overwrite or
// remove the entity. The table owns the result, and an index is reused after ReleaseLocalEntity.
// Returns null when all those slots are taken.
EntityClient* GameClient::CreateLocalEntity()
{
    for (int index = kServerEntitySlots; index < kEntitySlots; ++index)
    {
        if (m_entities[std::size_t(index)])
            continue;
        auto* entity = new EntityClient;
        entity->entityId = index;
        m_entities[std::size_t(index)] = entity;
        return entity;
    }
    return nullptr;
}

// Refuses server slots, whose entities go through RemoveEntities together with their baselines.
// Releasing an empty slot does nothing.
void GameClient::ReleaseLocalEntity(int index)
{
    if (index < kServerEntitySlots || index >= kEntitySlots)
        return;
    delete m_entities[std::size_t(index)];
    m_entities[std::size_t(index)] = nullptr;
}

// Scans the server slots, so the client's own entities are not found. If two entities claim the
// same attach point, the one with the lower index wins.
EntityClient* GameClient::FindAttachedEntity(const EntityClient* parent, int slot) const
{
    if (!parent || slot == -1)
        return nullptr;
    for (int i = 0; i < kServerEntitySlots; ++i)
    {
        EntityClient* e = m_entities[std::size_t(i)];
        if (e && e->parentEntity == parent->entityId && e->parentAttachPoint == slot)
            return e;
    }
    return nullptr;
}

const ResourceHandle& GameClient::GetGameSound(int index) const
{
    // The function returns a reference, so the empty handle has to outlive the call.
    static const ResourceHandle none;
    return index >= 0 && index < kGameSoundCount ? m_gameSounds[index] : none;
}

CovenantClient* GameClient::GetCovenantClient(int index) const
{
    return index >= 0 && index < int(m_covenants.size()) ? m_covenants[std::size_t(index)].get() : nullptr;
}

CovenantBase* GameClient::GetCovenant(int index) const
{
    return GetCovenantClient(index);
}

void GameClient::GetCovenantName(int index, std::string& out) const
{
    const CovenantClient* covenant = GetCovenantClient(index);
    out = covenant ? covenant->name : std::string();
}

// Null is possible inside the range too: a quest that the last update marked absent leaves an
// empty element, so that the others keep their indices.
QuestClient* GameClient::GetQuest(int index) const
{
    return index >= 0 && index < int(m_quests.size()) ? m_quests[std::size_t(index)].get() : nullptr;
}

// -1 means that there is no such slot; the number of slots follows the last update.
int GameClient::GetWorldModifierEntryId(int slot) const
{
    return slot >= 0 && slot < int(m_state.worldModifiers.size()) ? m_state.worldModifiers[std::size_t(slot)].entryId
                                                                   : -1;
}

// Null for a kind out of range, for a kind without a template such as kClientInputKind, and for
// all kinds when the server sent no templates.
const DeltaRecord* GameClient::GetNetSchema(int kind) const
{
    return kind >= 0 && kind < int(m_schemas.size()) ? m_schemas[std::size_t(kind)] : nullptr;
}

// The first record for a kind and index has no predecessor and is decoded against the kind's
// schema; later ones use the record kept from the time before. The game state is stored under
// index -1. The result stays owned by the map or the schema list.
const DeltaRecord* GameClient::GetBaseline(int kind, int index) const
{
    auto it = m_baselines.find({kind, index});
    return it != m_baselines.end() ? it->second : GetNetSchema(kind);
}

// Takes ownership of the record and releases the one it replaces, so it must run after the read
// that used the old one as its baseline. Passing the record already stored is harmless.
void GameClient::SetBaseline(int kind, int index, DeltaRecord* record)
{
    DeltaRecord*& slot = m_baselines[{kind, index}];
    if (slot != record)
        ReleaseRecord(slot);
    slot = record;
}

// Drops the index's baselines for all entity kinds, so a new entity in a reused slot starts from
// the schema and not from its predecessor's last record. The game state is exempt because its
// index, -1, could also turn up in a removal list.
void GameClient::DropEntityBaselines(int index)
{
    for (auto it = m_baselines.begin(); it != m_baselines.end();)
    {
        if (it->first.second == index && it->first.first != kGameStateKind)
        {
            ReleaseRecord(it->second);
            it = m_baselines.erase(it);
        }
        else
            ++it;
    }
}

void GameClient::ClearSchemas()
{
    for (DeltaRecord*& schema : m_schemas)
        ReleaseRecord(schema);
    m_schemas.clear();
}

bool GameClient::ReadUpdate(NetReader& reader)
{
    MessageBuffer& buffer = reader.Buffer();
    bool ok = true;
    // The new record is stored before the result is checked, so it has an owner even when the
    // state turns out damaged.
    DeltaRecord* state = ReadDelta(buffer, GetBaseline(kGameStateKind, -1), [&] { ok = ReadGameStateRecord(reader); });
    if (state)
        SetBaseline(kGameStateKind, -1, state);
    if (!ok)
        return false;
    // ReadEntityRecord returns false both at the end marker and on damage. The loop stops either
    // way, and reader.ok() at the end tells the two apart.
    if (ReadEntityRemovals(reader))
        while (ReadEntityRecord(reader))
        {
        }
    FinishUpdate();
    return reader.ok();
}

// Separates the first state of a world from later ones. The first-update step is only marked here
// and runs in FinishUpdate, when the entities of the same message are in the table.
bool GameClient::ReadGameStateRecord(NetReader& reader)
{
    if (!ReadGameStateFields(reader.Buffer(), m_state))
    {
        reader.Fail();
        return false;
    }
    if (!m_updateReceived)
        m_firstUpdatePending = true;
    m_updateReceived = true;
    return true;
}

// Runs after the entity records, also when one of them stopped the loop. The victory offers are
// passed on from m_state here, not while the fields are being read.
void GameClient::FinishUpdate()
{
    if (m_firstUpdatePending)
        RunFirstUpdate();
    m_firstUpdatePending = false;
    ++m_updateCount;
    SetAlliedVictoryOffered(m_state.alliedVictory);
    SetConfirmWinShown(m_state.confirmWin);
    // The end-of-game flag that ReadGameStateFields raises is dropped here, so it does not carry
    // over into the next update.
    m_adventureEnd = false;
}

// Reads the fields without the first-update bookkeeping of ReadGameStateRecord, so it does not
// start a world.
bool GameClient::ReadGameState(MessageBuffer& buffer)
{
    return ReadGameStateFields(buffer, m_state);
}

// The order of the reads is the wire format, for byte and delta mode alike; moving a line shifts
// everything after it. Besides s it writes the covenant and quest mirrors, m_covenantCount and
// m_gameTimeStep. On damage it returns at once, and the values read so far stay.
bool GameClient::ReadGameStateFields(MessageBuffer& b, GameStateRecord& s)
{
    // The old clock is saved before it is overwritten, since the time step is the difference. From
    // 10:59:59.5 to 11:00:00.25 on the same day, the hour gives 60 minutes and the minutes -59,
    // together 60 seconds; adding -59.25 leaves a step of 0.75.
    const int oldDays = s.days, oldHours = s.hours, oldMinutes = s.minutes;
    const float oldSeconds = s.seconds;
    s.days = b.ReadInt();
    s.hours = b.ReadInt();
    s.minutes = b.ReadInt();
    s.seconds = b.ReadFloat();
    // In doubles: the clock fields come from the peer and their differences may not fit an int.
    const double step = ((double(s.minutes) - oldMinutes) +
                         ((double(s.hours) - oldHours) + (double(s.days) - oldDays) * 24.0) * 60.0) *
                            60.0 +
                        (double(s.seconds) - oldSeconds);
    // No step, one past a second, or a clock that went back (a new game): a step of one game second.
    m_gameTimeStep = step > 0.0 && step <= 1.0 ? float(step) : 1.0f;
    s.worldCreation = b.ReadInt();
    s.won = b.ReadBool();
    s.lost = b.ReadBool();
    s.defeatPending = b.ReadBool();
    s.defeatCountdown = b.ReadFloat();
    s.keepAliveEntry = int(b.ReadUInt());
    s.destroyEntry = int(b.ReadUInt());
    s.allianceA = b.ReadInt();
    s.allianceB = b.ReadInt();
    s.allianceAchieved = b.ReadBool();
    s.warA = b.ReadInt();
    s.warB = b.ReadInt();
    s.warAchieved = b.ReadBool();
    s.nemesisQuest = b.ReadInt();
    s.nemesisEntity = b.ReadInt();
    s.archNemesisQuest = int(b.ReadUInt());
    s.archNemesisEntity = b.ReadInt();
    s.victoryKind = b.ReadInt();
    s.defeatReason = b.ReadInt();
    if ((s.won || s.lost) && !m_adventureEnd)
        m_adventureEnd = true;

    bool ok = true;
    // Covenant and quest lists: per element a presence flag (a nested record in delta mode) and, when
    // present, the element's record. A damaged element drops the rest of the message.
    auto beginElement = [&](const DeltaRecord* schema) {
        return InDeltaMode(b) ? b.delta->BeginObjectRead(schema) : b.ReadBool();
    };
    // Called for absent elements as well: in delta mode each begun element must be closed, or the
    // following reads would stay inside the nested record. Callers pass true for an absent
    // element, so absence does not count as damage.
    auto endElement = [&](bool read, const char* what, int i) {
        if (InDeltaMode(b))
            b.delta->EndNested();
        if (!read)
            PrintError(FormatString("Damaged %s record %d in the game update; the rest of the message is dropped\n",
                                    what, i));
        ok = ok && read;
    };
    // An absent covenant keeps its mirror as it was.
    {
        const int count = BeginRecordArrayRead(b, GameStateRecord::kMaxCovenants, 1, 1);
        // A negative count means that the list was rejected. The presence list is then emptied and
        // the loop skipped, but the array is still closed below, which keeps begin and end paired.
        ok = count >= 0;
        s.covenantsPresent.assign(std::size_t(ok ? count : 0), false);
        for (int i = 0; ok && i < count; ++i)
        {
            const bool here = beginElement(GetNetSchema(kCovenantKind));
            s.covenantsPresent[std::size_t(i)] = here;
            // A mirror is created even for an absent covenant, so indices up to the count have an
            // object. One push is enough because i grows by one from zero. The list does not
            // shrink here and can therefore be longer than m_covenantCount.
            if (int(m_covenants.size()) <= i)
                m_covenants.push_back(std::make_unique<CovenantClient>(i));
            endElement(!here || m_covenants[std::size_t(i)]->ReadUpdate(b), "covenant", i);
        }
        EndRecordArray(b);
    }
    m_covenantCount = int(s.covenantsPresent.size());
    if (!ok)
        return false;
    s.timeOfDay = b.ReadFloat();
    s.dayNumber = int(b.ReadUInt());
    {
        // The last two arguments follow the element's layout: a town NPC is an integer and a
        // string, a world modifier below is two integers and passes 2 * 17 and 2 * 4. They have to
        // change when a field is added to the element.
        const int count = BeginRecordArrayRead(b, GameStateRecord::kMaxTownNpcs, 17 + 8, 4 + 1);
        ok = count >= 0;
        s.townNpcs.assign(std::size_t(ok ? count : 0), TownNpcSlot());
        for (TownNpcSlot& npc : s.townNpcs)
        {
            npc.type = b.ReadInt();
            npc.name = b.ReadString();
        }
        EndRecordArray(b);
    }
    if (!ok)
        return false;
    // A shorter quest list rebuilds every quest from the records that follow; an absent quest goes.
    {
        const DeltaRecord* schema = GetNetSchema(kQuestKind);
        const int count = BeginRecordArrayRead(b, GameStateRecord::kMaxWorldQuests, 1, 1);
        // With five quests held, a count of three keeps none and leaves three empty elements to
        // fill; a count of six keeps the five and adds an empty one; a rejected count of -1 keeps
        // all five as they were.
        const int kept = count >= 0 && count < int(m_quests.size()) ? 0 : int(m_quests.size());
        m_quests.resize(std::size_t(kept));
        m_quests.resize(std::size_t(count > 0 ? count : kept));
        ok = count >= 0;
        s.questsPresent.assign(std::size_t(ok ? count : 0), false);
        for (int i = 0; ok && i < count; ++i)
        {
            const bool here = beginElement(schema);
            s.questsPresent[std::size_t(i)] = here;
            std::unique_ptr<QuestClient>& quest = m_quests[std::size_t(i)];
            // A quest that is already known is updated in place, so pointers to it stay valid as
            // long as the list is not shortened and the quest stays present.
            if (here && !quest)
                quest = std::make_unique<QuestClient>();
            if (!here)
                quest.reset();
            else
                quest->index = i;
            endElement(!here || quest->ReadUpdate(b), "quest", i);
        }
        EndRecordArray(b);
    }
    if (!ok)
        return false;
    s.foodPrice = b.ReadFloat();
    s.drinkPrice = b.ReadFloat();
    s.itemPrice = b.ReadFloat();
    s.rain = b.ReadFloat();
    s.windX = b.ReadFloat();
    s.windY = b.ReadFloat();
    s.weatherThird = b.ReadFloat();
    {
        const int count = BeginRecordArrayRead(b, GameStateRecord::kMaxWorldModifiers, 2 * 17, 2 * 4);
        ok = count >= 0;
        s.worldModifiers.assign(std::size_t(ok ? count : 0), WorldModifierSlot());
        for (WorldModifierSlot& modifier : s.worldModifiers)
        {
            modifier.entryId = int(b.ReadUInt());
            modifier.tag = int(b.ReadUInt());
        }
        EndRecordArray(b);
    }
    if (!ok)
        return false;
    {
        const int count = BeginRecordArrayRead(b, GameStateRecord::kMaxCovenants, 17, 4);
        ok = count >= 0;
        s.covenantColors.assign(std::size_t(ok ? count : 0), 0);
        for (int& color : s.covenantColors)
            color = b.ReadInt();
        EndRecordArray(b);
    }
    if (!ok)
        return false;
    {
        const int count = BeginRecordArrayRead(b, GameStateRecord::kMaxLevels, 9, 4);
        ok = count >= 0;
        // Resized, not reassigned like the lists above, so the vectors of known levels enter the
        // read with the cells they already had.
        s.explored.resize(std::size_t(ok ? count : 0));
        for (std::vector<bool>& cells : s.explored)
            b.ReadBoolVector(cells, true);
        EndRecordArray(b);
    }
    if (!ok)
        return false;
    // These two are just stored; FinishUpdate acts on them once the rest of the message has been
    // handled.
    s.alliedVictory = b.ReadBool();
    s.confirmWin = b.ReadBool();
    s.sunLightFactor = b.ReadFloat();
    s.dynamicLightFactor = b.ReadFloat();
    s.economicPoints = b.ReadFloat();
    s.fearPoints = b.ReadFloat();
    s.legendPoints = b.ReadFloat();
    s.persistentWorldName = b.ReadString();
    s.zombieThreat = b.ReadFloat();
    return true;
}

// Removals come before the records, so one message can free a slot and fill it again: the record
// then finds the slot empty and builds a new entity. A false result keeps ReadUpdate from reading
// records.
bool GameClient::ReadEntityRemovals(NetReader& reader)
{
    std::vector<int> removed;
    ReadEntityRemovalList(reader, removed);
    RemoveEntities(removed);
    return reader.ok();
}

void GameClient::RemoveEntities(const std::vector<int>& indices)
{
    for (int index : indices)
    {
        if (index >= 0 && index < kServerEntitySlots)
        {
            // Must come before the delete, since it needs the entity. Removing an entity that is
            // not solid leaves the sight data as it is.
            if (m_entities[std::size_t(index)] && m_entities[std::size_t(index)]->solid)
                MarkSightDirty(m_entities[std::size_t(index)]);
            delete m_entities[std::size_t(index)];
            m_entities[std::size_t(index)] = nullptr;
        }
        DropEntityBaselines(index);
    }
}

// Unlike RemoveEntities it neither drops baselines nor marks sight as dirty; Reset, which calls
// it, clears both itself.
void GameClient::RemoveAllEntities()
{
    for (int index = 0; index < kServerEntitySlots; ++index)
    {
        delete m_entities[std::size_t(index)];
        m_entities[std::size_t(index)] = nullptr;
    }
}

bool GameClient::ReadEntityRecord(NetReader& reader)
{
    // A record starts with the entity index, and -1 in its place ends the list, so no kind follows
    // it.
    const int index = reader.Int(kEntityIndexBits);
    if (!reader.ok() || index == -1)
        return false;
    const int kind = int(reader.UInt(kRecordKindBits));
    if (!reader.ok())
        return false;
    // Stays null in byte mode, for a damaged record and for an index outside the table; the stored
    // baseline is then left alone.
    DeltaRecord* received = nullptr;
    const bool ok = ReadEntityRecord(reader, index, kind, GetBaseline(kind, index), received);
    if (received)
        SetBaseline(kind, index, received);
    return ok;
}

// Decodes one record into the entity at index, or into a new one if the slot is empty. On success
// for a table slot, received holds the record that the caller must store as the next baseline; in
// other cases this function releases it.
bool GameClient::ReadEntityRecord(NetReader& reader, int index, int kind, const DeltaRecord* baseline,
                                  DeltaRecord*& received)
{
    received = nullptr;
    // The record's length follows from its kind, so an unknown kind cannot be skipped and the
    // reader has to fail.
    if (kind < kFirstEntityRecordKind || kind > kLastEntityRecordKind)
    {
        PrintError(FormatString("The game update names entity kind %d for entity %d; the rest of the message is "
                                "dropped\n",
                                kind, index));
        reader.Fail();
        return false;
    }
    // An index outside the server's table is read into a scratch entity, so the stream stays aligned.
    const bool inTable = index >= 0 && index < kServerEntitySlots;
    std::unique_ptr<EntityClient> scratch;
    EntityClient* entity = inTable ? m_entities[std::size_t(index)] : nullptr;
    const bool isNew = entity == nullptr;
    if (isNew)
    {
        // Held by a unique_ptr until it is accepted, so the early returns below delete a new
        // entity without further code.
        scratch = std::make_unique<EntityClient>();
        entity = scratch.get();
    }
    entity->entityId = index;
    // A new entity counts as not solid before, so one that arrives solid marks sight as dirty
    // below, while one that arrives passable does not.
    const bool wasSolid = !isNew && entity->solid;
    // The local player's own record carries no position (its own-player record does): its mirror keeps
    // where the player stands, or every reader until the next frame's sync would find it on no level.
    const bool ownMirror = !isNew && m_localPlayer && m_localPlayer->GetPlayerEntity() == entity;
    const WorldPos2 standing = entity->position;
    MessageBuffer& buffer = reader.Buffer();
    bool ok = true;
    DeltaRecord* record = ReadDelta(buffer, baseline, [&] {
        ok = entity->ReadBaseUpdate(buffer);
        ok = ok && entity->ReadUpdate(buffer, kind);
    });
    // An existing entity was read in place and keeps the fields that had already arrived; a new
    // one is discarded with its scratch pointer.
    if (!ok)
    {
        if (record)
            DeltaRecord::ReleaseToPool(record);
        PrintError(FormatString("Damaged record of entity %d in the game update; the rest of the message is "
                                "dropped\n",
                                index));
        reader.Fail();
        return false;
    }
    if (!inTable)
    {
        if (record)
            DeltaRecord::ReleaseToPool(record);
        PrintWarning(FormatString("The game update holds a record for entity %d, outside the entity table\n", index));
        // True although nothing was stored: the record was read in full, so the next one can
        // follow.
        return true;
    }
    received = record;
    if (ownMirror && entity->netPosition.cell < 0)
        entity->HoldPosition(standing);
    if (wasSolid != entity->solid)
        MarkSightDirty(entity);
    if (isNew)
    {
        // The table takes ownership before the player is told, so a lookup by index from
        // OnEntityKnown already finds the entity. The entity pointer stays valid after the
        // release.
        m_entities[std::size_t(index)] = scratch.release();
        entity->SnapToReceived();
        // Asked once, when the entity becomes known: a topic, once offered, stays offered.
        if (m_localPlayer)
            m_localPlayer->OnEntityKnown(entity);
    }
    entity->replicatedKind = kind;
    m_lastKindRead = kind;
    return true;
}

// BuildNetSchemas calls this for kOwnPlayerKind. While it is null, none of that template's fields
// are read, so it has to be set before the schemas are built.
void (*GameClient::readOwnPlayerTemplate)(MessageBuffer& buffer) = nullptr;

// Reads the templates with the same functions as live records, because the field layout is
// captured as a by-product of reading; the values mostly land in temporary objects. Templates
// follow one another in order of kind, so each branch must consume exactly its own fields.
bool GameClient::BuildNetSchemas(NetReader& reader)
{
    ClearSchemas();
    m_schemas.assign(kReplicatedKinds, nullptr);
    // Stays false on the early return below, which still reports success: that is how a server
    // without templates differs from one whose templates were read.
    m_schemasReceived = false;
    MessageBuffer& buffer = reader.Buffer();
    // A server that keeps no record templates sends none (at most the last byte's padding is left), and
    // writes none of the records either.
    if (buffer.RemainingBits() < 8)
        return true;
    buffer.bitPacked = true;
    bool ok = true;
    for (int kind = 0; kind < kReplicatedKinds && ok; ++kind)
    {
        if (kind == kClientInputKind)
            continue; // the client writes this kind: the server sends no template of it
        // Each template is a full-state record: every field, no changed-field flags.
        DeltaRecord::BeginFullStateRead(buffer);
        // Goes to the live m_state, so the template's values stand until the first update. The
        // fields are read directly, without ReadGameStateRecord, which would mark the first update
        // as received.
        if (kind == kGameStateKind)
            ok = ReadGameStateFields(buffer, m_state);
        else if (kind >= kFirstEntityRecordKind && kind <= kLastEntityRecordKind)
        {
            // A fresh entity for each kind, so that no values of the previous kind carry over.
            EntityClient scratch;
            ok = scratch.ReadBaseUpdate(buffer) && scratch.ReadUpdate(buffer, kind);
        }
        else if (kind == kCovenantKind)
            ok = CovenantClient(-1).ReadUpdate(buffer);
        else if (kind == kQuestKind)
            ok = QuestClient().ReadUpdate(buffer);
        else if (kind == kItemKind)
        {
            TemplateItem item;
            item.Read(buffer, false, kSavedFileVersion, false);
        }
        else if (kind == kPlayerListKind)
        {
            ServerPlayerList list;
            list.Read(reader);
        }
        else if (kind == kOwnPlayerKind && readOwnPlayerTemplate)
            readOwnPlayerTemplate(buffer);
        else if (kind == PlayerCovenantClient::kReplicatedKind && g_gameData && g_gameData->UsingCovenants)
            ok = PlayerCovenantClient().ReadUpdate(buffer); // without covenants the template is empty
        else if (kind == RecruitClient::kReplicatedKind)
            ok = RecruitClient().ReadUpdate(buffer);
        // Stored even if the read above failed, so that ClearSchemas can release it later.
        m_schemas[std::size_t(kind)] = buffer.EndDeltaRead();
    }
    if (!ok || !reader.ok())
    {
        PrintError("The join response's record templates are damaged\n");
        reader.Fail();
        return false;
    }
    m_schemasReceived = true;
    return true;
}

// Runs once per world: m_updateReceived keeps later updates from marking it again, until Reset
// clears that flag.
void GameClient::RunFirstUpdate()
{
    // A new world starts: what was unlocked before it is no longer new.
    if (m_userProfile)
        m_userProfile->ClearNewUnlocks();
    m_gameRunning = true;
    ++m_firstUpdateRuns;
}

std::string GameClient::GetLocalPlayerName() const
{
    return g_client && g_client->m_localPlayer ? g_client->m_localPlayer->label : std::string();
}

// Raises a skill of the preview player. With a user profile the profile handles the whole
// purchase; without one the price is checked and paid here on the preview's own stats. A player
// that is not a preview is left untouched.
void GameClient::IncreaseFakePlayerSkill(int tree, int index)
{
    PlayerClient* preview = g_client ? g_client->m_localPlayer : nullptr;
    if (!preview || !preview->isFake)
        return;
    if (m_userProfile)
    {
        m_userProfile->RaiseSkill(tree, index);
        return;
    }
    const SkillBase* skill = preview->skills ? preview->skills->FindSkillAt(tree, index) : nullptr;
    if (!skill || !skill->definition)
        return;
    const int stat = skill->GetSkillStatIndex();
    // The price depends on the value before the raise: at stat value 3, with 2 per level and a
    // base of 5, it is 3 * 2 + 5 = 11. It is computed before Add, or the next level's price would
    // be charged.
    const int cost = preview->stats.Get(stat) * int(skill->definition->CostIncreasePerLevel) +
                     int(skill->definition->BaseCost);
    if (preview->stats.Get(UserProfile::kSkillPointsStat) < cost)
        return;
    preview->stats.Add(stat, 1);
    preview->stats.SubtractClamped(UserProfile::kSkillPointsStat, cost, 0);
    if (g_commandSystem)
        g_commandSystem->Execute("updateFakePlayer", CommandSource::Interface);
}

std::string GameClient::GetUserName() const
{
    return m_userProfile ? m_userProfile->m_name : "";
}

namespace
{
constexpr int kCovenantFilters = 32;          // "ui_textImportantRace%d" and "ui_textIgnoreRace%d"
constexpr float kFirstAlertGameSeconds = 5.0f; // no alert while the game's first messages arrive
constexpr float kFloatingTextSeconds = 1.0f;
constexpr int kFloatingKind = 8;
constexpr int kSecondFloatingKind = 7;

// Takes the text by value, so the caller's string keeps its case.
std::string LowerCopy(std::string text)
{
    ToLower(text);
    return text;
}

// Without a variable system all settings read as off, so AddMessage then filters nothing out.
bool Setting(const std::string& name)
{
    return g_userVarSystem && g_userVarSystem->GetBool(name);
}

// A covenant outside 0 to 31 has no setting and reads as off, which lets callers pass -1 for no
// covenant. With the prefix "ui_textIgnoreRace" and covenant 3 the name is "ui_textIgnoreRace3".
bool CovenantSetting(const char* prefix, int covenant)
{
    return covenant >= 0 && covenant < kCovenantFilters && Setting(FormatString("%s%d", prefix, covenant));
}

// A kind outside the settings table is neither important nor ignored.
bool KindSetting(bool important, int kind)
{
    if (kind < 0 || kind >= int(kMessageKindSettings.size()))
        return false;
    const MessageKindSettings& settings = kMessageKindSettings[size_t(kind)];
    return Setting(important ? settings.important : settings.ignore);
}

// Relation states of a covenant toward the player's: the treaties, and war or raiding.
constexpr int kFirstTreatyState = 6, kLastTreatyState = 8;
// Both ranges include their ends, 3 to 4 and 6 to 8. State 0, used when a relation is unknown,
// lies in neither.
constexpr int kFirstHostileState = 3, kLastHostileState = 4;
} // namespace

// Hints come first and do not end the call. Kinds 5 and 6 then become notices, and 2, 3 and 7
// floating texts; all others go through the filters. The specific kind and the two covenants
// matter just for that last path, and log has no effect on notices and floating texts.
void GameClient::AddMessage(const std::string& text, int kind, bool quiet, bool log, int specificKind,
                            int covenant1, int covenant2)
{
    if (m_backgroundGame)
        return;
    // Hints: the help topic that explains what the message is about.
    if (CompareNoCase(text, "$$DoorLocked$$") == 0 || CompareNoCase(text, "$$DoorStuck$$") == 0 ||
        CompareNoCase(text, "$$ChestLocked$$") == 0)
        ShowHelpTopicForPlayer("Locks");
    else if (LowerCopy(text).find("fightstarted") != std::string::npos)
        ShowHelpTopicForPlayer("NpcRelations");
    if (kind == 5 || kind == 6)
    {
        ShowNotice(text, quiet || kind == 6);
        return;
    }
    // Floating texts are centred horizontally, kind 7 at height 300 and the others at 180. They
    // play no sound here and skip the player's log.
    if (kind == 2 || kind == 3 || kind == 7)
    {
        if (g_graphicsSystem)
            g_graphicsSystem->AddTextEvent(text, GraphicsSystem::kVirtualWidth / 2.0f, kind == 7 ? 300.0f : 180.0f,
                                           kFloatingTextSeconds, kind == 7 ? kSecondFloatingKind : kFloatingKind, 1,
                                           0);
        return;
    }
    const std::string shown = kind == 8 ? "^c002" + text : text;
    // Comes before the filters, so the player's log also keeps messages that the settings hide
    // from the screen.
    if (log && m_localPlayer)
        m_localPlayer->AddLogLine(shown);
    const int own = m_localPlayer ? m_localPlayer->GetOwnCovenantIndex() : -1;
    // Asks the other covenant for its relation toward the player's own, not the reverse. The own
    // covenant and an unknown one match no range.
    const auto stateIn = [&](int covenant, int first, int last) {
        if (own < 0 || covenant < 0 || covenant == own)
            return false;
        const CovenantBase* other = GetCovenant(covenant);
        const int state = other && GetCovenant(own) ? other->GetRelationState(own) : 0;
        return state >= first && state <= last;
    };
    // The check on own matters: without it, a player with no covenant (-1) would match messages
    // that name no covenant (-1) and make them all important.
    const bool important = (own >= 0 && (covenant1 == own || covenant2 == own)) ||
                           CovenantSetting("ui_textImportantRace", covenant1) ||
                           CovenantSetting("ui_textImportantRace", covenant2) || KindSetting(true, specificKind) ||
                           (Setting("ui_textImportantFriends") &&
                            (stateIn(covenant1, kFirstTreatyState, kLastTreatyState) ||
                             stateIn(covenant2, kFirstTreatyState, kLastTreatyState)));
    // Important beats ignored: a message about the player's own covenant 2 and an ignored covenant
    // 5 is still shown. A message that matches no setting at all is shown too.
    if (!important && (CovenantSetting("ui_textIgnoreRace", covenant1) ||
                       CovenantSetting("ui_textIgnoreRace", covenant2) || KindSetting(false, specificKind) ||
                       (Setting("ui_textIgnoreEnemies") &&
                        (stateIn(covenant1, kFirstHostileState, kLastHostileState) ||
                         stateIn(covenant2, kFirstHostileState, kLastHostileState)))))
        return;
    LogPrint(shown + "\n");
    // During the first five seconds of play only the sound is held back; the text still appears.
    if (!quiet && m_playSeconds >= kFirstAlertGameSeconds)
        PlaySoundAtPlayer(GetGameSound(kind == 8 ? kChatAlertSound : kMessageAlertSound));
    if (g_graphicsSystem)
        g_graphicsSystem->AddTextEvent(shown, 0.0f, 0.0f, g_graphicsSystem->GetTextEventsTime(), 4, 0, 1);
}

void GameClient::ShowNotice(const std::string& text, bool noSound)
{
    if (!noSound)
        PlaySoundAtPlayer(GetGameSound(kInvalidActionSound));
    // Recorded before the graphics check, so the last notice is known even when nothing can draw
    // it.
    m_lastNotice = text;
    // The notice line: a boxed text at the screen's centre for a moment.
    if (g_graphicsSystem)
        g_graphicsSystem->AddTextEventDefault(text);
}
