// QuestBase's reward amounts, what one player earns of them and the reward line of the texts.
#include "gamedata/QuestBase.h"

#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/math/Scalars.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/EntityBase.h"
#include "gamedata/GameBase.h"
#include "gamedata/GameData.h"
#include "gamedata/Money.h"
#include "gamedata/QuestBaseDraws.h"
#include "gamedata/QuestDefinition.h"
#include "gamedata/QuestWorld.h"

#include <cmath>

namespace
{
// 1 + v for a gain, 1 / (1 - v) for a loss, so equal steps up and down cancel.
float SignedFactor(float v)
{
    // A step of 0.5 gives 1.5 and a step of -0.5 gives 1 / 1.5, about 0.667; their product is 1.
    // For a negative v the divisor is above 1, so the factor stays positive and there is no
    // division by zero.
    return v >= 0.0f ? 1.0f + v : 1.0f / (1.0f - v);
}

// Without a player the answer is false, so the amounts are worked out as for an outsider.
bool IsOwnCovenant(const EntityBase* player, int covenant)
{
    return player && player->GetCovenantIndex() == covenant;
}
} // namespace

// Adds to xpReward and moneyReward instead of setting them, so ComputeRewards clears both first.
// Each call with a definition takes two draws, experience before money, and that order must stay
// for the same seed to give the same amounts.
void QuestBase::AddCountRewards(int n, int rarity)
{
    if (!definition)
        return;
    const QuestDefinition& d = *definition;
    // Modded counts and rewards can be huge: products and sums go through wider types and saturate.
    const int lo = SaturateToInt(double(n) * double(d.XpMinRewardPerMonster));
    const int hi = SaturateToInt(double(n) * double(d.XpMaxRewardPerMonster));
    // The span counts both ends. With n = 3 and 10 to 20 per monster, lo is 30, hi is 60 and the
    // span 31, so the index is 0 to 30 and x is 30 to 60. A span of 0 still draws and gives lo.
    const int span = SaturateToInt(double(hi) - double(lo) + 1.0);
    const int x = SaturateToInt(double(lo) + double(questdraw::IndexBelow(span)));
    // A rarity outside the table, or missing game data, leaves the experience unscaled.
    const float factor = g_gameData && rarity >= 0 && rarity < int(g_gameData->XpMultMonster.size())
                             ? g_gameData->XpMultMonster[size_t(rarity)]
                             : 1.0f;
    xpReward = SaturateToInt(double(xpReward) + double(SaturateToInt(float(x) * factor)));

    // Without game data the money comes to 0, but the draw below is still made, so the stream
    // moves on by the same number of steps.
    const float m = g_gameData ? g_gameData->GetExpectedMoney(level) * float(n) : 0.0f;
    const float low = m * d.MoneyRewardMinMultiplier;
    const float high = m * d.MoneyRewardMaxMultiplier;
    // The draw picks a point between low and high: with 50 and 150, a draw of 0.25 adds 50 + 0.25
    // * 100 = 75.
    moneyReward = SaturateToInt(double(moneyReward) +
                                double(low + questdraw::Stream().Float(questdraw::kStream) * (high - low)));
}

// The rarity argument counts only for a quest without goals, which is paid for its needed count.
// With goals, each one adds its own count at its own rarity and the argument is ignored.
void QuestBase::ComputeRewards(int rarity)
{
    xpReward = 0;
    moneyReward = 0;
    if (goals.empty())
    {
        AddCountRewards(needed, rarity);
        return;
    }
    for (const QuestBaseEntry& goal : goals)
        AddCountRewards(goal.needed, goal.rarity);
}

// A distance of 0 stands for an unknown level or a missing world as well, and makes SignedFactor
// return 1, so no bonus or loss applies. GetTargetLevel() is called before the targetLevel member
// is used.
int QuestBase::GetLevelDistance()
{
    if (originLevel == -1 || GetTargetLevel() == -1 || !g_questWorld)
        return 0;
    return g_questWorld->GetLevelDistance(originLevel, targetLevel);
}

// The stored xpReward is not changed; the factors are applied at each call and the result is
// rounded down. With a level factor of 1, a bonus of 0.25 and a distance of 2, 100 becomes 150.
int QuestBase::GetXpReward(int playerLevel)
{
    if (!g_gameData)
        return 0;
    const float distanceFactor =
        SignedFactor(g_gameData->QuestPerLevelDistanceXpBonus * float(GetLevelDistance()));
    const float levelFactor = g_gameData->GetLevelDifferenceMult(level, playerLevel, true);
    return int(std::floor(levelFactor * float(xpReward) * distanceFactor));
}

// A member of the giver's own covenant gets no money. For others the amount is scaled by the
// giver's power ratio, which is 1 without a game, then by distance.
int QuestBase::GetMoneyReward(const EntityBase* player)
{
    if (!g_gameData || IsOwnCovenant(player, giverCovenant))
        return 0;
    const GameBase* game = GetGame();
    const float ratio = game ? game->GetPowerRatioToLeader(giverCovenant) : 1.0f;
    float v = ratio * float(moneyReward) *
              SignedFactor(g_gameData->QuestPerLevelDistanceMoneyBonus * float(GetLevelDistance()));
    // The covenant's own multiplier applies only if there is a game, a giver covenant is set and
    // the game finds it; otherwise the amount stays as it is.
    if (const CovenantBase* covenant =
            game && giverCovenant != -1 ? game->GetCovenant(giverCovenant) : nullptr)
        v *= covenant->GetQuestRewardMult();
    return int(std::floor(g_gameData->QuestRewardMoneyMult * v));
}

// Follows GetMoneyReward in its own-covenant rule, power ratio and distance factor, but uses the
// relation bonus, applies no covenant multiplier and keeps the fraction.
float QuestBase::GetRelationReward(const EntityBase* player)
{
    if (!definition || !g_gameData || IsOwnCovenant(player, giverCovenant))
        return 0.0f;
    const GameBase* game = GetGame();
    const float ratio = game ? game->GetPowerRatioToLeader(giverCovenant) : 1.0f;
    return definition->RelationReward * ratio *
           SignedFactor(g_gameData->QuestPerLevelDistanceRelationBonus * float(GetLevelDistance()));
}

// Appends to the text and leaves it untouched if there is nothing to give. The amounts are those
// for this player and level, so two players can see different lines for one quest.
void QuestBase::GetRewardText(int playerLevel, const EntityBase* player, std::string& text)
{
    if (!definition || !g_gameData)
        return;
    const QuestDefinition& d = *definition;
    const int xp = GetXpReward(playerLevel);
    const int money = GetMoneyReward(player);
    const int score = d.ScoreBase + d.ScorePerCount * needed;
    // Rounding down moves a loss away from zero: -2.5 becomes -3.
    const int reputation = int(std::floor(g_gameData->GetLevelDifferenceMult(level, playerLevel, true) *
                                          float(d.ReputationChangeSuccess)));
    const float relation = GetRelationReward(player);

    const bool itemRewards = !d.ItemRewardRequirement.empty() || !d.ItemRewardType.empty();
    // Reputation, fear and legend are compared with zero, not tested for being positive, so a loss
    // of one of them is enough to bring up the line.
    if (xp <= 0 && money <= 0 && score <= 0 && reputation == 0 && !d.ArmorReward && !d.WeaponReward &&
        !d.ChestReward && !d.TeleportStoneReward && relation <= 0.0f && d.FearReward == 0.0f &&
        d.LegendReward == 0.0f && !itemRewards)
        return;

    std::string line = "$$Reward$$: ";
    bool first = true;
    // Puts " & " before each piece but the first, for example "$$Reward$$: 500 $$XP$$ & 20
    // $$Score$$". Pieces appear in the order of the calls below.
    auto part = [&](const std::string& piece)
    {
        if (!first)
            line += " & ";
        line += piece;
        first = false;
    };
    if (xp != 0)
        part(FormatString("%s $$XP$$", FormatThousands(xp).c_str()));
    if (score != 0)
        part(FormatString("%s $$Score$$", FormatThousands(score).c_str()));
    if (money != 0)
        part(FormatMoney(money, true));
    if (reputation != 0)
        part(FormatString("%s $$Reputation$$", FormatThousands(reputation).c_str()));
    // A secret reward or an item for sale hides the armor, weapon and item pieces. The chest and
    // the teleport stone are shown regardless.
    const bool itemsShown = !d.ItemRewardSecret && !d.SellItem;
    if (itemsShown && d.ArmorReward)
        part("$$RandomArmorReward$$");
    if (itemsShown && d.WeaponReward)
        part("$$RandomWeaponReward$$");
    if (itemsShown && itemRewards)
        part("$$RandomItemReward$$");
    if (d.ChestReward)
        part(DatabaseEntry::GetString(d.ChestReward, "Name"));
    if (d.TeleportStoneReward)
        part("$$TeleportStoneRecharged$$");
    if (relation > 0.0f)
        part(FormatString("%.1f $$Relation$$", double(relation)));
    if (d.FearReward != 0.0f)
        part(FormatString("%.1f $$FearPoints$$", double(d.FearReward)));
    if (d.LegendReward != 0.0f)
        part(FormatString("%.1f $$LegendPoints$$", double(d.LegendReward)));
    text += line;
    text += "\n";
}
