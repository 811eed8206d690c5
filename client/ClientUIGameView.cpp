/*
 * Connects the UI to the running game by answering its queries and passing on its requests. Most
 * queries start from the local player, reached through the game client, and go on to its
 * inventory, skills, stats or the entity it is interacting with; a few use the player pointer held
 * by the client instead. Where such an object is missing, the answer is a neutral value such as
 * null, 0, false or an empty string. Requests leave as command lines, as calls on the item or the
 * player, or as mode flags set on the game client. InstallClientUIGameView must run before the UI
 * can reach this view.
 */
#include "client/ClientUIGameView.h"
#include "ui/WorldMap.h"

#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/ItemClient.h"
#include "client/LocalPlayerAccess.h"
#include "client/player/ItemComparison.h"
#include "client/player/PlayerClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/InputSystem.h"
#include "core/UserVarSystem.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/SkillDefinition.h"
#include "ui/UIEnums.h"
#include "ui/UISystem.h"

namespace
{
LocalPlayerAccess* Player()
{
    return g_gameClient ? g_gameClient->GetLocalPlayer() : nullptr;
}

constexpr int kHideStatusIconsFlagBit = 11; // the entity shows no status-effect icons
constexpr float kAutoAttackReach = 200.0f; // world units from the mouse to the nearest enemy

// The cast gives null both when there is no player and when the access object is not a
// PlayerClient, so one null check at the caller covers both cases.
PlayerClient* LocalPlayer()
{
    return dynamic_cast<PlayerClient*>(Player());
}

EntityClient* Interaction()
{
    PlayerClient* player = LocalPlayer();
    return player ? player->GetInteractionEntity() : nullptr;
}

InventoryBase* OwnInventory()
{
    LocalPlayerAccess* player = Player();
    return player ? player->GetOwnInventory() : nullptr;
}
} // namespace

bool ClientUIGameView::IsWorldMapDragged() const
{
    return g_worldMap && g_worldMap->IsDragging();
}

bool ClientUIGameView::HasLocalPlayer() const
{
    return Player() != nullptr;
}

// The local player itself, not its body in the world: it holds the stats, class and inventory an item's
// tip and requirements are read against (the body's stats are a covenant member's).
EntityBase* ClientUIGameView::GetPlayerEntity() const
{
    return LocalPlayer();
}

bool ClientUIGameView::GetEntityTooltip(std::string& text, float zone[4]) const
{
    const EntityClient* entity = g_client ? g_client->GetHoverEntity() : nullptr;
    // The entity the player is already interacting with gets no tooltip, even while the mouse is
    // over it.
    if (!entity || entity == Interaction())
        return false;
    // No record carries the player's inspection of a lock or a trap: both read as unknown, by choice.
    entity->GetTooltipText(text, false, true, true, false, true);
    if (text.empty())
        return false;
    // The box keeps off the entity's body on the 640 x 480 screen.
    constexpr float kHalfWidth = 20.0f;
    // The zone is left, top, width and height, with its bottom edge at the feet. For feet at (320,
    // 300) and a height of 80 it becomes 300, 220, 40, 80. It is written only when the method
    // returns true.
    const Vec2 feet = entity->GetOverlayAnchor();
    const float height = entity->GetOverlayHeight();
    zone[0] = feet.x - kHalfWidth;
    zone[1] = feet.y - height;
    zone[2] = 2.0f * kHalfWidth;
    zone[3] = height;
    return true;
}

int ClientUIGameView::GetInteractionKindUnderMouse() const
{
    // The client picks the entity under the mouse each update; the cursor shows what a click on it
    // would start (the attack cursor over an enemy).
    const EntityClient* entity = g_client ? g_client->GetHoverEntity() : nullptr;
    return entity ? entity->GetInteractionCursor(true, false) : 0;
}

int ClientUIGameView::GetStatValue(int entityType, int entityIndex, int statType, int index) const
{
    (void)entityIndex;
    LocalPlayerAccess* player = Player();
    // Only the player's own stats are answered, which is why the entity index is ignored; other
    // entity types read as 0.
    if (!player || entityType != UIEntity::PlayerClient)
        return 0;
    if (statType == StatType::Normal)
        return player->GetStat(index);
    if (statType != StatType::Other)
        return 0;
    // For the Other type, index is a StatOtherIndex and not a stat number. Health and its maximum
    // are read from the player's entity, so both are 0 while there is none.
    EntityBase* entity = player->GetPlayerEntity();
    switch (index)
    {
    case StatOtherIndex::Health:
        return entity ? entity->GetHealth() : 0;
    case StatOtherIndex::MaxHealth:
        return entity ? entity->GetMaxHealth() : 0;
    default:
        return 0;
    }
}

void ClientUIGameView::BuildItemComparison(const ItemBase* item, bool repurchase, std::string& text)
{
    if (PlayerClient* player = LocalPlayer())
        player->BuildItemComparison(item, InteractionIsVendor(), false, repurchase, text);
}

int ClientUIGameView::GetComparisonLocation(const ItemBase* item) const
{
    const PlayerClient* player = LocalPlayer();
    if (!player)
        return -1;
    const int location = player->FindComparisonSlot(player, item);
    // None is turned into -1 here, so callers can test for -1 without knowing the enum's value for
    // an empty result.
    return location == EquipedLocation::None ? -1 : location;
}

float ClientUIGameView::GetItemTimerRemaining(const ItemBase* item) const
{
    LocalPlayerAccess* player = Player();
    // The timer is looked up by the item's ItemTimer value and not by the item itself, so items
    // with the same value report the same remaining time.
    return player && item ? player->GetItemTimer(item->ItemTimer) : 0.0f;
}

ItemBase* ClientUIGameView::GetInventoryItem(UIInventoryOwner owner, int group, int index) const
{
    // Only the player's own inventory is reachable here; another owner gives null, just as a
    // missing player does.
    InventoryBase* inventory = owner == UIInventoryOwner::Player ? OwnInventory() : nullptr;
    return inventory ? inventory->GetItem(group, index) : nullptr;
}

int ClientUIGameView::CountInventoryItems(int group) const
{
    InventoryBase* inventory = OwnInventory();
    return inventory ? inventory->CountItems(group) : 0;
}

int ClientUIGameView::GetInventoryGroupSize(int group) const
{
    InventoryBase* inventory = OwnInventory();
    return inventory ? inventory->GetGroupSize(group) : 0;
}

void ClientUIGameView::SendRequest(const std::string& line)
{
    if (g_client)
        g_client->SendCommand(line);
}

void ClientUIGameView::ShowNotice(const std::string& text)
{
    if (g_gameClient)
        g_gameClient->ShowNotice(text, false);
}

bool ClientUIGameView::IsBagOpen(int group, int index) const
{
    return IsBagMenuOpen(group, index);
}

bool ClientUIGameView::IsBetterThanEquipped(const ItemBase* item) const
{
    // Asked by every drawn item slot each frame: the name is made once.
    static const std::string kComparePrice = "ui_compareItemPriceForBetterThan";
    // Without the variable system the price is left out of the comparison, the same as when the
    // variable is 0.
    const bool comparePrice = g_userVarSystem && g_userVarSystem->GetInt(kComparePrice) != 0;
    return g_client && g_client->m_localPlayer && ItemIsUpgrade(item, g_client->m_localPlayer, comparePrice);
}

bool ClientUIGameView::IsItemNeededByQuest(const ItemBase* item) const
{
    return g_gameClient && g_gameClient->IsItemNeededForQuest(item);
}

void ClientUIGameView::AppendItemQuestLines(const ItemBase* item, std::string& text) const
{
    const PlayerClient* player = g_client ? g_client->m_localPlayer : nullptr;
    // The level cell passed along is that of the local player, or -1 when there is no player to
    // take it from.
    if (g_gameClient)
        g_gameClient->AppendNeededItemQuests(item, "ItemWantedForQuest", player ? player->position.cell : -1, text);
}

void ClientUIGameView::AddUseHint(UIWidget* slot)
{
    if (g_client && g_client->m_localPlayer)
        g_client->m_localPlayer->AddUseHint(slot);
}

void ClientUIGameView::ForgetUseHint(const UIWidget* slot)
{
    if (g_client && g_client->m_localPlayer)
        g_client->m_localPlayer->ForgetUseHintWidget(slot);
}

void ClientUIGameView::ClearUseHints()
{
    if (g_client && g_client->m_localPlayer)
        g_client->m_localPlayer->ClearUseHints();
}

UIItemModes ClientUIGameView::GetItemModes() const
{
    UIItemModes m;
    // Without a game client the modes are returned as UIItemModes constructs them.
    if (!g_gameClient)
        return m;
    const GameClient& c = *g_gameClient;
    m.repair = c.m_repairItemMode;
    m.salvage = c.m_salvageMode;
    m.craft = c.m_craftMode;
    m.payCrew = c.m_payCrewMode;
    m.gambling = c.m_gamblingMode;
    m.reducePowerLoad = c.m_reduceItemPowerLoadMode;
    m.enhance = c.m_enhanceItemMode;
    m.increaseDurability = c.m_increaseItemDurabilityMode;
    m.customOrder = c.m_customOrderMode;
    // Sums up the four service modes copied just above, so it must stay after them. With only
    // customOrder on it is true; with only repair or craft on it is false. A new service mode has
    // to be added here too if it should count.
    m.otherService = m.reducePowerLoad || m.enhance || m.increaseDurability || m.customOrder;
    return m;
}

bool ClientUIGameView::HasInteractionEntity() const
{
    return Interaction() != nullptr;
}

bool ClientUIGameView::InteractionIsVendor() const
{
    const EntityClient* e = Interaction();
    return e && e->isVendor;
}

bool ClientUIGameView::InteractionIsGambler() const
{
    const EntityClient* e = Interaction();
    return e && e->isGambler;
}

bool ClientUIGameView::InteractionIsStash() const
{
    const EntityClient* e = Interaction();
    return e && e->isStash;
}

UIStashKind ClientUIGameView::GetOpenStash() const
{
    const EntityClient* e = Interaction();
    // The stash flag is tested first, so an entity with isSharedStash but without isStash still
    // reads as None. With both the player and the shared flag set, the result is Player.
    if (!e || !e->isStash)
        return UIStashKind::None;
    // As the server maps it: a personal stash wins over the shared flag; neither is the covenant's.
    if (e->isPlayerStash)
        return UIStashKind::Player;
    return e->isSharedStash ? UIStashKind::Shared : UIStashKind::Covenant;
}

bool ClientUIGameView::InteractionIsNpc() const
{
    const EntityClient* e = Interaction();
    return e && e->isNpc;
}

bool ClientUIGameView::InteractionIsOwnCovenant() const
{
    const EntityClient* e = Interaction();
    const PlayerClient* player = LocalPlayer();
    // The test for a non-negative index matters: without it, an entity and a player that both have
    // -1 would compare as equal and count as the same covenant.
    return e && player && e->GetCovenantIndex() >= 0 && e->GetCovenantIndex() == player->GetCovenantIndex();
}

EntityBase* ClientUIGameView::GetInteractionEntity() const
{
    return Interaction();
}

bool ClientUIGameView::RequestItem(UIItemRequest request, ItemBase* item, int group, int index, bool repeat)
{
    // Requests can only be made through an ItemClient. A null item or another kind of item fails
    // the cast, and the method returns false without requesting anything.
    auto* mirror = dynamic_cast<ItemClient*>(item);
    if (!mirror)
        return false;
    switch (request)
    {
    case UIItemRequest::Use:
        // Use is the one request that passes repeat on and returns its own result. The others end
        // in true once the call has been made, which says nothing about whether the request will
        // be granted.
        return mirror->RequestUse(group, index, repeat);
    case UIItemRequest::Repair:
        mirror->RequestRepair(group, index);
        break;
    case UIItemRequest::Salvage:
        mirror->RequestSalvage(group, index);
        break;
    case UIItemRequest::Craft:
        mirror->RequestCraft(group, index);
        break;
    case UIItemRequest::PayCrew:
        mirror->RequestPayCrew(group, index);
        break;
    case UIItemRequest::ReducePowerLoad:
        mirror->RequestReducePowerLoad(group, index);
        break;
    case UIItemRequest::Enhance:
        mirror->RequestEnhance(group, index);
        break;
    case UIItemRequest::IncreaseDurability:
        mirror->RequestIncreaseDurability(group, index);
        break;
    case UIItemRequest::CustomOrder:
        mirror->RequestCustomOrder(group, index);
        break;
    }
    return true;
}

void ClientUIGameView::EndPayCrewMode()
{
    if (g_gameClient)
        g_gameClient->m_payCrewMode = false;
}

EntityBase* ClientUIGameView::GetEntityUnderMouse() const
{
    return g_client ? g_client->GetHoverEntity() : nullptr;
}

bool ClientUIGameView::IsFriendlyToPlayer(const EntityBase* entity) const
{
    // A null entity is allowed: the cast then yields null and the answer is false.
    auto* e = dynamic_cast<const EntityClient*>(entity);
    return e && e->IsFriendly();
}

void ClientUIGameView::PlayGameSound(UIGameSound sound)
{
    // The enum value is used directly as the number of the game sound, so reordering UIGameSound
    // would change which sound is played.
    if (g_gameClient)
        g_gameClient->PlaySoundAtPlayer(g_gameClient->GetGameSound(int(sound)));
}

void ClientUIGameView::PlayItemDropSound(const ItemBase* item)
{
    if (auto* mirror = dynamic_cast<const ItemClient*>(item))
        mirror->PlaySound();
}

const StatArray* ClientUIGameView::GetPlayerStats() const
{
    PlayerClient* player = LocalPlayer();
    return player ? player->GetStats() : nullptr;
}

const CharacterClass* ClientUIGameView::GetPlayerClass() const
{
    PlayerClient* player = LocalPlayer();
    return player ? player->GetCharacterClass() : nullptr;
}

const Hull* ClientUIGameView::GetPlayerHull() const
{
    PlayerClient* player = LocalPlayer();
    return player ? player->hull : nullptr;
}

void ClientUIGameView::ShowHelpTopic(const std::string& name)
{
    if (PlayerClient* player = LocalPlayer())
        player->ShowHelpTopic(name, false);
}

bool ClientUIGameView::PlayerHasClass() const
{
    return GetPlayerClass() != nullptr;
}

float ClientUIGameView::GetClassFloat(const std::string& key) const
{
    const CharacterClass* characterClass = GetPlayerClass();
    return characterClass ? characterClass->GetFloat(key) : 0.0f;
}

std::string ClientUIGameView::GetPowerName() const
{
    const CharacterClass* characterClass = GetPlayerClass();
    return characterClass ? characterClass->PowerName : std::string();
}

float ClientUIGameView::GetStatChangePerAttribute(int stat, int attribute) const
{
    PlayerClient* player = LocalPlayer();
    // Both the player and its skills may be missing, for instance while no character is present;
    // the change is then 0.
    return player && player->skills ? player->skills->SumStatChangePerAttribute(player, stat, attribute) : 0.0f;
}

bool ClientUIGameView::FindNextAttributeSkill(int baseAttribute, std::string& baseName, int& level,
                                              int& missing) const
{
    PlayerClient* player = LocalPlayer();
    if (!player || !player->skills)
        return false;
    // The search looks among the player's skills for the one closest to its next level through
    // this base attribute. The three outputs are written only when a skill with a definition is
    // found, so the caller must check the result before using them.
    const SkillBase* skill = player->skills->FindSkillNearestNextLevel(player->GetStats(), baseAttribute);
    if (!skill || !skill->definition)
        return false;
    baseName = skill->definition->BaseName;
    // The level has to be stored first, because the next line reads it back through the reference
    // to work out the missing points.
    level = skill->GetLevel();
    missing = skill->definition->GetPointsToNextLevel(level, player->GetStats());
    return true;
}

SkillBase* ClientUIGameView::FindPlayerSkill(int tree, int index) const
{
    PlayerClient* player = LocalPlayer();
    // Negative positions are stopped here and never reach the player's lookup.
    return player && tree >= 0 && index >= 0 ? player->FindSkillAt(tree, index) : nullptr;
}

bool ClientUIGameView::IsCreatingCharacter() const
{
    const PlayerClient* player = g_client ? g_client->m_localPlayer : nullptr;
    return player && player->isFake;
}

void ClientUIGameView::IncreaseFakePlayerSkill(int tree, int index)
{
    if (g_gameClient)
        g_gameClient->IncreaseFakePlayerSkill(tree, index);
}

UISkillState ClientUIGameView::GetSkillState(const SkillBase* skill) const
{
    UISkillState state;
    auto* s = dynamic_cast<const SkillClient*>(skill);
    PlayerClient* player = LocalPlayer();
    // A null skill, one that is not a SkillClient, or a missing player leaves the state as it was
    // constructed.
    if (!s || !player)
        return state;
    EntityClient* target = player->GetTarget(false, true);
    state.powerCost = s->GetPowerCost();
    state.useRefusal = s->CheckUseForSlot(target, player->stateFlags);
    // A skill without a definition has no state conditions to fail, so it counts as allowed.
    state.statesAllow = !s->definition || s->definition->IsEntityStateMet(player->stateFlags);
    state.layoutX = s->layoutX;
    state.layoutY = s->layoutY;
    state.hasEnemyTarget = player->HasHostileTarget();
    // The body, lock and range answers concern the entity being interacted with, not the target
    // fetched above. A dead entity is not offered as lockable. Without an interaction entity or a
    // definition, outOfRange keeps its initial value.
    EntityClient* interaction = player->GetInteractionEntity();
    state.hasDeadBody = interaction && interaction->IsDeadBody();
    state.hasLockableObject = interaction && !interaction->IsDead() && interaction->IsLockable();
    if (interaction && s->definition)
        state.outOfRange = !s->definition->IsTargetInReach(player->GetOwnEntity(), s->grantingItem, interaction, 0);
    return state;
}

bool ClientUIGameView::GetBasicAttackSkill(int& tree, int& index) const
{
    PlayerClient* player = LocalPlayer();
    if (!player)
        return false;
    player->GetDefaultAttackSkill(tree, index);
    // Either number being negative means there is no basic attack. The outputs may already have
    // been overwritten when this returns false.
    return tree >= 0 && index >= 0;
}

bool ClientUIGameView::RequestUseSkill(int tree, int index, bool canAutoAttack, bool repeat)
{
    PlayerClient* player = LocalPlayer();
    if (!player || !g_client)
        return false;
    const float mx = g_inputSystem ? float(g_inputSystem->MouseX()) : 0.0f;
    const float my = g_inputSystem ? float(g_inputSystem->MouseY()) : 0.0f;
    // The target is chosen in order: the entity under the mouse, then the player's current target,
    // then possibly an enemy near the mouse. Without an input system the mouse counts as being at
    // (0, 0).
    EntityClient* target = g_client->PickEntityAt(mx, my, player->CheckInteractionEntity(), false);
    if (!target)
        target = player->GetTarget(false, false);
    // The wider search runs only when nothing was found, auto attack is allowed and the request is
    // not a repeat. The entity found must show the attack cursor and stand within kAutoAttackReach
    // of the mouse's point in the world: at 150 units it is taken, at exactly 200 as well, at 250
    // it is not.
    if (!target && canAutoAttack && !repeat)
        if (EntityClient* near = g_client->PickEntityNear(mx, my, true))
            if (near->GetInteractionCursor(true, false) == ItemClient::kAttackCursor &&
                WorldPos2::Distance(near->position, g_client->ScreenToWorld(mx, my, false)) <= kAutoAttackReach)
                target = near;
    // Power is checked before anything is requested, so a lack of it shows the notice and returns
    // false. Otherwise the request goes out even if target is still null, and true means only that
    // it was made.
    if (!player->HasPowerForSkill(tree, index))
    {
        player->ShowNotEnoughPower();
        return false;
    }
    player->RequestUseSkill(tree, index, target);
    return true;
}

EntityBase* ClientUIGameView::GetWidgetEntity(int entityType, int entityIndex) const
{
    PlayerClient* player = LocalPlayer();
    if (!player)
        return nullptr;
    switch (entityType)
    {
    case UIEntity::PlayerClient:
        // This is the player's entity in the world, unlike GetPlayerEntity, which returns the
        // local player object itself.
        return player->GetOwnEntity();
    case UIEntity::Selected:
        return player->GetTarget(false, false);
    case UIEntity::PartyMember:
        // Only party members use entityIndex: it selects a member, whose entity id is then looked
        // up in the game client's list.
        return g_gameClient ? g_gameClient->GetEntity(player->GetPartyMember(entityIndex)) : nullptr;
    default:
        return nullptr;
    }
}

bool ClientUIGameView::GetActiveStatusEffects(int entityType, int entityIndex, std::vector<UIStatusEffect>& out) const
{
    auto* entity = dynamic_cast<EntityClient*>(GetWidgetEntity(entityType, entityIndex));
    // The flag is passed as a bit number, not as a mask. False means that no effects can be shown
    // for this entity, while an entity that merely has no effects returns true and adds nothing.
    if (!entity || entity->HasFlag(kHideStatusIconsFlagBit) || !g_database)
        return false;
    const bool onPlayer = entityType == UIEntity::PlayerClient;
    for (const ReplicatedStatusEffect& e : entity->record.statusEffects)
    {
        UIStatusEffect effect;
        effect.entry = g_database->GetEntryById(e.entryId);
        // An effect whose id the database doesn't know is skipped, so out may gain fewer entries
        // than the record holds. Those added always have a non-null entry, which
        // DescribeStatusEffect reads from. The vector is appended to and not cleared first.
        if (!effect.entry)
            continue;
        effect.level = e.level;
        effect.timeLeft = float(e.secondsLeft);
        effect.onPlayer = onPlayer;
        out.push_back(effect);
    }
    return true;
}

void ClientUIGameView::DescribeStatusEffect(int, int, const UIStatusEffect& effect, std::string& text) const
{
    text += DatabaseEntry::GetString(effect.entry, "Desc");
}

UIUseSlotEntry ClientUIGameView::GetUseSlot(int index) const
{
    UIUseSlotEntry entry;
    PlayerClient* player = LocalPlayer();
    if (!player)
        return entry;
    const UseSlot slot = player->GetUseSlot(index);
    entry.kind = slot.type;
    entry.first = slot.first;
    entry.second = slot.second;
    entry.third = slot.third;
    return entry; // the table keeps no use-slot byte
}

void ClientUIGameView::SetUseSlot(int index, const UIUseSlotEntry& entry)
{
    PlayerClient* player = LocalPlayer();
    if (!player)
        return;
    // A change tells every quick-use widget (PlayerClient::SetUseSlot).
    player->SetUseSlot(index, entry.kind, entry.first, entry.second, entry.third,
                       entry.kind != UseSlot::kEmpty);
}

void InstallClientUIGameView()
{
    // The view is built on the first call and lives until the program ends, so the pointer given
    // to the UI doesn't dangle. Calling this again registers the same object.
    static ClientUIGameView view;
    SetUIGameView(&view);
}

void ClientUIGameView::StartThrowMode(int group, int index)
{
    if (!g_gameClient)
        return;
    // The item is remembered by its group and slot and not by pointer, so what is thrown later
    // depends on what lies at that position by then.
    g_gameClient->m_throwMode = true;
    g_gameClient->m_thrownItemGroup = group;
    g_gameClient->m_thrownItemSlot = index;
}

void ClientUIGameView::StartFillMode(int group, int index)
{
    if (!g_gameClient)
        return;
    g_gameClient->m_fillMode = true;
    g_gameClient->m_fillItemGroup = group;
    g_gameClient->m_fillItemSlot = index;
}

std::string ClientUIGameView::GetSavedMonsterText(int type, int info, int seed, int prefix, int suffix,
                                                  bool atPlayerLevel) const
{
    // The argument order differs from this method's own: prefix moves up to second place. Type 3,
    // info 7, seed 99, prefix 2 and suffix 5 are passed on as 3, 2, 7, 99, 5. As all five are
    // ints, the compiler won't notice a swap.
    return g_gameClient ? g_gameClient->GetSavedMonsterText(type, prefix, info, seed, suffix, atPlayerLevel)
                        : std::string();
}
