// Morale, happiness and personalities of an actor. Morale drifts toward a target its archetype, its
// monster type, its personalities and the friends and hazards around it set; happiness is the
// "Happiness" stat of characters, scaled by the game's settings, the covenant's entertainers and the
// personalities, and rounded at random.
#include "server/creatures/Actor.h"

#include "content/Database.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ModifierFormulas.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/Personality.h"
#include "gamedata/SkillDefinition.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Skill.h"
#include "server/entities/SkillList.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kMoraleRecheckSeconds = 1.0f;  // the target is rebuilt about once a second
constexpr float kMoraleRecheckVariation = 0.05f;
constexpr int kMoraleSourceFilter = 0x11;      // every entity but the actor itself
constexpr int kEntertainerRewardTask = 12;     // the covenant task kind that rewards an entertainer
constexpr int kAnnounceType = 4;               // world news
constexpr const char* kLocalHeroEffect = "StatusEffectLocalHero";

// The side of an entity: its covenant's faction, else its own.
int SideOf(const Entity* entity)
{
    const Covenant* covenant = entity->GetCovenant();
    if (covenant)
        return covenant->factionIndex;
    const auto* sentient = SentientCast<const Sentient>(entity);
    return sentient ? sentient->factionIndex : -1;
}

bool IsStanding(const Entity* entity)
{
    return entity->GetMaxHealth() > 0 && entity->GetHealth() > 0;
}

void AnnounceLocalHero(const Actor& actor, const char* key)
{
    if (!g_game)
        return;
    std::string text;
    MakeTextKey(text, key, "%s",
                g_game->GetSentientTextName(&actor, true, false, false).c_str());
    g_game->SendMsg(kAnnounceType, text, false, 0, -1, -1);
}
} // namespace

void Actor::SetMorale(float value)
{
    morale = value;
    if (!archetype)
        return;
    // A minimum of 0 or more and a maximum of 0 or less set no bound.
    if (archetype->MoraleMin < 0.0f && morale < archetype->MoraleMin)
        morale = archetype->MoraleMin;
    if (archetype->MoraleMax > 0.0f && morale > archetype->MoraleMax)
        morale = archetype->MoraleMax;
}

void Actor::ChangeMorale(float delta)
{
    const float h = float(GetHappiness()) / 100.0f;
    if (delta > 0.0f)
    {
        if (h > 0.0f)
            delta *= 1.0f + h;
    }
    else
    {
        // Losses grow with unhappiness; gains never pass through the modifiers.
        if (h < 0.0f)
            delta *= 1.0f - h;
        ApplyValueModifiers(DynamicCharacterStat::NegativeMoraleChange, nullptr, nullptr, delta);
    }
    SetMorale(morale + delta);
}

void Actor::RecomputeMoraleTarget()
{
    float base = 0.0f;
    if (monsterType && monsterType->MoraleBase > 0.0f)
        base = monsterType->MoraleBase;
    else if (archetype)
        base = archetype->MoraleBase;
    for (const Personality* personality : personalities)
        if (personality)
            base *= SignedMultToFactor(personality->MoraleBaseMult);
    moraleTarget = base;
}

void Actor::UpdateMorale(float dt)
{
    if (!archetype)
        return;
    float rate = archetype->MoraleChangePerSec;
    const float h = float(GetHappiness()) / 100.0f;
    if (moraleTarget < morale)
    {
        if (h < 0.0f)
            rate *= 1.0f - h;
    }
    else
    {
        if (h > 0.0f)
            rate *= 1.0f + h;
        const Covenant* covenant = GetCovenant();
        if (const auto* leader = covenant ? PlayerCast<const Player>(covenant->GetLeader()) : nullptr; leader && g_gameData)
        {
            if (WorldPos2::Distance(position, leader->position) < g_gameData->MoraleCloseLeaderDistance)
                rate *= g_gameData->MoraleCloseLeaderMult;
            if (leader->GetInteractionTarget() == this)
                rate *= g_gameData->MoraleLeaderSelectMult;
        }
    }
    // Toward the target, never past it; the bounds are not applied on the way.
    const float step = std::max(rate * dt, 0.0f);
    if (morale < moraleTarget)
        morale = std::min(morale + step, moraleTarget);
    else if (morale > moraleTarget)
        morale = std::max(morale - step, moraleTarget);

    if (moraleTimer.armed && moraleTimer.remaining > 0.0f)
        return;
    moraleTimer.duration = moraleTimer.remaining = RandomVary(kMoraleRecheckSeconds, kMoraleRecheckVariation);
    moraleTimer.armed = true;
    RecomputeMoraleTarget();
    AddMoraleSources();
    if (!archetype->CanMove)
        return;
    if (morale > archetype->MoraleBonusLevel && !archetype->MoraleBonusName.empty())
        AddStatusEffectByName(archetype->MoraleBonusName, this, 1, 0);
    else if (morale < archetype->MoralePenaltyLevel && !archetype->MoralePenaltyName.empty())
        AddStatusEffectByName(archetype->MoralePenaltyName, this, 1, 0);
}

void Actor::AddMoraleSources()
{
    const MonsterArchetype& a = *archetype;
    if (a.MoraleSourceTypes.empty() || !g_game)
        return;
    // Reused: the recheck runs every second for every actor with sources, and a steady tick takes
    // nothing from the heap.
    static thread_local std::vector<Entity*> around;
    around.clear();
    g_game->GetEntitiesInRange(this, a.MoraleSourceRange, kMoraleSourceFilter, position, false, false, around);
    // The kinds and their changes pair up to the shorter list; a missing hazard type reads 0.
    const std::size_t sources = std::min(a.MoraleSourceTypes.size(), a.MoraleSourceChange.size());
    const int ownSide = SideOf(this);
    for (std::size_t i = 0; i < sources; ++i)
    {
        const int hazard = i < a.MoraleSourceHazardTypes.size() ? a.MoraleSourceHazardTypes[i] : 0;
        int count = 0;
        for (const Entity* entity : around)
        {
            if (!entity || entity == this || !IsStanding(entity))
                continue;
            if (a.MoraleSourceTypes[i] == MoraleSourceType::Faction)
                count += entity->IsActor() && SideOf(entity) == ownSide ? 1 : 0;
            else if (a.MoraleSourceTypes[i] == MoraleSourceType::Hazard)
                count += entity->GetHazardSourceStrength(hazard) > 0 ? 1 : 0;
        }
        moraleTarget += a.MoraleSourceChange[i] * float(count);
    }
}

bool Actor::StealGold(Sentient* victim, int amount)
{
    if (!StealMoneyFrom(victim, amount))
        return false;
    if (archetype)
        ChangeMorale(archetype->MoraleChangeOnSteal);
    return true;
}

void Actor::OnNearbyLightningStrike()
{
    if (archetype)
        ChangeMorale(archetype->MoraleChangeOnNearbyLightningStrike);
}

int Actor::GetHappiness() const
{
    return GetStat(CharacterStat::Happiness);
}

void Actor::ChangeHappiness(float amount, int a, int b)
{
    (void)a;
    (void)b;
    ChangeHappinessFor(amount, nullptr, nullptr);
}

void Actor::ChangeHappinessFor(float amount, const DatabaseEntry* cause, const Sentient* other, bool showText)
{
    if (!IsNpc() || IsInanimate() || !g_gameData)
        return;
    if (amount > 0.0f)
        amount *= g_gameData->PositiveHappinessMult;
    else if (amount < 0.0f)
        amount *= g_gameData->NegativeHappinessMult;
    if (amount > 0.0f)
    {
        if (Covenant* covenant = GetCovenant())
        {
            const std::vector<float>& mults = g_gameData->EntertainerHappinessMult;
            if (!mults.empty())
                amount *= mults[std::size_t(std::clamp(covenant->CountEntertainers(), 0, int(mults.size()) - 1))];
            covenant->AssignRandomMemberTask(kEntertainerRewardTask, nullptr, 0);
        }
        ApplyValueModifiers(DynamicCharacterStat::PositiveHappinessChange, nullptr, nullptr, amount);
    }
    else if (amount < 0.0f)
        ApplyValueModifiers(DynamicCharacterStat::NegativeHappinessChange, nullptr, nullptr, amount);

    const auto* otherActor = dynamic_cast<const Actor*>(other);
    std::vector<const DatabaseEntry*> otherSkills;
    if (other && other->skills)
        for (int i = 0; i < other->skills->Count(); ++i)
            if (const Skill* skill = other->skills->GetSkill(i))
                if (const SkillDefinition* definition = skill->definition)
                    otherSkills.push_back(definition->GetEntry());
    const CharacterClass* otherClass = other ? other->GetCharacterClass() : nullptr;
    for (const Personality* personality : personalities)
        if (personality)
            personality->ApplyHappinessResponse(amount, cause, otherActor ? &otherActor->personalities : nullptr,
                                                other && other->IsMale(), other && !other->IsMale(),
                                                otherClass ? otherClass->GetEntry() : nullptr,
                                                other ? &otherSkills : nullptr);

    const int n = g_random ? g_random->RoundProbabilistic(amount) : int(std::lround(amount));
    if (n == 0)
        return;
    SetHappiness(GetHappiness() + n);
    // The daily drift reaches every townsperson in a quiet frame: the text is made only for a watcher.
    if (showText && g_game && g_game->HasPlayerInRange(position, g_gameData->OnScreenDistance))
        g_game->SendToPlayersInRange(n > 0 ? FormatString("dmg %d ^c002+%d$$Hap$$", entityId, n)
                                           : FormatString("dmg %d ^c001%d$$UHap$$", entityId, n),
                                     position, g_gameData->OnScreenDistance, nullptr);
}

void Actor::SetHappiness(int value)
{
    if (!IsNpc())
        return;
    const int threshold = g_gameData ? g_gameData->LocalHeroMinHappiness : 0;
    // The activities' lowest "MinHappiness" is -"MaxHappiness": below it nothing changes any more.
    if (g_gameData)
    {
        value = std::min(value, g_gameData->MaxHappiness);
        if (g_gameData->MaxHappiness > 0)
            value = std::max(value, -g_gameData->MaxHappiness);
    }
    const int old = GetHappiness();
    SetStat(CharacterStat::Happiness, value);
    // Read back from a file, the hero's effect is among the saved effects: adding it here as well
    // would give it twice, and a world saved again would differ from the file it came from.
    if (!g_gameData || restoringFromSave)
        return;
    if (value >= threshold)
    {
        AddStatusEffectByName(kLocalHeroEffect, this, 1, 0);
        if (old < threshold)
            AnnounceLocalHero(*this, "NpcLocalHero");
    }
    else if (old >= threshold && HasStatusEffect(kLocalHeroEffect) && RemoveStatusEffectsByName(kLocalHeroEffect))
        AnnounceLocalHero(*this, "NpcNotLocalHero");
}

void Actor::RemovePersonalityAt(int index)
{
    if (index < 0 || index >= int(personalities.size()))
        return;
    personalities.erase(personalities.begin() + index);
    CollectChatLines();
}

void Actor::AssignPersonalities()
{
    if (!g_gameData)
        return;
    auto addNamed = [this](const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            AddPersonality(g_gameData->FindPersonality(name), false, 0);
    };
    if (monsterType)
        addNamed(monsterType->PersonalityName);
    if (archetype)
        addNamed(archetype->PersonalityName);
    if (skills)
        for (int i = 0; i < skills->Count(); ++i)
            if (const Skill* skill = skills->GetSkill(i); skill && skill->definition &&
                                                          !skill->definition->PersonalityName.empty())
                AddPersonality(g_gameData->FindPersonality(skill->definition->PersonalityName), false, 0);

    const int typeMax = monsterType ? monsterType->MaxPersonalities : 0;
    const int typeMin = monsterType ? monsterType->MinPersonalities : 0;
    const int max = typeMax > 0 ? typeMax : (archetype ? archetype->MaxPersonalities : 0);
    // Nothing more fits a list at its maximum: no draw is spent on it.
    if (max <= 0 || int(personalities.size()) >= max)
        return;
    const int min = typeMin > 0 ? typeMin : (archetype ? archetype->MinPersonalities : 0);
    const int span = max - min + 1;
    if (span <= 0 || !g_random)
        return;
    // A draw of exactly 1 would give one past the span.
    const int n = min + std::min(int(std::floor(g_random->Float(0) * float(span))), span - 1);
    // A full list refuses every further one: no draw is spent on it.
    for (int i = 0; i < n && int(personalities.size()) < n; ++i)
        AddPersonality(g_gameData->PickRandomPersonality(personalities), true, n);
}

// ---------------------------------------------------------------------------------------------------
// What the personalities make of the actor.

float Actor::GetAttractiveness() const
{
    float product = 1.0f;
    for (const Personality* personality : personalities)
        if (personality)
            product *= personality->AttractivenessMult;
    return personalities.empty() ? 1.0f : product;
}

bool Actor::IsGay() const
{
    return std::any_of(personalities.begin(), personalities.end(),
                       [](const Personality* p) { return p && p->Gay; });
}

float Actor::GetPersonalityStatMult(int stat) const
{
    if (stat < 0 || stat >= Personality::kDynamicStats)
        return 0.0f;
    float sum = 0.0f;
    for (const Personality* personality : personalities)
        if (personality)
            sum += personality->DynamicStatMults[std::size_t(stat)];
    return sum;
}

void Actor::GetDialogChanceMult(float& value) const
{
    for (const Personality* personality : personalities)
        if (personality)
            value *= SignedMultToFactor(personality->DialogChanceMult);
}

void Actor::ApplyPersonalityOpinionModifiers(const Sentient* holderOther, const Sentient* other, bool ownOpinion,
                                             float& value, const DatabaseEntry* activity) const
{
    (void)holderOther;
    const auto* otherActor = dynamic_cast<const Actor*>(other);
    const CharacterClass* otherClass = other ? other->GetCharacterClass() : nullptr;
    for (const Personality* personality : personalities)
        if (personality)
            personality->ApplyReputationChange(ownOpinion, value, activity,
                                               otherActor ? &otherActor->personalities : nullptr,
                                               other && other->IsMale(), other && !other->IsMale(),
                                               otherClass ? otherClass->GetEntry() : nullptr, nullptr);
}

const DatabaseEntry* ArchetypeEntryOf(const Entity* entity)
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    return actor && actor->archetype ? actor->archetype->Entry : nullptr;
}
