/*
 * Checks world modifiers from database entry to effect: whether one may join a list, how it bends
 * a value, and what adding, removing, saving, drawing and announcing it does. Each test builds its
 * own ScopedServer on the shared entries below, then works either on a plain vector of hand-made
 * modifiers or on the game's own list. Modifiers in a plain vector belong to the test, which
 * deletes them; those put on the game are left to it. Level index -1 means the whole world, and
 * other indexes tie a modifier to one level.
 */
#include "server/ServerTestSupport.h"

#include "content/Database.h"
#include "core/MessageBuffer.h"
#include "gamedata/GameData.h"
#include "server/SpawnSystem.h"
#include "server/game/GameLists.h"
#include "server/game/WorldModifier.h"
#include "server/player/Player.h"
#include "world/level/Level.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using servertest::ScopedServer;

namespace
{
// Only ModHalf and ModSecret set both World and SpawnChance, and the drawing test counts on
// exactly these two being drawable. Giving another entry both keys would change what that test can
// pick. ModBroken carries two archetypes for one chance and one activity for two chances, so two
// of its pairs mismatch in opposite directions while its quest pair fits.
const char* const kModifiers = R"(
ModBase
{
	Type WorldModifier
	BaseOnly 1
}
ModHalf
{
	Base ModBase
	World 1
	SpawnChance 1
	Name "Half"
	ModifiedNumberMultMoney -1
}
ModDouble
{
	Base ModBase
	ModifiedNumberMultMoney 1
	ModifiedNumberChangeMoney 3
}
ModTwice
{
	Base ModBase
	MaxCopiesOfSelf 2
}
ModOnce
{
	Base ModBase
	MaxCopiesOfSelf 0
}
ModDeep
{
	Base ModBase
	BelowGroundOnly 1
}
ModHigh
{
	Base ModBase
	AboveGroundOnly 1
}
ModFire
{
	Base ModBase
	IncompatibleModifier modice
}
ModIce
{
	Base ModBase
}
ModPrices
{
	Base ModBase
	FoodPriceMult 2
	DrinkPriceMult 1
	ItemPriceMult 0
	QuestType QuestHunt
	QuestExtraChance 0.5
}
ModBroken
{
	Base ModBase
	MonsterArchetype ArchetypeA
	MonsterArchetype ArchetypeB
	MonsterChanceMult 1
	ModifiedActivityName ActivityMissing
	ModifiedActivityChanceMult 1
	ModifiedActivityChanceMult 2
	QuestType QuestHunt
	QuestExtraChance 0.5
}
ModVeteran
{
	Base ModBase
	MinPlayerLevel 10
}
ModSecret
{
	Base ModBase
	World 1
	SpawnChance 1
	Secret 1
	Name "Hidden"
}
QuestHunt
{
	Type Quest
}
ModSpawns
{
	Base ModBase
	MonsterArchetype ArchetypeWolfTest
	MonsterChanceMult 2
	ObjectType ObjectBarrelTest
	ObjectChanceMult 4
	EnhancementType EnhancementSwiftTest
	EnhancementChanceMult 0.5
}
ArchetypeWolfTest
{
	Type MonsterArchetype
	SpawnChance 3
}
WolfTest
{
	Type MonsterType
	Archetype ArchetypeWolfTest
}
ObjectBarrelTest
{
	Type Object
}
EnhancementSwiftTest
{
	Type StatusEffect
	EnhancementType Minor
	SpawnChance 2
	MinLevel 1
	MaxLevel 10
}
)";

// Three levels: 0 on the surface, 1 below it, 2 a fake border level.
struct ModifierWorld
{
    // The levels member is declared further down but is built before this body runs, so the three
    // levels already exist when the flags are set. Level 0 keeps its defaults and serves as the
    // surface.
    ModifierWorld()
    {
        levels.world.GetLevel(1)->isSubLevel = true;
        levels.world.GetLevel(2)->area->FakeLevel = true;
    }

    servertest::ScopedLevelTable levels{3};
};

// The caller owns the result. The level index is written straight into the modifier, without
// asking CanAdd and without activating anything, so tests can build lists that the game itself
// might refuse. A name that gives no modifier records a failure and returns null.
WorldModifier* Make(const std::string& name, int level)
{
    WorldModifier* modifier = WorldModifier::CreateFromEntry(g_database->FindEntry(name));
    EXPECT_NE(modifier, nullptr) << name;
    if (modifier)
        modifier->levelIndex = level;
    return modifier;
}
} // namespace

// A multiplier of -1 halves and one of 1 doubles: 10 becomes 5 for ModHalf. ModDouble also has a
// change of 3, giving 10 * 2 + 3 = 23; adding before multiplying would give 26. ModIce sets
// neither key and leaves 10.
TEST(WorldModifierTest, NumberMultipliersFollowTheSignedCurveAndTheChangeComesAfter)
{
    ScopedServer server(kModifiers);
    struct Case
    {
        const char* name;
        float expected;
    } cases[] = {{"ModHalf", 5.0f}, {"ModDouble", 23.0f}, {"ModIce", 10.0f}};
    for (const Case& c : cases)
    {
        WorldModifier* modifier = Make(c.name, -1);
        float value = 10.0f;
        modifier->ApplyToValue(ModifiedChanceType::Money, 3, value);
        EXPECT_FLOAT_EQ(value, c.expected) << c.name;
        // ApplyToValue changes its argument in place, so the value has to be set back before the
        // next quantity is tried.
        value = 10.0f;
        modifier->ApplyToValue(ModifiedChanceType::Chests, 3, value);
        EXPECT_FLOAT_EQ(value, 10.0f) << c.name; // another quantity is left alone
        delete modifier;
    }
}

TEST(WorldModifierTest, ALevelQuerySeesWorldWideModifiersAndItsOwnLevelsOnly)
{
    ScopedServer server(kModifiers);
    Game& game = *server.game;
    // The list is filled directly, so nothing is activated and only the value queries are under
    // test. The two ModDouble copies sit on different levels, which would show as a second
    // doubling if a query mixed levels up.
    game.worldModifiers = {Make("ModHalf", -1), Make("ModDouble", 5), Make("ModDouble", 6)};
    EXPECT_FLOAT_EQ(game.ApplyWorldModifiers(5, 10.0f, ModifiedChanceType::Money), 13.0f); // 10 / 2 * 2 + 3
    // A world-wide query leaves out the modifiers of single levels, and level 7 has none of its
    // own, so both get only the halving.
    EXPECT_FLOAT_EQ(game.ApplyWorldModifiers(-1, 10.0f, ModifiedChanceType::Money), 5.0f);
    EXPECT_FLOAT_EQ(game.ApplyWorldModifiers(7, 10.0f, ModifiedChanceType::Money), 5.0f);
    // The shared slots answer from the same list.
    EXPECT_EQ(game.GetWorldModifierCount(), 3);
    EXPECT_EQ(game.GetWorldModifierEntryId(1), g_database->FindEntry("ModDouble")->Id());
    EXPECT_EQ(game.GetWorldModifierLevel(2), 6);
    // Three modifiers fill indexes 0 to 2; an index one past the end answers -1 instead of reading
    // beyond the list.
    EXPECT_EQ(game.GetWorldModifierEntryId(3), -1);
    float hooked = 10.0f;
    // The hook takes the quantity before the level and writes through its last argument, but must
    // agree with the query above: 10 / 2 * 2 + 3 on level 6.
    game.ApplyWorldModifierHook(ModifiedChanceType::Money, 6, hooked);
    EXPECT_FLOAT_EQ(hooked, 13.0f);
}

// The modifier list stays empty here, so the step from 2 to 3 comes from the players alone. The
// plain player is added first to show that mere presence adds nothing.
TEST(WorldModifierTest, CursedItemTriesAddOnlyForFlaggedPlayers)
{
    class FlaggedPlayer : public Player
    {
    public:
        bool HasPlayerFlag(int flag) const override { return flag == 67; }
    };
    ScopedServer server(kModifiers);
    auto* plain = new Player;
    server.game->AddEntity(plain, 0, false);
    EXPECT_FLOAT_EQ(server.game->ApplyWorldModifiers(-1, 2.0f, ModifiedChanceType::CursedItemTries), 2.0f);
    server.game->AddEntity(new FlaggedPlayer, 0, false);
    EXPECT_FLOAT_EQ(server.game->ApplyWorldModifiers(-1, 2.0f, ModifiedChanceType::CursedItemTries), 3.0f);
}

// The limit of 2 holds for each level index separately, so two world-wide copies and two on level
// 0 fit in one list. World-wide copies do not use up a level's share.
TEST(WorldModifierTest, CopiesAreCountedPerLevelIndex)
{
    ScopedServer server(kModifiers);
    ModifierWorld world;
    std::vector<WorldModifier*> list;
    for (int level : {-1, -1, 0, 0})
    {
        WorldModifier* twice = Make("ModTwice", level);
        // CanAdd only answers the question; the list grows by the push_back that follows, so each
        // round is judged against the copies accepted before it.
        ASSERT_TRUE(WorldModifier::CanAdd(level, twice, list)) << level;
        list.push_back(twice);
    }
    WorldModifier* third = Make("ModTwice", 0);
    EXPECT_FALSE(WorldModifier::CanAdd(0, third, list));
    // The level passed to CanAdd decides, not the one stored in the modifier: this copy was made
    // for level 0, yet it is refused for -1 and accepted for level 1.
    EXPECT_FALSE(WorldModifier::CanAdd(-1, third, list));
    EXPECT_TRUE(WorldModifier::CanAdd(1, third, list));
    // A refused modifier never entered the list, so DeleteAllPointers would not reach it and it
    // has to be deleted on its own.
    delete third;

    WorldModifier* once = Make("ModOnce", -1); // 0 allows one copy, as 1 does
    EXPECT_TRUE(WorldModifier::CanAdd(-1, once, list));
    list.push_back(once);
    WorldModifier* again = Make("ModOnce", -1);
    EXPECT_FALSE(WorldModifier::CanAdd(-1, again, list));
    delete again;
    DeleteAllPointers(list);
}

TEST(WorldModifierTest, GroundRulesFakeLevelsAndIncompatibilityRefuse)
{
    ScopedServer server(kModifiers);
    ModifierWorld world;
    // With an empty list, neither copies nor incompatible neighbours can cause a refusal, which
    // leaves the level as the only reason.
    std::vector<WorldModifier*> none;
    struct Case
    {
        const char* name;
        int level;
        bool accepted;
    } cases[] = {
        {"ModDeep", -1, false}, // never world-wide
        {"ModDeep", 0, false},  {"ModDeep", 1, true},  {"ModHigh", 1, false}, {"ModHigh", 0, true},
        {"ModHigh", -1, true},  {"ModIce", 2, false}, // nothing goes on a fake level
    };
    for (const Case& c : cases)
    {
        WorldModifier* modifier = Make(c.name, c.level);
        EXPECT_EQ(WorldModifier::CanAdd(c.level, modifier, none), c.accepted) << c.name << " " << c.level;
        delete modifier;
    }
    // One side naming the other (in any case) is enough.
    std::vector<WorldModifier*> withIce = {Make("ModIce", -1)};
    // ModFire names ModIce in lower case while ModIce names nobody. The pair is tried both ways
    // round, once with the naming side as the newcomer and once with it already in the list.
    WorldModifier* fire = Make("ModFire", -1);
    EXPECT_FALSE(WorldModifier::CanAdd(-1, fire, withIce));
    EXPECT_TRUE(WorldModifier::CanAdd(0, fire, withIce)); // another level's modifiers do not take part
    std::vector<WorldModifier*> withFire = {fire};
    WorldModifier* ice = Make("ModIce", -1);
    EXPECT_FALSE(WorldModifier::CanAdd(-1, ice, withFire));
    delete ice;
    DeleteAllPointers(withIce);
    DeleteAllPointers(withFire);
}

// When the counts of a pair differ, both lists are emptied rather than cut to the shorter length,
// since there is no telling which name a chance belongs to. The quest pair has one of each and
// survives.
TEST(WorldModifierTest, AMismatchedPairIsLoggedAndEmptiedAndTheRestIsKept)
{
    // Capturing has to begin before the modifier is created, because the message is logged while
    // its entry is read.
    testing::internal::CaptureStderr();
    ScopedServer server(kModifiers);
    WorldModifier* broken = Make("ModBroken", -1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Activity name count doesn't match activity chance mult in ModBroken"), std::string::npos)
        << log;
    EXPECT_TRUE(broken->ModifiedActivities.empty());
    EXPECT_TRUE(broken->ModifiedActivityChanceMult.empty());
    EXPECT_TRUE(broken->MonsterArchetype.empty()); // the developer-level pair

    EXPECT_TRUE(broken->MonsterChanceMult.empty());
    EXPECT_EQ(broken->QuestType.size(), 1u);
    delete broken;
}

TEST(WorldModifierTest, PriceMultipliersOfZeroAndOneChangeNothingAndDeactivationUndoes)
{
    ScopedServer server(kModifiers);
    Game& game = *server.game;
    // ModPrices sets the item multiplier to 0. Taken literally it would wipe out the supply
    // factor, so 0 has to count as unset and leave otherSupplyMult at 1.
    game.AddWorldModifierByName("ModPrices");
    EXPECT_FLOAT_EQ(game.foodSupplyMult, 2.0f);
    EXPECT_FLOAT_EQ(game.drinkSupplyMult, 1.0f);
    EXPECT_FLOAT_EQ(game.otherSupplyMult, 1.0f);
    ASSERT_EQ(game.extraQuestTypes.size(), 1u);
    EXPECT_FLOAT_EQ(game.extraQuestTypeTotal, 0.5f);

    // The name matches regardless of case. Removal must undo both effects: the food factor returns
    // from 2 to 1, and the quest total from 0.5 to 0.
    game.RemoveWorldModifier("modprices");
    EXPECT_TRUE(game.worldModifiers.empty());
    EXPECT_FLOAT_EQ(game.foodSupplyMult, 1.0f);
    EXPECT_FLOAT_EQ(game.otherSupplyMult, 1.0f);
    EXPECT_TRUE(game.extraQuestTypes.empty());
    EXPECT_FLOAT_EQ(game.extraQuestTypeTotal, 0.0f);

    // Chances of 0 and names that are no quest are not kept.
    game.AddQuestTypeChance("QuestHunt", 0.0f);
    game.AddQuestTypeChance("ModIce", 1.0f);
    EXPECT_TRUE(game.extraQuestTypes.empty());
}

TEST(WorldModifierTest, AModifierAddedByNameActsOnceInANewWorldAndAfterAReload)
{
    ScopedServer server(kModifiers);
    Game& game = *server.game;
    game.AddWorldModifierByName("ModPrices"); // as world creation adds the settings' modifiers
    game.AddWorldModifierByName("NoSuchModifier");
    // Adding by name has already applied the modifier, so this pass over the whole list must not
    // apply it again. Food staying at 2 and a single quest type show that it does not.
    game.ActivateWorldModifiers(); // and then activates the whole list
    EXPECT_EQ(game.worldModifiers.size(), 1u);
    EXPECT_FLOAT_EQ(game.foodSupplyMult, 2.0f);
    EXPECT_EQ(game.extraQuestTypes.size(), 1u);

    game.AddWorldModifier("ModDouble", 1);
    MessageBuffer saved;
    game.WriteWorldModifiers(saved);
    // Reading starts at the buffer's position, which writing has left at the end.
    saved.position = 0;
    // Resetting between save and load ensures that what is checked afterwards comes from the
    // record and not from the state before it.
    game.Reset();
    ASSERT_TRUE(game.ReadWorldModifiers(saved));
    game.ActivateWorldModifiers();
    ASSERT_EQ(game.worldModifiers.size(), 2u);
    EXPECT_EQ(game.worldModifiers[1]->levelIndex, 1);
    EXPECT_FLOAT_EQ(game.foodSupplyMult, 2.0f);
    EXPECT_EQ(game.extraQuestTypes.size(), 1u);

    // Unlike RemoveWorldModifier, this call needs both the name and the level to match.
    game.RemoveLevelModifier("ModDouble", 0); // not on that level: stays
    EXPECT_EQ(game.worldModifiers.size(), 2u);
    game.RemoveLevelModifier("ModDouble", 1);
    EXPECT_EQ(game.worldModifiers.size(), 1u);
}

TEST(WorldModifierTest, TheWorldFileRecordSkipsUnknownNamesAndRefusesACountThatDoesNotFit)
{
    ScopedServer server(kModifiers);
    MessageBuffer buffer;
    // The record is a count, then a name and a level index for each modifier. The unknown name's
    // index must still be consumed, or the reader would lose its place before ModIce.
    buffer.WriteInt(2);
    buffer.WriteString("Gone");
    buffer.WriteInt(4);
    buffer.WriteString("ModIce");
    buffer.WriteInt(-1);
    buffer.position = 0;
    std::vector<WorldModifier*> list;
    ASSERT_TRUE(ReadWorldModifiers(list, buffer));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->GetEntryName(), "ModIce");
    DeleteAllPointers(list);

    MessageBuffer huge;
    // The count promises a million rows while the buffer holds one. The read must fail as a whole
    // and not keep the one row that is there.
    huge.WriteInt(1000000);
    huge.WriteString("ModIce");
    huge.WriteInt(-1);
    huge.position = 0;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadWorldModifiers(list, huge));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("do not fit"), std::string::npos);
    EXPECT_TRUE(list.empty());
}

TEST(WorldModifierTest, DrawingTakesTheCountAndStopsAfterItsAttempts)
{
    ScopedServer server(kModifiers);
    // A fixed seed makes the draws repeatable, and equal minimum and maximum pin the number
    // wanted.
    ScopedRandom random(7);
    g_gameData->MinWorldModifiers = 2;
    g_gameData->MaxWorldModifiers = 2;
    std::vector<WorldModifier*> list;
    ChooseWorldModifiers(list, nullptr, 1);
    // Two drawable modifiers, one copy each: both are taken.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NE(list[0]->GetEntry(), list[1]->GetEntry());

    g_gameData->MinWorldModifiers = 5;
    g_gameData->MaxWorldModifiers = 5;
    // The list still holds both drawable modifiers, so no draw can be accepted and the call must
    // end by itself.
    ChooseWorldModifiers(list, nullptr, 1); // asks for more than can be accepted: gives up
    EXPECT_EQ(list.size(), 2u);
    DeleteAllPointers(list);

    // The minimum player level is inclusive: with MinPlayerLevel 10, level 9 is refused and level
    // 10 accepted.
    EXPECT_FALSE(CanAddModifierByName("ModVeteran", list, 9, -1));
    EXPECT_TRUE(CanAddModifierByName("ModVeteran", list, 10, -1));
    EXPECT_FALSE(CanAddModifierByName("", list, 10, -1));
}

TEST(WorldModifierTest, TheStartMessagesNameTheKnownWorldModifiers)
{
    ScopedServer server(kModifiers);
    Game& game = *server.game;
    g_gameData->MaxWorldModifiers = 2;
    auto* player = new Player;
    game.AddEntity(player, 0, false);
    server.host.clients.emplace_back();
    server.host.clients.back().playerId = player->entityId;

    game.SendStartGameMessages();
    game.AddWorldModifierByName("ModHalf");
    game.AddWorldModifierByName("ModSecret");
    game.AddWorldModifier("ModHalf", 3);
    game.SendStartGameMessages();
    const std::vector<std::string> lines = server.host.clients.back().QueuedLines();
    // There is one line for each send, and adding modifiers queues none. The second line leaves
    // out the secret modifier and the ModHalf tied to level 3, so Half appears once.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "msg 4 \"$$KnownWorldModifiers$$: $$NoKnownWorldModifiers$$\" 1 0 -1 -1");
    EXPECT_EQ(lines[1], "msg 4 \"$$KnownWorldModifiers$$: Half\" 1 0 -1 -1");
}

TEST(WorldModifierTest, ALevelModifierAddsItsSpawnsToItsLevelAndTakesThemBackButTheEnhancementsStay)
{
    ScopedServer server(kModifiers);
    ModifierWorld world;
    g_gameData->LoadMonsters();
    SpawnSystem spawns;
    // The global pointer is swapped for a local spawn system and must be put back before that
    // object goes out of scope.
    SpawnSystem* savedSpawns = g_spawnSystem;
    g_spawnSystem = &spawns;
    DatabaseEntry* barrel = g_database->FindEntry("ObjectBarrelTest");
    // Both levels get the same barrel row, so the untouched one on level 1 proves that the change
    // stays on level 0. The total is kept equal to the sum of the rows.
    for (int i = 0; i < 2; ++i)
    {
        SpawnTable& objects = world.levels.world.GetLevel(i)->objectSpawn;
        objects.rows.push_back({1.5f, barrel});
        objects.total = 1.5f;
    }
    Game& game = *server.game;
    game.AddWorldModifier("ModSpawns", 0);
    Level* own = world.levels.world.GetLevel(0);
    Level* other = world.levels.world.GetLevel(1);
    EXPECT_FLOAT_EQ(own->spawnChanceTotal, 6.0f) << "the archetype's chance times 2";
    EXPECT_FLOAT_EQ(other->spawnChanceTotal, 0.0f);
    // The barrel's own 1.5 times the modifier's 4 gives 6, and the table total has to follow.
    EXPECT_FLOAT_EQ(own->objectSpawn.rows[0].chance, 6.0f);
    EXPECT_FLOAT_EQ(own->objectSpawn.total, 6.0f);
    EXPECT_FLOAT_EQ(other->objectSpawn.rows[0].chance, 1.5f);
    // The enhancement's SpawnChance of 2 times 0.5 gives a weight of 1 in a table that belongs to
    // the spawn system, not to a level.
    EXPECT_FLOAT_EQ(spawns.GetTable(SpawnSystem::WorldMinorEnhancements).WeightAt(1), 1.0f);

    // Removing by name alone also finds a modifier tied to a level. Monster and object chances go
    // back to 0 and 1.5.
    game.RemoveWorldModifier("ModSpawns");
    EXPECT_FLOAT_EQ(own->spawnChanceTotal, 0.0f);
    EXPECT_FLOAT_EQ(own->objectSpawn.rows[0].chance, 1.5f);
    EXPECT_FLOAT_EQ(spawns.GetTable(SpawnSystem::WorldMinorEnhancements).WeightAt(1), 1.0f) << "kept";
    g_spawnSystem = savedSpawns;
}
