// An AI covenant's research: surplus money turns into technology points, which buy one chosen
// technology at a time; once no research line has an unresearched technology of the next level the
// covenant rises a level. The best known version of each line equips its ships.
#include "server/covenants/ActorCovenant.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/ItemBase.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/entities/Item.h"
#include "server/game/Entity.h"

#include <algorithm>
#include <cmath>

namespace
{
// The test in PickLine is strict, so a line with a multiplier of exactly 1 is an ordinary line.
constexpr float kFavouritePriority = 1.0f; // lines above it are the covenant's favourites
constexpr int kLifestonePerLevel = 10;

int ItemLevelOf(const DatabaseEntry* entry)
{
    return DatabaseEntry::GetInt(entry, "ItemLevel");
}

bool BelongsTo(const DatabaseEntry* technology, const DatabaseEntry* line)
{
    return technology && line && DatabaseEntry::DerivesFrom(technology, line);
}

DatabaseEntry* FindEntry(const std::string& name)
{
    return g_database && !name.empty() ? g_database->FindEntry(name) : nullptr;
}

// The entry of the item the spawn system makes of the line at the level; the item itself is not kept.
DatabaseEntry* EntryOfCreatedItem(DatabaseEntry* line, int level)
{
    if (!line || !g_spawnSystem)
        return nullptr;
    Item* item = g_spawnSystem->CreateItem(line, level, 0);
    // The entry pointer is read before the item is deleted and handed on afterwards, so it must
    // belong to something that outlives the item.
    DatabaseEntry* entry = item ? item->GetEntry() : nullptr;
    delete item;
    return entry;
}

// Turns a fractional draw into an index: with n = 4 a draw of 0.74 gives 2.96, so 2. The cap at n
// - 1 covers a draw of 1. The caller must make sure n is at least 1, since 0 would yield -1, which
// the callers cast to an unsigned index. Without a random source the result is 0.
int UniformIndex(int n)
{
    const int i = int(std::floor((g_random ? g_random->Float(0) : 0.0f) * float(n)));
    return std::min(i, n - 1);
}
} // namespace

void ActorCovenant::UpdateKnowledgeAndResearch()
{
    // The recruit quest's attempt and the house come between the diplomacy pass and research.
    if (Sentient* giver = GetRecruitQuestGiver())
        TryRecruit(giver, true, recruitQuest.get());
    RunHouseStep();
    // Research runs last, so its surplus is measured on the money that is left after the two steps
    // above.
    UpdateResearch();
}

// Walks the whole database and returns the researchable entry of the line with the lowest item
// level at or above the minimum, or null. CanLevelUp and ConsiderResearchLine both pass the
// covenant's level plus one.
DatabaseEntry* ActorCovenant::FindLowestTechnology(const DatabaseEntry* line, int minimumLevel) const
{
    // The spawn system's pick, without making an item of each candidate.
    if (!line || !g_database)
        return nullptr;
    DatabaseEntry* lowest = nullptr;
    for (DatabaseEntry* e : g_database->Entries())
    {
        // Only what can be researched counts: a line's plain gear neither offers research nor blocks a level.
        // The line's walk up the bases comes before the field's lookup by name, which most entries fail.
        if (!e || e->IsBaseOnly() || !DatabaseEntry::DerivesFrom(e, line) ||
            DatabaseEntry::GetInt(e, "CanBeUsedForTech") == 0)
            continue;
        const int itemLevel = ItemLevelOf(e);
        // LevelUp empties the slots of technologies the new level covers, so this search no longer
        // finds them as known. The minimum level keeps them out instead, which is why it must stay
        // above the covenant's level.
        if (itemLevel < minimumLevel || std::find(researchedTechs.begin(), researchedTechs.end(), e) != researchedTechs.end())
            continue;
        // The strict comparison leaves a tie with the entry that comes first in the database.
        if (!lowest || itemLevel < ItemLevelOf(lowest))
            lowest = e;
    }
    return lowest;
}

void ActorCovenant::ChooseResearch()
{
    // At the top level the function returns before the reset, so an earlier choice stays as it is.
    if (g_gameData && GetLevel() == g_gameData->MaxLevel)
        return;
    currentResearch = nullptr;
    // ConsiderResearchLine compares against this ratio, so it is reset together with the choice.
    researchRatio = 0.0f;
    const CovenantDefinition* d = GetDefinition();
    if (!d)
        return;
    // The two lists run in parallel by index; a line without a multiplier of its own is not
    // considered.
    for (std::size_t i = 0; i < d->ResearchTechName.size() && i < d->ResearchTechPriorityMult.size(); ++i)
        ConsiderResearchLine(d->ResearchTechName[i], d->ResearchTechPriorityMult[i]);
}

// Offers one line's next technology as a rival to the choice so far. The lowest item level divided
// by priority wins: level 6 at priority 2 gives 3 and beats level 5 at priority 1, which gives 5.
void ActorCovenant::ConsiderResearchLine(const std::string& lineName, float priority)
{
    // A priority of zero or less shuts the line out and also keeps zero out of the division below.
    if (priority <= 0.0f)
        return;
    DatabaseEntry* entry = FindLowestTechnology(FindEntry(lineName), GetLevel() + 1);
    if (!entry)
        return;
    float ratio = float(ItemLevelOf(entry)) / priority;
    if (g_game && g_game->HasTechnologyKnowledgeQuest(entry))
        ratio = 0.0f; // what the players are after comes first
    // Equal ratios keep the earlier line, so among several quest technologies at ratio 0 the first
    // one listed wins.
    if (currentResearch && researchRatio <= ratio)
        return;
    currentResearch = entry;
    researchRatio = ratio;
    // The price of the plain item, not of a rolled one: the choice draws nothing at random.
    Item candidate;
    candidate.SetEntry(entry);
    const int value = candidate.GetValue(true);
    // Rounded up: a value of 25 at a multiplier of 0.5 costs 13 points. Without game data the cost
    // is 0, which UpdateResearch refuses to buy.
    researchCost = int(std::ceil(float(value) * (g_gameData ? g_gameData->ResearchCreditsToTechMult : 0.0f)));
}

DatabaseEntry* ActorCovenant::GetCurrentResearch()
{
    // This path ignores researchCheckedLevel, so while nothing can be researched the full database
    // search runs again on each call.
    if (!currentResearch)
        ChooseResearch();
    return currentResearch;
}

// One research step: make sure there is a choice, turn surplus money into points, then try to buy
// once the points cover the cost. Money is converted only while something is chosen, because the
// function returns before that otherwise.
void ActorCovenant::UpdateResearch()
{
    // A covenant with nothing left to research looks again only once its level or knowledge changed.
    if (!currentResearch && researchCheckedLevel != GetLevel())
    {
        // Noted before the search, so a search that finds nothing is not repeated at the next
        // step. ConsumeTechnologyItem and ForgetAllTechnology set it to -1 to force a new one.
        researchCheckedLevel = GetLevel();
        ChooseResearch();
    }
    if (!currentResearch || !g_gameData)
        return;
    const GameData& g = *g_gameData;
    const CovenantDefinition* d = GetDefinition();
    if (g.TechWorthMult > 0.0f && d)
    {
        // With start money of 1000 and a multiplier of 1.5 the covenant keeps 1500. At 1800 the
        // surplus is 300, which a TechWorthMult of 100 turns into 3 points. A threshold of 0
        // switches the conversion off.
        const int threshold = int(std::ceil(d->TooMuchMoneyMult * float(d->GetStartMoneyDrops(GetLevel()))));
        const int money = GetMoney(this);
        if (threshold > 0 && money > threshold)
        {
            const int surplus = money - threshold;
            const int points = g_random ? g_random->RoundProbabilistic(float(surplus) / g.TechWorthMult) : 0;
            stats.Add(CovenantStat::Technology, points);
            // The whole surplus is taken, whichever way its fraction of a point was rounded.
            RemoveMoney(nullptr, this, surplus, 0);
        }
    }
    // A technology that costs nothing is a broken entry: it is not bought every step for free.
    if (researchCost <= 0)
        return;
    // Read after the conversion, so points gained in this step already count.
    const int points = stats.Get(CovenantStat::Technology);
    if (points < researchCost)
        return;
    // Success leaves the payment to ConsumeTechnologyItem. Failure costs a share of the price:
    // with 230 points, a cost of 200 and a loss of 0.25, 180 remain, so the covenant must save up
    // again before the next attempt. Zero is the floor should the loss exceed the points.
    if (g_random && g_random->Chance(g.ResearchSuccessChance, 0))
        ConsumeTechnologyItem(currentResearch);
    else
        stats.Set(CovenantStat::Technology,
                  std::max(0, points - int(std::ceil(float(researchCost) * g.ResearchFailureLossMult))));
}

bool ActorCovenant::CanUseForTechnology(const DatabaseEntry* entry) const
{
    if (destroyed || !entry || DatabaseEntry::GetInt(entry, "CanBeUsedForTech") == 0)
        return false;
    // The item level must be strictly above the covenant's, the same border at which LevelUp drops
    // technologies from the list.
    if (GetLevel() >= ItemLevelOf(entry))
        return false;
    return std::find(researchedTechs.begin(), researchedTechs.end(), entry) == researchedTechs.end();
}

// Purchases in UpdateResearch and technologies handed to LearnTechnology both end here. The checks
// come first, so a refused entry changes nothing.
bool ActorCovenant::ConsumeTechnologyItem(DatabaseEntry* entry)
{
    if (!entry || !CanUseForTechnology(entry))
        return false;
    // Points are charged only for the technology being researched, even if it was learned another
    // way: 150 points against a cost of 200 then drop to 0, not below. Clearing the choice lets a
    // new one be made.
    if (entry == currentResearch)
    {
        const int points = stats.Get(CovenantStat::Technology);
        stats.Set(CovenantStat::Technology, points >= researchCost ? points - researchCost : 0);
        currentResearch = nullptr;
    }
    // Must come before CanLevelUp, which would otherwise still find this entry unresearched and
    // could hold the level back.
    researchedTechs.push_back(entry);
    ++technologiesObtained;
    researchCheckedLevel = -1;
    if (CanLevelUp())
        LevelUp(false);
    if (g_game)
        g_game->NotifyQuestsOfTechnology(this, entry);
    // Works from the entry itself, because a level-up just above may already have emptied its slot
    // in researchedTechs.
    UpdateTechVersion(entry);
    return true;
}

int ActorCovenant::ForgetAllTechnology()
{
    stats.Set(CovenantStat::Technology, 0);
    // Slots emptied by level-ups are not counted, so the result is the number of technologies
    // still above the level. The level itself stays.
    const int n = int(std::count_if(researchedTechs.begin(), researchedTechs.end(),
                                    [](const DatabaseEntry* e) { return e != nullptr; }));
    researchedTechs.clear();
    researchCheckedLevel = -1;
    return n;
}

DatabaseEntry* ActorCovenant::PickTechnologyEntry()
{
    std::vector<DatabaseEntry*> known;
    for (DatabaseEntry* e : researchedTechs)
        if (e)
            known.push_back(e);
    // Half of the draws pick a known technology. The default of 1 sends a covenant without a
    // random source to the research lines, as does an empty list of known ones.
    const float u = g_random ? g_random->Float(0) : 1.0f;
    if (u < 0.5f && !known.empty())
        return known[std::size_t(UniformIndex(int(known.size())))];
    const CovenantDefinition* d = GetDefinition();
    if (!d || d->ResearchTechName.empty())
        return nullptr;
    const std::string& name = d->ResearchTechName[std::size_t(UniformIndex(int(d->ResearchTechName.size())))];
    return EntryOfCreatedItem(FindEntry(name), GetLevel());
}

namespace
{
DatabaseEntry* PickLine(const CovenantDefinition* d, bool fallBack)
{
    if (!d || d->ResearchTechName.empty())
        return nullptr;
    // Holds indices into ResearchTechName, not names, so that each favourite can be checked
    // against its own multiplier.
    std::vector<std::size_t> favourites;
    for (std::size_t i = 0; i < d->ResearchTechName.size(); ++i)
        if (i < d->ResearchTechPriorityMult.size() && d->ResearchTechPriorityMult[i] > kFavouritePriority)
            favourites.push_back(i);
    if (favourites.empty())
    {
        if (!fallBack)
            return nullptr;
        return FindEntry(d->ResearchTechName[std::size_t(UniformIndex(int(d->ResearchTechName.size())))]);
    }
    return FindEntry(d->ResearchTechName[favourites[std::size_t(UniformIndex(int(favourites.size())))]]);
}
} // namespace

DatabaseEntry* ActorCovenant::PickFavouriteTech() const
{
    // Without a favourite this draws from the full list of lines, whereas PickVendorTech returns
    // null.
    return PickLine(GetDefinition(), true);
}

DatabaseEntry* ActorCovenant::PickVendorTech() const
{
    return PickLine(GetDefinition(), false);
}

// At level 4 a line whose lowest unresearched technology is level 5 blocks the rise, while one
// that continues at level 7 does not. A definition without lines blocks nothing. The cap on the
// level is checked in LevelUp.
bool ActorCovenant::CanLevelUp() const
{
    const CovenantDefinition* d = GetDefinition();
    if (!d)
        return false;
    const int next = GetLevel() + 1;
    for (const std::string& name : d->ResearchTechName)
    {
        const DatabaseEntry* candidate = FindLowestTechnology(FindEntry(name), next);
        if (candidate && ItemLevelOf(candidate) <= next)
            return false;
    }
    return true;
}

void ActorCovenant::LevelUp(bool quiet)
{
    const int n = GetLevel() + 1;
    if (!g_gameData || n > g_gameData->MaxLevel)
        return;
    level = n;
    if (!quiet && g_game)
    {
        std::string covenantName;
        g_game->GetCovenantName(index, covenantName);
        g_game->SendMsgToInvolvedPlayers(this, nullptr, nullptr,
                                         LIFESTONE_TEXT_KEY("CovenantLevelUp", "%s %d", covenantName.c_str(), n), 0);
    }
    // Slots are emptied, not erased, so code that reads the list must skip null entries.
    for (DatabaseEntry*& e : researchedTechs)
        if (e && ItemLevelOf(e) <= n)
            e = nullptr; // the level itself stands for it now
}

void ActorCovenant::OnHigherLevelSeen(const Entity* entity)
{
    if (!entity)
        return;
    // A member reports its own level: the effective level of a member with recruit data is the covenant's,
    // which could never be higher. A planet stands at its covenant's level.
    const auto* actor = dynamic_cast<const Actor*>(entity);
    const int seen = actor && actor->planetType ? actor->GetEffectiveLevel() : entity->GetStat(CharacterStat::Level);
    // One sighting raises one level at most: a covenant at level 5 that sees level 8 goes to 6.
    if (seen > GetLevel())
        LevelUp(false);
}

int ActorCovenant::GetTechLevelExcess() const
{
    int sum = 0;
    // Technologies of levels 7 and 8 at covenant level 5 add 2 + 3 = 5.
    for (const DatabaseEntry* e : researchedTechs)
        if (e)
            sum += ItemLevelOf(e) - GetLevel();
    return sum;
}

void ActorCovenant::RecalculateLifestoneValue()
{
    const CovenantDefinition* d = GetDefinition();
    const int lines = d ? int(d->ResearchTechName.size()) : 0;
    // Four lines at level 5 with an excess of 5 give 10 * (20 + 5) = 250. The value is set afresh,
    // not added to.
    stats.Set(CovenantStat::LifeStone, kLifestonePerLevel * (lines * GetLevel() + GetTechLevelExcess()));
}

DatabaseEntry* ActorCovenant::FindResearchLine(const DatabaseEntry* technology) const
{
    const CovenantDefinition* d = GetDefinition();
    if (!technology || !d)
        return nullptr;
    for (const std::string& name : d->ResearchTechName)
        if (DatabaseEntry* line = FindEntry(name); BelongsTo(technology, line))
            return line;
    return nullptr;
}

// The researched entry of the line with the highest level wins. If there is none, an item made at
// the covenant's level stands in, but only for a line the definition lists by name; other lines
// give null.
DatabaseEntry* ActorCovenant::GetBestVersion(DatabaseEntry* line) const
{
    if (!line)
        return nullptr;
    DatabaseEntry* best = nullptr;
    for (DatabaseEntry* e : researchedTechs)
        if (e && BelongsTo(e, line) && (!best || ItemLevelOf(e) > ItemLevelOf(best)))
            best = e;
    if (best)
        return best;
    const CovenantDefinition* d = GetDefinition();
    if (d && std::find(d->ResearchTechName.begin(), d->ResearchTechName.end(), line->Name()) != d->ResearchTechName.end())
        return EntryOfCreatedItem(line, GetLevel());
    return nullptr;
}

void ActorCovenant::BuildTechVersions()
{
    const CovenantDefinition* d = GetDefinition();
    const std::size_t n = d ? d->ResearchTechName.size() : 0;
    // Slot i belongs to line i of the definition, so a line without a version keeps a null slot to
    // hold the order.
    techVersions.assign(n, nullptr);
    for (std::size_t i = 0; i < n; ++i)
        techVersions[i] = GetBestVersion(FindEntry(d->ResearchTechName[i]));
}

DatabaseEntry* ActorCovenant::FindTechVersion(const DatabaseEntry* base)
{
    if (!base)
        return nullptr;
    // Built on first use; once filled, the shown code changes it only through UpdateTechVersion.
    if (techVersions.empty())
        BuildTechVersions();
    for (DatabaseEntry* v : techVersions)
        if (v && (v == base || BelongsTo(v, base)))
            return v;
    return nullptr;
}

DatabaseEntry* ActorCovenant::GetTechVersion(int slot)
{
    if (techVersions.empty())
        BuildTechVersions();
    if (slot < 0 || std::size_t(slot) >= techVersions.size())
        return nullptr;
    return techVersions[std::size_t(slot)];
}

void ActorCovenant::UpdateTechVersion(DatabaseEntry* technology)
{
    const DatabaseEntry* line = FindResearchLine(technology);
    if (!line)
        return;
    const DatabaseEntry* current = FindTechVersion(line);
    // Only a strictly higher item level replaces the version in use, so learning a lower
    // technology late does not downgrade the ships.
    if (!current || ItemLevelOf(current) >= ItemLevelOf(technology))
        return;
    for (DatabaseEntry*& v : techVersions)
        if (v == current)
        {
            v = technology;
            return;
        }
}
