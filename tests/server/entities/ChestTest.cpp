/*
 * Runs chests through setup, use, locks, saving and item collection on a small server without game
 * content files. ChestWorld builds that server from the kChests text, places a player with a
 * client, and installs a trap hook; its Make() puts a finished chest into the game. Tests then act
 * on the chest directly or through the player's input, and read the outcome from its fields, the
 * inventory or the lines queued for the client. Random numbers, game data and the chest hooks are
 * globals, so a test sets the values it depends on before the step that uses them.
 */
#include "server/entities/ItemTestSupport.h"

#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "gamedata/InteractionKind.h"
#include "net/EntityRecord.h"
#include "server/creatures/Actor.h"
#include "server/entities/Chest.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Trap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

using itemtest::Groups;
using itemtest::MakeItem;
using sentienttest::SentientServer;

namespace
{
// Each chest entry sets only the few fields its test needs. Where a roll would blur the result,
// the entry fixes it: a chance of 1 or 0, or equal limits such as MinItems 2 and MaxItems 2.
const char* kChests = R"(
KeyIron
{
	Type Item
	KeyName KeyIron
	CanBeUsed 1
	AlwaysIdentified 1
}
ItemKeyBasic
{
	Type Item
	KeyName KeyBasic
	CanBeUsed 1
	AlwaysIdentified 1
}
TrapDart
{
	Type Info
	JostleMult 1
}
ChestPlain
{
	Type Chest
	UsableObject 1
}
ChestSlow
{
	Type Chest
	UsableObject 1
	OpenTime 1
}
ChestTrapped
{
	Type Chest
	UsableObject 1
	TrapChance 1
}
ChestIron
{
	Type Chest
	UsableObject 1
	RequiresKey KeyIron
}
ChestLocked
{
	Type Chest
	UsableObject 1
	RequiresKey KeyBasic
}
ChestFaced
{
	Type Chest
	UsableObject 1
	InitDirection West
	InitDirection West
}
ChestGold
{
	Type Chest
	UsableObject 1
	GoldOnly 1
	ItemChance 0
}
ChestWise
{
	Type Chest
	UsableObject 1
	AttributeNeededToOpen Strength
	BaseAttributeNeededToOpen 5
	MinAttributeNeededToOpenPerLevel 1
	MaxAttributeNeededToOpenPerLevel 9
}
ChestBlessed
{
	Type Chest
	UsableObject 1
	ReputationChange 12
}
ChestCursed
{
	Type Chest
	UsableObject 1
	ReputationChange -5
}
ChestUrn
{
	Type Chest
	CanAttack 1
	MinHealth 2
	MaxHealth 4
	ChanceToStartBroken 1
}
ChestTwo
{
	Type Chest
	UsableObject 1
	MinItems 2
	MaxItems 2
}
ChestCollector
{
	Type Chest
	UsableObject 1
	CollectDist 50
}
ChestStatueMale
{
	Type Chest
}
ChestStatueFemale
{
	Type Chest
}
ChestDeadBodyUniqueMale
{
	Type Chest
	UsableObject 1
}
ChestDeadBodyUniqueFemale
{
	Type Chest
	UsableObject 1
}
)";

// Two bare levels: 0 without traps, 1 with them; a player at level 0 with a connection. The chest
// hooks draw "TrapDart" from the trap table and are cleared afterwards.
struct ChestWorld
{
    // Client 0 gets the player's entity id, which is how messages meant for the player end up in
    // the queue that Lines() reads. The trap hook is in place before a test can make its first
    // chest.
    ChestWorld() : w(kChests), levels(4)
    {
        w.server.game->CreateLevelStates(4);
        levels.world.GetLevel(1)->area->TrapsAllowed = true;
        player = w.Make<Player>("ClassFixture");
        player->position = WorldPos2(0, 30.0f, 10.0f);
        w.server.host.clients.resize(1);
        w.server.host.clients[0].playerId = player->entityId;
        Groups(player);
        g_chestContentHooks.pickTrap = [](int) { return g_database->FindEntry("TrapDart"); };
    }
    // The hooks are global and would otherwise carry the TrapDart lambda into whatever test runs
    // next.
    ~ChestWorld() { g_chestContentHooks = ChestContentHooks(); }

    // Here cell is the index of the level the chest stands on, while level is the chest's own
    // level; the two may differ widely, as in Make("ChestLocked", 3, 40). Entry, position and
    // level are set before AddEntity, and SetupForLevel comes last because it works on the
    // finished chest. Callers do not delete the result; to remove it early they go through the
    // game's DeleteEntity.
    Chest* Make(const char* entry, int cell = 0, int level = 1)
    {
        auto* chest = new Chest;
        chest->SetEntry(g_database->FindEntry(entry));
        chest->position = chest->gridPosition = WorldPos2(cell, 10.0f, 10.0f);
        chest->SetLevel(level);
        w.server.game->AddEntity(chest, 0, true);
        chest->SetupForLevel(cell);
        return chest;
    }

    // The key goes into slot 0 of the group, which is where the tests look afterwards to see
    // whether it was used up.
    void GiveKey(const char* entry, int group = InventoryGroupIndex::Main)
    {
        Item* key = MakeItem(ItemType::Other);
        key->SetEntry(g_database->FindEntry(entry));
        player->GetServerInventory()->SetItem(group, 0, key, false, true);
    }

    std::vector<std::string> Lines() { return w.server.host.clients[0].QueuedLines(); }
    // Looks for the part anywhere in a line. Reading leaves the lines queued, so a match may also
    // come from an earlier action of the same test; pick a text that only the step under test
    // produces.
    bool Said(const std::string& part)
    {
        const std::vector<std::string> lines = Lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    SentientServer w;
    servertest::ScopedLevelTable levels;
    Player* player = nullptr;
};
} // namespace

TEST(ChestTest, NoRealTrapWhereTheLevelForbidsTrapsWhateverTheChance)
{
    ChestWorld c;
    int trappedWhereAllowed = 0;
    for (uint32_t seed = 1; seed <= 500; ++seed)
    {
        // A new seed each round varies the draws, and printing it with a failure lets that one
        // round be repeated.
        g_random->Seed(0, seed);
        Chest* forbidden = c.Make("ChestTrapped", 0);
        EXPECT_EQ(forbidden->trap, nullptr) << seed;
        EXPECT_EQ(forbidden->shownTrap, nullptr) << seed;
        Chest* allowed = c.Make("ChestTrapped", 1);
        // A chest counts only if it has both the real trap and the shown one, so the total reaches
        // 500 only when no round misses either.
        trappedWhereAllowed += allowed->trap && allowed->shownTrap ? 1 : 0;
        c.w.server.game->DeleteEntity(forbidden, true);
        c.w.server.game->DeleteEntity(allowed, true);
    }
    EXPECT_EQ(trappedWhereAllowed, 500);
}

TEST(ChestTest, FacingWithoutAListIsSouthThenSouthWestThenWestAndAListIsTaken)
{
    ChestWorld c;
    Chest* chest = c.Make("ChestPlain");
    std::array<int, 8> counts{};
    constexpr int kTries = 20000;
    for (int i = 0; i < kTries; ++i)
    {
        // Setup rolls the facing anew on each call, so one chest can supply all the samples.
        chest->SetupForLevel(0);
        for (int d = 0; d < 8; ++d)
            if (chest->facing == Entity::DirectionFacing(d))
                ++counts[std::size_t(d)];
    }
    // Of 20000 tries about 6600 should face south. The spread of such a count is about 67, and the
    // tolerance of 0.015 allows 300, so chance alone hardly ever fails this.
    EXPECT_NEAR(counts[4] / double(kTries), 0.33, 0.015);
    EXPECT_NEAR(counts[5] / double(kTries), 0.335, 0.015);
    EXPECT_NEAR(counts[6] / double(kTries), 0.335, 0.015);
    // The three counts must add up to all tries, which rules out the other five directions.
    EXPECT_EQ(counts[4] + counts[5] + counts[6], kTries);

    // The entry lists West twice, so whichever of the two is drawn, the answer is direction 6.
    EXPECT_EQ(c.Make("ChestFaced")->facing, Entity::DirectionFacing(6));
}

TEST(ChestTest, StatsRecordAndSave)
{
    ChestWorld c;
    Chest* chest = c.Make("ChestPlain", 0, 7);
    // For level 7, Skill1 gives back the level and ResistancePoison is 4 * 7 = 28. Asking for the
    // Level stat gives 0, so that stat is no way to learn a chest's level.
    EXPECT_EQ(chest->GetStat(CharacterStat::Skill1), 7);
    EXPECT_EQ(chest->GetStat(CharacterStat::ResistancePoison), 28);
    EXPECT_EQ(chest->GetStat(CharacterStat::Level), 0);

    // No trap at all: every viewer sees it for sure and is shown none.
    EntityRecordFields f;
    chest->FillChestRecord(f, c.player);
    EXPECT_TRUE(f.usable);
    EXPECT_FLOAT_EQ(f.trapPerceptionChance, 1.0f);
    EXPECT_EQ(f.trapEntry, -1);
    EXPECT_FLOAT_EQ(f.lockPickChance, 1.0f);

    Item* stored = MakeItem(ItemType::Other);
    stored->SetEntry(g_database->FindEntry("KeyIron"));
    chest->AddStoredItem(stored);
    chest->requiresKey = "KeyIron";
    chest->displayName = "Hoard";
    ASSERT_TRUE(chest->ShouldSave());
    MessageBuffer buffer;
    chest->Save(buffer);

    Chest loaded;
    // Set to 1 beforehand so that the 0 checked below can only come from Load.
    loaded.chanceToStartBroken = 1.0f;
    // Writing and reading share one position, so the buffer has to be rewound before it is loaded.
    buffer.position = 0;
    loaded.Load(kSavedFileVersion, buffer);
    EXPECT_FALSE(loaded.loadFailed);
    ASSERT_EQ(loaded.storedItems.size(), 1u);
    // Load builds a new item, so the entries are compared and not the item pointers.
    EXPECT_EQ(loaded.storedItems[0]->GetEntry(), g_database->FindEntry("KeyIron"));
    EXPECT_EQ(loaded.requiresKey, "KeyIron");
    EXPECT_EQ(loaded.displayName, "Hoard");
    EXPECT_EQ(loaded.chanceToStartBroken, 0.0f); // a loaded chest never starts broken

    chest->closed = false;
    EXPECT_FALSE(chest->ShouldSave());
    // Closed again first, so that the next check fails to save because of broken alone.
    chest->closed = true;
    chest->broken = true;
    EXPECT_FALSE(chest->ShouldSave());
}

TEST(ChestTest, AStoredItemCountTheRecordCannotHoldFailsTheRead)
{
    ChestWorld c;
    Chest* chest = c.Make("ChestPlain");
    MessageBuffer buffer;
    // The qualified call writes only the Entity part. The test then writes the chest's part by
    // hand: a count of 5000000 with no items behind it, and two empty strings. Load has to reject
    // the count before it tries to read that many.
    chest->Entity::Save(buffer);
    buffer.WriteInt(5000000);
    buffer.WriteString("");
    buffer.WriteString("");
    Chest loaded;
    buffer.position = 0;
    testing::internal::CaptureStderr();
    loaded.Load(kSavedFileVersion, buffer);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(loaded.loadFailed);
    EXPECT_TRUE(loaded.storedItems.empty());
    EXPECT_NE(log.find("world file"), std::string::npos) << log;
}

TEST(ChestTest, AnUrnBreaksAtItsFirstUpdateButNotOnceLoaded)
{
    ChestWorld c;
    Chest* urn = c.Make("ChestUrn");
    EXPECT_GE(urn->maxHealth, 2);
    EXPECT_LE(urn->maxHealth, 4);
    // The entry's chance to start broken is 1, so the first update is certain to break the urn.
    // The chance is then 0, which keeps later updates from rolling again.
    urn->Update(0.05f);
    EXPECT_TRUE(urn->broken);
    EXPECT_FALSE(urn->closed);
    EXPECT_EQ(urn->chanceToStartBroken, 0.0f);

    Chest* kept = c.Make("ChestUrn");
    MessageBuffer buffer;
    kept->Save(buffer);
    buffer.position = 0;
    // Saved before any update and loaded into itself: the chance was still 1 when written, and
    // loading clears it, so the update below leaves the urn whole.
    kept->Load(kSavedFileVersion, buffer);
    kept->Update(0.05f);
    EXPECT_FALSE(kept->broken);
}

TEST(ChestTest, OpeningTimeZeroOpensAtOnceAndGivesTheRewardLineWithItsSign)
{
    ChestWorld c;
    // With 1000 points needed, the changes of +12 and -5 stay far from the threshold.
    c.player->SetStat(CharacterStat::ReputationPointsNeeded, 1000);
    Chest* blessed = c.Make("ChestBlessed");
    blessed->TryUse(c.player);
    EXPECT_FALSE(blessed->closed);
    EXPECT_FALSE(blessed->solid);
    EXPECT_TRUE(c.Said(FormatString("dmg %d +", c.player->entityId))) << "gain";

    Chest* cursed = c.Make("ChestCursed");
    cursed->TryUse(c.player);
    EXPECT_FALSE(cursed->closed);
    bool loss = false;
    for (const std::string& line : c.Lines())
        loss = loss || (line.rfind(FormatString("dmg %d -", c.player->entityId), 0) == 0 &&
                        line.find("$$rp$$") != std::string::npos);
    EXPECT_TRUE(loss);
}

// A click on a chest reaches the server as the opened-container kind of the player's input: entering
// it tries the chest (a repeated report does nothing more), a chest out of reach is left alone, and
// leaving the kind before a timed opening ends calls it off.
TEST(ChestTest, OpeningAChestFromTheInputTriesItAndLeavingCallsOffItsTimedOpening)
{
    ChestWorld c;
    // Advances the events in steps of 0.05 s. A call with 1.5 takes about 30 steps and so runs
    // past the one second ChestSlow needs to open.
    auto tick = [&](float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f)
            c.w.server.game->ProcessEvents(0.05f);
    };
    Chest* plain = c.Make("ChestPlain");
    c.player->SetInteraction(InteractionKind::OpenedContainerAgain, plain->entityId);
    EXPECT_FALSE(plain->closed);

    Chest* far = c.Make("ChestPlain");
    // The player stands at x = 30, so the chest is 2 * kRequestReach - 20 away, which is out of
    // reach for any reach above 20.
    far->position = far->gridPosition = WorldPos2(0, 10.0f + 2.0f * Player::kRequestReach, 10.0f);
    c.player->SetInteraction(InteractionKind::OpenedContainer, far->entityId);
    EXPECT_TRUE(far->closed);

    Chest* slow = c.Make("ChestSlow");
    c.player->SetInteraction(InteractionKind::OpenedContainer, slow->entityId);
    EXPECT_TRUE(slow->closed);
    c.player->SetInteraction(InteractionKind::None, 0); // walked off before the opening ended
    // Waiting longer than the opening time shows that the opening was dropped and not just
    // delayed.
    tick(1.5f);
    EXPECT_TRUE(slow->closed);
    c.player->SetInteraction(InteractionKind::OpenedContainer, slow->entityId);
    // The repeated report must not call off the opening that the first one started.
    c.player->SetInteraction(InteractionKind::OpenedContainer, slow->entityId); // the same report each frame
    tick(1.5f);
    EXPECT_FALSE(slow->closed);
}

TEST(ChestTest, LockedChestsNameTheirKeyAndOpenOnlyForACarriedKeyThatIsUsedUp)
{
    ChestWorld c;
    Chest* basic = c.Make("ChestLocked");
    basic->TryUse(c.player);
    EXPECT_TRUE(basic->closed);
    // A chest that needs KeyBasic answers with a general text; one that needs another key, like
    // ChestIron below, names that key.
    EXPECT_TRUE(c.Said("$$ChestLocked$$"));

    Chest* iron = c.Make("ChestIron");
    iron->TryUse(c.player);
    EXPECT_TRUE(iron->closed);
    EXPECT_TRUE(c.Said("RequiresKeyXChest"));
    EXPECT_TRUE(c.Said("$$KeyIron$$"));

    // A key in the stash is seen by the check but cannot be used up: the chest stays shut.
    c.player->GetServerInventory()->SetGroupSize(InventoryGroupIndex::Stash, 4);
    c.GiveKey("KeyIron", InventoryGroupIndex::Stash);
    iron->TryUse(c.player);
    EXPECT_TRUE(iron->closed);
    EXPECT_NE(c.player->GetServerInventory()->GetItem(InventoryGroupIndex::Stash, 0), nullptr);

    c.GiveKey("KeyIron");
    iron->TryUse(c.player);
    EXPECT_FALSE(iron->closed);
    EXPECT_EQ(c.player->GetServerInventory()->GetItem(InventoryGroupIndex::Main, 0), nullptr);
}

TEST(ChestTest, APickedLockClearsTheKeyAndTheLockFollowsTheLevelIndex)
{
    ChestWorld c;
    g_gameData->LockPickMult = 1.0f;
    g_gameData->LockPickChanceChange = 0.1f;
    c.player->SetStat(CharacterStat::LockPicking, 3);
    // Index 3 and level 40 are far apart on purpose: a chance worked out from the chest's level
    // instead of the index would not match the one expected below.
    Chest* chest = c.Make("ChestLocked", 3, 40); // level index 3, chest level 40
    EntityRecordFields f;
    chest->FillChestRecord(f, c.player);
    EXPECT_TRUE(f.locked);
    EXPECT_FLOAT_EQ(f.lockPickChance, g_gameData->GetLevelGapChance(3, c.player->GetStat(CharacterStat::LockPicking)));

    c.player->SetStat(CharacterStat::LockPicking, 100); // chance 1
    chest->PickLock(c.player);
    EXPECT_TRUE(chest->requiresKey.empty());
    EXPECT_FALSE(chest->closed);
    EXPECT_TRUE(c.Said("$$LockPicked$$"));
}

TEST(ChestTest, TheChallengeAsksTheSameValueOnEveryTryOfALevel)
{
    ChestWorld c;
    c.levels.world.GetLevel(2)->monsterLevel = 5;
    c.levels.world.GetLevel(2)->seed = 1234;
    Chest* first = c.Make("ChestWise", 2);
    Chest* second = c.Make("ChestWise", 2);
    const int needed = first->GetAttributeNeeded();
    // The level's monster level of 5 counts as 4 steps above the first. With a base of 5 and 1 to
    // 9 per step, the value lies between 5 + 4 = 9 and 5 + 36 = 41.
    EXPECT_GE(needed, 5 + 4 * 1);
    EXPECT_LE(needed, 5 + 4 * 9);
    for (int i = 0; i < 5; ++i)
    {
        // Moves the shared generator on, so a value drawn from it on each call would change
        // between tries. The second chest shows that the value belongs to the level and not to one
        // chest.
        g_random->Float(0);
        EXPECT_EQ(first->GetAttributeNeeded(), needed);
        EXPECT_EQ(second->GetAttributeNeeded(), needed);
    }

    // One point short fails and the exact value passes, so the comparison includes equality. A
    // failed try leaves the chest usable for the next one.
    c.player->SetStat(CharacterStat::Strength, needed - 1);
    first->Use(c.player);
    EXPECT_TRUE(first->closed);
    EXPECT_TRUE(c.Said("FailedChestChallenge"));
    c.player->SetStat(CharacterStat::Strength, needed);
    first->Use(c.player);
    EXPECT_FALSE(first->closed);
    EXPECT_TRUE(c.Said("PassedChestChallenge"));
}

TEST(ChestTest, ARestrictedChestWhoseChanceFailsStaysClosed)
{
    ChestWorld c;
    Chest* gold = c.Make("ChestGold");
    // An ItemChance of 0 is sure to fail. The chest then stays closed, so the same one can be used
    // again once its chance is 1.
    gold->Use(c.player);
    EXPECT_TRUE(gold->closed);
    gold->itemChance = 1.0f;
    gold->Use(c.player);
    EXPECT_FALSE(gold->closed);

    // With a real trap and "NoLootIfTrap" the item chance is 0.
    Chest* trapped = c.Make("ChestGold");
    trapped->itemChance = 1.0f;
    trapped->noLootIfTrap = true;
    // ChestGold has no TrapChance, so the trap is put in by hand. It then outweighs the item
    // chance of 1 set above.
    trapped->trap = new Trap(g_database->FindEntry("TrapDart"));
    EXPECT_EQ(trapped->GetItemChance(), 0.0f);
}

TEST(ChestTest, StatuesAreLevelOneFacingWestAndDeadBodiesOnlyForNpcs)
{
    ChestWorld c;
    // A monster level of 30 where the statue will stand shows that its level 1 is fixed and not
    // taken from the surroundings.
    c.levels.world.GetLevel(1)->monsterLevel = 30;
    c.player->name = "Ada";
    Chest* statue = Chest::CreatePlayerStatue(c.player, WorldPos2(1, 40.0f, 40.0f));
    ASSERT_NE(statue, nullptr);
    EXPECT_EQ(statue->level, 1);
    EXPECT_EQ(statue->facing, -90.0f);
    EXPECT_NE(statue->displayName.find("PlayerStatueName"), std::string::npos);
    EXPECT_NE(statue->displayName.find("Ada"), std::string::npos);

    EXPECT_EQ(Chest::CreateDeadBodyChest(nullptr, WorldPos2(0, 1.0f, 1.0f), false), nullptr);
    auto* monster = c.w.Make<Actor>();
    EXPECT_FALSE(monster->IsNpc());
    EXPECT_EQ(Chest::CreateDeadBodyChest(monster, WorldPos2(0, 1.0f, 1.0f), false), nullptr);
}

TEST(ChestTest, CollectingTakesItemsUpToExactlyTheDistance)
{
    ChestWorld c;
    Chest* chest = c.Make("ChestCollector");
    auto item = [] {
        Item* made = MakeItem(ItemType::Other);
        made->SetEntry(g_database->FindEntry("KeyIron"));
        return made;
    };
    Item* atEdge = item();
    // The chest is at x = 10 and collects up to 50, so x = 60 is exactly on the limit and is
    // taken, while 60.5 is refused. A taken item passes to the chest; a refused one still belongs
    // to the caller, who deletes it.
    EXPECT_TRUE(Chest::TryCollectItem(chest, atEdge, WorldPos2(0, 60.0f, 10.0f)));
    Item* beyond = item();
    EXPECT_FALSE(Chest::TryCollectItem(chest, beyond, WorldPos2(0, 60.5f, 10.0f)));
    delete beyond;
    Chest* plain = c.Make("ChestPlain");
    Item* none = item();
    // Without a CollectDist a chest takes nothing, not even an item at its own position.
    EXPECT_FALSE(Chest::TryCollectItem(plain, none, plain->position));
    delete none;

    ItemGround* near = ItemGround::DropItem(WorldPos2(0, 10.0f, 10.0f), item(), true, false, false, true);
    ASSERT_NE(near, nullptr);
    Chest::CollectGroundItems(chest);
    // The two are the item taken at the edge and the one just picked up from the ground.
    EXPECT_EQ(chest->storedItems.size(), 2u);

    // Opening spills what it holds.
    chest->Use(c.player);
    EXPECT_FALSE(chest->closed);
    EXPECT_TRUE(chest->storedItems.empty());
}

TEST(ChestTest, AnOpenedChestIsFilledFromTheItemsOfItsLevelAndAGoldPilePays)
{
    ChestWorld c;
    Chest* chest = c.Make("ChestTwo");
    chest->Use(c.player);
    EXPECT_FALSE(chest->closed);
    EXPECT_EQ(chest->itemsMade, 2);
    int onGround = 0;
    // Slots may be empty; the cast of a null pointer gives null, so they count as 0.
    for (const EntitySlot& slot : c.w.server.game->entities)
        onGround += dynamic_cast<ItemGround*>(slot.entity) ? 1 : 0;
    EXPECT_EQ(onGround, 2);

    g_gameData->MaxMoney = 100000;
    Chest* gold = c.Make("ChestGold");
    // The entry's ItemChance is 0, and a gold-only chest whose chance fails would stay closed and
    // pay nothing.
    gold->itemChance = 1.0f;
    const int before = c.player->GetStat(CharacterStat::Money);
    gold->Use(c.player);
    EXPECT_GT(c.player->GetStat(CharacterStat::Money), before);
}
