// What a player does to a quest's NPCs (rescue, delivery, colonisation, escort), removed traps, and a
// quest accepted, solved or lost to another covenant.
#include "server/quests/Quest.h"
#include "server/quests/QuestNotices.h"

#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{
// These three kinds go out as the first number of the msg command that ToPlayer and ToEveryone
// build; kWorldNotice is also handed to SendMsg.
constexpr int kPersonalNotice = 2;
constexpr int kWorldNotice = 4;
constexpr int kRefusalNotice = 5;
constexpr int kColonistsItemGroup = InventoryGroupIndex::Equipment; // the colonists' goods are worn
constexpr int kColonistsShipKind = 3;  // the ship whose worth sets the colonists' minerals

// Builds the same msg command as ToEveryone but for one player. Without a running Game the notice
// is dropped silently, so callers need no check of their own.
void ToPlayer(const Player* player, int type, const std::string& text)
{
    if (g_game)
        g_game->SendToPlayer(player, FormatString("msg %d \"%s\" %d %d %d %d", type, text.c_str(), 1, 0, -1, -1));
}

void ToEveryone(int type, const std::string& text)
{
    if (g_game)
        g_game->SendToAllPlayers(FormatString("msg %d \"%s\" %d %d %d %d", type, text.c_str(), 1, 0, -1, -1));
}

// False while no game data is loaded, so notices are sent in that case. Callers ask this before a
// notice; the sending helpers don't check it themselves.
bool OnlyChat()
{
    return g_gameData && g_gameData->SendOnlyChatMessages;
}

// An Actor that can see the NPC within the range and means it harm.
bool IsThreatNear(const Actor* npc, float range)
{
    // A range of zero or less visits nobody and so reports no threat. The visitor returns nothing
    // and can't stop the search early; once threat is true, the short circuit skips the remaining
    // tests for later entities.
    bool threat = false;
    if (g_game && npc && range > 0.0f)
        g_game->VisitEntitiesInRadius(npc->position, range, [&](Entity* entity) {
            const auto* actor = dynamic_cast<const Actor*>(entity);
            // The sight test comes last, so it is made just for living actors that are hostile to
            // the NPC or its enemy. It runs from the actor to the NPC: a foe that is near but
            // can't see the NPC is no threat.
            threat = threat || (actor && actor != npc && actor->IsAlive() && (actor->IsHostile(npc) || actor->IsEnemyOf(npc)) &&
                                Entity::CanSee(actor, npc));
        });
    return threat;
}
} // namespace

// Frees the NPC if the quest counts it as its subject and, without force, if no danger is near.
// Solving comes first, then the two endings part: a kidnapped NPC goes home and lives on, while
// one of any other rescue is deleted shortly after.
void Quest::OnRescue(Actor* npc, Player* player, bool force, bool testOnly)
{
    if (!npc || !definition || !g_game || !IsRescueSubject(npc))
        return;
    const QuestDefinition& d = *definition;
    if (!force)
    {
        // The kidnapper blocks the rescue by being alive and closer than SafeRange, whether or not
        // it sees the NPC. IsThreatNear alone would miss one standing behind a wall.
        const Sentient* kidnapper = questType == QuestType::Kidnapping ? GetTarget() : nullptr;
        const bool kidnapperNear = kidnapper && kidnapper->IsAlive() &&
                                   WorldPos2::Distance(kidnapper->position, npc->position) < d.SafeRange;
        if (IsThreatNear(npc, d.SafeRange) || kidnapperNear)
        {
            if (!testOnly)
                ToPlayer(player, kRefusalNotice, PlainKey("QuestRescueNotSafe"));
            return;
        }
    }
    // Read before the quest is solved, so both messages below carry the name the quest had until
    // then.
    const std::string name = GetTargetName(0);
    g_game->SolveQuest(index);
    if (questType == QuestType::Kidnapping)
    {
        // An NPC without a covenant has no home to go to and stays where it was held.
        if (const Covenant* home = npc->GetCovenant())
            npc->Relocate(home->GetHomePosition(npc), true);
        // Must follow Relocate: the guard position is taken from where the NPC stands now. Set
        // earlier, it would bind the NPC to the place of its captivity.
        npc->SetGuardPosition(npc->position);
        npc->SetCaptive(false);
        npc->Reveal(false);
        if (d.StatusEffect)
            npc->RemoveStatusEffectsByEntry(d.StatusEffect, true);
        g_game->SendNpcMessage(false, "RescuedMe", LIFESTONE_TEXT_PARAMS("%s", name.c_str()), 0, player, nullptr, npc,
                               nullptr);
        return;
    }
    g_game->SendNpcMessage(false, "RescuedNpc", LIFESTONE_TEXT_PARAMS("%s", name.c_str()), 0, player, nullptr, nullptr,
                           nullptr);
    // Deletion is put off, not done at once. The kidnapping branch has already returned, so a
    // covenant's own member never gets here.
    npc->ScheduleDelete(5.0f);
}

// Solves the delivery when the right NPC is reached, and returns false without changing anything
// when a condition fails. The NPC must be the quest's current target.
bool Quest::OnDelivery(Player* player, Entity* npc)
{
    if (!player || !npc || ended || solved || questType != QuestType::Delivery || npc != GetTarget() || !definition)
        return false;
    // A negative slot means the player doesn't hold this quest. That matters only for quests
    // accepted in person; any other delivery can be made by a player who never took it.
    if (definition->CanOnlyAcceptInPerson && player->FindQuestSlot(index) < 0)
        return false;
    RemoveQuestNpcs(false);
    if (g_game)
        g_game->SolveQuest(index);
    return true;
}

// Takes plain entities. If the cast yields null, OnDelivery refuses it in its first test.
bool Quest::AcceptDelivery(Entity* player, Entity* npc)
{
    return OnDelivery(PlayerCast<Player>(player), npc);
}

// Solves the quest, then settles three things in turn: which covenant the colonists end up in, the
// goods the player carried for them, and the minerals paid. The player must hold the quest, and
// the giver must belong to an ActorCovenant.
bool Quest::OnColonize(Player* player, Entity* npc)
{
    const Entity* giverEntity = GetGiver();
    // own and giverSide are the same covenant seen through two types. The test on giverSide below
    // therefore also proves that own isn't null where its name is used.
    Covenant* own = giverEntity ? giverEntity->GetCovenant() : nullptr;
    auto* giverSide = dynamic_cast<ActorCovenant*>(own);
    if (!player || !npc || ended || solved || questType != QuestType::Colonize || npc != target.Get() ||
        player->FindQuestSlot(index) < 0 || !giverSide || !g_game || !definition)
        return false;
    const QuestDefinition& d = *definition;
    // SolveQuest must leave this object alive, because hasParent, linkedQuestId and the parent
    // roll are still needed after it.
    g_game->SolveQuest(index);
    auto* colonist = dynamic_cast<Actor*>(npc);
    // linkedQuestId is looked up only when hasParent is set; otherwise the roll is made with a
    // null parent.
    if (RollCrossRace(hasParent ? g_game->GetQuest(linkedQuestId) : nullptr))
    {
        // founded stays null when no definition is free, when the NPC isn't an Actor or when
        // FoundCovenant gives nothing back. All three cases end in the else branch, where the
        // colony counts as an ordinary one.
        const CovenantDefinition* free = g_game->PickFreeCovenantDefinition();
        Covenant* founded = free && colonist ? g_game->FoundCovenant(colonist, free->GetEntry()->Name(),
                                                                     d.SubracePlayerRelationBoost, nullptr)
                                             : nullptr;
        if (founded)
        {
            // Relations are stored per side, so both directions are set before the alliance is
            // made between the two indices.
            founded->SetRelation(giverSide->index, 100.0f);
            giverSide->SetRelation(founded->index, 100.0f);
            g_game->SetCovenantRelation(founded->index, giverSide->index, CovenantTreaty::Alliance, false, nullptr);
        }
        else
        {
            if (!OnlyChat())
                ToEveryone(kWorldNotice,
                           LIFESTONE_TEXT_KEY("NewRaceTrick", "%s %s", Game::SanitizePlayerText(own->GetName()).c_str(),
                                              DisplayName(SentientCast<const Sentient>(npc)).c_str()));
            g_game->AnnounceColonization(colonist, giverSide);
        }
    }
    else
        g_game->AnnounceColonization(colonist, giverSide);
    // Carrying the goods isn't a condition: without them the quest is solved all the same, and
    // paid stays 0.
    int paid = 0;
    InventoryBase* inventory = player->GetInventory();
    InventoryGroup* bag = inventory && d.DefaultItem ? inventory->GetGroup(kColonistsItemGroup) : nullptr;
    if (const int slot = bag ? bag->FindItemOfEntry(d.DefaultItem) : -1; slot >= 0)
    {
        // The value has to be read before DeleteItem, since the item is gone afterwards. The goods
        // are taken even when the definition pays no minerals.
        paid = bag->GetItem(slot)->GetValue(true);
        bag->DeleteItem(slot);
    }
    if (d.MineralsForShip && g_gameData)
    {
        const int shipValue = giverSide->GetShipValue(kColonistsShipKind);
        // Twice the goods' value or the ship's value, whichever is higher, times the cost factor,
        // rounded up. With goods worth 30, a ship worth 75 and a factor of 0.5, that is max(60,
        // 75) * 0.5 = 37.5, so the player gains 38 minerals.
        const float worth = float(std::max(2 * paid, shipValue)) * g_gameData->RaceShipMineralCostMult;
        player->SetStat(CharacterStat::Minerals, player->GetStat(CharacterStat::Minerals) + int(std::ceil(worth)));
    }
    return true;
}

bool Quest::AcceptColonization(Entity* player, Entity* npc)
{
    return OnColonize(PlayerCast<Player>(player), npc);
}

// Makes the quest's target follow the player, who must hold the quest. A wrong NPC or a finished
// quest is ignored without a message.
void Quest::OnEscortStart(Entity* npc, Player* player)
{
    auto* escorted = SentientCast<Sentient>(npc);
    if (!escorted || !player || ended || solved || questType != QuestType::Escort || npc != target.Get() ||
        player->FindQuestSlot(index) < 0)
        return;
    escorted->SetLeader(player);
    Sentient::AttachFollower(escorted, player, -1, false);
    escorted->flags |= 0x100u;
}

void Quest::CountProgress(Entity* trap)
{
    // RemoveSpawned is called only for trap quests, and its false result stops the count, so a
    // trap this quest doesn't own adds nothing.
    if (questType != QuestType::Traps || !RemoveSpawned(trap))
        return;
    // Capped at needed: with 5 of 5 counted, another removed trap leaves the progress at 5.
    if (progress < needed)
        ++progress;
    // Comes before the sync, so the players' copies are refreshed from a quest whose solved state
    // is already up to date.
    UpdateSolved();
    if (!g_game)
        return;
    g_game->SyncQuestProgress(index);
    // Kept as the last step, because nothing here may touch the quest once it has been removed
    // from the world's list.
    if (solved && !ended)
        g_game->RemoveWorldQuest(index);
}

void Quest::AnnounceAccepted(Player* player, bool force)
{
    // force overrides the setting that turns these notices off, but not the chat-only mode.
    if (((g_gameData && g_gameData->InformAboutAcceptingQuests) || force) && !OnlyChat())
        ToPlayer(player, kWorldNotice,
                 LIFESTONE_TEXT_KEY("QuestAccepted", "%s", GetTitle(false, -1, false, false, false, false).c_str()));
    // Independent of the notice: the held-back items are placed on acceptance even when no text is
    // sent.
    if (monstersPending)
        PlacePendingItems();
}

// Sound and text are separate, and either may be empty. SolveText is used as a text key, not as
// the finished wording, and goes out in chat-only mode too.
void Quest::PlaySolveEffects()
{
    if (!definition || !g_game)
        return;
    if (!definition->SolveSound.empty())
        g_game->PlaySoundForAllPlayers(definition->SolveSound, 100.0f, 1.0f);
    if (!definition->SolveText.empty())
        ToEveryone(kPersonalNotice, PlainKey(definition->SolveText.c_str()));
}

// Runs the consequences of a solved quest in a fixed order: notices, cleanup by quest type, the
// giver's mood, knowledge for the asking covenant, follow-ups, and last the removal of the NPCs.
// player may be null when nobody turned the quest in.
void Quest::OnSolved(Player* player)
{
    if (!definition || !g_game)
        return;
    const QuestDefinition& d = *definition;
    auto* giverActor = dynamic_cast<Actor*>(GetGiver());
    const std::string title = GetTitle(false, -1, false, false, false, false);
    // The other covenants see who got the help: an auto-solved hunt as much as one turned in.
    if (player)
        g_game->NotifyQuestRewardJealousy(this, player);
    // Recruit is left out because its own case below sends a different text, and to the recruiting
    // player alone.
    if (questType != QuestType::Recruit && g_gameData && g_gameData->InformAboutSolvingQuests && !OnlyChat())
        ToEveryone(kWorldNotice, LIFESTONE_TEXT_KEY("QuestSolved", "%s", title.c_str()));
    switch (questType)
    {
    case QuestType::Recruit:
        if (!OnlyChat() && player)
        {
            const Covenant* own = player->GetCovenant();
            ToPlayer(player, kWorldNotice,
                     LIFESTONE_TEXT_KEY("QuestSolvedRecruit", "%s %s",
                                        own ? Game::SanitizePlayerText(own->GetName()).c_str() : "",
                                        DisplayName(giverActor).c_str()));
        }
        g_game->ResetAICovenantQuests(); // the candidate is taken: no covenant courts it any more
        break;
    case QuestType::GhostRevenge:
    case QuestType::Revenge:
        // GetTarget isn't asked here; the stored pointer itself tells whether the target still
        // exists.
        if (target.Get())
            RemoveQuestNpcs(false);
        break;
    case QuestType::PoisonedSupply:
        ChangeSupply(supplyMult, 1.0f);
        RemoveQuestMonsters();
        break;
    case QuestType::DeadlyPoison:
    case QuestType::Petrify:
        if (giverActor)
        {
            // The cure is skipped when the definition names no effect, but the giver's thanks are
            // sent either way.
            if (d.StatusEffect)
                giverActor->RemoveStatusEffectsByEntry(d.StatusEffect, true);
            const std::string name = GetTargetName(0);
            if (questType == QuestType::DeadlyPoison)
                g_game->SendNpcMessage(false, "CuredMePoison", LIFESTONE_TEXT_PARAMS("%s", name.c_str()), 0, player,
                                       giverActor->GetCovenant(), giverActor, nullptr);
            else
                g_game->SendNpcMessage(false, "CuredMePetrify",
                                       LIFESTONE_TEXT_PARAMS("%s %s", name.c_str(), TownLevelName().c_str()), 0, player,
                                       giverActor->GetCovenant(), giverActor, nullptr);
        }
        break;
    case QuestType::Illness:
        if (giverActor && d.StatusEffect)
            giverActor->RemoveStatusEffectsByEntry(d.StatusEffect, true);
        break;
    case QuestType::Plague:
        // Victims are held by safe pointers, so one that has left the world yields null and is
        // passed over.
        for (const QuestVictim& victim : victims)
            if (auto* afflicted = victim.sentient.GetAs<Sentient>(); afflicted && d.StatusEffect)
                afflicted->RemoveStatusEffectsByEntry(d.StatusEffect, true);
        break;
    case QuestType::LevelQuestItem: RemoveQuestMonsters(); break;
    default: break;
    }
    if (giverActor && d.SolvedHappinessChange != 0.0f)
    {
        const Covenant* own = giverActor->GetCovenant();
        // The leader of a covenant is spared the change; a giver without any covenant still gets
        // it.
        if (!own || own->GetLeader() != giverActor)
            giverActor->ChangeHappiness(d.SolvedHappinessChange, 0, 0);
    }
    // Set before the dialog and the follow-ups, so whatever they start already finds this quest
    // closed.
    closed = true;
    // What the quest found out goes to the AI covenant that asked for it.
    if (auto* asker = giverActor ? dynamic_cast<ActorCovenant*>(giverActor->GetCovenant()) : nullptr)
        switch (questType)
        {
        case QuestType::PlanetKnowledge:
            // The target may be gone by now, in which case there is no sighting to record.
            if (Entity* place = GetTarget())
                asker->RecordSighting(place, player, false);
            break;
        case QuestType::TechnologyKnowledge: asker->LearnTechnology(questItemEntry); break;
        case QuestType::ScoutLocation:
            // A negative level means it hasn't been determined yet, so it is worked out before
            // being passed on.
            if (targetLevel < 0)
                UpdateTargetLevel();
            asker->MarkLevelKnown(targetLevel);
            break;
        default: break;
        }
    if (d.TutorialEnd && player)
        player->EndTutorial(false);
    ShowDialog(this, d.OnSolveDialog);
    StartNextQuest(this);
    StartFollowUpQuests(d.OnSolveQuestName, this, d.OnSolveQuestChance, d.OnSolveQuestOnlyOne, d.OnSolveQuestAlwaysOne);
    // player is passed on unchecked, so SetSolvedBit has to accept null.
    SetSolvedBit(player);
    PlaySolveEffects();
    // Has to stay last: the steps above still read the giver and the target and hand this quest to
    // its follow-ups.
    RemoveQuestNpcs(false);
}

// Closes a quest whose candidate joined another covenant. closed is set for every quest type,
// while the notice and the clearing of the giver are for Recruit alone.
void Quest::OnRecruitedElsewhere(Covenant* covenant)
{
    if (questType == QuestType::Recruit && g_game)
    {
        const Player* first = g_game->GetPlayerAt(0);
        const Covenant* mine = first ? first->GetCovenant() : nullptr;
        const Entity* npc = GetGiver();
        const Covenant* own = npc ? npc->GetCovenant() : nullptr;
        // Players hear of it only if the candidate has no covenant, belongs to theirs, or belongs
        // to one they know. The covenant of player 0 stands for all players here.
        if (mine && (own == mine || !own || mine->IsKnownCovenant(own->index)))
            g_game->SendMsg(kWorldNotice,
                            LIFESTONE_TEXT_KEY("QuestSolvedRecruitOtherCovenant", "%s %s",
                                               covenant ? Game::SanitizePlayerText(covenant->GetName()).c_str() : "",
                                               DisplayName(SentientCast<const Sentient>(npc)).c_str()),
                            true, 0, own ? own->index : -1, -1);
        g_game->ResetAICovenantQuests();
        // Cleared after the notice, whose text still needs the candidate's name. The quest then no
        // longer points at an NPC that went elsewhere.
        giver = nullptr;
    }
    closed = true;
}

// --- The Game's side ---

namespace
{
// A held quest is a separate Quest object sharing the world quest's index. f runs once for each
// matching slot, so for two players holding the quest it is called twice.
template <class F> void ForEachHeldCopy(const Game& game, int id, F&& f)
{
    for (Player* player : game.players)
        if (player)
            for (int slot = 0; slot < Player::kQuestSlots; ++slot)
                if (Quest* copy = player->GetQuestSlot(slot); copy && copy->IsValid() && copy->index == id)
                    f(*copy);
}
} // namespace

// Copies in one direction, from the world quest to the held ones. An id without a world quest
// changes nothing.
void Game::SyncQuestProgress(int id)
{
    const Quest* quest = GetQuest(id);
    if (!quest)
        return;
    ForEachHeldCopy(*this, id, [quest](Quest& copy) { Quest::SyncFromWorldQuest(&copy, quest); });
}

void Game::OnQuestSolved(int id, Player* player)
{
    if (Quest* quest = GetQuest(id))
        quest->OnSolved(player);
}

// Finds the quest that a freed NPC belongs to. A RescueNpc quest takes precedence over a
// kidnapping wherever the two stand in the list, and within one type the first match wins.
void Game::OnRescue(Player* player, Actor* npc)
{
    if (!player || !npc || !player->CanReach(npc))
        return;
    Quest* chosen = nullptr;
    for (Quest* quest : worldQuests)
        if (quest && quest->questType == QuestType::RescueNpc && quest->IsRescueSubject(npc))
            chosen = chosen ? chosen : quest;
    if (!chosen)
        for (Quest* quest : worldQuests)
            if (quest && quest->questType == QuestType::Kidnapping && quest->IsRescueSubject(npc))
                chosen = chosen ? chosen : quest;
    // Called after both loops, so solving the quest can't alter worldQuests while it is being
    // walked.
    if (chosen)
        chosen->OnRescue(npc, player, false, false);
}

void Game::OnEscortStart(Player* player, Actor* npc)
{
    if (!player || !npc || !player->CanReach(npc))
        return;
    for (Quest* quest : worldQuests)
        if (quest && quest->IsEscortTarget(npc))
            return quest->OnEscortStart(npc, player);
}

void Quest::FollowPlayerThroughGate(Player* player, const WorldPos2& from, const WorldPos2& to)
{
    constexpr float kEscortFollowRange = 400.0f; // an escort farther from the gate stays behind
    // Held copies are shut out, so only the world quest moves the escort and it isn't teleported
    // once per copy.
    if (questType != QuestType::Escort || isPlayerCopy || !player || player->FindQuestSlot(index) < 0)
        return;
    // Measured from the gate of departure, not from the player, so it doesn't matter whether the
    // player has already gone through. An escort at exactly 400 still follows.
    if (Sentient* escorted = GetTarget(); escorted && WorldPos2::Distance(escorted->position, from) <= kEscortFollowRange)
        escorted->TeleportNear(to);
}

void Quest::OnObjectUsed(Player* player, Entity* object)
{
    if (isPlayerCopy || ended || solved || !object || !definition || !g_game)
        return;
    switch (questType)
    {
    case QuestType::TreasureMap:
        if (object != questObject.Get())
            return;
        // With ReturnForReward the find only marks the quest solved and the reward is left for the
        // return; otherwise the quest is completed on the spot for this player.
        if (definition->ReturnForReward)
            g_game->SolveQuest(index);
        else
            g_game->CompleteWorldQuest(index, player);
        break;
    case QuestType::Evidence:
        if (object == questObject.Get())
            g_game->SolveQuest(index);
        break;
    case QuestType::Trigger:
        // The object isn't compared with questObject here, so OnTriggerFired is handed every used
        // object and has to pick out its own.
        OnTriggerFired(object);
        break;
    default:
        break;
    }
}

void Quest::NotifyObjectUsed(Player* player, Entity* object)
{
    if (!g_game)
        return;
    // By index: a quest completed on the way leaves its slot, and a follow-up may join the list.
    for (std::size_t i = 0; i < g_game->worldQuests.size(); ++i)
        if (Quest* quest = g_game->worldQuests[i]; quest && quest->IsValid())
            quest->OnObjectUsed(player, object);
}
