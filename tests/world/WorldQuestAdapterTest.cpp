// The world's answers to quests, on the starter content: every starter quest rolls the same in two
// separately generated worlds, and every text key its texts name is translated.
#include "world/WorldQuestAdapter.h"

#include "world/WorldTestSupport.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Strings.h"
#include "gamedata/EntityBase.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "gamedata/QuestTestSupport.h"
#include "gamedata/QuestWorld.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

using questtest::TestQuest;
using worldtest::ScopedWorld;

namespace
{
// Rolls the starter quests against generated worlds and checks that the results depend on nothing
// but the seeds and that the text keys the quests name can be looked up. RollAll turns a world
// into a list of text lines, so comparing two worlds is comparing two vectors. The quests roll
// inside the scope of a generated ScopedWorld, because g_questWorld is null again once that scope
// ends. Both tests choose the target and the origin through TargetFor and TownLevel before they
// call InitNew.
constexpr int kSeeds = 100;

class WorldQuestAdapterTest : public worldtest::StarterWorldTest
{
protected:
    // The first monster type of the definition's first default archetype, as a server set-up might pick.
    static MonsterType* TargetFor(const QuestDefinition& definition)
    {
        // Archetypes are tried in the definition's order and types in the order of g_gameData, so
        // the same content gives the same target in both worlds. Types at or above
        // kFirstUniqueRarity are passed over.
        for (const std::string& name : definition.DefaultMonsterArchetype)
            for (MonsterType* type : g_gameData->MonsterTypes)
                if (type->Archetype && type->Archetype->Name == name &&
                    type->Rarity < MonsterType::kFirstUniqueRarity)
                    return type;
        // A definition with no default archetype, or with none that has an ordinary type, gets
        // null, which the callers hand on as setUpTarget.
        return nullptr;
    }

    static int TownLevel(const World& world)
    {
        // The town with the lowest index wins, which keeps the choice the same between worlds
        // built alike.
        for (int i = 0; i < world.LevelCount(); ++i)
            if (world.IsTownLevel(i))
                return i;
        return 0;
    }

    // Every roll of every starter quest for the seeds, one line each.
    static std::vector<std::string> RollAll(World& world, int& targeted)
    {
        // This is an output only: whatever count the caller had is dropped here.
        targeted = 0;
        std::vector<std::string> out;
        questtest::TestGame game;
        for (const QuestDefinition* definition : g_gameData->QuestDefinitions)
            for (uint32_t seed = 1; seed <= kSeeds; ++seed)
            {
                TestQuest quest;
                quest.game = &game;
                quest.setUpTarget = TargetFor(*definition);
                quest.setUpOrigin = seed % 2 ? TownLevel(world) : -1; // half of them limit the distance
                // Seed 1 gives level 2, seed 19 gives level 20 and seed 20 gives level 1. As 20 is
                // even, the parity of the seed carries over: even levels get the town as origin
                // and odd levels get -1.
                const int level = 1 + int(seed % 20);
                // The product wraps at 32 bits, so seed 2 becomes 1013904226. The factor is odd,
                // so different seeds stay different after the wrap.
                quest.InitNew(level, seed * 2654435761u, definition->GetEntry(),
                              GameTime::FromMinutes(90, 0.0f));
                // A target level of -1 means that the quest found none, so it is not counted.
                targeted += quest.GetTargetLevel() != -1 ? 1 : 0;
                // Entry name and seed lead the line, so a mismatch between the vectors tells which
                // roll differs. Floats are compared as printed, with seven decimals for the level
                // fraction and three for the seconds.
                out.push_back(FormatString(
                    "%s %u %.7f %d %d %d %d %d %d %d:%d:%d:%.3f %d %d %d", definition->GetEntryName().c_str(),
                    seed, double(quest.levelFraction), quest.choiceIndex, quest.textIndex, quest.needed,
                    quest.xpReward, quest.moneyReward, quest.cost, quest.endTime.days, quest.endTime.hours,
                    quest.endTime.minutes, double(quest.endTime.seconds), quest.GetTargetLevel(),
                    quest.GetXpReward(level), quest.GetLevelDistance()));
            }
        return out;
    }

    // Every text key named in the text, parameters included.
    static void CollectKeys(const std::string& text, std::set<std::string>& keys)
    {
        // A key ends at the first character that is no letter, digit or underscore, so
        // "$$GreatTime~" gives GreatTime. The pattern is static because building a regex for every
        // text would be slow.
        static const std::regex key(R"(\$\$([A-Za-z0-9_]+))");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator();
             ++it)
            keys.insert((*it)[1]);
    }
};
} // namespace

TEST_F(WorldQuestAdapterTest, EveryStarterQuestRollsTheSameInTwoWorlds)
{
    // Declared outside the block, since the lines must outlive the first world to be compared with
    // the second.
    std::vector<std::string> first;
    int targeted = 0;
    {
        ScopedWorld scoped(11);
        scoped.Generate("World", "Standard", 4242, 99);
        ASSERT_NE(g_questWorld, nullptr);
        ASSERT_TRUE(g_questWorld->IsGenerated());
        first = RollAll(scoped.world, targeted);
    }
    EXPECT_EQ(g_questWorld, nullptr); // the world took its answers with it
    std::vector<std::string> second;
    {
        ScopedWorld scoped(11);
        scoped.Generate("World", "Standard", 4242, 99);
        // Needed only for the call; the target levels are already part of the compared lines.
        int again = 0;
        second = RollAll(scoped.world, again);
    }
    // Two empty vectors would compare equal, so the size is checked first. With no definitions at
    // all this check passes as 0 == 0, but the last one then fails, as 0 > 0 is false.
    ASSERT_EQ(first.size(), g_gameData->QuestDefinitions.size() * kSeeds);
    EXPECT_EQ(first, second);
    // Quests that count distance from the town find few levels while routes know only direct gates.
    EXPECT_GT(targeted, int(first.size()) / 3) << targeted;
}

TEST_F(WorldQuestAdapterTest, EveryKeyTheStarterQuestsNameIsTranslated)
{
    ScopedWorld scoped(3);
    scoped.Generate("World", "Standard", 4242, 99);
    questtest::TestGame game;
    EntityBase player;
    // The player's covenant 1 differs from the giver's covenant 0 set below, so the texts are
    // asked for across covenants.
    player.covenantIndex = 1;
    std::set<std::string> keys;
    for (const QuestDefinition* definition : g_gameData->QuestDefinitions)
        for (uint32_t seed = 1; seed <= 5; ++seed)
        {
            TestQuest quest;
            quest.game = &game;
            quest.setUpTarget = TargetFor(*definition);
            quest.setUpOrigin = TownLevel(scoped.world);
            const GameTime start = GameTime::FromMinutes(90, 0.0f);
            quest.InitNew(8, seed, definition->GetEntry(), start);
            // Set after InitNew, so that nothing the set-up writes can replace it.
            quest.giverCovenant = 0;
            // From here on the quest is taken through its states and its texts are read in each:
            // just begun, progress 1, ended, solved. The order matters, because each step changes
            // the same quest.
            CollectKeys(quest.GetDescription(8, start, &player), keys);
            CollectKeys(quest.GetTitle(false, 0, true, true, false, false), keys);
            CollectKeys(quest.GetTitle(true, 0, true, true, false, false), keys);
            CollectKeys(quest.GetThanksText(8, &player), keys);
            CollectKeys(quest.GetProgressText(true), keys);
            quest.progress = 1;
            CollectKeys(quest.GetProgressText(false), keys);
            // Seeds 1 to 5 give the reasons 3, 6, 9, 12 and 15, so one pass over a definition asks
            // for five different ones.
            quest.failReason = int(seed) * 3;
            // Only seed 5 passes true, so both ways of ending are read for every definition.
            quest.End(seed == 5);
            CollectKeys(quest.GetProgressText(false), keys);
            CollectKeys(quest.GetTitle(false, 0, true, true, false, false), keys);
            quest.ForceSolve();
            CollectKeys(quest.GetTitle(false, 0, true, true, false, false), keys);
        }
    // This quest has no game and never saw InitNew, so its title must come from the defaults
    // alone.
    TestQuest empty;
    CollectKeys(empty.GetTitle(false, -1, true, false, false, false), keys);
    // If the pattern stopped finding keys, the loop below would pass without checking anything.
    EXPECT_GT(keys.size(), 20u);
    for (const std::string& key : keys)
        EXPECT_TRUE(g_localization->HasText(key)) << key;
    // The texts that the rarer kinds and ends name, which the starter quests may not reach.
    for (const char* key : {"QuestCompleted",
                            "QuestFailed",
                            "QuestObsolete",
                            "QuestOptionalShort",
                            "LevelUnderLevel",
                            "Reward",
                            "QuestProgressObsolete",
                            "QuestFailRescueNpcDied",
                            "QuestFailCovenantDestroyed",
                            "QuestTitlePlayerBelowQuestLevel",
                            "QuestTitleRecruitSimple",
                            "MonsterTypeAddition",
                            "QuestTextPartCompleted",
                            "killed",
                            "QuestProgressMonsterGroupFull",
                            "QuestProgressInfestation",
                            "QuestProgressKillCovenantMemberFull",
                            "TalkToSpecificNpc",
                            "FailConditionsRescue",
                            "ZombieThreatRate",
                            "RandomArmorReward",
                            "TeleportStoneRecharged"})
        EXPECT_TRUE(g_localization->HasText(key)) << key;
}
