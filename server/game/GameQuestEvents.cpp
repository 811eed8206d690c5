// Quests the world starts of itself: the nemesis and the arch-nemesis, zombie outbreaks at the player's
// town, and the deities that answer the killing of their avatars.
#include "server/Game.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/DamageList.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/PersistentWorld.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Entity.h"
#include "server/game/Weather.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace
{
constexpr int kRandomStream = 0;
constexpr int kOutbreakTries = 50;       // a town with no room for any outbreak keeps its threat
constexpr float kUprisingShare = 0.25f;  // of outbreaks; the rest are town attacks
constexpr float kSmallAttackShare = 0.67f;
constexpr int kThreatPower = 5;          // the threat ratio's power: outbreaks stay rare until it nears the maximum
constexpr int kArchNemesisRarity = 6;    // Unique2
constexpr int kArchNemesisFlags = SelectionFormulas::kSpawnUniques | SelectionFormulas::kSpawnTactics;
constexpr int kFreeCellRings = 5;
constexpr float kRetaliationReach = 300.0f; // how far around the killer a deity's answer lands
constexpr float kTemporarySeconds = 10.0f;  // acid traps and quake monsters vanish after this
constexpr float kMutationChance = 0.1f;
constexpr int kQuakeRaritySelector = 15;

// Without a random source this is always 0, which makes every draw built on it take its first
// choice.
float Uniform()
{
    return g_random ? g_random->Float(kRandomStream) : 0.0f;
}

int Range(int lo, int hi)
{
    return g_random ? g_random->Range(lo, hi, kRandomStream) : lo;
}

bool ContainsNoCase(const std::string& text, const char* word)
{
    std::string a = text;
    std::string b = word;
    for (char& c : a)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : b)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return a.find(b) != std::string::npos;
}

// Without a random source the centre itself is returned, so callers always get a usable point.
WorldPos2 PointAround(const WorldPos2& centre)
{
    WorldPos2 point = centre;
    if (g_random)
    {
        const Vec2 direction = g_random->Direction2(kRandomStream);
        const float distance = g_random->Scale(kRetaliationReach, kRandomStream);
        point.AddVector(Vec2(direction.x * distance, direction.y * distance));
    }
    return point;
}

// Null covers a missing database, an unknown name and an entry that has no quest definition;
// callers treat them alike.
const QuestDefinition* DefinitionNamed(const std::string& name)
{
    const DatabaseEntry* entry = g_database ? g_database->FindEntry(name) : nullptr;
    return entry && g_gameData ? g_gameData->FindQuestDefinitionByEntry(entry) : nullptr;
}

// The world events a plague deity's mutation may be.
std::vector<std::string> InfectionMutationEvents()
{
    // The names are assembled from parts: 8 base events, then 19 enhancements taken once plain and
    // once with the Parasite suffix, 46 in all. One result is
    // QuestWorldEventInfectionMutationEnhancementGiantParasite. Each must match a database entry
    // name, so a changed part changes several names.
    static const char* const kBase[] = {"SpreadsEasier", "MoreCarriers", "MoreDamage", "IncubatesFaster",
                                        "MoreParasites", "MoreUprisings", "LessResistance", "LessCure"};
    static const char* const kEnhancements[] = {
        "Strength",      "Quickness",  "ElementalResistance", "FleetOfFoot",     "Defender",
        "Berserker",     "Zealot",     "Giant",               "DeadlyAim",       "ColdImbued",
        "FireImbued",    "LightningImbued", "PoisonImbued",   "Regeneration",    "Warrior",
        "Guardian",      "Tempest",    "Slayer",              "Stalker"};
    const std::string prefix = "QuestWorldEventInfectionMutation";
    std::vector<std::string> names;
    for (const char* base : kBase)
        names.push_back(prefix + base);
    for (const char* suffix : {"", "Parasite"})
        for (const char* enhancement : kEnhancements)
            names.push_back(prefix + "Enhancement" + enhancement + suffix);
    return names;
}

// The size must equal the number of names. A larger size would compile and leave null pointers at
// the end, which the draw in AvatarRetaliation could pass on as a quest name.
constexpr std::array<const char*, 26> kWorldEvents = {
    "QuestWorldEventUprisings",        "QuestWorldEventRaids",          "QuestWorldEventUniques",
    "QuestWorldEventClanWars",         "QuestWorldEventWorldWar",       "QuestWorldEventZombieUprisings",
    "QuestWorldEventHighIntensity",    "QuestWorldEventVulnerableTown", "QuestWorldEventUndead",
    "QuestWorldEventHaunted",          "QuestWorldEventDemons",         "QuestWorldEventSpiders",
    "QuestWorldEventDarkElves",        "QuestWorldEventHorror",         "QuestWorldEventUnstable",
    "QuestWorldEventAcid",             "QuestWorldEventFireHazard",     "QuestWorldEventExplosionHazard",
    "QuestWorldEventElectricalHazard", "QuestWorldEventChaos",          "QuestWorldEventStorms",
    "QuestWorldEventFear",             "QuestWorldEventWars",           "QuestWorldEventDangerousMonsters",
    "QuestWorldEventRagingHoards",     "QuestWorldEventNewClan"};
} // namespace

// --- The nemesis ---

bool Game::IsNemesisCandidate(const Quest* quest) const
{
    // A nemesis needs a living target that can use tactics, in one of three quest types, given by
    // someone in a player covenant. The definition must also name a follow-up quest, have no
    // chance of ending by itself, and not be an arch-nemesis quest.
    if (!quest || !quest->IsValid())
        return false;
    const QuestDefinition& d = *quest->definition;
    if (quest->questType != QuestType::Boss && quest->questType != QuestType::UniqueMonsterSpotted &&
        quest->questType != QuestType::Renegade)
        return false;
    const auto* target = dynamic_cast<const Actor*>(quest->GetTarget());
    if (!target || target->GetHealth() <= 0 || !target->archetype || !target->archetype->CanUseTactics)
        return false;
    if (d.OnEventQuestName.empty() || d.EndChance > 0.0f || d.ArchNemesis)
        return false;
    const Entity* giver = quest->GetGiver();
    return giver && IsPlayerCovenant(giver->GetCovenant());
}

// Makes the candidate with the highest experience reward the nemesis. With a quest given, it acts
// only if that quest is itself the best; with null it takes whichever is best.
void Game::PickNemesis(Quest* quest, int minimumLevel)
{
    // Only one nemesis exists at a time. While starting quests are pending, calls for a single
    // quest are held back, but a call with null still goes through.
    if ((quest && startingQuestsPending) || nemesisQuest >= 0)
        return;
    if (quest && !IsNemesisCandidate(quest))
        return;
    Quest* best = nullptr;
    int bestReward = 0;
    for (Quest* candidate : worldQuests)
    {
        if (!candidate || candidate->ended || candidate->solved || candidate->level < minimumLevel ||
            !IsNemesisCandidate(candidate))
            continue;
        const int reward = candidate->GetXpReward(candidate->level);
        // The strict comparison lets the earlier quest win a tie. With rewards of 400, 650 and 650
        // the second is best, so a call made for the third does nothing.
        if (!best || reward > bestReward)
        {
            best = candidate;
            bestReward = reward;
        }
    }
    if (!best || (quest && best != quest))
        return;
    nemesisQuest = best->index;
    if (Sentient* target = best->GetTarget())
    {
        target->AddStatusEffectByName("EnhancementNemesis", target, 1, 0);
        // Health is filled after the effect is added, so that any rise in the maximum is filled as
        // well.
        target->SetHealth(target->GetMaxHealth());
    }
    if (!(g_gameData && g_gameData->SendOnlyChatMessages))
        SendMsg(4, LIFESTONE_TEXT_KEY("NemesisForArea", "%s", best->GetNemesisName().c_str()), true, 0, -1, -1);
}

// Brings back the stored arch-nemesis or, if allowed, creates one, then places it and gives it a
// quest. The index is cleared first, so every early return leaves no arch-nemesis quest recorded.
void Game::PickArchNemesis(bool allowCreate)
{
    archNemesisQuest = -1;
    Actor* nemesis = g_persistentWorld ? g_persistentWorld->RestoreArchNemesis() : nullptr;
    const int worldMin = g_world ? g_world->minMonsterLevel : 0;
    if (nemesis && nemesis->GetEffectiveLevel() < worldMin)
    {
        // Fallen below the world: dropped for good.
        RemoveEntity(nemesis);
        delete nemesis;
        nemesis = nullptr;
    }
    if (!nemesis && !allowCreate)
        return;
    int level = nemesis ? nemesis->GetEffectiveLevel() : 0;
    if (!nemesis)
    {
        if (!g_gameData || !g_spawnSystem)
            return;
        const int difficulty = g_world ? std::clamp(g_world->difficulty, 0, int(g_gameData->DifficultyMonsterLevelEnd.size()) - 1) : 0;
        const int end = g_gameData->DifficultyMonsterLevelEnd[std::size_t(difficulty)];
        // The wanted range is 10 to 20 levels above the world's minimum, capped by the end level
        // of the difficulty. A minimum of 15 and an end of 30 give 25 to 30.
        const int lo = std::min(worldMin + 10, end);
        const int hi = std::min(worldMin + 20, end);
        std::vector<MonsterType*> types;
        g_gameData->CollectSpawnableMonsterTypes(types, kArchNemesisFlags, lo, hi);
        // If no type fits the narrow range, the search is widened down to the world's minimum
        // level before giving up.
        if (types.empty())
            g_gameData->CollectSpawnableMonsterTypes(types, kArchNemesisFlags, worldMin, hi);
        if (types.empty())
            return;
        const int n = int(types.size());
        MonsterType* type = types[std::size_t(std::min(int(Uniform() * float(n)), n - 1))];
        level = type->GetMaxLevel();
        nemesis = g_spawnSystem->CreateMonster(type, kArchNemesisRarity, level, 0, false, true, level, nullptr);
        if (!nemesis)
            return;
        // A negative result means the world did not take the monster, so it is still owned here
        // and must be deleted.
        if (AddEntity(nemesis, 0, true) < 0)
        {
            delete nemesis;
            return;
        }
        // Stored only once the monster has entered the world, so one that could not be added is
        // never kept for a later restore.
        if (g_persistentWorld)
            g_persistentWorld->StoreArchNemesis(nemesis);
    }
    WorldPos2 position(-1, 0.0f, 0.0f);
    const char* questName = "QuestArchNemesisNotInRegion";
    // If no level suits the monster, the cell stays -1 and the quest for an arch-nemesis outside
    // the region is used instead.
    if (g_world)
        if (const int cell = g_world->PickLevelForMonsterLevel(level, Uniform(), false, -1, -1); cell >= 0)
        {
            position = g_world->GetRandomPositionInLevel(cell);
            questName = "QuestArchNemesis";
        }
    // Free cells are searched only in a level that is already generated, from ring 0 outwards to
    // ring 4. If all are blocked, the random position stands.
    if (g_world && position.cell >= 0 && g_world->IsLevelGenerated(position.cell))
        for (int ring = 0; ring < kFreeCellRings; ++ring)
        {
            WorldPos2 free;
            if (FindFreeCellNear(free, position, ring, nemesis, false, false, 0))
            {
                position = free;
                break;
            }
        }
    nemesis->SetPosition(position);
    nemesis->Reveal(true);
    // A restored arch-nemesis also gets the effect and full health when creation is allowed;
    // without it, its present state is kept.
    if (allowCreate)
    {
        nemesis->AddStatusEffectByName("EnhancementArchNemesis", nemesis, 1, 0);
        nemesis->SetHealth(nemesis->GetMaxHealth());
    }
    bool eventHappened = false;
    const QuestDefinition* definition = DefinitionNamed(questName);
    Quest* quest = definition ? TryCreateQuestRepeated(definition, nemesis, nullptr, false, -1, eventHappened) : nullptr;
    if (quest)
    {
        archNemesisQuest = quest->index;
        return;
    }
    // No quest-less arch-nemesis stays in the world.
    RemoveEntity(nemesis);
    delete nemesis;
}

// Searches the world quests by descent from the QuestArchNemesis entry and does not use the stored
// index, so the two can differ.
Quest* Game::FindArchNemesisQuest() const
{
    const DatabaseEntry* entry = g_database ? g_database->FindEntry("QuestArchNemesis") : nullptr;
    if (!entry)
        return nullptr;
    for (Quest* quest : worldQuests)
        if (quest && quest->IsValid() && !quest->ended && !quest->solved &&
            DatabaseEntry::DerivesFrom(quest->definition->GetEntry(), entry))
            return quest;
    return nullptr;
}

// --- Zombie outbreaks ---

float Game::ZombieOutbreakChance(float threat, float maximum)
{
    // The fifth power keeps the chance low for long: at half the maximum it is about 0.03, at nine
    // tenths about 0.59. A threat above the maximum gives more than 1.
    return maximum > 0.0f ? std::pow(threat / maximum, float(kThreatPower)) : 0.0f;
}

void Game::UpdateZombieUprisings()
{
    RandomTimer& timer = timers[GameTimer::ZombieThreat];
    const float period = g_gameData ? g_gameData->ZombieThreatTime : 0.0f;
    // All four values are set to the same period, so the interval is fixed rather than random. The
    // timer is captured by reference, because the real one must change.
    auto rearm = [&timer, period]() {
        timer.armed = true;
        timer.min = timer.max = timer.duration = timer.remaining = period;
    };
    // The first call only starts the timer, so no outbreak can come before one full period has
    // passed.
    if (!timer.armed)
    {
        rearm();
        return;
    }
    if (timer.remaining > 0.0f)
        return;
    // Rearmed before any of the checks below, so a failed roll or a missing bulletin board costs a
    // whole period instead of being retried at the next call.
    rearm();
    const float maximum = g_gameData ? g_gameData->ZombieThreatMax : 0.0f;
    if (maximum <= 0.0f)
        return;
    const float chance = ZombieOutbreakChance(zombieThreat, maximum);
    if (!g_random || !g_random->Chance(chance, kRandomStream))
        return;
    const Covenant* own = GetFirstPlayerCovenant();
    Entity* board = own ? own->bulletinBoard.GetAs<Entity>() : nullptr;
    if (!board)
        return;
    for (int attempt = 0; attempt < kOutbreakTries; ++attempt)
    {
        // The second draw is made only when the first fails. That gives 25% uprisings, about 50%
        // small attacks (0.75 times 0.67) and about 25% large ones. Each attempt draws again, so a
        // kind that cannot be placed may give way to another.
        const char* name = Uniform() < kUprisingShare ? "QuestUprisingZombie"
                           : Uniform() < kSmallAttackShare ? "QuestTownAttackZombie"
                                                           : "QuestTownAttackLargeZombie";
        // The bulletin board is passed in both entity roles. The threat falls to 0 only when a
        // quest was really created.
        if (CreateQuest(name, board, board))
        {
            zombieThreat = 0.0f;
            return;
        }
    }
}

// --- Avatars ---

void Game::AvatarRetaliation(Entity* victim, Entity* killer)
{
    // Only the death of an actor with a monster type, caused by a known killer, can be answered.
    // The type's deity name then picks the branch, and an empty name means that it is no avatar.
    const auto* avatar = dynamic_cast<const Actor*>(victim);
    if (!avatar || !killer || !avatar->monsterType)
        return;
    const std::string deity = avatar->monsterType->AvatarEvilName;
    if (deity.empty() || !g_gameData || !g_random || !g_random->Chance(g_gameData->AvatarRetaliationChance, kRandomStream))
        return;
    const WorldPos2 centre = killer->position;
    // The names are matched as parts of the text, ignoring case, and the first match wins. The
    // order of the branches therefore matters if a name ever contains two of them.
    if (ContainsNoCase(deity, "Blixt"))
    {
        if (weather)
        {
            weather->CreateFront(centre, true, false);
            for (int bolts = Range(2, 5); bolts > 0; --bolts)
                weather->StrikeLightningNear(centre, 1.0f, kRetaliationReach);
        }
    }
    else if (ContainsNoCase(deity, "Erillin"))
    {
        // Each trap gets its own random point and its own timed removal; without a spawn system
        // the loop creates nothing.
        for (int traps = Range(5, 15); traps > 0; --traps)
            if (Entity* trap = g_spawnSystem ? g_spawnSystem->CreateEntityByName("TrapAcidTemp", PointAround(centre), 0)
                                             : nullptr)
                PostDelete(trap, kTemporarySeconds);
    }
    else if (ContainsNoCase(deity, "Hamlec"))
    {
        MonsterType* quake = g_gameData->FindMonsterType("MonsterEventEarthquake");
        // The count is 0 when the monster type or the spawn system is missing, which is why the
        // body uses both without a check.
        for (int n = quake && g_spawnSystem ? Range(1, 3) : 0; n > 0; --n)
        {
            const WorldPos2 point = PointAround(centre);
            // The level is read from the cell of the scattered point, not from the killer's.
            const int level = g_world ? g_world->GetLevelMonsterLevel(point.cell) : 1;
            if (Actor* monster = g_spawnSystem->SpawnMonster(quake, point, level, 0, kQuakeRaritySelector, nullptr))
                PostDelete(monster, kTemporarySeconds);
        }
    }
    else if (ContainsNoCase(deity, "Kracht"))
    {
        // The coin is tossed before the covenant is looked at, so a killer without a covenant
        // always gets the plain war quest.
        const bool againstTown = g_random->Chance(0.5f, kRandomStream) && killer->GetCovenant();
        CreateQuest(againstTown ? "QuestWarAgainstTown" : "QuestWar", nullptr, killer);
    }
    else if (ContainsNoCase(deity, "Mortus"))
    {
        // One time in ten a world event is drawn from the mutation names; otherwise the zombie
        // ambush is created with the victim, not the killer, as its entity.
        if (g_random->Chance(kMutationChance, kRandomStream))
        {
            const std::vector<std::string> events = InfectionMutationEvents();
            // The index is used without a bounds check, so Int must answer below the size it is
            // given.
            CreateQuest(events[std::size_t(g_random->Int(int(events.size()), kRandomStream))], nullptr, killer);
        }
        else if (const QuestDefinition* ambush = DefinitionNamed("QuestAmbushZombie"))
        {
            bool eventHappened = false;
            TryCreateQuestRepeated(ambush, victim, nullptr, false, -1, eventHappened);
        }
    }
    else if (ContainsNoCase(deity, "Valta"))
    {
        if (g_random->Chance(kMutationChance, kRandomStream))
            CreateQuest(kWorldEvents[std::size_t(g_random->Int(int(kWorldEvents.size()), kRandomStream))], nullptr,
                        killer);
        else
        {
            // One list serves all the fires of this answer. It is a local object, so the pointer
            // given to SpreadFireInArea is valid only until this branch ends.
            DamageList fire;
            if (DamageRange* range = fire.FindOrAdd(DamageType::Fire, true))
            {
                range->min += 1.0f;
                range->max += 1.0f;
            }
            for (int n = Range(1, 3); n > 0; --n)
                SpreadFireInArea(&fire, PointAround(centre), 0.0f, kRetaliationReach, false, false, false);
        }
    }
}
