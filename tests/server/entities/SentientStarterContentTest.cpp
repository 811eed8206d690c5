/*
 * Runs the starter game data through live server entities: a class is given to a sentient, time is
 * moved on with Update, and the resulting stats, effects and log text are read back. The tests
 * that need entities build a local Game, point g_game at it and clear the pointer at the end. In
 * them a character joins the game first, then takes its class, then has its stats recalculated.
 * The level-up model and the growth texts are looked up without a Game.
 */
#include "gamedata/StarterGameData.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/FileSystem.h"
#include "gamedata/CharacterClass.h"
#include "server/ServerTestSupport.h"
#include "server/entities/Item.h"
#include "server/entities/Sentient.h"
#include "server/entities/StatusEffect.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <string>

// Adds nothing to its base; the type of its own gives these tests a separate suite name on the
// same set-up.
class SentientStarterContentTest : public StarterGameDataTest
{
};

TEST_F(SentientStarterContentTest, AStarterClassRegeneratesLevelsAndShowsItsStates)
{
    // Declared outside the block that holds the Game, so it outlives every entity in that game.
    servertest::ScopedServerClasses classes;
    testing::internal::CaptureStderr();
    {
        // The inner block destroys the Game while stderr is still captured, so whatever its
        // teardown prints is searched as well.
        Game game;
        g_game = &game;
        auto* s = new Sentient;
        s->position = WorldPos2(0, 100.0f, 100.0f);
        ASSERT_GE(game.AddEntity(s, 0, false), 0);
        const CharacterClass* warrior = g_gameData->FindCharacterClass("ClassWarrior");
        ASSERT_NE(warrior, nullptr);
        // Relies on the five base attributes having consecutive stat numbers that start at
        // BaseStrength.
        for (int i = 0; i < 5; ++i)
            s->SetStat(CharacterStat::BaseStrength + i, 10);
        s->SetCharacterClass(warrior->ClassIndex, false);
        s->RecalculateStats(true);
        EXPECT_GT(s->maxHealth, 0);
        EXPECT_EQ(s->health, s->maxHealth);
        // A maximum above 20 shows that the 20 below is a start value and not simply a full pool.
        EXPECT_GT(s->GetStat(CharacterStat::MaxPower), 20);
        EXPECT_EQ(s->GetStat(CharacterStat::Power), 20); // "PowerStart"
        EXPECT_EQ(s->GetStat(CharacterStat::XpNeeded), 100);

        // The basic regeneration effect runs the regeneration step each second.
        s->AddStatusEffectByName("StatusEffectBasicRegen", s, 1, 0);
        ASSERT_TRUE(s->HasStatusEffect("StatusEffectBasicRegen"));
        // Emptied so that any gain shows; 20 ticks of 0.05 s make up the one second the
        // regeneration step needs.
        s->SetStat(CharacterStat::Power, 0);
        for (int tick = 0; tick < 20; ++tick)
            s->Update(0.05f);
        EXPECT_GT(s->GetStat(CharacterStat::Power), 0);

        EXPECT_GT(s->AddXp(1, XpSource::Plain, 1.5f), 0);
        // Exactly 2: the grant has to cross one threshold and stop before the next, which must lie
        // higher than the first one's 100.
        EXPECT_EQ(s->GetStat(CharacterStat::Level), 2);
        EXPECT_GT(s->GetStat(CharacterStat::XpNeeded), 100);

        s->RecordEntityState(EntityState::Block, 5);
        EXPECT_GT(s->GetEntityStates()[0].timeLeft, 0.0f); // "CombatEventTime" of "CombatSystem"
        g_game = nullptr;
    }
    // Reading the text also ends the capture, so this has to come after the block.
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("Unknown"), std::string::npos) << log;
}

TEST_F(SentientStarterContentTest, TheLevelUpEffectAndTheGrowthTextsExist)
{
    // An empty name would leave just the folder "Models/" to look up, so the test stops here
    // instead.
    ASSERT_FALSE(g_gameData->ModelNameLevelUp.empty());
    EXPECT_TRUE(g_fileSystem->FileExists(kAssetDir, "Models/" + g_gameData->ModelNameLevelUp))
        << g_gameData->ModelNameLevelUp;
    for (const char* key : {"xp", "CanHuntAgain"})
        EXPECT_TRUE(g_localization->HasText(key)) << key;
}

// A character of any class the player can choose walks: a class without a speed leaves "Movement" at 0,
// and the client never moves such a player a step.
TEST_F(SentientStarterContentTest, EveryPlayerClassWalks)
{
    servertest::ScopedServerClasses classes;
    Game game;
    g_game = &game;
    for (const char* name : {"ClassPlayer", "ClassWarrior", "ClassRanger", "ClassMage"})
    {
        const CharacterClass* c = g_gameData->FindCharacterClass(name);
        if (!c)
        {
            // Recorded without leaving the test, so one missing class does not hide the results of
            // the others.
            ADD_FAILURE() << "no class " << name;
            continue;
        }
        auto* s = new Sentient;
        EXPECT_GE(game.AddEntity(s, 0, false), 0);
        // No base attributes are set here, unlike in the other tests: the speed must be above zero
        // without them.
        s->SetCharacterClass(c->ClassIndex, false);
        s->RecalculateStats(true);
        EXPECT_GT(s->GetMoveSpeed(), 0.0f) << name;
    }
    g_game = nullptr;
}

// The wanderer's hood and boots worn together give their pair effect within one tick, for a sentient
// and for a player alike; one piece off and it is gone at the next tick.
TEST_F(SentientStarterContentTest, TheWandererPairComesWithBothPiecesAndGoesWithOne)
{
    servertest::ScopedServerClasses classes;
    ScopedRandom random{7}; // the worn items think
    ASSERT_TRUE(g_gameData->UsingSetStatusEffects);
    Game game;
    g_game = &game;
    const CharacterClass* warrior = g_gameData->FindCharacterClass("ClassWarrior");
    ASSERT_NE(warrior, nullptr);
    // Both objects are made before the first pass; the cast gives the braced list a single element
    // type.
    for (Sentient* s : {new Sentient, static_cast<Sentient*>(new Player)})
    {
        s->position = WorldPos2(0, 100.0f, 100.0f);
        ASSERT_GE(game.AddEntity(s, 0, false), 0);
        for (int i = 0; i < 5; ++i)
            s->SetStat(CharacterStat::BaseStrength + i, 10);
        s->SetCharacterClass(warrior->ClassIndex, false);
        s->RecalculateStats(true);
        s->GetServerInventory()->SetGroupSize(InventoryGroupIndex::Equipment, InventoryBase::kEquipmentSlots);
        // The ASSERT in here returns from the lambda alone, so the test itself carries on after an
        // unknown item name.
        auto equip = [&](const char* name, int slot) {
            auto* item = new Item;
            item->SetEntry(g_database->FindEntry(name));
            ASSERT_NE(item->GetEntry(), nullptr) << name;
            s->GetServerInventory()->SetItem(InventoryGroupIndex::Equipment, slot, item, false, true);
        };
        equip("ItemWandererHood", EquipedLocation::Head);
        s->Update(0.05f);
        EXPECT_FALSE(s->HasStatusEffect("StatusEffectWandererPair"));
        equip("ItemWandererBoots", EquipedLocation::Feet);
        s->Update(0.05f);
        EXPECT_TRUE(s->HasStatusEffect("StatusEffectWandererPair"));
        // A further tick with nothing changed, where a second copy of the effect would show up.
        s->Update(0.05f);
        int pairs = 0; // refreshed every tick, never stacked
        for (const StatusEffect* effect : s->GetStatusEffects())
            pairs += effect->GetEntry() && effect->GetEntry()->Name() == "StatusEffectWandererPair" ? 1 : 0;
        EXPECT_EQ(pairs, 1);

        // Fetched before the slot is cleared, since the test deletes the boots itself.
        ItemBase* boots = s->GetItem(InventoryGroupIndex::Equipment, EquipedLocation::Feet);
        s->GetServerInventory()->ClearSlot(EquipedLocation::Feet, InventoryGroupIndex::Equipment);
        delete boots;
        s->Update(0.05f);
        EXPECT_FALSE(s->HasStatusEffect("StatusEffectWandererPair"));
    }
    // Done while g_game still points at the game, so teardown code that goes through the pointer
    // finds it.
    game.Reset();
    g_game = nullptr;
}
