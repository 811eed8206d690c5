/*
 * Runs the starter data's spikes, poison needle and pressure plate against a player and checks
 * that they do harm with no monster involved. Three tests set the traps down by hand in a
 * StarterArena and step time themselves; the last starts a whole world and lets the game's own
 * Update do the work. Harm is read from the player's health and from the "dmg" lines queued for
 * the client, matched by the player's entity id, so a client must be tied to the player before the
 * trap strikes.
 */
#include "gamedata/StarterGameData.h"

#include "content/DatabaseEntry.h"
#include "server/CombatSystem.h"
#include "server/ServerClient.h"
#include "server/ServerHost.h"
#include "server/entities/StatusEffect.h"
#include "server/game/StarterWorldGame.h"
#include "world/WorldTestSupport.h"
#include "server/SpawnSystem.h"
#include "server/StarterArena.h"
#include "server/entities/Skill.h"
#include "server/entities/Trap.h"
#include "server/entities/TrapGround.h"
#include "server/entities/Trigger.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

class TrapStarterContentTest : public StarterGameDataTest
{
};

TEST_F(TrapStarterContentTest, APlayerWhoStepsOnTheSpikesIsHurtWithNoMonsterNear)
{
    StarterArena arena;
    Player* hero = arena.NewCharacter(100.0f, "ClassWarrior");
    ServerClient& client = arena.Connect(hero);
    hero->SetStat(CharacterStat::DisarmTrap, 0); // no chance to disarm: the spikes must strike
    const int before = hero->health;
    SpawnSystem spawns;
    // Set down at the hero's own position, so he stands on the spikes from the first tick.
    auto* spikes = dynamic_cast<TrapGround*>(
        spawns.CreateLevelObjectFromEntry("TrapSpikes", hero->position, "", 0.0f, false, false));
    ASSERT_NE(spikes, nullptr);
    ASSERT_NE(spikes->trap, nullptr);
    ASSERT_NE(spikes->trap->skill, nullptr);
    ASSERT_NE(spikes->trap->skill->Definition(), nullptr);
    spikes->trap->dudChance = 0.0f; // the strike itself is under test
    // Allows up to 10 seconds of game time (200 ticks of 0.05) and stops as soon as the trap is
    // spent.
    for (int tick = 0; tick < 200 && !spikes->trap->IsSpent(); ++tick)
    {
        spikes->Update(0.05f);
        arena.Run(0.05f);
    }
    ASSERT_TRUE(spikes->trap->triggered);
    EXPECT_LT(hero->health, before);
    // The closing space keeps id 1 from matching a line for id 12. Below, rfind with position 0
    // tests whether a line starts with the prefix.
    const std::string prefix = "dmg " + std::to_string(hero->entityId) + " ";
    bool hurtLine = false;
    for (const std::string& line : client.QueuedLines())
        hurtLine = hurtLine || line.rfind(prefix, 0) == 0;
    EXPECT_TRUE(hurtLine);
}

// The needle by the start strikes no blow: its poison does the harm, one "dmg" line for the player
// per tick, a "TickTime" apart.
TEST_F(TrapStarterContentTest, ThePoisonNeedleLeavesAPoisonThatTicksOnThePlayerATickApart)
{
    StarterArena arena;
    Player* hero = arena.NewCharacter(100.0f, "ClassWarrior");
    ServerClient& client = arena.Connect(hero);
    hero->SetStat(CharacterStat::DisarmTrap, 0);
    SpawnSystem spawns;
    auto* needle = dynamic_cast<TrapGround*>(
        spawns.CreateLevelObjectFromEntry("TrapStartPoison", hero->position, "", 0.0f, false, false));
    ASSERT_NE(needle, nullptr);
    ASSERT_NE(needle->trap, nullptr);
    // The interval comes from the data, so retuning the poison does not break the test. A missing
    // field reads as 0 and fails the next check, rather than making the gaps below meaningless.
    const float tickTime = DatabaseEntry::GetFloat(g_database->FindEntry("StatusEffectNeedlePoison"), "TickTime", 0);
    ASSERT_GT(tickTime, 0.0f);
    const std::string prefix = "dmg " + std::to_string(hero->entityId) + " ";
    std::vector<float> hurtAt;
    // Counts the lines already examined. QueuedLines returns earlier lines again, and without this
    // index one hurt would be recorded at every later tick.
    size_t seen = 0;
    constexpr float kStep = 0.05f;
    bool sprung = false;
    for (int tick = 0; tick < 200; ++tick)
    {
        // Once spent the needle deletes itself: it is not touched again.
        if (!sprung)
        {
            needle->Update(kStep);
            sprung = needle->trap->IsSpent();
        }
        arena.Run(kStep);
        // The poison is advanced by hand with the same step as the arena, so the recorded times
        // and the effect's own clock agree.
        hero->UpdateStatusEffects(kStep);
        const std::vector<std::string> lines = client.QueuedLines();
        // A first digit of 1 to 9 after the prefix means a positive amount: for player 5, "dmg 5
        // 3" counts, while "dmg 5 0" and "dmg 5 -2" do not.
        for (; seen < lines.size(); ++seen)
            if (lines[seen].rfind(prefix, 0) == 0 && lines[seen].size() > prefix.size() &&
                lines[seen][prefix.size()] >= '1' && lines[seen][prefix.size()] <= '9')
                hurtAt.push_back(float(tick) * kStep);
    }
    // A gap needs two hurts, so fewer than two would leave the loop below with nothing to check.
    ASSERT_GE(hurtAt.size(), 2u);
    // Times are noted in whole steps of 0.05, so a gap may be off by up to two steps, 0.1 seconds.
    for (size_t i = 1; i < hurtAt.size(); ++i)
        EXPECT_NEAR(hurtAt[i] - hurtAt[i - 1], tickTime, 2 * kStep) << "between hurt lines " << i - 1 << " and " << i;
    EXPECT_GT(hero->health, 0);
}

// The start's plate and the spikes of its name, set down as the start's gate sets them (the spikes a
// little way off): a player who steps onto the plate is struck by the spikes.
TEST_F(TrapStarterContentTest, StepsOntoTheStartPlateSpringTheSpikesOfItsNameOnThePlayer)
{
    StarterArena arena;
    Player* hero = arena.NewCharacter(100.0f, "ClassWarrior");
    ServerClient& client = arena.Connect(hero);
    hero->SetStat(CharacterStat::DisarmTrap, 0);
    SpawnSystem spawns;
    // The plate lies 60 units from the hero and the spikes 20, so he starts on neither. Once he is
    // moved onto the plate the spikes are still 40 units away, which shows that the plate sets
    // them off and not his own step.
    auto* plate = dynamic_cast<Trigger*>(spawns.CreateEntityByName(
        "ObjectTriggerStartPlate", WorldPos2::Offset(hero->position, Vec2(60.0f, 0.0f)), 1));
    auto* spikes = dynamic_cast<TrapGround*>(spawns.CreateEntityByName(
        "TrapStartPlate", WorldPos2::Offset(hero->position, Vec2(20.0f, 0.0f)), 1));
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(spikes, nullptr);
    ASSERT_NE(spikes->trap, nullptr);
    // Half a second with the hero off the plate must leave the spikes unsprung; otherwise the hurt
    // found later would prove nothing about the plate.
    plate->Update(0.05f);
    arena.Run(0.5f);
    EXPECT_FALSE(spikes->trap->triggered) << "the player is off the plate";
    hero->position = plate->position;
    const std::string prefix = "dmg " + std::to_string(hero->entityId) + " ";
    bool hurtLine = false;
    for (int tick = 0; tick < 40 && !hurtLine; ++tick)
    {
        plate->Update(0.05f);
        arena.Run(0.05f);
        // Lines from earlier ticks are read again here, which does no harm because the loop asks
        // only whether there is one.
        for (const std::string& line : client.QueuedLines())
            hurtLine = hurtLine || line.rfind(prefix, 0) == 0;
    }
    EXPECT_TRUE(plate->triggered);
    EXPECT_TRUE(hurtLine);
}

namespace
{
// A new starter world as the game starts it, with its combat and spawn systems: the start's gate
// sets down the plate, its spikes and the poison needle.
class StartLevelObjectsTest : public worldtest::StarterWorldTest
{
protected:
    // The old g_spawnSystem is saved before the body replaces it. Combat and spawn systems are in
    // place before StartWorld, which sets down the start's objects. The result is kept in started
    // because a constructor cannot use ASSERT_TRUE; the test checks it first.
    StartLevelObjectsTest() : server(42), m_saved(g_spawnSystem)
    {
        server.scoped.world.RegisterAreaResourceType();
        CombatSystem::Create();
        g_spawnSystem = &spawns;
        spawns.Load();
        Game::NewWorldSettings settings = server.Settings();
        settings.covenantCount = 0;
        started = server.game->StartWorld(false, false, settings, "Hero", "World");
    }
    ~StartLevelObjectsTest() override
    {
        // The game goes first, while the spawn and combat systems it ran with still exist.
        // g_spawnSystem must be restored here, since it points at the member spawns, which is
        // destroyed right after this body.
        server.game.reset();
        g_game = nullptr;
        g_spawnSystem = m_saved;
        CombatSystem::Destroy();
    }

    // Returns the first entity whose entry has this name, or null. Empty slots and entities
    // without an entry are passed over.
    Entity* Find(const char* entryName) const
    {
        for (const EntitySlot& slot : server.game->entities)
            if (slot.entity && slot.entity->GetEntry() && slot.entity->GetEntry()->Name() == entryName)
                return slot.entity;
        return nullptr;
    }
    // The positive "dmg" lines for the player queued since the last call.
    int TakeHurtLines(const ServerClient& client, const Player& player)
    {
        const std::string prefix = "dmg " + std::to_string(player.entityId) + " ";
        const std::vector<std::string> lines = client.QueuedLines();
        int hurt = 0;
        for (; m_seen < lines.size(); ++m_seen)
            if (lines[m_seen].rfind(prefix, 0) == 0 && lines[m_seen].size() > prefix.size() &&
                lines[m_seen][prefix.size()] >= '1' && lines[m_seen][prefix.size()] <= '9')
                ++hurt;
        return hurt;
    }

    servertest::StarterWorldGame server;
    SpawnSystem spawns;
    bool started = false;

private:
    SpawnSystem* m_saved;
    std::size_t m_seen = 0;
};
} // namespace

// The walk the level-objects play check makes: onto the plate (its spikes strike), then onto the
// needle (its poison ticks), each with no monster in reach.
TEST_F(StartLevelObjectsTest, ANewWorldsPlateSpringsItsSpikesAndItsNeedlePoisonsThePlayerWhoStepsOnThem)
{
    ASSERT_TRUE(started);
    Entity* plate = Find("ObjectTriggerStartPlate");
    auto* spikes = dynamic_cast<TrapGround*>(Find("TrapStartPlate"));
    auto* needle = dynamic_cast<TrapGround*>(Find("TrapStartPoison"));
    ASSERT_NE(dynamic_cast<Trigger*>(plate), nullptr);
    ASSERT_NE(spikes, nullptr);
    ASSERT_NE(needle, nullptr);
    ASSERT_NE(needle->trap, nullptr);
    auto* player = new Player;
    // The player is on the plate before joining the game, so the first Update already finds him
    // there.
    player->SetPosition(plate->position);
    server.game->AddEntity(player, 0, false);
    player->SetStat(CharacterStat::DisarmTrap, 0);
    server.host.clients.emplace_back();
    // Ties the client to the player by id before time runs, so that the spikes' blow has a queue
    // to land in.
    server.host.clients.back().playerId = player->entityId;
    const ServerClient& client = server.host.clients.back();
    for (int i = 0; i < 40; ++i)
        server.game->Update(0.05f);
    // Taking the lines here also moves the index past the spikes' blow, which keeps it out of the
    // poison count below.
    EXPECT_EQ(TakeHurtLines(client, *player), 1) << "the spikes' one blow";

    player->SetPosition(needle->position);
    // A hundred ticks make 5 seconds. At about one hurt a second, asking for three leaves time for
    // the needle to spring and the poison to begin.
    for (int i = 0; i < 100; ++i)
        server.game->Update(0.05f);
    // The effect has to be on the player still when the 5 seconds are over; having been there for
    // a while is not enough.
    const StatusEffect* poison = nullptr;
    for (const StatusEffect* effect : player->statusEffects)
        if (effect->GetEntry() && effect->GetEntry()->Name() == "StatusEffectNeedlePoison")
            poison = effect;
    EXPECT_NE(poison, nullptr);
    EXPECT_GE(TakeHurtLines(client, *player), 3) << "about one tick a second";
    EXPECT_GT(player->health, 0);
}
