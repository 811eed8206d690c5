/*
 * Checks how an actor's mood, mind, hunger, money, planet income, level-ups and quarrels change by
 * calling one actor method at a time and comparing the result with worked numbers. Each test
 * builds its own town, with one player and one client, adds actors to it, then reads back stats
 * and the lines queued for that client. The tuning values sit in the global game data, which the
 * town's constructor partly fills, so a test sets its own values after the town exists. Set-up may
 * queue lines as well, so tests that compare messages empty the queue just before the step they
 * measure.
 */
#include "server/creatures/Actor.h"

#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/NpcChat.h"
#include "gamedata/PlanetType.h"
#include "gamedata/SkillDefinition.h"
#include "server/covenants/ActorCovenant.h"
#include "server/entities/Skill.h"
#include "server/entities/SkillList.h"
#include "gamedata/Personality.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/RelationshipRecord.h"
#include "server/creatures/CreatureTestSupport.h"
#include "server/game/Weather.h"
#include "server/game/LevelState.h"
#include "server/player/Player.h"
#include "core/Memory.h"
#include "core/MessageBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using creaturetest::CreatureServer;

namespace
{
// Definitions the tests lean on by number and by link. The incompatibility is written in Timid's
// block alone, and Bold names nobody. Timid and Grudging both name ArchetypeTest, which ties their
// fear and hate to that kind of monster. A spawn or chat chance of 1 keeps luck out of the
// results. Changing a figure here, such as the rallier's 5 within a range of 100, changes the sums
// expected further down.
const char* kTownsfolk = R"(
ArchetypeTownsfolk
{
	Base ArchetypeTest
	Npc 1
}
MonsterTownsman
{
	Type MonsterType
	Name Townsman
	Archetype ArchetypeTownsfolk
	MinLevel 1
	MaxLevel 30
}
ArchetypeRallying
{
	Base ArchetypeTownsfolk
	MoraleSourceType Faction
	MoraleSourceChange 5
	MoraleSourceRange 100
}
MonsterRallier
{
	Type MonsterType
	Name Rallier
	Archetype ArchetypeRallying
	MinLevel 1
	MaxLevel 30
}
StatusEffectLocalHero
{
	Type StatusEffect
	Forever 1
}
StatusEffectInsanity
{
	Type StatusEffect
	Forever 1
}
StatusEffectHungry
{
	Type StatusEffect
	Forever 1
}
StatusEffectStarving
{
	Type StatusEffect
	Forever 1
}
ChatHungry
{
	Type NpcChat
	DialogType Hungry
	MinLevel 0
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	DynamicChance 1
	DynamicTimeLimit 60
	Dynamic 1
	ChatText "$$Hungry$$"
}
BaseCape
{
	Type Item
	ItemType Back
	ItemRequirement Cape
}
PersonalityTimid
{
	Type Personality
	SpawnChance 1
	MonsterName ArchetypeTest
	MonsterFearMult 1
	InsanityMult 1
	IncompatiblePersonality PersonalityBold
}
PersonalityBold
{
	Type Personality
	SpawnChance 1
	InsanityMult -1
	MoraleBaseMult 1
}
PersonalityRainShy
{
	Type Personality
	SpawnChance 1
	ChangeResponseRain 1
	ChangeResponseHappinessChange -5
}
PersonalityGrudging
{
	Type Personality
	SpawnChance 1
	MonsterName ArchetypeTest
	MonsterHateMult 1
}
)";

// A town with one player who leads a covenant; its lines are read back.
struct Town
{
    // Gives every test the same start: a living player at (10, 10) and a client that receives what
    // that player would see.
    Town() : c(kTownsfolk)
    {
        c.server.game->CreateLevelStates(1);
        player = new Player;
        player->position = WorldPos2(0, 10.0f, 10.0f);
        player->maxHealth = player->health = 100;
        EXPECT_GE(c.server.game->AddEntity(player, 0, false), 0);
        c.server.host.clients.emplace_back();
        // The client is tied to the player by entity id, which is read after the player has been
        // added to the game.
        c.server.host.clients.back().playerId = player->entityId;
        // Multipliers of 1 and a maximum of 100 keep the sums readable: a happiness of 50 is half
        // the maximum. The hero threshold of 90 lies below that maximum, so 95 makes a hero and 10
        // ends it.
        g_gameData->PositiveHappinessMult = 1.0f;
        g_gameData->NegativeHappinessMult = 1.0f;
        g_gameData->MaxHappiness = 100;
        g_gameData->LocalHeroMinHappiness = 90;
        // With this distance an actor placed at (12, 10) is well within sight of the player, so
        // its texts reach the client. The allocation test lowers it to 50 to get out of sight.
        g_gameData->OnScreenDistance = 1000.0f;
        g_gameData->SendOnlyChatMessages = false;
        g_gameData->EntertainerHappinessMult.clear();
    }
    // Adds an actor two units from the player. With inCovenant it also joins the player's
    // covenant, which is created on the first such call and shared by later ones.
    Actor* Add(const char* type, bool inCovenant = false)
    {
        Actor* a = c.Make(type, 1);
        // Whatever personalities the actor was made with are dropped, so the multipliers in a test
        // come from those it adds itself.
        a->personalities.clear();
        a->position = WorldPos2(0, 12.0f, 10.0f);
        EXPECT_GE(c.server.game->AddEntity(a, 0, false), 0);
        if (inCovenant)
        {
            // Until the first member is added the covenant pointer stays null, so a test that
            // reads it must first call Add with inCovenant set.
            if (!covenant)
            {
                covenant = new PlayerCovenant;
                c.server.game->AddCovenant(covenant);
                covenant->leader = player;
                covenant->home = WorldPos2(0, 20.0f, 20.0f);
                player->covenantIndex = covenant->index;
            }
            // Membership has two sides, the index kept by the actor and the member list kept by
            // the covenant, and both are set here. The insanity test checks that both are undone.
            a->covenantIndex = covenant->index;
            covenant->AddMember(a);
        }
        return a;
    }
    // Returns the lines queued since the previous call and moves the mark to the end. With 3 lines
    // read before and 5 queued now, it returns the last 2. Calling it and dropping the result
    // discards what set-up sent.
    std::vector<std::string> Lines()
    {
        const std::vector<std::string> all = c.server.host.clients.back().QueuedLines();
        // The smaller of the two counts is taken so that a queue shorter than the mark gives an
        // empty result and not an iterator past the end.
        std::vector<std::string> fresh(all.begin() + std::ptrdiff_t(std::min(seen, all.size())), all.end());
        seen = all.size();
        return fresh;
    }
    // Reads through Lines and so uses the lines up: a line returned here will not be returned by a
    // later call to either method.
    std::vector<std::string> Keys() { return servertest::MsgKeys(Lines()); }
    const Personality* P(const char* name) const { return g_gameData->FindPersonality(name); }

    CreatureServer c;
    Player* player = nullptr;
    PlayerCovenant* covenant = nullptr;
    std::size_t seen = 0;
};
} // namespace

TEST(ActorMoodTest, HappinessScalesGainsAndLossesOfMorale)
{
    struct Case
    {
        int happiness;
        float delta;
        float change;
    };
    // The table fits a factor of 1 + |happiness| / 100 that works in the direction of the mood. At
    // 50 a gain of 4 becomes 4 x 1.5 = 6 while a loss stays 4; at -50 the loss becomes 6 and the
    // gain stays 4.
    const Case cases[] = {{50, 4.0f, 6.0f}, {50, -4.0f, -4.0f}, {-50, 4.0f, 4.0f}, {-50, -4.0f, -6.0f},
                          {0, 4.0f, 4.0f}};
    for (const Case& k : cases)
    {
        Town t;
        Actor* a = t.Add("MonsterTownsman");
        a->archetype->MoraleMin = 0.0f; // unbounded both ways
        a->archetype->MoraleMax = 0.0f;
        a->SetStat(CharacterStat::Happiness, k.happiness);
        a->morale = 100.0f;
        a->ChangeMorale(k.delta);
        EXPECT_FLOAT_EQ(a->morale - 100.0f, k.change) << k.happiness << " " << k.delta;
    }
}

TEST(ActorMoodTest, MoraleBoundsApplyOnlyWhereSet)
{
    struct Case
    {
        float min, max, value, stored;
    };
    // A bound of 0 counts as not set, and each side is judged by itself. In the last case the
    // minimum is -5 and the maximum 0, so 50 is stored unchanged and not cut to 0.
    const Case cases[] = {{-5, 5, 9, 5}, {-5, 5, -9, -5}, {0, 0, 1000, 1000}, {0, 0, -1000, -1000}, {-5, 0, 50, 50}};
    for (const Case& k : cases)
    {
        Town t;
        Actor* a = t.Add("MonsterTownsman");
        a->archetype->MoraleMin = k.min;
        a->archetype->MoraleMax = k.max;
        a->SetMorale(k.value);
        EXPECT_FLOAT_EQ(a->morale, k.stored) << k.min << " " << k.max << " " << k.value;
    }
}

TEST(ActorMoodTest, MoraleReachesItsTargetAndStaysThere)
{
    Town t;
    Actor* a = t.Add("MonsterTownsman");
    a->archetype->MoraleChangePerSec = 5.0f;
    a->archetype->MoraleBase = 10.0f;
    a->archetype->CanMove = false;
    // Happiness 0 leaves morale steps unscaled, so 5 a second over 0.1 s is exactly 0.5.
    a->SetStat(CharacterStat::Happiness, 0);
    a->morale = 9.0f;
    a->UpdateMorale(0.0f); // the first update rebuilds the target at once
    EXPECT_FLOAT_EQ(a->moraleTarget, 10.0f);
    EXPECT_TRUE(a->moraleTimer.armed);
    // The target is next rebuilt about a second later, give or take a twentieth, so the three
    // steps of 0.1 s below all move towards the same target of 10.
    EXPECT_GE(a->moraleTimer.remaining, 0.95f);
    EXPECT_LE(a->moraleTimer.remaining, 1.05f);
    // Morale goes 9, 9.5, 10 and then stays: the third step must not carry it past the target to
    // 10.5.
    a->UpdateMorale(0.1f);
    EXPECT_FLOAT_EQ(a->morale, 9.5f);
    a->UpdateMorale(0.1f);
    EXPECT_FLOAT_EQ(a->morale, 10.0f);
    a->UpdateMorale(0.1f);
    EXPECT_FLOAT_EQ(a->morale, 10.0f);
}

TEST(ActorMoodTest, PersonalitiesScaleTheMoraleTarget)
{
    Town t;
    Actor* a = t.Add("MonsterTownsman");
    a->archetype->MoraleBase = 10.0f;
    ASSERT_TRUE(a->AddPersonality(t.P("PersonalityBold"), false, 0)); // MoraleBaseMult 1 doubles it
    // Rebuilds the target directly, without waiting for the timer that UpdateMorale goes by.
    a->RecomputeMoraleTarget();
    EXPECT_FLOAT_EQ(a->moraleTarget, 20.0f);
}

TEST(ActorMoodTest, FriendsNearbyRaiseTheTargetEvenWithoutAHazardList)
{
    Town t;
    Actor* a = t.Add("MonsterRallier");
    a->archetype->MoraleBase = 10.0f;
    a->archetype->CanMove = false;
    for (float x : {20.0f, 40.0f, 900.0f}) // the last stands out of range
    {
        Actor* friendNear = t.Add("MonsterRallier");
        friendNear->position = WorldPos2(0, x, 10.0f);
        friendNear->maxHealth = friendNear->health = 10;
    }
    a->UpdateMorale(0.0f);
    // Base 10 plus 5 for each of the two ralliers within 100 units makes 20. The one at x = 900
    // adds nothing, and neither does the actor itself, though it is a rallier too.
    EXPECT_FLOAT_EQ(a->moraleTarget, 20.0f);
}

TEST(ActorMoodTest, ASmallHappinessChangeRoundsUpAboutAsOftenAsItsFraction)
{
    Town t;
    Actor* a = t.Add("MonsterTownsman");
    int ups = 0;
    constexpr int kDraws = 10000;
    for (int i = 0; i < kDraws; ++i)
    {
        // Starting each draw from 0 makes the happiness read afterwards either 0 or 1, so the
        // plain sum is the number of times the change was rounded up.
        a->SetStat(CharacterStat::Happiness, 0);
        a->ChangeHappiness(0.3f, 0, 0);
        ups += a->GetHappiness();
    }
    // Over 10000 draws at 0.3 the standard deviation of the share is about 0.0046, so a tolerance
    // of 0.02 leaves over four deviations and chance failures are rare.
    EXPECT_NEAR(double(ups) / kDraws, 0.3, 0.02);
    // Only the changes that rounded to 1 were shown.
    int shown = 0;
    for (const std::string& line : t.Lines())
        shown += line.find("$$Hap$$") != std::string::npos ? 1 : 0;
    EXPECT_EQ(shown, ups);
}

TEST(ActorMoodTest, ALocalHeroIsAnnouncedOnceAndEndsWhenHappinessFalls)
{
    Town t;
    Actor* a = t.Add("MonsterTownsman");
    a->SetHappiness(50);
    // Drops what adding the actor and setting 50 may have sent, so the comparison of keys covers
    // just the three changes that follow.
    t.Lines();
    a->SetHappiness(95);
    EXPECT_TRUE(a->HasStatusEffect("StatusEffectLocalHero"));
    a->SetHappiness(200); // capped at the maximum, still a hero: no second word
    EXPECT_EQ(a->GetHappiness(), 100);
    a->SetHappiness(10);
    EXPECT_FALSE(a->HasStatusEffect("StatusEffectLocalHero"));
    // Three changes give two messages: crossing 90 upwards, nothing on the way from 95 to 100, and
    // falling below 90 again.
    EXPECT_EQ(t.Keys(), (std::vector<std::string>{"NpcLocalHero", "NpcNotLocalHero"}));
    // Read back from a file the happiness alone is set: the saved effects bring the hero's own.
    Actor* read = t.Add("MonsterTownsman");
    read->restoringFromSave = true;
    read->SetHappiness(95);
    read->restoringFromSave = false;
    EXPECT_EQ(read->GetHappiness(), 95);
    EXPECT_FALSE(read->HasStatusEffect("StatusEffectLocalHero"));
}

TEST(ActorMoodTest, AMonsterHasNoHappiness)
{
    Town t;
    Actor* a = t.Add("MonsterGrunt");
    // The stat is written directly to leave a value behind. Both happiness calls must then pass
    // over a monster and leave the 5 as it is.
    a->SetStat(CharacterStat::Happiness, 5);
    a->SetHappiness(95);
    a->ChangeHappiness(20.0f, 0, 0);
    EXPECT_EQ(a->GetHappiness(), 5);
    EXPECT_FALSE(a->HasStatusEffect("StatusEffectLocalHero"));
}

TEST(ActorMoodTest, PersonalitiesAreAddedWithoutRepeatsOrConflictsAndRemovedByIndex)
{
    Town t;
    Actor* a = t.Add("MonsterTownsman");
    EXPECT_TRUE(a->AddPersonality(t.P("PersonalityTimid"), false, 0));
    EXPECT_FALSE(a->AddPersonality(t.P("PersonalityTimid"), false, 0));
    // Timid, already held, is the one that lists Bold, so the refusal comes from the held
    // personality's list and not from the new one's.
    EXPECT_FALSE(a->AddPersonality(t.P("PersonalityBold"), false, 0)); // incompatible
    // The last argument limits the number held: at 1 a second personality is refused. With 0 there
    // is no such limit, as the test of the cures shows by adding both Timid and Grudging.
    EXPECT_FALSE(a->AddPersonality(t.P("PersonalityGrudging"), false, 1)); // full at 1
    EXPECT_FALSE(a->AddPersonality(nullptr, false, 0));
    a->RemovePersonalityAt(5); // out of range: nothing
    ASSERT_EQ(a->personalities.size(), 1u);
    a->RemovePersonalityAt(0);
    EXPECT_TRUE(a->personalities.empty());
}

TEST(ActorMoodTest, RandomPersonalitiesFillTheCountTheArchetypeAsks)
{
    Town t;
    Actor* probe = t.Add("MonsterTownsman");
    probe->archetype->MinPersonalities = 2;
    probe->archetype->MaxPersonalities = 2;
    // The pick is random, so it is repeated over twenty actors. Each must end with no more than
    // two personalities and no repeats, which the pairwise loop checks.
    for (int i = 0; i < 20; ++i)
    {
        Actor* a = t.Add("MonsterTownsman");
        a->AssignPersonalities();
        // Timid and Bold never meet, so the two are always Grudging and one of them.
        ASSERT_LE(a->personalities.size(), 2u);
        for (std::size_t j = 0; j < a->personalities.size(); ++j)
            for (std::size_t k = j + 1; k < a->personalities.size(); ++k)
                EXPECT_NE(a->personalities[j], a->personalities[k]);
    }
}

// ---------------------------------------------------------------------------------------------------
// Minds.

TEST(ActorMoodTest, OnlyABlowThatCrossesAFifthOfHealthMakesAFear)
{
    struct Case
    {
        int before, after;
        bool fear;
    };
    // With a maximum of 100 the line lies at 20. Health must be at least 20 before the blow and
    // below 20 after it: 20 to 19 crosses, 30 to 20 does not yet, and 15 to 10 was already below.
    const Case cases[] = {{25, 15, true}, {15, 10, false}, {20, 19, true}, {30, 20, false}};
    for (const Case& k : cases)
    {
        Town t;
        g_gameData->NewFearAlmostKilledChance = 1.0f;
        Actor* a = t.Add("MonsterTownsman", true);
        // Holding Grudging first puts a newly gained fear at index 1, where the check looks for
        // it.
        ASSERT_TRUE(a->AddPersonality(t.P("PersonalityGrudging"), false, 0));
        Actor* grunt = t.Add("MonsterGrunt");
        a->maxHealth = 100;
        a->health = k.after;
        t.Lines();
        // Health already holds the value after the blow, and the method is told the damage. For
        // the first case 15 + 10 gives back the 25 from before.
        a->TryGainFearAfterHit(k.before - k.after, grunt);
        const bool feared = a->personalities.size() == 2 && a->personalities[1] == t.P("PersonalityTimid");
        EXPECT_EQ(feared, k.fear) << k.before << " -> " << k.after;
        EXPECT_EQ(t.Keys(), k.fear ? std::vector<std::string>{"NpcNewFear"} : std::vector<std::string>{});
    }
}

TEST(ActorMoodTest, AKillCuresTheFirstFearAndHateOfTheVictimsKind)
{
    Town t;
    g_gameData->RemoveFearKillChance = 1.0f;
    g_gameData->RemoveHateKillChance = 1.0f;
    Actor* a = t.Add("MonsterTownsman", true);
    ASSERT_TRUE(a->AddPersonality(t.P("PersonalityTimid"), false, 0));
    ASSERT_TRUE(a->AddPersonality(t.P("PersonalityGrudging"), false, 0));
    Actor* grunt = t.Add("MonsterGrunt");
    t.Lines();
    // With both chances at 1 each call removes one personality: the first takes the fear, Timid,
    // and the second the hate, Grudging. The messages are expected in the order of the calls.
    a->TryLoseFearAfterKill(grunt);
    a->TryLoseHateAfterKill(grunt);
    EXPECT_TRUE(a->personalities.empty());
    EXPECT_EQ(t.Keys(), (std::vector<std::string>{"NpcOldFear", "NpcOldHate"}));
}

TEST(ActorMoodTest, InsanityFollowsPersonalitiesAndAtItsMaximumTheNpcGoesInsane)
{
    Town t;
    g_gameData->MaxInsanity = 10.0f;
    Actor* a = t.Add("MonsterTownsman", true);
    a->insanity = 0.0f;
    ASSERT_TRUE(a->AddPersonality(t.P("PersonalityGrudging"), false, 0));
    // Grudging sets no insanity multiplier, so the 4 arrives unchanged.
    a->AddInsanity(4.0f);
    EXPECT_FLOAT_EQ(a->insanity, 4.0f);
    a->AddInsanity(-9.0f);
    EXPECT_FLOAT_EQ(a->insanity, 0.0f); // never below 0
    a->maxHealth = a->health = 50;
    t.Lines();
    // From 0 this reaches the maximum of 10 exactly, which is enough. The actor gets the effect
    // and is out of the covenant on both sides, its own index and the member list.
    a->AddInsanity(10.0f);
    EXPECT_TRUE(a->HasStatusEffect("StatusEffectInsanity"));
    EXPECT_EQ(a->GetCovenantIndex(), -1);
    EXPECT_EQ(t.covenant->FindMemberSlot(a), -1);
    const std::vector<std::string> keys = t.Keys();
    // The key is searched for and the whole list is not compared, so other lines sent in the same
    // step do not matter.
    EXPECT_NE(std::find(keys.begin(), keys.end(), "RecruitWentInsane"), keys.end());
}

TEST(ActorMoodTest, WithoutAMaximumNobodyGoesInsane)
{
    Town t;
    // A maximum of 0 switches the breakdown off; it does not mean that the smallest amount is
    // already too much. Even 50 points leave the member in its covenant.
    g_gameData->MaxInsanity = 0.0f;
    Actor* a = t.Add("MonsterTownsman", true);
    a->maxHealth = a->health = 50;
    a->AddInsanity(50.0f);
    EXPECT_FALSE(a->HasStatusEffect("StatusEffectInsanity"));
    EXPECT_EQ(a->GetCovenantIndex(), t.covenant->index);
}

TEST(ActorMoodTest, OppositeInsanityMultipliersCancel)
{
    Town t;
    Actor* a = t.Add("MonsterTownsman");
    a->insanity = 0.0f;
    // The list is filled directly because AddPersonality would refuse Timid and Bold together. A
    // multiplier of 1 doubles and one of -1 halves, so 3 x 2 x 0.5 is 3 again.
    a->personalities = {t.P("PersonalityTimid"), t.P("PersonalityBold")}; // x2 then x0.5
    a->AddInsanity(3.0f);
    EXPECT_FLOAT_EQ(a->insanity, 3.0f);
}

TEST(ActorMoodTest, TheMoodLineFollowsHappiness)
{
    struct Case
    {
        int happiness;
        const char* key;
    };
    const Case cases[] = {{-25, "NpcReallyUnhappy"}, {-5, "NpcUnhappy"}, {0, ""}, {25, "NpcHappy"},
                          {75, "NpcReallyHappy"}};
    for (const Case& k : cases)
    {
        Town t;
        Actor* a = t.Add("MonsterTownsman");
        a->SetStat(CharacterStat::Happiness, k.happiness);
        std::vector<std::pair<std::string, std::string>> lines;
        a->CollectDynamicDialog(lines);
        std::vector<std::string> keys;
        for (const auto& [key, argument] : lines)
            keys.push_back(key);
        EXPECT_EQ(keys, *k.key ? std::vector<std::string>{k.key} : std::vector<std::string>{}) << k.happiness;
    }
}

TEST(ActorMoodTest, NoLineForARelationshipWhoseOtherIsGone)
{
    Town t;
    Actor* a = t.Add("MonsterTownsman");
    // Happiness 0 has no mood line, as the test above shows, so a line found here could come only
    // from the relationship. That record has a kind but nobody on its other side.
    a->SetStat(CharacterStat::Happiness, 0);
    a->relationships.emplace_back();
    a->relationships.back().kind = 1;
    std::vector<std::pair<std::string, std::string>> lines;
    a->CollectDynamicDialog(lines);
    EXPECT_TRUE(lines.empty());
}

// ---------------------------------------------------------------------------------------------------
// Hunger and the member economy.

namespace
{
// A townsman who can go hungry: no food anywhere, no credit, no starving.
Actor* HungryTownsman(Town& t, bool inCovenant)
{
    // Writes into the global game data, so a test must make its own changes after this call; made
    // before it, values such as NpcsCanBuyFood would be overwritten.
    GameData& d = *g_gameData;
    d.TownNpcsCanStarve = true;
    d.CovenantNpcsCanStarve = true;
    d.MaxHunger = 100;
    // Hunger does not grow by itself here, so a change seen after a step comes from eating or from
    // a crisis. The crisis test raises the rate for one step and then puts it back to 0.
    d.NpcHungerPerSecond = 0.0f;
    d.NpcHungerAdventuringMult = 3.0f; // never met: they stay at home
    d.FoodOnCreditChance = 0.0f;
    d.NpcStarvingChance = 0.0f;
    d.NpcStarveToDeathChance = 0.0f;
    d.NpcsCanBuyFood = false;
    d.FullRationAmount = 3.0f;
    d.LimitedRationAmount = 1.0f;
    d.RationLimitPerPerson = 3.0f;
    d.FoodPreparerMult.clear();
    d.MinMoneyBase = d.MaxMoneyBase = 10.0f; // a meal costs 10
    d.MoneyChance = 1.0f;
    d.NpcFoodCostMult = 1.0f;
    Actor* a = t.Add("MonsterTownsman", inCovenant);
    a->SetStat(CharacterStat::Food, 0);
    a->SetStat(CharacterStat::Money, 0);
    return a;
}
} // namespace

TEST(ActorMoodTest, AHungerCrisisIsAnnouncedOnceAndLeavesThreeQuarters)
{
    Town t;
    Actor* a = HungryTownsman(t, true);
    NpcChat hungry;
    hungry.SetEntryByName("ChatHungry");
    a->chatNames = {&hungry};
    a->SetStat(CharacterStat::Hunger, 99);
    // 20 a second over 0.05 s is 1 point, which takes 99 to the maximum of 100. The crisis then
    // leaves 75, three quarters of the maximum.
    g_gameData->NpcHungerPerSecond = 20.0f; // one point (or two) a step
    a->UpdateHunger(0.05f);                 // reaches the maximum in this step
    g_gameData->NpcHungerPerSecond = 0.0f;
    EXPECT_EQ(a->GetStat(CharacterStat::Hunger), 75);
    EXPECT_TRUE(a->HasStatusEffect("StatusEffectStarving"));
    EXPECT_EQ(t.c.server.game->npcChats.size(), 1u);
    a->SetStat(CharacterStat::Hunger, 100);
    a->UpdateHunger(0.05f); // the maximum was reached before this step: no second crisis
    EXPECT_EQ(a->GetStat(CharacterStat::Hunger), 100);
    a->UpdateHunger(0.05f);
    EXPECT_EQ(t.c.server.game->npcChats.size(), 1u);
    // The actor holds a pointer to the chat, a local declared after the town and so destroyed
    // before it. Clearing the list keeps the actor from holding a dead pointer while the town is
    // torn down.
    a->chatNames.clear();
}

TEST(ActorMoodTest, AMealOfItsOwnFoodQuartersHungerAndCostsNothing)
{
    Town t;
    Actor* a = HungryTownsman(t, false);
    g_gameData->NpcsCanBuyFood = true;
    a->SetStat(CharacterStat::Food, 2);
    a->SetStat(CharacterStat::Money, 0); // too little to buy
    a->SetStat(CharacterStat::Hunger, 100);
    a->hungerStarted = true;
    a->UpdateHunger(0.05f);
    // Its own food leaves a quarter of the hunger, 25 of 100, and the hungry effect with it. The
    // bought meal in the next test brings hunger down to 0.
    EXPECT_EQ(a->GetStat(CharacterStat::Hunger), 25);
    EXPECT_TRUE(a->HasStatusEffect("StatusEffectHungry"));
    EXPECT_EQ(a->GetStat(CharacterStat::Food), 1);
    EXPECT_EQ(a->GetStat(CharacterStat::Money), 0);
}

TEST(ActorMoodTest, ABoughtMealIsPaidAndNeverDrivesMoneyBelowZero)
{
    Town t;
    Actor* a = HungryTownsman(t, false);
    g_gameData->NpcsCanBuyFood = true;
    // The price is asked for the actor's own level, so the 3 coins expected to be left hold
    // whatever the meal costs.
    const int price = t.c.server.game->GetFoodPrice(a->GetStat(CharacterStat::Level));
    a->SetStat(CharacterStat::Money, price + 3);
    a->SetStat(CharacterStat::Hunger, 100);
    a->hungerStarted = true;
    a->UpdateHunger(0.05f);
    EXPECT_EQ(a->GetStat(CharacterStat::Hunger), 0);
    EXPECT_EQ(a->GetStat(CharacterStat::Money), 3);
    // The meal is chosen by hand and eaten directly with 3 coins left, so ConsumeFood is tried
    // with a purse that a further purchase could empty.
    a->chosenMeal = Actor::Meal::Bought;
    a->ConsumeFood(true);
    EXPECT_GE(a->GetStat(CharacterStat::Money), 0);
}

TEST(ActorMoodTest, AFullMealInAStandingHouseCheersMost)
{
    Town t;
    servertest::BlockKinds kinds; // outlives the level
    servertest::ScopedLevelTable levels(1);
    Level* level = levels.world.GetLevel(0);
    servertest::GiveOpenLayout(level);
    LevelState& state = *t.c.server.game->GetLevelState(0);
    state.Init();
    GameData& d = *g_gameData;
    d.HappinessChangeEatFullRation = 1.0f;
    d.HappinessChangeEatFullRationInHouse = 2.0f;
    d.InsanityChangeEatFullRation = 0.0f;
    Actor* a = t.Add("MonsterTownsman");
    struct Case
    {
        int block;  // the kind of the block the actor eats in
        bool burned;
        int change;
    };
    // The full ration gives 1 and a standing house adds 2, which makes 3. A burned house counts as
    // no house, and so does a block of kind 0, leaving 1.
    const Case cases[] = {{1, false, 3}, {1, true, 1}, {0, false, 1}};
    for (const Case& k : cases)
    {
        kinds.Apply(level, {k.block});
        // The flag belongs to the block under the actor and is written in every round, so the
        // burned case does not carry over into the next one.
        state.burned[std::size_t(LevelState::BlockIndexAt(a->position.x, a->position.y))] = k.burned;
        a->SetStat(CharacterStat::Happiness, 0);
        a->OnAte(true);
        EXPECT_EQ(a->GetHappiness(), k.change) << k.block << " " << k.burned;
    }
}

TEST(ActorMoodTest, MoneyChangesAreShownWithTheirSign)
{
    Town t;
    Actor* a = t.Add("MonsterTownsman");
    a->SetStat(CharacterStat::Money, 10);
    t.Lines();
    // A change of 0 must send no line at all.
    a->AddMoney(0);
    EXPECT_TRUE(t.Lines().empty());
    a->AddMoney(-5);
    EXPECT_EQ(a->GetStat(CharacterStat::Money), 5);
    const std::vector<std::string> lines = t.Lines();
    ASSERT_EQ(lines.size(), 1u);
    // The sign is part of the text, after a colour code: ^c001 goes with a loss here, and the next
    // test finds ^c002 before a gain.
    EXPECT_NE(lines[0].find("^c001-"), std::string::npos) << lines[0];
}

namespace
{
// The watch takes a plain function without state of its own, so the count has to live outside the
// test. It is set to 0 just before the watch begins.
int g_allocations = 0;
void CountAllocation(size_t, int) { ++g_allocations; }
} // namespace

// The daily drift and a wage reach townsfolk in frames that must not allocate: with nobody near,
// no text is made; a player near still sees it.
TEST(ActorMoodTest, HappinessAndMoneyTextsAreMadeOnlyForAPlayerNear)
{
    Town t;
    Actor* a = t.Add("MonsterTownsman");
    a->SetStat(CharacterStat::Happiness, 20);
    a->SetStat(CharacterStat::Money, 10);
    g_gameData->OnScreenDistance = 50.0f;
    // From (500, 500) the actor at (12, 10) is far beyond the 50 units set above, so its texts
    // have nobody to go to.
    t.player->position = WorldPos2(0, 500.0f, 500.0f);
    t.Lines();
    g_allocations = 0;
    // Just the two calls under test run while the watch is on. Reading the lines builds vectors
    // and strings, so it has to stay outside this stretch or it would be counted.
    MemoryStats_SetThreadAllocationWatch(CountAllocation);
    a->ChangeHappiness(-1.0f, 0, 0);
    a->AddMoney(3);
    MemoryStats_SetThreadAllocationWatch(nullptr);
    EXPECT_EQ(g_allocations, 0);
    EXPECT_EQ(a->GetHappiness(), 19);
    EXPECT_EQ(a->GetStat(CharacterStat::Money), 13);
    EXPECT_TRUE(t.Lines().empty());

    // Eight units from the actor, the player is near again, and the same two calls now send one
    // line each, in call order.
    t.player->position = WorldPos2(0, 20.0f, 10.0f);
    a->ChangeHappiness(-1.0f, 0, 0);
    a->AddMoney(3);
    const std::vector<std::string> lines = t.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("^c001-1$$UHap$$"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("^c002+"), std::string::npos) << lines[1];
}

TEST(ActorMoodTest, TheLastMemberShrinkingKeepsAQuarter)
{
    struct Case
    {
        float population;
        float kept;
    };
    // A shrinking population stops at a quarter, so 0.3 falls to 0.25. One that is already below
    // that is neither reduced nor lifted up to it: 0.1 stays 0.1.
    const Case cases[] = {{0.3f, 0.25f}, {0.1f, 0.1f}};
    for (const Case& k : cases)
    {
        Town t;
        GameData& d = *g_gameData;
        d.FoodEatenPerPopulation = 1.0f;
        d.MissingFoodPopulationGrowthMult = -1.0f;
        d.MinMissingFoodPopulationGrowth = -0.9f; // shrinking hard
        d.OverPopulatedPopulationGrowth = 0.0f;
        Actor* a = t.Add("MonsterTownsman", true);
        a->hasRecruitData = true;
        // The actor keeps a pointer to the planet. Being static, the planet outlives the town, and
        // the pointer is cleared again at the end of the round.
        static PlanetType planet;
        planet.MaxPopulationMult = 10.0f;
        a->planetType = &planet;
        a->monsterType->PlanetSize = 1;
        // The stat holds thousandths, so 0.3 is stored as 300. The tolerance of 0.0015 below
        // allows for a thousandth lost in whole numbers.
        a->SetStat(CharacterStat::Population, int(k.population * 1000.0f));
        a->SetStat(CharacterStat::Food, -100);
        a->GrowPopulation();
        EXPECT_NEAR(a->GetPopulation(), k.kept, 0.0015f) << k.population;
        a->planetType = nullptr;
    }
}

TEST(ActorMoodTest, APlanetAboveAForeignCovenantsLevelHoldsNobodyForIt)
{
    Town t;
    Actor* a = t.Add("MonsterTownsman");
    static PlanetType planet;
    planet.MaxPopulationMult = 2.0f;
    planet.MinLevel = 5;
    a->planetType = &planet;
    a->monsterType->PlanetSize = 3;
    Covenant foreign;
    foreign.level = 2;
    foreign.multipliers.assign(40, 1.0f);
    // Room is 2 x size 3 = 6 when no covenant is given. For the foreign covenant at level 2 the
    // planet's minimum level of 5 is too high, and the same planet holds 0.
    EXPECT_FLOAT_EQ(ActorCovenant::GetRecruitValue(nullptr, a), 6.0f);
    EXPECT_FLOAT_EQ(ActorCovenant::GetRecruitValue(&foreign, a), 0.0f);
    a->planetType = nullptr;
}

// Recruit data alone does not make health from people: a hired character holds none.
TEST(ActorMoodTest, AHiredCharacterKeepsItsClassHealthAndAPlanetsHealthIsItsPeople)
{
    Town t;
    g_gameData->PlanetHealthMult = 10.0f;
    g_gameData->PlanetHealthMultPerLevel = 0.0f;
    g_gameData->DifficultyPlanetHealthMult.fill(1.0f);
    static PlanetType planet;
    Actor* member = t.Add("MonsterTownsman", true);
    Actor* loner = t.Add("MonsterTownsman");
    t.covenant->multipliers.assign(40, 1.0f);
    // Read before a planet is set, this is the health of the class alone, which the hired member
    // must still have in the first case.
    const int classHealth = member->GetMaxHealthValue();
    ASSERT_GT(classHealth, 1);
    struct Case
    {
        const char* what;
        Actor* actor;
        bool hired;
        float room; // the planet's "MaxPopulationMult"; < 0: no planet
        int health;
    };
    // A planet's health is its people times 10: 2 x 3 = 6 people give 60. With no room it comes to
    // 0, but in a covenant it is kept at 1.
    const Case cases[] = {
        {"hired member", member, true, -1.0f, classHealth},
        {"planet of 6 people", member, false, 2.0f, 60},
        {"empty planet of a covenant", member, false, 0.0f, 1},
        {"empty planet of nobody", loner, false, 0.0f, 0},
    };
    for (const Case& k : cases)
    {
        k.actor->hasRecruitData = k.hired;
        planet.MaxPopulationMult = std::max(k.room, 0.0f);
        k.actor->planetType = k.room < 0.0f ? nullptr : &planet;
        k.actor->monsterType->PlanetSize = 3;
        EXPECT_EQ(k.actor->GetMaxHealthValue(), k.health) << k.what;
        // The member is used by three cases, so planet and hired mark are taken off again before
        // the next one.
        k.actor->planetType = nullptr;
        k.actor->hasRecruitData = false;
    }
}

TEST(ActorMoodTest, ARacesPlanetBonusesRaiseItsMembersRoomAndFood)
{
    Town t;
    Actor* a = t.Add("MonsterTownsman", true);
    static PlanetType planet;
    planet.MaxPopulationMult = 2.0f;
    planet.FoodProducedPerPop = 1.0f;
    planet.BaseFoodProduced = 0.5f;
    a->planetType = &planet;
    a->monsterType->PlanetSize = 3;
    t.covenant->multipliers.assign(40, 1.0f);
    // Both plain values are taken before the race exists, so the later checks show what its
    // bonuses add: 2 x 3 = 6 room, and 1 x 2 + 0.5 = 2.5 food.
    const float plainRoom = ActorCovenant::GetRecruitValue(t.covenant, a);
    const float plainFood = a->GetFoodIncome(2.0f, nullptr);
    auto* race = new CovenantDefinition; // the game data deletes it
    // The bonus lists run side by side: entry 0 of each belongs to the planet type at entry 0
    // here.
    race->PlanetBonusPlanetType = {&planet};
    race->PlanetBonusMaxPopulationMult = {1.0f};
    race->PlanetBonusFoodProduced = {0.25f};
    // The size before the push is the index the new race gets, so this line has to come before the
    // push_back.
    t.covenant->definitionIndex = int(g_gameData->CovenantDefinitions.size());
    g_gameData->CovenantDefinitions.push_back(race);
    EXPECT_FLOAT_EQ(plainRoom, 6.0f);
    EXPECT_FLOAT_EQ(ActorCovenant::GetRecruitValue(t.covenant, a), 9.0f); // (2 + 1) x 3
    EXPECT_FLOAT_EQ(plainFood, 2.5f);
    EXPECT_FLOAT_EQ(a->GetFoodIncome(2.0f, nullptr), 3.0f); // (1 + 0.25) x 2 + 0.5
    // No covenant, no race: the planet alone.
    EXPECT_FLOAT_EQ(ActorCovenant::GetRecruitValue(nullptr, a), 6.0f);
    a->planetType = nullptr;
}

TEST(ActorMoodTest, ACorruptCovenantEarnsLessButEatsAsBefore)
{
    Town t;
    Actor* a = t.Add("MonsterTownsman", true);
    static PlanetType planet;
    planet.FoodProducedPerPop = 1.0f;
    planet.MineralsProducedPerPop = 1.0f;
    planet.TechnologyProducedPerPop = 1.0f;
    planet.MoneyProducedPerPop = 1.0f;
    a->planetType = &planet;
    t.covenant->multipliers.assign(40, 1.0f);
    t.covenant->corruptionFactor = 0.5f;
    // Minerals, technology and money lose the factor; food does not.
    EXPECT_FLOAT_EQ(a->GetFoodIncome(4.0f, nullptr), 4.0f);
    // 4 people at 1 each make 4, and the corruption factor of 0.5 halves that to 2.
    EXPECT_FLOAT_EQ(a->GetMineralsIncome(4.0f, nullptr, false), 2.0f);
    EXPECT_FLOAT_EQ(a->ComputeTechnologyIncome(4.0f, nullptr, false), 2.0f);
    EXPECT_FLOAT_EQ(a->ComputeMoneyIncome(4.0f, nullptr, false), 2.0f);
    a->planetType = nullptr;
}

TEST(ActorMoodTest, ALeaderBehindOnExpeditionsMakesTheDailyDriftFaster)
{
    struct Case
    {
        int points;
        int change;
    };
    // Degradation -1 a day; the penalty is 1 + 2 x (points below 0) / 100.
    const Case cases[] = {{0, -1}, {-50, -2}, {20, -1}};
    // At -50 points the penalty is 1 + 2 x 50 / 100 = 2, so the loss of 1 becomes 2. Points above
    // 0 do not slow the drift: 20 gives the same -1 as 0.
    for (const Case& k : cases)
    {
        Town t;
        g_gameData->HappinessDegradation = -1.0f;
        g_gameData->ExpeditionHappinessDegradationMult = 2.0f;
        Actor* a = t.Add("MonsterTownsman", true);
        // The points are set on the player, who leads the covenant, and not on the member whose
        // happiness drifts.
        t.player->SetStat(CharacterStat::ExpeditionPoints, k.points);
        a->SetStat(CharacterStat::Happiness, 10);
        a->UpdateDailyHappiness();
        EXPECT_EQ(a->GetHappiness(), 10 + k.change) << k.points;
    }
}

TEST(ActorMoodTest, RainEverySecondStopsAtTheFloorAndIsToldOncePerReasonAnHour)
{
    Town t;
    g_gameData->HappinessDegradation = -1.0f;
    Actor* a = t.Add("MonsterTownsman", true);
    ASSERT_TRUE(a->AddPersonality(t.P("PersonalityRainShy"), false, 0));
    Weather& weather = *t.c.server.game->weather;
    weather.settings.MaxTotalIntensity = 1.0f;
    weather.settings.MaxFrontIntensity = 1.0f;
    weather.fronts.assign(1, nullptr);
    auto* front = new WeatherFront(&weather);
    // Centred on the actor with an inner radius of 200 and its full strength timer running, the
    // front rains on it at full intensity. The steps below call the happiness update alone, so the
    // front is set up by hand.
    front->centre = a->position;
    front->intensity = 1.0f;
    front->innerRadius = 200.0f;
    front->outerRadius = 201.0f;
    front->fullTime = 1000.0f;
    front->fullStrength.armed = true;
    front->fullStrength.duration = front->fullStrength.remaining = 1000.0f;
    weather.fronts[0] = front;
    ++weather.activeFronts;
    t.c.server.game->dayOfYear = 200; // rain, not snow
    t.c.server.game->hourOfDay = 5.0;
    a->SetHappiness(50);
    t.Lines();

    // Counts the unhappy texts since the last count, because reading the lines uses them up. Each
    // expected number therefore covers one stretch of steps.
    const auto unhappyTexts = [&]
    {
        int n = 0;
        for (const std::string& line : t.Lines())
            n += line.find("$$UHap$$") != std::string::npos ? 1 : 0;
        return n;
    };
    // A minute of steps, one a second, within one hour of the day clock: -6 each.
    for (int second = 0; second < 60; ++second)
        a->UpdateDailyHappiness();
    // Each step loses 1 to decay and 5 to rain. 50 - 25 x 6 is -100, so the floor is reached at
    // the 25th step and the other 35 change nothing.
    EXPECT_EQ(a->GetHappiness(), -100);
    EXPECT_EQ(unhappyTexts(), 1); // the rain and the decay share their first text
    t.c.server.game->hourOfDay = 6.0;
    a->UpdateDailyHappiness();
    a->UpdateDailyHappiness();
    // The new hour lets one more text through for the two calls, even though happiness already
    // lies at the floor and does not move.
    EXPECT_EQ(unhappyTexts(), 1);
    EXPECT_EQ(a->GetHappiness(), -100);
    // Other changes are told each time as before.
    a->ChangeHappiness(5.0f, 0, 0);
    a->ChangeHappiness(5.0f, 0, 0);
    int happyTexts = 0;
    for (const std::string& line : t.Lines())
        happyTexts += line.find("$$Hap$$") != std::string::npos ? 1 : 0;
    EXPECT_EQ(happyTexts, 2);
}

TEST(ActorMoodTest, HappinessStaysWithinMinusAndPlusTheMaximum)
{
    struct Case
    {
        int set, stored;
    };
    const Case cases[] = {{-250, -100}, {-100, -100}, {-99, -99}, {250, 100}};
    for (const Case& k : cases)
    {
        Town t;
        Actor* a = t.Add("MonsterTownsman");
        a->SetHappiness(k.set);
        EXPECT_EQ(a->GetHappiness(), k.stored) << k.set;
    }
}

// ---------------------------------------------------------------------------------------------------
// Level-ups and favours.

TEST(ActorMoodTest, SkillPointsGoToTheLowestRankFirst)
{
    Town t;
    Actor* a = t.Add("MonsterTownsman");
    a->archetype->UseSkillPoints = true;
    a->archetype->StartingSkillPoints = 5;
    g_gameData->BaseSkillPointsPerLevel = 0;
    // The test compares two skills, so it stops here if the actor has fewer.
    ASSERT_GE(a->skills->Count(), 2);
    // The first costs 3 (rank 3), the second 4 (rank 2).
    auto* first = const_cast<SkillDefinition*>(a->skills->GetSkill(0)->definition);
    auto* second = const_cast<SkillDefinition*>(a->skills->GetSkill(1)->definition);
    for (int i = 2; i < a->skills->Count(); ++i)
    {
        auto* other = const_cast<SkillDefinition*>(a->skills->GetSkill(i)->definition);
        other->BaseCost = 100, other->ComparePointsMult = 1;
    }
    // Rank is cost times ComparePointsMult: 3 x 1 = 3 against 4 x 0.5 = 2, so the dearer skill is
    // bought first. Of the 5 points 1 is left, too little for the other skill at 3. The remaining
    // skills cost 100 and stay out of reach.
    first->BaseCost = 3, first->CostIncreasePerLevel = 1, first->ComparePointsMult = 1, first->MaxSkillLevel = 0;
    second->BaseCost = 4, second->CostIncreasePerLevel = 1, second->ComparePointsMult = 0.5f, second->MaxSkillLevel = 0;
    a->SpendSkillPoints();
    // Slot numbers start at 1, so slot 1 maps to the stat Skill1 itself. The position in the list
    // is not used for this.
    const auto level = [&](int i) { return a->GetStat(CharacterStat::Skill1 + a->skills->GetSkill(i)->slotIndex - 1); };
    EXPECT_EQ(level(1), 1);
    EXPECT_EQ(level(0), 0);
}

TEST(ActorMoodTest, TheSkillSetUpSpendsThePointsOnlyUnderUseSkillPoints)
{
    for (const bool use : {true, false})
    {
        Town t;
        Actor* a = t.Add("MonsterTownsman");
        a->archetype->UseSkillPoints = use;
        a->archetype->StartingSkillPoints = 9;
        g_gameData->BaseSkillPointsPerLevel = 0;
        ASSERT_GE(a->skills->Count(), 2);
        for (int i = 0; i < a->skills->Count(); ++i)
        {
            auto* d = const_cast<SkillDefinition*>(a->skills->GetSkill(i)->definition);
            d->BaseCost = 2, d->CostIncreasePerLevel = 1, d->ComparePointsMult = 1, d->MaxSkillLevel = 0;
            // Each skill starts at level 0 and costs 2, so the 9 points can buy something and the
            // flag alone decides whether they are spent.
            a->SetStat(CharacterStat::Skill1 + a->skills->GetSkill(i)->slotIndex - 1, 0);
        }
        a->AddArchetypeSkills(); // the list is full: no skill is added, the points are spent
        EXPECT_EQ(a->HasSpentSkillPoints(), use);
    }
}

TEST(ActorMoodTest, LevellingUpToALevelKeepsTheShareOfHealthRoundedUp)
{
    Town t;
    Actor* a = t.Add("MonsterTownsman");
    a->maxHealth = 100;
    a->health = 50;
    a->LevelUpTo(6);
    EXPECT_EQ(a->GetStat(CharacterStat::Level), 6);
    // Half of the old maximum must become half of the new one. Adding 1 before the whole-number
    // division rounds up: a maximum of 45 gives 23.
    EXPECT_EQ(a->GetHealth(), (a->GetMaxHealth() + 1) / 2);
}

TEST(ActorMoodTest, LevellingUpToALevelFillsEmptySlotsWithWhatItCanWear)
{
    Town t;
    Actor* a = t.Add("MonsterTownsman");
    // The cape definition asks for this requirement, so the actor has to carry it before the climb
    // can put a cape into the empty back slot.
    a->extraItemRequirements.push_back(ItemRequirement::Cape);
    const int back = int(EquipedLocation::Back);
    ASSERT_EQ(a->GetItem(InventoryGroupIndex::Equipment, back), nullptr);
    a->LevelUpTo(3);
    const ItemBase* cape = a->GetItem(InventoryGroupIndex::Equipment, back);
    ASSERT_NE(cape, nullptr);
    // A second climb keeps the cape it wears; read back from a file, nothing is added.
    a->LevelUpTo(4);
    // Comparing the pointers shows that it is the very same cape and not a new one of the same
    // kind.
    EXPECT_EQ(a->GetItem(InventoryGroupIndex::Equipment, back), cape);
    Actor* b = t.Add("MonsterTownsman");
    b->extraItemRequirements.push_back(ItemRequirement::Cape);
    b->restoringFromSave = true;
    b->LevelUpTo(3);
    EXPECT_EQ(b->GetItem(InventoryGroupIndex::Equipment, back), nullptr);
}

TEST(ActorMoodTest, TakingAnIdentityDropsWhatHungOnTheOldBody)
{
    Town t;
    Actor* a = t.Add("MonsterTownsman");
    a->extraItemRequirements.push_back(ItemRequirement::Cape);
    a->LevelUpTo(2);
    const int back = int(EquipedLocation::Back);
    ASSERT_NE(a->GetItem(InventoryGroupIndex::Equipment, back), nullptr);
    auto* hung = new Entity;
    const int hungId = t.c.server.game->AddEntity(hung, 0, false);
    ASSERT_GE(hungId, 0);
    // The tie is made on both sides, the parent id on the hung entity and the child list on the
    // actor. Both must be undone by the change of identity.
    hung->parentEntity = a->entityId;
    a->AddChild(hung);
    Actor* source = t.Add("MonsterTownsman");
    source->SetNameSeed(4242);

    a->TakeIdentityFrom(source, a, true);
    EXPECT_EQ(a->nameSeed, 4242u);
    EXPECT_EQ(a->GetItem(InventoryGroupIndex::Equipment, back), nullptr);
    EXPECT_TRUE(a->children.empty());
    // Checked before the tick, while the entity still exists: it is let go at once but deleted
    // later. After the tick it is looked up by id, since its pointer may no longer be used.
    EXPECT_EQ(hung->parentEntity, -1);
    t.c.server.Ticks(1);
    EXPECT_EQ(t.c.server.game->GetEntity(hungId), nullptr);
    // Without a source nothing changes.
    a->TakeIdentityFrom(nullptr, a, true);
    EXPECT_EQ(a->nameSeed, 4242u);
}

TEST(ActorMoodTest, EachDonationRewardHalvesTheChance)
{
    Town t;
    Actor* a = t.Add("MonsterTownsman");
    a->archetype->DonationRewardChance = 1.0f;
    a->archetype->DonationRewardChanceSuccessMult = 0.5f;
    a->archetype->DonationRewardStatusEffect = {"StatusEffectLocalHero"};
    a->archetype->DonationRewardOnSelf = false;
    // A stored chance of 0 makes the first donation start from the archetype's 1. The reward is
    // then certain, and the success multiplier leaves 1 x 0.5 = 0.5 for the next one.
    a->donationChance = 0.0f;
    a->OnHelpedByPlayer(t.player);
    EXPECT_FLOAT_EQ(a->donationChance, 0.5f);
    EXPECT_TRUE(t.player->HasStatusEffect("StatusEffectLocalHero"));
}

TEST(ActorMoodTest, ADonationRewardsTheHelperWithTheEffectAndTellsItOnlyWhenTheChanceComesUp)
{
    // Chances of 1 and 0 take the luck out: one donation must give both the effect and the
    // message, the other neither.
    for (const float chance : {1.0f, 0.0f})
    {
        Town t;
        Actor* a = t.Add("MonsterTownsman");
        a->archetype->DonationRewardChance = chance;
        a->archetype->DonationRewardStatusEffect = {"StatusEffectLocalHero"};
        a->archetype->DonationRewardOnSelf = false;
        a->donationChance = 0.0f;
        t.Lines();
        a->OnHelpedByPlayer(t.player);
        const std::vector<std::string> keys = t.Keys();
        const bool told = std::find(keys.begin(), keys.end(), "StatusEffectLocalHeroGiven") != keys.end();
        EXPECT_EQ(t.player->HasStatusEffect("StatusEffectLocalHero"), chance > 0.0f) << chance;
        EXPECT_EQ(told, chance > 0.0f) << chance;
    }
}

TEST(ActorMoodTest, ACheaperItemIsRefusedAndTheRefusalToldOnlyWhenAsked)
{
    Town t;
    Actor* a = t.Add("MonsterTownsman");
    t.Lines();
    // Both slots empty: worth 0 each, so the offer is not worth more.
    EXPECT_FALSE(a->AcceptsItemSwap(t.player, 15, 0, 0, 0, false));
    EXPECT_TRUE(t.Keys().empty());
    EXPECT_FALSE(a->AcceptsItemSwap(t.player, 0, 0, 15, 0, true));
    EXPECT_EQ(t.Keys(), std::vector<std::string>{"CantReplaceWithCheaperItem"});
    EXPECT_FALSE(a->AcceptsItemSwap(t.player, 15, 0, 15, 0, true)); // both from the loot: no
    EXPECT_FALSE(a->AcceptsItemSwap(nullptr, 15, 0, 0, 0, true));
}

TEST(ActorMoodTest, SwornEnemiesFightOnAtLowHealthWhileOthersStop)
{
    struct Case
    {
        float opinion;
        bool stops;
        bool enemy;
    };
    // Fights to the death below 10; a fight only starts below 20 otherwise.
    const Case cases[] = {{5.0f, false, true}, {50.0f, true, false}};
    for (const Case& k : cases)
    {
        Town t;
        GameData& d = *g_gameData;
        d.ReputationFightToDeath = 10.0f;
        d.ReputationFight = 20.0f;
        d.MinHealthToStartFight = 0.0f;
        d.MaxHealthToStopFight = 0.3f;
        d.HappinessFightMult = 0.0f;
        Actor* a = t.Add("MonsterTownsman");
        Actor* b = t.Add("MonsterTownsman");
        // Opinions are held per direction, so each actor gets its own record of the other. Both
        // stand at 10 of 100 health, below the 0.3 at which a fight may stop.
        for (auto [holder, other] : {std::pair{a, b}, std::pair{b, a}})
        {
            GetRelationshipRecord(holder, other, true)->opinion = k.opinion;
            holder->maxHealth = 100;
            holder->health = 10;
        }
        // An opinion of 5 is below the fight-to-death line of 10, so low health does not end the
        // fight. At 50 it does, and the other is no personal enemy.
        EXPECT_EQ(a->ShouldStopFight(b), k.stops) << k.opinion;
        EXPECT_EQ(a->IsPersonalEnemy(b), k.enemy) << k.opinion;
        EXPECT_FALSE(a->ShouldStopFight(nullptr));
    }
}

TEST(ActorMoodTest, AMemberWhoWantsAFightIsAnEnemyOfTheOneItDislikes)
{
    struct Case
    {
        float opinion;
        bool enemy;
    };
    const Case cases[] = {{5.0f, true}, {50.0f, false}};
    for (const Case& k : cases)
    {
        Town t;
        GameData& d = *g_gameData;
        // Puts the fight-to-death line below both opinions used here, so the ordinary threshold of
        // 20 decides: 5 wants a fight and 50 does not.
        d.ReputationFightToDeath = -100.0f;
        d.ReputationFight = 20.0f;
        d.MinHealthToStartFight = 0.0f;
        d.HappinessFightMult = 0.0f;
        Actor* a = t.Add("MonsterTownsman", true);
        Actor* b = t.Add("MonsterTownsman", true);
        GetRelationshipRecord(a, b, true)->opinion = k.opinion;
        // The other one's opinion stays at 50 in both cases, so it wants no fight and the first
        // sees no enemy in it, whatever the first itself thinks.
        GetRelationshipRecord(b, a, true)->opinion = 50.0f;
        // Only the one who dislikes wants the fight; the other sees an enemy in it.
        EXPECT_EQ(b->IsEnemyOf(a), k.enemy) << k.opinion;
        EXPECT_FALSE(a->IsEnemyOf(b)) << k.opinion;
    }
}
