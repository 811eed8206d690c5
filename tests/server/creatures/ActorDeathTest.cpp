#include "server/creatures/Actor.h"

#include "gamedata/MonsterArchetype.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "gamedata/GameData.h"
#include "server/player/Player.h"
#include "server/creatures/CreatureTestSupport.h"
#include "server/entities/ItemGround.h"
#include "server/game/LevelState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using creaturetest::CreatureServer;

namespace
{
const char* kDeaths = R"(
Money
{
	Type Money
	MaxStack 1000000
}
ArchetypeMortal
{
	Type MonsterArchetype
	Base ArchetypeTest
	DeathFadeTime 2
	RemoveFadeTime 1
	CanBeRaised 1
}
MonsterMortal
{
	Type MonsterType
	Name Mortal
	Archetype ArchetypeMortal
}
ArchetypeGiver
{
	Type MonsterArchetype
	Base ArchetypeMortal
	Npc 1
	GivesQuests 1
}
MonsterGiver
{
	Type MonsterType
	Name Giver
	Archetype ArchetypeGiver
}
ArchetypeTownsman
{
	Type MonsterArchetype
	Base ArchetypeMortal
	Npc 1
}
MonsterTownsman
{
	Type MonsterType
	Name Townsman
	Archetype ArchetypeTownsman
}
CovenantRising
{
	Type Covenant
	MinRezTime 60
	MaxRezTime 120
}
StatusEffectMirage
{
	Type StatusEffect
	Forever 1
	Illusion 1
}
)";

// An AI covenant that counts the member deaths it is told of.
struct CountingCovenant : ActorCovenant
{
    void OnMemberDied(Entity* victim, Entity* killer) override
    {
        ++deaths;
        ActorCovenant::OnMemberDied(victim, killer);
    }
    int deaths = 0;
};

struct Graveyard
{
    Graveyard() : c(kDeaths) { c.server.game->CreateLevelStates(1); }
    Actor* Add(const char* type = "MonsterMortal")
    {
        Actor* actor = c.Make(type, 1);
        actor->position = WorldPos2(0, 10.0f, 10.0f);
        EXPECT_GE(c.server.game->AddEntity(actor, 0, false), 0);
        actor->SetStat(CharacterStat::Money, 0);
        return actor;
    }
    // The coin piles on the ground, sorted.
    std::vector<int> Piles() const
    {
        std::vector<int> out;
        for (const auto& slot : c.server.game->entities)
            if (const auto* ground = dynamic_cast<const ItemGround*>(slot.entity); ground && ground->item)
                out.push_back(ground->item->StackCount);
        std::sort(out.begin(), out.end());
        return out;
    }
    // One server tick of the actor and the game's event queue.
    void Tick(Actor* actor)
    {
        actor->Update(0.05f);
        c.server.game->ProcessEvents(0.05f);
    }
    MonsterArchetype& Archetype(Actor* actor) { return *const_cast<MonsterArchetype*>(actor->archetype); }

    CreatureServer c;
};
} // namespace

TEST(ActorDeathTest, MoneyFallsInFivePilesAboveFiftyAndInOneForNpcs)
{
    struct Case
    {
        int money;
        bool npc;
        std::vector<int> piles;
    };
    const Case cases[] = {
        {51, false, {1, 10, 10, 10, 10, 10}},
        {50, false, {50}},
        {51, true, {51}},
        {4, false, {4}},
        {0, false, {}},
    };
    for (const Case& k : cases)
    {
        Graveyard g;
        Actor* actor = g.Add();
        g.Archetype(actor).Npc = k.npc;
        actor->SetStat(CharacterStat::Money, k.money);
        actor->DropMoney();
        EXPECT_EQ(g.Piles(), k.piles) << k.money << " " << k.npc;
        EXPECT_EQ(actor->GetStat(CharacterStat::Money), 0);
    }
}

TEST(ActorDeathTest, ACorpseLiesFadesAndIsDeletedOnItsTimeline)
{
    Graveyard g;
    Actor* actor = g.Add();
    actor->SetStat(CharacterStat::Money, 51);
    SafePointer watch(actor);
    actor->Kill();
    ASSERT_TRUE(actor->IsDead());
    g.Tick(actor);
    // Without a dying animation the corpse timer starts at once; the loot fell once.
    EXPECT_EQ(actor->deathState, 2);
    EXPECT_TRUE(actor->lootDropped);
    EXPECT_EQ(g.Piles().size(), 6u);
    int fadeAt = -1, deletedAt = -1;
    for (int tick = 1; tick < 200 && deletedAt < 0; ++tick)
    {
        g.Tick(actor);
        if (!watch.Get())
        {
            deletedAt = tick;
            break;
        }
        if (fadeAt < 0 && actor->deathState == 3)
            fadeAt = tick;
    }
    // "DeathFadeTime" 2 s as a corpse; the fade of "RemoveFadeTime" 1 s plus one second; the
    // delete runs in the same tick's event pass. A timer ends on the tick its rest reaches 0.
    EXPECT_NEAR(fadeAt, 40, 1);
    EXPECT_NEAR(deletedAt, 80, 2);
    EXPECT_EQ(g.Piles().size(), 6u); // nothing dropped twice
}

TEST(ActorDeathTest, ACorpseThatCannotBeRaisedIsRemovedAfterItsFade)
{
    // Marked to rise as a zombie, but unique (and so never raised): it must not hold its slot.
    for (const bool unique : {true, false})
    {
        Graveyard g;
        Actor* actor = g.Add();
        SafePointer watch(actor);
        actor->flags |= Actor::kFlagRisesAsZombie;
        if (unique)
            actor->rarity = MonsterRarity::Unique;
        else
            g.Archetype(actor).CanBeRaised = false;
        EXPECT_FALSE(actor->CanBeRaised(true));
        actor->Kill();
        for (int tick = 0; tick < 200 && watch.Get(); ++tick)
            g.Tick(actor);
        EXPECT_EQ(watch.Get(), nullptr) << unique;
    }
}

TEST(ActorDeathTest, ARaisableCorpseMarkedToRiseComesBackWithFullHealth)
{
    Graveyard g;
    Actor* actor = g.Add();
    actor->flags |= Actor::kFlagRisesAsZombie;
    actor->flags |= Actor::kFlagHidden;
    actor->Kill();
    for (int tick = 0; tick < 200 && actor->IsDead(); ++tick)
        g.Tick(actor);
    EXPECT_TRUE(actor->IsAlive());
    EXPECT_EQ(actor->deathState, 0);
    EXPECT_EQ(actor->GetHealth(), actor->GetMaxHealth());
    EXPECT_FALSE(actor->IsHidden());
}

TEST(ActorDeathTest, EachDeathIsOneLossOfTheRightKind)
{
    struct Case
    {
        bool npc, rescuable, member;
        Actor::Loss loss;
    };
    const Case cases[] = {
        {false, false, false, Actor::Loss::None},
        {true, false, false, Actor::Loss::WanderingNpcDied},
        {true, false, true, Actor::Loss::NpcLost},
        {true, true, true, Actor::Loss::NpcLost}, // both kinds: still a single loss
        {false, true, false, Actor::Loss::NpcLost},
    };
    for (const Case& k : cases)
    {
        Graveyard g;
        Actor* actor = g.Add();
        g.Archetype(actor).Npc = k.npc;
        g.Archetype(actor).CanBeRescued = k.rescuable;
        if (k.member)
        {
            g.c.server.game->AddCovenant(new Covenant);
            actor->covenantIndex = int(g.c.server.game->covenants.size()) - 1;
        }
        EXPECT_EQ(actor->GetLossKind(), k.loss) << k.npc << k.rescuable << k.member;
    }
}

TEST(ActorDeathTest, RemoveCorpseDeletesAtOnce)
{
    Graveyard g;
    Actor* actor = g.Add();
    SafePointer watch(actor);
    actor->Kill();
    g.Tick(actor);
    actor->RemoveCorpse();
    EXPECT_EQ(actor->deathState, 4);
    g.Tick(actor); // posts the delete, which the same tick's event pass runs
    EXPECT_EQ(watch.Get(), nullptr);
}

TEST(ActorDeathTest, AKilledMemberIsToldOnceAndRisesAtItsLifestoneOnItsTime)
{
    Graveyard g;
    servertest::ScopedLevelTable levels(1); // a world to rise in
    g_gameData->LoadCovenantDefinitions();
    auto* covenant = new CountingCovenant;
    g.c.server.game->AddCovenant(covenant);
    covenant->SetDefinitionByName("CovenantRising");
    covenant->homePosition = WorldPos2(0, 60.0f, 60.0f);
    Entity stone;
    stone.maxHealth = stone.health = 100; // full: the shortest wait, "MinRezTime"
    covenant->SetLifestone(&stone);
    Actor* member = g.Add();
    member->covenantIndex = covenant->index;
    covenant->AddMember(member);
    member->SetGuardPosition(WorldPos2(0, 60.0f, 60.0f));
    const WorldPos2 rise = covenant->GetResurrectPosition(member);
    ASSERT_GT(WorldPos2::Distance(rise, member->position), 1.0f);
    EXPECT_FLOAT_EQ(member->GetCovenantReviveTime(), 60.0f);

    // The level it rises on counts as just visited (the purge takes the longest unvisited first).
    LevelState* level = g.c.server.game->GetLevelState(0);
    ASSERT_NE(level, nullptr);
    level->lastVisit = GameTime{};
    g.c.server.game->elapsed = GameTime::FromMinutes(30, 0.0f);
    member->Kill();
    EXPECT_EQ(covenant->deaths, 1);
    int risenAt = -1;
    for (int tick = 0; tick < 1400 && risenAt < 0; ++tick)
    {
        g.Tick(member);
        if (member->IsAlive())
            risenAt = tick;
    }
    // 60 s of 0.05 s ticks after the corpse timer starts (the first tick).
    EXPECT_NEAR(risenAt, 1200, 2);
    EXPECT_EQ(member->GetHealth(), member->GetMaxHealth());
    EXPECT_NEAR(member->position.x, rise.x, 0.5f);
    EXPECT_NEAR(member->position.y, rise.y, 0.5f);
    EXPECT_EQ(member->GetCovenant(), covenant);
    EXPECT_EQ(std::count_if(covenant->members.begin(), covenant->members.end(),
                            [member](const SafePointer& p) { return p.Get() == member; }),
              1);
    EXPECT_EQ(covenant->deaths, 1);
    EXPECT_FLOAT_EQ(level->lastVisit.ToSeconds(), g.c.server.game->elapsed.ToSeconds());
    covenant->lifestone = SafePointer();
}

TEST(ActorDeathTest, AnIllusionLeavesItsDispelEffectAndNoCorpse)
{
    Graveyard g;
    auto* player = new Player;
    player->position = WorldPos2(0, 20.0f, 10.0f);
    player->maxHealth = player->health = 100;
    ASSERT_GE(g.c.server.game->AddEntity(player, 0, false), 0);
    g_gameData->EffectCullingDistance = 1000.0f;
    Actor* actor = g.Add();
    SafePointer watch(actor);
    actor->AddStatusEffectByName("StatusEffectMirage", actor, 1, 0);
    ASSERT_TRUE(actor->IsIllusion());
    actor->Kill();
    g.Tick(actor);
    const auto dispelled = std::count_if(g.c.server.game->entities.begin(), g.c.server.game->entities.end(),
                                         [](const auto& slot) {
                                             return slot.entity &&
                                                    slot.entity->modelName == "Models/Effects/illusionDispelled.mdl";
                                         });
    EXPECT_EQ(dispelled, 1);
    g.c.server.game->ProcessEvents(0.05f);
    EXPECT_EQ(watch.Get(), nullptr);
}

// A townsperson who gave quests and dies in a covenant's home town leaves no body there; elsewhere, or
// without quests to give, or as a covenant's own member, the body lies its time as any other.
TEST(ActorDeathTest, ADeadQuestGiverOfACovenantsHomeTownIsDeletedAtOnce)
{
    struct Case
    {
        const char* name;
        const char* type;
        bool homeIsTown; // the covenant's home level is a town
        bool member;     // the dead one belongs to the covenant
        bool deleted;
    };
    const Case cases[] = {
        {"giver in a covenant's home town", "MonsterGiver", true, false, true},
        {"giver on a covenant's home level that is no town", "MonsterGiver", false, false, false},
        {"townsman who gives no quests", "MonsterTownsman", true, false, false},
        {"giver who is the covenant's member", "MonsterGiver", true, true, false},
    };
    for (const Case& k : cases)
    {
        Graveyard g;
        servertest::ScopedLevelTable levels(2);
        levels.world.GetLevel(0)->area->TownLevel = true;
        auto* covenant = new Covenant;
        g.c.server.game->AddCovenant(covenant);
        covenant->home = WorldPos2(k.homeIsTown ? 0 : 1, 50.0f, 50.0f);
        Actor* actor = g.Add(k.type);
        actor->position = WorldPos2(k.homeIsTown ? 0 : 1, 10.0f, 10.0f);
        if (k.member)
        {
            actor->covenantIndex = covenant->index;
            covenant->AddMember(actor);
        }
        SafePointer watch(actor);
        actor->Kill();
        g.Tick(actor); // no dying animation: the corpse timer starts in this tick
        EXPECT_EQ(watch.Get() == nullptr, k.deleted) << k.name;
        if (Actor* left = watch.GetAs<Actor>())
            EXPECT_EQ(left->deathState, 2) << k.name;
    }
}
