// A server over a small monster fixture (a class with its monster attributes, one archetype with a
// behaviour stack, an ordinary and a unique type) with the monster lists and behaviour stacks built,
// a seeded stream 0, and a behaviour double that records what the actor asks of it.
#pragma once

#include "gamedata/MonsterType.h"
#include "server/FactionSystem.h"
#include "server/ServerTestSupport.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorBase.h"
#include "server/player/Player.h"
#include "support/OpenLevelLayout.h"
#include "support/ScopedRandom.h"

#include <algorithm>
#include <string>
#include <vector>

namespace creaturetest
{
inline const char* kMonsters = R"(
ClassTest
{
	Type Class
	Name Test
	HealthPerVit 2
}
MonsterAttributesTest
{
	Type Info
	BaseStrength 10
	StrengthPerLevel 2
	BaseVitality 5
	VitalityPerLevel 1
	MinDamage 2
	MaxDamage 5
	MaxDamagePerLevel 1.5
	BaseArmor 4
	ArmorPerLevel 2.5
	BaseResistance 3
	ResistancePerLevel 1
}
StackTest
{
	Type BehaviorStack
	Behavior Melee
	Behavior Idle
	Behavior Sleep
}
ArchetypeTest
{
	Type MonsterArchetype
	Class ClassTest
	BehaviorStack StackTest
	ArmorMult 1.5
	DefenseMult 1
	AttackMult 1
	HealthMult 2
	MinSprintSpeed 5
	MaxSprintSpeed 5
	BaseSpeed 4
	IdleDistance 2000
	BaseAggressionRange 30
	SensesTime 0.5
	CanMove 1
	CanTurn 1
	CanBeHurt 1
	Alpha 1
	Radius 0.4
	Skill SkillOne
	RandomSkill SkillTwo
	RandomSkill SkillThree
	RandomSkill SkillFour
	RandomSkill SkillFive
	MinRandomSkills 4
	MaxRandomSkills 4
	MaxSkills 3
}
MonsterGrunt
{
	Type MonsterType
	Name Grunt
	Archetype ArchetypeTest
	Skill SkillTwo
	MinLevel 1
	MaxLevel 30
}
MonsterGruntBoss
{
	Base MonsterGrunt
	Name "Grunt King"
	Rarity Unique
}
SkillOne
{
	Type Skill
}
SkillTwo
{
	Type Skill
}
SkillThree
{
	Type Skill
}
SkillFour
{
	Type Skill
}
SkillFive
{
	Type Skill
}
BehaviorDataDefaultIdle
{
	Type BehaviorData
	IdleDistance 40
}
)";

class CreatureServer
{
public:
    explicit CreatureServer(const std::string& extra = "", uint32_t seed = 7)
        : server(std::string(kMonsters) + extra), random(seed)
    {
        g_gameData->LoadSkills();
        g_gameData->LoadCharacterClasses();
        g_gameData->LoadMonsters();
        // The fixture's game settings leave the difficulty tables empty: Normal scales nothing.
        for (auto* table : {&g_gameData->DifficultyArmorMult, &g_gameData->DifficultyDefenseMult,
                            &g_gameData->DifficultyAttackMult, &g_gameData->DifficultyHealthMult,
                            &g_gameData->DifficultyDamageMult, &g_gameData->DifficultyResistanceMult,
                            &g_gameData->DifficultyMoveSpeedMult})
            (*table)[0] = 1.0f;
        g_gameData->MoveSpeedMult = 1.0f;
        server.game->CreateBehaviorStacks();
    }
    MonsterType* Type(const std::string& name) const { return g_gameData->FindMonsterType(name); }
    // A new actor of the type at the level (the caller owns it until the game takes it).
    Actor* Make(const std::string& type, int level) const
    {
        auto* actor = new Actor;
        actor->SetArchetype(Type(type), level);
        return actor;
    }

    servertest::ScopedServer server;
    ScopedRandom random;
};

// Behaviour tests' ground: two levels (open floors when asked, for placement and sight), the
// fixture's actors and players on level 0, a 50 ms step and a clock to move on.
class BehaviorArena
{
public:
    explicit BehaviorArena(const std::string& extra, bool openLayout = false) : c(extra), levels(2)
    {
        if (openLayout)
            for (int i = 0; i < 2; ++i)
                servertest::GiveOpenLayout(levels.world.GetLevel(i));
        c.server.game->CreateLevelStates(2);
        c.server.game->lastStep = 0.05f;
    }
    Actor* Add(const char* type, float x, float y, int cell = 0)
    {
        Actor* a = c.Make(type, 1);
        a->position = a->gridPosition = WorldPos2(cell, x, y);
        EXPECT_GE(c.server.game->AddEntity(a, 0, false), 0);
        return a;
    }
    Player* AddPlayer(float x, float y)
    {
        auto* p = new Player;
        p->position = WorldPos2(0, x, y);
        p->maxHealth = p->health = 100;
        EXPECT_GE(c.server.game->AddEntity(p, 0, false), 0);
        return p;
    }
    template <typename T> static T* Get(Actor* a)
    {
        for (BehaviorBase* b : a->behaviors)
            if (auto* found = dynamic_cast<T*>(b))
                return found;
        return nullptr;
    }
    void Advance(float seconds) { c.server.game->elapsed = GameTime::AddSeconds(c.server.game->elapsed, seconds); }
    // The lines the last client got since the previous call.
    std::vector<std::string> FreshLines()
    {
        const std::vector<std::string> all = c.server.host.clients.back().QueuedLines();
        std::vector<std::string> fresh(all.begin() + std::ptrdiff_t(std::min(seenLines, all.size())), all.end());
        seenLines = all.size();
        return fresh;
    }

    CreatureServer c;
    servertest::ScopedLevelTable levels;
    std::size_t seenLines = 0;
};

// A faction system of its own while in scope: reputation below 20 is hate (relation 0), below 40
// dislike, below 60 neutral, below 80 like, above that love.
struct ScopedFactions
{
    ScopedFactions() : saved(g_factionSystem)
    {
        factions.MaxHateReputation = 20.0f;
        factions.MaxDislikeReputation = 40.0f;
        factions.MinLikeReputation = 60.0f;
        factions.MinLoveReputation = 80.0f;
        g_factionSystem = &factions;
    }
    ~ScopedFactions() { g_factionSystem = saved; }
    ScopedFactions(const ScopedFactions&) = delete;
    ScopedFactions& operator=(const ScopedFactions&) = delete;

    FactionSystem factions;
    FactionSystem* saved;
};

// Every free slot of the game's entity table taken by plain entities on the level.
inline void FillEntityTable(Game& game, int cell)
{
    for (;;)
    {
        auto* e = new Entity;
        e->position = WorldPos2(cell, 10.0f, 10.0f);
        if (game.AddEntity(e, 0, false) < 0)
        {
            delete e;
            return;
        }
    }
}

// The actor hates the entity and goes for it.
inline void Target(Actor* a, Entity* e)
{
    a->AddToHateList(e);
    a->SetTarget(e);
}

// A behaviour whose answers a test sets; it writes what it is asked into a shared log.
class RecordingBehavior : public BehaviorBase
{
public:
    RecordingBehavior(std::string name, int code, std::vector<std::string>& log)
        : m_name(std::move(name)), m_code(code), m_log(log)
    {
    }
    void CopyFrom(const BehaviorBase& other) override { (void)other; }
    int GetType() const override { return m_code; }
    bool CanStart() override
    {
        m_log.push_back(m_name + ".CanStart");
        return canStart;
    }
    bool ShouldContinue() override { return shouldContinue; }
    bool IsUninterruptible() override { return uninterruptible; }
    void Start() override { m_log.push_back(m_name + ".Start"); }
    void Stop() override { m_log.push_back(m_name + ".Stop"); }
    void Update(float dt) override
    {
        (void)dt;
        m_log.push_back(m_name + ".Update");
    }
    void OnEvent(int code, int argument) override
    {
        m_log.push_back(m_name + ".OnEvent " + std::to_string(code) + " " + std::to_string(argument));
    }
    void OnEventInactive(int code, int argument) override
    {
        m_log.push_back(m_name + ".OnEventInactive " + std::to_string(code) + " " + std::to_string(argument));
    }

    bool canStart = false;
    bool shouldContinue = true;
    bool uninterruptible = false;

private:
    std::string m_name;
    int m_code;
    std::vector<std::string>& m_log;
};
} // namespace creaturetest
