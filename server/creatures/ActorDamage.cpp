// An actor's side of a blow: damage scaled by the number of players, hate and morale from hits, the
// record of who hurt it and the choice of who is credited with its death, and its reactions to kills.
// For one blow the combat code calls the victim's OnDamaged, then its TakeDamage (which runs
// OnTakeHit once the health has dropped), then the attacker's OnDealHit.
#include "server/creatures/Actor.h"

#include "core/ClassRegistry.h"
#include "core/Event.h"
#include "core/EventSystem.h"
#include "core/TextKeys.h"
#include "content/Database.h"
#include "gamedata/MonsterType.h"
#include "gamedata/GameData.h"
#include "gamedata/ItemBase.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/Personality.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kHateOfDamage = 1;                // the hate kind of damage taken
constexpr float kPainSoundRange = 500.0f;
constexpr float kNonPlayerCreditRange = 250.0f; // an AI covenant's leader must stand this near for credit
constexpr int kCeasefire = 5;                   // CovenantTreaty
constexpr int kNoDamageType = 7;                // fears of a kind, not of a damage type
constexpr const char* kColorReset = "^c145";

// Gives null for an index outside the list, so callers can pass -1 for "no covenant" without a
// check of their own.
Covenant* CovenantAt(int index)
{
    if (!g_game || index < 0 || index >= int(g_game->covenants.size()))
        return nullptr;
    return g_game->covenants[std::size_t(index)];
}

// Either side's relation toward the other is a ceasefire.
bool InCeasefire(int a, int b)
{
    // An index that names no covenant makes the answer false, so an actor without a covenant is
    // never in a ceasefire here.
    const Covenant* first = CovenantAt(a);
    const Covenant* second = CovenantAt(b);
    return first && second &&
           (first->GetRelationState(b) == kCeasefire || second->GetRelationState(a) == kCeasefire);
}

// share of the maximum health, 0 without one.
float ShareOfMaxHealth(float amount, int maxHealth)
{
    return maxHealth > 0 ? amount / float(maxHealth) : 0.0f;
}

// Null for a null entity and for one that is no Actor; callers use that to skip the reactions that
// depend on a creature's archetype.
const MonsterArchetype* ArchetypeOf(const Entity* entity)
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    return actor ? actor->archetype : nullptr;
}
} // namespace

// More players make monsters tougher by shrinking the blow, not by raising the health. The scaled
// amount goes to the base call, so hate, the damage record and morale in OnTakeHit all work with
// the smaller number.
int Actor::TakeDamage(int amount, Entity* attacker, int kind, int hitKind, int extra1, int extra2, int extra3,
                      int extra4, bool damageEquipment, bool ignoreShields)
{
    const int players = g_game ? g_game->GetNumActivePlayers() : 1;
    if (players > 1 && g_gameData)
    {
        // With 3 players and a setting of 0.5 the divisor is 2 x 0.5 + 1 = 2, so a blow of 15
        // becomes 7.5 and is rounded up to 8. Rounding up keeps a small positive blow from
        // vanishing: 1 stays 1.
        float divisor = float(players - 1) * g_gameData->MonsterHealthIncreasePerExtraPlayer + 1.0f;
        // A setting that would divide by nothing or turn damage into healing scales nothing.
        if (!(divisor > 0.0f))
            divisor = 1.0f;
        amount = int(std::ceil(float(amount) / divisor));
    }
    const int dealt = Sentient::TakeDamage(amount, attacker, kind, hitKind, extra1, extra2, extra3, extra4,
                                           damageEquipment, ignoreShields);
    // A member planet's population follows its health.
    if (planetType)
        SetPopulation(PopulationFromHealth(GetHealth()), false);
    // Conversion is tried last, when the hit reactions have run and the damage that really got
    // through is known. A blow that dealt nothing converts nobody.
    if (dealt > 0)
        TryConvertToFollower(attacker, dealt);
    return dealt;
}

// Health is already reduced here, so health <= 0 means this blow or an earlier one emptied it.
// OnDamaged runs before that and has to subtract the amount itself.
void Actor::OnTakeHit(int amount, Entity* attacker, int kind, int hitKind, int extra1, int extra2, int extra3,
                      int extra4)
{
    Sentient::OnTakeHit(amount, attacker, kind, hitKind, extra1, extra2, extra3, extra4);
    // A kind other than 0 skips the morale change for being hurt but still lets the pain sound
    // play; a hitKind other than 0 suppresses both.
    const bool fromEffect = kind != 0;
    const bool quiet = hitKind != 0;
    if (g_gameData && g_gameData->UsingStatusEffectRecentlyHurt)
        AddStatusEffectByName("StatusEffectRecentlyHurt", attacker, 1, 0);
    // Hate is kept for sentients only. Another kind of attacker, such as a trap, is still passed
    // to RecordDamage below and can be credited.
    if (SentientCast<Sentient>(attacker))
    {
        AddToHateList(attacker);
        AddHate(attacker, float(amount), kHateOfDamage);
    }
    // This has to come before ChooseKillCredit, or the killing blow would be missing from its
    // covenant's total.
    RecordDamage(attacker, amount);
    // The quest's tactics react here, once the blow's health is gone, so the bands see what it left.
    // A named monster the start announcement has not tied to its quest is found as a quest's target.
    if (attacker && g_game)
    {
        // A known questIndex is looked up directly. The search through the world's quests runs
        // only for a hidden or high-rarity actor with a negative index, and it stops at the first
        // quest whose target is this actor.
        Quest* quest = questIndex >= 0 ? g_game->GetQuest(questIndex) : nullptr;
        const bool named = IsHidden() || rarity > 4;
        for (std::size_t i = 0; !quest && named && questIndex < 0 && i < g_game->worldQuests.size(); ++i)
            if (Quest* q = g_game->worldQuests[i]; q && q->target.Get() == this)
                quest = q;
        if (quest)
            quest->ApplyTactic(this, attacker, amount);
    }
    // An actor with no maximum health is not treated as killed by the blow, so it gets no killer
    // here and keeps its damage record.
    if (maxHealth > 0 && health <= 0)
    {
        // The choice reads the totals and the last attacker, so the record may be cleared only
        // afterwards. Clearing it keeps old damage from deciding a later death if the actor is
        // revived.
        killer = ChooseKillCredit(attacker);
        ClearDamageRecord();
    }
    if (!quiet && archetype)
    {
        if (!fromEffect)
            AdjustMorale(archetype->MoraleChangeWhenHurt);
        // A killing blow makes no pain sound. An actor without maximum health has no such blow and
        // may always cry out, unless it is a gargoyle.
        if ((maxHealth <= 0 || health > 0) && !archetype->PainSound.empty() && !gargoyle)
            PlaySound(archetype->PainSound, kPainSoundRange, 0.0f);
    }
    // The actor first looks for someone to fight. Only if it finds nobody and still has morale
    // does the blow change morale a second time, in proportion to its size: 20 damage of 80
    // maximum health is a share of 0.25, so a setting of -40 gives -10.
    if (!GetTarget())
    {
        SelectTarget(0.0f);
        if (!GetTarget() && GetMorale() > 0.0f && archetype)
            AdjustMorale(ShareOfMaxHealth(float(amount), maxHealth) * archetype->MoraleChangeWhenHurtNoEnemy);
    }
    const auto* other = dynamic_cast<Actor*>(attacker);
    // Fights between two NPCs also cost or earn happiness and reputation, scaled by the share of
    // maximum health the blow took. A blow of 25 against a maximum of 100 applies a quarter of
    // each setting.
    if (IsNpc() && other && other->IsNpc() && maxHealth > 0 && g_gameData)
    {
        const float r = float(amount) / float(maxHealth);
        ChangeHappiness(g_gameData->FightHappinessChangeMult * r, 0, 0);
        FactionSystem::ApplyKillReputation(const_cast<Actor*>(other), this, g_gameData->FightReputationChangeMult * r);
    }
    TryGainFearAfterHit(amount, attacker);
}

// Keeps one running total per covenant in two parallel lists: damageAmounts[i] belongs to
// damageByCovenant[i], so both must grow and be cleared together. Blows of 10 and 15 from covenant
// 2 leave a single entry of 25.
void Actor::RecordDamage(Entity* attacker, int damage)
{
    if (!attacker)
        return;
    // Set before the covenant check, so an attacker without a covenant adds no total but can still
    // be credited as the last one to hurt this actor.
    lastAttacker = attacker;
    const int covenant = attacker->GetCovenantIndex();
    if (covenant < 0)
        return;
    const auto it = std::find(damageByCovenant.begin(), damageByCovenant.end(), covenant);
    if (it != damageByCovenant.end())
        damageAmounts[std::size_t(it - damageByCovenant.begin())] += damage;
    else
    {
        damageByCovenant.push_back(covenant);
        damageAmounts.push_back(damage);
    }
}

void Actor::ClearDamageRecord()
{
    damageByCovenant.clear();
    damageAmounts.clear();
    lastAttacker = nullptr;
}

// Picks the covenant with the highest total, then turns it into one entity: the covenant's leader,
// or the attacker if it belongs to that covenant. A summoned creature then passes the credit to
// its owner, and a follower to its leader. With no attacker and no eligible covenant the result is
// null.
Entity* Actor::ChooseKillCredit(Entity* attacker)
{
    const int own = GetCovenantIndex();
    int best = -1;
    // Starting at 0 means a covenant whose total is 0 or less can't win. Totals of 40, 60 and 60
    // pick the second covenant.
    int bestTotal = 0;
    for (std::size_t i = 0; i < damageByCovenant.size(); ++i)
    {
        const int candidate = damageByCovenant[i];
        const Covenant* covenant = CovenantAt(candidate);
        // Strictly greater: the first of equal totals keeps the credit.
        if (!covenant || damageAmounts[i] <= bestTotal)
            continue;
        // A covenant in a ceasefire with the victim's own is passed over, however much damage it
        // did, and the next best total may win.
        if (own >= 0 && InCeasefire(own, candidate))
            continue;
        // An AI covenant whose leader is absent or out of range is skipped as well. A player
        // covenant needs neither a leader nor a distance to win, but without a leader the credit
        // stays with the attacker.
        const Entity* leaderEntity = covenant->GetLeader();
        if (!covenant->IsPlayerCovenant() &&
            (!leaderEntity || EntityBase::DistanceTo(leaderEntity, this, false) > kNonPlayerCreditRange))
            continue;
        best = candidate;
        bestTotal = damageAmounts[i];
    }
    // The fallback when no covenant qualifies: best is still -1, CovenantAt gives null, and the
    // attacker keeps the credit.
    Entity* credit = attacker;
    if (const Covenant* covenant = CovenantAt(best))
        if (Entity* leaderEntity = covenant->GetLeader();
            leaderEntity && !(attacker && attacker->GetCovenantIndex() == best))
            credit = leaderEntity;
    // The owner is resolved before the leader, so a creature summoned by a follower credits the
    // one that the follower follows. Each step is taken once and does not climb further.
    if (credit)
        if (Entity* summoner = credit->GetOwner())
            credit = summoner;
    if (const auto* sentient = SentientCast<const Sentient>(credit))
        if (Sentient* followed = sentient->GetLeader())
            credit = followed;
    // The credit can land on the victim itself, for instance from Suicide, which passes the actor
    // as its own attacker. The last one to hurt it then takes the credit, unless their covenants
    // are in a ceasefire.
    Entity* last = lastAttacker.GetAs<Entity>();
    if (credit == this && last && (own < 0 || !InCeasefire(last->GetCovenantIndex(), own)))
        credit = last;
    // If the credit still points at the victim, the original attacker is returned. After a suicide
    // with no recorded attacker that is the actor itself, which is why OnDied compares the killer
    // with this.
    return credit == this ? attacker : credit;
}

// The attacker's half of the blow. Morale changes even without a victim; the happiness part needs
// a victim with an archetype, some damage and a maximum health to measure it against.
void Actor::OnDealHit(int damage, Entity* victim, bool hit, bool critical, bool crushing, bool deepWounds, bool quiet,
                      bool extra)
{
    Sentient::OnDealHit(damage, victim, hit, critical, crushing, deepWounds, quiet, extra);
    if (!quiet && archetype)
        AdjustMorale(archetype->MoraleChangeOnHit);
    if (!victim)
        return;
    // The personalities all add to this one sum, so happiness changes once per blow and not once
    // per personality.
    float happiness = 0.0f;
    const MonsterArchetype* victimArchetype = ArchetypeOf(victim);
    if (victimArchetype && damage > 0 && victim->GetMaxHealth() > 0)
        for (const Personality* personality : personalities)
            if (personality)
                personality->AddMonsterDamageDoneHappiness(victimArchetype, float(damage),
                                                           float(victim->GetMaxHealth()), happiness);
    if (happiness != 0.0f)
        ChangeHappiness(happiness, 0, 0);
}

void Actor::OnDamaged(Entity* attacker, int amount, int kind)
{
    Sentient::OnDamaged(attacker, amount, kind);
    // Kind 0 leaves the last real damage type in place.
    if (kind != 0)
        lastDamageType = kind;
    if (!archetype)
        return;
    // A damage type past the list changes nothing.
    const float perType = kind >= 0 && kind < int(archetype->MoraleChangeWhenDamaged.size())
                              ? archetype->MoraleChangeWhenDamaged[std::size_t(kind)]
                              : 0.0f;
    // Damage of 30 against a maximum of 100 with a per-type change of -50 starts at -15. The
    // personalities and the low-health multiplier then work on that value before it is applied.
    float morale = ShareOfMaxHealth(float(amount), maxHealth) * perType;
    float happiness = 0.0f;
    const MonsterArchetype* attackerArchetype = ArchetypeOf(attacker);
    for (const Personality* personality : personalities)
    {
        if (!personality)
            continue;
        if (attackerArchetype && maxHealth > 0)
            personality->AddMonsterDamageTakenHappiness(attackerArchetype, float(amount), float(maxHealth),
                                                        happiness);
        // Runs even when the attacker has no archetype, because the damage kind alone can matter
        // to a fear. The morale value is changed in place, so each personality works on the result
        // of the one before.
        personality->ApplyFearMult(attackerArchetype, kind, morale);
    }
    if (maxHealth > 0)
    {
        // Health has not dropped yet, so the blow is subtracted here. With 60 of 100 left, a blow
        // of 30 gives 0.3 and uses the low-health multiplier. Exactly 0.25 still counts as low,
        // and exactly 0.5 uses no multiplier.
        const float left = float(health - amount) / float(maxHealth);
        if (left < 0.25f)
            morale *= archetype->MoraleChangeOnDamageReallyLowHealthMult;
        else if (left < 0.5f)
            morale *= archetype->MoraleChangeOnDamageLowHealthMult;
    }
    AdjustMorale(morale);
    if (happiness != 0.0f)
        ChangeHappiness(happiness, 0, 0);
}

// Unpacks the kill event and filters its receivers, so that one actor reacts although several may
// hear of it. A killer that is no sentient leaves nothing to match, and nobody reacts.
void Actor::HandleSuccessfulKill(Listener* listener, Event* event)
{
    auto* receiver = dynamic_cast<Actor*>(listener);
    if (!receiver || !event)
        return;
    // The event is read in sequence: the killer comes first and the victim second. Swapping the
    // two reads would swap their roles.
    auto* killerEntity = dynamic_cast<Entity*>(event->ReadObjectRef());
    auto* victim = dynamic_cast<Entity*>(event->ReadObjectRef());
    // The group hears of the kill; only the killer's leader (or the lone killer) reacts.
    const auto* slayer = SentientCast<const Sentient>(killerEntity);
    const Sentient* head = slayer ? slayer->GetLeader() : nullptr;
    if (receiver != (head ? head : slayer))
        return;
    receiver->OnSuccessfulKill(killerEntity, victim);
}

// Here this is the one that reacts, which may be the leader of killerEntity and not the one that
// struck the blow.
void Actor::OnSuccessfulKill(Entity* killerEntity, Entity* victim)
{
    if (!victim)
        return;
    // The size is read again on each pass and quests are reached by index, so the loop stays valid
    // if a quest's reaction adds to the list.
    if (g_game)
        for (std::size_t i = 0; i < g_game->worldQuests.size(); ++i)
            if (Quest* quest = g_game->worldQuests[i]; quest && quest->IsActive())
                quest->OnMonsterKill(this, victim);
    if (position.cell == 0 && g_gameData)
        ChangeHappiness(g_gameData->NpcSuccessfullKillHappinessChange, 0, 0);
    if (archetype && !archetype->SuccessfullKillStatusEffect.empty() && SentientCast<Sentient>(victim))
        AddStatusEffectByName(archetype->SuccessfullKillStatusEffect, this, 1, 0);
    float happiness = 0.0f;
    if (const MonsterArchetype* victimArchetype = ArchetypeOf(victim))
        for (const Personality* personality : personalities)
            if (personality)
                personality->AddMonsterKillHappiness(victimArchetype, happiness);
    if (happiness != 0.0f)
        ChangeHappiness(happiness, 0, 0);
    TryLoseFearAfterKill(victim);
    TryLoseHateAfterKill(victim);
    auto* slain = dynamic_cast<Actor*>(victim);
    Covenant* lost = victim->GetCovenant();
    // Stays null unless the victim belonged to a player covenant that has a player as leader.
    Player* head = lost && lost->IsPlayerCovenant() ? PlayerCast<Player>(lost->GetLeader()) : nullptr;
    // A killer without a covenant that slays a member of a player's covenant taunts that player,
    // and the text includes how many active members remain. Every other kill goes to
    // BragAboutKill, which drops the ones not worth a line.
    if (slain && head && !(killerEntity && killerEntity->GetCovenant()))
    {
        if (g_game)
        {
            std::string parameters;
            MakeTextParams(parameters, "%s %s %s %d", g_game->GetSentientTextName(head, false, false, false).c_str(),
                           g_game->GetSentientTextName(this, false, false, false).c_str(),
                           g_game->GetSentientTextName(slain, false, false, false).c_str(),
                           lost->CountActiveMembers());
            g_game->SendMonsterChat(head, this, "MonsterKilledNpc", parameters);
        }
    }
    else
        BragAboutKill(victim);
    // A member out on its player's adventure kills for the player's hunts.
    const auto* own = dynamic_cast<const PlayerCovenant*>(GetCovenant());
    if (slain && g_game && own && own->IsOnAdventureExpedition() && IsOnExpedition())
        g_game->CountHuntKill(slain);
}

// Only a member of a player covenant brags, and only about a living kind of creature that had no
// covenant. The lines go to the bragger's own covenant.
void Actor::BragAboutKill(Entity* victim)
{
    auto* slain = dynamic_cast<Actor*>(victim);
    Covenant* own = GetCovenant();
    if (!g_game || !slain || slain->GetCovenant() || !own || !own->IsPlayerCovenant() || slain->IsInanimate())
        return;
    // Names go through the line writer's escaping: none splits the line that carries it.
    std::string parameters;
    if (slain->rarity >= MonsterRarity::Unique)
    {
        // The rarity is used as an index into the colours, so it is clamped to the table first.
        // The reset code after the name keeps the colour from running into the rest of the line.
        const int shade = std::clamp(slain->rarity, 0, MonsterRarityConstants::kRarities - 1);
        const std::string colour = g_gameData ? g_gameData->MonsterColor[std::size_t(shade)] : std::string();
        MakeTextParams(parameters, "%s%s%s", colour.c_str(),
                       g_game->GetSentientTextName(slain, true, false, true).c_str(),
                       kColorReset);
        g_game->SendNpcMessage(false, "BragKillUniqueMonster", parameters, 0, nullptr, own, this,
                               g_database ? g_database->FindEntry("ActivityBrag") : nullptr);
        // A kill of Unique rarity or above gets this one line; the hate and fear remarks below are
        // for ordinary monsters.
        return;
    }
    const MonsterType* type = slain->monsterType;
    const std::string typeName = type ? Game::SanitizePlayerText(type->Name) : std::string();
    MakeTextParams(parameters, "%s", typeName.c_str());
    g_game->SendNpcMessage(false, "BragKillNormalMonster", parameters, 0, nullptr, own, this, nullptr);
    // Both start at the value that means no feeling, and the personalities change them in place.
    // Hate raised to 1.5 sends the hate line and fear pushed to -2 sends the fear line; values
    // left at 1 and -1 send neither, and both lines can follow one kill.
    float hate = 1.0f;
    float fear = -1.0f;
    for (const Personality* personality : personalities)
        if (personality)
        {
            personality->ApplyHateMult(slain->archetype, hate);
            personality->ApplyFearMult(slain->archetype, kNoDamageType, fear);
        }
    std::string plural;
    MakeTextParams(plural, "%s", type ? Game::SanitizePlayerText(type->GetPluralName()).c_str() : "");
    if (hate > 1.0f)
        g_game->SendNpcMessage(false, "HateMonster", plural, 0, nullptr, own, this, nullptr);
    if (fear < -1.0f)
        g_game->SendNpcMessage(false, "FearMonster", plural, 0, nullptr, own, this, nullptr);
}

// Sends one line to each player on the hate list, with the player's name first and this actor's
// second. Entries that don't resolve to a player are skipped.
void Actor::ChatToHatedPlayers(const std::string& event)
{
    if (!g_game)
        return;
    for (const HateEntry& entry : hateList)
        if (auto* player = entry.entity.GetAs<Player>())
        {
            std::string parameters;
            MakeTextParams(parameters, "%s %s",
                           g_game->GetSentientTextName(player, false, false, false).c_str(),
                           g_game->GetSentientTextName(this, false, false, false).c_str());
            g_game->SendMonsterChat(player, this, event, parameters);
        }
}

bool Actor::IsSpecial() const
{
    return questSpecial || rarity >= MonsterRarity::Unique;
}

// Gives a death exactly one kind, with NpcLost taking precedence. A unique monster counts as
// NpcLost even if it is no NPC, an NPC with no covenant and no special role is a wandering one,
// and an ordinary monster is no loss.
Actor::Loss Actor::GetLossKind() const
{
    const bool firstKind =
        (archetype && (archetype->CanBeRescued || archetype->CanReceiveDelivery || archetype->CanBeEscorted)) ||
        IsSpecial();
    // A covenant member that is a rescue target too is still one loss.
    if (firstKind || (IsNpc() && GetCovenant()))
        return Loss::NpcLost;
    return IsNpc() ? Loss::WanderingNpcDied : Loss::None;
}

void Actor::ReportLoss(Entity* credit)
{
    if (!g_game)
        return;
    switch (GetLossKind())
    {
    case Loss::NpcLost: g_game->OnNpcLost(this, credit); break;
    case Loss::WanderingNpcDied: g_game->OnWanderingNpcDied(this, credit); break;
    case Loss::None: break;
    }
}

// Removes the actor without the death sequence: the loss and the death are reported, but there is
// no loot, animation or corpse. Passing itself as attacker lets ChooseKillCredit fall back to
// whoever hurt it last.
void Actor::Suicide()
{
    killer = ChooseKillCredit(this);
    Entity* credit = killer.GetAs<Entity>();
    ReportLoss(credit);
    if (g_game)
        g_game->OnMonsterDied(this, credit);
    ScheduleDelete(0.0f);
}

// The chance depends on what this actor is, not on what it killed. Inanimate actors never upgrade.
float Actor::GetKillUpgradeChance() const
{
    if (IsInanimate() || !g_gameData)
        return 0.0f;
    return IsNpc() ? g_gameData->MonsterKillNpcUpgradeChance : g_gameData->MonsterKillMonsterUpgradeChance;
}

// True for a bow in the primary hand; an empty hand gives false.
bool Actor::HasWeaponKind17() const
{
    const ItemBase* weapon = GetItem(InventoryGroupIndex::Equipment, EquipedLocation::HandPrimary);
    return weapon && weapon->ItemRequirement == ItemRequirement::WeaponBow;
}
