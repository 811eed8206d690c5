/*
 * Drives monster promotion and what surrounds it: the news and chat lines players receive, taunts
 * from quests, death effects, and a monster giving up on its target. Den sets up a server with one
 * distant player and offers helpers that make monsters and inspect them. A test prepares a
 * monster, calls the game, then reads rarity, status effects, the entity table, queued events or
 * the lines collected by folk. Cases that run in a loop build a new Den each time, because a
 * promotion changes the monster and adds to the collected lines.
 */
#include "server/ScopedSpawnSystem.h"
#include "server/ServerTestSupport.h"

#include "content/Database.h"
#include "core/EventSystem.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/NpcChat.h"
#include "gamedata/QuestDefinition.h"
#include "server/entities/StatusEffect.h"
#include "server/game/TownFolk.h"
#include "server/quests/Quest.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// EnhancementKeen1 is the one enhancement with a SpawnChance, for levels 1 to 20, so a monster
// that gains an enhancement gets that one. EnhancementKeen2 is reached through the
// UpgradeEnhancement1 row of Keen1. EnhancementPlain has neither a name prefix nor an upgrade.
// WolfTest names a unique version and BonesTest does not, which decides whether a monster of
// rarity 4 can be promoted.
const char* const kMonsters = R"(
ArchetypeBeastTest
{
	Type MonsterArchetype
	CanBeHurt 1
}
SpawnSystem
{
	Type Info
	// An enhancement of no set kind is always a minor one.
	MonsterEnchantmentNormalChance 100
}
WolfTest
{
	Type MonsterType
	Name Wolf
	Archetype ArchetypeBeastTest
	UniqueVersion WolfAlphaTest
}
WolfAlphaTest
{
	Base WolfTest
	Name "Alpha Wolf"
	Rarity 5
}
RarityTestBase
{
	Type StatusEffect
	BaseOnly 1
	Forever 1
	EffectType OnlyOneExact
}
EnhancementRarityUncommon
{
	Base RarityTestBase
}
EnhancementRarityRare
{
	Base RarityTestBase
}
EnhancementTestBase
{
	Type MonsterEnhancement
	BaseOnly 1
	Forever 1
	EffectType OnlyOneExact
}
EnhancementKeen1
{
	Base EnhancementTestBase
	EntityNamePrefix Keen
	EnhancementType Minor
	SpawnChance 1
	MinLevel 1
	MaxLevel 20
	UpgradeEnhancement1 EnhancementKeen2
}
EnhancementKeen2
{
	Base EnhancementTestBase
	EntityNamePrefix Keener
	EnhancementType Normal
}
EnhancementPlain
{
	Base EnhancementTestBase
	EnhancementType Minor
}
EnhancementNewUndead
{
	Base EnhancementTestBase
}
BonesTest
{
	Type MonsterType
	Archetype ArchetypeBeastTest
	DeathEffect Effects/bones.mdl
	FancyDeathEffect Effects/burst.mdl
	FancyDeathEffect Effects/sparks.mdl
}
ChatPromoted
{
	Type NpcChat
	DialogType MonsterUpgrade
	MinLevel 0
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	ChatText "$$GrowlPromoted$$"
}
ChatRan
{
	Type NpcChat
	DialogType MonsterPlayerRan
	MinLevel 0
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	ChatText "$$GrowlRan$$"
}
ChatSilent
{
	Type NpcChat
	DialogType MonsterSilent
	MinLevel 0
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	DynamicChance 0
	ChatText "$$GrowlNever$$"
}
)";

// Distances from kDen decide who sees what. kClose is 50 away, inside the OnScreenDistance of 200
// set in Den; kSameLevel is 800 away, off screen but within one LevelWidth of 2000.
const WorldPos2 kDen(0, 100.0f, 100.0f);
const WorldPos2 kClose(0, 150.0f, 100.0f);
const WorldPos2 kSameLevel(0, 900.0f, 100.0f);

// A plain struct and not a test fixture, so that one test can build several in turn. The server is
// declared first because folk is constructed from its game and host.
struct Den
{
    Den() : server(kMonsters), random(5), folk(*server.game, server.host)
    {
        g_gameData->LoadMonsters();
        g_gameData->OnScreenDistance = 200.0f;
        g_gameData->LevelWidth = 2000.0f;
        g_gameData->SendOnlyChatMessages = false;
        // The const is cast away because SetArchetype is handed these types and one test writes to
        // the wolf type itself.
        wolf = const_cast<MonsterType*>(g_gameData->FindMonsterType("WolfTest"));
        bones = const_cast<MonsterType*>(g_gameData->FindMonsterType("BonesTest"));
        player = folk.AddPlayer("Ann", kSameLevel);
    }
    // Makes a hurt monster at kDen; without a type it is a wolf. Rarity is written after
    // SetArchetype, and health after AddEntity, so that the values given here stand whatever those
    // calls set. The tests count on 50 of 100 health and on a facing of 270.
    Actor* Wolf(int rarity, int level = 5, MonsterType* type = nullptr)
    {
        auto* actor = new Actor;
        actor->position = kDen;
        actor->SetArchetype(type ? type : wolf, level);
        actor->rarity = rarity;
        actor->facing = 270.0f;
        server.game->AddEntity(actor, 0, false);
        actor->maxHealth = 100;
        actor->health = 50;
        return actor;
    }
    void Enhance(Actor* actor, const char* name)
    {
        actor->AddStatusEffect(g_database->FindEntry(name), actor, 1, 0);
    }
    // Effects that were taken off may still be in the list, marked Removed, and a slot may be
    // null. Both are skipped; otherwise an upgraded enhancement would seem to be worn still.
    bool HasLive(const Actor* actor, const char* name) const
    {
        for (const StatusEffect* effect : actor->GetStatusEffects())
            if (effect && !effect->Removed && effect->GetEntry() == g_database->FindEntry(name))
                return true;
        return false;
    }
    // The actor gets a plain pointer and chats keeps the ownership. Moving the unique_ptr leaves
    // the NpcChat where it is, so the pointer taken before the move stays valid.
    void Speaks(Actor* actor, const char* chatName)
    {
        auto chat = std::make_unique<NpcChat>();
        chat->SetEntryByName(chatName);
        actor->chatNames.push_back(chat.get());
        chats.push_back(std::move(chat));
    }
    // The model names of every entity in the game.
    std::vector<std::string> Models() const
    {
        // Duplicates are kept, since the death effect test compares how often a model occurs
        // before and after.
        std::vector<std::string> out;
        for (int id = 0; id < Game::kEntitySlots; ++id)
            if (const Entity* entity = server.game->GetEntity(id))
                out.push_back(entity->modelName);
        return out;
    }
    // Deleting an entity queues a "delete" event and leaves the entity in place for the time
    // being, so the queue is where a coming deletion shows.
    bool Deleting(const Entity* entity) const
    {
        return server.game->FindPendingEvent(g_eventSystem->FindEvent("delete"), entity) != nullptr;
    }

    servertest::ScopedServer server;
    ScopedRandom random;
    servertest::TownFolk folk;
    servertest::ScopedSpawnSystem spawns;
    MonsterType* wolf = nullptr;
    MonsterType* bones = nullptr;
    Player* player = nullptr;
    std::vector<std::unique_ptr<NpcChat>> chats;
};
} // namespace

TEST(GamePromotionTest, AVeryRareMonsterIsAlwaysReplacedByANewUnique)
{
    Den den;
    Game& game = *den.server.game;
    // Rarity 4 is the step where promotion makes a new actor; in the other promotions tested here
    // the same actor is returned.
    Actor* old = den.Wolf(4);
    Actor* promoted = game.PromoteMonster(old, nullptr, false, false);
    ASSERT_NE(promoted, nullptr);
    ASSERT_NE(promoted, old);
    EXPECT_EQ(promoted->rarity, 5);
    // The new one is the type's unique version.
    EXPECT_EQ(promoted->monsterType, g_gameData->FindMonsterType("WolfAlphaTest"));
    EXPECT_EQ(promoted->position.x, kDen.x);
    // 270 degrees comes back as 270 - 360 = -90, the same direction.
    EXPECT_FLOAT_EQ(promoted->facing, -90.0f);
    // Half its health before, half of the new one's maximum now.
    EXPECT_EQ(promoted->health, (promoted->GetMaxHealth() + 1) / 2);
    EXPECT_TRUE(den.Deleting(old));
}

TEST(GamePromotionTest, AVeryRareMonsterWithoutAUniqueVersionStaysAsItIs)
{
    Den den;
    Game& game = *den.server.game;
    Actor* old = den.Wolf(4, 5, den.bones);
    const int before = game.CountEntities();
    // Refusal shows as a null result, and it must leave no trace: the old monster keeps its
    // rarity, no new entity is added and no deletion is queued.
    EXPECT_EQ(game.PromoteMonster(old, nullptr, false, false), nullptr);
    EXPECT_EQ(old->rarity, 4);
    EXPECT_EQ(game.CountEntities(), before);
    EXPECT_FALSE(den.Deleting(old));
}

TEST(GamePromotionTest, TheRarityEffectMovesWithThePromotion)
{
    Den den;
    Actor* wolf = den.Wolf(2);
    den.Enhance(wolf, "EnhancementRarityUncommon");
    ASSERT_EQ(den.server.game->PromoteMonster(wolf, nullptr, false, false), wolf);
    EXPECT_EQ(wolf->rarity, 3);
    // The effect for the old rarity has to go when the one for the new rarity comes, or the
    // monster would show two rarities at once.
    EXPECT_FALSE(den.HasLive(wolf, "EnhancementRarityUncommon"));
    EXPECT_TRUE(den.HasLive(wolf, "EnhancementRarityRare"));
}

TEST(GamePromotionTest, WithoutASpawnSystemNothingIsPromoted)
{
    Den den;
    Actor* veryRare = den.Wolf(4);
    Actor* uncommon = den.Wolf(2);
    // The pointer is kept so that it can be put back before den is torn down. Rarity 4 and rarity
    // 2 are both tried because one is promoted by replacement and the other in place.
    SpawnSystem* installed = g_spawnSystem;
    g_spawnSystem = nullptr;
    EXPECT_EQ(den.server.game->PromoteMonster(veryRare, nullptr, false, false), nullptr);
    EXPECT_EQ(den.server.game->PromoteMonster(uncommon, nullptr, false, false), nullptr);
    g_spawnSystem = installed;
    EXPECT_EQ(uncommon->rarity, 2);
}

TEST(GamePromotionTest, EachRarityEitherGainsOrUpgradesAnEnhancement)
{
    // A refusal needs its own mark, -1, because an unchanged rarity can also be a success: rarity
    // 15 stays 15, yet the enhancement is upgraded and the actor is returned.
    struct Case
    {
        const char* what;
        int rarity;
        const char* enhancement; // worn before, or none
        int expected;            // -1: not promoted
        const char* gained;      // worn after, or none
    };
    // Rarities 0, 2 and 5 start bare and gain EnhancementKeen1. Rarities 1 and 15 wear it already
    // and trade it for EnhancementKeen2. With EnhancementPlain there is nothing to trade up, so a
    // monster of rarity 1 is refused.
    const std::vector<Case> cases = {
        {"Uncommon to Rare gains one", 2, nullptr, 3, "EnhancementKeen1"},
        {"Common to Uncommon upgrades the minor one", 1, "EnhancementKeen1", 2, "EnhancementKeen2"},
        {"Common without a minor one that names stays", 1, "EnhancementPlain", -1, nullptr},
        {"rarity 15 stays and upgrades", 15, "EnhancementKeen1", 15, "EnhancementKeen2"},
        {"Unique to Unique2 gains one", 5, nullptr, 6, "EnhancementKeen1"},
        {"Normal to Common gains one", 0, nullptr, 1, "EnhancementKeen1"},
    };
    for (const Case& c : cases)
    {
        Den den;
        Actor* wolf = den.Wolf(c.rarity);
        if (c.enhancement)
            den.Enhance(wolf, c.enhancement);
        Actor* promoted = den.server.game->PromoteMonster(wolf, nullptr, false, false);
        if (c.expected < 0)
        {
            EXPECT_EQ(promoted, nullptr) << c.what;
            EXPECT_EQ(wolf->rarity, c.rarity) << c.what;
            // A refused case names no gained enhancement, so the checks below must not run with
            // its null pointer.
            continue;
        }
        ASSERT_EQ(promoted, wolf) << c.what;
        EXPECT_EQ(wolf->rarity, c.expected) << c.what;
        EXPECT_TRUE(den.HasLive(wolf, c.gained)) << c.what;
        // Wrapping one side in std::string compares the text; two const char pointers would be
        // compared by address.
        if (c.enhancement && std::string(c.gained) != c.enhancement)
        {
            EXPECT_FALSE(den.HasLive(wolf, c.enhancement)) << c.what;
        }
    }
}

TEST(GamePromotionTest, NoFittingEnhancementEndsThePromotion)
{
    Den den;
    Actor* wolf = den.Wolf(2, 60); // above every enhancement's level range
    EXPECT_EQ(den.server.game->PromoteMonster(wolf, nullptr, false, false), nullptr);
    // At level 60 EnhancementKeen1, with its MaxLevel of 20, does not fit, and the rarity must not
    // rise without the enhancement.
    EXPECT_EQ(wolf->rarity, 2);
}

TEST(GamePromotionTest, SomeMonstersAreNeverPromoted)
{
    // Each row spoils one condition on a wolf of rarity 2 that would otherwise be promoted to 3.
    // The lambdas capture nothing, so they convert to plain function pointers and get the Den as
    // an argument.
    const std::vector<std::pair<const char*, void (*)(Den&, Actor*)>> cases = {
        {"a pet", [](Den&, Actor* a) { a->pet = true; }},
        {"a gargoyle", [](Den&, Actor* a) { a->gargoyle = true; }},
        {"a dead one", [](Den&, Actor* a) { a->health = 0; }},
        {"a risen one", [](Den& d, Actor* a) { d.Enhance(a, "EnhancementNewUndead"); }},
        {"a follower", [](Den& d, Actor* a) { a->leader = d.player; }},
        {"a covenant member", [](Den& d, Actor* a) { d.folk.AddCovenant({a}, nullptr); }},
        {"a named one below Unique", [](Den& d, Actor*) { d.wolf->RandomNameFile = "names"; }},
    };
    for (const auto& [what, prepare] : cases)
    {
        Den den;
        Actor* wolf = den.Wolf(2);
        prepare(den, wolf);
        EXPECT_EQ(den.server.game->PromoteMonster(wolf, nullptr, false, false), nullptr) << what;
        EXPECT_EQ(wolf->rarity, 2) << what;
        // RandomNameFile sits on the shared monster type, not on the actor, so it is cleared again
        // after the case that set it.
        den.wolf->RandomNameFile.clear();
    }
    Den den;
    // A null monster is refused even with both flags set.
    EXPECT_EQ(den.server.game->PromoteMonster(nullptr, nullptr, true, true), nullptr);
}

TEST(GamePromotionTest, NewsReachesThePlayersOfTheLevelOnlyWhenSomebodySawIt)
{
    Den den;
    Game& game = *den.server.game;
    // Nobody near and no players' quest: no news and no "dmg" line.
    Actor* wolf = den.Wolf(2);
    // This takes the wolf from rarity 2 to 3 and gives it EnhancementKeen1, which the names in the
    // next promotion depend on. The player, 800 away, is off screen.
    ASSERT_EQ(game.PromoteMonster(wolf, nullptr, false, false), wolf);
    EXPECT_TRUE(den.folk.Lines().empty());

    // Announced anyway: the news goes one level width around, the floating text only on screen.
    game.PromoteMonster(wolf, den.player, false, true);
    // The second promotion goes from rarity 3 to 4 and turns EnhancementKeen1 into
    // EnhancementKeen2, hence Keen Wolf before, Keener Wolf after, and rarity name 4. Since a
    // player is passed in, the text is the FromKill one.
    std::vector<std::string> lines = den.folk.Lines();
    ASSERT_EQ(lines.size(), 1u);
    // Both names carry the titles of the wolf's enhancements, before and after.
    EXPECT_EQ(lines[0].rfind("msg 4 \"$$MonsterUpgradeFromKill~<Keen Wolf@@Keener Wolf@@", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("$$MonsterRarityName4$$"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\" 1 6 -1 -1"), std::string::npos) << lines[0];

    // A player on screen sees it: the news and the floating text.
    den.player->position = kClose;
    Actor* other = den.Wolf(0);
    game.PromoteMonster(other, nullptr, false, false);
    lines = den.folk.Lines();
    // Lines keeps the earlier message, so one old line and two new ones make three, and the new
    // ones start at index 1.
    ASSERT_EQ(lines.size(), 3u);
    // With a start position of 0, rfind can match at the very beginning only, so a result of 0
    // means that the line has this prefix.
    EXPECT_EQ(lines[1].rfind("msg 4 \"$$MonsterUpgrade~<", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "dmg " + std::to_string(other->entityId) + " $$MonsterPromoted$$");
}

TEST(GamePromotionTest, MonsterChatNeedsASpecialSpeakerALineAndItsChance)
{
    Den den;
    Game& game = *den.server.game;
    std::vector<std::unique_ptr<NpcChat>> chats;
    // Both monsters get the same chat entries, so it is rarity 5 against rarity 1 that decides who
    // may speak.
    Actor* wolf = den.Wolf(5);
    Actor* plain = den.Wolf(1);
    for (const char* name : {"ChatPromoted", "ChatSilent"})
    {
        auto chat = std::make_unique<NpcChat>();
        chat->SetEntryByName(name);
        wolf->chatNames.push_back(chat.get());
        plain->chatNames.push_back(chat.get());
        chats.push_back(std::move(chat));
    }
    game.SendMonsterChat(den.player, plain, "MonsterUpgrade", "");  // neither special nor hostile
    game.SendMonsterChat(den.player, wolf, "MonsterSilent", "");    // a chance of 0
    game.SendMonsterChat(den.player, wolf, "MonsterNothing", "");   // no line for the event
    game.SendMonsterChat(den.player, wolf, "", "");
    EXPECT_TRUE(den.folk.Lines().empty());
    // The event name matches MonsterUpgrade regardless of case. The last argument is inserted
    // before the closing $$ of the chat text: $$GrowlPromoted$$ becomes $$GrowlPromoted~<Big
    // Wolf@@>~$$.
    game.SendMonsterChat(den.player, wolf, "monsterupgrade", "~<Big Wolf@@>~");
    const std::vector<std::string> lines = den.folk.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("diplomacyStatement -1 " + std::to_string(wolf->entityId) + " ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("\"$$GrowlPromoted~<Big Wolf@@>~$$\""), std::string::npos) << lines[0];
}

TEST(GamePromotionTest, TauntsComeFromOpenPlayerQuestsByWeight)
{
    Den den;
    Game& game = *den.server.game;
    EXPECT_EQ(game.PickTauntQuest(), nullptr);
    // Only often has both a taunt chance and an event time. never keeps its default TauntChance,
    // and timeless keeps its default event times.
    QuestDefinition often, never, timeless;
    often.TauntChance = 1.0f;
    often.MinEventTime = often.MaxEventTime = 60.0f;
    never.MinEventTime = never.MaxEventTime = 60.0f;
    timeless.TauntChance = 5.0f;
    servertest::MoodActor* giver = den.folk.Npc("Gi", kDen);
    // The giver shares a covenant with the player, which makes its quests player quests; the
    // stranger is in none.
    den.folk.AddCovenant({giver}, den.player);
    servertest::MoodActor* stranger = den.folk.Npc("St", kDen);
    auto add = [&](const QuestDefinition* definition, Entity* by, bool solved) {
        auto* quest = new Quest;
        quest->level = 1;
        // The index is read before push_back, so it equals the quest's place in worldQuests.
        quest->index = int(game.worldQuests.size());
        quest->definition = definition;
        quest->giver = by;
        quest->solved = solved;
        game.worldQuests.push_back(quest);
        return quest;
    };
    // Four quests that each miss one condition: no chance set, no event time set, a giver outside
    // the player's covenant, and already solved.
    add(&never, giver, false);
    add(&timeless, giver, false);
    add(&often, stranger, false);
    add(&often, giver, true);
    EXPECT_EQ(game.PickTauntQuest(), nullptr);
    // This is the one quest that qualifies, so each draw must return it. If timeless were counted,
    // its weight of 5 against 1 would win about five draws in six.
    Quest* taunting = add(&often, giver, false);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(game.PickTauntQuest(), taunting);
}

TEST(GamePromotionTest, DeathEffectsComeFromTheEntrysLists)
{
    Den den;
    Game& game = *den.server.game;
    den.player->position = kClose;
    Actor* wolf = den.Wolf(0);
    Actor* bones = den.Wolf(0);
    // Both actors are built as wolves and given different entries here, so a difference in death
    // effects comes from the entry and not from the monster type.
    bones->SetEntry(g_database->FindEntry("BonesTest"));
    wolf->SetEntry(g_database->FindEntry("WolfTest"));
    EXPECT_FALSE(game.HasDeathEffect(wolf));
    EXPECT_TRUE(game.HasDeathEffect(bones));
    const int before = game.CountEntities();
    game.SpawnDeathEffect(wolf, false);
    EXPECT_EQ(game.CountEntities(), before);
    game.SpawnDeathEffect(bones, true);
    // The entry lists one DeathEffect and two FancyDeathEffect rows, yet one call adds a single
    // entity.
    ASSERT_EQ(game.CountEntities(), before + 1);
    // A null monster is accepted and does nothing that the test could trip over.
    game.SpawnDeathEffect(nullptr, true);
}

TEST(GamePromotionTest, ADyingMonsterLeavesItsDeathEffectAndAUniqueAFancyOne)
{
    struct Case
    {
        int rarity;
        std::vector<std::string> allowed;
    };
    // The entity carries the path from the row with Models/ in front. Rarity 5 may show either of
    // the two fancy effects, because one of them is picked.
    const std::vector<Case> cases = {
        {0, {"Models/Effects/bones.mdl"}},
        {5, {"Models/Effects/burst.mdl", "Models/Effects/sparks.mdl"}},
    };
    for (const Case& c : cases)
    {
        Den den;
        den.player->position = kClose;
        Actor* bones = den.Wolf(c.rarity, 5, den.bones);
        const std::vector<std::string> before = den.Models();
        // 1000 damage against 50 health kills in one blow.
        bones->TakeDamage(1000, den.player, 0, 0, 0, 0, 0, 0, false, true);
        ASSERT_TRUE(bones->IsDead()) << c.rarity;
        const std::vector<std::string> after = den.Models();
        // The dead monster still holds its slot at this point, so the effect alone accounts for
        // the one extra entity.
        ASSERT_EQ(after.size(), before.size() + 1) << c.rarity;
        int effects = 0;
        for (const std::string& model : c.allowed)
            effects += int(std::count(after.begin(), after.end(), model) - std::count(before.begin(), before.end(), model));
        // Summing the increase over the allowed models gives 1 whichever was picked, and models
        // that were there before cancel out.
        EXPECT_EQ(effects, 1) << c.rarity;
    }
}

TEST(GamePromotionTest, AMonsterAPlayerRanFromSaysSoAndMayGrowFromIt)
{
    // A chance of 1 makes the promotion certain and 0 rules it out, so the outcome doesn't hang on
    // the random source.
    for (const float chance : {1.0f, 0.0f})
    {
        Den den;
        g_gameData->PlayerRanFromMonsterUpgradeChance = chance;
        Actor* wolf = den.Wolf(5);
        den.Speaks(wolf, "ChatRan");
        wolf->active = true;
        wolf->idleDistance = 500.0f; // the player at 800 is out of reach
        wolf->AddToHateList(den.player);
        // An armed timer with no time remaining makes the activation check due in the very next
        // UpdateActivation call.
        wolf->activationTimer.armed = true;
        wolf->activationTimer.remaining = 0.0f;
        wolf->UpdateActivation();
        EXPECT_FALSE(wolf->active);
        EXPECT_TRUE(wolf->hateList.empty());
        EXPECT_EQ(wolf->rarity, chance > 0.0f ? 6 : 5) << chance;
        // Out of sight of the player: the chat line only, no promotion news.
        const std::vector<std::string> lines = den.folk.Lines();
        // The chat line comes with either chance. A promotion adds no line of its own here, since
        // the player is 800 away and off screen.
        ASSERT_EQ(lines.size(), 1u) << chance;
        EXPECT_EQ(lines[0].rfind("diplomacyStatement -1 " + std::to_string(wolf->entityId) + " ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("$$GrowlRan~<Ann"), std::string::npos) << lines[0];
    }
}

TEST(GamePromotionTest, AMonsterThatLosesInterestInOtherMonstersSaysNothing)
{
    Den den;
    g_gameData->PlayerRanFromMonsterUpgradeChance = 1.0f;
    Actor* wolf = den.Wolf(5);
    Actor* prey = den.Wolf(0);
    // The prey stands as far off as the player did in the test before, so the wolf gives up in the
    // same way; the difference is that no player is on its hate list.
    prey->position = kSameLevel;
    den.Speaks(wolf, "ChatRan");
    wolf->active = true;
    wolf->idleDistance = 500.0f;
    wolf->AddToHateList(prey);
    wolf->activationTimer.armed = true;
    wolf->activationTimer.remaining = 0.0f;
    wolf->UpdateActivation();
    EXPECT_FALSE(wolf->active);
    // With the upgrade chance at 1 a player's flight would have raised this to 6, so 5 shows that
    // the promotion was not tried.
    EXPECT_EQ(wolf->rarity, 5);
    EXPECT_TRUE(den.folk.Lines().empty());
}
