// Boarding through an item: refusals, the crew's effect on the victim, a failed boarding's wear, a
// taken victim, and calling the crew home.
#include "server/entities/Skill.h"

#include "content/Database.h"
#include "gamedata/GameData.h"
#include "gamedata/SkillDefinition.h"
#include "server/creatures/CreatureTestSupport.h"
#include "server/entities/ItemTestSupport.h"
#include "server/entities/StatusEffect.h"
#include "server/player/Player.h"
#include "support/OpenLevelLayout.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>

using creaturetest::CreatureServer;

namespace
{
// Added to the creature fixture's text, which has to supply ArchetypeTest and MonsterGrunt. Only
// ArchetypeShip sets CanBeBoarded here, so a grunt serves as the victim that cannot be boarded.
// The name of the crew's effect ends in the covenant's entry name.
const char* kBoarding = R"(
SkillBoard
{
	Type Skill
	NeedsEnemy 1
	BoardEnemy 1
}
CovenantPirates
{
	Type Covenant
	BoardingDamageTakenBonus 0.5
}
StatusEffectBoardEnemyCovenantPirates
{
	Type StatusEffect
	Forever 1
	Boarder 1
}
ArchetypeShip
{
	Type MonsterArchetype
	Base ArchetypeTest
	CanBeBoarded 1
}
MonsterShip
{
	Type MonsterType
	Name Ship
	Archetype ArchetypeShip
}
)";

// An owner with a grapple equipped and a boardable ship 40 units away on one open level. The skill
// belongs to the item; the skill member is a second pointer to it for the tests.
struct BoardingWorld
{
    BoardingWorld() : c(kBoarding), levels(1)
    {
        // The layout and the level state are in place before the first actor is added to level 0.
        servertest::GiveOpenLayout(levels.world.GetLevel(0));
        c.server.game->CreateLevelStates(1);
        g_gameData->LoadCovenantDefinitions();
        g_gameData->UsePathfinding = false;
        g_gameData->UseDurability = true;
        owner = Add("MonsterGrunt", 100.0f);
        victim = Add("MonsterShip", 140.0f);
        item = itemtest::MakeItem(ItemType::HandPrimary, "Grapple");
        item->Covenant = g_database->FindEntry("CovenantPirates");
        // Boarding copies this level into the skill's cachedLevel, which the first test reads back
        // as 3.
        item->ItemLevel = 3;
        item->useSkill = new Skill(g_gameData->FindSkill("SkillBoard"));
        item->useSkill->Init();
        skill = item->useSkill;
        itemtest::Groups(owner);
        owner->GetServerInventory()->SetItem(InventoryGroupIndex::Equipment, 0, item, false, true);
        skill->SetOwner(owner);
    }
    Actor* Add(const char* type, float x)
    {
        Actor* a = c.Make(type, 1);
        // Both positions are set before the actor is added, so it enters the game where the test
        // wants it.
        a->position = a->gridPosition = WorldPos2(0, x, 100.0f);
        // EXPECT and not ASSERT, because ASSERT returns no value and this method must return the
        // actor.
        EXPECT_GE(c.server.game->AddEntity(a, 0, false), 0);
        return a;
    }
    // Finds the crew by the tag the skill noted when boarding, and passes over effects that are
    // marked removed but still listed. It looks at the first victim only, so it cannot be used for
    // a ship added later.
    const StatusEffect* Crew() const
    {
        for (const StatusEffect* e : victim->GetStatusEffects())
            if (!e->Removed && e->tag == skill->boardedValue)
                return e;
        return nullptr;
    }

    // Declared before the level table, so the server is built first and destroyed last.
    CreatureServer c;
    servertest::ScopedLevelTable levels;
    Actor* owner = nullptr;
    Actor* victim = nullptr;
    Item* item = nullptr;
    Skill* skill = nullptr;
};
} // namespace

TEST(SkillBoardingTest, OnlyABoardableVictimWithoutShieldsIsBoardedAndASecondUseCallsTheCrewHome)
{
    BoardingWorld w;
    // Shields up refuse, and so does an actor that cannot be boarded.
    w.victim->SetStat(CharacterStat::Shields, 5);
    w.skill->Board(w.victim, w.owner, w.item);
    EXPECT_FALSE(w.skill->IsBoarded());
    w.victim->SetStat(CharacterStat::Shields, 0);
    // The roles are swapped: the grunt is now the target, and its type cannot be boarded.
    w.skill->Board(w.owner, w.victim, w.item);
    EXPECT_FALSE(w.skill->IsBoarded());

    // Another crew with tag 7 is put aboard first, so the new one has to choose 7 + 1 = 8 to stay
    // distinct.
    w.victim->AddStatusEffectByName("StatusEffectBoardEnemyCovenantPirates", w.owner, 1, 7);
    w.skill->Board(w.victim, w.owner, w.item);
    ASSERT_TRUE(w.skill->IsBoarded());
    EXPECT_EQ(w.skill->boardedEntity.Get(), w.victim);
    EXPECT_EQ(w.skill->boardedValue, 8); // one past the largest id on the victim
    EXPECT_EQ(w.skill->cachedLevel, 3);
    ASSERT_NE(w.Crew(), nullptr);
    EXPECT_EQ(w.victim->CountBoarders(), 2);

    // Shields raised meanwhile keep the crew aboard unless forced.
    w.victim->SetStat(CharacterStat::Shields, 5);
    w.skill->Board(w.victim, w.owner, w.item);
    EXPECT_TRUE(w.skill->IsBoarded());
    w.victim->SetStat(CharacterStat::Shields, 0);
    // The same call as the first boarding, but since the skill already has a crew out it acts as
    // the recall. Only that crew leaves, so the count falls from 2 to 1 and the one with tag 7
    // remains.
    w.skill->Board(w.victim, w.owner, w.item);
    EXPECT_FALSE(w.skill->IsBoarded());
    EXPECT_EQ(w.victim->CountBoarders(), 1);
}

TEST(SkillBoardingTest, ACrewThrownOffWearsTheItemByTheCovenantsShareAndComesHome)
{
    BoardingWorld w;
    // With the minimum equal to the maximum the wear is not random and can be checked exactly.
    g_gameData->BoardingFailMinDamagePercent = 0.2f;
    g_gameData->BoardingFailMaxDamagePercent = 0.2f;
    w.skill->Board(w.victim, w.owner, w.item);
    ASSERT_TRUE(w.skill->IsBoarded());
    w.skill->UpdateBoarding(w.item);
    EXPECT_TRUE(w.skill->IsBoarded()); // still aboard: no attack chance, no loss

    // The effect is taken off without telling the skill; the next UpdateBoarding has to notice
    // that its crew is gone.
    w.victim->RemoveStatusEffectsByTag(w.skill->boardedValue);
    w.skill->UpdateBoarding(w.item);
    EXPECT_FALSE(w.skill->IsBoarded());
    // The loss is 3, which leaves 10 - 3 = 7.
    EXPECT_EQ(w.item->Durability, 7); // 10 x 0.2 x (1 + 0.5)
}

TEST(SkillBoardingTest, ATakenVictimReleasesTheCrewAndADeadOwnersCrewIsUnboarded)
{
    BoardingWorld w;
    // A certain attack with equal damage bounds, strong enough to kill the ship in a single
    // update.
    g_gameData->BoardingAttackChance = 1.0f;
    g_gameData->BoardingBoarderAttackPerLevel = 100.0f;
    g_gameData->BoardingBoarderMinDamagePerLevel = 1000.0f;
    g_gameData->BoardingBoarderMaxDamagePerLevel = 1000.0f;
    w.skill->Board(w.victim, w.owner, w.item);
    ASSERT_TRUE(w.skill->IsBoarded());
    w.skill->UpdateBoarding(w.item);
    EXPECT_FALSE(w.victim->IsAlive());
    EXPECT_FALSE(w.skill->IsBoarded());
    EXPECT_EQ(w.victim->CountBoarders(), 0);
    EXPECT_EQ(w.item->Durability, 10); // a taken ship costs the item nothing

    // The first ship is dead, so a second one is boarded with the same skill, which must be ready
    // for use again.
    Actor* other = w.Add("MonsterShip", 160.0f);
    w.skill->Board(other, w.owner, w.item);
    ASSERT_TRUE(w.skill->IsBoarded());
    w.owner->health = 0;
    // No UpdateBoarding follows, so handling the death must itself take the crew off the ship.
    w.owner->OnDeath(nullptr);
    EXPECT_FALSE(w.skill->IsBoarded());
    EXPECT_EQ(other->CountBoarders(), 0);
}

TEST(SkillBoardingTest, ARefusalReachesThePlayersClientAsATextToTranslate)
{
    BoardingWorld w;
    auto* player = new Player;
    player->position = player->gridPosition = WorldPos2(0, 120.0f, 100.0f);
    ASSERT_GE(w.c.server.game->AddEntity(player, 0, false), 0);
    w.c.server.host.clients.emplace_back();
    // The client is tied to the player by entity id, so this comes after AddEntity.
    w.c.server.host.clients.back().playerId = player->entityId;
    w.skill->SetOwner(player);
    w.victim->SetStat(CharacterStat::Shields, 5);
    w.skill->Board(w.victim, player, w.item);
    w.victim->SetStat(CharacterStat::Shields, 0);
    w.skill->Board(w.owner, player, w.item);
    std::vector<std::string> messages;
    for (const std::string& line : w.c.server.host.clients.back().QueuedLines())
        if (line.rfind("msg ", 0) == 0)
            messages.push_back(line);
    // Order matters: first the refusal for raised shields, then the one for a grunt that cannot be
    // boarded.
    EXPECT_EQ(messages, (std::vector<std::string>{"msg 5 \"$$BoardingShields$$\" 1 0 -1 -1",
                                                  "msg 5 \"$$BoardingFail$$\" 1 0 -1 -1"}));
}
