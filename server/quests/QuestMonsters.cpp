// The record of a quest's named monster: its successes up the chain of parent quests, allies among the
// other monster quests, the nemesis rule, and the monster's taunts.
#include "server/quests/Quest.h"
#include "server/quests/QuestNotices.h"

#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"

#include <algorithm>

namespace
{
constexpr int kNamedRarity = 4; // killers rarer than this keep score

// Accepts null, which lets the walk in AddSuccess end by itself at a quest without a parent.
bool IsOpen(const Quest* quest)
{
    return quest && !quest->ended && !quest->solved;
}

bool GiverIsPlayers(const Quest& quest)
{
    const Entity* npc = quest.GetGiver();
    return g_game && npc && g_game->IsPlayerCovenant(npc->GetCovenant());
}

// linkedQuestId is read only while hasParent is set, so code that links two quests has to write
// both.
Quest* ParentOf(const Quest* quest)
{
    return quest && quest->hasParent && g_game ? g_game->GetQuest(quest->linkedQuestId) : nullptr;
}

// Who speaks for the quest: the separate NPC of a ghost's revenge, else the quest monster.
Actor* Speaker(const Quest& quest)
{
    return quest.questType == QuestType::GhostRevenge ? quest.thirdNpc.GetAs<Actor>() : quest.target.GetAs<Actor>();
}
} // namespace

// Adds to this quest and then to its parents, stopping at the first one that is ended or solved.
// If the direct parent is solved, an open grandparent gets nothing.
void Quest::AddSuccess(int amount)
{
    // Parents are named by index, so a damaged chain can loop: each quest counts once.
    std::vector<const Quest*> visited;
    for (Quest* quest = this; IsOpen(quest); quest = ParentOf(quest))
    {
        if (std::find(visited.begin(), visited.end(), quest) != visited.end())
            break;
        visited.push_back(quest);
        quest->success += amount;
        // Zero or negative amounts change the score but roll no promotion.
        if (amount <= 0 || !quest->definition || !g_random || !g_game)
            continue;
        // The chance grows with the amount: with a SuccessPromotionChance of 0.1, an amount of 3
        // rolls against 0.3.
        if (g_random->Chance(quest->definition->SuccessPromotionChance * float(amount), 0))
            if (auto* monster = quest->target.GetAs<Actor>())
                g_game->PromoteMonster(monster, nullptr, false, GiverIsPlayers(*quest));
    }
}

// Unlike AddSuccess, this walk goes on through ended and solved quests. A loop in the chain ends
// the search with false.
bool Quest::IsAncestor(const Quest* other) const
{
    std::vector<const Quest*> visited;
    for (const Quest* quest = ParentOf(this); quest; quest = ParentOf(quest))
    {
        if (quest == other)
            return true;
        if (std::find(visited.begin(), visited.end(), quest) != visited.end())
            return false;
        visited.push_back(quest);
    }
    return false;
}

// Handles a kill made by a monster. First its covenant may take over the quest; if that does not
// happen, a rare enough killer may add to the quest's success.
void Quest::OnMonsterKill(Entity* killer, Entity* victim)
{
    auto* monster = dynamic_cast<Actor*>(killer);
    if (!monster || !IsOpen(this))
        return;
    // A covenant's monster may take the quest about its own kind from the players.
    const MonsterType* first = GetTargetEntry(0);
    // A killer matches by its own type or by the type it is based on, so variants of the quest's
    // monster count as its kind.
    if (monster->GetCovenant() && first && monster->monsterType &&
        (first == monster->monsterType || first == monster->monsterType->BaseMonsterType))
    {
        namespace Q = QuestType;
        const bool inLevel = victim && victim->position.cell == targetLevel;
        // An uprising or barbarian war needs the kill to happen in the target level, the other two
        // types do not. RollCovenantKill runs only when this holds, and if it succeeds no success
        // is scored.
        if ((((questType == Q::Uprising || questType == Q::WarAgainstBarbarians) && inLevel) ||
             questType == Q::KillMonsters || questType == Q::Recruit) &&
            RollCovenantKill(monster))
            return;
    }
    // The limit itself is excluded: a killer of rarity 4 stops here, one of rarity 5 goes on.
    if (monster->rarity <= kNamedRarity || !SentientCast<Sentient>(victim))
        return;
    bool scores = false;
    // Boss and spotted-monster quests want this exact monster, while a group quest accepts a
    // killer whose type matches one of its goals.
    if (questType == QuestType::Boss || questType == QuestType::UniqueMonsterSpotted)
        scores = target.Get() == monster;
    else if (questType == QuestType::KillMonsterGroup)
        scores = std::any_of(goals.begin(), goals.end(),
                             [monster](const QuestBaseEntry& goal) { return goal.monsterType == monster->monsterType; });
    if (scores)
        AddSuccess(1);
}

// Gate-blocking definitions and inanimate targets are ruled out, as are quests that are no longer
// open.
bool Quest::IsAllyCandidate() const
{
    const auto* monster = target.GetAs<Entity>();
    return IsOpen(this) && definition && monster && !monster->IsInanimate() && !definition->BlocksGate &&
           (questType == QuestType::UniqueMonsterSpotted || questType == QuestType::Renegade);
}

void Quest::FindMonsterAlly(bool silent)
{
    if (questType != QuestType::UniqueMonsterSpotted && questType != QuestType::Renegade)
        return;
    Quest* ally = PickRelatedMonsterQuest(1);
    if (!ally)
        return;
    // The ally becomes a child of this quest, so its later successes also climb to this one
    // through AddSuccess.
    ally->hasParent = true;
    ally->linkedQuestId = index;
    ++followUpCount;
    // Silences only the announcement; the link is already made. GiverIsPlayers also proves g_game
    // is set, which the call below needs.
    if (silent || !GiverIsPlayers(*this) || !g_gameData || g_gameData->SendOnlyChatMessages)
        return;
    g_game->SendToAllPlayers(Game::FormatMsgLine(4,
                                                 LIFESTONE_TEXT_KEY("XHasNewMonsterAllyY", "%s %s", GetMonsterName().c_str(),
                                                                    ally->GetMonsterName().c_str()),
                                                 true, 0, -1, -1));
}

std::string Quest::GetNemesisName()
{
    if (questType == QuestType::Renegade || questType == QuestType::RenegadeAttack)
        return GetTargetName(0);
    return targetName;
}

bool Quest::CanBecomeNemesis() const
{
    if (questType != QuestType::Renegade && questType != QuestType::UniqueMonsterSpotted && questType != QuestType::Boss)
        return false;
    const auto* monster = target.GetAs<Actor>();
    // A maximum health of 0 skips the health test; otherwise at least 1 health must be left. The
    // definition must also name a follow-up event quest and have no chance to end by itself.
    return monster && definition && (monster->GetMaxHealth() == 0 || monster->GetHealth() >= 1) && monster->archetype &&
           monster->archetype->CanUseTactics && !definition->OnEventQuestName.empty() && definition->EndChance <= 0.0f;
}

void Quest::Taunt(const std::string& eventName)
{
    MonsterTaunt(eventName, nullptr);
}

// Sends nothing unless the giver belongs to a player covenant. A null player means a random one is
// picked, which is how Taunt uses it.
void Quest::MonsterTaunt(const std::string& eventName, Player* player)
{
    if (!g_game || !GiverIsPlayers(*this))
        return;
    if (!player)
        player = g_game->GetRandomPlayer();
    Actor* speaker = Speaker(*this);
    if (!player || !speaker)
        return;
    g_game->SendMonsterChat(player, speaker, eventName,
                            LIFESTONE_TEXT_PARAMS("%s %s", DisplayName(player).c_str(), DisplayName(speaker).c_str()));
}

// Returns a position, with cell -1 when there is nobody to speak. Town attack and trigger quests
// pick a random entity among the spawned ones that still exist.
WorldPos2 Quest::GetTauntSpeaker() const
{
    const Entity* speaker = nullptr;
    if (questType == QuestType::GhostRevenge)
        speaker = thirdNpc.GetAs<Entity>();
    else if (questType == QuestType::TownAttack || questType == QuestType::Trigger)
    {
        std::vector<const Entity*> places;
        for (const SafePointer& pointer : spawned)
            if (const auto* entity = pointer.GetAs<Entity>())
                places.push_back(entity);
        if (!places.empty() && g_random)
            speaker = places[std::size_t(g_random->Int(int(places.size()), 0))];
    }
    else
        speaker = target.GetAs<Entity>();
    return speaker ? speaker->position : WorldPos2(-1, 0.0f, 0.0f);
}

// Looks for an open revenge quest about the same monster type; the parent link plays no part in
// the match.
bool Quest::HasRevengeQuest() const
{
    if (questType != QuestType::UniqueMonsterSpotted || !g_game)
        return false;
    const MonsterType* mine = GetTargetEntry(0);
    return std::any_of(g_game->worldQuests.begin(), g_game->worldQuests.end(), [&](const Quest* other) {
        return other && other != this && IsOpen(other) &&
               (other->questType == QuestType::GhostRevenge || other->questType == QuestType::Revenge) &&
               other->GetTargetEntry(0) == mine;
    });
}

bool Quest::IsQuestMonster(const Entity* entity) const
{
    if (!IsOpen(this) || !entity)
        return false;
    using namespace QuestType;
    switch (questType)
    {
    case Boss: case UniqueMonsterSpotted: case Assassin: case Renegade: case RenegadeAttack: case Thief:
    case MonsterScout: case MonsterHunter:
        return target.Get() == entity;
    case GhostRevenge: case Revenge:
        return thirdNpc.Get() == entity;
    // These quests can have two monsters, held in target and thirdNpc, and either one counts.
    case KillMonsterGroup: case Meeting:
        return target.Get() == entity || thirdNpc.Get() == entity;
    default:
        return false;
    }
}

const MonsterArchetype* Quest::GetMonsterType() const
{
    // A first target entry settles the answer, even if its Archetype is null. The fallback below
    // takes the giver's archetype, and only while the target is an actor that is not an NPC.
    if (const MonsterType* type = GetTargetEntry(0))
        return type->Archetype;
    const auto* monster = target.GetAs<Actor>();
    if (!monster || monster->IsNpc())
        return nullptr;
    const auto* npc = dynamic_cast<const Actor*>(GetGiver());
    return npc ? npc->archetype : nullptr;
}
