// A mirror's status effects follow the server's records by entry and level; the local player hears the
// lost-effect sound only for effects worth it.
#include "client/EntityClient.h"

#include "client/player/PlayerTestSupport.h"
#include "client/player/StatusEffectClient.h"

#include <gtest/gtest.h>

namespace
{
using playertest::ConnectedPlayer;

// Checks how SyncStatusEffects turns the record's list of entry, level and time into effect
// mirrors, and what the entity then answers from them. A test writes record.statusEffects, syncs
// and reads the result; without the sync the mirrors would still show the previous list. The sound
// test skips the record and asks the carrier about an effect it sets up itself.
const char* const kEffects = R"(
Short
{
	Type StatusEffect
	TotalTime 30
	Hide 1
}
ShortLoud
{
	Type StatusEffect
	TotalTime 30
	PlayLostEffectSound 1
}
Long
{
	Type StatusEffect
	TotalTime 60
	FreezeAnim 1
}
Sharp
{
	Type MonsterEnhancement
}
NotAnEffect
{
	Type Item
}
)";

// The name must exist in the loaded database, since the entry is used unchecked.
int Id(const char* name)
{
    return g_database->FindEntry(name)->Id();
}

class EntityClientStatusEffectsTest : public ::testing::Test
{
protected:
    // p is built before this body runs, so its database is there to take the effects, and Id can
    // find them in every test.
    EntityClientStatusEffectsTest() { p.env.database.database.LoadText(2, "effects.gdb", 0, -1, kEffects); }
    ConnectedPlayer p;
};
} // namespace

TEST_F(EntityClientStatusEffectsTest, APairListedOnceKeepsTheFirst)
{
    EntityClient* e = p.env.AddMonster(5, 0.0f, 0.0f);
    e->record.statusEffects = {{Id("Short"), 1, 20}, {Id("Short"), 1, 10}};
    e->SyncStatusEffects();
    ASSERT_EQ(e->statusEffectMirrors.size(), 2u);
    // Kept to show that the next sync reuses this object instead of building a new one.
    StatusEffectClient* first = e->statusEffectMirrors[0].get();
    e->record.statusEffects = {{Id("Short"), 1, 5}};
    e->SyncStatusEffects();
    ASSERT_EQ(e->statusEffectMirrors.size(), 1u);
    EXPECT_EQ(e->statusEffectMirrors[0].get(), first);
    // The surviving mirror takes the new record's time: 20 became 5.
    EXPECT_EQ(first->GetTime(), 5.0f);
}

TEST_F(EntityClientStatusEffectsTest, ElementsThatAreNoEffectsLeaveNothing)
{
    EntityClient* e = p.env.AddMonster(5, 0.0f, 0.0f);
    // An item, a number with no entry and an enhancement: only the last becomes a mirror, and the
    // others leave no empty place in the list.
    e->record.statusEffects = {{Id("NotAnEffect"), 1, 5}, {-7, 1, 5}, {Id("Sharp"), 2, 5}};
    e->SyncStatusEffects();
    ASSERT_EQ(e->statusEffectMirrors.size(), 1u);
    EXPECT_EQ(e->statusEffectMirrors[0]->GetEntry(), g_database->FindEntry("Sharp"));
}

TEST_F(EntityClientStatusEffectsTest, WhatTheEntityReadsFromItsEffects)
{
    EntityClient* e = p.env.AddMonster(5, 0.0f, 0.0f);
    e->record.statusEffects = {{Id("Short"), 1, 5}, {Id("Long"), 1, 5}};
    e->SyncStatusEffects();
    std::vector<StatusEffectClient*> shown;
    e->CollectShownStatusEffects(shown);
    ASSERT_EQ(shown.size(), 1u) << "hidden effects have no icon";
    EXPECT_EQ(shown[0]->GetEntry(), g_database->FindEntry("Long"));
    // Long carries FreezeAnim. Once the next sync drops it, the entity can animate again.
    EXPECT_FALSE(e->CanAnimate());
    EXPECT_TRUE(e->HasStatusEffect("Long"));
    EXPECT_FALSE(e->HasDamageBreaksEffect());
    e->record.statusEffects = {{Id("Statue"), 1, 5}};
    e->SyncStatusEffects();
    EXPECT_TRUE(e->CanAnimate());
    EXPECT_TRUE(e->HasDamageBreaksEffect());
    EXPECT_FALSE(e->HasStatusEffect("Long"));
}

TEST_F(EntityClientStatusEffectsTest, TheLostSoundPlaysOnlyForTheLocalPlayersWorthyEffects)
{
    struct Case
    {
        const char* effect;
        bool onPlayer;
        bool sounds;
    };
    // On the player, Short at 30 seconds is silent and ShortLoud sounds through its flag, while
    // Long at 60 sounds without one. On a monster even these two are silent.
    const Case cases[] = {
        {"Short", true, false}, {"ShortLoud", true, true}, {"Long", true, true},
        {"Long", false, false}, {"ShortLoud", false, false},
    };
    int id = 5;
    for (const Case& c : cases)
    {
        // The number advances only when a monster is added, so the two monsters get 5 and 6.
        EntityClient* carrier = c.onPlayer ? p.body : p.env.AddMonster(id++, 0.0f, 0.0f);
        StatusEffectClient effect;
        effect.SetDefinition(g_database->FindEntry(c.effect), 1, carrier);
        EXPECT_EQ(carrier->WouldPlayLostEffectSound(effect), c.sounds) << c.effect << " " << c.onPlayer;
    }
}
