// Damage lists, melee attacks and the timed actions a sentient queues as delayed events, and the
// handlers the "Sentient" record binds to those events.
#include "server/entities/Sentient.h"

#include "content/ModelAnimation.h"
#include "core/ClassRegistry.h"
#include "core/EnumNames.h"
#include "core/Event.h"
#include "core/EventSystem.h"
#include "core/Strings.h"
#include "gamedata/DamageList.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/ModifierFormulas.h"
#include "gamedata/SkillDefinition.h"
#include "server/CombatSystem.h"
#include "server/Game.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/entities/Skill.h"
#include "server/entities/SkillList.h"
#include "server/entities/StatusEffect.h"
#include "server/player/Player.h"

#include <cmath>

namespace
{
constexpr int kPriorityAttack = 10; // above the weak range: walking never cuts an attack short
constexpr int kOffHandSlot = EquipedLocation::HandSecondary;
// A timer command with kind 0 goes out with 0 seconds and takes the bar away; kinds 1 and 2
// announce a running skill use or identification together with its length.
constexpr int kTimerClear = 0;
constexpr int kTimerSkill = 1;
constexpr int kTimerIdentify = 2;

// The interrupted kinds besides skill use; the first two show the timer bar.
const char* const kInterruptible[] = {"UseEntity", "IdentifyItem", "CreateGate", "Resurrect",
                                      "Sabotage",  "Propaganda",   "Espionage"};

// Null both for an unregistered name and while there is no event system, so callers test the
// result before they use it.
const Event* EventType(const char* name)
{
    return g_eventSystem ? g_eventSystem->FindEvent(name) : nullptr;
}

// False also covers a missing event type or game. Callers use the result to decide whether an
// animation or timer bar has to be reset.
bool Cancel(const char* type, const Sentient* s)
{
    const Event* record = EventType(type);
    return record && g_game && g_game->CancelPendingEvents(record, s);
}

// The event returned is still queued and still belongs to the queue: callers may look into it but
// must not release or post it.
Event* Pending(const char* type, const Sentient* s)
{
    // Nothing pending at all: the type need not be looked up by name.
    if (!g_game || g_game->events.empty())
        return nullptr;
    const Event* record = EventType(type);
    return record && g_game ? g_game->FindPendingEvent(record, s) : nullptr;
}

// Takes the event over: it goes into the queue, or back to the event system when there is no game.
// Write every parameter before calling this and leave the event alone afterwards.
void Post(Event* event, Sentient* s, float delay)
{
    if (event && g_game)
        g_game->PostEvent(event, s, delay);
    else if (event && g_eventSystem)
        g_eventSystem->ReleaseEvent(event);
}

// The skill an event names: none when it has been destroyed since.
Skill* ReadSkill(Event* event)
{
    // This consumes one object reference from the event, so it has to be called at the point where
    // the skill was written. A reference to something other than a skill also comes out as null.
    return dynamic_cast<Skill*>(event->ReadObjectRef());
}

void OnIdentifyItem(Listener* listener, Event* event)
{
    // The cast is unchecked. It holds because these handlers are bound only to the class record
    // for kClassName, in BindEventHandlers.
    Sentient* s = static_cast<Sentient*>(listener);
    ItemBase* item = dynamic_cast<ItemBase*>(event->ReadObjectRef());
    // An item that left the inventory meanwhile is not identified.
    if (!item || (s->inventory && s->inventory->FindItem(item).second < 0))
        return;
    item->Identified = true;
    s->OnFoundUniqueItem(item);
}

// The reads follow the order in which StartSkillUse writes: skill, target flag, target, 32-bit
// value. A change to one side needs the same change in the other, or every later field is read
// from the wrong place.
void OnUseSkill(Listener* listener, Event* event)
{
    Sentient* s = static_cast<Sentient*>(listener);
    Skill* skill = ReadSkill(event);
    const bool hasTarget = event->parameters.ReadBool();
    Entity* target = dynamic_cast<Entity*>(event->ReadObjectRef());
    const int stage = event->parameters.ReadInt(32);
    if (!skill)
        return;
    // A target that has gone since the event was queued reads as null, so the skill then gets the
    // same null as a use that was started without a target.
    skill->Use(hasTarget ? target : nullptr, s, stage, false, nullptr);
}

// The target is looked up when the event fires, not when it is queued. The event therefore needs
// no parameters and can be posted through StartTimedEvent.
void OnUseEntity(Listener* listener, Event* event)
{
    (void)event;
    Sentient* s = static_cast<Sentient*>(listener);
    if (Entity* target = s->GetInteractionTarget())
        target->Use(s);
}

// A planned spy order comes due: the sentient's covenant acts, paid by the sentient when it is a player.
void OnRumor(Listener* listener, Event* event)
{
    Sentient* s = static_cast<Sentient*>(listener);
    const int audience = event->parameters.ReadInt(32);
    const int planning = event->parameters.ReadInt(32);
    const bool positive = event->parameters.ReadBool();
    const int subject = event->parameters.ReadInt(32);
    const bool onTheSpot = event->parameters.ReadBool();
    if (g_game)
        g_game->StartRumor(audience, s->GetCovenant(), PlayerCast<Player>(s), planning, positive, subject,
                           onTheSpot, false);
}

// The three spy orders share one payload: NPC reference, 32-bit planning value, on-the-spot flag.
// Only the Game member function that is called differs, and it is passed in as a member pointer.
template <typename Action>
void OnNpcSpyOrder(Listener* listener, Event* event, Action action)
{
    Sentient* s = static_cast<Sentient*>(listener);
    Entity* npc = dynamic_cast<Entity*>(event->ReadObjectRef());
    const int planning = event->parameters.ReadInt(32);
    const bool onTheSpot = event->parameters.ReadBool();
    // An NPC gone meanwhile leaves nothing to work on.
    if (npc && g_game)
        (g_game->*action)(s->GetCovenant(), PlayerCast<Player>(s), npc, planning, onTheSpot);
}

void OnPropaganda(Listener* listener, Event* event)
{
    OnNpcSpyOrder(listener, event, &Game::StartPropaganda);
}

void OnEspionage(Listener* listener, Event* event)
{
    OnNpcSpyOrder(listener, event, &Game::StartEspionage);
}

void OnSabotage(Listener* listener, Event* event)
{
    OnNpcSpyOrder(listener, event, &Game::StartSabotage);
}

void OnAttack(Listener* listener, Event* event)
{
    Sentient* s = static_cast<Sentient*>(listener);
    Entity* target = dynamic_cast<Entity*>(event->ReadObjectRef());
    // Null covers both a swing started without a target, which StartAttack allows, and a target
    // that disappeared before the blow landed.
    if (!target || !g_combatSystem)
        return;
    s->RecordHighestDamage(g_combatSystem->Attack(s, target, nullptr, false, 1.0f));
}
} // namespace

// Needs the class record and the event system to exist already; without either it binds nothing.
// Both skill events share one handler, since they differ only in whether they can be cancelled:
// ResetToIdle cancels "UseSkill" and never "UseSkillUninteruptible".
void Sentient::BindEventHandlers()
{
    ClassInfo* record = FindServerClass(kClassName);
    if (!record || !g_eventSystem)
        return;
    const std::pair<const char*, EventHandler> handlers[] = {{"IdentifyItem", OnIdentifyItem},
                                                             {"UseSkill", OnUseSkill},
                                                             {"UseSkillUninteruptible", OnUseSkill},
                                                             {"UseEntity", OnUseEntity},
                                                             {"Attack", OnAttack},
                                                             {"Rumor", OnRumor},
                                                             {"Propaganda", OnPropaganda},
                                                             {"Espionage", OnEspionage},
                                                             {"Sabotage", OnSabotage}};
    for (const auto& [name, handler] : handlers)
        if (const Event* type = g_eventSystem->FindEvent(name))
            record->AddEventHandler(type, handler);
}

int Sentient::GetEffectiveLevel() const
{
    return stats.Get(CharacterStat::Level);
}

// The effect plays no part: the list is the one a plain attack without a skill would get.
void Sentient::BuildDamageList(StatusEffectBase* effect, Entity* target, DamageList& out)
{
    (void)effect;
    BuildSkillDamageList(nullptr, target, out);
}

void Sentient::GetBaseDamageList(DamageList& out)
{
    AddBaseDamage(out);
    ModifyDamageList(out);
}

// The order of steps decides the result. Multipliers (pass 2) run before the additions (pass 3),
// so added damage is not multiplied: 100 base damage with a factor of 1.5 and 20 added gives 170,
// not 180.
void Sentient::BuildSkillDamageList(const Skill* skill, Entity* target, DamageList& out)
{
    GetBaseDamageList(out);
    const SkillDefinition* definition = skill ? skill->Definition() : nullptr;
    if (definition && g_gameData && g_gameData->UseDpsForSkills && UsesSkillDps())
    {
        const float dps = definition->GetAverageDamagePerSecond(nullptr, skill->GetLevel());
        // The attack speed divides 1000, so a larger value means a smaller factor: a dps of 2
        // gives 2 * (1000 / 500) = 4 at attack speed 500, and 2 * (1000 / 2000) = 1 at 2000. A dps
        // of 0 or less leaves the list as it is.
        const int attackSpeed = stats.Get(CharacterStat::AttackSpeed);
        // An attack speed of 0 leaves the speed out rather than dividing by it.
        if (dps > 0.0f)
            out.Scale(attackSpeed > 0 ? dps * (1000.0f / float(attackSpeed)) : dps);
    }
    ApplyDamageContributions(2, skill, target, out);
    ApplyDamageContributions(3, skill, target, out);
    if (skill)
    {
        float v = DynamicBase(DynamicCharacterStat::ExtraDamage);
        ApplyValueModifiers(DynamicCharacterStat::ExtraDamage, skill, nullptr, v);
        // Truncation goes towards zero: 4.9 adds 4, -4.9 takes 4 away, and anything between -1 and
        // 1 changes nothing. The same amount goes to both ends of the range.
        const int extra = int(std::trunc(v));
        if (extra != 0)
            if (DamageRange* physical = out.FindOrAdd(DamageType::Physical, false))
                physical->Add(extra, extra);
    }
    // Added after both passes, so only the pet factor below can still scale it.
    if (flags & 0x100u)
        if (DamageRange* physical = out.FindOrAdd(DamageType::Physical, false))
            physical->Add(100000, 100000);
    if (IsPet())
    {
        // The factor stays 1 for a pet without a leader. It comes last and therefore scales
        // everything gathered above, the extra damage included.
        float f = 1.0f;
        if (const Sentient* l = GetLeader())
            l->ApplyValueModifiers(DynamicCharacterStat::PetDamage, nullptr, nullptr, f);
        out.Scale(f);
    }
}

// Pass 2 multiplies what the list already holds and returns at the end of the loop. Any pass other
// than 2 or 3 only reaches the passive skills.
void Sentient::ApplyDamageContributions(int pass, const Skill* skill, Entity* target, DamageList& list)
{
    // Pass 3 holds the added damage: the equipment's (the items answer in their additive mode, 1), then
    // the effects', then the skill list's.
    if (pass != 2)
    {
        if (pass == 3)
        {
            Inventory::AddEquipmentDamage(list, GetServerInventory(), 1);
            // The effects' weapon damage (kind 1), then their shares of the own damage (kind 3).
            for (std::size_t i = 0; i < statusEffects.size(); ++i)
                statusEffects[i]->AddExtraDamage(1, list);
            // A separate loop, so the kind 1 damage of every effect is in the list before the
            // first kind 3 call.
            for (std::size_t i = 0; i < statusEffects.size(); ++i)
                statusEffects[i]->AddExtraDamage(3, list);
        }
        skills->AddPassiveDamage(this, pass, list); // the passive skills answer in their own pass
        return;
    }
    const auto* weapon = ItemCast<const Item>(GetItem(kEquipmentGroup, kWeaponSlot));
    // Does not depend on the damage type, so it is worked out once and added to the sum of each
    // type in the loop.
    const float againstTarget = skills->GetZombieDamageMult(this, target);
    for (int t = 0; t < kDamageTypeCount; ++t)
    {
        // A type the list does not hold has nothing to scale, and its factor only reads.
        if (!list.FindOrAdd(t, false))
            continue;
        // All bonuses for a type are summed first and turned into a factor once. A strength bonus
        // of 0.2 and an effect of 0.3 scale by SignedMultToFactor(0.5), not by two factors in
        // succession. Strength and the weapon's target bonus count for physical damage only.
        float s = t == DamageType::Physical ? GetStrengthDamageBonus() : 0.0f;
        if (t == DamageType::Physical && weapon)
            s += Item::GetTargetTypeDamageMult(target, weapon);
        for (const StatusEffect* effect : statusEffects)
            if (!effect->Removed)
                s += effect->DamageMult[std::size_t(t)];
        s += skills->GetDamageMult(this, skill, t);
        if (skill && skill->definition)
            s += skill->definition->GetDamageMult(skill->GetLevel(), t);
        s += againstTarget;
        list.ScaleType(SignedMultToFactor(s), t);
    }
}

// The weapon's own sound wins, and the game data's sound fills in when there is no weapon or its
// entry is empty. An impact kind out of range leaves the name empty.
void Sentient::GetHitSoundName(int impactKind, std::string& out) const
{
    out.clear();
    if (impactKind < 0 || impactKind >= ItemBase::kAttackSounds)
        return;
    if (const ItemBase* weapon = GetItem(kEquipmentGroup, kWeaponSlot))
        out = weapon->AttackSounds[std::size_t(impactKind)];
    if (out.empty() && g_gameData)
        out = g_gameData->AttackSound[std::size_t(impactKind)];
}

std::string Sentient::ChooseAttackAnimation() const
{
    const ItemBase* weapon = GetItem(kEquipmentGroup, kWeaponSlot);
    const ItemBase* offHand = GetItem(kEquipmentGroup, kOffHandSlot);
    const char* name = "attackOneHand";
    // The order of the tests matters. A bow is recognised before the off hand is looked at, and an
    // occupied off hand selects the shield animation even when the weapon slot is empty. The
    // two-handed animation is reached only with a free off hand.
    if (weapon && weapon->ItemRequirement == ItemRequirement::WeaponBow)
        name = "attackBow";
    else if (offHand)
        name = "attackOneHandWithShield";
    else if (!weapon)
        name = "attack";
    else if (weapon->ItemType == ItemType::HandBoth)
        name = "attackTwoHand";
    return GetAnimationByName(name) ? name : "attack";
}

// Starts the swing now and queues the blow for the moment the animation reaches its marker;
// OnAttack deals the damage. Having no target does not stop the swing.
void Sentient::StartAttack()
{
    Entity* target = GetTarget();
    if (!CanAttack() || (target && (target->flags & 0x400u)))
        return;
    const std::string name = ChooseAttackAnimation();
    OnActionStarted();
    PlayAnimation(name, kPriorityAttack, kLoopStop, true);
    if (target && target != this && g_gameData && g_gameData->CanEverChangeDirectionInstantly)
        FaceTowards(target->position, false);
    // Drops an earlier blow that has not landed yet, so restarting the attack does not leave two
    // of them queued.
    Cancel("Attack", this);
    float delay = 0.0f;
    if (const ModelAnimation* animation = GetAnimationByName(name))
    {
        // The current speed is used only if PlayAnimation really switched to this animation;
        // otherwise it belongs to another one and 0 is passed instead. This is why the lookup
        // follows the PlayAnimation call.
        const float fps = currentAnimationName == name ? animationSpeed : 0.0f;
        delay = animation->GetEventTime("attackMarker", fps);
        // A time of 0 counts as no marker. If the second marker gives 0 too, the blow is posted
        // without delay.
        if (delay == 0.0f)
            delay = animation->GetEventTime("skillMarker", fps);
    }
    if (Event* event = Game::NewEvent("Attack"))
    {
        event->WriteObjectRef(target);
        Post(event, this, delay);
    }
}

void Sentient::SendTimer(float seconds, int kind)
{
    // Entity 7 with 2.5 seconds of skill use sends "timer 7 2.500000 1".
    SendCommandToClient(FormatString("timer %d %f %d", entityId, seconds, kind));
}

// Does nothing unless a "UseSkill" event was really cancelled, so a sentient busy with something
// else keeps its animation.
void Sentient::ResetToIdle()
{
    if (!Cancel("UseSkill", this))
        return;
    PlayIdleAnimation(false);
    SendBehaviorEvent(3, 0);
    SendTimer(0.0f, kTimerClear);
}

void Sentient::InterruptPendingActions()
{
    ResetToIdle();
    bool clearBar = false;
    for (const char* type : kInterruptible)
    {
        const bool cancelled = Cancel(type, this);
        // Comparing pointers is enough, because type is itself an element of the array. The two
        // indices tie this test to the order of kInterruptible: the kinds that show a bar must
        // stay in front.
        if (cancelled && (type == kInterruptible[0] || type == kInterruptible[1]))
            clearBar = true;
    }
    if (clearBar)
        SendTimer(0.0f, kTimerClear);
}

// Unlike the other cancelling methods, this sends the clear command even when nothing was pending.
void Sentient::CancelUseEntity()
{
    Cancel("UseEntity", this);
    SendTimer(0.0f, kTimerClear);
}

bool Sentient::StartSkillUse(Skill* skill, float delay, Entity* target, bool showTimer, int value,
                             bool interruptible)
{
    // A pending use blocks a new one only when it is for the same skill or no skill is given; a
    // different skill replaces it. Uninterruptible uses are not looked at here.
    if (Pending("UseSkill", this) && (!skill || IsUsingSkill(skill)))
        return false;
    InterruptPendingActions();
    Event* event = Game::NewEvent(interruptible ? "UseSkill" : "UseSkillUninteruptible");
    if (!event)
        return false;
    event->WriteObjectRef(skill);
    event->parameters.WriteBool(target != nullptr);
    event->WriteObjectRef(target);
    event->parameters.WriteInt(value, 32);
    Post(event, this, delay);
    if (showTimer)
        SendTimer(delay, kTimerSkill);
    return true;
}

// A null skill asks whether any interruptible skill use is pending. Otherwise the skill reference,
// the first thing StartSkillUse writes, is read back and compared.
bool Sentient::IsUsingSkill(const Skill* skill) const
{
    Event* event = Pending("UseSkill", this);
    if (!event)
        return false;
    if (!skill)
        return true;
    return ReadSkill(event) == skill;
}

// An identification already running is cancelled and starts over with the new delay. The timer is
// sent after the interruption, because that may itself send a clear command.
void Sentient::StartIdentify(ItemBase* item, float delay)
{
    InterruptPendingActions();
    if (Event* event = Game::NewEvent("IdentifyItem"))
    {
        event->WriteObjectRef(item);
        Post(event, this, delay);
    }
    SendTimer(delay, kTimerIdentify);
}

// A second request for a pending type is ignored and the first keeps its delay. The event carries
// no parameters, so its handler must find what it needs on the sentient.
void Sentient::StartTimedEvent(const char* type, int timerKind, float delay)
{
    if (Pending(type, this))
        return;
    InterruptPendingActions();
    Event* event = Game::NewEvent(type);
    if (!event)
        return;
    Post(event, this, delay);
    SendTimer(delay, timerKind);
}

// Consumes the event, which the caller must not use afterwards. A null leader means nobody
// receives it, but it is still released.
void Sentient::BroadcastToGroup(Event* event, Sentient* leader)
{
    if (!event)
        return;
    std::vector<Sentient*> members;
    if (leader)
    {
        members.push_back(leader);
        leader->GetFollowers(members);
    }
    // Each member's class handler reads the event from its start, then its effects, items and skills.
    for (Sentient* member : members)
    {
        if (EventHandler handler = ClassInfo::FindEventHandler(member->GetClassInfo(), event))
        {
            // The handler before this one moved the read position, so both counters go back to the
            // start for every member.
            event->parameters.position = 0;
            event->parameters.bitPosition = 0;
            handler(member, event);
        }
        member->FireEvent(event);
    }
    // Every member has had it now: queued as well, it would reach the leader's handler a second time
    // (a kill counted twice).
    if (g_eventSystem)
        g_eventSystem->ReleaseEvent(event);
}
