// Skill::Use, the one road of every skill use, with its requirement check and its reports.
#include "server/entities/Skill.h"

#include "core/EventSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/SkillDefinition.h"
#include "server/Game.h"
#include "server/entities/Item.h"
#include "server/entities/Sentient.h"
#include "server/entities/StatusEffect.h"
#include "server/player/Player.h"

#include <cmath>

namespace
{
constexpr float kBehindDegrees = 60.0f; // "OnlyFromBehind": within this of the target's facing
constexpr int kMessageKindPower = 5;    // message kinds of the failure texts
constexpr int kMessageKindOther = 6;

// The message of each failure code 0 to 20; empty: silent (6 is built from the power name).
constexpr const char* kFailureTexts[] = {"",
                                         "",
                                         "",
                                         "$$CantUseWhenDead$$",
                                         "$$DontHaveSkill$$",
                                         "",
                                         "",
                                         "$$NotEnoughStamina$$",
                                         "",
                                         "$$NeedsDeadBody$$",
                                         "$$NeedsLockableObject$$",
                                         "$$CanOnlyUseInCombat$$",
                                         "$$OutOfRange$$",
                                         "$$MissingRequirement$$",
                                         "$$BlockedFromUsing$$",
                                         "$$BlockedFromUsingSpells$$",
                                         "$$DontMeetRequirements$$",
                                         "$$CantSee$$",
                                         "$$InViewOfEnemies$$",
                                         "$$MustBeEdible$$",
                                         "$$NeedAValidTarget$$"};
// Derived from the table, so GetFailureText's bounds follow when a text is added. The position in
// the table is the code, hence new texts belong at the end.
constexpr int kFailureCodes = int(sizeof(kFailureTexts) / sizeof(kFailureTexts[0]));

// The owner's status effects that block the skill: 0, 14 or 15.
int BlockingCode(const Sentient* owner, const SkillDefinition& d)
{
    if (!owner)
        return 0;
    // Decides which flags matter: a melee-like skill is stopped by CantAttack, any other by
    // CantUseSkills, and CantUseSpells adds to that only for spells that are not melee-like.
    const bool melee = d.BasicAttack || d.BlockedLikeBasicAttack;
    bool blocked = false;
    bool blockedAsNonSpell = false;
    for (const StatusEffect* effect : owner->GetStatusEffects())
    {
        // Effects marked as removed can still be in the list and must not block.
        if (effect->Removed)
            continue;
        const bool plain = melee ? effect->CantAttack : effect->CantUseSkills;
        blockedAsNonSpell = blockedAsNonSpell || plain;
        blocked = blocked || plain || (d.Spell && !melee && effect->CantUseSpells);
    }
    if (!blocked)
        return 0;
    // The spell code is given only if nothing but a spell block stands in the way. A spell under
    // CantUseSpells alone gets 15; if some effect also sets CantUseSkills, it gets 14.
    return d.Spell && !blockedAsNonSpell ? UseCheckResult::BlockedSpells : UseCheckResult::Blocked;
}

// The owner stands behind the target: the way from the owner to the target lies within the cone
// around the target's facing.
bool IsBehind(const Entity* owner, const Entity* target)
{
    if (!owner || !target)
        return false;
    const float dx = target->position.x - owner->position.x;
    const float dy = target->position.y - owner->position.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Two entities on the same spot have no direction between them; this also keeps the division
    // below from dividing by zero.
    if (length <= 0.0f)
        return false;
    const Vec2 facing = target->GetFacingVector();
    // With the target facing (1, 0) and standing 3 to the right of the owner, the cosine is 1 and
    // the owner is behind. With the owner 3 to the right of the target it is -1, which is below
    // the limit of 0.5.
    const float cosine = (dx * facing.x + dy * facing.y) / length;
    return cosine >= std::cos(kBehindDegrees * 3.14159265f / 180.0f);
}

// The timed combat states the owner is in, as bits of EntityState; sentient is the owner as a
// sentient (none for any other owner), which the caller already has.
uint32_t EntityStateMask(const Entity* owner, const Sentient* sentient)
{
    uint32_t mask = 0;
    if (sentient)
        for (const Sentient::EntityStateRecord& record : sentient->GetEntityStates())
            if (record.state >= 0 && record.state < 32 && record.timeLeft > 0.0f)
                mask |= 1u << unsigned(record.state);
    // Being hidden counts as stealthed even when no timed record says so.
    if (owner && (owner->flags & EntityBase::kFlagHidden))
        mask |= 1u << unsigned(EntityState::Stealthed);
    return mask;
}

bool IsPlayingSkillAnimation(const Entity* owner)
{
    return owner && owner->animationPriority == Skill::kAnimationPriority && !owner->animationFinished &&
           owner->currentAnimation >= 0;
}
// The sight answer of the innermost live scope: one viewer and target, asked once.
struct SightAnswer
{
    const Entity* viewer = nullptr;
    const Entity* target = nullptr;
    bool known = false;
    bool sees = false;
};
thread_local Skill::SightScope* g_sightScope = nullptr;
thread_local SightAnswer g_sightAnswer;

// Outside a SightScope each call asks anew. Inside one, the answer for the last viewer and target
// is reused, and a question about another pair replaces it. The answer is not refreshed when
// either of them moves while the scope is open.
bool SeesForUse(Entity* owner, Entity* target)
{
    if (!g_sightScope)
        return Entity::CanSee(owner, target);
    if (!g_sightAnswer.known || g_sightAnswer.viewer != owner || g_sightAnswer.target != target)
        g_sightAnswer = {owner, target, true, Entity::CanSee(owner, target)};
    return g_sightAnswer.sees;
}
} // namespace

// Scopes form a stack through outer, kept per thread, so they must end in reverse order on the
// thread that opened them. Opening and closing both drop the stored answer: none outlives its
// scope, and an outer scope asks again after an inner one ends.
Skill::SightScope::SightScope() : outer(g_sightScope)
{
    g_sightScope = this;
    g_sightAnswer = {};
}

Skill::SightScope::~SightScope()
{
    g_sightScope = outer;
    g_sightAnswer = {};
}

// Sets kind on every path, even when the text is empty, so callers must test the text to know
// whether there is something to show.
std::string Skill::GetFailureText(int code, const Entity* owner, int& kind)
{
    kind = code == UseCheckResult::NotEnoughPower || code == UseCheckResult::NotEnoughStamina ? kMessageKindPower
                                                                                               : kMessageKindOther;
    // Handled before the table lookup, whose entry for this code is empty because the text needs
    // the class's power name.
    if (code == UseCheckResult::NotEnoughPower)
    {
        const CharacterClass* c = owner ? owner->GetCharacterClass() : nullptr;
        return LIFESTONE_TEXT_KEY("NotEnoughPower", "%s", c ? c->PowerName.c_str() : "");
    }
    if (code < 1 || code >= kFailureCodes)
        return "";
    return kFailureTexts[code];
}

void Skill::ReportUseFailure(int code, Entity* owner) const
{
    int kind = 0;
    const std::string text = GetFailureText(code, owner, kind);
    if (const auto* player = PlayerCast<const Player>(owner); player && !text.empty())
        player->SendMsg(text, kind);
}

// The last number sent is 1 only for a use that took effect; refused, failed and staged uses send
// 0. An item is named by group and slot, a skill by its tree and slot index.
void Skill::NotifyUsed(Entity* owner, const Item* item, bool used) const
{
    auto* player = PlayerCast<Player>(owner);
    if (!player)
        return;
    if (item)
        player->SendCommandToClient(FormatString("usedItem %d %d %d", item->Group, item->Slot, used ? 1 : 0));
    else
        player->SendCommandToClient(FormatString("usedSkill %d %d %d", treeIndex, slotIndex, used ? 1 : 0));
}

// Reads definition and owner without testing them, so it may only be called after CheckUseInOrder
// has ruled out null.
int Skill::CheckSight(Entity* owner, Entity* target) const
{
    const SkillDefinition& d = *definition;
    if ((d.NeedsEnemy || d.NeedsDeadBody) && target && !SeesForUse(owner, target))
        return UseCheckResult::CantSee;
    if (!d.Projectile.empty() && d.AlwaysWorks && d.CheckMousePosition && g_game)
    {
        const auto* player = PlayerCast<const Player>(owner);
        // The line runs to the player's last use point if that is valid, else to the target, else
        // to the owner's own position.
        const WorldPos2 aim = player && player->GetLastUseTarget().valid ? player->GetLastUseTarget()
                              : target                               ? target->position
                                                                     : owner->position;
        if (g_game->IsLineBlocked(owner->position, aim, CollisionMask::Sight, owner, target))
            return UseCheckResult::CantSee;
    }
    return UseCheckResult::Usable;
}

// Keeps the sight test early, since the order decides which failure code the caller gets to
// report.
int Skill::CheckUse(Entity* owner, Entity* target, int stage, bool itemUse, const Item* item) const
{
    return CheckUseInOrder(owner, target, stage, itemUse, item, false);
}

// Only asks whether the code is Usable, so the order of failures does not matter and the costly
// sight test can go last. It checks as a skill use, never as an item use.
bool Skill::IsUsableNow(Entity* owner, Entity* target, int stage) const
{
    return CheckUseInOrder(owner, target, stage, false, nullptr, true) == UseCheckResult::Usable;
}

// The first test that fails supplies the code, so moving a test changes the message a player sees.
// Several refusals share Busy, which has no text, and therefore stay silent.
int Skill::CheckUseInOrder(Entity* owner, Entity* target, int stage, bool itemUse, const Item* item,
                           bool sightLast) const
{
    if (!owner || !definition)
        return UseCheckResult::NothingToCheck;
    const SkillDefinition& d = *definition;
    // The stored sentient saves a cast when the skill is checked for its own owner.
    auto* sentient = owner == this->owner ? ownerSentient : SentientCast<Sentient>(owner);
    // Entities without a maximum health are not taken for dead at 0 health.
    if (owner->maxHealth > 0 && owner->health <= 0 && !d.CanUseWhenDead)
        return UseCheckResult::Dead;
    // A skill used through an item does not have to be learned.
    if (!itemUse && !IsLearned(owner))
        return UseCheckResult::NotLearned;
    if (const int blocked = BlockingCode(sentient, d))
        return blocked;
    // The readiness flag holds back only fresh uses; a later stage of a use already begun must not
    // be stopped by it.
    if (stage == kStageFresh && !useCheckReady)
        return UseCheckResult::NothingToCheck;
    if (!sightLast)
        if (const int blind = CheckSight(owner, target); blind != UseCheckResult::Usable)
            return blind;
    if (IsCoolingDown())
        return UseCheckResult::ReuseTimer;
    if (stage == kStageFresh && d.WaitForAnim && owner->IsAnimationPlaying(GetAnimationName(owner)))
        return UseCheckResult::Busy;
    if (stage == kStageFresh && sentient)
    {
        if (sentient->IsUsingSkill(this))
            return UseCheckResult::Busy;
        if (d.LowPriority && (sentient->IsUsingSkill(nullptr) || IsPlayingSkillAnimation(owner)))
            return UseCheckResult::Busy;
    }
    if (d.NoAttackers && sentient && sentient->CountHatedBy(false, false, true, kNoAttackersRange, true) > 0)
        return UseCheckResult::InViewOfEnemies;
    // An owner that is not a sentient is judged with a morale of 0.
    if (!d.IsMoraleInRange(sentient ? sentient->GetMorale() : 0.0f))
        return UseCheckResult::Busy;
    if (!d.IsHealthInRange(float(owner->health), float(owner->maxHealth)))
        return UseCheckResult::Busy;
    if (d.TargetMustBeEdible && (!target || !target->CanBeEaten()))
        return UseCheckResult::MustBeEdible;
    if (d.NoCovenant && owner->GetCovenant())
        return UseCheckResult::Busy;
    if (d.OnlyFromBehind && !IsBehind(owner, target))
        return UseCheckResult::Busy;
    const int code =
        SkillBase::CheckUse(owner, owner->GetStats(), target, EntityStateMask(owner, sentient), stage, item);
    // The line walks cost the most and the tests before them change nothing: asked last, a skill out
    // of reach or cooling down walks no line.
    return sightLast && code == UseCheckResult::Usable ? CheckSight(owner, target) : code;
}

// Checks, executes, then reports. True comes back only when the skill took effect in this call; a
// staged or pending use returns false although it has not failed.
bool Skill::Use(Entity* target, Entity* owner, int stage, bool itemUse, Item* item)
{
    if (!definition)
        return false;
    // Adopts the user as owner only when the skill has none yet; an existing owner is not
    // replaced.
    if (owner && !this->owner)
        SetOwner(owner);
    // Replaces the caller's target, with null if no enemy is in range, so it must come before the
    // check.
    if (definition->RandomEnemy)
        target = PickRandomEnemy(owner);
    // Under AutoAttack the requirements are tested against the owner's current target, while
    // Execute below still receives target.
    Entity* checkTarget = g_gameData && g_gameData->AutoAttack && owner ? owner->GetTarget() : target;
    const int code = CheckUse(owner, checkTarget, stage, itemUse, item);
    // A repeat of a use still under way is no new use: no line, no message.
    if (code == UseCheckResult::Busy && stage == kStageFresh)
        if (const auto* sentient = SentientCast<const Sentient>(owner); sentient && sentient->IsUsingSkill(this))
            return false;
    if (code == UseCheckResult::Usable)
    {
        const int result = Execute(owner, target, stage, itemUse, item);
        if (result == SkillExecuteResult::TookEffect)
        {
            // The cooldown starts only here, so a refused, staged or failed use costs none.
            StartCooldown();
            NotifyUsed(owner, item, true);
            RestartUseCheck();
            auto* user = SentientCast<Sentient>(owner);
            if (auto* victim = SentientCast<Sentient>(target); victim && user && victim != user && victim->IsEnemyOf(user))
                victim->OnEnemySkillUsed(user);
            if (!itemUse)
                if (auto* sentient = SentientCast<Sentient>(owner))
                    sentient->InterruptPendingActions();
            return true;
        }
        // Leaves without telling the client anything and without the closing event.
        if (result == SkillExecuteResult::AlreadyPending)
            return false;
        if (result == SkillExecuteResult::Staged)
        {
            // The client hears that nothing was used yet, but the return skips the idle animation
            // and SkillFinished below, which would end a use still in progress.
            NotifyUsed(owner, item, false);
            return false;
        }
    }
    else if (!definition->Support)
        ReportUseFailure(code, owner);
    // Reached after a refused check and after any Execute result not handled above; the latter
    // gets no failure text.
    NotifyUsed(owner, item, false);
    if (!owner)
        return false;
    // A use that breaks off in a later stage may leave the owner in its casting or skill
    // animation, so it is put back to idle, provided it has such an animation and is not already
    // in it.
    if (stage != kStageFresh && (!definition->CastingAnimation.empty() || !definition->Animation.empty()) &&
        owner->GetAnimationByName("idle") && owner->currentAnimationName != "idle")
        owner->PlayIdleAnimation(false);
    owner->SendBehaviorEvent(SimpleEvent::SkillFinished, 0);
    return false;
}

// Collects with allInRange, so all enemies found within MaxRange are in the draw. If the skill has
// NeedsEnemy, the owner's current target joins them even from further away. CanAffect is not asked
// here; AttackTargets does that later.
Entity* Skill::PickRandomEnemy(Entity* owner) const
{
    std::vector<Entity*> enemies;
    CollectEnemyTargets(owner, nullptr, true, enemies);
    if (enemies.empty() || !g_random)
        return nullptr;
    const int n = int(enemies.size());
    // The limit catches a draw of 1.0: with three enemies it would give index 3 and is held to 2.
    const int index = std::min(int(std::floor(g_random->Float(0) * float(n))), n - 1);
    return enemies[std::size_t(index)];
}
