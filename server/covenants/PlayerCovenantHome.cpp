// The player's clan in the world: its home plot and objects, its members from the starting family
// and the starting recruits up to a kicked-out member, and where members and arrivals are put.
#include "server/covenants/PlayerCovenant.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/Game.h"
#include "server/covenants/Recruit.h"
#include "server/covenants/RelationshipRecord.h"
#include "server/creatures/Actor.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Stash.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kObjectEntryType = 16;
constexpr int kRecruitRarity = 2;
constexpr int kSpouseRarity = 3;
constexpr int kRelationChild = 2;
constexpr int kRelationParent = 3;
constexpr int kRelationSibling = 4;
constexpr int kInfoMessage = 2;
constexpr int kFullHappinessFood = 10; // a member eats extra rations up to this much food

// Zero without game data, which would put every cell at the level's origin; CreateHomeBase
// therefore returns early when there is none.
float TileSize()
{
    return g_gameData ? g_gameData->TileSize : 0.0f;
}

// Null without a database, for a name that finds nothing and for an entry of another type, so that
// MakeHomeObject makes no entity from it.
DatabaseEntry* ObjectEntry(const char* name)
{
    DatabaseEntry* entry = g_database ? g_database->FindEntry(name) : nullptr;
    return entry && DatabaseEntry::GetTypeId(entry) == kObjectEntryType ? entry : nullptr;
}

int MaxRecruits()
{
    return g_gameData ? std::max(0, g_gameData->MaxRecruits) : 0;
}
} // namespace

// Returns the entity once the game has taken it, or null when the entry or the game is missing or
// AddEntity refuses. Callers must allow for null: a missing object never stops the rest of the
// home from being built.
Entity* PlayerCovenant::MakeHomeObject(const char* entryName, const WorldPos2& position, bool stash, bool face)
{
    DatabaseEntry* entry = ObjectEntry(entryName);
    if (!entry || !g_game)
        return nullptr;
    Entity* object = stash ? new Stash : new Entity;
    object->SetEntry(entry);
    // Worked on as a copy, because it is normalized only on a level that has been generated;
    // elsewhere the caller's coordinates are used as given.
    WorldPos2 place = position;
    if (g_world && place.cell >= 0 && g_world->IsLevelGenerated(place.cell))
        place.Normalize();
    object->SetPosition(place);
    object->SetDestination(place);
    if (face)
        object->facing = Entity::DirectionFacing(0);
    // Set before AddEntity, so the object already names its clan when it enters the game.
    object->covenantIndex = index;
    // A negative result means the game did not take the object, so it is still ours to delete.
    if (g_game->AddEntity(object, 0, true) < 0)
    {
        delete object;
        return nullptr;
    }
    return object;
}

void PlayerCovenant::CreateCraftingStation(const WorldPos2& position)
{
    MakeHomeObject("ObjectCraftingStation", position, false, false);
}

void PlayerCovenant::CreateExitSign(const WorldPos2& position)
{
    MakeHomeObject("ObjectExitSign", position, false, false);
}

// Picks the home level, then lays the objects out around the level's start. Most are placed by
// whole cells from the start cell, the board and crafting station by a fixed offset from the start
// position. Without a game or game data it does nothing and leaves the home as it was.
void PlayerCovenant::CreateHomeBase()
{
    if (!g_game || !g_gameData)
        return;
    // A fake game skips the search and takes the same path as a search that finds no level: both
    // end with cell -1, which GetArrivalPosition later reads as level 0.
    const int level = g_game->fakeGame ? -1 : g_game->FindHomeLevelForPlayerCovenant();
    if (level < 0)
    {
        // The game behind the menus gives its clans no home to build on.
        homePosition = home = WorldPos2(-1, 0.0f, 0.0f);
        return;
    }
    const WorldPos2 start = g_gameData->GetLevelStartPosition(level);
    int col = 0;
    int row = 0;
    g_gameData->GetLevelStartCell(level, col, row);
    const float tile = TileSize();
    homePosition = WorldPos2(level, float(col) * tile, float(row) * tile);
    home = homePosition;
    // Turns a cell into a world position. With a start cell of (20, 30) and a tile of 2.0, at(col
    // - 1, row - 7) is cell (19, 23), which is (38.0, 46.0).
    const auto at = [&](int c, int r) { return WorldPos2(level, float(c) * tile, float(r) * tile); };
    const bool personal = g_gameData->UsePersonalStashes;
    if (personal)
        MakeHomeObject("ObjectSharedStash", at(col - 1, row - 7), true, true);
    MakeHomeObject("ObjectBookshelf", at(col - 5, row), true, true);
    if (personal)
        MakeHomeObject("ObjectPlayerStash", at(col - 2, row - 8), true, true);
    if (Entity* stone = MakeHomeObject(
            "ObjectCovenantLifestone",
            WorldPos2(level, float(col) * tile - kLifestoneOffset, float(row) * tile - kLifestoneOffset), false, false))
    {
        // Both values start below zero: min keeps a health that is already lower and brings any
        // other down to -1. FillMembers later sets the health to whatever the maximum is by then.
        stone->maxHealth = -1;
        stone->health = std::min(stone->health, -1);
        SetLifestone(stone);
    }
    CreateBulletinBoard(WorldPos2(level, start.x + kBoardOffset, start.y));
    CreateCraftingStation(WorldPos2(level, start.x - kBoardOffset, start.y));
    // A home on level 0 gets no exit sign. The sign's place is a fixed point of the level, not an
    // offset from the start like the objects above.
    if (level != 0)
        CreateExitSign(WorldPos2(level, kExitSignX, kExitSignY));
    CreateCovenantGate(at(col + 1, row - 5));
    CreatePedestals();
    const Entity* stone = lifestone.GetAs<Entity>();
    LogDeveloper(FormatString("Clan %d has its home at level %d, its lifestone %d\n", index, level,
                              stone ? stone->entityId : -1));
}

// Tries for a free cell around the lifestone, then settles for the stone's own position, even if
// occupied. With no lifestone it falls back to the start of level 0, and to that level's origin
// when there is no world or game data either.
WorldPos2 PlayerCovenant::GetPositionNearLifestone(const Entity* actor) const
{
    if (const Entity* stone = lifestone.GetAs<Entity>())
    {
        WorldPos2 found;
        if (g_game && g_game->FindValidPosition(stone->position, kLifestoneRings, found, actor, false, false, false,
                                                kFreeCellMask))
            return found;
        return stone->position;
    }
    if (g_world && g_world->LevelCount() > 0 && g_gameData)
        return g_gameData->GetLevelStartPosition(0);
    return WorldPos2(0, 0.0f, 0.0f);
}

// Works like GetPositionNearLifestone but around the covenant gate. Without a gate it uses the
// start of the home level, or of level 0 while the home cell is still negative.
WorldPos2 PlayerCovenant::GetArrivalPosition(const Entity* entity) const
{
    if (const Entity* gate = covenantGate.GetAs<Entity>())
    {
        WorldPos2 found;
        if (g_game && g_game->FindValidPosition(gate->position, kLifestoneRings, found, entity, false, false, false,
                                                kFreeCellMask))
            return found;
        return gate->position;
    }
    if (g_gameData)
        return g_gameData->GetLevelStartPosition(homePosition.cell >= 0 ? homePosition.cell : 0);
    return WorldPos2(0, 0.0f, 0.0f);
}

// Splits players from the rest: a player goes to the gate, while other entities get the place the
// base class works out.
WorldPos2 PlayerCovenant::GetHomePosition(const Entity* entity) const
{
    if (PlayerCast<const Player>(entity))
        return GetArrivalPosition(entity);
    return Covenant::GetHomePosition(entity);
}

// Ignores an actor that holds no member slot. The guard position moves along with the member;
// otherwise it would still name the old place after the move.
void PlayerCovenant::SendMemberHome(Actor* actor)
{
    if (!actor || !GetMemberSlotRecord(actor))
        return;
    // Named through the base class on purpose: it passes by the override above, which answers with
    // the gate for a player.
    const WorldPos2 post = Covenant::GetHomePosition(actor);
    actor->Relocate(post, true);
    actor->SetGuardPosition(post);
}

namespace
{
// Scales the world's lowest monster level by a random share between the two percentages and rounds
// to nearest, never below 1. With shares 0.5 and 1.0, a roll of 0.5 gives 0.75; a lowest level of
// 10 makes 7.5, which becomes 8. Without a random source the roll is 0.5, the middle of the range.
int StartingRecruitLevel(const PlayerCovenant& clan)
{
    const CovenantDefinition* d = clan.GetDefinition();
    const int lowest = g_world ? g_world->minMonsterLevel : 1;
    if (!d)
        return std::max(1, lowest);
    const float r = g_random ? g_random->Float(0) : 0.5f;
    const float percent =
        d->StartRecruitMinLevelPercent + (d->StartRecruitMaxLevelPercent - d->StartRecruitMinLevelPercent) * r;
    return std::max(1, int(std::floor(percent * float(lowest) + 0.5f)));
}

// A member of the type joins the clan at home in its first free slot; none when it could not be made.
Actor* AddStartingMember(PlayerCovenant& clan, MonsterType* type, int rarity)
{
    // The slot is found before anything is allocated, so a full clan costs nothing and leaves
    // nothing to clean up.
    const int slot = clan.FindFreeRecruitSlot();
    if (!type || slot < 0)
        return nullptr;
    auto* record = new Recruit;
    record->covenantIndex = clan.index;
    record->FillFromMonsterType(type, rarity, StartingRecruitLevel(clan));
    // FillFromMonsterType reports no failure itself; a definition still negative afterwards is the
    // sign that there is nothing to build an actor from.
    if (record->definition < 0)
    {
        delete record;
        return nullptr;
    }
    // The record takes its slot before CreateActor, which adds the actor to the clan, so the slot
    // is already filled when AddMember runs.
    clan.recruitSlots[std::size_t(slot)] = record;
    Actor* actor = record->CreateActor(&clan, false);
    if (actor)
        record->PlaceActor(clan.Covenant::GetHomePosition(actor));
    return actor;
}

bool IsMale(const MonsterType* type)
{
    const MonsterArchetype* a = type ? type->Archetype : nullptr;
    return a && a->Male;
}
} // namespace

// Runs only for a head who is a family. One spouse is sought first, then a random number of
// children; the children are made even if no spouse was found, just without the tie to one.
void PlayerCovenant::CreateStartingFamily()
{
    Player* head = GetPlayer();
    if (!head || !head->IsFamily())
        return;
    const bool playerMale = head->IsMale();
    Actor* spouse = nullptr;
    // The draw repeats until a type of the other sex comes up; a covenant that offers none gives up.
    for (int draw = 0; draw < kMaxSpouseDraws && !spouse; ++draw)
    {
        MonsterType* type = PickRecruitType();
        if (!type)
            break;
        if (IsMale(type) != playerMale)
            spouse = AddStartingMember(*this, type, kSpouseRarity);
    }
    const int children = g_random ? g_random->Range(0, kMaxChildren, 0) : 0;
    std::vector<Actor*> made;
    for (int i = 0; i < children; ++i)
    {
        Actor* child = AddStartingMember(*this, PickRecruitType(), kRecruitRarity);
        if (!child)
            break;
        if (spouse)
            SetRelationshipKinds(spouse, kRelationChild, child, kRelationParent);
        // Ties the new child to those made before it, so each pair is linked once: the third child
        // is linked to the first and second, giving three pairs in all.
        for (Actor* sibling : made)
            SetRelationshipKinds(sibling, kRelationSibling, child, kRelationSibling);
        made.push_back(child);
    }
}

// Resets money and influence, then fills the clan up and settles its food. Without game data it
// stops after the reset and the lifestone's health, adding no members and no doors.
void PlayerCovenant::FillMembers(bool startingFamily)
{
    stats.Set(CovenantStat::Money, 0);
    influencePools.fill(0);
    RecalculateStats();
    Refresh();
    if (Entity* stone = lifestone.GetAs<Entity>())
        stone->health = stone->maxHealth;
    if (!g_gameData)
        return;
    if (!g_gameData->GuardsCarryOverToNewWorld)
        RemoveAllGuards();
    if (startingFamily)
        CreateStartingFamily();
    Player* head = GetPlayer();
    // A loner gets no recruits, and a family keeps to the members made above. The shortfall is
    // counted once: a minimum of 4 with 1 slot taken means at most 3 additions.
    if (head && !head->IsLonerChallenge() && !head->IsFamily())
        for (int missing = g_gameData->MinStartingRecruits - GetMemberSlotCount(); missing > 0; --missing)
            if (!AddStartingMember(*this, PickRecruitType(), kRecruitRarity))
                break; // nothing qualifies: further draws would fail the same way
    if (g_gameData->WinConditionFood)
    {
        const int people = GetMemberSlotCount() + (head ? 1 : 0);
        // The head counts as one person besides the members. With a multiplier of 0.5, 4 members,
        // a head and a ration limit of 10, the store starts at floor(0.5 * 5 * 10) = 25.
        const int target = int(std::floor(g_gameData->FoodMultToStart * float(people) *
                                          float(g_gameData->RationLimitPerPerson)));
        int old = stats.Get(CovenantStat::Food);
        stats.Set(CovenantStat::Food, target);
        const float change = g_gameData->HappinessChangeEatExtraRation;
        // The store already holds the target; this loop evens out the difference against the
        // members' own food, one unit per member and pass. From 10 towards 25, three members with
        // 4 food each give 12 in four passes, reaching 22; the fifth pass changes nothing and ends
        // the loop. The changed flag is what stops it when members run out or are full.
        for (bool changed = true; old != target && changed;)
        {
            changed = false;
            for (Recruit* record : recruitSlots)
            {
                Actor* a = record ? record->GetActor() : nullptr;
                if (!a || old == target)
                    continue;
                const int food = a->GetStat(CharacterStat::Food);
                if (old < target && food > 0)
                {
                    a->SetStat(CharacterStat::Food, food - 1);
                    a->ChangeHappiness(-change, 0, 0);
                    ++old;
                    changed = true;
                }
                else if (old > target && food < kFullHappinessFood)
                {
                    a->SetStat(CharacterStat::Food, food + 1);
                    a->ChangeHappiness(change, 0, 0);
                    --old;
                    changed = true;
                }
            }
        }
        // The members' own food is cleared only now, since the loop above draws on it.
        for (Recruit* record : recruitSlots)
            if (Actor* a = record ? record->GetActor() : nullptr)
                a->SetStat(CharacterStat::Food, 0);
    }
    LogDeveloper(FormatString("Clan %d starts with %d members\n", index, GetMemberSlotCount()));
    if (DatabaseEntry* door = g_database ? g_database->FindEntry("ItemDoor1") : nullptr)
        for (int slot = kDoorSlotFirst; slot < kDoorSlotFirst + kDoorSlots && head; ++slot)
            if (!GetSlotItem(kHouseGroup, slot))
            {
                auto* item = new Item;
                item->SetEntry(door);
                SetSlotItem(kHouseGroup, slot, item);
            }
}

// Takes a member out of the clan for good. News, mood changes and the loss are dealt with while
// the actor still belongs to the clan; the slot is cleared last, on both the renegade and the
// ordinary path.
void PlayerCovenant::KickOutMember(int slot, Player* head)
{
    if (slot < 0 || slot >= std::min(int(recruitSlots.size()), MaxRecruits()) || !head)
        return;
    Recruit* record = recruitSlots[std::size_t(slot)];
    if (!record)
        return;
    if (Actor* actor = record->GetActor())
    {
        if (g_game && g_gameData)
        {
            const std::string name = g_game->GetSentientDisplayName(actor, false, false, false);
            head->SendMsg(LIFESTONE_TEXT_KEY("KickedXOutOfClan", "%s", name.c_str()), kInfoMessage);
            const GameData& d = *g_gameData;
            g_game->SpreadHappinessChange(actor, d.NpcKickedFromCovenantHappinessChangeFamily,
                                          d.NpcKickedFromCovenantHappinessChangeFriendsMult, 0.0f);
            g_game->SpreadMoraleChange(actor, d.NpcKickedFromCovenantMoraleChangeFamily,
                                       d.NpcKickedFromCovenantMoraleChangeFriendsMult, 0.0f);
            g_game->SpreadInsanityChange(actor, d.InsanityChangeNpcKickedFromCovenantFamily,
                                         d.InsanityChangeNpcKickedFromCovenantFriendsMult, 0.0f);
            g_game->OnNpcLost(actor, nullptr);
        }
        // Done before StoreActor, which copies the inventory into the record and queues the actor
        // for deletion.
        actor->DropAllItems();
        Sentient::DetachFollower(actor, head);
        // The order of the conditions matters: the quest is created only after the roll succeeds.
        // With a chance of 0.1, a roll of 0.05 goes on to CreateRenegadeQuest and a roll of 0.3
        // does not.
        const bool renegade = g_gameData && g_random && g_random->Float(0) < g_gameData->BanishedNpcRenegadeChance &&
                              g_game && g_game->CreateRenegadeQuest(actor);
        if (renegade)
        {
            // The renegade stays in the world as the quest's; it leaves the clan, so its slot is free.
            RemoveMember(actor);
            actor->covenantIndex = -1;
            actor->hasRecruitData = false;
            // Unties the actor from the record. A record destroyed with its actor still attached
            // queues that actor for deletion, and this one has to stay in the world.
            record->AttachActor(nullptr, false);
        }
        else
            record->StoreActor();
    }
    ClearRecruitSlot(slot);
}

// Uses the given owner, or the clan's leader when there is none; if that is not a player, nothing
// happens to the item.
void PlayerCovenant::StoreItem(Item* item, Sentient* owner)
{
    auto* head = PlayerCast<Player>(owner ? owner : GetLeader());
    if (!head || !item)
        return;
    // Such an item takes effect at once and never goes through GiveItem.
    if (item->UseOnPickup)
    {
        Player::UseOnPickup(head, item, nullptr);
        return;
    }
    // A refused item is put on the ground where the head stands, so it is not lost.
    if (head->GiveItem(item, 2, true) == Sentient::kGiveRefused)
        ItemGround::DropItem(head->position, item, false, true, false, false);
}
