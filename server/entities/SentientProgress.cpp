// Sentient: experience and its debt, levels, reputation, the group's experience share, kills and death.
#include "server/entities/Sentient.h"

#include "content/Localization.h"
#include "core/Event.h"
#include "core/Strings.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/ItemBase.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Item.h"
#include "server/entities/Skill.h"
#include "server/entities/SkillList.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{
// Turns kills, discoveries and deaths into experience, debt, reputation and levels. AddXp scales a
// reward, pays part of it against the debt and then spends the rest on levels, calling LevelUp for
// each one; reputation follows a similar loop with its own points and threshold. The thresholds
// are themselves stats, so they are read again after each level change. OnKill and OnDeath
// announce the event to others and settle what the sentient's skills and equipment owe.
constexpr float kLevelUpModelSeconds = 2.0f;
constexpr const char* kLevelUpTag = "tag_helmet";

// The "GameSystem" factor of a source; 1 for the sources without one (and before game data exists).
float SourceMult(int source)
{
    const GameData* d = g_gameData;
    if (!d)
        return 1.0f;
    switch (source)
    {
    case XpSource::SecretDiscovery: return d->SecretDiscoveryXpMult;
    case XpSource::LevelDiscovery: return d->LevelDiscoveryXpMult;
    case XpSource::PlanetDiscovery: return d->PlanetDiscoveryXpMult;
    case XpSource::LockPicked: return d->PickLockXpMult;
    case XpSource::TrapDisarmed: return d->DisarmedTrapXpMult;
    case XpSource::LevelCleared: return d->LevelClearedXpMult;
    case XpSource::LevelExplored: return d->LevelExploredXpMult;
    case XpSource::LegendWon: return d->LegendWinXpMult;
    case XpSource::Hunting: return d->HuntingXpMult;
    case XpSource::FoodPreparation: return d->FoodPreperationXpMult;
    case XpSource::Entertainment: return d->EntertainmentXpMult;
    case XpSource::Diplomacy: return d->DiplomacyXpMult;
    case XpSource::ItemSalvaged: return d->SalvagedItemXpMult;
    case XpSource::ItemCrafted: return d->CraftedItemXpMult;
    default: return 1.0f;
    }
}

// The order of the two levels matters: experience and reputation gains pass the source's level
// first, while a reputation loss passes the sentient's own level first.
float LevelDifferenceMult(int goal, int reference)
{
    return g_gameData ? g_gameData->GetLevelDifferenceMult(goal, reference, true) : 1.0f;
}
} // namespace

// Returns the amount granted before debt is taken off, which is also the number sent to the client
// and shared with the covenant. The Xp stat itself may rise by less.
int Sentient::AddXp(int sourceLevel, int source, float mult)
{
    if (!CanGainXp())
        return 0;
    if (source == XpSource::Combat)
        ApplyValueModifiers(DynamicCharacterStat::CombatExperience, nullptr, nullptr, mult);
    else
        mult *= SourceMult(source);
    // The base reward is 100 points, scaled by level difference and multiplier: factors of 1 and
    // 1.5 give 150. Rounding happens at several of the following steps, so changing their order
    // can shift the result by a point or more.
    const float x = LevelDifferenceMult(sourceLevel, stats.Get(CharacterStat::Level)) * 100.0f * mult;
    const float x1 = std::floor(x);
    const float x2 = std::ceil(x1 * GetPlayerRewardMult());
    const float x3 = g_game ? g_game->ApplyWorldModifiers(position.cell, x2, ModifiedChanceType::Experience) : x2;
    Covenant* covenant = GetCovenant();
    Covenant::AddExperienceInfluence(covenant, sourceLevel, source, mult);
    int granted = int(std::floor(x3));
    if (source == XpSource::Combat && covenant)
        granted = int(std::ceil(float(granted) * covenant->GetCombatExperienceMult()));

    int d = stats.Get(CharacterStat::Xp) + PayXpDebt(granted);
    int c = stats.Get(CharacterStat::XpNeeded);
    // A step of 0 or less (a class-less or damaged table) would never let the loop end.
    while (c > 0 && d >= c)
    {
        // One large reward can buy several levels: 250 points against a need of 100 leave 150, and
        // if the next level needs 120, 30 remain. At the level cap the subtraction goes on without
        // a level, which keeps Xp below the threshold.
        d -= c;
        if (stats.Get(CharacterStat::Level) > kLevelCap - 1)
            continue;
        LevelUp(false);
        c = stats.Get(CharacterStat::XpNeeded);
    }
    stats.Set(CharacterStat::Xp, d);
    if (covenant)
        covenant->OnSharedAdventureXp(this, granted);
    if (granted > 0)
        SendCommandToClient(FormatString("dmg %d %c%c%03d+%s$$xp$$", entityId, '^', 'f', 6,
                                         FormatThousands(granted).c_str()));
    return granted;
}

// While in debt, half of the experience that pays it off is still kept, rounded up. With a debt of
// 100, a gain of 40 lowers it to 60 and returns 20; a gain of 150 clears it and returns 50 + 50 =
// 100.
int Sentient::PayXpDebt(int amount)
{
    const int debt = stats.Get(CharacterStat::XpDebt);
    if (debt <= 0)
        return amount;
    if (amount < debt)
    {
        stats.Set(CharacterStat::XpDebt, debt - amount);
        return int(std::ceil(float(amount) * 0.5f));
    }
    stats.Set(CharacterStat::XpDebt, 0);
    return amount - debt + int(std::ceil(float(debt) * 0.5f));
}

// Adds a share of the experience needed for the next level, with the total held to that need. At a
// need of 1000 and a share of 0.1, a debt of 950 rises by 50, and that actual rise is what is
// returned.
int Sentient::AddXpDebt()
{
    const int needed = stats.Get(CharacterStat::XpNeeded);
    const int d = int(std::ceil((g_game ? g_game->XpDebtPerDeath : 0.0f) * float(needed)));
    const int before = stats.Get(CharacterStat::XpDebt);
    stats.AddClamped(CharacterStat::XpDebt, d, needed);
    return stats.Get(CharacterStat::XpDebt) - before;
}

void Sentient::ReduceXpDebt(int amount)
{
    stats.Set(CharacterStat::XpDebt, std::max(stats.Get(CharacterStat::XpDebt) - amount, 0));
}

// Raises the level and base attributes, then recalculates before refilling, so that health,
// shields and power are filled to the new maxima. With noRecalc the refill uses the old maxima and
// the caller has to recalculate. The dead are not refilled, and power is restored only if the
// class says so.
bool Sentient::LevelUp(bool noRecalc)
{
    stats.Set(CharacterStat::Level, std::min(stats.Get(CharacterStat::Level) + 1, kLevelCap));
    if (const CharacterClass* c = characterClass)
    {
        // The order must match the attribute stats counting up from BaseStrength, because the loop
        // index serves for both.
        const int perLevel[5] = {c->StrengthPerLevel, c->DexterityPerLevel, c->VitalityPerLevel,
                                 c->IntelligencePerLevel, c->SpiritPerLevel};
        for (int i = 0; i < 5; ++i)
        {
            const int cap = g_gameData ? g_gameData->GetMaxBaseAttribute(i) : -1;
            stats.AddClamped(CharacterStat::BaseStrength + i, perLevel[i], cap);
        }
    }
    if (!noRecalc)
        RecalculateStats(false);
    if (IsAlive())
    {
        SetHealth(maxHealth);
        if (characterClass && characterClass->MaxPowerOnLevelUp)
            stats.Set(CharacterStat::Power, stats.Get(CharacterStat::MaxPower));
        stats.Set(CharacterStat::Shields, stats.Get(CharacterStat::MaxShields));
    }
    if (GetCovenant())
        SpawnLevelUpModel();
    return true;
}

void Sentient::SpawnLevelUpModel()
{
    if (!g_game || !g_gameData)
        return;
    Entity* effect = g_game->SpawnEffect(g_gameData->ModelNameLevelUp, position, kLevelUpModelSeconds, nullptr);
    if (!effect)
        return;
    effect->flags &= ~EntityBase::kFlagHideModel;
    // The effect is tied to this sentient and its helmet attach point, so it is shown as a child
    // of it for its short life.
    effect->parentEntity = entityId;
    effect->parentAttachPoint = FindAttachPoint(kLevelUpTag);
    AddChild(effect);
}

// Adds scaled reputation points and converts full thresholds into levels. The scaled amount is
// returned, even if the points are then held back at the top level.
int Sentient::GainReputation(int amount, int sourceLevel)
{
    const int x = int(std::floor(LevelDifferenceMult(sourceLevel, stats.Get(CharacterStat::Level)) * float(amount)));
    const int maximum = g_gameData ? g_gameData->MaxReputationLevel : 0;
    int p = stats.Get(CharacterStat::ReputationPoints) + x;
    int n = stats.Get(CharacterStat::ReputationPointsNeeded);
    if (n > 0 && p >= n)
    {
        // At the highest level the points stop one short of the threshold: with 100 needed, 130
        // becomes 99, and the loop below does not run.
        if (stats.Get(CharacterStat::ReputationLevel) == maximum)
            p = n - 1;
        // As with experience, a step of 0 or less ends the loop.
        while (n > 0 && p >= n)
        {
            if (stats.Get(CharacterStat::ReputationLevel) < maximum)
            {
                stats.AddClamped(CharacterStat::ReputationLevel, 1, maximum);
                // The recalculation has to come before the threshold is read again, since the next
                // level may need a different number of points.
                RecalculateStats(false);
                ReputationLevelUp();
            }
            p -= n;
            n = stats.Get(CharacterStat::ReputationPointsNeeded);
        }
    }
    stats.Set(CharacterStat::ReputationPoints, p);
    return x;
}

int Sentient::LoseReputation(int amount, int sourceLevel)
{
    const int x = int(std::floor(LevelDifferenceMult(stats.Get(CharacterStat::Level), sourceLevel) * float(amount)));
    int p = stats.Get(CharacterStat::ReputationPoints) - x;
    // A shortfall is borrowed from the level below: 20 points less 50 is -30, and if the lower
    // level needs 100, 70 remain. The loop ends because each pass either lowers the level or, at
    // level 0 or where levels cannot be lost, sets the points to 0.
    while (p < 0)
    {
        if (g_gameData && g_gameData->CanLoseReputationLevel && stats.Get(CharacterStat::ReputationLevel) > 0)
        {
            stats.Set(CharacterStat::ReputationLevel, stats.Get(CharacterStat::ReputationLevel) - 1);
            RecalculateStats(false);
            p += stats.Get(CharacterStat::ReputationPointsNeeded);
        }
        else
            p = 0;
    }
    stats.Set(CharacterStat::ReputationPoints, p);
    return x;
}

// Gives the whole group one share, worked out from its leader; a call on a follower does nothing.
// One member gets 1, two get 0.75 each and four get 0.625, so the share falls towards 0.5 as the
// group grows.
void Sentient::RecalculateGroupXpShare(Sentient* sentient)
{
    if (!sentient || sentient->GetLeader())
        return;
    std::vector<Sentient*> members{sentient};
    sentient->GetFollowers(members);
    const float n = float(members.size());
    const float share = 1.0f / n + (1.0f - 1.0f / n) * 0.5f;
    for (Sentient* member : members)
        member->groupXpShare = share;
}

void Sentient::OnKill(Entity* victim, bool flag, ItemBase* item)
{
    // The parameters are written one after another without names, so handlers depend on this
    // order.
    if (Event* event = Game::NewEvent("SuccessfulKill"))
    {
        event->WriteObjectRef(this);
        event->WriteObjectRef(victim);
        event->parameters.WriteBool(flag);
        event->WriteObjectRef(item);
        // An item has an entity id only while a ground entity carries it.
        const Item* carried = ItemCast<const Item>(item);
        const Entity* carrier = carried ? carried->ground.GetAs<Entity>() : nullptr;
        event->parameters.WriteInt(carrier ? carrier->entityId : -1, 32);
        BroadcastToGroup(event, GetTopLeader());
    }
    // Power from the class, the skills and the worn items is summed and granted in one call.
    float gain = (characterClass ? characterClass->PowerGainOnKill : 0.0f) + skills->SumPowerGainOnKill(this);
    for (const Item* equipped : EquippedItems())
        gain += Item::GetPowerGainOnKill(equipped);
    GainPower(gain);
}

// Pending actions are interrupted first, then boarding skills are released, and after that the
// killer and those who hated this sentient are told.
void Sentient::OnDeath(Entity* killer)
{
    // The covenants hear of a combat death from Game::AnnounceKill, which the kill's handling runs after this.
    InterruptPendingActions();
    solid = false;
    // A dead boarder's crews have no ship to come home to: each leaves its victim.
    for (const Item* item : EquippedItems())
        if (Skill* skill = item->GetUseSkill(); skill && skill->IsBoarded())
            skill->Unboard(this, true);
    if (Event* event = Game::NewEvent("WhenKilled"))
    {
        event->WriteObjectRef(killer);
        BroadcastEvent(event, false);
    }
    PostToEach(hatedBy, "EnemyKilled", [this](Event& event) { event.WriteObjectRef(this); });
}

// Does nothing here, so AddXp can send its number without first asking whether the sentient is a
// player.
void Sentient::SendCommandToClient(const std::string& text)
{
    (void)text; // only a player has a client
}
