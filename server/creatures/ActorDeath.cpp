// An actor's death: once dead its tick runs only the death sequence. It drops its money and loot and
// tells the game (once), plays "dying", lies as a corpse for its archetype's "DeathFadeTime", then is
// revived or fades out over "RemoveFadeTime" and is deleted one second after the fade.
#include "server/creatures/Actor.h"

#include "content/Database.h"
#include "core/EventSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/BehaviorBase.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "gamedata/SkillBase.h"
#include "server/entities/Skill.h"
#include "server/player/Player.h"

#include <cmath>

namespace
{
constexpr float kFadeOverrun = 1.0f; // the fade timer runs this much past the fade
// The states run in this order, one death at a time. State 0 is also what Revive restores, so a
// revived actor starts the whole sequence again at its next death.
constexpr int kDeadState = 0, kDyingState = 1, kCorpseState = 2, kFadingState = 3, kDeleteState = 4;
constexpr const char* kMoneyEntry = "Money";
constexpr int kValidPositionSearch = 5; // the search kind of a revival spot
constexpr const char* kDyingAnimation = "dying";
constexpr const char* kNewUndead = "EnhancementNewUndead";
constexpr const char* kUndeadRiseSound = "Sounds/Monsters/Zombie/onsight.wav";
constexpr float kUndeadRiseSoundRange = 300.0f;
constexpr const char* kIllusionDispelledModel = "Models/Effects/illusionDispelled.mdl";
constexpr float kIllusionDispelledSeconds = 5.0f;
constexpr const char* kUndeadUprisingQuest = "QuestUprisingUndead";
// The killer's stat that raises the amount of the loot (the food sense of hunters).
constexpr int kLootAmountStat = CharacterStat::FoodSense;

// Does nothing when the event system has no event of that name or there is no game.
void CancelPending(const char* type, const Actor* actor)
{
    if (const Event* record = g_eventSystem ? g_eventSystem->FindEvent(type) : nullptr; record && g_game)
        g_game->CancelPendingEvents(record, actor);
}

// One pile of coins on the ground at the position; false when it could not be placed.
bool DropMoneyPile(const WorldPos2& position, int amount)
{
    DatabaseEntry* entry = g_database ? g_database->FindEntry(kMoneyEntry) : nullptr;
    if (!entry || amount <= 0)
        return false;
    // The pile belongs to this function until DropItem accepts it. If no ground is found it must
    // be deleted here, and the false result lets DropMoney count the coins as not yet dropped.
    auto* coins = new Item;
    coins->SetEntry(entry);
    coins->SetStackCount(amount);
    if (ItemGround::DropItem(position, coins, false, true, false, true))
        return true;
    delete coins;
    return false;
}

// floor(v x 0.5): a follower's half share of a loot value.
int Half(int v)
{
    // Rounds down, also below zero: 5 gives 2 and -3 gives -2.
    return int(std::floor(float(v) * 0.5f));
}
} // namespace

// Advances at most one stage of the death per tick, except that a missing "dying" animation goes
// straight on to the corpse. The delete check after the switch also serves RemoveCorpse, which
// sets that state from outside.
void Actor::UpdateDeath()
{
    // A planet is destroyed in place rather than dying.
    if (planetType && deathState == kDeadState)
        return DestroyMember();
    // Set again on every tick of the death; Revive clears it.
    if (archetype && archetype->HiddenWhenDead)
        flags |= kFlagHidden;
    switch (deathState)
    {
    case kDeadState:
        // Runs once per death because it moves the state on to dying itself. StartCorpseTimer may
        // overwrite that state, so it has to come after.
        OnDied();
        if (!PlayAnimation(kDyingAnimation, kDyingPriority, kLoopStop, false))
            StartCorpseTimer();
        break;
    case kDyingState:
        // Done, or cut short by another animation: a corpse never waits for a "dying" that is gone.
        if (animationFinished || CompareNoCase(currentAnimationName, kDyingAnimation) != 0)
        {
            StartCorpseTimer();
            PlayAnimation("dead", kDeadPriority, kLoopRepeat, false);
        }
        break;
    case kCorpseState:
        if (deathTimer.armed && deathTimer.remaining > 0.0f)
            break;
        // There are three ways back: the covenant revives its member, the killer raises its
        // victim, or the body is marked to rise as a zombie. All of them still need CanBeRaised,
        // or the corpse goes on to fade.
        if ((GetCovenantReviveTime() > 0.0f || WillRise() || (flags & kFlagRisesAsZombie)) && CanBeRaised(false))
        {
            Revive();
            break;
        }
        // A character may rise as an undead of its own; its body stays and fades all the same.
        if (!raisedBody)
            TryRiseAsUndead();
        deathState = kFadingState;
        {
            // With a RemoveFadeTime of 3 the body is invisible after 3 seconds and the timer ends
            // after 4, so deletion can't cut the fade short.
            const float fade = archetype ? archetype->RemoveFadeTime : 0.0f;
            deathTimer.armed = true;
            deathTimer.duration = deathTimer.remaining = fade + kFadeOverrun;
            FadeTo(0.0f, fade);
        }
        break;
    case kFadingState:
        PlayAnimation("dead", kDeadPriority, kLoopRepeat, false);
        if (!deathTimer.armed || deathTimer.remaining <= 0.0f)
            deathState = kDeleteState;
        break;
    default:
        break;
    }
    if (deathState == kDeleteState)
        ScheduleDelete(0.0f);
}

// Does the one-time work of a death. The loot comes first, while leader and followers are still
// attached, and the game is told only after the actor has let go of its fights, group and
// behavior.
void Actor::OnDied()
{
    // After a suicide the killer can be the actor itself, which must not be told of its own death
    // as a kill.
    if (auto* by = killer.GetAs<Actor>(); by && by != this)
        by->OnKilledOther(this);
    if (!IsGuard())
    {
        // Money is dropped separately, so an actor marked NoLoot, or one already looted, still
        // leaves its coins. DropLoot calls DropMoney again, which finds nothing because the first
        // call set the stat to 0.
        DropMoney();
        if (!lootDropped && !(archetype && archetype->NoLoot))
            DropLoot(true, false, 0);
    }
    deathState = kDyingState;
    CancelPending("IdentifyItem", this);
    ResetToIdle();
    // A blow still waiting in the queue must not land after its owner has died.
    CancelPending("Attack", this);
    ClearHateList();
    if (Sentient* followed = GetLeader())
    {
        Sentient::DetachFollower(this, followed);
        leader = nullptr;
    }
    Sentient::DetachAllFollowers(this);
    if (currentBehavior)
    {
        currentBehavior->Stop();
        currentBehavior = nullptr;
    }
    Entity* credit = killer.GetAs<Entity>();
    ReportLoss(credit);
    if (g_game)
    {
        g_game->OnMonsterDied(this, credit);
        if (monsterType && !monsterType->TriggerOnDeath.empty())
            g_game->FireTrigger(this, monsterType->TriggerOnDeath);
    }
    // Set even when nothing was dropped, so a later DropLoot without force gives no second round
    // of loot.
    lootDropped = true;
    if (g_game && archetype && archetype->AvatarEvilSpawnChance > 0.0f)
        g_game->SpawnAvatar(position, false, archetype->AvatarEvilSpawnChance,
                            monsterType ? monsterType->GetAvatarEvilName() : archetype->AvatarEvilName, "");
    // An illusion is gone with its last blow: no corpse is left.
    if (IsIllusion())
    {
        if (g_game)
            g_game->SpawnEffect(kIllusionDispelledModel, position, kIllusionDispelledSeconds, nullptr);
        ScheduleDelete(0.0f);
    }
}

// Adds up the chances and hands them to the spawn system. The force flag overrides only the mark
// that loot was already dropped; guards and archetypes with NoLoot still give none.
void Actor::DropLoot(bool useKillerBonus, bool force, int extraItemsChance)
{
    if (IsGuard())
        return;
    DropMoney();
    if ((lootDropped && !force) || !archetype || archetype->NoLoot)
        return;
    Entity* credit = killer.GetAs<Entity>();
    // A killer that is no actor (a player, a trap) earns all of it.
    const auto* actorKiller = dynamic_cast<const Actor*>(credit);
    // Without a credited killer, or with the bonus switched off, the factor is 0. An actor that
    // can be recruited then leaves nothing but its money, and the same holds for any factor below
    // 1.
    const float factor = credit && useKillerBonus ? (actorKiller ? actorKiller->GetLootFactor() : 1.0f) : 0.0f;
    if ((!credit || !useKillerBonus || factor < 1.0f) && HasRecruitData())
        return;
    int money = archetype->LootExtraMoney;
    int items = archetype->LootExtraItemsChance + extraItemsChance;
    int magic = archetype->LootExtraMagicChance;
    // Adding 0.5 before the floor rounds to the nearest whole number. An XpMult of 1.25 with a
    // setting of 10 gives 2.5, which becomes 3.
    if (archetype->XpMult > 1.0f && g_gameData)
        magic += int(std::floor((archetype->XpMult - 1.0f) * g_gameData->MagicChancePerXpMult + 0.5f));
    int fourth = 0;
    // The killer's own loot stats count in full and those of its first follower by half; further
    // followers add nothing.
    if (credit)
    {
        money += credit->GetStat(CharacterStat::ExtraMoney);
        items += credit->GetStat(CharacterStat::ItemsChance);
        magic += credit->GetStat(CharacterStat::MagicChance);
        fourth += credit->GetStat(kLootAmountStat);
        if (const auto* sentient = SentientCast<const Sentient>(credit))
            if (const Sentient* follower = sentient->GetFirstFollower())
            {
                money += Half(follower->GetStat(CharacterStat::ExtraMoney));
                items += Half(follower->GetStat(CharacterStat::ItemsChance));
                magic += Half(follower->GetStat(CharacterStat::MagicChance));
                fourth += Half(follower->GetStat(kLootAmountStat));
            }
    }
    if (g_spawnSystem)
        g_spawnSystem->DropLoot(this, factor, money, items, magic, fourth, credit);
    DropAllItems();
}

void Actor::DropMoney()
{
    if (IsVendor())
        return;
    const int money = GetStat(CharacterStat::Money);
    if (money <= 0)
        return;
    // Small sums and the money of NPCs fall as a single pile, larger sums are split evenly.
    const int piles = money <= kSinglePileMoney || IsNpc() ? 1 : kMoneyPiles;
    // Whole coins only. If 103 coins were split into 5 piles, each would hold 20 and the remaining
    // 3 would form another. If two of the five found no ground, dropped would be 60 and the last
    // pile would hold 43.
    const int share = money / piles;
    int dropped = 0;
    if (share > 0)
        for (int i = 0; i < piles; ++i)
            if (DropMoneyPile(position, share))
                dropped += share;
    // What the shares left over, and any pile that found no ground, falls as one more pile.
    if (money - dropped > 0)
        DropMoneyPile(position, money - dropped);
    // Cleared so that the second call during the same death drops nothing.
    SetStat(CharacterStat::Money, 0);
}

// Picks how long the body lies. A statue doesn't wait, then the covenant's revive time goes before
// the zombie time, and the archetype's own time is used when none of these apply. PrepareRise may
// replace the result.
void Actor::StartCorpseTimer()
{
    // Must be set before WillRise is asked below: CanBeRaised(false) accepts only a corpse or a
    // fading body, so in any earlier state the answer would be no.
    deathState = kCorpseState;
    float duration = archetype ? archetype->DeathFadeTime : 0.0f;
    if (statue)
        duration = 0.0f;
    else if (GetCovenantReviveTime() > 0.0f)
        duration = GetCovenantReviveTime();
    else if ((flags & kFlagRisesAsZombie) && g_gameData)
        duration = g_gameData->ZombieResurrectTime;
    deathTimer.armed = true;
    deathTimer.duration = deathTimer.remaining = duration;
    if (WillRise())
        PrepareRise();
    else if (IsNpc() && !GetCovenant() && g_game)
        g_game->RemoveDeadQuestGiver(this);
    if (deathSkill && !statue)
        UseOwnSkill(deathSkill, nullptr);
}

// Tells whether the killer brings its victim back: the killer must be an actor that is a new
// undead itself or whose archetype has a raise time. A killer led by a player raises nobody.
bool Actor::WillRise() const
{
    const auto* k = killer.GetAs<Actor>();
    if (!CanBeRaised(false) || !k || !k->archetype)
        return false;
    if (const Sentient* kLeader = k->GetLeader(); kLeader && PlayerCast<const Player>(kLeader))
        return false;
    return k->IsNewUndead() || k->archetype->VictimRaiseDeadTime > 0.0f;
}

// Being in an infected covenant is enough; the actor needs no status effect of its own.
bool Actor::IsNewUndead() const
{
    const Covenant* covenant = GetCovenant();
    return HasStatusEffect(kNewUndead) || (covenant && covenant->HasUndeadInfection());
}

bool Actor::HasFancyDeath() const
{
    // Special adventurers that never idle die fancy too.
    return rarity >= MonsterRarity::Unique || (archetype && archetype->UseFancyExplosion) ||
           (IsSpecial() && !MayGoIdle() && CanAdventure(0));
}

void Actor::PrepareRise()
{
    auto* k = killer.GetAs<Actor>();
    if (!k || !k->archetype)
        return;
    deathTimer.armed = true;
    // Replaces the time set by StartCorpseTimer. A new undead killer whose archetype has a raise
    // time of 0 makes the body rise at the next check of the corpse.
    deathTimer.duration = deathTimer.remaining = k->archetype->VictimRaiseDeadTime;
    const std::string& effect = k->archetype->VictimRaiseDeadStatusEffect;
    // The covenant is told only when the effect is the one that makes a new undead; other raising
    // effects are applied without a message.
    if (IsNpc() && GetCovenant() && CompareNoCase(effect, kNewUndead) == 0 && g_game)
    {
        std::string parameters;
        MakeTextParams(parameters, "%s",
                       g_game->GetSentientTextName(this, true, false, true).c_str());
        g_game->SendNpcMessage(false, "NpcTurnedZombie", parameters, 0, nullptr, GetCovenant(), nullptr, nullptr);
    }
    if (!effect.empty())
        AddStatusEffectByName(effect, k, 1, 0);
    // Passes the undead state on even when the killer's archetype names another effect or none.
    if (k->IsNewUndead())
        AddStatusEffectByName(kNewUndead, k, 1, 0);
}

// With anyState the question is only whether this kind of actor can be raised at all. Without it
// the actor must also be dead and lying as a corpse or fading. Actors of Unique rarity or above
// and gargoyles never qualify.
bool Actor::CanBeRaised(bool anyState) const
{
    if (!archetype || !archetype->CanBeRaised || gargoyle || rarity >= MonsterRarity::Unique)
        return false;
    return anyState || (IsDead() && (deathState == kCorpseState || deathState == kFadingState));
}

// Undoes the death step by step: fade, hiding, state, health, place in the world. It does nothing
// for a body that can't be raised now, so the check has to pass before the state is reset.
void Actor::Revive()
{
    if (!CanBeRaised(false))
        return;
    // A body marked to rise as a zombie turns into one where it can; elsewhere it comes back itself.
    if ((flags & kFlagRisesAsZombie) && CanTurnIntoZombie())
    {
        TurnIntoZombie();
        return;
    }
    if (deathState == kFadingState)
    {
        deathTimer.armed = false;
        // A fade still under way would go on making the revived actor invisible, so it is
        // cancelled before the opacity is restored.
        CancelPending("fadeTo", this);
        opacity = archetype ? archetype->Alpha : 1.0f;
    }
    flags &= ~kFlagHidden;
    deathState = kDeadState;
    SetHealth(GetMaxHealth());
    PlayAnimation("idle", kRevivedPriority, kLoopRepeat, false);
    // A member returns to the place its covenant chooses and is admitted again. Others get up near
    // the spot where they died, or stay exactly there if no valid position is found.
    if (Covenant* covenant = GetCovenant())
    {
        Relocate(covenant->GetResurrectPosition(this), true);
        covenant->ReadmitMember(this);
        covenant->OnMemberRevived(this);
    }
    else if (WorldPos2 spot;
             g_game && g_game->FindValidPosition(position, kValidPositionSearch, spot, this, true, true, false, 0))
        Relocate(spot, true);
    solid = true;
    respawns = false;
    if (g_game)
    {
        g_game->OnResurrected(this);
        g_game->TouchLevelCell(position);
    }
    // Asked after the revival, so the effect given by PrepareRise counts. The uprising quest needs
    // a killer that still exists and a lucky roll.
    if (IsNewUndead())
    {
        PlaySound(kUndeadRiseSound, kUndeadRiseSoundRange, 0.0f);
        Entity* by = killer.GetAs<Entity>();
        if (by && g_game && g_gameData && g_random &&
            g_random->Float(0) < g_gameData->UndeadSpreadUprisingChance)
            g_game->CreateQuest(kUndeadUprisingQuest, by, nullptr);
    }
    // The actor comes back without its old grudges, including those gained since the list was
    // emptied in OnDied.
    ClearHateList();
}

// Only marks the body; the next UpdateDeath schedules the deletion. A member its covenant is going
// to revive keeps its corpse.
void Actor::RemoveCorpse()
{
    if (IsDead() && GetCovenantReviveTime() <= 0.0f)
        deathState = kDeleteState;
}

// Empties the health without going through TakeDamage, so no damage is recorded and no killer is
// chosen. The covenant is told of a death with no one to blame.
void Actor::Kill()
{
    SetHealth(0);
    if (Covenant* covenant = GetCovenant())
        covenant->OnMemberDied(this, nullptr);
}

// A result of 0 means the covenant won't bring this actor back; callers test for a value above 0.
float Actor::GetCovenantReviveTime() const
{
    const Covenant* covenant = GetCovenant();
    return covenant ? Covenant::GetResurrectTime(covenant, this) : 0.0f;
}

// The actor is the user of the skill and the target may be null, as with the death skill. Returns
// false for a null skill or one that is no Skill.
bool Actor::UseOwnSkill(SkillBase* skill, Entity* skillTarget)
{
    auto* usable = dynamic_cast<Skill*>(skill);
    return usable && usable->Use(skillTarget, this, 0, false, nullptr);
}
