// The social side of characters and covenant members: level-ups and the skill points they spend,
// taking another's identity, personal fights between NPCs of one side, favours for donors, which
// gifts they accept and how their personalities weigh activities.
#include "server/creatures/Actor.h"

#include "content/Database.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/Activity.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/ModifierFormulas.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/Personality.h"
#include "gamedata/SkillDefinition.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/RelationshipRecord.h"
#include "server/creatures/ActivityRules.h"
#include "server/entities/Skill.h"
#include "server/entities/SkillList.h"
#include "server/entities/StatusEffect.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int kLevelUpNoticeType = 4;
constexpr int kDonationNoticeType = 2;
constexpr int kRefusalNoticeType = 5;
constexpr int kLootGroup = 15;           // the group a gift is offered from
constexpr int kSkillStats = 80;          // "Skill1" to "Skill80"
constexpr int kFightModifierKind = 7;    // the value modifiers of a fight's will
constexpr int kFightWorldModifier = 32;  // the world modifiers of the fight threshold
constexpr int kFocusJob = 1;             // focus: the job first
constexpr int kFocusPeaceful = 3;        // focus 3: activities that hurt nobody

float HealthShare(const Entity* entity)
{
    const int max = entity->GetMaxHealth();
    // A maximum of 0 reads full health.
    return max > 0 ? float(entity->GetHealth()) / float(max) : 1.0f;
}

// The pointer to member lets one search serve any effect flag, and null entries in the effect list
// are passed over.
bool HasEffectFlag(const Sentient& sentient, bool StatusEffectBase::*flag)
{
    return std::any_of(sentient.statusEffects.begin(), sentient.statusEffects.end(),
                       [flag](const StatusEffect* e) { return e && e->*flag; });
}

// A covenant's faction stands before the character's own, so a member counts for its covenant's
// side whatever its own index says.
int SideOf(const Sentient& sentient)
{
    const Covenant* covenant = sentient.GetCovenant();
    return covenant ? covenant->factionIndex : sentient.factionIndex;
}

// Without a random source the answer is no, whatever the chance.
bool Chance(float chance)
{
    return g_random && g_random->Float(0) < chance;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Levels and skill points.

bool Actor::LevelUp(bool quiet)
{
    Covenant* covenant = GetCovenant();
    if (!Sentient::LevelUp(false))
        return false;
    // This must follow the base level-up, because the budget is worked out from the Level stat.
    SpendSkillPoints();
    if (!covenant)
        return true;
    // Quiet silences only the leader's message; the covenant is still told of the new level below.
    if (!quiet && g_game)
        if (const auto* leader = PlayerCast<const Player>(covenant->GetLeader()))
        {
            std::string text;
            MakeTextKey(text, "NpcNowLevelX", "%s %d",
                        g_game->GetSentientTextName(this, true, false, false).c_str(),
                        GetStat(CharacterStat::Level));
            g_game->SendMsgToPlayer(text, kLevelUpNoticeType, leader, false);
        }
    covenant->OnMemberLevelUp(this);
    return true;
}

bool Actor::HasSpentSkillPoints() const
{
    // Slot indexes count from 1, so slot 5 reads the stat Skill1 + 4. Slots outside 1 to 80 have
    // no stat here and are skipped before the read.
    for (int i = 0; skills && i < skills->Count(); ++i)
        if (const Skill* skill = skills->GetSkill(i); skill && skill->slotIndex >= 1 && skill->slotIndex <= kSkillStats &&
                                                     GetStat(CharacterStat::Skill1 + skill->slotIndex - 1) > 0)
            return true;
    return false;
}

// Spends the whole budget afresh: the skill stats go back to 0, then single levels are bought,
// best rank first. With one skill of BaseCost 2, CostIncreasePerLevel 1 and 10 points, the levels
// cost 2, 3 and 4; the 1 point left cannot pay the next 5, so it ends at level 3.
void Actor::SpendSkillPoints()
{
    if (!archetype || !archetype->UseSkillPoints || !skills || !g_gameData)
        return;
    // This is the full sum for the current level, not the gain since the last one, which is why
    // the stats must be cleared before buying.
    int points = archetype->StartingSkillPoints + g_gameData->GetSkillPointsForLevel(GetStat(CharacterStat::Level));
    // The working state of one skill in the buying; its level mirrors the stat, so costs are found
    // without reading the stat back.
    struct Rising
    {
        const SkillDefinition* definition;
        int stat;
        int level;
    };
    std::vector<Rising> rising;
    for (int i = 0; i < skills->Count(); ++i)
    {
        const Skill* skill = skills->GetSkill(i);
        if (!skill || !skill->definition || skill->slotIndex < 1 || skill->slotIndex > kSkillStats)
            continue;
        const int stat = CharacterStat::Skill1 + skill->slotIndex - 1;
        SetStat(stat, 0);
        rising.push_back({skill->definition, stat, 0});
    }
    // Only the best-ranked skill is tried in each round. If it costs more than what is left, the
    // buying ends and the rest stays unspent, even where a skill of worse rank would still be
    // affordable.
    while (points > 0)
    {
        Rising* best = nullptr;
        int bestRank = std::numeric_limits<int>::max();
        int bestCost = 0;
        for (Rising& r : rising)
        {
            const SkillDefinition& d = *r.definition;
            // A basic skill has a single level. For the others a maximum of 0 or less means no
            // cap, so only the points limit them.
            const int max = d.BasicSkill ? 1 : int(d.MaxSkillLevel);
            if (max > 0 && r.level >= max)
                continue;
            // The cost is cut to a whole number: level 3 with an increase of 0.5 and a base of 2
            // gives 3.5, so 3 points.
            const int cost = int(float(r.level) * d.CostIncreasePerLevel + d.BaseCost);
            // The rank only orders the skills, the points pay the plain cost. It rounds halves up:
            // cost 5 with a multiplier of 0.5 ranks 3.
            const int rank = int(std::floor(d.ComparePointsMult * float(cost) + 0.5f));
            // The strict comparison gives a tie to the skill that comes first in the list, so the
            // same list and points end in the same levels.
            if (rank < bestRank)
                best = &r, bestRank = rank, bestCost = cost;
        }
        // A skill that costs nothing would rise for ever.
        if (!best || points < bestCost || bestCost <= 0)
            break;
        ++best->level;
        SetStat(best->stat, best->level);
        points -= bestCost;
    }
}

void Actor::LevelUpTo(int level)
{
    // Health and maximum are read before the climb, so that the share of health the character had
    // can be put back on the new maximum.
    const int health = GetHealth();
    const int maxHealth = GetMaxHealth();
    if (GetStat(CharacterStat::Level) >= level)
        return;
    // Read back from a file, a character without covenant tells nobody of its climb, and what it
    // was between its levels is never seen: the stats are worked out once, at the top. The skill
    // points are spent afresh at each level, so spending them at the last gives the same.
    const bool replay = restoringFromSave && !GetCovenant();
    // A level-up that cannot raise the level (the cap) ends the climb.
    while (GetStat(CharacterStat::Level) < level)
    {
        const int before = GetStat(CharacterStat::Level);
        // The replay calls the base level-up directly and so passes by the skill points and the
        // covenant's report in Actor::LevelUp. The level is compared as well as the result, since
        // a success that raises nothing would loop without end.
        if (!(replay ? Sentient::LevelUp(true) : LevelUp(true)) || GetStat(CharacterStat::Level) <= before)
            break;
    }
    if (replay)
        SpendSkillPoints();
    RecalculateStats(false);
    // A maximum of 0 reads ratio 1.
    const float share = maxHealth > 0 ? float(health) / float(maxHealth) : 1.0f;
    // Rounding up keeps a wounded character from dropping to 0: 1 of 200 health on a new maximum
    // of 150 is 0.75, set as 1. The recalculation has to come first, or the share would be taken
    // of the old maximum.
    SetHealth(int(std::ceil(float(GetMaxHealth()) * share)));
    // Pieces of the new level fill the slots it wears nothing in. Read back from a file, the saved
    // equipment is what it wears.
    if (!restoringFromSave)
        GiveRandomEquipment(archetype ? archetype->RandomItemsMagicChance : 0);
}

void Actor::TakeIdentityFrom(Sentient* source, Actor* actor, bool clearEquipment)
{
    (void)actor;
    if (!source)
        return;
    // Only another actor passes on its name; any other kind of source gives just its model.
    if (const auto* other = dynamic_cast<const Actor*>(source))
    {
        SetNameSeed(other->nameSeed);
        nameListIndex = other->nameListIndex;
    }
    if (!source->modelName.empty())
        SetModel(source->modelName);
    // What hung on the old body goes (through the queue: a quest may ask this mid-tick); the
    // added-to-world hook hangs on what the new one carries.
    std::vector<SafePointer> hung;
    // The swap leaves the actor's own list empty at once, so the loop walks a list that detaching
    // and deleting cannot change under it.
    hung.swap(children);
    for (SafePointer& cell : hung)
        if (Entity* child = cell.GetAs<Entity>())
        {
            // The deletion is only queued, so the link to the parent is cut now; until then the
            // child would name a body that no longer lists it.
            child->parentEntity = -1;
            child->parentAttachPoint = -1;
            if (g_game)
                g_game->PostDelete(child, 0.0f);
        }
    if (clearEquipment && inventory)
        if (InventoryGroup* equipment = inventory->GetGroup(InventoryGroupIndex::Equipment))
            for (int slot = 0; slot < InventoryBase::kEquipmentSlots; ++slot)
                equipment->DeleteItem(slot);
    OnAdded(0);
}

// ---------------------------------------------------------------------------------------------------
// Personal fights.

bool Actor::IsFightingNpc(const Entity* other) const
{
    // With null the question is whether any NPC is on the hate list; with an entity, whether that
    // very one is, NPC or not.
    if (!IsNpcOrMember())
        return false;
    for (const HateEntry& entry : hateList)
    {
        const auto* hated = entry.entity.GetAs<Actor>();
        if (hated && (other ? hated == other : hated->IsNpc()))
            return true;
    }
    return false;
}

bool Actor::IsPersonalEnemy(const Entity* otherEntity) const
{
    // This works out the fight will on every call. A scan over many others should take it once and
    // use the other overload, as SenseEnemies does.
    return IsPersonalEnemy(otherEntity, GetFightWill());
}

// Gathers the part of the decision that depends on this actor alone. The result goes stale when
// its health, effects, hate list, happiness or place change, and must then be taken again.
Actor::FightWill Actor::GetFightWill() const
{
    FightWill will;
    if (!g_gameData || !archetype || !archetype->CanBeHurt)
        return will;
    will.member = IsCovenantMember();
    if (!IsNpc() && !will.member)
        return will;
    const GameData& d = *g_gameData;
    // An actor that already has an NPC on its hate list starts no second quarrel.
    if (HealthShare(this) < d.MinHealthToStartFight || HasEffectFlag(*this, &StatusEffectBase::CantFightNpcs) ||
        IsFightingNpc(nullptr))
        return will;
    // Set only after every bar above is passed; the modifiers and the threshold below are filled
    // in for an able actor only.
    will.able = true;
    will.covenant = GetCovenant();
    will.toDeath = AllowsFightsToDeath();
    will.mood = d.HappinessFightMult * float(GetStat(CharacterStat::Happiness));
    will.drunk = HasEffectFlag(*this, &StatusEffectBase::Drunk);
    TakeValueModifiers(kFightModifierKind, will.modifiers);
    will.threshold = g_game ? g_game->ApplyWorldModifiers(position.cell, d.ReputationFight, kFightWorldModifier)
                            : d.ReputationFight;
    return will;
}

// Sums the opinion and all that sways it, and compares the result with the threshold. Opinion -40,
// mood 5, drink -10 and a personality of -8 make -53, which is below a threshold of -50: an enemy.
bool Actor::IsPersonalEnemy(const Entity* otherEntity, const FightWill& will) const
{
    // An able will also vouches for g_gameData, which is read below without a check of its own.
    if (!will.able || !otherEntity || !otherEntity->IsActor())
        return false;
    const auto* other = static_cast<const Actor*>(otherEntity);
    if (!other->IsNpc() || !other->archetype || !other->archetype->CanBeHurt)
        return false;
    // Members of two different covenants have no personal fights; members of the same one may.
    if (will.member && other->IsCovenantMember() && will.covenant != other->GetCovenant())
        return false;
    const GameData& d = *g_gameData;
    const float opinion = GetOpinionOf(this, other);
    // This stands before the health check on purpose of order: a fight to the death looks at the
    // bare opinion and spares no weakened target.
    if (will.toDeath && opinion < d.ReputationFightToDeath)
        return true;
    if (HealthShare(other) < d.MinHealthToStartFight)
        return false;
    float v = opinion + will.mood;
    if (will.drunk)
        v += d.DrunkFightChange;
    for (const Personality* personality : personalities)
        if (personality)
            v += personality->FightReputationChange;
    // A will marked full is not applied; the modifiers are worked out anew from the actor instead.
    if (will.modifiers.full)
        ApplyValueModifiers(kFightModifierKind, nullptr, nullptr, v);
    else
        will.modifiers.Apply(v);
    return v < will.threshold;
}

bool Actor::ShouldStopFight(const Entity* otherEntity) const
{
    const auto* other = dynamic_cast<const Actor*>(otherEntity);
    if (!other || !g_gameData || !IsNpcOrMember() || !other->IsNpcOrMember())
        return false;
    // Only quarrels inside one side are ended here. Two actors without covenant pass the first
    // test as equals, and their factions decide.
    if (GetCovenant() != other->GetCovenant() || SideOf(*this) != SideOf(*other))
        return false;
    // An actor barred from fighting NPCs gives up at any health, unless the other would still pick
    // the fight itself.
    if (HasEffectFlag(*this, &StatusEffectBase::CantFightNpcs) && !other->IsPersonalEnemy(this))
        return true;
    const GameData& d = *g_gameData;
    if (AllowsFightsToDeath() &&
        (GetOpinionOf(this, other) < d.ReputationFightToDeath || GetOpinionOf(other, this) < d.ReputationFightToDeath))
        return false;
    auto fromOther = [](const Sentient& carrier, const Entity* source)
    {
        return std::any_of(carrier.statusEffects.begin(), carrier.statusEffects.end(),
                           [source](const StatusEffect* e) { return e && e->GetSource() == source; });
    };
    // While either carries an effect the other laid on it, the fight goes on whatever their
    // health.
    if (fromOther(*this, other) || fromOther(*other, this))
        return false;
    // One weakened fighter is enough: with a limit of 0.3, 25 of 100 health on either side ends
    // it.
    return HealthShare(this) < d.MaxHealthToStopFight || HealthShare(other) < d.MaxHealthToStopFight;
}

// ---------------------------------------------------------------------------------------------------
// Favours and gifts.

void Actor::OnKillNearby(Entity* victim, Entity* killer)
{
    if (Covenant* covenant = GetCovenant())
        covenant->OnNearbyEnemy(victim, killer, this);
}

void Actor::OnHelpedByPlayer(Player* donor)
{
    if (!archetype || !donor)
        return;
    // A chance of 0 stands for not yet taken from the archetype, so the first help fills it in.
    if (donationChance == 0.0f)
        donationChance = archetype->DonationRewardChance;
    if (donationChance <= 0.0f || !Chance(donationChance))
        return;
    const std::string effect = archetype->PickDonationRewardStatusEffect();
    if (effect.empty())
        return;
    const int level = GetStat(CharacterStat::Level);
    // The actor is the source and gives its own level in both cases; only the carrier differs.
    if (archetype->DonationRewardOnSelf)
        AddStatusEffectByName(effect, this, level, 0);
    else
        donor->AddStatusEffectByName(effect, this, level, 0);
    // The helper is told of the blessing whoever carries it.
    if (g_game)
    {
        std::string text;
        MakeTextKey(text, effect + "Given", "%s", g_game->GetSentientTextName(this, true, false, false).c_str());
        g_game->SendMsgToPlayer(text, kDonationNoticeType, donor, true);
    }
    // Each favour given scales the chance of the next: 0.5 with a multiplier of 0.5 becomes 0.25.
    // A multiplier of 0 or less leaves the chance as it is.
    if (archetype->DonationRewardChanceSuccessMult > 0.0f)
        donationChance *= archetype->DonationRewardChanceSuccessMult;
}

bool Actor::AcceptsItemSwap(Sentient* giver, int a, int b, int c, int d, bool tell) const
{
    if (!giver)
        return false;
    if (GetCovenant() && GetCovenant() == giver->GetCovenant())
        return true;
    // Exactly one of the two places must be in the loot group; both or neither is refused.
    if ((a == kLootGroup) == (c == kLootGroup))
        return false;
    // Puts the loot place first whichever way round the swap was asked. Group 2 slot 4 against
    // group 15 slot 1 becomes 15, 1 and 2, 4: the actor's equipment slot 1 is weighed against the
    // giver's item in group 2, slot 4.
    if (c == kLootGroup)
        std::swap(a, c), std::swap(b, d);
    const ItemBase* own = inventory ? inventory->GetItem(InventoryGroupIndex::Equipment, b) : nullptr;
    const ItemBase* offered = giver->inventory ? giver->inventory->GetItem(c, d) : nullptr;
    const int ownValue = own ? own->GetValue(false) : 0;
    const int offeredValue = offered ? offered->GetValue(false) : 0;
    // An empty slot counts as 0, so anything of value is taken for it; a piece of equal value is
    // refused.
    if (ownValue < offeredValue)
        return true;
    if (tell && g_game)
        if (const auto* player = PlayerCast<const Player>(giver))
            g_game->SendMsgToPlayer("$$CantReplaceWithCheaperItem$$", kRefusalNoticeType, player, true);
    return false;
}

float Actor::AdjustActivityWeight(const DatabaseEntry* activity, float weight, const Activity* definition) const
{
    if (!activity)
        return weight;
    // The weight is passed along and changed in place, so the effects of several personalities
    // build on one another.
    for (const Personality* personality : personalities)
        if (personality)
            personality->ApplyActivityChanceMult(activity, weight);
    const Activity* job = g_gameData ? g_gameData->JobActivity : nullptr;
    if (job && job->GetEntry() == activity)
    {
        // Every actor takes the guard focus at its first post: only one really on guard leaves the job.
        if (focus == kFocusJob)
            weight *= 2.0f;
        else if (activityrules::IsOnGuardDuty(this) || focus == kFocusPeaceful)
            weight = 0.0f;
    }
    // A change of 0 still counts as peaceful, a single negative one does not. A job set to 0 above
    // stays 0 when doubled.
    if (definition && focus == kFocusPeaceful && definition->HappinessChange >= 0.0f &&
        definition->ReputationChange >= 0.0f && definition->ReputationChangeTarget >= 0.0f &&
        definition->ReputationChangeForThirdParty >= 0.0f)
        weight *= 2.0f;
    return weight;
}

void Covenant::OnMemberLevelUp(const Actor* member)
{
    // A player's covenant takes no note of its members' levels here.
    if (!member || IsPlayerCovenant())
        return;
    OnHigherLevelSeen(member);
}
