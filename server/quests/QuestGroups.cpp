// Monster quests that move with the world: groups split and grow, a renegade finds recruits, a faction
// wins its war and crushes an uprising, invasions come in waves, a quest's monsters block the gates of
// their level, and meetings between two leaders end in war when they go wrong.
#include "server/quests/Quest.h"

#include "content/Database.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kCandidateDraws = 5; // a new member is sought among this many monster types
constexpr int kUniqueKind = 5;      // the monster-type kind of the level band's uniques
constexpr int kTopRarity = 15;
constexpr int kEndMeetingAbandoned = 4;
constexpr float kHouseFront = 0.05f, kHouseSide = 0.45f, kHouseBack = 0.05f; // where a house is attacked from

bool IsOpen(const Quest* quest)
{
    return quest && !quest->ended && !quest->solved;
}

bool IsLiving(const Entity* entity)
{
    return entity && !entity->IsDead() && entity->GetHealth() > 0;
}

float Reputation(const MonsterType* a, const MonsterType* b)
{
    if (!g_factionSystem || !a || !b)
        return FactionSystem::kNeutralReputation;
    const int fa = g_factionSystem->FindFactionIndex(a->GetFactionName());
    const int fb = g_factionSystem->FindFactionIndex(b->GetFactionName());
    if (fa < 0 || fb < 0)
        return FactionSystem::kNeutralReputation;
    return fa == fb ? 100.0f : g_factionSystem->GetReputationByIndex(fa, fb);
}

// The first living actor of the type anywhere in the world.
Actor* FirstActorOfType(const MonsterType* type)
{
    if (!g_game || !type)
        return nullptr;
    for (const EntitySlot& slot : g_game->entities)
        if (auto* actor = dynamic_cast<Actor*>(slot.entity); actor && actor->monsterType == type)
            return actor;
    return nullptr;
}

// Ends a quest as another quest's event: copies told, and gone unless a player holds it.
void EndOther(Quest* quest, bool obsoleteEnd)
{
    if (quest)
        quest->Finish(obsoleteEnd, false, quest->failReason);
}

void SendToAllAsNews(const std::string& text)
{
    constexpr int kWorldNews = 4;
    if (g_game && g_gameData && !g_gameData->SendOnlyChatMessages)
        g_game->SendToAllPlayers(Game::FormatMsgLine(kWorldNews, text, true, 0, -1, -1));
}
} // namespace

void Quest::PrepareQuestMonster(Actor* monster)
{
    if (!monster)
        return;
    monster->questSpecial = true;
    monster->RemoveGargoyleForms();
    monster->flags &= ~EntityBase::kFlagHidden;
}

void Quest::AddQuestMonster(Entity* monster)
{
    PrepareQuestMonster(dynamic_cast<Actor*>(monster));
    AddSpawned(monster);
}

void Quest::SplitGroup()
{
    if (!g_game || !definition)
        return;
    std::vector<const QuestBaseEntry*> standing;
    for (const QuestBaseEntry& goal : goals)
        if (goal.current == 0)
            standing.push_back(&goal);
    if (standing.size() < 2)
        return;
    for (const QuestBaseEntry* goal : standing)
    {
        Actor* member = FirstActorOfType(goal->monsterType);
        if (!IsLiving(member))
            continue;
        g_game->CreateUniqueMonsterSpottedQuest(member);
        if (g_world)
            member->Relocate(g_world->GetRandomPositionInLevel(member->position.cell), true);
        member->SetLeader(nullptr);
        Sentient::DetachAllFollowers(member);
    }
    SendNotice(LIFESTONE_TEXT_KEY("QuestEventGroupSplit", "%s",
                                  GetMonsterTargetText(1, true, false, false, 0).c_str()));
    // The members go their own ways: nothing of the group is removed with the quest.
    giver = nullptr;
    target = nullptr;
    Finish(true, false, failReason);
}

void Quest::AddGroupMember()
{
    if (!definition || !g_game || !g_gameData || int(goals.size()) >= definition->MaxCount)
        return;
    const QuestDefinition& d = *definition;
    std::vector<MonsterType*> candidates;
    if (!d.DefaultMonsterArchetype.empty())
    {
        for (const std::string& name : d.DefaultMonsterArchetype)
            if (const MonsterArchetype* archetype = g_gameData->FindMonsterArchetype(name))
                CollectMonsterTypesForLevel(archetype, level, candidates);
    }
    else
        g_game->CollectQuestMonsterTypes(kUniqueKind, level + d.MinLevelChange, level + d.MaxLevelChange, candidates);
    if (candidates.empty())
        return;
    std::vector<int> order;
    RandomPickDistinct(int(candidates.size()), std::min(kCandidateDraws, int(candidates.size())), order, 0);
    const float bound = g_factionSystem ? g_factionSystem->MaxDislikeReputation : 0.0f;
    MonsterType* chosen = nullptr;
    for (int pick : order)
    {
        MonsterType* offer = candidates[std::size_t(pick)];
        if (std::none_of(goals.begin(), goals.end(),
                         [&](const QuestBaseEntry& g) { return Reputation(offer, g.monsterType) < bound; }))
        {
            chosen = offer;
            break;
        }
    }
    if (!chosen)
        return;
    WorldPos2 place = g_world ? g_world->GetRandomPositionInLevel(targetLevel) : WorldPos2();
    for (const QuestBaseEntry& goal : goals)
        if (goal.current == 0)
            if (Actor* member = FirstActorOfType(goal.monsterType); IsLiving(member))
            {
                place = member->position;
                break;
            }
    int tile = place.cell == targetLevel && place.cell >= 0 ? g_gameData->GetBlockIndex(place) : -1;
    Actor* monster = g_game->SpawnMonsterInLevel(chosen, targetLevel, tile, -1, kTopRarity);
    if (!monster)
        return;
    PrepareQuestMonster(monster);
    QuestBaseEntry goal;
    goal.needed = 1;
    goal.monsterType = chosen;
    goal.name = monster->GetDisplayName(false, true);
    goals.push_back(goal);
    g_game->SyncQuestGoals(index);
    SendNotice(LIFESTONE_TEXT_KEY("QuestEventGroupAddedTo", "%s %s",
                                  GetMonsterTargetText(1, true, false, false, 0).c_str(),
                                  GetMonsterTargetText(1, true, false, false, int(goals.size()) - 1).c_str()));
}

void Quest::RecruitRenegade()
{
    if (!g_game)
        return;
    const std::string first = GetTargetName(0);
    Quest* recruit = nullptr;
    for (Quest* q : g_game->worldQuests)
        if (q && IsOpen(q) && q->questType == QuestType::Recruit)
        {
            recruit = q;
            break;
        }
    if (Entity* candidate = recruit ? recruit->GetGiver() : nullptr)
    {
        const std::string name = Game::SanitizePlayerText(
            g_game->GetSentientDisplayName(SentientCast<Sentient>(candidate), false, false, false));
        if (recruit->CreateChild(QuestType::Renegade))
        {
            SendNotice(LIFESTONE_TEXT_KEY("QuestEventRecruitRenegade", "%s %s", first.c_str(), name.c_str()));
            recruit->End(false, false);
            recruit->RemoveQuestNpcs(false);
            EndOther(recruit, false);
            return;
        }
    }
    Actor* npc = g_game->GetRandomTownNpcOfType(NpcType::Normal);
    if (!npc)
        return;
    if (g_game->CreateQuest("QuestRenegade", npc, nullptr))
        SendNotice(LIFESTONE_TEXT_KEY("QuestEventRecruitRenegade", "%s %s", first.c_str(),
                                      Game::SanitizePlayerText(g_game->GetSentientDisplayName(npc, false, false, false))
                                          .c_str()));
}

void Quest::WinWar()
{
    const MonsterType* winner = GetTargetEntry(0);
    if (!winner || !g_game)
        return;
    Quest* war = nullptr;
    for (Quest* q : g_game->worldQuests)
        if (q && q->questType == QuestType::War && q->level != -1 &&
            (q->GetTargetEntry(0) == winner || q->GetTargetEntry(1) == winner))
        {
            war = q;
            break;
        }
    if (!war)
        return;
    const MonsterType* loser = war->GetTargetEntry(0) == winner ? war->GetTargetEntry(1) : war->GetTargetEntry(0);
    if (!loser)
        return;
    const std::string w = winner->GetFactionName(), l = loser->GetFactionName();
    Quest* uprising = nullptr;
    for (Quest* q : g_game->worldQuests)
        if (q && q != this && q->questType == QuestType::Uprising && q->GetTargetEntry(0) == loser)
        {
            uprising = q;
            break;
        }
    if (uprising)
    {
        SendNotice(LIFESTONE_TEXT_KEY("QuestEventUprisingDestroyed", "%s %s", w.c_str(),
                                      uprising->GetMonsterTargetText(1, true, false, false, 0).c_str()));
        EndOther(uprising, true);
        return;
    }
    if (!g_game->EndFactionWar(w, l))
        return;
    SendToAllAsNews(LIFESTONE_TEXT_KEY("QuestEventWonWar", "%s %s", w.c_str(), l.c_str()));
    EndOther(war, false);
    CreateChild(QuestType::Uprising);
}

void Quest::StartInvasionWave(bool first)
{
    if (!definition || !g_random)
        return;
    const QuestDefinition& d = *definition;
    if (first)
        wavesLeft = std::max(0, d.NumWaves);
    else if (const WorldPos2 next = PickAttackPosition(); next.cell >= 0)
        attackPosition = next;
    const int done = d.NumWaves - wavesLeft; // waves before this one
    const Entity* npc = GetGiver();
    const Covenant* own = npc ? npc->GetCovenant() : nullptr;
    if (d.NumWaves >= 1 && d.AnnounceWave && IsVisibleToPlayer(own, this))
        SendNotice(LIFESTONE_TEXT_KEY("QuestInvasionWave", "%d %d %s", done + 1, d.NumWaves,
                                      own ? own->GetName().c_str() : ""));
    const int count = d.MinCount + g_random->Range(0, std::max(0, d.MaxCount - d.MinCount), 0) +
                      g_random->RoundProbabilistic(float(done) * d.ExtraMonstersPerWave);
    using namespace QuestType;
    const bool byGoal = (questType == KillMonsterGroup || questType == MonsterQuest || questType == War ||
                         questType == Meeting) &&
                        !goals.empty();
    MonsterType* type = byGoal ? goals.front().monsterType : nullptr;
    const WorldPos2 at = GetSpawnPoint();
    for (int i = 0; i < count && g_spawnSystem && (type || targetEntry); ++i)
        if (Actor* monster = type ? g_spawnSystem->SpawnMonster(type, at, level, 0, kTopRarity, nullptr)
                                  : g_spawnSystem->SpawnMonsterFromEntry(const_cast<DatabaseEntry*>(targetEntry), at,
                                                                         level, 0, kTopRarity))
            AddQuestMonster(monster);
    if (wavesLeft >= 1)
    {
        waveTimer = std::max(float(d.NumWaves - wavesLeft) * d.TimeBetweenWavesChange + d.TimeBetweenWaves,
                             d.TimeBetweenWavesMin);
        --wavesLeft;
    }
}

bool Quest::BlocksGate(std::string* text, int fromLevel, int destination) const
{
    if (ended || solved || !definition || !definition->BlocksGate)
        return true;
    if (text)
        *text = GetGateBlockedText();
    const int inside = targetLevel;
    const auto within = [inside](int level) { return g_world && level >= 0 && g_world->IsLevelBelow(level, inside); };
    if (inside >= 0 && (inside == fromLevel || inside == destination || within(fromLevel) != within(destination)))
        return false;
    if (text)
        text->clear();
    return true;
}

std::string Quest::GetGateBlockedText() const
{
    auto* self = const_cast<Quest*>(this);
    if (questType == QuestType::Uprising)
        return LIFESTONE_TEXT_KEY("GateIsBlockedUprising", "%s",
                                  self->GetMonsterTargetText(1, true, false, false, 0).c_str());
    if (questType == QuestType::UniqueMonsterSpotted)
        return LIFESTONE_TEXT_KEY("GateIsBlockedUnique", "%s",
                                  self->GetMonsterTargetText(1, true, false, true, 0).c_str());
    return "$$GateIsBlocked$$";
}

bool Quest::BlocksGate(const Entity* gate, const Entity* user) const
{
    (void)user;
    constexpr int kSurface = 0; // a world gate leads up to the town
    return gate && !BlocksGate(nullptr, gate->position.cell, kSurface);
}

WorldPos2 Quest::PickAttackPosition() const
{
    if (!definition || !g_game)
        return attackPosition;
    const QuestDefinition& d = *definition;
    return g_game->GetRandomEdgePosition(targetLevel, d.AttackFrontChance, d.AttackLeftChance, d.AttackRightChance,
                                         d.AttackBackChance, true);
}

void Quest::SetAttackPosition(bool announce)
{
    if (!definition || !g_game || !g_gameData || !g_world)
        return;
    const QuestDefinition& d = *definition;
    if (!g_gameData->TownIsFirstLevel)
    {
        attackPosition = PickAttackPosition();
        return;
    }
    if (d.AttackTownCenterChance > 0.0f && g_random && g_random->Float(0) < d.AttackTownCenterChance)
    {
        WorldPos2 at = g_world->townCenterPosition;
        at.x += g_random->Lerp(-d.MaxDistance, d.MaxDistance, 0);
        at.y += g_random->Lerp(-d.MaxDistance, d.MaxDistance, 0);
        at.Normalize();
        attackPosition = at;
        return;
    }
    if (d.EdgeOfTown)
    {
        attackPosition = g_game->GetRandomEdgePosition(targetLevel, d.AttackFrontChance, d.AttackLeftChance,
                                                       d.AttackRightChance, d.AttackBackChance, true);
        return;
    }
    const Covenant* house = g_game->PickWeightedRandomCovenant(true, nullptr);
    const int home = house && house->homePosition.cell >= 0 ? house->homePosition.cell : targetLevel;
    // A house is taken from its sides rather than its front or back.
    attackPosition = g_game->GetRandomEdgePosition(home, kHouseFront, kHouseSide, kHouseSide, kHouseBack, true);
    if (announce && house)
        SendNotice(LIFESTONE_TEXT_KEY("QuestTownAttackHouse", "%s %s", GetTargetName(0).c_str(),
                                      Game::SanitizePlayerText(house->GetName()).c_str()));
}

WorldPos2 Quest::GetSubjectPosition() const
{
    using namespace QuestType;
    const Sentient* subject = GetTarget();
    switch (questType)
    {
    case Boss: case UniqueMonsterSpotted: case Assassin: case Renegade: case RenegadeAttack: case Kidnapping:
    case MonsterScout: case MonsterHunter: case KillMonsterGroup:
        if (subject)
            return subject->position;
        break;
    default:
        break;
    }
    WorldPos2 none;
    none.cell = -1;
    return none;
}

WorldPos2 Quest::GetSpawnPoint() const
{
    WorldPos2 at = attackPosition;
    const Entity* npc = GetGiver();
    if (!g_game || !npc || !g_game->IsPlayerCovenant(npc->GetCovenant()) || g_game->players.empty() || !g_random)
        return at;
    const Player* someone = g_game->players[std::size_t(g_random->Int(int(g_game->players.size()), 0))];
    if (const Covenant* home = someone ? someone->GetCovenant() : nullptr; home && home->homePosition.cell >= 0)
        at.cell = home->homePosition.cell;
    return at;
}

WorldPos2 Quest::PlaceVictim(Actor* npc, bool nearTarget)
{
    WorldPos2 place;
    place.cell = -1;
    if (!npc || !definition)
        return place;
    const Sentient* about = GetTarget();
    place = nearTarget && about ? about->position
                                : (g_world ? g_world->GetRandomPositionInLevel(targetLevel) : npc->position);
    npc->Relocate(place, true);
    npc->questSpecial = true;
    npc->Reveal(true);
    npc->guardPosition = place;
    // Held where it was taken until a player frees it or its quest goes.
    npc->SetCaptive(true);
    npc->ClearHateList();
    const float share = definition->MinHealth +
                        (g_random ? g_random->Float(0) : 0.0f) * (definition->MaxHealth - definition->MinHealth);
    const int health = int(std::ceil(float(npc->GetMaxHealth()) * share));
    if (health < npc->GetHealth())
        npc->SetHealth(health);
    ApplyStatusEffectTo(npc);
    return place;
}

void Quest::ApplyStatusEffectTo(Sentient* npc) const
{
    if (npc && definition && definition->StatusEffect)
        npc->AddStatusEffect(definition->StatusEffect, npc, 1, 0);
}

void Quest::KillRandomFollower(Sentient* leader)
{
    if (!leader || !leader->HasRecruitData() || leader->followers.empty() || !g_random || !definition)
        return;
    auto* follower =
        leader->followers[std::size_t(g_random->Int(int(leader->followers.size()), 0))].GetAs<Sentient>();
    if (!follower || follower->HasRecruitData())
        return;
    follower->SetHealth(0);
    const Sentient* npc = SentientCast<const Sentient>(GetGiver());
    if (!definition->EventText.empty() && g_game)
        SendNotice(LIFESTONE_TEXT_KEY(definition->EventText, "%s %s",
                                      Game::SanitizePlayerText(g_game->GetSentientDisplayName(npc, false, false, false)).c_str(),
                                      Game::SanitizePlayerText(g_game->GetSentientDisplayName(follower, false, false, false))
                                          .c_str()));
}

void Quest::AdoptSummon(Entity* newEntity, Entity* origin)
{
    if (questType != QuestType::TownAttack || !newEntity || !origin || IndexOfSpawned(origin) < 0)
        return;
    AddQuestMonster(newEntity);
}

void Quest::CountInfestation(Entity* source, Entity* entity)
{
    (void)entity;
    if (!IsOpen(this) || questType != QuestType::Infestation || !source || !g_game)
        return;
    const Entity* npc = GetGiver();
    const Covenant* own = npc ? npc->GetCovenant() : nullptr;
    if (source->position.cell != (own ? own->homePosition.cell : 0))
        return;
    AddProgress(1);
    g_game->SyncQuestProgress(index);
    if (UpdateSolved() || (solved && !ended))
        g_game->SolveQuest(index);
}

void Quest::StartWarAfterMeeting()
{
    if (questType != QuestType::Meeting || goals.empty())
        return;
    if (std::all_of(goals.begin(), goals.end(), [](const QuestBaseEntry& g) { return g.current >= g.needed; }))
        CreateChild(QuestType::War);
}

// A disturbed meeting lasts only while a player stays by one of its parties.
bool Quest::TickMeeting()
{
    if (!meetingDisturbed || isPlayerCopy || !g_game || !definition)
        return false;
    const float near = definition->PlayerNearDistance;
    const auto watched = [near](const Entity* party) {
        const Player* player = party ? g_game->GetClosestPlayer(party->position, false) : nullptr;
        return player && IsLiving(player) && EntityBase::DistanceTo(player, party, false) < near;
    };
    if (watched(target.GetAs<Entity>()) || watched(thirdNpc.GetAs<Entity>()))
        return false;
    AbandonMeeting();
    return true;
}

void Quest::AbandonMeeting()
{
    auto* first = target.GetAs<Sentient>();
    auto* third = thirdNpc.GetAs<Sentient>();
    if (goals.size() >= 2)
    {
        MonsterType* a = goals[0].monsterType;
        MonsterType* b = goals[1].monsterType;
        if (IsLiving(first))
        {
            goals[1].monsterType = nullptr;
            CreateChild(QuestType::WarAgainstBarbarians);
            goals[1].monsterType = b;
        }
        if (IsLiving(third))
        {
            goals[0].monsterType = b;
            goals[1].monsterType = nullptr;
            CreateChild(QuestType::WarAgainstBarbarians);
            goals[0].monsterType = a;
            goals[1].monsterType = b;
        }
    }
    for (SafePointer* held : {&target, &thirdNpc})
        if (auto* npc = held->GetAs<Sentient>(); IsLiving(npc) && g_game)
        {
            g_game->CreateUniqueMonsterSpottedQuest(npc);
            if (g_world)
                npc->Relocate(g_world->GetRandomPositionInLevel(npc->position.cell), true);
            *held = nullptr;
        }
    Finish(false, false, kEndMeetingAbandoned);
}

bool Game::EndFactionWar(const std::string& factionA, const std::string& factionB)
{
    if (!g_factionSystem)
        return false;
    const int a = g_factionSystem->FindFactionIndex(factionA);
    const int b = g_factionSystem->FindFactionIndex(factionB);
    if (a < 0 || b < 0 || !g_factionSystem->AreAtWar(a, b))
        return false;
    g_factionSystem->MakePeace(a, b);
    return true;
}
