// What a quest giver's record offers the player: its own open quests, and the player's solved ones it
// takes in.
#include "server/ServerTestSupport.h"

#include "gamedata/MonsterArchetype.h"
#include "gamedata/QuestDefinition.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <gtest/gtest.h>

#include <vector>

using servertest::ScopedServer;

TEST(GameOfferedQuestsTest, AGiverOffersItsOpenQuestsAndTakesInTheSolvedOnesOfItsType)
{
    ScopedServer server;
    Game& game = *server.game;
    QuestDefinition plain, hidden, returned;
    hidden.StayHidden = true;
    returned.ReturnNpcType = 3;
    MonsterArchetype givesQuests, silent;
    givesQuests.GivesQuests = true;
    givesQuests.NpcType = 3;
    Actor npc, other, mute;
    npc.archetype = &givesQuests;
    other.archetype = &givesQuests;
    mute.archetype = &silent;
    Player player;
    const auto add = [&](const QuestDefinition& definition, Entity* giver) {
        auto* quest = new Quest;
        quest->definition = &definition;
        quest->level = 5;
        quest->index = int(game.worldQuests.size());
        quest->giver = giver;
        game.worldQuests.push_back(quest);
        return quest;
    };
    add(plain, &npc);                            // 0: offered
    add(plain, &other);                          // 1: another's
    add(hidden, &npc);                           // 2: hidden
    add(plain, &npc)->ended = true;              // 3: over
    add(plain, &npc)->hidden = true;             // 4: not shown yet
    Quest* solved = add(returned, &other);       // 5: the player's, solved, handed in at type 3
    solved->solved = true;
    add(returned, &other)->solved = true;        // 6: solved, but not the player's
    add(plain, &mute);                           // 7: its giver gives no quests
    player.questSlots[0]->index = 5; // the player's copy of quest 5

    std::vector<int> offered{99};
    game.CollectOfferedQuests(&npc, &player, offered);
    EXPECT_EQ(offered, (std::vector<int>{0, 5}));
    game.CollectOfferedQuests(&npc, nullptr, offered);
    EXPECT_EQ(offered, (std::vector<int>{0})) << "without a player nothing is handed in";
    game.CollectOfferedQuests(&mute, &player, offered);
    EXPECT_TRUE(offered.empty());
    mute.questSpecial = true;
    game.CollectOfferedQuests(&mute, &player, offered);
    EXPECT_EQ(offered, (std::vector<int>{7})) << "a special actor offers its quests whatever its archetype";
    game.CollectOfferedQuests(nullptr, &player, offered);
    EXPECT_TRUE(offered.empty());
}
