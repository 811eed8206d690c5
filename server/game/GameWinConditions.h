// The tests a world is won or lost by. Each takes the game and answers whether its condition holds
// now; each is false while its "GameSystem" flag ("WinCondition..." or "LoseCondition...") is off.
// The victory and defeat checks (server/game/GameVictory.cpp) decide the order they are asked in.
#pragma once

class Game;

// A win test; the kinds of victory that quests can hold back are the WinKind values.
enum class WinTest
{
    AllCovenantsAllied,
    AlliedWithLastCovenant,
    EconomicPoints,
    FearPoints,
    LegendPoints,
    CovenantsEliminated,
    WorldQuestsSolved,
    AllPlayerQuestsSolved,
    Food,
};

enum class LossTest
{
    AllCovenantsEnemies,
    LastCovenantNotAlly,
    EconomicPoints,
    NoRecruits,
    CovenantEliminated,
    MainNpcsLost,
};

// The kind of a victory: the player statistic that counts it ("GamesWonDiplomatic" ...).
namespace WinKind
{
constexpr int Diplomatic = 38;
constexpr int Military = 39;
constexpr int Economic = 40;
constexpr int Fear = 41;
constexpr int Legend = 42;
} // namespace WinKind

// allowBeforeOpeningQuests matters only to the world-quests test: it may hold before the world's
// opening quests were made.
bool TestWin(const Game& game, WinTest test, bool allowBeforeOpeningQuests = false);
bool TestLoss(const Game& game, LossTest test);
// Some active world quest's definition holds back victories of the kind (0: every victory).
bool IsWinHeldBack(const Game& game, int winKind);
