// The victory, defeat and bonus-objective texts: how far the player's covenant is from each kind of
// victory and of defeat, the game's bonus objectives and the texts of the game's end.
#include "ui/text/UITextSupport.h"

#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/QuestClient.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/RecruitClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "core/ColorTable.h"
#include "core/EnumNames.h"
#include "core/GameTime.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/math/Scalars.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/GameData.h"
#include "ui/UIEnums.h"
#include "ui/UIWidget.h"
#include "world/World.h"

#include <cmath>

namespace uitext
{
namespace
{
// GetRelationState results are compared with this by equality, so no other relation state passes
// as an alliance in these texts.
constexpr int kStateAlliance = 8;
constexpr int kFoodSimpleNumber = 3; // the number that asks for the short food line

// VictoryTextSource takes these counts once per request, so every part of a line that is joined
// from several texts speaks of the same moment. The covenants the player has yet to meet are not
// stored: they are remaining less known.
struct Counts
{
    int destroyed = 0, remaining = 0, known = 0, allies = 0;
};

// Without a game client all four counts stay 0. The flag passed to CountRemainingCovenants narrows
// the count to the known covenants, so known has to be read against remaining and not against
// destroyed.
Counts CovenantCounts()
{
    Counts c;
    if (!g_gameClient)
        return c;
    c.destroyed = g_gameClient->CountDestroyedCovenants();
    c.remaining = g_gameClient->CountRemainingCovenants(false);
    c.known = g_gameClient->CountRemainingCovenants(true);
    c.allies = g_gameClient->CountAlliedCovenants();
    return c;
}

// For texts without arguments; a text with a placeholder needs the macro itself, with its format
// and values.
std::string Key(const char* key)
{
    return LIFESTONE_TEXT_KEY(key, nullptr);
}

// Only a count of exactly 1 takes the singular key; 0 reads like 2 and above.
std::string MilitaryProgress(const Counts& c)
{
    return Key("WinProgressStart") +
           LIFESTONE_TEXT_KEY(c.destroyed == 1 ? "WinProgressOneDestroyed" : "WinProgressDestroyed", "%d",
                              c.destroyed);
}

// Begins with the separator, so it has to follow another part, as it does after MilitaryProgress.
std::string AlliancePart(const Counts& c)
{
    return Key("WinProgressSeperator") +
           LIFESTONE_TEXT_KEY(c.allies == 1 ? "WinProgressOneAlliance" : "WinProgressAlliance", "%d",
                              c.allies);
}

// The number shown is what is left once the allies are taken off. With 5 remaining and 4 allies it
// is 1, and the test 5 == 4 + 1 picks the singular key. The opening words come from the caller,
// which is how the alliance and the diplomatic text share this part.
std::string RemainingAllyPart(const Counts& c)
{
    return LIFESTONE_TEXT_KEY(c.remaining == c.allies + 1 ? "WinRemainingOneDestroyAlly"
                                                          : "WinRemainingDestroyAlly",
                              "%d", c.remaining - c.allies);
}

// The rank counts from 0 for the most powerful. Without a covenant or a client it is -1, which a
// test for "not first" also matches.
int PowerRankOfPlayer()
{
    const int own = PlayerCovenantIndex();
    return own >= 0 && g_gameClient ? g_gameClient->GetPowerRank(own) : -1;
}

// Rank 0 is the leader. A missing client gives -1, and the test of leader comes first, so
// g_gameClient is used after it only when it exists. An empty ranking or a player without a
// covenant reads as no.
bool LeaderIsAlly()
{
    const int leader = g_gameClient ? g_gameClient->GetRankedCovenant(0) : -1;
    const CovenantBase* own = PlayerCovenant();
    return leader >= 0 && g_gameClient->GetCovenant(leader) && own &&
           own->GetRelationState(leader) == kStateAlliance;
}

// The caller passes both endings because the win and the loss texts word them differently. With 5
// remaining and 3 known, 2 are unknown and the yes ending is taken; the no ending needs a
// difference below 1. The $$ names go into the text as they stand and are not looked up here.
std::string UnknownLine(const Counts& c, const char* no, const char* yes)
{
    return std::string("$$WinConditionUnknownCovenants$$ ") + (c.remaining - c.known < 1 ? no : yes);
}

// Covenant slots can be null, so the loops over covenant indices need this test before they use an
// entry.
bool CovenantInPlay(const CovenantBase* covenant)
{
    return covenant && !covenant->eliminated;
}

// Looks at each pair of covenants in play once and asks the lower index about the higher, so a
// relation has to read the same from both sides. With four covenants and the player at index 1,
// the pairs 0-1, 1-2 and 1-3 decide the first line, and 0-2, 0-3 and 2-3 the second. One pair
// without an alliance is enough for a no; with no pairs at all both lines say yes. The caller must
// have checked g_gameClient.
std::string WinProgressDiplomatic(const CovenantBase& own, const Counts& c)
{
    bool allied = true, othersAllied = true;
    const int count = g_gameClient->GetCovenantCount();
    for (int i = 0; i < count; ++i)
    {
        const CovenantBase* a = g_gameClient->GetCovenant(i);
        if (!CovenantInPlay(a))
            continue;
        for (int j = i + 1; j < count; ++j)
        {
            if (!CovenantInPlay(g_gameClient->GetCovenant(j)) || a->GetRelationState(j) == kStateAlliance)
                continue;
            if (i == own.index || j == own.index)
                allied = false;
            else
                othersAllied = false;
        }
    }
    return std::string("$$WinConditionAlliedWithEveryone$$ ") +
           (allied ? "$$WinConditionAlliedWithEveryoneYes$$" : "$$WinConditionAlliedWithEveryoneNo$$") +
           "\n" + "$$WinConditionEveryonElseAlliedWithEveryone$$ " +
           (othersAllied ? "$$WinConditionEveryonElseAlliedWithEveryoneYes$$"
                         : "$$WinConditionEveryonElseAlliedWithEveryoneNo$$") +
           "\n" + "$$WinConditionAnyCovenantsLeft$$ " +
           (c.remaining < 1 ? "$$WinConditionAnyCovenantsLeftNo$$" : "$$WinConditionAnyCovenantsLeftYes$$") +
           "\n" + UnknownLine(c, "$$WinConditionUnknownCovenantsNo$$", "$$WinConditionUnknownCovenantsYes$$");
}

// ProgressText gets the raw values as well as their formatted forms, since the rounded strings
// alone could hide a small gap.
std::string Points(float a, float b)
{
    return ProgressText(a, b, FormatThousandsOneDecimal(a), FormatThousandsOneDecimal(b));
}

// A factor of 1 leaves the required points unscaled while there is no world.
float SectionFactor()
{
    return g_world ? g_world->GetSectionMinLevelsMult() : 1.0f;
}

int WorldMinLevel()
{
    return g_world ? g_world->minMonsterLevel : 0;
}

// Null while there is no client, so each reader below falls back to 0 or to an empty text.
PlayerCovenantClient* OwnRecords()
{
    return g_client ? g_client->m_playerCovenant : nullptr;
}

int OwnFood()
{
    const PlayerCovenantClient* own = OwnRecords();
    return own ? own->stats.Get(CovenantStat::Food) : 0;
}

int OwnMembers()
{
    const PlayerCovenantClient* own = OwnRecords();
    return own ? own->memberCount : 0;
}

// Needs g_gameData, which VictoryTextSource checks before it calls. Rations are reckoned for one
// person more than the member count. With 4 members, a ration limit of 10 and a multiplier of 2.5,
// the need is 2.5 * 5 * 10 = 125.
std::string FoodWinLine()
{
    const int f = OwnFood();
    const int m = OwnMembers();
    const int ration = g_gameData->RationLimitPerPerson;
    // Rounded up, so a fractional need asks for one whole unit more: 1.5 * 3 * 5 = 22.5 becomes
    // 23.
    const int need =
        int(std::ceil(double(g_gameData->FoodMultNeededForWin) * double(m + 1) * double(ration)));
    // Green needs more than the goal, not just the goal itself. In the example of 125, a stock of
    // 126 is green, 50 to 125 is yellow because it still covers one full ration for everybody, and
    // 49 is red.
    const int colour = need < f ? kColorGreen : f >= (m + 1) * ration ? kColorYellow : kColorRed;
    return "$$WinConditionFood$$ " + ColorCodeForIndex(colour) +
           FormatString("%s / %s", FormatThousands(f).c_str(), FormatThousands(need).c_str()) +
           ColorCodeForIndex(kColorPrevious);
}

// The line of a count of threats: red from 10 (when asked), yellow from 1.
std::string ThreatCount(const char* key, int n)
{
    // A count of 0 gets no colour code at all, which is why the closing code below depends on the
    // same limit of 1.
    std::string out = n >= 10  ? ColorCodeForIndex(kColorRed)
                      : n >= 1 ? ColorCodeForIndex(kColorYellow)
                               : std::string();
    out += LIFESTONE_TEXT_KEY(key, "%d %s", n, PluralSuffix(n).c_str());
    if (n >= 1)
        out += ColorCodeForIndex(kColorPrevious);
    return out;
}

// The two numbers have different sources: the first is the stored member count, the second is
// counted over the recruit slots. A recruit is away when its entity stands in a cell other than
// the home cell.
std::string LoseProgressNpcs()
{
    const PlayerCovenantClient* own = OwnRecords();
    if (!own || !g_gameData)
        return std::string();
    const int m = own->memberCount;
    int away = 0;
    for (int i = 0; i < g_gameData->MaxRecruits; ++i)
    {
        const RecruitClient* recruit = own->GetRecruitSlot(i);
        // An empty slot or a recruit without an entity has no position to compare, so it is not
        // counted as away.
        const EntityClient* entity = recruit ? recruit->GetEntity() : nullptr;
        if (entity && entity->position.cell != own->home.cell)
            ++away;
    }
    // Judged by the members alone, wherever they are: 2 or more are green, the last one yellow,
    // none red.
    const int colour = m >= 2 ? kColorGreen : m == 1 ? kColorYellow : kColorRed;
    return ColorCodeForIndex(colour) + LIFESTONE_TEXT_KEY("LoseConditionNpcsCount", "%d %d", m, away) +
           ColorCodeForIndex(kColorPrevious);
}

// The callers look the entry up themselves first and show their "None" text when it is missing, so
// the name is asked for only when the entry exists.
std::string DefinitionColorName(int entryId)
{
    const DatabaseEntry* entry = g_database ? g_database->GetEntryById(entryId) : nullptr;
    return DatabaseEntry::GetString(entry, "ColorName");
}
} // namespace

// The number picks the layout. 1 puts blank lines around the ration limit, 2 uses single line
// breaks, and any other value ends after the food line; of those, only kFoodSimpleNumber also
// switches to the short wording.
std::string LoseProgressFoodText(int food, int members, int rationLimit, int foodUsage, float perMealMult,
                                 int number)
{
    // With 4 members and a ration limit of 10 this is 50: food from 50 is green, from 25 yellow,
    // below that red. The half is an integer division, so for 45 the yellow range starts at 22.
    const int r = (members + 1) * rationLimit;
    const int colour = food >= r ? kColorGreen : food >= r / 2 ? kColorYellow : kColorRed;
    std::string out = ColorCodeForIndex(colour) +
                      LIFESTONE_TEXT_KEY(number == kFoodSimpleNumber ? "LoseConditionFoodCountSimple"
                                                                     : "LoseConditionFoodCount",
                                         "%d", food) +
                      ColorCodeForIndex(kColorPrevious);
    // The break is added before the remaining lines, so the short layouts leave here without a
    // trailing line break.
    if (number == 1)
        out += "\n\n";
    else if (number == 2)
        out += "\n";
    else
        return out;
    out += LIFESTONE_TEXT_KEY("LoseConditionRationLimit", "%d", r);
    out += number == 1 ? "\n\n" : "\n";
    out += LIFESTONE_TEXT_KEY("LoseConditionFoodUsage", "%d", foodUsage) + "\n";
    // The multiplier is a fraction and is shown as a percentage: 0.25 reads as 25.0%. The doubled
    // percent sign in the format prints one.
    out += LIFESTONE_TEXT_KEY("LoseConditionFoodUsagePerMeal", "%0.1f%%", double(perMealMult) * 100.0);
    return out;
}

// False means the source does not belong here and out is untouched. True means it does, even when
// data is missing and nothing was written, so the caller must not take true as proof of a text.
// Several cases append to out or leave it alone, so it has to arrive empty.
bool VictoryTextSource(UIWidget& widget, int source, int number, const std::string& argument,
                       std::string& out)
{
    (void)widget;
    (void)argument;
    using namespace UITextSource;
    // This relies on the order of the source values: those handled here run from
    // MilitaryWinProgress to BonusStartWar, with the two end texts tested by name. A new source
    // outside that range is turned away before the switch sees it.
    if (source < MilitaryWinProgress ||
        (source > BonusStartWar && source != WonGameText && source != LostGameText))
        return false;
    // The cases below use both pointers without testing them again, so this has to stay ahead of
    // the switch.
    if (!g_gameClient || !g_gameData)
        return true;
    const Counts c = CovenantCounts();
    const CovenantBase* own = PlayerCovenant();
    switch (source)
    {
    case MilitaryWinProgress:
        out = MilitaryProgress(c);
        return true;
    case MilitaryWinRemaining:
        out = Key("ForMilitaryWin") +
              LIFESTONE_TEXT_KEY(c.remaining == 1 ? "WinRemainingOneDestroy" : "WinRemainingDestroy", "%d",
                                 c.remaining);
        return true;
    case AllianceWinProgress:
        out = MilitaryProgress(c) + AlliancePart(c);
        return true;
    case DiplomaticWinProgress:
    {
        // The rank counts from 0 and is shown from 1, and the suffix has to be chosen for the
        // shown number: r = 1 gives 2 and the suffix for 2.
        const int r = PowerRankOfPlayer();
        out = MilitaryProgress(c) + AlliancePart(c) + Key("WinProgressSeperator") +
              LIFESTONE_TEXT_KEY("WinProgressRank", "%d%s", r + 1, OrdinalSuffix(r + 1).c_str());
        return true;
    }
    case AllianceWinRemaining:
        out = Key("ForAllianceWin") + RemainingAllyPart(c);
        return true;
    case DiplomaticWinRemaining:
        out = Key("ForDiplomaticWin") + RemainingAllyPart(c);
        // The hint about rank is dropped only for the first place; a rank of -1 keeps it.
        if (PowerRankOfPlayer() != 0)
            out += Key("WinRemainingRank");
        return true;
    case WinProgressMilitary:
    {
        const bool allyCondition = g_gameData->WinConditionAlliedWithWinningCovenant;
        if (allyCondition)
            out = std::string("$$WinConditionAllyMostPowerful$$ ") +
                  (LeaderIsAlly() ? "$$WinConditionAllyMostPowerfulYes$$"
                                  : "$$WinConditionAllyMostPowerfulNo$$") +
                  "\n";
        // With the ally condition the "Last" wording belongs to one known covenant, without it to
        // none. So a count of 1 reads as last in one game setup and not in the other.
        const bool last = allyCondition ? c.known == 1 : c.known == 0;
        // Appends, because the ally line may already stand in out.
        out += "$$WinConditionKnownCovenants$$ " +
               LIFESTONE_TEXT_KEY(last ? "WinConditionKnownCovenantsCountLast"
                                       : "WinConditionKnownCovenantsCountNotLast",
                                  "%d", c.known) +
               "\n" +
               UnknownLine(c, "$$WinConditionUnknownCovenantsNo$$", "$$WinConditionUnknownCovenantsYes$$");
        return true;
    }
    // A helper above has the same name as this source value, so both are qualified to say which
    // one is meant.
    case UITextSource::WinProgressDiplomatic:
        if (own)
            out = uitext::WinProgressDiplomatic(*own, c);
        return true;
    case WinProgressEconomic:
        // Each of the two economic conditions can be switched on by itself, and out stays as it
        // was when both are off. The points needed depend on the world's lowest monster level and
        // on the section factor.
        if (g_gameData->WinConditionEconomicPoints)
            out = "$$WinConditionEconomicPoints$$ " +
                  Points(g_gameClient->m_state.economicPoints,
                         g_gameData->GetEconomicPointsForWin(WorldMinLevel(), SectionFactor()));
        if (g_gameData->WinConditionFood && own)
            out += FoodWinLine();
        return true;
    case WinProgressFear:
        out = "$$WinConditionFearPoints$$ " +
              Points(g_gameClient->m_state.fearPoints, g_gameData->GetFearPointsForWin(SectionFactor()));
        return true;
    case WinProgressLegend:
        if (g_gameData->WinConditionLegendPoints)
            out =
                "$$WinConditionLegendPoints$$ " + Points(g_gameClient->m_state.legendPoints,
                                                         g_gameData->GetLegendPointsForWin(SectionFactor()));
        // Independent of the legend points, so this line can stand alone or follow them.
        if (g_gameData->WinConditionAllWorldQuestsSolved)
        {
            const int q = g_gameClient->CountOpenWorldQuests();
            // No open quest is green, 1 to 10 are yellow, 11 and more are red.
            out += "$$WinConditionWorldQuestsLeft$$ " +
                   ColorCodeForIndex(q == 0   ? kColorGreen
                                     : q < 11 ? kColorYellow
                                              : kColorRed) +
                   FormatString("%d^c145", q);
        }
        return true;
    case WinProgressLegendDesc:
    {
        const PlayerClient* player = LocalPlayer();
        if (!player)
            return true;
        // The chest bonus is added to the middle of the world's level range, which is an integer
        // division: levels 10 to 15 with a bonus of 2 give 12 + 2 = 14. Without a world only the
        // bonus is left.
        const int reference = g_gameData->RewardChestLevelBonus +
                              (g_world ? (g_world->minMonsterLevel + g_world->maxMonsterLevel) / 2 : 0);
        // Rounded down to a whole amount: a percentage of 85 and a multiplier of 1.25 give 106.25,
        // shown as 106. The product is a double, so it goes through SaturateToInt before it is
        // formatted.
        const double x = std::floor(double(g_gameData->GetLevelDifferencePercent(
                                        player->GetStat(CharacterStat::Level), reference, false)) *
                                    double(g_gameData->LegendWinXpMult));
        out = LIFESTONE_TEXT_KEY("WinConditionLegendDesc", "%s", FormatThousands(SaturateToInt(x)).c_str());
        return true;
    }
    // Unlike the win text, the ally line is shown whatever the game's conditions are, and the
    // "Last" wording belongs to one known covenant in both setups.
    case LoseProgressMilitary:
        out =
            std::string("$$WinConditionAllyMostPowerful$$ ") +
            (LeaderIsAlly() ? "$$WinConditionAllyMostPowerfulYes$$" : "$$WinConditionAllyMostPowerfulNo$$") +
            "\n" + "$$WinConditionKnownCovenants$$ " +
            LIFESTONE_TEXT_KEY(c.known == 1 ? "LoseConditionKnownCovenantsCountLast"
                                            : "LoseConditionKnownCovenantsCountNotLast",
                               "%d", c.known) +
            "\n" +
            UnknownLine(c, "$$LoseConditionUnknownCovenantsNo$$", "$$LoseConditionUnknownCovenantsYes$$");
        return true;
    case LoseProgressDiplomatic:
    {
        if (!own)
            return true;
        // Holds until one covenant in play is found that is not hostile to the player. Empty
        // slots, the player's own covenant and eliminated ones are passed over, so with nobody
        // else left the answer stays yes.
        bool warWithEveryone = true;
        for (int i = 0; i < g_gameClient->GetCovenantCount(); ++i)
        {
            const CovenantBase* other = g_gameClient->GetCovenant(i);
            if (other && other != own && !other->eliminated && !other->IsHostileTo(own->index, false))
                warWithEveryone = false;
        }
        out =
            std::string("$$LoseConditionWarWithEveryone$$ ") +
            (warWithEveryone ? "$$LoseConditionWarWithEveryoneYes$$" : "$$LoseConditionWarWithEveryoneNo$$") +
            "\n" +
            UnknownLine(c, "$$LoseConditionUnknownCovenantsNo$$", "$$LoseConditionUnknownCovenantsYes$$");
        return true;
    }
    case LoseProgressEconomic:
    {
        // The loss lies on the negative side of the same points, so the sign is turned to count up
        // towards it. With -60 points and a loss at 100, a is 60: yellow, as it is past half; red
        // starts at 100. A positive balance shows as a negative number.
        const float a = -g_gameClient->m_state.economicPoints;
        const float b = g_gameData->GetEconomicPointsForLoss(WorldMinLevel());
        // Nearing the loss is the bad direction here: the colours run the other way.
        const int colour = a >= b ? kColorRed : a >= 0.5f * b ? kColorYellow : kColorGreen;
        out = "$$LoseConditionEconomicPoints$$ " +
              ColorWrap(colour, FormatThousandsOneDecimal(a) + " / " + FormatThousandsOneDecimal(b));
        return true;
    }
    case LoseProgressAncients:
        out = ThreatCount("LoseConditionAncientsCount", g_gameClient->CountAncients());
        return true;
    case LoseProgressBountyHunters:
        out = ThreatCount("LoseConditionBountyHuntersCount", g_gameClient->CountBountyHunters());
        return true;
    case LoseProgressLeadershipQuests:
    {
        const int n = g_gameClient->CountLeadershipQuests(false, true, false);
        // The colour is opened and closed under the same test of n, with the text between them, so
        // the two tests have to be changed together.
        if (n >= 1)
            out = ColorCodeForIndex(kColorYellow);
        // The remaining time is added only when a quest is found to take it from; otherwise the
        // line gives the count alone.
        if (QuestClient* quest = g_gameClient->FindShortestTimeLeadershipQuest())
            out += LIFESTONE_TEXT_KEY(
                "LoseConditionLeadershipQuestsWithTime", "%d %s %s", n, PluralSuffix(n).c_str(),
                FormatSeconds(quest->GetTimeLeft(g_gameClient->GetGameTime()), true, 0.05f, 0.0f).c_str());
        else
            out += LIFESTONE_TEXT_KEY("LoseConditionLeadershipQuests", "%d %s", n, PluralSuffix(n).c_str());
        if (n >= 1)
            out += ColorCodeForIndex(kColorPrevious);
        return true;
    }
    case UITextSource::LoseProgressNpcs:
        if (own)
            out = uitext::LoseProgressNpcs();
        return true;
    case LoseProgressFood:
    {
        // The covenant comes from the game client and the records from the client's own data, so
        // either can be missing while the other is there.
        const PlayerCovenantClient* records = OwnRecords();
        if (!own || !records)
            return true;
        out = LoseProgressFoodText(OwnFood(), OwnMembers(), g_gameData->RationLimitPerPerson,
                                   records->foodUsePerHour,
                                   g_gameData->GetFoodUsagePerMealMult(records->CountFoodSkills()), number);
        return true;
    }
    case WinBonusKeepAlive:
    {
        const int entry = g_gameClient->m_state.keepAliveEntry;
        const DatabaseEntry* definition = g_database ? g_database->GetEntryById(entry) : nullptr;
        if (!definition)
        {
            out = LIFESTONE_TEXT_KEY("WinBonusKeepCovenantAliveNone", nullptr);
            return true;
        }
        // A definition gone from play fails the objective whatever the game has marked.
        if (!g_gameClient->IsDefinitionInPlay(definition))
            out = ColorCodeForIndex(kColorRed);
        else if (g_gameClient->m_state.won)
            out = ColorCodeForIndex(kColorGreen);
        // Until the definition leaves play or the game is won, nothing stands in front and the
        // line keeps the normal colour.
        out += LIFESTONE_TEXT_KEY("WinBonusKeepCovenantAlive", "%s", DefinitionColorName(entry).c_str());
        return true;
    }
    case WinBonusDestroy:
    {
        const int entry = g_gameClient->m_state.destroyEntry;
        const DatabaseEntry* definition = g_database ? g_database->GetEntryById(entry) : nullptr;
        if (!definition)
        {
            out = LIFESTONE_TEXT_KEY("WinBonusDestroyCovenantNone", nullptr);
            return true;
        }
        // The reverse of the objective above: here the definition leaving play is the success.
        // While it is in play the line has no colour, even after the game is won.
        if (!g_gameClient->IsDefinitionInPlay(definition))
            out = ColorCodeForIndex(kColorGreen);
        out += LIFESTONE_TEXT_KEY("WinBonusDestroyCovenant", "%s", DefinitionColorName(entry).c_str());
        return true;
    }
    case BonusBuildAlliance:
    case BonusStartWar:
    {
        // Both objectives name a pair of definitions and differ only in the fields and keys they
        // use, so one branch serves them.
        const bool alliance = source == BonusBuildAlliance;
        const GameStateRecord& state = g_gameClient->m_state;
        const int a = alliance ? state.allianceA : state.warA;
        const int b = alliance ? state.allianceB : state.warB;
        // One missing entry of the pair is enough for the "None" text, since the line has to name
        // both.
        if (!g_database || !g_database->GetEntryById(a) || !g_database->GetEntryById(b))
        {
            out = LIFESTONE_TEXT_KEY(alliance ? "QuelBonusBuildAllianceNone" : "QuelBonusStartWarNone",
                                     nullptr);
            return true;
        }
        if (alliance ? state.allianceAchieved : state.warAchieved)
            out = ColorCodeForIndex(kColorGreen);
        out += LIFESTONE_TEXT_KEY(alliance ? "WinBonusBuildAlliance" : "WinBonusStartWar", "%s %s",
                                  DefinitionColorName(a).c_str(), DefinitionColorName(b).c_str());
        return true;
    }
    case WonGameText:
        // Finished texts kept by the game client; they are handed on without colour or formatting.
        out = g_gameClient->m_wonGameText;
        return true;
    case LostGameText:
        out = g_gameClient->m_lostGameText;
        return true;
    default:
        // Reached by a value inside the accepted range that has no case of its own; it is reported
        // as not handled.
        return false;
    }
}
} // namespace uitext
