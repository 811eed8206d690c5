#include "gamedata/StarterGameData.h"

#include "content/ModelAnimation.h"
#include "content/ModelResource.h"
#include "content/ModelResourceTypes.h"
#include "content/ResourceManager.h"
#include "content/ShaderHandles.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/SkillDefinition.h"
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

#include <algorithm>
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
        // No handle is given: the server loads the model its type names, as it does in a game.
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
        ASSERT_TRUE(s.outlaw->model.IsValid()) << "the server left the outlaw without its model";
        for (const char* animation : {"idle", "walk", "dying", "dead", "attack"})
            EXPECT_NE(s.outlaw->GetAnimationByName(animation), nullptr) << animation;

        s.hero->SetStat(CharacterStat::Defense, 0);
        std::vector<int> blows;
        bool swung = false; // the animation its record hands the clients to replay
        for (int tick = 0; tick < 240; ++tick)
        {
            s.Refill();
            s.Tick();
            if (s.hero->health < 1000000)
                blows.push_back(tick);
            swung = swung || s.outlaw->currentAnimationName.rfind("attack", 0) == 0;
        }
        EXPECT_TRUE(swung);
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
    // The outlaw's approach would take over the chase of a far foe: here the melee chase runs out.
    for (BehaviorBase* b : s.outlaw->behaviors)
        if (auto* approach = dynamic_cast<BehaviorApproach*>(b))
            approach->maxRange = 1.0e9f;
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

namespace
{
// A new warrior on the starter content with the spawn system (the outlaws' generated swords), and the
// outlaws of the start level made as the level makes them.
struct SliceFight : StarterArena
{
    explicit SliceFight(uint32_t seed)
    {
        random.random.Seed(0, seed);
        game.CreateLevelStates(1);
        g_spawnSystem = &spawns;
        spawns.Load();
        hero = NewCharacter(100.0f, "ClassWarrior");
        Connect(hero);
    }
    ~SliceFight() { g_spawnSystem = savedSpawns; }

    Actor* Outlaw(float x, int level)
    {
        Actor* outlaw = spawns.CreateMonster(g_gameData->FindMonsterType("MonsterOutlaw"), MonsterRarity::Normal,
                                             level, 0, false, false, 0, nullptr);
        outlaw->position = WorldPos2(0, x, 100.0f);
        EXPECT_GE(game.AddEntity(outlaw, 0, false), 0);
        // No handle is given: the server loads the model its type names, as it does in a game.
        outlaw->activationTimer.remaining = 0.0f;
        outlaws.emplace_back(outlaw);
        return outlaw;
    }
    Actor* LivingOutlaw() const
    {
        for (const SafePointer& watch : outlaws)
            if (auto* outlaw = watch.GetAs<Actor>(); outlaw && outlaw->IsAlive())
                return outlaw;
        return nullptr;
    }
    // As a player at the keyboard fights: facing the foe, the attack requested twice a second, until the
    // hero or every outlaw is down. True when the hero won.
    bool Fight(float seconds)
    {
        for (int tick = 0; float(tick) * kTick < seconds; ++tick)
        {
            Actor* foe = LivingOutlaw();
            if (!foe || hero->IsDead())
                break;
            hero->FaceTowards(foe->position, false);
            if (tick % 10 == 0)
                hero->UseSkillAt(0, 0, foe, foe->position);
            game.Update(kTick);
        }
        return !LivingOutlaw() && hero->IsAlive();
    }

    SpawnSystem* savedSpawns = g_spawnSystem;
    SpawnSystem spawns;
    Player* hero = nullptr;
    std::vector<SafePointer> outlaws;
};

bool IsMoney(const ItemBase* item)
{
    return item->GetEntry() && item->GetEntry()->Name() == "Money";
}
} // namespace

// The slice's fight: a new warrior with the weapon it starts with in hand beats an outlaw of the start
// level's highest monster level, and two of the lowest at once, every time, with health to spare.
TEST_F(ActorCombatStarterContentTest, ANewWarriorBeatsTheStartLevelsOutlawsEveryTime)
{
    // A foe near enough to strike the hero is near enough for the hero's blow.
    const SkillDefinition* attack = g_gameData->FindSkill("SkillAttack");
    ASSERT_NE(attack, nullptr);
    EXPECT_GE(attack->MaxRange, BehaviorMelee::kReachInGridCells * g_gameData->GridSize);
    struct Case
    {
        int level, outlaws;
    };
    for (const Case& c : {Case{3, 1}, Case{1, 2}})
        for (uint32_t seed = 1; seed <= 8; ++seed)
        {
            SCOPED_TRACE(testing::Message() << "level " << c.level << ", outlaws " << c.outlaws << ", seed " << seed);
            SliceFight f(seed);
            for (int i = 0; i < c.outlaws; ++i)
                f.Outlaw(i == 0 ? 112.0f : 88.0f, c.level); // the second strikes from behind
            const ItemBase* weapon = f.hero->GetItem(InventoryGroupIndex::Equipment, EquipedLocation::HandPrimary);
            ASSERT_NE(weapon, nullptr);
            EXPECT_TRUE(f.Fight(120.0f));
            EXPECT_GE(f.hero->GetHealth(), f.hero->GetMaxHealth() / 4);
        }
}

// A slice outlaw's drop holds money and an item every time: its money piles, and the sword it carried.
TEST_F(ActorCombatStarterContentTest, AKilledSliceOutlawDropsMoneyAndAnItemEveryTime)
{
    for (uint32_t seed = 1; seed <= 10; ++seed)
    {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        SliceFight f(seed);
        Actor* outlaw = f.Outlaw(110.0f, 1);
        ASSERT_GT(outlaw->GetStat(CharacterStat::Money), 0);
        f.hero->SetStat(CharacterStat::Attack, 10000);
        outlaw->health = 1;
        for (int blow = 0; blow < 50 && outlaw->IsAlive(); ++blow)
            g_combatSystem->Attack(f.hero, outlaw, nullptr, true, 1.0f);
        ASSERT_TRUE(outlaw->IsDead());
        f.game.Update(kTick);
        ASSERT_GE(outlaw->deathState, 1);
        int money = 0, items = 0;
        bool sword = false;
        for (const auto& slot : f.game.entities)
            if (const auto* ground = dynamic_cast<const ItemGround*>(slot.entity); ground && ground->item)
            {
                const ItemBase* item = ground->item;
                (IsMoney(item) ? money : items) += 1;
                sword |= item->GetEntry()->Name() == "ItemSword";
            }
        EXPECT_GE(money, 1);
        EXPECT_GE(items, 1);
        EXPECT_TRUE(sword);
        EXPECT_EQ(outlaw->inventory->CountItems(InventoryGroupIndex::Equipment), 0);
    }
}
