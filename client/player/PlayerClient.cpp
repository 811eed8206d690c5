/*
 * Keeps the state of the player at this client and pairs it with its mirror, the game client's
 * entity whose index SetEntityIndex stored. SyncFromEntityMirror pushes the player's position into
 * the mirror, pulls facing, looks, covenant and stats back out of it, and raises an alarm when
 * shields or armor plating run out. The constructor builds the owned lists and sounds and ends in
 * Reset, which puts the player at the level start and drops targets, trades and party. Help topics
 * pass through ShowHelpTopic, which follows a chain of topics to the first unread one. The global
 * systems are tested before use, so the player also works where some of them do not exist.
 */
#include "client/player/PlayerClient.h"

#include "client/Client.h"
#include "client/GameClient.h"
#include "client/InventoryClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/ShaderHandles.h"
#include "core/EnumNames.h"
#include "core/InputSystem.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "core/UserVarSystem.h"
#include "core/WorldLayout.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/SkillDefinition.h"
#include "sound/SoundSystem.h"
#include "ui/UISystem.h"
#include "world/World.h"

#include <algorithm>

// The order must match the sound index constants below, since the constructor loads key i into
// sounds[i]. Counting from 0, "SoundNameShieldsDown" is 20 and "SoundNameComponentInstalling" is
// 23. A key inserted in the middle would shift every later sound.
const char* const PlayerClient::kSoundKeys[kSoundCount] = {
    "SoundNameIdentifying",       "SoundNameDoneIdentifying",       "SoundNameOpeningChest",
    "SoundNameSearchingSecretStash", "SoundNameSearchingDeadBody", "SoundNameSearchingObject",
    "SoundNameCreatingGate",      "SoundNameScanning",              "SoundNameTradeRequest",
    "SoundNamePropaganda",        "SoundNameEspionage",             "SoundNameSabotage",
    "SoundNameRumor",             "SoundNameMiningRock",            "SoundNameResearchingAnomaly",
    "SoundNameEscapePod",         "SoundNamePlantingBomb",          "SoundNameDefusingBomb",
    "SoundNameWishing",           "SoundNameChallenge",             "SoundNameShieldsDown",
    "SoundNameArmorPlatingDestroyed", "SoundNameComponentInstalled", "SoundNameComponentInstalling",
    "SoundNameTimeTick",          "SoundNameLowHealth"};

namespace
{
constexpr int kSoundShieldsDown = 20;
constexpr int kSoundComponentInstalled = 22;
constexpr int kSoundComponentInstalling = 23;
// This is a channel of the player's entity and not an index into sounds, although it continues the
// numbers; sounds[24] is the time tick.
constexpr int kInstallSoundChannel = 24; // the looping sound of installing equipment
constexpr int kSoundArmorPlatingDestroyed = 21;
// The two alarms use the places in itemTimers right behind the item timers. GetItemTimer stops at
// kItemTimers, so it does not report them.
constexpr int kShieldsAlarm = PlayerClient::kItemTimers;
constexpr int kArmorAlarm = PlayerClient::kItemTimers + 1;
constexpr float kArrivalFacing = -90.0f; // compass direction 3, where a player that has just arrived looks
constexpr int kIdlePriority = 6;

// Where the server puts a joining player without a covenant: both ends use the game's one rule
// ("UseLevelStartPosition", else "StartPosition"), or the client would move its new player to another
// place with its first input.
WorldPos2 LevelZeroStart()
{
    if (g_gameData)
        return g_gameData->GetLevelStartPosition(0);
    // Without game data the layout's start for level 0 is used, and without a layout the origin of
    // cell 0.
    WorldPos2 p(0, 0.0f, 0.0f);
    if (g_worldLayout && g_worldLayout->LevelCount() > 0)
        g_worldLayout->GetLevelAreaStartPosition(0, "", p.x, p.y);
    return p;
}
} // namespace

PlayerClient::PlayerClient(bool template_)
    : inventory(std::make_unique<InventoryClient>()), skills(std::make_unique<SkillListClient>()),
      knownGates(std::make_unique<KnownGateList>()), savedKnownGates(std::make_unique<KnownGateList>())
{
    isTemplate = template_;
    inventory->SetOwner(this);
    for (auto& quest : quests)
        quest = std::make_unique<QuestClient>();
    DatabaseEntry* system = g_database ? g_database->FindEntry("GameSystem") : nullptr;
    for (int i = 0; i < kSoundCount; ++i)
    {
        // A missing "GameSystem" entry or an empty key leaves the handle unrequested. The code
        // that plays these sounds tests the handle with IsValid first.
        const std::string name = system ? DatabaseEntry::GetString(system, kSoundKeys[i]) : std::string();
        if (g_resourceManager && !name.empty())
            g_resourceManager->Request(name, sounds[std::size_t(i)]);
    }
    if (g_shaderHandles)
        g_shaderHandles->SetShaderHandle("SelectedTarget", selectionShader, 0);
    // The timers list holds plain pointers into itemTimers, so those elements must stay where they
    // are for as long as they are listed.
    for (PlayerTimer& timer : itemTimers)
    {
        timer.registered = true;
        timers.push_back(&timer);
    }
    characterSeed = g_random ? g_random->NextNonZero(0, true) : 1u;
    InitUseHints();
    // Reset has to come last, because it initializes the quests and clears the gate list created
    // above.
    Reset();
}

// The game client and the mouse hook are both detached here, since either would otherwise outlive
// the player it refers to.
PlayerClient::~PlayerClient()
{
    if (g_gameClient && g_gameClient->GetLocalPlayer() == this)
        g_gameClient->SetLocalPlayer(nullptr);
    ReleaseMouseButtons();
    // The handles leave the resource manager alone once it is gone.
    timers.clear();
}

// Returns the player to its state before joining a game. The read help topics, the shown ones and
// savedKnownGates are not touched, so they carry over.
void PlayerClient::Reset()
{
    SetPosition(LevelZeroStart());
    facing = kArrivalFacing;
    // Taken from position after SetPosition has run, so the two agree from the start.
    gridPosition = position;
    PlayAnimation("idle", kIdlePriority, kLoopRepeat, false);
    started = true;
    hasNextPoint = false;
    nextPointFacing = 0.0f;
    moving = false;
    pathWanted = false;
    actionMode = 0;
    ReleaseMouseButtons();
    keyboardMovement = false;
    path.clear();
    approachEntity = nullptr;
    approaching = false;
    playerGatePosition = WorldPos2(-1, 0.0f, 0.0f);
    raidGatePosition = WorldPos2(-1, 0.0f, 0.0f);
    partyMembers.clear();
    for (auto& quest : quests)
        quest->Init();
    ownEntity = nullptr;
    ownEntityId = -1;
    interactionEntity = nullptr;
    hoverEntity = nullptr;
    serverTargetIndex = -1;
    tradeRequester = -1;
    tradePartner = -1;
    tradeOfferNumber = 0;
    tradeWaitTimer = 0.0f;
    // Offer numbers start at 0, so -1 on both sides means that no offer counts as accepted yet.
    acceptedOfferNumber = -1;
    partnerAcceptedOfferNumber = -1;
    tradeRequestPending = false;
    knownGates->Clear();
    speed = 0.0f;
    roll = 0.0f;
    comparisonRecruit = -1;
    guardComparisonSlot = relicComparisonSlot = doorComparisonSlot = 0;
    pendingSkill[0] = pendingSkill[1] = -1;
    relations = false;
    stayStill = false;
    lowHealthSoundPlaying = false;
    thrusters = false;
    installing = false;
    attributePointsUnlooked = false;
    skillPointsUnlooked = false;
}

void PlayerClient::ReleaseMouseButtons()
{
    for (bool& held : mouseButtons)
        held = false;
    // The hook is cleared only if it is this class's own; one that other code has set since stays
    // in place.
    if (g_client && g_client->m_mouseHook == &PlayerClient::OnHeldMouseButton)
        g_client->m_mouseHook = nullptr;
}

// Moves smaller than the epsilon are ignored within a cell, and the stored position then stays as
// the base for the next comparison. Slow drift therefore adds up until it passes the epsilon, and
// only then is the world told. A change of cell is always taken.
void PlayerClient::SetPosition(const WorldPos2& p)
{
    if (WorldPos2::InRange(position, p, kPositionEpsilon) && position.cell == p.cell)
        return;
    position = p;
    if (g_world)
        g_world->UpdateLevelUser(-1, position, nullptr);
}

EntityClient* PlayerClient::GetOwnEntity() const
{
    return ownEntity.GetAs<EntityClient>();
}

// The index is kept even when its entity does not exist yet; SyncFromEntityMirror looks it up
// again and fills in ownEntity later. A negative index clears the mirror.
void PlayerClient::SetEntityIndex(int index)
{
    ownEntityId = index;
    EntityClient* mirror = g_gameClient && index >= 0 ? g_gameClient->GetEntity(index) : nullptr;
    ownEntity = mirror;
}

// The mirror's value wins whenever there is a mirror; the player's own field is only the fallback.
int PlayerClient::GetHealth() const
{
    const EntityClient* mirror = GetOwnEntity();
    return mirror ? mirror->GetHealth() : health;
}

int PlayerClient::GetMaxHealth() const
{
    const EntityClient* mirror = GetOwnEntity();
    return mirror ? mirror->GetMaxHealth() : maxHealth;
}

// An unknown group or a slot outside it gives null, so callers need not check the range
// themselves.
ItemBase* PlayerClient::GetItem(int group, int slot) const
{
    const InventoryGroup* g = inventory->GetGroup(group);
    if (!g || slot < 0 || slot >= g->GetSlotCount())
        return nullptr;
    return g->GetItem(slot);
}

bool PlayerClient::HasFreeSlot(int group) const
{
    const InventoryGroup* g = inventory->GetGroup(group);
    return g && g->HasFreeSlot();
}

CharacterClass* PlayerClient::GetCharacterClass() const
{
    return g_gameData ? g_gameData->GetCharacterClass(stats.Get(CharacterStat::Class)) : nullptr;
}

SkillClient* PlayerClient::FindSkillAt(int tree, int slot) const
{
    return dynamic_cast<SkillClient*>(skills->FindSkillAt(tree, slot));
}

// The class is asked first. Failing that, one skill of level 1 or more whose definition has the
// requirement is enough.
bool PlayerClient::AllowsItemRequirement(int requirement) const
{
    if (requirement == ItemRequirement::None)
        return true;
    if (const CharacterClass* c = GetCharacterClass(); c && c->AllowsItemRequirement(requirement))
        return true;
    for (int tree = 0; tree < SkillBase::kPointsTrees; ++tree)
        for (int slot = 0; slot < SkillBase::kSlotsPerTree; ++slot)
        {
            const SkillBase* skill = skills->FindSkillAt(tree, slot);
            if (!skill || !skill->definition)
                continue;
            // A fixed level of -1 means that none is set. The level is then 1 for a basic skill
            // and the effective level for any other, so a skill without points does not open the
            // requirement.
            int level = skill->fixedLevel;
            if (level == -1)
                level = skill->definition->BasicSkill
                            ? 1
                            : skill->definition->GetEffectiveLevel(this, skill->GetSkillStatIndex());
            if (level > 0 && skill->definition->HasItemRequirement(requirement))
                return true;
        }
    return false;
}

void PlayerClient::CollectNearby(PathObstacleSink& grid, float halfWidth, float halfHeight, int solidTypeMask)
{
    if (!g_gameClient)
        return;
    for (int id = 0; id < GameClient::kServerEntitySlots; ++id)
    {
        // The player's own mirror is among the entities and would otherwise be an obstacle to the
        // player itself.
        if (id == ownEntityId)
            continue;
        if (EntityClient* other = g_gameClient->GetEntity(id))
            ConsiderObstacle(grid, other, halfWidth, halfHeight, solidTypeMask);
    }
}

bool PlayerClient::CanPlaceAt(const WorldPos2& p, int collisionMask) const
{
    if ((stateFlags & kStateFlagNoCollision) != 0)
        return true;
    WorldPos2 at = p;
    // The position is normalized in a copy, and both the world test and the distances below use
    // that copy.
    at.Normalize();
    if (g_world && g_world->IsWalkBlockedWithin(at, radius))
        return false;
    if (!g_gameClient)
        return true;
    // With a distance of 2, radii of 1 and 0.75 and a leeway of 0.25, exactly 0 remains and the
    // place is refused. With no leeway 0.25 remains and it is allowed.
    const float leeway = g_gameData ? g_gameData->CollisionLeeway : 0.0f;
    for (int id = 0; id < GameClient::kServerEntitySlots; ++id)
    {
        const EntityClient* other = id == ownEntityId ? nullptr : g_gameClient->GetEntity(id);
        // The solid type is a bit number in the mask: type 3 tests the value 8. The range test
        // comes first because a shift by a negative number or by more than 31 is undefined.
        if (!other || !other->solid || other->solidType < 0 || other->solidType > 31 ||
            (collisionMask & (1 << other->solidType)) == 0)
            continue;
        // The leeway widens the gap a blocker keeps: a positive one refuses earlier.
        if (WorldPos2::Distance(other->position, at) - radius - other->radius - leeway <= 0.0f)
            return false;
    }
    return true;
}

void PlayerClient::PlayAlarm(PlayerTimer& alarm, const ResourceHandle& sound)
{
    // An alarm still counting down is not started again, so shields that flicker around zero sound
    // once per countdown.
    if (alarm.running && alarm.remaining > 0.0f)
        return;
    if (g_soundSystem && sound.IsValid())
    {
        WorldPos3 at;
        at.cell = position.cell;
        at.x = position.x;
        at.y = position.y;
        g_soundSystem->PlaySound(sound, entityId, 0, false, at, 0.0f);
    }
    // The countdown starts even if no sound could be played. The armor alarm uses the same length
    // as the shields alarm.
    alarm.running = true;
    alarm.armed = true;
    alarm.seconds = kShieldsAlarmSeconds;
    alarm.duration = alarm.remaining = float(kShieldsAlarmSeconds);
}

void PlayerClient::SyncFromEntityMirror()
{
    if (ownEntityId < 0 || !g_gameClient)
        return;
    EntityClient* mirror = g_gameClient->GetEntity(ownEntityId);
    if (!mirror)
        return;
    ownEntity = mirror;
    // The position goes from the player to the mirror, the opposite way to the fields below, so
    // the player's own movement is not overwritten here.
    mirror->SetPosition(position);
    facing = mirror->facing;
    auxAngle = mirror->auxAngle;
    scale = mirror->scale;
    opacity = mirror->opacity;
    if (covenantIndex != mirror->GetCovenantIndex())
        SetCovenantIndex(mirror->GetCovenantIndex());
    // The old values must be read before the stats are overwritten, or the falls tested below
    // could not be seen.
    const int oldShields = stats.Get(CharacterStat::Shields);
    const int oldArmor = stats.Get(CharacterStat::ArmorPlating);
    const EntityRecordFields& theirs = mirror->record;
    stats.Set(CharacterStat::Power, theirs.power);
    stats.Set(CharacterStat::MaxPower, theirs.maxPower);
    stats.Set(CharacterStat::Shields, theirs.shields);
    stats.Set(CharacterStat::MaxShields, theirs.maxShields);
    stats.Set(CharacterStat::ArmorPlating, theirs.armorPlating);
    stats.Set(CharacterStat::MaxArmorPlating, theirs.maxArmorPlating);
    const int shields = stats.Get(CharacterStat::Shields);
    const int armor = stats.Get(CharacterStat::ArmorPlating);
    // Only the fall itself raises the alarm: going from 12 to 0 does, staying at 0 does not. A
    // maximum of 0 also keeps it silent, as when the shields are gone altogether.
    if (oldShields > 0 && shields < 1 && theirs.maxShields > 0)
        PlayAlarm(itemTimers[kShieldsAlarm], sounds[kSoundShieldsDown]);
    if (oldArmor > 0 && armor < 1 && theirs.maxArmorPlating > 0)
        PlayAlarm(itemTimers[kArmorAlarm], sounds[kSoundArmorPlatingDestroyed]);
    // Any loss of armor plating raises this topic, not only the loss of the last of it.
    if (armor < oldArmor)
        ShowHelpTopic("Damage");
}

void PlayerClient::DrawOverlay()
{
    if (g_gameClient && g_gameClient->m_backgroundGame)
        return;
    if (EntityClient* own = GetOwnEntity())
        own->DrawOverlay();
    DrawUseHints();
}

void PlayerClient::SetPartyMembers(const std::vector<int>& members)
{
    partyMembers = members;
}

void PlayerClient::StartInstallingSound()
{
    const ResourceHandle& loop = sounds[kSoundComponentInstalling];
    if (g_soundSystem && g_soundSystem->IsRunning() && loop.IsValid())
    {
        // A loop already running on this channel is stopped first, so starting a second
        // installation does not layer two loops.
        g_soundSystem->StopSoundOf(entityId, kInstallSoundChannel);
        g_soundSystem->PlaySound(loop, entityId, kInstallSoundChannel, true, WorldPos3::FromWorldPos2(position));
    }
    // The flag is set even when no sound can play, because it records the installation and not the
    // loop.
    installing = true;
}

// The finishing sound plays for each call, while the loop goes on as long as another item is still
// installing.
void PlayerClient::OnInstallFinished(bool anyLeft)
{
    installing = anyLeft;
    const bool sound = g_soundSystem && g_soundSystem->IsRunning();
    if (sound && sounds[kSoundComponentInstalled].IsValid())
        g_soundSystem->PlaySound(sounds[kSoundComponentInstalled], entityId, 0, false, WorldPos3());
    // The loop never outlives the last installing item.
    if (sound && !anyLeft)
        g_soundSystem->StopSoundOf(entityId, kInstallSoundChannel);
}

void PlayerClient::OnInstallingItemRemoved()
{
    // One item that is still installing settles the answer, so the search stops there. An item
    // marked as installing but with no time left does not count.
    bool anyLeft = false;
    for (int slot = 0; inventory && slot < InventoryBase::kEquipmentSlots && !anyLeft; ++slot)
        if (const ItemBase* item = inventory->GetItem(InventoryGroupIndex::Equipment, slot))
            anyLeft = item->Installing && item->InstallTimeLeft > 0.0f;
    OnInstallFinished(anyLeft);
}

void PlayerClient::ShowHelpTopic(const std::string& name, bool openNow)
{
    // A lasting state (low health) asks every frame: the topic is noted once, and its button, once
    // up, stays as it is.
    if (!name.empty() && std::find(shownHelpTopics.begin(), shownHelpTopics.end(), name) == shownHelpTopics.end())
        shownHelpTopics.push_back(name);
    // The topic has been noted above even if it cannot be shown now. A button needs the UI and a
    // real game that is running or has received an update.
    if (!g_uiSystem || !g_gameClient || g_gameClient->m_backgroundGame ||
        !(g_gameClient->m_gameRunning || g_gameClient->m_updateReceived))
        return;
    // Read topics are skipped along their chain until an unread one is found. If A is read and
    // leads to the unread B, asking for A puts up the button for B.
    std::string topic = name;
    // Every topic read once at most: a chain that leads back to itself ends.
    for (std::size_t step = 0; !topic.empty() && step <= g_uiSystem->helpTopics.size(); ++step)
    {
        const int index = g_uiSystem->FindHelpTopic(topic);
        if (index < 0)
            return;
        if (!IsHelpTopicRead(index))
        {
            g_uiSystem->ShowHelpTopicButton(index);
            if (openNow && g_userVarSystem)
            {
                g_userVarSystem->SetString("helpTopic", topic);
                g_uiSystem->ShowMenu("helpTopic", true);
            }
            return;
        }
        topic = g_uiSystem->GetNextHelpTopic(index);
        // Only the topic that was asked for may open its menu at once; one reached through the
        // chain gets just its button.
        openNow = false;
    }
}

// The flags may be shorter than the topic list, and an index beyond their end counts as unread.
bool PlayerClient::IsHelpTopicRead(int index) const
{
    return index >= 0 && std::size_t(index) < seenHelpTopics.size() && seenHelpTopics[std::size_t(index)];
}

void PlayerClient::ReadHelpTopic(int index)
{
    if (index < 0 || !g_uiSystem || std::size_t(index) >= g_uiSystem->helpTopics.size())
        return;
    // The flags grow to the full number of topics at once, with the new ones unread and the
    // earlier ones kept.
    if (seenHelpTopics.size() <= std::size_t(index))
        seenHelpTopics.resize(g_uiSystem->helpTopics.size(), false);
    seenHelpTopics[std::size_t(index)] = true;
    // The next topic in the chain is offered as a button, without opening over what the player is
    // reading.
    ShowHelpTopic(g_uiSystem->GetNextHelpTopic(index), false);
}

void PlayerClient::ReadAllHelpTopics()
{
    if (g_uiSystem)
        seenHelpTopics.assign(g_uiSystem->helpTopics.size(), true);
}

void PlayerClient::ResetHelpTopics()
{
    // Without the UI the list is left empty, which reads as nothing read.
    seenHelpTopics.assign(g_uiSystem ? g_uiSystem->helpTopics.size() : 0, false);
    if (g_uiSystem)
        ShowHelpTopic(g_uiSystem->startHelpTopic, true);
}

namespace
{
// Entry types and item types that raise their own topics.
constexpr int kEntryItem = 1;
constexpr int kEntryMonsterType = 5;
constexpr int kEntryMoney = 19;
constexpr int kEntryQuestItem = 22;
constexpr int kEntryTrap = 25;
constexpr int kEntryDoor = 33;
constexpr int kGateTypeJump = 10;

// Null means that the item type has no topic of its own. The three types sharing "HouseLayout" and
// the two sharing "Food" lead to one topic each.
const char* ItemTypeTopic(int itemType)
{
    switch (itemType)
    {
    case 17: return "Bags";
    case 19: case 20: case 30: return "HouseLayout";
    case 22: case 23: return "Food";
    case 29: return "Crafting";
    default: return nullptr;
    }
}
} // namespace

// One entity can raise several topics, as the tests for the covenant, the kind of entry and the
// interaction are separate. Those already read are sorted out by ShowHelpTopic.
void PlayerClient::ShowEntityHelpTopics(const EntityClient* entity)
{
    const DatabaseEntry* entry = entity ? entity->GetEntry() : nullptr;
    if (!entry || entry->Type() < 0)
        return;
    const int type = entry->Type();
    if (entity->GetCovenantIndex() != -1 && entity->GetCovenantIndex() != GetCovenantIndex())
        ShowHelpTopic("Relations");
    if (type == kEntryItem || type == kEntryMoney || type == kEntryQuestItem)
    {
        ShowHelpTopic("Alt");
        const int itemType = DatabaseEntry::GetInt(entry, "ItemType");
        // Only one of these is raised, and rarity comes before the type: an item of type 17 with a
        // nonzero rarity raises "ItemRarity" and not "Bags".
        if (type == kEntryMoney)
            ShowHelpTopic("Money");
        else if (DatabaseEntry::GetInt(entry, "Rarity") != 0)
            ShowHelpTopic("ItemRarity");
        else if (const char* topic = ItemTypeTopic(itemType))
            ShowHelpTopic(topic);
        // This stands outside the chain above, so "SlotTypes" comes in addition to a rarity topic.
        if (type != kEntryMoney && itemType >= 25 && itemType <= 27)
            ShowHelpTopic("SlotTypes");
    }
    else if (type == kEntryMonsterType && EqualsNoCase(entry->Name(), "MonsterCaveIn"))
        ShowHelpTopic("CaveIns");
    else if (type == kEntryTrap && entry->Name() == "TrapAcid")
        ShowHelpTopic("Acid");
    else if (type == kEntryDoor && entity->isSecret)
        ShowHelpTopic("SecretDoors");
    else if (entity->IsGate() && entity->gateType == kGateTypeJump)
        ShowHelpTopic("JumpGate");
    // In cell 0 the interaction topic is held back, while the topics above are raised there too.
    if (position.cell == 0)
        return;
    if (entity->isUsable || entity->isToggleUsable || (type != kEntryMonsterType && entity->IsHostile(false)))
        ShowHelpTopic("ObjectInteraction");
}

int PlayerClient::GetInventoryGroupValue(int group) const
{
    const InventoryGroup* g = inventory->GetGroup(group);
    if (!g)
        return 0;
    // The sum is kept in 64 bits and cut to the largest int at the end, so a rich group cannot
    // wrap around to a negative value.
    int64_t total = 0;
    for (int slot = 0; slot < g->GetSlotCount(); ++slot)
        if (const ItemBase* item = g->GetItem(slot))
            total += item->GetValue(true);
    return total > INT32_MAX ? INT32_MAX : int(total);
}

int PlayerClient::GetTotalInventoryValue() const
{
    int64_t total = 0;
    // A group that does not exist adds 0. Each group is already capped, and fifteen capped values
    // fit easily into 64 bits.
    for (int group = 0; group <= 14; ++group)
        total += GetInventoryGroupValue(group);
    return total > INT32_MAX ? INT32_MAX : int(total);
}

bool PlayerClient::HasPlayerFlag(int flag) const
{
    // A flag outside the list reads as not set.
    return flag >= 0 && flag < int(playerFlags.size()) && playerFlags[std::size_t(flag)];
}

void PlayerClient::RecordAbandonedGame(bool skipXpPenalty)
{
    // The counter stops at the largest int instead of overflowing.
    if (statistics.Get(kFunStatGamesAbandoned) < INT32_MAX)
        statistics.Add(kFunStatGamesAbandoned, 1);
    if (IsHardcoreOrSemi() || skipXpPenalty)
        stats.Set(CharacterStat::XpDebt, stats.Get(CharacterStat::XpNeeded));
}

EntityClient* PlayerClient::PickEntityAt(int x, int y, const EntityClient* excluded, bool includeDead) const
{
    return g_client ? g_client->PickEntityAt(float(x), float(y), excluded, includeDead) : nullptr;
}

EntityClient* PlayerClient::PickEntityNear(int x, int y) const
{
    return g_client ? g_client->PickEntityNear(float(x), float(y), false) : nullptr;
}

WorldPos2 PlayerClient::ScreenToWorld(int x, int y) const
{
    // Without a client the result has cell -1, the same mark Reset uses for gates that are not
    // placed, so callers should test the cell before using the point.
    return g_client ? g_client->ScreenToWorld(float(x), float(y), false) : WorldPos2(-1, 0.0f, 0.0f);
}

void PlayerClient::GetMousePosition(int& x, int& y) const
{
    x = g_inputSystem ? g_inputSystem->MouseX() : 0;
    y = g_inputSystem ? g_inputSystem->MouseY() : 0;
}

bool PlayerClient::IsVirtualKeyDown(const char* name, bool thisFrame) const
{
    return g_client && g_client->IsVirtualKeyDown(name, thisFrame);
}

float PlayerClient::GetItemTimer(int kind) const
{
    // Timer 0 is "no timer": it never runs.
    if (kind <= 0 || kind >= kItemTimers)
        return 0.0f;
    const PlayerTimer& timer = itemTimers[std::size_t(kind)];
    // A stopped timer and one that has run out both read as 0, so the result is never negative.
    return timer.running && timer.remaining > 0.0f ? timer.remaining : 0.0f;
}

void PlayerClient::ShowNotEnoughPower()
{
    // Without a character class the message is still shown, with an empty power name.
    const CharacterClass* characterClass = GetCharacterClass();
    std::string text;
    MakeTextKey(text, "NotEnoughPower", "%s", characterClass ? characterClass->PowerName.c_str() : "");
    if (g_gameClient)
        g_gameClient->AddMessage(text, 5, false, false, 0, -1, -1);
}
