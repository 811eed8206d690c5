/*
 * Answers whether a single win or loss condition holds at this moment, reading the game's
 * covenants, quests, points and town characters without changing them. TestWin and TestLoss first
 * require game data and the condition's flag, then either compare values directly or hand over to
 * a helper above them. Most win tests also ask IsWinHeldBack whether an unfinished world quest
 * blocks their kind of victory. Hold times, countdowns and the order of the tests are left to the
 * callers.
 */
#include "server/game/GameWinConditions.h"

#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/QuestDefinition.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>

namespace
{
constexpr int kFriendlyRelation = 2; // a town character at this relation or above still serves

bool Live(const Covenant* covenant)
{
    return covenant && !covenant->destroyed;
}

// Live covenants are told apart here by class, while CountLiveNonPlayerCovenants asks the game
// whether players own them. The tests below combine both.
bool LiveAi(const Covenant* covenant)
{
    return Live(covenant) && dynamic_cast<const ActorCovenant*>(covenant);
}

int CountLiveNonPlayerCovenants(const Game& game)
{
    int count = 0;
    for (const Covenant* c : game.covenants)
        if (Live(c) && !game.IsPlayerCovenant(c))
            ++count;
    return count;
}

// With no live AI covenant this is true, so AlliedWithLastCovenant also demands that exactly one
// non-player covenant is left.
bool AllLiveAiHaveState(const Game& game, int towardIndex, int state)
{
    for (const Covenant* c : game.covenants)
        if (LiveAi(c) && c->GetRelationState(towardIndex) != state)
            return false;
    return true;
}

int FirstPlayerCovenantIndex(const Game& game)
{
    const Covenant* own = game.GetFirstPlayerCovenant();
    return own ? own->index : -1;
}

float SectionMult()
{
    return g_world ? g_world->GetSectionMinLevelsMult() : 1.0f;
}

int MinimumMonsterLevel()
{
    return g_world ? g_world->minMonsterLevel : 0;
}

// Each kind reads its own field, so a quest with only PreventsWin set does not answer for a single
// kind. CheckVictory asks for kind 0 separately. Unknown kinds are not held back.
bool HeldBackByKind(const QuestDefinition& d, int winKind)
{
    switch (winKind)
    {
    case 0: return d.PreventsWin;
    case WinKind::Diplomatic: return d.PreventsWinDiplomatic;
    case WinKind::Military: return d.PreventsWinMilitary;
    case WinKind::Economic: return d.PreventsWinEconomic;
    case WinKind::Fear: return d.PreventsWinFear;
    case WinKind::Legend: return d.PreventsWinLegend;
    default: return false;
    }
}

bool AllCovenantsAllied(const Game& game)
{
    // Without the count a world with no rivals left would pass the loops below and count as a
    // diplomatic win.
    if (IsWinHeldBack(game, WinKind::Diplomatic) || CountLiveNonPlayerCovenants(game) == 0)
        return false;
    for (const Covenant* a : game.covenants)
    {
        if (!LiveAi(a))
            continue;
        // Each AI covenant must be allied with every other live one, players included. With two AI
        // covenants and one player covenant that makes four relations, and one that is not an
        // alliance spoils the win.
        for (const Covenant* b : game.covenants)
            if (Live(b) && b != a && a->GetRelationState(b->index) != CovenantTreaty::Alliance)
                return false;
    }
    return true;
}

bool AlliedWithLastCovenant(const Game& game)
{
    return CountLiveNonPlayerCovenants(game) == 1 && !IsWinHeldBack(game, WinKind::Military) &&
           AllLiveAiHaveState(game, FirstPlayerCovenantIndex(game), CovenantTreaty::Alliance);
}

bool WorldQuestsSolved(const Game& game, bool allowBeforeOpeningQuests)
{
    // An empty quest list passes the loop below, so noQuestsYet keeps a new world from being won
    // before its opening quests are made.
    if (IsWinHeldBack(game, WinKind::Legend) || (game.noQuestsYet && !allowBeforeOpeningQuests))
        return false;
    // A quest blocks the win only if it has a giver, is not optional and is neither ended nor
    // solved. One that ended unsolved no longer stands in the way.
    for (const Quest* q : game.worldQuests)
        if (q && q->giver.Get() && q->definition && !q->definition->Optional && !q->ended && !q->solved)
            return false;
    return true;
}

// Looks at the local player's quest slots. At least one must be live, and those that are not
// optional must be solved and not yet ended. Optional quests count as held but can't block.
bool AllPlayerQuestsSolved(const Game& game)
{
    const Player* player = game.GetLocalPlayer();
    const bool anyWorldQuest =
        std::any_of(game.worldQuests.begin(), game.worldQuests.end(), [](const Quest* q) { return q != nullptr; });
    if (!anyWorldQuest || !player)
        return false;
    bool holdsOne = false;
    for (const Quest* slot : player->questSlots)
    {
        if (!Player::IsSlotLive(slot))
            continue;
        holdsOne = true;
        if (!(slot->solved && !slot->ended) && !slot->definition->Optional)
            return false;
    }
    return holdsOne;
}

bool FoodWin(const Game& game)
{
    if (IsWinHeldBack(game, WinKind::Economic) || !g_gameData)
        return false;
    const Player* player = game.GetPlayerAt(0);
    const Covenant* covenant = player ? player->GetCovenant() : nullptr;
    if (!covenant)
        return false;
    const int perPerson = g_gameData->RationLimitPerPerson;
    const auto occupied =
        std::count_if(covenant->recruitSlots.begin(), covenant->recruitSlots.end(), [](auto* r) { return r; });
    const bool playerLeads = PlayerCast<const Player>(covenant->GetLeader()) != nullptr;
    // The leader eats too if a player. With 3 recruits, a leading player and 2 rations each, need
    // is 4 * 2 = 8, and a FoodMultNeededForWin of 10 asks for 80 food. The wide type keeps the
    // product from overflowing an int.
    const long long need = (static_cast<long long>(occupied) + (playerLeads ? 1 : 0)) * perPerson;
    // A need of one person's ration or less can't win, so a leader without recruits is refused
    // however much food is stored.
    return need > perPerson &&
           double(g_gameData->FoodMultNeededForWin) * double(need) <= double(covenant->stats.Get(CovenantStat::Food));
}

bool Available(const Actor* npc, const Player* local)
{
    if (!npc || npc->GetHealth() <= 0 || npc->GetMaxHealth() <= 0)
        return false;
    // Without a faction system or a local player there is no relation to ask for, and a living
    // character counts as available.
    return !g_factionSystem || !local || g_factionSystem->GetRelation(local, npc) >= kFriendlyRelation;
}

bool MainNpcsLost(const Game& game)
{
    const Player* local = game.GetLocalPlayer();
    const Actor* town[3] = {game.GetTownNpcOfType(NpcType::Warmaster), game.GetTownNpcOfType(NpcType::Apothecary),
                            game.GetTownNpcOfType(NpcType::Steward)};
    const auto held = [&](const Actor* npc) { return npc && game.FindQuest(QuestType::Petrify, npc); };
    // Starts true and is cleared by any available character not held by an active Petrify quest.
    // Dead, absent or unfriendly ones do not clear it, so the loss also holds when nobody is
    // available.
    bool allAvailableHeld = true;
    for (const Actor* npc : town)
        if (Available(npc, local) && !held(npc))
            allAvailableHeld = false;
    if (allAvailableHeld)
        return true;
    const Actor* apothecary = town[1];
    const Actor* steward = town[2];
    const bool apothecaryGone = !apothecary || apothecary->GetHealth() <= 0 || apothecary->GetMaxHealth() <= 0;
    // The second way to lose ignores the Warmaster: the Apothecary is dead or absent while the
    // Steward is petrified.
    return apothecaryGone && held(steward);
}
} // namespace

// A quest stops holding victories back as soon as it is ended or solved, whichever comes first.
bool IsWinHeldBack(const Game& game, int winKind)
{
    for (const Quest* q : game.worldQuests)
        if (q && !q->ended && !q->solved && q->definition && HeldBackByKind(*q->definition, winKind))
            return true;
    return false;
}

bool TestWin(const Game& game, WinTest test, bool allowBeforeOpeningQuests)
{
    if (!g_gameData)
        return false;
    const GameData& d = *g_gameData;
    switch (test)
    {
    case WinTest::AllCovenantsAllied:
        return d.WinConditionAllCovenantsAllied && AllCovenantsAllied(game);
    case WinTest::AlliedWithLastCovenant:
        return d.WinConditionAlliedWithWinningCovenant && AlliedWithLastCovenant(game);
    case WinTest::EconomicPoints:
        return d.WinConditionEconomicPoints && !IsWinHeldBack(game, WinKind::Economic) &&
               game.economicPoints >= d.GetEconomicWinPoints(MinimumMonsterLevel(), SectionMult());
    case WinTest::FearPoints:
        return d.WinConditionFearPoints && !IsWinHeldBack(game, WinKind::Fear) &&
               game.fearPoints >= d.GetFearWinPoints(SectionMult());
    case WinTest::LegendPoints:
        return d.WinConditionLegendPoints && !IsWinHeldBack(game, WinKind::Legend) &&
               game.legendPoints >= d.GetLegendWinPoints(SectionMult());
    case WinTest::CovenantsEliminated:
        // Only live AI covenants stand in the way here, so a world that has none passes at once.
        return d.WinConditionCovenantsEliminated && !IsWinHeldBack(game, WinKind::Military) &&
               std::none_of(game.covenants.begin(), game.covenants.end(), LiveAi);
    case WinTest::WorldQuestsSolved:
        return d.WinConditionAllWorldQuestsSolved && WorldQuestsSolved(game, allowBeforeOpeningQuests);
    case WinTest::AllPlayerQuestsSolved:
        return d.WinConditionAllPlayerQuestsSolved && AllPlayerQuestsSolved(game);
    case WinTest::Food:
        return d.WinConditionFood && FoodWin(game);
    }
    return false;
}

bool TestLoss(const Game& game, LossTest test)
{
    if (!g_gameData)
        return false;
    const GameData& d = *g_gameData;
    switch (test)
    {
    case LossTest::AllCovenantsEnemies:
    {
        const Player* local = game.GetLocalPlayer();
        const Covenant* own = local ? local->GetCovenant() : nullptr;
        // The player must have a covenant, whose index the AI covenants' relations are read
        // against.
        return d.LoseConditionAllCovenantsEnemies && own && AllLiveAiHaveState(game, own->index, CovenantTreaty::War);
    }
    case LossTest::LastCovenantNotAlly:
        return d.LoseConditionWinningCovenantNotAlly && CountLiveNonPlayerCovenants(game) == 1 &&
               !AllLiveAiHaveState(game, FirstPlayerCovenantIndex(game), CovenantTreaty::Alliance);
    case LossTest::EconomicPoints:
        // The loss limit is given as a positive amount and negated: with a limit of 100 the test
        // holds from -100 points downwards.
        return d.LoseConditionEconomicPoints && game.economicPoints <= -d.GetEconomicLossPoints(MinimumMonsterLevel());
    case LossTest::NoRecruits:
    {
        const Player* player = game.GetPlayerAt(0);
        const auto* covenant = dynamic_cast<const PlayerCovenant*>(player ? player->GetCovenant() : nullptr);
        // A covenant without a leader is not counted as lost here, and a single filled recruit
        // slot is enough to prevent the loss.
        return d.LoseConditionNoRecruits && covenant && covenant->GetLeader() &&
               std::none_of(covenant->recruitSlots.begin(), covenant->recruitSlots.end(),
                            [](const Recruit* r) { return r != nullptr; });
    }
    case LossTest::CovenantEliminated:
    {
        const Player* local = game.GetLocalPlayer();
        const Covenant* own = local ? game.GetCovenantAt(local->covenantIndex) : nullptr;
        // The covenant must still be found by its index and be marked destroyed. A player without
        // one does not lose by this test.
        return d.LoseConditionCovenantEliminated && own && own->destroyed;
    }
    case LossTest::MainNpcsLost:
        return d.LoseConditionMainNpcsDead && MainNpcsLost(game);
    }
    return false;
}
