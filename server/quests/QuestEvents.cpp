// The world events of an open quest: each time its event timer runs out, one pass of the cascade of
// possible happenings is tried, each gated by its chance from the definition.
#include "server/quests/Quest.h"
#include "server/quests/QuestNotices.h"

#include "content/Database.h"
#include "content/Localization.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Sentient.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{
// A chance of 0 or less fails before the generator is asked, so a step that a definition leaves at
// 0 draws no number. Without a generator every roll fails, and the steps gated by Roll do not
// happen.
bool Roll(float chance)
{
    return chance > 0.0f && g_random && g_random->Chance(chance, 0);
}

constexpr int kWellCraftedPlanning = 2; // the rumour a quest's event spreads is the best-planned kind

// f + 1 for a growth, 1 / (1 - f) for a shrink: a signed factor never reaches 0.
float SignedFactor(float f)
{
    // Equal growths and shrinks cancel out: 0.5 gives 1.5, and -0.5 gives 1 / 1.5, about 0.67.
    // Even -1 gives 0.5, where a plain f + 1 would give 0.
    return f >= 0.0f ? f + 1.0f : 1.0f / (1.0f - f);
}

bool ContainsNoCase(const std::string& text, const char* part)
{
    std::string lower = text;
    std::string wanted = part;
    // The unsigned char parameter matters, since std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII text.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    std::transform(wanted.begin(), wanted.end(), wanted.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower.find(wanted) != std::string::npos;
}
} // namespace

// Adjusts a definition's chance for the quest that rolls it. The order counts: the nemesis factor,
// then the archetype's liking, then the cap. The names StartEvents passes do not contain "Tactic",
// so for them only the archetype's multiplier can change the chance.
float Quest::GetTacticChance(const std::string& name, const Quest* quest, float chance)
{
    // A chance of 0 means switched off, and no multiplier may bring it back.
    if (chance <= 0.0f)
        return 0.0f;
    if (name.empty() || !quest)
        return chance;
    const bool tactic = ContainsNoCase(name, "Tactic");
    const DatabaseEntry* entry = g_database ? g_database->FindEntry(name) : nullptr;
    // A tactic without a database entry keeps its chance as given, with neither the nemesis factor
    // nor the cap applied.
    if (tactic && !entry)
        return chance;
    // A nemesis tactic at 0.05 becomes 0.5, but any tactic with "run" in its name, in upper or
    // lower case, drops to 0.
    if (tactic && quest->IsNemesis())
        chance = ContainsNoCase(name, "Run") ? 0.0f : chance * 10.0f; // the nemesis never runs
    const MonsterType* type = quest->GetTargetEntry(0);
    if (entry && type && type->Archetype)
        chance = type->Archetype->ApplyFavoriteQuestMult(entry, chance);
    // The cap comes last so that neither the factor of 10 nor the archetype's multiplier can lift
    // a tactic above MaxTacticChance.
    if (tactic && g_gameData)
        chance = std::min(chance, g_gameData->MaxTacticChance);
    return chance;
}

// Scales the bounds of the event timer, so a result above 1 means longer waits and fewer events.
// It does not touch the chances rolled in a pass.
float Quest::GetEventTimeMult() const
{
    float scale = 1.0f;
    if (g_gameData && g_game)
    {
        // One player gives p = 0 and leaves the time alone. With -0.25 per player, three players
        // give p = -0.5, and the factor before world modifiers is 1 / 1.5, about 0.67.
        const float p = g_gameData->EventTimeMultPerPlayer * float(g_game->GetNumPlayers() - 1);
        constexpr int kEventTimeModifier = 18;
        scale = g_game->ApplyWorldModifiers(level, SignedFactor(p), kEventTimeModifier);
    }
    // Successes count only up to SuccessEventTimeMaxSuccess. With a mult of 0.1, a maximum of 5
    // and 8 successes, the factor is 1 + 0.1 * 5 = 1.5. A success of -1, which a missing gatherer
    // sets, turns the sign of the effect round.
    if (definition)
        scale *= SignedFactor(definition->SuccessEventTimeMult *
                              float(std::min(definition->SuccessEventTimeMaxSuccess, success)));
    return scale;
}

// Despite its name this is a speed for the timer: EventsGate multiplies dt by it, so a higher
// value makes passes come sooner and leaves the chance of each event as it is.
float Quest::GetEventChanceMult() const
{
    // A hidden quest runs its timer at double speed, so a wait of 60 seconds is over in 30.
    float mult = hidden ? 2.0f : 1.0f;
    if (IsNemesis() && g_gameData)
        mult *= g_gameData->NemesisTimeEscalationMult;
    const auto* monster = target.GetAs<Actor>();
    // Rarity 5 is the baseline: it passes the test but yields SignedFactor(0) = 1. At rarity 7
    // with 0.5 per step the factor is 1 + 2 * 0.5 = 2. The target must be an Actor for this to
    // apply.
    if (monster && monster->rarity > 4 && g_gameData &&
        (questType == QuestType::Boss || questType == QuestType::UniqueMonsterSpotted ||
         questType == QuestType::Renegade))
        mult *= SignedFactor(float(monster->rarity - 5) * g_gameData->EventEscalationMultPerMonsterRarity);
    return mult;
}

float Quest::GetTauntChance() const
{
    if (!definition)
        return 0.0f;
    // The nemesis taunts three times as often, but the cap is applied after the tripling: 0.2
    // becomes 0.6 and is then cut to MaxTauntChance if that is lower.
    float chance = definition->TauntChance * (IsNemesis() ? 3.0f : 1.0f);
    if (g_gameData)
        chance = std::min(chance, g_gameData->MaxTauntChance);
    return chance;
}

// The bounds are worked out anew at each start, so a change in player count or successes is felt
// from the next wait on, not in the running one. Needs a definition, which StartEvents checks
// before it calls EventsGate.
void Quest::ArmEventTimer()
{
    const float scale = GetEventTimeMult();
    eventTimer.min = scale * definition->MinEventTime;
    eventTimer.max = scale * definition->MaxEventTime;
    eventTimer.Start();
}

// The game-wide multiplier is shared, so the quest's old share is divided out before the new one
// goes in, which keeps other contributions. With a game value of 3, an old share of 1.5 and a new
// one of 2, it goes 3 / 1.5 * 2 = 4.
void Quest::ChangeSupply(float oldMult, float newMult)
{
    if (!g_game || !definition)
        return;
    const std::string choice =
        choiceIndex >= 0 && choiceIndex < int(definition->TextList.size()) ? definition->TextList[std::size_t(choiceIndex)]
                                                                           : std::string();
    // The binding is a reference, so the lines below change the game's own value. A choice without
    // "Food" or "food" in it, including the empty string for an index out of range, counts as
    // drink.
    float& game = choice.find("Food") != std::string::npos || choice.find("food") != std::string::npos
                      ? g_game->foodSupplyMult
                      : g_game->drinkSupplyMult;
    // A multiplier of 0 or less would divide by nothing and leave the price stuck; it stays above 0.
    constexpr float kLowestMult = 0.01f;
    // An old share of 0 or less is not divided out, which avoids a division by zero or a change of
    // sign.
    if (oldMult > 0.0f)
        game /= oldMult;
    // The share is stored after clamping, because the next call gets it back as oldMult and must
    // divide by the same number that is multiplied in below. A MaxMult of 0 or less means no upper
    // limit.
    supplyMult = std::max(kLowestMult, definition->MaxMult > 0.0f ? std::min(newMult, definition->MaxMult) : newMult);
    game = std::max(kLowestMult, game * supplyMult);
}

// The result is null when no definition of that type exists, when there is no game or when the
// game makes no quest, so callers test it before they announce a child or close this quest.
Quest* Quest::CreateChild(int childType)
{
    const QuestDefinition* child = g_gameData ? g_gameData->FindQuestDefinitionByType(childType) : nullptr;
    return child && g_game ? g_game->TryCreateQuest(child->GetEntry(), this) : nullptr;
}

// Decides whether a pass of events is due. It is more than a query: it arms and advances the timer
// and may reveal a hidden quest, so it should run once per update. Needs a definition.
bool Quest::EventsGate(float dt)
{
    const QuestDefinition& d = *definition;
    // A definition without a maximum event time has no timed events at all.
    if (d.MaxEventTime <= 0.0f)
        return false;
    if (questType != QuestType::Shell && !hidden && g_game && g_random)
    {
        int lowest = 0, average = 0, highest = 0;
        g_game->GetPlayerLevelRange(lowest, average, highest, nullptr);
        // The level is drawn from the party's whole range on each call, before the timer ticks, so
        // a failed draw also holds the timer still. With players from 10 to 19, a quest of level
        // 15 and limits of -2 and 2, only 13 to 17 pass, and the timer runs at about half speed.
        const int drawn = lowest + (highest > lowest ? g_random->Int(highest - lowest + 1, 0) : 0);
        if (drawn < level + d.MinEventLevelDiff || drawn > level + d.MaxEventLevelDiff)
            return false;
    }
    if (ended || isPlayerCopy || (solved && !d.SpawnEventsWhenCompleted))
        return false;
    // A group whose first goal is already met has no further events, even if the quest is not yet
    // marked as solved.
    if (questType == QuestType::KillMonsterGroup && !goals.empty() && goals[0].current >= goals[0].needed)
        return false;
    // The first call only starts the timer, so a new quest waits a full interval before its first
    // pass.
    if (!eventTimer.armed)
    {
        ArmEventTimer();
        return false;
    }
    eventTimer.Tick(dt * GetEventChanceMult());
    // The forceQuestEvents switch lets a pass through before the timer has run out, but the tests
    // above and below still apply.
    if (!eventTimer.IsExpired() && !(g_game && g_game->forceQuestEvents))
        return false;
    // This leaves before the timer is armed again, so it stays expired and a pass can follow as
    // soon as waveMonstersGone is cleared.
    if (questType == QuestType::TownAttack && d.NumWaves >= 1 && waveMonstersGone)
        return false;
    // Arming comes before the remaining tests, so a pass refused by a nearby player or by
    // suspended events is lost and the quest waits a whole new interval.
    ArmEventTimer();
    // The quest is revealed even if one of the tests below then refuses the pass.
    if (hidden && !d.StayHidden)
    {
        hidden = false;
        SendNotice(PlainKey("DiscoveredQuestLate"));
    }
    const Entity* npc = GetGiver();
    if (d.NoEventsNearPlayer && npc && g_game &&
        g_game->GetDistanceToClosestPlayer(npc->position) <= d.PlayerNearDistance)
        return false;
    return !(g_game && g_game->questEventsSuspended);
}

// Ends the quest and, unless this is a player's copy, takes it out of the world. The result is
// true in all cases, so StartEvents can return it directly to stop the pass. A negative reason
// leaves failReason as it stands.
bool Quest::EndAfterEvent(bool obsoleteEnd, int reason)
{
    End(obsoleteEnd, false);
    // Set after End so that the given reason is the one that remains.
    if (reason >= 0)
        failReason = reason;
    if (!isPlayerCopy && g_game)
    {
        // Both calls must name the same quest, so the index is copied before the first of them
        // runs.
        const int id = index;
        g_game->PropagateQuestEnd(id);
        g_game->RemoveWorldQuest(id);
    }
    return true;
}

// Rolls the events in a fixed order. Several can happen in one pass unless onlyOne is set, and
// then the first success among the steps that check it stops the pass. True means that an event
// closed the pass, not always that the quest has ended: a split group returns true and goes on.
// False covers no pass, an onlyOne stop and a pass run to its end.
bool Quest::StartEvents(float dt)
{
    if (!definition || !EventsGate(dt))
        return false;
    const QuestDefinition& d = *definition;
    // The nemesis and arch-nemesis are never held to one event per pass, whatever the definition
    // says.
    const bool onlyOne = !(IsNemesis() || d.ArchNemesis) && d.OnEventQuestOnlyOne;
    Entity* giverEntity = GetGiver();
    Covenant* giverCovenant = giverEntity ? giverEntity->GetCovenant() : nullptr;
    auto covenantNotice = [&](const std::string& text) {
        constexpr int kKnownCovenantNotice = 9;
        if (g_game)
            g_game->SendCovenantMsg(giverCovenant, kKnownCovenantNotice, text, 0, true);
    };

    // The nemesis gathers allies among the other monster quests.
    if ((IsNemesis() || d.ArchNemesis) && g_gameData && Roll(g_gameData->NemesisAddAllyChance))
        FindMonsterAlly(false);
    // This check is not rolled: it runs on each pass, even one that NoEventChance then cuts short.
    CheckZombieThreat();
    if (Roll(GetTauntChance()))
        Taunt("MonsterRandomTaunt");
    // An empty pass stops here. The nemesis's search for allies, the zombie check and the taunt
    // come earlier, so they can still happen in it.
    if (Roll(d.NoEventChance))
        return false;
    if (Roll(d.EscalateOtherQuestTryChance))
        EscalateOthers();
    if (RunPoliticsEvents())
        return true;

    // Uprising.
    if (Roll(GetTacticChance("BaseQuestUprising", this, d.UprisingChance)))
        if (Quest* child = CreateChild(QuestType::Uprising); child && !child->goals.empty())
        {
            // Only a quest to clear a level announces the uprising, as the text names both its
            // level and the child's.
            if (questType == QuestType::ClearLevel)
            {
                SendNotice(LIFESTONE_TEXT_KEY("QuestEventUprisingClearLevel", "%s %s %s",
                                              GetTargetLevelText(2, false).c_str(),
                                              child->GetMonsterTargetText(1, true, false, false, 0).c_str(),
                                              child->GetTargetLevelText(2, false).c_str()));
                Taunt("MonsterCausedTrouble");
            }
            if (onlyOne)
                return false;
        }

    if (Roll(d.WinWarChance))
        WinWar();

    // Fetched once for the steps that follow and null when the quest has no target, which is why
    // many of them test it.
    Sentient* subject = GetTarget();
    if (Roll(d.NpcDeathChance) && subject)
    {
        End(false, false);
        failReason = kFailRescueNpcDied;
        if (!d.NpcDiedText.empty())
            SendNotice(LIFESTONE_TEXT_KEY(d.NpcDiedText, "%s", GetTargetName(1).c_str()));
        RemoveQuestNpcs(true);
        return EndAfterEvent(false, -1);
    }

    // A monster group forms.
    if (Roll(GetTacticChance("BaseQuestKillMonsterGroup", this, d.FormGroupChance)) && !HasRevengeQuest() &&
        !IsNemesis())
    {
        // A definition can list its own group quests, and one of them is drawn at random. With an
        // empty list the general definition for KillMonsterGroup is used.
        Quest* made = nullptr;
        if (!d.GroupQuest.empty() && g_random && g_database)
            made = g_game ? g_game->TryCreateQuest(
                                g_database->FindEntry(d.GroupQuest[std::size_t(g_random->Int(int(d.GroupQuest.size()), 0))]),
                                this)
                          : nullptr;
        else
            made = CreateChild(QuestType::KillMonsterGroup);
        if (made)
        {
            // The new group takes this quest's place, so this one ends as obsolete. If no group
            // was made, nothing has changed and the pass goes on.
            End(true, false);
            TakeGiver();
            return EndAfterEvent(true, -1);
        }
    }

    // The group breaks up or grows, out of the players' sight.
    const bool unseen = subject && g_game && g_game->GetDistanceToClosestPlayer(subject->position) > d.PlayerNearDistance;
    // With no target, unseen is false, so a group neither splits nor grows. A split closes the
    // pass even without onlyOne.
    if (Roll(d.SplitChance) && unseen)
    {
        SplitGroup();
        return true;
    }
    if (Roll(d.AddFollowerChance) && unseen)
    {
        AddGroupMember();
        if (onlyOne)
            return false;
    }

    // The plague spreads.
    if (Roll(d.SpreadChance))
        if (QuestVictim victim = PickVictim(nullptr); victim.sentient.Get())
        {
            // The victim is recorded because the end step goes through the victims to take the
            // status effect off again.
            AddVictim(victim);
            auto* afflicted = victim.sentient.GetAs<Sentient>();
            // Only a plague changes happiness, and only for an Actor. The notice and the status
            // effect below also apply to other kinds of victim and quest.
            if (auto* actor = dynamic_cast<Actor*>(afflicted); actor && questType == QuestType::Plague)
                actor->ChangeHappiness(d.SpecificHappinessChange, 0, 0);
            if (!d.EventText.empty() && g_game && afflicted)
                SendNotice(LIFESTONE_TEXT_KEY(d.EventText, "%s", DisplayName(afflicted).c_str()));
            if (afflicted && d.StatusEffect)
                afflicted->AddStatusEffect(d.StatusEffect, afflicted, level, 0);
            if (onlyOne)
                return false;
        }

    // More of the quest's monsters come.
    if (subject && Roll(d.SpawnChance) && spawnedCount < d.MaxMonsters && g_spawnSystem && GetTargetEntry(0))
        if (Actor* monster = g_spawnSystem->SpawnMonster(GetTargetEntry(0), subject->position, level, 0, -1, nullptr))
        {
            if (g_serverHost)
                g_serverHost->QueueSoundEvent("Sounds/Objects/teleport.wav", subject->entityId, subject->position,
                                              300.0f, 1.0f, false);
            if (g_game)
                g_game->SpawnEffect("Models/Effects/teleport.mdl", monster->position, 5.0f, nullptr);
            // Registering the monster ties it to the quest, whose spawned list moves with the
            // target when the monsters gate in or out.
            AddSpawned(monster);
            if (onlyOne)
                return false;
        }

    // The quest's monsters gate in and out.
    if (monstersAway)
    {
        // Gating in and out are the two branches of one test, so monsters that return in this pass
        // cannot leave again through the same step.
        if (Roll(d.GateInChance))
        {
            for (Entity* entity : std::initializer_list<Entity*>{subject})
                if (entity)
                    entity->TeleportNear(attackPosition);
            for (const SafePointer& p : spawned)
                if (auto* entity = p.GetAs<Entity>())
                    entity->TeleportNear(attackPosition);
            monstersAway = false;
        }
    }
    else if (subject && Roll(d.GateOutChance))
    {
        if (g_game && !d.EffectModelName.empty())
            g_game->SpawnEffect(d.EffectModelName, attackPosition, 5.0f, nullptr);
        WorldPos2 nowhere = subject->position;
        // The coordinates are kept and only the cell becomes -1, which takes the monsters off the
        // map without deleting them. TeleportNear brings them back to attackPosition later.
        nowhere.cell = -1;
        subject->Relocate(nowhere, false);
        for (const SafePointer& p : spawned)
            if (auto* entity = p.GetAs<Entity>())
                entity->Relocate(nowhere, false);
        SendNotice(PlainKey("QuestEventGateOut"));
        monstersAway = true;
    }

    // The thief robs a vendor and slips away, shows up at the next one, or gets away for good.
    const bool thief = questType == QuestType::Thief && subject;
    // A thief must be present to steal, so one that is away has to show up again first.
    if (Roll(d.StealItemChance) && !monstersAway && thief)
    {
        ThiefSteals();
        ThiefDisappears();
        if (onlyOne)
            return false;
    }
    // The flag is read afresh, so a thief who left earlier in this pass may reappear at once. If
    // MoveThief fails, the pass goes on.
    if (monstersAway && thief && Roll(d.ShowThiefChance) && MoveThief(true))
        return true;
    // The thief gets away for good only after at least MinSuccess successes.
    if (Roll(d.ThiefLeaveChance) && thief && success >= d.MinSuccess)
    {
        ThiefWins();
        return true;
    }

    if (StartFollowUpQuests(d.OnEventQuestName, this, d.OnEventQuestChance, onlyOne, d.OnEventQuestAlwaysOne))
    {
        Taunt("MonsterCausedTrouble");
        if (onlyOne)
            return false;
    }

    // Town attack.
    {
        float chance = GetTacticChance("BaseQuestTownAttack", this, d.TownAttackChance);
        constexpr int kTownAttackModifier = 5;
        if (g_game)
            chance = g_game->ApplyWorldModifiers(targetLevel, chance, kTownAttackModifier);
        // The comparison is strict: with a TownAttackMinLevel of 10, a quest of level 10 starts no
        // attack and one of level 11 can.
        if (Roll(chance) && d.TownAttackMinLevel < level)
        {
            // A renegade's attack replaces the renegade quest, while an ordinary town attack runs
            // beside its parent. If the renegade attack cannot be made, the quest stays open but
            // the pass still stops.
            if (questType == QuestType::Renegade)
            {
                if (CreateChild(QuestType::RenegadeAttack))
                    return EndAfterEvent(true, -1);
                return true;
            }
            if (CreateChild(QuestType::TownAttack))
            {
                // The second draw happens only when the first fails, so the texts come out about
                // even: 0.33, then 0.5 of the remaining 0.67, and 0.335 for the last.
                if (questType == QuestType::TownAttack && g_random)
                    SendNotice(g_random->Chance(0.33f, 0)  ? PlainKey("QuestEventTownAttackTownAttack1")
                               : g_random->Chance(0.5f, 0) ? PlainKey("QuestEventTownAttackTownAttack2")
                                                           : PlainKey("QuestEventTownAttackTownAttack3"));
                if (onlyOne)
                    return false;
            }
        }
    }
    // The order of the conditions matters: the child is made only after a successful roll, and
    // onlyOne is tested last, so the child is made either way and the flag only decides whether
    // the pass stops.
    if (Roll(d.KidnapChance) && CreateChild(QuestType::Kidnapping) && onlyOne)
        return false;
    if (Roll(GetTacticChance("BaseQuestSiege", this, d.SiegeAttackChance)) && CreateChild(QuestType::Siege) && onlyOne)
        return false;

    // Supply prices.
    if (Roll(d.SupplyChangeChance) && supplyMult < d.MaxMult)
    {
        // The step is added to the current share and ChangeSupply cuts it at MaxMult. From 1.2
        // with a step of 0.5 and a maximum of 1.5, 1.7 becomes 1.5, and this event then no longer
        // fires because the share is at its maximum.
        ChangeSupply(supplyMult, supplyMult + d.MultChange);
        const std::string choice = choiceIndex >= 0 && choiceIndex < int(d.TextList.size())
                                       ? d.TextList[std::size_t(choiceIndex)]
                                       : std::string();
        SendNotice(LIFESTONE_TEXT_KEY("QuestEventSupplyChange", "%s", choice.c_str()));
    }

    // A boss rises.
    if (Roll(GetTacticChance("BaseQuestBoss", this, d.BossChance) + d.SuccessMult * float(success)) && g_game &&
        std::none_of(g_game->worldQuests.begin(), g_game->worldQuests.end(),
                     [](const Quest* q) { return q && q->questType == QuestType::Boss; }))
        if (g_game->TryCreateQuest(g_database ? g_database->FindEntry("QuestBoss") : nullptr, this))
        {
            // The boss quest replaces this one, and the test above allows it only while no boss
            // quest is among the world quests. Successes raise the chance: an adjusted 0.02 with a
            // SuccessMult of 0.01 and 3 successes makes 0.05.
            End(true, false);
            RemoveQuestNpcs(true);
            return EndAfterEvent(true, -1);
        }

    // Another monster's hold on its followers is contested; the lower roll wins.
    if (Roll(d.OverthrowAttemptChance) && g_random && g_game)
        if (Quest* rival = FindStrongestUniqueMonsterQuest();
            rival && rival != this && !rival->IsNemesis() && !(rival->definition && rival->definition->ArchNemesis))
        {
            const float a = g_random->Scale(float(rival->success), 0);
            const float b = g_random->Scale(d.SuccessMult * float(success), 0);
            const std::string theirs = rival->GetMonsterTargetText(1, true, false, false, 0);
            const std::string ours = GetMonsterTargetText(1, true, false, false, 0);
            if (b < a)
            {
                SendNotice(LIFESTONE_TEXT_KEY("QuestEventOverthrowAttemptSucess", "%s %s", theirs.c_str(), ours.c_str()));
                // The winner takes over the rival's success count, which also feeds its own event
                // time and boss chance.
                success = rival->success;
                // Read before the rival is ended and removed, since its goals must not be used
                // after that. Without a first goal or a monster type, this quest keeps its target
                // entry and spawns nothing new.
                const DatabaseEntry* taken = rival->goals.empty() || !rival->goals[0].monsterType
                                                 ? nullptr
                                                 : rival->goals[0].monsterType->Entry;
                rival->End(true, false);
                rival->RemoveQuestNpcs(true);
                g_game->RemoveWorldQuest(rival->index);
                // The quest's own characters go before SpawnTargetMonster runs, so the old target
                // does not stand beside the new one.
                RemoveQuestNpcs(true);
                if (taken)
                {
                    targetEntry = taken;
                    SpawnTargetMonster();
                }
            }
            else
            {
                covenantNotice(
                    LIFESTONE_TEXT_KEY("QuestEventOverthrowAttemptFailed", "%s %s", theirs.c_str(), ours.c_str()));
                // A failed attempt keeps both quests as they were and may start a war as well.
                if (Roll(d.OverthrowFailureWarChance))
                    CreateChild(QuestType::War);
            }
        }

    // A rescue.
    if (Roll(d.RescueChance))
    {
        // An escort turns into a rescue only when the escorted character was left behind, and the
        // rescue then replaces it. For other types the rescue is an extra quest and the pass goes
        // on, even with onlyOne.
        if (questType == QuestType::Escort)
        {
            if (EscortLeftBehind() && CreateChild(QuestType::RescueNpc))
                return EndAfterEvent(true, -1);
        }
        else if (CreateChild(QuestType::RescueNpc))
            covenantNotice(LIFESTONE_TEXT_KEY("QuestEventRescue", "%s", GetTargetLevelText(2, false).c_str()));
    }
    // The target is fetched again rather than taken from subject, because steps above may have
    // replaced it.
    if (Roll(d.DeathChance) && questType == QuestType::Escort && EscortLeftBehind())
        if (auto* escorted = dynamic_cast<Actor*>(GetTarget()))
            escorted->Kill();

    // Townsfolk go out for the quest's item.
    if (Roll(d.NpcGatherSuccessChance) && HasReturnNpc() && g_game)
        if (Actor* gatherer = g_game->GetRandomTownNpcOfType(NpcType::Normal); gatherer && GatherSuccess(gatherer))
            return true;
    // Unlike a successful gatherer, one who fails does not stop the pass, and no return character
    // is needed.
    if (Roll(d.NpcGatherFailureChance) && g_game)
        if (Actor* gatherer = g_game->GetRandomTownNpcOfType(NpcType::Normal))
            GatherFailure(gatherer);
    // A gatherer went missing on the way: someone must fetch it back.
    if (Roll(d.NpcGatherRescueChance) && success == 0)
        if (Quest* child = CreateChild(QuestType::RescueNpc))
        {
            // The value -1 marks a gatherer who is missing. The test for 0 then fails, so no
            // second rescue starts while the mark stands.
            success = -1;
            const std::string rescued = child->GetTargetName(1);
            if (questType == QuestType::LevelQuestItem)
                covenantNotice(LIFESTONE_TEXT_KEY("QuestEventGatherRescueLevelItem", "%s %s", rescued.c_str(),
                                                  GetItemName(2).c_str()));
            else if (questType == QuestType::MonsterQuestItem)
                covenantNotice(LIFESTONE_TEXT_KEY("QuestEventGatherRescueMonsterItem", "%s %s %s", rescued.c_str(),
                                                  QuestBase::GetMonsterName(GetTargetEntry(0), 1, false, false, false, "").c_str(),
                                                  GetItemName(1).c_str()));
        }
    if (Roll(d.NpcEscapeRescueChance))
    {
        if (questType == QuestType::RescueNpc && subject)
        {
            // The notice comes before TakeTarget, as it needs the target's name while the quest
            // still holds the target.
            covenantNotice(LIFESTONE_TEXT_KEY("QuestEventEscapeRescue", "%s", GetTargetName(1).c_str()));
            // The character stays for five more seconds before it is deleted, while the quest lets
            // go of it at once.
            subject->ScheduleDelete(5.0f);
            TakeTarget();
        }
        End(false, false);
        constexpr int kEscaped = 5;
        return EndAfterEvent(false, kEscaped);
    }

    // This step and the four below do not look at onlyOne and never stop the pass, so several of
    // them can happen together.
    if (Roll(d.RecruitChance))
        RecruitRenegade();

    if (Roll(d.ProjectileChance))
        SiegeBombard();
    if (Roll(d.StealChance))
        StealMoneyNearby();
    if (Roll(d.StealFoodChance))
        StealFood();
    if (Roll(d.DestroyShipChance))
        KillRandomFollower(SentientCast<Sentient>(giverEntity));

    if (Roll(d.ZombieChance))
        if (auto* infected = SentientCast<Sentient>(giverEntity))
        {
            infected->AddStatusEffectByName("EnhancementNewUndead", infected, level, 0);
            // The membership is cleared before the covenant checks whether it is defeated, so that
            // the infected giver no longer counts. The covenant pointer was fetched at the start
            // of the pass and still works after the index is gone.
            infected->covenantIndex = -1;
            if (giverCovenant)
                giverCovenant->DestroyIfDefeated(infected);
        }

    // A covenant's learning is lost (only AI covenants keep technologies to lose).
    if (Roll(d.TechnologyDestructionChance) && g_game)
        if (Entity* struck = subject ? static_cast<Entity*>(subject) : giverEntity)
            if (Covenant* covenant = struck->GetCovenant())
            {
                const int lost = covenant->ForgetAllTechnology();
                std::string name;
                g_game->GetCovenantName(covenant->index, name);
                constexpr int kKnownCovenantNotice = 9;
                // The struck entity may belong to another covenant than the giver, so this sends
                // to its covenant directly instead of using covenantNotice.
                g_game->SendCovenantMsg(covenant, kKnownCovenantNotice,
                                        LIFESTONE_TEXT_KEY("QuestEventLostTechnology", "%s %d %s",
                                                           Game::SanitizePlayerText(name).c_str(), lost,
                                                           PluralSuffix(lost).c_str()),
                                        0, true);
            }

    // Fire: rolled like every other step, at its adjusted chance.
    if (Roll(GetTacticChance("QuestStartFire", this, d.FireChance)) && g_game && g_random)
    {
        // The fire starts around the target if there is one, otherwise around the giver. With
        // neither there is no fire.
        const Entity* speaker = subject ? static_cast<const Entity*>(subject) : giverEntity;
        if (speaker)
        {
            const Vec2 direction = g_random->Direction2(0);
            const float distance = g_random->Lerp(250.0f, 500.0f, 0);
            WorldPos2 point = speaker->position;
            point.x += direction.x * distance;
            point.y += direction.y * distance;
            // The offset was added to x and y alone, with the cell left as it was, so the position
            // is normalized before use.
            point.Normalize();
            // Only a fire that really started is announced and counts as the pass's one event.
            if (g_game->SpreadFireInArea(nullptr, point, 0.0f, 300.0f, false, true, true))
            {
                if (g_game->IsPlayerCovenant(giverCovenant))
                    if (Player* first = g_game->GetPlayerAt(0))
                        g_game->SendMsgToPlayer(LIFESTONE_TEXT_KEY("XStartedFireInLevelY", "%s %s",
                                                                   GetMonsterTargetText(1, true, false, false, 0).c_str(),
                                                                   GetTargetLevelText(2, false).c_str()),
                                                4, first, true);
                if (onlyOne)
                    return false;
            }
        }
    }

    if (Roll(d.RandomPromotionChance) && g_game)
        if (auto* promoted = dynamic_cast<Actor*>(subject))
        {
            g_game->PromoteMonster(promoted, nullptr, false, g_game->IsPlayerCovenant(giverCovenant));
            if (onlyOne)
                return false;
        }

    // The end.
    if (Roll(d.EndChance) && !(d.DontEndNearPlayer && PlayerNearQuestNpcs()))
    {
        if (questType == QuestType::TownAttack)
        {
            // The target is detached from the quest before it is deleted, so the quest does not
            // hold on to an entity that is gone.
            if (Sentient* attacker = TakeTarget(); attacker && g_game)
                g_game->DeleteEntity(attacker, false);
            RemoveQuestMonsters();
        }
        else if (questType == QuestType::WanderingVendor)
        {
            if (d.InTown)
            {
                // A vendor stays if its happiness reaches LocalHeroMinHappiness and a random
                // starting happiness falls below it. With a limit of 60 and a starting range of 40
                // to 80, a vendor at 60 or more stays about half the time; extra happiness does
                // not help further.
                const auto* vendor = SentientCast<const Sentient>(giverEntity);
                const std::string name = DisplayName(vendor);
                if (vendor && g_gameData && g_random &&
                    vendor->GetStat(CharacterStat::Happiness) >= g_gameData->LocalHeroMinHappiness &&
                    int(g_random->Lerp(float(g_gameData->HappinessStartMin), float(g_gameData->HappinessStartMax), 0)) <
                        g_gameData->LocalHeroMinHappiness)
                {
                    covenantNotice(LIFESTONE_TEXT_KEY("QuestAnnounceWanderingVendorStayedInTown", "%s", name.c_str()));
                    // Leaving here skips End, so the quest stays open and may roll its end again
                    // in a later pass.
                    return false;
                }
                covenantNotice(LIFESTONE_TEXT_KEY("QuestAnnounceWanderingVendorInTownLeft", "%s", name.c_str()));
            }
        }
        else if (!d.EndText.empty())
        {
            const auto* npc = SentientCast<const Sentient>(giverEntity);
            covenantNotice(LIFESTONE_TEXT_KEY(d.EndText, "%s", DisplayName(npc).c_str()));
        }
        // A plague's effect is lifted from its victims when it ends this way. References that no
        // longer resolve are skipped.
        if (questType == QuestType::Plague && d.StatusEffect)
            for (const QuestVictim& victim : victims)
                if (auto* afflicted = victim.sentient.GetAs<Sentient>())
                    afflicted->RemoveStatusEffectsByEntry(d.StatusEffect, true);
        End(false, false);
        return EndAfterEvent(false, -1);
    }
    // No roll here: the first pass to get this far with a success ends the quest. An earlier
    // return in the cascade puts it off to a later pass.
    if (d.EndOnSuccess && success >= 1)
    {
        if (questType == QuestType::MonsterScout)
            covenantNotice(LIFESTONE_TEXT_KEY("QuestEndOnSuccessScout", "%s %s",
                                              GetMonsterTargetText(1, false, false, false, 0).c_str(),
                                              GetTargetLevelText(2, false).c_str()));
        End(false, false);
        constexpr int kEndedOnSuccess = 4;
        return EndAfterEvent(false, kEndedOnSuccess);
    }
    return false;
}

// True when the player closest to the escorted character is farther than PlayerNearDistance from
// the giver and the character is not flagged as following. With a limit of 500 and that player 900
// from the giver, a character without the flag counts as left behind. Without any player the
// answer is false.
bool Quest::EscortLeftBehind() const
{
    const Sentient* escorted = GetTarget();
    const Entity* npc = GetGiver();
    if (!escorted || !npc || !g_game)
        return false;
    constexpr int kEscortFollowingFlag = 8;
    const Player* closest = g_game->GetClosestPlayer(escorted->position, false);
    return closest && WorldPos2::Distance(closest->position, npc->position) > definition->PlayerNearDistance &&
           !escorted->HasFlag(kEscortFollowingFlag);
}

// Keeps the end of a quest from being seen, for definitions that ask for it. It looks at the giver
// and the spawned actors, not at the target, and a distance equal to the limit counts as near.
bool Quest::PlayerNearQuestNpcs() const
{
    if (!g_game)
        return false;
    const float near = definition->PlayerNearDistance;
    if (const Entity* npc = GetGiver(); npc && g_game->GetDistanceToClosestPlayer(npc->position) <= near)
        return true;
    return std::any_of(spawned.begin(), spawned.end(), [near](const SafePointer& p) {
        const auto* actor = p.GetAs<Actor>();
        return actor && g_game->GetDistanceToClosestPlayer(actor->position) <= near;
    });
}

// The steps of the cascade that change covenants. StartEvents stops its pass when this returns
// true, which some steps do even if nothing came of them. It reads the definition unchecked, so
// StartEvents must have tested it.
bool Quest::RunPoliticsEvents()
{
    const QuestDefinition& d = *definition;
    Entity* giverEntity = GetGiver();
    auto* giver = SentientCast<Sentient>(giverEntity);
    Covenant* giverCovenant = giverEntity ? giverEntity->GetCovenant() : nullptr;
    Sentient* subject = GetTarget();
    if (!g_game)
        return false;
    // A rumour about the quest's monster's kind, told to a covenant of the world.
    if (Roll(d.RumorChance) && giverCovenant && subject)
    {
        const auto* actor = dynamic_cast<const Actor*>(subject);
        Covenant* audience = g_game->PickWeightedRandomCovenant(true, giverCovenant);
        // The rumour needs a target whose archetype can use tactics. Told or not, it never stops
        // the pass.
        if (audience && actor && actor->archetype && actor->archetype->CanUseTactics)
            g_game->StartRumor(audience->index, giverCovenant, nullptr, kWellCraftedPlanning, false,
                               subject->GetCovenantIndex(), true, true);
    }
    if (Roll(d.CovenantSplitChance))
    {
        if (giverCovenant && g_game->SplitRace(giverCovenant))
            return true;
        // A chance of 1 or more means the split was certain to be tried, so a failure closes the
        // quest instead of repeating on each pass. With a lower chance the pass simply goes on.
        if (d.CovenantSplitChance >= 1.0f)
        {
            return EndAfterEvent(false, -1);
        }
    }
    if (Roll(d.NewCovenantChance))
    {
        auto* founder = SentientCast<Sentient>(g_game->PickRandomMemberOfWeightedCovenant(false, nullptr));
        const auto* founderActor = dynamic_cast<const Actor*>(founder);
        const auto* targetActor = dynamic_cast<const Actor*>(subject);
        // When the definition asks for a match, founder and target must both be Actors of the same
        // monster type, so a quest without a target founds nothing.
        const bool matches = !d.NewCovenantMustMatchMonsterType ||
                             (founderActor && targetActor && founderActor->monsterType == targetActor->monsterType);
        if (founder && founder->GetEntry() && matches && (subject || !d.NewCovenantMustMatchMonsterType))
            g_game->FoundCovenant(founder, founder->GetEntry()->Name(), 0.0f, nullptr);
        // The pass stops once this roll succeeds, even if no suitable founder was found.
        return true;
    }
    if (Roll(d.SubraceSplitChance))
    {
        if (giver && g_game->SplitSubrace(giver, d.SubraceName, this, d.SubraceJoinChance, d.SubracePlayerRelationBoost))
            return true;
        // The same rule as for the covenant split: a certain attempt that fails ends the quest,
        // and any other lets the later steps roll.
        if (d.SubraceSplitChance >= 1.0f)
        {
            return EndAfterEvent(false, -1);
        }
    }
    if (Roll(d.CovenantOverthrowChance))
    {
        if (giverCovenant)
            g_game->OverthrowCovenant(giverCovenant);
        // The roll alone stops the pass, also when the giver has no covenant to overthrow.
        return true;
    }
    if (Roll(d.PlanetLeavesCovenantChance))
    {
        if (auto* home = dynamic_cast<Actor*>(giverEntity))
            g_game->PlanetLeavesCovenant(home);
        return true;
    }
    return false;
}
