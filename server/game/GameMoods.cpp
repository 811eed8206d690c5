// How the town judges its people: moods that spread from one NPC to those who know it, the vote
// that sends an NPC away, leaving town, renegades, crimes and their fines.
#include "server/Game.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EventSystem.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/Crime.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/Money.h"
#include "server/FactionSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/covenants/RelationshipRecord.h"
#include "server/entities/Sentient.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <cmath>

namespace
{
constexpr int kTownNewsType = 4;
constexpr float kLeaveTownDeleteDelay = 5.0f; // the NPC is seen walking off before it goes
constexpr const char* kRenegadeQuest = "QuestRenegadeAnyLevel";

// SpreadMood uses it for an acquaintance without a relationship record. Without game data it is 0,
// too low to count as a friend there.
float DefaultOpinion()
{
    return g_gameData ? g_gameData->DefaultNpcReputation : 0.0f;
}

// Who hears of the NPC: the town first, then the members of its covenant; a sentient in both is
// visited twice.
template <typename Visit>
void ForEachAcquaintance(Sentient* npc, Visit visit)
{
    const std::vector<SafePointer> town = g_game->townNpcs; // a visit may change the list
    for (const SafePointer& cell : town)
        if (Sentient* other = cell.GetAs<Sentient>(); other && other != npc)
            visit(other);
    if (const Covenant* covenant = npc->GetCovenant())
    {
        const std::vector<SafePointer> members = covenant->members;
        for (const SafePointer& cell : members)
            if (Sentient* other = cell.GetAs<Sentient>(); other && other != npc)
                visit(other);
    }
}

// Null when the NPC has no covenant or a leader who is not a player; the callers then send no
// personal line.
Player* LeadingPlayer(const Sentient* npc)
{
    const Covenant* covenant = npc ? npc->GetCovenant() : nullptr;
    return covenant ? PlayerCast<Player>(covenant->GetLeader()) : nullptr;
}

// A leaving NPC stays in the world until its delete event fires. CheckBanishment asks here so as
// not to vote on it meanwhile.
bool HasPendingDelete(const Entity* entity)
{
    const Event* type = g_eventSystem ? g_eventSystem->FindEvent("delete") : nullptr;
    return type && g_game->FindPendingEvent(type, entity);
}

// A quest that has the NPC as both giver and target counts once.
int CountQuestsAbout(const std::vector<Quest*>& quests, const Entity* npc)
{
    int count = 0;
    for (const Quest* quest : quests)
        if (quest && quest->IsActive() && (quest->target.Get() == npc || quest->giver.Get() == npc))
            ++count;
    return count;
}
} // namespace

// Works out who feels how much and leaves the kind of mood to the callback, which may get several
// amounts for the same sentient, zero among them. Without game data the view distance is 0, so
// nobody counts as in view.
void Game::SpreadMood(Sentient* npc, float family, float friendsMult, float inView,
                      const std::function<void(Sentient* who, float amount)>& apply)
{
    if (!npc || !npc->IsNpc())
        return;
    const float viewDistance = g_gameData ? g_gameData->NpcInViewDistance : 0.0f;
    ForEachAcquaintance(npc, [&](Sentient* other) {
        const RelationshipRecord* record = GetRelationshipRecord(other, npc, false);
        const float opinion = record ? record->opinion : DefaultOpinion();
        // The range test relies on the family kinds lying between Married and Sibling in the
        // enumeration.
        if (record && record->kind >= RelationshipKind::Married && record->kind <= RelationshipKind::Sibling)
            apply(other, family);
        // Family gets this share on top of its own. With family 5, friendsMult 0.5 and an opinion
        // of 60, a sibling receives 5 and then 0.5 * 10 = 5 more; an opinion of 50 or less adds 0.
        apply(other, friendsMult * std::max(0.0f, opinion - 50.0f));
        // The NPC itself feels the mood of everybody who stands in view of it.
        if (WorldPos2::Distance(npc->position, other->position) < viewDistance)
            apply(npc, inView);
    });
}

void Game::SpreadHappinessChange(Sentient* npc, float family, float friendsMult, float inView)
{
    SpreadMood(npc, family, friendsMult, inView, [](Sentient* who, float amount) { who->ChangeHappiness(amount, 0, 0); });
}

void Game::SpreadMoraleChange(Sentient* npc, float family, float friendsMult, float inView)
{
    // Each share is rounded by itself, so small ones vanish instead of adding up: two shares of
    // 0.4 change nothing.
    SpreadMood(npc, family, friendsMult, inView,
               [](Sentient* who, float amount) { who->ChangeMorale(int(std::lround(amount))); });
}

void Game::SpreadInsanityChange(Sentient* npc, float family, float friendsMult, float inView)
{
    SpreadMood(npc, family, friendsMult, inView, [](Sentient* who, float amount) { who->AddInsanity(amount); });
}

// The covenant is needed for the messages and for spreading the moods, so the NPC is taken out of
// it only near the end. The NPC object stays valid throughout, as its deletion is merely posted
// with a delay.
void Game::NpcLeavesTown(Sentient* npc, bool banished)
{
    if (!npc)
        return;
    const std::string name = GetSentientDisplayName(npc, true, false, false);
    if (Player* leader = LeadingPlayer(npc))
        SendMsgToPlayer(banished ? LIFESTONE_TEXT_KEY("NpcLeftTownBanished", "%s", name.c_str())
                                 : LIFESTONE_TEXT_KEY("NpcLeftTown", "%s", name.c_str()),
                        kTownNewsType, leader, true);
    Covenant* covenant = npc->GetCovenant();
    if (banished && covenant)
    {
        std::string parameters;
        MakeTextParams(parameters, "%s", GetSentientDisplayName(npc, false, false, false).c_str());
        SendNpcMessage(false, "NpcBanished", parameters, 0, nullptr, covenant, nullptr, nullptr);
    }

    // Comes before TryMakeRenegade, so that a renegade quest created there is not among those
    // failed here.
    if (auto* actor = dynamic_cast<Actor*>(npc))
        FailQuestsInvolvingNpc(actor, 2);
    PostDelete(npc, kLeaveTownDeleteDelay);
    if (g_gameData)
    {
        // The last argument, 0, leaves the NPC's own happiness alone; the insanity below does pass
        // an amount for being in view.
        SpreadHappinessChange(npc, g_gameData->NpcLeftTownHappinessChangeFamily,
                              g_gameData->NpcLeftTownHappinessChangeFriendsMult, 0.0f);
        SpreadInsanityChange(npc, g_gameData->InsanityChangeNpcLeftTownFamily,
                             g_gameData->InsanityChangeNpcLeftTownFriendsMult,
                             g_gameData->InsanityChangeNpcLeftTownInView);
    }
    SetTownRelationStatus(npc, RelationshipRecord::kStatusLeftTown);
    if (covenant && covenant->IsPlayerCovenant())
        npc->DropAllItems();
    if (covenant)
        std::erase_if(covenant->members, [npc](const SafePointer& cell) { return cell.Get() == npc; });
    // SpreadMood reaches covenant members through this index, so clearing it any earlier would
    // leave them out.
    npc->SetCovenantIndex(-1);
    TryMakeRenegade(npc);
}

bool Game::TryMakeRenegade(Sentient* npc)
{
    if (!npc || !g_gameData || !g_random)
        return false;
    if (!(g_random->Float(0) < g_gameData->BanishedNpcRenegadeChance))
        return false;
    return CreateRenegadeQuest(npc);
}

// The callback's result is not used; success shows in the count of active quests about the NPC,
// which must be in worldQuests as soon as the call returns. One before and two after means true.
bool Game::CreateRenegadeQuest(Sentient* npc)
{
    if (!createWorldQuest)
        return false;
    const int before = CountQuestsAbout(worldQuests, npc);
    createWorldQuest(kRenegadeQuest, npc);
    return CountQuestsAbout(worldQuests, npc) > before;
}

// Without voteNow the NPC is only queued, and CheckPendingBanishments holds the vote later. The
// queue keeps safe pointers, so an NPC deleted in between arrives here as null and is skipped.
void Game::CheckBanishment(Sentient* npc, bool voteNow)
{
    if (!npc)
        return;
    if (!voteNow)
    {
        pendingBanishmentChecks.emplace_back(npc);
        return;
    }
    if (npc->IsDead() || HasPendingDelete(npc) || !g_gameData)
        return;

    // A covenant member is judged by its covenant alone, anyone else by the whole town list.
    std::vector<Sentient*> voters;
    Covenant* covenant = npc->GetCovenant();
    if (covenant)
    {
        for (const SafePointer& cell : covenant->members)
            if (Sentient* voter = cell.GetAs<Sentient>())
                voters.push_back(voter);
    }
    else
        for (const SafePointer& cell : townNpcs)
            if (Sentient* voter = cell.GetAs<Sentient>())
                voters.push_back(voter);
    const float banishLevel = GetBanishReputationLevel();
    int banish = 0;
    // An opinion exactly at the level is no vote against the NPC.
    for (const Sentient* voter : voters)
        if (banishLevel > GetOpinionOf(voter, npc))
            ++banish;
    const int total = int(voters.size());
    // The test for 0 protects the division below even when MinBanishVotes is 0.
    if (total == 0 || total < g_gameData->MinBanishVotes)
        return;
    // BanishVotePercent is compared with a share from 0 to 1. At a level of 30, the opinions 10,
    // 20, 25, 40 and 60 make 3 of 5 votes, or 0.6, which banishes at a setting of 0.5.
    if (float(banish) / float(total) < g_gameData->BanishVotePercent)
        return;

    const std::string town = g_world ? g_world->GetLevelName(0, this) : std::string();
    const std::string text =
        LIFESTONE_TEXT_KEY("NpcBanished", "%s %s", GetSentientDisplayName(npc, true, false, false).c_str(), town.c_str());
    if (covenant)
    {
        if (Player* leader = LeadingPlayer(npc))
            SendMsgToPlayer(text, kTownNewsType, leader, true);
    }
    else
        SendMsg(kTownNewsType, text, true, 0, -1, -1);

    // The blow to happiness comes first, since the renegade test reads the lowered value. Here the
    // quest is tried without the random roll of TryMakeRenegade.
    npc->ChangeHappiness(g_gameData->BanishHappinessChange, 0, 0);
    if (float(npc->GetStat(CharacterStat::Happiness)) < g_gameData->RenegadeHappiness && CreateRenegadeQuest(npc))
        return; // it stays as the quest's renegade
    NpcLeavesTown(npc, true);
}

void Game::CheckPendingBanishments()
{
    // Swapped out before the votes, because their consequences may queue new checks. Those land in
    // the emptied list and wait for the next call instead of disturbing this loop.
    std::vector<SafePointer> pending;
    pending.swap(pendingBanishmentChecks);
    for (const SafePointer& cell : pending)
        CheckBanishment(cell.GetAs<Sentient>(), true);
}

// crimeId is the id of a database entry; an id of 0 or less, or one without a Crime, has no
// effect. The victim is optional: without one its reputation change is skipped and the text gets a
// single parameter.
void Game::ApplyCrime(int crimeId, Sentient* criminal, Sentient* victim)
{
    if (!criminal || crimeId <= 0 || !g_gameData || !g_database)
        return;
    const Crime* crime = g_gameData->FindCrimeByEntry(g_database->GetEntryById(crimeId));
    if (!crime)
        return;
    criminal->ChangeHappiness(crime->CaughtHappinessChange, 0, 0);
    if (victim)
        FactionSystem::ApplyKillReputation(criminal, victim, crime->VictimReputationChange);
    ChangeOpinionOfAllTownNpcs(criminal, crime->TownReputationChange);
    std::string parameters;
    const std::string who = GetSentientDisplayName(criminal, false, false, false);
    if (victim)
        MakeTextParams(parameters, "%s %s", who.c_str(), GetSentientDisplayName(victim, false, false, false).c_str());
    else
        MakeTextParams(parameters, "%s", who.c_str());
    std::string text;
    MakeTextKey2(text, StripTextKeyMarkers(crime->Text), parameters);
    SendMsg(kTownNewsType, text, true, 0, -1, -1);
    // Comes last, so that the line about the fine follows the one that names the crime.
    ChargeCriminalFine(criminal, crime->FineMult);
}

int Game::GetNpcFoodCost(int level) const
{
    if (!g_gameData)
        return 0;
    // Rounded up, so a fraction costs a full unit: 10 expected money * 0.25 * a costFactor of 1.5
    // = 3.75, which makes 4.
    return int(std::ceil(float(g_gameData->GetExpectedMoney(level)) * g_gameData->NpcFoodCostMult * costFactor));
}

// The configured level is only the base; world modifiers shift it, so the bar for a vote can
// change during a game.
float Game::GetBanishReputationLevel() const
{
    const float level = g_gameData ? g_gameData->BanishReputationLevel : 0.0f;
    return ApplyWorldModifiers(-1, level, ModifiedChanceType::BanishReputation);
}

void Game::ChargeCriminalFine(Sentient* criminal, float fineMult)
{
    if (!criminal || fineMult == 0.0f || !g_gameData)
        return;
    // The multiplier's sign decides: a negative one takes money, a positive one hands it out.
    const int amount = int(std::ceil(fineMult * g_gameData->GetExpectedMoney(criminal->GetStat(CharacterStat::Level))));
    criminal->AddMoney(amount);
    const std::string name = GetSentientDisplayName(criminal, true, false, false);
    SendMsg(kTownNewsType, LIFESTONE_TEXT_KEY("CriminalFine", "%s %s", name.c_str(), FormatMoney(-amount, false).c_str()),
            true, 0, -1, -1);
}
