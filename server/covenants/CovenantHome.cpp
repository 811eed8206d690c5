// The objects of a covenant's home: guards at their posts, relics on the pedestals, the four doors
// and the lifestone; which House slot a purchase goes into and how each object goes again.
#include "server/covenants/Covenant.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/MonsterArchetype.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "core/Random.h"
#include "core/math/Grid.h"
#include "gamedata/MonsterType.h"
#include "server/entities/Door.h"
#include "server/entities/Gate.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/game/Entity.h"
#include "server/game/EntityOccupancy.h"
#include "world/World.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr float kGuardDeletionDelay = 5.0f; // time for the guard's fade before it goes
constexpr int kGuardSpawnKind = 3;          // the spawn system's kind for a house guard
// Used for doors 0 and 3, north and south; the west and east doors face 0.
constexpr float kNorthSouthDoorFacing = 90.0f;

// Local positions in the home cell.
constexpr std::array<std::array<float, 2>, Covenant::kGuardSlots> kGuardPosts{{
    {2250.0f, 4068.0f},
    {2466.0f, 4068.0f},
    {558.0f, 1313.0f},
    {558.0f, 1097.0f},
    {4086.0f, 2131.0f},
    {4086.0f, 1915.0f},
    {2250.0f, 540.0f},
    {2462.0f, 540.0f},
}};
// Row order is part of the contract: the row is the House slot minus kDoorSlotFirst, and SpawnDoor
// turns rows 0 and 3 by number, so reordering the rows would leave doors facing the wrong way.
constexpr std::array<std::array<float, 2>, Covenant::kDoorSlots> kDoorPositions{{
    {2374.0f, 3854.0f}, // north
    {758.0f, 1222.0f},  // west
    {3854.0f, 2014.0f}, // east
    {2374.0f, 758.0f},  // south
}};

// The lists grow only when StoreAt needs them to, so an index past the end means the same as an
// empty entry: null.
Entity* EntryAt(const std::vector<SafePointer>& list, int i)
{
    return i >= 0 && i < int(list.size()) ? list[std::size_t(i)].GetAs<Entity>() : nullptr;
}

// Empties the entry but keeps the list's length, because an entry's index is its slot and erasing
// would shift the later ones.
void ClearEntry(std::vector<SafePointer>& list, int i)
{
    if (i >= 0 && i < int(list.size()))
        list[std::size_t(i)] = SafePointer();
}

// Reads the entity, hands it to the game for deletion, then clears the entry, so the slot reads as
// empty from here on. With no game the entry is still cleared but nothing is deleted. An index out
// of range or an empty entry does nothing.
void PostRemoval(std::vector<SafePointer>& list, int i)
{
    Entity* e = EntryAt(list, i);
    if (!e)
        return;
    if (g_game)
        g_game->PostDelete(e, 0.0f);
    ClearEntry(list, i);
}
} // namespace

Entity* Covenant::GetGuard(int slot) const
{
    return slot >= 0 && slot < kGuardSlots ? EntryAt(guards, slot) : nullptr;
}

void Covenant::RemoveGuard(int slot)
{
    if (GetGuard(slot))
        PostRemoval(guards, slot);
}

// Sets the health to zero and reports the death to the covenant named by the guard's own
// covenantIndex, looked up through the game, not simply to this object. The guards entry is left
// as it is here.
void Covenant::KillGuard(int slot)
{
    Entity* guard = GetGuard(slot);
    if (!guard)
        return;
    guard->health = 0;
    if (Covenant* owner = g_game ? g_game->GetCovenantAt(guard->covenantIndex) : nullptr)
        owner->OnMemberDied(guard, nullptr);
}

void Covenant::ScheduleGuardDeletion(int slot)
{
    Entity* guard = GetGuard(slot);
    if (!guard)
        return;
    guard->ScheduleDelete(kGuardDeletionDelay);
    // The post is given up at once while the body stays for the delay, so GetGuard returns null
    // and SpawnHouseObject may already put a new guard there.
    ClearEntry(guards, slot);
}

void Covenant::RemoveAllGuards()
{
    for (int slot = 0; slot < kGuardSlots; ++slot)
    {
        DeleteSlotItem(kHouseGroup, slot);
        RemoveGuard(slot);
    }
}

// Cuts the guard's ties to the covenant without deleting it: the actor stays in play with no
// covenant and no guard mark, and its post becomes empty.
void Covenant::DetachGuard(int slot)
{
    auto* guard = dynamic_cast<Actor*>(GetGuard(slot));
    if (!guard)
        return;
    guard->covenantIndex = -1;
    guard->isGuard = false;
    if (ItemBase* item = GetSlotItem(kHouseGroup, slot))
    {
        item->Destroyed = true;
        item->CantBeRepaired = true;
    }
    ClearEntry(guards, slot);
}

namespace
{
constexpr float kLayoutCellSize = 4096.0f; // the home's posts are drawn for a cell this wide

// The posts keep their shape in a cell of another size.
float LayoutScale()
{
    // Example: a cell 2048 wide gives 0.5, so guard post 0 at (2250, 4068) lands at (1125, 2034).
    // Without game data, or with a width of zero, the scale is 1 and the posts are used as
    // written.
    const float width = g_gameData ? g_gameData->BlockWidth * float(g_gameData->BlocksPerLevelX) : 0.0f;
    return width > 0.0f ? width / kLayoutCellSize : 1.0f;
}
} // namespace

// The post is local to the home's cell, and both coordinates take the same scale. A slot out of
// range gets the home position instead of an error.
WorldPos2 Covenant::GetGuardPost(int slot) const
{
    if (slot < 0 || slot >= kGuardSlots)
        return homePosition;
    const float k = LayoutScale();
    return WorldPos2(homePosition.cell, k * kGuardPosts[std::size_t(slot)][0], k * kGuardPosts[std::size_t(slot)][1]);
}

// House slots run guards first, then relics from kGuardSlots, then doors from kDoorSlotFirst,
// while each object list starts at 0; hence the subtraction. A guard slot passed here gives a
// negative index, which PostRemoval ignores.
void Covenant::RemoveRelic(int slot)
{
    PostRemoval(relics, slot - kGuardSlots);
}

namespace
{
// The default test for ChooseFilledSlot: no item counts as free, so only an empty slot is taken
// before values are compared.
bool NoItem(const ItemBase&)
{
    return false;
}

// The first empty slot of the range (or one whose item `isFree` calls free), else the least
// valuable one (the first on ties).
int ChooseFilledSlot(const Covenant& c, int first, int count, bool (*isFree)(const ItemBase&) = NoItem)
{
    // Stays -1 only if the range is empty. With no free slot and values 50, 20, 20 the second slot
    // is chosen, since a later equal value does not replace it. A free slot ends the search at
    // once, even after cheaper items were seen.
    int cheapest = -1;
    int cheapestValue = 0;
    for (int slot = first; slot < first + count; ++slot)
    {
        const ItemBase* item = c.GetSlotItem(Covenant::kHouseGroup, slot);
        if (!item || isFree(*item))
            return slot;
        const int value = item->GetValue(true);
        if (cheapest < 0 || value < cheapestValue)
        {
            cheapest = slot;
            cheapestValue = value;
        }
    }
    return cheapest;
}
} // namespace

int Covenant::ChooseGuardSlot() const
{
    // A broken guard or an item that is no guard leaves its post open.
    return ChooseFilledSlot(*this, 0, kGuardSlots,
                            [](const ItemBase& item) { return !item.IsGuardItem() || item.IsBroken(); });
}

// Unlike the guard posts, a broken relic does not count as free here; it competes by value like
// the others.
int Covenant::ChooseRelicSlot() const
{
    return ChooseFilledSlot(*this, kGuardSlots, kRelicSlots);
}

void Covenant::RemoveDoor(int slot)
{
    PostRemoval(doors, slot - kDoorSlotFirst);
}

int Covenant::ChooseDoorSlot() const
{
    return ChooseFilledSlot(*this, kDoorSlotFirst, kDoorSlots);
}

// Takes a door index from 0, not a House slot; SpawnDoor subtracts kDoorSlotFirst before calling.
WorldPos2 Covenant::GetDoorPosition(int index) const
{
    if (index < 0 || index >= kDoorSlots)
        return homePosition;
    const float k = LayoutScale();
    return WorldPos2(homePosition.cell, k * kDoorPositions[std::size_t(index)][0],
                     k * kDoorPositions[std::size_t(index)][1]);
}

// Passing null just forgets the stone. The entity held before is not touched and keeps its
// covenantIndex.
void Covenant::SetLifestone(Entity* entity)
{
    lifestone = SafePointer();
    lifestone = entity;
    if (entity)
        entity->covenantIndex = index;
}

void Covenant::DeleteSlotItem(int group, int slot)
{
    (void)group;
    (void)slot;
}

// The pointer is fetched before DetachGuard, which clears the entry; asking for it afterwards
// would give null.
void Covenant::ReleaseGuard(int slot)
{
    auto* guard = dynamic_cast<Actor*>(GetGuard(slot));
    if (!guard)
        return;
    DetachGuard(slot);
    // Cell -1 marks "no post"; GetHomePosition tests for it and then looks for another place.
    guard->guardPosition = WorldPos2(-1, 0.0f, 0.0f);
}

namespace
{
// A House item's stack count stores its object's health; a fresh stack of 1 stores none, so the
// object starts whole.
int StoredHealth(const ItemBase& item, int maximum)
{
    // With a maximum of 100, a stack of 40 gives 40, while stacks of 1, 100 or 150 give 100. The
    // result does not exceed the maximum.
    return item.StackCount > 1 && item.StackCount < maximum ? item.StackCount : maximum;
}

// Proves g_game is set, so the spawners that pass this test use it afterwards without asking
// again.
bool MayBuildHomeObjects(const Covenant& c)
{
    return g_game && !g_game->fakeGame && !c.eliminated;
}

// Grows the list to reach the index and leaves the gap empty: storing at 5 in an empty list makes
// six entries, the first five null. A negative index is ignored.
template <typename T> void StoreAt(std::vector<T>& list, int i, Entity* e)
{
    if (i < 0)
        return;
    if (int(list.size()) <= i)
        list.resize(std::size_t(i) + 1);
    list[std::size_t(i)] = e;
}
} // namespace

// Builds the guard completely, adds it to the game and only then records it in guards, so a
// failure on the way leaves the post empty. It does not look for a guard already there;
// SpawnHouseObject does that.
void Covenant::SpawnGuard(ItemBase* item, int slot)
{
    if (!item || !item->BoundEntry || !MayBuildHomeObjects(*this) || !g_spawnSystem || !g_gameData ||
        slot < 0 || slot >= kGuardSlots)
        return;
    // The entry bound to the item decides which monster stands guard; an entry with no monster
    // type spawns nothing.
    MonsterType* type = g_gameData->FindMonsterTypeByEntryId(item->BoundEntry->Id());
    if (!type)
        return;
    Actor* guard = g_spawnSystem->CreateMonster(type, 0, item->GetGuardLevel(std::max(1, item->ItemLevel)),
                                                kGuardSpawnKind, false, true, -1, nullptr);
    if (!guard)
        return;
    const CovenantDefinition* d = GetDefinition();
    // Given before RecalculateStats below, so the effect is already on the guard when its stats
    // are worked out.
    if (d && !d->GuardStatusEffect.empty())
        guard->AddStatusEffectByName(d->GuardStatusEffect, guard, guard->GetStat(CharacterStat::Level), 0);
    guard->covenantIndex = index;
    guard->flags &= ~EntityBase::kFlagHidden;
    guard->isGuard = true;
    guard->dontSave = true;
    const WorldPos2 post = GetGuardPost(slot);
    guard->SetPosition(post);
    guard->gridPosition = post;
    // Comes after both the position and the grid position are set, so the change is noted for the
    // guard's new place.
    NoteOccupancyChange(*guard);
    guard->SetGuardPosition(post);
    guard->RecalculateStats(false);
    // Must follow RecalculateStats, as the stored health is measured against the maximum that call
    // leaves.
    guard->health = StoredHealth(*item, guard->maxHealth);
    // A negative result means the game did not take the guard, so it still belongs to this method
    // and is deleted here.
    if (g_game->AddEntity(guard, 0, false) < 0)
    {
        delete guard;
        return;
    }
    StoreAt(guards, slot, guard);
}

void Covenant::SpawnDoor(ItemBase* item, int slot)
{
    const int i = slot - kDoorSlotFirst;
    if (!item || !item->GetEntry() || item->IsBroken() || !MayBuildHomeObjects(*this) || i < 0 ||
        i >= kDoorSlots || !g_database)
        return;
    // The House item only names its door: DoorDatabaseName leads to the entry the entity is built
    // from, and an unknown name builds nothing.
    DatabaseEntry* kind = g_database->FindEntry(DatabaseEntry::GetString(item->GetEntry(), "DoorDatabaseName"));
    if (!kind)
        return;
    auto* door = new Door;
    door->SetEntry(kind);
    door->SetStat(CharacterStat::Level, std::max(1, item->ItemLevel));
    const std::string model = DatabaseEntry::GetString(item->GetEntry(), "DoorModelName");
    // The model name is optional; when it is empty the door keeps whatever SetEntry gave it.
    if (!model.empty())
        door->SetModel(model);
    door->covenantIndex = index;
    const WorldPos2 at = GetDoorPosition(i);
    door->SetPosition(at);
    door->gridPosition = at;
    NoteOccupancyChange(*door);
    door->facing = i == 0 || i == 3 ? kNorthSouthDoorFacing : 0.0f;
    door->mayMove = false;
    door->dontSave = true;
    const CovenantDefinition* d = GetDefinition();
    if (d && !d->DoorStatusEffect.empty())
        door->AddStatusEffectByName(d->DoorStatusEffect, door, std::max(1, item->ItemLevel), 0);
    door->SetupForLevel(homePosition.cell);
    // Read after SetupForLevel so that the cap is the door's maximum for its level, which was set
    // from the item above.
    door->health = StoredHealth(*item, door->maxHealth);
    if (g_game->AddEntity(door, 0, false) < 0)
    {
        delete door;
        return;
    }
    StoreAt(doors, i, door);
}

// The slot's range picks the kind of object, and a slot whose object still stands is left alone,
// so repeated calls do not double anything. A broken item puts nothing out.
void Covenant::SpawnHouseObject(int slot)
{
    ItemBase* item = GetSlotItem(kHouseGroup, slot);
    if (!item || item->IsBroken())
        return;
    if (slot >= 0 && slot < kGuardSlots && !GetGuard(slot))
        SpawnGuard(item, slot);
    else if (slot >= kGuardSlots && slot < kDoorSlotFirst && !EntryAt(relics, slot - kGuardSlots))
        SpawnRelic(item, slot);
    else if (slot >= kDoorSlotFirst && slot < kDoorSlotFirst + kDoorSlots && !EntryAt(doors, slot - kDoorSlotFirst))
        SpawnDoor(item, slot);
}

namespace
{
// The home's fixed objects take entity ids from the top of the table, each covenant its own block,
// so that making them leaves the ids of everything else as they were, and a board made again on
// load keeps the id that quests named it by.
constexpr int kHomeObjectIds = Covenant::kRelicSlots * 2 + 2; // pedestals, relics, board, gate
// Object numbers within a covenant's block run pedestals, relics, board, gate. With 3 relic slots
// they would be 0 to 2, 3 to 5, 6 and 7, eight in all.
constexpr int kFirstRelicId = Covenant::kRelicSlots;
constexpr int kBoardId = 2 * Covenant::kRelicSlots;
constexpr int kGateId = kBoardId + 1;
// The whole block: the top Game::kHomeObjectSlots ids of the table (actors' attachments keep below
// it), every covenant's objects in it.
constexpr int kHomeObjectSlots = Game::kHomeObjectSlots;
// Equality, not just enough room: changing the number of covenants or relic slots stops the build
// until Game::kHomeObjectSlots is changed to match.
static_assert(Covenant::kMaxCovenants * kHomeObjectIds == kHomeObjectSlots,
              "the home objects' block holds every covenant's objects");
static_assert(kHomeObjectSlots < Game::kEntitySlots / 4, "the home objects' block leaves most of the table to the play");

int HomeObjectId(int covenantIndex, int object)
{
    if (covenantIndex < 0 || covenantIndex >= Covenant::kMaxCovenants || object < 0 || object >= kHomeObjectIds)
        return -1;
    // Counts down from the top: covenant 0's first pedestal gets the last id, kEntitySlots - 1,
    // its gate kEntitySlots - kHomeObjectIds, and covenant 1 starts right below that. Changing
    // this formula or the object order moves the board's id.
    return Game::kEntitySlots - kHomeObjectSlots + (Covenant::kMaxCovenants - 1 - covenantIndex) * kHomeObjectIds +
           (kHomeObjectIds - 1 - object);
}

// Takes over the entity: on false it is already deleted and the caller must not touch it again.
// The callers have checked g_game.
bool AddHomeObject(Entity* e, int covenantIndex, int object)
{
    if (g_game->AddEntity(e, 0, false, HomeObjectId(covenantIndex, object)) >= 0)
        return true;
    delete e;
    return false;
}

// The board's own rolls (its looks, its stats) come from a stream seeded by the covenant: making it
// leaves the play's draws where they were.
class OwnDraws
{
public:
    explicit OwnDraws(int covenantIndex)
    {
        if (g_random)
        {
            // The state must be read before the new seed overwrites it.
            saved = g_random->GetState(0);
            g_random->Seed(0, kBoardSeed + uint32_t(covenantIndex));
        }
    }
    // Puts stream 0 back when the object goes out of scope, so every return of the function
    // holding it restores the play's draws. It has to be a named local; a temporary would restore
    // the stream before any roll was made.
    ~OwnDraws()
    {
        if (g_random)
            g_random->Seed(0, saved);
    }
    OwnDraws(const OwnDraws&) = delete;
    OwnDraws& operator=(const OwnDraws&) = delete;

private:
    static constexpr uint32_t kBoardSeed = 0x5eed0b0du;
    uint32_t saved = 0;
};

// Works on a copy, and normalizes only a position whose cell is one of the world's levels; others
// come back unchanged.
WorldPos2 Normalized(WorldPos2 p)
{
    if (g_world && p.cell >= 0 && p.cell < g_world->LevelCount())
        p.Normalize();
    return p;
}
} // namespace

void Covenant::SpawnRelic(ItemBase* base, int slot)
{
    const int i = slot - kGuardSlots;
    auto* item = ItemCast<Item>(base);
    if (!item || eliminated || i < 0 || i >= kRelicSlots || !g_game)
        return;
    // The relic stands on its pedestal, so CreatePedestals must have run first; without the
    // pedestal nothing is shown.
    Entity* pedestal = pedestals[std::size_t(i)].GetAs<Entity>();
    if (!pedestal)
        return;
    auto* ground = new ItemGround;
    ItemGround::AttachItem(ground, item);
    // The House keeps the relic: the ground item only shows it.
    ground->displayOnly = true;
    ground->dontSave = true;
    ground->SetEntry(item->GetEntry());
    ground->SetPosition(pedestal->position);
    if (!AddHomeObject(ground, index, kFirstRelicId + i))
        return;
    // Attached only once the game has accepted the ground item, because on failure AddHomeObject
    // has already deleted it.
    ground->AttachTo(pedestal, "tag_relic");
    StoreAt(relics, i, ground);
}

void Covenant::CreatePedestals()
{
    DatabaseEntry* entry = g_database ? g_database->FindEntry("ObjectPedestal") : nullptr;
    if (!MayBuildHomeObjects(*this) || !entry)
        return;
    const std::vector<Vec2>& offsets = g_game->pedestalOffsets;
    for (int i = 0; i < kRelicSlots; ++i)
    {
        // A pedestal that still stands is kept, so a further call only fills the gaps.
        if (pedestals[std::size_t(i)].Get())
            continue;
        // With fewer offsets than relic slots, the remaining pedestals stand on the home position
        // itself.
        const Vec2 offset = i < int(offsets.size()) ? offsets[std::size_t(i)] : Vec2(0.0f, 0.0f);
        auto* pedestal = new Entity;
        pedestal->SetEntry(entry);
        pedestal->SetPosition(Normalized(WorldPos2(homePosition.cell, homePosition.x + offset.x,
                                                   homePosition.y + offset.y)));
        pedestal->covenantIndex = index;
        pedestal->mayMove = false;
        pedestal->dontSave = true;
        // One refusal ends the whole loop; the pedestals after it are not tried until the next
        // call.
        if (!AddHomeObject(pedestal, index, i))
            return;
        pedestals[std::size_t(i)] = pedestal;
    }
}

void Covenant::CreateBulletinBoard(const WorldPos2& position)
{
    DatabaseEntry* entry = g_database ? g_database->FindEntry("NpcBulletinBoard") : nullptr;
    MonsterType* type = entry && g_gameData ? g_gameData->FindMonsterTypeByEntryId(entry->Id()) : nullptr;
    if (!MayBuildHomeObjects(*this) || !type || !g_spawnSystem || bulletinBoard.Get())
        return;
    // Must come before CreateMonster, whose rolls it shields, and lives until this method returns.
    const OwnDraws draws(index);
    Actor* board = g_spawnSystem->CreateMonster(type, 0, 0, 0, true, true, -1, nullptr);
    if (!board)
        return;
    const WorldPos2 at = Normalized(position);
    board->SetPosition(at);
    board->gridPosition = at;
    NoteOccupancyChange(*board);
    board->covenantIndex = index;
    board->mayMove = false;
    board->dontSave = true;
    if (!AddHomeObject(board, index, kBoardId))
        return;
    bulletinBoard = board;
}

void Covenant::CreateCovenantGate(const WorldPos2& position)
{
    DatabaseEntry* entry = g_database ? g_database->FindEntry("ObjectGateCovenant") : nullptr;
    if (!g_game || g_game->fakeGame || !entry || covenantGate.Get())
        return;
    WorldPos2 at = position;
    const float stepX = g_worldGrid.cellWidth;
    const float stepY = g_worldGrid.cellHeight;
    // Both steps must be positive, since they are divisors below.
    if (g_gameData && g_gameData->UseCollision && stepX > 0.0f && stepY > 0.0f)
    {
        // On a grid line, so that a traveller stepping off it stands in a whole cell.
        const float origin = g_worldGrid.offsetX;
        // With a cell width of 32 and an origin of 16, x = 100 gives floor(84 / 32) = 2, so the
        // gate stands at 80. floor also rounds down left of the origin, where a cast to int would
        // round towards it.
        at.x = std::floor((at.x - origin) / stepX) * stepX + origin;
        at.y = std::floor((at.y - origin) / stepY) * stepY + origin;
    }
    auto* gate = new Gate;
    gate->SetEntry(entry);
    gate->SetPosition(Normalized(at));
    gate->covenantIndex = index;
    gate->mayMove = false;
    gate->dontSave = true;
    if (!AddHomeObject(gate, index, kGateId))
    {
        covenantGate = SafePointer();
        return;
    }
    covenantGate = gate;
}

// Each of the three steps skips what already stands, and the ids come from fixed object numbers,
// so neither a repeated call nor the order of the steps changes an object's id. The board is set
// off from the home along x, the gate along y.
void Covenant::CreateHomeObjects()
{
    CreatePedestals();
    CreateBulletinBoard(WorldPos2(homePosition.cell, homePosition.x + kHomeBoardOffset, homePosition.y));
    CreateCovenantGate(WorldPos2(homePosition.cell, homePosition.x, homePosition.y + kHomeGateOffset));
}
