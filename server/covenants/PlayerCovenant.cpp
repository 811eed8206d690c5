// The player's clan: construction, the tick, the member look-ups and the replicated record.
#include "server/covenants/PlayerCovenant.h"

#include "content/Database.h"
#include "core/DeltaRecord.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/MonsterArchetype.h"
#include "net/RecordArray.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/player/Player.h"

#include <algorithm>

namespace
{
// Keeps the state of a clan led by a player: its member records, its stash, its raid target and
// its relations to other clans. The constructor sizes the member slots, and Load or Reinitialize
// then gives the records actors in the world. The tick starts a pending raid and chooses which NPC
// the candidate record mirrors, and Save later writes that candidate out with the members. Items
// of one group live in the player's own inventory and the rest in the clan's, so the slot methods
// first pick the owner. The leader may be absent, so methods that look the player up test the
// result for null.
constexpr int kStashGroup = 6;
constexpr int kTreatyWar = 3;
constexpr float kWarSoundVolume = 100.0f;

// Yields 0 without game data and turns a negative setting such as -2 into 0. The constructor
// converts the result to std::size_t, where a negative number would become a huge slot count.
int MaxRecruits()
{
    return g_gameData ? std::max(0, g_gameData->MaxRecruits) : 0;
}
} // namespace

PlayerCovenant::PlayerCovenant()
{
    if (const InventoryGroup* stash = inventory ? inventory->GetGroup(kStashGroup) : nullptr;
        stash && stash->GetSlotCount() != kStashSlots)
        inventory->SetGroupSize(kStashGroup, kStashSlots);
    // The slots are sized once, here, and start out empty. MaxRecruits() is read afresh elsewhere,
    // so loops over the slots also have to respect the size of this vector.
    recruitSlots.assign(std::size_t(MaxRecruits()), nullptr);
    candidate = new Recruit;
    Reset();
    if (g_database && g_database->FindEntry(kDefinitionName))
        SetDefinitionByName(kDefinitionName);
    if (g_factionSystem)
        factionIndex = g_factionSystem->GetOrAddFactionIndex("FactionPlayer");
    huntCooldown = 0.0f;
}

PlayerCovenant::~PlayerCovenant()
{
    Reset();
    // The player's link is cleared only while the game still lists this very object under the
    // index. If another clan has taken that index, the player keeps pointing at it.
    if (Player* head = GetPlayer())
        if (head->covenantIndex == index && g_game && g_game->GetCovenantAt(index) == this)
            head->covenantIndex = -1;
    leader = nullptr;
    // The candidate only shows an NPC of the world: the NPC stays when the record goes.
    if (candidate)
        candidate->AttachActor(nullptr, false);
    delete candidate;
    candidate = nullptr;
}

// Clears the relations too, so relations restored by TakePendingSettings do not survive a later
// call. The home attack deadline becomes the present time rather than zero, and huntCooldown is
// left as it was.
void PlayerCovenant::Reset()
{
    raidTarget = -1;
    eliminated = false;
    relations.clear();
    homeAttackedUntil = GameTime();
    huntTimer = forageTimer = expeditionTimer = 0.0f;
    huntingExpedition = foragingExpedition = adventureExpedition = false;
}

void PlayerCovenant::SetPlayer(Player* head)
{
    leader = head;
}

Player* PlayerCovenant::GetPlayer() const
{
    return leader.GetAs<Player>();
}

int PlayerCovenant::GetLevel() const
{
    if (const Player* head = GetPlayer())
        return head->GetStat(CharacterStat::Level);
    return CovenantBase::GetLevel();
}

Recruit* PlayerCovenant::GetRecruitRecord(int slot) const
{
    return slot >= 0 && slot < int(recruitSlots.size()) ? recruitSlots[std::size_t(slot)] : nullptr;
}

// The kHouseGroup items are looked up in the player's inventory, all other groups in the clan's.
// The result is null when the inventory concerned is absent, for instance when the clan has no
// leader.
ItemBase* PlayerCovenant::GetSlotItem(int group, int slot) const
{
    if (group == kHouseGroup)
    {
        const Player* head = GetPlayer();
        const InventoryBase* items = head ? head->GetInventory() : nullptr;
        return items ? items->GetItem(group, slot) : nullptr;
    }
    return inventory ? inventory->GetItem(group, slot) : nullptr;
}

void PlayerCovenant::DeleteSlotItem(int group, int slot)
{
    InventoryBase* items = inventory;
    if (group == kHouseGroup)
    {
        Player* head = GetPlayer();
        items = head ? head->GetInventory() : nullptr;
    }
    if (InventoryGroup* g = items ? items->GetGroup(group) : nullptr)
        g->DeleteItem(slot);
}

// Takes over the item in every case: it is deleted when the inventory or group is missing or the
// slot is out of range. The caller must not use the pointer again after a refused call.
void PlayerCovenant::SetSlotItem(int group, int slot, ItemBase* item)
{
    InventoryBase* items = inventory;
    if (group == kHouseGroup)
    {
        Player* head = GetPlayer();
        items = head ? head->GetInventory() : nullptr;
    }
    const InventoryGroup* g = items ? items->GetGroup(group) : nullptr;
    if (!g || slot < 0 || slot >= g->GetSlotCount())
    {
        delete item;
        return;
    }
    items->SetItem(group, slot, item, false, true);
}

Sentient* PlayerCovenant::GetHero() const
{
    return GetPlayer();
}

// Counts as enabled when there is no game data; only an explicit PlayersShareCovenant setting
// turns it off.
bool PlayerCovenant::IsFeatureEnabled() const
{
    return !(g_gameData && g_gameData->PlayersShareCovenant);
}

bool PlayerCovenant::IsPlayerFree() const
{
    const Player* head = GetPlayer();
    return head && !head->IsLonerChallenge();
}

// The base method must run first, because the player's value is added to the total it leaves in
// stats.
void PlayerCovenant::RecalculatePeople()
{
    Covenant::RecalculatePeople();
    if (const Player* head = GetPlayer())
        stats.Set(CovenantStat::People, stats.Get(CovenantStat::People) + SentientValueOf(head));
}

// Adds the player's equipment value and money to the base total. With a base total of 100,
// equipment worth 40 and 25 money, the stat ends at 165.
void PlayerCovenant::RecalculateItems()
{
    Covenant::RecalculateItems();
    if (const Player* head = GetPlayer())
        stats.Set(CovenantStat::Items, stats.Get(CovenantStat::Items) + EquipmentValueOf(head->GetInventory()) +
                                           head->GetStat(CharacterStat::Money));
}

// Plays the sound for all players whatever the arguments are, and changes no relation. The state
// of war itself is set through the game, as in Update.
void PlayerCovenant::DeclareWar(Covenant* on, bool quiet)
{
    (void)on;
    (void)quiet;
    if (g_game)
        g_game->PlaySoundForAllPlayers("Sounds/declaredWar.snd", kWarSoundVolume, 1.0f);
}

// Start values are replaced, while both string lists are appended to. The position in a list is
// the index of the other clan. If this clan has index 0 and the lists are {"0", "3"} and {"1"},
// entry 0 is skipped as the clan itself, and clan 1 gets state 3 but keeps its trade route, since
// the second list has no entry for it.
void PlayerCovenant::TakePendingSettings(const PendingPlayerCovenantSettings& settings)
{
    startValues.assign(settings.values.begin(), settings.values.end());
    firstList.insert(firstList.end(), settings.firstList.begin(), settings.firstList.end());
    secondList.insert(secondList.end(), settings.secondList.begin(), settings.secondList.end());
    lastValue = settings.lastValue;
    kills = settings.kills;
    // The saved relations' states and trade routes are the clan's again, told to no one: they are what
    // the world had when it was saved.
    for (std::size_t k = 0; k < settings.firstList.size(); ++k)
        if (int(k) != index && EnsureRelation(int(k)))
        {
            SetRelationStateAt(int(k), StringToInt(settings.firstList[k]), GameTime(), true);
            if (k < settings.secondList.size())
                relations[k].tradeRoute = StringToInt(settings.secondList[k]);
        }
}

// Searches up to the smaller of the vector size and the current limit: with 8 slots and a limit of
// 5, slots 0 to 4 are examined. A null actor ends the loop at once, so it cannot match a record
// that has no actor.
Recruit* PlayerCovenant::FindRecruit(const Actor* actor) const
{
    const int slots = std::min(int(recruitSlots.size()), MaxRecruits());
    for (int s = 0; actor && s < slots; ++s)
        if (Recruit* record = recruitSlots[std::size_t(s)]; record && record->actor.Get() == actor)
            return record;
    return nullptr;
}

Actor* PlayerCovenant::GetMemberActor(int slot, bool allowed) const
{
    if (!allowed || slot < 0 || slot >= std::min(int(recruitSlots.size()), MaxRecruits()))
        return nullptr;
    const Recruit* record = recruitSlots[std::size_t(slot)];
    return record ? record->GetActor() : nullptr;
}

void PlayerCovenant::RefreshRecruits()
{
    for (Recruit* record : recruitSlots)
        if (record)
            record->CopyFromActor(record->GetActor());
}

// Relationships are restored in a second pass, after all records have had their turn at getting an
// actor, so the result does not depend on slot order.
void PlayerCovenant::Reinitialize()
{
    Reset();
    CreateHomeBase();
    for (Recruit* record : recruitSlots)
    {
        if (!record)
            continue;
        record->covenantIndex = index;
        if (record->CreateActor(this, true))
            record->PlaceActor(Covenant::GetHomePosition(record->GetActor()));
    }
    for (Recruit* record : recruitSlots)
        if (record)
            record->RestoreRelationships();
    FillMembers(false);
}

namespace
{
// The NPC the player talks to shows its stats to the client when it is one the player could recruit.
bool IsCandidate(const Actor* npc, const Player& head)
{
    if (!npc || npc->GetCovenant() || !npc->IsAlive() || !npc->IsNpc() || head.IsEnemyOf(npc))
        return false;
    const MonsterArchetype* a = npc->archetype;
    if (!a || a->CanBeRescued || a->CanReceiveDelivery || a->CanBeEscorted)
        return false;
    // An NPC that gives no quests passes here. A quest giver passes only with NpcType 4 or with
    // CanBeRecruited set.
    return !a->GivesQuests || a->NpcType == 4 || a->CanBeRecruited;
}
// One member of the record: its presence (a nested record against the member baseline in delta
// mode), then the member when present.
void WriteMemberElement(MessageBuffer& buffer, const Recruit* record)
{
    if (InDeltaMode(buffer))
        buffer.delta->BeginObjectWrite(record != nullptr,
                                       g_game ? g_game->GetBaselineRecord(ReplicatedKind::Recruit) : nullptr);
    else
        buffer.WriteBool(record != nullptr);
    if (record)
        record->Save(buffer);
    if (InDeltaMode(buffer))
        buffer.delta->EndNested();
}
} // namespace

void PlayerCovenant::Update(float dt)
{
    Covenant::Update(dt);
    Player* head = GetPlayer();
    // The raid starts once the player stands in the same cell as the target's home. War is set
    // before the raid is started, and raidUnderWay keeps later ticks from starting it again.
    if (raidTarget >= 0 && !raidUnderWay && g_game && head)
        if (const Covenant* target = g_game->GetCovenantAt(raidTarget);
            target && target->homePosition.cell == head->position.cell)
        {
            g_game->SetCovenantRelation(index, raidTarget, kTreatyWar, false, nullptr);
            g_game->StartRaid(index, raidTarget, false);
            raidUnderWay = true;
        }
    if (candidate)
    {
        // The record is detached on every tick and attached again only if the NPC still qualifies.
        // An NPC that dies, joins a clan or is no longer the player's interaction partner
        // therefore drops out on the next tick.
        candidate->AttachActor(nullptr, false);
        if (Actor* npc = head ? head->interactionActor.GetAs<Actor>() : nullptr; npc && IsCandidate(npc, *head))
        {
            candidate->AttachActor(npc, true);
            candidate->CopyFromActor(npc);
        }
    }
    PollOffers(dt);
    UpdateActivities(dt);
}

// The order and types of the writes are the format of the record, so a reader has to follow the
// same sequence. An unnamed clan is written with its definition's name, or with an empty string if
// it has no definition.
void PlayerCovenant::Save(MessageBuffer& buffer) const
{
    const CovenantDefinition* d = GetDefinition();
    buffer.WriteString(!name.empty() ? name : (d ? d->Name : std::string()));
    buffer.WriteInt(homePosition.cell);
    buffer.WriteFloat(homePosition.x);
    buffer.WriteFloat(homePosition.y);
    buffer.WriteInt(raidRallyPoint.cell);
    buffer.WriteFloat(raidRallyPoint.x);
    buffer.WriteFloat(raidRallyPoint.y);
    buffer.WriteInt(index);
    if (inventory)
        inventory->Write(buffer, true);
    buffer.WriteInt(GetMemberSlotCount());
    const int slots = MaxRecruits();
    BeginRecordArrayWrite(buffer, slots);
    // Always writes MaxRecruits() elements, filling up with absent ones where the vector is
    // shorter, so the number announced to BeginRecordArrayWrite holds.
    for (int s = 0; s < slots; ++s)
        WriteMemberElement(buffer, s < int(recruitSlots.size()) ? recruitSlots[std::size_t(s)] : nullptr);
    EndRecordArray(buffer);
    for (int counter : spareCounters)
        buffer.WriteInt(counter);
    buffer.WriteInt(stats.Get(CovenantStat::MaxNPCs));
    buffer.WriteInt(stats.Get(CovenantStat::MaxLifeStone));
    buffer.WriteInt(stats.Get(CovenantStat::Money));
    buffer.WriteInt(stats.Get(CovenantStat::Food));
    buffer.WriteBool(eliminated);
    buffer.WriteBool(IsBeingRaided());
    buffer.WriteBool(IsHomeAttacked());
    buffer.WriteBool(raidTarget >= 0);
    buffer.WriteInt(raidTarget);
    buffer.WriteBool(huntingExpedition);
    buffer.WriteBool(foragingExpedition);
    buffer.WriteBool(adventureExpedition);
    buffer.WriteFloat(huntTimer);
    buffer.WriteFloat(forageTimer);
    buffer.WriteFloat(expeditionTimer);
    buffer.WriteFloat(huntCooldown);
    buffer.WriteInt(GetLifestoneHealth());
    buffer.WriteInt(GetLifestoneMaxHealth());
    buffer.WriteInt(GetFoodEstimate());
    BeginRecordArrayWrite(buffer, 1);
    // The candidate is an array of one element, marked absent unless an NPC is attached at that
    // moment.
    WriteMemberElement(buffer, candidate && candidate->GetActor() ? candidate : nullptr);
    EndRecordArray(buffer);
}

// Reads the record of a connecting clan, whose layout differs from what Save writes. With a shared
// clan it returns true before reading anything from the buffer. False means that the member list
// was rejected and the rest of the buffer was left unread.
bool PlayerCovenant::Load(MessageBuffer& buffer)
{
    CreateHomeBase();
    if (g_gameData && g_gameData->PlayersShareCovenant)
        return true;
    name = buffer.ReadString();
    if (buffer.ReadBool())
    {
        if (inventory)
            inventory->Read(buffer, false, true, 0);
    }
    else if (DatabaseEntry* bag = g_database ? g_database->FindEntry("Bag1") : nullptr)
    {
        auto* item = new Item;
        item->SetEntry(bag);
        const InventoryGroup* stash = inventory ? inventory->GetGroup(kStashGroup) : nullptr;
        // Without a saved inventory the clan gets a bag in the first free stash slot. If there is
        // no stash or it is full, free stays -1 and the new item is deleted.
        int free = -1;
        for (int s = 0; stash && s < stash->GetSlotCount() && free < 0; ++s)
            if (!stash->GetItem(s))
                free = s;
        if (free >= 0)
            inventory->SetItem(kStashGroup, free, item, false, true);
        else
            delete item;
    }
    // A record without a member part ends here, and the stats, health and timers that would follow
    // the members are not read.
    if (!buffer.ReadBool())
    {
        SetMaxHealth(-1);
        return true;
    }
    const int count = buffer.ReadInt();
    // A damaged or foreign record names more members or other slots than the clan has: those are skipped.
    if (count < 0 || count > MaxRecruits())
    {
        PrintError(FormatString("Connecting clan names %d members, more than its %d member slots\n", count, MaxRecruits()));
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        const int slot = buffer.ReadInt();
        auto* record = new Recruit;
        record->covenantIndex = index;
        // The slot range is tested before the slot is used as an index. An occupied slot is
        // refused as well, so two members naming slot 2 make the load fail at the second one.
        if (!record->Load(buffer, "connect") || slot < 0 || slot >= int(recruitSlots.size()) ||
            recruitSlots[std::size_t(slot)])
        {
            PrintError(FormatString("Connecting clan's member %d (slot %d) is damaged or takes a slot it cannot have\n", i, slot));
            delete record;
            return false;
        }
        // Set again because loading the record may have changed it; the member must carry this
        // clan's present index.
        record->covenantIndex = index;
        recruitSlots[std::size_t(slot)] = record;
        // Members of an eliminated clan keep their records but get no actor.
        if (eliminated)
            continue;
        if (record->CreateActor(this, true))
        {
            WorldPos2 post = record->guardPost.cell >= 0 ? record->guardPost : Covenant::GetHomePosition(record->GetActor());
            // A guard post keeps its x and y but moves to the present home cell. A post at cell
            // 12, x 3, y 4 becomes cell 40, x 3, y 4 when the home is in cell 40.
            post.cell = homePosition.cell;
            record->PlaceActor(post);
        }
    }
    for (Recruit* record : recruitSlots)
        if (record)
            record->RestoreRelationships();
    stats.Read(buffer);
    SetHealth(buffer.ReadInt());
    SetMaxHealth(buffer.ReadInt());
    huntTimer = buffer.ReadFloat();
    forageTimer = buffer.ReadFloat();
    expeditionTimer = buffer.ReadFloat();
    huntCooldown = buffer.ReadFloat();
    raidRallyPoint = buffer.ReadWorldPos2();
    return true;
}
