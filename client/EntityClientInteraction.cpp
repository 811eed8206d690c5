// What a click on a mirror means (its ActionMode), and the tests it rests on: hostility, the quest
// and rescue states, and which mirrors the maps and the ground labels show.
#include "client/EntityClient.h"

#include "client/Client.h"
#include "client/GameClient.h"
#include "client/QuestClient.h"
#include "client/player/PlayerClient.h"
#include "gamedata/QuestDefinition.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/ModelAnimation.h"
#include "core/UserVarSystem.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemBase.h"
#include "gamedata/ItemDefinitionRules.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "render/GraphicsSystem.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// On a vendor or an NPC this turns a click into Use, ahead of deliveries, quests and trade.
// Hostility still comes first.
constexpr uint32_t kFlagUsable = 0x800;
// Lifts both conditions of CanBeRescuedNow, the canBeRescued field and full opacity.
constexpr uint32_t kFlagAlwaysRescuable = 0x200;
constexpr uint32_t kFlagSeesAllActors = 0x20000; // of the local player: every actor is on its world map
// The number of party places that GetPartyMemberIndex searches.
constexpr int kPartyMembers = 4;
constexpr int kFirstRareQuality = 5; // qualities from here on are the rare kinds, always labelled
constexpr int kRelationWar = 3, kRelationRaid = 4; // covenant relation states

// Gives an empty string without an entry or a database, so comparisons with a type name simply
// fail and callers need no null checks.
std::string TypeOf(const DatabaseEntry* entry)
{
    return entry && g_database ? g_database->TypeName(DatabaseEntry::GetTypeId(entry)) : std::string();
}

// Null while there is no client or player entity; the tests below then answer false, or None for a
// click.
const EntityClient* Player()
{
    return g_client ? g_client->GetPlayerEntity() : nullptr;
}

// The party rule: nothing while party dialogs are switched off.
int PartyRule(int mode)
{
    return ClientSettingOn("ui_disablePartyMemberDialog") ? ActionMode::None : mode;
}
} // namespace

bool EntityClient::IsMonsterTypeEntity() const
{
    return TypeOf(GetEntry()) == "MonsterType";
}

// The archetype decides when there is one. Otherwise everything but a monster type is inanimate,
// including a mirror without a database entry.
bool EntityClient::IsInanimate() const
{
    return archetype ? archetype->Inanimate : !IsMonsterTypeEntity();
}

// Falls back to 1.0, which leaves a cost unchanged, at each missing link: no covenant, an unknown
// one, or one without a definition.
float EntityClient::GetRepairCostMult() const
{
    const CovenantBase* covenant = g_gameClient && covenantIndex >= 0 ? g_gameClient->GetCovenant(covenantIndex) : nullptr;
    const CovenantDefinition* definition = covenant ? covenant->GetDefinition() : nullptr;
    return definition ? definition->RepairCostMult : 1.0f;
}

bool EntityClient::IsItemEntity() const
{
    const std::string type = TypeOf(GetEntry());
    return type == "Item" || type == "Money" || type == "QuestItem";
}

bool EntityClient::ShowsLabel(bool showItems) const
{
    return showItems && IsItemEntity() && !IsHidden() && !IsDead() && GetLabelFade() > 0.0f;
}

// An item cannot be picked while its fall animation plays.
bool EntityClient::IsPickable() const
{
    return IsItemEntity() && !IsAnimationPlaying("fall");
}

// A mirror that cannot be seen weighs nothing, and an item weighs less than anything else.
float EntityClient::GetPickWeight() const
{
    if (GetOpacity() <= 0.0f)
        return 0.0f;
    return IsItemEntity() ? 0.75f : 1.0f;
}

bool EntityClient::IsOwnCovenantMember() const
{
    const EntityClient* player = Player();
    // -1 means no covenant. Without that test a mirror and a player who both have none would pass
    // as members of the same one.
    return player && covenantIndex != -1 && covenantIndex == player->covenantIndex;
}

bool EntityClient::IsPlayerCovenantGuard() const
{
    return !isNpc && IsMonsterTypeEntity() && IsOwnCovenantMember();
}

bool EntityClient::IsBulletinBoard() const
{
    return archetype && archetype->BulletinBoard;
}

// The relation is read from this mirror's covenant towards the player's, and both war and raid
// count. A mirror without a known covenant is never at war.
bool EntityClient::IsAtWarWithPlayer() const
{
    const EntityClient* player = Player();
    const CovenantBase* covenant =
        player && covenantIndex >= 0 && g_gameClient ? g_gameClient->GetCovenant(covenantIndex) : nullptr;
    if (!covenant)
        return false;
    const int state = covenant->GetRelationState(player->covenantIndex);
    return state == kRelationWar || state == kRelationRaid;
}

// Compares object pointers, so a second object with the same entity id is not recognised. Gives
// the place from 0 to 3, or -1, also when there is no client.
int EntityClient::GetPartyMemberIndex() const
{
    for (int i = 0; g_client && i < kPartyMembers; ++i)
        if (g_client->GetPartyMemberEntity(i) == this)
            return i;
    return -1;
}

// The item's linkedEntry must be the id of the player's own database entry, so another player's
// death item fails.
bool EntityClient::IsOwnDeathItem() const
{
    const EntityClient* player = Player();
    return player && player->GetEntry() && record.linkedEntry == player->GetEntry()->Id() && IsItemEntity();
}

// Only an archetype with a database entry can rule out harm; without either the answer is yes.
bool EntityClient::CanBeHurt() const
{
    return !archetype || !archetype->Entry || DatabaseEntry::GetBool(archetype->Entry, "CanBeHurt");
}

// A mirror at opacity 0.5 with canBeRescued set must first become fully opaque, but the flag makes
// it rescuable at once.
bool EntityClient::CanBeRescuedNow() const
{
    return (canBeRescued && GetOpacity() >= 1.0f) || (flags & kFlagAlwaysRescuable);
}

bool EntityClient::CanReceiveDeliveryNow() const
{
    if (GetOpacity() < 1.0f)
        return false;
    if (canReceiveDelivery)
        return true;
    // Without the canReceiveDelivery field, only planets and bulletin boards can still qualify,
    // and only when the local player has them as a delivery target.
    const PlayerClient* player = g_client ? g_client->m_localPlayer : nullptr;
    return player && (IsPlanet() || IsBulletinBoard()) && player->IsDeliveryTarget(this);
}

bool EntityClient::CanBeColonizedNow() const
{
    const PlayerClient* player = g_client ? g_client->m_localPlayer : nullptr;
    return GetOpacity() >= 1.0f && IsPlanet() && player && player->IsColonizeTarget(this);
}

bool EntityClient::CanGiveDeliveryNow() const
{
    return canGiveDelivery && GetOpacity() >= 1.0f;
}

bool EntityClient::CanBeEscortedNow() const
{
    return canBeEscorted && GetOpacity() >= 1.0f;
}

bool EntityClient::HasQuestMarker() const
{
    if (!Player())
        return false;
    // Of these states only kFlagAlwaysRescuable can hold below full opacity, since the others
    // require opacity 1. Those others therefore always give false here, and the solved quests
    // further down are not consulted.
    if (CanBeRescuedNow() || (flags & kFlagAlwaysRescuable) || CanReceiveDeliveryNow() || CanBeEscortedNow() ||
        CanBeColonizedNow())
        return GetOpacity() < 1.0f;
    return g_gameClient && g_gameClient->HasSolvedQuestIn(record.quests);
}

bool EntityClient::HasNewQuestForPlayer() const
{
    const PlayerClient* player = g_client ? g_client->m_localPlayer : nullptr;
    if (!player || !g_gameClient)
        return false;
    // One quest is enough. It must be loaded with its definition, be neither ended, solved nor
    // hidden, and not already be with the player.
    for (int id : record.quests)
        if (const QuestClient* quest = g_gameClient->GetQuest(id);
            quest && quest->definition && !quest->ended && !quest->solved && !quest->definition->StayHidden &&
            !player->FindQuest(id))
            return true;
    return false;
}

// Status effects speak first, in list order, and the first one that allows or forbids attack
// settles it; within one effect, allowing wins. This comes before the local player test, so an
// effect can make even the player's own mirror hostile. With withAttackTest the answer is whether
// a click would attack, which brings in war, opacity and covenants too.
bool EntityClient::IsHostile(bool withAttackTest) const
{
    if (g_database)
        for (const ReplicatedStatusEffect& effect : record.statusEffects)
        {
            const DatabaseEntry* entry = g_database->GetEntryById(effect.entryId);
            // An effect whose entry is not in the database has no say.
            if (!entry)
                continue;
            if (DatabaseEntry::GetBool(entry, "AllowsPlayerToAttack"))
                return true;
            if (DatabaseEntry::GetBool(entry, "DisallowsPlayerToAttack"))
                return false;
        }
    if (IsLocalPlayer())
        return false;
    if (withAttackTest)
        return GetInteractionCursor(true, false) == ActionMode::Attack;
    return canAttack;
}

// A pet is friendly whatever its status effects say. An NPC is friendly only while a click on it
// would not attack.
bool EntityClient::IsFriendly() const
{
    return IsPet() || (isNpc && !IsHostile(true));
}

// The first step that fits gives the answer, so the order of the steps is itself the rule: an NPC
// who is also a vendor is handled as a vendor unless a rescue is possible. Without forClick most
// kinds give plain Walk in place of their action, though hostile vendors and NPCs still give
// Attack.
int EntityClient::GetInteractionCursor(bool forClick, bool altHeld) const
{
    using namespace ActionMode;
    const EntityClient* player = Player();
    // 1.
    if (!player)
        return None;
    // The player's own mirror is exempt from the hidden tests, but not from canBeSelected below.
    if (!IsLocalPlayer() && (superseded || (flags & kFlagHidden) || IsParentHidden()))
        return None;
    if (!canBeSelected)
        return None;
    // 2. Choosing what to fill an item from: a source of the fill table is a plain target.
    if (g_gameClient && g_gameClient->m_fillMode && g_gameData && GetEntry() &&
        std::find(g_gameData->FillSource.begin(), g_gameData->FillSource.end(), GetEntry()) !=
            g_gameData->FillSource.end())
        return Walk;
    // This must pass false. With true, IsHostile would call this method again, and the two would
    // never return.
    const bool hostile = IsHostile(false);
    const std::string type = TypeOf(GetEntry());
    // 3. Items.
    if (type == "Item")
        return !IsPickable() ? None : forClick ? PickUp : Walk;
    // Unlike ordinary items, these can be picked up while still falling.
    if (type == "Money" || type == "QuestItem")
        return forClick ? PickUp : Walk;
    // 4. Vendors.
    if (isVendor && !CanBeRescuedNow())
    {
        // Comes before the forClick test, so an enemy vendor shows Attack under the mouse as well
        // as on a click.
        if (IsAtWarWithPlayer() || hostile)
            return Attack;
        if (record.moveSpeed <= 0 || !forClick)
            return Walk;
        if (flags & kFlagUsable)
            return Use;
        if (CanReceiveDeliveryNow())
            return Deliver;
        if (CanBeColonizedNow())
            return Colonize;
        if (givesQuests && HasQuestMarker())
            return SolveQuest;
        // A planet that belongs to no covenant offers no trade.
        if (IsPlanet() && covenantIndex == -1)
            return Walk;
        if (covenantIndex == -1 && HasNewQuestForPlayer())
            return GetQuest;
        bool building = false;
        // A vendor whose model name contains one of the building names is only walked to. Empty
        // names are passed over because find matches an empty string in every name, which would
        // turn every vendor into a building.
        if (monsterType && GetModelResource())
            for (const std::string& name : monsterType->BuildingModelName)
                building = building || (!name.empty() && modelName.find(name) != std::string::npos);
        return building ? Walk : Vendor;
    }
    // 5. NPCs.
    if (isNpc)
    {
        if (IsDead())
            return None;
        // An enemy on the NPC list cannot be attacked through it, so it gives nothing at all.
        if (IsAtWarWithPlayer())
            return isNpcList ? None : Attack;
        if (hostile)
            return Attack;
        // From here on the NPC is neither dead nor an enemy, and without a click it is always a
        // walk target.
        if (forClick)
        {
            if (flags & kFlagUsable)
                return Use;
            if (CanBeRescuedNow())
                return Rescue;
            if (CanGiveDeliveryNow())
                return ReceiveDelivery;
            if (CanReceiveDeliveryNow())
                return Deliver;
            if (CanBeColonizedNow())
                return Colonize;
            if (CanBeEscortedNow())
                return Escort;
            // The tests above have already failed, so a rescue, delivery or escort set here is not
            // possible yet, for instance because the NPC is still fading in. Until it is, a click
            // does nothing instead of opening a dialog.
            if (canBeRescued || canReceiveDelivery || canBeEscorted)
                return None;
            if (IsOwnCovenantMember() && !isNpcList)
                return PartyRule(IsPartyMemberEntity() ? NpcInParty : NpcInCovenant);
            // An NPC without givesQuests offers a new quest before it takes a solved one; the NPCs
            // further down do it the other way round.
            if (!givesQuests)
            {
                if (HasNewQuestForPlayer())
                    return GetQuest;
                if (HasQuestMarker())
                    return SolveQuest;
                // Talking is for NPCs without a covenant. Members of other covenants open the
                // shared adventure dialog if they are in the party, and the equipment view if not.
                if (covenantIndex == -1)
                    return Talk;
                if (IsPartyMemberEntity())
                    return PartyRule(NpcSharedAdventure);
                return NpcEquipment;
            }
            // Members of the player's own covenant still get this far when they are NPC list
            // entries, hence the second test.
            if (IsPartyMemberEntity() && !IsOwnCovenantMember())
                return PartyRule(NpcSharedAdventure);
            if (record.moveSpeed <= 0)
                return Walk;
            if (HasQuestMarker())
                return SolveQuest;
            if (HasNewQuestForPlayer())
                return GetQuest;
            // Once quests are ruled out, only an NPC that can be recruited and has no covenant is
            // still worth talking to.
            if (covenantIndex == -1 && canBeRecruited)
                return Talk;
        }
        return Walk;
    }
    // 6. Stashes, pedestals, crafting stations, NPC lists.
    if (isStash)
        return forClick ? (isBookshelf ? Bookshelf : Stash) : Walk;
    if (isPedestal)
        return forClick ? (IsOwnCovenantMember() ? House : HouseEnemy) : Walk;
    if (isCraftingStation)
        return forClick ? Crafting : Walk;
    if (isNpcList)
        return forClick ? NpcList : Walk;
    // 7. Gates.
    if (IsGate())
    {
        if (!forClick)
            return Walk;
        // A gate owned by a covenant skips the test of whether the player has found it.
        if (covenantIndex != -1)
            return CovenantGate;
        // A gate of a level the player has not found yet is activated first; the ways between
        // levels and the first level's gates are always known, as their tooltip says.
        const PlayerClient* player = g_client ? g_client->m_localPlayer : nullptr;
        const int level = position.cell;
        // All conditions must hold. An unknown gate in level 5 without a valid destination gives
        // GateWithoutQuestState, while the same gate in level 0, or with a valid destination, is
        // used at once.
        if (player && !player->IsGateKnown(level) && !gateDestinationValid && level != 0)
            return GateWithoutQuestState;
        return gateType == GateType::JumpGate ? JumpGate : Use;
    }
    // 8. Traps.
    if (type == "Trap")
        return None;
    // 9. Lifestones.
    if (isLifeStone)
        return forClick ? (IsOwnCovenantMember() ? Use : Attack) : Walk;
    // 10. Toggle-usable objects.
    if (isToggleUsable)
    {
        if (!forClick)
            return Walk;
        // An object that works only when solid can still be toggled while it is not, if it allows
        // use from the help labels and Alt is held. ToggleAgain means the player is already
        // toggling this very entity; a negative id never counts as that one.
        if ((canAlwaysUseFromHelp && altHeld) || !useOnlyWhenSolid || solid)
            return g_client && g_client->m_interactionEntityIndex == entityId && entityId >= 0 &&
                           g_client->m_playerActionMode == Toggle
                       ? ToggleAgain
                       : Toggle;
        return None;
    }
    // 11. Usable objects.
    if (isUsable)
        return forClick ? Use : Walk;
    // 12. Attackable.
    if (canAttack && !IsOwnCovenantMember())
    {
        // A target that carries quests is never attacked from here; its quest is solved or offered
        // instead.
        if (!record.quests.empty())
            return forClick ? (HasQuestMarker() ? SolveQuest : GetQuest) : Walk;
        // Members of a covenant the player is not at war with are spared, even though canAttack is
        // set.
        if (covenantIndex != -1 && !IsAtWarWithPlayer())
            return IsPartyMemberEntity() ? PartyRule(NpcSharedAdventure) : Walk;
        if (!forClick)
            return Walk;
        if (IsPet())
            return Walk;
        if (!IsDead() && !noDirectAttack)
        {
            // A chest must be fully opaque before it can be attacked, so one at opacity 0.5 gives
            // None. Other targets only need to be above 0.
            const bool hiddenChest = type == "Chest" && !isUsable && GetOpacity() < 1.0f;
            return GetOpacity() <= 0.0f || hiddenChest ? None : Attack;
        }
        return Walk;
    }
    // 13.
    if (!solid)
        return None;
    // Another player's character can be walked to, which makes it the target of a trade request.
    if (!IsLocalPlayer() && !IsOtherPlayerCharacter())
        return IsOwnCovenantMember() ? Walk : None;
    return Walk;
}

bool EntityClient::IsVisibleToPlayer() const
{
    // Gates are exempt, so they stay visible where the player has no sight.
    if (hideWhenOutOfSight && !IsGate() && g_graphicsSystem)
    {
        float sight = 1.0f, explored = 1.0f;
        // The sight value counts only when the call succeeds; otherwise the position passes as
        // seen.
        if (g_graphicsSystem->GetSightAt(WorldPos3::FromWorldPos2(position), sight, explored) && sight <= 0.0f)
            return false;
    }
    // A mirror that is its own parent is treated as having none. Any other parent hides it when
    // fully transparent.
    const EntityClient* parent = GetParent();
    return !parent || parent == this || parent->GetOpacity() > 0.0f;
}

// A chain of early answers in which order matters: a test that gives true overrules all the hiding
// tests below it. What reaches the end is shown on the small map, but on the world map only if it
// is an NPC of the party or the player's covenant.
bool EntityClient::IsShownOnMap(bool worldMap) const
{
    const EntityClient* player = Player();
    // The home level of the player's covenant; -1 without one.
    const CovenantBase* covenant = player && g_gameClient && player->covenantIndex != -1
                                       ? g_gameClient->GetCovenant(player->covenantIndex)
                                       : nullptr;
    const int homeLevel = covenant ? covenant->home.cell : -1;
    const bool atHome = homeLevel != -1 && position.cell == homeLevel;
    // The doors of home stand on the maps until they are broken.
    if (atHome && TypeOf(GetEntry()) == "Door" && !(maxHealth >= 1 && health < 1))
        return true;
    if (hideFromMiniMap)
        return false;
    // Stands before hideFromWorldMap, so the player's flag, or being alive in the home level, also
    // shows actors that are otherwise kept off the world map.
    if (worldMap && archetype && ((player && (player->flags & kFlagSeesAllActors)) || (atHome && IsAlive())))
        return true;
    if (worldMap && hideFromWorldMap)
        return false;
    // Other players and the player's own death item are shown even when transparent or out of
    // sight.
    if (IsOtherPlayerCharacter() || IsOwnDeathItem())
        return true;
    const EntityClient* parent = GetParent();
    if (opacity <= 0.0f || (parent && parent->opacity <= 0.0f))
        return false;
    // Skips the tests for death, parent, colour, sight and secrecy that follow.
    if (record.easyToFind)
        return true;
    if (IsDead() || parent)
        return false;
    // The colour itself is not used; a mirror for which GetColor fails has nothing to be drawn
    // with.
    Color colour;
    if (!GetColor(colour) || IsHidden())
        return false;
    if (!g_world || position.cell < 0 || position.cell >= g_world->LevelCount())
        return false;
    // On the small map a gate needs no line of sight and is shown even when secret.
    if (!worldMap && IsGate())
        return true;
    // Out of the player's sight only its own covenant's members go on (without line of sight every
    // place is in sight: the level shows all it holds).
    if (g_gameClient && !g_gameClient->IsPlayerInLineOfSight(position) && !IsOwnCovenantMember())
        return false;
    if (isSecret)
        return false;
    if (g_database)
        for (const ReplicatedStatusEffect& effect : record.statusEffects)
        {
            const DatabaseEntry* entry = g_database->GetEntryById(effect.entryId);
            if (entry && DatabaseEntry::GetBool(entry, "HideFromMiniMap"))
                return false;
        }
    if (!worldMap)
        return true;
    return isNpc && (IsPartyMemberEntity() || IsOwnCovenantMember());
}

// True means the label may be left out when the player hides poor items. Each step looks for a
// reason to keep the item, and without a player or an entry it is kept.
bool EntityClient::IsCrappyItem() const
{
    const PlayerClient* player = g_client ? g_client->m_localPlayer : nullptr;
    const DatabaseEntry* entry = GetEntry();
    if (!player || !entry || record.itemQuality >= kFirstRareQuality)
        return false;
    // These types are kept whatever they are worth, since value says little about their use.
    const int type = ItemTypeFromName(DatabaseEntry::GetString(entry, "ItemType"));
    switch (type)
    {
    case ItemType::QuestStart:
    case ItemType::Other:
    case ItemType::Bag:
    case ItemType::Food:
    case ItemType::Potion:
    case ItemType::Technology:
    case ItemType::Crafting: return false;
    default: break;
    }
    if (DatabaseEntry::GetBool(entry, "UseOnPickup") ||
        DatabaseEntry::GetFloat(entry, "GiftReputationChange") > 0.0f)
        return false;
    const int level = player->GetStat(CharacterStat::Level);
    const int itemLevel = DatabaseEntry::GetInt(entry, "ItemLevel");
    const int halfLevel = int(std::floor(float(level) * 0.5f));
    // The lower of the two limits decides. At level 30 they are 15 and 20, so a drink of item
    // level 15 is kept; at level 16 they are 8 and 6, so item level 6 is enough.
    if (type == ItemType::Drink && (itemLevel >= halfLevel || itemLevel >= level - 10))
        return false;
    // Small change beside what the player carries is always worth a label.
    const int value = record.itemValue;
    // An item worth at least a twentieth of the player's money is kept: with 1000 carried, from a
    // value of 50 up.
    if (float(player->GetStat(CharacterStat::Money)) * 0.05f <= float(value))
        return false;
    // Worth at least that share of what the player wears where the item would go (an empty place
    // counting as worth when asked).
    std::vector<int> places;
    // Types up to Ranged have a fixed place on the body. Rings and jewelry have two, and doing
    // well against either is enough.
    if (type <= ItemType::Ranged)
    {
        places.push_back(ItemTypeToEquipLocation(type));
        if (type == ItemType::Ring)
            places.push_back(EquipedLocation::Ring2);
        if (type == ItemType::Jewelry)
            places.push_back(EquipedLocation::Jewelry2);
    }
    // With 100 worn and a player of level 30, an item worth 50 is kept by the first call below and
    // one worth 20 is dropped by the second. One worth 30 falls between them, and is dropped only
    // if its item level is under 15.
    const auto worth = [&](float share, bool emptyCounts) {
        const auto against = [&](const ItemBase* equipped) {
            return equipped ? value >= int(std::floor(float(equipped->GetValue(false)) * share)) : emptyCounts;
        };
        if (type <= ItemType::Ranged)
        {
            for (int place : places)
                if (place != EquipedLocation::None && against(player->GetItem(EntityBase::kEquipmentGroup, place)))
                    return true;
            return false;
        }
        // Other types have no fixed place, so they are measured against each worn item whose
        // sub-database is related. If nothing worn is related, that counts as an empty place.
        bool matched = false;
        for (int place = 0; place < EquipedLocation::None; ++place)
        {
            const ItemBase* equipped = player->GetItem(EntityBase::kEquipmentGroup, place);
            if (!equipped || !equipped->GetEntry() || !g_database ||
                !g_database->InRelatedSubDatabases(entry, equipped->GetEntry()))
                continue;
            matched = true;
            if (against(equipped))
                return true;
        }
        return !matched && emptyCounts;
    };
    if (worth(0.5f, false))
        return false;
    // Here an empty place does count, so an item that would fill one is not dropped for its value
    // and goes on to the level test.
    if (!worth(0.25f, true))
        return true;
    return itemLevel < halfLevel;
}

bool EntityClient::IsHighlightable(bool labelsShown) const
{
    // showAltHelp brings back objects that are hidden from the small map, but not ones the player
    // cannot see.
    if ((hideFromMiniMap && !showAltHelp) || !IsVisibleToPlayer())
        return false;
    if (GetOpacity() <= 0.0f || (flags & kFlagHideModel) || !labelsShown)
        return false;
    // The setting is read first, so the longer comparison with worn items runs only when it is on.
    if (IsItemEntity() && g_userVarSystem && g_userVarSystem->GetBool("ui_hideCrappyItems") && IsCrappyItem())
        return false;
    if ((IsPickable() && IsItemEntity()) || (TypeOf(GetEntry()) == "Chest" && solid))
        return true;
    // The same solidity rule as for toggling in GetInteractionCursor, but with Alt taken as held,
    // and applied to plain usable objects too.
    if (isUsable || isToggleUsable)
        return canAlwaysUseFromHelp || !useOnlyWhenSolid || solid;
    if (IsGate() || isCraftingStation)
        return true;
    // The flag is read from the entity's own entry here, whereas IsBulletinBoard asks the
    // archetype.
    return isPedestal || (GetEntry() && DatabaseEntry::GetBool(GetEntry(), "BulletinBoard"));
}
