/*
 * Checks what surrounds a hit in CombatSystem: spreading elemental damage before it lands, the
 * text sent to a client, who an area blast spares, and the notice a victim's covenant receives.
 * Results are read from the changed DamageList, the command queue of a connected client, the
 * health of the entities, or a covenant that counts its calls. A client sees text only once its
 * playerId names the player's entity, so that link is made before PrintHit is called.
 */
#include "server/CombatSystem.h"

#include "server/CombatTestSupport.h"
#include "gamedata/DamageList.h"
#include "server/covenants/ActorCovenant.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>


using combattest::Living;
using HitsWorld = combattest::CombatWorld;

TEST(CombatHitsTest, HarmonySpreadsAnElementOverTheFour)
{
    HitsWorld w;
    Sentient* a = w.Make();
    DamageList list;
    list.AddRange(DamageType::Fire, 8, 8);
    list.AddRange(DamageType::Physical, 5, 5);
    w.combat.ApplyElementalHarmony(a, nullptr, list); // harmony 0: nothing moves
    EXPECT_EQ(list.Count(), 2);

    // At the capped harmony of 1 the whole 8 fire is shared by four elements, 2 each, while the 5
    // physical is no element and stays put.
    g_gameData->DynamicStatBase[DynamicCharacterStat::ElementalHarmony] = 3.0f; // capped at 1
    w.combat.ApplyElementalHarmony(a, nullptr, list);
    for (int type : {DamageType::Fire, DamageType::Cold, DamageType::Poison, DamageType::Lightning})
    {
        // Passing false keeps the lookup from adding an entry, so a type the spread left out shows
        // up as null.
        const DamageRange* r = list.FindOrAdd(type, false);
        ASSERT_NE(r, nullptr) << type;
        EXPECT_FLOAT_EQ(r->min, 2.0f) << type;
        EXPECT_FLOAT_EQ(r->max, 2.0f) << type;
    }
    EXPECT_FLOAT_EQ(list.FindOrAdd(DamageType::Physical, false)->max, 5.0f);
}

TEST(CombatHitsTest, TheHitTextNamesTheSpecialHit)
{
    HitsWorld w;
    Living* t = w.Make<Living>();
    t->maxHealth = t->health = 100;
    auto* player = w.Make<Player>();
    player->position = WorldPos2(0, 500.0f, 500.0f); // far away: told as the attacker
    w.server.host.clients.resize(1);
    w.server.host.clients[0].playerId = player->entityId;
    ServerClient& client = w.server.host.clients[0];
    const std::string id = std::to_string(t->entityId);
    // Rows with two flags fix the precedence: critical beats crushing, crushing beats stunning,
    // stunning beats deep. A hit with no flag is the bare number.
    const struct
    {
        bool crit, crush, stun, deep;
        std::string text;
    } rows[] = {{false, false, false, false, "12"},
                {true, true, false, false, "$$CritHitPrint~<12@@>~$$"},
                {false, true, true, false, "$$CrushHitPrint~<12@@>~$$"},
                {false, false, true, true, "$$StunHitPrint~<12@@>~$$"},
                {false, false, false, true, "$$DeepHitPrint~<12@@>~$$"}};
    for (const auto& row : rows)
    {
        // An empty queue for each row makes lines[0] the text of this row's hit.
        client.commands = SequencedCommandQueue();
        w.combat.PrintHit(t, 12, player, 2, row.crit, row.crush, row.stun, row.deep, 0, true, nullptr);
        const std::vector<std::string> lines = client.QueuedLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "dmg " + id + " " + row.text);
    }
}

TEST(CombatHitsTest, AnAreaBlastSparesItsSourceAndAPlayersFellows)
{
    HitsWorld w;
    w.server.game->CreateLevelStates(1);
    auto* blaster = w.Make<Player>();
    auto* other = w.Make<Player>();
    Living* monster = w.Make<Living>();
    // At distance 0 from the blast nobody is spared by range, so the unhurt second player is
    // spared for being a player.
    for (Sentient* s : std::initializer_list<Sentient*>{blaster, other, monster})
        s->maxHealth = s->health = 100; // all stand at the same spot
    DamageList list;
    list.AddRange(DamageType::Fire, 10, 10);
    w.combat.DamageArea(blaster, blaster->position, 20.0f, list, true, nullptr);
    EXPECT_EQ(blaster->health, 100);
    EXPECT_EQ(other->health, 100);
    EXPECT_EQ(monster->health, 90);
}

namespace
{
// A covenant that counts the damage notices its members bring it.
struct CountingCovenant : ActorCovenant
{
    // Does not call the base class, so the reaction of ActorCovenant to the notice stays out of
    // the test.
    void OnMemberDamaged(Entity* victim, Entity* attacker, float amount, bool flag) override
    {
        (void)victim;
        (void)attacker;
        ++notices;
        total += amount;
        // Holds the flag of the latest notice only, not whether one ever came over time.
        overTime = flag;
    }
    int notices = 0;
    float total = 0.0f;
    bool overTime = false;
};
} // namespace

// A hit of several damage types is one notice to the member's covenant, with the whole amount; damage
// over time comes marked as such.
TEST(CombatHitsTest, AMembersCovenantHearsOfEachHitOnceAndOfDamageOverTimeAsSuch)
{
    HitsWorld w;
    g_gameData->MonsterToNonPlayerCovenantDamageMult = 1.0f;
    auto* covenant = new CountingCovenant;
    w.server.game->AddCovenant(covenant);
    Sentient* a = w.Make();
    Living* member = w.Target(1000);
    member->covenantIndex = covenant->index;
    DamageList list;
    // A notice for each type would give three of 10 instead of one of 30.
    for (int type : {DamageType::Physical, DamageType::Fire, DamageType::Cold})
        list.AddRange(type, 10, 10);
    const int dealt = w.combat.ApplyDamage(a, member, list, false, false, nullptr, false);
    EXPECT_EQ(dealt, 30);
    EXPECT_EQ(covenant->notices, 1);
    EXPECT_FLOAT_EQ(covenant->total, 30.0f);
    EXPECT_FALSE(covenant->overTime);

    w.combat.DealDamage(5, a, member, DamageType::Poison, true, false);
    EXPECT_EQ(covenant->notices, 2);
    EXPECT_TRUE(covenant->overTime);
}
