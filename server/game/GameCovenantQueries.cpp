// Small questions the covenant AI, the quests and the victory checks ask about covenants, players and
// the open world quests.
#include "server/Game.h"

#include "gamedata/GameEnums.h"
#include "gamedata/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <algorithm>

namespace
{
// Both ends are inclusive, so 38 to 42 pass the range test in IsWinKindPreventedByQuest, while 37
// and 43 fail it.
constexpr int kFirstVictoryKind = 38; // diplomatic, military, economic, fear, legend
constexpr int kLastVictoryKind = 42;

// Null entries count as not live, so callers can walk the covenant list and use the pointer
// straight after this test.
bool Live(const Covenant* c)
{
    return c && !c->eliminated;
}

bool Open(const Quest* q)
{
    return q && q->IsActive();
}
} // namespace

// One side knowing the other is enough. Without a second covenant the answer is false, while a
// missing first one still leaves the question to the second.
bool Game::HaveCovenantsMet(int a, int b) const
{
    const Covenant* first = GetCovenantAt(a);
    const Covenant* second = GetCovenantAt(b);
    return second && ((first && first->IsKnownCovenant(b)) || second->IsKnownCovenant(a));
}

// Null means either that no AI covenant is alive or that there are at least two, so a caller can't
// tell these cases apart.
Covenant* Game::GetSoleAICovenant() const
{
    Covenant* sole = nullptr;
    for (Covenant* c : covenants)
        if (Live(c) && !c->IsPlayerCovenant())
        {
            // A second living AI covenant settles the answer, so the search stops here.
            if (sole)
                return nullptr;
            sole = c;
        }
    return sole;
}

int Game::SumAICovenantPower() const
{
    int sum = 0;
    for (const Covenant* c : covenants)
        if (Live(c) && !c->IsPlayerCovenant())
            sum += c->ComputePowerScore();
    return sum;
}

// Compares entry pointers, not names. An eliminated covenant no longer holds its entry, which
// counts as free again unless a living covenant has it too.
bool Game::IsDefinitionEntryInUse(const DatabaseEntry* entry) const
{
    return entry && std::any_of(covenants.begin(), covenants.end(),
                                [&](const Covenant* c) { return Live(c) && c->GetDefinitionEntry() == entry; });
}

// The null test comes first because a null entity could otherwise match a player whose target is
// null.
bool Game::IsInteractionTargetOfAnyPlayer(const Entity* entity) const
{
    return entity && std::any_of(players.begin(), players.end(),
                                 [&](const Player* p) { return p && p->GetInteractionTarget() == entity; });
}

bool Game::IsNeededItemQuestGiver(const Entity* sentient) const
{
    return sentient && std::any_of(worldQuests.begin(), worldQuests.end(),
                                   [&](const Quest* q)
                                   {
                                       return Open(q) && q->questType == QuestType::NeededItem &&
                                              q->giver.Get() == sentient;
                                   });
}

int Game::CountOpenLeadershipQuests() const
{
    return int(std::count_if(worldQuests.begin(), worldQuests.end(),
                             [](const Quest* q) { return Open(q) && q->definition && q->definition->Leadership; }));
}

bool Game::IsWinPreventedByQuest() const
{
    return std::any_of(worldQuests.begin(), worldQuests.end(),
                       [](const Quest* q) { return Open(q) && q->definition && q->definition->PreventsWin; });
}

bool Game::IsWinKindPreventedByQuest(int victoryKind) const
{
    // Kinds outside the range are refused before a quest is asked, even if one would block them.
    if (victoryKind < kFirstVictoryKind || victoryKind > kLastVictoryKind)
        return false;
    return std::any_of(worldQuests.begin(), worldQuests.end(),
                       [&](const Quest* q) { return Open(q) && q->PreventsWinOfType(victoryKind); });
}

bool Game::IsCovenantInPlayerInteraction(const Covenant* covenant) const
{
    return covenant && std::any_of(players.begin(), players.end(), [covenant](const Player* p) {
               return p && p->interactionCovenant == covenant;
           });
}

bool Game::HasPlayerOpenQuestInLevel(const Covenant* covenant, int level) const
{
    return std::any_of(players.begin(), players.end(),
                       [&](const Player* p) { return p && p->HasOpenQuestInLevel(covenant, level); });
}

// A null covenant accepts quests from every giver. Town attacks and sieges count in each case,
// while scouts, renegade attacks and assassins count only with minor set. With skipQuiet, quests
// whose definition is Quiet are passed over.
bool Game::HasCovenantTroubleQuest(const Covenant* covenant, bool minor, bool skipQuiet) const
{
    for (const Quest* q : worldQuests)
    {
        // The order matters: Open rejects null before the fields are read, and the definition is
        // tested before its Quiet flag.
        if (!Open(q) || q->failed || q->solved || q->level < 0 || !q->definition ||
            (skipQuiet && q->definition->Quiet) || (covenant && q->GetGiverCovenantIndex() != covenant->index))
            continue;
        const int t = q->questType;
        if (t == QuestType::TownAttack || t == QuestType::Siege ||
            (minor && (t == QuestType::MonsterScout || t == QuestType::RenegadeAttack || t == QuestType::Assassin)))
            return true;
    }
    return false;
}
