/*
 * Carries one quest through its life on the server: Setup chooses giver and target and creates the
 * world objects, Tick watches conditions and deadline, and Solve, End and Finish apply the
 * consequences. A quest exists as one world quest in the game's list and as copies in player slots
 * that share its index; copies look up their NPCs through the world quest and leave effects on the
 * world to it. References to entities can turn null at run time, so they are tested at each use.
 * Removing a world quest deletes the instance, so an id needed across that step is copied first
 * and the method returns soon after.
 */
#include "server/quests/Quest.h"

#include "content/Database.h"
#include "content/Localization.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/math/Angles.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestBaseDraws.h"
#include "gamedata/QuestDefinition.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Sentient.h"
#include "server/game/CheckedReader.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// RemoveQuestNpcs uses this to spare covenant leaders, and SyncNpcName1 to leave their names out
// of the quest.
bool LeadsCovenant(const Entity* entity)
{
    const Covenant* covenant = entity ? entity->GetCovenant() : nullptr;
    return covenant && covenant->GetLeader() == entity;
}

// Gives null for a slot outside the town list as well as for one whose NPC is gone, so the callers
// test only the pointer.
const Sentient* TownNpc(int slot)
{
    if (!g_game || slot < 0 || slot >= int(g_game->townNpcs.size()))
        return nullptr;
    return g_game->townNpcs[std::size_t(slot)].GetAs<Sentient>();
}
} // namespace

GameBase* Quest::GetGame() const
{
    return g_game;
}

int Quest::GetTownNpcCount() const
{
    return g_game ? int(g_game->townNpcs.size()) : 0;
}

// The name and the NPC type the clients read from the game state for the same slot.
std::string Quest::GetTownNpcName(int slot) const
{
    const Sentient* npc = TownNpc(slot);
    return npc && g_game ? g_game->GetSentientDisplayName(npc, false, false, true) : std::string();
}

int Quest::GetTownNpcType(int slot) const
{
    const Sentient* npc = TownNpc(slot);
    return npc ? npc->GetNpcType() : 0;
}

// --- The instance ---

Quest::Quest()
{
    // Reset does not touch the attack position, so the constructor clears it separately.
    attackPosition = WorldPos2();
    Reset();
}

Quest::~Quest()
{
    // Only the references are dropped here. Deleting or releasing the entities is the work of
    // Cleanup, which therefore has to run before the destructor.
    spawned.clear();
    victims.clear();
    triggerObject = nullptr;
    questObject = nullptr;
    thirdNpc = nullptr;
    target = nullptr;
    giver = nullptr;
}

void Quest::Reset()
{
    giver = nullptr;
    supplyMult = 1.0f;
    savedHealthFraction = 1.0f;
    waveTimer = 0.0f;
    success = 0;
    spawnedCount = 0;
    stealthEffect = nullptr;
    answer = 0;
    wavesLeft = 0;
    keptCell = -1;
    fallenHeroIndex = -1;
    replacingNpc = victimsNeedRelink = monstersAway = monstersPending = hasParent = false;
    meetingDisturbed = questionPending = closed = killedByPlayer = giverEffectApplied = false;
    giverIsPlayerLeader = announced = ambushUsed = waveMonstersGone = false;
}

// An empty slot is reused before the list grows, so the positions reported by IndexOfSpawned stay
// the same for the others: adding D to A, empty, C gives A, D, C. The count rises even when the
// slot belonged to an entity that vanished unnoticed; CountSpawned puts it right.
void Quest::AddSpawned(Entity* entity)
{
    if (!entity)
        return;
    ++spawnedCount;
    for (SafePointer& slot : spawned)
        if (!slot.Get())
        {
            slot = entity;
            return;
        }
    spawned.emplace_back();
    spawned.back() = entity;
}

// 0 covers both a giver that is gone and one without a maximum health, which also avoids a
// division by zero.
float Quest::GetGiverHealthFraction() const
{
    const Entity* npc = GetGiver();
    if (!npc || npc->GetMaxHealth() <= 0)
        return 0.0f;
    return float(npc->GetHealth()) / float(npc->GetMaxHealth());
}

// An exact bit wins over a base bit, to which the world's difficulty is added, so each difficulty
// is remembered apart: base 40 at difficulty 2 gives bit 42. -1 means that the quest leaves no
// mark on the player.
int Quest::GetSolvedBit() const
{
    if (!definition)
        return -1;
    int bit = -1;
    if (definition->QuestSolvedBitExact != -1)
        bit = definition->QuestSolvedBitExact;
    else if (definition->QuestSolvedBit != -1)
        bit = definition->QuestSolvedBit + (g_world ? g_world->difficulty : 0);
    else
        return -1;
    // A bit outside the player's flag set would read or write past it.
    if (bit < 0 || bit >= Player::kFlagCount)
    {
        PrintError(FormatString("Quest %s: solved bit %d is outside 0..%d; ignored\n",
                                definition->GetEntry() ? definition->GetEntry()->Name().c_str() : "", bit,
                                Player::kFlagCount - 1));
        return -1;
    }
    return bit;
}

bool Quest::IsSolvedBitSet(const Player* player) const
{
    const int bit = player ? GetSolvedBit() : -1;
    return bit >= 0 && player->HasPlayerFlag(bit);
}

// Removes a quest the player has solved before and starts its successor in its place. After a true
// result this instance has been deleted and must not be touched.
bool Quest::SkipIfSolved(Player* player)
{
    if (!g_game || !IsSolvedBitSet(player))
        return false;
    const std::string title = GetTitle(false, -1, false, false, false, false);
    const std::string text = LIFESTONE_TEXT_KEY("QuestSkipped", "%s", title.c_str());
    if (!(g_gameData && g_gameData->SendOnlyChatMessages))
        g_game->SendToPlayer(player, FormatString("msg %d \"%s\" %d %d %d %d", 4, text.c_str(), 1, 0, -1, -1));
    if (questType == QuestType::LevelQuestItem)
        RemoveQuestMonsters();
    // The NPCs go and the next quest starts while this one still exists, because both steps read
    // its definition.
    RemoveQuestNpcs(false);
    StartNextQuest(this);
    // RemoveQuest is called directly, so copies in player slots do not hold the removal back.
    g_game->RemoveQuest(index);
    return true;
}

// On a slot copy this only empties the slot. On a world quest it may fail the quest, or delete it,
// depending on type and definition, so the caller must not rely on the instance afterwards.
void Quest::Decline()
{
    // A declined treasure map simply disappears, with no failure counted and no penalty.
    if (!isPlayerCopy && questType == QuestType::TreasureMap)
    {
        if (g_game)
            g_game->RemoveQuest(index);
        return;
    }
    // A copy's own end would be cleared at once below, so only a world quest looks at its definition.
    if (!isPlayerCopy && definition && definition->FailIfDeclined && !ended)
    {
        End(false, false);
        if (g_game)
        {
            // RemoveWorldQuest may delete this instance. On success the method has to return at
            // once, as the lines below would read freed members.
            const int id = index;
            g_game->PropagateQuestEnd(id);
            if (g_game->RemoveWorldQuest(id))
                return;
        }
    }
    if (isPlayerCopy)
        Init();
    else if (ended && g_game)
        g_game->RemoveWorldQuest(index);
}

// Unless the definition demands it, progress counts without any player. Otherwise at least one
// player must hold a copy.
bool Quest::CanProgress() const
{
    return !(definition && definition->PlayerMustHaveToProgress) || (g_game && g_game->IsQuestTakenByAnyPlayer(index));
}

// --- NPCs and bookkeeping ---

Entity* Quest::GetGiver() const
{
    const Quest* quest = this;
    // Slot copies name their world quest; a chain of copies ends at the first world quest.
    for (int hop = 0; quest && quest->isPlayerCopy && hop < 4; ++hop)
        quest = g_game ? g_game->GetQuest(quest->index) : nullptr;
    // A chain that still stands at a copy after four steps gives null, so copies that refer to
    // each other cannot loop for ever.
    return quest && !quest->isPlayerCopy ? quest->giver.GetAs<Entity>() : nullptr;
}

// Follows the same path as GetGiver. A copy's own target pointer is not consulted, so a copy
// without its world quest has no target.
Sentient* Quest::GetTarget() const
{
    const Quest* quest = this;
    for (int hop = 0; quest && quest->isPlayerCopy && hop < 4; ++hop)
        quest = g_game ? g_game->GetQuest(quest->index) : nullptr;
    return quest && !quest->isPlayerCopy ? quest->target.GetAs<Sentient>() : nullptr;
}

// Hands the giver over and forgets it, so that a later RemoveQuestNpcs or Cleanup leaves that NPC
// alone. It reads this instance's own pointer and does not go through the world quest.
Entity* Quest::TakeGiver()
{
    Entity* npc = giver.GetAs<Entity>();
    giver = nullptr;
    return npc;
}

Sentient* Quest::TakeTarget()
{
    Sentient* npc = target.GetAs<Sentient>();
    target = nullptr;
    return npc;
}

// Lets go of the NPCs that the definition marks for removal. Force widens this to the giver only;
// the target and the third NPC still depend on their own settings.
void Quest::RemoveQuestNpcs(bool force)
{
    if (!definition)
        return;
    const auto remove = [this](SafePointer& pointer) {
        Entity* npc = pointer.GetAs<Entity>();
        if (!npc)
            return;
        const auto* actor = dynamic_cast<const Actor*>(npc);
        // Recruits and covenant leaders have a place in the world beyond this quest, so they stay
        // and the quest keeps its pointer to them.
        const bool keep = actor && (actor->HasRecruitData() || LeadsCovenant(actor));
        if (keep)
            return;
        // Other quests that use the NPC must hear of it while it still exists. This quest is named
        // as the exception, or the notice would end it too.
        if (g_game)
            g_game->NotifyNpcGone(npc, 0, this);
        npc->ScheduleDelete(5.0f);
        // With the pointer cleared, a second call neither notifies nor schedules the same NPC
        // again.
        pointer = nullptr;
    };
    if (definition->RemoveNpc1 || force)
        remove(giver);
    if (definition->RemoveNpc2)
        remove(target);
    if (definition->RemoveNpc3)
        remove(thirdNpc);
}

// Empties the slots without shortening the list, so AddSpawned can fill them again.
void Quest::RemoveQuestMonsters()
{
    for (SafePointer& slot : spawned)
    {
        if (auto* entity = slot.GetAs<Entity>(); entity && g_game)
            g_game->PostDelete(entity, 0.0f);
        slot = nullptr;
    }
    spawnedCount = 0;
}

// Takes back what the quest left in the world, just before Game::RemoveQuest deletes it. The NPCs
// are released first, so the steps on the giver below find only one that stayed, such as a
// recruit.
void Quest::Cleanup()
{
    RemoveQuestNpcs(false);
    if (!definition)
        return;
    // The level keeps only the quest's address: a later quest at the same address must not own it.
    ForgetSpawnChanceRecord();
    const QuestDefinition& d = *definition;
    switch (questType)
    {
    case QuestType::Plague:
        // The victims outlive the quest, so its effect has to be taken off each of them here.
        for (QuestVictim& victim : victims)
            if (auto* sentient = victim.sentient.GetAs<Sentient>(); sentient && d.StatusEffect)
                sentient->RemoveStatusEffectsByEntry(d.StatusEffect, true);
        break;
    case QuestType::Trigger:
        RemoveTriggerObjects();
        break;
    case QuestType::Kidnapping:
        // A captive nobody freed walks home once its quest is gone.
        if (auto* captive = giver.GetAs<Actor>(); captive && captive->IsCaptive())
            captive->SetCaptive(false);
        break;
    case QuestType::Evidence:
        if (auto* object = questObject.GetAs<Entity>())
            object->ScheduleDelete(1.0f);
        questObject = nullptr;
        break;
    case QuestType::NeededItem:
        // The effect is removed only if this quest is marked as having applied it, so that the
        // same effect from elsewhere stays.
        if (auto* sentient = giver.GetAs<Sentient>(); sentient && giverEffectApplied && d.StatusEffect)
            sentient->RemoveStatusEffectsByEntry(d.StatusEffect, true);
        giverEffectApplied = false;
        break;
    default:
        break;
    }
}

// The game uses -1 for "no nemesis quest", so a quest without an index has to be excluded or it
// would match.
bool Quest::IsNemesis() const
{
    return g_game && index != -1 && index == g_game->GetArchNemesisQuestIndex();
}

// A null entity is refused at the start because it would otherwise match the first empty slot.
int Quest::IndexOfSpawned(const Entity* entity) const
{
    if (!entity)
        return -1;
    for (std::size_t i = 0; i < spawned.size(); ++i)
        if (spawned[i].Get() == entity)
            return int(i);
    return -1;
}

// Forgets the entity without deleting it. The slot is emptied and not erased, so the other
// positions do not shift.
bool Quest::RemoveSpawned(const Entity* entity)
{
    const int i = IndexOfSpawned(entity);
    if (i < 0)
        return false;
    spawned[std::size_t(i)] = nullptr;
    --spawnedCount;
    return true;
}

// Recounts from the slots whose entity still exists and stores the result, which corrects the
// running count for entities that were deleted without RemoveSpawned.
int Quest::CountSpawned()
{
    spawnedCount = int(std::count_if(spawned.begin(), spawned.end(), [](const SafePointer& p) { return p.Get(); }));
    return spawnedCount;
}

bool Quest::IsVictim(const Sentient* sentient) const
{
    return sentient && std::any_of(victims.begin(), victims.end(),
                                   [sentient](const QuestVictim& v) { return v.sentient.Get() == sentient; });
}

// In a plague the new victim's happiness changes at once by the amount in the definition.
void Quest::AddVictim(const QuestVictim& victim)
{
    victims.push_back(victim);
    if (questType == QuestType::Plague && definition)
        if (auto* actor = victim.sentient.GetAs<Actor>())
            actor->ChangeHappiness(definition->SpecificHappinessChange, 0, 0);
}

// A victim without a maximum health counts as living, since it has no health to lose. Victims that
// are not linked yet after loading count as gone, which is why Tick links them before it asks for
// this number.
int Quest::CountLivingVictims() const
{
    return int(std::count_if(victims.begin(), victims.end(), [](const QuestVictim& v) {
        const auto* s = v.sentient.GetAs<Sentient>();
        return s && (s->GetMaxHealth() <= 0 || s->GetHealth() > 0);
    }));
}

QuestVictim Quest::GetFirstVictim() const
{
    return victims.empty() ? QuestVictim() : victims.front();
}

// Turns the saved victim ids back into characters, and is called from Tick because the players and
// covenants may not be there yet during loading.
void Quest::RelinkVictims()
{
    Player* local = g_game ? g_game->GetLocalPlayer() : nullptr;
    // victimsNeedRelink stays set, so the next tick tries again.
    if (!local)
        return;
    for (QuestVictim& victim : victims)
    {
        // The fields tell three kinds apart: id -1 is the player, a covenant index makes the id a
        // member slot of that covenant, and otherwise the id is an entity's unique id. PickVictim
        // fills them by the same scheme.
        if (victim.id == -1)
            victim.sentient = local;
        else if (victim.covenantIndex >= 0)
        {
            auto* covenant = dynamic_cast<Covenant*>(g_game->GetCovenant(victim.covenantIndex));
            victim.sentient = covenant ? covenant->GetMemberSlotEntity(victim.id) : nullptr;
        }
        else
            // By the id it was saved with, never by a slot of the entity table.
            victim.sentient = SentientCast<Sentient>(g_game->FindEntityByUniqueId(victim.id));
        // Links and effect belong together: the plague is put on each victim again as soon as its
        // character is found.
        if (questType == QuestType::Plague && definition && definition->StatusEffect)
            if (auto* sentient = victim.sentient.GetAs<Sentient>())
                sentient->AddStatusEffect(definition->StatusEffect, sentient, level, 0);
    }
    victimsNeedRelink = false;
    // The giver of such a quest is its first victim, so the giver is restored from there.
    if (definition && definition->PickRandomRecruit && !victims.empty())
        giver = victims.front().sentient.GetAs<Actor>();
    if (questType == QuestType::DeadlyPoison && definition && definition->StatusEffect)
        if (auto* sentient = giver.GetAs<Sentient>())
            sentient->AddStatusEffect(definition->StatusEffect, sentient, level, 0);
}

// With the parent's level and seed, the roll starts from the same numbers as the parent's, so the
// two quests can match in what they draw.
bool Quest::CopySeedFromParent(const Quest* other)
{
    if (!other)
        return false;
    level = other->level;
    seed = other->seed;
    RollFromSeed();
    return true;
}

namespace
{
const Actor* NpcOf(const Entity* entity)
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    return actor && actor->IsNpc() ? actor : nullptr;
}
} // namespace

// Lets the quest's first name follow the NPC that really plays the part. For a covenant leader or
// an entity that is no NPC, the earlier seed stays.
void Quest::SyncNpcName1(const Entity* npc)
{
    const Actor* actor = NpcOf(npc);
    if (!actor || LeadsCovenant(actor))
        return;
    SetNpcNameSeed(0, actor->nameSeed);
    npcIsMale[0] = actor->IsMale();
}

void Quest::SyncNpcName2(const Entity* npc)
{
    if (const Actor* actor = NpcOf(npc))
    {
        // A seed that already matches is not set again; the gender is taken over in either case.
        if (npcNameSeeds[1] != actor->nameSeed)
            SetNpcNameSeed(1, actor->nameSeed);
        npcIsMale[1] = actor->IsMale();
    }
}

void Quest::SyncNpcName3(const Entity* npc)
{
    if (const Actor* actor = NpcOf(npc))
    {
        if (npcNameSeeds[2] != actor->nameSeed)
            SetNpcNameSeed(2, actor->nameSeed);
        npcIsMale[2] = actor->IsMale();
    }
}

// --- The saved record ---

namespace
{
// -1 stands for no entity. Save uses the same value to close the list of spawned entities, so
// empty slots must not be written there.
int EntityIdOf(const SafePointer& pointer)
{
    const auto* entity = pointer.GetAs<Entity>();
    return entity ? entity->entityId : -1;
}

// The entry id of the covenant definition of the covenant the entity leads; -1 when it leads none.
int LeaderCovenantId(const Entity* entity)
{
    const Covenant* covenant = entity ? entity->GetCovenant() : nullptr;
    const DatabaseEntry* entry = covenant && covenant->GetLeader() == entity ? covenant->GetDefinitionEntry() : nullptr;
    return entry ? entry->Id() : -1;
}

// Null can mean an unknown covenant or one that has no leader yet; BindCovenantLeaders makes a
// second attempt for the latter.
Entity* LeaderOfCovenantWithEntryId(int id)
{
    if (!g_game)
        return nullptr;
    for (Covenant* covenant : g_game->covenants)
        if (const DatabaseEntry* entry = covenant ? covenant->GetDefinitionEntry() : nullptr; entry && entry->Id() == id)
            return covenant->GetLeader();
    return nullptr;
}

// Save and Load both ask this question, and they must get the same answer or the fields after the
// block would be read from the wrong place.
bool HasVictimBlock(const Quest& quest)
{
    return quest.questType == QuestType::Plague || (quest.definition && quest.definition->PickRandomRecruit);
}
} // namespace

// The order of the fields is the format: Load reads them in the same sequence, with version checks
// where older saves differ. A new field needs its place in both methods and a version check in
// Load.
void Quest::Save(MessageBuffer& buffer) const
{
    Write(buffer, true);
    // A waiting candidate is written whole, since Load creates a new actor from this data and
    // places it in the world itself.
    if (questType == QuestType::Recruit && !ended)
    {
        auto* candidate = giver.GetAs<Entity>();
        buffer.WriteBool(candidate != nullptr);
        if (candidate)
            candidate->Save(buffer);
    }
    buffer.WriteInt(success);
    buffer.WriteFloat(supplyMult);
    if (HasVictimBlock(*this))
    {
        std::vector<const QuestVictim*> set;
        // Victims whose character is gone are left out, so the count has to be taken from this
        // filtered list and not from the full one.
        for (const QuestVictim& victim : victims)
            if (victim.sentient.Get())
                set.push_back(&victim);
        buffer.WriteInt(int(set.size()));
        for (const QuestVictim* victim : set)
        {
            buffer.WriteInt(victim->covenantIndex);
            buffer.WriteInt(victim->id);
        }
    }
    if (questType == QuestType::TownAttack)
    {
        buffer.WriteInt(attackPosition.cell);
        buffer.WriteFloat(attackPosition.x);
        buffer.WriteFloat(attackPosition.y);
        // The attacked gate's own health (0 when it is gone), so that load rebuilds it as it was.
        buffer.WriteFloat(GetGiverHealthFraction());
    }
    buffer.WriteBool(hasParent);
    buffer.WriteBool(monstersPending);
    buffer.WriteBool(questionPending);
    buffer.WriteInt(answer);
    buffer.WriteBool(hidden);
    buffer.WriteBool(killedByPlayer);
    buffer.WriteInt(wavesLeft);
    buffer.WriteFloat(waveTimer);
    const Entity* giverEntity = giver.GetAs<Entity>();
    const int giverCovenantId = LeaderCovenantId(giverEntity);
    // A giver who leads a covenant is saved by covenant as well as by entity id, so that after
    // loading whoever leads that covenant then takes the part.
    buffer.WriteInt(giverCovenantId);
    const Covenant* giverOwn = giverEntity ? giverEntity->GetCovenant() : nullptr;
    buffer.WriteBool(giverCovenantId != -1 && giverOwn && giverOwn->IsPlayerCovenant());
    buffer.WriteInt(EntityIdOf(giver));
    buffer.WriteInt(LeaderCovenantId(target.GetAs<Entity>()));
    buffer.WriteInt(EntityIdOf(target));
    buffer.WriteInt(EntityIdOf(thirdNpc));
    buffer.WriteInt(EntityIdOf(questObject));
    buffer.WriteInt(EntityIdOf(triggerObject));
    for (const SafePointer& slot : spawned)
        if (const int id = EntityIdOf(slot); id != -1)
            buffer.WriteInt(id);
    // Ends the list of spawned ids, which has no count in front of it.
    buffer.WriteInt(-1);
    eventTimer.Write(buffer);
}

// Reads what Save wrote, rolls the derived values again from the seed and rebuilds the world
// objects. False means that the data was damaged or too short, and the quest must then not be
// used.
bool Quest::Load(MessageBuffer& buffer, int version)
{
    Read(buffer, false, true, version);
    if (readFailed)
        return false;
    // Reading goes on after an error and the reader remembers it; its ok flag is tested after the
    // last list, before anything is built from the values.
    CheckedReader in(buffer);
    // The flag was written only for a recruit quest that had not ended, and the short-circuit
    // keeps it from being read in other cases.
    if (questType == QuestType::Recruit && !ended && in.Bool())
    {
        auto* candidate = new Actor;
        giver = candidate;
        candidate->Load(version, buffer);
    }
    success = in.Int();
    supplyMult = in.Float();
    // Saves older than kRecruitVictimsVersion hold no victims for quests with a random recruit, so
    // the block must not be expected there.
    if (HasVictimBlock(*this) && !(definition && definition->PickRandomRecruit && version < kRecruitVictimsVersion))
    {
        // A victim takes two integers of four bytes. Size and upper limit go into the count's
        // check, so that a damaged count cannot demand a huge list.
        constexpr int kVictimBytes = 8;
        const int count = in.Count(kVictimBytes, kMaxSpawnedRead);
        victims.assign(std::size_t(count), QuestVictim());
        for (QuestVictim& victim : victims)
        {
            victim.covenantIndex = in.Int();
            victim.id = in.Int();
        }
        // Only ids are known at this point; Tick finds the characters later through RelinkVictims.
        victimsNeedRelink = true;
    }
    if (questType == QuestType::TownAttack)
    {
        attackPosition.cell = in.Int();
        attackPosition.x = in.Float();
        attackPosition.y = in.Float();
        // The valid flag is not part of the record, so it is set here by hand.
        attackPosition.valid = true;
        savedHealthFraction = in.Float();
    }
    hasParent = in.Bool();
    // Only saves within this range of versions carry the parent's id, so outside it nothing may be
    // read.
    if (version >= kParentIndexFirstVersion && version <= kParentIndexLastVersion)
        linkedQuestId = in.Int();
    monstersPending = in.Bool();
    questionPending = in.Bool();
    answer = in.Int();
    hidden = in.Bool();
    killedByPlayer = in.Bool();
    wavesLeft = in.Int();
    waveTimer = in.Float();
    // An entity reference: read only when its four bytes are there.
    const auto reference = [&](SafePointer& place) {
        if (!in.Has(4))
            return in.Fail();
        // Without a game the id is still read and thrown away, so that the next field starts at
        // the right byte.
        if (g_game)
            g_game->ReadEntityReference(place, false, buffer);
        else
            buffer.ReadInt();
    };
    const auto readPerson = [&](SafePointer& place, bool withPlayerFlag, bool covenantField) {
        // Older saves lack the covenant field and hold a plain entity reference instead.
        if (!covenantField)
            return reference(place);
        const int covenantId = in.Int();
        const bool playerLeader = withPlayerFlag && in.Bool();
        if (withPlayerFlag)
            giverIsPlayerLeader = covenantId != -1 && playerLeader;
        // The person led no covenant when saved, so the entity id that follows is the one to use.
        if (covenantId == -1)
            return reference(place);
        place = LeaderOfCovenantWithEntryId(covenantId);
        (&place == &giver ? pendingGiverCovenant : pendingTargetCovenant) = covenantId;
        in.Int(); // the old entity id: the covenant's current leader stands in
    };
    // Cleared before the two reads below, each of which may set one of them.
    pendingGiverCovenant = pendingTargetCovenant = -1;
    readPerson(giver, true, version >= kGiverCovenantVersion);
    readPerson(target, false, version >= kTargetCovenantVersion);
    reference(thirdNpc);
    reference(questObject);
    reference(triggerObject);
    for (int n = 0; in.ok; ++n)
    {
        const int id = in.Int();
        if (!in.ok || id == -1)
            break;
        // Too many ids mark the record as bad, which also ends the loop through its condition. An
        // id whose entity no longer exists is harmless, as AddSpawned ignores null.
        if (n >= kMaxSpawnedRead)
            in.Fail();
        else if (g_game)
            AddSpawned(g_game->FindEntityByUniqueId(id));
    }
    if (!in.ok)
        return false;
    // What was rolled from the seed is worked out again. Setup is told that it is restoring, so it
    // makes no new choices and goes straight to the world objects.
    RollFromSeed();
    Setup(true, nullptr);
    RollCounts();
    // Comes after the names are known, because the candidate is named from the quest's first name
    // seed.
    if (questType == QuestType::Recruit)
        PlaceRecruitCandidate();
    // The timer is read without the checked reader, so its full size must be confirmed first.
    constexpr int kTimerBytes = 20;
    if (!in.Has(kTimerBytes))
        return false;
    eventTimer.Read(buffer);
    return true;
}

// A second attempt for leaders that Load could not find, to be made once the covenants are in
// place. It also replaces a leader found earlier if another one leads by now, and both ids are
// forgotten afterwards, so a further call does nothing.
void Quest::BindCovenantLeaders()
{
    if (pendingGiverCovenant != -1)
        if (Entity* leader = LeaderOfCovenantWithEntryId(pendingGiverCovenant))
            giver = leader;
    if (pendingTargetCovenant != -1)
        if (Entity* leader = LeaderOfCovenantWithEntryId(pendingTargetCovenant))
            target = leader;
    pendingGiverCovenant = pendingTargetCovenant = -1;
}

// --- Solving and ending ---

void Quest::SendNotice(const std::string& text) const
{
    if (!g_game)
        return;
    const Entity* npc = GetGiver();
    const Covenant* covenant = npc ? npc->GetCovenant() : nullptr;
    constexpr int kKnownCovenantNotice = 9; // to all, when the giver's covenant is known to the players'
    g_game->SendCovenantMsg(covenant, kKnownCovenantNotice, text, 0, true);
}

// Marks success and undoes the quest's burden on the world. Copies stop after the change of their
// own state, or the follow-up quests and modifier removals would run once for each player.
void Quest::Solve()
{
    QuestBase::ForceSolve();
    // A solved quest has to show itself, even if it was hidden until now, so that it can be turned
    // in.
    hidden = false;
    if (isPlayerCopy || !definition)
        return;
    const QuestDefinition& d = *definition;
    // Monsters that are still left carry no more needed items, so they go, unless the definition
    // allows extra ones to be picked up.
    if ((questType == QuestType::LevelQuestItem || questType == QuestType::PoisonedSupply) && !d.CanPickupExtra)
        RemoveQuestMonsters();
    if (questType == QuestType::NeededItem && d.StatusEffect)
        if (auto* sentient = SentientCast<Sentient>(GetGiver()))
            sentient->RemoveStatusEffectsByEntry(d.StatusEffect, true);
    // This quest is solved by now and no longer blocks the gate itself, so the notice goes out
    // only if no other quest blocks it.
    if (d.BlocksGate && g_game && g_game->IsGateFree(GetTargetLevel()))
        SendNotice(LIFESTONE_TEXT_KEY("GateUnblocked", "%s", GetTargetLevelText(0, false).c_str()));
    if (auto* sentient = SentientCast<Sentient>(GetGiver()); sentient && !d.PlanetStatusEffect.empty())
        sentient->RemoveStatusEffectsByName(d.PlanetStatusEffect);
    if (!d.SystemStatusEffect.empty() && g_game)
    {
        // The affected characters are gathered into a list first and the effect is then removed
        // from each of them.
        std::vector<Sentient*> standing;
        g_game->CollectLevelSentients(GetTargetLevel(), standing);
        for (Sentient* each : standing)
            each->RemoveStatusEffectsByName(d.SystemStatusEffect);
    }
    // The parent passed on is this quest, so it must still exist here; it is removed later by the
    // game.
    StartFollowUpQuests(d.OnCompleteQuestName, this, d.OnCompleteQuestChance, d.OnCompleteQuestOnlyOne,
                        d.OnCompleteQuestAlwaysOne);
    if (questType == QuestType::NeededItem)
        StopQuestsNamed(this, d.OnFinishStopQuestName);
    // A quest whose setup failed takes no modifier away, since one in force may then belong to
    // another quest.
    if (!setupFailed && g_game && !d.WorldModifier.empty())
        g_game->RemoveWorldModifier(d.WorldModifier);
    if (!setupFailed && g_game && !d.LevelModifier.empty())
        g_game->RemoveLevelModifier(d.LevelModifier, GetQuestLevelIndex());
    ForgetSpawnChanceRecord();
}

// Ends a quest that was not completed: successor, dialog, failure quests, reputation and clean-up,
// in that order. An obsolete end has lost its point and costs less; quiet leaves out the failure
// quests but not the rest. The instance still exists afterwards, and removing it is left to the
// caller.
void Quest::End(bool obsoleteEnd, bool quiet)
{
    // A second end does nothing, so reputation is lost and follow-ups are started only once.
    if (ended)
        return;
    QuestBase::End(obsoleteEnd);
    if (isPlayerCopy || !definition)
        return;
    const QuestDefinition& d = *definition;
    // Reads failReason, which Finish sets only after this method. Whoever ends a quest because the
    // covenant is gone must therefore store the reason beforehand, as Tick does.
    if (failReason != kEndGiverCovenantGone)
        StartNextQuest(this);
    ShowDialog(this, d.OnFailDialog);
    if (!quiet && failReason != kEndGiverCovenantGone)
        StartFollowUpQuests(d.OnFailQuestName, this, d.OnFailQuestChance, d.OnFailQuestOnlyOne, d.OnFailQuestAlwaysOne);
    StopQuestsNamed(this, d.OnFinishStopQuestName);

    float change = float(d.ReputationChangeFail);
    // ceil rounds a loss toward zero: a change of -10 with a factor of 0.25 is -2.5 and becomes
    // -2.
    if (obsoleteEnd)
        change = std::ceil(change * (g_gameData ? g_gameData->ObsoleteReputationPercent : 0.0f));
    // The world's modifiers work on the already reduced value, and their result is rounded up once
    // more.
    if (g_game)
        change = std::ceil(g_game->ApplyWorldModifiers(level, change, ModifiedChanceType::QuestFailedReputationChange));
    lastReputationChange = int(change);
    // Optional quests cost no reputation, though the amount is still recorded in
    // lastReputationChange.
    if (!d.Optional && lastReputationChange != 0 && g_game)
        g_game->GiveReputationToAllPlayers(lastReputationChange, level);
    if (!obsoleteEnd && d.ReputationChangeFail != 0)
        if (const std::string title = GetTitle(false, -1, false, false, false, false); !title.empty())
            SendNotice(LIFESTONE_TEXT_KEY("QuestXFailed", "%s", title.c_str()));

    // Removes what the type placed in the world and what would have no purpose after the end. Type
    // effects not treated here wait for Cleanup.
    switch (questType)
    {
    case QuestType::Evidence:
        if (auto* object = questObject.GetAs<Entity>())
            object->ScheduleDelete(1.0f);
        questObject = nullptr;
        break;
    case QuestType::LevelQuestItem:
    case QuestType::PoisonedSupply:
    case QuestType::TownAttack:
        RemoveQuestMonsters();
        break;
    case QuestType::Trigger:
        ReleaseTriggerFailures();
        break;
    case QuestType::NeededItem:
        if (auto* sentient = SentientCast<Sentient>(GetGiver()); sentient && d.StatusEffect)
            sentient->RemoveStatusEffectsByEntry(d.StatusEffect, true);
        break;
    default:
        break;
    }
    RemoveQuestNpcs(false);
    if (!setupFailed && g_game && !d.WorldModifier.empty())
        g_game->RemoveWorldModifier(d.WorldModifier);
    // Losing a leadership quest loses the whole game.
    if (d.Leadership && g_game)
        g_game->LoseGame(kLeadershipLoss);
}

// The full ending of a quest in four steps that depend on their order: end it, store the reason,
// pass both on to the player copies, remove it. The last step may delete this instance, so callers
// return right after.
void Quest::Finish(bool obsoleteEnd, bool quiet, int reason)
{
    End(obsoleteEnd, quiet);
    failReason = reason;
    if (isPlayerCopy || !g_game)
        return;
    // Copied because the removal may delete the quest that holds it.
    const int id = index;
    g_game->PropagateQuestEnd(id);
    g_game->RemoveWorldQuest(id);
}

// Puts a loaded recruit candidate back into the town, gives it its name and looks, and hands it to
// the game. Until AddEntity succeeds the quest owns the actor.
void Quest::PlaceRecruitCandidate()
{
    auto* candidate = giver.GetAs<Actor>();
    if (!candidate || !g_game)
        return;
    constexpr int kFreeCellRings = 4; // as far as a town character steps off its place
    constexpr float kRadiansToDegrees = 57.29577951308232f;
    const int slot = g_game->FindTownNpcTypeIndex(NpcType::Recruit);
    // The town's recruit place is preferred. If the town has none, the candidate stays where it
    // was saved.
    WorldPos2 place = g_world && slot != -1 ? g_world->GetTownNpcPosition(slot) : candidate->position;
    // Searches ring by ring from the place itself outward and takes the first free cell. If none
    // is found within four rings, or the level is not built yet, the place stays unchanged.
    if (g_world && g_world->IsLevelGenerated(place.cell))
        for (int ring = 0; ring <= kFreeCellRings; ++ring)
            if (WorldPos2 found; g_game->FindFreeCellNear(found, place, ring, candidate, false, false, 0))
            {
                place = found;
                break;
            }
    candidate->position = place;
    candidate->SetDestination(place);
    if (g_world && g_world->townCenterPosition.cell != -1)
    {
        const Vec2 d = WorldPos2::Difference(place, g_world->townCenterPosition);
        float degrees = std::atan2(d.y, d.x) * kRadiansToDegrees;
        // atan2 can give exactly -180, which is the same direction as 180; this keeps the facing
        // above -180 and up to 180.
        if (degrees <= -180.0f)
            degrees += 360.0f;
        candidate->facing = degrees;
    }
    candidate->SetNameSeed(npcNameSeeds[0]);
    candidate->flags &= ~EntityBase::kFlagHidden; // a candidate waits in plain sight
    candidate->AddStatusEffectByName("EnhancementRecruitBasic", candidate, 1, 0);
    // A negative result means that the game did not take the actor, so it is still owned here. The
    // quest's pointer is cleared before the delete.
    if (g_game->AddEntity(candidate, 0, false) < 0)
    {
        PrintWarning("Quest " + std::to_string(index) + ": the game is full; its recruit candidate is dropped");
        giver = nullptr;
        delete candidate;
    }
}

// --- Covenants solving quests ---

void Quest::RewardSolvingCovenant(Covenant* solver)
{
    const Entity* npc = GetGiver();
    Covenant* own = npc ? npc->GetCovenant() : nullptr;
    // A covenant that solves a quest of its own earns nothing from it.
    if (!solver || !own || own == solver || !g_gameData || !definition)
        return;
    const GameData& g = *g_gameData;
    // Money moves only where vendors use real money. The giver's covenant pays for it only under a
    // second setting; without that the solver's money comes from nowhere.
    if (const int money = GetMoneyReward(nullptr); money != 0 && g.VendorsUseRealMoney)
    {
        Covenant::AddMoney(nullptr, solver, money);
        if (g.CovenantsPayForQuests)
            Covenant::RemoveMoney(nullptr, own, money, -g.MaxMoney);
    }
    own->ChangeRelationWith(solver->index, definition->RelationReward);
    // The reward is worth xpReward to a member of the quest's own level.
    const float equal = g.GetLevelDifferenceMult(1, 1, false) * 100.0f;
    // Divides out the multiplier for equal levels, which the handing out is expected to apply
    // again. If that multiplier is 1, equal is 100, and a reward of 250 is passed on as 2.5.
    if (equal > 0.0f)
        solver->GiveXpToSlotMembers(level, float(xpReward) / equal);
}

std::string Quest::GetCovenantSolvedText(const Covenant* solver)
{
    const std::string name = solver ? solver->GetName() : std::string();
    const std::string monsters = GetMonsterTargetText(needed, true, needed != 1, false, 0);
    switch (questType)
    {
    case QuestType::Renegade:
    case QuestType::RenegadeAttack:
        return LIFESTONE_TEXT_KEY("QuestCovKillRenegade", "%s %s %s", name.c_str(), GetTargetName(1).c_str(),
                                  definition ? definition->NpcTypeName.c_str() : "");
    case QuestType::Thief:
        return LIFESTONE_TEXT_KEY("QuestCovKillThief", "%s", name.c_str());
    case QuestType::MonsterScout:
        return LIFESTONE_TEXT_KEY("QuestCovKillMonsterScout", "%s %s", name.c_str(), GetTargetName(0).c_str());
    case QuestType::MonsterHunter:
    {
        const Entity* npc = GetGiver();
        const Covenant* own = npc ? npc->GetCovenant() : nullptr;
        // A definition can bring its own text for this kill; an empty one falls back to the
        // general text.
        const std::string key =
            definition && !definition->KilledText.empty() ? definition->KilledText : "QuestCovKillMonsterHunter";
        return LIFESTONE_TEXT_KEY(key, "%s %s %s", name.c_str(), GetTargetName(0).c_str(),
                                  own ? own->GetName().c_str() : "");
    }
    case QuestType::NeededItem:
        return LIFESTONE_TEXT_KEY("QuestCovLocatedNeededItem", "%s %s", GetTargetName(0).c_str(),
                                  GetDefaultItemName().c_str());
    case QuestType::TownAttack:
        return LIFESTONE_TEXT_KEY("QuestCovRepelledAttack", "%s %s", name.c_str(), monsters.c_str());
    case QuestType::Siege:
        return LIFESTONE_TEXT_KEY("QuestCovRepelledSiege", "%s", name.c_str());
    default:
        return LIFESTONE_TEXT_KEY("QuestCovKillMonster", "%s %s", name.c_str(), monsters.c_str());
    }
}

// Lets covenants of the game's own finish a world quest before the players do. For the players
// this is an ending without success, so it goes through Finish and not through Solve.
bool Quest::SolveByCovenant(Sentient* sentient, Quest* quest, const std::vector<Covenant*>* covenants,
                            Covenant* covenant)
{
    if (!quest || !quest->definition || quest->definition->Leadership)
        return false;
    // A covenant that is not the players' may solve the quest outright. Otherwise the killer is
    // judged, and one player covenant among those involved is enough to refuse.
    bool mayGo = covenant && !covenant->IsPlayerCovenant();
    if (!mayGo && sentient && covenants)
    {
        const Covenant* own = sentient->GetCovenant();
        mayGo = !(own && own->IsPlayerCovenant()) &&
                std::none_of(covenants->begin(), covenants->end(),
                             [](const Covenant* c) { return c && c->IsPlayerCovenant(); });
    }
    if (!mayGo)
        return false;
    if (covenant)
    {
        // A covenant out on a shared adventure solves nothing of its own.
        if (covenant->adventurePartner != -1)
            return false;
        // Notice and reward read the quest and come before Finish, which may delete it. Players
        // are told only if one of them had taken the quest.
        if (quest->takenByPlayer)
            quest->SendNotice(quest->GetCovenantSolvedText(covenant));
        quest->RewardSolvingCovenant(covenant);
    }
    // Quiet keeps the failure quests from starting; the other consequences in End, such as the
    // loss of reputation, still apply.
    quest->Finish(false, true, covenant ? kEndSolvedByCovenant : kEndSolvedByCovenantKill);
    return true;
}

bool Quest::SolveByCovenantOf(Sentient* sentient, Quest* quest, const std::vector<Covenant*>* covenants)
{
    return sentient && SolveByCovenant(sentient, quest, covenants, sentient->GetCovenant());
}

// The draw must fall below the chance, so 0 or less starts nothing. True means that a quest was
// really created, not merely that the draw succeeded.
bool Quest::TryStartChild(Quest* quest, const DatabaseEntry* entry, float chance)
{
    if (!entry || chance <= 0.0f || !g_random || !g_game || g_random->Float(0) >= chance)
        return false;
    Quest* child = g_game->TryCreateQuest(entry, quest);
    return child != nullptr;
}

// Tries a list of quests, each with its own chance, and reports whether one started. Names and
// chances belong together by position, so lists of different length start nothing.
bool Quest::StartFollowUpQuests(const std::vector<std::string>& names, Quest* quest, const std::vector<float>& chances,
                                bool onlyOne, bool alwaysOne)
{
    if (!quest || !quest->definition || names.size() != chances.size() || names.empty())
        return false;
    const int n = int(names.size());
    std::vector<int> order;
    // The order matters when only one quest may start, because the earlier ones get the first
    // draw; the definition can have it shuffled.
    if (quest->definition->RandomizeOnXQuestsOrder)
        RandomPickDistinct(n, n, order);
    else
        for (int i = 0; i < n; ++i)
            order.push_back(i);
    const float scale = g_game ? g_game->GetQuestChance(false) : 1.0f;
    const auto entryOf = [&](int i) {
        return g_database ? g_database->FindEntry(names[std::size_t(i)]) : nullptr;
    };
    bool started = false;
    const auto onStart = [&]() {
        // The sound is played for the first quest that starts and not again for others from the
        // same list.
        if (!started && g_game && !quest->definition->StartQuestSound.empty())
            g_game->PlaySoundForAllPlayers(quest->definition->StartQuestSound, 0.0f, 100.0f);
        started = true;
    };
    for (int i : order)
    {
        float c = chances[std::size_t(i)];
        // A chance of 1 or more is meant as certain and is not scaled down. With a scale of 0.8, a
        // chance of 0.5 becomes 0.4 while 1 stays 1.
        if (c < 1.0f)
            c *= scale;
        const DatabaseEntry* entry = entryOf(i);
        c = quest->ApplyFavoriteQuestMult(entry, c);
        if (TryStartChild(quest, entry, c))
        {
            onStart();
            if (onlyOne)
                return true;
        }
    }
    // If all draws failed, the list is walked from its end with chance 1 until a quest can be
    // created. The result is false only if none of them can.
    if (alwaysOne && !started)
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (TryStartChild(quest, entryOf(*it), 1.0f))
            {
                onStart();
                return true;
            }
    return started;
}

// The successor is created without a parent, so it takes over neither giver nor target nor seed
// from the quest before it.
Quest* Quest::StartNextQuest(Quest* quest)
{
    if (!quest || !quest->definition || quest->definition->NextQuest.empty() || !g_game || !g_database)
        return nullptr;
    const DatabaseEntry* entry = g_database->FindEntry(quest->definition->NextQuest);
    return entry ? g_game->TryCreateQuest(entry, nullptr) : nullptr;
}

void Quest::StopQuestsNamed(Quest* quest, const std::vector<std::string>& names)
{
    if (!quest || !g_game || !g_database)
        return;
    for (const std::string& name : names)
    {
        const DatabaseEntry* entry = g_database->FindEntry(name);
        if (!entry)
            continue;
        for (Quest* other : g_game->worldQuests)
        {
            if (!other || other == quest || other->level == -1 || !other->definition ||
                other->definition->GetEntry() != entry || other->ended || other->solved)
                continue;
            // A needed item stops only quests of the same giver; other types stop the named quest
            // whoever gave it.
            if (quest->questType == QuestType::NeededItem && other->GetGiver() != quest->GetGiver())
                continue;
            other->End(false, false);
        }
    }
}

void Quest::ShowDialog(Quest* quest, const std::string& dialogKey)
{
    if (!quest || dialogKey.empty() || !g_game)
        return;
    const auto* npc = dynamic_cast<const Actor*>(quest->GetGiver());
    const std::string parameters =
        FormatString("%s %s %s %s %s", quest->GetTargetName(0).c_str(), quest->GetTargetLevelText(0, false).c_str(),
                     quest->GetMonsterTargetText(0, true, false, false, 0).c_str(),
                     npc && npc->monsterType ? npc->monsterType->NpcTitle.c_str() : "",
                     npc ? npc->GetDisplayName(false, true).c_str() : "");
    Entity* giverEntity = quest->GetGiver();
    Covenant* covenant = giverEntity ? giverEntity->GetCovenant() : nullptr;
    // A covenant's giver speaks to the player who leads it, and to nobody when no player does.
    Player* listener = covenant ? PlayerCast<Player>(covenant->GetLeader()) : nullptr;
    if (covenant && !listener)
        return;
    // Without this setting no particular character is named as the speaker.
    auto* speaker = quest->definition && quest->definition->DialogUsesSpecificNpc ? SentientCast<Sentient>(giverEntity)
                                                                                   : nullptr;
    g_game->SendNpcMessage(false, dialogKey, parameters, 0, listener, covenant, speaker, nullptr);
}

// The result says whether some player holds the quest, not whether it failed: a solved quest that
// waits to be turned in is left alone and still gives true.
bool Quest::ForceFail(Quest* quest)
{
    if (!quest || !g_game || !g_game->IsQuestTakenByAnyPlayer(quest->index))
        return false;
    if (!(quest->solved && !quest->ended))
        quest->Finish(false, false, kEndForced);
    return true;
}

// For quests that chose their NPC at random or need it as evidence, losing it is not the end: a
// replacement is sought first, and only if there is none does the quest fail. It may be deleted by
// that, so the caller must not use it afterwards.
void Quest::OnNpcLost(Entity* npc, Quest* quest, int reason)
{
    if (!npc || !quest || quest->closed || !quest->definition)
        return;
    const QuestDefinition& d = *quest->definition;
    const bool evidence =
        quest->questType == QuestType::Evidence && (npc == quest->target.Get() || npc == quest->thirdNpc.Get());
    const bool randomGiver =
        npc == quest->giver.Get() && (d.PickRandomNpc || d.PickRandomRecruit || d.PickRandomCovenantPlanet);
    if ((evidence || randomGiver) && !quest->ReplaceLostNpc(npc))
        quest->Finish(false, false, reason);
}

// The stricter counterpart of OnNpcLost: no replacement is sought, and losing the giver or target
// ends the quest. One already solved or ended is left as it is.
void Quest::OnNpcGone(Entity* npc, Quest* quest, int reason)
{
    if (!npc || !quest || quest->ended || quest->solved)
        return;
    if (npc == quest->target.Get() || npc == quest->giver.Get())
        quest->Finish(false, false, reason);
}

// --- The tick ---

bool Quest::IsTimedOut() const
{
    if (ended || solved || !definition || definition->MaxTime <= 0.0f || !g_game)
        return false;
    // A recruit quest that a player has solved in a slot waits to be turned in and no longer runs
    // out, even though the world quest itself is unsolved.
    if (questType == QuestType::Recruit && g_game->IsQuestSolvedInAnySlot(index))
        return false;
    return g_game->elapsed > endTime;
}

// One step of the quest, in a fixed order: completion, repair after loading, events, loss of the
// giver's covenant, the type's own rules and at last the deadline. Most branches that finish the
// quest return at once, because the instance may have been deleted by then.
void Quest::Tick(float dt, Player* player)
{
    if (level == -1 || !definition)
        return;
    const QuestDefinition& d = *definition;
    if (hidden)
    {
        // A hidden quest that is still open is worked on like the others; hiding only keeps it
        // from being shown.
        if (ended)
            return;
        if (solved)
            hidden = false;
    }
    if (ended)
        return;
    if (!solved && IsComplete(false))
        solved = true;
    if (solved && d.AutoSolveQuest)
    {
        // May remove and delete this quest, so nothing may follow but the return.
        if (g_game)
            g_game->CompleteWorldQuest(index, player);
        return;
    }
    // Nothing below may run before the victims are linked: a plague whose victims are all unlinked
    // would look as if nobody were ill and would count as solved.
    if (victimsNeedRelink)
        return RelinkVictims();
    if (d.RequiredPlanetType)
        if (const auto* npc = dynamic_cast<const Actor*>(GetGiver());
            npc && npc->HasRecruitData() && npc->planetType != d.RequiredPlanetType)
            return Finish(false, false, kEndWrongPlanetType);
    // True ends this tick, so the steps below wait for the next one.
    if (StartEvents(dt))
        return;
    if (solved)
        return;
    const Entity* giverEntity = GetGiver();
    if (const Covenant* own = giverEntity ? giverEntity->GetCovenant() : nullptr; own && own->eliminated)
    {
        // Stored before Finish because End reads it to leave out the successor and the failure
        // quests.
        failReason = kEndGiverCovenantGone;
        return Finish(false, false, kEndGiverCovenantGone);
    }
    if (TickType(dt, player))
        return;
    // Deadline and failure are decided by the world quest alone; the copies learn of them through
    // PropagateQuestEnd.
    if (isPlayerCopy)
        return;
    if (d.FailIfNoVictims && !victimsNeedRelink && CountLivingVictims() == 0)
        return Finish(false, false, failReason);
    if (!IsTimedOut())
    {
        // A quest tied to war or peace becomes obsolete as soon as that changes, which costs less
        // than a failure.
        if ((d.OnlyDuringWar && !IsGiverHostileToTarget()) || (d.NotDuringWarWithPlayer && IsGiverAtWarWithPlayer()))
            Finish(true, false, failReason);
        return;
    }
    {
        // For such quests holding out until the deadline is the task, so time running out solves
        // them.
        if (d.CompleteOnTimeOut)
        {
            if (g_game)
                g_game->SolveQuest(index);
            return;
        }
        End(false, false);
        // Set after End but before the copies are told, since PropagateQuestEnd hands this reason
        // on.
        failReason = questType == QuestType::IncomingObject ? kEndObjectArrived : kEndLate;
        if (!d.LateText.empty())
            SendNotice(LIFESTONE_TEXT_KEY(d.LateText, "%s %s", GetTargetName(0).c_str(), GetTargetName(1).c_str()));
        if (auto* npc = dynamic_cast<Actor*>(giver.GetAs<Entity>()))
        {
            if (questType == QuestType::Recruit)
                SendNotice(LIFESTONE_TEXT_KEY("QuestRecruitLate", "%s", npc->GetDisplayName(false, true).c_str()));
            else if (questType == QuestType::DeadlyPoison)
            {
                // The quest has ended already, so OnNpcGone passes over it if this death is
                // reported to the quests.
                npc->Kill();
                failReason = kEndPoisonedGiverDied;
                SendNotice(LIFESTONE_TEXT_KEY("QuestDeadlyPoisonLate", "%s", GetTargetName(0).c_str()));
            }
            RemoveQuestNpcs(false);
        }
        if (questType == QuestType::Delivery)
            RemoveQuestNpcs(false);
        if (g_game)
        {
            // The final steps of Finish, made here by hand because the late texts and the giver's
            // death come between the end and the removal.
            const int id = index;
            g_game->PropagateQuestEnd(id);
            g_game->RemoveWorldQuest(id);
        }
    }
}

// The steps of the quest types watched over time; true when the tick stops here.
bool Quest::TickType(float dt, Player* player)
{
    switch (questType)
    {
    case QuestType::IncomingObject:
        // Returning false lets the deadline below decide when the object arrives.
        MoveIncomingObject();
        return false;
    case QuestType::Assassin:
    case QuestType::RenegadeAttack:
    case QuestType::MonsterScout:
        // Reported again at each tick, so that the game knows where the threat is now and not
        // where it began.
        if (const Entity* threat = GetTarget(); threat && g_game)
            g_game->NoteTownThreat(threat->position);
        return false;
    case QuestType::War:
    {
        // Gives the faction of the monsters named in a goal, or -1 if the goal or its monster type
        // is missing.
        const auto faction = [this](int goal) {
            const MonsterType* type = goal < int(goals.size()) ? goals[std::size_t(goal)].monsterType : nullptr;
            return type && g_factionSystem ? g_factionSystem->FindFactionIndex(type->GetFactionName()) : -1;
        };
        // The quest lives only as long as these two factions fight each other.
        if (g_factionSystem && g_factionSystem->AreAtWar(faction(0), faction(1)))
            return false;
        Finish(false, false, failReason);
        return true;
    }
    case QuestType::Escort:
    {
        const Entity* escorted = GetTarget();
        const int destination = GetSecondTargetLevel();
        // A position's cell is the level the character is in, so arriving anywhere in the
        // destination level is enough.
        if (!escorted || destination < 0 || escorted->position.cell != destination || !g_game)
            return false;
        // The new follower is a clone and has to be made before RemoveQuestNpcs below takes the
        // escorted original away.
        if (player && player->GetCovenant() && definition->AddNpcToCovenantChance > 0.0f && g_random &&
            g_random->Float(0) < definition->AddNpcToCovenantChance)
            CloneNpc(SentientCast<Sentient>(GetTarget()), player);
        g_game->SolveQuest(index);
        RemoveQuestNpcs(false);
        return false;
    }
    case QuestType::MonsterHunter:
        if (isPlayerCopy)
            return true;
        FollowPlayerUsingGates();
        return false;
    case QuestType::Trigger:
        if (isPlayerCopy)
            return true;
        // Applies when one step is left and all spawned monsters are gone: with needed 4 and
        // progress 3, the trigger object disappears and progress becomes 4.
        if (definition->TriggerSpawnedStartTime > 0.0f && progress == needed - 1 && CountSpawned() == 0)
        {
            if (Entity* object = triggerObject.GetAs<Entity>(); object && g_game)
                object->ScheduleDelete(0.0f);
            triggerObject = nullptr;
            ++progress;
            UpdateSolved();
            if (g_game)
            {
                // The copies get the new progress before they are marked as solved.
                g_game->SyncQuestProgress(index);
                g_game->SolveQuest(index);
            }
            return true;
        }
        return false;
    case QuestType::GuardPlanet:
    {
        if (isPlayerCopy)
            return true;
        // Guarded, it waits for a player to come by; with its guard gone it has lost its point.
        const auto* planet = dynamic_cast<const Actor*>(GetGiver());
        // The guard may leave or die; the quest then ends as obsolete and not as failed.
        if (!planet || !planet->HasGuardingFollower())
        {
            Finish(true, false, failReason);
            return true;
        }
        const Player* near = g_game ? g_game->GetClosestPlayer(planet->position, false) : nullptr;
        if (near && EntityBase::DistanceTo(near, planet, false) < definition->PlayerNearDistance)
            g_game->SolveQuest(index);
        return false;
    }
    case QuestType::ScoutLocation:
        if (player && GetTargetLevel() != -1 && player->position.cell == targetLevel && g_game)
        {
            g_game->SolveQuest(index);
            return true;
        }
        return false;
    case QuestType::Plague:
        if (isPlayerCopy)
            return true;
        // Solved once no entry in the list is a living character, which an empty list satisfies as
        // well.
        if (CountLivingVictims() == 0)
        {
            if (g_game)
                g_game->SolveQuest(index);
            return true;
        }
        return false;
    case QuestType::TownAttack:
        return TickInvasion(dt);
    case QuestType::Meeting:
        if (!meetingDisturbed && !isPlayerCopy && g_game && definition->PlayerNearDistance > 0.0f)
            for (const SafePointer* party : {&target, &thirdNpc})
                if (Entity* met = party->GetAs<Entity>())
                    if (Player* near = g_game->GetClosestPlayer(met->position, true);
                        near && EntityBase::DistanceTo(near, met, false) < definition->PlayerNearDistance)
                        g_game->NotifyQuestsActorMet(met, near);
        if (solved || ended)
            return true;
        return TickMeeting();
    case QuestType::PlanetKnowledge:
    {
        if (isPlayerCopy)
            return true;
        const Entity* place = GetTarget();
        // The knowledge needs someone to receive it: without giver, place or the giver's covenant
        // the quest fails.
        if (!GetGiver() || !place || !GetGiver()->GetCovenant())
        {
            Finish(false, false, failReason);
            return true;
        }
        // A player who comes near enough to see the place knows it and can tell the giver.
        constexpr float kPlaceSeenDistance = 200.0f;
        const Player* seer = g_game ? g_game->GetClosestPlayer(place->position, false) : nullptr;
        if (seer && !(solved && !ended) && !hidden && EntityBase::DistanceTo(seer, place, false) < kPlaceSeenDistance)
            g_game->SolveQuest(index);
        return false;
    }
    case QuestType::KillCovenantMember:
        if (isPlayerCopy)
            return true;
        // Once the two covenants are no longer hostile the killing has lost its reason, unless it
        // has been done already.
        if (IsGiverHostileToTarget() || (solved && !ended))
            return false;
        Finish(true, false, failReason);
        return true;
    case QuestType::MostPowerfulCovenant:
    case QuestType::NotMostPowerfulCovenant:
        if (isPlayerCopy)
            return true;
        if (!(solved && !ended) && g_game)
            if (const Covenant* leading = g_game->GetLeadingCovenant(true))
                if ((leading->index == targetCovenant) == (questType == QuestType::MostPowerfulCovenant))
                    g_game->SolveQuest(index);
        return true;
    case QuestType::LocateAnySystem:
        if (player && g_game)
            if (const Covenant* own = g_game->GetPlayerCovenant();
                own && player->position.cell != g_game->GetCovenantHomePosition(own).cell)
            {
                // Being in a level other than the home of the players' covenant is enough; it does
                // not matter which.
                g_game->SolveQuest(index);
                return true;
            }
        return false;
    case QuestType::Debt:
        // Negative money is the debt. Once the giver is back at 0 or more, the quest is obsolete.
        if (const Entity* npc = GetGiver(); npc && npc->GetStat(CharacterStat::Money) >= 0)
        {
            Finish(true, false, failReason);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// The object flies from where it appeared (its guard post) toward the giver, as far as the time gone.
void Quest::MoveIncomingObject()
{
    auto* object = target.GetAs<Actor>();
    const Entity* aim = GetGiver();
    if (!object || !aim || !g_game)
        return;
    const float total = endTime.ToSeconds() - startTime.ToSeconds();
    // Also keeps the division below from dividing by zero.
    if (total <= 0.0f)
        return;
    const WorldPos2 from = object->guardPosition.cell >= 0 ? object->guardPosition : object->position;
    // The position follows from the share of time gone and is not added up step by step. From x
    // 100 toward 500, a quarter of the time puts the object at 200, and the clamp stops it at the
    // giver.
    const float share = std::clamp((g_game->elapsed.ToSeconds() - startTime.ToSeconds()) / total, 0.0f, 1.0f);
    const float dx = aim->position.x - from.x;
    const float dy = aim->position.y - from.y;
    WorldPos2 at(from.cell, from.x + dx * share, from.y + dy * share);
    object->SetPosition(at);
    if (dx != 0.0f || dy != 0.0f)
        object->facing = NormalizeAngle180(std::atan2(dy, dx) * 57.2957795f);
}

// A hunted monster that nobody watches takes the gate toward the nearest hunter.
void Quest::FollowPlayerUsingGates()
{
    constexpr float kGateReach = 100.0f; // how near the gate the monster must stand to take it
    auto* hunted = target.GetAs<Actor>();
    if (!definition->FollowPlayerUsingGates || !hunted || !g_game || !g_world)
        return;
    const int here = hunted->position.cell;
    Player* nearest = nullptr;
    int steps = 0;
    for (Player* each : g_game->players)
    {
        if (!each)
            continue;
        // Any player in the monster's level, even a dead one, keeps it there; this is why the test
        // comes before the one for death.
        if (each->position.cell == here)
            return;
        if (each->IsDead())
            continue;
        const int d = g_world->GetLevelDistance(here, each->position.cell);
        // A negative distance means that no way leads there. Among equal distances the player
        // listed first is kept.
        if (d >= 0 && (!nearest || d < steps))
        {
            nearest = each;
            steps = d;
        }
    }
    WorldPos2 gate, farSide;
    if (!nearest || !g_world->FindNearestGate(hunted->position, gate, farSide) ||
        WorldPos2::Distance(hunted->position, gate) >= kGateReach)
        return;
    const int beyond = g_world->GetLevelDistance(farSide.cell, nearest->position.cell);
    // The gate is used only if it brings the monster strictly nearer: from 3 steps away a far side
    // at 2 is taken and one at 3 is not, so it does not wander back and forth.
    if (beyond >= 0 && beyond < steps)
        hunted->Relocate(farSide, true);
}

bool Quest::TickInvasion(float dt)
{
    // An attacker counts only while it is there and not dead, so corpses that still lie around do
    // not hold up the victory.
    const bool anyMonster = std::any_of(spawned.begin(), spawned.end(), [](const SafePointer& p) {
        const auto* e = p.GetAs<Entity>();
        return e && !e->IsDead();
    });
    if (!isPlayerCopy)
    {
        // The town has won when the leader is gone, no attacker lives and no further wave is due;
        // a pause between waves is not a victory.
        if (!target.Get() && !anyMonster && wavesLeft == 0)
        {
            if (g_game)
                g_game->SolveQuest(index);
            return true;
        }
        if (wavesLeft >= 1)
        {
            // Minutes are rounded up, so 121 seconds are 3 minutes and 120 are 2. The notice goes
            // out only in the tick in which this number changes.
            const int minutesBefore = int(std::ceil(waveTimer / 60.0f));
            waveTimer -= dt;
            if (waveTimer <= 0.0f)
                StartInvasionWave(false);
            else if (const int minutes = int(std::ceil(waveTimer / 60.0f)); minutes != minutesBefore &&
                                                                            definition->AnnounceWave)
            {
                const Entity* npc = GetGiver();
                const Covenant* covenant = npc ? npc->GetCovenant() : nullptr;
                const std::string name = covenant ? covenant->name : std::string();
                SendNotice(LIFESTONE_TEXT_KEY("QuestInvasionWaveTime", "%d %s %s", minutes,
                                              PluralSuffix(minutes).c_str(), name.c_str()));
            }
        }
    }
    // Tells an attack in waves that the field is empty at the moment, which can be true while
    // further waves are still to come.
    if (definition->NumWaves >= 1)
        waveMonstersGone = !target.Get() && !anyMonster;
    return false;
}

void Quest::Begin()
{
    // Only the instance the game really lists under this index may begin; a copy or a quest not
    // yet listed does nothing.
    if (g_game && !isPlayerCopy && index >= 0 && g_game->GetQuest(index) == this)
        g_game->BeginQuest(index);
}

// --- Queries ---

bool Quest::IsTurnInNpc(int npcType, const Entity* sentient, const Player* player) const
{
    // Decides who may handle the quest face to face. The rules run from special to general, and
    // the first that fits gives the answer, so moving one changes the result for quests that meet
    // several.
    if (ended || hidden || questType == QuestType::Shell || !definition || !sentient)
        return false;
    const QuestDefinition& d = *definition;
    // While one player holds such a quest the NPC has nothing to offer the others; the holder can
    // still come back to it.
    if (d.OnlyOnePlayerAtATime && g_game && g_game->IsQuestTakenByAnyPlayer(index) &&
        !(player && player->FindQuestSlot(index) >= 0))
        return false;
    // With a third party as contact, not even the giver will do.
    if (d.ThirdPartyQuestGiver)
        return sentient == thirdNpc.Get();
    const Entity* npc = GetGiver();
    if ((questType == QuestType::MonsterQuest && sentient == npc) ||
        (questType == QuestType::GhostRevenge && sentient == GetTarget()) || (d.PickRandomNpc && sentient == npc) ||
        (d.PickRandomRecruit && d.CanOnlyAcceptInPerson && sentient == npc) ||
        (d.PickRandomCovenantPlanet && sentient == npc))
        return true;
    const Covenant* own = sentient->GetCovenant();
    // The leader of a player covenant stands for a quest given to the players, but not if it has
    // to be accepted in person from the one concerned.
    if (d.PickPlayerCovenant && own && own->IsPlayerCovenant() && own->GetLeader() == sentient)
        return !d.CanOnlyAcceptInPerson;
    if (d.PickRandomCovenant && d.GiveQuestToCovenantBulletinBoard && own && own->GetLeader() == sentient)
    {
        if (d.CanOnlyAcceptInPerson)
            return false;
        const Covenant* giverOwn = npc ? npc->GetCovenant() : nullptr;
        // Player covenants act as one here: if the giver belongs to one of them, the leader of
        // another will do too.
        return sentient == npc || (giverOwn && giverOwn->IsPlayerCovenant() && own->IsPlayerCovenant());
    }
    // This return type names one particular person and no kind, so the comparison by type below
    // must not be reached.
    if (d.ReturnNpcType == NpcType::OneShot)
        return sentient == npc;
    return IsTurnInNpcType(npcType);
}

// Only a quest that is solved and has not ended can be turned in; after that the same rules apply
// as for offering it.
bool Quest::CanTurnInTo(const Entity* sentient, const Player* player) const
{
    if (!sentient || level == -1 || !definition || ended || !solved)
        return false;
    if (questType == QuestType::MonsterQuest && GetGiver() == sentient)
        return true;
    return IsTurnInNpc(sentient->GetNpcType(), sentient, player);
}

// Decides whether a covenant sees the quest without meeting the giver, so quests with a personal
// contact or a hidden state are excluded first.
bool Quest::IsOpenTo(const Entity* character) const
{
    const Covenant* covenant = character ? character->GetCovenant() : nullptr;
    if (!definition || !covenant || ended || hidden || definition->StayHidden || questType == QuestType::Shell ||
        (definition->CanOnlyAcceptInPerson && definition->ReturnNpcType == NpcType::OneShot) ||
        definition->ThirdPartyQuestGiver)
        return false;
    if (definition->PickPlayerCovenant && covenant->IsPlayerCovenant())
        return true;
    if (definition->PickRandomCovenantPlanet || definition->PickRandomCovenant)
    {
        const Entity* npc = GetGiver();
        const Covenant* own = npc ? npc->GetCovenant() : nullptr;
        // Belonging to the giver's covenant is enough, and player covenants see each other's
        // quests.
        return npc && (own == covenant || (own && own->IsPlayerCovenant() && covenant->IsPlayerCovenant()));
    }
    return false;
}

namespace
{
const Covenant* CovenantOfEntity(const Entity* entity)
{
    return entity ? entity->GetCovenant() : nullptr;
}

bool SameGoal0(const Quest* a, const Quest* b)
{
    return !a->goals.empty() && !b->goals.empty() && a->goals[0].monsterType == b->goals[0].monsterType;
}

// Tells whether two leadership goals cannot stand side by side. The numbers are quest types, and
// pair matches them in either order, so it does not matter which quest is open and which is new.
bool LeadershipConflict(const Quest* e, const Quest* c)
{
    int te = e->questType;
    int tc = c->questType;
    const auto pair = [&](int a, int b) { return (te == a && tc == b) || (te == b && tc == a); };
    const auto cov = [](const Quest* q, bool ofGiver) {
        return CovenantOfEntity(ofGiver ? q->GetGiver() : static_cast<const Entity*>(q->GetTarget()));
    };
    // These goals clash when they concern the same target covenant; two targets without a covenant
    // also compare as equal.
    if (pair(74, 75) || pair(74, 76) || pair(74, 81) || pair(75, 82) || pair(76, 82) || (te == 75 && tc == 75))
        return cov(e, false) == cov(c, false);
    if (pair(74, 78) || pair(74, 79) || pair(75, 77) || pair(76, 77))
    {
        // Here one goal has a single covenant and the other names two. The order decides which
        // quest supplies the single one, which then must be neither giver nor target of the other.
        if (te == 74 || te == 75 || te == 76)
            return cov(e, false) == cov(c, true) || cov(e, false) == cov(c, false);
        return cov(c, false) == cov(e, true) || cov(c, false) == cov(e, false);
    }
    // Both goals name a pair of covenants, and the same pair clashes even with the roles swapped.
    if (pair(77, 78))
        return (cov(e, true) == cov(c, true) && cov(e, false) == cov(c, false)) ||
               (cov(e, true) == cov(c, false) && cov(e, false) == cov(c, true));
    return pair(81, 82);
}
} // namespace

// Compares an open quest with a candidate, from broad rules to narrow ones. The entries are those
// the candidate's definition lists as duplicates, looked up by Game::HasDuplicateQuest.
bool Quest::IsDuplicateOf(const Quest* e, const Quest* c, const std::vector<const DatabaseEntry*>& entries)
{
    if (!e || !c || !e->definition || !c->definition)
        return false;
    const QuestDefinition& de = *e->definition;
    // Stands before the test for ended and solved quests, so the same NPC reward is blocked as
    // long as the other quest is in the list at all.
    if (de.NpcReward != 0 && de.NpcReward == c->definition->NpcReward)
        return true;
    if (c->ended || c->solved || e->ended || e->solved)
        return false;
    if (de.Leadership && c->definition->Leadership && LeadershipConflict(e, c))
        return true;
    if (de.NoDuplicatesOfSameQuestType && e->questType == c->questType)
        return true;
    // From here on only two quests of the same definition can be duplicates, so the listed entries
    // also matter only within one definition.
    if (e->questType != c->questType || e->definition != c->definition)
        return false;
    if (de.NoDuplicatesOfSameType)
        return true;
    const Entity* ge = e->GetGiver();
    const Entity* gc = c->GetGiver();
    if (de.NoDuplicatesOfSameCovenant && CovenantOfEntity(ge) == CovenantOfEntity(gc))
        return true;
    if (de.NoDuplicatesOfSameNpc && ge == gc)
        return true;
    if (std::find(entries.begin(), entries.end(), de.GetEntry()) != entries.end() && ge == gc)
        return true;
    // GetTargetLevel cannot be called on a const quest, hence the casts. Two quests without a
    // target level, both -1, do not count as alike.
    const auto sameTargetLevel = [&]() {
        auto& ee = const_cast<Quest&>(*e);
        auto& cc = const_cast<Quest&>(*c);
        const int level = ee.GetTargetLevel();
        return level != -1 && level == cc.GetTargetLevel();
    };
    // What makes two quests of one definition the same depends on the type: the level, the
    // monster, the people or the covenants. Types without a case may exist side by side.
    switch (e->questType)
    {
    case 1: case 7: case 8: case 12: case 13:
        return sameTargetLevel();
    case 6: case 28: case 29: case 48:
        return SameGoal0(e, c);
    case 14: case 15: case 16:
        return ge == gc && e->GetTarget() == c->GetTarget();
    case 35: case 36: case 37: case 43:
        return e->choiceIndex == c->choiceIndex;
    case 53: case 62: case 57:
        return ge == gc;
    case 66:
        return CovenantOfEntity(ge) == CovenantOfEntity(gc) && e->rewardItemEntry == c->rewardItemEntry;
    case 67: case 69:
        return CovenantOfEntity(ge) == CovenantOfEntity(gc) && e->GetTarget() == c->GetTarget();
    case 68:
        return e->targetCovenant == c->targetCovenant;
    case 70:
        return CovenantOfEntity(ge) == CovenantOfEntity(gc) && ge == gc;
    case 74: case 75: case 76:
        return e->targetCovenant == c->targetCovenant;
    case 77: case 78: case 79:
        // The two covenants count as a pair without order, so A against B is the same as B against
        // A.
        return (e->giverCovenant == c->giverCovenant && e->targetCovenant == c->targetCovenant) ||
               (e->giverCovenant == c->targetCovenant && e->targetCovenant == c->giverCovenant);
    default:
        return false;
    }
}

// --- Setup ---

bool Quest::MeetsRequirements() const
{
    if (!definition)
        return false;
    const QuestDefinition& d = *definition;
    if (d.MinLevel > 0 && level < d.MinLevel)
        return false;
    if (d.RequiredDifficulty != QuestDefinition::kNoDifficulty && g_world && d.RequiredDifficulty != g_world->difficulty)
        return false;
    // Only the first player in the list is looked at; with no player the requirement is not met.
    if (d.MinReputationLevel != 0 && g_game)
    {
        const Player* first = g_game->players.empty() ? nullptr : g_game->players[0];
        if (!first || first->GetStat(CharacterStat::ReputationLevel) < d.MinReputationLevel)
            return false;
    }
    if (d.MinGameTime > 0.0f && g_game && g_game->elapsed.ToSeconds() < d.MinGameTime)
        return false;
    // The quest must lie above the level of each player: at level 10 it is refused as soon as one
    // player has reached 10.
    if (d.AlwaysHigherLevel && g_game)
        for (const Player* player : g_game->players)
            if (player && player->GetStat(CharacterStat::Level) >= level)
                return false;
    return true;
}

// Fills in a new quest or rebuilds a loaded one. When restoring, the choices are already in the
// record and only the world objects and the final checks remain. A refusal is reported through
// setupFailed, and the steps depend on each other: giver, covenant checks, target, values,
// objects.
void Quest::Setup(bool restoring, Quest* parent)
{
    if (level == -1 || !definition || isPlayerCopy)
        return;
    const QuestDefinition& d = *definition;
    if (parent)
    {
        hasParent = true;
        linkedQuestId = parent->index;
    }
    if (!restoring)
    {
        if (d.DefaultLevel > 0)
        {
            const int minimum = g_world ? g_world->minMonsterLevel : 1;
            // The default level is meant for a world that starts at 1. In one that starts at 10, a
            // default of 5 becomes 15.
            level = minimum == 1 ? d.DefaultLevel : d.DefaultLevel + minimum;
        }
        if (d.AlwaysMaxLevel && g_world)
            level = g_world->maxMonsterLevel;
        if ((!d.DuplicatesAllowed && g_game && g_game->HasDuplicateQuest(this)) ||
            (d.NoDuplicateRewards && g_game && g_game->HasDuplicateReward(this)))
        {
            setupFailed = true;
            return;
        }
        Random* random = g_random;
        // Names from the quest's own stream, so that one seed names alike on every side.
        if (d.NeedRandomNpcName && random)
            SetNpcNameSeed(0, random->Next(questdraw::kStream));
        switch (questType)
        {
        case QuestType::RescueNpc: case QuestType::Delivery: case QuestType::Sabotage: case QuestType::Propaganda:
        case QuestType::Renegade: case QuestType::GhostRevenge: case QuestType::Escort: case QuestType::Thief:
            if (random)
                SetNpcNameSeed(1, random->Next(questdraw::kStream));
            break;
        default:
            break;
        }
        if (d.NeedRandomNpcGender && random)
            npcIsMale[0] = random->Float(0) < 0.5f;
        if (questType == QuestType::Delivery && random)
            npcIsMale[1] = random->Float(0) < 0.5f;
        if (parent)
        {
            CopyTargetFromParent(parent);
            // Runs after the default level is set and replaces it with the parent's, so that the
            // shared seed is rolled at the same level.
            if (d.SyncSeedWithParent)
                CopySeedFromParent(parent);
            if (d.SyncNpcName)
                SyncNpcName1(parent->GetGiver());
            if (d.SyncNpcName2)
                SyncNpcName2(parent->GetTarget());
            if (d.SyncNpc)
                giver = parent->GetGiver();
        }
        if (d.PickRandomNpc && g_game)
        {
            // A follow-up goes back to the same townsman when the town still has one of that name.
            if (const auto* before = parent ? dynamic_cast<const Actor*>(parent->GetGiver()) : nullptr)
                giver = g_game->FindTownNpcBySeed(NpcType::Normal, before->nameSeed, before->IsMale());
            // GetGiver is asked again after each attempt, so the random townsman is drawn only if
            // the step before found nobody.
            if (!GetGiver())
                giver = g_game->GetRandomTownNpcOfType(NpcType::Normal);
            if (!GetGiver())
            {
                setupFailed = true;
                return;
            }
        }
        if (!PickGiverByRule(parent))
        {
            setupFailed = true;
            return;
        }
        // A giver from another covenant starts a chain of its own, so the link to the parent is
        // cut.
        if (parent && linkedQuestId == parent->index &&
            CovenantOfEntity(GetGiver()) != CovenantOfEntity(parent->GetGiver()))
            linkedQuestId = -1;
        // Remembered as an index so that the covenant is still known when the giver is gone; see
        // GetGiverCovenantIndex.
        if (const Covenant* own = CovenantOfEntity(GetGiver()))
            giverCovenant = own->index;
        if (Entity* npc = GetGiver())
            SyncNpcName1(npc);
        // The first victim has to be in the list from the start, as RelinkVictims takes the giver
        // from there after loading.
        if (d.PickRandomRecruit && GetGiver())
            if (QuestVictim first = PickVictim(nullptr); first.sentient.Get())
                AddVictim(first);
        ClampLevelToCovenant(nullptr);
        const Covenant* own = CovenantOfEntity(GetGiver());
        const DatabaseEntry* ownKind = own && own->GetDefinition() ? own->GetDefinition()->GetEntry() : nullptr;
        // All these rules judge the giver's covenant, so they can only be tested once the giver
        // stands. The rule about leaders is asked only if the definition has one.
        const bool rejected =
            (d.MaxTypePerCovenant > 0 && g_game &&
             g_game->CountOpenQuestsOfType(questType, own) >= d.MaxTypePerCovenant) ||
            (d.CantCrossCovenant && parent && CovenantOfEntity(parent->GetGiver()) != own) ||
            (d.SpecificCovenant && ownKind != d.SpecificCovenant) ||
            (ownKind && std::find(d.ExcludeCovenant.begin(), d.ExcludeCovenant.end(), ownKind) !=
                            d.ExcludeCovenant.end()) ||
            ((d.OnlyCovenantLeader || d.NotCovenantLeader) && !PassesLeaderRule(GetGiver()));
        if (rejected)
        {
            setupFailed = true;
            return;
        }
        if (d.Hidden)
            hidden = true;
        if (!MeetsRequirements())
        {
            setupFailed = true;
            return;
        }
        // The target comes before the values, which may depend on it.
        ChooseTarget(parent);
        RollValues(restoring);
        if (setupFailed)
            return;
    }
    // An ended quest that is loaded gets no NPCs or monsters any more.
    if (!ended)
        CreateWorldObjects(restoring, parent);
    if (setupFailed)
        return;
    const Covenant* from = CovenantOfEntity(GetGiver());
    const Covenant* to = CovenantOfEntity(GetTarget());
    // Both limits are still allowed: with 20 to 60, a relation of 60 passes and 61 does not. The
    // range 0 to 100 is no restriction and is not tested.
    if ((d.MinRelation > 0.0f || d.MaxRelation < 100.0f) && from && to)
        if (const float relation = from->GetRelation(to->index); relation < d.MinRelation || relation > d.MaxRelation)
        {
            setupFailed = true;
            return;
        }
    if ((d.OnlyDuringWar && !IsGiverHostileToTarget()) || (d.NotDuringWarWithPlayer && IsGiverAtWarWithPlayer()))
    {
        setupFailed = true;
        return;
    }
    if (!restoring)
    {
        success += d.StartSuccess;
        // Only a new quest adds to its parent, or each loading would count it again.
        if (parent && d.SuccessForParent != 0)
            parent->AddSuccess(d.SuccessForParent);
    }
}

// --- Covenants of the giver and target ---

// The first giver rule of the definition that applies; a rule that finds nobody keeps the giver the
// earlier steps chose. False when the quest must fail.
bool Quest::PickGiverByRule(const Quest* parent)
{
    const QuestDefinition& d = *definition;
    if (parent && d.UseNpcFromPreviousQuest)
    {
        // Takes the parent's giver as it is, even if there is none; the later checks deal with
        // that.
        giver = parent->giver.Get();
        return true;
    }
    if (parent && d.UseEnemyOfNpcFromPreviousQuest)
    {
        // If no enemy is found, the giver chosen earlier stays and the setup goes on.
        if (const auto* own = dynamic_cast<const ActorCovenant*>(CovenantOfEntity(parent->GetGiver())))
            if (Entity* enemy = own->GetRandomEnemyMember())
                giver = enemy;
        return true;
    }
    const bool fromCovenant = d.GiveQuestToCovenantBulletinBoard || d.PickRandomRecruit;
    if ((d.PickPlayerCovenant || d.PickRandomCovenant) && fromCovenant && g_game)
    {
        const Covenant* covenant = nullptr;
        // Three sources in turn: the players' covenant if it is asked for, else the covenant of
        // the parent's giver, else a weighted draw.
        if (d.PickPlayerCovenant)
            covenant = g_game->GetFirstPlayerCovenant();
        else if (!(covenant = CovenantOfEntity(parent ? parent->GetGiver() : nullptr)))
        {
            Game::CovenantDraw draw;
            draw.includePlayerCovenants = d.CanPickPlayerCovenant;
            draw.byPower = d.WeightByPower;
            draw.byPowerDifference = d.WeightByWeakness;
            draw.byValue = d.WeightByPersistentUnrest;
            covenant = g_game->PickWeightedRandomCovenant(draw);
        }
        if (covenant)
            if (Entity* chosen = d.PickRandomRecruit ? covenant->GetRandomMemberSlotEntity() : covenant->GetLeader())
                giver = chosen;
        // Success depends on having a giver at all, so one chosen before this rule is enough even
        // if the covenant offered nobody.
        return GetGiver() != nullptr;
    }
    if (!d.PickRandomCovenantPlanet)
        return true;
    Entity* chosen = nullptr;
    if (!PickCovenantPlanetGiver(parent, chosen))
        return false;
    giver = chosen;
    const Entity* npc = GetGiver();
    // The chosen one may be missing or dead, as the search below can succeed without finding
    // anybody.
    return npc && !npc->IsDead() && PassesLeaderRule(npc);
}

// A giver among the covenants' planets: the parent's people where it has some, else a draw.
bool Quest::PickCovenantPlanetGiver(const Quest* parent, Entity*& chosen)
{
    // False is returned only when a change to another covenant was rolled and then failed. In the
    // other cases chosen may be null although the result is true, and PickGiverByRule tests for
    // that.
    const QuestDefinition& d = *definition;
    using namespace QuestType;
    const auto recruit = [](const Entity* e) {
        const auto* actor = dynamic_cast<const Actor*>(e);
        return actor && actor->HasRecruitData();
    };
    Entity* parentGiver = parent ? parent->GetGiver() : nullptr;
    Entity* parentTarget = parent ? parent->GetTarget() : nullptr;
    const Covenant* parentOwn = CovenantOfEntity(parentGiver);
    // After a delivery the receiver carries the story on, if it is a recruit.
    if (parent && parent->questType == Delivery && recruit(parentTarget))
        chosen = parentTarget;
    else if (d.PickRandomCovenantPlanetInSystem)
        chosen = g_game ? g_game->PickRandomActorInLevel(GetTargetLevel()) : nullptr;
    else if (recruit(parentGiver))
    {
        const bool sameKind = parent->definition == definition;
        // A plague or a repeated request for an item stays within the covenant but moves to
        // another of its members.
        if ((questType == Plague || (questType == NeededItem && parent->questType == NeededItem && sameKind)) &&
            parentOwn)
            chosen = parentOwn->GetRandomRecruitMember(nullptr);
        else if (sameKind && RollCrossRace(parent))
        {
            Covenant* other = g_game ? g_game->PickWeightedRandomCovenant(false, parentOwn) : nullptr;
            // Covenants that do not know each other cannot pass the quest on; it is enough if one
            // of them knows the other.
            if (!other || !parentOwn || !(other->IsKnownCovenant(parentOwn->index) || parentOwn->IsKnownCovenant(other->index)))
                return false;
            chosen = other->GetRandomRecruitMember(nullptr);
            if (!chosen)
                return false;
        }
        else if ((questType == Delivery || questType == Sabotage || questType == Propaganda) && recruit(parentTarget) &&
                 CovenantOfEntity(parentTarget))
            chosen = parentTarget;
        else
            chosen = parentGiver;
    }
    else if (d.SpecificCovenant)
    {
        // The first surviving covenant of this kind with a member to offer is taken; one without
        // members does not end the search.
        for (int k = 0; g_game && k < g_game->GetCovenantCount() && !chosen; ++k)
            if (const Covenant* c = g_game->GetCovenantAt(k); c && !c->eliminated && c->GetDefinition() &&
                                                               c->GetDefinition()->GetEntry() == d.SpecificCovenant)
                chosen = c->GetRandomRecruitMember(nullptr);
    }
    else if (g_game)
    {
        Game::CovenantDraw draw;
        draw.byPower = true;
        draw.byValue = d.WeightByPersistentUnrest;
        if (const Covenant* c = g_game->PickWeightedRandomCovenant(draw))
            chosen = c->GetRandomRecruitMember(nullptr);
    }
    return true;
}

// Two independent chances, the quest's own and the one its parent grants. With 0.2 and 0.5, the
// result is true in 0.2 + 0.8 * 0.5 = 0.6 of the cases. A quest that must not leave its covenant
// is refused before either draw.
bool Quest::RollCrossRace(const Quest* parent) const
{
    if (!definition || definition->CantCrossCovenant || !g_random)
        return false;
    if (definition->CrossRaceChance > 0.0f && g_random->Float(0) < definition->CrossRaceChance)
        return true;
    return parent && parent->definition && g_random->Float(0) < parent->definition->StartedQuestsCrossRaceChance;
}

// Fits the level to the giver's covenant, from above for quests in town and from below for
// covenants that are not the players'. A character passed in, unless it leads its covenant, has
// the last word with its own level.
void Quest::ClampLevelToCovenant(const Sentient* sentient)
{
    const Covenant* own = CovenantOfEntity(GetGiver());
    if (own && definition && g_world)
    {
        const int lowest = g_world->minMonsterLevel;
        const int highest = std::max(lowest, g_world->maxMonsterLevel);
        // With a covenant of level 10 and a cap of 3, a quest of level 20 is lowered to 13. The
        // world's lowest level stands in for a covenant below it.
        if (definition->InTown)
            level = std::min(level, std::max(lowest, own->GetLevel()) + definition->LevelCapFromCovenantLevel);
        if (!own->IsPlayerCovenant())
        {
            // The floor lies two levels below the covenant but inside the world's range: level 10
            // gives 8, and level 2 in a world that starts at 1 gives 1. A quest below the floor is
            // drawn anew between it and the highest level.
            const int floor = own->GetLevel() - 2 >= lowest ? std::min(own->GetLevel() - 2, highest) : lowest;
            if (level < floor)
                level = floor + (g_random ? g_random->Int(highest - floor + 1, 0) : 0);
        }
    }
    if (sentient && !LeadsCovenant(sentient))
        level = sentient->GetEffectiveLevel();
}

// The stored index is the fallback for a giver that is gone or has no covenant.
int Quest::GetGiverCovenantIndex() const
{
    const Covenant* own = CovenantOfEntity(GetGiver());
    return own ? own->index : giverCovenant;
}

// Asks the target's covenant about the giver's, in this direction. If either has no covenant the
// answer is no, which rejects quests that are meant only for war.
bool Quest::IsGiverHostileToTarget() const
{
    const Covenant* from = CovenantOfEntity(GetGiver());
    const Covenant* to = CovenantOfEntity(GetTarget());
    return from && to && to->IsHostileTo(from->index, false);
}

// The players' own covenant and an eliminated one cannot be at war with the players. A raid counts
// as war here.
bool Quest::IsGiverAtWarWithPlayer() const
{
    const Covenant* own = CovenantOfEntity(GetGiver());
    const Covenant* players = g_game ? g_game->GetPlayerCovenant() : nullptr;
    if (!own || !players || own == players || own->eliminated)
        return false;
    const int state = own->GetRelationState(players->index);
    return state == CovenantTreaty::War || state == CovenantTreaty::Raid;
}

// "Leader" means the leading covenant in the game, not the head of the candidate's own. A
// candidate without a covenant fails the rule that demands the leading one and passes the rule
// that forbids it.
bool Quest::PassesLeaderRule(const Entity* candidate) const
{
    if (!definition || !g_game)
        return true;
    const Covenant* own = CovenantOfEntity(candidate);
    const bool leading = own && own == g_game->GetLeadingCovenant(true);
    return !(definition->OnlyCovenantLeader && !leading) && !(definition->NotCovenantLeader && leading);
}

// Gathers the possible victims from town, covenants and players and draws one with equal chances.
// A victim without a character means that nobody was found. The index and id filled in here are
// what Save writes and RelinkVictims resolves.
QuestVictim Quest::PickVictim(const Sentient* wanted)
{
    std::vector<QuestVictim> candidates;
    // Nobody is chosen twice, and the dead are left out; a character without a maximum health
    // passes as living.
    const auto eligible = [this](const Sentient* s) {
        return s && !(s->GetMaxHealth() > 0 && s->GetHealth() <= 0) && !IsVictim(s);
    };
    const auto take = [&](Sentient* s, int covenantIndex, int id) {
        QuestVictim victim;
        victim.sentient = s;
        victim.covenantIndex = covenantIndex;
        victim.id = id;
        candidates.push_back(victim);
    };
    Entity* giverEntity = GetGiver();
    // If the giver is to be the victim there is no draw, and the wanted character is not
    // considered.
    if (definition && definition->UseNpcAsVictim && giverEntity)
    {
        auto* s = SentientCast<Sentient>(giverEntity);
        QuestVictim none;
        if (!eligible(s))
            return none;
        take(s, -1, s->entityId);
        return candidates.front();
    }
    const auto wants = [wanted](const Sentient* s) { return !wanted || s == wanted; };
    if (g_game)
    {
        constexpr int kQuestHeldFlag = 1; // a town NPC another quest has taken
        for (const SafePointer& npc : g_game->townNpcs)
            if (auto* s = npc.GetAs<Sentient>(); s && !s->HasFlag(kQuestHeldFlag) && wants(s) && eligible(s))
                take(s, -1, s->entityId);
        const Covenant* own = CovenantOfEntity(giverEntity);
        const int maxRecruits = g_gameData ? g_gameData->MaxRecruits : 0;
        for (Covenant* covenant : g_game->covenants)
        {
            // Members come from the giver's covenant, and from the other player covenants too if
            // the giver's is one of them.
            if (!covenant || !(covenant == own || (own && own->IsPlayerCovenant() && covenant->IsPlayerCovenant())))
                continue;
            for (int slot = 0; slot < maxRecruits; ++slot)
                if (Sentient* s = covenant->GetMemberSlotEntity(slot); wants(s) && eligible(s))
                    take(s, covenant->index, slot);
        }
        // Players are at risk only in quests of a player covenant. They get the id -1, by which
        // RelinkVictims knows them.
        if (!(definition && definition->CantUsePlayerAsVictim) && own && own->IsPlayerCovenant())
            for (Player* player : g_game->players)
                if (const Covenant* pc = player ? player->GetCovenant() : nullptr; player && wants(player) &&
                                                                                  eligible(player))
                    take(player, pc ? pc->index : -1, -1);
    }
    if (candidates.empty() || !g_random)
        return QuestVictim();
    const int count = int(candidates.size());
    // The product could be rounded up to the count itself when the draw is close to 1, so the
    // index is held to the last candidate: with 5 candidates, 0.99 gives 4.
    const int i = std::min(int(g_random->Float(0) * float(count)), count - 1);
    return candidates[std::size_t(i)];
}

// Looks for a seed whose roll leads to the wanted level, by trying new ones until it fits. Without
// a wanted level it succeeds unless the definition needs one.
bool Quest::RollForTargetLevel(int wanted)
{
    if (wanted < 0)
        return !(definition && definition->HasWorldLevel);
    if (GetTargetLevel() == wanted)
        return true;
    if (!definition || definition->MaxSyncTries <= 0 || !g_world || !g_random)
        return false;
    // The level comes first because the rolls are made for it. If all attempts fail, the quest
    // keeps this level and the last seed tried, so the caller has to deal with a false result.
    level = g_world->GetLevelMonsterLevel(wanted);
    for (int attempt = 0; attempt < definition->MaxSyncTries; ++attempt)
    {
        seed = g_random->Next(0);
        RollFromSeed();
        if (GetTargetLevel() == wanted)
            return true;
    }
    return false;
}

// Compares by the quests' success values among open sightings whose monster can be a boss. With
// equal values the quest earlier in the list is kept; null means that there is none.
Quest* Quest::FindStrongestUniqueMonsterQuest()
{
    Quest* best = nullptr;
    if (!g_game)
        return nullptr;
    for (Quest* quest : g_game->worldQuests)
    {
        if (!quest || !quest->IsValid() || quest->questType != QuestType::UniqueMonsterSpotted || quest->ended ||
            quest->solved || quest->goals.empty())
            continue;
        const MonsterType* monster = quest->goals[0].monsterType;
        if (!monster || !monster->Archetype || !monster->Archetype->CanBeBoss)
            continue;
        if (!best || quest->success > best->success)
            best = quest;
    }
    return best;
}
