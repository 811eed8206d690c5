// What a new quest is about: its monster type, goal monsters, victim or item, and the factions of a
// war. All draws come from stream 0, so a world's quests follow its seed.
#include "server/quests/Quest.h"

#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "content/Database.h"
#include "server/FactionSystem.h"
#include "server/covenants/Covenant.h"
#include "server/Game.h"
#include "server/PersistentWorld.h"
#include "server/creatures/Actor.h"
#include "server/entities/Item.h"
#include "server/entities/Sentient.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <algorithm>

namespace
{
constexpr int kStream = 0;
constexpr int kUnique = MonsterType::kFirstUniqueRarity;
constexpr float kReputationDrawRange = 10000.0f; // (100 - reputation)^2 is drawn against this
constexpr int kCandidatesPerMember = 4;            // a group needs this many candidates per member
constexpr int kNpcTypeSteward = 3, kNpcTypeAvatar = 14;
constexpr int kMoneyStat = 118;

// Without a random source the draw is 0, which makes the picks below take their first candidate.
float Draw()
{
    return g_random ? g_random->Float(kStream) : 0.0f;
}

template <typename T> T* PickUniform(const std::vector<T*>& list)
{
    if (list.empty())
        return nullptr;
    const int n = int(list.size());
    // With 4 entries a draw of 0.6 gives 2.4 and so index 2; the min covers a draw of exactly 1.0.
    return list[std::size_t(std::min(int(Draw() * float(n)), n - 1))];
}

bool IsUnique(const MonsterType* type)
{
    return type && type->Rarity >= kUnique;
}

const MonsterArchetype* ArchetypeOf(const MonsterType* type)
{
    return type ? type->Archetype : nullptr;
}

// Gives the ordinary type behind a unique. A unique without one comes back unchanged, so a caller
// that must not have a unique has to test the result again.
MonsterType* BaseType(MonsterType* type)
{
    if (!IsUnique(type))
        return type;
    MonsterType* base = type->GetNonUniqueType();
    return base ? base : type;
}

MonsterType* UniqueVersion(const MonsterType* type)
{
    return type ? type->PickUniqueVersion() : nullptr;
}

int FactionIndex(const MonsterType* type)
{
    return type && g_factionSystem ? g_factionSystem->FindFactionIndex(type->GetFactionName()) : -1;
}

// Two types of the same faction count as 100. An unknown type or faction counts as neutral,
// neither friend nor enemy.
float Reputation(const MonsterType* a, const MonsterType* b)
{
    if (!g_factionSystem || !a || !b)
        return FactionSystem::kNeutralReputation;
    const int fa = FactionIndex(a), fb = FactionIndex(b);
    if (fa < 0 || fb < 0)
        return FactionSystem::kNeutralReputation;
    return fa == fb ? 100.0f : g_factionSystem->GetReputationByIndex(fa, fb);
}

float DislikeBound()
{
    return g_factionSystem ? g_factionSystem->MaxDislikeReputation : 0.0f;
}

// The factions may go to war with each other: two different factions, at peace, both able to fight.
bool CanStartWar(const MonsterType* a, const MonsterType* b)
{
    const int fa = FactionIndex(a), fb = FactionIndex(b);
    return g_factionSystem && fa >= 0 && fb >= 0 && fa != fb && !g_factionSystem->AreAtWar(fa, fb) &&
           g_factionSystem->CanBothGoToWar(fa, fb);
}

// The worse the reputation, the likelier the pass. At 50 the left side is 2500, so draws below
// 0.25 pass; at 0 all draws below 1.0 pass; at 100 none does.
bool PassesReputationDraw(float reputation)
{
    return (100.0f - reputation) * (100.0f - reputation) > Draw() * kReputationDrawRange;
}

std::vector<MonsterType*> EligibleTypes(int level)
{
    std::vector<MonsterType*> out;
    if (!g_gameData)
        return out;
    for (int i = 0, n = g_gameData->CountSpawnableMonsterTypesForLevel(level); i < n; ++i)
        if (MonsterType* type = g_gameData->GetSpawnableMonsterTypeForLevel(level, i))
            out.push_back(type);
    return out;
}

const MonsterType* ParentGoal(const Quest* parent, int n)
{
    return parent ? parent->GetTargetEntry(n) : nullptr;
}

// The returned pointer refers to one shared string that the next call overwrites. Code that needs
// two names at once must copy each into its own string first.
const char* FactionText(const MonsterType* type)
{
    static std::string name; // filled just before use
    const int index = FactionIndex(type);
    name = index >= 0 && g_factionSystem ? g_factionSystem->GetFactionName(index) : std::string();
    return name.c_str();
}
} // namespace

MonsterType* Quest::RandomEligibleType() const
{
    return PickUniform(EligibleTypes(level));
}

// A monster named in the definition takes precedence. If that name is not found the result is
// null, not a random type, so callers have to test it.
MonsterType* Quest::DefaultMonsterType() const
{
    if (definition && !definition->DefaultMonster.empty() && g_gameData)
        return g_gameData->FindMonsterType(definition->DefaultMonster);
    return RandomEligibleType();
}

// Null both when the definition lists no archetype and when the picked name is unknown; callers
// use this to move on to their next source.
MonsterType* Quest::ArchetypeDefaultType() const
{
    if (!definition || definition->DefaultMonsterArchetype.empty() || !g_gameData)
        return nullptr;
    const std::string name = definition->PickDefaultMonsterArchetype();
    const MonsterArchetype* archetype = g_gameData->FindMonsterArchetype(name);
    return archetype ? PickRandomMonsterTypeForLevel(level, archetype) : nullptr;
}

// For a level 10 quest with changes of -2 and 3 this asks for uniques of levels 8 to 13. Uniques
// already alive in the world are left out by CollectQuestMonsterTypes.
std::vector<MonsterType*> Quest::UniqueTypesOfBand() const
{
    std::vector<MonsterType*> out;
    if (g_game && definition)
        g_game->CollectQuestMonsterTypes(Game::kQuestMonsterUnique, level + definition->MinLevelChange,
                                         level + definition->MaxLevelChange, out);
    return out;
}

// With sameSide set, related types are those the source does not dislike; otherwise they are types
// whose archetype is listed among the followers of the source's archetype. With fallback set, an
// empty result is replaced by any type eligible for the level.
MonsterType* Quest::PickRelatedMonsterType(const MonsterType* source, bool sameSide, bool fallback) const
{
    const std::vector<MonsterType*> eligible = EligibleTypes(level);
    std::vector<MonsterType*> related;
    const MonsterArchetype* own = ArchetypeOf(source);
    for (MonsterType* type : eligible)
    {
        if (sameSide ? Reputation(source, type) > DislikeBound()
                     : own && type->Archetype &&
                           std::any_of(own->Followers.begin(), own->Followers.end(), [type](const DatabaseEntry* e) {
                               return e && e->Name() == type->Archetype->Name;
                           }))
            related.push_back(type);
    }
    if (MonsterType* pick = PickUniform(related))
        return pick;
    return fallback ? PickUniform(eligible) : nullptr;
}

// Sources are tried in order: a fallen hero's killer, the default archetype, the named monster, an
// uprising parent's target, and last the level band. The definition must be set, which
// ChooseTarget checks before calling.
bool Quest::ChooseUniqueMonster(Quest* parent)
{
    const QuestDefinition& d = *definition;
    MonsterType* chosen = nullptr;
    bool fromBand = false;
    if (d.FallenHero)
    {
        if (!g_persistentWorld || !g_world)
            return false;
        fallenHeroIndex = g_persistentWorld->PickFallenCharacter(g_world->minMonsterLevel, g_world->maxMonsterLevel);
        if (fallenHeroIndex < 0)
            return false;
        // A killer that is not unique cannot carry this quest, so the target then comes from the
        // level band while the fallen hero stays recorded.
        if (MonsterType* hero = g_persistentWorld->GetFallenCharacterKiller(fallenHeroIndex); IsUnique(hero))
        {
            // The hero's killer waits on a level whose monsters match its own level.
            const int wanted = g_world->PickLevelForMonsterLevel(hero->GetMinLevel(true), 0.0f, false, -1, -1);
            if (wanted < 0 || !RollForTargetLevel(wanted))
                return false;
            chosen = hero;
        }
        else
            fromBand = true;
    }
    else if (!d.DefaultMonsterArchetype.empty())
    {
        if (MonsterType* archetypeType = ArchetypeDefaultType())
            chosen = UniqueVersion(archetypeType);
        else
            fromBand = true;
    }
    else if (MonsterType* named = g_gameData ? g_gameData->FindMonsterType(d.DefaultMonster) : nullptr)
    {
        MonsterType* version = UniqueVersion(named);
        // A named monster that has no unique version is used as it is.
        chosen = version ? version : named;
    }
    else if (parent && parent->questType == QuestType::Uprising)
        chosen = UniqueVersion(ParentGoal(parent, 0));
    else
        fromBand = true;
    if (fromBand)
    {
        chosen = PickUniform(UniqueTypesOfBand());
        // Also catches an empty band, since the pick is then null.
        if (!IsUnique(chosen))
            return false;
    }
    if (!chosen)
        return false;
    targetType = chosen;
    if (questType == QuestType::Assassin)
    {
        if (!chosen->Archetype->CanBeAssassin)
            return false;
        // Outside town the assassin must be able to wait on the level where its giver stands.
        if (!d.InTown && GetGiver() && !RollForTargetLevel(GetGiver()->position.cell))
            return false;
    }
    return true;
}

// Fills one goal per group member with types that get along with each other. Fails when there are
// too few candidates or too many of them are disliked by members already chosen.
bool Quest::ChooseGroup(Quest* parent)
{
    const QuestDefinition& d = *definition;
    const MonsterType* parentTarget = ParentGoal(parent, 0);
    if (parentTarget)
        CopySeedFromParent(parent);
    int n = std::max(1, d.MinCount);
    // Each further member needs a draw below...
    while (n < d.MaxCount && Draw() >= 0.5f)
        ++n;
    goals.assign(std::size_t(n), QuestBaseEntry());
    std::vector<MonsterType*> candidates;
    if (!d.DefaultMonsterArchetype.empty() && g_gameData)
    {
        for (const std::string& name : d.DefaultMonsterArchetype)
            if (const MonsterArchetype* archetype = g_gameData->FindMonsterArchetype(name))
            {
                std::vector<MonsterType*> ofArchetype;
                CollectMonsterTypesForLevel(archetype, level, ofArchetype);
                candidates.insert(candidates.end(), ofArchetype.begin(), ofArchetype.end());
            }
    }
    else
        candidates = UniqueTypesOfBand();
    // A group of 3 needs 12 candidates. The spare offers make up for those turned down below, and
    // the demand holds even when duplicates are allowed.
    const int tries = kCandidatesPerMember * n;
    if (int(candidates.size()) < tries)
        return false;
    std::vector<int> order;
    // With duplicates allowed each index is drawn on its own and may repeat; otherwise all indices
    // are distinct.
    if (d.CanHaveDuplicateTypes)
        for (int j = 0; j < tries; ++j)
            order.push_back(std::min(int(Draw() * float(candidates.size())), int(candidates.size()) - 1));
    else
        RandomPickDistinct(int(candidates.size()), tries, order, kStream);
    int filled = 0;
    for (int j = 0; j < tries && filled < n; ++j)
    {
        // The parent's target takes the first offer in place of the drawn one. No member has been
        // chosen yet at that point, so it cannot be turned down.
        MonsterType* offer = j == 0 && parentTarget ? const_cast<MonsterType*>(parentTarget)
                                                    : candidates[std::size_t(order[std::size_t(j)])];
        // Compares the offer with the members accepted so far, not with the still empty goals
        // behind them.
        const bool disliked = std::any_of(goals.begin(), goals.begin() + filled, [offer](const QuestBaseEntry& g) {
            return Reputation(offer, g.monsterType) < DislikeBound();
        });
        if (disliked)
            continue;
        QuestBaseEntry& goal = goals[std::size_t(filled++)];
        goal.monsterType = offer;
        goal.needed = 1;
        goal.current = 0;
        goal.rarity = kUnique;
    }
    return filled == n;
}

// Picks the two sides according to the parent's type, checks that they may fight, and declares the
// war at once. Everything that can refuse comes before the declaration, so a refusal here leaves
// the factions untouched.
bool Quest::ChooseWar(Quest* parent)
{
    const QuestDefinition& d = *definition;
    std::vector<MonsterType*> band;
    if (g_gameData)
        g_gameData->CollectSpawnableMonsterTypes(band, 0, level + d.MinLevelChange, level + d.MaxLevelChange);
    const auto drawn = [&band]() { return PickUniform(band); };
    MonsterType* a = nullptr;
    MonsterType* b = nullptr;
    MonsterType* kept = nullptr;
    const int parentType = parent ? parent->questType : QuestType::None;
    // A meeting already supplies both sides, so a small band does not matter there.
    const bool needsDraw = !(parentType == QuestType::Meeting);
    if (needsDraw && band.size() < 2)
        return false;
    if (parentType == QuestType::Boss)
    {
        // The boss is set against the target of the strongest unique monster quest. Without such a
        // quest both sides are drawn from the band.
        const Quest* strongest = FindStrongestUniqueMonsterQuest();
        a = parent->GetTargetEntry(0);
        b = strongest ? strongest->GetTargetEntry(0) : nullptr;
        if (!strongest)
            a = drawn(), b = drawn();
    }
    else if (parentType == QuestType::War)
    {
        // One side of the parent's war, chosen by a coin flip, fights on against a newly drawn
        // enemy. It is remembered in kept for the announcement.
        if (Draw() < 0.5f)
            a = kept = parent->GetTargetEntry(0), b = drawn();
        else
            b = kept = parent->GetTargetEntry(1), a = drawn();
    }
    else if (parentType == QuestType::Meeting)
        a = parent->GetTargetEntry(0), b = parent->GetTargetEntry(1);
    else if (parent)
        a = parent->GetTargetEntry(0), b = drawn();
    else
        a = drawn(), b = drawn();
    a = BaseType(a);
    b = BaseType(b);
    // Converted the same way as a and b, because kept is compared with a by pointer further down.
    kept = kept ? BaseType(kept) : nullptr;
    if (!a || !b || a == b)
        return false;
    float r = Reputation(a, b);
    // Sides that already dislike each other beyond the bound are refused, with or without a
    // parent.
    if (r < DislikeBound())
        return false;
    if (parent)
        r = 0.0f;
    const float mult = d.ReputationMult > 0.0f ? d.ReputationMult : 1.0f;
    // A multiplier above 1 makes war likelier between friends and less likely between foes. With
    // 2, a reputation of 80 becomes 40 and its chance rises from 4 to 36 percent, while 30 becomes
    // 60 and 50 stays.
    const float adjusted = r < 50.0f ? r * mult : r > 50.0f ? std::min(100.0f, r / mult) : r;
    if (!PassesReputationDraw(adjusted) || !CanStartWar(a, b))
        return false;
    goals.assign(2, QuestBaseEntry());
    goals[0].monsterType = a;
    goals[1].monsterType = b;
    goals[0].needed = goals[1].needed = 1;
    const bool keptIsA = kept && kept == a;
    // The side that fights on from the parent's war is the one that declares; in a war without
    // such a side it is b.
    MonsterType* first = keptIsA ? a : b;
    MonsterType* other = first == a ? b : a;
    if (g_factionSystem)
        g_factionSystem->DeclareWar(FactionIndex(first), FactionIndex(other));
    if (kept && g_game && parent)
    {
        // The former enemy is the parent's other side, opposite the one that was kept.
        const MonsterType* before = keptIsA ? parent->GetTargetEntry(1) : parent->GetTargetEntry(0);
        std::string enemy = FactionText(other), old = FactionText(before), own = FactionText(kept);
        const std::string text =
            LIFESTONE_TEXT_KEY("QuestEventWarWar", "%s %s %s", enemy.c_str(), old.c_str(), own.c_str());
        constexpr int kWorldEventType = 4;
        g_game->SendMsg(kWorldEventType, text, true, 0, -1, -1);
    }
    return true;
}

// Sets up a pair of types: entry 0 is the one to be counted, entry 1 the other party. A child
// quest takes both from its parent, while a quest without a parent draws them and tests that their
// factions differ.
bool Quest::ChooseMonsterQuest(Quest* parent)
{
    goals.assign(2, QuestBaseEntry());
    MonsterType* first = nullptr;
    MonsterType* second = nullptr;
    if (parent)
    {
        // A parent of the same kind passes its pair on in the same order and uses no draw; for
        // other parents a coin flip decides the order.
        const bool straight = parent->questType == QuestType::MonsterQuest || Draw() < 0.5f;
        first = parent->GetTargetEntry(straight ? 0 : 1);
        second = parent->GetTargetEntry(straight ? 1 : 0);
    }
    else
    {
        first = RandomEligibleType();
        second = RandomEligibleType();
        if (!first || !second || first == second || first->Archetype == second->Archetype ||
            !second->Archetype->CanGiveMonsterQuest)
            return false;
        const int fa = FactionIndex(first), fb = FactionIndex(second);
        // Types without a known faction both have index -1, count as equal here and are refused.
        if (!PassesReputationDraw(Reputation(first, second)) || fa == fb ||
            (g_factionSystem && !g_factionSystem->CanBothGoToWar(fa, fb)))
            return false;
    }
    first = BaseType(first);
    second = BaseType(second);
    // The quest is then aimed at the second type's own kind.
    if (definition->OwnKind)
        first = second;
    // The first can still be unique here when it has no ordinary type behind it.
    if (!first || IsUnique(first) || !second || !second->Archetype->CanBeQuestGoal)
        return false;
    goals[0].monsterType = first;
    goals[0].needed = 1;
    goals[1].monsterType = second;
    // Nothing of the second type is asked for; the entry just keeps it for later lookups.
    goals[1].needed = 0;
    return true;
}

bool Quest::ChooseMeeting()
{
    const QuestDefinition& d = *definition;
    const int low = std::max(1, d.MinCount), high = std::max(low, d.MaxCount);
    const int n = g_random ? g_random->Range(low, high, kStream) : low;
    goals.assign(std::size_t(n), QuestBaseEntry());
    const std::vector<MonsterType*> band = UniqueTypesOfBand();
    // At least two are needed, because the checks below read goals 0 and 1.
    if (int(band.size()) < n || n < 2)
        return false;
    std::vector<int> picks;
    RandomPickDistinct(int(band.size()), n, picks, kStream);
    for (int i = 0; i < n; ++i)
    {
        goals[std::size_t(i)].monsterType = band[std::size_t(picks[std::size_t(i)])];
        goals[std::size_t(i)].needed = 1;
        goals[std::size_t(i)].rarity = kUnique;
    }
    // The first two guests must be able to start a war, as a war that follows from this meeting
    // takes its sides from entries 0 and 1.
    const MonsterType* a = goals[0].monsterType;
    const MonsterType* b = goals[1].monsterType;
    if (!a->Archetype->CanHaveUprising || !b->Archetype->CanHaveUprising || !CanStartWar(a, b))
        return false;
    return !g_factionSystem || g_factionSystem->GetRelationLevel(Reputation(a, b)) != 0;
}

// Each case fills in what its quest type needs or rejects the setup. Cases that break out of the
// switch go on to the shared steps at the end; a rejection, and the first case, return before
// them.
void Quest::ChooseTarget(Quest* parent)
{
    if (!definition)
        return;
    const QuestDefinition& d = *definition;
    const auto reject = [this]() { setupFailed = true; };
    Entity* giverEntity = GetGiver();
    auto* giverActor = dynamic_cast<Actor*>(giverEntity);
    using namespace QuestType;
    switch (questType)
    {
    case KillMonsters: case QuestType::Recruit:
    {
        // The parent's target comes first, so a follow-up stays with the same monster.
        MonsterType* type = ParentGoal(parent, 0) ? parent->GetTargetEntry(0) : DefaultMonsterType();
        if (!type || !type->Archetype->CanBeQuestGoal)
            return reject();
        targetType = type;
        return; // these keep no common end
    }
    case UniqueMonsterSpotted: case Assassin:
        if (!ChooseUniqueMonster(parent))
            return reject();
        break;
    case IncomingObject:
        targetType = g_gameData ? g_gameData->FindMonsterType(d.DefaultMonster) : nullptr;
        // The target must be on the giver's level, or the quest cannot be set up.
        if (giverEntity && !RollForTargetLevel(giverEntity->position.cell))
            return reject();
        break;
    case MonsterQuestItem:
        targetType = DefaultMonsterType();
        // The monster has to have a quest item to leave, and when the definition asks for it, it
        // must also be able to use tactics.
        if (!targetType || targetType->Archetype->QuestItemName.empty() ||
            (d.MonsterTypeNeedsTactics && !targetType->Archetype->CanUseTactics))
            return reject();
        break;
    case KillMonsterGroup:
        if (!ChooseGroup(parent))
            return reject();
        break;
    case Uprising: case WarAgainstBarbarians:
    {
        const MonsterType* source = ParentGoal(parent, 0);
        // After a boss the uprising comes from types on good terms with the source, otherwise from
        // its followers. After a meeting no unrelated type may stand in, so an empty choice is
        // rejected.
        if (source)
            targetType = PickRelatedMonsterType(source, parent->questType == Boss, parent->questType != Meeting);
        else
        {
            MonsterType* archetypeType = ArchetypeDefaultType();
            targetType = archetypeType ? archetypeType : DefaultMonsterType();
        }
        if (!targetType || !targetType->Archetype->CanHaveUprising)
            return reject();
        break;
    }
    case GhostRevenge: case Revenge:
    {
        if (!parent)
            targetType = PickUniform(UniqueTypesOfBand());
        else if (parent->questType == UniqueMonsterSpotted || parent->questType == Boss)
        {
            // The same unique returns, so the parent's seed is taken over along with the type.
            targetType = parent->GetTargetEntry(0);
            CopySeedFromParent(parent);
        }
        else
        {
            const auto* parentGiver = dynamic_cast<const Actor*>(parent->GetGiver());
            if (!parentGiver)
                return reject();
            if (questType == GhostRevenge)
            {
                CopySeedFromParent(parent);
                SyncNpcName1(parentGiver);
            }
            else
            {
                // The first half of the texts is for a female giver. With 5 texts, (5 + 1) / 2 is
                // 3, so choices 0 to 2 need a woman and 3 and 4 a man.
                const bool wantsFemale = choiceIndex < int(d.TextList.size() + 1) / 2;
                if (wantsFemale == parentGiver->IsMale())
                    return reject();
            }
            if (const Actor* enemy = parentGiver->GetMainEnemy(); enemy && enemy->monsterType)
            {
                targetType = enemy->monsterType;
                // An ordinary enemy is replaced by a unique version of its type. The quest then
                // stops counting as a child, which also keeps it out of the parent's
                // reinforcements.
                if (!IsUnique(targetType))
                {
                    hasParent = false;
                    targetType = UniqueVersion(targetType);
                }
            }
        }
        // Reached by all three ways above, so a missing main enemy or an empty band is caught
        // here.
        if (!IsUnique(targetType) || !targetType->Archetype->CanMove)
            return reject();
        break;
    }
    case TownAttack:
    {
        // Sources are tried from the most specific to the least: the definition's archetype, its
        // named monster, the giver of a parent monster quest, a type related to the parent's
        // target, and at last a random one.
        MonsterType* type = ArchetypeDefaultType();
        if (!type && !d.DefaultMonster.empty() && g_gameData)
            type = g_gameData->FindMonsterType(d.DefaultMonster);
        const auto* parentGiver = parent ? dynamic_cast<const Actor*>(parent->GetGiver()) : nullptr;
        if (!type && parent && parent->questType == MonsterQuest && parentGiver && parentGiver->monsterType)
            type = BaseType(parentGiver->monsterType);
        if (!type && ParentGoal(parent, 0))
        {
            type = PickRelatedMonsterType(parent->GetTargetEntry(0), parent->questType == Boss, true);
            if (parent->questType == WarAgainstBarbarians && type != parent->GetTargetEntry(0))
                return reject();
        }
        if (!type)
            type = RandomEligibleType();
        if (!type || !type->Archetype->CanBeSpawned)
            return reject();
        targetType = type;
        // An attack outside town takes place on the giver's level.
        if (!d.InTown && giverEntity && !RollForTargetLevel(giverEntity->position.cell))
            return reject();
        SetAttackPosition(false); // the start announcement follows the setup
        break;
    }
    case Kidnapping:
    {
        // The giver is the one to be kidnapped, so it must be alive, not held by another quest,
        // not following a leader and not of the two excluded NPC types.
        if (!giverActor || giverActor->GetNpcType() == kNpcTypeSteward || giverActor->GetNpcType() == kNpcTypeAvatar ||
            giverActor->GetHealth() <= 0 || !giverActor->IsFreeOfQuestControl() || giverActor->GetLeader())
            return reject();
        const MonsterType* fromParent = ParentGoal(parent, 0);
        // The parent's monster does the kidnapping if it is unique and able to; otherwise a unique
        // from the level band is drawn.
        if (fromParent && fromParent->Archetype->CanKidnap && IsUnique(fromParent))
            targetType = const_cast<MonsterType*>(fromParent);
        else
            targetType = PickUniform(UniqueTypesOfBand());
        if (!targetType || !targetType->Archetype->CanKidnap)
            return reject();
        // Placed after this case's checks, so a refusal above leaves the giver's mood unchanged.
        giverActor->ChangeHappiness(d.SpecificHappinessChange, 0, 0);
        break;
    }
    case Siege:
        targetType = parent ? BaseType(parent->GetTargetEntry(0)) : RandomEligibleType();
        if (d.DefaultMonster.empty() || !targetType || !targetType->Archetype->CanBeSpawned)
            return reject();
        break;
    case MonsterScout: case MonsterHunter:
        targetType = DefaultMonsterType();
        if (!targetType || !targetType->Archetype->CanBeSpawned || !targetType->Archetype->CanMove)
            return reject();
        // Hunters skip this whole test. For a scout outside town the level roll comes last, so a
        // monster unfit for scouting does not touch the target level.
        if (questType == MonsterScout &&
            (!targetType->Archetype->CanBeScout ||
             (!d.InTown && giverEntity && !RollForTargetLevel(giverEntity->position.cell))))
            return reject();
        if (d.OnlyEnemies)
        {
            const Covenant* own = giverEntity ? giverEntity->GetCovenant() : nullptr;
            const Covenant* players = g_game ? g_game->GetPlayerCovenant() : nullptr;
            // Both covenants must exist and the giver's must be hostile to the players'; a giver
            // without a covenant is rejected.
            if (!own || !players || !own->IsHostileTo(players->index, false))
                return reject();
        }
        break;
    case Ambush:
    {
        // A noise's ambush has no parent: it falls on the surprised one, its giver.
        const Entity* parentTarget = parent ? parent->GetTarget() : GetGiver();
        if (!parentTarget)
            return reject();
        // Without a world level of its own the ambush is where its source stands.
        if (!d.HasWorldLevel && parentTarget->position.cell >= 0)
            targetLevel = parentTarget->position.cell;
        else if (!RollForTargetLevel(parentTarget->position.cell))
            return reject();
        MonsterType* type = ArchetypeDefaultType();
        targetType = type ? type : RandomEligibleType();
        if (!targetType || !targetType->Archetype->CanBeSpawned)
            return reject();
        break;
    }
    case War:
        if (!ChooseWar(parent))
            return reject();
        break;
    case Truce:
        // The peace is made while the quest is being set up. If there is no parent target, or the
        // two factions are not at war, nothing changes and the quest is still accepted.
        if (const MonsterType* a = ParentGoal(parent, 0))
        {
            const MonsterType* b = parent->GetTargetEntry(1);
            const int fa = FactionIndex(a), fb = FactionIndex(b);
            if (g_factionSystem && fa >= 0 && fb >= 0 && g_factionSystem->AreAtWar(fa, fb))
            {
                g_factionSystem->MakePeace(fa, fb);
                if (g_game)
                {
                    // Copied into separate strings, since FactionText reuses one buffer for both
                    // names.
                    std::string first = FactionText(a), second = FactionText(b);
                    constexpr int kWorldEventType = 4;
                    g_game->SendMsg(kWorldEventType,
                                    LIFESTONE_TEXT_KEY("QuestEventEndWar", "%s %s", first.c_str(), second.c_str()),
                                    true, 0, -1, -1);
                }
            }
        }
        break;
    case MonsterQuest:
        if (!ChooseMonsterQuest(parent))
            return reject();
        break;
    case Meeting:
        if (!ChooseMeeting())
            return reject();
        break;
    case DeadlyPoison:
        targetType = RandomEligibleType();
        if (!giverEntity || !targetType || targetType->Archetype->QuestItemName.empty())
            return reject();
        SyncNpcName1(giverEntity);
        break;
    case Petrify: case Illness:
    {
        targetType = RandomEligibleType();
        // These calls choose a new giver, so giverEntity from the top of the method is out of date
        // here and GetGiver has to be asked again.
        const bool picked = questType == Petrify ? PickTownNpcGiver() : PickAfflictedNpc();
        if (!picked || !targetType || targetType->Archetype->QuestItemName.empty())
            return reject();
        if (questType == Illness)
            SyncNpcName1(GetGiver());
        break;
    }
    case Thief:
    {
        // One robbable vendor is enough and ends the search. A quest with no specific target needs
        // none.
        bool anyVendor = d.NoSpecificTarget;
        for (int slot = 0; !anyVendor && g_game && slot < int(g_game->townNpcs.size()); ++slot)
            anyVendor = IsRobbableVendor(slot);
        if (!anyVendor)
            return reject();
        break;
    }
    case Plague:
    {
        targetType = RandomEligibleType();
        if (!targetType || targetType->Archetype->QuestItemName.empty())
            return reject();
        const bool sync = d.SyncVictim && parent;
        Sentient* source = nullptr;
        if (sync)
        {
            // The infection comes from the parent's giver after a level item quest, otherwise from
            // the parent's target. A covenant's leader is refused as the source.
            source = parent->questType == LevelQuestItem ? SentientCast<Sentient>(parent->GetGiver())
                                                         : parent->GetTarget();
            if (!source || (source->GetCovenant() && source->GetCovenant()->GetLeader() == source))
                return reject();
        }
        // Without a source the victim is picked with no one to relate it to.
        QuestVictim victim = PickVictim(source);
        auto* struck = victim.sentient.GetAs<Sentient>();
        if (!struck)
            return reject();
        if (sync)
        {
            // In a linked plague the victim also becomes the quest's target, and its name is
            // stored for the texts.
            target = struck;
            SyncNpcName2(struck);
        }
        AddVictim(victim);
        if (d.StatusEffect)
            struck->AddStatusEffect(d.StatusEffect, struck, level, 0);
        break;
    }
    case Escort:
        // An escort has to lead somewhere else, so two equal levels are refused. Levels below 0
        // are not set and are not compared.
        if (GetTargetLevel() >= 0 && GetTargetLevel() == GetSecondTargetLevel())
            return reject();
        break;
    case RenegadeAttack:
        if (!parent)
            return reject();
        CopySeedFromParent(parent);
        giver = parent->GetGiver();
        break;
    case Shell:
        if (parent)
            targetType = parent->GetTargetEntry(0);
        break;
    case Debt:
    {
        // The giver the setup chose; a follow-up goes to the parent's.
        if (GetGiver() && parent && parent->GetGiver())
            giver = parent->GetGiver();
        // Looked up again, because the giver may just have been replaced by the parent's.
        giverActor = dynamic_cast<Actor*>(GetGiver());
        // The money stat must be negative: a giver at 0 or above owes nothing and is rejected.
        if (!giverActor || giverActor->GetNpcType() == kNpcTypeAvatar || !giverActor->IsFreeOfQuestControl() ||
            giverActor->GetStat(kMoneyStat) >= 0)
            return reject();
        SyncNpcName1(giverActor);
        break;
    }
    case Evidence:
    {
        if (d.NeedVictim)
        {
            // The setup's giver becomes the third person the evidence is about.
            if (!giverEntity)
                return reject();
            thirdNpc = giverEntity;
            SyncNpcName3(giverEntity);
        }
        // The evidence is about the parent's giver. Without a parent the target is cleared and the
        // test below rejects the quest.
        target = parent ? parent->GetGiver() : nullptr;
        const Entity* about = GetTarget();
        if (!about)
            return reject();
        SyncNpcName2(about);
        // The accused must not be the third person and must share a covenant with the quest's
        // giver.
        if (!GetGiver() || about == thirdNpc.GetAs<Entity>() || about->GetCovenant() != GetGiver()->GetCovenant())
            return reject();
        break;
    }
    case LocateAnyRace: case PlanetKnowledge: case TechnologyKnowledge: case Colonize: case KillCovenantMember:
    case DestroyPlanet: case GuardPlanet: case DestroyCovenant: case ProtectCovenant: case AllyCovenant:
    case StartWar: case StartAlliance: case StopWar: case MostPowerfulCovenant: case NotMostPowerfulCovenant:
    case ActivateAllGates:
        if (!ChooseCovenantTarget(parent))
            return reject();
        break;
    case LevelQuestItem: case PoisonedSupply:
        // The definition's own item takes precedence over one from the area.
        questItemEntry = d.DefaultItem;
        if (!questItemEntry && g_world)
        {
            // Without a named item, one of the items the target level's area hides.
            const Level* where = g_world->GetLevel(GetTargetLevel());
            questItemEntry = where && where->area ? where->area->PickQuestItem() : nullptr;
        }
        if (!questItemEntry)
            return reject();
        break;
    default:
        break;
    }
    if (d.SellItem)
    {
        // The vendor's ware is chosen now; the item itself is made when the quest is solved.
        Item* rolled = RollRewardItem(nullptr, d.ClassSkewChance);
        if (!rolled)
            return reject();
        // The database entry outlives the rolled item, so the item can be deleted right after its
        // entry is noted.
        rewardItemEntry = rolled->GetEntry();
        delete rolled;
    }
    if (d.GoalMonsterQuestion || d.QuestGiverQuestion)
        questionPending = true;
}
