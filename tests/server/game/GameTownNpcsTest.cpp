/*
 * Fills the slots of a small town with characters and checks who may stand there, when a slot
 * stays empty, and what follows from a final death or from shared quarters. The Town fixture loads
 * its own monster content and marks level 0 as a town level. Slot data lies in parallel lists on
 * the game (NpcType, NpcChance, NpcNeedsHouse, townNpcs), where one index means the same slot in
 * each. Tests change these lists or the global g_gameData first and then call PopulateTownNpcs or
 * one of the spawn methods.
 */
#include "server/ServerTestSupport.h"

#include "core/EnumNames.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/covenants/RelationshipRecord.h"
#include "server/creatures/Actor.h"
#include "server/game/TestActors.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using servertest::ScopedLevelTable;
using servertest::ScopedServer;

namespace
{
// The content gives each rule a pair to tell apart: a steward with and one without a reputation
// limit, and a tutor with a name beside one whose archetype has a spawn chance of 0. The modifier
// bars stewards at the start of the game.
const char* kTownContent = R"(
ArchetypeStewardTest
{
	Type MonsterArchetype
	Npc 1
	NpcType Steward
	SpawnChance 1
}
ArchetypeTutorTest
{
	Type MonsterArchetype
	Npc 1
	NpcType Tutor
	SpawnChance 1
}
StewardPlain
{
	Type MonsterType
	Archetype ArchetypeStewardTest
}
StewardFamous
{
	Type MonsterType
	Archetype ArchetypeStewardTest
	MinReputationLevel 1
}
TutorNamed
{
	Type MonsterType
	Archetype ArchetypeTutorTest
	Name "Old Tam"
}
ArchetypeTutorQuestOnly
{
	Type MonsterArchetype
	Npc 1
	NpcType Tutor
	SpawnChance 0
}
TutorQuestOnly
{
	Type MonsterType
	Archetype ArchetypeTutorQuestOnly
}
EnhancementTownNpc
{
	Type StatusEffect
}
ModifierNoSteward
{
	Type WorldModifier
	DisallowNpcTypeOnStart Steward
}
)";

// The fixture's two slots (a Tutor that needs a house, a Steward that does not) on a bare town level.
struct Town
{
    // The server member is built first with the content, so g_gameData is there for LoadMonsters.
    // The level states are created before the body reaches for level 0's area to mark it as a
    // town.
    Town() : server(kTownContent), levels(1), random(21)
    {
        g_gameData->LoadMonsters();
        server.game->CreateLevelStates(1);
        levels.world.npcPositions = {WorldPos2(0, 30.0f, 30.0f), WorldPos2(0, 60.0f, 30.0f)};
        levels.world.GetLevel(0)->area->TownLevel = true;
    }
    const MonsterType* Type(const std::string& name) const { return g_gameData->FindMonsterType(name); }

    ScopedServer server;
    ScopedLevelTable levels;
    ScopedRandom random;
};
} // namespace

TEST(GameTownNpcsTest, AChanceOfZeroLeavesASlotEmptyAndAFallenHouseKeepsItsSlotEmpty)
{
    Town town;
    Game& game = *town.server.game;
    // Slot 0 is the tutor and slot 1 the steward, so this asks for a certain tutor and no steward.
    game.NpcChance = {1.0f, 0.0f};
    game.PopulateTownNpcs();
    EXPECT_EQ(game.GetTownNpc(1), nullptr);         // chance 0
    EXPECT_EQ(game.GetTownNpc(0), nullptr);         // the tutor's house does not stand on a bare level
    EXPECT_FALSE(game.IsTownNpcSlotUsable(0));
    EXPECT_TRUE(game.IsTownNpcSlotUsable(1));
    EXPECT_FALSE(game.IsTownNpcSlotUsable(2)); // past the list
    game.NpcChance = {0.0f, 1.0f};
    game.PopulateTownNpcs();
    ASSERT_NE(game.GetTownNpc(1), nullptr);
    EXPECT_EQ(game.GetTownNpc(1)->GetNpcType(), NpcType::Steward);
    EXPECT_EQ(game.FindTownNpcSlotOf(game.GetTownNpc(1)), 1);
    EXPECT_EQ(game.GetTownNpcOfType(NpcType::Steward), game.GetTownNpc(1));
    // The content sets no health for the steward, so the expected count is taken from the actor's
    // own health instead of a fixed 1.
    EXPECT_EQ(game.CountLivingTownNpcs(), game.GetTownNpc(1)->GetHealth() > 0 ? 1 : 0);
}

TEST(GameTownNpcsTest, ANamedTypeIsPlacedOnlyOnceAndATypeWithoutAChanceNever)
{
    // Once the named tutor stands, only the type without a chance is left: the slot stays empty.
    Town town;
    Game& game = *town.server.game;
    Actor* first = game.SpawnTownNpc(NpcType::Tutor, 0, nullptr);
    ASSERT_NE(first, nullptr);
    // The other tutor type has a spawn chance of 0, so the named one is the only possible choice.
    EXPECT_EQ(first->monsterType, town.Type("TutorNamed"));
    EXPECT_EQ(game.SpawnTownNpc(NpcType::Tutor, 0, nullptr), nullptr);
    game.DeleteEntity(first, true);
    // Deleting the first tutor frees the name, so the same type qualifies again.
    EXPECT_NE(game.SpawnTownNpc(NpcType::Tutor, 0, nullptr), nullptr);
}

TEST(GameTownNpcsTest, WithoutPlayersOnlyTypesWithoutAReputationLimitQualify)
{
    Town town;
    Game& game = *town.server.game;
    std::set<const MonsterType*> chosen;
    // The choice is random, so twenty draws are made; one steward above the limit would add a
    // second type to the set.
    for (int i = 0; i < 20; ++i)
        if (Actor* actor = game.SpawnTownNpc(NpcType::Steward, 1, nullptr))
            chosen.insert(actor->monsterType);
    EXPECT_EQ(chosen, std::set<const MonsterType*>{town.Type("StewardPlain")});

    auto* player = new Player;
    player->SetStat(CharacterStat::ReputationLevel, 1);
    game.AddEntity(player, 0, false);
    // The set still holds StewardPlain from the first loop, so a size of 2 means that
    // StewardFamous turned up at least once among these forty draws.
    for (int i = 0; i < 40; ++i)
        if (Actor* actor = game.SpawnTownNpc(NpcType::Steward, 1, nullptr))
            chosen.insert(actor->monsterType);
    EXPECT_EQ(chosen.size(), 2u);
}

TEST(GameTownNpcsTest, ATypeDisallowedAtTheStartCanBeFilledLater)
{
    Town town;
    Game& game = *town.server.game;
    game.AddWorldModifierByName("ModifierNoSteward");
    // Checks that the modifier took effect; otherwise the empty slot below could have another
    // cause.
    ASSERT_TRUE(game.IsNpcTypeDisallowedOnStart(NpcType::Steward));
    game.NpcChance = {1.0f, 1.0f};
    game.PopulateTownNpcs();
    EXPECT_EQ(game.GetTownNpc(1), nullptr);
    // The ban applies to the first filling only: the slot counts as free, and SpawnTownNpcInSlot
    // can fill it directly.
    EXPECT_EQ(game.FindFreeTownNpcSlot(NpcType::Steward), 1);
    Actor* steward = game.SpawnTownNpcInSlot(1, nullptr);
    ASSERT_NE(steward, nullptr);
    EXPECT_EQ(game.GetTownNpc(1), steward);
    game.ClearTownNpcSlot(steward);
    EXPECT_EQ(game.GetTownNpc(1), nullptr);
}

TEST(GameTownNpcsTest, SlotListsOfDifferentLengthsUseTheShortestAndLogOnce)
{
    Town town;
    Game& game = *town.server.game;
    // Three chances, the fixture's two types and one house flag leave one complete slot, index 0.
    // The steward at index 1 is therefore not found.
    game.NpcChance = {1.0f, 1.0f, 1.0f};
    game.NpcNeedsHouse = {false};
    testing::internal::CaptureStderr();
    EXPECT_EQ(game.GetTownNpcSlotCount(), 1);
    EXPECT_EQ(game.FindTownNpcTypeIndex(NpcType::Steward), -1); // the steward's slot is past the pairs
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("NpcNeedsHouse (1)"), std::string::npos) << log;
    // Searches on from just behind the first hit, so a second warning from the second call would
    // be found here.
    EXPECT_EQ(log.find("differ", log.find("differ") + 1), std::string::npos) << log;
}

TEST(GameTownNpcsTest, AFinalDeathEliminatesThePlayersCovenantAndByTheRuleTheTownsHeads)
{
    for (const bool rule : {false, true})
    {
        Town town;
        Game& game = *town.server.game;
        g_gameData->LoseConditionMainNpcsDead = rule;
        game.NpcChance = {0.0f, 1.0f};
        game.PopulateTownNpcs();
        Actor* steward = game.GetTownNpc(1);
        ASSERT_NE(steward, nullptr);
        // The steward must be alive before the deaths, or the last check would hold without the
        // rule. Where the type gives no maximum health, 10 stands in.
        steward->SetHealth(steward->GetMaxHealth() > 0 ? steward->GetMaxHealth() : 10);
        auto* covenant = new PlayerCovenant;
        game.AddCovenant(covenant);
        auto* player = new Player;
        // The index is read after AddCovenant, so the covenant has its place in the game before
        // the player refers to it.
        player->covenantIndex = covenant->index;
        game.AddEntity(player, 0, false);

        game.OnPlayerDied(player, nullptr);
        EXPECT_FALSE(covenant->eliminated) << "not the final death";
        // The same call now counts as final: this flag is the only thing that changes between the
        // two deaths.
        player->SetPlayerFlag(Player::kFlagOnlyHope, true);
        game.OnPlayerDied(player, nullptr);
        EXPECT_TRUE(covenant->eliminated);
        EXPECT_EQ(covenant->GetHealth(), 0);
        EXPECT_EQ(steward->GetHealth() <= 0, rule) << "the steward dies only by the rule";
    }
}

TEST(GameTownNpcsTest, RoommatesOfOtherGendersInOneBlockMarryByTheChance)
{
    // The classes are declared outside the loop because the actors of both rounds keep pointers to
    // them.
    CharacterClass male, female;
    male.Male = true;
    female.Male = false;
    for (const float chance : {0.0f, 1.0f})
    {
        Town town;
        Game& game = *town.server.game;
        g_gameData->RoommateSpouseChance = chance;
        MonsterArchetype npc;
        npc.Npc = true;
        MonsterType type;
        // Husband, wife and brother stand one unit apart, while the stranger is two block widths
        // away. The stranger has a fitting gender, so only the distance can rule her out.
        Actor* husband = servertest::AddActor(npc, type, WorldPos2(0, 30.0f, 30.0f), 0);
        Actor* wife = servertest::AddActor(npc, type, WorldPos2(0, 31.0f, 30.0f), 0);
        Actor* brother = servertest::AddActor(npc, type, WorldPos2(0, 32.0f, 30.0f), 0);
        const float farX = 30.0f + g_gameData->BlockWidth * 2.0f;
        Actor* stranger = servertest::AddActor(npc, type, WorldPos2(0, farX, 30.0f), 0);
        husband->characterClass = brother->characterClass = &male;
        wife->characterClass = stranger->characterClass = &female;
        game.townNpcs = {SafePointer(), SafePointer()};
        // Only the husband holds a town slot; the wife is found among the other actors of his
        // block.
        game.townNpcs[0] = husband;
        game.PairTownRoommates();
        // A chance of 0 must leave even the fitting pair unmarried, and a chance of 1 must join
        // them.
        EXPECT_EQ(GetSpouse(husband), chance > 0.0f ? wife : nullptr);
        EXPECT_EQ(GetSpouse(brother), nullptr) << "the same gender";
        EXPECT_EQ(GetSpouse(stranger), nullptr) << "another block";
    }
}
