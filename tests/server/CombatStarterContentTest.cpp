/*
 * Runs combat on the starter content itself instead of hand-set tuning. The first tests play kills
 * in a StarterArena, one through the attack animation up to its marker and one by a direct Attack
 * for a party, and compare the experience paid with a reference Sentient. The others check that
 * names used by combat resolve to database entries, files, animation markers and texts, that both
 * sides have hit sounds, and that the tuning numbers fit together. Entities must be placed in the
 * arena, and players connected to a client, before the blow whose messages are read.
 */
#include "gamedata/StarterGameData.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/FileSystem.h"
#include "content/ModelAnimation.h"
#include "content/ModelResource.h"
#include "content/ModelResourceTypes.h"
#include "content/ResourceManager.h"
#include "content/ShaderHandles.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/CombatSystem.h"
#include "server/ServerTestSupport.h"
#include "server/StarterArena.h"
#include "server/creatures/Actor.h"
#include "server/entities/Sentient.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// Counts its deaths and then passes on to Sentient, so the normal death handling still runs while
// a second death would show in the count.
struct Victim : Sentient
{
    bool IsInanimate() const override { return false; }
    void OnDeath(Entity* killer) override
    {
        ++deaths;
        Sentient::OnDeath(killer);
    }
    int deaths = 0;
};

bool HasLineStarting(const ServerClient& client, const std::string& prefix)
{
    // rfind limited to position 0 can match only at the start of the line, which makes it a prefix
    // test.
    for (const std::string& line : client.QueuedLines())
        if (line.rfind(prefix, 0) == 0)
            return true;
    return false;
}
} // namespace

class CombatStarterContentTest : public StarterGameDataTest
{
};

TEST_F(CombatStarterContentTest, AMeleeKillLandsOnTheMarkerAndPaysTheKiller)
{
    // The capture spans the whole inner block, so messages written while the arena is built up and
    // torn down are part of the log checked at the end.
    testing::internal::CaptureStderr();
    {
        StarterArena arena;
        ASSERT_NE(g_combatSystem, nullptr);
        // This value is read from the CombatSystem database entry; without the entry it would stay
        // 0.
        EXPECT_FLOAT_EQ(g_combatSystem->combatEventTime, 1.5f);

        Player* hero = arena.Make<Player>(100.0f, "ClassWarrior");
        Player* far = arena.Make<Player>(9000.0f, "ClassWarrior");
        Victim* victim = arena.Make<Victim>(105.0f, "ClassMonsterGeneric");
        ServerClient& near = arena.Connect(hero);
        ServerClient& away = arena.Connect(far);
        hero->SetStat(CharacterStat::Attack, 10000);
        victim->SetStat(CharacterStat::Defense, 0);
        victim->maxHealth = 10;
        victim->maxHealth = 10;
    // With one point left, the first blow that does damage kills, whatever the empty hands roll.
    victim->health = 1;

        const ModelAnimation* attack = hero->GetAnimationByName("attack");
        ASSERT_NE(attack, nullptr);
        EXPECT_EQ(hero->ChooseAttackAnimation(), "attack"); // empty hands
        hero->attackTarget = victim;
        hero->StartAttack();
        const float marker = attack->GetEventTime("attackMarker", hero->animationSpeed);
        // The next step runs for the marker's time less 0.1, which has to be a positive span.
        EXPECT_GT(marker, 0.1f);

        // The two runs bracket the marker: with a marker at 0.5 the first stops at 0.4, the second
        // at 0.55. Damage dealt when the attack starts would fail the first check.
        arena.Run(marker - 0.1f);
        EXPECT_TRUE(victim->IsAlive()); // the blow waits for the marker
        arena.Run(0.15f);
        EXPECT_TRUE(victim->IsDead());
        EXPECT_EQ(victim->deaths, 1);

        // The experience of one kill at the victim's level, for a lone killer.
        Sentient reference;
        reference.SetStat(CharacterStat::Level, hero->GetStat(CharacterStat::Level));
        // Keeps the reference far from its next level, so its Xp stays the plain amount awarded.
        reference.SetStat(CharacterStat::XpNeeded, 1000000);
        // The expected amount comes from the same AddXp rules, so a change to the starter tuning
        // does not break the comparison.
        reference.AddXp(victim->GetStat(CharacterStat::Level), XpSource::Combat, victim->GetXpValue());
        EXPECT_EQ(hero->GetStat(CharacterStat::Xp), reference.GetStat(CharacterStat::Xp));
        EXPECT_GT(hero->GetStat(CharacterStat::Xp), 0);

        // The closing space matters: without it the prefix for entity 1 would also match lines
        // about entity 12.
        const std::string dmg = "dmg " + std::to_string(victim->entityId) + " ";
        EXPECT_TRUE(HasLineStarting(near, dmg));
        EXPECT_FALSE(HasLineStarting(away, dmg));

        // A second blow on the dead does nothing: the death ran once.
        EXPECT_EQ(g_combatSystem->Attack(hero, victim, nullptr, true, 1.0f), 0);
        EXPECT_EQ(victim->deaths, 1);
    }
    // Read after the arena is gone. The search for "rror" finds both "Error" and "error".
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("rror"), std::string::npos) << log;
}

TEST_F(CombatStarterContentTest, APartyOfFourSharesAKill)
{
    StarterArena arena;
    Player* leader = arena.Make<Player>(100.0f, "ClassWarrior");
    std::vector<Sentient*> party{leader};
    for (int i = 0; i < 3; ++i)
    {
        party.push_back(arena.Make<Sentient>(110.0f + 10.0f * float(i), "ClassMonsterGeneric"));
        ASSERT_TRUE(Sentient::AttachFollower(party.back(), leader, 10, false));
    }
    // Worked out once all three followers are attached, so the share is that of a party of four.
    Sentient::RecalculateGroupXpShare(leader);
    Victim* victim = arena.Make<Victim>(105.0f, "ClassMonsterGeneric");
    party[2]->SetStat(CharacterStat::Attack, 10000);
    victim->SetStat(CharacterStat::Defense, 0);
    victim->maxHealth = 10;
    victim->health = 1;
    // A follower strikes the blow, which shows that the leader and the other followers are paid
    // for a kill they did not make.
    EXPECT_GT(g_combatSystem->Attack(party[2], victim, nullptr, true, 1.0f), 0);
    ASSERT_TRUE(victim->IsDead());

    Sentient reference;
    reference.SetStat(CharacterStat::Level, 1);
    reference.SetStat(CharacterStat::XpNeeded, 1000000);
    // The share of four is 1/4 + 3/4 x 0.5 = 0.625, and the killer gets no more than the rest.
    reference.AddXp(victim->GetStat(CharacterStat::Level), XpSource::Combat, 0.625f * victim->GetXpValue());
    for (Sentient* member : party)
        EXPECT_EQ(member->GetStat(CharacterStat::Xp), reference.GetStat(CharacterStat::Xp)) << member->entityId;
}

TEST_F(CombatStarterContentTest, TheNamedEffectsAndAnimationsExist)
{
    // These names are put together from the damage type, as in StatusEffectBasicFireDamage, so
    // each type needs an entry of exactly this form.
    for (int type = 0; type < kDamageTypeCount; ++type)
        EXPECT_NE(g_database->FindEntry(std::string("StatusEffectBasic") + kDamageTypeNames[type] + "Damage"),
                  nullptr)
            << type;
    for (const char* name : {"StatusEffectZombieInfectionStage1", "StatusEffectZombieCarrierStage1",
                             "StatusEffectZombieInfectionStage2", "StatusEffectZombieCarrierStage2",
                             "StatusEffectZombieInfectionCuredImmunity", "StatusEffectDeepWound",
                             "StatusEffectStunningBlow", "StatusEffectHamstring"})
        EXPECT_NE(g_database->FindEntry(name), nullptr) << name;
    ASSERT_NE(g_gameData->PickMonsterTypeOfArchetype(g_gameData->ZombieParasite, 5), nullptr);

    StarterArena arena;
    // The tuning holds names relative to the Models folder, so the folder is put in front before
    // the file is looked up.
    for (const std::string& name : g_gameData->CombatEffect)
        EXPECT_TRUE(g_fileSystem->FileExists(kAssetDir, "Models/" + name)) << name;
    for (const std::string& name : g_gameData->CombatElementalEffect)
        EXPECT_TRUE(g_fileSystem->FileExists(kAssetDir, "Models/" + name)) << name;
    Sentient* s = arena.Make<Sentient>(100.0f, "ClassWarrior");
    for (const char* name : {"attackOneHand", "attackTwoHand", "attackOneHandWithShield", "attackBow"})
    {
        const ModelAnimation* animation = s->GetAnimationByName(name);
        ASSERT_NE(animation, nullptr) << name;
        // The blow lands when the animation reaches this marker, so each weapon's attack needs one
        // after its first frame.
        EXPECT_GT(animation->GetEventFrame("attackMarker"), 0) << name;
    }
    // These are the keys that the hit and score lines carry between $$ signs; a key without a text
    // could not be shown in words.
    for (const char* key : {"CritHitPrint", "CrushHitPrint", "StunHitPrint", "DeepHitPrint", "ScorePrint"})
        EXPECT_TRUE(g_localization->HasText(key)) << key;
}

// Every kind of blow of the slice's fight names a sound of the starter content: the player's, from the
// game's defaults (no weapon of the class names one), and the monster's, from its archetype first. A hit
// reaches the player's client as a sound event with the name shared.
TEST_F(CombatStarterContentTest, BothSidesOfTheFightHaveSounds)
{
    StarterArena arena;
    Player* hero = arena.Make<Player>(10.0f, "ClassWarrior");
    ServerClient& client = arena.Connect(hero);
    client.hasPlayer = true;
    auto* monster = new Actor;
    monster->SetArchetype(g_gameData->FindMonsterType("MonsterSkeleton"), 1);
    monster->position = WorldPos2(0, 10.5f, 10.0f);
    ASSERT_GE(arena.game.AddEntity(monster, 0, false), 0);
    monster->SetModelHandle(arena.humanoid);
    // The loop below reads the sounds through this pointer, so the test has to stop here if the
    // archetype was not found.
    ASSERT_NE(monster->archetype, nullptr);

    for (int kind = 0; kind < MonsterArchetype::kAttackSoundTypes; ++kind)
    {
        std::string heroSound, monsterSound;
        hero->GetHitSoundName(kind, heroSound);
        monster->GetHitSoundName(kind, monsterSound);
        EXPECT_TRUE(g_fileSystem->FileExists(kAssetDir, heroSound)) << kind << " " << heroSound;
        EXPECT_TRUE(g_fileSystem->FileExists(kAssetDir, monsterSound)) << kind << " " << monsterSound;
        const std::string& own = monster->archetype->AttackSound[std::size_t(kind)];
        // An archetype may leave a kind of blow without a sound, and the monster then uses another
        // existing file; a sound the archetype does name must win.
        EXPECT_TRUE(own.empty() || monsterSound == own) << kind << " " << monsterSound;
    }

    hero->SetStat(CharacterStat::Attack, 10000);
    monster->SetStat(CharacterStat::Defense, 0);
    EXPECT_GT(g_combatSystem->Attack(hero, monster, nullptr, true, 1.0f), 0);
    bool hitHeard = false;
    // The event carries only a handle index. The hit counts as heard when an event belongs to the
    // monster and the client was also sent the line that ties this index to the hit sound.
    for (const ServerSoundEvent& event : client.soundEvents)
        hitHeard =
            hitHeard ||
            (event.entityId == monster->entityId &&
             HasLineStarting(client, ServerHost::SharedHandleLine(event.handle.Index(), "Sounds/hit.snd")));
    EXPECT_TRUE(hitHeard);
    client.soundEvents.clear();
}

// The starter tuning lets the slice's blows land: the radar bonus raises the attack rating of a fighter
// within radar range (a tenth of it would leave a monster no chance to hit), and a walk to a live target
// ends within melee reach even from the far corner of its last cell.
TEST_F(CombatStarterContentTest, BlowsLandAndAWalkToAFoeEndsWithinReach)
{
    EXPECT_GE(g_gameData->RadarAttackBonus, 1.0f);
    // Together with the check above, this holds the bonus between 1 and just under 1.125: at 1.125
    // a rating of 8 would become 9, and at a tenth it would round down to 0.
    EXPECT_EQ(int(std::floor(8.0f * g_gameData->RadarAttackBonus)), 8) << "a plain monster's rating keeps its worth";

    const float grid = g_gameData->GridSize;
    const float radius = DatabaseEntry::GetFloat(g_database->FindEntry("ClassPlayer"), "Radius");
    const float reach = DatabaseEntry::GetFloat(g_database->FindEntry("SkillMeleeBase"), "MaxRange");
    ASSERT_GT(radius, 0.0f);
    ASSERT_GT(reach, 0.0f);
    // The distance from the middle of a square cell to its corner, about 0.71 for a cell of size
    // 1; a walker can stand this far off the cell's centre.
    const float halfDiagonal = grid * std::sqrt(2.0f) / 2.0f;
    const float arrival = g_gameData->ShortestAttackDistance - 2.0f * halfDiagonal +
                          g_gameData->PathfindingMaxDistanceFudgeDistance + 2.0f * radius;
    // The radii cancel out, so this asks that the shortest attack distance plus the fudge
    // distance, less half a diagonal, fits within the reach. Raising either distance in the tuning
    // can leave a finished walk too far away to strike.
    EXPECT_LE(arrival + halfDiagonal - 2.0f * radius, reach) << "the widest gap a finished walk leaves";
    // The lower bound: centres of neighbouring cells lie one grid size apart, so a smaller arrival
    // distance would not accept a walker already beside its foe.
    EXPECT_GE(arrival, grid) << "the cells beside the foe still count as arrived";
}
