/*
 * Takes one item through its time in the world, from the drop through network records and saves to
 * its destruction. DropItem finds a cell, ties entity and item together with AttachItem, sets
 * facing and despawn, and then hands the entity to the game. The tie is two pointers, one on each
 * side, that have to agree. The destructor deletes an item that is still attached unless the
 * entity is display-only, so an item that must outlive its entity has to be detached before the
 * delete.
 */
#include "server/entities/ItemGround.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/ResourceManager.h"
#include "core/ClassRegistry.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/player/Player.h"

#include <algorithm>

namespace
{
// Entry types whose record carries more than the identified flag.
int EntryType(const char* name)
{
    return g_database ? g_database->TypeIndex(name) : -1;
}

// An unbound item is written with id -1, the same value an empty ground sends.
int BoundEntryId(const Item& item)
{
    return item.BoundEntry ? item.BoundEntry->Id() : -1;
}
} // namespace

ItemGround::ItemGround() = default;

ItemGround::~ItemGround()
{
    if (!displayOnly && item)
    {
        if (timeOnGround > 0.0f && !fading && !item->DisappearSoundName.empty())
            PlaySound(item->DisappearSoundName, kDisappearSoundRange, 1.0f);
        Item* carried = item;
        // Both links are cut before the delete, so the dying item and this half-destroyed entity
        // cannot reach each other through them.
        item = nullptr;
        carried->ground = nullptr;
        delete carried;
    }
    ownerEntity = nullptr;
}

ClassInfo* ItemGround::GetClassInfo() const
{
    // Not among the classes registered at start-up (their order is fixed): the record is made on first
    // use under "Entity", whose handlers answer the ground item's events.
    ClassInfo* record = FindServerClass(kClassName);
    // Before "Entity" is registered the result is null, and a later call tries again.
    if (!record && g_classRegistry && FindServerClass(Entity::kClassName))
        record = g_classRegistry->Register(kClassName, Entity::kClassName, nullptr, nullptr);
    return record;
}

void ItemGround::RequestModel(const std::string& path, ResourceHandle& handle)
{
    if (g_resourceManager)
        g_resourceManager->Request(path, handle);
}

void ItemGround::Update(float elapsed)
{
    Entity::Update(elapsed);
    // Idle takes over whenever nothing of a higher priority (the fall) runs.
    PlayIdleAnimation(false);
}

void ItemGround::WriteNet(MessageBuffer& buffer, Player* receiver)
{
    Entity::WriteNet(buffer, receiver);
    WriteItemPart(buffer);
}

void ItemGround::WriteItemPart(MessageBuffer& buffer) const
{
    if (!item)
    {
        // The empty case keeps the layout of four ints and a flag that the three entry types below
        // use, so the reader stays aligned.
        buffer.WriteInt(-1);
        buffer.WriteInt(0);
        buffer.WriteInt(0);
        buffer.WriteInt(0);
        buffer.WriteBool(false);
        return;
    }
    const int type = DatabaseEntry::GetTypeId(item->GetEntry());
    if (type == EntryType("Item"))
    {
        buffer.WriteInt(BoundEntryId(*item));
        buffer.WriteInt(item->StackCount);
        buffer.WriteInt(item->Rarity);
        buffer.WriteInt(item->GetValue(true));
    }
    else if (type == EntryType("Money") || type == EntryType("QuestItem"))
    {
        // Money puts its amount where a quest item puts its entry id: a stack of 250 goes out as
        // 250, 0, 0, 0.
        buffer.WriteInt(type == EntryType("Money") ? item->StackCount : BoundEntryId(*item));
        buffer.WriteInt(0);
        buffer.WriteInt(0);
        buffer.WriteInt(0);
    }
    buffer.WriteBool(item->Identified);
}

void ItemGround::Save(MessageBuffer& buffer)
{
    if (item)
        item->Write(buffer, true);
}

void ItemGround::Load(int version, MessageBuffer& buffer)
{
    // Only an item made here is thrown away when Read fails; one the entity already had stays
    // attached.
    const bool fresh = !item;
    if (fresh)
        AttachItem(this, new Item);
    const bool read = item->Read(buffer, true, version, false);
    if (read || !fresh)
    {
        AttachItem(this, item); // a rebuilt item starts without its ground link
        return;
    }
    // A damaged record leaves a fresh item unread: the entity then carries nothing and is not saved.
    Item* unread = item;
    AttachItem(this, nullptr);
    delete unread;
}

bool ItemGround::IsRelevantTo(const ServerClient* client, const Player* player) const
{
    const Entity* owner = GetOwnerEntity();
    // A live owner replaces the base test; once the pointer no longer resolves, the base rule
    // applies again.
    return owner ? owner == player : Entity::IsRelevantTo(client, player);
}

// Clears the entity's side only, and ignores an item that is not the one carried now.
void ItemGround::ReleaseItem(Item* released)
{
    if (item == released)
        item = nullptr;
}

void ItemGround::AttachItem(ItemGround* ground, Item* item)
{
    if (!ground)
        return;
    // Attaching the same item again skips this, so Load can use the call to restore a lost ground
    // link.
    if (ground->item && ground->item != item)
        ground->item->ground = nullptr;
    ground->item = item;
    if (item)
        item->ground = ground;
}

void ItemGround::PlayFallAnimation(ItemGround* ground)
{
    if (ground && ground->GetAnimationByName("fall"))
        ground->PlayAnimation("fall", kFallPriority, kLoopStop, true);
}

bool ItemGround::IsSettled(const ItemGround* ground)
{
    // A shown item (a relic on its pedestal) belongs to someone else's inventory.
    return ground && !ground->displayOnly && !ground->fading && !ground->IsAnimationPlaying("fall");
}

ItemGround* ItemGround::DropItem(const WorldPos2& position, Item* item, bool noDespawn, bool playFall,
                                 bool keepOnFailure, bool wideSearch)
{
    if (position.cell == -1 || !item || !g_game)
        return nullptr;
    const int rings = wideSearch && g_gameData ? g_gameData->LevelTileWidth : kNarrowSearchRings;
    WorldPos2 at;
    if (!g_game->FindValidPosition(position, rings, at, nullptr, true, true, wideSearch, 0))
        return nullptr;

    auto* ground = new ItemGround;
    AttachItem(ground, item);
    ground->SetPosition(at);
    ground->SetDestination(at);
    int direction = kDefaultDirection;
    // A roll of 0.3 gives int(2.4) = 2; the min holds a roll of 1.0 at 7.
    if (item->RandomDirection)
        direction = std::min(int(8.0f * (g_random ? g_random->Float(0) : 0.0f)), 7);
    ground->facing = DirectionFacing(direction);
    if (!noDespawn)
    {
        const float t = item->GetTimeOnGround(at.cell);
        if (t > 0.0f)
        {
            ground->timeOnGround = t;
            g_game->PostDelete(ground, t);
        }
    }
    if (ground->GetEntry() != item->GetEntry())
        ground->SetEntry(item->GetEntry());

    if (g_game->AddEntity(ground, 0, true) < 0)
    {
        // The entity keeps its item and its queued delete here, and the caller takes over both.
        if (keepOnFailure)
            return ground;
        AttachItem(ground, nullptr); // the item survives with the caller
        // The delete queued by PostDelete must go first, or it would later fire for a freed
        // entity.
        g_game->CancelEventsFor(ground);
        delete ground;
        return nullptr;
    }
    if (playFall)
        PlayFallAnimation(ground);
    return ground;
}
