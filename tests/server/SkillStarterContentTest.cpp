#include "gamedata/StarterGameData.h"

#include "content/ModelAnimation.h"
#include "content/ModelResource.h"
#include "content/ModelResourceTypes.h"
#include "content/ResourceManager.h"
#include "content/ShaderHandles.h"
#include "core/Strings.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/SkillTree.h"
#include "server/CombatSystem.h"
#include "server/ServerClient.h"
#include "server/ServerHost.h"
#include "server/ServerTestSupport.h"
#include "server/StarterArena.h"
#include "server/commands/ServerCommands.h"
#include "server/creatures/Actor.h"
#include "server/entities/Skill.h"
#include "server/entities/SkillList.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr float kTick = 0.05f;

// The starter arena with a warrior whose client sends requests, and a monster of the starter world.
struct SkillArena : StarterArena
{
    SkillArena()
    {
        savedCommands = g_commandSystem;
        g_commandSystem = &commands;
        // The recently-hurt effect recalculates the stats on the first blow, which would undo the raised
        // health and attack below.
        savedRecentlyHurt = g_gameData->UsingStatusEffectRecentlyHurt;
        g_gameData->UsingStatusEffectRecentlyHurt = false;
        RegisterClientRequests();
        hero = Make<Player>(100.0f, "ClassWarrior");
        client = &Connect(hero);
        client->hasPlayer = true;

        monster = new Actor;
        monster->SetArchetype(g_gameData->FindMonsterType("MonsterOutlaw"), 1);
        monster->position = WorldPos2(0, 110.0f, 100.0f);
        EXPECT_GE(game.AddEntity(monster, 0, false), 0);
        monster->SetModelHandle(humanoid);
        // Both live through the exchange and every blow lands: it is the spacing that is looked at.
        for (Sentient* s : {static_cast<Sentient*>(hero), static_cast<Sentient*>(monster)})
        {
            s->maxHealth = 1000000;
            s->health = 1000000;
            s->SetStat(CharacterStat::Attack, 10000);
            s->SetStat(CharacterStat::Defense, 0);
        }
    }
    ~SkillArena()
    {
        g_commandSystem = savedCommands;
        g_gameData->UsingStatusEffectRecentlyHurt = savedRecentlyHurt;
    }

    // One tick: the skills of both tick, the delayed events run.
    void Tick()
    {
        for (Sentient* s : {static_cast<Sentient*>(hero), static_cast<Sentient*>(monster)})
            s->skills->Tick(s->characterClass, s, kTick);
        game.ProcessEvents(kTick);
        now += kTick;
    }
    // The times of the new "dmg" lines about the entity since the last look.
    void CollectHits(const Entity* victim, std::vector<float>& times, std::size_t& seen)
    {
        const std::vector<std::string>& lines = client->QueuedLines();
        const std::string prefix = "dmg " + std::to_string(victim->entityId) + " ";
        for (; seen < lines.size(); ++seen)
            if (lines[seen].rfind(prefix, 0) == 0)
                times.push_back(now);
    }

    Player* hero = nullptr;
    Actor* monster = nullptr;
    ServerClient* client = nullptr;
    CommandSystem commands;
    CommandSystem* savedCommands = nullptr;
    bool savedRecentlyHurt = false;
    float now = 0.0f; // seconds since the arena's first tick
};

// A use is asked for each tick, so a blow lands at most a tick after it could; spread is how much
// the spacing itself may vary either way.
void ExpectSpacing(const std::vector<float>& times, float spacing, float spread, const char* who)
{
    ASSERT_GE(times.size(), 3u) << who;
    for (std::size_t i = 1; i < times.size(); ++i)
    {
        EXPECT_GE(times[i] - times[i - 1], spacing - spread - 0.01f) << who << " " << i;
        EXPECT_LE(times[i] - times[i - 1], spacing + spread + 2.0f * kTick + 0.01f) << who << " " << i;
    }
}

// A fight in an arena of its own, which must log no error line. The first tick has run: the class has
// built the warrior's skills.
template <class Fight> void InQuietArena(Fight fight)
{
    testing::internal::CaptureStderr();
    {
        SkillArena arena;
        arena.Tick();
        fight(arena, arena.hero, arena.monster);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("rror"), std::string::npos) << log;
}
} // namespace

class SkillStarterContentTest : public StarterGameDataTest
{
};

TEST_F(SkillStarterContentTest, EveryStarterClassOpensWithTheBasicAttackAndEveryFighterHasIt)
{
    const SkillDefinition* attack = g_gameData->FindSkill("SkillAttack");
    ASSERT_NE(attack, nullptr);
    EXPECT_TRUE(attack->BasicSkill && attack->BasicAttack && attack->NeedsEnemy);
    for (const char* name : {"ClassWarrior", "ClassRanger", "ClassMage"})
    {
        const CharacterClass* c = g_gameData->FindCharacterClass(name);
        ASSERT_NE(c, nullptr) << name;
        const SkillTree* first = c->GetSkillTree(0, nullptr);
        ASSERT_NE(first, nullptr) << name;
        EXPECT_EQ(first->GetSkill(0), attack) << name;
    }
    for (const char* type : {"MonsterOutlaw", "MonsterWolf", "MonsterSkeleton", "MonsterZombie"})
    {
        Actor actor;
        actor.SetArchetype(g_gameData->FindMonsterType(type), 1);
        EXPECT_NE(actor.skills->FindSkillByName("SkillAttack"), nullptr) << type;
    }
    // The heal and the projectile the skill tests use.
    EXPECT_NE(g_gameData->FindSkill("SkillHeal"), nullptr);
    const SkillDefinition* bolt = g_gameData->FindSkill("SkillFirebolt");
    ASSERT_NE(bolt, nullptr);
    EXPECT_FALSE(bolt->Projectile.empty());
}

TEST_F(SkillStarterContentTest, APlayerAndAMonsterExchangeBlowsThroughTheirSkills)
{
    InQuietArena(
        [](SkillArena& arena, Player* hero, Actor* monster)
        {
            // The warrior's first tree opens with the basic attack.
            auto* heroAttack = dynamic_cast<Skill*>(hero->skills->FindSkillAt(0, 0));
            ASSERT_NE(heroAttack, nullptr);
            EXPECT_TRUE(heroAttack->definition->BasicAttack);
            auto* monsterAttack = dynamic_cast<Skill*>(monster->skills->FindSkillByName("SkillAttack"));
            ASSERT_NE(monsterAttack, nullptr);

            // They face each other (the client turns its player, the monster's behaviour turns it).
            hero->FaceTowards(monster->position, false);
            monster->FaceTowards(hero->position, false);
            // The monster hates the hero that came near.
            monster->AddToHateList(hero);
            monster->SelectTarget(0.0f);
            ASSERT_EQ(monster->GetTarget(), hero);

            std::vector<float> heroHits;
            std::vector<float> monsterHits;
            std::size_t seenOnMonster = 0;
            std::size_t seenOnHero = 0;
            // The client's own request: tree, slot, target, then the aim's level and position.
            const std::string request =
                FormatString("useSkill %d %d %d %d %f %f", 0, 0, monster->entityId, 0, 11.0, 10.0);
            for (int tick = 0; tick < 200; ++tick)
            {
                // The player holds the attack on the monster; the monster uses the skill it prefers.
                arena.commands.Execute(request, CommandSource::ClientLine, arena.client, hero);
                monster->SelectTarget(kTick);
                monster->skills->UpdateSkills(monster);
                if (Skill* best = monster->skills->bestSkill)
                    best->Use(best->PickAiTarget(monster), monster, Skill::kStageFresh, false, nullptr);
                arena.Tick();
                // Lines about the monster are the hero's blows; those about the hero, the monster's.
                arena.CollectHits(monster, heroHits, seenOnMonster);
                arena.CollectHits(hero, monsterHits, seenOnHero);
            }

            // The hero's blows come one attack time apart: reuse plus the wait for the marker.
            const float attackTime = float(hero->GetStat(CharacterStat::AttackSpeed)) / 1000.0f;
            ExpectSpacing(heroHits, attackTime, 0.0f, "hero");
            // The monster's: its cooldown, stretched by its attack time (drawn anew with its spread each
            // time), plus the wait for the marker at its own attack speed.
            const float monsterMarker =
                monster->GetAnimationMarkerTime(monsterAttack->GetAnimationName(monster), "skillMarker");
            const float speed = float(monster->GetStat(CharacterStat::AttackSpeed)) / 1000.0f;
            const float reuse = monsterAttack->definition->ReuseTime * speed / monster->archetype->AttackTime;
            const float spread = monster->archetype->AttackTimeSpread;
            ExpectSpacing(monsterHits, reuse + monsterMarker, reuse * spread / (1.0f - spread), "monster");
            EXPECT_GT(monster->health, 0);
            EXPECT_LT(monster->health, 1000000);
            EXPECT_LT(hero->health, 1000000); // the monster struck back
            EXPECT_NE(monster->FindHateEntry(hero), nullptr);
        });
}

// The fight that stalled: the player's client walked it onto the spot of its foe (the mirrors have no
// bodies), where the two centres lie a hair apart and the way between them points anywhere. The
// client turned its player by its own copy of the positions, which the server's differ from by that
// hair, so the facing cone refused every blow as "Out of range." while the monster, turned by the
// server's own positions, struck on. A body that touches its attacker is in reach whatever the facing.
TEST_F(SkillStarterContentTest, APlayerStandingOnItsFoeLandsItsBlowsWhateverItFaces)
{
    InQuietArena(
        [](SkillArena& arena, Player* hero, Actor* monster)
        {
            ASSERT_NE(hero->skills->FindSkillAt(0, 0), nullptr);
            hero->position = WorldPos2(0, monster->position.x - 0.01f, monster->position.y + 0.01f);
            // The client saw the monster on the other side of the player: it turned the player that way.
            hero->facing = 135.0f;
            const std::string request =
                FormatString("useSkill %d %d %d %d %f %f", 0, 0, monster->entityId, 0,
                             double(monster->position.x), double(monster->position.y));
            const int before = monster->health;
            for (int tick = 0; tick < 60; ++tick)
            {
                arena.commands.Execute(request, CommandSource::ClientLine, arena.client, hero);
                hero->facing = 135.0f; // each input record brings the client's facing back
                arena.Tick();
            }
            for (const std::string& line : arena.client->QueuedLines())
                EXPECT_TRUE(line.find("OutOfRange") == std::string::npos &&
                            line.find("Out of range") == std::string::npos)
                    << line;
            EXPECT_LT(monster->health, before) << "the blows land";
        });
}

TEST_F(SkillStarterContentTest, AnAttackThatStartsAndEndsInOneLongUpdateStillLandsOnItsMarker)
{
    InQuietArena(
        [](SkillArena& arena, Player* hero, Actor* monster)
        {
            auto* attack = dynamic_cast<Skill*>(hero->skills->FindSkillAt(0, 0));
            ASSERT_NE(attack, nullptr);
            hero->SetStat(CharacterStat::AttackSpeed, 500); // the whole swing takes 0.5 s
            hero->FaceTowards(monster->position, false);
            const float marker = hero->GetAnimationMarkerTime(attack->GetAnimationName(hero), "skillMarker");
            EXPECT_NEAR(marker, 0.25f, 0.01f);

            EXPECT_FALSE(attack->Use(monster, hero, Skill::kStageFresh, false, nullptr)); // staged
            EXPECT_TRUE(hero->IsUsingSkill(attack));
            const int before = monster->health;
            hero->Update(0.6f);
            arena.game.ProcessEvents(0.6f);
            EXPECT_FALSE(hero->IsUsingSkill(attack));
            EXPECT_LT(monster->health, before);
            std::vector<float> hits;
            std::size_t seen = 0;
            arena.CollectHits(monster, hits, seen);
            EXPECT_EQ(hits.size(), 1u);
            EXPECT_TRUE(attack->IsCoolingDown());
        });
}
