#include "gamedata/StarterGameData.h"

#include "content/NameGenerator.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemBase.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "gamedata/SkillDefinition.h"
#include "server/ServerTestSupport.h"
#include "server/SpawnSystem.h"
#include "server/covenants/RelationshipRecord.h"
#include "server/quests/Quest.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorBase.h"
#include "server/creatures/BehaviorStack.h"
#include "server/creatures/Behaviors.h"
#include "server/entities/Skill.h"
#include "server/entities/SkillList.h"
#include "core/MessageBuffer.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class ActorStarterContentTest : public StarterGameDataTest
{
};

TEST_F(ActorStarterContentTest, EveryStarterMonsterTypeIsMadeAtLowAndHighLevelsCleanly)
{
    servertest::ScopedServerClasses classes;
    ScopedRandom random(3);
    testing::internal::CaptureStderr();
    {
        Game game;
        g_game = &game;
        // Every archetype names a stack of behaviours the game knows.
        EXPECT_EQ(game.behaviorStacks.size(), g_gameData->MonsterArchetypes.size());
        for (const BehaviorStack* stack : game.behaviorStacks)
            EXPECT_FALSE(stack->behaviors.empty()) << (stack->owner ? stack->owner->Name : "");
        for (MonsterType* type : g_gameData->MonsterTypes)
            for (int level : {1, 20})
            {
                Actor actor;
                actor.SetArchetype(type, level);
                EXPECT_FALSE(actor.behaviors.empty()) << type->Entry->Name();
                EXPECT_GT(actor.GetStat(CharacterStat::MaxHealth), 0) << type->Entry->Name() << " " << level;
                EXPECT_EQ(actor.GetStat(CharacterStat::Level), level);
                EXPECT_FALSE(actor.GetDisplayName(true, true).empty());
            }
        g_game = nullptr;
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(log.empty()) << log;
}

TEST_F(ActorStarterContentTest, AVillagerNearAPlayerIdlesAndTellsSo)
{
    servertest::ScopedServerClasses classes;
    ScopedRandom random(5);
    Game game;
    g_game = &game;
    game.CreateLevelStates(1);
    auto* player = new Player;
    player->position = WorldPos2(0, 120.0f, 100.0f);
    ASSERT_GE(game.AddEntity(player, 0, false), 0);
    auto* villager = new Actor;
    villager->SetArchetype(g_gameData->FindMonsterType("MonsterVillager"), 3);
    villager->position = WorldPos2(0, 100.0f, 100.0f);
    ASSERT_GE(game.AddEntity(villager, 0, false), 0);
    villager->activationTimer.remaining = 0.0f;
    villager->Update(0.05f);
    EXPECT_TRUE(villager->active);
    testing::internal::CaptureStderr();
    villager->DumpDebugInfo();
    const std::string dump = testing::internal::GetCapturedStderr();
    EXPECT_NE(dump.find("Current behavior: Idle\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Fire resist: "), std::string::npos) << dump;
    g_game = nullptr;
}

// The starter world is built to the camera's and the models' scale: a level is twice as wide as the
// 640 x 480 view at zoom 1 at least, a tile is a third of a person's height or more, a monster's body
// fits a tile, and a hero outwalks every monster that walks, though not by a mile.
TEST_F(ActorStarterContentTest, TheWorldFitsTheViewAndTheHeroOutwalksTheMonsters)
{
    servertest::ScopedServerClasses classes;
    ScopedRandom random(3);
    const GameData& d = *g_gameData;
    EXPECT_GE(d.LevelWidth, 2.0f * 640.0f);
    EXPECT_GE(d.TileSize, 20.0f);
    Game game;
    g_game = &game;
    auto* hero = new Sentient;
    ASSERT_GE(game.AddEntity(hero, 0, false), 0);
    hero->SetCharacterClass(d.FindCharacterClass("ClassPlayer")->ClassIndex, false);
    hero->RecalculateStats(true);
    const float heroSpeed = hero->GetMoveSpeed();
    int walkers = 0;
    for (MonsterType* type : d.MonsterTypes)
    {
        Actor actor;
        actor.SetArchetype(type, 1);
        const std::string name = type->Entry->Name();
        EXPECT_GE(actor.radius, 0.05f * d.TileSize) << name;
        EXPECT_LE(actor.radius, d.TileSize) << name;
        if (!actor.CanMove() || actor.GetMoveSpeed() <= 0.0f)
            continue;
        ++walkers;
        EXPECT_LT(actor.GetMoveSpeed(), heroSpeed) << name;
        EXPECT_GE(actor.GetMoveSpeed(), 0.4f * heroSpeed) << name;
    }
    EXPECT_GT(walkers, 0);
    g_game = nullptr;
}

// A creature has the equipment and loot slots it needs from its construction, and wears what its
// archetype starts it with: every starter archetype's starting items are in its equipment, made plain
// and by the item generation of the spawn system, at the lowest and a high level.
TEST_F(ActorStarterContentTest, EveryStarterMonsterWearsItsArchetypesStartingItems)
{
    servertest::ScopedServerClasses classes;
    ScopedRandom random(9);
    Game game;
    g_game = &game;
    {
        Actor bare;
        EXPECT_EQ(bare.inventory->GetGroupSize(InventoryGroupIndex::Equipment), InventoryBase::kEquipmentSlots);
        EXPECT_EQ(bare.inventory->GetGroupSize(InventoryGroupIndex::Loot), 8);
        EXPECT_TRUE(bare.HasStatusEffect("StatusEffectBasicRegen"));
    }
    int checked = 0;
    for (bool generated : {false, true})
    {
        SpawnSystem spawns;
        SpawnSystem* saved = g_spawnSystem;
        if (generated)
        {
            g_spawnSystem = &spawns;
            spawns.Load();
        }
        for (MonsterType* type : g_gameData->MonsterTypes)
            for (int level : {1, 20})
            {
                Actor actor;
                actor.SetArchetype(type, level);
                for (const DatabaseEntry* wanted : actor.archetype->StartingItems)
                {
                    SCOPED_TRACE(type->Entry->Name() + " level " + std::to_string(level) + " " + wanted->Name() +
                                 (generated ? " generated" : " plain"));
                    const auto [group, slot] = actor.inventory->FindItemOfEntry(wanted);
                    EXPECT_EQ(group, InventoryGroupIndex::Equipment);
                    EXPECT_GE(slot, 0);
                    ++checked;
                }
            }
        g_spawnSystem = saved;
    }
    EXPECT_GT(checked, 0);
    // The outlaw of the slice holds its sword in its weapon hand.
    Actor outlaw;
    outlaw.SetArchetype(g_gameData->FindMonsterType("MonsterOutlaw"), 1);
    const ItemBase* sword = outlaw.GetItem(InventoryGroupIndex::Equipment, EquipedLocation::HandPrimary);
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->GetEntry()->Name(), "ItemSword");
    g_game = nullptr;
}

TEST_F(ActorStarterContentTest, SpousesShareAFamilyNameThatGoesWithTheMarriage)
{
    servertest::ScopedServerClasses classes;
    NameGenerator names;
    NameGenerator* saved = g_nameGenerator;
    g_nameGenerator = &names;
    Game game;
    g_game = &game;
    MonsterType* type = g_gameData->FindMonsterType("MonsterVillager");
    Actor a, b;
    a.SetArchetype(type, 3);
    b.SetArchetype(type, 3);
    a.SetNameSeed(11);
    b.SetNameSeed(22);
    const std::string first = a.GetDisplayName(false, false);
    std::string family;
    a.GetFamilyName(family);
    EXPECT_TRUE(family.empty()); // unmarried
    ASSERT_FALSE(first.empty());

    Marry(&a, &b, false);
    a.GetFamilyName(family);
    std::string expected;
    names.Generate(expected, "npcsLast", 33);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(family, expected);
    EXPECT_EQ(a.GetDisplayName(false, false), first + " " + expected);
    const std::string other = b.GetDisplayName(false, false);
    EXPECT_EQ(other.substr(other.size() - expected.size() - 1), " " + expected);

    Divorce(&a, &b);
    EXPECT_EQ(a.GetDisplayName(false, false), first);
    g_game = nullptr;
    g_nameGenerator = saved;
}

TEST_F(ActorStarterContentTest, AMonsterKillerLeavesLootOnlyWithinSightOfAPlayer)
{
    servertest::ScopedServerClasses classes;
    Game game;
    g_game = &game;
    game.CreateLevelStates(1);
    auto* killer = new Actor;
    killer->SetArchetype(g_gameData->FindMonsterType("MonsterVillager"), 3);
    killer->position = WorldPos2(0, 100.0f, 100.0f);
    ASSERT_GE(game.AddEntity(killer, 0, false), 0);
    EXPECT_EQ(killer->GetLootFactor(), 0.0f); // no player at all
    auto* player = new Player;
    ASSERT_GE(game.AddEntity(player, 0, false), 0);
    for (const auto& [distance, factor] : {std::pair{999.0f, 1.0f}, {1000.0f, 1.0f}, {1001.0f, 0.0f}})
    {
        player->position = WorldPos2(0, 100.0f + distance, 100.0f);
        EXPECT_EQ(killer->GetLootFactor(), factor) << distance;
    }
    g_game = nullptr;
}

TEST_F(ActorStarterContentTest, AMoneyPileOnTheGroundComesBackFromTheWorldFileWithItsAmount)
{
    servertest::ScopedServerClasses classes;
    DatabaseEntry* entry = g_database->FindEntry("Money");
    ASSERT_NE(entry, nullptr);
    std::unique_ptr<Entity> made(SpawnSystem::NewEntityForEntry(entry));
    EXPECT_NE(dynamic_cast<ItemGround*>(made.get()), nullptr);

    Item pile;
    pile.SetEntry(entry);
    pile.RollInstanceValues();
    pile.SetStackCount(37);
    MessageBuffer buffer;
    pile.Write(buffer, true);
    Item back;
    buffer.position = 0;
    ASSERT_TRUE(back.Read(buffer, true, Game::kWorldFileVersion, false));
    EXPECT_EQ(back.GetEntry(), entry);
    EXPECT_EQ(back.StackCount, 37);
}

TEST_F(ActorStarterContentTest, EveryBehaviourKindRunsInSomeStarterStack)
{
    servertest::ScopedServerClasses classes;
    Game game;
    g_game = &game;
    std::vector<bool> used(BehaviorBase::kCount, false);
    for (const BehaviorStack* stack : game.behaviorStacks)
        for (const BehaviorBase* behavior : stack->behaviors)
            if (behavior && behavior->GetType() >= 0 && behavior->GetType() < BehaviorBase::kCount)
                used[std::size_t(behavior->GetType())] = true;
    for (int kind = 0; kind < BehaviorBase::kCount; ++kind)
        EXPECT_TRUE(used[std::size_t(kind)]) << "behaviour kind " << kind << " is in no stack";
    g_game = nullptr;
}

// A new undead's killer may start the uprising its rise names: the content holds it, an uprising of
// the undead.
TEST_F(ActorStarterContentTest, TheUndeadUprisingARiseMayStartIsAnUprisingOfTheUndead)
{
    const QuestDefinition* quest = g_gameData->FindQuestDefinition(g_database->FindEntry("QuestUprisingUndead"));
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->Type, QuestType::Uprising);
    EXPECT_EQ(quest->DefaultMonsterArchetype, std::vector<std::string>{"ArchetypeUndead"});
    // One risen host at a time: a second is a duplicate of the first while it runs, a zombie uprising
    // is not, and an ended host makes room.
    const QuestDefinition* zombies = g_gameData->FindQuestDefinition(g_database->FindEntry("QuestUprisingZombie"));
    ASSERT_NE(zombies, nullptr);
    Quest running, second, outbreak;
    running.definition = second.definition = quest;
    outbreak.definition = zombies;
    running.questType = second.questType = outbreak.questType = QuestType::Uprising;
    EXPECT_TRUE(Quest::IsDuplicateOf(&running, &second, {}));
    EXPECT_FALSE(Quest::IsDuplicateOf(&outbreak, &second, {}));
    EXPECT_FALSE(Quest::IsDuplicateOf(&running, &outbreak, {}));
    running.ended = true;
    EXPECT_FALSE(Quest::IsDuplicateOf(&running, &second, {}));
}

// A starter cultist knows the prayer: once its power runs low and the cooldown is over its Pray
// behaviour starts and the prayer gives power back; a fight never picks the prayer on its own. The
// starter casters' class has no power pool yet, so the test lends it one.
TEST_F(ActorStarterContentTest, AStarterCasterLowOnPowerPraysItBack)
{
    servertest::ScopedServerClasses classes;
    ScopedRandom random(5);
    CharacterClass* casterClass = g_gameData->FindCharacterClass("ClassMonsterCaster");
    ASSERT_NE(casterClass, nullptr);
    struct LentPower
    {
        CharacterClass* c;
        int was;
        ~LentPower() { c->BasePower = was; }
    } lent{casterClass, casterClass->BasePower};
    casterClass->BasePower = 20;
    Game game;
    g_game = &game;
    game.CreateLevelStates(1);
    auto* cultist = new Actor;
    cultist->SetArchetype(g_gameData->FindMonsterType("MonsterCultist"), 5);
    cultist->position = WorldPos2(0, 100.0f, 100.0f);
    ASSERT_GE(game.AddEntity(cultist, 0, false), 0);
    ASSERT_NE(cultist->skills, nullptr);
    auto* prayer = dynamic_cast<Skill*>(cultist->skills->FindSkillByName(BehaviorPray::kSkillName));
    ASSERT_NE(prayer, nullptr);
    BehaviorPray* pray = nullptr;
    for (BehaviorBase* b : cultist->behaviors)
        if (auto* found = dynamic_cast<BehaviorPray*>(b))
            pray = found;
    ASSERT_NE(pray, nullptr);
    const int maxPower = cultist->GetStat(CharacterStat::MaxPower);
    ASSERT_GT(maxPower, 2);
    cultist->SetStat(CharacterStat::Power, 0);
    EXPECT_FALSE(pray->CanStart()); // the first cooldown still runs
    pray->prayTimer.Tick(pray->prayTimer.duration);
    ASSERT_TRUE(pray->CanStart());
    // The prayer may take a cast of a few ticks; its power comes at once, far above a tick's regrowth.
    const int given = std::min(prayer->Definition()->PowerAdded, maxPower);
    ASSERT_GT(given, 1);
    int jump = 0;
    int before = 0;
    pray->Start();
    for (int tick = 0; tick < 100 && jump < given; ++tick)
    {
        jump = std::max(jump, cultist->GetStat(CharacterStat::Power) - before);
        before = cultist->GetStat(CharacterStat::Power);
        cultist->Update(0.05f);
    }
    EXPECT_GE(jump, given);
    prayer->useCheckReady = true;
    prayer->ComputePriority(cultist);
    EXPECT_EQ(prayer->priority, 0.0f);
    g_game = nullptr;
}
