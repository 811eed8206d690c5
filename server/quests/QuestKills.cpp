// What the loss of an NPC or monster means for a world quest: its monster slain solves it, an NPC
// it relies on lost fails it, a group member counts as progress.
#include "server/quests/Quest.h"
#include "server/quests/QuestNotices.h"

#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/PersistentWorld.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "world/World.h"

namespace
{
// End reasons, either handed to Finish through FailForKill or written to failReason next to End.
// The giver value is also used when some quests lose their target, such as Revenge, so it does not
// prove that the giver died.
constexpr int kEndGiverLost = 2;
constexpr int kEndOtherNpcLost = 13;
constexpr int kEndThirdNpcLost = 14;

// A negative index, a missing game or an unknown covenant all give an empty string, so callers can
// put the result straight into a message. The name passes through SanitizePlayerText before it is
// shown.
std::string CovenantNameAt(int index)
{
    const Covenant* covenant = g_game && index >= 0 ? g_game->GetCovenantAt(index) : nullptr;
    return covenant ? Game::SanitizePlayerText(covenant->GetName()) : std::string();
}

// Accepts null so that the result of GetTargetEntry can be passed in unchecked; the message then
// carries an empty name.
std::string EntryName(const MonsterType* type)
{
    return type ? type->Name : std::string();
}
} // namespace

// The notice is addressed by the giver's covenant, looked up at the time of sending. With no giver
// left, null is passed in its place.
void Quest::SendKillNotice(const std::string& text, int kind) const
{
    const Entity* npc = GetGiver();
    if (g_game)
        g_game->SendCovenantMsg(npc ? npc->GetCovenant() : nullptr, kind, text, 0, true);
}

// The killer is passed on only if it casts to a Player. Some callers give nullptr on purpose, when
// the message is about the loss and not about who caused it.
void Quest::SendKillMessage(const std::string& event, const std::string& parameters, Entity* killer) const
{
    if (!g_game)
        return;
    const Entity* npc = GetGiver();
    g_game->SendNpcMessage(false, event, parameters, 0, PlayerCast<Player>(killer),
                           npc ? npc->GetCovenant() : nullptr, nullptr, nullptr);
}

// Leaves the whole ending to Finish. The paths that call End themselves must also set failReason,
// propagate the end and remove the quest.
void Quest::FailForKill(int reason)
{
    Finish(false, false, reason);
}

// For a rescue the subject is the target itself or an actor of the definition's DefaultMonster
// type; for a kidnapping it is the giver. The answer is false once the quest has ended or is
// solved, so ask before calling End.
bool Quest::IsRescueSubject(const Entity* entity) const
{
    if (!entity || ended || solved || !definition)
        return false;
    if (questType == QuestType::RescueNpc)
    {
        if (entity == GetTarget())
            return true;
        const auto* actor = dynamic_cast<const Actor*>(entity);
        // An empty or unknown DefaultMonster leaves wanted null, and then only the exact target
        // entity counts.
        const MonsterType* wanted =
            g_gameData && !definition->DefaultMonster.empty() ? g_gameData->FindMonsterType(definition->DefaultMonster) : nullptr;
        return actor && wanted && actor->monsterType == wanted;
    }
    return questType == QuestType::Kidnapping && entity == GetGiver();
}

// The null test on entity comes first: without it, a null entity would equal an empty target and
// pass as the escorted NPC.
bool Quest::IsEscortTarget(const Entity* entity) const
{
    return entity && !ended && !solved && questType == QuestType::Escort && entity == GetTarget();
}

// Only actors have a monster type and a cell to count by, so the loss of another kind of entity
// returns false before the base class is asked.
bool Quest::CountKill(const Entity* victim)
{
    const auto* actor = dynamic_cast<const Actor*>(victim);
    return actor && QuestBase::CountKill(actor->monsterType, actor->position.cell);
}

// Entry point for a loss. A third-party giver is checked first, then the quest type picks the
// rule; types without a case of their own end up in OnDependentKill. The helpers called from here
// use definition and g_game without testing them, so they depend on the guard below.
void Quest::OnKill(Entity* killer, Entity* victimEntity)
{
    auto* victim = dynamic_cast<Actor*>(victimEntity);
    // A loss reported for a quest that is over (or solved, waiting to be turned in) changes nothing.
    if (!victim || ended || solved || isPlayerCopy || !definition || !g_game)
        return;
    const QuestDefinition& d = *definition;
    // May be null when the target is gone. The victim is not null past the guard, so comparing the
    // two is then simply false.
    Sentient* monster = GetTarget();
    if ((IsNemesis() || d.ArchNemesis) && victim == monster)
        g_game->PlaySoundForAllPlayers("Sounds/Quests/nemesisKilled.snd", 100.0f, 1.0f);
    // 0 means the killer is controlled by a player, 9 stands for the rest, including no killer at
    // all. It picks the message kind, and the town attack and siege handlers also read 0 as "a
    // player did this".
    const int kind = killer && Game::IsPlayerControlled(killer) ? 0 : 9;
    auto* slayer = SentientCast<Sentient>(killer);
    // An AI covenant's kill is that covenant's solve; the quest is finished then and may be gone.
    auto takenByCovenant = [&] { return SolveByCovenantOf(slayer, this, nullptr); };
    // Built before the switch, while the target is still set; several cases solve the quest and
    // clear the target later on.
    const std::string monsterText = GetMonsterTargetText(1, true, false, false, 0);

    // Comes before the switch and so overrides the type's own rule. In a Revenge quest the death
    // of thirdNpc normally solves the quest, but with ThirdPartyQuestGiver set it fails here.
    if (d.ThirdPartyQuestGiver && victim == thirdNpc.Get())
    {
        End(false, false);
        failReason = kEndThirdNpcLost;
        if (questType == QuestType::RescueNpc)
            SendKillNotice(LIFESTONE_TEXT_KEY("QuestKilledNpc", "%s", GetTargetName(1).c_str()), kind);
        // A failure like any other: the players' copies end too and the quest goes once nobody holds it.
        const int id = index;
        // Works from the copied index, since this object may be gone after RemoveWorldQuest. No
        // member may be touched after that call.
        g_game->PropagateQuestEnd(id);
        g_game->RemoveWorldQuest(id);
        return;
    }

    switch (questType)
    {
    case QuestType::Boss:
        // The order of the two tests matters: takenByCovenant can finish the quest, so it may run
        // only once the victim is known to be the quest monster. When it returns true, leave at
        // once. The other cases follow the same pattern.
        if (victim != monster || takenByCovenant())
            return;
        g_game->SolveQuest(index);
        SendKillNotice(LIFESTONE_TEXT_KEY("QuestKilledMonster", "%s", monsterText.c_str()), kind);
        SendKillMessage("BossKilled", LIFESTONE_TEXT_PARAMS("%s", monsterText.c_str()), killer);
        return;
    case QuestType::UniqueMonsterSpotted:
    case QuestType::IncomingObject:
    case QuestType::Assassin:
        if (victim != monster)
            return;
        // Done before the covenant check, which can return early, so the arch nemesis is cleared
        // whoever made the kill.
        if (d.ArchNemesis && g_persistentWorld)
            g_persistentWorld->ClearArchNemesis();
        if (takenByCovenant())
            return;
        // The extra NPC message needs a rarity of at least 5; a spotted monster of rarity 4 gets
        // only the notice below.
        if (questType == QuestType::UniqueMonsterSpotted && victim->rarity > 4)
            SendKillMessage("UniqueMonsterKilled", LIFESTONE_TEXT_PARAMS("%s", monsterText.c_str()), killer);
        else if (questType == QuestType::Assassin)
            SendKillMessage("AssassinKilled",
                            LIFESTONE_TEXT_PARAMS("%s %s", monsterText.c_str(), TownLevelName().c_str()), killer);
        // The definition's own KilledText wins, then the wording for objects, then the general
        // one. KilledText is used as a text key and gets two parameters, the monster and target
        // name 0.
        if (!d.KilledText.empty())
            SendKillNotice(LIFESTONE_TEXT_KEY(d.KilledText, "%s %s", monsterText.c_str(), GetTargetName(0).c_str()),
                           kind);
        else if (d.Object)
            SendKillNotice(LIFESTONE_TEXT_KEY("QuestDestroyedObject", "%s", monsterText.c_str()), kind);
        else
            SendKillNotice(LIFESTONE_TEXT_KEY("QuestKilledMonster", "%s", monsterText.c_str()), kind);
        g_game->SolveQuest(index);
        target = nullptr;
        return;
    case QuestType::MonsterScout:
        if (victim != monster || takenByCovenant())
            return;
        SendKillMessage("ScoutKilled", LIFESTONE_TEXT_PARAMS("%s", EntryName(GetTargetEntry(0)).c_str()), killer);
        SendKillNotice(LIFESTONE_TEXT_KEY("QuestKilledMonsterScout", "%s", monsterText.c_str()), kind);
        g_game->SolveQuest(index);
        target = nullptr;
        return;
    case QuestType::MonsterHunter:
        if (victim != monster || takenByCovenant())
            return;
        // One of three wordings is chosen, and only the last branch also sends an NPC message.
        if (!d.KilledText.empty())
            SendKillNotice(LIFESTONE_TEXT_KEY(d.KilledText, "%s %s", monsterText.c_str(),
                                              CovenantNameAt(giverCovenant).c_str()),
                           kind);
        else if (d.UniqueChance > 0.0f)
            SendKillNotice(LIFESTONE_TEXT_KEY("QuestKilledMonsterSlayer", "%s", monsterText.c_str()), kind);
        else
        {
            SendKillMessage("HunterKilled", LIFESTONE_TEXT_PARAMS("%s", EntryName(GetTargetEntry(0)).c_str()), killer);
            SendKillNotice(LIFESTONE_TEXT_KEY("QuestKilledMonsterHunter", "%s", monsterText.c_str()), kind);
        }
        // The reward goes to the player who controls the killer, which need not be the killer
        // itself. If there is none, the quest is still solved below but no reward is given here.
        if (d.AutoSolveQuest)
            if (Player* behind = Game::GetControllingPlayer(killer))
                GiveRewards(behind);
        g_game->SolveQuest(index);
        target = nullptr;
        return;
    case QuestType::Renegade:
    case QuestType::RenegadeAttack:
    {
        if (victim != monster || takenByCovenant())
            return;
        const std::string title = victim->monsterType ? victim->monsterType->NpcTitle : std::string();
        SendKillNotice(LIFESTONE_TEXT_KEY("QuestKilledRenegade", "%s %s", GetTargetName(1).c_str(), title.c_str()),
                       kind);
        SendKillMessage("RenegadeKilled", LIFESTONE_TEXT_PARAMS("%s %s", GetTargetName(1).c_str(), title.c_str()),
                        killer);
        g_game->SolveQuest(index);
        return;
    }
    case QuestType::GhostRevenge:
    case QuestType::Revenge:
        // The roles are turned round here: thirdNpc is the one to be slain, while the loss of the
        // target fails the quest with the giver's end reason.
        if (victim == thirdNpc.Get())
        {
            if (!takenByCovenant())
                g_game->SolveQuest(index);
        }
        else if (victim == monster)
        {
            SendKillNotice(LIFESTONE_TEXT_KEY("QuestKilledRevenge", "%s", DisplayName(victim).c_str()), kind);
            FailForKill(kEndGiverLost);
        }
        return;
    case QuestType::KillMonsterGroup:
    case QuestType::Meeting:
    {
        bool counted = false;
        // There is no break, so one kill fills each open goal of the victim's type: with two such
        // goals at 0, a single kill sets both to 1. A further kill of that type finds current at 1
        // and is skipped.
        for (int i = 0; i < int(goals.size()); ++i)
        {
            QuestBaseEntry& goal = goals[std::size_t(i)];
            if (!goal.monsterType || goal.monsterType != victim->monsterType || goal.current != 0)
                continue;
            goal.current = 1;
            counted = true;
            UpdateSolved();
            g_game->SyncQuestProgress(index);
            SendKillNotice(
                LIFESTONE_TEXT_KEY("QuestKilledMonster", "%s", GetMonsterTargetText(1, true, false, false, i).c_str()),
                kind);
            // Both parties slain: their peoples go to war over it.
            if (questType == QuestType::Meeting)
                StartWarAfterMeeting();
        }
        // Left until after the loop so that the quest is solved once even if several goals were
        // filled. No covenant solve is tried in this case, so a kill by a covenant's monster
        // counts as progress too.
        if (counted && solved && !ended)
            g_game->SolveQuest(index);
        return;
    }
    case QuestType::TownAttack: return OnTownAttackKill(victim, killer, kind);
    case QuestType::Thief:
        if (victim != monster || takenByCovenant())
            return;
        SendKillNotice(PlainKey("QuestKilledThief"), kind);
        SendKillMessage("ThiefKilled", std::string(), killer);
        g_game->SolveQuest(index);
        return;
    case QuestType::Siege: return OnSiegeKill(victim, killer, kind);
    case QuestType::Delivery:
    case QuestType::Sabotage:
    case QuestType::Propaganda:
        if (victim == GetGiver())
            FailForKill(kEndGiverLost);
        else if (victim == monster)
        {
            if (questType == QuestType::Delivery)
                SendKillMessage("DeliveryNpcDied", LIFESTONE_TEXT_PARAMS("%s", DisplayName(victim).c_str()), nullptr);
            FailForKill(kEndOtherNpcLost);
        }
        return;
    case QuestType::KillCovenantMember:
        if (victim == GetGiver())
            FailForKill(kEndGiverLost);
        else if (victim == monster)
        {
            // The victim's death does not solve the quest here. Another member of the same
            // covenant becomes the target and the quest goes on; it fails only if the victim has
            // no covenant or no member is found.
            Covenant* covenant = victim->GetCovenant();
            Actor* next = covenant ? covenant->GetRandomRecruitMember(victim) : nullptr;
            target = next;
            if (!next)
                FailForKill(kEndOtherNpcLost);
        }
        return;
    case QuestType::DestroyPlanet:
        // Two variants share this type. Without Starbase, the loss of the target solves the quest.
        // With it, the target must survive: its loss fails the quest, and the loss of a starbase
        // whose leader is the target solves it.
        if (victim == GetGiver())
            FailForKill(kEndGiverLost);
        else if (!d.Starbase)
        {
            if (victim == monster && !takenByCovenant())
                g_game->SolveQuest(index);
        }
        else if (victim == monster)
            FailForKill(kEndGiverLost);
        else if (victim->IsStarbase() && victim->leader.Get() == monster && !takenByCovenant())
            g_game->SolveQuest(index);
        return;
    default: return OnDependentKill(victim, killer, kind);
    }
}

// Gives the name of level 0, or an empty string when there is no world.
std::string Quest::TownLevelName() const
{
    return g_world ? g_world->GetLevelName(0, g_game) : std::string();
}

// Ends the quest if it relied on the victim, and otherwise does nothing. OnKill has already made
// sure that definition and g_game are set.
void Quest::OnDependentKill(Actor* victim, Entity* killer, int kind)
{
    (void)killer; // a lost giver or subject ends the quest whoever killed it
    const bool giverLost = victim == GetGiver();
    // Must be worked out before End below, because both predicates return false for an ended
    // quest.
    bool relied = IsRescueSubject(victim) || IsEscortTarget(victim);
    // The giver's loss matters only to the types listed. For another type, such as Escort, it ends
    // the quest only if the giver is also its subject.
    if (giverLost)
        switch (questType)
        {
        case QuestType::Recruit:
        case QuestType::MonsterQuest:
        case QuestType::DeadlyPoison:
        case QuestType::Petrify:
        case QuestType::Kidnapping:
        case QuestType::WanderingVendor:
        case QuestType::Illness: relied = true; break;
        default: break;
        }
    if (!relied)
        return;
    const QuestDefinition& d = *definition;
    // The two chances are rolled separately, so one loss can bring a ghost's revenge, a plain
    // revenge, both or neither.
    if (g_random && g_random->Chance(d.GhostRevengeChance, 0))
        CreateChild(QuestType::GhostRevenge);
    if (g_random && g_random->Chance(d.RevengeChance, 0))
        CreateChild(QuestType::Revenge);
    End(false, false);
    // The giver's reason takes precedence. A kidnapping victim is the giver and gives 2; a rescue
    // target who is not the giver gives 13.
    failReason = giverLost ? kEndGiverLost : kEndOtherNpcLost;
    // This switch only picks the messages. MonsterQuest and WanderingVendor reach the default and
    // end without a notice from here, as does an Illness quest with an empty EventText.
    switch (questType)
    {
    case QuestType::Recruit:
        SendKillNotice(LIFESTONE_TEXT_KEY("QuestKilledRecruit", "%s", DisplayName(victim).c_str()), kind);
        break;
    case QuestType::RescueNpc:
        SendKillNotice(LIFESTONE_TEXT_KEY("QuestKilledRescueNpc", "%s", GetTargetName(1).c_str()), kind);
        SendKillMessage("RescueNpcDied", LIFESTONE_TEXT_PARAMS("%s", GetTargetName(1).c_str()), nullptr);
        break;
    case QuestType::Escort:
        SendKillNotice(LIFESTONE_TEXT_KEY("QuestKilledEscort", "%s", GetTargetName(1).c_str()), kind);
        SendKillMessage("EscortNpcDied",
                        LIFESTONE_TEXT_PARAMS("%s %s", GetTargetName(1).c_str(), GetTargetLevelText(1, false).c_str()),
                        nullptr);
        break;
    case QuestType::DeadlyPoison:
        SendKillNotice(LIFESTONE_TEXT_KEY("QuestKilledDeadlyPoison", "%s", GetTargetName(0).c_str()), kind);
        break;
    case QuestType::Petrify:
        SendKillNotice(LIFESTONE_TEXT_KEY("QuestKilledPetrify", "%s", GetTargetName(0).c_str()), kind);
        break;
    case QuestType::Kidnapping:
        SendKillNotice(LIFESTONE_TEXT_KEY("QuestKilledKidnapping", "%s", DisplayName(victim).c_str()), kind);
        // The kidnapper is scheduled for deletion with a delay of 2, not removed while the kill is
        // still being handled.
        if (d.GoalMonsterQuestion)
            if (Sentient* kidnapper = GetTarget())
                kidnapper->ScheduleDelete(2.0f);
        break;
    case QuestType::Illness:
        if (!d.EventText.empty())
            SendKillNotice(LIFESTONE_TEXT_KEY(d.EventText, "%s", GetTargetName(0).c_str()), kind);
        break;
    default: break;
    }
    const int id = index;
    g_game->PropagateQuestEnd(id);
    g_game->RemoveWorldQuest(id);
}

// The attackers are the target and the spawned entities. The attack is over once both are gone and
// no wave is left to come.
void Quest::OnTownAttackKill(Entity* victim, Entity* killer, int kind)
{
    bool ours = false;
    if (victim == target.Get())
    {
        target = nullptr;
        ours = true;
    }
    else
        ours = RemoveSpawned(victim);
    // Once set, the flag is not cleared here, so a single player kill is enough. If a player slays
    // one of five attackers and a covenant's monster the other four, the quest still counts as the
    // players' success.
    if (ours && kind == 0)
        killedByPlayer = true;
    // A pending wave keeps the quest open even when no attacker is alive.
    if (target.Get() || spawnedCount > 0 || wavesLeft > 0)
        return;
    const std::string success = LIFESTONE_TEXT_KEY(
        "QuestSuccessTownAttack", "%s %s %s", GetTargetLevelText(2, false).c_str(), EntryName(GetTargetEntry(0)).c_str(),
        CovenantNameAt(giverCovenant).c_str());
    const int id = index;
    if (!killedByPlayer)
    {
        // A covenant's monster drove the attack off: the covenant solves it (and the quest goes).
        if (SolveByCovenantOf(SentientCast<Sentient>(killer), this, nullptr))
            return;
        End(true, false); // over, but nobody earned it: no solve, and an obsolete end sends no failure notice
        g_game->PropagateQuestEnd(id);
        g_game->RemoveWorldQuest(id);
        return;
    }
    SendKillNotice(success, kind);
    SendKillMessage("TownAttackRepelled", LIFESTONE_TEXT_PARAMS("%s", EntryName(GetTargetEntry(0)).c_str()), nullptr);
    g_game->SolveQuest(id);
}

// Only spawned attackers count; another victim leaves progress and flags alone.
void Quest::OnSiegeKill(Entity* victim, Entity* killer, int kind)
{
    if (!RemoveSpawned(victim))
        return;
    if (kind == 0)
        killedByPlayer = true;
    AddProgress(1);
    // Reached when the last attacker has fallen without a player kill along the way. A covenant
    // may then take the solve; failing that, the quest is closed without one.
    if (!killedByPlayer && spawnedCount == 0)
    {
        if (SolveByCovenantOf(SentientCast<Sentient>(killer), this, nullptr))
            return;
        End(true, false);
        const int id = index;
        g_game->PropagateQuestEnd(id);
        g_game->RemoveWorldQuest(id);
        return;
    }
    g_game->SyncQuestProgress(index);
    // AddProgress above may have completed the quest. This handler only announces that and does
    // not call SolveQuest itself, unlike the town attack.
    if (solved && !ended)
        SendKillNotice(LIFESTONE_TEXT_KEY("QuestSuccessSiegeAttack", "%s %s", GetTargetLevelText(2, false).c_str(),
                                          CovenantNameAt(giverCovenant).c_str()),
                       kind);
}

// Parties are matched by monster type, so an attack on another actor of that type also marks the
// meeting as disturbed. Only attacks by a player count.
void Quest::OnMeetingMemberAttacked(Entity* attacked, Entity* attacker)
{
    const auto* actor = dynamic_cast<const Actor*>(attacked);
    if (!actor || ended || solved || questType != QuestType::Meeting || !PlayerCast<const Player>(attacker))
        return;
    for (const QuestBaseEntry& goal : goals)
        if (goal.monsterType && goal.monsterType == actor->monsterType)
            meetingDisturbed = true;
}

void Quest::OnActorMet(Entity* actorEntity, Entity* other)
{
    if (ended || solved || isPlayerCopy || questType != QuestType::Meeting || !g_game)
        return;
    // Either side may report the meeting: one is a player, the other a party of the meeting.
    const auto* actor = dynamic_cast<const Actor*>(actorEntity);
    const Entity* player = other;
    // If the first argument is no actor or the second no player, the two are swapped and tested
    // again. A call with (player, party) thus ends up the same as (party, player).
    if (!actor || !PlayerCast<const Player>(player))
    {
        actor = dynamic_cast<const Actor*>(other);
        player = actorEntity;
    }
    if (!actor || !PlayerCast<const Player>(player) || actor->IsDead())
        return;
    bool counted = false;
    // Uses the same current field as the kill path in OnKill, so a party already met does not
    // count again when it is slain later.
    for (QuestBaseEntry& goal : goals)
        if (goal.monsterType && goal.monsterType == actor->monsterType && goal.current == 0)
        {
            goal.current = 1;
            counted = true;
        }
    if (!counted)
        return;
    UpdateSolved();
    g_game->SyncQuestProgress(index);
    if (solved && !ended)
        g_game->SolveQuest(index);
}
