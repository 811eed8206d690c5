// Chests the game makes of its own accord (dead bodies, statues, named chests, personal gifts) and
// chests that take in the items around them.
#include "server/entities/Chest.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/TextKeys.h"
#include "core/math/Grid.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/game/FreePlace.h"
#include "server/creatures/Actor.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/player/Player.h"
#include "world/World.h"

namespace
{
// Named chests and personal gifts face this way too, so a change here turns more than statues.
constexpr int kStatueDirection = 3; // -90 degrees
constexpr int kRewardDirection = 5; // 180 degrees
constexpr int kStatueLevel = 1;

// What differs between the factories; MakeChest does the rest. It lives only for one MakeChest
// call, so entryName may borrow the caller's string.
struct ChestPlacement
{
    const char* entryName;
    int level;
    // True looks for a free cell near the position, false puts the chest exactly there.
    bool search;
    const char* animation;
    float facing;
    std::string displayName;
};

// The near free cell of the level's layout, else the position as converted.
WorldPos2 SearchPlace(Chest* chest, const WorldPos2& position)
{
    return FindFreePlace(position, chest, g_gameData ? g_gameData->GridCellsPerLevelX : 0);
}

// The factories' common steps: entry, level and set-up, place, animation, facing, name, table.
Chest* MakeChest(const ChestPlacement& p, const WorldPos2& position)
{
    // A missing database or an unknown entry name ends here, before anything is allocated, so the
    // factories return null for it.
    DatabaseEntry* entry = g_database ? g_database->FindEntry(p.entryName) : nullptr;
    if (!entry || !g_game)
        return nullptr;
    auto* chest = new Chest;
    chest->SetEntry(entry);
    chest->SetLevel(p.level);
    // This takes the index of the world level the chest stands on, while p.level above is the
    // chest's own level.
    chest->SetupForLevel(position.cell);
    const WorldPos2 place = p.search ? SearchPlace(chest, position) : position;
    chest->position = place;
    // Position and destination are set to the same place, so the chest has nowhere to move to.
    chest->SetDestination(place);
    chest->PlayAnimation(p.animation, EntityBase::kPriorityIdle, EntityBase::kLoopRepeat, true);
    chest->facing = p.facing;
    chest->displayName = p.displayName;
    // A negative result means the game did not take the chest, so it is still owned here and must
    // be deleted. Once added, the pointer returned is only for further set-up and callers must not
    // delete it.
    if (g_game->AddEntity(chest, 0, true) < 0)
    {
        delete chest;
        return nullptr;
    }
    return chest;
}

std::string NameKey(const char* key, const std::string& name)
{
    // The name is passed as an argument to a fixed format, so a percent sign in it is not read as
    // formatting.
    std::string text;
    MakeTextKey(text, key, "%s", name.c_str());
    return text;
}

std::string CovenantName(const Entity* entity)
{
    // No entity or no covenant gives an empty string, which the gift texts then carry as their
    // second argument.
    const Covenant* covenant = entity ? entity->GetCovenant() : nullptr;
    return covenant ? covenant->GetName() : std::string();
}
} // namespace

Chest* Chest::CreateDeadBodyChest(Actor* dead, const WorldPos2& position, bool search)
{
    if (!dead || !dead->IsNpc() || !g_game)
        return nullptr;
    const std::string name = g_game->GetSentientDisplayName(dead, true, false, false);
    // The chest's level comes from the place where the body lies, not from the dead actor's own
    // level.
    const ChestPlacement p{dead->IsMale() ? "ChestDeadBodyUniqueMale" : "ChestDeadBodyUniqueFemale",
                           g_game->GetLevelMonsterLevel(position.cell),
                           search,
                           "closed",
                           dead->facing,
                           NameKey("DeadBodyName", name)};
    Chest* chest = MakeChest(p, position);
    if (chest)
    {
        // The body's looks replace those set up from the entry, so they are applied after
        // MakeChest, and only if it made a chest.
        chest->scale = dead->scale;
        chest->modelFixed = true;
        chest->SetModel(dead->modelName);
    }
    return chest;
}

Chest* Chest::CreatePlayerStatue(Player* player, const WorldPos2& position)
{
    if (!player)
        return nullptr;
    // The level is fixed, so the player's own level has no effect on the statue.
    const ChestPlacement p{player->IsMale() ? "ChestStatueMale" : "ChestStatueFemale",
                           kStatueLevel,
                           true,
                           "idle",
                           DirectionFacing(kStatueDirection),
                           NameKey("PlayerStatueName", player->name)};
    return MakeChest(p, position);
}

Chest* Chest::CreateNamedChest(const std::string& entryName, const WorldPos2& position, int chestLevel,
                          const std::string& nameKey, const std::string& name)
{
    // nameKey selects the text and name fills its single argument.
    const ChestPlacement p{entryName.c_str(), chestLevel, true, "closed", DirectionFacing(kStatueDirection),
                           NameKey(nameKey.c_str(), name)};
    return MakeChest(p, position);
}

Chest* Chest::CreateRewardChest(const std::string& entryName, const WorldPos2& position, int chestLevel,
                                Entity* owner)
{
    const ChestPlacement p{entryName.c_str(), chestLevel, true, "closed", DirectionFacing(kRewardDirection), ""};
    Chest* chest = MakeChest(p, position);
    // An owner narrows who is sent the chest, see IsRelevantTo; the display name stays empty.
    if (chest)
        chest->SetOwnerEntity(owner);
    return chest;
}

// The recipient only decides, together with announce, whether the message is sent. The chest gets
// no owner from it, unlike a reward chest.
Chest* Chest::CreatePersonalGift(Actor* npc, const WorldPos2& position, bool announce, Player* recipient)
{
    if (!npc || !npc->IsNpc() || !g_game)
        return nullptr;
    const std::string npcName = g_game->GetSentientDisplayName(npc, true, false, false);
    const std::string covenant = CovenantName(npc);
    std::string displayName;
    MakeTextKey(displayName, "PersonalGiftChestName", "%s %s", npcName.c_str(), covenant.c_str());
    const ChestPlacement p{"ChestPersonalGift",    npc->GetEffectiveLevel(), true, "closed",
                           DirectionFacing(kStatueDirection), displayName};
    Chest* chest = MakeChest(p, position);
    if (chest && announce && recipient)
    {
        std::string text;
        MakeTextKey(text, "QuestAnnouncePersonalGift", "%s %s", npcName.c_str(), covenant.c_str());
        g_game->SendMsg(9, text, true, 0, -1, -1);
    }
    return chest;
}

bool Chest::TryCollectItem(Chest* chest, Item* item, const WorldPos2& position)
{
    // A collect distance of zero or less means the chest does not collect. On false the item stays
    // with the caller; on true the chest owns it.
    if (!chest || !item || chest->collectDist <= 0.0f || !g_database)
        return false;
    const std::string type = g_database->TypeName(DatabaseEntry::GetTypeId(item->GetEntry()));
    if (type != "Item" && type != "QuestItem")
        return false;
    // At exactly the distance the item is still taken in.
    if (WorldPos2::Distance(position, chest->position) > chest->collectDist)
        return false;
    chest->AddStoredItem(item);
    return true;
}

void Chest::CollectGroundItems(Chest* chest)
{
    if (!chest || chest->collectDist <= 0.0f || !g_game)
        return;
    // The query fills a list of its own, so entities can be removed from the game while the loop
    // runs.
    std::vector<Entity*> near;
    g_game->QueryEntitiesInRadius(chest->position, chest->collectDist, false, false, near);
    for (Entity* entity : near)
    {
        auto* ground = dynamic_cast<ItemGround*>(entity);
        if (!ground || !ground->item)
            continue;
        Item* item = ground->item;
        // Both links are cut before the ground object is deleted, otherwise the stored item would
        // keep a pointer to freed memory. The item was read first because this call clears it from
        // the ground object.
        ItemGround::AttachItem(ground, nullptr);
        item->ground = nullptr;
        chest->AddStoredItem(item);
        // The game must let go of the ground object before it is deleted.
        g_game->RemoveEntity(ground);
        delete ground;
    }
}

bool Chest::TryAbsorbItem(Item* item, const WorldPos2& at)
{
    // Unlike TryCollectItem, this does not check the item's type. With a collectDist of 3, an item
    // 3.0 away goes in and one 3.1 away does not.
    if (!item || collectDist <= 0.0f || WorldPos2::Distance(position, at) > collectDist)
        return false;
    AddStoredItem(item);
    return true;
}
