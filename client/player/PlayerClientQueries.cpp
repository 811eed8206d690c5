// The local player's small answers: its title, the area it enters, power, enemies and targets near it,
// skills and their targets, and the wars of its covenant.
#include "client/player/PlayerClient.h"

#include "client/Client.h"
#include "client/CovenantClient.h"
#include "client/GameClient.h"
#include "client/QuestClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/ColorTable.h"
#include "core/ContentServices.h"
#include "core/EnumNames.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "content/Localization.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/Hull.h"
#include "gamedata/QuestDefinition.h"
#include "gamedata/SkillDefinition.h"
#include "render/GraphicsSystem.h"
#include "world/World.h"

#include <algorithm>

namespace
{
// Answers questions about the local player and its surroundings from replicated state: entity
// records, skills, quests and covenant relations. The nearest-entity searches share one scan,
// which applies the common filters before asking a caller's test. Questions about worn effects
// share another, and go to the player's own entity where there is one, else to the player object.
// Most methods only read; announcing an area, resetting for a new game, walking to a quest giver
// and adding a log line change state. Missing globals, targets or skills are mostly answered with
// a plain default.
constexpr int kRelationWar = 3, kRelationRaid = 4;      // CovenantTreaty
constexpr int kRelationPact = 7, kRelationAlliance = 8; // the treaties of good friends

// An entity without an entry, or a client without a database, gets an empty name, which matches
// none of the types compared below.
std::string EntryType(const EntityClient* e)
{
    return e->GetEntry() && g_database ? g_database->TypeName(DatabaseEntry::GetTypeId(e->GetEntry())) : std::string();
}

// The maximum is tested too, so an entity whose maximum health is still 0 does not count as alive.
bool Alive(const EntityClient* e)
{
    return e->GetMaxHealth() >= 1 && e->GetHealth() >= 1;
}

// Some status effect the entity wears has an entry the test accepts.
template <class Test>
bool WearsEffect(const EntityClient* e, Test test)
{
    if (!e || !g_database)
        return false;
    for (const ReplicatedStatusEffect& effect : e->record.statusEffects)
        if (const DatabaseEntry* entry = g_database->GetEntryById(effect.entryId); entry && test(*entry))
            return true;
    return false;
}

bool WearsEffectNamed(const EntityClient* e, const char* name)
{
    return WearsEffect(e, [name](const DatabaseEntry& entry) { return CompareNoCase(entry.Name(), name) == 0; });
}

// The nearest entity the scan accepts (a later one only when strictly nearer); maxDistance 0 or less: any.
template <class Accept>
EntityClient* FindNearest(const PlayerClient& player, float maxDistance, Accept accept)
{
    if (!g_gameClient)
        return nullptr;
    EntityClient* best = nullptr;
    float bestDistance = 0.0f;
    for (int id = 0; id < GameClient::kServerEntitySlots; ++id)
    {
        EntityClient* e = id == player.ownEntityId ? nullptr : g_gameClient->GetEntity(id);
        if (!e || !Alive(e) || (e->flags & EntityBase::kFlagHidden) || !accept(e))
            continue;
        const float distance = EntityBase::DistanceTo(&player, e, false);
        if (maxDistance > 0.0f && distance > maxDistance)
            continue;
        if (!best || distance < bestDistance)
        {
            best = e;
            bestDistance = distance;
        }
    }
    return best;
}
} // namespace

// The thresholds are tested from the top down, so the first hit is the highest rank earned: level
// 49 is Expert, 50 Master. Without a player the level is 0, which gives Apprentice.
std::string GetSkillRankText(const EntityBase* player)
{
    const int level = player ? player->GetStat(CharacterStat::Level) : 0;
    if (level >= 100)
        return "$$Grandmaster$$";
    if (level >= 50)
        return "$$Master$$";
    if (level >= 25)
        return "$$Expert$$";
    if (level >= 10)
        return "$$Amateur$$";
    return "$$Apprentice$$";
}

std::string PlayerClient::GetTitleText() const
{
    const CharacterClass* characterClass = GetCharacterClass();
    const std::string className = characterClass ? characterClass->GetDisplayName(&stats, -1, -1) : std::string();
    std::string title;
    MakeTextKey(title, "PlayerTitle", "%d %s %s %s", GetStat(CharacterStat::Level), GetSkillRankText(this).c_str(),
                className.c_str(), hull ? hull->Name.c_str() : "");
    // Only the first status the flags give counts, and only where the language names it.
    static const struct
    {
        // The order of the rows is the ranking: a player with flags 8 and 5 gets the row for 8.
        int flag;
        const char* key;
        const char* legend;
    } kLegends[] = {{8, "VeyStatusLegend", " ($$VeyStatusLegend$$)"},
                    {7, "VeyStatusElite", " ($$VeyStatusElite$$)"},
                    {6, "VeyStatusChampion", " ($$VeyStatusChampion$$)"},
                    {5, "VeyStatusFree", " ($$VeyStatusFree$$)"}};
    for (const auto& status : kLegends)
        if (HasPlayerFlag(status.flag))
        {
            if (g_localization && g_localization->HasText(status.key))
                title += status.legend;
            // Leaves the loop even when the language lacks the text, so a lower status is never
            // shown in place of the real one.
            break;
        }
    return title;
}

std::string PlayerClient::GetChallengeModesText(bool full) const
{
    std::string text;
    BuildChallengeModesText(text, full);
    return text;
}

// Announces an area when its name changes, not its level: going between two levels of the same
// name shows nothing.
void PlayerClient::AnnounceArea()
{
    const int level = position.cell;
    const std::string name = level >= 0 && g_world ? g_world->GetLevelName(level, g_gameClient) : std::string();
    if (name == lastAreaName)
        return;
    // Stored before the early exit, so a stretch without a name also counts as a change, and
    // coming back to the old area announces it again.
    lastAreaName = name;
    // The world behind the title screen is a backdrop: nobody enters its areas.
    if (name.empty() || !g_graphicsSystem || (g_gameClient && g_gameClient->m_backgroundGame))
        return;
    // Level 0 is never reported as discovered. The level must not be marked as explored before
    // this runs, or the first visit would read as a plain entry.
    const bool discovered =
        level > 0 && level < int(exploredLevels.size()) && !exploredLevels[std::size_t(level)];
    g_graphicsSystem->AddTextEvent(FormatString(discovered ? "^f001$$Discovered$$ %s" : "^f001$$Entering$$ %s",
                                                name.c_str()),
                                   320.0f, 100.0f, 5.0f, 2, 1, 0);
}

void PlayerClient::ResetForNewGame()
{
    // Reset comes first, so whatever it does to the world's size and seeds, the values copied
    // below are the ones that stand.
    Reset();
    if (g_world)
    {
        worldSizeEntryId = g_world->GetWorldSizeEntryId();
        worldSeed1 = uint32_t(g_world->worldSeed);
        worldSeed2 = uint32_t(g_world->secondSeed);
    }
    if (knownGates && !knownGates->IsInitialised())
        knownGates->InitFromWorld();
    // Disarms the reuse timer of every skill, so no waiting time from an earlier game carries
    // over.
    for (int tree = 0; tree < SkillBase::kPointsTrees; ++tree)
        for (int slot = 0; slot < SkillBase::kSlotsPerTree; ++slot)
            if (SkillBase* skill = skills->FindSkillAt(tree, slot))
                skill->reuseTimer.armed = false;
}

bool PlayerClient::HasEffectFlag(const EntityClient* entity, const char* key)
{
    return WearsEffect(entity, [key](const DatabaseEntry& entry) { return DatabaseEntry::GetBool(&entry, key); });
}

bool PlayerClient::UsesLifeAsPower() const
{
    return HasEffectFlag(GetOwnEntity() ? GetOwnEntity() : this, "UseLifeAsPowerSource");
}

// With lifeCounts, a player wearing a life-as-power effect is measured by maximum health; without
// it the answer is the Power stat, whatever is worn.
int PlayerClient::GetPower(bool lifeCounts) const
{
    if (lifeCounts && UsesLifeAsPower())
        return GetMaxHealth();
    return stats.Get(CharacterStat::Power);
}

// Only client entities can be judged; null or any other kind of entity fails the cast and counts
// as no enemy.
bool PlayerClient::IsEnemyOf(const EntityBase* other) const
{
    const auto* mirror = dynamic_cast<const EntityClient*>(other);
    return mirror && mirror->IsHostile(true);
}

bool PlayerClient::IsTargetOwnCovenantNpc() const
{
    const EntityClient* target = GetInteractionEntity();
    // The test for -1 matters: a player without a covenant would otherwise match every NPC that
    // has none either.
    return target && target->isNpc && target->covenantIndex == covenantIndex && covenantIndex != -1;
}

// The result is the player's own side, not the target: null means the target is a peaceful NPC or
// a friend, and anything else, even no target at all, gives the own entity or this object.
const EntityClient* PlayerClient::CheckInteractionEntity() const
{
    const EntityClient* target = GetInteractionEntity();
    if (target && ((target->isNpc && !target->IsHostile(true)) || target->IsFriendly()))
        return nullptr;
    return GetOwnEntity() ? GetOwnEntity() : this;
}

bool PlayerClient::CanStartAttack() const
{
    for (int tree = 0; tree < SkillBase::kPointsTrees; ++tree)
        for (int slot = 0; slot < SkillBase::kSlotsPerTree; ++slot)
        {
            const auto* skill = dynamic_cast<const SkillClient*>(skills->FindSkillAt(tree, slot));
            // A skill that stops attacks blocks new ones only while its request is pending.
            if (skill && skill->definition && skill->definition->StopAttacking && skill->requestPending)
                return false;
        }
    return true;
}

bool PlayerClient::HasPowerForSkill(int tree, int slot) const
{
    const auto* skill = dynamic_cast<const SkillClient*>(skills->FindSkillAt(tree, slot));
    // Cost equal to power is enough: 30 power pays for a cost of 30. An empty slot gives false.
    return skill && GetPower(true) >= skill->GetPowerCost();
}

// The pair 0, 0 is the answer unless a bow is held and no worn effect forbids skills. Both outputs
// are set up front, so every exit leaves them valid.
void PlayerClient::GetDefaultAttackSkill(int& tree, int& slot) const
{
    tree = 0;
    slot = 0;
    if (!HasBowEquipped() || HasEffectFlag(GetOwnEntity() ? GetOwnEntity() : this, "CantUseSkills"))
        return;
    for (int i = 0; i < 4; ++i)
    {
        const SkillBase* skill = skills->FindSkillAt(i, 1);
        const SkillDefinition* d = skill ? skill->definition : nullptr;
        // Only the first item requirement is compared, and it must be the bow. The first of the
        // four trees with such a skill in slot 1 wins.
        if (d && d->BasicSkill && d->BasicAttack && !d->ItemRequirements.empty() &&
            d->ItemRequirements.front() == ItemRequirement::WeaponBow)
        {
            tree = i;
            slot = 1;
            return;
        }
    }
}

bool PlayerClient::HasCorpseSkill() const
{
    for (int tree = 0; tree < SkillBase::kPointsTrees; ++tree)
        for (int slot = 0; slot < SkillBase::kSlotsPerTree; ++slot)
        {
            const SkillBase* skill = skills->FindSkillAt(tree, slot);
            // Passive skills and those still at level 0 cannot be used on a corpse, so they do not
            // count.
            if (skill && skill->definition && skill->definition->NeedsDeadBody && !skill->definition->Passive &&
                skill->GetLevel() > 0)
                return true;
        }
    return false;
}

// Each need of the skill can only veto. Without a target, or without a definition to set needs,
// there is nothing to object to, so the answer is true.
bool PlayerClient::IsValidSkillTarget(const EntityClient* target, const SkillBase* skill) const
{
    if (!target)
        return true;
    const SkillDefinition* d = skill ? skill->definition : nullptr;
    if (!d)
        return true;
    const std::string type = EntryType(target);
    if (d->NeedsDeadBody && !target->IsDeadBody())
        return false;
    if (d->NeedsLockAbleObject && type != "Chest" && type != "Door")
        return false;
    if (d->NeedsEnemy && !target->IsHostile(true))
        return false;
    if (d->NeedsFriend && !target->IsFriendly())
        return false;
    return true;
}

EntityClient* PlayerClient::FindNearestEnemy(float maxDistance) const
{
    return FindNearest(*this, maxDistance, [](const EntityClient* e) {
        // The cheap type test comes first and the cursor test last. The cursor must offer an
        // attack, so a monster that cannot be attacked is never returned.
        return EntryType(e) == "MonsterType" && !e->IsPet() && !e->IsInanimate() &&
               !WearsEffectNamed(e, "EnhancementGargoyleStatue") &&
               e->GetInteractionCursor(true, false) == ActionMode::Attack;
    });
}

EntityClient* PlayerClient::FindNearestMissile() const
{
    return FindNearest(*this, 0.0f, [](const EntityClient* e) {
        return EntryType(e) == "Projectile" && e->GetInteractionCursor(true, false) == ActionMode::Attack;
    });
}

namespace
{
// The quest records carry no target entity: the target is an entity whose record names the quest (the
// quests that involve it), or, for a delivery with "PickRandomCovenantBulletinBoard", a bulletin board.
bool IsQuestTarget(const std::array<std::unique_ptr<QuestClient>, PlayerClient::kQuestSlots>& quests,
                   const EntityClient* entity, int questType, bool boards)
{
    if (!entity)
        return false;
    for (const std::unique_ptr<QuestClient>& q : quests)
    {
        // A quest counts only while it is running and unfinished, and only for an entity on its
        // target level; the same entity elsewhere is no target.
        if (!q || q->questId == -1 || !q->definition || q->questType != questType || q->ended ||
            q->IsComplete(false) || q->GetTargetLevel() != entity->position.cell)
            continue;
        const std::vector<int>& named = entity->record.quests;
        if (std::find(named.begin(), named.end(), q->questId) != named.end() ||
            (boards && q->definition->PickRandomCovenantBulletinBoard && entity->IsBulletinBoard()))
            return true;
    }
    return false;
}
} // namespace

bool PlayerClient::IsDeliveryTarget(const EntityClient* entity) const
{
    return IsQuestTarget(quests, entity, QuestType::Delivery, true);
}

bool PlayerClient::IsColonizeTarget(const EntityClient* entity) const
{
    // Unlike a delivery, a colonize quest never accepts a bulletin board in place of an entity
    // that names it.
    return IsQuestTarget(quests, entity, QuestType::Colonize, false);
}

// A giver must offer at least one quest that is open, not hidden and not already in the player's
// own list. Ids the client has no quest for are skipped.
EntityClient* PlayerClient::FindNearestQuestGiver(float maxDistance) const
{
    return FindNearest(*this, maxDistance, [this](const EntityClient* e) {
        for (int id : e->record.quests)
            if (const QuestClient* q = g_gameClient->GetQuest(id);
                q && q->definition && !q->ended && !q->solved && !q->definition->StayHidden && !FindQuest(id))
                return true;
        return false;
    });
}

EntityClient* PlayerClient::WalkToQuestGiver()
{
    // Farther away the selection would be dropped on the next step.
    EntityClient* giver = FindNearestQuestGiver(g_gameData ? g_gameData->MaxSelectedEntityDistance : 0.0f);
    if (!giver)
        return nullptr;
    // The giver is selected before the approach starts. When none is found, the current selection
    // and movement stay as they are.
    SetSelectedTarget(giver, true);
    ApproachEntity(giver);
    return giver;
}

bool PlayerClient::IsAtWarWithPlayer(int covenantIndex_) const
{
    const CovenantBase* covenant = g_gameClient ? g_gameClient->GetCovenant(covenantIndex_) : nullptr;
    const int own = covenantIndex;
    // EnsureRelation comes before the state is read, and a covenant that has no relation to the
    // player's is not at war with it.
    if (!covenant || covenant->eliminated || covenantIndex_ == own || !covenant->EnsureRelation(own))
        return false;
    const int state = covenant->GetRelationState(own);
    return state == kRelationWar || state == kRelationRaid;
}

bool PlayerClient::HasAllyInLevel(int level) const
{
    if (!g_gameClient)
        return false;
    const int own = covenantIndex;
    for (int i = 0; i < g_gameClient->GetCovenantCount(); ++i)
    {
        const CovenantBase* covenant = g_gameClient->GetCovenant(i);
        if (!covenant || covenant->eliminated || i == own || !covenant->EnsureRelation(own))
            continue;
        // The relation is read from the other covenant's side. The search goes on past friends
        // that are absent, since a later one may be in the level.
        const int state = covenant->GetRelationState(own);
        if ((state == kRelationPact || state == kRelationAlliance) && g_gameClient->IsCovenantInLevel(level, i))
            return true;
    }
    return false;
}

// Turns a message into one plain, time-stamped line and queues it in pendingLogLines.
void PlayerClient::AddLogLine(const std::string& text)
{
    if (text.empty())
        return;
    std::string line = text;
    // Translation must come first, because the translated text can bring in its own written line
    // breaks and colour codes for the next two steps to handle.
    if (g_contentServices)
        g_contentServices->Translate(line);
    ReplaceAll(line, "\\n", "\n"); // a written "\n" is a line break
    StripColorCodes(line);
    // Tested again because a text made only of colour codes is empty by now and would leave a bare
    // time stamp.
    if (line.empty())
        return;
    const GameStateRecord* clock = g_gameClient ? &g_gameClient->m_state : nullptr;
    // Days are folded into hours, so the stamp keeps growing: day 2, hour 3 gives 51. Without a
    // client it reads 00:00:00.
    const int hours = clock ? clock->days * 24 + clock->hours : 0;
    std::string stamped = FormatString("%02d:%02d:%02d - ", hours, clock ? clock->minutes : 0,
                                       clock ? int(clock->seconds) : 0) +
                          line;
    // The line is never empty here, as it starts with the stamp, so back() is valid. A text that
    // already ends in a break does not get a second one.
    if (stamped.back() != '\n')
        stamped += '\n';
    pendingLogLines.push_back(std::move(stamped));
}

bool PlayerClient::IsCovenantUnderAttack() const
{
    return g_gameClient && g_gameClient->IsPlayerCovenantUnderAttack(true, true, true, false, true);
}
