/*
 * Calls the player's combat handlers directly for hits, kills and deaths, then checks the lines
 * queued to the player's client, the fight's music intensity and the lifetime records. CombatWorld
 * builds the scene with the score bonuses and the helping avatar switched off, so a test turns on
 * just what it measures, after building the world. The client's queue lasts for the whole test and
 * is read through a moving mark, so the order of the looks matters.
 */
#include "server/player/Player.h"

#include "content/Database.h"
#include "core/Event.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/CombatSystem.h"
#include "server/ServerTestSupport.h"
#include "server/creatures/Actor.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// With IntensityMult 1 the amounts reach the fight unscaled, and as they differ, a sum tells its
// sources: 4 for pain plus 3 for a hit dealt reads 7.
const char* kCombatContent = R"(
MusicFight
{
	Type Music
	IntensityMult 1
	PainIntensity 4
	HitIntensity 3
	KillIntensity 8
	KilledIntensity 20
	EnemySkillUseIntensity 30
	MaxIntensity 100
}
ArchetypeTestWolf
{
	Type MonsterArchetype
	XpMult 1
}
MonsterTestWolf
{
	Type MonsterType
}
)";

// A player at full health with its connection, and a wolf with a music and a database entry.
struct CombatWorld
{
    CombatWorld() : server(kCombatContent), random(5)
    {
        player = new Player;
        player->name = "Ann";
        player->maxHealth = player->health = 100;
        player->position = WorldPos2(0, 10.0f, 10.0f);
        server.game->AddEntity(player, 0, false);
        server.host.clients.emplace_back();
        server.host.clients.back().playerId = player->entityId;
        wolfType.Music = g_database->FindEntry("MusicFight");
        wolf = new Actor;
        wolf->archetype = &archetype;
        wolf->monsterType = &wolfType;
        wolf->SetEntry(g_database->FindEntry("MonsterTestWolf"));
        wolf->position = WorldPos2(0, 12.0f, 10.0f);
        server.game->AddEntity(wolf, 0, false);
        GameData& data = *g_gameData;
        // Zero bonuses and a zero avatar chance keep extra lines and spawns out of tests that do
        // not ask for them.
        data.BonusBigPainScore = 0;
        data.BonusFirstBloodScore = 0;
        data.BonusOverkillScore = 0;
        data.SpecialHitDamagePercent = 0.5f;
        data.SpecialHitScreenShakeStrength = 2.0f;
        data.SpecialHitScreenShakeTime = 0.25f;
        data.PlayerLowHealthAvatarGoodSpawnChance = 0.0f;
    }
    // The lines to the player's client since the last look that begin with the word.
    std::vector<std::string> Lines(const std::string& word)
    {
        const std::vector<std::string> all = server.host.clients[0].QueuedLines();
        std::vector<std::string> out;
        // The scan starts at the mark, and the space added to the word keeps longer words with the
        // same beginning from matching.
        for (std::size_t i = seen; i < all.size(); ++i)
            if (all[i].rfind(word + " ", 0) == 0)
                out.push_back(all[i]);
        // The mark passes all queued lines, matching or not, so a later call with another word
        // sees only what was queued since.
        seen = all.size();
        return out;
    }
    float Intensity() const
    {
        // The wolf's music is the one fight here, so its entry is the first; before the fight
        // starts the list is empty and reads as 0.
        const auto& entries = player->combatIntensity.GetEntries();
        return entries.empty() ? 0.0f : entries[0]->value;
    }
    void Hit(int damage, int overTime, int critical = 0)
    {
        // The health must drop first, because OnTakeHit is told of damage already taken off: from
        // 20, a hit of 10 reaches it with health 10.
        player->health -= damage;
        player->OnTakeHit(damage, wolf, overTime, 0, critical, 0, 0, 0);
    }

    servertest::ScopedServer server;
    ScopedRandom random;
    MonsterArchetype archetype;
    MonsterType wolfType;
    Player* player = nullptr;
    Actor* wolf = nullptr;
    std::size_t seen = 0;
};

bool AnyContains(const std::vector<std::string> lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}
} // namespace

TEST(PlayerCombatTest, HitsTakenShakeThePainIsRecordedAndDamageOverTimeStaysQuiet)
{
    CombatWorld world;
    // Set after the world is built, whose constructor puts the score to 0. The damage must exceed
    // 5: a hit of 5 earns nothing, one of 6 does.
    g_gameData->BonusBigPainScore = 10;
    g_gameData->BonusBigPainDamage = 5;

    world.Hit(5, 0);
    EXPECT_FALSE(AnyContains(world.Lines("dmg"), "BonusBigPain")) << "exactly the threshold";
    EXPECT_TRUE(world.Lines("shake").empty()) << "a small plain hit";
    EXPECT_EQ(world.Intensity(), 4.0f) << "the wolf's pain intensity";
    world.Hit(6, 0);
    EXPECT_TRUE(AnyContains(world.Lines("dmg"), "BonusBigPain"));
    EXPECT_EQ(world.player->GetFunStat(CharacterFunStat::MaxDamageTaken), 6);
    EXPECT_EQ(world.player->GetFunStat(CharacterFunStat::TotalDamageTaken), 11);

    // 3 is far below the 50 that shakes by size, so this shake comes from the critical flag. The
    // time 0.25 is sent with one decimal and reads 0.2.
    world.Hit(3, 0, 1);
    EXPECT_EQ(world.Lines("shake"), std::vector<std::string>{"shake 2.0 0.2"}) << "a critical hit shakes";
    world.Hit(50, 0);
    EXPECT_EQ(world.Lines("shake").size(), 1u) << "half the maximum health shakes";
    const float before = world.Intensity();
    // On a direct hit, 60 damage and the critical flag would each shake; overTime overrides both.
    world.Hit(60, 1, 1);
    EXPECT_TRUE(world.Lines("shake").empty()) << "damage over time never shakes";
    EXPECT_EQ(world.Intensity(), before) << "nor adds pain";
}

TEST(PlayerCombatTest, TheHelpingAvatarIsTriedOnceWhenHealthFallsBelowTheShare)
{
    CombatWorld world;
    g_gameData->PlayerLowHealthAvatarGoodSpawnChance = 1.0f;
    std::vector<std::string> asked;
    // Notes the name asked for and returns null, so no avatar enters the world and the list shows
    // attempts, not successes.
    world.server.game->spawnMonster = [&asked](const std::string& name, bool, const WorldPos2&, int) -> Entity* {
        asked.push_back(name);
        return nullptr;
    };
    world.player->health = 20;
    world.Hit(10, 0);
    EXPECT_EQ(asked, std::vector<std::string>{"ArchetypeAvatarGood"}) << "20 % down to 10 %";
    // Crossing the share is what counts: 10 to 5 starts below it, so no second try follows
    // although the first brought nobody.
    world.Hit(5, 0);
    EXPECT_EQ(asked.size(), 1u) << "already below the share";
}

TEST(PlayerCombatTest, FirstBloodGoesToTheFirstHitOfACharacterNeverHitBefore)
{
    CombatWorld world;
    g_gameData->BonusFirstBloodScore = 7;
    world.wolf->maxHealth = world.wolf->health = 50;
    world.player->OnDealHit(4, world.wolf, true, false, false, false, false, false);
    EXPECT_TRUE(AnyContains(world.Lines("dmg"), "BonusFirstBlood"));
    EXPECT_EQ(world.player->GetFunStat(CharacterFunStat::MaxDamageDealt), 4);
    EXPECT_EQ(world.Intensity(), 3.0f) << "the wolf's hit intensity";
    world.Hit(2, 0); // hit afterwards in the same tick: the bonus stands
    // The pain of 4 has raised the 3 from before to 7; a counted hit would make it 10.
    world.player->OnDealHit(9, world.wolf, true, false, false, false, true, false);
    EXPECT_FALSE(AnyContains(world.Lines("dmg"), "BonusFirstBlood"));
    EXPECT_EQ(world.Intensity(), 7.0f) << "the flagged hit adds no intensity";

    world.player->funStats.fill(0); // a fresh character that is hit first never gets it
    world.Hit(1, 0);
    world.player->OnDealHit(4, world.wolf, true, false, false, false, false, false);
    EXPECT_FALSE(AnyContains(world.Lines("dmg"), "BonusFirstBlood")) << "hit first";
}

TEST(PlayerCombatTest, KillsAndTheDeathAreNoticedByEntryAndRecorded)
{
    CombatWorld world;
    const int wolfId = g_database->FindEntry("MonsterTestWolf")->Id();
    // Hands OnKill a finished event without using the queue, so the event is released here. The
    // killer is written before the victim.
    auto killEvent = [&](Entity* victim) {
        Event* event = Game::NewEvent("SuccessfulKill");
        EXPECT_NE(event, nullptr);
        event->WriteObjectRef(world.player);
        event->WriteObjectRef(victim);
        world.player->OnKill(event);
        g_eventSystem->ReleaseEvent(event);
    };
    killEvent(world.wolf);
    EXPECT_EQ(world.Lines("kill"), std::vector<std::string>{"kill " + std::to_string(wolfId)});
    EXPECT_EQ(world.Intensity(), 8.0f);

    // Lives on the stack and never joins the game; it shares the wolf's type, and so its music,
    // but has no entry to name in a line.
    Actor nameless;
    nameless.monsterType = &world.wolfType;
    killEvent(&nameless);
    EXPECT_TRUE(world.Lines("kill").empty()) << "no database entry, no line";
    EXPECT_EQ(world.Intensity(), 16.0f) << "but the kill still counts for the intensity";

    world.player->OnDeath(world.wolf);
    EXPECT_EQ(world.Lines("death"), std::vector<std::string>{"death " + std::to_string(wolfId)});
    // The two kills left 16, and being killed adds 20.
    EXPECT_EQ(world.Intensity(), 36.0f);
    world.player->OnDeath(nullptr);
    EXPECT_TRUE(world.Lines("death").empty()) << "no killer, no line";
}

TEST(PlayerCombatTest, TheStrongestRecordsTakeOnlyStrongerMonsters)
{
    CombatWorld world;
    world.archetype.Entry = g_database->FindEntry("ArchetypeTestWolf");
    world.wolfType.Archetype = &world.archetype;
    world.wolfType.Entry = g_database->FindEntry("MonsterTestWolf");
    g_gameData->HardGoalEachLevel = 1.5f;
    world.player->SetStat(CharacterStat::Level, 1);
    world.wolf->SetStat(CharacterStat::Level, 3);
    ASSERT_GT(world.player->GetMonsterStrength(world.wolf, false), 0);
    EXPECT_EQ(world.player->GetMonsterStrength(world.player, false), 0)
        << "only actors rate";

    world.player->RecordMonster(world.wolf, CharacterFunStat::WeakestMonsterKilledBy);
    EXPECT_EQ(world.player->GetFunStat(CharacterFunStat::WeakestMonsterKilledBy), world.wolfType.Entry->Id());
    // The low bits hold the wolf's level 3 and the bits from 16 up the player's level 1: 3 + 65536
    // = 65539.
    EXPECT_EQ(world.player->GetFunStat(CharacterFunStat::WeakestMonsterKilledByInfo), 3 | (1 << 16))
        << "level, rarity 0, the player's level";
    EXPECT_EQ(world.player->GetRecordStrength(CharacterFunStat::StrongestMonsterKilledBy, false), 0)
        << "an empty record rates 0";
}

TEST(PlayerCombatTest, AKillByThePlayerIsHandledOnce)
{
    CombatWorld world;
    // The qualified name calls the base class's OnKill, not the player's handler that takes an
    // event.
    world.player->Sentient::OnKill(world.wolf, true, nullptr);
    // Were the kill handled at once and also queued, these ticks would deliver it again and the
    // checks would find two lines and 16.
    world.server.Ticks(2); // nothing of the kill is left waiting in the queue
    EXPECT_EQ(world.Lines("kill").size(), 1u);
    EXPECT_EQ(world.Intensity(), 8.0f);
}

// Each skill an enemy uses on the player adds that enemy's amount to the fight, up to its maximum.
TEST(PlayerCombatTest, AnEnemysSkillsRaiseTheFightsIntensityUpToItsMaximum)
{
    CombatWorld world;
    // Each use adds 30 until 90 + 30 = 120 is cut to 100; the fifth shows that the value stays
    // there.
    for (float expected : {30.0f, 60.0f, 90.0f, 100.0f, 100.0f})
    {
        world.player->OnEnemySkillUsed(world.wolf);
        EXPECT_EQ(world.Intensity(), expected);
    }
}
