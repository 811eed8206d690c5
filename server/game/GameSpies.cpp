// Spy actions: influence rumours, rumours that sway one covenant's view of another, propaganda that
// stirs unrest around an NPC, espionage and sabotage. Each is paid first, then succeeds or fails by
// chance and is announced.
#include "server/Game.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/covenants/Covenant.h"
#include "gamedata/SkillBase.h"
#include "gamedata/SkillListBase.h"
#include "server/game/Entity.h"
#include "server/entities/Sentient.h"
#include "server/entities/SkillList.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/SpawnSystem.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Exclusive upper bound of a planning index. ValidPlanning tests against it before the index
// reaches a chance table such as RumorChance or SabotageChance.
constexpr int kPlannings = 3;
// Index into a covenant's influencePools. Influence rumours both take from and add to this single
// pool.
constexpr int kTransferredPool = 3;
// Type of messages sent to the payer alone, and of influence rumour news when the acting covenant
// is the first player's own; other covenants' influence rumours use kWorldNewsType.
constexpr int kOwnNewsType = 2;
constexpr int kWorldNewsType = 4;
constexpr int kErrorType = 5;
constexpr int kSpyNewsSpecificType = 3;
constexpr int kRumorReason = 7;
constexpr float kPropagandaUnrestSeconds = 1000.0f; // what a successful propaganda takes off an unrest
// The unrest quests propaganda starts, mildest first; each is skipped with the chance beside it.
constexpr std::array<const char*, 3> kUnrestQuests = {"QuestNeededItemUnrestUnlimitedDistance",
                                                      "QuestNeededItemRiotUnlimitedDistance",
                                                      "QuestNeededItemRebellionUnlimitedDistance"};
// Chance of settling on the entry the draw has reached, so it applies again at each step. The
// first quest comes up with 0.75, the second with 0.25 * 0.75 = 0.1875, and the last takes the
// remaining 0.0625.
constexpr float kUnrestQuestChance = 0.75f;
struct SabotageQuest
{
    // Handed to createWorldQuest as it stands, so it has to match a quest name known there.
    const char* name;
    // Chance of settling on this entry once those before it were passed over, not its share of the
    // whole draw.
    float chance;
};
constexpr std::array<SabotageQuest, 8> kSabotageQuests = {{{"QuestRenegadeMercenary", 0.13f},
                                                           {"QuestUniqueMachineNoiseTown", 0.14f},
                                                           {"BaseQuestTownAttack", 0.17f},
                                                           {"QuestAssassin", 0.2f},
                                                           {"QuestUniqueMonsterSpotted", 0.25f},
                                                           {"QuestUprising", 0.33f},
                                                           {"QuestUprisingZombie", 0.5f},
                                                           {"QuestMonsterScout", 1.0f}}};

float Uniform()
{
    // Without a generator the midpoint is returned, so an amount drawn between two bounds lands
    // halfway.
    return g_random ? g_random->Float(0) : 0.5f;
}

// Accepts null and reports it as not live, so callers can pass the result of GetCovenantAt
// directly.
bool Live(const Covenant* c)
{
    return c && !c->eliminated && !c->destroyed;
}

bool ValidPlanning(int planning)
{
    return planning >= 0 && planning < kPlannings;
}

std::string WithThousands(int value)
{
    // Widened before the sign is flipped, because negating the smallest int would overflow.
    std::string digits = std::to_string(value < 0 ? -int64_t(value) : int64_t(value));
    // Works from the right so that earlier insertions don't shift later positions. For 1234567 the
    // commas go in at 4 and then at 1, giving 1,234,567. Stopping at i > 0 keeps a three-digit
    // number from starting with a comma.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(std::size_t(i), ",");
    return value < 0 ? "-" + digits : digits;
}

// -1 on success, else the failure type drawn with the weights.
int RollOutcome(float chance, const std::array<float, 5>& weights)
{
    // Without a generator the success test can't pass, and the outcome comes from the weights.
    if (g_random && g_random->Chance(chance))
        return -1;
    // The weights need not add up to 1, since the draw is scaled by their sum. Negative weights
    // count as zero here and in the loop below; both places must agree or the draw would drift off
    // the end.
    float total = 0.0f;
    for (float w : weights)
        total += std::max(0.0f, w);
    // With weights 1, 2, 1, 0, 0 and a draw of 0.5, r starts at 2, falls to 1 after the first
    // weight and to -1 after the second, so index 1 is returned. The index is used as a
    // RumorFailureType, so the weights must stand in that enum's order.
    float r = Uniform() * total;
    for (std::size_t i = 0; i < weights.size(); ++i)
    {
        r -= std::max(0.0f, weights[i]);
        if (r < 0.0f)
            return int(i);
    }
    // Reached when all weights are zero or less, or when rounding leaves r at zero or just above
    // after the last weight.
    return RumorFailureType::Partial;
}

// All factors are multiplied together and the result is not clamped. A base of 0.5 away from the
// planet with a multiplier of 0.5, a SpySuccessChance of 1.2 and a SpyResistance of 0.8 gives
// 0.24. SpyResistance multiplies the chance too, so a value below 1 is what makes the victim
// harder to spy on.
float SpyChance(float base, bool onTheSpot, float notAtPlanetMult, const Covenant* acting, const Covenant* victim)
{
    float chance = base * (onTheSpot ? 1.0f : notAtPlanetMult);
    if (acting)
        chance *= acting->GetMultiplier(CovenantMultiplier::SpySuccessChance);
    if (victim)
        chance *= victim->GetMultiplier(CovenantMultiplier::SpyResistance);
    return chance;
}

// The best spy skill among the covenant's members picks the cost factor.
float SpyNpcFactor(const Covenant* acting)
{
    // Read without a null test: callers must have checked g_gameData first, as StartRumor and
    // StartSabotage do.
    const auto& list = g_gameData->SpyNpcMult;
    if (!acting || list.empty())
        return 1.0f;
    // Starts at 0, so a covenant with no spy among its members uses the first entry of the list.
    int best = 0;
    for (const SafePointer& cell : acting->members)
        if (const auto* member = cell.GetAs<Sentient>(); member && member->skills)
            if (const SkillBase* spy = member->skills->FindSkillByName("SkillSpy"))
                best = std::max(best, spy->GetLevel());
    // Levels beyond the list use its last entry. The empty-list return above is needed here, since
    // clamp requires its upper bound not to lie below the lower one.
    return list[std::size_t(std::clamp(best, 0, int(list.size()) - 1))];
}

// Covenants in an alliance or protection pact with the player's covenant make its spies cheaper or dearer.
float GoodFriendsFactor(const Player* payer, float CovenantDefinition::*value)
{
    const Covenant* own = payer ? payer->GetCovenant() : nullptr;
    if (!own || !g_game)
        return 1.0f;
    float s = 0.0f;
    for (int i = 0; i < g_game->GetCovenantCount(); ++i)
    {
        const Covenant* c = g_game->GetCovenantAt(i);
        // Empty slots and the player's own covenant are given Unknown so that the test below
        // passes over them.
        const int state = c && c != own ? own->GetRelationState(i) : CovenantTreaty::Unknown;
        if (state == CovenantTreaty::Alliance || state == CovenantTreaty::MutualProtectionPact)
            if (const CovenantDefinition* d = c->GetDefinition())
                s += d->*value;
    }
    // Makes bonuses and penalties mirror each other and keeps the factor above zero: a sum of 0.5
    // gives 1.5, while -0.5 gives 1 / 1.5 = 0.67. A plain 1 + s would reach zero or less once the
    // sum fell to -1.
    return s >= 0.0f ? 1.0f + s : 1.0f / (1.0f - s);
}

// Rounds up, so a fraction is charged as a whole coin: 10 * 1.25 = 12.5 becomes 13. Costs scaled
// twice are rounded twice.
int Scaled(int cost, float factor)
{
    return int(std::ceil(float(cost) * factor));
}

// True when the cost was paid (a payer in its gold, else the acting covenant from its money stat).
bool Pay(Game& game, Player* payer, Covenant* acting, int cost)
{
    // A negative cost would otherwise add money in the subtraction below.
    cost = std::max(cost, 0);
    if (payer)
    {
        // A payer takes precedence over the acting covenant, whose money is then left alone. Only
        // a player who can't pay is told so; a covenant short of money fails silently.
        const int gold = payer->GetStat(CharacterStat::Money);
        if (gold < cost)
        {
            game.SendMsgToPlayer("$$NotEnoughMoney$$", kErrorType, payer, true);
            return false;
        }
        payer->SetStat(CharacterStat::Money, std::max(0, gold - cost));
        return true;
    }
    // With neither a payer nor an acting covenant there is nobody to charge, and the action counts
    // as paid.
    if (!acting)
        return true;
    const int money = acting->stats.Get(CovenantStat::Money);
    if (money < cost)
        return false;
    acting->stats.Set(CovenantStat::Money, std::max(0, money - cost));
    return true;
}

// The mean over live covenants, rounded toward zero, or 0 when there are none. The 64-bit sum
// keeps many large influences from overflowing.
int AverageInfluence()
{
    int64_t total = 0;
    int n = 0;
    for (int i = 0; g_game && i < g_game->GetCovenantCount(); ++i)
        if (const Covenant* c = g_game->GetCovenantAt(i); Live(c))
        {
            total += c->GetInfluence();
            ++n;
        }
    return n > 0 ? int(total / n) : 0;
}

int RumorAmount(const Covenant* c, float min, float max)
{
    const int amount = int(std::ceil(float(AverageInfluence()) * (min + Uniform() * (max - min))));
    return std::min(amount, std::max(0, c->GetInfluence()));
}

std::string SpyName(const Game& game, const Covenant* acting, const Player* payer)
{
    // The player is named only when acting for a player covenant or for none; otherwise the
    // covenant's name is used. With neither given the name is empty.
    if (payer && (!acting || acting->IsPlayerCovenant()))
        return game.GetSentientDisplayName(payer, true, false, true);
    return acting ? acting->GetName() : std::string();
}

std::string NpcName(const Game& game, const Entity* npc)
{
    return game.GetSentientDisplayName(SentientCast<const Sentient>(npc), true, false, true);
}

void TellPayer(Game& game, Player* payer, const std::string& text)
{
    if (payer)
        game.SendMsgToPlayer(text, kOwnNewsType, payer, true);
}

// Gives no result of its own. Callers learn whether a quest came about by comparing
// CountWorldQuests before and after the call.
void CreateNpcQuest(Game& game, const char* name, Entity* npc)
{
    if (game.createWorldQuest && npc)
        game.createWorldQuest(name, npc);
}

int CountWorldQuests(const Game& game)
{
    return int(game.worldQuests.size());
}
} // namespace

int Game::TakeInfluenceByRumor(Covenant* covenant, float min, float max)
{
    if (!covenant)
        return 0;
    const int amount = RumorAmount(covenant, min, max);
    if (amount > 0)
        covenant->influencePools[kTransferredPool] -= amount;
    // Returned so that the announcement can state the figure; 0 means nothing was taken.
    return amount;
}

int Game::GiveInfluenceByRumor(Covenant* covenant, float min, float max)
{
    if (!covenant)
        return 0;
    // The same ceiling applies to a gain, so a covenant can receive at most as much as it already
    // has, and one without influence receives nothing.
    const int amount = RumorAmount(covenant, min, max);
    if (amount > 0)
        Covenant::AddToCappedResourcePool(covenant->influencePools, kTransferredPool, amount);
    // This is the amount drawn and passed to the capped pool, not a measurement of how much the
    // pool grew.
    return amount;
}

// The covenant-only form of a rumour: no player pays, the cost is taken as if on the spot, and the
// chance comes straight from RumorChance without the multipliers of SpyChance. Payment comes
// before the roll, so the money is spent whatever the outcome.
void Game::StartInfluenceRumor(Covenant* acting, Covenant* target, int planning)
{
    if (!acting || !target || !g_gameData || !ValidPlanning(planning))
        return;
    if (!Pay(*this, nullptr, acting, g_gameData->GetRumorCost(planning, target->GetLevel(), true)))
        return;
    const float min = g_gameData->RumorMinPercentChange;
    const float max = g_gameData->RumorMaxPercentChange;
    const int outcome = RollOutcome(g_gameData->RumorChance[std::size_t(planning)], g_gameData->RumorFailureChance);
    const char* key = nullptr;
    int amount = 0;
    switch (outcome)
    {
    case -1: key = "RumorSuccess"; amount = TakeInfluenceByRumor(target, min, max); break;
    case RumorFailureType::Partial: key = "RumorPartialFailure"; amount = TakeInfluenceByRumor(target, min, max); break;
    // Leaves influence untouched and tells nobody, but the cost has already been paid.
    case RumorFailureType::NotCaught: return;
    case RumorFailureType::Complete: key = "RumorCompleteFailure"; break;
    case RumorFailureType::UnknownBackfire:
        key = "RumorUnknownBackfire";
        amount = GiveInfluenceByRumor(target, min, max);
        break;
    default: key = "RumorCompleteBackfire"; amount = GiveInfluenceByRumor(target, min, max); break;
    }
    // The target reacts to the acting covenant only on these outcomes. Success and UnknownBackfire
    // change its influence without calling OnRumour.
    if (outcome == RumorFailureType::Partial || outcome == RumorFailureType::Complete ||
        outcome == RumorFailureType::CompleteBackfire)
        target->OnRumour(acting, false);
    // The first player's covenant decides whether the news counts as own or world news. Without
    // one the message is dropped, but the influence change and the target's reaction have already
    // taken place.
    const Player* first = players.empty() ? nullptr : players[0];
    const Covenant* firstCovenant = first ? first->GetCovenant() : nullptr;
    if (!firstCovenant)
        return;
    std::string text;
    MakeTextKey(text, key, "%s %s %s", target->GetName().c_str(), WithThousands(amount).c_str(),
                acting->GetName().c_str());
    SendMsg(acting == firstCovenant ? kOwnNewsType : kWorldNewsType, text, true, 0, acting->index, -1);
}

// The audience is the covenant whose opinion shifts and the subject is the one talked about.
// Acting covenant and payer may each be null, which affects who is charged, the multipliers used
// and the name in the news. The steps run in a fixed order: validate, pay, roll, change the
// relation, announce, then let the audience react.
void Game::StartRumor(int audienceIndex, Covenant* acting, Player* payer, int planning, bool positive,
                      int subjectIndex, bool onTheSpot, bool free)
{
    Covenant* audience = GetCovenantAt(audienceIndex);
    const Covenant* subject = GetCovenantAt(subjectIndex);
    // Checked before any payment, so an impossible rumour costs nothing. The audience must already
    // know the subject, and a covenant can't be swayed about itself.
    if (!g_gameData || !ValidPlanning(planning) || !Live(audience) || !Live(subject) || audience == subject ||
        !audience->IsKnownCovenant(subjectIndex))
        return;
    // A free rumour skips only the payment; it can still fail the roll like any other.
    if (!free)
    {
        // The two factors are applied one after the other, each rounding up. A cost of 101 with
        // factors 0.5 and 1.5 becomes 51 and then 77, where a single product would give 76.
        int cost = g_gameData->GetRumorCost(planning, audience->GetLevel(), onTheSpot);
        if (acting)
            cost = Scaled(cost, SpyNpcFactor(acting));
        if (payer)
            cost = Scaled(cost, GoodFriendsFactor(payer, positive ? &CovenantDefinition::GoodRumorMultForGoodFriends
                                                                   : &CovenantDefinition::BadRumorMultForGoodFriends));
        if (!Pay(*this, payer, acting, cost))
            return;
    }
    const int outcome = RollOutcome(SpyChance(g_gameData->RumorChance[std::size_t(planning)], onTheSpot,
                                              g_gameData->RumorNotAtPlanetChanceMult, acting, audience),
                                    g_gameData->RumorFailureChance);
    // Both backfires end here with no message and no change of relation, unlike in
    // StartInfluenceRumor, where they raise the target's influence.
    if (outcome == RumorFailureType::UnknownBackfire || outcome == RumorFailureType::CompleteBackfire)
        return;
    const std::string audienceName = audience->GetName();
    const std::string subjectName = subject->GetName();
    if (outcome == RumorFailureType::NotCaught)
    {
        std::string text;
        MakeTextKey(text, "RumorFailureNotCaught", "%s %s", audienceName.c_str(), subjectName.c_str());
        TellPayer(*this, payer, text);
        return;
    }
    const char* key = "RumorCompleteFailure";
    // A complete failure skips the relation change but is still announced below. A partial failure
    // moves the relation by the same range as a success; the difference is that the audience then
    // reacts to the acting covenant.
    if (outcome != RumorFailureType::Complete)
    {
        key = outcome == -1 ? (positive ? "PositiveRumorSuccess" : "NegativeRumorSuccess")
                            : (positive ? "PositiveRumorPartialFailure" : "NegativeRumorPartialFailure");
        if (const CovenantDefinition* d = audience->GetDefinition())
        {
            const float low = positive ? d->RelationChangeMinPositiveRumor : d->RelationChangeMinNegativeRumor;
            const float high = positive ? d->RelationChangeMaxPositiveRumor : d->RelationChangeMaxNegativeRumor;
            audience->ChangeRelation(subjectIndex, low + (high - low) * Uniform(), positive, nullptr,
                                     kRumorReason);
        }
    }
    std::string text;
    MakeTextKey(text, key, "%s %s %s", audienceName.c_str(), subjectName.c_str(),
                SpyName(*this, acting, payer).c_str());
    SendMsgToInvolvedPlayers(acting, audience, subject, text, kSpyNewsSpecificType);
    // Not-caught and backfired outcomes have returned by now, so this covers partial and complete
    // failures.
    if (acting && outcome != -1)
        audience->OnRumour(acting, positive);
}

// Affects at most one quest: the first in worldQuests that is still running, targets this NPC and
// is named in kUnrestQuests. The result tells StartPropaganda whether it still has to create an
// unrest.
bool Game::ShortenUnrestQuest(const Entity* npc, float seconds)
{
    if (!npc)
        return false;
    for (Quest* quest : worldQuests)
    {
        if (!quest || quest->ended || quest->solved || quest->failed || quest->target.Get() != npc)
            continue;
        const DatabaseEntry* entry = quest->GetDefinitionEntry();
        if (!entry || std::none_of(kUnrestQuests.begin(), kUnrestQuests.end(),
                                   [&](const char* name) { return entry->Name() == name; }))
            continue;
        const GameTime shortened = GameTime::AddSeconds(quest->endTime, -seconds);
        // The end is never moved before the present. If the quest had 600 seconds left and 1000
        // are taken off, it ends at elapsed rather than 400 seconds in the past.
        quest->endTime = shortened > elapsed ? shortened : elapsed;
        return true;
    }
    return false;
}

namespace
{
// Text keys for one kind of action against an NPC. There are none for the backfires, since
// RollNpcAction turns those into -2 and the callers stop without news.
struct NpcSpyKeys
{
    const char* success;
    const char* partial;
    const char* notCaught;
    const char* complete;
};

// Pays and rolls an action against an NPC. -2: nothing more happens (unpaid, not caught, backfired).
int RollNpcAction(Game& game, Covenant* acting, Player* payer, Entity* npc, int planning, bool onTheSpot,
                  const NpcSpyKeys& keys, int cost, float chance, const std::array<float, 5>& weights,
                  const std::string& notCaughtText)
{
    (void)npc;
    (void)keys;
    (void)planning;
    (void)onTheSpot;
    // Being unable to pay and failing unnoticed both give -2, so callers can't tell them apart;
    // any message to the payer has been sent by then.
    if (!Pay(game, payer, acting, cost))
        return -2;
    const int outcome = RollOutcome(chance, weights);
    if (outcome == RumorFailureType::NotCaught)
        TellPayer(game, payer, notCaughtText);
    if (outcome == RumorFailureType::NotCaught || outcome == RumorFailureType::UnknownBackfire ||
        outcome == RumorFailureType::CompleteBackfire)
        return -2;
    // Only -1, Partial or Complete get this far, which is why callers choose among just three
    // texts.
    return outcome;
}

std::string OneArgument(const char* key, const std::string& a)
{
    std::string text;
    MakeTextKey(text, key, "%s", a.c_str());
    return text;
}
} // namespace

// Success and partial failure both have the full effect on the NPC: an unrest already running
// there is brought closer to its end, or a new one is started. They differ in the news text and in
// whether the victim covenant reacts.
void Game::StartPropaganda(Covenant* acting, Player* payer, Entity* npc, int planning, bool onTheSpot)
{
    Covenant* victim = npc ? npc->GetCovenant() : nullptr;
    if (!acting || !victim || !g_gameData || !ValidPlanning(planning))
        return;
    const NpcSpyKeys keys{"PropagandaSuccess", "PropagandaPartialFailure", "PropagandaFailureNotCaught",
                          "PropagandaCompleteFailure"};
    const std::string npcName = NpcName(*this, npc);
    // Built before the roll because it has two uses: the not-caught outcome, and the case further
    // down where no quest could be created.
    const std::string notCaught = OneArgument(keys.notCaught, npcName);
    const int cost = g_gameData->GetPropagandaCost(planning, victim->GetLevel(), onTheSpot);
    const float chance = SpyChance(g_gameData->PropagandaChance[std::size_t(planning)], onTheSpot,
                                   g_gameData->PropagandaNotAtPlanetChanceMult, acting, victim);
    const int outcome = RollNpcAction(*this, acting, payer, npc, planning, onTheSpot, keys, cost, chance,
                                      g_gameData->PropagandaFailureChance, notCaught);
    if (outcome == -2)
        return;
    if (outcome != RumorFailureType::Complete)
    {
        if (!ShortenUnrestQuest(npc, kPropagandaUnrestSeconds))
        {
            const int before = CountWorldQuests(*this);
            std::size_t pick = 0;
            // The size test comes first, so the last entry is taken without a draw. Without a
            // generator no draw succeeds and the loop runs through to that entry.
            while (pick + 1 < kUnrestQuests.size() && !(g_random && g_random->Chance(kUnrestQuestChance)))
                ++pick;
            CreateNpcQuest(*this, kUnrestQuests[pick], npc);
            // An unchanged count means no quest was added. The payer then reads the not-caught
            // text, the involved players get no news and OnPropagandaDone is not called, though
            // the cost stays paid.
            if (CountWorldQuests(*this) == before)
            {
                TellPayer(*this, payer, notCaught);
                return;
            }
        }
        OnPropagandaDone(payer, npc);
    }
    std::string text;
    MakeTextKey(text, outcome == -1 ? keys.success : outcome == 0 ? keys.partial : keys.complete, "%s %s",
                npcName.c_str(), SpyName(*this, acting, payer).c_str());
    SendMsgToInvolvedPlayers(acting, victim, nullptr, text, kSpyNewsSpecificType);
    if (outcome != -1)
        victim->OnPropaganda(acting);
}

// Returns the technology entry obtained, or null when the action was invalid, unpaid, unnoticed,
// backfired or a complete failure, or when no named item could be made.
DatabaseEntry* Game::StartEspionage(Covenant* acting, Player* payer, Entity* npc, int planning, bool onTheSpot)
{
    Covenant* victim = npc ? npc->GetCovenant() : nullptr;
    if (!acting || !victim || !g_gameData || !ValidPlanning(planning))
        return nullptr;
    const NpcSpyKeys keys{"EspionageSuccess", "EspionagePartialFailure", "EspionageFailureNotCaught",
                          "EspionageCompleteFailure"};
    const std::string npcName = NpcName(*this, npc);
    const std::string notCaught = OneArgument(keys.notCaught, npcName);
    const int cost = g_gameData->GetEspionageCost(planning, victim->GetLevel(), onTheSpot);
    const float chance = SpyChance(g_gameData->EspionageChance[std::size_t(planning)], onTheSpot,
                                   g_gameData->EspionageNotAtPlanetChanceMult, acting, victim);
    const int outcome = RollNpcAction(*this, acting, payer, npc, planning, onTheSpot, keys, cost, chance,
                                      g_gameData->EspionageFailureChance, notCaught);
    if (outcome == -2)
        return nullptr;
    DatabaseEntry* stolen = nullptr;
    std::string technologyName;
    if (outcome != RumorFailureType::Complete)
    {
        stolen = victim->PickTechnologyEntry();
        // The item only lends the technology its name; it is dropped for a player, else deleted.
        Item* item = stolen && g_spawnSystem ? g_spawnSystem->CreateTechnologyItem(victim->GetLevel(), stolen) : nullptr;
        technologyName = item ? item->GetDisplayName(true, false) : std::string();
        // Covers a victim with no technology to pick, a missing spawn system and an item without a
        // name. Deleting is valid in each case, since item is either null or still owned here.
        if (technologyName.empty())
        {
            delete item;
            TellPayer(*this, payer, notCaught);
            return nullptr;
        }
        if (acting->IsPlayerCovenant())
        {
            // The item passes to the ground at the NPC's position only if the drop succeeds; on
            // failure it still belongs to this method and must be deleted.
            if (!ItemGround::DropItem(npc->position, item, false, true, false, false))
                delete item;
        }
        else
        {
            // A covenant not run by players receives the technology through its entry, so the item
            // has no further use once its name has been copied.
            delete item;
            acting->ConsumeTechnologyItem(stolen);
        }
    }
    std::string text;
    MakeTextKey(text, outcome == -1 ? keys.success : outcome == 0 ? keys.partial : keys.complete, "%s %s %s",
                npcName.c_str(), SpyName(*this, acting, payer).c_str(), technologyName.c_str());
    SendMsgToInvolvedPlayers(acting, victim, nullptr, text, kSpyNewsSpecificType);
    if (outcome != -1)
        victim->OnEspionage(acting);
    return stolen;
}

// Follows the same course as StartPropaganda but looks for no running quest to shorten: success
// and partial failure both try to start a new one at the NPC.
void Game::StartSabotage(Covenant* acting, Player* payer, Entity* npc, int planning, bool onTheSpot)
{
    Covenant* victim = npc ? npc->GetCovenant() : nullptr;
    if (!acting || !victim || !g_gameData || !ValidPlanning(planning))
        return;
    const NpcSpyKeys keys{"SabotageSuccess", "SabotagePartialFailure", "SabotageFailureNotCaught",
                          "SabotageCompleteFailure"};
    const std::string npcName = NpcName(*this, npc);
    std::string notCaught;
    MakeTextKey(notCaught, keys.notCaught, "%s %s", npcName.c_str(), victim->GetName().c_str());
    // Unlike propaganda and espionage, sabotage scales its cost by the covenant's best spy and,
    // for a paying player, by the player's allies.
    int cost = Scaled(g_gameData->GetSabotageCost(planning, victim->GetLevel(), onTheSpot), SpyNpcFactor(acting));
    if (payer)
        cost = Scaled(cost, GoodFriendsFactor(payer, &CovenantDefinition::SabotageMultForGoodFriends));
    const float chance = SpyChance(g_gameData->SabotageChance[std::size_t(planning)], onTheSpot,
                                   g_gameData->SabotageNotAtPlanetChanceMult, acting, victim);
    const int outcome = RollNpcAction(*this, acting, payer, npc, planning, onTheSpot, keys, cost, chance,
                                      g_gameData->SabotageFailureChance, notCaught);
    if (outcome == -2)
        return;
    if (outcome != RumorFailureType::Complete)
    {
        const int before = CountWorldQuests(*this);
        std::size_t pick = 0;
        // Walks the list until a draw succeeds. If the draws for the first two entries fail and
        // the third succeeds, pick is 2 and the quest is BaseQuestTownAttack.
        while (pick + 1 < kSabotageQuests.size() && !(g_random && g_random->Chance(kSabotageQuests[pick].chance)))
            ++pick;
        CreateNpcQuest(*this, kSabotageQuests[pick].name, npc);
        // Without a new quest the sabotage is treated as unnoticed: only the payer hears of it,
        // and neither OnSabotageDone nor OnSabotage is called.
        if (CountWorldQuests(*this) == before)
        {
            TellPayer(*this, payer, notCaught);
            return;
        }
        OnSabotageDone(payer, npc);
    }
    std::string text;
    MakeTextKey(text, outcome == -1 ? keys.success : outcome == 0 ? keys.partial : keys.complete, "%s %s %s",
                npcName.c_str(), SpyName(*this, acting, payer).c_str(), victim->GetName().c_str());
    SendMsgToInvolvedPlayers(acting, victim, nullptr, text, kSpyNewsSpecificType);
    if (outcome != -1)
        victim->OnSabotage(acting);
}
