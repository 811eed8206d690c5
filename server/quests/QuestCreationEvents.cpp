// News quests: made, they change the world at once (a covenant's stat, two covenants' relation, a
// planet's population or enhancement, a technology, influence, reinforcements and defections, the
// covenants ganging up on the leader) and say so.
// Nothing of this rejects the quest; with nothing to act on it stays quiet.
#include "server/quests/Quest.h"
#include "server/quests/QuestNotices.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Item.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr int kStatInfluence = 3;        // the covenant stat that stands for the total influence
constexpr int kRelationReason = 9;       // a relation change the news caused
constexpr int kNewsSpecificType = 2;     // covenant messages of the news
constexpr int kCovenantNoticeType = 9;
constexpr int kStateWar = 3, kStateAlliance = 8;
constexpr float kGangWarRelation = 35.0f, kGangAllyRelation = 85.0f;
constexpr float kLastPlanetPopulation = 0.25f; // a covenant's only planet never empties
constexpr float kLeastPopulationChange = 0.1f; // smaller moves are noise, not news
constexpr int kMaxGiverReplacements = 10;     // members asked in turn before reinforcements give up
// These mark a range of quest type values, so the order of the types in QuestType matters: moving
// one into or out of the range changes how PopulationChange reads its parent.
constexpr int kParentTargetsPlanetFirst = QuestType::Delivery, kParentTargetsPlanetLast = QuestType::Propaganda;

Covenant* CovenantOfEntity(const Entity* entity)
{
    return entity ? entity->GetCovenant() : nullptr;
}

std::string NameOf(const Covenant* covenant)
{
    std::string name;
    if (covenant && g_game)
        g_game->GetCovenantName(covenant->index, name);
    return Game::SanitizePlayerText(name); // a player names the player's covenant
}

std::string PlanetName(const Actor* planet)
{
    return planet && g_game ? g_game->GetSentientTextName(planet, true, false, false)
                            : std::string();
}

void CovenantNews(const Covenant* covenant, const std::string& text)
{
    // Empty text means silence. Callers rely on this when the quest has no announcement key.
    if (g_game && !text.empty())
        g_game->SendCovenantMsg(covenant, kCovenantNoticeType, text, kNewsSpecificType, true);
}

// A planet here is an actor with recruit data; anything else, null included, gives null.
Actor* PlanetOf(Entity* entity)
{
    auto* actor = dynamic_cast<Actor*>(entity);
    return actor && actor->HasRecruitData() ? actor : nullptr;
}

// A destroyed covenant gives null as well, so callers need a single null test.
ActorCovenant* AiCovenantOf(Covenant* covenant)
{
    auto* ai = dynamic_cast<ActorCovenant*>(covenant);
    return ai && !ai->destroyed ? ai : nullptr;
}

// "Good Rune Drive III": the quality, the name through "KnownXTechnology", the version.
std::string TechnologyText(const DatabaseEntry* technology)
{
    std::string text;
    const std::string quality = DatabaseEntry::GetString(technology, "QualityName");
    // The quality name is wrapped in $$ as a text key, with a space to part it from the name.
    // Without a quality the text starts with the name.
    if (!quality.empty())
        text = "$$" + quality + "$$ ";
    text += LIFESTONE_TEXT_KEY("KnownXTechnology", "%s", DatabaseEntry::GetString(technology, "Name").c_str());
    // A version of 0 or less adds no numeral.
    if (const int version = DatabaseEntry::GetInt(technology, "TechVersion"); version > 0)
        text += " " + RomanNumeral(version);
    return text;
}
} // namespace

void Game::GainInfluence(Covenant* covenant, int amount)
{
    constexpr int kWorldPool = 2;
    // An amount of 0 or less is ignored, so this cannot be used to take influence away;
    // LoseInfluence does that.
    if (covenant && amount > 0)
        Covenant::AddToCappedResourcePool(covenant->influencePools, kWorldPool, amount);
}

void Game::LoseInfluence(Covenant* covenant, int amount)
{
    if (!covenant)
        return;
    // The world pool first, then the rest: no pool goes below 0.
    for (int pool : {2, 1, 0, 3})
    {
        if (amount <= 0)
            break;
        int& held = covenant->influencePools[std::size_t(pool)];
        // A pool at or below 0 gives nothing and stays unchanged. To lose 50 from pools 2, 1 and 0
        // holding 30, 10 and 20, it takes 30, 10 and 10. Whatever the pools cannot cover is
        // dropped.
        const int taken = std::min(amount, std::max(0, held));
        held -= taken;
        amount -= taken;
    }
}

int Game::GetHighestCovenantStat(int stat) const
{
    int best = 0;
    // Lets the first covenant's value replace the starting 0, so the result can be negative when
    // all values are. With no living covenant it is 0.
    bool any = false;
    for (const Covenant* covenant : covenants)
        if (covenant && !covenant->destroyed)
        {
            // Influence is not read from the stat table like the others but through GetInfluence.
            const int v = stat == kStatInfluence ? covenant->GetInfluence() : covenant->stats.Get(stat);
            best = any ? std::max(best, v) : v;
            any = true;
        }
    return best;
}

// Draws the covenant first and then one of its living planets with equal chance. Owning many
// planets thus does not by itself raise a covenant's share here.
Actor* Game::GetRandomRecruitOfOtherCovenant(bool includePlayerCovenants, const Covenant* excluded) const
{
    const Covenant* covenant = PickWeightedRandomCovenant(includePlayerCovenants, excluded);
    if (!covenant)
        return nullptr;
    std::vector<Actor*> planets;
    for (const EntitySlot& slot : entities)
        if (auto* actor = dynamic_cast<Actor*>(slot.entity);
            actor && actor->HasRecruitData() && actor->GetCovenant() == covenant && !actor->IsDead())
            planets.push_back(actor);
    // A drawn covenant without living planets gives null; there is no second draw, so callers must
    // cope with null.
    if (planets.empty() || !g_random)
        return nullptr;
    return planets[std::size_t(g_random->Int(int(planets.size()), 0))];
}

// Picks evenly among the living planets of the member's covenant, leaving out the member itself. A
// covenant with no other planet gives null.
Actor* Game::GetRandomCovenantMateOf(const Entity* member) const
{
    const Covenant* covenant = member ? member->GetCovenant() : nullptr;
    if (!covenant)
        return nullptr;
    std::vector<Actor*> mates;
    for (const EntitySlot& slot : entities)
        if (auto* actor = dynamic_cast<Actor*>(slot.entity); actor && actor != member && actor->HasRecruitData() &&
                                                             actor->GetCovenant() == covenant && !actor->IsDead())
            mates.push_back(actor);
    if (mates.empty() || !g_random)
        return nullptr;
    return mates[std::size_t(g_random->Int(int(mates.size()), 0))];
}

// Applies the change of the quest's type and then sends the news. The return value does not tell
// whether anything happened: Reinforcements, for one, returns false after a success too.
bool Quest::ApplyCreationEvent(Quest* parent)
{
    if (!definition || !g_game || !g_random)
        return true;
    const QuestDefinition& d = *definition;
    Random& random = *g_random;
    // Read once for all cases. Without a key the world still changes, but the news built from it
    // is empty and so not sent.
    const std::string key = GetAnnounceKey(parent);
    // The arguments must match the format in number and kind. Callers pass c_str() of temporaries,
    // which live until the calling statement ends; the text is built before that.
    const auto announce = [&](const char* format, auto... args) {
        std::string text;
        if (!key.empty())
            MakeTextKey(text, key, format, args...);
        return text;
    };
    // The stat change rule: a share of the base plus a whole amount; without StatCanGoNegative the stat
    // stops at 0.
    const auto statChange = [&](int value, int base) {
        const float f = random.Lerp(d.StatMinPercentChange, d.StatMaxPercentChange, 0);
        // The whole-number bounds are sorted first because a definition may give them in either
        // order. The share and the amount are both drawn on each call, so the number of draws does
        // not depend on the outcome.
        const int k = random.Range(std::min(d.StatMinChange, d.StatMaxChange), std::max(d.StatMinChange, d.StatMaxChange), 0);
        int change = int(std::lround(f * float(base))) + k;
        // With a value of 40, a base of 100, a share of -0.5 and an amount of -5, the change is
        // -55 and is cut to -40. A value already below 0 is not held back by this.
        if (!d.StatCanGoNegative && change < 0 && value >= 0 && -change > value)
            change = -value;
        return change;
    };
    using namespace QuestType;
    switch (questType)
    {
    case CovenantStatChange:
    {
        // Besides the marker for no stat, an index outside the stat table is refused before it is
        // used to read or write.
        if (d.CovenantStat == QuestDefinition::kNoCovenantStat || d.CovenantStat < 0 ||
            d.CovenantStat >= CovenantBase::kStatCount)
            return true;
        Game::CovenantDraw draw;
        draw.includePlayerCovenants = d.CanPickPlayerCovenant;
        draw.byPower = d.WeightByPower;
        draw.byPowerDifference = d.WeightByWeakness;
        Covenant* c = g_game->PickWeightedRandomCovenant(draw);
        if (!c || !PassesLeaderRule(c->GetLeader()))
            return true;
        const int stat = d.CovenantStat;
        const int v = c->stats.Get(stat);
        // The average wins when both flags are set; with neither, the share is taken from the
        // covenant's own value.
        const int base = d.UseStatAverage ? g_game->GetAverageCovenantStat(stat)
                         : d.UseStatHigh  ? g_game->GetHighestCovenantStat(stat)
                                          : v;
        const int change = statChange(v, base);
        // No change means no news, so players are not told of a move of 0.
        if (change == 0)
            return true;
        c->stats.AddClamped(stat, change, -1);
        // The sign is dropped here, so the text receives just the size of the change.
        const int amount = std::abs(change);
        CovenantNews(c, announce("%s %s %s %s", NameOf(c).c_str(), FormatThousands(amount).c_str(),
                                 PluralSuffix(amount).c_str(), Game::SanitizePlayerText(subjectName).c_str()));
        return true;
    }
    case CovenantRelationChange:
    {
        const auto pickAi = [](const Covenant* excluded) -> Covenant* {
            // Players' covenants are never drawn, so every pick is an AI covenant.
            return g_game->PickWeightedRandomCovenant(false, excluded);
        };
        Covenant* c1 = pickAi(nullptr);
        Covenant* c2 = c1 ? pickAi(c1) : nullptr;
        // The first covenant must know the second, or the news would concern strangers.
        if (!c1 || !c2 || c1 == c2 || !c1->IsKnownCovenant(c2->index))
            return true;
        // Only the second covenant's view of the first moves. A change of 0 skips this step, yet
        // the news still goes out.
        if (d.CovenantRelationChange != 0.0f)
            c2->ChangeRelation(c1->index, d.CovenantRelationChange, d.CovenantRelationChange > 0.0f, nullptr,
                               kRelationReason);
        const std::string text = announce("%s %s", NameOf(c1).c_str(), NameOf(c2).c_str());
        if (!text.empty())
            g_game->SendMsgToInvolvedPlayers(c1, c2, nullptr, text, 0);
        return true;
    }
    case PlanetStatChange:
    {
        if (d.CharStat < 0 || d.CharStat >= int(CharacterStat::Num))
            return true;
        // Player covenants can be drawn here too.
        Actor* p = g_game->GetRandomRecruitOfOtherCovenant(true, nullptr);
        if (!p)
            return true;
        const int stat = d.CharStat;
        const int v = p->stats.Get(stat);
        // The planet's value serves both as the base for the share and as the limit for a loss.
        const int change = statChange(v, v);
        if (change == 0)
            return true;
        p->stats.AddClamped(stat, change, -1);
        const int amount = std::abs(change);
        CovenantNews(p->GetCovenant(), announce("%s %s %s", PlanetName(p).c_str(), FormatThousands(amount).c_str(),
                                                PluralSuffix(amount).c_str()));
        return true;
    }
    case PopulationChange:
    {
        Actor* p = nullptr;
        // Follows the parent quest to its planet: the target for types in the marked range, the
        // giver for the others. If that is no planet, a random one is drawn below.
        if (parent)
            p = PlanetOf(parent->questType >= kParentTargetsPlanetFirst && parent->questType <= kParentTargetsPlanetLast
                             ? parent->target.GetAs<Entity>()
                             : parent->GetGiver());
        if (!p)
            p = g_game->GetRandomRecruitOfOtherCovenant(true, nullptr);
        if (!p)
            return true;
        // The changed planet becomes this quest's giver, which is set before the follow-up quests
        // receive this quest as their origin.
        giver = p;
        const float n = p->GetPopulation();
        const float f = random.Lerp(d.StatMinPercentChange, d.StatMaxPercentChange, 0);
        const int k = random.Range(std::min(d.StatMinChange, d.StatMaxChange), std::max(d.StatMinChange, d.StatMaxChange), 0);
        float change = f * n + float(k);
        // A loss cannot exceed what is there. With 5 held, a share of -0.5 and an amount of -4,
        // the change is -6.5 and becomes -5.
        if (-change > n)
            change = -n;
        const Covenant* owner = p->GetCovenant();
        // For a covenant's only planet, a fall from 2 to 0 is shortened to -1.75, which leaves
        // 0.25. If it already holds less than 0.25, it loses nothing.
        if (n + change < kLastPlanetPopulation && change < 0.0f && owner && owner->CountRecruitMembers() == 1)
            change = n >= kLastPlanetPopulation ? kLastPlanetPopulation - n : 0.0f;
        const float cap = ActorCovenant::GetRecruitValue(owner, p);
        if (change > 0.0f)
        {
            // Growth stops at the cap: 9 with a cap of 10 and a change of 3 gains 1. A planet
            // already above its cap is not pushed down, it just does not grow.
            if (n >= cap)
                change = 0.0f;
            else if (n + change > cap)
                change = cap - n;
        }
        // Tested after all limits, so a change they have shrunk to almost nothing is dropped too.
        // The news and the follow-up quests are then skipped with it.
        if (change < kLeastPopulationChange && change > -kLeastPopulationChange)
            return true;
        p->SetPopulation(n + change, true);
        // The share refers to the population before the change: losing 2 of 8 reads as 25%. An
        // empty planet shows 0, which avoids a division by zero.
        const float share = n > 0.0f ? std::fabs(change / n) * 100.0f : 0.0f;
        CovenantNews(owner, announce("%s %.1f %.1f%%", PlanetName(p).c_str(), double(std::fabs(change)), double(share)));
        // Follow-ups start only once the population has really moved.
        StartFollowUpQuests(d.OnStartQuestName, this, d.OnStartQuestChance, d.OnStartQuestOnlyOne,
                            d.OnStartQuestAlwaysOne);
        return true;
    }
    case InfluenceGain: case InfluenceLoss:
    {
        Covenant* c = g_game->PickWeightedRandomCovenant(true, nullptr);
        if (!c)
            return true;
        const float g = float(g_game->GetAverageCovenantStat(kStatInfluence));
        const float f = random.Lerp(d.StatMinPercentChange, d.StatMaxPercentChange, 0);
        // The size comes from the average influence, rounded up, but is held to what this covenant
        // owns, for a gain as well as a loss. With an average of 200, a share of 0.25 and 30 held,
        // 50 becomes 30. A covenant with none is therefore passed over.
        const int amount = std::min(int(std::ceil(g * f)), c->GetInfluence());
        if (amount < 1)
            return true;
        const bool gain = questType == InfluenceGain;
        if (gain)
            g_game->GainInfluence(c, amount);
        else
            g_game->LoseInfluence(c, amount);
        const Covenant* speaker = CovenantOfEntity(GetGiver());
        // Goes to the giver's covenant when there is one, otherwise to the covenant concerned. The
        // text uses fixed keys, not the quest's own announcement key.
        CovenantNews(speaker ? speaker : c,
                     LIFESTONE_TEXT_KEY(gain ? "QuestAnnounceInfluenceGain" : "QuestAnnounceInfluenceLoss", "%s %s",
                                        NameOf(c).c_str(), FormatThousands(amount).c_str()));
        return true;
    }
    case PlanetEnhancementChange:
    {
        auto* planet = PlanetOf(GetGiver());
        const DatabaseEntry* entry = d.GetEntry();
        if (!planet || !entry)
            return false;
        const std::string invalid = DatabaseEntry::GetString(entry, "InvalidPlanetEnhancement");
        // The entry can name an effect that rules the change out; a planet that has it is left
        // alone.
        if (!invalid.empty() && planet->HasStatusEffect(invalid))
            return false;
        std::vector<std::string> from, to;
        DatabaseEntry::GetStrings(entry, "PlanetEnhancementChangeFrom", from);
        DatabaseEntry::GetStrings(entry, "PlanetEnhancementChangeTo", to);
        // The two lists are read as pairs by position, so lists of unequal length cannot be used.
        if (from.size() != to.size())
            return false;
        const auto shownName = [](const std::string& name) {
            // An empty name stands for the state without an enhancement and is shown as normal, as
            // is an entry without a shown name.
            const std::string shown = name.empty() || !g_database ? std::string() : g_database->GetEntryString(name, "Name");
            return shown.empty() ? std::string("$$PlanetEnhancementNormal$$") : shown;
        };
        // The first pair that fits is applied and ends the search, so the order in the entry
        // matters. An empty "from" fits any planet, and pairs after it are not reached.
        for (std::size_t i = 0; i < from.size(); ++i)
        {
            if (!from[i].empty() && !planet->HasStatusEffect(from[i]))
                continue;
            // The old effect goes before the new one is added. An empty name on either side skips
            // that step, so a pair can also purely add or purely remove.
            if (!from[i].empty())
                planet->RemoveStatusEffectsByName(from[i]);
            if (!to[i].empty())
                planet->AddStatusEffectByName(to[i], planet, level, 0);
            CovenantNews(planet->GetCovenant(), announce("%s %s %s", PlanetName(planet).c_str(),
                                                         shownName(from[i]).c_str(), shownName(to[i]).c_str()));
            break;
        }
        return false;
    }
    case PlanetTypeChange:
        // The key is handed over here instead of a finished text.
        if (auto* planet = PlanetOf(GetGiver()))
            planet->ChangePlanetType(d.PlanetTypeChange, d.PlanetTypeChangeOnlyWorse, d.PlanetTypeChangeOnlyBetter, key,
                                     false);
        return false;
    case TechnologyBreakthrough:
    {
        ActorCovenant* c = nullptr;
        // A breakthrough that follows another quest goes to that quest's giver, if the giver is a
        // planet of an AI covenant. Otherwise an AI covenant is drawn.
        if (parent && PlanetOf(parent->GetGiver()))
            c = dynamic_cast<ActorCovenant*>(CovenantOfEntity(parent->GetGiver()));
        if (!c)
            c = AiCovenantOf(g_game->PickWeightedRandomCovenant(false, nullptr));
        if (!c || !PassesLeaderRule(c->GetLeader()))
            return true;
        DatabaseEntry* technology = c->GetCurrentResearch();
        // The technology under research is learned at once. If there is none or it cannot be
        // learned, nothing is announced.
        if (!technology || !c->LearnTechnology(technology))
            return true;
        CovenantNews(c, announce("%s %s", NameOf(c).c_str(), TechnologyText(technology).c_str()));
        return true;
    }
    case TechStolenSold:
    {
        Covenant* seller = CovenantOfEntity(GetGiver());
        if (!seller)
            seller = g_game->PickWeightedRandomCovenant(true, nullptr);
        if (!seller)
            return true;
        // The seller is left out of the draw, and player covenants take part only if the
        // definition allows it.
        Covenant* buyer = g_game->PickWeightedRandomCovenant(d.CanPickPlayerCovenant, seller);
        // Only an AI covenant can pick a technology to pass on, so a player covenant drawn as
        // seller ends the event without a trade.
        auto* drawing = dynamic_cast<ActorCovenant*>(seller);
        DatabaseEntry* technology = drawing ? drawing->PickTechnology() : nullptr;
        // LearnTechnology stands last because it changes the buyer; the tests before it must all
        // pass first.
        if (!buyer || buyer == seller || !technology || !buyer->LearnTechnology(technology))
            return true;
        std::string itemName;
        if (g_spawnSystem)
            if (Item* item = g_spawnSystem->CreateTechnologyItem(seller->GetLevel(), technology))
            {
                itemName = item->GetDisplayName(true, false);
                delete item; // made only to be named
            }
        // The buyer has already learned the technology by now, so a missing name costs the news,
        // not the trade.
        if (itemName.empty())
            return true;
        const std::string text = announce("%s %s %s %s", NameOf(seller).c_str(), NameOf(buyer).c_str(), itemName.c_str(),
                                          Game::SanitizePlayerText(subjectName).c_str());
        if (!text.empty())
            g_game->SendMsgToInvolvedPlayers(seller, buyer, nullptr, text, 0);
        return true;
    }
    case Reinforcements: case Defection:
    {
        Entity* at = PlanetOf(GetGiver());
        // Looked up once for the whole loop. This holds because replacements for the giver come
        // from the same covenant.
        auto* c = AiCovenantOf(CovenantOfEntity(at));
        if (!c)
            return false;
        const int wanted = random.Range(std::min(d.MinCount, d.MaxCount), std::max(d.MinCount, d.MaxCount), 0);
        const bool reinforce = questType == Reinforcements;
        int done = 0;
        int replacements = 0;
        // Ends when the wanted number is reached, when an attempt fails for good or when no
        // further member is found. What was achieved until then stands.
        while (done < wanted && at)
        {
            if (reinforce ? c->AddReinforcement(at) : c->DefectFollower(at))
            {
                ++done;
                continue;
            }
            // A failed defection stops the loop at once. A failed reinforcement moves on to
            // another member, at most ten times for the whole event, not for each arrival.
            if (!reinforce || replacements >= kMaxGiverReplacements)
                break;
            ++replacements;
            // The draw excludes just the current member, so one that failed earlier can come up
            // again. The limit on replacements keeps this from running on.
            Entity* mate = g_game->GetRandomCovenantMateOf(at);
            at = mate && mate != at ? mate : nullptr;
        }
        // A hidden quest stays silent unless its definition asks for the news anyway. The count
        // announced is what was really done, not what was wanted.
        if (done >= 1 && (!hidden || d.AnnounceEvenWhenHidden))
        {
            const std::string text = announce("%s %d %s", NameOf(c).c_str(), done, PluralSuffix(done).c_str());
            if (!text.empty())
                g_game->SendMsgToInvolvedPlayers(GetCovenantOf(0), nullptr, nullptr, text, 0);
        }
        return false;
    }
    case GangUpOnLeader:
    {
        const Covenant* own = PlanetOf(GetGiver()) ? CovenantOfEntity(GetGiver()) : nullptr;
        // The leader may be a player covenant here. If the giver's own covenant leads, nothing
        // happens.
        Covenant* leader = g_game->GetLeadingCovenant(true);
        if (!own || !leader || leader == own)
            return false;
        std::vector<Covenant*> gang;
        // Counts player covenants as well, while the gang takes AI covenants alone. One free AI
        // and one free player covenant pass the test below, but the gang then has one member and
        // forms no alliance.
        int unbound = 0;
        // Covenants that have an agreement with the leader stay out of it.
        for (Covenant* c : g_game->covenants)
            if (c && !c->destroyed && c != leader && !c->HasAgreementWith(leader->index))
            {
                ++unbound;
                if (!c->IsPlayerCovenant())
                    gang.push_back(c);
            }
        if (unbound < 2)
            return false;
        for (std::size_t i = 0; i < gang.size(); ++i)
        {
            Covenant* c = gang[i];
            g_game->SetCovenantRelation(c->index, leader->index, kStateWar, false, nullptr);
            // The relation is lowered to 35 to fit the war but not raised: 60 becomes 35, while 20
            // stays 20.
            if (c->GetRelation(leader->index) > kGangWarRelation)
                c->SetRelation(leader->index, kGangWarRelation);
            // Starting at i + 1 visits each pair once: three members give 0-1, 0-2 and 1-2. The
            // treaty is therefore set once for each pair.
            for (std::size_t j = i + 1; j < gang.size(); ++j)
            {
                Covenant* other = gang[j];
                g_game->SetCovenantRelation(c->index, other->index, kStateAlliance, false, nullptr);
                // Relations are held separately on each side, so both are lifted to at least 85;
                // higher ones stay.
                if (c->GetRelation(other->index) < kGangAllyRelation)
                    c->SetRelation(other->index, kGangAllyRelation);
                if (other->GetRelation(c->index) < kGangAllyRelation)
                    other->SetRelation(c->index, kGangAllyRelation);
            }
        }
        // This text has no arguments, so the plain key is sent, to the giver's covenant and the
        // leader's.
        if (!key.empty())
            g_game->SendMsgToInvolvedPlayers(own, leader, nullptr, PlainKey(key.c_str()), 0);
        return false;
    }
    // Other types change nothing when they are made.
    default:
        return true;
    }
}
