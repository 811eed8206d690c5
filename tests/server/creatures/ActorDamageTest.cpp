/*
 * Checks what a blow does to an Actor beyond the loss of health: scaling by player count, hate,
 * morale, kill credit and the talk that follows a kill. Most tests place a victim in an Arena, add
 * players and covenants around it, then call TakeDamage or one of the steps behind it directly.
 * Damage is recorded per covenant, ChooseKillCredit picks from that record, and a death stores the
 * credit and clears the record. Settings are changed on the loaded game data and archetypes after
 * the server is built.
 */
#include "server/creatures/Actor.h"

#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/NpcChat.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/CreatureTestSupport.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <memory>

using creaturetest::CreatureServer;

namespace
{
// A server with one level and a victim at (10, 10), to which each test adds the others.
struct Arena
{
    Arena()
    {
        c.server.game->CreateLevelStates(1);
        victim = c.Make("MonsterGrunt", 5);
        victim->position = WorldPos2(0, 10.0f, 10.0f);
        EXPECT_GE(c.server.game->AddEntity(victim, 0, false), 0);
    }
    // Players share the victim's y of 10, so x alone sets their distance from it. The game owns
    // the player returned.
    Player* AddPlayer(float x)
    {
        auto* p = new Player;
        p->position = WorldPos2(0, x, 10.0f);
        p->maxHealth = p->health = 100;
        EXPECT_GE(c.server.game->AddEntity(p, 0, false), 0);
        return p;
    }
    // A covenant whose leader stands at x; the leader is the covenant's first member.
    int AddCovenant(Entity* leaderEntity, bool playerCovenant)
    {
        Covenant* covenant = playerCovenant ? new PlayerCovenant : new Covenant;
        c.server.game->AddCovenant(covenant);
        // The new covenant is taken to be the last in the list, so this must directly follow
        // AddCovenant.
        const int index = int(c.server.game->covenants.size()) - 1;
        covenant->leader = leaderEntity;
        // Membership is set by hand, since damage is credited through the striker's covenantIndex.
        leaderEntity->covenantIndex = index;
        return index;
    }

    CreatureServer c;
    Actor* victim = nullptr;
};
} // namespace

TEST(ActorDamageTest, DamageIsScaledDownByTheExtraPlayers)
{
    struct Case
    {
        int players;
        float perExtraPlayer;
        int blow;
        int taken;
    };
    // The divisor is 1 + (players - 1) x perExtraPlayer: three players at 0.5 give 2, three at
    // -0.5 give 0, and four at -1 give -2. The quotient is rounded up, so a blow of 1 still takes
    // 1.
    const Case cases[] = {
        {1, 0.5f, 10, 10}, // alone: unchanged
        {3, 0.5f, 10, 5},  // ceil(10 / 2.0)
        {3, 0.5f, 1, 1},   // ceil(1 / 2.0)
        {2, 0.0f, 10, 10}, // not set: never scaled
        {3, -0.5f, 10, 10}, // a divisor of 0 reads as 1
        {4, -1.0f, 10, 10}, // so does a negative one
    };
    for (const Case& k : cases)
    {
        Arena a;
        for (int i = 0; i < k.players; ++i)
            a.AddPlayer(500.0f + float(i));
        g_gameData->MonsterHealthIncreasePerExtraPlayer = k.perExtraPlayer;
        // Far more health than any blow here takes, so the victim survives and the difference is
        // the damage done.
        a.victim->maxHealth = a.victim->health = 1000;
        a.victim->TakeDamage(k.blow, nullptr, 0, 0, 0, 0, 0, 0, false, true);
        EXPECT_EQ(1000 - a.victim->health, k.taken) << k.players << " " << k.perExtraPlayer << " " << k.blow;
    }
}

TEST(ActorDamageTest, KillCreditGoesToTheCovenantThatDidMostAndTheFirstOfEqualTotals)
{
    Arena a;
    Player* first = a.AddPlayer(12.0f);
    Player* second = a.AddPlayer(13.0f);
    const int one = a.AddCovenant(first, true);
    const int two = a.AddCovenant(second, true);
    Player* helper = a.AddPlayer(14.0f);
    helper->covenantIndex = two;

    // Each covenant gets 30, the second through a member who isn't its leader.
    a.victim->RecordDamage(first, 30);
    a.victim->RecordDamage(helper, 30);
    EXPECT_EQ(a.victim->damageByCovenant, (std::vector<int>{one, two}));
    EXPECT_EQ(a.victim->ChooseKillCredit(helper), first); // equal totals: the first recorded
    // One more point makes it 31 against 30 and breaks the tie.
    a.victim->RecordDamage(second, 1);
    EXPECT_EQ(a.victim->ChooseKillCredit(first), second); // the leader of the covenant with most
    EXPECT_EQ(a.victim->ChooseKillCredit(helper), helper); // a member of the best covenant keeps it

    // A covenant in ceasefire with the victim's own never gets the credit.
    Player* own = a.AddPlayer(20.0f);
    // Belonging to a covenant changes nothing by itself: the credit stays with the second until
    // the ceasefire is set. Then its 31 points are passed over and the first wins with 30, even
    // when the helper is the one asking.
    const int victimCovenant = a.AddCovenant(own, false);
    a.victim->covenantIndex = victimCovenant;
    EXPECT_EQ(a.victim->ChooseKillCredit(first), second);
    a.c.server.game->GetCovenantAt(two)->SetRelationState(victimCovenant, 5);
    EXPECT_EQ(a.victim->ChooseKillCredit(helper), first);
    EXPECT_EQ(a.victim->ChooseKillCredit(first), first);

    a.victim->ClearDamageRecord();
    EXPECT_TRUE(a.victim->damageByCovenant.empty());
    EXPECT_EQ(a.victim->lastAttacker.Get(), nullptr);
}

TEST(ActorDamageTest, AnAiCovenantsLeaderTooFarAwayIsPassedOver)
{
    // The two cases stand either side of the distance limit, which lies between 249 and 251.
    for (const auto& [x, credited] : {std::pair{259.0f, true}, {261.0f, false}})
    {
        Arena a;
        Player* striker = a.AddPlayer(11.0f);
        Actor* chief = a.c.Make("MonsterGrunt", 1);
        chief->position = WorldPos2(0, x, 10.0f); // 249 resp. 251 from the victim
        ASSERT_GE(a.c.server.game->AddEntity(chief, 0, false), 0);
        a.AddCovenant(chief, false);
        Actor* raider = a.c.Make("MonsterGrunt", 1);
        ASSERT_GE(a.c.server.game->AddEntity(raider, 0, false), 0);
        raider->covenantIndex = chief->covenantIndex;
        // The raider does the damage, but the credit is due to its chief. If the chief is too far
        // away it falls to the striker passed in, who has no damage recorded at all.
        a.victim->RecordDamage(raider, 100);
        EXPECT_EQ(a.victim->ChooseKillCredit(striker), credited ? static_cast<Entity*>(chief) : static_cast<Entity*>(striker)) << x;
        a.victim->ClearDamageRecord();
    }
}

TEST(ActorDamageTest, ABlowThatKillsCreditsTheKillerAndHatesTheAttacker)
{
    Arena a;
    Player* hero = a.AddPlayer(11.0f);
    a.victim->maxHealth = a.victim->health = 10;
    // Leaves 6 of 10 health, so the hate, the last attacker and the target can be checked before a
    // death clears the record.
    a.victim->TakeDamage(4, hero, 0, 0, 0, 0, 0, 0, false, true);
    ASSERT_NE(a.victim->FindHateEntry(hero), nullptr);
    EXPECT_GE(a.victim->FindHateEntry(hero)->hate, 4.0f);
    EXPECT_EQ(a.victim->lastAttacker.Get(), hero);
    EXPECT_EQ(a.victim->GetTarget(), hero); // chosen at once: it had no target
    // More than the 6 left. The credit must be stored before the record is cleared, as
    // GetKillCredit still answers afterwards.
    a.victim->TakeDamage(20, hero, 0, 0, 0, 0, 0, 0, false, true);
    EXPECT_TRUE(a.victim->IsDead());
    EXPECT_EQ(a.victim->GetKillCredit(), hero);
    EXPECT_EQ(a.victim->lastAttacker.Get(), nullptr); // the record is cleared by the death
}

TEST(ActorDamageTest, MoraleFallsFasterAtLowHealthAndAnUnlistedDamageTypeReadsZero)
{
    struct Case
    {
        int health;
        int damage;
        int type;
        float change;
    };
    // Per point of health lost: -1 morale by Fire; x4 below a quarter left, x2 below a half.
    const Case cases[] = {
        {40, 20, 1, -0.2f * 4.0f}, // 0.2 left
        {40, 10, 1, -0.1f * 2.0f}, // 0.3 left
        {90, 10, 1, -0.1f},        // 0.8 left
        {90, 10, 9, 0.0f},         // a type past the list
    };
    for (const Case& k : cases)
    {
        Arena a;
        MonsterArchetype* archetype = const_cast<MonsterArchetype*>(a.victim->archetype);
        // The change is this value times the share of maximum health lost, times the low-health
        // factor: 20 of 100 with 20 left gives -100 x 0.2 x 4 = -80.
        archetype->MoraleChangeWhenDamaged[1] = -100.0f;
        archetype->MoraleChangeOnDamageLowHealthMult = 2.0f;
        archetype->MoraleChangeOnDamageReallyLowHealthMult = 4.0f;
        // Wide limits, so that clamping can't hide a drop as large as -80.
        archetype->MoraleMin = -1000.0f;
        archetype->MoraleMax = 1000.0f;
        a.victim->maxHealth = 100;
        // This is the health before the blow; OnDamaged takes the damage off before it picks the
        // factor. From 40, a blow of 20 leaves 0.2 and one of 10 leaves 0.3.
        a.victim->health = k.health;
        a.victim->morale = 0.0f;
        a.victim->OnDamaged(nullptr, k.damage, k.type);
        EXPECT_NEAR(a.victim->morale, k.change * 100.0f, 1e-3f) << k.health << " " << k.damage;
        archetype->MoraleChangeWhenDamaged[1] = 0.0f;
    }
}

TEST(ActorDamageTest, KillUpgradeChanceByKindOfVictim)
{
    Arena a;
    // Two different chances, so the result tells which of them was read.
    g_gameData->MonsterKillNpcUpgradeChance = 0.3f;
    g_gameData->MonsterKillMonsterUpgradeChance = 0.1f;
    EXPECT_FLOAT_EQ(a.victim->GetKillUpgradeChance(), 0.1f);
    MonsterArchetype* archetype = const_cast<MonsterArchetype*>(a.victim->archetype);
    archetype->Npc = true;
    EXPECT_FLOAT_EQ(a.victim->GetKillUpgradeChance(), 0.3f);
    // Npc is still set here, which shows that being inanimate wins over it.
    archetype->Inanimate = true;
    EXPECT_FLOAT_EQ(a.victim->GetKillUpgradeChance(), 0.0f);
    archetype->Npc = archetype->Inanimate = false;
}

TEST(ActorDamageTest, ARecruitBragsOfAUniqueKillWithTheNameEscapedAndNoHateOrFearLines)
{
    const char* chats = R"(
ChatBragUnique
{
	Type NpcChat
	DialogType BragKillUniqueMonster
	MinLevel 0
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	DynamicChance 1
	DynamicTimeLimit 60
	Dynamic 1
	ChatText "$$Brag$$"
}
ChatHate
{
	Base ChatBragUnique
	DialogType HateMonster
	ChatText "$$Hate$$"
}
)";
    CreatureServer c(chats);
    c.server.game->CreateLevelStates(1);
    auto* leader = new Player;
    ASSERT_GE(c.server.game->AddEntity(leader, 0, false), 0);
    auto* covenant = new PlayerCovenant;
    c.server.game->AddCovenant(covenant);
    covenant->leader = leader;
    Actor* recruit = c.Make("MonsterGrunt", 1);
    ASSERT_GE(c.server.game->AddEntity(recruit, 0, false), 0);
    recruit->covenantIndex = int(c.server.game->covenants.size()) - 1;
    // Owns the lines, while the recruit holds plain pointers to them. It is destroyed before the
    // server and its recruit, so chatNames is emptied at the end of the test.
    std::vector<std::unique_ptr<NpcChat>> lines;
    for (const char* name : {"ChatBragUnique", "ChatHate"})
    {
        lines.push_back(std::make_unique<NpcChat>());
        lines.back()->SetEntryByName(name);
        recruit->chatNames.push_back(lines.back().get());
    }
    Actor* king = c.Make("MonsterGruntBoss", 1);
    ASSERT_GE(c.server.game->AddEntity(king, 0, false), 0);
    king->rarity = MonsterRarity::Unique;
    // Holds quotes and a ~<...>~ pair, which must not reach the chat text as they stand.
    king->name = "Grim \"the\" ~<King>~";
    recruit->OnSuccessfulKill(recruit, king);
    // Both lines have a chance of 1 and the same limits, so a single chat means that the hate line
    // was left out by its dialog type and not by luck.
    ASSERT_EQ(c.server.game->npcChats.size(), 1u);
    const std::string& text = c.server.game->npcChats[0].text;
    EXPECT_NE(text.find("Brag"), std::string::npos) << text;
    EXPECT_NE(text.find("^c145"), std::string::npos) << text;
    EXPECT_EQ(text.find('"'), std::string::npos) << text;
    EXPECT_EQ(text.find("~<King"), std::string::npos) << text;
    recruit->chatNames.clear();
}
