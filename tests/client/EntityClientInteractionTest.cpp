// What a click on a mirror means, and hostility.
#include "client/EntityClient.h"

#include "client/CovenantClient.h"
#include "client/player/PlayerClient.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/GameDataTestSupport.h"
#include "gamedata/GameEnums.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/MonsterArchetype.h"
#include "support/ScopedGameClient.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

namespace
{
// The local player is entity 0 at the origin, and the entities under test are built on the stack
// with other ids. The database is declared before the mirrors and so outlives them, which matters
// because entities are given entries that belong to it.
class EntityClientInteractionTest : public ::testing::Test
{
protected:
    void SetUp() override { mirrors.SetPlayer(mirrors.Add(0, 0.0f, 0.0f)); }
    DatabaseEntry* Entry(const char* name) { return db.database.FindEntry(name); }

    gamedatatest::ScopedDatabase db{
        gamedatatest::Text("Calm\n{\n Type StatusEffect\n DisallowsPlayerToAttack 1\n}\n"
                           "Rage\n{\n Type StatusEffect\n AllowsPlayerToAttack 1\n}\n"
                           "Rock\n{\n Type Item\n}\nCoins\n{\n Type Money\n}\nSpikes\n{\n Type Trap\n}\n"
                           "OakDoor\n{\n Type Door\n}\nWell\n{\n Type Object\n}\n"
                           "CheapSword\n{\n Type Item\n ItemType HandPrimary\n ItemLevel 1\n}\n")};
    ScopedGameClient mirrors;
    // Both shortcuts are initialised from mirrors, so they must stay declared after it: members
    // are initialised in declaration order.
    GameClient* game = mirrors.game.get();
    Client* client = &mirrors.client;
};

TEST_F(EntityClientInteractionTest, AClickMeansWhatTheEntityOffers)
{
    // Each row changes a fresh entity and names two answers: click is the cursor asked for with a
    // first argument of true, hover the one with false. Something that can be acted on mostly
    // answers hover with Walk, while traps, scenery, hidden and unselectable entities answer None
    // to both.
    struct Case
    {
        const char* what;
        std::function<void(EntityClient&)> make;
        int click, hover;
    };
    const Case cases[] = {
        {"monster",
         [](EntityClient& e)
         {
             e.canAttack = true;
             e.maxHealth = e.health = 5;
         },
         ActionMode::Attack, ActionMode::Walk},
        {"dead monster",
         [](EntityClient& e)
         {
             // Only the maximum health is set. With health left at its default the entity counts
             // as dead, and the attack falls back to walking.
             e.canAttack = true;
             e.maxHealth = 5;
         },
         ActionMode::Walk, ActionMode::Walk},
        {"not selectable",
         [](EntityClient& e)
         {
             e.canAttack = true;
             e.canBeSelected = false;
         },
         ActionMode::None, ActionMode::None},
        {"hidden",
         [](EntityClient& e)
         {
             e.canAttack = true;
             e.flags = EntityBase::kFlagHidden;
         },
         ActionMode::None, ActionMode::None},
        {"item", [this](EntityClient& e) { e.SetEntry(Entry("Rock")); }, ActionMode::PickUp,
         ActionMode::Walk},
        {"money", [this](EntityClient& e) { e.SetEntry(Entry("Coins")); }, ActionMode::PickUp,
         ActionMode::Walk},
        {"trap", [this](EntityClient& e) { e.SetEntry(Entry("Spikes")); }, ActionMode::None,
         ActionMode::None},
        {"stash", [](EntityClient& e) { e.isStash = true; }, ActionMode::Stash, ActionMode::Walk},
        {"bookshelf", [](EntityClient& e) { e.isStash = e.isBookshelf = true; }, ActionMode::Bookshelf,
         ActionMode::Walk},
        {"crafting", [](EntityClient& e) { e.isCraftingStation = true; }, ActionMode::Crafting,
         ActionMode::Walk},
        {"usable", [](EntityClient& e) { e.isUsable = true; }, ActionMode::Use, ActionMode::Walk},
        {"toggle", [](EntityClient& e) { e.isToggleUsable = true; }, ActionMode::Toggle, ActionMode::Walk},
        {"toggle when solid, not solid",
         [](EntityClient& e)
         {
             // Losing solidity takes away the toggle but not the approach: the click gives None
             // while the plain cursor still gives Walk.
             e.isToggleUsable = e.useOnlyWhenSolid = true;
             e.solid = false;
         },
         ActionMode::None, ActionMode::Walk},
        {"rescue target", [](EntityClient& e) { e.isNpc = e.canBeRescued = true; }, ActionMode::Rescue,
         ActionMode::Walk},
        {"rescue target fading in",
         [](EntityClient& e)
         {
             e.isNpc = e.canBeRescued = true;
             // This value is also the mark by which the loop below recognises the fading case and
             // sets up the game data for it. Changing it here without changing the test there
             // would leave the entity not fading.
             e.fadedOpacity = 0.5f;
         },
         ActionMode::None, ActionMode::Walk},
        {"npc without covenant", [](EntityClient& e) { e.isNpc = true; }, ActionMode::Talk, ActionMode::Walk},
        {"scenery", [](EntityClient&) {}, ActionMode::None, ActionMode::None},
        {"another player",
         [](EntityClient& e)
         {
             // For another player's character solidity alone separates the two rows: solid is
             // walked to, not solid gives no interaction at all.
             e.replicatedKind = kRecordPlayerCharacter;
             e.solid = true;
         },
         ActionMode::Walk, ActionMode::Walk},
        {"another player, not solid",
         [](EntityClient& e)
         {
             e.replicatedKind = kRecordPlayerCharacter;
             e.solid = false;
         },
         ActionMode::None, ActionMode::None},
    };
    for (const Case& c : cases)
    {
        EntityClient e;
        e.entityId = 7;
        e.fading = false;
        c.make(e);
        // The exact comparison holds because 0.5 has an exact binary form. Fading needs both the
        // entity's own flag and the game data's switch, so the game data is created for this row
        // alone and deleted after the checks; for the other rows the delete acts on a null
        // pointer, which does nothing.
        if (e.fadedOpacity == 0.5f)
        {
            e.fading = true;
            g_gameData = new GameData;
            g_gameData->FadeInNewEntities = true;
        }
        EXPECT_EQ(e.GetInteractionCursor(true, false), c.click) << c.what;
        EXPECT_EQ(e.GetInteractionCursor(false, false), c.hover) << c.what;
        delete g_gameData;
        g_gameData = nullptr;
    }
    // Without a local player nothing can be done.
    mirrors.SetPlayer(nullptr);
    EntityClient monster;
    // Being attackable would otherwise be a reason to act on it, so None here comes from the
    // absent local player.
    monster.canAttack = true;
    EXPECT_EQ(monster.GetInteractionCursor(true, false), ActionMode::None);
}

TEST_F(EntityClientInteractionTest, StatusEffectsDecideHostilityFirst)
{
    EntityClient e;
    e.entityId = 7;
    e.canAttack = true;
    e.maxHealth = e.health = 5;
    EXPECT_TRUE(e.IsHostile(false));
    EXPECT_TRUE(e.IsHostile(true));
    // With both effects present the one that disallows attacks wins, even though the entity can be
    // attacked and is alive. The reverse follows below: with attacks switched off on the entity,
    // the allowing effect alone makes it hostile.
    e.record.statusEffects = {{Entry("Calm")->Id(), 1, 10}, {Entry("Rage")->Id(), 1, 10}};
    EXPECT_FALSE(e.IsHostile(false));
    EXPECT_FALSE(e.IsHostile(true));
    e.canAttack = false;
    e.record.statusEffects = {{Entry("Rage")->Id(), 1, 10}};
    EXPECT_TRUE(e.IsHostile(false));
    // The local player is never hostile.
    EntityClient* player = game->GetEntity(0);
    player->canAttack = true;
    EXPECT_FALSE(player->IsHostile(false));
}

// What the maps show: the doors of home, the actors of home on the world map, the other players,
// and out of the player's sight only its covenant's own.
TEST_F(EntityClientInteractionTest, TheMapsShowHomeOtherPlayersAndOnlyTheirOwnOutOfSight)
{
    World world;
    // Two appended levels give indices 0 and 1. Home is placed on level 1, so in the rows a level
    // of 1 means at home and 0 means away.
    world.AppendLevel(world.NewLevel());
    world.AppendLevel(world.NewLevel());
    g_world = &world;
    g_gameData = new GameData;
    g_gameData->ShowLineOfSightEntities = true; // no sight grid yet: every place is out of sight
    EntityClient* player = game->GetEntity(0);
    // The player must belong to covenant 0, because that covenant's home is set on the next line
    // and the own covenant's npc below carries the same index.
    player->covenantIndex = 0;
    game->AddCovenantClient(0).home = WorldPos2(1, 0.0f, 0.0f);
    MonsterArchetype archetype;
    struct Case
    {
        const char* what;
        std::function<void(EntityClient&)> make;
        bool worldMap, miniMap;
    };
    // The door is flagged as hidden from the mini map, yet the row at home expects it on both
    // maps: being a door of home outweighs the flag.
    auto door = [this](EntityClient& e, int level) {
        e.SetEntry(Entry("OakDoor"));
        e.hideFromMiniMap = true;
        e.position.cell = level;
    };
    // The actor is flagged as hidden from the world map, yet a living one at home is expected
    // there. The mini map still leaves it out, since it is out of sight.
    auto actor = [&archetype](EntityClient& e, int level) {
        e.archetype = &archetype;
        e.hideFromWorldMap = true;
        e.maxHealth = e.health = 5;
        e.position.cell = level;
    };
    const Case cases[] = {
        {"door at home", [&](EntityClient& e) { door(e, 1); }, true, true},
        {"broken door at home",
         [&](EntityClient& e)
         {
             door(e, 1);
             e.maxHealth = 10;
         },
         false, false},
        {"door away", [&](EntityClient& e) { door(e, 0); }, false, false},
        {"actor at home", [&](EntityClient& e) { actor(e, 1); }, true, false},
        {"dead actor at home",
         [&](EntityClient& e)
         {
             actor(e, 1);
             e.health = 0;
         },
         false, false},
        {"actor away", [&](EntityClient& e) { actor(e, 0); }, false, false},
        {"actor away, the player sees all",
         [&](EntityClient& e)
         {
             actor(e, 0);
             // This changes the shared player and not the entity under test, so it would leak into
             // later rows if the loop did not clear the flags at the start of each turn.
             player->flags |= 0x20000;
         },
         true, false},
        {"another player",
         [](EntityClient& e)
         {
             e.replicatedKind = kRecordPlayerCharacter;
             // Zero opacity shows that another player stays on both maps even when nothing of it
             // would be drawn.
             e.opacity = 0.0f;
         },
         true, true},
        {"own covenant's npc out of sight",
         [](EntityClient& e)
         {
             e.isNpc = true;
             e.covenantIndex = 0;
         },
         true, true},
        {"stranger out of sight", [](EntityClient& e) { e.isNpc = true; }, false, false},
        {"stranger in sight",
         [](EntityClient& e)
         {
             e.isNpc = true;
             // Turning the sight rule off puts the stranger on the mini map only; the world map
             // still leaves it out.
             g_gameData->ShowLineOfSightEntities = false;
         },
         false, true},
    };
    for (const Case& c : cases)
    {
        // Rows may alter the player's flags and the sight setting, so both are put back before the
        // next entity is made.
        player->flags = 0;
        g_gameData->ShowLineOfSightEntities = true;
        EntityClient e;
        e.entityId = 7;
        e.fading = false;
        // The valid position on level 0 must come before the row's own changes, because the door
        // and actor helpers then overwrite only the level and keep the coordinates.
        e.position.SetValid(WorldPos2(0, 5.0f, 5.0f));
        c.make(e);
        EXPECT_EQ(e.IsShownOnMap(true), c.worldMap) << c.what;
        EXPECT_EQ(e.IsShownOnMap(false), c.miniMap) << c.what;
    }
    delete g_gameData;
    g_gameData = nullptr;
    g_world = nullptr;
}

// A cheap sword on the ground, worth less than a quarter of the one worn and below half the player's
// level, gets no label while the player has money to make it small change; without money it does.
// Choosing what to fill an item from, a source of the fill table answers the plain cursor.
TEST_F(EntityClientInteractionTest, CheapItemsGoUnlabelledAndFillSourcesAreTargets)
{
    g_gameData = new GameData;
    UserVarSystem vars;
    vars.SetReady(true);
    g_userVarSystem = &vars;
    vars.FindOrCreate("ui_hideCrappyItems", "1");
    PlayerClient local;
    // The test needs real stats and an inventory, so its own PlayerClient takes the place of the
    // local player. It lives on the stack, which is why the pointer is cleared at the end before
    // it goes out of scope.
    client->m_localPlayer = &local;
    game->m_state.itemPrice = 1.0f;
    // Half of level 10 is 5, so the sword's item level of 1 stays below the level limit in all the
    // rows, and only money and value decide.
    local.stats.Set(CharacterStat::Level, 10);
    // The equipment group is given its size first, so that the hand's place exists when the worn
    // sword is put into it.
    local.inventory->SetGroupSize(EntityBase::kEquipmentGroup, 22);
    ItemBase* worn = local.inventory->NewItem();
    worn->ItemType = ItemType::HandPrimary;
    worn->CachedValue = 400;
    local.inventory->SetItem(EntityBase::kEquipmentGroup, EquipedLocation::HandPrimary, worn, false, true);
    EntityClient sword;
    sword.entityId = 7;
    sword.fading = false;
    sword.SetEntry(Entry("CheapSword"));
    sword.record.itemValue = 50;
    struct Case
    {
        int money, value;
        bool crappy;
    };
    // Small change (5 % of the money at most), half the worn one's worth, a quarter of it.
    for (const Case& c : {Case{5000, 50, true}, Case{0, 50, false}, Case{900, 50, false}, Case{5000, 200, false},
                          Case{5000, 100, true}, Case{5000, 99, true}})
    {
        local.stats.Set(CharacterStat::Money, c.money);
        sword.record.itemValue = c.value;
        EXPECT_EQ(sword.IsCrappyItem(), c.crappy) << c.money << " " << c.value;
        EXPECT_EQ(sword.IsHighlightable(true), !c.crappy) << c.money << " " << c.value;
    }
    // Looking the variable up again by name gives the one created above, so this switches the
    // setting off. Money 5000 and value 50 repeat the first row, which was crappy, so the label
    // can only come back because of the setting.
    vars.FindOrCreate("ui_hideCrappyItems", "1")->SetString("0");
    local.stats.Set(CharacterStat::Money, 5000);
    sword.record.itemValue = 50;
    EXPECT_TRUE(sword.IsHighlightable(true)) << "labelled while the setting is off";

    EntityClient well;
    well.entityId = 8;
    well.fading = false;
    well.SetEntry(Entry("Well"));
    well.isUsable = true;
    // The list is filled before the first check, so the well is already a source when it still
    // answers Use. Only the fill mode turns that into Walk, and the sword, which is not in the
    // list, keeps its pick-up.
    g_gameData->FillSource = {Entry("Well")};
    EXPECT_EQ(well.GetInteractionCursor(true, false), ActionMode::Use);
    game->m_fillMode = true;
    EXPECT_EQ(well.GetInteractionCursor(true, false), ActionMode::Walk);
    EXPECT_EQ(sword.GetInteractionCursor(true, false), ActionMode::PickUp) << "not a source";

    client->m_localPlayer = nullptr;
    g_userVarSystem = nullptr;
    delete g_gameData;
    g_gameData = nullptr;
}
} // namespace

TEST_F(EntityClientInteractionTest, TheNemesisMarksComeAfterEveryQuestAndDialogIcon)
{
    // The entity under test has id 7, so ids 8 and 9 match nothing and -1 stands for no nemesis.
    // The last row is the one that fixes the order: the entity is the nemesis and also has a
    // dialog, and slot 25 is expected over slot 26.
    constexpr int kDynamicDialog = 25, kNemesis = 26, kArchNemesis = 27; // the default texture slots
    struct Case
    {
        const char* what;
        int nemesis, archNemesis;
        bool dialog;
        int icon;
    } cases[] = {
        {"nobody's nemesis", -1, -1, false, -1},
        {"another entity is the nemesis", 8, 9, false, -1},
        {"the nemesis", 7, -1, false, kNemesis},
        {"the arch-nemesis", -1, 7, false, kArchNemesis},
        {"a nemesis with something to say", 7, -1, true, kDynamicDialog},
    };
    for (const Case& c : cases)
    {
        EntityClient e;
        e.entityId = 7;
        e.fading = false;
        e.record.dynamicDialog = c.dialog;
        game->m_state.nemesisEntity = c.nemesis;
        game->m_state.archNemesisEntity = c.archNemesis;
        EXPECT_EQ(e.GetOverHeadIconSlot(), c.icon) << c.what;
    }
}

// The shipped home's heart is a lifestone to the client: a click on it is walked up to, and the
// covenant card's bar finds it.
TEST(EntityClientLifestoneTest, TheShippedHomesHeartIsALifestone)
{
    std::ifstream in(LIFESTONE_SOURCE_DIR "/Assets/Database/objects.gdb", std::ios::binary);
    const std::string objects((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The newlines on both sides make the name match a whole line, so a longer name containing it,
    // or a mention inside another entry, is not taken for the entry's start.
    const std::size_t start = objects.find("\nObjectCovenantLifestone\n");
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = objects.find("\n}\n", start);
    ASSERT_NE(end, std::string::npos);
    // The cut runs from the character after the leading newline through the closing brace and its
    // newline. With start 10 and end 50 it begins at 11 and takes 42 characters, so the last one
    // is 52, the newline after the brace. The database then holds this one entry as shipped.
    gamedatatest::ScopedDatabase db{gamedatatest::Text(objects.substr(start + 1, end + 3 - start - 1))};
    ScopedGameClient mirrors;
    mirrors.SetPlayer(mirrors.Add(0, 0.0f, 0.0f));
    EntityClient* stone = mirrors.Add(1, 200.0f, 0.0f);
    stone->SetEntry(db.database.FindEntry("ObjectCovenantLifestone"));
    // The test never sets this flag itself; it has to follow from giving the mirror its database
    // entry.
    EXPECT_TRUE(stone->isLifeStone);
    EXPECT_EQ(stone->GetInteractionCursor(false, false), ActionMode::Walk);
}

// The marks over the head come from the game system's texture names (slots 12, 13, 26, 27): the shipped
// game system names a file of the starter content for each, so each mark draws in play.
TEST(EntityClientOverHeadMarksTest, TheShippedGameSystemNamesAFileForEachMark)
{
    std::ifstream in(LIFESTONE_SOURCE_DIR "/Assets/Database/gamesystem.gdb", std::ios::binary);
    const std::string system((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(system.empty());
    for (const char* key : {"TextureNameQuestAvailable", "TextureNameQuestCompleted", "TextureNameNemesis",
                            "TextureNameArchNemesis"})
    {
        // The leading tab and the trailing space bound the key, so a longer key that merely
        // contains this one cannot match.
        const std::string line = std::string("\t") + key + " ";
        const std::size_t at = system.find(line);
        ASSERT_NE(at, std::string::npos) << key;
        const std::size_t from = at + line.size();
        // The value runs to the first carriage return or line feed, so a file with Windows line
        // endings does not leave a stray character on the path. If the last line has no ending,
        // the search gives npos and substr stops at the end of the text.
        const std::string path = system.substr(from, system.find_first_of("\r\n", from) - from);
        std::ifstream file(std::string(LIFESTONE_SOURCE_DIR "/Assets/") + path, std::ios::binary);
        EXPECT_TRUE(file.good()) << key << " names " << path;
    }
}
