// The player's side of recruiting: an NPC joins the covenant the player leads, and its party.
#include "server/player/Player.h"

#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"

#include <algorithm>

namespace
{
constexpr int kRefusal = 5;
constexpr int kWorldNewsType = 4;
constexpr float kJoinSoundRange = 100.0f;

int CountLiveMembers(const Covenant& covenant)
{
    return int(std::count_if(covenant.members.begin(), covenant.members.end(),
                             [](const SafePointer& member) { return member.Get() != nullptr; }));
}
} // namespace

bool Player::RecruitNpc(Actor* npc, bool joinParty)
{
    Covenant* covenant = GetCovenant();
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
    if (g_gameData && CountLiveMembers(*covenant) >= g_gameData->MaxRecruits)
    {
        SendMsg("$$AlreadyHaveMaxCovenantRecruits$$", kRefusal);
        return false;
    }
    const int partyLimit = g_game->MaxAdventureGroupSize;
    if (joinParty && !Sentient::CanFollow(npc, this, partyLimit, false))
    {
        SendMsg("$$AlreadyHaveMaxPartySize$$", kRefusal);
        return false;
    }
    covenant->AddMember(npc);
    npc->covenantIndex = covenant->index;
    // A recruit that does not travel with the player stays where it stands until the covenant's
    // household sends its members home.
    if (joinParty)
        Sentient::AttachFollower(npc, this, partyLimit, false);
    PlaySound("Sounds/NPC/joinedClan.ogg", kJoinSoundRange, 1.0f);
    const std::string name = g_game->GetSentientDisplayName(npc, false, false, false);
    g_game->SendMsg(kWorldNewsType,
                    LIFESTONE_TEXT_KEY("RecruitXAdded", "%s %s", name.c_str(), g_game->CovenantNameForText(covenant).c_str()),
                    true, 0, -1, -1);
    std::string parameters;
    MakeTextParams(parameters, "%s", name.c_str());
    g_game->SendNpcMessage(false, "NewRecruit", parameters, 0, nullptr, covenant, nullptr, nullptr);
    g_game->SendNpcMessage(false, "RecruitingMe", "", 0, nullptr, nullptr, npc, nullptr);
    return true;
}
