// What the player keeps beside its stats: the bestiary, the map waypoints and the use hints, and the
// comparison of an item with what the player wears.
#include "client/player/ItemComparison.h"
#include "client/player/PlayerTestSupport.h"

#include "client/ClientUIGameView.h"
#include "client/CovenantClient.h"
#include "client/InventoryClient.h"
#include "client/ItemClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/RecruitClient.h"
#include "core/EnumNames.h"
#include "core/TextKeys.h"
#include "gamedata/InventoryBase.h"
#include "render/GraphicsSystem.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace
{
using playertest::ConnectedPlayer;

// The smallest set that shows the bestiary's rules: dogs point to the wolves' entry, bandits are
// NPCs with an entry of their own, humans have the entry that deaths by NPCs go to, and of the two
// covenants one asks to be added.
const char* const kBestiary = R"(
ArchetypeWolf
{
	Type MonsterArchetype
	AddToBestiary 1
	ArchetypeName Wolves
}
ArchetypeDog
{
	Type MonsterArchetype
	BestiaryEntry ArchetypeWolf
}
ArchetypeBandit
{
	Type MonsterArchetype
	Npc 1
	AddToBestiary 1
	ArchetypeName Bandits
}
ArchetypeHuman
{
	Type MonsterArchetype
	AddToBestiary 1
	ArchetypeName Humans
}
CovenantWolfclan
{
	Type Covenant
	AddToBestiary 1
	Name Wolfclan
}
CovenantQuiet
{
	Type Covenant
	Name Quiet
}
MonsterWolf
{
	Type MonsterType
	Archetype ArchetypeWolf
}
MonsterDog
{
	Type MonsterType
	Archetype ArchetypeDog
}
MonsterBandit
{
	Type MonsterType
	Archetype ArchetypeBandit
}
)";

class PlayerBestiaryTest : public ::testing::Test
{
protected:
    PlayerBestiaryTest()
    {
        p.env.database.database.LoadText(2, "bestiary.gdb", 0, -1, kBestiary);
        // Turns the announcements on; the test of NPC deaths switches them off part way through.
        g_gameData->InformAboutBestiaryChange = true;
    }
    // The name must be in the database, as the entry found is used without a check.
    int Id(const char* name) const { return g_database->FindEntry(name)->Id(); }
    // Counts the pending log lines that carry the bestiary key. Nothing here empties that list, so
    // the tests expect totals since the start and not the news of the last call.
    int Announcements() const
    {
        return int(std::count_if(p.player.pendingLogLines.begin(), p.player.pendingLogLines.end(),
                                 [](const std::string& line)
                                 { return line.find("XAddedToBestiary") != line.npos; }));
    }

    ConnectedPlayer p;
};

TEST_F(PlayerBestiaryTest, AFirstKillIsAnnouncedOnceAndLaterOnesCount)
{
    // The first two kills arrive as a server command, the later ones by direct call; both ways end
    // in the same record.
    p.Run("kill " + std::to_string(Id("MonsterWolf")));
    p.Run("kill " + std::to_string(Id("MonsterWolf")));
    EXPECT_EQ(p.player.GetKillCount("ArchetypeWolf"), 2);
    EXPECT_EQ(Announcements(), 1);
    // A kind sharing the wolves' entry counts on their record, unannounced.
    p.player.AddKill(Id("MonsterDog"));
    EXPECT_EQ(p.player.GetKillCount("ArchetypeWolf"), 3);
    // Still one record after the dog: its BestiaryEntry leads to ArchetypeWolf, so the kill raised
    // that count from 2 to 3.
    EXPECT_EQ(p.player.bestiaryKills.size(), 1u);
    EXPECT_EQ(Announcements(), 1);
    EXPECT_TRUE(p.player.HasBestiaryEntry("ArchetypeWolf"));
    EXPECT_FALSE(p.player.HasBestiaryEntry("NoSuchEntry"));
    EXPECT_EQ(p.player.GetKillCount("NoSuchEntry"), 0);
}

// Deaths and kills treat NPCs differently: a death by the bandit is booked under ArchetypeHuman, a
// kill of the same bandit under ArchetypeBandit.
TEST_F(PlayerBestiaryTest, DeathsByNpcsCountAsHumansAndAKnownKindIsNotToldAgain)
{
    p.player.AddDeath(Id("MonsterBandit"));
    EXPECT_EQ(p.player.GetDeathCount("ArchetypeHuman"), 1);
    EXPECT_EQ(Announcements(), 1);
    p.player.AddDeath(Id("MonsterWolf"));
    p.player.AddKill(Id("MonsterWolf")); // killed the player before: no second word of it
    EXPECT_EQ(Announcements(), 2);
    // The two lists are indexed separately. Wolves are the first kill record, at 0, but the second
    // death record, at 1, because the humans' death came before.
    EXPECT_EQ(p.player.FindKillRecord(Id("ArchetypeWolf")), 0);
    EXPECT_EQ(p.player.FindDeathRecord(Id("ArchetypeWolf")), 1);

    g_gameData->InformAboutBestiaryChange = false;
    p.player.AddKill(Id("MonsterBandit"));
    EXPECT_EQ(p.player.GetKillCount("ArchetypeBandit"), 1); // counted silently
    EXPECT_EQ(Announcements(), 2);
}

TEST_F(PlayerBestiaryTest, ASelectedCovenantIsAddedOnceWhenItsDefinitionAsks)
{
    // The definitions have to be loaded before the covenants can take theirs by name; the
    // assertion on definitionIndex stops the test if that lookup failed.
    g_gameData->LoadCovenantDefinitions();
    const char* const definitions[] = {"CovenantWolfclan", "CovenantQuiet"};
    for (int i = 0; i < 2; ++i)
        g_gameClient->AddCovenantClient(i).SetDefinitionByName(definitions[i]);
    g_gameClient->m_covenantCount = 2;
    ASSERT_GE(g_gameClient->GetCovenant(0)->definitionIndex, 0);

    p.player.AddToBestiary(0);
    p.player.AddToBestiary(0); // selected again: nothing more
    p.player.AddToBestiary(1); // its definition does not ask
    // The nearest indices on either side of the valid 0 and 1; both are ignored and add no record.
    for (int outside : {-1, 2})
        p.player.AddToBestiary(outside);
    ASSERT_EQ(p.player.bestiaryKills.size(), 1u);
    // Selecting a covenant makes it known without a kill, so its record exists with a count of 0.
    // Having an entry therefore doesn't imply having killed one.
    EXPECT_EQ(p.player.bestiaryKills[0].count, 0);
    EXPECT_TRUE(p.player.HasBestiaryEntry("CovenantWolfclan"));
    EXPECT_FALSE(p.player.HasBestiaryEntry("CovenantQuiet"));
    EXPECT_EQ(Announcements(), 1);
}

TEST_F(PlayerBestiaryTest, ARestoredRecordWithAnUnknownNameIsDropped)
{
    // The refusal is also logged to stderr; capturing it lets the test check that the message
    // names the lost entry.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(p.player.RestoreBestiaryRecord(false, "Vanished", 4));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Vanished"), std::string::npos);
    // With false as first argument the record goes to the kills, and the count is taken over as it
    // stands.
    EXPECT_TRUE(p.player.RestoreBestiaryRecord(false, "ArchetypeWolf", 7));
    EXPECT_EQ(p.player.bestiaryKills.size(), 1u);
    EXPECT_EQ(p.player.GetKillCount("ArchetypeWolf"), 7);
}

// Supplies the colour table that limits the waypoints: with four colours a level can hold four.
class PlayerWaypointsTest : public ::testing::Test
{
protected:
    PlayerWaypointsTest()
    {
        g_uiSystem = &ui;
        ui.wayPointColors = {5, 8, 2, 7}; // four colours
    }
    // Runs before the ui member is destroyed, so the global never points to a dead object.
    ~PlayerWaypointsTest() override { g_uiSystem = nullptr; }

    ConnectedPlayer p;
    UISystem ui;
};

TEST_F(PlayerWaypointsTest, ALevelHoldsOneWaypointPerColourAndReusesFreedRecords)
{
    PlayerClient& player = p.player;
    // Takes colours 0 to 3 on level 3, in records 0 to 3.
    for (int i = 0; i < 4; ++i)
        player.SetSlotEntry(WorldPos2(3, float(i), 0.0f), "w" + std::to_string(i), -1);
    EXPECT_EQ(player.FindSlotEntry(3), -1); // a fifth is refused
    player.SetSlotEntry(WorldPos2(3, 9.0f, 9.0f), "refused", -1);
    EXPECT_EQ(player.slotEntries.size(), 4u);
    // The answer is the record a new waypoint would use: -1 when the level has no colour left, and
    // here 4, one past the end, because all four existing records are taken.
    EXPECT_EQ(player.FindSlotEntry(4), 4); // another level still takes one

    // Positions are compared exactly, with no tolerance: 1.00001 is a different float from 1, so
    // this call removes nothing.
    player.RemoveSlotEntryAt(WorldPos2(3, 1.0f + 1e-5f, 0.0f)); // not exactly there
    EXPECT_EQ(player.GetSlotEntryPosition(1).cell, 3);
    player.RemoveSlotEntryAt(WorldPos2(3, 1.0f, 0.0f));
    // A removed waypoint stays in the list with cell -1, so the records after it keep their
    // indices and the gap can be filled again.
    EXPECT_EQ(player.GetSlotEntryPosition(1).cell, -1);

    player.SetSlotEntry(WorldPos2(3, 5.0f, 5.0f), "new", -1);
    EXPECT_EQ(player.GetSlotEntryName(1), "new"); // the freed record
    EXPECT_EQ(player.GetSlotEntryColor(1), 1); // and the freed colour
    // The record stores a position in wayPointColors, not the colour itself: position 1 in {5, 8,
    // 2, 7} is 8.
    EXPECT_EQ(PlayerClient::GetWayPointColorIndex(player.GetSlotEntryColor(1)), 8);
    EXPECT_TRUE(player.GetSlotEntryPosition(1).valid);
    // Indices outside the list are answered with "nothing" values: cell -1, an empty name and
    // colour -1.
    EXPECT_EQ(player.GetSlotEntryPosition(-1).cell, -1);
    EXPECT_EQ(player.GetSlotEntryName(99), "");
    EXPECT_EQ(player.GetSlotEntryColor(99), -1);
}

TEST_F(PlayerWaypointsTest, AQuestWaypointGoesWithTheQuest)
{
    PlayerClient& player = p.player;
    // The last argument ties a waypoint to a quest id, and -1 marks one the player set. Clearing
    // finished quests removes the first kind when the quest isn't held and leaves the second
    // alone.
    player.SetSlotEntry(WorldPos2(2, 1.0f, 1.0f), "camp", 77);
    player.SetSlotEntry(WorldPos2(2, 2.0f, 2.0f), "mine", -1);
    player.RemoveFinishedQuestSlotEntries(); // the player holds no quest 77
    EXPECT_EQ(player.GetSlotEntryPosition(0).cell, -1);
    EXPECT_EQ(player.GetSlotEntryPosition(1).cell, 2);
}

class PlayerUseHintsTest : public ::testing::Test
{
protected:
    PlayerUseHintsTest()
    {
        g_uiSystem = &ui;
        SetUIGameView(&view);
        ui.CreateUserVars();
        // Three offsets mean three places for hints, which the test with the fourth hint relies
        // on. They are set before InitUseHints runs.
        g_gameData->UseHintOffset = {{0.0f, -24.0f}, {20.0f, -24.0f}, {-20.0f, -24.0f}};
        g_gameData->UseHintFadeInSpeed = 4.0f;
        g_gameData->UseHintFadeOutSpeed = 2.0f;
        p.player.InitUseHints();
    }
    // The globals are withdrawn while view and ui still exist; the members are destroyed after
    // this body.
    ~PlayerUseHintsTest() override
    {
        SetUIGameView(nullptr);
        g_uiSystem = nullptr;
    }
    // A hint is in use as long as it has a widget; a free place is one with a null pointer.
    int Busy() const
    {
        return int(std::count_if(p.player.useHints.begin(), p.player.useHints.end(),
                                 [](const PlayerClient::UseHint& h) { return h.widget != nullptr; }));
    }

    ConnectedPlayer p;
    UISystem ui;
    ClientUIGameView view;
    UIWidget slots[4];
};

TEST_F(PlayerUseHintsTest, AHintFadesInAndOutInThreeQuartersOfASecond)
{
    p.player.AddUseHint(&slots[0]);
    float shown = 0.0f;
    // The limit of 5 seconds ends the loop if a hint never fades out, so the test fails instead of
    // hanging.
    while (Busy() > 0 && shown < 5.0f)
    {
        p.player.UpdateUseHints(0.05f);
        shown += 0.05f;
    }
    // Fading in at 4 per second takes 0.25 seconds and out at 2 per second takes 0.5, together
    // 0.75. The tolerance is just over one step of 0.05, since the end can only be seen at a step.
    EXPECT_NEAR(shown, 0.75f, 0.051f);
}

TEST_F(PlayerUseHintsTest, AFourthHintFindsNoPlaceAndAGoneWidgetTakesItsHint)
{
    for (UIWidget& slot : slots)
        p.player.AddUseHint(&slot);
    EXPECT_EQ(Busy(), 3);
    EXPECT_TRUE(std::none_of(p.player.useHints.begin(), p.player.useHints.end(),
                             [&](const PlayerClient::UseHint& h) { return h.widget == &slots[3]; }));
    {
        UIWidget gone;
        // Frees a place so that the short-lived widget can have one; the three places then hold
        // slots 0 and 2 and the widget.
        p.player.ForgetUseHintWidget(&slots[1]);
        p.player.AddUseHint(&gone);
    } // its destructor tells the view, which tells the player
    // With the destroyed widget's hint gone and slot 0 forgotten, slot 2 is the one hint left.
    p.player.ForgetUseHintWidget(&slots[0]);
    EXPECT_EQ(Busy(), 1);
    p.player.ClearUseHints();
    EXPECT_EQ(Busy(), 0);

    p.env.vars.SetString("ui_showUseHints", "0");
    p.player.AddUseHint(&slots[0]);
    EXPECT_EQ(Busy(), 0);
}

// Keeps the rectangles asked for.
class RectScreen : public GraphicsSystem
{
public:
    using GraphicsSystem::DrawTextureRect;
    // Stands in for the real drawing: it keeps the corners and the alpha and ignores the texture,
    // colour and remaining values.
    void DrawTextureRect(const ResourceHandle&, float left, float top, float right, float bottom, float alpha,
                         uint32_t, float, float, float, float) override
    {
        rects.push_back({left, top, right, bottom, alpha});
    }
    std::vector<std::array<float, 5>> rects;
};

TEST_F(PlayerUseHintsTest, HintsAreDrawnAtTheirOffsetsOverThePlayer)
{
    RectScreen screen;
    g_graphicsSystem = &screen;
    g_gameData->UseHintSize = 16.0f;
    p.player.AddUseHint(&slots[0]);
    p.player.AddUseHint(&slots[1]);
    // 0.125 seconds at a fade-in speed of 4 gives the alpha of 0.5 expected in both rectangles.
    p.player.UpdateUseHints(0.125f); // half faded in
    p.player.DrawUseHints();
    // Reset before the assertion, which leaves the test when it fails and would otherwise leave
    // the global pointing to a destroyed screen.
    g_graphicsSystem = nullptr;
    ASSERT_EQ(screen.rects.size(), 2u);
    // The offset is added to the view's centre, (320, 240), to give the upper left corner, and the
    // size of 16 gives the other: 320 + 0 and 240 - 24 = 216, then 336 and 232. The second hint
    // differs by its x offset of 20.
    const std::array<float, 5> first{320.0f, 216.0f, 336.0f, 232.0f, 0.5f};
    const std::array<float, 5> second{340.0f, 216.0f, 356.0f, 232.0f, 0.5f};
    EXPECT_EQ(screen.rects[0], first); // the player stands at the view's centre
    EXPECT_EQ(screen.rects[1], second);
}

// An item that belongs to no inventory, as if offered to the player, with just the fields filled
// in that these tests vary.
class ComparisonItem : public ItemClient
{
public:
    ComparisonItem(int type, int value, DatabaseEntry* compareBase)
    {
        ItemType = type;
        CachedValue = value;
        CompareBase = compareBase;
    }
};

class PlayerComparisonTest : public ::testing::Test
{
protected:
    PlayerComparisonTest()
    {
        // Worn and offered items share this base, so they differ in type and value alone.
        compareBase = g_database->FindEntry("Apple");
        p.player.inventory->SetGroupSize(InventoryGroupIndex::Equipment, 22);
    }
    // The inventory owns what it holds.
    void Wear(int slot, int value, int type = ItemType::Ring)
    {
        ItemBase* item = p.player.inventory->NewItem();
        item->ItemType = type;
        item->CachedValue = value;
        item->CompareBase = compareBase;
        p.player.inventory->SetItem(InventoryGroupIndex::Equipment, slot, item, false, true);
        // A failed assertion here leaves Wear but not the calling test, which goes on without the
        // item.
        ASSERT_EQ(p.player.inventory->GetItem(InventoryGroupIndex::Equipment, slot), item);
    }

    ConnectedPlayer p;
    DatabaseEntry* compareBase = nullptr;
};

TEST_F(PlayerComparisonTest, ARingIsComparedWithBothRingSlots)
{
    ComparisonItem ring(ItemType::Ring, 50, compareBase);
    std::string text;
    p.player.BuildItemComparison(&ring, false, false, false, text);
    EXPECT_NE(text.find("$$CurrentlyEquipped$$"), std::string::npos);
    // The last match of the empty-slot line must reach exactly to the end of the text, which shows
    // that the comparison closes with it when no ring is worn.
    EXPECT_EQ(text.size() - text.rfind("  $$NoComparisonItem$$"),
              std::string("  $$NoComparisonItem$$").size());

    Wear(EquipedLocation::Ring1, 10);
    Wear(EquipedLocation::Ring2, 20);
    std::string both;
    p.player.BuildItemComparison(&ring, false, false, false, both);
    EXPECT_EQ(both.find("$$NoComparisonItem$$"), std::string::npos);
    // Checks two things at once: if the instructions were missing, the inner search would give
    // npos, the outer one would find nothing from there, and the check would fail.
    EXPECT_NE(both.find("\n\n", both.find("$$EquippedComparisonInstructions$$")), std::string::npos);
    EXPECT_EQ(p.player.FindComparisonSlot(&p.player, &ring), EquipedLocation::Ring1);
}

// The chosen slot is the one whose item is worth less, since that is the one worth replacing: 10
// against 30 picks the secondary hand, and after the change to 40 against 30 it is the primary.
TEST_F(PlayerComparisonTest, AnEitherHandItemIsComparedWithTheWeakerHand)
{
    p.env.vars.SetString("ui_compareItemPriceForBetterThan", "1"); // better means dearer here
    ComparisonItem sword(ItemType::HandEither, 50, compareBase);
    EXPECT_EQ(p.player.FindComparisonSlot(&p.player, &sword), EquipedLocation::None); // nothing worn
    Wear(EquipedLocation::HandPrimary, 30, ItemType::HandPrimary);
    Wear(EquipedLocation::HandSecondary, 10, ItemType::HandSecondary);
    EXPECT_EQ(p.player.FindComparisonSlot(&p.player, &sword), EquipedLocation::HandSecondary);
    ItemBase* second =
        p.player.inventory->GetItem(InventoryGroupIndex::Equipment, EquipedLocation::HandSecondary);
    second->CachedValue = 40; // now the stronger hand
    EXPECT_EQ(p.player.FindComparisonSlot(&p.player, &sword), EquipedLocation::HandPrimary);
}

// The head slot is empty, yet an item of value 0 is still refused, so the value counts before the
// free slot does. A null item is answered with false as well.
TEST_F(PlayerComparisonTest, AWorthlessItemIsNeverAnUpgrade)
{
    ComparisonItem worthless(ItemType::Head, 0, compareBase);
    EXPECT_FALSE(ItemIsUpgrade(&worthless, &p.player, false));
    EXPECT_FALSE(ItemIsUpgrade(nullptr, &p.player, false));
    ComparisonItem bag(ItemType::Bag, 5, compareBase);
    EXPECT_TRUE(ItemIsUpgrade(&bag, &p.player, false)); // the bag slots are empty
}

TEST_F(PlayerComparisonTest, HouseSlotsWrapAndRecruitStepsReturnToThePlayer)
{
    p.player.SetCovenantIndex(0);
    // The type last compared decides what a step moves: the guard slot, the door slot or, for worn
    // items such as rings, the recruit compared with.
    p.player.lastComparedItemType = ItemType::Guard;
    p.player.StepComparisonTarget(-1);
    // Stepping back wraps to 7, the last of the guard slots.
    EXPECT_EQ(p.player.guardComparisonSlot, 7);
    p.player.lastComparedItemType = ItemType::Door;
    p.player.doorComparisonSlot = 3;
    p.player.StepComparisonTarget(1);
    // Doors wrap at a different size: slot 3 is the last, so one step on leads to 0.
    EXPECT_EQ(p.player.doorComparisonSlot, 0);
    p.player.lastComparedItemType = ItemType::Ring;
    g_gameData->MaxRecruits = 3;
    p.player.StepComparisonTarget(1); // no recruit is there: back to the player
    EXPECT_EQ(p.player.comparisonRecruit, -1);
}

TEST_F(PlayerComparisonTest, ARecruitsRingIsShownUnderItsNameUntilTheRecruitGoes)
{
    PlayerCovenantClient covenant;
    // Clears whatever slots the constructor made and puts three empty ones in their place, so that
    // the test alone decides where a recruit stands.
    for (RecruitClient* slot : covenant.recruitSlots)
        delete slot;
    covenant.recruitSlots.assign(3, nullptr);
    auto* recruit = new RecruitClient;
    recruit->cachedName = "Ada^c001";
    recruit->inventory->SetGroupSize(InventoryGroupIndex::Equipment, 22);
    ItemBase* worn = recruit->inventory->NewItem();
    worn->ItemType = ItemType::Ring;
    worn->CachedValue = 10;
    worn->CompareBase = compareBase;
    recruit->inventory->SetItem(InventoryGroupIndex::Equipment, EquipedLocation::Ring1, worn, false, true);
    covenant.recruitSlots[1] = recruit;
    p.client.m_playerCovenant = &covenant;
    p.player.SetCovenantIndex(0);
    g_gameData->MaxRecruits = 3;

    ComparisonItem ring(ItemType::Ring, 50, compareBase);
    std::string text;
    p.player.BuildItemComparison(&ring, false, false, false, text); // sets the item type stepped by
    p.player.StepComparisonTarget(1); // slot 0 is empty: on to the recruit in slot 1
    ASSERT_EQ(p.player.comparisonRecruit, 1);
    p.player.BuildItemComparison(&ring, false, false, false, text);
    // The name goes in escaped: its "^c" is shown, never taken as a colour of the player's.
    std::string heading;
    // The expected heading is built with the same escaping, so the check after it is needed: it
    // proves that escaping really broke up the "^c001" and that the comparison isn't of two raw
    // names.
    MakeTextKey(heading, "EquippedBy", "%s", EntityClient::EscapeServerText("Ada^c001").c_str());
    heading += "\n";
    ASSERT_EQ(heading.find("^c001"), std::string::npos);
    EXPECT_EQ(text.compare(0, heading.size(), heading), 0) << text;
    EXPECT_EQ(text.find("$$CurrentlyEquipped$$"), std::string::npos);
    EXPECT_EQ(text.find("$$NoComparisonItem$$"), std::string::npos); // the recruit's ring is shown
    p.player.StepComparisonTarget(1); // slot 2 is empty too: back round to the player
    EXPECT_EQ(p.player.comparisonRecruit, -1);

    // Selects the recruit again and then removes it, leaving the stored index pointing to an empty
    // slot. Building the next comparison has to notice this and fall back to the player, index -1.
    p.player.comparisonRecruit = 1;
    delete covenant.recruitSlots[1];
    covenant.recruitSlots[1] = nullptr; // the recruit left
    p.player.BuildItemComparison(&ring, false, false, false, text);
    EXPECT_EQ(p.player.comparisonRecruit, -1);
    EXPECT_NE(text.find("$$CurrentlyEquipped$$"), std::string::npos);
    EXPECT_NE(text.find("$$NoComparisonItem$$"), std::string::npos); // the player wears no ring
    // The covenant is a local of this test, so the client must drop its pointer before the
    // function ends.
    p.client.m_playerCovenant = nullptr;
}

TEST(ItemComparisonRulesTest, EquipmentSlotsMapToTheirSlotTypes)
{
    // Numbered places fall together into one slot type: the second ring place gives Ring and the
    // third bag place gives Bag.
    EXPECT_EQ(ItemTypeToSlotType(EquipedLocation::Ring2, 1), ItemSlotType::Ring);
    EXPECT_EQ(ItemTypeToSlotType(EquipedLocation::Jewelry1, 1), ItemSlotType::Jewelry);
    EXPECT_EQ(ItemTypeToSlotType(EquipedLocation::Feet, 1), ItemSlotType::Feet);
    EXPECT_EQ(ItemTypeToSlotType(EquipedLocation::Bag3, 1), ItemSlotType::Bag);
    // With 0 as second argument the answer is None, even for a real equipment place.
    EXPECT_EQ(ItemTypeToSlotType(EquipedLocation::Head, 0), ItemSlotType::None);
    EXPECT_FALSE(IsBagMenuOpen(InventoryGroupIndex::Loot, 8)); // past the loot bags
    // Equipment isn't a bag group, so the answer is false whatever menus are open.
    EXPECT_FALSE(IsBagMenuOpen(InventoryGroupIndex::Equipment, 0));
}
} // namespace
