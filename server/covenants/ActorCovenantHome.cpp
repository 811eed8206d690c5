// An AI covenant's people and belongings at home: the members it starts with, the items and relics
// they are given, where a found item goes (a relic pedestal, a member's equipment, the stash), the
// traits it is founded with, and how its members come back from the world file.
#include "server/covenants/ActorCovenant.h"

#include "gamedata/TradeOffer.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/CovenantTrait.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/TradeOffer.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Item.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kEquipmentGroup = Recruit::kEquipmentGroup;
constexpr int kGuardUnitKind = 1;  // the starting guard of a founder
constexpr int kEscortUnitKind = 3; // two of these go with it
constexpr int kFakeGameUnitKind = 2;
constexpr int kFakeGameMaxRecruits = 4; // a fake game keeps its covenants small
constexpr int kStartItemRarity = 0;

int ValueOf(const ItemBase* item)
{
    return item ? item->GetValue(true) : 0;
}

float Uniform()
{
    return g_random ? g_random->Float(0) : 0.5f;
}

bool IsMoneyItem(const ItemBase* item)
{
    const DatabaseEntry* entry = item ? item->GetEntry() : nullptr;
    return entry && g_database && DatabaseEntry::GetTypeId(entry) == g_database->TypeIndex("Money");
}

// An item of the entry's line for the level; the entry itself where no spawn table holds the line
// (relics and doors never drop).
Item* MakeItem(DatabaseEntry* entry, int level, int rarity)
{
    if (!entry)
        return nullptr;
    if (Item* made = g_spawnSystem ? g_spawnSystem->CreateItem(entry, level, rarity) : nullptr)
        return made;
    if (entry->IsBaseOnly())
        return nullptr;
    auto* item = new Item;
    item->SetEntry(entry);
    item->ApplyMagicModifiers();
    item->RollInstanceValues();
    return item;
}
} // namespace

void ActorCovenant::AddStartingMembers(Actor* founder, int startLevel)
{
    const CovenantDefinition* d = GetDefinition();
    if (eliminated || !d)
        return;
    const bool fake = g_game && g_game->fakeGame;
    int n = d->GetStartNumRecruits(startLevel);
    if (fake)
        n = std::min(n, kFakeGameMaxRecruits);
    for (int i = 0; i < n; ++i)
        AddRandomRecruit(false, d->RollStartRecruitLevel(startLevel));
    AddRandomRecruit(true, startLevel);
    if (!founder)
        return;
    BuildShip(founder, founder, kGuardUnitKind, false, true, true, false);
    for (int i = 0; i < 2; ++i)
        BuildShip(founder, founder, kEscortUnitKind, false, true, true, false);
    if (fake)
        BuildShip(founder, founder, kFakeGameUnitKind, false, true, true, false);
}

void ActorCovenant::AddStartingItems()
{
    const CovenantDefinition* d = GetDefinition();
    if (!d || !g_spawnSystem)
        return;
    if (level >= 1)
        for (std::size_t s = 0; s < recruitSlots.size(); ++s)
        {
            const Recruit* record = recruitSlots[s];
            const Actor* member = record ? record->GetActor() : nullptr;
            if (!member)
                continue;
            for (DatabaseEntry* entry : d->BaseStartItem)
                if (entry)
                    StoreItem(MakeItem(entry, member->GetStat(CharacterStat::Level), kStartItemRarity));
        }
    if (level >= kFirstLevelWithRandomItems)
        for (int i = 0; i < d->StartNumRandomItems; ++i)
            StoreItem(g_spawnSystem->GenerateItem(level, false, 0, d->StartRandomItemMagicChance, 0,
                                                  d->StartRandomItemMinSpread, d->StartRandomItemMaxSpread,
                                                  0.0f, 0, nullptr, 0, -1, false, false, level));
    const int relics =
        std::min(int(std::floor(d->StartNumRelicsPerLevel * float(level))), kMaxStartingRelics);
    for (int i = 0; i < relics; ++i)
    {
        const float r = Uniform();
        const char* name = r < 0.33f ? "Relic1" : r < 0.67f ? "Relic2" : "Relic3";
        if (DatabaseEntry* entry = g_database ? g_database->FindEntry(name) : nullptr)
            StoreItem(MakeItem(entry, level, kStartItemRarity));
    }
}

void ActorCovenant::ChooseTraits()
{
    traits.clear();
    const CovenantDefinition* d = GetDefinition();
    if (!d || !g_gameData)
        return;
    for (const std::string& name : d->Trait)
        if (const CovenantTrait* trait = g_gameData->FindCovenantTrait(name);
            trait && std::find(traits.begin(), traits.end(), trait) == traits.end())
            traits.push_back(trait);
    const std::vector<CovenantTrait*>& all = g_gameData->CovenantTraits;
    auto fits = [this](const CovenantTrait* t)
    {
        return t && std::find(traits.begin(), traits.end(), t) == traits.end() &&
               !ConflictsWithTraits(traits, t);
    };
    // Drawn until the count is reached or no trait could still join.
    while (int(traits.size()) < d->NumTraits && std::any_of(all.begin(), all.end(), fits))
    {
        const CovenantTrait* pick = all[std::size_t(g_random ? g_random->Int(int(all.size())) : 0)];
        if (fits(pick))
            traits.push_back(pick);
    }
}

int ActorCovenant::GetTraitIndex(int i) const
{
    if (i < 0 || i >= int(traits.size()) || !traits[std::size_t(i)])
        return -1;
    return traits[std::size_t(i)]->TraitIndex;
}

void ActorCovenant::ApplyTraitEffects(Entity* entity)
{
    if (!entity)
        return;
    for (const CovenantTrait* trait : traits)
        if (trait && trait->StatusEffect)
            entity->AddStatusEffect(trait->StatusEffect, entity, 1, 1);
}

ItemBase* ActorCovenant::GetStashItem(int slot) const
{
    return GetSlotItem(kStashGroup, slot);
}

void ActorCovenant::ClearStashSlot(int slot)
{
    if (!inventory || slot < 0 || slot >= inventory->GetGroupSize(kStashGroup))
        return;
    inventory->ClearSlot(slot, kStashGroup);
    inventory->UpdateBagSizes();
    WithdrawOffersWithStashSlot(slot);
}

void ActorCovenant::WithdrawOffersWithStashSlot(int slot)
{
    // An offer that names the slot could no longer be delivered.
    for (int i = 0; g_game && i < g_game->GetCovenantCount() && i < kMaxCovenants; ++i)
    {
        const CovenantOffer& pending = offers[std::size_t(i)];
        const bool names = std::any_of(pending.terms.begin(), pending.terms.end(), [&](const AgreementTerm& t) {
            return t.kind == kTradeItem && t.side == 0 && ((t.value >> 16) & 0xffff) == slot;
        });
        if (names)
            WithdrawPendingOffer(g_game->GetCovenantAt(i), false);
    }
}

int ActorCovenant::SellItem(const ItemBase* item)
{
    const CovenantDefinition* d = GetDefinition();
    if (!item || !d)
        return 0;
    const int value = ValueOf(item);
    const float percent = g_gameData ? g_gameData->GetSellPercent(float(value)) : 0.0f;
    const int money = IsMoneyItem(item) ? int(std::floor(d->MoneyFindMult * float(item->StackCount) + 0.5f))
                                        : int(std::floor(d->SellPercent * float(value) * percent));
    if (money > 0)
        AddMoney(nullptr, this, money);
    return money;
}

bool ActorCovenant::FindBestPlace(const ItemBase* item, bool allowStash, ItemPlace& place) const
{
    const int value = ValueOf(item);
    if (!item || !inventory)
        return false;
    if (item->ItemType == ItemType::Relic)
    {
        const int slot = ChooseRelicSlot();
        if (slot >= 0 && ValueOf(GetSlotItem(kHouseGroup, slot)) < value)
        {
            place = {inventory, kHouseGroup, slot};
            return true;
        }
    }
    bool found = false;
    int cheapest = value;
    for (const Recruit* record : recruitSlots)
    {
        if (!record)
            continue;
        const int location = record->ChooseEquipmentSlot(item);
        if (location < 0 || location == Recruit::kNoLocation)
            continue;
        const int there = ValueOf(record->GetEquippedItem(location));
        if (there >= cheapest)
            continue;
        const Actor* member = record->GetActor();
        InventoryBase* items = member ? member->GetInventory() : record->inventory.get();
        if (!items)
            continue;
        place = {items, kEquipmentGroup, location};
        found = true;
        cheapest = there;
        if (there == 0)
            return true;
    }
    if (found || !allowStash || item->NoStash)
        return found;
    for (int slot = 0; slot < inventory->GetGroupSize(kStashGroup); ++slot)
    {
        const int there = ValueOf(GetStashItem(slot));
        if (!GetStashItem(slot) || there < cheapest)
        {
            place = {inventory, kStashGroup, slot};
            found = true;
            cheapest = there;
            if (!GetStashItem(slot))
                return true;
        }
    }
    return found;
}

bool ActorCovenant::StoreItemIfRoom(Item* item)
{
    if (!item)
        return false;
    if (item->ItemType == ItemType::Technology)
    {
        ConsumeTechnologyItem(item->GetEntry());
        return false;
    }
    // Found money is the covenant's at once.
    if (IsMoneyItem(item))
    {
        SellItem(item);
        return false;
    }
    if (ValueOf(item) <= 0)
        return false;
    ItemPlace place;
    if (!FindBestPlace(item, true, place))
    {
        SellItem(item);
        return false;
    }
    const bool houseRelic = place.items == inventory && place.group == kHouseGroup;
    if (ItemBase* old = place.items->GetItem(place.group, place.slot))
    {
        if (houseRelic)
            RemoveRelic(place.slot);
        SellItem(old);
        if (InventoryGroup* group = place.items->GetGroup(place.group))
            group->DeleteItem(place.slot);
    }
    if (place.items == inventory && place.group == kStashGroup)
        WithdrawOffersWithStashSlot(place.slot);
    place.items->SetItem(place.group, place.slot, item, true, false);
    if (houseRelic)
        SpawnRelic(item, place.slot);
    RecalculateMemberStats(nullptr);
    return true;
}

void ActorCovenant::StoreItem(Item* item)
{
    if (item && !StoreItemIfRoom(item))
        delete item;
}

void ActorCovenant::SaveMembers(MessageBuffer& buffer, int version) const
{
    // A hired member lives in its record: its actor is made again from it on loading, under the id it
    // had, which quests and other entities name it by, and where it stood.
    buffer.WriteUInt(uint32_t(recruitSlots.size()));
    for (const Recruit* record : recruitSlots)
    {
        buffer.WriteBool(record != nullptr);
        if (!record)
            continue;
        record->Write(buffer);
        if (version >= kFirstVersionWithMemberIds)
        {
            const Actor* made = record->GetActor();
            buffer.WriteInt(made ? made->entityId : -1);
            (made ? made->position : WorldPos2(-1, 0.0f, 0.0f)).Write(buffer);
        }
    }
    // Ships, stations and settled places are members without a record, saved with the world's entities.
    uint32_t others = 0;
    for (const SafePointer& p : members)
        others += IsRecordlessMember(p.GetAs<Entity>()) ? 1 : 0;
    buffer.WriteUInt(others);
    for (const SafePointer& p : members)
        if (const auto* member = p.GetAs<Entity>(); IsRecordlessMember(member))
            buffer.WriteInt(member->entityId);
    // The lifestone is raised again on loading, with these.
    buffer.WriteInt(GetLifestoneHealth());
    buffer.WriteInt(GetLifestoneMaxHealth());
    buffer.WriteUInt(uint32_t(traits.size()));
    for (std::size_t i = 0; i < traits.size(); ++i)
        buffer.WriteInt(GetTraitIndex(int(i)));
    if (inventory)
    {
        buffer.WriteBool(true);
        inventory->Write(buffer, true);
    }
    else
        buffer.WriteBool(false);
    buffer.WriteInt(legacyValue1);
    buffer.WriteInt(legacyValue2);
}

bool ActorCovenant::IsRecordlessMember(const Entity* entity) const
{
    return entity && FindMemberSlot(entity) < 0;
}

bool ActorCovenant::IsRebuiltOnLoad(const Entity* entity)
{
    const auto* owner =
        entity && g_game ? dynamic_cast<const ActorCovenant*>(entity->GetCovenant()) : nullptr;
    return owner && (owner->lifestone.GetAs<Entity>() == entity || owner->FindMemberSlot(entity) >= 0);
}

bool ActorCovenant::LoadMembers(MessageBuffer& buffer, int version)
{
    auto fail = [&buffer](const char* what)
    {
        PrintError(FormatString("Covenant record: %s (byte %d)", what, buffer.position));
        return false;
    };
    for (Recruit*& record : recruitSlots)
    {
        delete record;
        record = nullptr;
    }
    // A record is at least its presence flag; a slot count past the list's size is damage.
    const uint32_t slots = buffer.RemainingBits() >= 32 ? buffer.ReadUInt() : 0xffffffffu;
    if (slots > uint32_t(recruitSlots.size()) || int64_t(slots) * 8 > buffer.RemainingBits())
        return fail("bad member count");
    loadedMembers.clear();
    loadedMemberActorIds.assign(recruitSlots.size(), -1);
    loadedMemberPlaces.assign(recruitSlots.size(), WorldPos2(-1, 0.0f, 0.0f));
    membersPending = true;
    for (uint32_t s = 0; s < slots; ++s)
    {
        if (!buffer.ReadBool())
            continue;
        auto* record = new Recruit;
        record->covenantIndex = index;
        if (!record->Read(version, buffer, "world"))
        {
            delete record;
            return fail("a damaged member record");
        }
        if (version >= kFirstVersionWithMemberIds)
        {
            constexpr int64_t kIdAndPlaceBits = 4 * 32;
            if (buffer.RemainingBits() < kIdAndPlaceBits)
            {
                delete record;
                return fail("a member's id is cut short");
            }
            // An id outside the entity slots is no id: the member is made under a new one, at his post.
            const int id = buffer.ReadInt();
            const WorldPos2 place = WorldPos2::Read(buffer);
            if (id >= 0 && id < Game::kEntitySlots)
            {
                loadedMemberActorIds[s] = id;
                loadedMemberPlaces[s] = place;
            }
        }
        // A member of a kind the game no longer has cannot come back.
        if (!g_gameData || !g_gameData->FindMonsterTypeByEntryId(record->definition))
        {
            delete record;
            continue;
        }
        recruitSlots[s] = record;
        loadedMembers.push_back(int(s));
    }
    const uint32_t count = buffer.RemainingBits() >= 32 ? buffer.ReadUInt() : 0xffffffffu;
    if (int64_t(count) * 32 > buffer.RemainingBits() || count > uint32_t(Game::kEntitySlots))
        return fail("bad member list");
    loadedMemberIds.assign(count, -1);
    for (int& id : loadedMemberIds)
        id = buffer.ReadInt();
    constexpr int64_t kLifestoneBits = 2 * 32 + 32;
    if (buffer.RemainingBits() < kLifestoneBits)
        return fail("the lifestone is cut short");
    loadedLifestoneHealth = buffer.ReadInt();
    loadedLifestoneMax = buffer.ReadInt();
    const uint32_t traitCount = buffer.ReadUInt();
    if (int64_t(traitCount) * 32 + 8 > buffer.RemainingBits() ||
        traitCount > uint32_t(g_gameData ? g_gameData->CovenantTraits.size() : 0))
        return fail("bad trait count");
    traits.clear();
    for (uint32_t i = 0; i < traitCount; ++i)
    {
        const int t = buffer.ReadInt();
        // An index the game's trait list no longer has is dropped.
        if (g_gameData && t >= 0 && t < int(g_gameData->CovenantTraits.size()))
            traits.push_back(g_gameData->CovenantTraits[std::size_t(t)]);
    }
    // The items are read as the file's version wrote them, as every other saved inventory is.
    if (buffer.ReadBool() && inventory && !inventory->Read(buffer, false, true, version))
        return fail("a damaged inventory");
    if (buffer.RemainingBits() < 2 * 32)
        return fail("the record ends early");
    legacyValue1 = buffer.ReadInt();
    legacyValue2 = buffer.ReadInt();
    return true;
}

void ActorCovenant::PlaceMembersUnderSavedIds()
{
    if (!g_game || !membersPending || eliminated)
        return;
    for (int slot : loadedMembers)
    {
        Recruit* record = recruitSlots[std::size_t(slot)];
        const int id = slot < int(loadedMemberActorIds.size()) ? loadedMemberActorIds[std::size_t(slot)] : -1;
        if (!record || id < 0 || record->GetActor())
            continue;
        Actor* made = record->CreateActor(this, true);
        if (!made)
            continue;
        // Where he stood when the file was saved, as the world's saved entities are; a place off the
        // world's levels (a damaged file) sends him to his post.
        WorldPos2 place = loadedMemberPlaces[std::size_t(slot)];
        if (g_world && place.cell >= 0 && place.cell < g_world->LevelCount() && std::isfinite(place.x) &&
            std::isfinite(place.y))
        {
            place.Normalize();
            record->PlaceActorAt(place, id);
        }
        else
            record->PlaceActor(GetHomePosition(made), id);
        // Only an actor back in its own slot answers to the old id; one that found the slot taken (a
        // damaged file) would share it with the entity there.
        if (made->entityId == id)
            made->uniqueId = id;
    }
}

void ActorCovenant::RestoreMembers()
{
    if (!g_game)
        return;
    if (!membersPending)
    {
        // A file from before the members were kept: the lifestone stands again, at full health.
        if (!eliminated && !lifestone.GetAs<Entity>())
        {
            CreateLifestone(-1, -1);
            RecalculateStats();
            if (Entity* stone = lifestone.GetAs<Entity>())
                stone->health = stone->maxHealth;
        }
        CreateHomeObjects();
        for (int slot = kGuardSlots; slot < kDoorSlotFirst; ++slot)
            SpawnHouseObject(slot);
        return;
    }
    membersPending = false;
    members.clear();
    for (int id : loadedMemberIds)
        if (Entity* member = id >= 0 ? g_game->FindEntityByUniqueId(id) : nullptr;
            member && member->covenantIndex == index)
            members.emplace_back(member);
    for (int slot : loadedMembers)
        if (Recruit* record = recruitSlots[std::size_t(slot)]; record && !eliminated)
        {
            if (Actor* placed = record->GetActor())
                AddMember(placed);
            else if (Actor* made = record->CreateActor(this, true))
                record->PlaceActor(GetHomePosition(made));
        }
    for (Recruit* record : recruitSlots)
        if (record)
            record->RestoreRelationships();
    // Ships whose leader was a member made again from its record follow the hero again.
    if (const Recruit* hero = GetHeroRecord(); hero && hero->GetActor())
        for (const SafePointer& cell : members)
            if (auto* ship = cell.GetAs<Actor>();
                ship && IsRecordlessMember(ship) && !ship->HasRecruitData() && !ship->IsStarbase() && !ship->GetLeader())
                Sentient::AttachFollower(ship, hero->GetActor(), -1, false);
    loadedMembers.clear();
    loadedMemberIds.clear();
    loadedMemberActorIds.clear();
    loadedMemberPlaces.clear();
    if (loadedLifestoneMax != 0 || loadedLifestoneHealth != 0)
        CreateLifestone(loadedLifestoneHealth, loadedLifestoneMax);
    CreateHomeObjects();
    for (int slot = kGuardSlots; slot < kDoorSlotFirst; ++slot)
        SpawnHouseObject(slot);
    RecalculateStats();
    // The lifestone comes back as it was saved, not as the members made again would size it: that
    // follows their next change, as it would have in the saved game.
    if (Entity* placed = lifestone.GetAs<Entity>())
    {
        placed->maxHealth = loadedLifestoneMax;
        placed->health = std::min(loadedLifestoneHealth, loadedLifestoneMax);
    }
    DeriveTimerRanges();
}

namespace
{
constexpr int kPurchaseRarityBonus = 8; // bought home objects are a cut above the loot
} // namespace

bool ActorCovenant::TryBuyHomeObject(HomeObjectKind kind)
{
    const CovenantDefinition* d = GetDefinition();
    if (!d || !g_spawnSystem || !g_database || !inventory)
        return false;
    const bool house = kind == HomeObjectKind::HouseItem;
    // A guard is paid for every upkeep: none is bought while the covenant already loses money, and
    // where the rules want it, none without the town's guard seller standing.
    const int income = house ? GetIncome() : 0;
    if (house && (income < 0 || (d->NeedVendorToBuyHouseItems && !HasLivingGuardSeller())))
        return false;
    if (IsHomeAttacked())
        return false;
    Item* candidate = nullptr;
    if (house)
        candidate = Vendor::CreateGuardItem(
            level, g_spawnSystem->RollRarity(kPurchaseRarityBonus, 0, SpawnSystem::kTopItemRarity));
    else if (DatabaseEntry* base =
                 g_database->FindEntry(kind == HomeObjectKind::Door ? "BaseItemDoor" : "BaseRelic"))
        candidate = MakeItem(
            base, level, g_spawnSystem->RollRarity(kPurchaseRarityBonus, 0, SpawnSystem::kTopItemRarity));
    if (!candidate)
        return false;
    const Entity* head = GetLeader();
    const int value = ValueOf(candidate);
    const int slot = house                            ? ChooseGuardSlot()
                     : kind == HomeObjectKind::Door ? ChooseDoorSlot()
                                                    : ChooseRelicSlot();
    ItemBase* old = slot >= 0 ? GetSlotItem(kHouseGroup, slot) : nullptr;
    const int oldValue = ValueOf(old);
    const float percent = g_gameData ? g_gameData->GetSellPercent(float(oldValue)) : 0.0f;
    const int resale = int(std::floor(percent * float(oldValue) * d->SellPercent));
    const int money = GetMoney(this);
    const bool worth = float(value) >= d->MinGuardBoost * float(resale) ||
                       d->IgnoreMinGuardBoostMult * float(value) <= float(money);
    // The old guard's upkeep is freed by the sale; the new one's must fit in what is left of the income.
    const bool upkeepFits =
        !house || int64_t(old ? old->GetGuardTax() : 0) + income >= int64_t(candidate->GetGuardTax());
    if (value <= 0 || (head && !candidate->CanBeUsedBy(head, true, false)) || slot < 0 || value < oldValue ||
        resale + money < value || !upkeepFits || !worth)
    {
        delete candidate;
        return false;
    }
    if (old)
    {
        if (house)
            RemoveGuard(slot);
        else if (kind == HomeObjectKind::Door)
            RemoveDoor(slot);
        else
            RemoveRelic(slot);
        inventory->ClearSlot(slot, kHouseGroup);
    }
    RemoveMoney(nullptr, this, value, 0);
    inventory->SetItem(kHouseGroup, slot, candidate, false, true);
    SpawnHouseObject(slot);
    if (auto* replaced = ItemCast<Item>(old))
    {
        if (g_game && g_game->IsCovenantInPlayerInteraction(this))
        {
            SellItem(replaced);
            delete replaced;
        }
        else
            StoreItem(replaced);
    }
    return true;
}

bool ActorCovenant::HasLivingGuardSeller() const
{
    const Actor* seller = g_game ? g_game->GetTownNpcOfType(int(NpcType::VendorGuard)) : nullptr;
    return seller && seller->maxHealth > 0 && seller->health >= 1;
}

void ActorCovenant::RunHouseStep()
{
    if ((g_game && g_game->fakeGame) || (houseTimer.armed && houseTimer.remaining > 0.0f))
        return;
    houseTimer.Start();
    bool bought = false;
    for (HomeObjectKind kind : {HomeObjectKind::HouseItem, HomeObjectKind::Door, HomeObjectKind::Relic})
        bought = TryBuyHomeObject(kind) || bought;
    if (bought)
        RecalculateStats();
}

void ActorCovenant::TakeSharedLoot(Entity* carrier)
{
    InventoryBase* from = carrier ? carrier->GetInventory() : nullptr;
    if (!from || from == inventory)
        return;
    const bool trading = g_game && g_game->IsCovenantInPlayerInteraction(this);
    bool moved = false;
    for (int slot = 0; slot < from->GetGroupSize(InventoryGroupIndex::Loot); ++slot)
    {
        auto* item = ItemCast<Item>(from->GetItem(InventoryGroupIndex::Loot, slot));
        if (!item)
            continue;
        AnnounceUniqueItemFind(item);
        // While a player deals with the covenant its stash stays as the player sees it.
        if (trading)
            SellItem(item);
        else if (StoreItemIfRoom(item))
        {
            from->ClearSlot(slot, InventoryGroupIndex::Loot);
            moved = true;
        }
    }
    if (moved)
        from->UpdateBagSizes();
}
