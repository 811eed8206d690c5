// What a click on a mirror means, and hostility.
#include "client/EntityClient.h"

#include "gamedata/GameDataTestSupport.h"
#include "support/ScopedGameClient.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
class EntityClientInteractionTest : public ::testing::Test
{
protected:
    void SetUp() override { mirrors.SetPlayer(mirrors.Add(0, 0.0f, 0.0f)); }
    DatabaseEntry* Entry(const char* name) { return db.database.FindEntry(name); }

    gamedatatest::ScopedDatabase db{
        gamedatatest::Text("Calm\n{\n Type StatusEffect\n DisallowsPlayerToAttack 1\n}\n"
                           "Rage\n{\n Type StatusEffect\n AllowsPlayerToAttack 1\n}\n"
                           "Rock\n{\n Type Item\n}\nCoins\n{\n Type Money\n}\nSpikes\n{\n Type Trap\n}\n")};
    ScopedGameClient mirrors;
    GameClient* game = mirrors.game.get();
    Client* client = &mirrors.client;
};

TEST_F(EntityClientInteractionTest, AClickMeansWhatTheEntityOffers)
{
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
             e.fadedOpacity = 0.5f;
         },
         ActionMode::None, ActionMode::Walk},
        {"npc without covenant", [](EntityClient& e) { e.isNpc = true; }, ActionMode::Talk, ActionMode::Walk},
        {"scenery", [](EntityClient&) {}, ActionMode::None, ActionMode::None},
        {"another player",
         [](EntityClient& e)
         {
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
} // namespace
