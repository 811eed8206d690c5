// Covenant politics: rebels split a covenant, new covenants are founded in the slots of eliminated
// ones, subraces break away, rebels overthrow a covenant's rule and planets change hands. Every
// refusal is silent and leaves the world as it was.
#include "server/Game.h"

#include "content/Database.h"
#include "content/Localization.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/QuestDefinition.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <cmath>
#include <vector>

namespace
{
constexpr int kMaxLiveCovenants = 32; // covenant indices and relation masks hold 32
constexpr float kRebelFollowChance = 0.75f;
constexpr int kWorldNews = 4;
constexpr int kFailReasonCovenantChange = 2;
constexpr int kPlayerRelationBonusReason = 8;
constexpr int kFirstUniqueRarity = 5; // Unique and above are never bound
constexpr const char* kZombieSubrace = "RaceShadowSubraceZombie";

// Without a generator the result is 0, so a test of the form Uniform() < chance passes for every
// positive chance and UniformIndex gives the first entry.
float Uniform()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

// n must be at least 1, since 0 would give -1. The clamp covers a draw of exactly 1.0: with n = 4
// that gives 4, which becomes 3, the last valid index.
int UniformIndex(int n)
{
    return std::min(n - 1, int(Uniform() * float(n)));
}

bool IsLive(const Covenant* c)
{
    return c && !c->eliminated;
}

bool IsRebel(const Sentient* s)
{
    return s && s->HasRecruitData() && s->IsInCivilWar();
}

// Returns -1 for an empty name and also when there is no game data. A caller that has refused a
// negative index may therefore use g_gameData without testing it again.
int DefinitionIndex(const std::string& name)
{
    return name.empty() || !g_gameData ? -1 : g_gameData->FindCovenantDefinitionIndex(name);
}

// The news to every player, unless only chat goes out.
void Announce(Game& game, const std::string& text)
{
    if (g_gameData && g_gameData->SendOnlyChatMessages)
        return;
    game.SendToAllPlayers(FormatString("msg %d \"%s\" 1 0 -1 -1", kWorldNews, text.c_str()));
}

// Null is accepted, because SplitSubrace passes on a quest it may not have.
void EndQuest(Game& game, Quest* q)
{
    if (!q)
        return;
    // The index is read before End, so the two calls after it depend on the number and no longer
    // on the quest object.
    const int id = q->index;
    q->End(true, false);
    game.EndQuestForPlayers(id);
    game.RemoveQuestIfUntaken(id);
}

bool IsOpen(const Quest* q)
{
    return q && !q->ended && !q->solved;
}

// Every world quest hears of a change in the covenants; by index, since a quest it ends leaves its slot
// empty.
template <typename Hook>
void TellQuests(Game& game, Hook hook)
{
    // The size is read again on each pass, so the loop stays in bounds if a hook changes the list.
    for (std::size_t i = 0; i < game.worldQuests.size(); ++i)
        if (Quest* q = game.worldQuests[i])
            hook(*q);
}

// Relations of a new covenant N split off from P: its own view of everybody, everybody's view of it,
// and the covenants that knew P have met it.
void SetUpSplitRelations(Game& game, ActorCovenant& n, const Covenant* p)
{
    // Base relations come first in both directions; the peace treaties below are set on top of
    // them.
    for (int i = 0; i < game.GetCovenantCount(); ++i)
        n.InitRelation(i);
    for (int j = 0; j < game.GetCovenantCount(); ++j)
    {
        Covenant* c = game.GetCovenantAt(j);
        if (!c || c == &n)
            continue;
        if (auto* ai = dynamic_cast<ActorCovenant*>(c))
            ai->InitRelation(n.index);
        // One side knowing the other is enough, as is one side holding a state other than Unknown.
        // The parent's own treaty is not inherited: if P is at war with C, the new covenant still
        // starts at peace with C.
        if (p && c != p && (c->IsKnownCovenant(p->index) || p->IsKnownCovenant(j)) &&
            (c->GetRelationState(p->index) != CovenantTreaty::Unknown ||
             p->GetRelationState(j) != CovenantTreaty::Unknown))
            game.SetCovenantRelation(n.index, j, CovenantTreaty::Peace, false, nullptr);
    }
    // The loop leaves the parent out of its treaty step, so peace with it is set here even if
    // neither side had any record of the other.
    if (p)
        game.SetCovenantRelation(n.index, p->index, CovenantTreaty::Peace, false, nullptr);
}

// Unlike SetUpSplitRelations this sets no treaty; it only makes x meet the live covenants that P
// knows or that know P. P itself is left out, and its relation to x is up to the caller.
void IntroduceToAcquaintances(Game& game, Covenant& x, const Covenant* p)
{
    if (!p)
        return;
    for (int j = 0; j < game.GetCovenantCount(); ++j)
    {
        // A covenant whose state towards x is no longer Unknown has been met already and is passed
        // over.
        Covenant* c = game.GetCovenantAt(j);
        if (!IsLive(c) || c == &x || c == p || x.GetRelationState(j) != CovenantTreaty::Unknown)
            continue;
        if (c->IsKnownCovenant(p->index) || p->IsKnownCovenant(j))
            game.MeetCovenants(&x, c);
    }
}

// The slot's covenant takes the definition and builds its home at the position.
void SetUp(ActorCovenant& n, int definition, int level, int difficulty, const WorldPos2& position)
{
    // Once the eliminated flag is cleared, the slot counts as live: DefinitionTaken sees its
    // definition and FindReusableCovenantSlot no longer offers it. Callers therefore make all
    // their checks on the slot and definition before they come here.
    n.SetDefinitionIndex(definition);
    n.eliminated = false;
    n.destroyed = false;
    n.CreateHomeBase(level, difficulty, position, 0, 0);
    n.RecalculateStats();
}

// Zero and negative amounts do nothing, so callers can pass a computed share without testing it.
void MoveMoney(Covenant* from, Covenant* to, int amount)
{
    if (amount <= 0)
        return;
    Covenant::RemoveMoney(nullptr, from, amount, 0);
    Covenant::AddMoney(nullptr, to, amount);
}

// Does nothing for null or for a covenant that is not defeated, which lets SplitSubrace run it
// over every slot. The hatred is marked before the covenant is destroyed.
void MarkAndDestroy(Covenant* old, Covenant* by)
{
    if (!old || !old->IsDefeated())
        return;
    if (auto* ai = dynamic_cast<ActorCovenant*>(old))
        ai->MarkMostHated(by);
    old->DestroyIfDefeated(nullptr);
}

// Only live covenants count. An eliminated slot that still carries the definition does not stop it
// from being founded again.
bool DefinitionTaken(const Game& game, int definition)
{
    for (int i = 0; i < game.GetCovenantCount(); ++i)
        if (const Covenant* c = game.GetCovenantAt(i); IsLive(c) && c->definitionIndex == definition)
            return true;
    return false;
}

std::string PlanetName(const Game& game, const Sentient* planet)
{
    return game.GetSentientDisplayName(planet, false, false, true);
}
} // namespace

// Looks twice. The first pass wants an eliminated covenant the players' covenant has never met, so
// that a known one does not come back as somebody else. The second settles for any eliminated
// slot, and -1 means there is none.
int Game::FindReusableCovenantSlot() const
{
    const int p = GetPlayerCovenantIndex();
    for (int i = 0; i < GetCovenantCount(); ++i)
    {
        const Covenant* c = GetCovenantAt(i);
        if (!c || !c->eliminated || i == p)
            continue;
        // With no player covenant (p below 0) there is nobody to have met it, so the first
        // eliminated slot wins.
        if (p < 0 || !c->IsKnownCovenant(p) || c->GetRelationState(p) == CovenantTreaty::Unknown)
            return i;
    }
    for (int i = 0; i < GetCovenantCount(); ++i)
        if (const Covenant* c = GetCovenantAt(i); c && c->eliminated)
            return i;
    return -1;
}

// Moves one actor together with its followers. It neither moves money nor checks whether the old
// covenant is now defeated; callers do both around it, since a covenant may lose several members
// in one split.
void Game::MoveMemberToCovenant(Sentient* member, Covenant* covenant)
{
    auto* actor = dynamic_cast<Actor*>(member);
    if (!actor || !covenant)
        return;
    // Quests are failed while the actor still belongs to its old covenant.
    FailQuestsInvolvingNpc(actor, kFailReasonCovenantChange);
    // The old covenant has to be fetched and left before covenantIndex is overwritten. An actor
    // that is already in the target covenant is not removed first.
    if (Covenant* old = actor->GetCovenant(); old && old != covenant)
        old->RemoveMember(actor);
    actor->covenantIndex = covenant->index;
    covenant->AddMember(actor);
    actor->OnColonized(covenant, false);
    UpdateLevelCovenantPresence(actor->position.cell);
    // Followers only get the new covenant index here; they are not added to the member list.
    std::vector<Sentient*> followers;
    actor->GetFollowers(followers);
    for (Sentient* f : followers)
        if (f)
            f->covenantIndex = covenant->index;
}

// The rebels' leader founds the covenant in a reused slot, each other rebel follows by chance, and
// the money is divided by the number of members moved. All refusals come before SetUp, so a split
// that has begun is always carried through.
bool Game::SplitRace(Covenant* old)
{
    if (!IsLive(old) || CountLiveCovenants(true) >= kMaxLiveCovenants)
        return false;
    const CovenantDefinition* d = old->GetDefinition();
    const int rebels = DefinitionIndex(d ? d->RebelsVersion : std::string());
    if (rebels < 0 || !g_gameData->GetCovenantDefinition(rebels) || DefinitionTaken(*this, rebels))
        return false;
    // The rebels are gathered before anyone moves, because MoveMemberToCovenant takes members out
    // of the list being walked here.
    std::vector<Actor*> party;
    for (const SafePointer& m : old->members)
        if (auto* a = m.GetAs<Actor>(); IsRebel(a))
            party.push_back(a);
    Actor* leader = nullptr;
    if (!party.empty())
        leader = party[std::size_t(UniformIndex(int(party.size())))];
    else
    {
        // Without rebels any member with recruit data may lead. The leader is drawn again after
        // each candidate is added, and the last draw counts: with three candidates it picks among
        // indices 0 to 2. As party is empty in this case, the leader leaves alone.
        std::vector<Actor*> candidates;
        for (const SafePointer& m : old->members)
            if (auto* a = m.GetAs<Actor>(); a && a->HasRecruitData())
            {
                candidates.push_back(a);
                leader = candidates[std::size_t(UniformIndex(int(candidates.size())))];
            }
    }
    if (!leader)
        return false;
    const int slot = FindReusableCovenantSlot();
    auto* fresh = dynamic_cast<ActorCovenant*>(GetCovenantAt(slot));
    if (!fresh)
        return false;
    SetUp(*fresh, rebels, old->GetLevel(), old->GetDifficultyLevel(), leader->position);
    SetUpSplitRelations(*this, *fresh, old);
    if (const auto* from = dynamic_cast<const ActorCovenant*>(old))
        fresh->CopyTerritoryFrom(*from);
    // Counted before the first move, since the share below is a part of the covenant as it was.
    const int total = old->CountRecruitMembers();
    MoveMemberToCovenant(leader, fresh);
    int moved = 1;
    // The leader has moved already and is counted in moved, so it must be skipped here.
    for (Actor* rebel : party)
        if (rebel != leader && Uniform() < kRebelFollowChance)
        {
            MoveMemberToCovenant(rebel, fresh);
            ++moved;
        }
    if (total >= 1)
    {
        // The share is rounded up: 2 of 5 members leaving a covenant with 101 money take 40.4,
        // which becomes 41.
        const float share = float(moved) / float(total) * float(Covenant::GetMoney(old));
        MoveMoney(old, fresh, int(std::ceil(share)));
    }
    // Tested only after the members and money have moved, because losing them is what may defeat
    // the old covenant.
    if (old->IsDefeated())
    {
        if (auto* ai = dynamic_cast<ActorCovenant*>(old))
            ai->MarkMostHated(fresh);
        if (!old->eliminated && old->IsDefeated())
            old->Destroy(nullptr, true, true);
    }
    // The news speaks of a covenant split in two, so it is left out when the old one did not
    // survive. The quests are told either way.
    if (!old->eliminated)
        Announce(*this, LIFESTONE_TEXT_KEY("RaceSplitInto2", "%s %s", CovenantNameForText(old).c_str(),
                                           CovenantNameForText(fresh).c_str()));
    TellQuests(*this, [old](Quest& q) { q.OnCovenantSplit(old); });
    return true;
}

// Returns null when no slot, definition or position is to be had. The founder may be null, and so
// may the parent, which only supplies level, territory and starting money.
Covenant* Game::FoundCovenant(Sentient* founder, const std::string& definitionName, float bonus, Covenant* parent)
{
    const int definition = DefinitionIndex(definitionName);
    if (CountLiveCovenants(true) >= kMaxLiveCovenants || definition < 0 || DefinitionTaken(*this, definition))
        return nullptr;
    const int slot = FindReusableCovenantSlot();
    if (slot < 0)
        return nullptr;
    // A start position is only picked when there is no founder. A negative cell means no place was
    // found, and this is tested before the slot is touched.
    const WorldPos2 position = founder ? founder->position : PickCovenantStartPosition(true);
    if (position.cell < 0)
        return nullptr;
    // The first source that applies wins: the local monster level if the game data asks for it,
    // then the parent's level, then the world's minimum raised to at least 1. With none of them
    // the level stays 1.
    int level = 1;
    if (g_gameData && g_gameData->CovenantsStartAtMonsterLevelOfLocalArea)
        level = GetLevelMonsterLevel(position.cell);
    else if (parent)
        level = parent->GetLevel();
    else if (g_world)
        level = std::max(1, g_world->minMonsterLevel);
    auto* fresh = dynamic_cast<ActorCovenant*>(GetCovenantAt(slot));
    if (!fresh)
        return nullptr;
    SetUp(*fresh, definition, level, 1, position);
    // Relations are initialised before the bonus, so that the bonus changes the base value and is
    // not reset by it.
    for (int i = 0; i < GetCovenantCount(); ++i)
        fresh->InitRelation(i);
    if (const Covenant* players = GetPlayerCovenant(); bonus > 0.0f && players)
        fresh->ChangeRelation(players->index, bonus, true, nullptr, kPlayerRelationBonusReason);
    if (parent)
    {
        if (const auto* from = dynamic_cast<const ActorCovenant*>(parent))
            fresh->CopyTerritoryFrom(*from);
        // Rounded up: with a multiplier of 0.25, a parent holding 101 gives 26.
        const int m = int(std::ceil(float(Covenant::GetMoney(parent)) * (g_gameData ? g_gameData->SubraceStartingGoldMult : 0.0f)));
        MoveMoney(parent, fresh, m);
    }
    // AnnounceColonization refuses a planet that already has a covenant. Its result is not looked
    // at, so the new covenant stands even if the founder did not join.
    if (auto* planet = dynamic_cast<Actor*>(founder))
        AnnounceColonization(planet, fresh, true);
    Announce(*this, LIFESTONE_TEXT_KEY("NewCovenantX", "%s", CovenantNameForText(fresh).c_str()));
    return fresh;
}

// Two outcomes are possible. If the subrace already lives, the founder joins it, and joinChance
// and bonus play no part. Otherwise a new covenant is set up for it, and givers of matching quests
// may follow the founder.
bool Game::SplitSubrace(Sentient* founder, const std::string& subraceName, Quest* quest, float joinChance, float bonus)
{
    Covenant* old = founder ? founder->GetCovenant() : nullptr;
    const int definition = DefinitionIndex(subraceName);
    if (!IsLive(old) || CountLiveCovenants(true) >= kMaxLiveCovenants || definition < 0)
        return false;
    const CovenantDefinition* sub = g_gameData->GetCovenantDefinition(definition);
    for (int i = 0; i < GetCovenantCount(); ++i)
    {
        Covenant* other = GetCovenantAt(i);
        if (!IsLive(other) || other == old || other->definitionIndex != definition)
            continue;
        // The subrace stands already: the founder joins it.
        MoveMemberToCovenant(founder, other);
        Announce(*this, LIFESTONE_TEXT_KEY("PlanetXLeftYForZ", "%s %s %s", PlanetName(*this, founder).c_str(),
                                           CovenantNameForText(old).c_str(), CovenantNameForText(other).c_str()));
        // The old covenant is checked last, when the founder has left and the quest is closed,
        // because the founder may have been its final member.
        EndQuest(*this, quest);
        MarkAndDestroy(old, other);
        return true;
    }
    // The subrace's database entry must derive from that of the covenant being left; one of
    // another race is refused here, before any slot is changed.
    const DatabaseEntry* subEntry = sub ? sub->GetEntry() : nullptr;
    const DatabaseEntry* parentEntry = old->GetDefinitionEntry();
    if (!subEntry || !parentEntry || !DatabaseEntry::DerivesFrom(subEntry, parentEntry))
        return false;
    auto* fresh = dynamic_cast<ActorCovenant*>(GetCovenantAt(FindReusableCovenantSlot()));
    if (!fresh)
        return false;
    SetUp(*fresh, definition, old->GetLevel(), old->GetDifficultyLevel(), founder->position);
    SetUpSplitRelations(*this, *fresh, old);
    if (const Covenant* players = GetPlayerCovenant(); bonus > 0.0f && players)
        fresh->ChangeRelation(players->index, bonus, true, nullptr, kPlayerRelationBonusReason);
    if (const auto* from = dynamic_cast<const ActorCovenant*>(old))
        fresh->CopyTerritoryFrom(*from);
    const int m = int(std::ceil(float(Covenant::GetMoney(old)) * (g_gameData ? g_gameData->SubraceStartingGoldMult : 0.0f)));
    MoveMoney(old, fresh, m);
    MoveMemberToCovenant(founder, fresh);
    // Counts the founder too, which is why the news below uses count - 1.
    int count = 1;
    if (quest)
    {
        // The matching quests are collected first, because EndQuest may alter worldQuests. Without
        // a quest behind the split nobody follows the founder.
        std::vector<Quest*> joiners;
        for (Quest* w : worldQuests)
            if (IsOpen(w) && w->definition && w->definition->SubraceSplitChance > 0.0f &&
                CompareNoCase(w->definition->SubraceName, subEntry->Name()) == 0)
                joiners.push_back(w);
        for (Quest* w : joiners)
        {
            // The giver is fetched before EndQuest closes its quest. Only givers with recruit data
            // can move, and a quest whose giver stays behind remains open.
            auto* giver = SentientCast<Sentient>(w->GetGiver());
            if (Uniform() < joinChance && giver && giver->HasRecruitData())
            {
                EndQuest(*this, w);
                MoveMemberToCovenant(giver, fresh);
                ++count;
            }
        }
    }
    // The givers may have come from any covenant, so every slot is checked for one they left
    // defeated.
    for (int i = 0; i < GetCovenantCount(); ++i)
        MarkAndDestroy(GetCovenantAt(i), fresh);
    // The most specific text available wins. For subrace A and quest entry B the order is
    // SubraceSplitAFromB, SubraceSplitA, then plain SubraceSplit.
    std::string key = "SubraceSplit";
    const std::string withQuest = quest && quest->definition && quest->definition->GetEntry()
                                        ? key + subraceName + "From" + quest->definition->GetEntry()->Name()
                                                            : std::string();
    if (!withQuest.empty() && g_localization && g_localization->HasText(withQuest))
        key = withQuest;
    else if (g_localization && g_localization->HasText(key + subraceName))
        key += subraceName;
    // The suffix depends on the followers alone: one gets none, while zero or two get the plural.
    const std::string suffix = count - 1 != 1 ? PluralSuffix(count - 1) : std::string();
    Announce(*this, LIFESTONE_TEXT_KEY(key.c_str(), "%s %s %d %s", CovenantNameForText(old).c_str(),
                                       CovenantNameForText(fresh).c_str(), count - 1, suffix.c_str()));
    return true;
}

// The killer decides which subrace takes the planet. That covenant is joined if it lives and set
// up in an eliminated slot if not; then the planet, its share of the money and possibly the killer
// go over to it.
void Game::TakePlanetForSubrace(Actor* planet, Covenant* old, Entity* killer)
{
    auto* k = SentientCast<Sentient>(killer);
    if (!planet || !old || !k || CountLiveCovenants(true) >= kMaxLiveCovenants || !planet->HasRecruitData() ||
        ActorCovenant::GetRecruitValue(nullptr, planet) <= 0.0f)
        return;
    const Covenant* killers = k->GetCovenant();
    const CovenantDefinition* kd = killers ? killers->GetDefinition() : nullptr;
    std::string name;
    // Stays at 1 for an undead killer or one from an infecting covenant; any other killer brings
    // the chance of its archetype.
    float chance = 1.0f;
    if (k->HasStatusEffect("EnhancementNewUndead") || (kd && kd->UndeadInfection))
        name = kZombieSubrace;
    else if (const auto* ka = dynamic_cast<const Actor*>(k); ka && ka->archetype)
    {
        name = ka->archetype->SubraceName;
        chance = ka->archetype->SubracePlanetDestroyedChance;
    }
    else
        return;
    // A failed roll saves the planet only while the old covenant still stands. Once that is
    // defeated, the planet goes over even at a chance of 0.
    if (!(Uniform() < chance) && !old->IsDefeated())
        return;
    const int definition = DefinitionIndex(name);
    if (definition < 0)
        return;
    ActorCovenant* target = nullptr;
    for (int i = 0; i < GetCovenantCount(); ++i)
        if (Covenant* c = GetCovenantAt(i); IsLive(c) && c->definitionIndex == definition)
        {
            // The old covenant is itself this subrace, so there is nothing to take.
            if (c == old)
                return;
            target = dynamic_cast<ActorCovenant*>(c);
            if (!target)
                return;
            break;
        }
    if (!target)
    {
        // Takes the first eliminated slot, without the preference for unmet covenants that
        // FindReusableCovenantSlot has.
        for (int i = 0; i < GetCovenantCount() && !target; ++i)
            if (Covenant* c = GetCovenantAt(i); c && c->eliminated)
            {
                target = dynamic_cast<ActorCovenant*>(c);
                if (!target)
                    return;
            }
        if (!target)
            return;
        SetUp(*target, definition, old->GetLevel(), old->GetDifficultyLevel(), planet->position);
        for (int i = 0; i < GetCovenantCount(); ++i)
            target->InitRelation(i);
        IntroduceToAcquaintances(*this, *target, old);
        if (const auto* from = dynamic_cast<const ActorCovenant*>(old))
            target->CopyTerritoryFrom(*from);
    }
    if (const int t = old->CountRecruitMembers(); t > 0)
    {
        // One member's part of the money, rounded up and worked out while the planet still counts:
        // 100 money over 3 members gives 34 and leaves 66.
        const int share = int(std::ceil(float(old->stats.Get(CovenantStat::Money)) / float(t)));
        if (share > 0)
        {
            old->stats.Set(CovenantStat::Money, std::max(0, old->stats.Get(CovenantStat::Money) - share));
            target->stats.Set(CovenantStat::Money, target->stats.Get(CovenantStat::Money) + share);
        }
    }
    MoveMemberToCovenant(planet, target);
    // A common killer stays with the planet it took.
    if (auto* ka = dynamic_cast<Actor*>(k); ka && ka->rarity < kFirstUniqueRarity && !ka->HasRecruitData() &&
                                            !ka->GetCovenant())
    {
        // MoveMemberToCovenant has already run, so the killer was not among the followers it
        // updated and needs its index and membership set here.
        Sentient::AttachFollower(ka, planet, -1, false);
        ka->covenantIndex = target->index;
        target->AddMember(ka);
    }
    MarkAndDestroy(old, target);
    SendMsgToInvolvedPlayers(old, target, nullptr,
                             LIFESTONE_TEXT_KEY("PlanetXTakenFromYToZ", "%s %s %s", PlanetName(*this, planet).c_str(),
                                                CovenantNameForText(old).c_str(), CovenantNameForText(target).c_str()),
                             0);
    // War comes after the check for defeat, as a covenant that has just been eliminated needs no
    // treaty. It also applies when the subrace already existed.
    if (!old->eliminated)
        SetCovenantRelation(old->index, target->index, CovenantTreaty::War, false, nullptr);
}

// The covenant keeps its slot, members and money; only its definition changes, and with it the
// stats and relations. The rebels' definition must not be in use by another live covenant.
void Game::OverthrowCovenant(Covenant* covenant)
{
    auto* old = dynamic_cast<ActorCovenant*>(covenant);
    if (!IsLive(covenant))
        return;
    const CovenantDefinition* d = covenant->GetDefinition();
    const int rebels = DefinitionIndex(d ? d->RebelsVersion : std::string());
    if (rebels < 0 || DefinitionTaken(*this, rebels) || !old)
        return;
    // The name is read before the definition changes, since the news gives both the old and the
    // new one.
    const std::string before = CovenantNameForText(old);
    old->SetDefinitionIndex(rebels);
    old->RecalculateStats();
    // The new rulers start from the base relations and keep no treaty.
    for (int j = 0; j < GetCovenantCount(); ++j)
    {
        if (j == old->index || !GetCovenantAt(j))
            continue;
        if (const CovenantDefinition* nd = old->GetDefinition())
            old->SetRelation(j, nd->GetStartingRelationTo(j));
        // Read after the relation is reset, so it is the state that holds under the new rulers.
        // The range test relies on the enum order: everything from NonAggressionPact to Alliance
        // drops to Peace, and states outside it are left alone.
        const int state = old->GetRelationState(j);
        if (state >= CovenantTreaty::NonAggressionPact && state <= CovenantTreaty::Alliance)
            SetCovenantRelation(old->index, j, CovenantTreaty::Peace, false, nullptr);
    }
    if (!old->eliminated)
        Announce(*this, LIFESTONE_TEXT_KEY("RaceOverthrow", "%s %s", before.c_str(), CovenantNameForText(old).c_str()));
    TellQuests(*this, [old](Quest& q) { q.OnCovenantSplit(old); });
}

void Game::PlanetLeavesCovenant(Actor* planet)
{
    Covenant* old = planet && planet->HasRecruitData() ? planet->GetCovenant() : nullptr;
    if (!old)
        return;
    // There is a single draw. If it yields the planet's own covenant, or one to which the planet
    // is worth nothing, the planet stays where it is.
    auto* fresh = dynamic_cast<ActorCovenant*>(PickWeightedRandomCovenant(CovenantDraw{}));
    if (!fresh || fresh == old || ActorCovenant::GetRecruitValue(fresh, planet) <= 0.0f)
        return;
    MoveMemberToCovenant(planet, fresh);
    // The hatred is marked even if the old covenant survives the loss, unlike in MarkAndDestroy,
    // which acts only on a defeated one.
    if (auto* ai = dynamic_cast<ActorCovenant*>(old))
        ai->MarkMostHated(fresh);
    old->DestroyIfDefeated(nullptr);
    Announce(*this, LIFESTONE_TEXT_KEY("PlanetXLeftYForZ", "%s %s %s", PlanetName(*this, planet).c_str(),
                                       CovenantNameForText(old).c_str(), CovenantNameForText(fresh).c_str()));
    TellQuests(*this, [planet](Quest& q) { q.OnMemberLeaves(planet); });
}
