// What an NPC's mind does with its personalities and relationships: the daily happiness drift, the
// lines it says when it chats, the fears and hates of monster kinds its fights leave it with, and
// insanity up to the moment it goes insane and leaves its covenant.
#include "server/creatures/Actor.h"

#include "content/Database.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/Activity.h"
#include "gamedata/GameData.h"
#include "gamedata/ModifierFormulas.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/Personality.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/RelationshipRecord.h"
#include "server/game/Weather.h"
#include "server/player/Player.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <utility>

namespace
{
constexpr int kSnowBeforeDay = 90;        // rain falls as snow in the first days of the year
constexpr float kWeatherTalkRain = 0.2f;  // lighter rain is not worth a word
constexpr float kFearHealthShare = 0.2f;  // a blow that leaves less than this share can make a fear
constexpr float kHateOpinionScale = 50.0f; // an opinion of 50 toward the dead gives the plain chance
constexpr int kAnnounceType = 4;
constexpr int kQuestFailedNpcInsane = 10;  // the failure reason of quests whose NPC went insane
constexpr float kInsaneSoundRange = 500.0f;
constexpr const char* kInsanityEffect = "StatusEffectInsanity";

// floor(u x count), the last index when the draw is exactly 1.
std::size_t DrawIndex(std::size_t count)
{
    // A count of 4 turns a draw of 0.6 into index 2, while a draw of 1 gives 4 and is cut back to
    // 3. A count of 0 yields 0, which is no valid index, so both callers check for an empty list
    // first. Without a generator the first entry is taken.
    const float u = g_random ? g_random->Float(0) : 0.0f;
    return std::min(std::size_t(u * float(count)), count - 1);
}

// Without a generator nothing ever happens by chance. The comparison is strict, so a chance of 0
// fails even on a draw of 0.
bool Chance(float chance)
{
    return g_random && g_random->Float(0) < chance;
}

std::string NameOf(const Sentient* sentient)
{
    return g_game && sentient ? g_game->GetSentientTextName(sentient, true, false, false)
                              : std::string();
}

// At most one of the two flags is set, and neither while the intensity is 0; the intensity itself
// does not tell rain from snow.
struct RainAndSnow
{
    float intensity = 0.0f;
    bool raining = false;
    bool snowing = false;
};

RainAndSnow WeatherAt(const WorldPos2& position)
{
    RainAndSnow out;
    if (!g_game || !g_game->weather)
        return out;
    out.intensity = g_game->weather->SampleAt(position).intensity;
    // The conditional picks which flag to set: day 89 still gives snow, day 90 is the first with
    // rain.
    if (out.intensity > 0.0f)
        (g_game->dayOfYear < kSnowBeforeDay ? out.snowing : out.raining) = true;
    return out;
}
} // namespace

bool Actor::IsFreeOfQuestControl() const
{
    // Asked every tick for every covenant member: the names are made once, not per call.
    static const std::string possessed = "StatusEffectQuestPossessed";
    static const std::string petrified = "StatusEffectQuestPetrify";
    return !questControlled && !IsCaptive() && !HasStatusEffect(possessed) &&
           !HasStatusEffect(petrified);
}

// Passive follows the flag outright: a release sets it to false whatever it was before the
// capture, as no earlier value is kept.
void Actor::SetCaptive(bool held)
{
    flags = held ? flags | kFlagCaptive : flags & ~kFlagCaptive;
    passive = held;
}

// Gathers rain, snow, area and decay as separate parts, so that each reason can have its own text
// limit, then applies their sum as one change through ChangeHappinessFor, which scales and rounds
// it.
void Actor::UpdateDailyHappiness()
{
    if (!g_gameData)
        return;
    const RainAndSnow weather = WeatherAt(position);
    const Level* level = g_world ? g_world->GetLevel(position.cell) : nullptr;
    const DatabaseEntry* area = level && level->area ? level->area->Entry : nullptr;
    std::array<float, kHappinessReasons> parts{};
    // Each call switches on a single cause and passes neutral values for the other two, so a
    // personality's answer to it lands in that cause's part alone. One call with all three would
    // mix them and the hourly limit could not tell them apart.
    for (const Personality* personality : personalities)
        if (personality)
        {
            personality->ApplyWeatherAndAreaHappiness(weather.raining, false, nullptr, parts[kReasonRain]);
            personality->ApplyWeatherAndAreaHappiness(false, weather.snowing, nullptr, parts[kReasonSnow]);
            personality->ApplyWeatherAndAreaHappiness(false, false, area, parts[kReasonArea]);
        }
    // A clan whose leader is behind on its expeditions loses its good mood faster.
    float degradation = g_gameData->HappinessDegradation;
    if (const Covenant* covenant = GetCovenant())
        degradation *= covenant->GetPenaltyMult();
    parts[kReasonDecay] = degradation;

    // The step runs about once a second: its texts go at most once an hour of the day per reason, or
    // a watched town would be told of every drizzle every second.
    const int hour = g_game ? g_game->dayOfYear * 24 + int(g_game->hourOfDay) : 0;
    bool show = false;
    // One fresh reason is enough to show the text for the whole sum. The loop runs on after
    // finding one, so that every fresh reason is stamped now and does not bring the text back a
    // second later.
    for (int i = 0; i < kHappinessReasons; ++i)
        if (parts[std::size_t(i)] != 0.0f && happinessTextHour[std::size_t(i)] != hour)
        {
            happinessTextHour[std::size_t(i)] = hour;
            show = true;
        }
    // The change is applied on every step; the flag holds back only the floating text.
    ChangeHappinessFor(parts[0] + parts[1] + parts[2] + parts[3], nullptr, nullptr, show);
}

// Appends a text key and its argument for each topic that holds right now; an empty argument means
// the text takes none. The lines carry no weight, so SayRandomDynamicDialog gives each the same
// chance.
void Actor::CollectDynamicDialog(std::vector<std::pair<std::string, std::string>>& lines)
{
    static const std::pair<const char*, const char*> kMoods[] = {{"ActivityInsultBase", "RandomInsult"},
                                                                 {"ActivityPraiseBase", "RandomPraise"},
                                                                 {"ActivityComplainBase", "RandomComplain"}};
    for (const auto& [activity, key] : kMoods)
    {
        DatabaseEntry* entry = g_database ? g_database->FindEntry(activity) : nullptr;
        // The activity's weight serves as a mood gauge: a neutral 1 goes in, and only a result
        // above 1 earns the line. An activity left at exactly 1 or made less likely adds nothing.
        if (entry && AdjustActivityWeight(entry, 1.0f, nullptr) > 1.0f)
            lines.emplace_back(key, std::string());
    }
    const RainAndSnow weather = WeatherAt(position);
    if (weather.intensity > kWeatherTalkRain)
        lines.emplace_back(weather.snowing ? "Snow" : "Rain", std::string());

    const Covenant* own = GetCovenant();
    const Covenant* leading = g_game ? g_game->GetLeadingCovenant(false) : nullptr;
    const Covenant* weakest = g_game ? g_game->GetWeakestCovenant(false) : nullptr;
    // When one covenant is both strongest and weakest there is nothing to compare. Both pointers
    // are non-null past this test, so an actor without a covenant, whose own pointer is null,
    // takes the lines about others.
    if (leading && weakest && leading != weakest)
    {
        if (leading == own)
            lines.emplace_back("MostPowerfulCovenantOurs", std::string());
        else
            lines.emplace_back("MostPowerfulCovenantOther", Game::SanitizePlayerText(leading->GetName()));
        if (weakest == own)
            lines.emplace_back("WeakestCovenantOurs", std::string());
        else
            lines.emplace_back("WeakestCovenantOther", Game::SanitizePlayerText(weakest->GetName()));
    }

    if (!relationships.empty() && g_gameData)
    {
        // Only one relationship is drawn per call, so an actor with many friends does not crowd
        // out the other topics. The draw can come to nothing, when the other no longer resolves or
        // the opinion lies between dislike and friendship.
        const RelationshipRecord& record = relationships[DrawIndex(relationships.size())];
        if (const auto* other = record.other.GetAs<Sentient>())
        {
            const float v = record.opinion;
            const char* key = nullptr;
            // Marriage outranks the opinion, however low. After it the stronger feeling is tested
            // before the milder one on each side, since a good friend would also pass the test for
            // a friend and a hated one the test for dislike.
            if (record.kind == RelationshipKind::Married)
                key = "NpcRelationshipMarried";
            else if (v >= g_gameData->MinReputationForGoodFriends)
                key = "NpcRelationshipGoodFriends";
            else if (v >= g_gameData->MinReputationForFriends)
                key = "NpcRelationshipFriends";
            else if (v < g_gameData->MaxReputationForHate)
                key = "NpcRelationshipHate";
            else if (v < g_gameData->MaxReputationForDislike)
                key = "NpcRelationshipDislike";
            if (key)
                lines.emplace_back(key, NameOf(other));
        }
    }

    const int h = GetStat(CharacterStat::Happiness);
    // The extremes come first, or -30 would stop at the milder line for -5. Values from -4 to 24
    // add no line.
    if (h <= -25)
        lines.emplace_back("NpcReallyUnhappy", std::string());
    else if (h <= -5)
        lines.emplace_back("NpcUnhappy", std::string());
    else if (h >= 75)
        lines.emplace_back("NpcReallyHappy", std::string());
    else if (h >= 25)
        lines.emplace_back("NpcHappy", std::string());
}

void Actor::SayRandomDynamicDialog()
{
    std::vector<std::pair<std::string, std::string>> lines;
    CollectDynamicDialog(lines);
    if (lines.empty() || !g_game)
        return;
    const auto& [key, argument] = lines[DrawIndex(lines.size())];
    std::string parameters;
    if (!argument.empty())
        MakeTextParams(parameters, "%s", argument.c_str());
    g_game->SendNpcMessage(false, key, parameters, 0, nullptr, GetCovenant(), this, nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Fears and hates of monster kinds.

bool Actor::HasMindOfPlayerCovenant() const
{
    // Gate for all four gains and losses below. An actor with no personalities at all is turned
    // away too, so a fight cannot give it its first one.
    const Covenant* covenant = GetCovenant();
    return !personalities.empty() && covenant && covenant->IsPlayerCovenant();
}

void Actor::AnnouncePersonalityChange(const char* key, const Personality* personality) const
{
    if (!g_game || !personality)
        return;
    std::string text;
    MakeTextKey(text, key, "%s %s", NameOf(this).c_str(), personality->GetDisplayName().c_str());
    g_game->SendMsg(kAnnounceType, text, true, 0, -1, -1);
}

// Must run once the damage has been taken off, because the health before the blow is rebuilt by
// adding the damage back.
void Actor::TryGainFearAfterHit(int damage, Entity* attacker)
{
    const int maxHealth = GetMaxHealth();
    if (!HasMindOfPlayerCovenant() || maxHealth <= 0 || !g_gameData)
        return;
    // The health seen is the one after the blow.
    const float after = float(GetHealth()) / float(maxHealth);
    const float before = float(GetHealth() + damage) / float(maxHealth);
    // Only the blow that crosses the share counts. With a maximum of 100, a hit of 30 that leaves
    // 15 goes from 0.45 to 0.15 and may draw; a further hit down to 10 starts at 0.15 and is
    // ignored. The draw stands last, so it is spent only on a crossing.
    if (before < kFearHealthShare || after >= kFearHealthShare || !Chance(g_gameData->NewFearAlmostKilledChance))
        return;
    const auto* other = dynamic_cast<const Actor*>(attacker);
    const Personality* fear = other ? g_gameData->PickFearPersonalityFor(other->archetype) : nullptr;
    // AddPersonality can refuse, and then no news goes out.
    if (fear && AddPersonality(fear, false, 0))
        AnnouncePersonalityChange("NpcNewFear", fear);
}

void Actor::TryLoseFearAfterKill(Entity* victim)
{
    const auto* slain = dynamic_cast<const Actor*>(victim);
    // The chance is drawn once per kill, before it is known whether the actor has a matching fear
    // at all.
    if (!HasMindOfPlayerCovenant() || !slain || !ArchetypeEntryOf(slain) || !g_gameData ||
        !Chance(g_gameData->RemoveFearKillChance))
        return;
    for (std::size_t i = 0; i < personalities.size(); ++i)
    {
        const Personality* personality = personalities[i];
        // A probe: the personality is asked to scale a fear of -1 toward the slain kind. A result
        // below -1 means it deepens that fear and is the one to drop; one that leaves the probe
        // alone or weakens it stays.
        float fear = -1.0f;
        if (personality)
            personality->ApplyFearMult(slain->archetype, -1, fear);
        if (fear < -1.0f)
        {
            // The list holds plain pointers and the removal only erases the entry, so the copy
            // taken above still serves the announcement. The return limits a kill to one lost fear
            // and avoids walking on with shifted indices.
            RemovePersonalityAt(int(i));
            AnnouncePersonalityChange("NpcOldFear", personality);
            return;
        }
    }
}

void Actor::TryLoseHateAfterKill(Entity* victim)
{
    const auto* slain = dynamic_cast<const Actor*>(victim);
    if (!HasMindOfPlayerCovenant() || !slain || !ArchetypeEntryOf(slain) || !g_gameData ||
        !Chance(g_gameData->RemoveHateKillChance))
        return;
    for (std::size_t i = 0; i < personalities.size(); ++i)
    {
        const Personality* personality = personalities[i];
        // The same probe as for fears with the sign turned: hate starts at 1, and a result above 1
        // marks the personality to drop.
        float hate = 1.0f;
        if (personality)
            personality->ApplyHateMult(slain->archetype, hate);
        if (hate > 1.0f)
        {
            RemovePersonalityAt(int(i));
            AnnouncePersonalityChange("NpcOldHate", personality);
            return;
        }
    }
}

void Actor::TryGainHateAfterDeath(Entity* deadMember, Entity* killer)
{
    const auto* dead = SentientCast<const Sentient>(deadMember);
    if (!HasMindOfPlayerCovenant() || !dead || !killer || dead == this || !g_gameData)
        return;
    // The chance grows with the opinion of the dead. With a base of 0.1, an opinion of 100 gives
    // 0.2 and one of 25 gives 0.05, while indifference or dislike gives 0 or less and leads to no
    // hate.
    const float chance = g_gameData->NewHateKilledChance * (GetOpinionOf(this, dead) / kHateOpinionScale);
    if (!Chance(chance))
        return;
    const auto* other = dynamic_cast<const Actor*>(killer);
    const Personality* hate = other ? g_gameData->PickHatePersonalityFor(other->archetype) : nullptr;
    if (hate && AddPersonality(hate, false, 0))
        AnnouncePersonalityChange("NpcNewHate", hate);
}

// ---------------------------------------------------------------------------------------------------
// Insanity.

void Actor::AddInsanity(float amount)
{
    // Personalities scale relief as well as gains; the value modifiers that follow touch gains
    // only.
    for (const Personality* personality : personalities)
        if (personality)
            amount *= SignedMultToFactor(personality->InsanityMult);
    if (amount > 0.0f)
        ApplyValueModifiers(DynamicCharacterStat::PositiveInsanityChange, nullptr, nullptr, amount);
    // The sum is not capped at the maximum. GoInsane may turn the actor away, for instance while
    // it is held captive, and a later call that still finds the value at the maximum or above
    // tries again.
    insanity += amount;
    // A game without a maximum drives nobody insane.
    if (g_gameData && g_gameData->MaxInsanity > 0.0f && insanity >= g_gameData->MaxInsanity)
        GoInsane();
    if (insanity < 0.0f)
        insanity = 0.0f;
}

// Cuts the actor's orders and follower ties first, then tells the world while it is still a
// member, and takes it out of the covenant last.
void Actor::GoInsane()
{
    Covenant* covenant = GetCovenant();
    // The effect tested here is added before the quests fail and the spreads go out, so once it is
    // on, a second call changes nothing.
    if (!covenant || !covenant->IsPlayerCovenant() || !IsAlive() || !IsFreeOfQuestControl() ||
        HasStatusEffect(kInsanityEffect))
        return;
    if (g_game)
        g_game->CancelPlayerOrdersFor(entityId);
    if (Sentient* leader = GetLeader())
        DetachFollower(this, leader);
    DetachAllFollowers(this);
    AddStatusEffectByName(kInsanityEffect, this, 1, 0);
    const std::string name = NameOf(this);
    if (g_game)
    {
        g_game->FailQuestsInvolvingNpc(this, kQuestFailedNpcInsane);
        // This text goes to the covenant's leader alone, and only if that leader is a player; the
        // NPC message further down is sent either way.
        if (const auto* owner = PlayerCast<const Player>(covenant->GetLeader()))
        {
            std::string text;
            MakeTextKey(text, "RecruitWentInsane", "%s", name.c_str());
            g_game->SendMsgToPlayer(text, kAnnounceType, owner, true);
        }
        if (g_gameData)
        {
            const GameData& d = *g_gameData;
            g_game->SpreadHappinessChange(this, d.NpcWentInsaneHappinessChangeFamily,
                                          d.NpcWentInsaneHappinessChangeFriendsMult,
                                          d.NpcWentInsaneHappinessChangeInView);
            g_game->SpreadMoraleChange(this, d.NpcWentInsaneMoraleChangeFamily, d.NpcWentInsaneMoraleChangeFriendsMult,
                                       d.NpcWentInsaneMoraleChangeInView);
            g_game->SpreadInsanityChange(this, d.InsanityChangeNpcWentInsaneFamily,
                                         d.InsanityChangeNpcWentInsaneFriendsMult,
                                         d.InsanityChangeNpcWentInsaneInView);
        }
        std::string parameters;
        MakeTextParams(parameters, "%s", name.c_str());
        g_game->SendNpcMessage(false, "NpcWentInsane", parameters, 0, nullptr, covenant, this, nullptr);
    }
    if (const Entity* owner = covenant->GetLeader())
        owner->PlaySound("Sounds/NPC/goneInsane.ogg", kInsaneSoundRange, 0.0f);
    LeaveCovenant(*covenant);
    // Morale jumps straight to its target instead of drifting there step by step as in
    // UpdateMorale, and skips the bounds SetMorale would apply.
    morale = moraleTarget;
    raisedBody = true;
}

void Actor::LeaveCovenant(Covenant& covenant)
{
    // The slot is looked up while the actor is still a member, since the removal may take away
    // what the search relies on. A negative slot means there is none to clear.
    const int slot = covenant.FindMemberSlot(this);
    covenant.RemoveMember(this);
    if (slot >= 0)
        covenant.ClearRecruitSlot(slot);
    SetCovenantIndex(-1);
    ClearDamageRecord();
    ClearHateList();
    LeaveAllHateLists();
}

// ---------------------------------------------------------------------------------------------------
// Relationships.

Sentient* Actor::GetSpouse() const
{
    // The first married record decides, even if its partner no longer resolves; the result is then
    // null and no later record is tried.
    for (const RelationshipRecord& record : relationships)
        if (record.kind == RelationshipKind::Married)
            return record.other.GetAs<Sentient>();
    return nullptr;
}

// A spouse wins at once, wherever its record stands in the list and whatever the opinion.
// Otherwise the best-liked matching friend is chosen: with a friend threshold of 30 and matching
// opinions of 40, 60 and 60, the first 60 is returned, as a tie keeps the earlier one.
Sentient* Actor::GetRomanticInterest() const
{
    Sentient* best = nullptr;
    float bestOpinion = 0.0f;
    const float friends = g_gameData ? g_gameData->MinReputationForFriends : 0.0f;
    for (const RelationshipRecord& record : relationships)
    {
        auto* other = record.other.GetAs<Sentient>();
        // Tested before the null check below, so a married actor whose partner does not resolve
        // gets null rather than another friend.
        if (record.kind == RelationshipKind::Married)
            return other;
        if (!other || record.opinion < friends || (best && record.opinion <= bestOpinion))
            continue;
        if (!Game::IsMatchingCouple(this, dynamic_cast<const Actor*>(other)))
            continue;
        best = other;
        bestOpinion = record.opinion;
    }
    return best;
}

bool Game::IsMatchingCouple(const Actor* a, const Actor* b)
{
    return AreMutuallyAttracted(a, b);
}
