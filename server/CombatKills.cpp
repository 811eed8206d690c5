// Kills: who gets the credit, experience and score for the killer's party, and the victim's death.
#include "server/CombatSystem.h"

#include "core/EnumNames.h"
#include "core/Event.h"
#include "core/Strings.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/GameSystem.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/entities/Sentient.h"
#include "server/entities/SkillList.h"
#include "server/player/Player.h"

#include <cmath>
#include <vector>

namespace
{
// The game's players other than one.
std::vector<Player*> OtherPlayers(const Entity* except)
{
    // Without a game the list stays empty, so the loops over it simply do not run and callers need
    // no check of their own.
    std::vector<Player*> out;
    if (g_game)
        g_game->CollectOtherPlayers(PlayerCast<const Player>(except), out);
    return out;
}

// A skill's number is its place in its owner's skill list.
int ContextNumber(const Entity* owner, const Skill* context)
{
    // Skills are compared by address, so only the very object held in the owner's list is found.
    // No skill, an owner that is not a sentient, or a skill absent from the list all give -1.
    const Sentient* sentient = SentientCast<const Sentient>(owner);
    if (!context || !sentient)
        return -1;
    for (int i = 0; i < sentient->skills->Count(); ++i)
        if (sentient->skills->GetSkill(i) == context)
            return i;
    return -1;
}
} // namespace

// Rewards, kill notices and game systems run first, the victim's own OnDeath after them, and the
// announcement last. Code added here should keep to that order, because the earlier steps still
// read the victim's level, experience and score.
void CombatSystem::OnKilled(Entity* victim, Entity* attacker, bool melee, const Skill* context)
{
    if (!victim)
        return;
    Sentient* victimSentient = SentientCast<Sentient>(victim);
    // The credit kept by the victim outranks whoever struck last; the attacker is only the
    // fallback. With credit held by A and the last blow from B, A's party gets the rewards and A
    // is named as the killer.
    Entity* credited = victimSentient ? victimSentient->GetKillCredit() : nullptr;
    if (!credited)
        credited = attacker;
    Sentient* killer = SentientCast<Sentient>(credited);
    if (killer)
    {
        // A victim that is not a sentient arrives here as null and pays no experience or score,
        // yet the killer's OnKill and the game's notice still follow.
        DistributeKillRewards(killer, victimSentient);
        killer->OnKill(victim, melee, nullptr);
        if (g_game)
            g_game->OnSuccessfulKill(killer, victim);
    }
    if (g_gameData && g_gameData->PlayerGetsCreditForAllKills)
        for (Player* player : OtherPlayers(credited))
            if (Event* event = Game::NewEvent("SuccessfulKill"))
            {
                // The event carries the attacker, not the credited killer, and the skill number
                // below is looked up in that same attacker's list, so the two must stay together.
                event->WriteObjectRef(attacker);
                event->WriteObjectRef(victim);
                event->parameters.WriteBool(melee);
                event->WriteObjectRef(nullptr); // a skill is no object: its number below names it
                event->parameters.WriteInt(ContextNumber(attacker, context), 32);
                player->BroadcastEvent(event, false);
            }
    if (g_game)
        g_game->NotifyGameSystemsOfKill(credited, victim);
    else
        GameSystem::NotifyKill(credited, victim, false);
    if (victimSentient)
        victimSentient->OnDeath(credited);
    AnnounceDeath(victim, credited);
}

void CombatSystem::AnnounceDeath(Entity* victim, Entity* killer)
{
    if (!g_game)
        return;
    g_game->AnnounceKill(victim, killer);
    if (auto* player = PlayerCast<Player>(victim))
        g_game->OnPlayerDied(player, killer);
    else if (auto* actor = dynamic_cast<Actor*>(victim))
    {
        // The kill record is kept with the kill's consequences (Game::OnActorKilled).
        if (actor->IsNpc())
            g_game->AnnounceNpcDeath(actor, killer, false);
        // Done for each actor that dies, not only for those announced as NPCs above.
        g_game->LeaveQuestGiverBody(actor);
    }
}

// The party is the killer's top leader and that leader's followers, so a follower's kill pays the
// same members as its leader's. Each member's gain is worked out on its own, and members that
// cannot gain experience are skipped for score as well.
void CombatSystem::DistributeKillRewards(Sentient* killer, Sentient* victim)
{
    if (!killer || !victim)
        return;
    std::vector<Sentient*> members;
    Sentient* top = killer->GetTopLeader();
    members.push_back(top);
    top->GetFollowers(members);

    const float value = victim->GetXpValue();
    const int level = victim->GetStat(CharacterStat::Level);
    const int score = victim->GetScoreValue();
    const bool shareXp = g_gameData && g_gameData->ShouldShareXP;
    const bool shareScore = g_gameData && g_gameData->ShouldShareScore;
    for (Sentient* member : members)
    {
        if (!member || !member->CanGainXp())
            continue;
        // A victim worth 100, a share of 0.5 and a multiplier of 1.2 give this member 60.
        const float xp = member->groupXpShare * value * member->GetXpMultiplier();
        member->AddXp(level, XpSource::Combat, xp);
        // The party's own player is paid through its place in the list, never again as an "other"
        // player for each of its followers.
        const Sentient* owner = member->GetLeader() ? member->GetLeader() : member;
        if (shareXp && PlayerCast<const Player>(owner))
            for (Player* other : OtherPlayers(owner))
                other->AddXp(level, XpSource::Combat, xp);
        // Checked after the experience is paid, so a victim without score still yields experience.
        if (score <= 0)
            continue;
        float factor = 1.0f;
        // The modifier comes from the killer, not from the member being paid, so members receive
        // equal points. The sum below rounds halves up: score 5 with factor 1.5 is 7.5 and becomes
        // 8.
        killer->ApplyValueModifiers(DynamicCharacterStat::ScoreKillMult, nullptr, nullptr, factor);
        const int points = int(std::floor(float(score) * factor + 0.5f));
        member->SetStat(CharacterStat::Score, member->GetStat(CharacterStat::Score) + points);
        if (shareScore)
            for (Player* other : OtherPlayers(owner))
                other->SetStat(CharacterStat::Score, other->GetStat(CharacterStat::Score) + points);
        // The inner format gives ^f006, so 8 points for entity 42 are sent as "dmg 42
        // ^f006+8$$ScorePrint$$".
        member->SendCommandToClient(
            FormatString("dmg %d %s+%d$$ScorePrint$$", member->entityId, FormatString("%c%c%03d", '^', 'f', 6).c_str(),
                         points));
    }
}

float CombatSystem::RecruitWinChance(int levelsAbove)
{
    if (levelsAbove < 0)
        return 0.99f;
    // Even, then one, two and three levels below the opponent.
    constexpr float kChances[] = {0.98f, 0.75f, 0.5f, 0.25f};
    // The bound check guards the table: gaps 0 to 3 index it, and negative gaps have already
    // returned.
    return levelsAbove < 4 ? kChances[levelsAbove] : 0.0f;
}

bool CombatSystem::RecruitFightRoll(Recruit* recruit, Sentient* opponent)
{
    if (!recruit || !opponent)
        return false;
    const int own = recruit->GetStat(CharacterStat::Level);
    const int theirs = opponent->GetStat(CharacterStat::Level);
    // A member of level 10 against level 12 has a gap of 2 and a chance of 0.5, so it wins when
    // the draw is below 0.5. Without a random generator the fight counts as lost.
    const float chance = RecruitWinChance(theirs - own);
    // A hopeless fight is lost without a roll.
    const bool won = chance > 0.0f && g_random && chance > g_random->Float(0);
    recruit->RecordOutcome(won);
    // The outcome is recorded even when the member has no actor at the moment; only the experience
    // needs one.
    if (won)
        if (Actor* actor = recruit->GetActor())
            actor->AddXp(theirs, 0, 1.0f);
    return won;
}
