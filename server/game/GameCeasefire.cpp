// Ceasefires bought from AI covenants at war with a player, and the covenant operations the world
// asks of the Game: karma and leadership quests, the win-bonus picks and a few look-ups.
#include "server/Game.h"

#include "content/Database.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/CovenantFormulas.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/PersistentWorld.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Gate.h"
#include "server/entities/Projectile.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kCeasefireSafeRange = 300.0f; // an enemy this near makes a ceasefire unsafe
constexpr float kCeasefireHateRelation = 50.0f;
constexpr int kInfoMessage = 2;
constexpr int kQuestTries = 10;
constexpr float kWeakPowerShare = 0.33f;
constexpr int kQuestEntryType = 23;

float Uniform()
{
    // Without a generator the draw is 0, so the karma rolls below succeed for every chance above
    // 0.
    return g_random ? g_random->Float(0) : 0.0f;
}

// What a player pays for a ceasefire with the covenant: the base and level part, raised by its hate.
int CeasefireCost(const Covenant& c, float relation)
{
    const GameData* d = g_gameData;
    if (!d)
        return 0;
    float b = d->CeasefireCostBase;
    // Level 1 pays the base alone; each level above it adds one CeasefireCostPerLevel.
    if (c.GetLevel() > 1)
        b += float(c.GetLevel() - 1) * d->CeasefireCostPerLevel;
    if (relation < kCeasefireHateRelation)
    {
        // k grows from 0 at relation 50 to CeasefireHateMult at relation 0. With a multiplier of
        // 2, relation 25 gives k = 25 / 50 * 2 = 1 and the price doubles. A negative multiplier
        // lowers the price instead, without reaching zero: k = -1 halves it.
        const float k = (kCeasefireHateRelation - relation) / kCeasefireHateRelation * d->CeasefireHateMult;
        b *= k >= 0.0f ? k + 1.0f : 1.0f / (1.0f - k);
    }
    return int(std::ceil(b));
}

// A quest by a weighted pick of names, made with up to ten tries.
void CreatePickedQuest(Game& game, std::string (CovenantFormulas::*pick)() const, Entity* first, Entity* second)
{
    if (!g_gameData)
        return;
    for (int t = 0; t < kQuestTries; ++t)
    {
        // Each try draws a new name, so a quest that cannot be created now may give way to
        // another. An empty name means there is nothing to pick and ends the tries at once.
        const std::string name = (g_gameData->*pick)();
        if (name.empty())
            return;
        if (game.CreateQuest(name, first, second))
            return;
    }
}

// The covenant's leader: a player covenant's player, an AI covenant's hero.
Entity* LeaderOf(const Covenant* c)
{
    // An AI covenant is asked through its own type. The cast of a null covenant gives null, so
    // that case falls through to the last line and returns null.
    if (const auto* ai = dynamic_cast<const ActorCovenant*>(c))
        return ai->GetLeader();
    return c ? c->GetLeader() : nullptr;
}

// Maps a value linearly from the range low to high onto the two chances, holding it at the ends.
// Value 2 in the range 1 to 3, with chances 0.1 and 0.5, gives t = 0.5 and a chance of 0.3.
float MapChance(float value, float low, float high, float chanceLow, float chanceHigh)
{
    // An empty or reversed range turns into a step at high, which also avoids dividing by zero.
    if (high <= low)
        return value >= high ? chanceHigh : chanceLow;
    const float t = std::clamp((value - low) / (high - low), 0.0f, 1.0f);
    return chanceLow + t * (chanceHigh - chanceLow);
}
} // namespace

void Game::RequestCeasefire(Player* player, Covenant* covenant)
{
    if (!player || !covenant)
        return;
    const int own = player->GetCovenantIndex();
    // Only a war can be paused this way; under any other treaty the request is dropped without a
    // message.
    if (covenant->GetRelationState(own) != CovenantTreaty::War)
        return;
    if (player->CountHatedBy(false, false, false, kCeasefireSafeRange, false) > 0)
    {
        SendMsgToPlayer("$$CeasefireNotSafe$$", kInfoMessage, player, false);
        return;
    }
    // The price uses the relation the covenant holds towards the player's side, so it is the
    // seller's hate that raises it.
    const int cost = CeasefireCost(*covenant, covenant->GetRelation(own));
    const int gold = player->GetStat(CharacterStat::Money);
    if (cost > gold)
    {
        SendMsgToPlayer("$$NotEnoughMoney$$", kInfoMessage, player, false);
        return;
    }
    // Charged only now that the ceasefire is granted, and from exactly the gold held.
    player->SetStat(CharacterStat::Money, std::max(0, gold - cost));
    // The treaty is set only after the safety and money checks have passed; both refusals above
    // return with the gold untouched.
    SetCovenantRelation(own, covenant->index, CovenantTreaty::Ceasefire, false, player);
}

bool Game::AreInCeasefire(const Covenant* a, const Covenant* b) const
{
    if (!a || !b)
        return false;
    // Each covenant keeps its own relation state, and a ceasefire recorded on either side is
    // enough.
    return b->GetRelationState(a->index) == CovenantTreaty::Ceasefire ||
           a->GetRelationState(b->index) == CovenantTreaty::Ceasefire;
}

void Game::InitRelationsWithCovenant(Covenant* covenant)
{
    if (!covenant)
        return;
    // Only AI covenants still in play set up a relation here. Player covenants are skipped by the
    // cast, and the newcomer is skipped by its index.
    for (Covenant* c : covenants)
        if (auto* ai = dynamic_cast<ActorCovenant*>(c); ai && !ai->eliminated && ai->index != covenant->index)
            ai->InitRelationWith(covenant);
}

void Game::GiveQuestsToBulletinBoard(Covenant* covenant)
{
    // A covenant without a board leaves the quests waiting for one that has it.
    Entity* board = covenant ? covenant->bulletinBoard.GetAs<Entity>() : nullptr;
    if (!board)
        return;
    for (Quest* quest : worldQuests)
        if (quest && quest->waitingForGiver)
        {
            // Clearing the flag together with setting the giver keeps a later call from handing
            // the same quest to another board.
            quest->giver = board;
            quest->waitingForGiver = false;
        }
}

float Game::GetAverageCovenantPower() const
{
    return GetAverageAiPowerScore();
}

void Game::CreateKarmaQuests()
{
    // With fewer than two live covenants there is nobody to compare power with.
    if (!g_gameData || CountLiveCovenants(false) < 2)
        return;
    const GameData& d = *g_gameData;
    Covenant* leading = GetLeadingCovenant(false);
    Covenant* weakest = GetWeakestCovenant(false);
    const float average = GetAverageCovenantPower();
    if (leading && average > 0.0f)
    {
        // The chance rises with the leader's lead over the average. At power 300 against an
        // average of 200 the ratio is 1.5; if KarmaNegativeMaxPowerMult is 2, the chance lies
        // halfway between its minimum and maximum.
        const float chance = MapChance(float(leading->ComputePowerScore()) / average, 1.0f, d.KarmaNegativeMaxPowerMult,
                                       d.KarmaNegativeMinChance, d.KarmaNegativeMaxChance);
        if (Uniform() < chance)
            CreatePickedQuest(*this, &CovenantFormulas::PickKarmaNegativeQuest, LeaderOf(leading), nullptr);
    }
    // The ratio is turned round for the weakest covenant, so less power means a higher chance. Its
    // score is the divisor and must be above 0. This roll is separate from the leader's, so one
    // call can create both quests.
    if (weakest && weakest->ComputePowerScore() > 0)
    {
        const float chance = MapChance(average / float(weakest->ComputePowerScore()), 1.0f, d.KarmaPositiveMaxPowerMult,
                                       d.KarmaPositiveMinChance, d.KarmaPositiveMaxChance);
        if (Uniform() < chance)
            CreatePickedQuest(*this, &CovenantFormulas::PickKarmaPositiveQuest, weakest->GetRandomRecruitMember(nullptr),
                              LeaderOf(weakest));
    }
}

void Game::CreateLeadershipQuest()
{
    const Covenant* own = GetPlayerCovenant();
    const CovenantDefinition* d = own ? own->GetDefinition() : nullptr;
    if (!d)
        return;
    const std::string name = d->PickLeadershipQuest();
    // The name is looked up first, so a picked quest that is not in the database creates nothing.
    const DatabaseEntry* entry = name.empty() || !g_database ? nullptr : g_database->FindEntry(name, {}, kQuestEntryType);
    if (entry)
        CreateQuest(name, nullptr, nullptr);
}

ActorCovenant* Game::PickCovenantToDestroy()
{
    return g_persistentWorld ? dynamic_cast<ActorCovenant*>(g_persistentWorld->PickCovenantByWinPoints(covenants))
                             : nullptr;
}

ActorCovenant* Game::PickCovenantToKeepAlive()
{
    return g_persistentWorld
               ? dynamic_cast<ActorCovenant*>(g_persistentWorld->PickCovenantAgainstClanPlayer(covenants))
               : nullptr;
}

void Game::PickCovenantPairForAlliance(Covenant*& first, Covenant*& second)
{
    // The caller gets either two covenants, both with a definition that allows alliances, or two
    // nulls. Every failing path clears both.
    first = second = nullptr;
    if (!g_persistentWorld || !g_persistentWorld->PickHostileCovenantPair(covenants, first, second))
    {
        first = second = nullptr;
        return;
    }
    // The list holds copies of the two pointers, so clearing first and second inside the loop does
    // not disturb it.
    for (const Covenant* c : {first, second})
    {
        const CovenantDefinition* d = c ? c->GetDefinition() : nullptr;
        // A required relation above 100 rules the covenant out of alliances, and with it the whole
        // pair.
        if (!d || d->RelationForAlliance > 100.0f)
        {
            first = second = nullptr;
            return;
        }
    }
}

void Game::RemoveProjectilesOfEntity(Entity* entity)
{
    if (!entity)
        return;
    // Every entity slot is searched, because a projectile can be tied to the entity as its owner
    // or as the source of its beam.
    for (int id = 0; id < kEntitySlots; ++id)
        if (auto* p = dynamic_cast<Projectile*>(GetEntity(id)); p && (p->Owner() == entity || p->beamSource.Get() == entity))
            PostDelete(p, 0.0f);
}

Covenant* Game::FindCovenantHomedAt(int level) const
{
    // The test for level 0 or above keeps a query for -1 from matching a covenant whose home has
    // no level.
    for (Covenant* c : covenants)
        if (c && !c->eliminated && c->homePosition.cell == level && level >= 0)
            return c;
    return nullptr;
}

bool Game::IsWeakCovenant(const Covenant* covenant) const
{
    // No covenant at all counts as weak, and so does one with a single recruit member, whatever
    // its power.
    if (!covenant || covenant->CountRecruitMembers() == 1)
        return true;
    const Covenant* leading = GetLeadingCovenant(false);
    const float top = leading ? float(leading->ComputePowerScore()) : 0.0f;
    // Against a leading score of 1000, anything below 330 is weak. Without a leading covenant the
    // limit is 0, which no score of 0 or more falls under.
    return float(covenant->ComputePowerScore()) < kWeakPowerShare * top;
}

WorldPos2 Game::GetJumpGatePosition(int level)
{
    const Gate* gate = FindLevelWorldGate(level);
    // When there is no jump gate the cell is -1, yet valid is still set to true below. Callers
    // must look at the cell to tell whether a gate was found.
    WorldPos2 p = gate && gate->type == GateType::JumpGate ? gate->position : WorldPos2(-1, 0.0f, 0.0f);
    p.valid = true;
    return p;
}

bool Game::IsGateLevelBoundByAnyPlayer(int level) const
{
    return level != -1 && IsAnyPlayerBoundToLevel(level);
}

Covenant* Game::GetCovenantByDefinitionEntry(const DatabaseEntry* entry) const
{
    // A null entry matches nothing, not even a covenant without a definition entry. Eliminated
    // covenants are passed over, so PlaceBeacon answers their beacon item with the invalid race
    // message.
    for (Covenant* c : covenants)
        if (c && entry && !c->eliminated && c->GetDefinitionEntry() == entry)
            return c;
    return nullptr;
}
