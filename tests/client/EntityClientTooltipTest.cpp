// The tooltip texts of entities by kind, exactly as the interface receives them.
#include "client/EntityClient.h"

#include "client/player/PlayerTestSupport.h"
#include "core/TextKeys.h"
#include "world/KnownGateList.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using playertest::ConnectedPlayer;

// Potion and Sword differ in MaxStack, which decides whether a count can show at all. TestGate
// hides an unknown destination, and Disguise supplies a name and a prefix that replace those of
// the actor carrying it.
const char* const kTooltipEntries = R"(
Potion
{
	Type Item
	Name $$Potion$$
	ItemType Potion
	MaxStack 10
}
Sword
{
	Type Item
	Name $$Sword$$
	ItemType Weapon
	MaxStack 1
}
TestChest
{
	Type Chest
	Name $$Chest$$
	Color 5
	BasicKeyChance 0.5
	TrapChance 0.5
}
TestGate
{
	Type Object
	Gate 1
	Name GateName
	HideUnknownDest 1
}
Wolf
{
	Type MonsterType
	Name $$Wolf$$
}
Disguise
{
	Type StatusEffect
	EntityName $$Sheep$$
	EntityNamePrefix $$Woolly$$
}
)";

class EntityClientTooltipTest : public ::testing::Test
{
protected:
    EntityClientTooltipTest()
    {
        // The entries have to be loaded before a test calls Add, which refers to them by name.
        p.env.database.database.LoadText(2, "tooltips.gdb", 0, -1, kTooltipEntries);
        g_gameData->ShowTrapPerceptionInfo = true;
    }
    EntityClient* Add(int id, const char* entry) { return p.env.AddTyped(id, entry, 10.0f, 10.0f, 0.0f); }
    // Fixes the arguments these tests do not vary. The third one, true here, asks for the name;
    // WithoutNameOnlyActorsAnswer passes false for it and so calls GetTooltipText directly.
    static std::string Tooltip(const EntityClient& e, bool shortForm, bool inspected = false)
    {
        std::string text;
        e.GetTooltipText(text, shortForm, true, false, inspected, false);
        return text;
    }

    ConnectedPlayer p;
};
} // namespace

TEST_F(EntityClientTooltipTest, KindsGiveTheirExactTexts)
{
    struct Case
    {
        const char* what;
        const char* entry;
        // Applied after the entity is created, so a row can change both its record and its live
        // fields before the text is read.
        std::function<void(EntityClient&)> set;
        bool shortForm;
        std::string text;
    };
    // Built with the same macro and format as a text key with arguments, so the test does not
    // spell out the encoding. The "?" stands where the destination's name would be.
    const std::string gateText = LIFESTONE_TEXT_KEY("GateXToY", "$$%s$$ %s", "GateName", "?");
    const Case cases[] = {
        {"a stack of one shows no count", "Potion", [](EntityClient& e) { e.record.quantity = 1; }, true,
         "^c000$$Potion$$^c145"},
        {"a stack of five shows it", "Potion", [](EntityClient& e) { e.record.quantity = 5; }, true,
         "^c000$$Potion$$ (5)^c145"},
        {"an item that does not stack shows no count", "Sword", [](EntityClient& e) { e.record.quantity = 5; },
         true, "$$Sword$$^c145"},
        {"click hints follow the item", "Potion", [](EntityClient& e) { e.record.quantity = 1; }, false,
         "^c000$$Potion$$^c145^c008\n$$LeftClickToPickUp$$\n$$HoldDownAltToSeeAllItemsOnGround$$^c145"},
        {"an uninspected chest shows both unknowns and the chance", "TestChest",
         [](EntityClient& e) { e.record.trapPerceptionChance = 0.25f; }, false,
         "^c005$$Chest$$^c145\n$$LockedUnknown$$\n$$TrapUnknown$$ (25.0% $$PerceptionChanceCorrect$$)"},
        {"an unknown destination hidden", "TestGate",
         [](EntityClient& e)
         {
             // The gate stands in cell 3 and leads to cell 4. Its destination is valid, so the "?"
             // comes from the level being unknown and not from a missing destination.
             e.position.cell = 3;
             e.gateDestination = WorldPos2(4, 0.0f, 0.0f);
             e.gateDestinationValid = true;
         },
         true, gateText},
        {"an effect's name replaces the actor's", "Wolf",
         [](EntityClient& e)
         {
             // The level is set to show that the short label leaves it out. The effect is written
             // to the record first and then taken over by SyncStatusEffects, which has to come
             // after it for the disguise to count.
             e.record.level = 7;
             e.record.statusEffects = {{g_database->FindEntry("Disguise")->Id(), 1, 30}};
             e.SyncStatusEffects();
         },
         true, "$$Woolly$$ $$Sheep$$"},
    };
    // Each row gets an index of its own, so no entity inherits the state an earlier row set.
    int id = 10;
    for (const Case& c : cases)
    {
        EntityClient* e = Add(id++, c.entry);
        c.set(*e);
        EXPECT_EQ(Tooltip(*e, c.shortForm), c.text) << c.what;
    }
}

TEST_F(EntityClientTooltipTest, AnInspectedChestTellsItsLockAndTrap)
{
    EntityClient* chest = Add(10, "TestChest");
    // Chances are stored as fractions and shown as percentages with one decimal: 0.5 becomes 50.0
    // and 0.8 becomes 80.0%.
    chest->record.locked = true;
    chest->record.lockPickChance = 0.5f;
    chest->record.trapPerceptionChance = 0.8f;
    chest->record.trapEntry = g_database->FindEntry("TrapAcid")->Id();
    const std::string text = Tooltip(*chest, false, true);
    EXPECT_NE(text.find("\n$$LockedYes$$ (" + LIFESTONE_TEXT_KEY("LockPickChance", "%.1f", 50.0f) + ")"),
              std::string::npos)
        << text;
    // A sure trap is red, and its colour ends after the chance.
    EXPECT_NE(text.find("^c001\n$$TrapType$$: "), std::string::npos) << text;
    EXPECT_NE(text.find("(80.0% $$PerceptionChanceCorrect$$)^c145"), std::string::npos) << text;
}

TEST_F(EntityClientTooltipTest, CodesInsideServerNamesAreShownNotRead)
{
    EntityClient* chest = Add(10, "TestChest");
    // The name mixes three kinds of markup: a colour code, a text key and a "~<" sequence. None
    // may survive in readable form, while the plain letters "Evil" must.
    chest->record.displayName = "^c001Evil$$GoldReward$$~<1>~";
    const std::string text = Tooltip(*chest, true);
    EXPECT_EQ(text.find("^c001"), std::string::npos) << text;
    EXPECT_EQ(text.find("$$GoldReward$$"), std::string::npos) << text;
    EXPECT_EQ(text.find("~<"), std::string::npos) << text;
    EXPECT_NE(text.find("Evil"), std::string::npos) << text;
    // A name without any markup has to come through escaping unchanged.
    EXPECT_EQ(EntityClient::EscapeServerText("Plain Name"), "Plain Name");
}

TEST_F(EntityClientTooltipTest, WithoutNameOnlyActorsAnswer)
{
    EntityClient* potion = Add(10, "Potion");
    EntityClient* wolf = Add(11, "Wolf");
    // One string serves both calls. The potion leaves it empty, so whatever it holds afterwards
    // was written by the wolf.
    std::string text;
    potion->GetTooltipText(text, true, false, false, false, false);
    EXPECT_EQ(text, "");
    wolf->GetTooltipText(text, true, false, false, false, false);
    EXPECT_NE(text, "");
}

// A gate of a level the player has not found yet is activated first; once found it is used.
TEST_F(EntityClientTooltipTest, AGateOfALevelNotFoundYetIsActivatedFirst)
{
    // Four levels are appended so that index 3, the gate's cell, exists. The world is a local
    // object, which is why g_world is reset at the end, before it goes out of scope.
    World world;
    for (int level = 0; level < 4; ++level)
        world.AppendLevel(world.NewLevel());
    g_world = &world;
    EntityClient* gate = Add(10, "TestGate");
    gate->position.cell = 3;
    gate->flags |= 0x800; // usable
    // The last argument says whether the gate's level is found at this difficulty. The cursor and
    // the click hint are checked together, before and after it changes, because they have to
    // agree.
    p.player.knownGates->Set(3, world.difficulty, false);
    EXPECT_EQ(gate->GetInteractionCursor(true, false), ActionMode::GateWithoutQuestState);
    EXPECT_NE(Tooltip(*gate, false).find("$$LeftClickToActivate$$"), std::string::npos) << Tooltip(*gate, false);
    p.player.knownGates->Set(3, world.difficulty, true);
    EXPECT_EQ(gate->GetInteractionCursor(true, false), ActionMode::Use);
    EXPECT_NE(Tooltip(*gate, false).find("$$LeftClickToUse$$"), std::string::npos) << Tooltip(*gate, false);
    g_world = nullptr;
}

// A monster's rank colours its name: a champion's label starts with the champion colour.
TEST_F(EntityClientTooltipTest, AChampionsLabelStartsWithTheChampionColour)
{
    // The array is indexed by the record's rarity, so entry 1 is the colour that rarity 1 picks up
    // below.
    g_gameData->MonsterColor[1] = "^c012";
    EntityClient* wolf = Add(10, "Wolf");
    wolf->record.level = 3;
    // Searching backwards from position 0 can match only at the very start, so the result is
    // either 0 or npos. A colour code further into the label would not count.
    EXPECT_EQ(Tooltip(*wolf, true).rfind("^c012", 0), std::string::npos) << "a plain wolf";
    wolf->record.rarity = 1;
    EXPECT_EQ(Tooltip(*wolf, true).rfind("^c012", 0), 0u) << Tooltip(*wolf, true);
}
