// The player's upkeep: stamina with its pause after effort, hunger fed from the covenant's food,
// the penalties of an overloaded ship, and the escape pod that takes a death and brings the player
// back after a while.
#include "server/player/Player.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/ClassRegistry.h"
#include "core/EventSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/SkillListBase.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/ServerClasses.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Item.h"
#include "server/entities/SkillList.h"
#include "server/entities/StatusEffect.h"

#include <algorithm>
#include <cmath>

namespace
{
// Charges a living player for time and effort on each tick, turning stamina, hunger and power load
// into stat changes and named status effects. The escape pod runs on events instead:
// LaunchEscapePod sets kFlagInEscapePod and starts a timed event, and OnEscapePodRescue answers
// it, ending the pod state before it restores the player. BindUpkeepEventHandlers must have run
// before that event fires, or nothing answers it. The flag is what launch, rescue and EndEscapePod
// share to tell whether a pod is in use.
constexpr float kStaminaEnemyRange = 300.0f; // enemies that hate the player this near tire it
constexpr int kInfoType = 2;
constexpr int kNewsType = 4;
constexpr int kEatTask = 11; // covenant member task: prepare food
constexpr int kEscapePodTimer = 10;
constexpr float kPodSoundRange = 100.0f;
constexpr const char* kPodLaunchedSound = "Sounds/Ship/escapePodLaunched.snd";
constexpr const char* kPodRescuedSound = "Sounds/Ship/escapePodRescued.snd";
constexpr int kEquipmentSlots = 22;

// Per-tick amounts are often fractions while stats are whole numbers. Without g_random the floor
// drops the fraction, so a rate of 0.1 per tick adds 0 on every tick.
int Roll(float x) { return g_random ? g_random->RoundProbabilistic(x) : int(std::floor(x)); }

bool OnlyChat() { return g_gameData && g_gameData->SendOnlyChatMessages; }

bool IsUsablePod(const ItemBase* item) { return item && item->EscapePod && !item->IsBroken(); }

void HandleEscapePodRescue(Listener* listener, Event*)
{
    // The cast is unchecked; it relies on the handler being added to the class record found under
    // the player's kClassName.
    static_cast<Player*>(listener)->OnEscapePodRescue();
}
} // namespace

void Player::BindUpkeepEventHandlers()
{
    ClassInfo* record = FindServerClass(kClassName);
    if (!record || !g_eventSystem)
        return;
    if (const Event* type = g_eventSystem->FindEvent("EscapePodRescue"))
        record->AddEventHandler(type, HandleEscapePodRescue);
}

void Player::UpdateStamina(float dt)
{
    if (!g_gameData || !g_gameData->UseStamina || !characterClass)
        return;
    // Moving alone costs nothing; at least one enemy that hates the player must be in range too.
    if (isMoving && CountHatedBy(false, false, false, kStaminaEnemyRange, false) > 0)
    {
        stats.SubtractClamped(CharacterStat::Stamina, std::max(0, Roll(characterClass->StaminaDrain * dt)), 0);
        staminaPauseTimer.armed = true;
        // Restarted in full on each draining tick, so the pause counts from the last effort, not
        // the first. With a pause above zero, the regeneration below is also skipped on this same
        // tick.
        staminaPauseTimer.duration = staminaPauseTimer.remaining = characterClass->StaminaPauseTime;
    }
    if (!staminaPauseTimer.armed || staminaPauseTimer.remaining <= 0.0f)
        stats.AddClamped(CharacterStat::Stamina, std::max(0, Roll(characterClass->StaminaRegen * dt)),
                         GetStat(CharacterStat::MaxStamina));
    const int stamina = GetStat(CharacterStat::Stamina);
    // Zero is tested first, so a player whose maximum is 0 counts as exhausted, not as full.
    if (stamina == 0)
        AddStatusEffectByName("StatusEffectNoStamina", this, 1, 0);
    else if (stamina == GetStat(CharacterStat::MaxStamina))
        AddStatusEffectByName("StatusEffectFullStamina", this, 1, 0);
}

void Player::ChangeStamina(int amount)
{
    Sentient::ChangeStamina(amount);
    // Only a loss starts the pause; a gain leaves a running pause as it is.
    if (amount < 0 && characterClass)
    {
        staminaPauseTimer.armed = true;
        staminaPauseTimer.duration = staminaPauseTimer.remaining = characterClass->StaminaPauseTime;
    }
}

void Player::UpdateHunger(float dt)
{
    const GameData* d = g_gameData;
    if (!d || !(HasPlayerFlag(kFlagHunger) || d->CovenantNpcsCanStarve))
        return;
    // Kept from before this tick's gain so that the starving message goes out only on the tick
    // that crosses the limit. With MaxHunger 100, going from 99 to 101 sends it; going from 101 to
    // 103 does not.
    const int before = GetStat(CharacterStat::Hunger);
    float mult = 1.0f;
    ApplyValueModifiers(DynamicCharacterStat::HungerMult, nullptr, nullptr, mult);
    stats.Add(CharacterStat::Hunger, Roll(d->HungerPerSecond * dt * mult));
    if (GetStat(CharacterStat::Hunger) < d->MaxHunger)
        return;
    // The covenant's rationing setting picks the meal. A rationing covenant with too little food
    // does not fall back to a full meal, and a player without a covenant has no meal here; both go
    // on to starve below.
    if (Covenant* covenant = GetCovenant())
    {
        const int food = covenant->stats.Get(CovenantStat::Food);
        const int foodSkills = covenant->CountFoodSkills();
        const bool rationing = covenant->IsRationing();
        // The tests use the ration of a covenant without cooks; the meal itself is the covenant's.
        if (rationing && food >= d->GetLimitedRation(0))
        {
            // A limited meal leaves a quarter of the hunger, in whole numbers: 101 becomes 25, so
            // the next meal is due sooner than after a full one, which resets to 0.
            SetStat(CharacterStat::Hunger, GetStat(CharacterStat::Hunger) / 4);
            // The amount taken can differ from the amount tested, so the stock is held at 0 or
            // above.
            covenant->stats.Set(CovenantStat::Food, std::max(0, food - d->GetLimitedRation(foodSkills)));
            AddStatusEffectByName("StatusEffectHungry", this, 1, 0);
            RemoveStatusEffectsByName("StatusEffectStarving");
            if (g_game)
                g_game->SendMsgToPlayer("$$PlayerHungry$$", kInfoType, this, false);
            covenant->AssignRandomMemberTask(kEatTask, nullptr, 0);
            return;
        }
        if (!rationing && food >= d->GetFullRation(0))
        {
            SetStat(CharacterStat::Hunger, 0);
            covenant->stats.Set(CovenantStat::Food, std::max(0, food - d->GetFullRation(foodSkills)));
            RemoveStatusEffectsByName("StatusEffectHungry");
            RemoveStatusEffectsByName("StatusEffectStarving");
            covenant->AssignRandomMemberTask(kEatTask, nullptr, 0);
            return;
        }
    }
    // Hunger is not lowered here, so the meal is tried again on each tick until the covenant has
    // food.
    RemoveStatusEffectsByName("StatusEffectHungry");
    AddStatusEffectByName("StatusEffectStarving", this, 1, 0);
    if (before < d->MaxHunger)
        SendMsg("$$PlayerStarving$$", kInfoType);
}

void Player::UpdateOverloadPenalty()
{
    const GameData* d = g_gameData;
    const int maxLoad = GetStat(CharacterStat::MaxPowerLoad);
    DatabaseEntry* penalty = g_database ? g_database->FindEntry("StatusEffectOverloadPenalty") : nullptr;
    // A maximum of 0 would divide by zero below. Leaving here also keeps penalties that are
    // already on the player.
    if (!d || maxLoad == 0 || !penalty || d->PowerOverloadPenaltyPercent <= 0.0f)
        return;
    const int load = GetStat(CharacterStat::PowerLoad);
    int wanted = 0;
    // PowerOverloadPenaltyPercent is used as a fraction, and each started step counts. Load 125 of
    // 100 with 0.1 gives 0.25 / 0.1 = 2.5, so 3 penalties. At or under the maximum wanted stays 0,
    // and the last loop takes down what is there.
    if (load > maxLoad)
        wanted = int(std::ceil((double(load) / double(maxLoad) - 1.0) / double(d->PowerOverloadPenaltyPercent)));
    wanted = std::min(wanted, d->PowerOverloadMaxPenalties);
    // Removed effects stay listed until the next effects update; they no longer count.
    int have = int(std::count_if(GetStatusEffects().begin(), GetStatusEffects().end(),
                                 [&](const StatusEffect* e) { return !e->Removed && e->GetEntry() == penalty; }));
    // Every copy gets a tag of its own from GetNextStatusEffectTag.
    for (; have < wanted; ++have)
        AddStatusEffect(penalty, this, 1, GetNextStatusEffectTag());
    for (; have > wanted; --have)
        RemoveStatusEffectsByEntry(penalty, false);
}

// Only answers whether a pod is at hand and uses nothing up. A worn item that is neither broken
// nor still installing is enough; otherwise a learned, ready skill whose definition has EscapePod
// will do.
bool Player::HasEscapePod() const
{
    for (int slot = 0; slot < kEquipmentSlots; ++slot)
        if (const ItemBase* item = GetItem(InventoryGroupIndex::Equipment, slot);
            IsUsablePod(item) && !item->IsInstalling())
            return true;
    if (skills)
        for (int i = 0; i < skills->Count(); ++i)
            if (const SkillBase* skill = skills->At(i);
                skill && skill->definition && skill->definition->EscapePod && skill->IsReady() &&
                skill->IsLearned(this))
                return true;
    return false;
}

// Returns true when the pod was launched. A forced launch skips the flag and pod checks, and also
// the healing, the clearing of hate and the death taken back at the end.
bool Player::LaunchEscapePod(bool forced)
{
    const GameData* d = g_gameData;
    if (!d || !d->UseEscapePods)
        return false;
    if (!forced && (HasPlayerFlag(kFlagInEscapePod) || HasPlayerFlag(kFlagEscapePodRecently)))
        return false;
    if (!forced && !HasEscapePod())
        return false;
    SetPlayerFlag(kFlagInEscapePod, true);
    // Outlasts the pod itself: EndEscapePod leaves it set and Player::Update clears it by chance,
    // which blocks another unforced launch until then.
    SetPlayerFlag(kFlagEscapePodRecently, true);
    if (!d->EscapePodModelName.empty())
        SetModel(d->EscapePodModelName);
    if (g_serverHost)
        g_serverHost->QueueSoundEvent(kPodLaunchedSound, entityId, position, kPodSoundRange, 1.0f, false);
    if (g_game && !OnlyChat())
        g_game->SendMsg(kNewsType,
                        LIFESTONE_TEXT_KEY("EscapePodLaunched", "%s %.0f",
                                           g_game->GetSentientDisplayName(this, true, false, true).c_str(),
                                           double(d->EscapePodRescueTime)),
                        true, 0, -1, -1);
    StartTimedEvent("EscapePodRescue", kEscapePodTimer, d->EscapePodRescueTime);
    UpdateStatusEffects(0.0f);
    RecalculateStats(false);
    if (!forced)
    {
        // Comes after RecalculateStats so that health is filled to the maximum as it stands in the
        // pod.
        SetHealth(GetMaxHealth());
        if (g_game)
            for (const EntitySlot& slot : g_game->entities)
                if (auto* actor = dynamic_cast<Actor*>(slot.entity))
                    actor->RemoveFromHateList(this);
        // Takes one death back off the count, never going below 0: 3 becomes 2, and 0 stays 0.
        SetFunStat(CharacterFunStat::Deaths, std::max(0, GetFunStat(CharacterFunStat::Deaths) - 1));
    }
    return true;
}

void Player::OnEscapePodRescue()
{
    // A rescue that arrives after the pod state has ended, or for a dead player, does nothing.
    if (!HasPlayerFlag(kFlagInEscapePod) || IsDead())
        return;
    if (g_game && !OnlyChat())
        g_game->SendMsg(kNewsType,
                        LIFESTONE_TEXT_KEY("EscapePodSaved", "%s",
                                           g_game->GetSentientDisplayName(this, true, false, true).c_str()),
                        true, 0, -1, -1);
    EndEscapePod();
    RestoreAfterResurrect(true);
    if (g_serverHost)
        g_serverHost->QueueSoundEvent(kPodRescuedSound, entityId, position, kPodSoundRange, 1.0f, false);
    CountFunStat(CharacterFunStat::EscapePodSuccess);
}

void Player::EndEscapePod()
{
    if (!g_gameData || !g_gameData->UseEscapePods || !HasPlayerFlag(kFlagInEscapePod))
        return;
    SetPlayerFlag(kFlagInEscapePod, false);
    // Without this a rescue still pending from a pod ended early could fire during a later one and
    // cut it short.
    if (g_game && g_eventSystem)
        if (const Event* type = g_eventSystem->FindEvent("EscapePodRescue"))
            g_game->CancelPendingEvents(type, this);
    ResetModel();
    RecalculateStats(false);
}

void Player::ResetModel()
{
    // Read from the player's database entry, since the launch does not remember the model it
    // replaced.
    SetModel(DatabaseEntry::GetString(GetEntry(), "ModelName"));
}

void Player::OnCrewLeft(ItemBase* crew)
{
    if (!IsHardcoreMode() && !IsSemiHardcore())
        return;
    InventoryBase* inventory = GetInventory();
    if (!inventory)
        return;
    // Bags come before equipment, so a worn pod is lost only when no bag holds a usable one. Pods
    // still installing count here, unlike in HasEscapePod.
    const int groups[] = {InventoryGroupIndex::Bag4, InventoryGroupIndex::Bag3, InventoryGroupIndex::Bag2,
                          InventoryGroupIndex::Bag1, InventoryGroupIndex::Equipment};
    for (int group : groups)
        for (int slot = 0; slot < inventory->GetGroupSize(group); ++slot)
        {
            ItemBase* pod = inventory->GetItem(group, slot);
            if (!IsUsablePod(pod))
                continue;
            if (g_game && !OnlyChat())
                g_game->SendMsgToPlayer(
                    LIFESTONE_TEXT_KEY("CrewLeftStoleEscapePod", "%s",
                                       crew ? crew->GetDisplayName(true, false).c_str() : ""),
                    kNewsType, this, true);
            // The slot is emptied before the delete so that the inventory does not keep a pointer
            // to a freed item. Returning afterwards limits the loss to one pod.
            inventory->ClearSlot(slot, group);
            delete pod;
            return;
        }
}
