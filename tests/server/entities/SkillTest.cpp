/*
 * Runs skills on a small test server and checks their casting, use checks, costs, cooldowns,
 * choice of targets, ratings and passive bonuses. A test builds a SkillWorld, sets sentients on
 * one line so that distances are plain differences in x, and adds skills by entry name. It then
 * calls Use, CheckUse or a rating method directly, or lets server ticks carry a cast to its end.
 * Results are read from health, stats and timers and, for players, from the lines queued for a
 * connected client. The world works on global game data and a global combat system, so it must
 * exist before a skill is added.
 */
#include "server/entities/Skill.h"

#include "gamedata/GameData.h"
#include "gamedata/SkillDefinition.h"
#include "server/CombatSystem.h"
#include "server/ServerClient.h"
#include "server/ServerHost.h"
#include "server/creatures/Actor.h"
#include "server/entities/SentientTestSupport.h"
#include "server/entities/SkillList.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// Hits every other sentient: the sweep's victims need enemies around. Counts the attacks on it.
struct Fighter : sentienttest::Creature
{
    // Null is no enemy, and neither is the fighter itself; the sweep test expects no attack on its
    // owner.
    bool IsEnemyOf(const EntityBase* other) const override { return other && other != this; }
    void OnAttackedBy(Entity* attacker) override
    {
        // Counted ahead of the base class, so the attack is on record whatever the normal reaction
        // then does.
        ++attacks;
        Sentient::OnAttackedBy(attacker);
    }
    int attacks = 0;
};

// The server, level and combat system of one test. It changes global state in both constructor and
// destructor, so worlds follow one another and do not overlap; a test that loops over cases builds
// a new one inside each round.
struct SkillWorld
{
    // The server is built in the initializer list because the body already works on g_gameData and
    // w.server.game.
    SkillWorld() : w(servertest::ServerFixture("skills.gdb"))
    {
        g_gameData->LoadSkills();
        g_gameData->UsePathfinding = false;
        g_gameData->AutoAttack = false;
        w.server.game->CreateLevelStates(1);
        // Damage lands at once: none goes over time.
        for (int type = 0; type < kDamageTypeCount; ++type)
        {
            g_gameData->DirectDamagePercent[std::size_t(type)] = 1.0f;
            g_gameData->DamageOverTimePercent[std::size_t(type)] = 0.0f;
        }
        CombatSystem::Create();
    }
    // The destructor body runs before the members are destroyed, so the combat system goes while
    // the server in w still stands.
    ~SkillWorld() { CombatSystem::Destroy(); }

    // A skill of the list at the tree and slot; the list keeps what the test gives it.
    static Skill* Add(Sentient* owner, const std::string& name, int tree = 0, int slot = 0)
    {
        owner->skills->locked = true;
        SkillDefinition* definition = g_gameData->FindSkill(name);
        // ASSERT_NE returns without a value and so cannot stand in a function that returns one; a
        // missing entry is reported by its name here and the call goes on.
        EXPECT_NE(definition, nullptr) << name;
        return static_cast<Skill*>(owner->skills->AddSkill(definition, owner, tree, slot, true, -1));
    }
    // The defaults leave a sentient at half health, 100 of 200, so a heal and a hit can both show.
    // Both values are written straight into the fields after w.Make and replace whatever it set.
    template <typename T> T* Make(float x, int health = 100, int maxHealth = 200)
    {
        T* s = w.Make<T>();
        s->SetPosition(WorldPos2(0, x, 10.0f));
        s->maxHealth = maxHealth;
        s->health = health;
        return s;
    }
    // The client is tied to the player by entity id, so the player has to be made first. The
    // returned reference points into the host's client container; the tests connect one client
    // each, so no later emplace_back comes in between.
    ServerClient& Connect(const Player* player)
    {
        w.server.host.clients.emplace_back();
        w.server.host.clients.back().playerId = player->entityId;
        return w.server.host.clients.back();
    }
    // Gives the queued lines that start with the prefix, in queue order; rfind from position 0 can
    // only match at the very start. Nothing is taken off the queue, so a later call gives the
    // earlier lines again and tests compare the whole growing list.
    static std::vector<std::string> Lines(const ServerClient& client, const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& line : client.QueuedLines())
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }

    sentienttest::SentientServer w;
};
} // namespace

// Use returns false at the fresh stage even when the cast begins. An accepted cast therefore shows
// in the queued line and in IsUsingSkill, not in the return value.
TEST(SkillTest, ACastIsStagedThenTakesEffectAndARepeatWhilePendingAddsNothing)
{
    SkillWorld world;
    auto* player = world.Make<Player>(10.0f, 50);
    ServerClient& client = world.Connect(player);
    Skill* cast = SkillWorld::Add(player, "SkillCast", 0, 3);
    ASSERT_NE(cast, nullptr);
    EXPECT_FLOAT_EQ(cast->GetCastTime(player), 0.5f); // no casting animation on the model: all cast

    EXPECT_FALSE(cast->Use(nullptr, player, Skill::kStageFresh, false, nullptr));
    // The line holds the tree 0, the slot 3 and a last field that is 0 now and 1 once the effect
    // has come.
    EXPECT_EQ(SkillWorld::Lines(client, "usedSkill"), std::vector<std::string>{"usedSkill 0 3 0"});
    EXPECT_TRUE(player->IsUsingSkill(cast));
    EXPECT_FALSE(cast->Use(nullptr, player, Skill::kStageFresh, false, nullptr));
    EXPECT_EQ(SkillWorld::Lines(client, "usedSkill").size(), 1u);

    // Ten ticks make up the cast time of 0.5 s, 0.05 s each. After nine, 0.45 s have passed and
    // the health is still 50; the tenth brings the effect and 50 becomes 55.
    world.w.server.Ticks(9);
    EXPECT_EQ(player->health, 50);
    world.w.server.Ticks(1);
    EXPECT_EQ(SkillWorld::Lines(client, "usedSkill"),
              (std::vector<std::string>{"usedSkill 0 3 0", "usedSkill 0 3 1"}));
    EXPECT_EQ(player->health, 55);
    EXPECT_TRUE(cast->IsCoolingDown());
    // Read right after the tick that brought the effect, the timer still holds its full 2 s: the
    // cooldown runs from the effect, not from the start of the cast.
    EXPECT_FLOAT_EQ(cast->reuseTimer.remaining, 2.0f);

    // Cooling down: refused silently, with the used-0 line.
    EXPECT_FALSE(cast->Use(nullptr, player, Skill::kStageFresh, false, nullptr));
    // The two lines of the finished cast are still queued, so only the last one belongs to this
    // refusal.
    EXPECT_EQ(SkillWorld::Lines(client, "usedSkill").back(), "usedSkill 0 3 0");
    EXPECT_TRUE(SkillWorld::Lines(client, "msg").empty());
}

// The table holds the exact text for codes 0 to 21 except 6, which is checked apart because its
// text need only contain NotEnoughPower. Codes 6 and 7 give kind 5, the others kind 6. The texts
// are asked for with a null second argument and before any world is built.
TEST(SkillTest, FailureCodesShowTheirTextsWithTheirKinds)
{
    struct Case
    {
        int code;
        const char* text;
        int kind;
    };
    const Case cases[] = {{0, "", 6},
                          {1, "", 6},
                          {2, "", 6},
                          {3, "$$CantUseWhenDead$$", 6},
                          {4, "$$DontHaveSkill$$", 6},
                          {5, "", 6},
                          {7, "$$NotEnoughStamina$$", 5},
                          {8, "", 6},
                          {9, "$$NeedsDeadBody$$", 6},
                          {10, "$$NeedsLockableObject$$", 6},
                          {11, "$$CanOnlyUseInCombat$$", 6},
                          {12, "$$OutOfRange$$", 6},
                          {13, "$$MissingRequirement$$", 6},
                          {14, "$$BlockedFromUsing$$", 6},
                          {15, "$$BlockedFromUsingSpells$$", 6},
                          {16, "$$DontMeetRequirements$$", 6},
                          {17, "$$CantSee$$", 6},
                          {18, "$$InViewOfEnemies$$", 6},
                          {19, "$$MustBeEdible$$", 6},
                          {20, "$$NeedAValidTarget$$", 6},
                          {21, "", 6}};
    for (const Case& c : cases)
    {
        // Starts at a value no case expects, so a call that leaves the kind unset fails.
        int kind = -1;
        EXPECT_EQ(Skill::GetFailureText(c.code, nullptr, kind), c.text) << c.code;
        EXPECT_EQ(kind, c.kind) << c.code;
    }
    int kind = -1;
    const std::string power = Skill::GetFailureText(6, nullptr, kind);
    EXPECT_EQ(kind, 5);
    EXPECT_NE(power.find("NotEnoughPower"), std::string::npos) << power;

    // A player who has not learned a skill is told so; a monster is told nothing.
    SkillWorld world;
    auto* player = world.Make<Player>(10.0f);
    ServerClient& client = world.Connect(player);
    Skill* learned = SkillWorld::Add(player, "SkillLearned", 1, 2);
    // The fourth argument alone makes the difference: with false the unlearned skill is refused,
    // with true the same player may use it.
    EXPECT_EQ(learned->CheckUse(player, nullptr, 0, false, nullptr), UseCheckResult::NotLearned);
    EXPECT_EQ(learned->CheckUse(player, nullptr, 0, true, nullptr), UseCheckResult::Usable); // an item's use
    // This refusal queues two lines, a msg with the reason and a usedSkill line ending in 0 for
    // tree 1, slot 2. A refusal for cooldown, in the test above, queues only the second.
    EXPECT_FALSE(learned->Use(nullptr, player, Skill::kStageFresh, false, nullptr));
    const std::vector<std::string> messages = SkillWorld::Lines(client, "msg");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("DontHaveSkill"), std::string::npos) << messages[0];
    EXPECT_EQ(SkillWorld::Lines(client, "usedSkill"), std::vector<std::string>{"usedSkill 1 2 0"});
}

// Use at the effect stage skips the cast. It returns true although the roll fails, so true means
// the use was carried out and paid for, not that the effect came. The skill costs 5 power and 3
// stamina: 20 becomes 15 and 10 becomes 7. There is a single try, so the entry's roll must not be
// able to succeed.
TEST(SkillTest, AFailedSuccessRollStillPaysItsCostsAndStartsTheCooldown)
{
    SkillWorld world;
    auto* owner = world.Make<sentienttest::Creature>(10.0f, 50);
    owner->SetStat(CharacterStat::Power, 20);
    owner->SetStat(CharacterStat::Stamina, 10);
    Skill* unsure = SkillWorld::Add(owner, "SkillUnsure");
    EXPECT_TRUE(unsure->Use(nullptr, owner, Skill::kStageEffect, false, nullptr));
    EXPECT_EQ(owner->health, 50); // the heal did not happen
    EXPECT_EQ(owner->GetStat(CharacterStat::Power), 15);
    EXPECT_EQ(owner->GetStat(CharacterStat::Stamina), 7);
    EXPECT_TRUE(unsure->IsCoolingDown());
    EXPECT_FLOAT_EQ(unsure->reuseTimer.remaining, 4.0f);
}

// The difference is 100 - 41 = 59 and half of it, 29.5, is cut to 29. The ally gets 41 + 29 = 70
// and the owner keeps 100 - 29 = 71, so the sum of 141 is unchanged.
TEST(SkillTest, ShareHealthMovesHalfTheDifferenceTruncated)
{
    SkillWorld world;
    auto* owner = world.Make<sentienttest::Creature>(10.0f, 100);
    auto* ally = world.Make<sentienttest::Creature>(11.0f, 41);
    ASSERT_TRUE(Sentient::AttachFollower(ally, owner, 5, false));
    Skill* share = SkillWorld::Add(owner, "SkillShare");
    EXPECT_TRUE(share->Use(ally, owner, Skill::kStageEffect, false, nullptr));
    EXPECT_EQ(ally->health, 70);
    EXPECT_EQ(owner->health, 71);
}

// The owner stands at 10, so the others are 1, 2, 3 and 30 away, and only the last is beyond the
// sweep's reach.
TEST(SkillTest, ExtraEnemiesTakeOnlyThoseInRange)
{
    SkillWorld world;
    auto* owner = world.Make<Fighter>(10.0f);
    auto* target = world.Make<Fighter>(11.0f);
    auto* second = world.Make<Fighter>(12.0f);
    auto* third = world.Make<Fighter>(13.0f);
    auto* far = world.Make<Fighter>(40.0f);
    owner->target = target;
    Skill* sweep = SkillWorld::Add(owner, "SkillSweep");
    std::vector<Entity*> victims;
    sweep->CollectEnemyTargets(owner, target, false, victims);
    // Compared as sets because the order of the extra enemies is left open; only the main target
    // has a fixed place, at the front.
    EXPECT_EQ(std::set<Entity*>(victims.begin(), victims.end()), (std::set<Entity*>{target, second, third}));
    EXPECT_EQ(victims.front(), target);

    EXPECT_TRUE(sweep->Use(target, owner, Skill::kStageEffect, false, nullptr));
    for (const Fighter* hit : {target, second, third})
        EXPECT_GT(hit->attacks, 0) << hit->entityId;
    EXPECT_EQ(far->attacks, 0);
    EXPECT_EQ(owner->attacks, 0);
}

namespace
{
// Records the call without passing it on to Player, so the normal reaction does not run. The
// pointers are only compared, not owned.
struct WatchfulPlayer : Player
{
    void OnEnemySkillUsed(Sentient* enemy) override { told.push_back(enemy); }
    std::vector<Sentient*> told;
};
} // namespace

// The player hears of a skill its enemy used on it (its fight music rises), not of one the enemy
// used on itself.
TEST(SkillTest, APlayerIsToldOfTheSkillAnEnemyUsedOnIt)
{
    SkillWorld world;
    auto* owner = world.Make<Fighter>(10.0f);
    auto* player = world.Make<WatchfulPlayer>(11.0f);
    owner->target = player;
    Skill* sweep = SkillWorld::Add(owner, "SkillSweep");
    EXPECT_TRUE(sweep->Use(player, owner, Skill::kStageEffect, false, nullptr));
    EXPECT_EQ(player->told, std::vector<Sentient*>{owner});

    Skill* heal = SkillWorld::Add(owner, "SkillCast", 0, 1);
    // The owner's target is still the player here. That the count stays at 1 shows that the call
    // follows the target handed to Use, not the one the owner is aiming at.
    EXPECT_TRUE(heal->Use(nullptr, owner, Skill::kStageEffect, false, nullptr));
    EXPECT_EQ(player->told.size(), 1u);
}

// The cost is above 3, as the player's refusal at the end shows. The actor is let through all the
// same, and the payment stops at 0: once from 3 and once from 0.
TEST(SkillTest, AnActorPaysNoPowerBelowZero)
{
    SkillWorld world;
    auto* actor = world.Make<Actor>(10.0f, 50);
    actor->SetStat(CharacterStat::Power, 3);
    Skill* costly = SkillWorld::Add(actor, "SkillCostly");
    EXPECT_TRUE(costly->Use(nullptr, actor, Skill::kStageEffect, false, nullptr)); // actors skip the check
    EXPECT_EQ(actor->GetStat(CharacterStat::Power), 0);
    // Clears the cooldown of the first use, which would otherwise stand in the way of the second.
    costly->reuseTimer.armed = false;
    EXPECT_TRUE(costly->Use(nullptr, actor, Skill::kStageEffect, false, nullptr));
    EXPECT_EQ(actor->GetStat(CharacterStat::Power), 0);

    // A player is held to the cost.
    auto* player = world.Make<Player>(12.0f, 50);
    player->SetStat(CharacterStat::Power, 3);
    Skill* playerCostly = SkillWorld::Add(player, "SkillCostly");
    EXPECT_EQ(playerCostly->CheckUse(player, nullptr, 2, false, nullptr), UseCheckResult::NotEnoughPower);
}

// Sides with every other sentient: the heal's allies.
struct Friend : sentienttest::Creature
{
    // The owner is not its own ally here, so its place among those to be healed comes from
    // PickHealTarget itself.
    bool IsAllyOf(const Entity* other) const override { return other && other != this; }
};

TEST(SkillTest, AHealTakesTheMostHurtWithinRangeAndTheOwnerFirstOnATie)
{
    SkillWorld world;
    auto* owner = world.Make<Friend>(10.0f, 100, 200);
    auto* ally = world.Make<Friend>(15.0f, 100, 200);
    auto* far = world.Make<Friend>(40.0f, 10, 200); // the most hurt, out of reach
    Skill* mend = SkillWorld::Add(owner, "SkillMend");
    struct Case
    {
        int ownerHealth;
        int allyHealth;
        Entity* healed;
    };
    // In turn: the ally is lower, the owner is lower, both are equal and the owner wins, both are
    // whole and nobody is picked. The far one has 10 health and would win every round if the 30
    // between them were in reach.
    for (const Case& c : {Case{100, 60, ally}, Case{60, 100, owner}, Case{80, 80, owner}, Case{200, 200, nullptr}})
    {
        owner->health = c.ownerHealth;
        ally->health = c.allyHealth;
        EXPECT_EQ(mend->PickHealTarget(owner), c.healed) << c.ownerHealth << " " << c.allyHealth;
    }
    // Somebody was still hurt in the last case, so its null came from the range and not from a
    // lack of wounded.
    EXPECT_NE(far->health, far->maxHealth);
}

TEST(SkillTest, FinishPrefersTheNearlyDead)
{
    SkillWorld world;
    auto* owner = world.Make<sentienttest::Creature>(10.0f);
    auto* target = world.Make<sentienttest::Creature>(12.0f);
    // ComputePriority is given only the owner, so the target has to be set on it beforehand.
    owner->target = target;
    Skill* finish = SkillWorld::Add(owner, "SkillFinish");
    struct Case
    {
        int health;
        float low;
    };
    // Out of 100 health, 5 must rate from 1 to 1.05 and 15 from 0.75 to 0.7875: the rating may lie
    // up to 5% above its base. At 20 both bounds are 0, so the rating must be exactly 0.
    for (const Case& c : {Case{5, 1.0f}, Case{15, 0.75f}, Case{20, 0.0f}})
    {
        target->maxHealth = 100;
        target->health = c.health;
        finish->ComputePriority(owner);
        EXPECT_GE(finish->priority, c.low) << c.health;
        EXPECT_LE(finish->priority, c.low * 1.05f) << c.health;
    }
}

TEST(SkillTest, TwoEqualSkillsTakeTurnsAndACoolingOneIsNeverBest)
{
    SkillWorld world;
    auto* owner = world.Make<sentienttest::Creature>(10.0f);
    Skill* a = SkillWorld::Add(owner, "SkillEvenA", 0, 0);
    Skill* b = SkillWorld::Add(owner, "SkillEvenB", 0, 1);
    Skill* resting = SkillWorld::Add(owner, "SkillResting", 0, 2);
    // Set going by hand. The loop below runs no server ticks, and the skill has to stay at
    // priority 0 through all 100 passes.
    resting->StartCooldown();
    int firsts = 0;
    int seconds = 0;
    for (int tick = 0; tick < 100; ++tick)
    {
        owner->skills->UpdateSkills(owner);
        ASSERT_NE(owner->skills->bestSkill, nullptr);
        EXPECT_NE(owner->skills->bestSkill, resting);
        EXPECT_EQ(resting->priority, 0.0f);
        // Each comparison adds 0 or 1, so a sum of 100 means every pass chose one of the two. How
        // the turns fall is left open; each must only come up at least once.
        firsts += owner->skills->bestSkill == a;
        seconds += owner->skills->bestSkill == b;
    }
    EXPECT_GT(firsts, 0);
    EXPECT_GT(seconds, 0);
    EXPECT_EQ(firsts + seconds, 100);
}

// The pass over the skills asks for sight once; the next pass asks again.
TEST(SkillTest, EnemySkillsFollowTheSightOfTheTargetAtEveryPass)
{
    SkillWorld world;
    auto* owner = world.Make<sentienttest::Creature>(10.0f);
    auto* target = world.Make<sentienttest::Creature>(30.0f);
    owner->target = target;
    Skill* a = SkillWorld::Add(owner, "SkillSeenA", 0, 0);
    Skill* b = SkillWorld::Add(owner, "SkillSeenB", 0, 1);
    auto* wall = new Entity;
    // Halfway between the owner at 10 and the target at 30, on the same line.
    wall->position = WorldPos2(0, 20.0f, 10.0f);
    wall->SetDestination(wall->position);
    ASSERT_GE(world.w.server.game->AddEntity(wall, 0, false), 0);
    wall->radius = 2.0f;
    // The third round matters as much as the second: a blocked answer kept from the pass before
    // would leave both skills at 0.
    for (const bool blocked : {false, true, false})
    {
        wall->blocksSight = blocked;
        owner->skills->UpdateSkills(owner);
        EXPECT_EQ(owner->skills->bestSkill == nullptr, blocked);
        for (const Skill* skill : {a, b})
        {
            EXPECT_EQ(skill->priority > 0.0f, !blocked);
            EXPECT_EQ(skill->CheckUse(owner, target, Skill::kStageFresh, false, nullptr) == UseCheckResult::CantSee,
                      blocked);
        }
    }
    // Beyond every skill's reach the rating walks no sight line; a use check still names the sight.
    wall->blocksSight = true;
    target->position.x = 200.0f;
    target->SetDestination(target->position);
    const int queries = world.w.server.game->rangeQueryCount;
    owner->skills->UpdateSkills(owner);
    EXPECT_EQ(owner->skills->bestSkill, nullptr);
    // Compared before the use check below, which does test the sight and so must not run ahead of
    // it.
    EXPECT_EQ(world.w.server.game->rangeQueryCount, queries);
    EXPECT_EQ(a->CheckUse(owner, target, Skill::kStageFresh, false, nullptr), UseCheckResult::CantSee);
}

// Both baselines are measured on the same owner without the skill, so other modifiers cancel out.
// The skill adds 7 defense, read after a second RecalculateStats, and multiplies the heal by 1.5:
// a baseline of 10 would become 15.
TEST(SkillTest, ALearnedPassiveSkillAddsToItsOwnersStatsAndValues)
{
    SkillWorld world;
    auto* owner = world.Make<sentienttest::Creature>(10.0f);
    owner->RecalculateStats(false);
    const int defense = owner->GetStat(CharacterStat::Defense);
    float heal = 10.0f;
    owner->ApplyValueModifiers(DynamicCharacterStat::Heal, nullptr, nullptr, heal);
    SkillWorld::Add(owner, "SkillSteady");
    owner->RecalculateStats(false);
    EXPECT_EQ(owner->GetStat(CharacterStat::Defense), defense + 7);
    float healed = 10.0f;
    owner->ApplyValueModifiers(DynamicCharacterStat::Heal, nullptr, nullptr, healed);
    EXPECT_FLOAT_EQ(healed, heal * 1.5f);
}

TEST(SkillTest, EffectsBlockSkillsByKind)
{
    // "CantUseSkills" spares melee skills; "CantUseSpells" stops only spells, with a code of its own.
    struct Case
    {
        const char* effect;
        int swing;
        int spark;
        int plain;
    };
    const Case cases[] = {{"EffectSilence", UseCheckResult::Usable, UseCheckResult::Blocked, UseCheckResult::Blocked},
                          {"EffectHush", UseCheckResult::Usable, UseCheckResult::BlockedSpells, UseCheckResult::Usable}};
    for (const Case& c : cases)
    {
        // A world for each effect, so the first effect cannot still be at work in the second case.
        SkillWorld world;
        auto* owner = world.Make<sentienttest::Creature>(10.0f);
        Skill* swing = SkillWorld::Add(owner, "SkillSwing", 0, 0);
        Skill* spark = SkillWorld::Add(owner, "SkillSpark", 0, 1);
        Skill* plain = SkillWorld::Add(owner, "SkillEvenA", 0, 2);
        owner->AddStatusEffectByName(c.effect, owner, 1, 0);
        ASSERT_TRUE(owner->HasStatusEffect(c.effect)) << c.effect;
        // A dead user has a failure code of its own, which could hide the one the case is looking
        // for.
        owner->maxHealth = 200; // the effect's stat pass left the class-less sentient without health
        owner->health = 100;
        EXPECT_EQ(swing->CheckUse(owner, nullptr, 0, false, nullptr), c.swing) << c.effect;
        EXPECT_EQ(spark->CheckUse(owner, nullptr, 0, false, nullptr), c.spark) << c.effect;
        EXPECT_EQ(plain->CheckUse(owner, nullptr, 0, false, nullptr), c.plain) << c.effect;
    }
}
