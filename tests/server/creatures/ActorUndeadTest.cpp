/*
 * Covers how townsfolk come back as ghosts, knights or zombies, how a raiser turns its victims
 * into followers, how gargoyles leave or keep their stone form, and how the infected breed
 * parasites. Chances are set to 1 or 0 through ScopedValue, so the outcome rests on the rules and
 * not on a draw. Single actors come from Make and belong to the test, while cases that need a
 * living town start a StarterTownWorld and look up the results by type name. An actor from Make
 * that was added to the game has to be removed before its pointer frees it.
 */
#include "server/creatures/SpawnTestSupport.h"
#include "server/creatures/StarterTownWorld.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/ResourceManager.h"
#include "core/EnumNames.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/ScopedResourceManager.h"
#include "server/creatures/Actor.h"
#include "server/entities/SkillList.h"
#include "server/entities/StatusEffect.h"
#include "server/game/StarterWorldGame.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Sets a game data value for a scope.
template <typename T> class ScopedValue
{
public:
    // The old value is copied in the initialiser list, before the body overwrites the place. The
    // place itself is held by reference and must outlive this object.
    ScopedValue(T& place, T value) : m_place(place), m_saved(place) { place = value; }
    // Runs on leaving the scope, also when a failed ASSERT returns early, so the shared game data
    // does not carry a changed value into the next test. Nested objects on one place unwind in
    // reverse order and end at the first value.
    ~ScopedValue() { m_place = m_saved; }
    // A copy would write the saved value back a second time, at some other moment.
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& m_place;
    T m_saved;
};

class ActorUndeadTest : public SpawnStarterTest
{
protected:
    std::unique_ptr<Actor> Make(const char* type, int level = 5)
    {
        // The caller owns the monster, since it has not been added to the game.
        return std::unique_ptr<Actor>(spawns->CreateMonster(g_gameData->FindMonsterType(type), 0, level, 0, false,
                                                            false, -1, nullptr));
    }
};

} // namespace

TEST_F(ActorUndeadTest, UnhappinessRenegadesAndEnhancementsShapeTheRise)
{
    auto villager = Make("MonsterVillager");
    ASSERT_TRUE(villager->IsNpc());
    struct Case
    {
        int happiness;
        float mult;
        float expected;
    };
    // -50 with a multiplier of 2 doubles the chance; content or happy townsfolk keep it.
    for (const Case& c : {Case{-50, 2.0f, 0.2f}, Case{-100, 1.0f, 0.2f}, Case{0, 2.0f, 0.1f}, Case{40, 2.0f, 0.1f}})
    {
        // Only unhappiness counts, as a share of 100 times the multiplier on top of 1. At -50 with
        // 2 that is 0.1 x (1 + 0.5 x 2) = 0.2, and at -100 with 1 it is 0.1 x (1 + 1 x 1) = 0.2.
        // At 0 or above the chance is unchanged.
        villager->SetStat(CharacterStat::Happiness, c.happiness);
        EXPECT_FLOAT_EQ(villager->GetUndeadChance(0.1f, c.mult), c.expected) << c.happiness;
    }
    // A renegade's chance is multiplied before the unhappiness.
    {
        // The inner block limits the renegade flag and its multiplier to this check. The result is
        // 0.1 x 3 = 0.3, doubled by the unhappiness to 0.6.
        ScopedValue<bool> renegade(villager->archetype->NpcRenegade, true);
        ScopedValue<float> bad(g_gameData->RenegadeBadDeathMult, 3.0f);
        villager->SetStat(CharacterStat::Happiness, -50);
        EXPECT_FLOAT_EQ(villager->GetUndeadChance(0.1f, 2.0f), 0.6f);
    }
    // Twelve enhancements rise at 15, not 17.
    for (const auto& [enhancements, rarity] : std::vector<std::pair<int, int>>{{0, 5}, {3, 8}, {10, 15}, {12, 15}})
        EXPECT_EQ(Actor::UndeadRarityFor(enhancements), rarity) << enhancements;
    villager->AddStatusEffectByName("EnhancementTownNpc", villager.get(), 1, 0);
    // An effect counts as an enhancement only when its type is not 0. The expected rarity is
    // therefore worked out from what the named effect really brought along, on top of the base of
    // 5.
    int typed = 0;
    for (const StatusEffect* effect : villager->GetStatusEffects())
        typed += effect->EnhancementType != 0 ? 1 : 0;
    EXPECT_EQ(villager->GetUndeadRarity(), 5 + typed);

    // Monsters never rise; a death knight needs a warrior's class.
    auto outlaw = Make("MonsterOutlaw");
    // With both chances certain, a refusal below can come only from the actor's kind or class and
    // not from luck.
    ScopedValue<float> ghost(g_gameData->NpcGhostChance, 1.0f);
    ScopedValue<float> knight(g_gameData->NpcDeathKnightChance, 1.0f);
    EXPECT_FALSE(outlaw->TryTurnIntoGhost());
    EXPECT_FALSE(villager->TryTurnIntoDeathKnight()); // its class is no warrior's
}

TEST_F(ActorUndeadTest, AHeavyBlowOfARaiserMayConvertItsVictim)
{
    auto raiser = Make("MonsterCultist");
    raiser->AddStatusEffectByName("EnhancementTownNpc", raiser.get(), 1, 0);
    ASSERT_FALSE(raiser->GetStatusEffects().empty());
    for (StatusEffect* effect : raiser->GetStatusEffects())
        effect->ConvertVictimsToFollowersChance = 1.0f;
    // Two limits have to be met together: the blow must be large enough and the health left low
    // enough. The first case fails on the health left, the last on the blow alone.
    struct Case
    {
        float blow;
        float left;
        bool converts;
    };
    // 0.33 in floats, not a third: 34 % left never converts, 32 % does; a blow of 32 % never does.
    for (const Case& c : {Case{0.40f, 0.34f, false}, Case{0.40f, 0.32f, true}, Case{0.32f, 0.10f, false}})
    {
        auto victim = Make("MonsterWolf");
        const int maximum = victim->GetMaxHealth();
        // Health is a whole number, so rounding may be off by half a point. Above 50 points that
        // is less than one percent, which keeps 32 and 34 percent on their own sides of the limit.
        ASSERT_GT(maximum, 50);
        victim->SetHealth(int(std::lround(float(maximum) * c.left)));
        victim->TryConvertToFollower(raiser.get(), int(float(maximum) * c.blow + 0.5f));
        EXPECT_EQ(victim->HasStatusEffect("StatusEffectPlayerRaised"), c.converts)
            << c.left << " " << c.blow << " health " << victim->GetHealth() << " of " << maximum;
        EXPECT_EQ(victim->pet, c.converts);
        EXPECT_EQ(victim->dontSave, c.converts);
        if (c.converts)
            EXPECT_EQ(victim->GetLeader(), raiser.get());
        // The converted victim is freed at the end of this round while the raiser lives on, so the
        // link between them has to be cut first.
        Sentient::DetachAllFollowers(raiser.get());
    }
    // No attacker, or a dead victim: nothing.
    auto victim = Make("MonsterWolf");
    victim->SetHealth(1);
    // The blow and the low health would both qualify, so the null attacker is what stops the
    // conversion.
    victim->TryConvertToFollower(nullptr, victim->GetMaxHealth());
    EXPECT_FALSE(victim->pet);
}

TEST_F(ActorUndeadTest, AZombieTurnDeletesOnceAndTheThreatStaysUnderItsCap)
{
    ScopedValue<float> turn(g_gameData->ZombieThreatZombieTurn, 3.0f);
    ScopedValue<float> cap(g_gameData->ZombieThreatMax, 5.0f);
    game->zombieThreat = 0.0f;
    // The outlaw has no zombie version: the spawn fails, the actor still goes and the threat grows.
    auto outlaw = Make("MonsterOutlaw");
    ASSERT_GE(game->AddEntity(outlaw.get(), 0, true), 0);
    outlaw->TurnIntoZombie();
    EXPECT_TRUE(outlaw->IsDeletePending());
    EXPECT_FLOAT_EQ(outlaw->opacity, 0.0f);
    EXPECT_FLOAT_EQ(game->zombieThreat, 3.0f);
    // The actor is already waiting to be deleted, so a second turn must not raise the threat
    // again.
    outlaw->TurnIntoZombie();
    EXPECT_FLOAT_EQ(game->zombieThreat, 3.0f);
    auto second = Make("MonsterOutlaw");
    ASSERT_GE(game->AddEntity(second.get(), 0, true), 0);
    second->TurnIntoZombie();
    // The second actor would bring the threat to 3 + 3 = 6; the cap holds it at 5.
    EXPECT_FLOAT_EQ(game->zombieThreat, 5.0f);
    // The unique_ptr still owns the actor, so the game must let go of it before the pointer frees
    // it.
    game->RemoveEntity(outlaw.get());
    game->RemoveEntity(second.get());
}

TEST_F(ActorUndeadTest, ADeadTownsmanRisesAsAGhostFirst)
{
    StarterTownWorld w;
    ASSERT_TRUE(w.started);
    std::vector<Actor*> town = w.Actors("MonsterTown");
    ASSERT_FALSE(town.empty());
    Actor* townsman = town.front();
    // All four risings are certain to succeed, so a lone ghost shows that this form is tried first
    // and ends the attempt.
    ScopedValue<float> ghost(g_gameData->NpcGhostChance, 1.0f);
    ScopedValue<float> knight(g_gameData->NpcDeathKnightChance, 1.0f);
    ScopedValue<float> lich(g_gameData->NpcLichChance, 1.0f);
    ScopedValue<float> demon(g_gameData->NpcDemonChance, 1.0f);
    EXPECT_TRUE(townsman->TryRiseAsUndead());
    const std::vector<Actor*> ghosts = w.Actors("MonsterGhost");
    ASSERT_EQ(ghosts.size(), 1u);
    const Actor* risen = ghosts.front();
    EXPECT_EQ(risen->monsterType->Archetype->Entry->Name(),
              townsman->IsMale() ? "ArchetypeGhostMaleNpc" : "ArchetypeGhostFemaleNpc");
    EXPECT_TRUE(risen->raisedBody);
    EXPECT_FALSE(risen->IsHidden());
    EXPECT_EQ(risen->position.cell, townsman->position.cell);
    // Asked for at 5 or more: a type without a unique version stands very rare.
    EXPECT_GE(risen->rarity, int(MonsterRarity::VeryRare));

    // Without a chance nothing rises.
    ScopedValue<float> none(g_gameData->NpcGhostChance, 0.0f);
    EXPECT_FALSE(townsman->TryTurnIntoGhost());
    EXPECT_EQ(w.Actors("MonsterGhost").size(), 1u);
}

TEST_F(ActorUndeadTest, GargoylesWaitAsStoneUntilRevealed)
{
    auto gargoyle = Make("MonsterGargoyle");
    ASSERT_NE(gargoyle->monsterType, nullptr);
    // "GargoyleChance" 1: every one is made in a stone form.
    EXPECT_TRUE(gargoyle->gargoyle);
    EXPECT_TRUE(gargoyle->IsGargoyle());
    EXPECT_FALSE(gargoyle->IsHidden());
    EXPECT_TRUE(gargoyle->HasStatusEffect("EnhancementGargoyleStatue") ||
                gargoyle->HasStatusEffect("EnhancementGargoyleStatueTemp"));
    // Two forms exist, and the statue flag must be set for the lasting one alone.
    EXPECT_EQ(gargoyle->statue, gargoyle->HasStatusEffect("EnhancementGargoyleStatue"));
    // Forced on, so the statue checks hold whichever of the two forms was drawn.
    gargoyle->statue = true;
    EXPECT_FLOAT_EQ(gargoyle->GetHitDurabilityMult(), g_gameData->StatueHitDurabilityMult);
    EXPECT_FALSE(gargoyle->CanLifeBeStolen());
    // Set by hand, so that Reveal has a hidden flag to clear as well as the stone form.
    gargoyle->flags |= Actor::kFlagHidden;
    gargoyle->Reveal(true);
    EXPECT_FALSE(gargoyle->gargoyle);
    EXPECT_FALSE(gargoyle->statue);
    EXPECT_FALSE(gargoyle->IsGargoyle());
    EXPECT_FALSE(gargoyle->IsHidden());
    EXPECT_TRUE(gargoyle->questSpecial);
    EXPECT_FLOAT_EQ(gargoyle->GetHitDurabilityMult(), gargoyle->archetype->HitDurabilityMult);

    // Without the gargoyle form, removing the forms changes nothing, not even a statue flag.
    auto wolf = Make("MonsterWolf");
    // A flag without the form: the removal must find nothing to do, return false and leave the
    // flag alone.
    wolf->statue = true;
    EXPECT_FALSE(wolf->RemoveGargoyleForms());
    EXPECT_TRUE(wolf->statue);
    wolf->LeaveGargoyleForm();
    EXPECT_TRUE(wolf->statue);
    // Without a model no idle animation is picked.
    wolf->ReleaseModelHandle();
    wolf->PickIdleAnimation(false);
    EXPECT_EQ(wolf->currentAnimation, -1);
}

TEST_F(ActorUndeadTest, ASavedGargoyleKeepsItsForm)
{
    auto gargoyle = Make("MonsterGargoyle");
    // Hidden before saving, yet the loaded gargoyle is expected in plain sight, still in its stone
    // form.
    gargoyle->flags |= Actor::kFlagHidden;
    MessageBuffer buffer;
    gargoyle->Save(buffer);
    auto loaded = std::make_unique<Actor>();
    loaded->SetEntry(gargoyle->GetEntry());
    loaded->SetModel(gargoyle->modelName);
    // Saving leaves the position behind the written data, so it is rewound before reading.
    buffer.position = 0;
    loaded->Load(kSavedFileVersion, buffer);
    ASSERT_FALSE(loaded->loadFailed);
    EXPECT_TRUE(loaded->gargoyle);
    EXPECT_FALSE(loaded->IsHidden());
    EXPECT_EQ(loaded->statue, gargoyle->HasStatusEffect("EnhancementGargoyleStatue"));
}

// The infected breed parasites: whole monsters of the parasite kind, set up as any spawn, up to the
// level's limit.
TEST_F(ActorUndeadTest, AnInfectedTownsmanBreedsSetUpParasitesUpToTheLimit)
{
    StarterTownWorld w;
    ASSERT_TRUE(w.started);
    std::vector<Actor*> town = w.Actors("MonsterTown");
    ASSERT_FALSE(town.empty());
    Actor* townsman = town.front();
    // With a limit of 2, the third of the three calls below must add nothing.
    ScopedValue<int> limit(g_gameData->MaxZombieParasitesPerLevel, 2);
    for (int i = 0; i < 3; ++i)
        townsman->InfectionSpawnParasites();
    const std::vector<Actor*> parasites = w.Actors("MonsterZombieParasite");
    ASSERT_EQ(parasites.size(), 2u);
    for (const Actor* parasite : parasites)
    {
        EXPECT_TRUE(parasite->spawnedByInfection);
        EXPECT_FALSE(parasite->IsHidden());
        EXPECT_EQ(parasite->position.cell, townsman->position.cell);
        // The parasite takes the level of its host, so a stronger townsman breeds stronger ones.
        EXPECT_EQ(parasite->GetStat(CharacterStat::Level), townsman->GetEffectiveLevel());
        EXPECT_GT(parasite->GetMaxHealth(), 0);
        ASSERT_NE(parasite->skills, nullptr);
        EXPECT_GT(parasite->skills->Count(), 0); // its archetype's mending skill
        EXPECT_FALSE(parasite->behaviors.empty());
    }
}
