// Kills of covenant members in the world news, and what the end of a covenant hands out: the
// destroy-objective chests, influence, money and food for the conqueror, and the fallen house's chest.
#include "server/Game.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Chest.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int kWorldNewsType = 4;
constexpr int kResourcePools = 3;     // adventure, competition and world influence
constexpr int kConquestPool = 1;      // the pool a conquest's influence goes to
const char* const kMediumChest = "ChestRewardMedium";
const char* const kSmallChest = "ChestRewardSmall";

int SaturatedSum(int a, long long b)
{
    // The sum is made in 64 bits and then held to the int range, so large stores stop at the limit
    // instead of wrapping.
    return int(std::clamp<long long>(static_cast<long long>(a) + b, std::numeric_limits<int>::min(),
                                     std::numeric_limits<int>::max()));
}

// Adds to one influence pool without letting the pools' sum pass "MaxInfluence" (no cap when it is 0).
int AddToCappedResourcePool(Covenant& covenant, int pool, long long amount)
{
    const int cap = g_gameData ? g_gameData->MaxInfluence : 0;
    // Only the room left under the cap is added: with a cap of 1000 and 950 held, 80 becomes 50. A
    // covenant already over the cap gains nothing but loses nothing either.
    if (cap > 0)
        amount = std::min<long long>(amount, std::max<long long>(0, static_cast<long long>(cap) - covenant.GetInfluence()));
    const int before = covenant.influencePools[std::size_t(pool)];
    covenant.influencePools[std::size_t(pool)] = SaturatedSum(before, amount);
    // The real gain is returned, not the amount asked for, because the world news quotes it.
    return covenant.influencePools[std::size_t(pool)] - before;
}
} // namespace

void Game::AnnounceKill(Entity* victim, Entity* killer)
{
    if (!victim)
        return;
    // An actor that names someone for the kill replaces the killer passed in, and everything
    // below, covenant and name included, goes by that entity.
    if (const auto* actor = dynamic_cast<const Actor*>(victim))
        if (Entity* credit = actor->GetKillCredit())
            killer = credit;
    Covenant* v = victim->GetCovenant();
    Covenant* k = killer ? killer->GetCovenant() : nullptr;
    if (!v && !k)
        return;
    // Every covenant hears of the death before the news filter below, so deaths that make no news
    // still reach them.
    for (Covenant* c : covenants)
        if (c)
            c->OnMemberDied(victim, killer);
    const auto* sentient = SentientCast<const Sentient>(victim);
    // Only a covenant member with recruit data is worth a message.
    if (!sentient || !sentient->HasRecruitData() || !v)
        return;
    const std::string victimName = GetSentientDisplayName(sentient, false, false, false);
    const std::string level = g_world ? g_world->GetLevelName(victim->position.cell, this) : std::string();
    const auto* killerSentient = SentientCast<const Sentient>(killer);
    std::string text;
    const Covenant* second = nullptr;
    // A player is named in person even when in a covenant, while any other covenant member is
    // named by its covenant. A killer with neither is named by its own display name, and if that
    // is empty the text mentions no killer.
    if (PlayerCast<const Player>(killer) || k)
    {
        const std::string name = PlayerCast<const Player>(killer)
                                     ? GetSentientDisplayName(killerSentient, true, false, true)
                                     : CovenantNameForText(k);
        MakeTextKey(text, "ADestroysBInC", "%s %s %s", name.c_str(), victimName.c_str(), level.c_str());
        second = k;
    }
    else if (const std::string name = GetSentientDisplayName(killerSentient, true, false, true); !name.empty())
        MakeTextKey(text, "ADestroysBInC", "%s %s %s", name.c_str(), victimName.c_str(), level.c_str());
    else
        MakeTextKey(text, "AInBDestroyed", "%s %s", victimName.c_str(), level.c_str());
    // The second covenant is still null when the killer belongs to none.
    SendMsgToInvolvedPlayers(v, second, nullptr, text, 0);
}

bool Game::IsTechnologyWantedByQuest(const DatabaseEntry* technology) const
{
    if (!technology)
        return false;
    return std::any_of(worldQuests.begin(), worldQuests.end(),
                       [technology](const Quest* q) { return q && q->WantsTechnology(technology); });
}

// Here c is the fallen covenant and q its conqueror, null when monsters brought it down. The bonus
// chest and the quests are handled in both cases; everything after the null test on q needs a
// conqueror.
void Game::OnCovenantDestroyed(Covenant* c, Covenant* q, const WorldPos2& place)
{
    if (!c || !g_gameData)
        return;
    const GameData& d = *g_gameData;
    const DatabaseEntry* definition = c->GetDefinitionEntry();
    // The null test on the definition matters: an unset bonus pick would otherwise equal the
    // missing definition of a covenant. The chest entry is looked up first, so no chest is
    // announced that the database lacks.
    if (definition && definition == winBonusCovenants[1] && g_database && g_database->FindEntry(kMediumChest))
        GiveBonusChestToAllPlayers(kMediumChest, c->GetLevel(), "BonusChestForDestroyingCovenant",
                                   LIFESTONE_TEXT_PARAMS("%s", DatabaseEntry::GetString(definition, "ColorName").c_str()));
    const std::string fallen = CovenantNameForText(c);
    if (!q)
    {
        SendMsg(kWorldNewsType, LIFESTONE_TEXT_KEY("XDestroyedByMonsters", "%s", fallen.c_str()), true, 0, -1, -1);
        SendNpcMessage(false, "MonstersDestroyedCovenant", LIFESTONE_TEXT_PARAMS("%s", fallen.c_str()), 0, nullptr, nullptr, nullptr, nullptr);
    }
    // Quests are told before the return below, so those about this covenant also learn of a fall
    // to monsters.
    for (Quest* quest : worldQuests)
        if (quest)
            quest->OnCovenantDestroyed(c);
    if (!q)
        return;
    q->OnCovenantConquered(c);
    const bool conquerorIsPlayer = IsPlayerCovenant(q);
    const bool playerInvolved = IsPlayerCovenant(c) || conquerorIsPlayer;

    // Three int pools can add up to more than an int holds, hence the wider sum.
    long long pooled = 0;
    for (int pool = 0; pool < kResourcePools; ++pool)
        pooled += c->influencePools[std::size_t(pool)];
    // Pools of 100, 200 and 300 with multipliers of 1.5 and 0.5 give 600 * 1.5 * 0.5 = 450;
    // fractions are rounded up.
    const double influence =
        std::ceil(double(pooled) * double(q->GetMultiplier(CovenantMultiplier::Influence)) * double(d.InfluenceMultDestroyedCovenant));
    // The clamp has to come before the cast, since converting a double that is out of range to an
    // integer is undefined. The pool cap may still reduce the gain.
    const int influenceGained = AddToCappedResourcePool(
        *q, kConquestPool, static_cast<long long>(std::clamp(influence, 0.0, double(std::numeric_limits<int>::max()))));

    int money = 0;
    // Money passes only between two AI covenants. It is read from the covenant's own store when
    // crystals serve as gold, otherwise from its leader, and a missing leader counts as 0.
    if (!playerInvolved)
    {
        const auto* leader = SentientCast<const Sentient>(c->GetLeader());
        money = d.UseCrystalsAsGold ? c->stats.Get(CovenantStat::Money)
                                    : leader ? leader->GetStat(CharacterStat::Money) : 0;
        // A zero or negative amount is not transferred, and is set to 0 so that the news does not
        // show a negative sum.
        if (money >= 1)
            q->stats.Set(CovenantStat::Money, SaturatedSum(q->stats.Get(CovenantStat::Money), money));
        else
            money = 0;
    }

    int food = 0;
    if (conquerorIsPlayer)
    {
        // A fallen player covenant always uses a factor of 1; an AI covenant's definition may set
        // its own.
        const float foodMult = IsPlayerCovenant(c) ? 1.0f : DatabaseEntry::GetFloat(definition, "FoodMult", 1.0f);
        // Adding 0.5 before rounding down rounds to the nearest whole: 7 * 1.5 = 10.5 becomes 11.
        food = int(std::floor(double(d.RollFoodFromDestroyedCovenant(c->GetLevel())) * double(foodMult) + 0.5));
        q->stats.Set(CovenantStat::Food, SaturatedSum(q->stats.Get(CovenantStat::Food), food));
    }

    // The fallen's technologies: scattered for the quests that want them, or taken by an AI conqueror.
    int technologies = 0;
    // The limit counts tries, not technologies, so a draw that yields nothing still uses one up.
    for (int i = 0; i < d.MaxNumTakeTechTriesOnRaceConquer; ++i)
    {
        DatabaseEntry* technology = c->PickTechnologyEntry();
        if (!technology)
            continue;
        if (!playerInvolved)
        {
            // Only technologies the conqueror really took up are counted for the news.
            technologies += q->ConsumeTechnologyItem(technology) ? 1 : 0;
            continue;
        }
        // Cell -1 means there is no place to drop anything. Technologies no quest wants are left
        // out.
        if (place.cell == -1 || !IsTechnologyWantedByQuest(technology) || !g_spawnSystem)
            continue;
        // A failed drop leaves the item with this function, which must delete it. After a
        // successful drop it belongs to the ground item and must not be touched.
        if (Item* item = g_spawnSystem->CreateTechnologyItem(c->GetLevel(), technology);
            item && !ItemGround::DropItem(place, item, false, true, false, false))
            delete item;
    }

    const std::string conqueror = CovenantNameForText(q);
    std::string text;
    // With a player on either side no money or technologies change hands, so the short text gives
    // only the food, which is 0 when an AI covenant wins.
    if (playerInvolved)
        MakeTextKey(text, "CovenantXDestroysCovenantYSimple", "%s %s %d", conqueror.c_str(), fallen.c_str(), food);
    else
        MakeTextKey(text, "CovenantXDestroysCovenantY", "%s %s %s %s %d", conqueror.c_str(), fallen.c_str(),
                    FormatThousands(influenceGained).c_str(), FormatThousands(money).c_str(), technologies);
    SendMsg(kWorldNewsType, text, true, 0, -1, -1);

    // The fallen house's chest: in its home for a player conqueror, into an AI conqueror's stores.
    if (const auto* leader = SentientCast<const Sentient>(c->GetLeader()))
    {
        // A level below 1 after the bonus means no chest and no message from either branch. A
        // fallen covenant without a leader gives none either.
        const int level = d.RewardChestLevelBonus + leader->GetStat(CharacterStat::Level);
        if (level >= 1 && conquerorIsPlayer)
        {
            Player* conquerorLeader = PlayerCast<Player>(q->GetLeader());
            // The chest factory looks for the free cell nearest the home.
            if (Chest::CreateRewardChest(kSmallChest, c->homePosition, level, nullptr) && conquerorLeader)
                SendMsgToPlayer(LIFESTONE_TEXT_KEY("RewardChestAvailableInHouse", "%d %s%s", level, fallen.c_str(),
                                                   PossessiveSuffix(c->GetName()).c_str()),
                                kWorldNewsType, conquerorLeader, true);
            if (conquerorLeader)
                SendNpcMessage(false, "PlayerDestroyedCovenant", LIFESTONE_TEXT_PARAMS("%s", fallen.c_str()), 0, conquerorLeader, nullptr,
                               nullptr, nullptr);
        }
        else if (level >= 1)
        {
            SendNpcMessage(false, "CovenantDestroyedCovenant", LIFESTONE_TEXT_PARAMS("%s %s", conqueror.c_str(), fallen.c_str()), 0, nullptr, nullptr,
                           nullptr, nullptr);
            if (DatabaseEntry* entry = g_database ? g_database->FindEntry(kSmallChest) : nullptr)
            {
                // This chest is never added to the game. It only carries its entry and level to
                // the conqueror, who takes the contents, and is deleted straight after.
                auto* chest = new Chest;
                chest->SetEntry(entry);
                chest->SetLevel(level);
                q->TakeChestContents(chest);
                delete chest;
            }
        }
    }
    // Only a player's conquest moves the fear and legend points; AI victories leave them alone.
    if (conquerorIsPlayer)
    {
        fearPoints += d.FearChangeDestroyedRace;
        legendPoints += d.LegendChangeDestroyedRace;
    }
}
