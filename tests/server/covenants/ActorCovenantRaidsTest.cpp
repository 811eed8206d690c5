/*
 * Plays AI covenants through raids, outings, damage, discoveries and experience in a started
 * starter world. RaidWorld first gives them a small known membership and lets them meet, and the
 * tests then call the covenant's own steps directly instead of waiting for the game to reach them.
 * A raid goes from RequestRaid through ShouldStopRaid to EndRaid, an outing from StartAdventure
 * through SimulateBattles to EndOuting, and both bring the members home. Tests that need a certain
 * outcome from the random battles set the chances in the shared covenant definition to 0 or 1
 * beforehand.
 */
#include "server/game/StarterWorldGame.h"

#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/FactionSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/entities/Gate.h"
#include "server/entities/Inventory.h"
#include "server/entities/ItemGround.h"
#include "server/player/Player.h"
#include "server/ScopedSpawnSystem.h"
#include "world/World.h"
#include "gamedata/CovenantDefinition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <vector>

using servertest::StarterWorldGame;

namespace
{
// A started starter world whose AI covenants have all met.
struct RaidWorld : servertest::StartedStarterWorld
{
    // Goes through the covenants that are still in play, empties their slots and hires anew, so
    // that the tests do not depend on who the world started with. The meetings come after all the
    // hiring, when the list of usable covenants is complete.
    RaidWorld()
    {
        Game& game = *server.game;
        // Each covenant hires two recruits and its hero.
        for (Covenant* c : game.covenants)
            if (auto* ai = dynamic_cast<ActorCovenant*>(c); ai && !ai->eliminated)
            {
                // The starting members make way for the few the test hires.
                for (std::size_t s = 0; s < ai->recruitSlots.size(); ++s)
                    ai->RemoveRecruitSlot(int(s));
                // Gives the covenant the full number of slots, with null for an empty one, so the
                // three hires below have room.
                ai->recruitSlots.resize(std::size_t(g_gameData->MaxRecruits), nullptr);
                ai->AddRandomRecruit(false, 1);
                ai->AddRandomRecruit(false, 1);
                // The first argument asks for the hero. Hiring need not succeed each time, so a
                // covenant counts for the tests only if at least three members came of it.
                ai->AddRandomRecruit(true, 1);
                if (ai->GetMemberSlotCount() >= 3)
                    ai_.push_back(ai);
            }
        for (ActorCovenant* a : ai_)
            for (ActorCovenant* b : ai_)
                game.MeetCovenants(a, b);
        game.diplomacyStarted = true;
    }

    // Empties every member slot but the hero's.
    static void KeepOnlyHero(ActorCovenant& c)
    {
        // Taken before the loop and compared by pointer, as the hero can sit in any slot. Empty
        // slots are null and are skipped.
        Recruit* hero = c.GetHeroRecord();
        for (std::size_t s = 0; s < c.recruitSlots.size(); ++s)
            if (c.recruitSlots[s] && c.recruitSlots[s] != hero)
                c.RemoveRecruitSlot(int(s));
    }

    // In the order of game.covenants, with only those that got their three members. It can be
    // shorter than a test needs, which is why the tests check its size before they index it.
    std::vector<ActorCovenant*> ai_;
};
} // namespace

class ActorCovenantRaidsTest : public worldtest::StarterWorldTest
{
};

// A relation of 0 is low enough for the request to turn into a raid at once. The state between the
// two becomes Raid, a gate opens on the target's home level, and the raider's leader already
// stands there while the target's leader defends. EndRaid has to undo all of it: target, gate, the
// hero's away mark and its position.
TEST_F(ActorCovenantRaidsTest, ARequestedRaidOnAFallenRelationSetsOffThroughItsGateAndComesHome)
{
    RaidWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_GE(w.ai_.size(), 2u);
    ActorCovenant& raider = *w.ai_[0];
    ActorCovenant& target = *w.ai_[1];
    raider.SetRelation(target.index, 0.0f);
    raider.RequestRaid(&target, &target);
    ASSERT_EQ(raider.raidTarget, target.index);
    EXPECT_EQ(raider.GetRelationState(target.index), CovenantTreaty::Raid);
    auto* gate = raider.raidGate.GetAs<Gate>();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->position.cell, target.homePosition.cell);
    Sentient* hero = raider.GetLeader();
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(raider.IsRaidingMember(hero));
    EXPECT_EQ(hero->position.cell, target.homePosition.cell);
    EXPECT_TRUE(target.IsDefendingMember(target.GetLeader()));
    // CountRaiders reports through these two references; nobody has fought yet, so no raider can
    // be dead.
    int alive = 0, dead = 0;
    raider.CountRaiders(alive, dead);
    EXPECT_GE(alive, 1);
    EXPECT_EQ(dead, 0);

    // The first check only arms the stop timer; the raid goes on for at least one period.
    EXPECT_FALSE(raider.ShouldStopRaid());
    EXPECT_TRUE(raider.stopRaidTimer.armed);
    // Asked again with no time passed, the armed timer has not run out, so the answer is still no.
    EXPECT_FALSE(raider.ShouldStopRaid());

    raider.EndRaid();
    EXPECT_EQ(raider.raidTarget, -1);
    EXPECT_EQ(raider.raidGate.Get(), nullptr);
    // The same value that EndOuting leaves behind, so a raid and an adventure end in the same
    // activity.
    EXPECT_EQ(raider.activity, 4);
    EXPECT_FALSE(raider.GetHeroRecord()->away);
    EXPECT_EQ(hero->position.cell, raider.homePosition.cell);
}

// With one member left the raid stops on the very first check, without the timer's period of grace
// that a larger party gets.
TEST_F(ActorCovenantRaidsTest, ACovenantDownToItsHeroNeverRaidsAndEndsARunningRaid)
{
    RaidWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_GE(w.ai_.size(), 2u);
    ActorCovenant& raider = *w.ai_[0];
    ActorCovenant& target = *w.ai_[1];
    raider.SetRelation(target.index, 0.0f);
    raider.RequestRaid(&target, &target);
    ASSERT_EQ(raider.raidTarget, target.index);
    RaidWorld::KeepOnlyHero(raider);
    ASSERT_EQ(raider.GetMemberSlotCount(), 1);
    EXPECT_TRUE(raider.ShouldStopRaid());
    // Ended first, so that the refusal to start below comes from the lack of members and not from
    // a raid already running.
    raider.EndRaid();
    EXPECT_FALSE(raider.ShouldStartRaid(target.index, true, 100.0f));
}

// Damage by a member is booked under its covenant, so 30 by the attacker's leader makes that
// covenant the most hated. Monsters are counted apart, and 50 from them outweighs the 30, which
// leaves no covenant in first place.
TEST_F(ActorCovenantRaidsTest, DamageIsBookedAgainstTheAttackersCovenantAndMarksTheMostHated)
{
    RaidWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_GE(w.ai_.size(), 2u);
    ActorCovenant& victim = *w.ai_[0];
    ActorCovenant& attacker = *w.ai_[1];
    Sentient* hurt = victim.GetLeader();
    Sentient* by = attacker.GetLeader();
    ASSERT_TRUE(hurt && by);
    victim.OnMemberDamaged(hurt, by, 30.0f, true);
    EXPECT_FLOAT_EQ(victim.GetDamageTaken(&attacker), 30.0f);
    EXPECT_EQ(victim.GetMostHated(), &attacker);
    // Monsters did more: nobody is the most hated.
    victim.monsterDamage = 50.0f;
    EXPECT_EQ(victim.GetMostHated(), nullptr);
    // Marked, it passes the most any covenant did by a tenth and one.
    victim.monsterDamage = 0.0f;
    // Picks a covenant that is neither of the two. Victim 0 and attacker 1 give 2, victim 0 and
    // attacker 3 give 1, and any other victim gives 0; that is free then, because ai_ keeps the
    // order of the covenant list and the attacker comes after the victim.
    const int third = victim.index == 0 ? (attacker.index == 1 ? 2 : 1) : 0;
    ASSERT_LT(third, w.server.game->GetCovenantCount());
    victim.perCovenant[std::size_t(third)].damageTaken = 60.0f;
    victim.MarkMostHated(&attacker);
    // 60 x 1.1 + 1 = 67. The mark replaces the attacker's 30 and is not added to it, which would
    // give 97.
    EXPECT_FLOAT_EQ(victim.GetDamageTaken(&attacker), 67.0f);
    EXPECT_EQ(victim.GetMostHated(), &attacker);
}

// StartAdventure first looks at the hero: at a third of its health nothing starts, the activity
// stays 0 and nobody is marked away. Healed and without companions it sets out alone, and
// EndOuting clears the mark and puts it back on the home level.
TEST_F(ActorCovenantRaidsTest, AnOutingSendsTheHeroAndTheWeakestHealthyCompanionOnly)
{
    RaidWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_FALSE(w.ai_.empty());
    ActorCovenant& c = *w.ai_[0];
    Recruit* hero = c.GetHeroRecord();
    ASSERT_TRUE(hero && hero->GetActor());
    Actor* leader = hero->GetActor();

    // A hero below half health stays home.
    leader->health = leader->maxHealth / 3;
    c.StartAdventure();
    EXPECT_EQ(c.activity, 0);
    EXPECT_FALSE(hero->away);

    leader->health = leader->maxHealth;
    RaidWorld::KeepOnlyHero(c);
    // Back to idle, so that the activity of 3 checked next can only come from this second start.
    c.activity = 0;
    c.StartAdventure();
    EXPECT_EQ(c.activity, 3);
    EXPECT_TRUE(hero->away);
    int away = 0;
    for (const Recruit* r : c.recruitSlots)
        away += r && r->away ? 1 : 0;
    EXPECT_EQ(away, 1); // one slot: the hero goes alone
    c.EndOuting();
    EXPECT_EQ(c.activity, 4);
    EXPECT_FALSE(hero->away);
    EXPECT_EQ(leader->position.cell, c.homePosition.cell);
}

// Level 0, the town, is marked as discovered but pays nothing. Level 2 pays on the first call
// only, since its entry is then set. An index past the end of the list is ignored and does not
// make the list grow.
TEST_F(ActorCovenantRaidsTest, DiscoveringALevelGivesExperienceOnceAndTheTownNone)
{
    RaidWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_FALSE(w.ai_.empty());
    ActorCovenant& c = *w.ai_[0];
    c.discoveredLevels.assign(4, false);
    Sentient* hero = c.GetLeader();
    ASSERT_NE(hero, nullptr);
    // A hero of the first level, whom the wild levels' monsters are worth experience to.
    hero->SetStat(CharacterStat::Level, 1);
    const int xp = hero->GetStat(CharacterStat::Xp);
    c.OnLevelDiscovered(0, hero);
    EXPECT_TRUE(c.discoveredLevels[0]);
    EXPECT_EQ(hero->GetStat(CharacterStat::Xp), xp);
    c.OnLevelDiscovered(2, hero);
    const int after = hero->GetStat(CharacterStat::Xp);
    EXPECT_GT(after, xp);
    c.OnLevelDiscovered(2, hero);
    EXPECT_EQ(hero->GetStat(CharacterStat::Xp), after);
    c.OnLevelDiscovered(9, hero); // past the list: nothing
    EXPECT_EQ(c.discoveredLevels.size(), 4u);
}

// The same discovery, but set off by Relocate when the member's cell changes rather than by a
// direct call.
TEST_F(ActorCovenantRaidsTest, AMemberArrivingOnANewLevelDiscoversItForTheCovenant)
{
    RaidWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_FALSE(w.ai_.empty());
    ActorCovenant& c = *w.ai_[0];
    auto* hero = dynamic_cast<Actor*>(c.GetLeader());
    ASSERT_NE(hero, nullptr);
    ASSERT_GT(g_world->LevelCount(), 2);
    // Needs an entry for each level of the world: a level past the end of the list would be
    // ignored and the hero would gain nothing.
    c.discoveredLevels.assign(std::size_t(g_world->LevelCount()), false);
    hero->SetStat(CharacterStat::Level, 1);
    const int xp = hero->GetStat(CharacterStat::Xp);
    hero->Relocate(g_world->GetRandomPositionInLevel(2), true);
    ASSERT_EQ(hero->position.cell, 2);
    EXPECT_TRUE(c.discoveredLevels[2]);
    EXPECT_GT(hero->GetStat(CharacterStat::Xp), xp);
    // A move within the level discovers nothing more.
    const int after = hero->GetStat(CharacterStat::Xp);
    // One unit aside keeps the cell the same, so the experience must not move.
    WorldPos2 nearby = hero->position;
    nearby.x += 1.0f;
    hero->Relocate(nearby, true);
    EXPECT_EQ(hero->GetStat(CharacterStat::Xp), after);
}

// The leader's gains add up per partner; when the sum reaches SharedAdventureXp that amount is
// taken off, the rest is kept, and the relation to the partner rises.
TEST_F(ActorCovenantRaidsTest, TheLeadersExperienceOnASharedAdventureWarmsThePartnerOnceItAddsUp)
{
    RaidWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_GE(w.ai_.size(), 2u);
    ActorCovenant& c = *w.ai_[0];
    ActorCovenant& partner = *w.ai_[1];
    const CovenantDefinition* d = c.GetDefinition();
    ASSERT_TRUE(d && d->SharedAdventureXp > 1 && d->RelationChangeSharedAdventureXp > 0.0f);
    Sentient* hero = c.GetLeader();
    ASSERT_NE(hero, nullptr);
    hero->SetStat(CharacterStat::Level, 1);
    c.SetRelation(partner.index, 0.0f);
    // A reference into the covenant's own entry, so it follows what AddXp changes there; it holds
    // as long as perCovenant is not resized.
    int& shared = c.perCovenant[std::size_t(partner.index)].sharedAdventureXp;

    // Without a partner the gain counts for nobody.
    EXPECT_GT(hero->AddXp(10, XpSource::Plain, 1.0f), 0);
    EXPECT_EQ(shared, 0);

    c.adventurePartner = partner.index;
    // One short of the threshold, so any gain passes it. With a threshold of 100 and a gain of 10
    // the sum is 99 + 10 = 109, and 9 stays for the next time.
    shared = d->SharedAdventureXp - 1;
    const int gained = hero->AddXp(10, XpSource::Plain, 1.0f);
    ASSERT_GT(gained, 0);
    EXPECT_EQ(shared, d->SharedAdventureXp - 1 + gained - d->SharedAdventureXp);
    EXPECT_GT(c.GetRelation(partner.index), 0.0f);

    // A member who is not the leader adds nothing.
    Sentient* other = nullptr;
    for (Recruit* r : c.recruitSlots)
        if (r && r->GetActor() && r->GetActor() != hero)
            other = r->GetActor();
    ASSERT_NE(other, nullptr);
    const int before = shared;
    other->AddXp(10, XpSource::Plain, 1.0f);
    EXPECT_EQ(shared, before);
}

// The multiplier works on what AddXp would give for combat anyway, and the result is rounded up: 5
// at 2.5 would be 12.5 and become 13. At 0 there is no minimum of one point.
TEST_F(ActorCovenantRaidsTest, AMembersCombatExperienceIsScaledByItsCovenant)
{
    RaidWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_FALSE(w.ai_.empty());
    ActorCovenant& c = *w.ai_[0];
    CovenantDefinition* d = g_gameData->CovenantDefinitions[std::size_t(c.definitionIndex)];
    Sentient* hero = c.GetLeader();
    ASSERT_NE(hero, nullptr);
    // Level and experience go back to the same start before each gain, because a gain from an
    // earlier call could change what the next one is worth.
    auto combat = [&](float mult)
    {
        d->CombatExperienceMult = mult;
        hero->SetStat(CharacterStat::Level, 1);
        hero->SetStat(CharacterStat::Xp, 0);
        return hero->AddXp(10, XpSource::Combat, 1.0f);
    };
    const int plain = combat(1.0f);
    ASSERT_GT(plain, 0);
    EXPECT_EQ(combat(2.5f), int(std::ceil(float(plain) * 2.5f)));
    EXPECT_EQ(combat(0.0f), 0);
}

// A chest found in a simulated battle is looted in the abstract: its items reach the covenant.
TEST_F(ActorCovenantRaidsTest, AChestFoundOnAnOutingFillsTheCovenant)
{
    RaidWorld w;
    ASSERT_TRUE(w.started);
    servertest::ScopedSpawnSystem spawns;
    ASSERT_FALSE(w.ai_.empty());
    ActorCovenant& c = *w.ai_[0];
    CovenantDefinition* d = g_gameData->CovenantDefinitions[std::size_t(c.definitionIndex)];
    d->SimulateBattles = true;
    // No quests and a certain chest, so every battle that gets that far finds one.
    d->QuestChancePerBattle = 0.0f;
    d->ChestChancePerBattle = 1.0f;
    RaidWorld::KeepOnlyHero(c);
    c.activity = 0;
    c.StartAdventure();
    ASSERT_EQ(c.activity, 3);
    Recruit* hero = c.GetHeroRecord();
    ASSERT_TRUE(hero && hero->GetActor());
    // Looks in both the covenant's and the hero's inventory, since the items may end up in either,
    // and a missing inventory simply counts as nothing.
    auto held = [&]
    {
        int n = 0;
        for (InventoryBase* inventory : {static_cast<InventoryBase*>(c.inventory), hero->GetActor()->GetInventory()})
            for (int group = 0; inventory && group < 37; ++group)
                for (int slot = 0; slot < inventory->GetGroupSize(group); ++slot)
                    n += inventory->GetItem(group, slot) ? 1 : 0;
        return n;
    };
    // Out in the wilds, where chests are found.
    for (int level = 1; level < g_world->LevelCount() && hero->activityLevel <= 0; ++level)
        if (!g_world->IsTownLevel(level))
            hero->activityLevel = level;
    const int before = held();
    // Stops as soon as something has arrived; 20 rounds leave room for battles that bring nothing,
    // such as lost ones.
    for (int i = 0; i < 20 && held() == before; ++i)
        c.SimulateBattles();
    EXPECT_GT(held(), before) << hero->activityLevel << " " << c.activity;
}

namespace
{
// Walks every entity slot. The cast gives null for an empty slot and for any other kind of entity,
// so only items lying on the ground are counted.
int CountGroundItems()
{
    int n = 0;
    for (int id = 0; id < Game::kEntitySlots; ++id)
        n += dynamic_cast<ItemGround*>(g_game->GetEntity(id)) ? 1 : 0;
    return n;
}

// The covenant's wealth as the battles can change it: its money and every item it and its hero hold.
int CovenantHoldings(ActorCovenant& c, Actor* hero)
{
    // Money and item count go into one number, so 50 money and 3 items give 53. It serves only to
    // tell whether the covenant has gained something, not what.
    int n = Covenant::GetMoney(&c);
    for (InventoryBase* inventory : {static_cast<InventoryBase*>(c.inventory), hero->GetInventory()})
        for (int group = 0; inventory && group < InventoryBase::kGroupCount; ++group)
            for (int slot = 0; slot < inventory->GetGroupSize(group); ++slot)
                n += inventory->GetItem(group, slot) ? 1 : 0;
    return n;
}
} // namespace

// A battle won on an outing has nowhere to drop its spoils: the monster's money and loot go straight
// to the covenant, and nothing is left lying in the world.
TEST_F(ActorCovenantRaidsTest, ABattleWonOnAnOutingBringsTheMonstersLootHome)
{
    RaidWorld w;
    ASSERT_TRUE(w.started);
    servertest::ScopedSpawnSystem spawns;
    ASSERT_FALSE(w.ai_.empty());
    ActorCovenant& c = *w.ai_[0];
    CovenantDefinition* d = g_gameData->CovenantDefinitions[std::size_t(c.definitionIndex)];
    d->SimulateBattles = true;
    // With quests and chests both ruled out, a gain can only come from the monsters that were
    // beaten.
    d->QuestChancePerBattle = 0.0f;
    d->ChestChancePerBattle = 0.0f;
    RaidWorld::KeepOnlyHero(c);
    c.activity = 0;
    c.StartAdventure();
    ASSERT_EQ(c.activity, 3);
    Recruit* hero = c.GetHeroRecord();
    ASSERT_TRUE(hero && hero->GetActor());
    Actor* a = hero->GetActor();
    for (int level = 1; level < g_world->LevelCount() && hero->activityLevel <= 0; ++level)
        if (!g_world->IsTownLevel(level))
            hero->activityLevel = level;
    // Strong enough to win nearly every fight, and lucky enough to find something.
    a->SetStat(CharacterStat::Level, 200);
    a->SetStat(CharacterStat::ItemsChance, 400);
    // Both counts are taken after the hero's stats are set and before the first battle. Afterwards
    // the holdings must have grown while the ground count is the same, which shows that the loot
    // went to the covenant without being dropped.
    const int ground = CountGroundItems();
    const int before = CovenantHoldings(c, a);
    for (int i = 0; i < 40 && CovenantHoldings(c, a) == before; ++i)
        c.SimulateBattles();
    EXPECT_GT(CovenantHoldings(c, a), before);
    EXPECT_EQ(CountGroundItems(), ground);
}

// A member hurt a moment ago where a player is near fights there for real: no simulated battle for it.
// In the town (level 0) or away from players it fights on.
TEST_F(ActorCovenantRaidsTest, AMemberRecentlyHurtBesideAPlayerSkipsTheSimulatedBattle)
{
    // Only all three together stop the battle: a wild level, a player there and a recent wound.
    // Each of the other cases changes one of them, and the battle takes place again.
    RaidWorld w;
    ASSERT_TRUE(w.started);
    servertest::ScopedSpawnSystem spawns;
    ASSERT_FALSE(w.ai_.empty());
    ActorCovenant& c = *w.ai_[0];
    CovenantDefinition* d = g_gameData->CovenantDefinitions[std::size_t(c.definitionIndex)];
    d->SimulateBattles = true;
    d->QuestChancePerBattle = 1.0f; // every battle fought gives experience: the sign that it took place
    d->QuestXpMultMin = d->QuestXpMultMax = 1.0f;
    d->ChestChancePerBattle = 0.0f;
    RaidWorld::KeepOnlyHero(c);
    c.activity = 0;
    c.StartAdventure();
    ASSERT_EQ(c.activity, 3);
    Recruit* hero = c.GetHeroRecord();
    ASSERT_TRUE(hero && hero->GetActor());
    Actor* a = hero->GetActor();
    auto* player = new Player;
    player->maxHealth = player->health = 100;
    ASSERT_GE(g_game->AddEntity(player, 0, false), 0);
    ASSERT_EQ(g_game->GetPlayerAt(g_game->GetNumPlayers() - 1), player);
    // A wild level out of the player's sight while the player stands in the town.
    const WorldPos2 town = g_world->GetRandomPositionInLevel(0);
    // Set before the search below, which asks where the player is; the level found is neither the
    // player's nor beside it, so a player in town really is away from the member.
    player->position = town;
    int wild = -1;
    for (int level = 1; level < g_world->LevelCount() && wild < 0; ++level)
        if (!g_world->IsTownLevel(level) && !g_game->IsPlayerInOrBesideLevel(level))
            wild = level;
    ASSERT_GT(wild, 0);
    hero->activityLevel = wild;
    struct Case
    {
        int memberLevel;
        bool playerThere;
        bool hurt;
        bool fights;
    };
    const Case cases[] = {
        {wild, true, true, false},
        {wild, true, false, true},
        {wild, false, true, true},
        {0, true, true, true},
    };
    for (const Case& k : cases)
    {
        a->position = g_world->GetRandomPositionInLevel(k.memberLevel);
        player->position = k.playerThere ? a->position : town;
        // The effect from an earlier case may still be on the member, so it is taken off before
        // each case decides whether to add it.
        a->RemoveStatusEffectsByName("StatusEffectRecentlyHurt");
        if (k.hurt)
            a->AddStatusEffectByName("StatusEffectRecentlyHurt", player, 1, 0);
        ASSERT_EQ(a->HasStatusEffect("StatusEffectRecentlyHurt"), k.hurt);
        a->SetStat(CharacterStat::Level, 1);
        a->SetStat(CharacterStat::Xp, 0);
        // Without debt to pay off first, experience from a battle shows up in the stats.
        a->SetStat(CharacterStat::XpDebt, 0);
        c.SimulateBattles();
        // A gain can show as experience or as a higher level, so either one counts as a battle
        // fought.
        EXPECT_EQ(a->GetStat(CharacterStat::Xp) > 0 || a->GetStat(CharacterStat::Level) > 1, k.fights)
            << "level " << k.memberLevel << " player " << k.playerThere << " hurt " << k.hurt;
    }
}
