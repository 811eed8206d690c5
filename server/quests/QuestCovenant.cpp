// Quests and the covenant world: an AI covenant's kill may take a quest from the players, a solved
// quest moves how the AI covenants see the solver, and changes among the covenants (one destroyed, a
// new war or alliance, knowledge gained, a station built) solve, end or drop the quests about them.
#include "server/quests/Quest.h"

#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Item.h"
#include "server/player/Player.h"

#include <algorithm>

namespace
{
// A relation above this counts as a friend of the giver's covenant, one below as an enemy, and
// exactly 50 as neither, so that covenant does not react.
constexpr float kNeutralRelation = 50.0f;
constexpr float kComplainBelow = 45.0f; // a covenant this cool toward the giver may grumble
constexpr float kPraiseAbove = 55.0f;   // one this warm may praise the solver
constexpr int kReasonQuestFriend = 2;
constexpr int kReasonQuestEnemy = 3;
constexpr int kReasonQuestGiver = 8;
constexpr int kEndTargetCovenantGone = 2;
constexpr int kLootGroup = 15; // a vendor's wares and a giver's stock

// Ended and solved are separate flags and either one closes the quest. A null quest counts as not
// open.
bool IsOpen(const Quest* quest)
{
    return quest && !quest->ended && !quest->solved;
}

Covenant* CovenantOfEntity(const Entity* entity)
{
    return entity ? entity->GetCovenant() : nullptr;
}

// The world quest behind a slot copy (the quest itself for a world quest).
const Quest* WorldQuestOf(const Quest* quest)
{
    if (!quest || !quest->isPlayerCopy)
        return quest;
    // Copies and the world quest share the same index, which is how a copy finds its original.
    // Without a game a copy yields null, so callers must test the result.
    return g_game ? g_game->GetQuest(quest->index) : nullptr;
}

bool IsStarbaseEntity(const Entity* entity)
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    return actor && actor->IsStarbase();
}

// A knowledge quest's technology; quests saved before it was kept as their quest item hold it as their target.
const DatabaseEntry* WantedTechnology(const Quest& quest)
{
    return quest.questItemEntry ? quest.questItemEntry : quest.targetEntry;
}

// Solving goes through the game by index rather than on the quest itself. A player copy is
// ignored, so handlers that run on copies as well do not solve the quest twice.
void SolveWorldQuest(Quest* quest)
{
    if (g_game && quest && !quest->isPlayerCopy)
        g_game->SolveQuest(quest->index);
}
} // namespace

// One lucky kill solves the whole quest instead of adding progress. The chance is one in needed:
// with 4 kills asked for, the draw must fall below 0.25.
bool Quest::RollCovenantKill(Entity* killer)
{
    auto* slayer = SentientCast<Sentient>(killer);
    // The order of the tests matters. A needed of 0 or less is ruled out before the division, and
    // the random draw comes last, so a kill that cannot count uses up no random number.
    if (!slayer || needed <= 0 || !g_random || g_random->Float(0) >= 1.0f / float(needed))
        return false;
    return SolveByCovenant(slayer, this, nullptr, slayer->GetCovenant());
}

// Walks the AI covenants once and shifts each one's relation toward the solver, by how that
// covenant stands toward the giver's covenant. The giver's covenant itself pays the quest's
// relation reward instead of a scaled share.
void Quest::ApplyRelationChanges(Entity* solver)
{
    if (!solver || !definition || !g_game)
        return;
    const QuestDefinition& d = *definition;
    Covenant* solverCovenant = solver->GetCovenant();
    const int solverIndex = solverCovenant ? solverCovenant->index : -1;
    // The giver is looked up on the world quest, so a player copy gives the same result as its
    // original.
    const Quest* world = WorldQuestOf(this);
    const Entity* giverEntity = world ? world->GetGiver() : nullptr;
    Covenant* c = CovenantOfEntity(giverEntity);
    // Nothing changes when the solver belongs to the giver's own covenant, or when the giver has
    // no covenant or a player one.
    if (solverIndex == giverCovenant || !giverEntity || !c || c->IsPlayerCovenant())
        return;
    for (Covenant* k : g_game->covenants)
    {
        auto* ai = dynamic_cast<ActorCovenant*>(k);
        if (!ai || ai->eliminated || ai->destroyed)
            continue;
        // This is the AI covenant's relation to the giver's covenant, not to the solver. The
        // change further down goes to the solver, so rel still holds for the grumble and praise
        // tests.
        const float rel = ai->GetRelation(c->index);
        const bool known = ai->IsKnownCovenant(c->index);
        float amount = 0.0f;
        int reason = 0;
        if (ai == c)
        {
            amount = GetRelationReward(solver);
            reason = kReasonQuestGiver;
        }
        else if (rel > kNeutralRelation && known)
        {
            // Scales from 0 at a relation of 50 to the full change at 100. For example, 80 gives 1
            // - 20/50 = 0.6 of RelationChangeSolvedForFriend.
            amount = (1.0f - (100.0f - rel) / 50.0f) * d.RelationChangeSolvedForFriend;
            reason = kReasonQuestFriend;
        }
        else if (rel < kNeutralRelation && known)
        {
            // The mirror of the friend case, growing as the relation falls: 20 gives 30/50 = 0.6
            // of RelationChangeSolvedForEnemy, and 0 gives all of it.
            amount = ((kNeutralRelation - rel) / 50.0f) * d.RelationChangeSolvedForEnemy;
            reason = kReasonQuestEnemy;
        }
        else
            continue;
        // The index test also stands in for a null test. A solver without a covenant has index -1,
        // so past this line solverCovenant may be dereferenced.
        if (amount == 0.0f || solverIndex < 0)
            continue;
        ai->ChangeRelation(solverIndex, amount, amount > 0.0f, solver, reason);
        // The giver's covenant reports the change to the solver's side and stops here; the grumble
        // and praise texts are for third parties.
        if (ai == c)
        {
            solverCovenant->PrintRelationChange(ai, amount, "$$RelationChangeQuest$$");
            continue;
        }
        const CovenantDefinition* kd = ai->GetDefinition();
        if (!kd || !g_random)
            continue;
        // Relations between 45 and 55 stay silent, while 45 and 55 themselves can speak. The
        // chance is drawn after the relation test, so silent covenants use no random number.
        if (rel <= kComplainBelow && g_random->Chance(kd->ComplainStatementChance, 0))
            ai->SendDiplomacyText(solverCovenant, "DiplomacyTextQuestForEnemy", c->GetName(), "");
        else if (rel >= kPraiseAbove && g_random->Chance(kd->PraiseStatementChance, 0))
            ai->SendDiplomacyText(solverCovenant, "DiplomacyTextQuestForFriend", c->GetName(), "");
    }
}

// Handles the loss of the giver's side first and then of the target's side, because a quest
// without its giver's covenant ends whatever its type asks for.
void Quest::OnCovenantDestroyed(Covenant* covenant)
{
    if (!covenant || isPlayerCopy)
        return;
    if (covenant->index == GetGiverCovenantIndex())
    {
        // The reason is stored even on a quest that has already ended. Finish is kept for one that
        // has not, which includes a quest that is solved but still waiting to end.
        failReason = kEndGiverCovenantGone;
        if (!ended)
            Finish(false, false, kEndGiverCovenantGone);
        return;
    }
    if (!IsOpen(this) || targetCovenant != covenant->index)
        return;
    using namespace QuestType;
    switch (questType)
    {
    // The fall of the target is what these two ask for, so it solves them, whoever caused it.
    case DestroyCovenant: case NotMostPowerfulCovenant:
        SolveWorldQuest(this);
        break;
    // These need the target covenant to exist, so its fall leaves nothing to fulfil and they end
    // unsolved.
    case ProtectCovenant: case AllyCovenant: case MostPowerfulCovenant: case StartWar: case StartAlliance:
    case StopWar:
        Finish(false, false, kEndTargetCovenantGone);
        break;
    // Other types may also store a target covenant, as KillCovenantMember does. They are left
    // untouched here.
    default:
        break;
    }
}

// Called with two covenant indices and the treaty state now between them. The two may come in
// either order, so each test below tries both ways round.
void Quest::OnRelationChanged(int a, int b, int state)
{
    if (!IsOpen(this) || isPlayerCopy || !g_game)
        return;
    const int giverIndex = GetGiverCovenantIndex();
    // Both indices must be set. Without the tests against 0, an unset -1 could match another unset
    // index.
    const bool pair = targetCovenant >= 0 && giverIndex >= 0 &&
                      ((a == giverIndex && b == targetCovenant) || (b == giverIndex && a == targetCovenant));
    bool solves = false;
    using namespace QuestType;
    switch (questType)
    {
    case AllyCovenant:
        // The giver plays no part here: an alliance between any player covenant and the target is
        // enough.
        solves = state == CovenantTreaty::Alliance &&
                 ((g_game->IsPlayerCovenantIndex(a) && b == targetCovenant) ||
                  (g_game->IsPlayerCovenantIndex(b) && a == targetCovenant));
        break;
    case StartWar:
        solves = pair && state == CovenantTreaty::War;
        break;
    case StartAlliance:
        solves = pair && state == CovenantTreaty::Alliance;
        break;
    case StopWar:
        // A raid or a ceasefire does not yet count as the end of the war. Any other state between
        // the pair that is not war does.
        solves = pair && state != CovenantTreaty::War && state != CovenantTreaty::Raid &&
                 state != CovenantTreaty::Ceasefire;
        break;
    default:
        break;
    }
    if (solves)
        SolveWorldQuest(this);
}

void Quest::OnCovenantMemberKilled(Entity* victim)
{
    if (!IsOpen(this) || questType != QuestType::KillCovenantMember || !victim || !definition || !g_game)
        return;
    const Covenant* own = victim->GetCovenant();
    const auto* sentient = SentientCast<const Sentient>(victim);
    // Victims with recruit data do not count. The starbase test works both ways: a starbase quest
    // counts starbases alone, and any other quest refuses them.
    if (!own || (sentient && sentient->HasRecruitData()) || IsStarbaseEntity(victim) != definition->Starbase)
        return;
    // The covenant is taken from the target entity as it stands now, not from targetCovenant, so a
    // target that is gone or has no covenant stops the count.
    const Covenant* targetOwn = CovenantOfEntity(GetTarget());
    if (!targetOwn || own != targetOwn)
        return;
    // Progress is added before the sync so that what is sent out already includes this kill.
    AddProgress(1);
    g_game->SyncQuestProgress(index);
}

// Passes the death on whoever the killer was. The full set of tests is left to
// OnCovenantMemberKilled.
void Quest::OnCovenantMemberDied(Entity* member, Entity* killer)
{
    (void)killer;
    if (CovenantOfEntity(GetTarget()))
        OnCovenantMemberKilled(member);
}

// Concerns the variant of DestroyPlanet that is about a starbase still being built. Once the
// station stands, the quest ends unsolved.
void Quest::OnStarbaseBuilt(Entity* entity)
{
    if (!IsOpen(this) || questType != QuestType::DestroyPlanet || !definition || !definition->Starbase ||
        !definition->StarbaseBuilding || !IsStarbaseEntity(entity))
        return;
    const auto* station = SentientCast<const Sentient>(entity);
    // The leader is tested for null first, since a station without one would otherwise match a
    // quest whose target is gone.
    if (station && station->GetLeader() && station->GetLeader() == target.Get())
        Finish(false, false, kEndObjectArrived);
}

void Quest::OnLevelKnown(Entity* entity, Covenant* covenant)
{
    if (questType != QuestType::PlanetKnowledge || closed || !definition || definition->WantLatestData || !entity ||
        entity != target.Get())
        return;
    // If the giver's own covenant has gained the knowledge, the quest finishes. If anyone else
    // has, it lives on as long as the giver's covenant still wants the planet.
    if (covenant && covenant->index == GetGiverCovenantIndex())
        Finish(true, false, failReason);
    else
        DropIfUnwanted(false);
}

void Quest::OnColonized(Sentient* sentient)
{
    // A quest that is solved but not yet ended is left alone, so its pending end is not
    // overwritten. The null test keeps an empty target from matching a null sentient.
    if ((questType != QuestType::PlanetKnowledge && questType != QuestType::Colonize) || !definition ||
        definition->WantLatestData || !sentient || sentient != target.Get() || (!ended && solved))
        return;
    Finish(true, false, failReason);
}

void Quest::OnTechnologyKnown(const DatabaseEntry* entry, Covenant* covenant)
{
    // Only the giver's covenant matters here: another covenant learning the technology leaves the
    // quest as it is.
    if (questType != QuestType::TechnologyKnowledge || closed || !entry || entry != WantedTechnology(*this) ||
        !covenant || covenant->index != GetGiverCovenantIndex())
        return;
    Finish(true, false, failReason);
}

void Quest::OnTechnologyItem(const DatabaseEntry* usedEntry)
{
    const DatabaseEntry* wanted = WantedTechnology(*this);
    if (questType != QuestType::TechnologyKnowledge || ended || !wanted || !usedEntry)
        return;
    // The used technology need not be the wanted entry itself; the game decides whether it is good
    // enough.
    if (Game::TechnologyCompletesQuest(wanted, usedEntry))
        SolveWorldQuest(this);
}

// Returns true when the item solved the quest. The item stays in the vendor's wares, unlike in
// OnGiverGetsItem, which removes it.
bool Quest::OnVendorGetsItem(int slot, Entity* vendor)
{
    InventoryBase* inventory = vendor ? vendor->GetInventory() : nullptr;
    auto* item = inventory ? ItemCast<Item>(inventory->GetItem(kLootGroup, slot)) : nullptr;
    if (!item || vendor != GetGiver() || ended || !MatchesQuestItem(item->GetEntry(), item->ItemLevel))
        return false;
    SolveWorldQuest(this);
    return true;
}

void Quest::OnGiverGetsItem(int slot, Sentient* sentient)
{
    if (!sentient || sentient != GetGiver() || ended)
        return;
    InventoryBase* inventory = sentient->GetInventory();
    ItemBase* item = inventory ? inventory->GetItem(kLootGroup, slot) : nullptr;
    InventoryGroup* stock = inventory ? inventory->GetGroup(kLootGroup) : nullptr;
    if (!item || !stock || !MatchesQuestItem(item->GetEntry(), item->ItemLevel))
        return;
    // The item has been matched by now and must not be touched after this call, which empties its
    // slot.
    stock->DeleteItem(slot);
    // The giver obtained the item without the players, so its own covenant takes the solution.
    SolveByCovenantOf(sentient, this, nullptr);
}

void Quest::OnCovenantSplit(Covenant* covenant)
{
    // The quest is recognised by its definition's split chance, not by its type. OnMemberLeaves
    // works the same way with its own chance.
    if (covenant && IsOpen(this) && definition && definition->CovenantSplitChance > 0.0f)
        Finish(true, false, failReason);
}

void Quest::OnMemberLeaves(Sentient* sentient)
{
    if (sentient && IsOpen(this) && definition && definition->PlanetLeavesCovenantChance > 0.0f)
        Finish(true, false, failReason);
}

bool Quest::IsSubraceEntity(const Entity* entity) const
{
    // Compares the entity's record name without regard to case. IsOfSubrace answers a different
    // question: whether the sentient's covenant has the subrace's definition.
    return entity && entity->GetEntry() && definition && definition->SubraceSplitChance > 0.0f &&
           CompareNoCase(entity->GetEntry()->Name(), definition->SubraceName) == 0;
}

bool Quest::IsOfSubrace(const Sentient* sentient) const
{
    const Covenant* own = CovenantOfEntity(sentient);
    if (!own || !definition || definition->SubraceName.empty() || !g_gameData)
        return false;
    const CovenantDefinition* wanted =
        g_gameData->GetCovenantDefinition(g_gameData->FindCovenantDefinitionIndex(definition->SubraceName));
    // Definitions are compared by address, so both sides must come from the same game data.
    return wanted && own->GetDefinition() == wanted;
}

void Quest::DropIfUnwanted(bool duringSetup)
{
    const Covenant* own = CovenantOfEntity(GetGiver());
    const Sentient* about = GetTarget();
    const auto* ai = dynamic_cast<const ActorCovenant*>(own);
    constexpr int kPopulationUnit = 1000;
    // The planet is still wanted when the giver's covenant is an AI one, the target holds no
    // population units and the covenant rates it above 0. A player covenant as giver therefore
    // does not keep the quest.
    const bool stays = ai && about && about->GetStat(CharacterStat::Population) / kPopulationUnit <= 0 &&
                       ai->RateActor(about, 0, ai->GetFirstRecruitMember()) > 0.0f;
    if (stays || (definition && definition->WantLatestData))
        return;
    // A quest being set up is only marked, and ChooseCovenantTarget turns the mark into a refusal.
    // A running quest has to be finished properly.
    if (duringSetup)
        setupFailed = true;
    else if (!ended)
        Finish(false, false, failReason);
}

bool Quest::IsTargetFactionDisliked() const
{
    const MonsterType* first = GetTargetEntry(0);
    const Covenant* own = CovenantOfEntity(GetGiver());
    // Without a target entry or a giver's covenant the answer is true, but without a faction
    // system it is false.
    if (!first || !own)
        return true;
    if (!g_factionSystem)
        return false;
    const std::string name = first->GetFactionName();
    const CovenantDefinition* cd = own->GetDefinition();
    const int from = g_factionSystem->FindFactionIndex(name);
    const int to = cd ? g_factionSystem->FindFactionIndex(cd->FactionName) : -1;
    // An unknown faction on either side falls back to neutral reputation rather than counting as
    // disliked.
    const float value = from >= 0 && to >= 0 ? g_factionSystem->GetReputationByIndex(from, to)
                                             : FactionSystem::kNeutralReputation;
    return g_factionSystem->GetRelationLevel(value) <= 1;
}

// 0 asks for the giver's covenant and 1 for the target's; any other number gives null.
Covenant* Quest::GetCovenantOf(int which) const
{
    if (which == 0)
        return CovenantOfEntity(GetGiver());
    if (which == 1)
        return CovenantOfEntity(GetTarget());
    return nullptr;
}

void Quest::RollValues(bool restoring)
{
    // A restored quest is not measured again, so members lost since it was made cannot fail it.
    if (restoring || questType != QuestType::KillCovenantMember || !definition)
        return;
    const Covenant* own = CovenantOfEntity(GetTarget());
    if (!own)
    {
        setupFailed = true;
        return;
    }
    const int members = definition->Starbase ? own->CountStarbaseMembers() : own->CountActiveMembers();
    // Enough members must exist to be killed: with 5 needed, 4 members fail the setup and 5 pass.
    if (members < needed)
        setupFailed = true;
}
