#include "gamedata/StarterGameData.h"

#include "content/ModelAnimation.h"
#include "content/ModelResource.h"
#include "content/ModelResourceTypes.h"
#include "content/ResourceManager.h"
#include "content/ShaderHandles.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/MonsterArchetype.h"
#include "server/CombatSystem.h"
#include "server/ServerTestSupport.h"
#include "server/StarterArena.h"
#include "server/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Behaviors.h"
#include "server/entities/ItemGround.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float kTick = 0.05f;

struct LootRecorder : SpawnSystem
{
    void DropLoot(Actor* actor, float groundChance, int moneyBonus, int itemsChance, int magicFind, int amountBonus,
                  Entity* killerEntity) override
    {
        (void)actor, (void)itemsChance, (void)magicFind, (void)amountBonus;
        ++calls;
        factor = groundChance;
        money = moneyBonus;
        killer = killerEntity;
    }
    int calls = 0;
    float factor = 0.0f;
    int money = 0;
    Entity* killer = nullptr;
};

// A headless game on the starter content with the combat system, the humanoid model loaded on this
// thread, a connected player and an outlaw beside it.
struct Skirmish : StarterArena
{
    Skirmish()
    {
        game.CreateLevelStates(1);

        hero = new Player;
        hero->position = WorldPos2(0, 100.0f, 100.0f);
        EXPECT_GE(game.AddEntity(hero, 0, false), 0);
        hero->SetCharacterClass(g_gameData->FindCharacterClass("ClassWarrior")->ClassIndex, false);
        hero->RecalculateStats(true);
        hero->SetModelHandle(humanoid);
        host.clients.emplace_back();
        client = &host.clients.back();
        client->playerId = hero->entityId;
        client->hasPlayer = true;

        outlaw = new Actor;
        outlaw->SetArchetype(g_gameData->FindMonsterType("MonsterOutlaw"), 3);
        outlaw->position = WorldPos2(0, 110.0f, 100.0f);
        EXPECT_GE(game.AddEntity(outlaw, 0, false), 0);
        outlaw->SetModelHandle(humanoid);
        outlaw->activationTimer.remaining = 0.0f;
    }
    void Tick() { game.Update(kTick); }
    // Keeps the hero alive and unhurt by anything but the blows the test counts.
    void Refill()
    {
        hero->maxHealth = 1000000;
        hero->health = 1000000;
    }
    BehaviorMelee* Melee() const
    {
        for (BehaviorBase* b : outlaw->behaviors)
            if (auto* melee = dynamic_cast<BehaviorMelee*>(b))
                return melee;
        return nullptr;
    }
    std::vector<const ItemGround*> Ground() const
    {
        std::vector<const ItemGround*> out;
        for (const auto& slot : game.entities)
            if (const auto* ground = dynamic_cast<const ItemGround*>(slot.entity); ground && ground->item)
                out.push_back(ground);
        return out;
    }

    Player* hero = nullptr;
    ServerClient* client = nullptr;
    Actor* outlaw = nullptr;
};
} // namespace

class ActorCombatStarterContentTest : public StarterGameDataTest
{
};

TEST_F(ActorCombatStarterContentTest, AnOutlawBesideAPlayerStrikesAtItsAttackSpacing)
{
    testing::internal::CaptureStderr();
    {
        Skirmish s;
        // The starter monsters give up a chase only after a long time, and know how to idle and die.
        const MonsterArchetype* a = s.outlaw->archetype;
        EXPECT_GE(s.Melee()->chaseTime, 30.0f);
        EXPECT_GT(a->DeathFadeTime, 0.0f);
        EXPECT_GT(a->RemoveFadeTime, 0.0f);
        EXPECT_FALSE(a->IdleSound.empty());
        for (const char* animation : {"idle", "walk", "dying", "dead", "attack"})
            EXPECT_NE(s.outlaw->GetAnimationByName(animation), nullptr) << animation;

        s.hero->SetStat(CharacterStat::Defense, 0);
        std::vector<int> blows;
        for (int tick = 0; tick < 240; ++tick)
        {
            s.Refill();
            s.Tick();
            if (s.hero->health < 1000000)
                blows.push_back(tick);
        }
        const float spacing = float(s.outlaw->GetStat(CharacterStat::AttackSpeed)) / 1000.0f + 0.05f;
        ASSERT_GE(blows.size(), 3u) << "the outlaw never hit";
        // A miss skips a blow: the gaps are whole multiples of the spacing, to a tick.
        for (std::size_t i = 1; i < blows.size(); ++i)
        {
            const float gap = float(blows[i] - blows[i - 1]) * kTick;
            const float strikes = std::round(gap / spacing);
            EXPECT_GE(strikes, 1.0f) << i;
            EXPECT_NEAR(gap, strikes * spacing, kTick * 1.01f) << i;
        }
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("rror"), std::string::npos) << log;
}

TEST_F(ActorCombatStarterContentTest, AKilledOutlawDropsMoneyAndLootDiesThroughItsSequenceAndIsGone)
{
    Skirmish s;
    s.Tick();
    s.outlaw->SetStat(CharacterStat::Money, 51);
    ASSERT_TRUE(s.Ground().empty());
    // The loot tables are the spawn system's: it is asked once, with the killer's bonuses.
    LootRecorder loot;
    g_spawnSystem = &loot;
    SafePointer watch(s.outlaw);

    s.hero->SetStat(CharacterStat::Attack, 10000);
    s.outlaw->SetStat(CharacterStat::Defense, 0);
    s.outlaw->health = 1;
    // Blocks and parries may turn a blow aside: the hero strikes until the outlaw falls.
    for (int blow = 0; blow < 50 && s.outlaw->IsAlive(); ++blow)
        g_combatSystem->Attack(s.hero, s.outlaw, nullptr, true, 1.0f);
    ASSERT_TRUE(s.outlaw->IsDead());
    EXPECT_EQ(s.outlaw->GetKillCredit(), s.hero);

    s.Tick();
    EXPECT_EQ(s.outlaw->deathState, 1);
    EXPECT_EQ(s.outlaw->currentAnimationName, "dying");
    g_spawnSystem = nullptr;
    EXPECT_EQ(loot.calls, 1);
    EXPECT_EQ(loot.killer, s.hero);
    EXPECT_EQ(loot.money, s.outlaw->archetype->LootExtraMoney + s.hero->GetStat(CharacterStat::ExtraMoney));
    EXPECT_FLOAT_EQ(loot.factor, 1.0f);
    int money = 0, piles = 0;
    for (const ItemGround* ground : s.Ground())
    {
        if (ground->item->GetEntry() && ground->item->GetEntry()->Name() == "Money")
        {
            money += ground->item->StackCount;
            ++piles;
        }
    }
    EXPECT_EQ(money, 51);
    EXPECT_EQ(piles, 6); // 5 x 10 and the remainder

    const ModelAnimation* dying = s.outlaw->GetAnimationByName("dying");
    ASSERT_NE(dying, nullptr);
    const float dyingSeconds = float(dying->GetFrameCount()) / s.outlaw->animationSpeed;
    const float expected = dyingSeconds + s.outlaw->archetype->DeathFadeTime + s.outlaw->archetype->RemoveFadeTime + 1.0f;
    int corpseAt = -1, goneAt = -1;
    for (int tick = 1; tick < 400; ++tick)
    {
        s.Refill();
        s.Tick();
        if (!watch.Get())
        {
            goneAt = tick;
            break;
        }
        if (corpseAt < 0 && s.outlaw->deathState == 2)
        {
            corpseAt = tick;
            EXPECT_EQ(s.outlaw->currentAnimationName, "dead");
        }
    }
    EXPECT_NEAR(float(corpseAt) * kTick, dyingSeconds, 2.0f * kTick);
    EXPECT_NEAR(float(goneAt) * kTick, expected, 4.0f * kTick); // each timer ends on a tick
    EXPECT_EQ(s.game.GetEntity(s.hero->entityId), s.hero);
}

TEST_F(ActorCombatStarterContentTest, AnOutlawThatChasesTooLongGivesUpWithItsSound)
{
    Skirmish s;
    // The arena has no walkable level: with path searches on, the fleeing hero would soon count as out
    // of reach and be dropped as a target before the chase runs out.
    const bool savedPathfinding = g_gameData->UsePathfinding;
    g_gameData->UsePathfinding = false;
    s.Tick();
    BehaviorMelee* melee = s.Melee();
    ASSERT_NE(melee, nullptr);
    melee->chaseTime = 3.0f;
    std::size_t soundsBefore = 0;
    int gaveUpAt = -1;
    int strikeEndsAt = 0;
    for (int tick = 0; tick < 200 && gaveUpAt < 0; ++tick)
    {
        s.Refill();
        s.hero->position.x += 5.0f; // runs away faster than the outlaw walks or sprints, within earshot
        soundsBefore = s.client->soundEvents.size();
        s.Tick();
        if (melee->waitingOnAnimation)
            strikeEndsAt = tick + 1;
        if (s.outlaw->passive)
            gaveUpAt = tick;
    }
    g_gameData->UsePathfinding = savedPathfinding;
    ASSERT_GE(gaveUpAt, 0);
    // The chase runs out after three seconds (the strike begun beside the hero ended long before).
    EXPECT_LT(strikeEndsAt, 50);
    EXPECT_NEAR(float(gaveUpAt) * kTick, 3.05f, 0.15f);
    EXPECT_TRUE(s.outlaw->hateList.empty());
    ASSERT_GT(s.client->soundEvents.size(), soundsBefore);
    EXPECT_EQ(s.client->soundEvents.back().entityId, s.outlaw->entityId);
}
