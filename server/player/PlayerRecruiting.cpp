// The player's side of its clan: an NPC joins the covenant the player leads, and its party; members
// are invited, sent home and kicked out; raids start; quests are taken into and turned in from the
// quest slots.
#include "server/player/Player.h"

#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"

#include <algorithm>

namespace
{
constexpr int kRefusal = 5;
constexpr int kWorldNewsType = 4;
constexpr float kJoinSoundRange = 100.0f;
constexpr float kInviteRange = 500.0f; // a member on another level farther than this cannot be called
// TurnInQuest() compares the quest type with this to choose between a plain turn-in and one that
// also recruits the NPC.
constexpr int kRecruitQuestType = 9;
// Quest types whose quests ask for items the item generation may be asked to drop.
constexpr int kItemQuestTypes[] = {6, 36, 37, 38, 55};

bool HasMember(const Covenant& covenant, const Entity* actor)
{
    return std::any_of(covenant.members.begin(), covenant.members.end(),
                       [actor](const SafePointer& member) { return member.Get() == actor; });
}

// A quest whose count is full wants nothing more: with needed at 5, progress 4 still wants the
// item and progress 5 does not. Failed and solved are not tested here, so a caller that cares has
// to do it.
bool WantsItem(const Quest* q, const DatabaseEntry* entry)
{
    if (!Player::IsSlotLive(q) || !entry || q->progress >= q->needed)
        return false;
    if (std::find(std::begin(kItemQuestTypes), std::end(kItemQuestTypes), q->questType) == std::end(kItemQuestTypes))
        return false;
    return q->IsQuestItemEntry(entry);
}

// An item quest still short of its count whose items come from monsters of the type.
bool CollectsFrom(const Quest* q, const MonsterType* type)
{
    // The state flags are tested here because world quests come through as well, and for those the
    // caller checks only IsValid() and the giver. The definition is required since
    // GetQuestItemFor() reads the item and its chance from it.
    if (!q || !type || !q->definition || q->ended || q->failed || q->solved || q->progress >= q->needed)
        return false;
    if (std::find(std::begin(kItemQuestTypes), std::end(kItemQuestTypes), q->questType) == std::end(kItemQuestTypes))
        return false;
    return q->targetType == type;
}
} // namespace

// The refusals come first, and a refused NPC has not been touched. After them the order is
// covenant, member list, covenant index, then party or home, and the announcements last. joinParty
// decides whether the NPC follows the player at once or goes to the clan's home.
bool Player::RecruitNpc(Actor* npc, bool joinParty)
{
    Covenant* covenant = GetCovenant();
    // An NPC that already belongs to a covenant is refused without a message, so recruiting cannot
    // pull members out of another covenant.
    if (!npc || npc->GetCovenant() || !covenant || !g_game)
        return false;
    if (IsLonerChallenge())
    {
        SendMsg("$$LonerChallengeWarning$$", kRefusal);
        return false;
    }
    if (HasPlayerFlag(kFlagFamily))
    {
        SendMsg("$$FamilyRecruitWarning$$", kRefusal);
        return false;
    }
    // The slots follow "MaxRecruits", which a changed rule set may have raised since the clan was made.
    if (g_gameData && int(covenant->recruitSlots.size()) < g_gameData->MaxRecruits)
        covenant->recruitSlots.resize(std::size_t(g_gameData->MaxRecruits), nullptr);
    // Both limits must leave room: the covenant's own rule and an empty recruit slot. The resize
    // above has to run first, or a raised "MaxRecruits" would still find no slot.
    if (!covenant->CanRecruitMore() || covenant->FindFreeRecruitSlot() < 0)
    {
        SendMsg("$$AlreadyHaveMaxCovenantRecruits$$", kRefusal);
        return false;
    }
    const int partyLimit = g_game->MaxAdventureGroupSize;
    // Party room is checked before the covenant changes. Checked later, a full party would leave
    // the NPC recruited although the call returns false.
    if (joinParty && !Sentient::CanFollow(npc, this, partyLimit, false))
    {
        SendMsg("$$AlreadyHaveMaxPartySize$$", kRefusal);
        return false;
    }
    // The food is read before and after AddRecruit(), and the difference is what the recruit
    // brought. Going from 40 to 55 gives 15 and the text that names the food; a difference of 0 or
    // less gives the text without it.
    const int foodBefore = covenant->stats.Get(CovenantStat::Food);
    covenant->AddRecruit(npc);
    // The check keeps the NPC from being listed twice in case AddRecruit() has already entered it
    // as a member.
    if (!HasMember(*covenant, npc))
        covenant->AddMember(npc);
    npc->covenantIndex = covenant->index;
    const int food = covenant->stats.Get(CovenantStat::Food) - foodBefore;
    // A recruit that does not join the party is sent home only if the covenant is a
    // PlayerCovenant; in any other covenant it stays where it is.
    if (joinParty)
        Sentient::AttachFollower(npc, this, partyLimit, false);
    else if (auto* clan = dynamic_cast<PlayerCovenant*>(covenant))
        clan->SendMemberHome(npc);
    PlaySound("Sounds/NPC/joinedClan.ogg", kJoinSoundRange, 1.0f);
    const std::string name = g_game->GetSentientDisplayName(npc, false, false, false);
    const std::string clanName = g_game->CovenantNameForText(covenant);
    g_game->SendMsg(kWorldNewsType,
                    food < 1 ? LIFESTONE_TEXT_KEY("RecruitXAdded", "%s %s", name.c_str(), clanName.c_str())
                             : LIFESTONE_TEXT_KEY("RecruitXAddedYFood", "%s %d %s", name.c_str(), food, clanName.c_str()),
                    true, 0, -1, -1);
    std::string parameters;
    MakeTextParams(parameters, "%s", name.c_str());
    g_game->SendNpcMessage(false, "NewRecruit", parameters, 0, nullptr, covenant, nullptr, nullptr);
    g_game->SendNpcMessage(false, "RecruitingMe", "", 0, nullptr, nullptr, npc, nullptr);
    return true;
}

// Calls a clan member into the party. Nothing changes until all checks have passed and
// AttachFollower() runs. A slot without an actor ends the call silently, while the other refusals
// after the clan check tell the player why.
void Player::Invite(int memberSlot, int partyLimit)
{
    auto* clan = dynamic_cast<PlayerCovenant*>(GetCovenant());
    if (!clan)
        return;
    if (!Sentient::HasFollowerRoom(this, partyLimit, false))
    {
        SendMsg("$$AlreadyHaveMaxPartySize$$", kRefusal);
        return;
    }
    Actor* npc = clan->GetMemberActor(memberSlot, true);
    if (!npc)
        return;
    // Distance matters only between different cells: a member in the player's own cell can be
    // called from anywhere in it, and one in another cell only from within kInviteRange.
    if (npc->position.cell != position.cell && !WorldPos2::InRange(npc->position, position, kInviteRange))
    {
        SendMsg("$$NpcTooFar$$", kRefusal);
        return;
    }
    if (!npc->IsFreeOfQuestControl())
    {
        SendMsg("$$NpcNotAvailable$$", kRefusal);
        return;
    }
    // A member without a recruit record passes this check; only a record marked away stops the
    // invitation.
    if (const Recruit* record = clan->GetRecruitRecord(memberSlot); record && record->away)
    {
        SendMsg("$$NpcHunting$$", kRefusal);
        return;
    }
    Sentient::AttachFollower(npc, this, partyLimit, false);
}

// Sends a member home from the party while it stays in the clan; KickOut() is the call that ends
// the membership. An NPC without a member slot record is left alone, so followers from outside the
// clan are not affected.
void Player::RemoveNpc(Actor* npc)
{
    auto* clan = dynamic_cast<PlayerCovenant*>(GetCovenant());
    if (!clan || !npc || !clan->GetMemberSlotRecord(npc))
        return;
    Sentient::DetachFollower(npc, this);
    clan->SendMemberHome(npc);
}

void Player::KickOut(Actor* npc)
{
    if (auto* clan = dynamic_cast<PlayerCovenant*>(GetCovenant()); clan && npc)
        if (const int slot = clan->FindMemberSlot(npc); slot >= 0)
            clan->KickOutMember(slot, this);
}

void Player::ReturnFollowersToCovenant()
{
    auto* clan = dynamic_cast<PlayerCovenant*>(GetCovenant());
    if (!clan)
        return;
    // The followers to send are collected first, since DetachFollower() may alter the followers
    // list and that would upset a loop still walking it. Followers that are not clan members stay
    // with the player.
    std::vector<Actor*> going;
    for (const SafePointer& p : followers)
        if (auto* a = p.GetAs<Actor>(); a && clan->FindMemberSlot(a) >= 0)
            going.push_back(a);
    for (Actor* a : going)
    {
        Sentient::DetachFollower(a, this);
        clan->SendMemberHome(a);
    }
}

// Works for any covenant and any Sentient, and only detaches: unlike ReturnFollowersToCovenant(),
// it sends nobody home. It also collects first and detaches afterwards.
void Player::DetachCovenantFollowers(const Covenant* covenant)
{
    if (!covenant)
        return;
    std::vector<Sentient*> going;
    for (const SafePointer& p : followers)
        if (auto* s = p.GetAs<Sentient>(); s && s->GetCovenant() == covenant)
            going.push_back(s);
    for (Sentient* s : going)
    {
        Sentient::DetachFollower(s, this);
    }
}

void Player::StartRaid(const std::vector<int>& arguments)
{
    auto* clan = dynamic_cast<PlayerCovenant*>(GetCovenant());
    if (!clan || arguments.empty())
        return;
    // The first number is passed on its own and the rest as a list: {7, 2, 4} becomes 7 and {2,
    // 4}, and {7} becomes 7 with an empty list. An empty vector has been refused above, since
    // front() needs an element.
    clan->StartRaid(arguments.front(), std::vector<int>(arguments.begin() + 1, arguments.end()), this);
}

// Gives the lowest slot that is not live, or -1 if there is none. The slot's pointer may still be
// null, which is why AcceptQuest() tests it.
int Player::FindFreeQuestSlot() const
{
    for (int slot = 0; slot < kQuestSlots; ++slot)
        if (!IsSlotLive(questSlots[std::size_t(slot)]))
            return slot;
    return -1;
}

int Player::CountUsedQuestSlots() const
{
    return int(std::count_if(questSlots.begin(), questSlots.end(), [](const Quest* q) { return IsSlotLive(q); }));
}

// Copies a world quest into a free slot and returns the copy, or null if it was refused. With
// checks off only CanAccept() is left out; a quest already held and full slots still refuse.
Quest* Player::AcceptQuest(int worldQuestIndex, int argument, bool checks)
{
    Quest* world = g_game ? g_game->GetQuest(worldQuestIndex) : nullptr;
    if (!world || world->index == -1 || !world->definition || FindQuestSlot(world->index) >= 0 ||
        (checks && !world->CanAccept(this, argument != 0)))
        return nullptr;
    const int slot = FindFreeQuestSlot();
    if (slot < 0)
    {
        SendMsg("$$FullQuestSlots$$", kRefusal);
        return nullptr;
    }
    Quest* own = questSlots[std::size_t(slot)];
    // TakeBet() comes last because nothing after it can refuse: a player with full slots or
    // without a slot object is turned away before the bet is taken.
    if (!own || !world->TakeBet(this))
        return nullptr;
    own->CopyFrom(world);
    own->index = world->index;
    // The sync looks the world quest up by the copy's index, so it must follow the assignment
    // above.
    SyncAcceptedQuest(own);
    world->AnnounceAccepted(this, argument != 0);
    return own;
}

// An index of 0 or more names a held quest, and -1 means whatever the covenant or actor the player
// is dealing with can settle. Any other negative number finds no quest and is logged as not held.
void Player::TurnInQuest(int worldQuestIndex)
{
    if (!g_game || g_game->gameOver)
        return;
    Quest* quest = nullptr;
    // A quest named by index must be one the player holds: a client cannot hand in another player's quest.
    if (worldQuestIndex >= 0)
        quest = FindQuestSlot(worldQuestIndex) >= 0 ? g_game->GetQuest(worldQuestIndex) : nullptr;
    else if (worldQuestIndex == -1 && interactionCovenant)
        quest = g_game->FindSolvedQuestForCovenant(interactionCovenant);
    else if (worldQuestIndex == -1)
        quest = g_game->FindQuestToTurnIn(interactionActor.GetAs<Entity>(), this);
    if (!quest || quest->failed || !quest->solved)
    {
        // A client that shows the quest as done while the world does not: the log says which.
        LogDeveloper(FormatString("Turn-in of quest %d refused: %s\n", worldQuestIndex,
                                  !quest ? "not held" : quest->failed ? "failed" : "not solved"));
        return;
    }
    // A request with -1 has found its quest by now, so the real index replaces it for
    // TurnInWorldQuest().
    worldQuestIndex = quest->index;
    if (quest->questType != kRecruitQuestType)
    {
        quest->GiveRewards(this);
        g_game->TurnInWorldQuest(worldQuestIndex, this);
        return;
    }
    Covenant* covenant = GetCovenant();
    if (!covenant)
        return;
    // RecruitNpc() makes the same loner and family checks, but they are needed here too: a refusal
    // must return before the rewards are given and the quest is turned in.
    if (IsLonerChallenge())
    {
        SendMsg("$$LonerChallengeWarning$$", kRefusal);
        return;
    }
    if (IsFamily())
    {
        SendMsg("$$FamilyRecruitWarning$$", kRefusal);
        return;
    }
    Actor* npc = interactionActor.GetAs<Actor>();
    if (!npc || !covenant->CanRecruitMore())
    {
        SendMsg("$$AlreadyHaveMaxCovenantRecruits$$", kRefusal);
        return;
    }
    // CanFollow() only decides where the recruit goes. With a full party the NPC still joins the
    // clan and is sent home, instead of being refused for lack of party room.
    RecruitNpc(npc, Sentient::CanFollow(npc, this, g_game->MaxAdventureGroupSize, false));
    quest->GiveRewards(this);
    g_game->TurnInWorldQuest(worldQuestIndex, this);
}

bool Player::IsQuestItemWanted(const DatabaseEntry* entry, const Entity* owner) const
{
    DatabaseEntry* found = nullptr;
    int value = 0;
    return GetWantedQuestItemInfo(entry, owner, found, value) != nullptr;
}

// The player's own slots are searched first, and the first match wins. World quests are considered
// only if nothing was found there, the owner is this player and the player has a covenant. Without
// a match the result and outEntry are null.
const Quest* Player::GetWantedQuestItemInfo(const DatabaseEntry* entry, const Entity* owner, DatabaseEntry*& outEntry,
                                            int& outValue) const
{
    outEntry = nullptr;
    outValue = 0;
    const Quest* found = nullptr;
    for (const Quest* q : questSlots)
        if (WantsItem(q, entry))
        {
            found = q;
            break;
        }
    const Covenant* own = GetCovenant();
    if (!found && owner == this && own && g_game)
        for (const Quest* q : g_game->worldQuests)
        {
            // WantsItem() does not look at these two flags, so a world quest that is over has to
            // be dropped here.
            if (!q || q->failed || q->solved || !WantsItem(q, entry))
                continue;
            const int giver = q->GetGiverCovenantIndex();
            // A quest from a covenant the player's own has no known relation with is passed over.
            // A negative index, meaning no giving covenant, goes through.
            if (giver >= 0 && own->GetRelationState(giver) == CovenantTreaty::Unknown)
                continue;
            found = q;
            break;
        }
    if (found)
    {
        outEntry = found->questItemEntry;
    }
    return found;
}

bool Player::NeedsQuestItemFrom(const MonsterType* type, const Player* killer) const
{
    DatabaseEntry* entry = nullptr;
    float chance = 0.0f;
    return GetQuestItemFor(type, killer, entry, chance) != nullptr;
}

// Finds the quest that makes a monster of this type drop a quest item, first in the player's slots
// and then among the world quests of the player's covenant. Without one, outEntry is null and
// outChance is 0.
const Quest* Player::GetQuestItemFor(const MonsterType* type, const Player* killer, DatabaseEntry*& outEntry,
                                     float& outChance) const
{
    outEntry = nullptr;
    outChance = 0.0f;
    const Quest* found = nullptr;
    for (const Quest* q : questSlots)
        if (IsSlotLive(q) && CollectsFrom(q, type))
        {
            found = q;
            break;
        }
    // The covenant's own quests count only for its member who made the kill.
    const Covenant* own = GetCovenant();
    // The giver must be the player's own covenant here, which is narrower than
    // GetWantedQuestItemInfo(), where any covenant with a known relation will do.
    if (!found && killer == this && own && g_game)
        for (const Quest* q : g_game->worldQuests)
            if (q && q->IsValid() && q->GetGiverCovenantIndex() == own->index && CollectsFrom(q, type))
            {
                found = q;
                break;
            }
    if (found)
    {
        // The definition cannot be null at this point, as CollectsFrom() rejects a quest without
        // one.
        outEntry = found->definition->DefaultItem;
        outChance = found->definition->DefaultItemChance;
    }
    return found;
}
