// The player's items used beyond its own bags: given to another to use, thrown to burst at a point,
// filled from a source, swapped between weapon sets, a soul stone left at death and keys cleared.
#include "server/player/Player.h"
#include "server/covenants/Covenant.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/ClassRegistry.h"
#include "core/EnumNames.h"
#include "core/EventSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/DamageList.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <string>

namespace G = InventoryGroupIndex;

namespace
{
constexpr int kRefusal = 5;
constexpr float kUseSoundRange = 100.0f;
constexpr float kFillSoundRange = 300.0f;
constexpr float kSourceRemoveDelay = 1.0f; // the source fades out after the filling
constexpr const char* kFillSound = "Sounds/Items/drinkUse.wav";
constexpr int kPrimaryHand = 14;   // EquipedLocation::HandPrimary
constexpr int kSecondaryHand = 15; // EquipedLocation::HandSecondary

// Callers test the result for null before use, so an empty slot and an object that is not an Item
// end the same way.
Item* ItemAt(const Player* player, int group, int slot)
{
    return ItemCast<Item>(player->GetItem(group, slot));
}

// Rounds halves upwards, where a plain cast would cut towards zero: 17.5 gives 18, and -2.5 gives
// -2.
int Rounded(float x)
{
    return int(std::floor(x + 0.5f));
}

// Covers both stages of removal: already fading, or still whole with a "delete" event waiting.
// FillObject needs this because it schedules a source's removal a second ahead, and the source can
// still be reached during that second.
bool IsAboutToBeDeleted(const Entity* entity)
{
    const Event* type = g_eventSystem ? g_eventSystem->FindEvent("delete") : nullptr;
    return entity->IsFading() || (g_game && type && g_game->FindPendingEvent(type, entity));
}

// The "warpDir" line, always with a dot: the C locale whatever the process uses.
std::string WarpDirectionLine(float facing)
{
    // Copied into a string because the next setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "C");
    std::string line = FormatString("warpDir %.0f", double(facing));
    std::setlocale(LC_NUMERIC, saved.c_str());
    return line;
}

// The cast is unchecked, so this handler may only be registered on the class record of Player, as
// BindItemUseEventHandlers does.
void HandleThrowItem(Listener* listener, Event* event)
{
    static_cast<Player*>(listener)->OnThrowItem(event);
}
} // namespace

// Needs the class record and the event system to exist already; called earlier it returns without
// binding, and the event ThrowObject posts would have no handler from here.
void Player::BindItemUseEventHandlers()
{
    ClassInfo* record = FindServerClass(kClassName);
    if (!record || !g_eventSystem)
        return;
    if (const Event* type = g_eventSystem->FindEvent("ThrowItem"))
        record->AddEventHandler(type, HandleThrowItem);
}

// Uses an item from this player's inventory on someone else. The target is passed as the user,
// while the slot and the inventory stay this player's, so the stack shrinks here and the effect
// lands there.
void Player::ForceUseItem(Entity* target, int group, int slot)
{
    auto* sentient = SentientCast<Sentient>(target);
    if (!sentient || sentient->IsDead() || IsDead() || IsReadOnlyGroup(group) || !CanReach(target))
        return;
    if (IsEnemyOf(target))
    {
        // An enemy that is no Actor, or is an NPC, gets the general enemies text; the other Actors
        // get the monsters text.
        const auto* actor = dynamic_cast<const Actor*>(target);
        SendMsg(!actor || actor->IsNpc() ? "$$InvalidCantGiveItemsEnemies$$" : "$$InvalidCantGiveItemsMonsters$$",
                kRefusal);
        return;
    }
    Item* item = ItemAt(this, group, slot);
    if (!item)
        return;
    PlaySound(item->UseSoundName, kUseSoundRange, 1.0f);
    // Value and stack size are read before the use, because the item may no longer exist
    // afterwards.
    const int value = item->GetValue(false);
    const int count = item->StackCount;
    Inventory::UseItemAt(slot, GetServerInventory(), group, sentient, sentient, nullptr);
    // The item may be gone now: only the slot is looked at again.
    const Item* left = ItemAt(this, group, slot);
    // Three outcomes count as used: the slot is empty, it holds another item, or the stack shrank.
    // A stack going from 3 to 2 counts; the same item still at 3 does not, and then no donation is
    // credited. The old pointer is only compared, never followed.
    const bool used = !left || left != item || left->StackCount < count;
    // The donation goes to the covenant of the target, not of the giver, at twice the item's
    // value: an item worth 50 counts as 100. Items without value bring nothing.
    if (Covenant* covenant = sentient->GetCovenant(); covenant && value > 0 && used)
        covenant->OnDonation(2 * value, true, this);
    RecalculateStats(false);
}

// Searches the four bags for the highest item level among entries derived from base. When nothing
// matches, slot is -1 and group keeps whatever the caller had in it, so group may be read only
// after a true result.
bool Player::FindBestItem(const DatabaseEntry* base, int levelLimit, int& group, int& slot) const
{
    int bestLevel = 0;
    slot = -1;
    for (int g = G::Bag1; g <= G::Bag4; ++g)
    {
        const InventoryGroup* bag = inventory ? inventory->GetGroup(g) : nullptr;
        for (int s = 0; bag && s < bag->GetSlotCount(); ++s)
        {
            const ItemBase* item = bag->GetItem(s);
            if (!item || !DatabaseEntry::DerivesFrom(item->GetEntry(), base))
                continue;
            // A limit of zero or less means no limit at all.
            if (levelLimit > 0 && item->ItemLevel > levelLimit)
                continue;
            // The test for a negative slot lets the first match in even at item level 0. The
            // strict comparison keeps the earlier of two equals: with levels 3, 7, 7 and 9 under a
            // limit of 8, the first 7 is chosen.
            if (slot < 0 || item->ItemLevel > bestLevel)
            {
                group = g;
                slot = s;
                bestLevel = item->ItemLevel;
            }
        }
    }
    return slot >= 0;
}

// The target's effective level is the limit, so the item chosen suits the one who receives it
// rather than the giver. The checks on reach, death and enmity are left to ForceUseItem.
void Player::ForceUseBest(Entity* target, const char* baseEntry)
{
    const DatabaseEntry* base = g_database ? g_database->FindEntry(baseEntry) : nullptr;
    int group = 0, slot = -1;
    if (target && base && FindBestItem(base, target->GetEffectiveLevel(), group, slot))
        ForceUseItem(target, group, slot);
}

void Player::SendWarpDirection()
{
    SendCommandToClient(WarpDirectionLine(facing));
}

// First half of a throw: checks the request, turns the player and starts the animation. The
// projectile and the use of the item wait for OnThrowItem, which the posted event calls later.
void Player::ThrowObject(int group, int slot, const WorldPos2& target)
{
    const Item* item = ItemAt(this, group, slot);
    if (!item || !item->CanBeThrown || IsDead() || IsReadOnlyGroup(group))
        return;
    // A throw lands only where the player could walk up to: its own level, within the request reach.
    if (target.cell != position.cell || std::hypot(target.x - position.x, target.y - position.y) > kRequestReach)
        return;
    // Turning comes first because SendWarpDirection sends the current facing; the other way round
    // the client would get the old one.
    FaceTowards(target, false);
    SendWarpDirection();
    PlayAnimation("throwItem", kAnimationPriorityOverride, kLoopStop, true);
    Event* event = Game::NewEvent("ThrowItem");
    if (!event || !g_game)
        return;
    // OnThrowItem reads these back in exactly this order and with these types, so both lists must
    // change together. The slot is sent rather than the item, since a pointer could go stale
    // before the event fires.
    event->parameters.WriteInt(group);
    event->parameters.WriteInt(slot);
    event->parameters.WriteInt(target.cell);
    event->parameters.WriteFloat(target.x);
    event->parameters.WriteFloat(target.y);
    // The delay is the time of the marker within the animation, so the projectile leaves at that
    // moment of the movement and not at its start.
    g_game->PostEvent(event, this, GetAnimationMarkerTime("throwItem", "skillMarker"));
}

void Player::OnThrowItem(Event* event)
{
    const int group = event->parameters.ReadInt();
    const int slot = event->parameters.ReadInt();
    WorldPos2 target;
    target.cell = event->parameters.ReadInt();
    target.x = event->parameters.ReadFloat();
    target.y = event->parameters.ReadFloat();
    // The slot is looked up afresh because its content may have changed during the delay; an empty
    // slot or an item that can't be thrown ends the throw without a projectile.
    Item* item = ItemAt(this, group, slot);
    if (!item || !item->CanBeThrown)
        return;
    const DatabaseEntry* entry = item->GetEntry();
    const float level = g_game ? float(g_game->GetLevelMonsterLevel(target.cell)) : 0.0f;
    const auto value = [entry](const char* key) { return DatabaseEntry::GetFloat(entry, key); };
    DamageList damage;
    // Both bounds grow with the monster level of the target's cell and are rounded after the sum:
    // a minimum of 10 with 1.5 per level gives 17.5 at level 5, so 18.
    damage.AddRange(DamageTypeFromName(DatabaseEntry::GetString(entry, "ThrownDamageType")),
                    Rounded(value("ThrownMinDamage") + value("ThrownMinDamagePerMonsterLevel") * level),
                    Rounded(value("ThrownMaxDamage") + value("ThrownMaxDamagePerMonsterLevel") * level));
    ProjectileLaunch launch;
    launch.entryName = DatabaseEntry::GetString(entry, "ThrownProj");
    // This points at the local list, which lives only until the method returns.
    launch.damage = &damage;
    launch.source = this;
    launch.shooter = this;
    launch.targetPosition = target;
    launch.radius = value("ThrownDamageRadius");
    launch.modifierKey = DatabaseEntry::GetString(entry, "ThrownStatusEffect");
    FireProjectile(launch);
    // A true result leaves the item for this method to dispose of. The slot is cleared before the
    // delete so that the inventory never holds a pointer to a freed item.
    if (item->Use(this, this, nullptr))
    {
        inventory->ClearSlot(slot, group);
        delete item;
    }
    PublishStats();
}

// Turns one empty container into its filled counterpart. All checks, including the search for a
// matching result, come before anything is created or taken away, so a refusal leaves the
// inventory as it was.
void Player::FillObject(int group, int slot, Entity* source)
{
    Item* empty = ItemAt(this, group, slot);
    if (!source || IsAboutToBeDeleted(source) || !empty || !empty->CanBeFilled || IsReadOnlyGroup(group) ||
        !CanReach(source) || !g_gameData)
        return;
    float removeChance = 0.0f;
    // One lookup gives two results: the entry to create, which depends on the source and the
    // player's level, and the chance that the source is used up, needed further down.
    DatabaseEntry* filled =
        g_gameData->FindFillTarget(source->GetEntry(), GetStat(CharacterStat::Level), removeChance);
    if (!filled)
        return;
    // The filled item is handed over while the empty one still holds its place: in full bags the
    // last empty bottle's slot is no room for what came out of it, and it lands on the ground.
    auto* made = new Item;
    made->SetEntry(filled);
    made->RollInstanceValues();
    // Tries the main group, then the bags, then the ground, and stops at the first that accepts.
    // Only when all three refuse is the new item still owned here and deleted.
    if (GiveItem(made, G::Main, true) == kGiveRefused && GiveItem(made, G::Bag1, true) == kGiveRefused &&
        !ItemGround::DropItem(position, made, false, true, false, true))
        delete made;
    // Only one container is used per filling: a stack of 3 becomes 2, while a single one is
    // deleted with its slot.
    if (empty->StackCount < 2)
        inventory->GetGroup(group)->DeleteItem(slot);
    else
        --empty->StackCount;
    RecalculateStats(false);
    if (g_random && g_random->Chance(removeChance, 0))
        source->ScheduleDelete(kSourceRemoveDelay);
    PlaySound(kFillSound, kFillSoundRange, 1.0f);
}

// Exchanges the two hand slots with the two backup slots. With A and B in hand and C and D in
// backup, the hands end with C and D and the backup with A and B; an empty slot travels across as
// null.
void Player::SwitchItemSet()
{
    if (!inventory)
        return;
    ItemBase* primary = inventory->GetItem(G::Equipment, kPrimaryHand);
    ItemBase* secondary = inventory->GetItem(G::Equipment, kSecondaryHand);
    ItemBase* backupPrimary = inventory->GetItem(G::Backup, 0);
    ItemBase* backupSecondary = inventory->GetItem(G::Backup, 1);
    // Checked before the first slot is cleared, since a backup group too small for both hands
    // would leave the weapons without a place.
    if (inventory->GetGroupSize(G::Backup) < 2)
        return;
    // All four slots are emptied before any is filled, so no item sits in two slots at once. From
    // here until the last SetItem the local pointers are the only hold on the items.
    inventory->ClearSlot(kPrimaryHand, G::Equipment);
    inventory->ClearSlot(kSecondaryHand, G::Equipment);
    inventory->ClearSlot(0, G::Backup);
    inventory->ClearSlot(1, G::Backup);
    inventory->SetItem(G::Equipment, kPrimaryHand, backupPrimary, true, false);
    inventory->SetItem(G::Equipment, kSecondaryHand, backupSecondary, true, false);
    inventory->SetItem(G::Backup, 0, primary, false, false);
    inventory->SetItem(G::Backup, 1, secondary, false, false);
    PublishStats();
}

void Player::CompactPowerups()
{
    if (!inventory || !g_gameData || g_gameData->InventoryNumPowerups <= 0)
        return;
    const int first = g_gameData->InventoryPowerupsStart;
    const int count = std::min(g_gameData->InventoryNumPowerups, 3); // the first three close up
    // The whole range must lie inside the main group, or the slot numbers below would run past its
    // end.
    if (first < 0 || inventory->GetGroupSize(G::Main) < first + count)
        return;
    // Slot 1 fills slot 0, slot 2 fills slot 1, and slot 0 once more: no gap stays in front. A refused
    // move is told once and ends the closing up.
    const int moves[3][2] = {{1, 0}, {2, 1}, {1, 0}};
    // An item alone in slot 2 skips the first move, goes to slot 1 with the second and to slot 0
    // with the third. With items in slots 1 and 2, the first two moves do the work and the third
    // finds slot 0 taken.
    for (const auto& move : moves)
    {
        const ItemBase* moved = inventory->GetItem(G::Main, first + move[0]);
        // With only two powerup slots the move out of slot 2 is skipped, as that slot belongs to
        // something else.
        if (move[0] >= count || inventory->GetItem(G::Main, first + move[1]) || !moved)
            continue;
        MoveItem(G::Main, first + move[0], G::Main, first + move[1]);
        // The same pointer still in the old slot means the move was refused.
        if (inventory->GetItem(G::Main, first + move[0]) == moved)
            break;
    }
}

void Player::DropSoulStone(int xpLost)
{
    DatabaseEntry* entry = g_database ? g_database->FindEntry("ObjectSoulStone") : nullptr;
    if (!entry || !g_gameData || !g_game)
        return;
    auto* stone = new Item;
    stone->SetEntry(entry);
    stone->BoundEntry = GetEntry();
    // SoulStoneXpReduction is the share that is kept, and the stack size carries the amount: 1000
    // lost at 0.25 gives a stack of 250. Fractions are dropped.
    const int count = int(std::floor(float(xpLost) * g_game->SoulStoneXpReduction));
    stone->StackCount = count;
    ItemGround* ground = ItemGround::DropItem(position, stone, false, true, false, true);
    if (!ground)
    {
        // With no ground entity the stone was not taken over, so it is still owned here.
        delete stone;
        return;
    }
    ground->SetOwnerEntity(this);
}

// Does nothing unless the game data asks for it, and looks only at the main group, so keys in the
// bags stay. Deleting by slot leaves the loop index valid for the next slot.
void Player::ClearKeys()
{
    InventoryGroup* main = inventory && g_gameData && g_gameData->ClearKeysOnDungeonDepth ? inventory->GetGroup(G::Main)
                                                                                          : nullptr;
    for (int slot = 0; main && slot < main->GetSlotCount(); ++slot)
        if (const ItemBase* item = main->GetItem(slot); item && item->HasKeyNames())
            main->DeleteItem(slot);
}
