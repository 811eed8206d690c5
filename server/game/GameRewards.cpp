// Victory rewards (chests around every player, a personal reward by the kind of victory, the bonus for
// keeping a covenant alive) and the win-bonus objectives a new world chooses.
#include "server/Game.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/QuestDefinition.h"
#include "server/PersistentWorld.h"
#include "server/SpawnSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Chest.h"
#include "server/entities/Item.h"
#include "server/game/GameWinConditions.h"
#include "server/player/Player.h"
#include "server/player/PlayerGeneratedItems.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr float kChestMinDistance = 25.0f;   // reward chests lie this far from the player at least
constexpr float kChestDistanceRange = 100.0f; // ... and at most this much farther
constexpr int kXpSourceWinReward = 9;
constexpr int kWorldNewsType = 4;
const char* const kMediumChest = "ChestRewardMedium";
const char* const kSmallChest = "ChestRewardSmall";
// Personal rewards: the lowest rarity of the generated items, and the crafting reward's skew and
// stack multiple.
constexpr int kMilitaryRewardRarity = 3;
constexpr int kAdventurerRewardRarity = 5;
constexpr int kDiplomaticCraftingSkew = 500;
constexpr int kDiplomaticStackMult = 20;
constexpr float kMaxAllianceRelation = 100.0f; // an alliance needing more can never be made
constexpr float kMinWarPairRelation = 40.0f;   // friends below this are at odds already

// Gives null when the player or the random source is missing, and callers count or announce a
// chest only on a non-null result. The direction is random and the distance is the minimum plus a
// random share of the range: a draw of 0.5 lands 25 + 100 * 0.5 = 75 away.
Chest* PlaceRewardChest(const std::string& entry, int level, Player* player)
{
    if (!player || !g_random)
        return nullptr;
    // A copy, so moving it below leaves the player's own position alone.
    WorldPos2 place = player->position;
    const float distance = kChestMinDistance + kChestDistanceRange * g_random->Float(0);
    const Vec2 direction = g_random->Direction2(0);
    place.AddVector(Vec2(direction.x * distance, direction.y * distance));
    return Chest::CreateRewardChest(entry, place, level, player);
}

// A null definition yields an empty name.
std::string ColorNameOf(const DatabaseEntry* definition)
{
    return definition ? DatabaseEntry::GetString(definition, "ColorName") : std::string();
}

// The victory row of the first test that holds: its win kind and the chests it places.
struct VictoryRow
{
    int winKind = 0;
    std::vector<std::string> chests;
};

// The order of the tests is the rule here: several wins can hold at once and only the first
// decides kind and chests. An empty firstWin means the player gets no first-win chest. The last
// three branches place no chest, and when no test holds the game's current win kind is handed back
// unchanged.
VictoryRow PickVictoryRow(const Game& game, const std::string& firstWin)
{
    VictoryRow row;
    const int live = game.CountLiveCovenants(false);
    const std::string firstOrMedium = firstWin.empty() ? std::string(kMediumChest) : firstWin;
    if (TestWin(game, WinTest::AlliedWithLastCovenant))
        row = {WinKind::Military, {firstOrMedium}};
    else if (TestWin(game, WinTest::AllCovenantsAllied))
    {
        // One small chest per counted covenant, so a count of 3 gives three, and a first-win chest
        // comes on top when there is one. The clamp matters because a negative count turned into
        // size_t would ask for an enormous vector.
        row = {WinKind::Diplomatic, std::vector<std::string>(std::size_t(std::max(live, 0)), kSmallChest)};
        if (!firstWin.empty())
            row.chests.push_back(firstWin);
    }
    else if (TestWin(game, WinTest::EconomicPoints))
        row = {WinKind::Economic, {firstOrMedium}};
    else if (TestWin(game, WinTest::FearPoints))
    {
        row = {WinKind::Fear, std::vector<std::string>(std::size_t(std::max(live, 0)), kSmallChest)};
        // Unlike the diplomatic row, this one has a closing chest in either case, medium when it
        // is no first win: a count of 3 gives four chests.
        row.chests.push_back(firstOrMedium);
    }
    else if (TestWin(game, WinTest::LegendPoints))
        row = {WinKind::Legend, {firstOrMedium}};
    else if (TestWin(game, WinTest::CovenantsEliminated))
        row = {WinKind::Military, {kMediumChest}};
    else if (TestWin(game, WinTest::WorldQuestsSolved, true))
        row.winKind = WinKind::Legend;
    else if (TestWin(game, WinTest::Food))
        row.winKind = WinKind::Economic;
    else
        row.winKind = game.winKind;
    return row;
}

// The item a military or adventurer victory gives; nothing is said when none arrived.
void GiveRewardItem(Game& game, Player* player, DatabaseEntry* source, int minimumRarity, int level,
                    const char* key, const char* groundKey)
{
    // The source may be null here. The adventurer reward passes null on purpose, and the military
    // one does when the covenant names no item or the database lacks its entry.
    const GeneratedItem item = GenerateItemForEntity(source, player, minimumRarity, level, true);
    if (item.Arrived())
        game.SendMsgToPlayer(LIFESTONE_TEXT_KEY(item.given ? key : groundKey, "%s", item.name.c_str()), kWorldNewsType,
                             player, true);
}

// The last AI covenant still standing: the one the players made peace with.
const Covenant* LastLiveAiCovenant(const Game& game)
{
    // Walks from the back, so with several AI covenants standing the one latest in the list is
    // taken. The cast leaves out covenants of other kinds.
    for (auto at = game.covenants.rbegin(); at != game.covenants.rend(); ++at)
        if (*at && !(*at)->destroyed && dynamic_cast<const ActorCovenant*>(*at))
            return *at;
    // The caller reads null as "no special item" and goes on with a null source.
    return nullptr;
}

// Crafting material worth a reward-chest level's amount, twenty times over.
void GiveDiplomaticReward(Game& game, Player* player, int level)
{
    Item* item = g_spawnSystem ? g_spawnSystem->CreateCraftingItemForLevel(level, kDiplomaticCraftingSkew) : nullptr;
    if (!item)
        return;
    // Multiplied as long long and capped before narrowing: a stack of 3 becomes 60, while a stack
    // above 107,374,182 would overflow an int.
    const int count = int(std::min<long long>((long long)item->StackCount * kDiplomaticStackMult,
                                              std::numeric_limits<int>::max()));
    // The stack is enlarged before it is handed over, so the whole amount moves in one call.
    item->SetStackCount(count);
    bool given = false;
    bool dropped = false;
    std::string name;
    // The call reports through given, dropped and name. The item is not touched after it; the
    // message uses the saved count and name.
    player->GiveGeneratedItem(item, given, dropped, name);
    if (given || dropped)
        game.SendMsgToPlayer(
            LIFESTONE_TEXT_KEY("DiplomaticWinReward", "%d %s %s", count, name.c_str(), PluralSuffix(count).c_str()),
            kWorldNewsType, player, true);
}

// A recruit of the reward-chest level, placed beside the player, joins the player's covenant.
void GiveLogisticsReward(Game& game, Player* player, int level)
{
    // The recruit is null without a spawn system, so the return below also covers the placement
    // call after it.
    Actor* recruit = g_spawnSystem ? g_spawnSystem->CreateRandomNpc(level) : nullptr;
    if (!recruit)
        return;
    if (!g_spawnSystem->PlaceMonster(player->position, recruit, 0, true, 0))
    {
        // A recruit that found no place is still owned here and must be deleted. Once placed it is
        // left alone, even if recruiting fails.
        delete recruit;
        return;
    }
    if (!player->RecruitNpc(recruit, false))
        return; // it stays where it was placed, free to be recruited later
    game.SendMsgToPlayer(LIFESTONE_TEXT_KEY("LogisiticsWinReward", "%s",
                                            game.GetSentientDisplayName(recruit, true, false, false).c_str()),
                         kWorldNewsType, player, true);
}

// The personal reward by the kind of victory; fear and elimination victories have none.
void GivePersonalReward(Game& game, Player* player, int chestLevel)
{
    // Relies on GiveVictoryRewards having checked g_gameData. The tests run in a different order
    // from PickVictoryRow: with the economic and the all-allied win both met, the chests follow
    // the diplomatic row and the personal reward is money. Only the economic and legend branches
    // fill this text; the others send their own message.
    std::string text;
    if (TestWin(game, WinTest::AlliedWithLastCovenant))
    {
        const Covenant* last = LastLiveAiCovenant(game);
        const std::string entry = last ? last->GetSpecialCovenantItem() : std::string();
        // An empty entry name is never looked up; the source then stays null.
        DatabaseEntry* source = g_database && !entry.empty() ? g_database->FindEntry(entry) : nullptr;
        GiveRewardItem(game, player, source, kMilitaryRewardRarity, chestLevel, "MilitaryWinReward",
                       "MilitaryWinRewardGround");
        return;
    }
    if (TestWin(game, WinTest::EconomicPoints))
    {
        // Worked out in double and rounded down: a multiplier of 1.5 on 301 points pays 451.
        const double amount = std::floor(double(g_gameData->EconomicWinRewardMult) * double(game.economicPoints));
        // Clamped before the cast, because converting a double outside the range of int is
        // undefined behaviour.
        const int money = int(std::clamp(amount, 0.0, double(std::numeric_limits<int>::max())));
        player->GiveMoneyCapped(money);
        MakeTextKey(text, "EconomicWinReward", "%s", FormatThousands(money).c_str());
    }
    else if (TestWin(game, WinTest::LegendPoints))
    {
        // The message quotes the amount AddXp returns, not one computed here.
        const int gained = player->AddXp(chestLevel, kXpSourceWinReward, 1.0f);
        MakeTextKey(text, "LegendWinReward", "%s", FormatThousands(gained).c_str());
    }
    else if (TestWin(game, WinTest::AllCovenantsAllied))
        GiveDiplomaticReward(game, player, chestLevel);
    else if (TestWin(game, WinTest::Food))
        GiveLogisticsReward(game, player, chestLevel);
    else if (TestWin(game, WinTest::WorldQuestsSolved, true))
        GiveRewardItem(game, player, nullptr, kAdventurerRewardRarity, chestLevel, "AdventurerWinReward",
                       "AdventurerWinRewardGround");
    if (!text.empty())
        game.SendMsgToPlayer(text, kWorldNewsType, player, true);
}
} // namespace

// The midpoint of the world's monster levels, rounded down by integer division, plus the
// configured bonus: levels 10 and 25 with a bonus of 2 give 17 + 2 = 19. Without a world only the
// bonus remains.
int Game::GetRewardChestLevel() const
{
    const int lowest = g_world ? g_world->minMonsterLevel : 0;
    const int highest = g_world ? g_world->maxMonsterLevel : 0;
    return (lowest + highest) / 2 + (g_gameData ? g_gameData->RewardChestLevelBonus : 0);
}

// Returns how many players got a chest. Null entries in the player list are passed over, since
// PlaceRewardChest gives null for them, and a player whose chest could not be placed is told
// nothing.
int Game::GiveBonusChestToAllPlayers(const std::string& chestEntry, int level, const std::string& key,
                                     const std::string& parameters)
{
    int added = 0;
    for (Player* player : players)
        if (PlaceRewardChest(chestEntry, level, player))
        {
            ++added;
            std::string text;
            MakeTextKey2(text, key, parameters);
            SendMsgToPlayer(text, kWorldNewsType, player, true);
        }
    return added;
}

// Pays once per game. Each player gets the chests of the victory row, a personal reward and
// perhaps the keep-alive chest; the steps for the whole town follow. The flag is set at the end,
// and a call without game data returns before setting it, so a later call can still pay.
void Game::GiveVictoryRewards()
{
    if (rewardsGiven || !g_gameData)
        return;
    const int level = GetRewardChestLevel();
    // Without a world the flag is -1, which fails the range test below, so nobody counts as a
    // first winner.
    const int flag = g_world ? g_world->winPlayerFlag : -1;
    const std::string firstWinEntry = g_world ? g_world->firstWinRewardChest : std::string();
    for (Player* player : players)
    {
        if (!player)
            continue;
        // The range test must stand before HasPlayerFlag so that only a valid index reaches it.
        // The chest entry must also exist in the database, otherwise the player gets the ordinary
        // chests.
        const bool firstWin = flag >= 0 && flag < Player::kFlagCount && !player->HasPlayerFlag(flag) &&
                              g_database && g_database->FindEntry(firstWinEntry);
        // Picked anew for each player, because the first-win chest depends on that player's flag.
        const VictoryRow row = PickVictoryRow(*this, firstWin ? firstWinEntry : std::string());
        // Kept on the game because the persistent world is told this kind further down. With no
        // players it keeps its earlier value.
        winKind = row.winKind;
        int placed = 0;
        for (const std::string& entry : row.chests)
            if (PlaceRewardChest(entry, level, player))
                ++placed;
        // Told only of a chest that lies there.
        if (placed > 0)
            SendMsgToPlayer(LIFESTONE_TEXT_KEY("RewardChestAvailable", "%d", level), kWorldNewsType, player, true);
        GivePersonalReward(*this, player, level);
        // Slot 0 is the covenant ChooseWinBonuses asked the players to keep alive, or null when
        // that objective was not chosen.
        const DatabaseEntry* keepAlive = winBonusCovenants[0];
        // Placing the chest comes last in the condition, so none is created when the covenant has
        // fallen.
        if (keepAlive && IsCovenantDefinitionAlive(keepAlive) && PlaceRewardChest(kMediumChest, level, player))
            SendMsgToPlayer(LIFESTONE_TEXT_KEY("BonusChestForKeepingCovenantAlive", "%s", ColorNameOf(keepAlive).c_str()),
                            kWorldNewsType, player, true);
    }
    const std::string town = g_world ? g_world->GetLevelName(0, this) : std::string();
    SendNpcMessage(false, "TownSaved", LIFESTONE_TEXT_PARAMS("%s", town.c_str()), 0, nullptr, nullptr, nullptr, nullptr);
    if (g_gameData->TownSavedReputationChange != 0)
        GiveReputationToAllPlayers(g_gameData->TownSavedReputationChange, level);
    if (g_persistentWorld)
        for (const Covenant* c : covenants)
            if (c && !c->destroyed)
                g_persistentWorld->OnCovenantSurvivedVictory(c, winKind);
    for (Quest* quest : worldQuests)
        if (quest && quest->IsValid() && !quest->ended && !quest->solved && quest->definition->CompleteOnGameWin)
            BeginQuest(quest);
    rewardsGiven = true;
}

// Compares entry pointers, not names. If several covenants share the definition, one still
// standing is enough.
bool Game::IsCovenantDefinitionAlive(const DatabaseEntry* definitionEntry) const
{
    if (!definitionEntry)
        return false;
    for (const Covenant* c : covenants)
        if (c && !c->destroyed && c->GetDefinition() && c->GetDefinitionEntry() == definitionEntry)
            return true;
    return false;
}

// A weighted draw: the random value is scaled to the total weight and the first candidate whose
// running sum passes it wins. With weights 0.5, 1 and 0.5 a draw of 0.6 gives 1.2; the sums run
// 0.5, 1.5, so the second is taken.
Covenant* Game::PickWeightedRandomCovenant(bool includePlayerCovenants, const Covenant* excluded) const
{
    if (!g_random)
        return nullptr;
    std::vector<std::pair<Covenant*, float>> candidates;
    float total = 0.0f;
    for (Covenant* c : covenants)
    {
        if (!c || c->destroyed || c == excluded || (c->IsPlayerCovenant() && !includePlayerCovenants))
            continue;
        const float weight = dynamic_cast<const ActorCovenant*>(c) && g_gameData
                                 ? g_gameData->ActorCovenantQuestWeightMult
                                 : 1.0f;
        // Written as a negation so that a NaN weight is dropped too, along with zero and negative
        // ones, and cannot spoil the total.
        if (!(weight > 0.0f))
            continue;
        candidates.emplace_back(c, weight);
        total += weight;
    }
    const float r = g_random->Float(0) * total;
    float running = 0.0f;
    for (const auto& [candidate, weight] : candidates)
    {
        running += weight;
        if (running > r)
            return candidate;
    }
    // Reached with candidates only when rounding or a draw at the very top keeps the sum from
    // passing r; the last one then stands in.
    return candidates.empty() ? nullptr : candidates.back().first;
}

// Slots 0 and 1 hold the covenants to keep alive and to destroy, 2 and 3 the pair to ally, 4 and 5
// the pair to set at war. They hold definition entries, and null means no such objective.
void Game::ChooseWinBonuses()
{
    // Cleared before the early return, so a world that chooses nothing keeps no old objectives.
    winBonusCovenants.fill(nullptr);
    // Only worlds whose modifiers take the leadership quests away choose objectives.
    if (fakeGame || ApplyWorldModifiers(-1, 1.0f, ModifiedChanceType::LeadershipQuests) > 0.0f || !g_gameData ||
        !g_random)
        return;
    std::vector<Covenant*> ai;
    for (Covenant* c : covenants)
        if (c && !c->destroyed && dynamic_cast<ActorCovenant*>(c))
            ai.push_back(c);
    const GameData& d = *g_gameData;
    PersistentWorld* persistent = g_persistentWorld;

    Covenant* keepAlive = nullptr;
    if (g_random->Chance(d.WinBonusKeepCovenantAliveChance))
    {
        // The persistent world has the first say; the weighted draw is used only when it is absent
        // or names nobody.
        keepAlive = persistent ? persistent->PickCovenantAgainstClanPlayer(ai) : nullptr;
        if (!keepAlive)
            keepAlive = PickWeightedRandomCovenant(false, nullptr);
        winBonusCovenants[0] = keepAlive ? keepAlive->GetDefinitionEntry() : nullptr;
    }
    if (g_random->Chance(d.WinBonusDestroyCovenantChance))
    {
        Covenant* destroy = persistent ? persistent->PickCovenantByWinPoints(ai) : nullptr;
        // Only this draw excludes the keep-alive covenant. The persistent world's pick may still
        // match it, which the comparison near the end catches.
        if (!destroy)
            destroy = PickWeightedRandomCovenant(false, keepAlive);
        if (destroy)
        {
            winBonusCovenants[1] = destroy->GetDefinitionEntry();
            destroy->level = std::min(destroy->level + 1, kLevelLimit);
        }
    }
    // Shared by both pair objectives, and read only after a picker has returned true.
    Covenant* a = nullptr;
    Covenant* b = nullptr;
    // A pair the covenants' natures could never ally is no objective.
    const auto canAlly = [](const Covenant* c) {
        return c->GetDefinition() && c->GetDefinition()->RelationForAlliance <= kMaxAllianceRelation;
    };
    if (g_random->Chance(d.WinBonusBuildAllianceChance) && persistent && persistent->PickHostileCovenantPair(ai, a, b) &&
        canAlly(a) && canAlly(b))
    {
        winBonusCovenants[2] = a->GetDefinitionEntry();
        winBonusCovenants[3] = b->GetDefinitionEntry();
    }
    // Relations are read in both directions and each must reach the minimum: 55 one way and 35 the
    // other is refused.
    if (g_random->Chance(d.WinBonusStartWarChance) && persistent && persistent->PickFriendlyCovenantPair(ai, a, b) &&
        a->GetRelation(b->index) >= kMinWarPairRelation && b->GetRelation(a->index) >= kMinWarPairRelation)
    {
        winBonusCovenants[4] = a->GetDefinitionEntry();
        winBonusCovenants[5] = b->GetDefinitionEntry();
    }
    // The same covenant cannot be both kept alive and destroyed; keeping it alive wins.
    if (winBonusCovenants[1] == winBonusCovenants[0])
        winBonusCovenants[1] = nullptr;
    // The pair counts as the same in either order: with A and B to ally, a war between B and A is
    // dropped and the alliance stays. Two empty pairs also match, where clearing changes nothing.
    const bool samePair = (winBonusCovenants[4] == winBonusCovenants[2] && winBonusCovenants[5] == winBonusCovenants[3]) ||
                          (winBonusCovenants[4] == winBonusCovenants[3] && winBonusCovenants[5] == winBonusCovenants[2]);
    if (samePair)
        winBonusCovenants[4] = winBonusCovenants[5] = nullptr;
}
