/*
 * Mirrors one item on the client and turns the player's wishes for it into command lines for the
 * server. Reading an entry loads the sounds, and rolling the instance creates the use and passive
 * skills, which TickOwned then advances together with the install timer. The requests check
 * player, cost, cooldown, target or vendor locally and then send one line; the paid ones go
 * through SendPaid. Install state is shared with the local player, who has to be told whenever an
 * installing piece of equipment finishes or disappears.
 */
#include "client/ItemClient.h"

#include "client/Client.h"
#include "client/ClientAccess.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/InventoryClient.h"
#include "client/LocalPlayerAccess.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Strings.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/SkillBase.h"
#include "gamedata/SkillDefinition.h"

#include <cmath>

using namespace client_access;

namespace
{
void LoadSound(DatabaseEntry* entry, const char* key, ResourceHandle& handle)
{
    const std::string name = DatabaseEntry::GetString(entry, key);
    if (name.empty())
    {
        // An entry without this sound drops the one the handle held, so a reread item doesn't keep
        // its former sound.
        handle.Release();
        return;
    }
    if (g_resourceManager)
        g_resourceManager->Request(name, handle);
}

// Returns null for an empty or unknown name or while there is no game data, so users of the item's
// two skills test for null first. The skill keeps a plain pointer to the item and must not outlive
// it.
std::unique_ptr<SkillBase> MakeSkill(const std::string& name, int level, const ItemBase* item)
{
    SkillDefinition* definition = name.empty() || !g_gameData ? nullptr : g_gameData->FindSkill(name);
    if (!definition)
        return nullptr;
    auto skill = std::make_unique<SkillBase>();
    skill->definition = definition;
    skill->fixedLevel = level;
    skill->grantingItem = item;
    return skill;
}

void PlayAtPlayer(const ResourceHandle& sound)
{
    if (g_gameClient)
        g_gameClient->PlaySoundAtPlayer(sound);
}

void Notice(const char* text)
{
    if (g_gameClient)
        g_gameClient->ShowNotice(text, false);
}

EntityClient* InteractionEntity()
{
    return g_client && g_client->interactionEntity ? g_client->interactionEntity() : nullptr;
}

bool IsAttackable(const EntityClient* entity)
{
    return entity && entity->GetInteractionCursor(true, false) == ItemClient::kAttackCursor;
}
} // namespace

ItemClient::ItemClient() = default;

ItemClient::~ItemClient()
{
    // Only equipment with install time left is reported to the player. The flag is cleared first,
    // so the item no longer counts as installing when the player hears of it.
    if (Group == InventoryGroupIndex::Equipment && Installing && InstallTimeLeft > 0.0f)
    {
        Installing = false;
        if (LocalPlayerAccess* player = Player())
            player->OnInstallingItemRemoved();
    }
    m_useSkill.reset();
    m_passiveSkill.reset();
    useSound.Release();
    dropSound.Release();
}

void ItemClient::ReadDatabase(DatabaseEntry* entry)
{
    ItemBase::ReadDatabase(entry);
    if (!entry)
        return;
    LoadSound(entry, "UseSoundName", useSound);
    LoadSound(entry, "DropSoundName", dropSound);
    // The mere presence of the field turns the hint on; its value is not read.
    showSkillHint = DatabaseEntry::FindField(entry, "ShowSkillHint") != nullptr;
}

GameBase* ItemClient::GetGame() const
{
    return g_gameClient;
}

SkillDefinition* ItemClient::GetSkill() const
{
    return m_useSkill ? const_cast<SkillDefinition*>(m_useSkill->definition) : nullptr;
}

LocalPlayerAccess* ItemClient::Player() const
{
    return g_gameClient ? g_gameClient->GetLocalPlayer() : nullptr;
}

void ItemClient::RollInstanceValues()
{
    ItemBase::RollInstanceValues();
    // Skills come after the base roll, so they are built from the skill names and level the item
    // holds once it is done.
    CreateSkills();
}

void ItemClient::CreateSkills()
{
    m_useSkill = MakeSkill(OnUseSkill, ItemLevel, this);
    m_passiveSkill = MakeSkill(PassiveSkill, ItemLevel, this);
}

void ItemClient::ReleaseInstance()
{
    // Has to run before Reset, because it depends on the item's group and install flag, and
    // StopInstall looks through the holding inventory.
    if (Group == InventoryGroupIndex::Equipment && Installing)
        StopInstall();
    m_useSkill.reset();
    m_passiveSkill.reset();
    Reset();
}

void ItemClient::TickOwned(float dt, EntityBase* owner)
{
    // Clamped at zero, so 0.05 seconds left with a step of 0.1 becomes 0 and the install ends in
    // this same tick below.
    if (Installing)
        InstallTimeLeft = std::max(InstallTimeLeft - dt, 0.0f);
    if (m_useSkill)
        m_useSkill->Update(dt);
    if (m_passiveSkill)
        m_passiveSkill->Update(dt);
    if (Installing && InstallTimeLeft <= 0.0f)
    {
        StopInstall();
        return;
    }
    LocalPlayerAccess* player = Player();
    if (player && owner && Group == InventoryGroupIndex::Equipment && Installing && InstallTimeLeft > 0.0f &&
        !player->IsInstalling())
        player->StartInstallingSound();
}

bool ItemClient::AnyEquipmentInstalling() const
{
    if (!inventory)
        return false;
    for (int slot = 0; slot < InventoryBase::kEquipmentSlots; ++slot)
    {
        const ItemBase* item = inventory->GetItem(InventoryGroupIndex::Equipment, slot);
        // The item itself is left out, so the answer is about the others even while this one's
        // flag is still set.
        if (item && item != this && item->Installing && item->InstallTimeLeft > 0.0f)
            return true;
    }
    return false;
}

void ItemClient::StopInstall()
{
    Installing = false;
    LocalPlayerAccess* player = Player();
    if (!player)
        return;
    // One finished item must not clear the player's installing state while another still runs:
    // with two installing, the first to finish passes true and the second false.
    const bool anyLeft = AnyEquipmentInstalling();
    player->SetInstalling(anyLeft);
    player->OnInstallFinished(anyLeft);
}

bool ItemClient::CanUse() const
{
    const LocalPlayerAccess* player = Player();
    if (!player || player->GetItemTimer(ItemTimer) > 0.0f)
        return false;
    // Called on the base class by name, because this class's HasUseAction calls CanUse and a
    // virtual call would recurse without end.
    return ItemBase::HasUseAction();
}

float ItemClient::GetSupplyPriceMult() const
{
    if (!g_gameClient)
        return 1.0f;
    if (ItemType == ItemType::Food)
        return g_gameClient->m_state.foodPrice;
    if (ItemType == ItemType::Drink)
        return g_gameClient->m_state.drinkPrice;
    return g_gameClient->m_state.itemPrice;
}

float ItemClient::GetUseSkillCooldownFraction() const
{
    return m_useSkill ? m_useSkill->GetCooldownFraction() : 0.0f;
}

float ItemClient::GetUseSkillDamageRate() const
{
    return m_useSkill ? m_useSkill->GetAverageDamagePerSecond() : 0.0f;
}

bool ItemClient::UseSkillBoardsEnemy() const
{
    return m_useSkill && m_useSkill->definition && m_useSkill->definition->BoardEnemy;
}

void ItemClient::PlaySound() const
{
    PlayAtPlayer(dropSound);
}

// Needs a local player, which RequestUse has checked. A missile seeker takes the nearest missile
// at once. Otherwise a fresh use starts from the entity under the mouse and a repeated one from
// the selected target, so holding the key doesn't jump to whatever the mouse crosses; the picked
// target steps in when that first choice can't be attacked.
EntityClient* ItemClient::ChooseTarget(bool repeat) const
{
    LocalPlayerAccess* player = Player();
    const EntityClient* self = player->GetPlayerEntity();
    if (AutoTargetMissiles)
        return player->FindNearestMissile();
    // Auto-target: the caller's null answer for "no candidate" is told apart by the flag below.
    UserVar* longRange = g_userVarSystem ? g_userVarSystem->Find("ui_longRangeTargetLock") : nullptr;
    const bool anyRange = longRange && longRange->GetBool();
    const SkillDefinition* skill = m_useSkill ? m_useSkill->definition : nullptr;
    // The range limit is exclusive: with a MaxRange of 10, a target at distance 10 is out. Without
    // a use skill, or with the long-range setting on, every distance passes.
    auto inRange = [&](const EntityClient* c) {
        return anyRange || !skill || EntityBase::DistanceTo(self, c, false) < skill->MaxRange;
    };
    EntityClient* candidate = repeat ? player->GetTarget(false, true)
                                     : (g_client && g_client->entityUnderMouse ? g_client->entityUnderMouse() : nullptr);
    if (!IsAttackable(candidate))
        candidate = player->GetTarget(true, false);
    if (candidate && !inRange(candidate))
        candidate = nullptr;
    // Searching around the mouse is for a fresh use only, and what it finds must pass both the
    // attack and the range test.
    if (!repeat && !candidate && g_client && g_client->entityNearMouse)
    {
        candidate = g_client->entityNearMouse(AutoTargetSkipProjectiles);
        if (candidate && (!IsAttackable(candidate) || !inRange(candidate)))
            candidate = nullptr;
    }
    // This last fallback skips the range test but still has to be attackable to be returned.
    if (!candidate)
        candidate = player->GetTarget(true, true);
    return IsAttackable(candidate) ? candidate : nullptr;
}

bool ItemClient::RequestUse(int group, int slot, bool repeat)
{
    LocalPlayerAccess* player = Player();
    if (!player)
        return false;
    EntityClient* target = nullptr;
    // An item that is equipped by using it needs no power, cooldown or target, so it goes straight
    // to the command line and leaves useRequestPending alone.
    if (!EquipsWhenUsed())
    {
        const int cost = m_useSkill && m_useSkill->definition
                             ? m_useSkill->definition->GetPowerNeeded(m_useSkill->GetLevel(), this)
                             : 0;
        if (player->GetStat(CharacterStat::Power) < cost)
        {
            if (!repeat)
                player->ShowNotEnoughPower();
            return true;
        }
        // Only repeats wait for the pending request; a fresh press goes on to the cooldown test.
        if (repeat && useRequestPending)
            return true;
        // An item with its own timer is judged by that timer, for example 3 of 12 seconds left
        // gives 0.25; otherwise the skill's cooldown decides. Anything above zero refuses the use.
        const float cooldown = ItemTimerTime > 0.0f ? player->GetItemTimer(ItemTimer) / ItemTimerTime
                                                    : GetUseSkillCooldownFraction();
        if (cooldown > 0.0f)
            return true;
        if (AutoTargetMissiles || (AutoTarget && !IsMagic()))
        {
            target = ChooseTarget(repeat);
            if (!target && !AutoTargetMissiles && !CanUseWithoutTarget())
                return false;
            if (!AutoTargetMissiles)
                player->SetSelectedTarget(target);
        }
        // Set after the last refusal, so a use that was turned down never blocks later repeats.
        useRequestPending = true;
        PlayAtPlayer(useSound);
    }
    int level = -1;
    float x = 0.0f, y = 0.0f;
    if (g_client && g_client->mouseWorldPoint)
        g_client->mouseWorldPoint(level, x, y);
    // A missing target is sent as -1, and without a mouse point the level stays -1 and both
    // coordinates 0.
    Send(FormatString("useItem %d %d %d %d %f %f", group, slot, target ? target->entityId : -1, level, double(x),
                      double(y)));
    return true;
}

bool ItemClient::SendPaid(int cost, const char* notEnoughNotice, const std::string& line, bool purchaseSound)
{
    LocalPlayerAccess* player = Player();
    if (!player)
        return false;
    // A cost of zero or less is refused with the same notice as too little money, while having
    // exactly the cost is enough. The money is only compared here, not deducted.
    if (cost <= 0 || player->GetStat(CharacterStat::Money) < cost)
    {
        Notice(notEnoughNotice);
        return false;
    }
    Send(line);
    if (purchaseSound && g_gameClient)
        PlayAtPlayer(g_gameClient->GetGameSound(GameClient::kPurchaseSound));
    return true;
}

void ItemClient::RequestRepair(int group, int slot)
{
    if (!Player())
        return;
    int cost = GetRepairCost();
    // The vendor's factor is rounded up, so a cost of 10 at a factor of 1.25 becomes 13.
    if (const EntityClient* vendor = InteractionEntity(); vendor && vendor->isVendor)
        cost = int(std::ceil(double(vendor->GetRepairCostMult()) * cost));
    // Handled before SendPaid, which would answer an undamaged item with the notice about missing
    // money.
    if (cost <= 0)
    {
        Notice(Crew ? "$$ItemDoesntNeedRepairCrew$$" : "$$ItemDoesntNeedRepair$$");
        return;
    }
    SendPaid(cost, "$$DontHaveEnoughMoneyToRepairItem$$", FormatString("repairItem %d %d", group, slot), false);
}

void ItemClient::RequestSalvage(int group, int slot)
{
    const EntityClient* station = InteractionEntity();
    if (Player() && station && station->isCraftingStation)
        Send(FormatString("salvageItem %d %d", group, slot));
}

void ItemClient::RequestCraft(int group, int slot)
{
    const EntityClient* station = InteractionEntity();
    if (!Player() || !station || !station->isCraftingStation)
        return;
    const int type = g_gameClient ? g_gameClient->GetCraftingType() : kNoCraftingType;
    Send(FormatString("craftItem %d %d %d", type, group, slot));
}

void ItemClient::RequestPayCrew(int group, int slot)
{
    SendPaid(GetCrewBaseCost(), "$$DontHaveEnoughMoneyToPayCrew$$", FormatString("payCrew %d %d", group, slot),
             true);
}

void ItemClient::RequestReducePowerLoad(int group, int slot)
{
    SendPaid(GetReducePowerLoadCost(), "$$DontHaveEnoughMoneyToReducePowerLoad$$",
             FormatString("tryToReducePowerLoad %d %d", group, slot), true);
}

void ItemClient::RequestEnhance(int group, int slot)
{
    SendPaid(GetEnhanceCost(), "$$DontHaveEnoughMoneyToEnhanceItem$$",
             FormatString("tryToEnhanceItem %d %d", group, slot), true);
}

void ItemClient::RequestIncreaseDurability(int group, int slot)
{
    SendPaid(GetIncreaseDurabilityCost(), "$$DontHaveEnoughMoneyToIncreaseDurability$$",
             FormatString("tryToIncreaseDurability %d %d", group, slot), true);
}

void ItemClient::RequestCustomOrder(int group, int slot)
{
    LocalPlayerAccess* player = Player();
    const EntityClient* vendor = InteractionEntity();
    if (!player || !vendor || !vendor->isVendor)
        return;
    // Without game data the cost is 0, which SendPaid refuses, so no order goes out unpriced.
    const int cost =
        g_gameData ? g_gameData->GetCustomOrderCost(player->GetStat(CharacterStat::Level), vendor->GetEffectiveLevel())
                   : 0;
    SendPaid(cost, "$$DontHaveEnoughMoneyForCustomOrder$$", FormatString("tryToCustomOrder %d %d", group, slot), true);
}
