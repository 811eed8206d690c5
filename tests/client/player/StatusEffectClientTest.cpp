// The client's status effects: the time the server reports, forever effects on players, the binding
// kept while the entry stays, and the unlock criteria's comparison.
#include "client/player/StatusEffectClient.h"

#include "content/Database.h"
#include "gamedata/GameDataTestSupport.h"
#include "net/EntityRecord.h"
#include "support/ScopedGameClient.h"

#include <gtest/gtest.h>

namespace
{
// Burning sets no Forever, while Cursed sets both Forever and NotForeverOnPlayer, so whether
// Cursed lasts depends on who carries it.
const char* const kEffects = R"(
Burning
{
	Type StatusEffect
	HideIcon 1
}
Cursed
{
	Type StatusEffect
	Forever 1
	NotForeverOnPlayer 1
	AlwaysBlink 1
}
)";
} // namespace

TEST(StatusEffectClientTest, TheRecordsEffectsBecomeClientEffectsThatKeepTheirBinding)
{
    gamedatatest::ScopedDatabase database({{"effects.gdb", kEffects, -1}});
    ScopedGameClient scoped;
    EntityClient* monster = scoped.Add(3, 0.0f, 0.0f);
    const int burning = g_database->FindEntry("Burning")->Id();
    monster->record.statusEffects = {ReplicatedStatusEffect{burning, 2, 30}};
    monster->SyncStatusEffects();
    ASSERT_EQ(monster->statusEffectMirrors.size(), 1u);
    // A reference to the mirror itself, so that its address can be compared after the next sync.
    StatusEffectClient& effect = *monster->statusEffectMirrors[0];
    EXPECT_EQ(effect.GetTime(), 30.0f);
    EXPECT_FALSE(effect.IsForever());
    EXPECT_TRUE(effect.HideIcon);
    EXPECT_FALSE(effect.AlwaysBlink);

    // The same entry and level again: only the time changes, the entry is not read again.
    effect.Forever = true;
    // Burning has no Forever field, so the value set by hand is a marker: reading the entry again
    // would turn it back to false.
    monster->record.statusEffects = {ReplicatedStatusEffect{burning, 2, 12}};
    monster->SyncStatusEffects();
    EXPECT_EQ(monster->statusEffectMirrors[0].get(), &effect);
    EXPECT_EQ(effect.GetTime(), 12.0f);
    EXPECT_TRUE(effect.Forever) << "bound once";
    // Another level is another effect.
    monster->record.statusEffects = {ReplicatedStatusEffect{burning, 3, 12}};
    // The level 2 mirror may be gone after this sync, so effect must not be used from here on; the
    // checks go through the vector.
    monster->SyncStatusEffects();
    ASSERT_EQ(monster->statusEffectMirrors.size(), 1u);
    EXPECT_EQ(monster->statusEffectMirrors[0]->Level, 3);

    monster->record.statusEffects.clear();
    monster->SyncStatusEffects();
    EXPECT_TRUE(monster->statusEffectMirrors.empty());
}

TEST(StatusEffectClientTest, NotForeverOnPlayerHoldsForMonstersOnly)
{
    gamedatatest::ScopedDatabase database({{"effects.gdb", kEffects, -1}});
    ScopedGameClient scoped;
    EntityClient* monster = scoped.Add(3, 0.0f, 0.0f);
    EntityClient* hero = scoped.Add(4, 0.0f, 0.0f);
    // Another player's character is known only in a network game.
    scoped.client.m_socketNetworked = true;
    scoped.client.m_connection.m_state = kClientInGame;
    scoped.client.m_connection.m_serverPlayers.slots.resize(2);
    // Slot 1 names entity 4, which makes the hero a player's character; entity 3 is in no slot and
    // stays a monster.
    scoped.client.m_connection.m_serverPlayers.slots[1].entityId = 4;
    for (EntityClient* carrier : {monster, hero})
    {
        StatusEffectClient effect;
        effect.target = carrier;
        effect.SetDefinition(g_database->FindEntry("Cursed"), 1, carrier);
        // Shows that the entry was really read, so a false IsForever for the hero comes from the
        // player rule and not from an unbound effect.
        EXPECT_TRUE(effect.AlwaysBlink);
        EXPECT_EQ(effect.IsForever(), carrier == monster);
    }
}

TEST(StatusEffectClientTest, CompareValuesKnowsFiveComparisons)
{
    struct Case
    {
        int value, comparison, threshold;
        bool result;
    };
    // Equality separates the codes: 0 and 3 refuse 5 against 5, while 1, 2 and 4 accept it. Codes
    // outside 0 to 4 give false even where a comparison would seem to hold, as with 9 against 1
    // under code 5 or 1 against 1 under -1. The last row checks that negative numbers compare as
    // signed.
    const Case cases[] = {{5, 0, 5, false}, {6, 0, 5, true},  {5, 1, 5, true},   {4, 1, 5, false},
                          {5, 2, 5, true},  {4, 2, 5, false}, {4, 3, 5, true},   {5, 3, 5, false},
                          {5, 4, 5, true},  {6, 4, 5, false}, {5, 5, 5, false},  {9, 5, 1, false},
                          {1, -1, 1, false}, {-3, 3, -2, true}};
    for (const Case& c : cases)
        EXPECT_EQ(CompareValues(c.value, c.comparison, c.threshold), c.result)
            << c.value << " " << c.comparison << " " << c.threshold;
}
